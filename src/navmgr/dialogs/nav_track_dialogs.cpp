#include "navmgr/dialogs/nav_track_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "chart/view/chart_task_state.h"
#include "chartlib/raster/gp_gl.h"
#include "draw/box.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

using navdlg::click;
using navdlg::entry;

namespace {

const ARRAY_OF_STRING_PTRS kCurrentTrack = SAME22("Current Track"), kDefaultTrack = SAME22("Default Track");
const ARRAY_OF_STRING_PTRS kVisibility = SAME22("Visibility"), kStyle = SAME22("Style"), kColor = SAME22("Color");
const ARRAY_OF_STRING_PTRS kVisible = SAME22("Visible"), kColorByDepth = SAME22("Color By Depth");

TRK_EDIT s_TrkEdit{};

// A setting the dialogs show; a missing one reads as what the reset to defaults writes, one out of range as
// well, with a log line.
U32 readSetting(const char (&acKey)[5], U32 u32Default, U32 u32Max) {
  const char *pcKey = acKey;
  U32 u32Value = u32Default;
  if (!H_DATABASE_bFetchU32(FCID(acKey), &u32Value, nullptr, nullptr)) return u32Default;
  if (u32Value > u32Max) {
    log_me("navmgr: setting %s holds %u, beyond %u; the dialog shows %u", pcKey, u32Value, u32Max, u32Default);
    return u32Default;
  }
  return u32Value;
}

void startEdit(void) {
  s_TrkEdit.eState = TRK_EDIT_VISIBILITY;
  s_TrkEdit.nLang = nCurrentLanguage();
  s_TrkEdit.bDirty = FALSE;
  s_TrkEdit.bVisibleDirty = s_TrkEdit.bColorDirty = s_TrkEdit.bStyleDirty = FALSE;
}

BOOLEAN hasColor(void) {
  return s_TrkEdit.u32Style >= TRACK_STYLE_SHORT_DASHED_LINE && s_TrkEdit.u32Style <= TRACK_STYLE_WIDE_LINE;
}
// The field below the style: the colour when the style has one, else the save row.
TRK_EDIT_STATE colorOrSave(void) { return hasColor() ? TRK_EDIT_COLOR : TRK_EDIT_SAVE; }
TRK_EDIT_STATE colorOrStyle(void) { return hasColor() ? TRK_EDIT_COLOR : TRK_EDIT_STYLE; }

void changed(BOOLEAN *pbFlag) {
  s_TrkEdit.bDirty = TRUE;
  *pbFlag = TRUE;
  click(TRUE);
}

void setVisible(BOOLEAN bVisible) {
  if (s_TrkEdit.bVisible == bVisible) {
    click(FALSE);
    return;
  }
  s_TrkEdit.bVisible = bVisible;
  changed(&s_TrkEdit.bVisibleDirty);
}

// The defaults' colour list has the random colour as its last entry.
void defaultsColorUp(void) {
  if (s_TrkEdit.u32ColorSetting == 0) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32ColorSetting--;
  s_TrkEdit.u32ActualColor = s_TrkEdit.u32ColorSetting;
  s_TrkEdit.bUseRandomColor = FALSE;
  changed(&s_TrkEdit.bColorDirty);
}

void defaultsColorDown(void) {
  if (s_TrkEdit.bUseRandomColor || s_TrkEdit.u32ColorSetting >= NAV_TRACK_RANDOM_COLOR) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32ColorSetting++;
  if (s_TrkEdit.u32ColorSetting == NAV_TRACK_RANDOM_COLOR) {
    s_TrkEdit.bUseRandomColor = TRUE;
    s_TrkEdit.u32ActualColor = static_cast<U32>(std::rand() % 15);
  } else {
    s_TrkEdit.u32ActualColor = s_TrkEdit.u32ColorSetting;
  }
  changed(&s_TrkEdit.bColorDirty);
}

void select(TRK_EDIT_STATE eState) {
  s_TrkEdit.eState = eState;
  click(TRUE);
}

// The current-track editor refuses a move off its ends; the defaults editor lets it pass silently.
void edge(BOOLEAN bDefaults) {
  if (!bDefaults) click(FALSE);
}

void cursorKey(CURSOR_POSITION eDir, BOOLEAN bDefaults) {
  TRK_EDIT &e = s_TrkEdit;
  // Hiding the current track leaves only the visibility and the save row.
  const TRK_EDIT_STATE eBelowVisibility = (!bDefaults && !e.bVisible) ? TRK_EDIT_SAVE : TRK_EDIT_STYLE;
  switch (e.eState) {
    case TRK_EDIT_VISIBILITY:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) edge(bDefaults);
      if (eDir == CURSOR_EAST) select(TRK_EDIT_VISIBILITY_VALUE);
      if (eDir == CURSOR_SOUTH) select(eBelowVisibility);
      break;
    case TRK_EDIT_VISIBILITY_VALUE:
      if (eDir == CURSOR_NORTH) bDefaults ? setVisible(FALSE) : T_NAV_vETVisibilityUp();
      if (eDir == CURSOR_SOUTH) bDefaults ? setVisible(TRUE) : T_NAV_vETVisibilityDown();
      if (eDir == CURSOR_EAST) select(bDefaults ? TRK_EDIT_STYLE : eBelowVisibility);
      if (eDir == CURSOR_WEST) select(TRK_EDIT_VISIBILITY);
      break;
    case TRK_EDIT_STYLE:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) select(TRK_EDIT_VISIBILITY);
      if (eDir == CURSOR_EAST) select(TRK_EDIT_STYLE_VALUE);
      if (eDir == CURSOR_SOUTH) select(colorOrSave());
      break;
    case TRK_EDIT_STYLE_VALUE:
      if (eDir == CURSOR_NORTH) T_NAV_vETStyleUp();
      if (eDir == CURSOR_SOUTH) T_NAV_vETStyleDown();
      if (eDir == CURSOR_EAST) select(colorOrSave());
      if (eDir == CURSOR_WEST) select(TRK_EDIT_STYLE);
      break;
    case TRK_EDIT_COLOR:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) select(TRK_EDIT_STYLE);
      if (eDir == CURSOR_EAST) select(TRK_EDIT_COLOR_VALUE);
      if (eDir == CURSOR_SOUTH) select(TRK_EDIT_SAVE);
      break;
    case TRK_EDIT_COLOR_VALUE:
      if (eDir == CURSOR_NORTH) bDefaults ? defaultsColorUp() : T_NAV_vETColorUp();
      if (eDir == CURSOR_SOUTH) bDefaults ? defaultsColorDown() : T_NAV_vETColorDown();
      if (eDir == CURSOR_EAST) select(TRK_EDIT_SAVE);
      if (eDir == CURSOR_WEST) select(TRK_EDIT_COLOR);
      break;
    case TRK_EDIT_SAVE:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) {
        select((!bDefaults && !e.bVisible) ? TRK_EDIT_VISIBILITY : colorOrStyle());
      }
      if (eDir == CURSOR_EAST) bDefaults ? T_NAV_vEDTSave() : T_NAV_vECTSave();
      if (eDir == CURSOR_SOUTH) edge(bDefaults);
      break;
    default:
      break;
  }
}

void exitKey(BOOLEAN bDefaults) {
  TRK_EDIT &e = s_TrkEdit;
  switch (e.eState) {
    case TRK_EDIT_VISIBILITY_VALUE:
    case TRK_EDIT_STYLE_VALUE:
    case TRK_EDIT_COLOR_VALUE:
      select(static_cast<TRK_EDIT_STATE>(e.eState - 1));
      break;
    case TRK_EDIT_VISIBILITY:
    case TRK_EDIT_STYLE:
    case TRK_EDIT_COLOR:
    case TRK_EDIT_SAVE:
      if (e.bDirty) {
        T_NAV_CONF_vSetup(navdlg::Save_Changes[e.nLang], bDefaults ? T_NAV_vEDTSave : T_NAV_vECTSave,
                          T_NAV_vETCancel);
        click(TRUE);
      } else {
        T_NAV_vETCancel();
      }
      break;
    default:
      NAV_EDIT_vClose();
      break;
  }
}

// The style sample on the line y + 7 from x 436 to 660, drawn with the chart library in its colour 0.
void drawStyleSample(BITMAP *pBitmap, PIXEL y, U32 u32Style) {
  GR_CONTEXT gc{};  // the set-up leaves the pattern and icon attributes as found
  gr_InitGC(&gc, static_cast<SINT>(pBitmap->__u32PixelWidthOfBuffer), pBitmap->pixels_high,
            reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  gr_SetClipArea(&gc, 0, 0, pBitmap->pixels_wide, pBitmap->pixels_high);
  gr_SetColor(&gc, 0);
  const SINT yLine = y + 7;
  switch (u32Style) {
    case TRACK_STYLE_BREADCRUMBS:
      gr_SetBitmapZoom(&gc, 1, 1);  // a fresh context has zoom 0, with which no icon pixel is drawn
      for (SINT i = 0; i < 18; i++) {
        gr_SetAbsPenPos(&gc, 436 + 13 * i, yLine);
        gr_PrintBitmapWithType(&gc, 4, 0);
      }
      return;
    case TRACK_STYLE_SHORT_DASHED_LINE:
      gr_SetPatternType(&gc, 49);
      gr_SetPatternIndex(&gc, 0);
      gr_SetPatternStatus(&gc, TRUE);
      gr_SetPixelSize(&gc, 1);
      break;
    case TRACK_STYLE_THIN_LINE:
      gr_SetPixelSize(&gc, 1);
      break;
    case TRACK_STYLE_WIDE_LINE:
      gr_SetDrawingTool(&gc, static_cast<DRAWING_TOOL>(1));
      gr_SetPixelSize(&gc, 2);
      break;
    default:
      return;
  }
  gr_SetAbsPenPos(&gc, 436, yLine);
  gr_DrawAbsLine(&gc, 660, yLine);
}

void drawColorValue(BITMAP *pBitmap, PIXEL y, BOOLEAN bDefaults) {
  const POINT frame{436, y - 1};
  G_BOX_vDraw(pBitmap, entry(130), &frame, 224, 19);
  if (bDefaults && s_TrkEdit.bUseRandomColor) {
    PIXEL x = 437;
    for (U32 i = 0; i < 16; i++) {
      const U32 u32W = i < 14 ? 14 : 13;
      const POINT box{x, y};
      G_BOX_vDrawFilled(pBitmap, entry(163 - i), &box, u32W, 17);
      x += static_cast<PIXEL>(u32W);
    }
    return;
  }
  const POINT inside{437, y};
  G_BOX_vDrawFilled(pBitmap, entry(148 + (s_TrkEdit.u32ActualColor & 15)), &inside, 222, 17);
}

struct Layout {
  POINT panel;
  U32 u32Height;
  PIXEL yVisibility, yStyle, yColor, ySave;
};

void render(BITMAP *pBitmap, BOOLEAN bDefaults) {
  const TRK_EDIT &e = s_TrkEdit;
  const U32 nLang = e.nLang;
  Layout layout;
  if (bDefaults) {
    layout = {{289, 151}, 262, 357, 297, 237, 177};
  } else if (e.bVisible) {
    layout = {{289, 216}, 198, 374, 336, 298, 241};
  } else {
    layout = {{289, 314}, 100, 377, 0, 0, 339};
  }
  navdlg::drawPanel(pBitmap, layout.panel, 382, layout.u32Height);
  T_NAV_vDrawTitleBox(pBitmap, bDefaults ? &kDefaultTrack : &kCurrentTrack, nLang);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;

  PIXEL y = layout.yVisibility;
  navdlg::drawLabel(pBitmap, y, kVisibility[nLang], e.eState == TRK_EDIT_VISIBILITY);
  const U32 u32W = std::max(G_STRING_u32GetWidth(pFont, Hidden[nLang]), G_STRING_u32GetWidth(pFont, kVisible[nLang]));
  navdlg::drawValueBox(pBitmap, 432, y, u32W + 21, e.eState == TRK_EDIT_VISIBILITY_VALUE, u32W + 19, FALSE);
  POINT at{437, y};
  G_STRING_vPut(pBitmap, entry(131), &at, pFont, e.bVisible ? kVisible[nLang] : Hidden[nLang]);

  if (bDefaults || e.bVisible) {
    y = layout.yStyle;
    navdlg::drawLabel(pBitmap, y, kStyle[nLang], e.eState == TRK_EDIT_STYLE);
    navdlg::drawValueBox(pBitmap, 432, y, 232, e.eState == TRK_EDIT_STYLE_VALUE, 230, FALSE);
    if (e.u32Style == TRACK_STYLE_COLOR_BY_DEPTH) {
      POINT text{437, y};
      G_STRING_vPut(pBitmap, entry(131), &text, pFont, kColorByDepth[nLang]);
    } else {
      drawStyleSample(pBitmap, y, e.u32Style);
    }
    if (hasColor()) {
      y = layout.yColor;
      navdlg::drawLabel(pBitmap, y, kColor[nLang], e.eState == TRK_EDIT_COLOR);
      navdlg::drawValueBox(pBitmap, 432, y, 232, e.eState == TRK_EDIT_COLOR_VALUE, 230, FALSE);
      drawColorValue(pBitmap, y, bDefaults);
    }
  }
  navdlg::drawSaveRow(pBitmap, layout.ySave, nLang, e.eState == TRK_EDIT_SAVE);
}

}  // namespace

const TRK_EDIT &NAV_TRACK_rEdit(void) { return s_TrkEdit; }

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  startEdit();
  U32 u32Visible = TRUE;
  H_DATABASE_bFetchU32(FCID("SCTV"), &u32Visible, nullptr, nullptr);
  s_TrkEdit.bVisible = u32Visible != 0 ? TRUE : FALSE;
  s_TrkEdit.u32Style = readSetting("SNCP", TRACK_STYLE_WIDE_LINE, TRACK_STYLE_LAST);
  s_TrkEdit.u32ActualColor = readSetting("SNCC", 7, 15);
  s_TrkEdit.u32ColorSetting = s_TrkEdit.u32ActualColor;
  s_TrkEdit.bUseRandomColor = FALSE;
  NAV_EDIT_vOpen(NAV_EDIT_CURRENT_TRACK_APPEARANCE, &kCurrentTrack, T_NAV_EDIT_vRender);
  L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  startEdit();
  U32 u32Visible = 0xFFFFFFFF;
  H_DATABASE_bFetchU32(FCID("SNDV"), &u32Visible, nullptr, nullptr);
  s_TrkEdit.bVisible = u32Visible != 0 ? TRUE : FALSE;
  s_TrkEdit.u32Style = readSetting("SNDS", TRACK_STYLE_BREADCRUMBS, TRACK_STYLE_LAST);
  s_TrkEdit.u32ColorSetting = readSetting("SNRC", 0, NAV_TRACK_RANDOM_COLOR);
  s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == NAV_TRACK_RANDOM_COLOR ? TRUE : FALSE;
  s_TrkEdit.u32ActualColor = readSetting("SNDC", 0, 15);
  NAV_EDIT_vOpen(NAV_EDIT_TRACK_DEFAULT, &kDefaultTrack, T_NAV_EDIT_vRender);
  L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vECTSave(void) {
  const TRK_EDIT &e = s_TrkEdit;
  if (e.bStyleDirty) H_DATABASE_bUpdateValueU32(FCID("SNCP"), e.u32Style, P_NORMAL);
  if (e.bColorDirty) H_DATABASE_bUpdateValueU32(FCID("SNCC"), e.u32ActualColor, P_NORMAL);
  if (e.bVisibleDirty) {
    H_DATABASE_bUpdateEverythingU32(FCID("SCTV"), e.bVisible ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  }
  NAV_EDIT_vClose();
  click(TRUE);
  // Visibility alone is drawn from the setting; a new look needs the chart drawn again.
  if (e.bStyleDirty || e.bColorDirty) T_CHART_vReRenderAll();
}

void T_NAV_vEDTSave(void) {
  const TRK_EDIT &e = s_TrkEdit;
  if (e.bVisibleDirty) {
    H_DATABASE_bUpdateEverythingU32(FCID("SNDV"), e.bVisible ? 0xFFFFFFFF : 0, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  }
  if (e.bStyleDirty) H_DATABASE_bUpdateValueU32(FCID("SNDS"), e.u32Style, P_NORMAL);
  if (e.bColorDirty) {
    H_DATABASE_bUpdateValueU32(FCID("SNRC"), e.u32ColorSetting, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SNDC"), e.u32ActualColor, P_NORMAL);
  }
  NAV_EDIT_vClose();
  click(TRUE);
}

void T_NAV_vETCancel(void) {
  NAV_EDIT_vClose();
  click(TRUE);
}

void T_NAV_vETVisibilityUp(void) { setVisible(FALSE); }
void T_NAV_vETVisibilityDown(void) { setVisible(TRUE); }

void T_NAV_vETStyleUp(void) {
  if (s_TrkEdit.u32Style == 0) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32Style--;
  changed(&s_TrkEdit.bStyleDirty);
}

void T_NAV_vETStyleDown(void) {
  if (s_TrkEdit.u32Style > 3) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32Style++;
  changed(&s_TrkEdit.bStyleDirty);
}

void T_NAV_vETColorUp(void) {
  if (s_TrkEdit.u32ActualColor == 0) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32ActualColor--;
  s_TrkEdit.bUseRandomColor = FALSE;
  changed(&s_TrkEdit.bColorDirty);
}

void T_NAV_vETColorDown(void) {
  if (s_TrkEdit.u32ActualColor > 14) {
    click(FALSE);
    return;
  }
  s_TrkEdit.u32ActualColor++;
  changed(&s_TrkEdit.bColorDirty);
}

BOOLEAN NAV_TRACK_bHandleKeys(const MSG_KEY_CHANGE *pMsg, BOOLEAN bDefaults) {
  if (pMsg->key == KEY_BIT_EXIT) {
    exitKey(bDefaults);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  cursorKey(pMsg->cursor, bDefaults);
  return TRUE;
}

void T_NAV_vCurrentTrackAppearanceRender(BITMAP *pBitmap) { render(pBitmap, FALSE); }
void T_NAV_vTrackDefaultsRender(BITMAP *pBitmap) { render(pBitmap, TRUE); }
