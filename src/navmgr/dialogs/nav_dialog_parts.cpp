#include "navmgr/dialogs/nav_dialog_parts.h"

#include "draw/box.h"
#include "draw/color.h"
#include "draw/string.h"
#include "kernel/sema.h"
#include "ui/menu/menu_draw_arrows.h"

namespace navdlg {

const ARRAY_OF_STRING_PTRS Save_Changes = SAME22("Save Changes?");
const ARRAY_OF_STRING_PTRS Save = SAME22("Save");

COLOR entry(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

void click(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void drawPanel(BITMAP *pBitmap, POINT at, U32 u32Width, U32 u32Height) {
  const POINT a = at, b{at.x + 1, at.y + 1}, c{at.x + 2, at.y + 2}, d{at.x + 3, at.y + 3};
  G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &a, u32Width, u32Height, 6);
  G_BOX_vDrawRounded(pBitmap, entry(131), &b, u32Width - 2, u32Height - 2, 5);
  G_BOX_vDrawRounded(pBitmap, entry(131), &c, u32Width - 4, u32Height - 4, 3);
  G_BOX_vDrawRoundedFilled(pBitmap, entry(129), &d, u32Width - 6, u32Height - 6, 3);
}

void drawLabel(BITMAP *pBitmap, PIXEL y, const char *pcLabel, BOOLEAN bSelected) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  if (bSelected) {
    const U32 u32W = G_STRING_u32GetWidth(pFont, pcLabel);
    const POINT frame{295, y - 5}, fill{296, y - 4};
    G_BOX_vDrawRounded(pBitmap, entry(130), &frame, u32W + 9, 27, 3);
    G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &fill, u32W + 7, 25, 3);
  }
  POINT at{300, y};
  G_STRING_vPut(pBitmap, entry(131), &at, pFont, pcLabel);
}

void drawValueBox(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 u32Width, BOOLEAN bEditing, U32 u32FillWidth,
                  BOOLEAN bRoundFill) {
  if (bEditing) {
    const POINT fill{x, y - 4};
    if (bRoundFill) {
      G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &fill, u32FillWidth, 25, 3);
    } else {
      G_BOX_vDrawFilled(pBitmap, entry(128), &fill, u32FillWidth, 25);
    }
  }
  const POINT frame{x, y - 5};
  G_BOX_vDrawRounded(pBitmap, entry(130), &frame, u32Width, 27, 3);
}

void drawSaveRow(BITMAP *pBitmap, PIXEL y, U32 nLang, BOOLEAN bSelected) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const U32 u32W = G_STRING_u32GetWidth(pFont, Save[nLang]);
  if (bSelected) {
    const POINT fill{295, y - 4};
    G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &fill, u32W + 18, 25, 3);
    U_MENU_vDrawArrowRight(pBitmap, POINT{static_cast<PIXEL>(u32W) + 301, y}, 17, entry(131));
  }
  const POINT frame{295, y - 5};
  G_BOX_vDrawRounded(pBitmap, entry(130), &frame, u32W + 20, 27, 3);
  POINT at{300, y};
  G_STRING_vPut(pBitmap, entry(131), &at, pFont, Save[nLang]);
}

}  // namespace navdlg
