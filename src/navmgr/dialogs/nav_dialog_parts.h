// Pieces the small editors among the older navigation dialogs share: their texts, the panel, a field row's
// label and value box, and the save row. Positions are the dialogs' fixed pixels; colours are colour-table
// entries read at drawing time.
#pragma once
#include "draw/bitmap.h"
#include "draw/fonts.h"
#include "settings/language.h"

namespace navdlg {

extern const ARRAY_OF_STRING_PTRS Save_Changes;
extern const ARRAY_OF_STRING_PTRS Save;

COLOR entry(U32 u32Entry);
// 102 or 103.
void click(BOOLEAN bGood);
// The panel from its lower-left corner: an outer fill, two outlines and the inner fill, each a pixel further in.
void drawPanel(BITMAP *pBitmap, POINT at, U32 u32Width, U32 u32Height);
// A field's label at (300, y), boxed while the field is selected.
void drawLabel(BITMAP *pBitmap, PIXEL y, const char *pcLabel, BOOLEAN bSelected);
// A value box from (x, y - 5), 27 high: its outline, over the edit fill (u32FillWidth wide, 25 high, rounded or
// square) while the value is edited.
void drawValueBox(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 u32Width, BOOLEAN bEditing, U32 u32FillWidth,
                  BOOLEAN bRoundFill);
// "Save" at (300, y) in its outline; filled and with the arrow while selected.
void drawSaveRow(BITMAP *pBitmap, PIXEL y, U32 nLang, BOOLEAN bSelected);

}  // namespace navdlg
