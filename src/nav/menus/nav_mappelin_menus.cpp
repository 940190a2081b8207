// The base-layer and overlay choices of the user's recorded depth charts, in the main menu or in the quick menu of
// the chart-plus-chart view's right pane, built from the folders found on the cards in the two slots.
#include "chart/lake/chart_generic.h"
#include "draw/icon_data.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

namespace {

#define LAYER_TEXT(id, text) const ARRAY_OF_STRING_PTRS id = SAME22(text);
LAYER_TEXT(Ml_Default, "Default") LAYER_TEXT(Ml_SatOnly, "Satellite-Only") LAYER_TEXT(Ml_QY, "QY")
LAYER_TEXT(Ml_QY1, "QY1") LAYER_TEXT(Ml_QY2, "QY2") LAYER_TEXT(Ml_QY3, "QY3") LAYER_TEXT(Ml_ZF, "ZF")
LAYER_TEXT(Ml_ZF1, "ZF1") LAYER_TEXT(Ml_ZF2, "ZF2") LAYER_TEXT(Ml_ZF3, "ZF3") LAYER_TEXT(Ml_IMG, "IMG")
LAYER_TEXT(Ml_IMG1, "IMG1") LAYER_TEXT(Ml_IMG2, "IMG2") LAYER_TEXT(Ml_IMG3, "IMG3") LAYER_TEXT(Ml_BT, "BT")
LAYER_TEXT(Ml_BT1, "BT1") LAYER_TEXT(Ml_BT2, "BT2") LAYER_TEXT(Ml_BT3, "BT3") LAYER_TEXT(Ml_AUX, "AUX")
LAYER_TEXT(Ml_AUX1, "AUX1") LAYER_TEXT(Ml_AUX2, "AUX2") LAYER_TEXT(Ml_AUX3, "AUX3") LAYER_TEXT(Ml_Custom, "Custom")
LAYER_TEXT(Ml_Custom1, "Custom1") LAYER_TEXT(Ml_Custom2, "Custom2") LAYER_TEXT(Ml_Custom3, "Custom3")
LAYER_TEXT(Ml_Topo, "Topographic Map") LAYER_TEXT(Ml_NOAA, "NOAA BSB Marine Chart")
LAYER_TEXT(Ml_Shaded, "Shaded Relief Map") LAYER_TEXT(Ml_Historical, "Historical Map")
LAYER_TEXT(Ml_Weather, "Weather Data Pack") LAYER_TEXT(Ml_Tide, "Tide Information") LAYER_TEXT(Ml_Gorvenly, "Gorvenly")
LAYER_TEXT(Ml_Update, "Update") LAYER_TEXT(Ml_Notice, "Notice To Mariner Update")
LAYER_TEXT(Ml_FishReport, "Fishing Report") LAYER_TEXT(Ml_FishRegs, "Fishing Regulations")
LAYER_TEXT(Ml_SatLand, "Satellite-Land") LAYER_TEXT(Ml_SatContour, "Satellite + Contour")
LAYER_TEXT(Ml_A1991, "AER1991") LAYER_TEXT(Ml_A1992, "AER1992") LAYER_TEXT(Ml_A1999, "AER1999")
LAYER_TEXT(Ml_A2000, "AER2000") LAYER_TEXT(Ml_A2001, "AER2001") LAYER_TEXT(Ml_A2002, "AER2002")
LAYER_TEXT(Ml_A2003, "AER2003") LAYER_TEXT(Ml_A2004, "AER2004") LAYER_TEXT(Ml_A2005, "AER2005")
LAYER_TEXT(Ml_A2006, "AER2006") LAYER_TEXT(Ml_A2007, "AER2007") LAYER_TEXT(Ml_A2008, "AER2008")
LAYER_TEXT(Ml_A2009, "AER2009") LAYER_TEXT(Ml_A2010, "AER2010") LAYER_TEXT(Ml_A2011, "AER2011")
LAYER_TEXT(Ml_A2012, "AER2012") LAYER_TEXT(Ml_A2013, "AER2013") LAYER_TEXT(Ml_A2014, "AER2014")
LAYER_TEXT(Ml_A2015, "AER2015") LAYER_TEXT(Ml_A2016, "AER2016") LAYER_TEXT(Ml_A2017, "AER2017")
LAYER_TEXT(Ml_A2018, "AER2018") LAYER_TEXT(Ml_A2019, "AER2019") LAYER_TEXT(Ml_A2020, "AER2020")
#undef LAYER_TEXT
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");

constexpr U32 kSatelliteRow = 1;
constexpr U32 kSatelliteLandValue = 37;
constexpr U32 kSatelliteContourValue = 38;
constexpr U32 kMostChoices = 64;
constexpr U32 kRows = NAV_MAPPELIN_LAYER_COUNT;
const MENU_LIMITS kTransparency[] = {{U_NONE, 0.0f, 100.0f, 10.0f}};

// The menu task keeps pointers into these lists: one pair per slot, rebuilt on every call.
struct ChoiceList {
  const ARRAY_OF_STRING_PTRS *apTitles[kMostChoices];
  U32 au32Values[kMostChoices];
  U32 u32Count;
  bool bSatellite;
};
ChoiceList s_aBase[2];
ChoiceList s_aOverlay[2];

void append(ChoiceList &list, U32 u32Row, U32 u32Value) {
  if (list.u32Count >= kMostChoices) return;
  list.apTitles[list.u32Count] = MappelinLayers[u32Row].pTitle;
  list.au32Values[list.u32Count] = u32Value;
  ++list.u32Count;
}

void buildBase(ChoiceList &list, U32 u32Folders, U32 u32Slot) {
  list = ChoiceList{};
  for (U32 r = 0; r < kRows; ++r) {
    if (!U_CHART_GENERIC_bIsFolderOnCard(u32Folders, u32Slot, static_cast<S32>(r))) continue;
    append(list, r, r + 1);
    if (r == kSatelliteRow) list.bSatellite = true;
  }
  if (list.bSatellite && list.u32Count + 2 <= kMostChoices) {
    // The two satellite renderings go right after the first choice.
    for (U32 i = list.u32Count; i-- > 1;) {
      list.apTitles[i + 2] = list.apTitles[i];
      list.au32Values[i + 2] = list.au32Values[i];
    }
    list.apTitles[1] = MappelinLayers[kSatelliteContourValue].pTitle;
    list.au32Values[1] = kSatelliteContourValue;
    list.apTitles[2] = MappelinLayers[kSatelliteLandValue].pTitle;
    list.au32Values[2] = kSatelliteLandValue;
    list.u32Count += 2;
  }
}

void buildOverlay(ChoiceList &list, U32 u32Folders, U32 u32Slot) {
  list = ChoiceList{};
  list.apTitles[0] = &Off_Text;
  list.au32Values[0] = 0;
  list.u32Count = 1;
  for (U32 r = 1; r < kRows; ++r) {
    if (!U_CHART_GENERIC_bIsFolderOnCard(u32Folders, u32Slot, static_cast<S32>(r))) continue;
    append(list, r, r);
    if (r == kSatelliteRow) list.bSatellite = true;
  }
}

U32 u32Or(const char (&acKey)[5], U32 u32Default) {
  U32 u32 = u32Default;
  H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
  return u32;
}

void baseForSlot(U32 u32Slot, U32 u32F0, U32 u32F1, bool bQuick) {
  ChoiceList &list = s_aBase[u32Slot];
  buildBase(list, u32Slot == 0 ? u32F0 : u32F1, u32Slot);
  const U32 u32Selector = bQuick ? u32Or("CACR", 0) : u32Or("SCSL", 0);
  const U32 u32Other = bQuick ? 1 : 4;
  const bool bShown = u32Slot == 0 ? (u32Selector != u32Other || u32F1 == 0) : (u32Selector == u32Other || u32F0 == 0);
  // A slot that is not the one shown leaves the entry to the other slot.
  if (!bShown) return;
  if (list.u32Count < 2) {
    if (bQuick) {
      U_MENU_bUnregisterHotMenuItem(&Base_Layer, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    } else {
      U_MENU_bUnregisterMainMenuItem(&Base_Layer, &Chart);
    }
    return;
  }
  if (bQuick) {
    U_MENU_bRegisterHotSelectorMenu(&Base_Layer, &UserData_icon, MENU_BASE_ZEPHRIN_MAPPELIN, FCID("CARB"),
                                    list.u32Count, list.apTitles, list.au32Values, M_BASIC,
                                    CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  } else {
    U_MENU_bRegisterMainSelectorMenu(&Base_Layer, &Chart, MENU_MAPPELIN_BASE_LAYER_MENU, FCID("CCAB"), list.u32Count,
                                     list.apTitles, list.au32Values, M_BASIC);
  }
}

// A list may be offered when it has a choice besides "Off" and the card is not just a base and a satellite folder.
bool mayShow(const ChoiceList &list, U32 u32Folders) {
  return list.u32Count >= 2 && !(u32Folders == 2 && list.bSatellite);
}

void quickOverlay(const ChoiceList *pList, bool bFlag) {
  if (pList != nullptr) {
    U_MENU_bRegisterHotSelectorMenu(&Overlay, &SatelliteOverlay_icon, MENU_OVERLAY_ZEPHRIN_MAPPELIN, FCID("CARO"),
                                    pList->u32Count, pList->apTitles, pList->au32Values, M_BASIC,
                                    CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_MENU_bRegisterHotSliderMenu(&Overlay_Transparency, &OverlayTransparency_icon,
                                  MENU_TRANSPARENCY_ZEPHRIN_MAPPELIN, FCID("CART"), kTransparency, nullptr, nullptr,
                                  nullptr, M_BASIC, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  } else {
    U_MENU_bUnregisterHotMenuItem(&Overlay, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_MENU_bUnregisterHotMenuItem(&Overlay_Transparency, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  }
  if (bFlag) NAV_state().bRegisteredZephrinMenu = pList != nullptr ? TRUE : FALSE;
}

void mainOverlay(const ChoiceList *pList) {
  if (pList != nullptr) {
    U_MENU_bRegisterMainSelectorMenu(&Overlay, &Chart, MENU_MAPPELIN_OVERLAY_LAYER_MENU, FCID("CCAO"),
                                     pList->u32Count, pList->apTitles, pList->au32Values, M_BASIC);
    U_MENU_bRegisterMainSliderMenu(&Overlay_Transparency, &Chart, MENU_MAPPELIN_MAIN_TRANSPARENCY, FCID("CALT"),
                                   kTransparency, nullptr, nullptr, nullptr, M_BASIC);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Overlay, &Chart);
    U_MENU_bUnregisterMainMenuItem(&Overlay_Transparency, &Chart);
  }
  NAV_state().bRegisteredMainMenu = pList != nullptr ? TRUE : FALSE;
}

}  // namespace

const MAPPELIN_LAYER MappelinLayers[NAV_MAPPELIN_LAYER_COUNT] = {
    {&Ml_Default, 0},     {&Ml_SatOnly, 1},      {&Ml_QY, 2},          {&Ml_QY1, 3},         {&Ml_QY2, 4},
    {&Ml_QY3, 5},         {&Ml_ZF, 6},           {&Ml_ZF1, 7},         {&Ml_ZF2, 8},         {&Ml_ZF3, 9},
    {&Ml_IMG, 10},        {&Ml_IMG1, 11},        {&Ml_IMG2, 12},       {&Ml_IMG3, 13},       {&Ml_BT, 14},
    {&Ml_BT1, 15},        {&Ml_BT2, 16},         {&Ml_BT3, 17},        {&Ml_AUX, 18},        {&Ml_AUX1, 19},
    {&Ml_AUX2, 20},       {&Ml_AUX3, 21},        {&Ml_Custom, 22},     {&Ml_Custom1, 23},    {&Ml_Custom2, 24},
    {&Ml_Custom3, 25},    {&Ml_Topo, 26},        {&Ml_NOAA, 27},       {&Ml_Shaded, 28},     {&Ml_Historical, 29},
    {&Ml_Weather, 30},    {&Ml_Tide, 31},        {&Ml_Gorvenly, 32},   {&Ml_Update, 33},     {&Ml_Notice, 34},
    {&Ml_FishReport, 35}, {&Ml_FishRegs, 36},    {&Ml_SatLand, 37},    {&Ml_SatContour, 38}, {&Ml_A1991, 39},
    {&Ml_A1992, 40},      {&Ml_A1999, 41},       {&Ml_A2000, 42},      {&Ml_A2001, 43},      {&Ml_A2002, 44},
    {&Ml_A2003, 45},      {&Ml_A2004, 46},       {&Ml_A2005, 47},      {&Ml_A2006, 48},      {&Ml_A2007, 49},
    {&Ml_A2008, 50},      {&Ml_A2009, 51},       {&Ml_A2010, 52},      {&Ml_A2011, 53},      {&Ml_A2012, 54},
    {&Ml_A2013, 55},      {&Ml_A2014, 56},       {&Ml_A2015, 57},      {&Ml_A2016, 58},      {&Ml_A2017, 59},
    {&Ml_A2018, 60},      {&Ml_A2019, 61},       {&Ml_A2020, 62}};

void T_NAV_vRegisterBaseChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, BOOLEAN Zephrin_Menu) {
  for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) {
    if ((u32Slot == 0 ? TotalFoldersDevice0 : TotalFoldersDevice1) == 0) continue;
    baseForSlot(u32Slot, TotalFoldersDevice0, TotalFoldersDevice1, Zephrin_Menu != FALSE);
  }
}

void T_NAV_vRegisterOverlayChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, BOOLEAN Zephrin_Menu) {
  NAV_TASK_STATE &s = NAV_state();
  const bool bCsd0 = u32Or("CSD0", 0) != 0, bCsd1 = u32Or("CSD1", 0) != 0;
  const bool bMainRule = u32Or("SCSL", 0) != 4 && (bCsd0 || !bCsd1);
  const bool bQuickRule = !bCsd1 || (u32Or("CACR", 0) != 1 && bCsd0);
  if (TotalFoldersDevice0 != 0) {
    ChoiceList &list = s_aOverlay[0];
    buildOverlay(list, TotalFoldersDevice0, 0);
    const bool bMay = mayShow(list, TotalFoldersDevice0);
    if (Zephrin_Menu) {
      quickOverlay(bMay && bQuickRule ? &list : nullptr, true);
    } else {
      mainOverlay(bMay && bMainRule ? &list : nullptr);
    }
  }
  if (TotalFoldersDevice1 != 0) {
    ChoiceList &list = s_aOverlay[1];
    buildOverlay(list, TotalFoldersDevice1, 1);
    const bool bMay = mayShow(list, TotalFoldersDevice1);
    if (Zephrin_Menu && !s.bRegisteredZephrinMenu) {
      quickOverlay(bMay && !bQuickRule ? &list : nullptr, false);
    } else if (!s.bRegisteredMainMenu) {
      mainOverlay(bMay && !bMainRule ? &list : nullptr);
    }
  }
}
