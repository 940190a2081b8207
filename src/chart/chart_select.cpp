#include "chart/chart_select.h"

#include "card/movinand.h"
#include "chart/chart_readb.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"

const ARRAY_OF_STRING_PTRS Chart_Select = SAME22("Chart Select");
const ARRAY_OF_STRING_PTRS Chart_Select_Reset =
    SAME22("Selected Chart Card not found. Switching to Auto Chart Select.");

namespace {

const ARRAY_OF_STRING_PTRS Auto = SAME22("Auto");
const ARRAY_OF_STRING_PTRS BIC = SAME22("BIC");
const ARRAY_OF_STRING_PTRS Isobrix = SAME22("Isobrix");
const ARRAY_OF_STRING_PTRS Kartivo = SAME22("Kartivo");
const ARRAY_OF_STRING_PTRS Left_Chart_Card = SAME22("Left Chart Card");
const ARRAY_OF_STRING_PTRS Left_LakeChip_Card = SAME22("Left Lake Chip Card");
const ARRAY_OF_STRING_PTRS Right_Chart_Card = SAME22("Right Chart Card");
const ARRAY_OF_STRING_PTRS Right_LakeChip_Card = SAME22("Right Lake Chip Card");

const ARRAY_OF_STRING_PTRS *ChartSelectList[MAX_CHART_SELECTIONS];
U32 ChartSelectValues[MAX_CHART_SELECTIONS];
U8 u8ChartSelectList = 0;

void Add(const ARRAY_OF_STRING_PTRS *pText, U32 u32Value) {
  ChartSelectList[u8ChartSelectList] = pText;
  ChartSelectValues[u8ChartSelectList] = u32Value;
  ++u8ChartSelectList;
}

}  // namespace

void T_CHART_vRegisterChartSelectMenuItem(void) {
  const MOVINAND_STATE eStore = U_MOVINAND_eGetMovinandState(0);
  const ARRAY_OF_STRING_PTRS *pBuiltIn = eStore == MOVINAND_STATE_BIC       ? &BIC
                                         : eStore == MOVINAND_STATE_ISOBRIX ? &Isobrix
                                                                            : &Kartivo;
  const bool bLeft = T_CHART_READB_bIsChartCard(0);
  const bool bRight = T_CHART_READB_bIsChartCard(1);
  U32 u32Select = CHART_SELECT_AUTO;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Select, &bValid, nullptr);
  const bool bMissing = (!bLeft && !bRight && u32Select > CHART_SELECT_INTERNAL) ||
                        (!bLeft && bRight && (u32Select == CHART_SELECT_BOTTOMCHART ||
                                              u32Select == CHART_SELECT_BOTTOMLAKECHIP)) ||
                        (bLeft && !bRight && (u32Select == CHART_SELECT_TOPCHART ||
                                              u32Select == CHART_SELECT_TOPLAKECHIP));
  if (bValid && bMissing) {
    H_DATABASE_bUpdateEverythingU32(FCID("SCSL"), CHART_SELECT_AUTO, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_NAV_vSetNavUINote(&Chart_Select_Reset, nullptr, FALSE);
  }
  u8ChartSelectList = 0;
  Add(&Auto, CHART_SELECT_AUTO);
  if (bLeft || bRight) Add(pBuiltIn, CHART_SELECT_INTERNAL);
  if (bLeft) {
    Add(&Left_Chart_Card, CHART_SELECT_BOTTOMCHART);
    if (T_CHART_READB_bIsLakeChipCard(0)) Add(&Left_LakeChip_Card, CHART_SELECT_BOTTOMLAKECHIP);
  }
  if (bRight) {
    Add(&Right_Chart_Card, CHART_SELECT_TOPCHART);
    if (T_CHART_READB_bIsLakeChipCard(1)) Add(&Right_LakeChip_Card, CHART_SELECT_TOPLAKECHIP);
  }
  U_MENU_bRegisterMainSelectorMenu(&Chart_Select, &Chart, MENU_CHART_SELECT, FCID("SCSL"), u8ChartSelectList,
                                   ChartSelectList, ChartSelectValues, M_BASIC);
}

void T_CHART_vCallRegisterChartSelectMenuItem(void) { T_CHART_vRegisterChartSelectMenuItem(); }

U8 T_CHART_u8ChartSelectList(const ARRAY_OF_STRING_PTRS *const **pppList, const U32 **ppValues) {
  if (pppList != nullptr) *pppList = ChartSelectList;
  if (ppValues != nullptr) *ppValues = ChartSelectValues;
  return u8ChartSelectList;
}
