#include "net/network_menu_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/indexed.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "net/ethernet_names.h"
#include "net/netsource_lists.h"
#include "net/network_menu.h"
#include "net/source_questions.h"
#include "net/unit_name_editor.h"
#include "settings/language.h"
#include "ui/menu/menu_draw.h"
#include "ui/menu/menu_draw_arrows.h"

namespace {

constexpr S32 kRowHeight = 56, kFirstRowBottom = 322, kTabRowBottom = 410, kVisibleRows = 6;
constexpr S32 kStatusTotalItems = 8;

const ARRAY_OF_STRING_PTRS Network_Source_Setup = SAME22("Network Source Setup");
const ARRAY_OF_STRING_PTRS Tab_2D = SAME22("2D"), Tab_Adv = SAME22("Adv."), Tab_360 = SAME22("360"),
                           Tab_T1 = SAME22("T1"), Tab_T2 = SAME22("T2"), Tab_T3 = SAME22("T3"), Tab_T4 = SAME22("T4"),
                           Tab_GPS = SAME22("GPS"), Tab_Status = SAME22("Status");
const ARRAY_OF_STRING_PTRS Temp_1 = SAME22("Temp.1"), Temp_2 = SAME22("Temp.2"), Temp_3 = SAME22("Temp.3"),
                           Temp_4 = SAME22("Temp.4");
const ARRAY_OF_STRING_PTRS Name_Text = SAME22("Name"), Model_Text = SAME22("Model"), Type_Text = SAME22("Type"),
                           Fix_Text = SAME22("Fix"), Source_Text = SAME22("Source"), Sonar_Text = SAME22("Sonar");
const ARRAY_OF_STRING_PTRS Yes_Text = SAME22("Yes"), No_Text = SAME22("No"), Confirm_Text = SAME22("Confirm:"),
                           Save_Changes = SAME22("Save Changes?"), Save_Text = SAME22("Save"),
                           Unit_Name = SAME22("Unit Name");

const ARRAY_OF_STRING_PTRS *const kTabLabels[NET_TAB_COUNT] = {&Tab_2D, &Tab_Adv, &Tab_Adv, &Tab_360, &Tab_T1,
                                                               &Tab_T2, &Tab_T3,  &Tab_T4,  &Tab_GPS, &Tab_Status};
const ARRAY_OF_STRING_PTRS *const kTempLabels[NET_TEMP_TABS] = {&Temp_1, &Temp_2, &Temp_3, &Temp_4};
struct StatusRow {
  U32 u32Tab;
  const ARRAY_OF_STRING_PTRS *pLabel;
};
const StatusRow kStatusRows[] = {{0, &Sonar_Text}, {1, &Tab_Adv}, {4, &Temp_1}, {5, &Temp_2},
                                 {6, &Temp_3},     {7, &Temp_4},  {8, &Tab_GPS}};

// ---- Drawing helpers over the colour table ----

COLOR col(U32 u32Index) { return G_INDEXED_col(u32Index); }
constexpr auto &put = G_INDEXED_vPutIcon;
constexpr auto &fill = G_INDEXED_vFill;
constexpr auto &outline = G_INDEXED_vOutline;
constexpr auto &rounded = G_INDEXED_vRounded;
constexpr auto &str = G_INDEXED_vString;
const FONT_DEF *large() { return std_16x17_font_def_ptr; }
const FONT_DEF *small() { return std_11x14_font_def_ptr; }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
constexpr auto &width = G_INDEXED_s32TextWidth;
S32 space() { return static_cast<S32>(G_FONTS_u32GetWidth(large(), ' ')); }
constexpr auto &iconW = G_INDEXED_s32IconWidth;
constexpr auto &iconH = G_INDEXED_s32IconHeight;
void line(BITMAP *pBitmap, U32 u32Colour, S32 x1, S32 y1, S32 x2, S32 y2) {
  const POINT a = {x1, y1}, b = {x2, y2};
  G_LINE_vDraw(pBitmap, col(u32Colour), &a, &b);
}
void centred(BITMAP *pBitmap, U32 u32Colour, S32 xMid, S32 y, const FONT_DEF *pFont, const char *pc) {
  G_INDEXED_vStringCentred(pBitmap, u32Colour, xMid, y, pFont, pc);
}

// ---- The source menu ----

bool isTempTab(U32 t) { return t >= NET_FIRST_TEMP_TAB && t < NET_FIRST_TEMP_TAB + NET_TEMP_TABS; }

// A tab's label, and the width its label counts for: a temperature tab counts as "T2" unless shown.
const char *tabLabel(U32 t, bool bShown) {
  return isTempTab(t) && bShown ? text(*kTempLabels[t - NET_FIRST_TEMP_TAB]) : text(*kTabLabels[t]);
}
S32 tabWidth(U32 t, bool bShown) {
  const FONT_DEF *pF = large();
  if (t == NET_STATUS_TAB) return width(pF, text(Tab_Status)) + space() + 4;
  if (t == 0) return width(pF, text(Tab_2D)) + space() + 4;
  if (t == 2) return width(pF, text(Tab_Adv)) + space() + 4;
  if (isTempTab(t)) return width(pF, bShown ? tabLabel(t, true) : text(Tab_T2)) + space() - 2;
  return width(pF, text(Tab_GPS)) + space() + 4;
}
S32 labelWidth(U32 t, bool bShown) { return width(large(), isTempTab(t) && !bShown ? text(Tab_T2) : tabLabel(t, bShown)); }

void drawTab(BITMAP *pBitmap, U32 t, S32 x, bool bShown) {
  const S32 w = tabWidth(t, bShown);
  rounded(pBitmap, 67, x, kTabRowBottom, w, 36, 4, false);
  if (bShown) rounded(pBitmap, 64, x + 2, kTabRowBottom + 2, w - 4, 32, 4, true);
  rounded(pBitmap, 67, x + 1, kTabRowBottom + 1, w - 2, 34, 4, false);
  fill(pBitmap, bShown ? 64 : 65, x + 2, kTabRowBottom + 2, w - 4, 3);
  str(pBitmap, 67, x + (w - labelWidth(t, bShown)) / 2, 420, large(), tabLabel(t, bShown));
}

// The tab row; returns the shown tab's x.
S32 drawTabRow(BITMAP *pBitmap, const ETH_NET_SETUP_MENU_CTRL &c) {
  const U32 u32Shown = static_cast<U32>(c.activeTab);
  drawTab(pBitmap, NET_STATUS_TAB, 160, u32Shown == NET_STATUS_TAB);
  S32 xShown = 160;
  S32 x = 160 + tabWidth(NET_STATUS_TAB, u32Shown == NET_STATUS_TAB) - 2;
  for (U32 t = 0; t < NET_STATUS_TAB; ++t) {
    if (!c.tabCtrl[t].bActive) continue;
    const bool bShown = t == u32Shown;
    if (bShown) xShown = x;
    drawTab(pBitmap, t, x, bShown);
    x += tabWidth(t, bShown) - 2;
  }
  return xShown;
}

void headerLines(BITMAP *pBitmap) {
  line(pBitmap, 67, 167, 381, 793, 381);
  line(pBitmap, 67, 167, 382, 793, 382);
}
void columnLines(BITMAP *pBitmap, std::initializer_list<S32> xs) {
  for (const S32 x : xs) line(pBitmap, 69, x, 7, x, 381);
}

// A text centred at xMid 21 pixels above the row's bottom, or on two lines (35 and 7 above) when too wide.
void cellText(BITMAP *pBitmap, U32 u32Colour, S32 xMid, S32 yRow, const char *pc, bool bSplit, bool bCentred = true) {
  auto put1 = [&](const char *pcLine, S32 y) {
    if (bCentred) {
      centred(pBitmap, u32Colour, xMid, y, small(), pcLine);
    } else {
      str(pBitmap, u32Colour, xMid, y, small(), pcLine);
    }
  };
  if (!bSplit) {
    put1(pc, yRow + 21);
    return;
  }
  char acLine1[sizeof(NETSOURCE_ITEM::col3Str)] = {}, acLine2[sizeof(NETSOURCE_ITEM::col3Str)] = {};
  T_ETHERNET_vBreakASCIIStringInTwo(pc, acLine1, acLine2);
  put1(acLine1, yRow + 35);
  put1(acLine2, yRow + 7);
}

enum TableKind { SONAR_TABLE, GPS_TABLE, TEMP_TABLE };

void drawRows(BITMAP *pBitmap, TableKind eKind) {
  const ETH_NET_SETUP_MENU_CTRL &c = *T_ETHERNET_psSetupCtrl();
  const NETSOURCE_ITEM *pActive = T_ETHERNET_psActiveItem();
  const bool bSelecting = c.eEthMenuState == NET_SOURCE_SELECT;
  const S32 emptyW = iconW(&downrigger_empty_icon);
  S32 y = kFirstRowBottom;
  for (const NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(static_cast<U32>(c.activeTab))->pHeadItem; p != nullptr;
       p = p->pNextItem, y -= kRowHeight) {
    const bool bHighlighted = bSelecting && p == pActive;
    if (bHighlighted) fill(pBitmap, 64, 167, y, 626, kRowHeight);
    line(pBitmap, 67, 167, y, 793, y);
    const U32 u32Text = p->bGrayed ? 34 : 68;
    centred(pBitmap, u32Text, 257, y + 21, small(), p->sourceName);
    centred(pBitmap, u32Text, 421, y + 21, small(), p->modelStr);
    const S32 w3 = width(small(), p->col3Str), w4 = width(small(), p->col4Str);
    if (eKind == SONAR_TABLE) {
      cellText(pBitmap, u32Text, 569, y, p->col3Str, w3 >= 157);
      cellText(pBitmap, u32Text, 695, y, p->col4Str, w4 + space() > 98);
    } else if (eKind == GPS_TABLE) {
      cellText(pBitmap, u32Text, (493 + 630) / 2, y, p->col3Str, w3 > 140);
      cellText(pBitmap, u32Text, 687, y, p->col4Str, w4 > 100);
    } else {
      cellText(pBitmap, u32Text, 507, y, p->col3Str, w3 + emptyW >= 390, false);
    }
    const ICON *pMark = p->bSelected ? &downrigger_check_icon : &downrigger_empty_icon;
    put(pBitmap, pMark, 745, y + (kRowHeight - iconH(pMark)) / 2);
    if (bHighlighted) {
      const S32 x0 = eKind == GPS_TABLE ? 777 : 783, yMid = y + kRowHeight / 2;
      for (S32 i = 0; i < 5; ++i) line(pBitmap, 67, x0 + i, yMid - (4 - i), x0 + i, yMid + (4 - i));
    }
  }
}

void drawStatusPage(BITMAP *pBitmap) {
  const ETH_NET_SETUP_MENU_CTRL &c = *T_ETHERNET_psSetupCtrl();
  headerLines(pBitmap);
  str(pBitmap, 68, 357, 389, small(), text(Source_Text));
  const S32 top = T_ETHERNET_u8StatusTopItem();
  S32 y = kFirstRowBottom, nDrawn = 0;
  for (S32 n = top; n < static_cast<S32>(std::size(kStatusRows)) && nDrawn < kVisibleRows; ++n, ++nDrawn) {
    const StatusRow &row = kStatusRows[n];
    if (nDrawn % 2 == 0) fill(pBitmap, 72, 174, y, 612, kRowHeight);
    line(pBitmap, 67, 174, y, 174 + 611, y);
    const NETSOURCE_ITEM *pSaved = c.tabCtrl[row.u32Tab].pSavedItem;
    const U32 u32Text = pSaved != nullptr && !pSaved->bGrayed ? 68 : 34;
    str(pBitmap, u32Text, 181, y + 21, large(), text(*row.pLabel));
    if (pSaved != nullptr) {
      str(pBitmap, u32Text, 357, y + 21, small(), pSaved->sourceName);
      if (isTempTab(row.u32Tab)) str(pBitmap, u32Text, 547, y + 21, small(), pSaved->col3Str);
    }
    y -= kRowHeight;
  }
}

// What the menu shows, logged when it changes, so that a running unit's screens can be followed.
void logShown(const ETH_NET_SETUP_MENU_CTRL &c, const NETSOURCE_ITEM *pActive) {
  static int s_nLast = -1;
  const int nNow = c.activeTab * 100 + static_cast<int>(c.eEthMenuState) * 10 + T_ETHERNET_u8StatusTopItem();
  static const NETSOURCE_ITEM *s_pLast = nullptr;
  if (nNow == s_nLast && pActive == s_pLast) return;
  s_nLast = nNow;
  s_pLast = pActive;
  const bool bRow = pActive != nullptr && c.eEthMenuState == NET_SOURCE_SELECT;
  // Units of one run may share a name: the row's unit is told by its identifier, its sensor by its kind.
  log_me("network source menu drawn: tab %d state %u top %u row \"%s\" unit 0x%06x kind %u%s", c.activeTab,
         static_cast<unsigned>(c.eEthMenuState), static_cast<unsigned>(T_ETHERNET_u8StatusTopItem()),
         bRow ? pActive->sourceName : "", bRow ? static_cast<unsigned>(pActive->id & 0xFFFFFFu) : 0u,
         bRow ? static_cast<unsigned>(pActive->eCol3Val) : 0u, bRow && pActive->bSelected ? " chosen" : "");
}

// What the unit-name editor shows, logged when it changes, so that a running unit's keys can be followed.
void logEditorShown(U32 eState, const ETH_UNIT_NAME_MENU_CTRL &e) {
  static char s_acLast[64] = {};
  char acNow[64];
  std::snprintf(acNow, sizeof acNow, "state %u position %d name \"%.12s\"%s", static_cast<unsigned>(eState),
                static_cast<int>(e.nPosition), e.sName, e.bConfirm ? " asking" : "");
  if (std::strcmp(acNow, s_acLast) == 0) return;
  std::memcpy(s_acLast, acNow, sizeof s_acLast);
  log_me("unit-name editor drawn: %s", acNow);
}

// ---- The question and confirmation boxes ----

// The frame of a box W wide and 102 high centred right of the menu column; returns its lower-left corner.
POINT questionFrame(BITMAP *pBitmap, S32 W) {
  const S32 x = 160 + (pBitmap->pixels_wide - 160 - W) / 2, y = (pBitmap->pixels_high - 102) / 2;
  rounded(pBitmap, 67, x, y, W, 102, 5, false);
  rounded(pBitmap, 67, x + 1, y + 1, W - 2, 100, 3, false);
  rounded(pBitmap, 71, x + 2, y + 2, W - 4, 98, 3, true);
  return POINT{x, y};
}
S32 answersWidth() { return width(large(), text(Yes_Text)) + width(large(), text(No_Text)) + 68; }
void answers(BITMAP *pBitmap, S32 x, S32 y, S32 W) {
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 16, y}, 17, col(68));
  str(pBitmap, 68, x + 24, y, large(), text(No_Text));
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + W - 17, y}, 17, col(68));
  str(pBitmap, 68, x + W - 17 - 4 - width(large(), text(Yes_Text)), y, large(), text(Yes_Text));
}

}  // namespace

void T_ETHERNET_vDrawStaticNetSourceTable(BITMAP *pBitmap) {
  headerLines(pBitmap);
  centred(pBitmap, 68, 255, 389, small(), text(Name_Text));
  centred(pBitmap, 68, 421, 389, small(), text(Model_Text));
  put(pBitmap, &net_xducer_icon, 569 - iconW(&net_xducer_icon) / 2, 389);
  put(pBitmap, &net_beam_icon, 695 - iconW(&net_beam_icon) / 2, 389);
  columnLines(pBitmap, {350, 493, 646});
}

void T_ETHERNET_vDrawStaticTmpTable(BITMAP *pBitmap) {
  headerLines(pBitmap);
  centred(pBitmap, 68, 255, 389, small(), text(Name_Text));
  centred(pBitmap, 68, 421, 389, small(), text(Model_Text));
  centred(pBitmap, 68, 493 + (397 - iconW(&downrigger_empty_icon)) / 2, 389, small(), text(Source_Text));
  columnLines(pBitmap, {350, 493});
}

void T_ETHERNET_vDrawGpsTableItems(BITMAP *pBitmap) { drawRows(pBitmap, GPS_TABLE); }
void T_ETHERNET_vDrawTmpTableItems(BITMAP *pBitmap) { drawRows(pBitmap, TEMP_TABLE); }

void T_ETHERNET_vDrawNetSourceMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  NetDialogLock lock;
  const ETH_NET_SETUP_MENU_CTRL &c = *T_ETHERNET_psSetupCtrl();
  const U32 u32Tab = static_cast<U32>(c.activeTab);
  if (u32Tab >= NET_TAB_COUNT) return;
  const S32 top = T_ETHERNET_u8StatusTopItem();
  const bool bScroll = u32Tab == NET_STATUS_TAB && kStatusTotalItems >= 7;
  if (bScroll) {
    T_MENU_vDrawMoreDownTab(pBitmap, POINT{725, 0}, 43, top > 0 ? TRUE : FALSE,
                            top + kVisibleRows < kStatusTotalItems ? TRUE : FALSE, FALSE, TRUE);
    rounded(pBitmap, 64, 159, 16, 642, 463, 3, true);
  } else {
    rounded(pBitmap, 64, 159, -1, 642, 480, 3, true);
  }
  rounded(pBitmap, 67, 160, 444, 640, 34, 2, false);
  rounded(pBitmap, 67, 161, 445, 638, 32, 2, false);
  centred(pBitmap, 67, (160 + pBitmap->pixels_wide) / 2, 452, large(), text(Network_Source_Setup));
  const S32 y0 = bScroll ? 17 : 0, dh = bScroll ? 17 : 0;
  rounded(pBitmap, 67, 160, y0, 640, 446 - dh, 2, false);
  rounded(pBitmap, 67, 161, y0 + 1, 638, 444 - dh, 2, false);
  rounded(pBitmap, 65, 162, y0 + 2, 636, 442 - dh, 2, true);
  fill(pBitmap, 64, 160, 445, 1, 1);
  fill(pBitmap, 64, 799, 445, 1, 1);
  const S32 xShown = drawTabRow(pBitmap, c);
  outline(pBitmap, 67, 160, y0, 640, 413 - dh);
  outline(pBitmap, 67, 161, y0 + 1, 638, 411 - dh);
  outline(pBitmap, 65, 162, y0 + 2, 636, 409 - dh);
  outline(pBitmap, 64, xShown + 2, 411, tabWidth(u32Tab, true) - 4, 2);
  if (u32Tab <= 3) {
    drawRows(pBitmap, SONAR_TABLE);
    T_ETHERNET_vDrawStaticNetSourceTable(pBitmap);
  } else if (u32Tab == NET_GPS_TAB) {
    T_ETHERNET_vDrawGpsTableItems(pBitmap);
    headerLines(pBitmap);
    centred(pBitmap, 68, 255, 389, small(), text(Name_Text));
    centred(pBitmap, 68, 421, 389, small(), text(Model_Text));
    centred(pBitmap, 68, (493 + 630) / 2, 389, small(), text(Type_Text));
    centred(pBitmap, 68, 687, 389, small(), text(Fix_Text));
    columnLines(pBitmap, {350, 493, 630});
  } else if (u32Tab == NET_STATUS_TAB) {
    drawStatusPage(pBitmap);
  } else {
    T_ETHERNET_vDrawTmpTableItems(pBitmap);
    T_ETHERNET_vDrawStaticTmpTable(pBitmap);
  }
  logShown(c, T_ETHERNET_psActiveItem());
}

void T_ETHERNET_vDrawDialogMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  NetDialogLock lock;
  const ETH_DIALOG_CTRL *pSlot = T_ETHERNET_psShownQuestion();
  if (pSlot == nullptr) {
    T_ETHERNET_vHideQuestionBox();
    return;
  }
  const S32 W = std::max({width(large(), pSlot->sText1), width(large(), pSlot->sText2), answersWidth()}) + 17;
  const POINT at = questionFrame(pBitmap, W);
  centred(pBitmap, 68, at.x + W / 2, at.y + 68, large(), pSlot->sText1);
  centred(pBitmap, 68, at.x + W / 2, at.y + 42, large(), pSlot->sText2);
  answers(pBitmap, at.x, at.y + 17, W);
  static char s_acLogged[264] = {};
  char acNow[264] = {};
  std::snprintf(acNow, sizeof acNow, "%s / %s", pSlot->sText1, pSlot->sText2);
  if (std::strcmp(acNow, s_acLogged) != 0) {
    std::memcpy(s_acLogged, acNow, sizeof s_acLogged);
    log_me("network question drawn: %s", acNow);
  }
}

void T_ETHERNET_vDrawConfirm(BITMAP *pBitmap) {
  const S32 iw = iconW(&confirm_icon);
  const S32 W = std::max({answersWidth(), 3 * iw + width(large(), text(Confirm_Text)),
                          width(large(), text(Save_Changes))}) +
                17;
  const POINT at = questionFrame(pBitmap, W);
  const S32 x = at.x, y = at.y;
  fill(pBitmap, 67, x, y + 68, W, 1);
  const S32 wStrip = iw + space() + width(large(), text(Confirm_Text));
  const S32 xIcon = x + (W - wStrip) / 2;
  put(pBitmap, &confirm_icon, xIcon, y + 77);
  str(pBitmap, 68, xIcon + iw + space(), y + 77, large(), text(Confirm_Text));
  centred(pBitmap, 68, x + W / 2, y + 42, large(), text(Save_Changes));
  answers(pBitmap, x, y + 5, W);
}

void T_ETHERNET_vDrawEditUnitName(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  NetDialogLock lock;
  const ETH_UNIT_NAME_MENU_CTRL &e = *T_ETHERNET_psUnitNameCtrl();
  const U32 eState = T_ETHERNET_psSetupCtrl()->eEthMenuState;
  rounded(pBitmap, 65, 10, 320, 640, 102, 2, true);
  rounded(pBitmap, 67, 10, 320, 640, 102, 2, false);
  rounded(pBitmap, 67, 11, 321, 638, 100, 2, false);
  const S32 wButton = std::max(width(large(), text(Save_Text)) + 17, width(large(), text(Name_Text))) + 14;
  auto button = [&](S32 y, const char *pc, bool bFocus) {
    if (bFocus) rounded(pBitmap, 64, 17, y, wButton, 31, 2, true);
    rounded(pBitmap, 67, 17, y, wButton, 31, 2, false);
    str(pBitmap, 68, 17 + 7, y + 7, large(), pc);
  };
  button(381, text(Name_Text), eState == UNIT_EDIT_NONE);
  button(340, text(Save_Text), eState == UNIT_EDIT_SAVE);
  if (eState == UNIT_EDIT_SAVE) U_MENU_vDrawArrowRight(pBitmap, POINT{17 + wButton - 17, 347}, 17, col(131));
  const S32 wW = static_cast<S32>(G_FONTS_u32GetWidth(small(), 'W'));
  const S32 xField = 622 - static_cast<S32>(ETH_NAME_LENGTH) * wW;
  if (eState == UNIT_EDIT_NAME) rounded(pBitmap, 64, xField, 381, 12 * wW + 14, 31, 2, true);
  rounded(pBitmap, 67, xField, 381, 12 * wW + 14, 31, 2, false);
  S32 x = xField + 7;
  for (S32 n = 0; n < static_cast<S32>(ETH_NAME_LENGTH); ++n) {
    const unsigned char uc = static_cast<unsigned char>(e.sName[n] != '\0' ? e.sName[n] : ' ');
    const char ac[2] = {static_cast<char>(uc), '\0'};
    const S32 wc = static_cast<S32>(G_FONTS_u32GetWidth(small(), uc));
    if (eState == UNIT_EDIT_NAME && n == e.nPosition) outline(pBitmap, 67, x - 3, 384, wc + 4, 25);
    str(pBitmap, 68, x, 381 + 8, small(), ac);
    x += wc;
  }
  rounded(pBitmap, 64, 10, 420, 640, 34, 2, true);
  rounded(pBitmap, 67, 10, 420, 640, 34, 2, false);
  rounded(pBitmap, 67, 11, 421, 638, 32, 2, false);
  str(pBitmap, 68, 11 + (640 - width(large(), text(Unit_Name))) / 2, 429, large(), text(Unit_Name));
  if (e.bConfirm) T_ETHERNET_vDrawConfirm(pBitmap);
  logEditorShown(eState, e);
}
