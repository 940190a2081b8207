// What the sonar view drawing shares between its files.
#pragma once
#include "draw/fonts.h"
#include "sonar/history/windows.h"

// Entry n of the system colour table.
COLOR HISTORY_colour(U32 u32Entry);
// A text in an alpha box of the label colour (text width + 1 wide), the text one pixel in, in the text colour.
void HISTORY_vTextBox(BITMAP *pBitmap, const FONT_DEF *pFont, const char *pcText, S32 s32BoxX, S32 s32BoxY,
                      U32 u32BoxHeight);
// The 160 columns at the left in the background colour.
void HISTORY_vFillLeftColumn(BITMAP *pBitmap);
// The view being drawn (the depth lines start right of its info boxes).
LAYER_ID HISTORY_eDrawingView(void);
void HISTORY_vResetTemperatureLimitsForTest(void);
