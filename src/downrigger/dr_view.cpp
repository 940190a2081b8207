// The downrigger view layers: the full and split views with one column per downrigger beside the sonar history,
// the split view's chart side, the mode box, the status message, the "Edit Downrigger" setup menu with its
// question box, and the sensor module's readout box.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/views/chart_view.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/indexed.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/tick.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "settings/language.h"
#include "sonar/history/sonar_draw.h"
#include "ui/info/info.h"
#include "ui/info/readout.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_draw_arrows.h"
#include "util/convert.h"

namespace {

constexpr S32 kScreenW = 800, kScreenH = 480;
constexpr U32 kMessageTicks = 15000;  // 3 s of the free-running timer
constexpr FOURCHARID kCVEW = FCID("CVEW"), kICAC = FCID("ICAC"), kSIS1 = FCID("SIS1"), kIST1 = FCID("IST1"),
                     kSFMT = FCID("SFMT"), kSVDR = FCID("SVDR"), kSVDC = FCID("SVDC"), kSZDR = FCID("SZDR");

const ARRAY_OF_STRING_PTRS Optional_Accessory = SAME22("Optional Accessory Required to Support This View");
const ARRAY_OF_STRING_PTRS Manual = SAME22("Manual"), Cycle = SAME22("Cycle"), Bottom_Track = SAME22("Bottom Track");
const ARRAY_OF_STRING_PTRS Unknown = SAME22("Unknown"), Park = SAME22("Park");
const ARRAY_OF_STRING_PTRS Reprogramming = SAME22("Reprogramming BrellikLink");
const ARRAY_OF_STRING_PTRS Reprogramming_Failure = SAME22("Reprogramming BrellikLink Failure");
const ARRAY_OF_STRING_PTRS Reprogramming_Success = SAME22("Reprogramming BrellikLink Success");
const ARRAY_OF_STRING_PTRS Too_Shallow = SAME22("Downrigger settings exceed current depth");
const ARRAY_OF_STRING_PTRS No_Downrigger = SAME22("No Downrigger Found, Check Connections and Termination");
const ARRAY_OF_STRING_PTRS Edit_Downrigger = SAME22("Edit Downrigger");
const ARRAY_OF_STRING_PTRS Links_Text = SAME22("Links"), All_Text = SAME22("All"), Save_Text = SAME22("Save");
const ARRAY_OF_STRING_PTRS Yes_Text = SAME22("Yes"), No_Text = SAME22("No"), Confirm_Text = SAME22("Confirm:");
const ARRAY_OF_STRING_PTRS Save_Changes = SAME22("Save Changes?");
const ARRAY_OF_STRING_PTRS Korvex = SAME22("Korvex"), Dunvassy = SAME22("Dunvassy");
const ARRAY_OF_STRING_PTRS M_Abv = SAME22("M"), C_Abv = SAME22("C"), B_Abv = SAME22("B");
const ARRAY_OF_STRING_PTRS All_Reel = SAME22("Reel"), All_Mode = SAME22("Mode"), All_Depth = SAME22("Depth"),
                           All_PIC = SAME22("PIC"), All_Park = SAME22("Park"), All_SpdUp = SAME22("Spd Up"),
                           All_SpdDn = SAME22("Spd Dn"), All_Upper = SAME22("Upper"), All_Lower = SAME22("Lower"),
                           All_Cyc = SAME22("Cyc Time"), All_Offset = SAME22("Offset"), All_Wave = SAME22("Wave"),
                           All_MaxDepth = SAME22("Max Depth");

const ARRAY_OF_STRING_PTRS *const kModeNames[3] = {&Manual, &Cycle, &Bottom_Track};
const ARRAY_OF_STRING_PTRS *const kModeAbv[3] = {&M_Abv, &C_Abv, &B_Abv};

struct AllRow {
  DL_EDIT_STATE e;
  const ARRAY_OF_STRING_PTRS *pLabel;
};
const AllRow aAllMenuSettingsOrder[13] = {
    {EDIT_REEL, &All_Reel},         {EDIT_MODE, &All_Mode},         {EDIT_MANUAL_DEPTH, &All_Depth},
    {EDIT_PIC, &All_PIC},           {EDIT_PARK, &All_Park},         {EDIT_SPEED_UP, &All_SpdUp},
    {EDIT_SPEED_DOWN, &All_SpdDn},  {EDIT_UPPER_LIMIT, &All_Upper}, {EDIT_LOWER_LIMIT, &All_Lower},
    {EDIT_CYCLE_TIME, &All_Cyc},    {EDIT_OFFSET, &All_Offset},     {EDIT_WAVE, &All_Wave},
    {EDIT_MAX_BOTTOM, &All_MaxDepth}};

// Icons of downrigger n: [state][highlighted]; state 0 active, 1 stopped, 2 error.
const ICON *const kColumnIcons[DR_MAX_DOWNRIGGERS][3][2] = {
    {{&downrigger_1_activeNonHighlighted_icon, &downrigger_1_activeHighlighted_icon},
     {&downrigger_1_stoppedNonHighlighted_icon, &downrigger_1_stoppedHighlighted_icon},
     {&downrigger_1_errorNonHighlighted_icon, &downrigger_1_errorHighlighted_icon}},
    {{&downrigger_2_activeNonHighlighted_icon, &downrigger_2_activeHighlighted_icon},
     {&downrigger_2_stoppedNonHighlighted_icon, &downrigger_2_stoppedHighlighted_icon},
     {&downrigger_2_errorNonHighlighted_icon, &downrigger_2_errorHighlighted_icon}},
    {{&downrigger_3_activeNonHighlighted_icon, &downrigger_3_activeHighlighted_icon},
     {&downrigger_3_stoppedNonHighlighted_icon, &downrigger_3_stoppedHighlighted_icon},
     {&downrigger_3_errorNonHighlighted_icon, &downrigger_3_errorHighlighted_icon}},
    {{&downrigger_4_activeNonHighlighted_icon, &downrigger_4_activeHighlighted_icon},
     {&downrigger_4_stoppedNonHighlighted_icon, &downrigger_4_stoppedHighlighted_icon},
     {&downrigger_4_errorNonHighlighted_icon, &downrigger_4_errorHighlighted_icon}},
    {{&downrigger_5_activeNonHighlighted_icon, &downrigger_5_activeHighlighted_icon},
     {&downrigger_5_stoppedNonHighlighted_icon, &downrigger_5_stoppedHighlighted_icon},
     {&downrigger_5_errorNonHighlighted_icon, &downrigger_5_errorHighlighted_icon}},
    {{&downrigger_6_activeNonHighlighted_icon, &downrigger_6_activeHighlighted_icon},
     {&downrigger_6_stoppedNonHighlighted_icon, &downrigger_6_stoppedHighlighted_icon},
     {&downrigger_6_errorNonHighlighted_icon, &downrigger_6_errorHighlighted_icon}},
};

int s_eOldAccessoryStatus = -1;
U32 s_u32MessageTime = 0;

const FONT_DEF *large() { return std_16x17_font_def_ptr; }
const FONT_DEF *small() { return std_11x14_font_def_ptr; }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
constexpr auto &width = G_INDEXED_s32TextWidth;
S32 space(const FONT_DEF *pFont) { return static_cast<S32>(G_FONTS_u32GetWidth(pFont, ' ')); }
constexpr auto &iconW = G_INDEXED_s32IconWidth;
constexpr auto &iconH = G_INDEXED_s32IconHeight;

COLOR col(U32 u32Index) { return G_INDEXED_col(u32Index); }
constexpr auto &put = G_INDEXED_vPutIcon;
constexpr auto &fill = G_INDEXED_vFill;
constexpr auto &outline = G_INDEXED_vOutline;
constexpr auto &rounded = G_INDEXED_vRounded;
constexpr auto &str = G_INDEXED_vString;
void strCentred(BITMAP *pBitmap, U32 u32Colour, S32 xMid, S32 y, const FONT_DEF *pFont, const char *pc) {
  G_INDEXED_vStringCentred(pBitmap, u32Colour, xMid, y, pFont, pc);
}
U8 alpha() { return T_INFO_u8ConvertAlphaVector((140u << 16) | (140u << 8) | 86u); }

int found() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

void noDownriggers() {
  const int e = s_dr.s_eAccesoryStatus;
  if (e == ACCESSORY_NOT_FOUND || e == ACCESSORY_READY) {
    s_dr.s_eAccesoryStatus = ACCESSORY_NO_DOWNRIGGERS_FOUND;
    U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
  }
}

bool sameLink(int a, int b) {
  const U8 u8Link = s_dr.s_aDownrigger[a].u8LinkNo;
  return a == b || (u8Link != 0 && u8Link == s_dr.s_aDownrigger[b].u8LinkNo);
}

// A tab depth (display units) in whole feet.
S32 tabFeet(float fDisplay) { return static_cast<S32>(DOWNRIGGER_u32ToStored(fDisplay) / 4); }

// A mark right-aligned at xRight (icon) with its value to its left.
void mark(BITMAP *pBitmap, const ICON *pIcon, S32 xRight, S32 y, const char *pcValue) {
  const S32 w = iconW(pIcon), h = iconH(pIcon);
  put(pBitmap, pIcon, xRight - w, y - h / 2);
  if (pcValue != nullptr) str(pBitmap, 131, xRight - w - width(large(), pcValue), y - 8, large(), pcValue);
}

}  // namespace

U32 DOWNRIGGER_u32ColumnWidth(void) { return G_ICON_u32GetWidth(&downrigger_1_activeHighlighted_icon); }

void T_DOWNRIGGER_vDrawDownriggerColumns(BITMAP *pBitmap, U32 u32LowerDepthFt, U32 u32UpperDepthFt, U32 u32XOffset,
                                         U32 u32YOffset) {
  const int nCount = found();
  if (nCount == 0) return;
  const S32 w = static_cast<S32>(DOWNRIGGER_u32ColumnWidth());
  const S32 H = kScreenH - static_cast<S32>(u32YOffset);
  const S32 lower = static_cast<S32>(u32LowerDepthFt), R = lower - static_cast<S32>(u32UpperDepthFt);
  const S32 yTop = kScreenH - 1;
  // An empty depth range has no scale: everything stands at the top.
  auto yOf = [&](S32 d) { return R <= 0 ? yTop : ((lower - d) * H + R / 2) / R + static_cast<S32>(u32YOffset) - 1; };
  const int nSel = s_u8ActiveDownrigger < nCount ? s_u8ActiveDownrigger : 0;
  const S32 x0 = static_cast<S32>(u32XOffset);
  for (int k = 0; k < nCount; ++k) {
    if (sameLink(nSel, k)) fill(pBitmap, 233, x0 + k * (w + 3) - 1, static_cast<S32>(u32YOffset), w + 2, H);
  }
  S32 ySelMid = yTop;
  for (int k = 0; k < nCount; ++k) {
    const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[k];
    const DL_MENU_TAB &rTab = s_aMenuTabs[rDr.u8TabNo < DR_MENU_TABS ? rDr.u8TabNo : 1];
    const int nState = rDr.bDownriggerActive ? 0 : rDr.bCommsPowerLoss ? 2 : 1;
    const bool bHighlight = sameLink(nSel, k);
    const ICON *pIcon = kColumnIcons[k][nState][bHighlight ? 1 : 0];
    const S32 x = x0 + k * (w + 3), h = iconH(pIcon);
    const S32 yNow = R <= 0 ? yTop : yOf(static_cast<S32>(rDr.u32CurrentDepthFtX4 / 4));
    S32 yIcon;
    if (!rDr.bDownriggerActive) {
      yIcon = yNow - h;
    } else {
      S32 yMid = yNow;
      if (bHighlight && R > 0) {
        if (rDr.u32Mode == DL_MODE_MANUAL) yMid = yOf(tabFeet(rTab.fManualDepth));
        if (rDr.u32Mode == DL_MODE_CYCLE) yMid = (yOf(tabFeet(rTab.fUpperLimit)) + yOf(tabFeet(rTab.fLowerLimit))) / 2;
      }
      yIcon = yMid - h / 2;
    }
    if (R <= 0) yIcon = yTop - h + 1;
    put(pBitmap, pIcon, x, yIcon);
    if (k == nSel) ySelMid = yIcon + h / 2;
  }
  // The selected downrigger: arrows, the pointer to the sonar picture and the marks of its mode.
  const DOWNRIGGER_CONTROL &rSel = s_dr.s_aDownrigger[nSel];
  const DL_MENU_TAB &rTab = s_aMenuTabs[rSel.u8TabNo < DR_MENU_TABS ? rSel.u8TabNo : 1];
  const S32 xSel = x0 + nSel * (w + 3);
  if (nSel > 0) {
    put(pBitmap, &downrigger_left_column_arrow_icon, xSel - iconW(&downrigger_left_column_arrow_icon),
        ySelMid - iconH(&downrigger_left_column_arrow_icon) / 2);
  }
  int nLast = nSel;
  while (nLast + 1 < nCount && s_dr.s_aDownrigger[nLast + 1].u8LinkNo == rSel.u8LinkNo) ++nLast;
  if (nLast + 1 < nCount) {
    put(pBitmap, &downrigger_right_column_arrow_icon, x0 + nLast * (w + 3) + w + 2,
        ySelMid - iconH(&downrigger_right_column_arrow_icon) / 2);
  }
  outline(pBitmap, 35, x0, ySelMid - 2, xSel - x0, 4);
  outline(pBitmap, 32, x0 + 1, ySelMid - 1, xSel - x0 - 2, 2);
  if (!rSel.bDownriggerActive || R <= 0) return;
  const S32 xMark = x0 - 1;
  const S32 yNow = yOf(static_cast<S32>(rSel.u32CurrentDepthFtX4 / 4));
  char acValue[16];
  switch (rSel.u32Mode) {
    case DL_MODE_MANUAL: {
      const S32 d = tabFeet(rTab.fManualDepth);
      mark(pBitmap, &downrigger_actual_icon, xMark, yNow, nullptr);
      std::snprintf(acValue, sizeof(acValue), "%d", static_cast<int>(rTab.fManualDepth + 0.5f));
      mark(pBitmap, &downrigger_mode_manual_icon, xMark, yOf(d), acValue);
      break;
    }
    case DL_MODE_CYCLE: {
      const S32 yUp = yOf(tabFeet(rTab.fUpperLimit)), yLow = yOf(tabFeet(rTab.fLowerLimit));
      if (yUp > kScreenH || yLow > kScreenH) break;
      if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER && U_VIEW_eCurrentView() == DOWNRIGGER_VIEW_PRIORITY) {
        const POINT at = {0, yLow};
        G_BOX_vDrawFilledAlpha(pBitmap, col(40), &at, static_cast<U32>(xMark), static_cast<U32>(std::max(1, yUp - yLow)),
                               alpha());
        G_BOX_vDrawFilledAlpha(pBitmap, col(35), &at, static_cast<U32>(xMark), static_cast<U32>(std::max(1, yUp - yLow)),
                               alpha());
      }
      const S32 hLine = std::max(1, iconH(&downrigger_cycle_line_icon));
      for (S32 y = yLow; y <= yUp; y += hLine) {
        put(pBitmap, &downrigger_cycle_line_icon, xMark - iconW(&downrigger_cycle_line_icon), y);
      }
      std::snprintf(acValue, sizeof(acValue), "%d", static_cast<int>(rTab.fUpperLimit + 0.5f));
      mark(pBitmap, &downrigger_cycle_top_icon, xMark, yUp, acValue);
      std::snprintf(acValue, sizeof(acValue), "%d", static_cast<int>(rTab.fLowerLimit + 0.5f));
      mark(pBitmap, &downrigger_cycle_bottom_icon, xMark, yLow, acValue);
      mark(pBitmap, &downrigger_actual_icon, xMark, yNow, nullptr);
      break;
    }
    case DL_MODE_BOTTOM_TRACK: {
      const S32 yOff = yOf(static_cast<S32>(s_dr.s_u16DrAvgDepth / 4) - tabFeet(rTab.fOffset));
      if (yOff > kScreenH) break;
      mark(pBitmap, &downrigger_actual_icon, xMark, yNow, nullptr);
      std::snprintf(acValue, sizeof(acValue), "%d", static_cast<int>(rTab.fOffset + 0.5f));
      mark(pBitmap, &downrigger_mode_offset_icon, xMark, yOff, acValue);
      break;
    }
    default: break;
  }
}

void T_DOWNRIGGER_vDrawDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  fill(pBitmap, 128, 0, 0, pBitmap->pixels_wide, pBitmap->pixels_high);
  DOWNRIGGER_vLock();
  const S32 w = static_cast<S32>(DOWNRIGGER_u32ColumnWidth());
  const S32 c = kScreenW - found() * (w + 3);
  U32 u32Lower = 0, u32Upper = 0;
  T_N_HISTORY_vDrawSonarOverlay(pBitmap, static_cast<U32>(c - 2), &u32Lower, &u32Upper,
                                pWindow != nullptr ? pWindow->bExpedited : FALSE, 0);
  if (found() > 0) {
    T_DOWNRIGGER_vDrawDownriggerColumns(pBitmap, u32Lower, u32Upper, static_cast<U32>(c + 1), 0);
  } else {
    noDownriggers();
  }
  DOWNRIGGER_vUnlock();
}

void T_DOWNRIGGER_vDrawSplitDownriggerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  fill(pBitmap, 128, 0, 0, pBitmap->pixels_wide, pBitmap->pixels_high);
  const WINDOW_LOCATION &r = pWindow->drawWindow;
  fill(pBitmap, 128, r.s32ClipLeft, r.s32ClipBottom, r.s32ClipRight - r.s32ClipLeft + 1, r.s32ClipTop - r.s32ClipBottom + 1);
  DOWNRIGGER_vLock();
  const S32 w = static_cast<S32>(DOWNRIGGER_u32ColumnWidth());
  const S32 c = r.s32ClipRight - found() * (w + 3);
  U32 u32Lower = 0, u32Upper = 0;
  T_N_HISTORY_vDrawSonarOverlay(pBitmap, static_cast<U32>(std::max(1, c - 1)), &u32Lower, &u32Upper,
                                pWindow->bExpedited, 0);
  if (found() > 0) {
    T_DOWNRIGGER_vDrawDownriggerColumns(pBitmap, u32Lower, u32Upper, static_cast<U32>(c + 2), 0);
  } else {
    noDownriggers();
  }
  DOWNRIGGER_vUnlock();
}

void T_DOWNRIGGER_vDrawSplitChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  T_CHART_vDrawChartView(pBitmap, pWindow);
}

void T_DOWNRIGGER_vDrawDownriggerInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  U32 u32View = 0;
  H_DATABASE_bFetchU32(kCVEW, &u32View, nullptr, nullptr);
  if (u32View == DOWNRIGGER_VIEW_PRIORITY) {
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(pBitmap, pWindow);
  } else {
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, pWindow);
  }
  if (!s_dr.bModeBoxEnable || T_INFO_bFCIDNonZero(kICAC) || found() == 0) return;
  const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[s_u8ActiveDownrigger < found() ? s_u8ActiveDownrigger : 0];
  const ARRAY_OF_STRING_PTRS *pText = &Manual;
  if (rDr.bDownriggerActive && rDr.u32Mode >= DL_MODE_MANUAL && rDr.u32Mode <= DL_MODE_BOTTOM_TRACK) {
    pText = kModeNames[rDr.u32Mode - 1];
  } else if (!rDr.bDownriggerActive) {
    pText = rDr.bCommsPowerLoss ? &Unknown : rDr.u32ReportedMode == DL_MODE_OFF ? &Park : &Manual;
  }
  const char *pc = text(*pText);
  const S32 h = static_cast<S32>(G_STRING_u32GetHeight(small()));
  const S32 x = T_INFO_bFCIDNonZero(kSIS1) ? 159 : 0;
  const S32 y = kScreenH - (h + 7);
  const S32 bw = width(small(), pc) + 7, bh = h + 7;
  const POINT at = {x, y};
  G_BOX_vDrawFilledAlpha(pBitmap, col(232), &at, static_cast<U32>(bw), static_cast<U32>(bh), alpha());
  fill(pBitmap, 232, x, y, bw, 1);
  fill(pBitmap, 232, x + bw - 1, y, 1, bh);
  fill(pBitmap, 235, x, y + 1, bw, 3);
  fill(pBitmap, 235, x + bw - 3, y, 3, bh);
  str(pBitmap, 235, x + 3, y + 9, small(), pc);
}

void T_DOWNRIGGER_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  const int eStatus = s_dr.s_eAccesoryStatus;
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimer();
  if (eStatus != s_eOldAccessoryStatus) {
    s_eOldAccessoryStatus = eStatus;
    s_u32MessageTime = u32Now;
  }
  const bool bExpired = H_TICK_u32ElapsedTime(s_u32MessageTime, u32Now) >= kMessageTicks;
  const ARRAY_OF_STRING_PTRS *pText = nullptr;
  S32 s32Narrower = 30;
  switch (eStatus) {
    case ACCESSORY_PROGRAMMING: pText = &Reprogramming; break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      pText = &Reprogramming_Failure;
      if (bExpired) s_dr.s_eAccesoryStatus = ACCESSORY_FOUND;
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
      pText = &Reprogramming_Success;
      if (bExpired) {
        s_dr.s_eAccesoryStatus = ACCESSORY_READY;
        if (s_dr.pPollTimer == nullptr) s_dr.pPollTimer = L_TIMER_Allocate();
        if (s_dr.pPollTimer != nullptr) L_TIMER_Start(s_dr.pPollTimer, 500, 500, SEMA_TIMER_DOWNRIGGER);
      }
      break;
    case ACCESSORY_DEPTH_TOO_SHALLOW:
      pText = &Too_Shallow;
      if (bExpired) s_dr.s_eAccesoryStatus = ACCESSORY_READY;
      break;
    case ACCESSORY_NO_DOWNRIGGERS_FOUND: {
      const LAYER_ID view = pWindow != nullptr ? pWindow->currentLayer : U_VIEW_eCurrentView();
      if ((view == DOWNRIGGER_VIEW_PRIORITY || view == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY) && found() == 0) {
        pText = &No_Downrigger;
        s32Narrower = 190;
      } else {
        s_dr.s_eAccesoryStatus = s_dr.s_bUnitFound ? ACCESSORY_READY : ACCESSORY_NOT_FOUND;
      }
      break;
    }
    default: break;
  }
  if (pText == nullptr) {
    U_VIEW_bUnRegisterLayer(DOWNRIGGER_MESSAGE_LAYER);
    return;
  }
  U_DIALOG_vDrawDialog(pBitmap, text(*pText), large(), 0, static_cast<U16>(pBitmap->pixels_wide - s32Narrower), nullptr,
                       nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// ---- The setup menu ----

namespace {

void drawTabs(BITMAP *pBitmap) {
  const FONT_DEF *pF = large();
  const S32 sp = space(pF);
  const int n = found();
  S32 wLinks = width(pF, text(Links_Text)) + sp + 4;
  const S32 wAll = width(pF, text(All_Text)) + sp + 4;
  S32 s = n == 0 ? 2 : (432 - wLinks - wAll) / n + 2;
  if (wLinks < s && wAll < s) s = wLinks = 432 / (n + 2) + 2;
  S32 x = 184;
  const int nTabs = s_DLMenuCtrl.u8NumTabs;
  for (int t = 0; t < nTabs && t < DR_MENU_TABS; ++t) {
    const DL_MENU_TAB &rTab = s_aMenuTabs[t];
    const bool bAll = t == nTabs - 1 && t > 0;
    const S32 W = t == 0 ? wLinks : bAll ? 616 - x : rTab.u8NumLinks * (s - 2) + 2;
    rounded(pBitmap, 67, x, 306, W, 36, 2, false);
    rounded(pBitmap, 67, x + 1, 307, W - 2, 34, 2, false);
    if (t == s_DLMenuCtrl.u8activeMenuTab) {
      fill(pBitmap, 64, x + 2, 308, W - 4, 32);
      if (s_DLMenuCtrl.eState != TAB_SELECT) fill(pBitmap, 65, x + 2, 307, W - 4, 2);
    }
    const char *pcName = t == 0 ? text(Links_Text) : bAll ? text(All_Text) : rTab.tabName;
    if (rTab.u8NumLinks < 2 || t == 0 || bAll) {
      strCentred(pBitmap, 67, x + W / 2, 306 + 9, pF, pcName);
    } else {
      const S32 bw = (W - 8) / rTab.u8NumLinks + 1;
      for (int j = 0; j < rTab.u8NumLinks; ++j) {
        S32 bx = x + 5 + j * (bw - 1);
        S32 thisW = j == rTab.u8NumLinks - 1 ? x + W - 5 - bx : bw;
        rounded(pBitmap, 67, bx, 306 + 5, thisW, 24, 2, false);
        const char ac[2] = {rTab.tabName[j], 0};
        strCentred(pBitmap, 67, bx + thisW / 2, 306 + 10, small(), ac);
      }
    }
    x += W - 2;
  }
}

void drawLinksTab(BITMAP *pBitmap) {
  const FONT_DEF *pF = large();
  const S32 sp = space(pF);
  const S32 c = (432 - 4 * sp - width(pF, text(*s_eLinks[0].pLinkName))) / 6;
  const S32 x0 = 614 - 6 * c;
  for (int d = 0; d < DR_MAX_DOWNRIGGERS; ++d) {
    const char ac[2] = {static_cast<char>('1' + d), 0};
    strCentred(pBitmap, 67, x0 + d * c + c / 2, 255, pF, ac);
    if (d % 2 == 0) {
      const POINT at = {x0 + d * c, 81};
      G_BOX_vDrawFilledAlpha(pBitmap, col(35), &at, static_cast<U32>(c), 170, alpha());
    }
  }
  static const S32 kRowY[4] = {221, 153, 85, 17};
  const DL_MENU_CTRL &m = s_DLMenuCtrl;
  for (int r = 0; r < 4; ++r) {
    const char *pcName = r < 3 ? text(*s_eLinks[r].pLinkName) : text(Save_Text);
    const S32 xName = 186 + 3 * sp / 2, y = kRowY[r];
    const bool bHighlight = m.u8MenuVertPos == r + 1 && (m.eState == LINK_SELECT || (r == 3 && m.u8MenuVertPos == 4));
    if (bHighlight) {
      const S32 W = width(pF, r < 3 ? text(*s_eLinks[0].pLinkName) : pcName) + sp;
      const S32 bx = xName - sp / 2, by = y - 8;
      rounded(pBitmap, 67, bx, by, W + 13, 34, 2, false);
      rounded(pBitmap, 67, bx + 1, by + 1, W + 11, 32, 2, false);
      fill(pBitmap, 64, bx + 2, by + 2, W + 9, 30);
      U_MENU_vDrawArrowRight(pBitmap, POINT{xName + width(pF, pcName) + 4, y}, 17, col(67));
    }
    str(pBitmap, 67, xName, y, pF, pcName);
    if (r == 3) continue;
    for (int d = 0; d < DR_MAX_DOWNRIGGERS; ++d) {
      const DL_LINK_STATUS e = s_eLinks[r].eLinkStatus[d];
      const bool bSelected = m.eState == LINK_EDIT && m.u8MenuVertPos == r + 1 && m.u8MenuHorizPos == d + 1;
      const ICON *pIcon = e == IN_LINK ? (bSelected ? &downrigger_check_selected_icon : &downrigger_check_icon)
                          : e == NOT_IN_LINK ? (bSelected ? &downrigger_selected_icon : &downrigger_empty_icon)
                                             : &downrigger_unavailable_icon;
      put(pBitmap, pIcon, x0 + d * c + (c - iconW(pIcon)) / 2, y);
    }
  }
}

void drawAllTab(BITMAP *pBitmap) {
  const FONT_DEF *pF = small();
  const S32 sp = space(pF);
  S32 wLabel = 0;
  for (const AllRow &r : aAllMenuSettingsOrder) wLabel = std::max(wLabel, width(pF, text(*r.pLabel)));
  const S32 c = (432 - 2 * sp - wLabel) / 6;
  const S32 x0 = 614 - 6 * c;
  const int n = found();
  for (int d = 0; d < n; ++d) {
    if (d % 2 == 0) fill(pBitmap, 35, x0 + d * c, 9, c, 273);
    char ac[4];
    std::snprintf(ac, sizeof(ac), "%d", d + 1);
    strCentred(pBitmap, 67, x0 + d * c + c / 2, 284, pF, ac);
  }
  for (int i = 0; i < 13; ++i) {
    const AllRow &row = aAllMenuSettingsOrder[i];
    const S32 y = 263 - 21 * i;
    str(pBitmap, 67, 186 + sp, y, pF, text(*row.pLabel));
    for (int d = 0; d < n; ++d) {
      const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[d];
      char ac[24] = "---";
      const U32 m = rDr.u32Mode;
      auto depth = [](U32 q) { return DOWNRIGGER_fToDisplay(q); };
      switch (row.e) {
        case EDIT_MODE:
          if (m >= 1 && m <= 3) std::snprintf(ac, sizeof(ac), "%s", text(*kModeAbv[m - 1]));
          break;
        case EDIT_REEL: T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32Reel), ac, row.e, FALSE); break;
        case EDIT_PIC: T_DOWNRIGGER_s32FormatValueString(static_cast<float>(rDr.u32PosIonCtrlVoltsX10), ac, row.e, FALSE); break;
        case EDIT_PARK: T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32ParkDepth), ac, row.e, FALSE); break;
        case EDIT_SPEED_UP: T_DOWNRIGGER_s32FormatValueString(static_cast<float>(rDr.u32SpeedUp), ac, row.e, FALSE); break;
        case EDIT_SPEED_DOWN: T_DOWNRIGGER_s32FormatValueString(static_cast<float>(rDr.u32SpeedDown), ac, row.e, FALSE); break;
        case EDIT_MANUAL_DEPTH:
          if (m == DL_MODE_MANUAL) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32ManualDepth), ac, row.e, FALSE);
          break;
        case EDIT_UPPER_LIMIT:
          if (m == DL_MODE_CYCLE) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32UpperLimit), ac, row.e, FALSE);
          break;
        case EDIT_LOWER_LIMIT:
          if (m == DL_MODE_CYCLE) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32LowerLimit), ac, row.e, FALSE);
          break;
        case EDIT_CYCLE_TIME:
          if (m == DL_MODE_CYCLE) {
            T_DOWNRIGGER_s32FormatValueString(static_cast<float>(rDr.u32CycleTimeSeconds), ac, row.e, FALSE);
          }
          break;
        case EDIT_OFFSET:
          if (m == DL_MODE_BOTTOM_TRACK) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32Offset), ac, row.e, FALSE);
          break;
        case EDIT_WAVE:
          if (m == DL_MODE_BOTTOM_TRACK) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32Wave), ac, row.e, FALSE);
          break;
        case EDIT_MAX_BOTTOM:
          if (m == DL_MODE_BOTTOM_TRACK) T_DOWNRIGGER_s32FormatValueString(depth(rDr.u32MaxBottom), ac, row.e, FALSE);
          break;
        default: break;
      }
      strCentred(pBitmap, 67, x0 + d * c + c / 2, y, pF, ac);
    }
  }
}

float tabValue(const DL_MENU_TAB &rTab, DL_EDIT_STATE e) {
  const DOWNRIGGER_CONTROL &t = rTab.dlTempSettings;
  switch (e) {
    case EDIT_MANUAL_DEPTH: return rTab.fManualDepth;
    case EDIT_OFFSET: return rTab.fOffset;
    case EDIT_WAVE: return rTab.fWave;
    case EDIT_MAX_BOTTOM: return rTab.fMaxBottom;
    case EDIT_UPPER_LIMIT: return rTab.fUpperLimit;
    case EDIT_LOWER_LIMIT: return rTab.fLowerLimit;
    case EDIT_CYCLE_TIME: return static_cast<float>(t.u32CycleTimeSeconds);
    case EDIT_PIC: return static_cast<float>(t.u32PosIonCtrlVoltsX10);
    case EDIT_SPEED_UP: return static_cast<float>(t.u32SpeedUp);
    case EDIT_SPEED_DOWN: return static_cast<float>(t.u32SpeedDown);
    case EDIT_PARK: return rTab.fParkDepth;
    case EDIT_REEL: return rTab.fReel;
    default: return 0;
  }
}

void drawDownriggerTab(BITMAP *pBitmap) {
  const FONT_DEF *pF = large();
  const S32 sp = space(pF);
  const DL_MENU_TAB &rTab = s_aMenuTabs[s_DLMenuCtrl.u8activeMenuTab];
  for (int r = 0; r < DR_TAB_ROWS; ++r) {
    const DL_TAB_SETTINGS &row = s_aTabSettings[r];
    if (!row.bvalid) continue;
    const S32 y = 276 - 30 * r;
    const char *pcLabel = text(*row.pSettingName);
    str(pBitmap, 67, 400 - sp - width(pF, pcLabel), y + 5, pF, pcLabel);
    char ac[32] = "";
    S32 W;
    if (row.eCurState == EDIT_MODE) {
      const U32 m = rTab.dlTempSettings.u32Mode;
      std::snprintf(ac, sizeof(ac), "%s", m >= 1 && m <= 3 ? text(*kModeNames[m - 1]) : "");
      W = s_s32ModeBoxWidth + sp;
    } else {
      W = T_DOWNRIGGER_s32FormatValueString(tabValue(rTab, row.eCurState), ac, row.eCurState, TRUE) + sp;
    }
    rounded(pBitmap, 67, 400, y, W, 28, 2, false);
    rounded(pBitmap, 67, 401, y + 1, W - 2, 26, 2, false);
    if (row.eCurState == s_DLMenuCtrl.eState) fill(pBitmap, 64, 402, y + 2, W - 4, 24);
    strCentred(pBitmap, 67, 400 + W / 2, y + 7, small(), ac);
  }
  const char *pcSave = text(Save_Text);
  const S32 W = width(pF, pcSave) + sp + 12;
  const S32 x = 400 - W / 2;
  rounded(pBitmap, 67, x, 6, W, 28, 2, false);
  if (s_DLMenuCtrl.eState == SAVE_SETTINGS) {
    fill(pBitmap, 64, x + 2, 8, W - 4, 24);
    U_MENU_vDrawArrowRight(pBitmap, POINT{x + W + 2, 13}, 14, col(67));
  }
  strCentred(pBitmap, 67, 400, 13, pF, pcSave);
}

}  // namespace

void T_DOWNRIGGER_vDrawEditDownrigger(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  DOWNRIGGER_vLock();
  rounded(pBitmap, 64, 183, 1, 434, 391, 3, true);
  rounded(pBitmap, 67, 184, 342, 432, 51, 2, false);
  rounded(pBitmap, 67, 185, 343, 430, 49, 2, false);
  strCentred(pBitmap, 67, pBitmap->pixels_wide / 2, 359, large(), text(Edit_Downrigger));
  rounded(pBitmap, 67, 184, 2, 432, 340, 2, false);
  rounded(pBitmap, 67, 185, 3, 430, 338, 2, false);
  fill(pBitmap, 65, 186, 4, 428, 336);
  fill(pBitmap, 64, 184, 341, 1, 1);
  fill(pBitmap, 64, 615, 341, 1, 1);
  rounded(pBitmap, 67, 184, 2, 432, 307, 2, false);
  rounded(pBitmap, 67, 185, 3, 430, 305, 2, false);
  fill(pBitmap, 65, 186, 4, 428, 303);
  drawTabs(pBitmap);
  const U8 u8Tab = s_DLMenuCtrl.u8activeMenuTab;
  if (u8Tab == 0) {
    drawLinksTab(pBitmap);
  } else if (u8Tab + 1 >= s_DLMenuCtrl.u8NumTabs) {
    drawAllTab(pBitmap);
  } else {
    drawDownriggerTab(pBitmap);
  }
  if (s_DLMenuCtrl.bConfirmActive) T_DOWNRIGGER_vDrawConfirmMenu(pBitmap);
  DOWNRIGGER_vUnlock();
}

void T_DOWNRIGGER_vDrawConfirmMenu(BITMAP *pBitmap) {
  const FONT_DEF *pF = large();
  const S32 iw = iconW(&confirm_icon);
  const S32 U = std::max({width(pF, text(Yes_Text)) + width(pF, text(No_Text)) + 68,
                          3 * iw + width(pF, text(Confirm_Text)), width(pF, text(Save_Changes))});
  const S32 B = U + 17, Hb = 102;
  const S32 x = (pBitmap->pixels_wide - B) / 2, y = (pBitmap->pixels_high - Hb) / 2;
  rounded(pBitmap, 67, x, y, B, Hb, 5, false);
  rounded(pBitmap, 67, x + 1, y + 1, U + 15, 100, 3, false);
  rounded(pBitmap, 71, x + 2, y + 2, U + 13, 98, 3, true);
  fill(pBitmap, 67, x, y + 68, B, 1);
  const S32 xIcon = x + (B - space(pF) - width(pF, text(Confirm_Text)) - 2 * iw) / 2;
  put(pBitmap, &confirm_icon, xIcon, y + 77);
  str(pBitmap, 68, xIcon + iw + space(pF), y + 77, pF, text(Confirm_Text));
  strCentred(pBitmap, 68, x + B / 2, y + 42, pF, text(Save_Changes));
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 16, y + 5}, 17, col(68));
  str(pBitmap, 68, x + 16 + 17 + 8, y + 5, pF, text(No_Text));
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + U, y + 5}, 17, col(68));
  str(pBitmap, 68, x + U - 4 - width(pF, text(Yes_Text)), y + 5, pF, text(Yes_Text));
}

// ---- The sensor module's readout box ----

void IBRF_vRenderFishInfoBox1(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  const S32 x = ppt->x, y = ppt->y;
  const bool bRadar = T_RADAR_bIsMyRadarInfoView(U_VIEW_eCurrentView()) != FALSE;
  T_INFO_vDrawInfoBar(pBitmap, 156, 94, x, y, bRadar ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  const U32 u32Text = bRadar ? 35 : 131;
  U32 u32Format = 0;
  H_DATABASE_bFetchU32(kSFMT, &u32Format, nullptr, nullptr);
  const char *pcFormat = u32Format == 3 ? "%.0f" : "%.1f";
  const bool bTroll = s_dr.s_tWhichKVX == KVX_DUNVASSY, bKorvex = s_dr.s_tWhichKVX == KVX_KORVEX;
  if (bTroll) {
    fill(pBitmap, 129, x + 77, y + 3, 2, 42);
  } else {
    fill(pBitmap, 129, x + 53, y + 3, 2, 42);
    if (bKorvex) fill(pBitmap, 129, x + 105, y + 3, 2, 42);
  }
  U32 u32Module = 0;
  if (!H_DATABASE_bFetchU32(kIST1, &u32Module, nullptr, nullptr) || u32Module == 0 || u32Module > DR_MAX_KVX) return;
  const KVX_CONTROL &k = s_dr.s_aKvxModules[u32Module - 1];
  const FONT_DEF *pL = large(), *pS = small();
  char ac[24];
  auto right = [&](const FONT_DEF *pFont, S32 xr, S32 yy, const char *pc) { str(pBitmap, u32Text, xr - width(pFont, pc), yy, pFont, pc); };
  const UNIT_TYPE speedUnit = H_DATABASE_CurrentUnits(D_SPEED);
  const double dSpeed = dGenericConvert(k.u16Speed / 10.0, U_KPH, speedUnit);
  std::snprintf(ac, sizeof(ac), dSpeed < 9.95 ? pcFormat : "%.0f", dSpeed);
  const S32 xSpeed = x + (bTroll ? 74 : 50);
  right(pL, xSpeed, y + 3, ac);
  const char *pcUnit = H_DATABASE_pcUnitsString(speedUnit, nLang);
  right(pS, xSpeed, y + 51 - static_cast<S32>(G_STRING_u32GetHeight(pS)), pcUnit != nullptr ? pcUnit : "");
  if (bTroll) {
    const ICON *pBattery = k.u16BatteryVoltage != 0 ? &GoodBattery : &BadBattery;
    put(pBitmap, pBattery, x + 88, y + 35 - iconH(pBattery));
  } else if (bKorvex) {
    std::snprintf(ac, sizeof(ac), "%3d", k.u16Light);
    right(pL, x + 102, y + 3, ac);
    right(pS, x + 102, y + 51 - static_cast<S32>(G_STRING_u32GetHeight(pS)), "%");
    std::snprintf(ac, sizeof(ac), pcFormat, k.u16BatteryVoltage / 10.0);
    right(pL, x + 156, y + 3, ac);
    pcUnit = H_DATABASE_pcUnitsString(U_VOLTS, nLang);
    right(pS, x + 156, y + 51 - static_cast<S32>(G_STRING_u32GetHeight(pS)), pcUnit != nullptr ? pcUnit : "");
  }
  fill(pBitmap, 129, x + 3, y + 45, 150, 2);
  const S32 xDiv = x + (bKorvex ? 80 : 77);
  fill(pBitmap, 129, xDiv, y + 50, 2, 18);
  const UNIT_TYPE tempUnit = H_DATABASE_CurrentUnits(D_TEMPERATURE);
  std::snprintf(ac, sizeof(ac), pcFormat, dGenericConvert(k.u16Temp / 100.0, U_CELSIUS, tempUnit));
  str(pBitmap, u32Text, x + 3, y + 50, pL, ac);
  pcUnit = H_DATABASE_pcUnitsString(tempUnit, nLang);
  right(pS, xDiv - 1, y + 50, pcUnit != nullptr ? pcUnit : "");
  const UNIT_TYPE depthUnit = H_DATABASE_CurrentUnits(D_DEPTH);
  pcUnit = H_DATABASE_pcUnitsString(depthUnit, nLang);
  if (pcUnit == nullptr) pcUnit = "";
  std::snprintf(ac, sizeof(ac), k.u16Depth >= 1000 ? "%.0f" : pcFormat, dGenericConvert(k.u16Depth / 10.0, U_FEET, depthUnit));
  const S32 xUnit = x + 156 - width(pS, pcUnit);
  str(pBitmap, u32Text, xUnit, y + 50, pS, pcUnit);
  right(pL, xUnit - space(pS) / 2, y + 50, ac);
  str(pBitmap, u32Text, x + 3, y + 99 - static_cast<S32>(G_STRING_u32GetHeight(pS)), pS,
      text(bTroll ? Dunvassy : Korvex));
}

// ---- Registration ----

void T_DOWNRIGGER_vRegisterViews(void) {
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerView, DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE, 0, kSVDR, TRUE,
                        &Optional_Accessory, &Optional_Accessory, &Optional_Accessory);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerInfoLayer, INFO_DOWNRIGGER_VIEW_LAYER, DOWNRIGGER_VIEW_PRIORITY, 0,
                        0, TRUE, nullptr, nullptr, nullptr);
  U_MENU_bRegisterZephrinMenu(DOWNRIGGER_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  U_VIEW_bRegisterLayerSplit(T_DOWNRIGGER_vDrawSplitDownriggerView, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE,
                             0, kSVDC, TRUE, &Optional_Accessory, &Optional_Accessory, &Optional_Accessory,
                             SPLIT_LEFT_WINDOW, kSZDR);
  U_VIEW_bRegisterLayerSplit(T_DOWNRIGGER_vDrawSplitChartView, CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, USED_BY_NONE, 0,
                             kSVDC, TRUE, &Optional_Accessory, &Optional_Accessory, &Optional_Accessory,
                             SPLIT_RIGHT_WINDOW, kSZDR);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawDownriggerInfoLayer, INFO_CHART_PLUS_DOWNRIGGER_VIEW_LAYER,
                        CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
  U_MENU_bRegisterZephrinMenu(CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
}
