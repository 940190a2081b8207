// The common look of the older navigation dialogs: title box, scroll tabs and the name wrappers. Public, since
// the chart information page, the unit-link status screen and the weather diagnostics page draw them too.
#pragma once
#include "draw/bitmap.h"
#include "draw/fonts.h"
#include "settings/language.h"

// Title box at the top of a dialog, centred right of x 160.
void T_NAV_vDrawTitleBoxString(BITMAP *pDest, const char *pcTitle);
void T_NAV_vDrawTitleBox(BITMAP *pDest, const ARRAY_OF_STRING_PTRS *pTitle, U32 nLang);
// The tab below a list frame whose lower right is the anchor; nothing at all without an arrow.
void T_NAV_vDrawScrollTab(BITMAP *pDest, POINT anchor, BOOLEAN bUp, BOOLEAN bDown);
// The rounded tab of the AIS list, its lower-left corner at the anchor; its body is drawn even without arrows.
void T_NAV_vDrawMoreDownTab(BITMAP *pDest, POINT anchor, BOOLEAN bUp, BOOLEAN bDown);
// Name measuring and drawing of the navigation overlays (the anchor ends after the text).
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, const char *pcName);
void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pDest, COLOR color, POINT *pAnchor, const FONT_DEF *pFont,
                                      const char *pcName);
