// What the user sees of the barometer: the full-screen view with its 12-hour graph, the readout renderer "BBAR",
// the bar palettes in colour entries 136-143 and the "Climtor" sub-menu and quick menu.
#pragma once
#include "accessory/barometer.h"
#include "draw/bitmap.h"
#include "ui/info/navbox.h"
#include "view/view.h"

enum {
  BARO_BARS = 13,
  BARO_BAR_PLACES = 19,
  BARO_COLOR_FIRST = 136,
  BARO_COLOR_BAR = 139,
  BARO_COLOR_BAR_TOP = 140,
};

// The view's name table (the name of "SVWS").
const char *const *BAROMETER_VIEW_pViewName(void);
// Registers the view, the sub-menu and the quick menu.
void BAROMETER_VIEW_vRegister(void);
// Loads entries 136-143 for the "SPAL" background.
void BAROMETER_VIEW_vLoadPalette(U32 u32Palette);
// The 13 bar lengths from the history; returns the graph middle.
S32 BAROMETER_VIEW_s32ComputeBars(const BARO_SNAPSHOT &snapshot, S32 *ps32Bars);
// One bar bottom up from its lower-left corner; bDotted draws the dotted line above it.
void BAROMETER_VIEW_vDrawBar(BITMAP *pBitmap, S32 s32X, S32 s32Y, S32 s32Length, bool bDotted);

void T_BAROMETER_vDrawBarometerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
INFOBOX_RENDER_FUNCTION IBRF_vRenderBarometerInfoBox;
