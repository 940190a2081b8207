#include "autopilot/vantrel_menus.h"

#include "autopilot/vantrel_anchor.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_effects.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_task.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/nav_titles.h"
#include "ui/menu/menu_priority.h"
#include "view/view.h"

const ARRAY_OF_STRING_PTRS Vantrel_Menu = SAME22("Vantrel");
const ARRAY_OF_STRING_PTRS Vantrel_Navigation = SAME22("Vantrel Navigation");
const ARRAY_OF_STRING_PTRS Auto_upload_Data = SAME22("Auto upload Data");

const MENU_LIMITS VANTREL_aAlarmLimits[] = {
    {U_METRES, 0, 100, 1}, {U_FEET, 0, 300, 10}, {U_NONE, 0, 100, 1}};
const MENU_LIMITS VANTREL_aBackTrackLimits[] = {{U_KM, 0.16f, 1.6f, 0.16f},
                                                {U_STAT_MILES, 0.1f, 2.0f, 0.1f},
                                                {U_NAUT_MILES, 0.086f, 0.86f, 0.086f},
                                                {U_FEET, 528, 10560, 528},
                                                {U_NONE, 0.1f, 2.0f, 0.1f}};
const MENU_LIMITS VANTREL_aContourOffsetLimits[] = {
    {U_FEET, -300, 300, 1}, {U_METRES, -91, 91, 1}, {U_FATHOMS, -50, 50, 1}, {U_NONE, -10, 10, 1}};

namespace {

const ARRAY_OF_STRING_PTRS Strelloq_At_Vessel = SAME22("Strelloq At Vessel");
const ARRAY_OF_STRING_PTRS Strelloq_At_Cursor = SAME22("Strelloq At Cursor");
const ARRAY_OF_STRING_PTRS Mark_Strelloq = SAME22("Mark Strelloq");
const ARRAY_OF_STRING_PTRS BackTrack = SAME22("BackTrack");
const ARRAY_OF_STRING_PTRS AutoPilot = SAME22("AutoPilot");
const ARRAY_OF_STRING_PTRS Cancel_AutoPilot = SAME22("Cancel AutoPilot");
const ARRAY_OF_STRING_PTRS AutoPilot_Adjust = SAME22("AutoPilot Adjust");
const ARRAY_OF_STRING_PTRS Reverse_Navigation = SAME22("Reverse Navigation");
const ARRAY_OF_STRING_PTRS Resume_Navigation = SAME22("Resume Navigation");
const ARRAY_OF_STRING_PTRS Contour_Offset = SAME22("Contour Offset");
const ARRAY_OF_STRING_PTRS Cancel_Vantrel_Navigation = SAME22("Cancel Vantrel Navigation");
const ARRAY_OF_STRING_PTRS Stop_Recording_Wendrix_Quick = SAME22("Stop Recording Wendrix");
const ARRAY_OF_STRING_PTRS Save_Strelloq = SAME22("Save Strelloq");
const ARRAY_OF_STRING_PTRS Prop_Auto_On = SAME22("Prop Auto On");
const ARRAY_OF_STRING_PTRS Arrival_Mode = SAME22("Arrival Mode");
const ARRAY_OF_STRING_PTRS AutoPilot_Mode = SAME22("AutoPilot Mode");
const ARRAY_OF_STRING_PTRS AutoPilot_Heading_Line = SAME22("AutoPilot Heading Line");
const ARRAY_OF_STRING_PTRS BackTrack_Distance = SAME22("BackTrack Distance");
const ARRAY_OF_STRING_PTRS Vantrel_Pre_Arrival_Alarm = SAME22("Vantrel Pre-Arrival Alarm");
const ARRAY_OF_STRING_PTRS Vantrel_Off_Course_Alarm = SAME22("Vantrel Off Course Alarm");
const ARRAY_OF_STRING_PTRS Off = SAME22("Off");
const ARRAY_OF_STRING_PTRS On = SAME22("On");
const ARRAY_OF_STRING_PTRS Strelloq = SAME22("Strelloq");
const ARRAY_OF_STRING_PTRS Legacy = SAME22("Legacy");
const ARRAY_OF_STRING_PTRS Advanced = SAME22("Advanced");

const ARRAY_OF_STRING_PTRS *const kOffOn[] = {&Off, &On};
const U32 kZeroOne[] = {0, 1};
const ARRAY_OF_STRING_PTRS *const kArrival[] = {&Off, &Strelloq, &AutoPilot};
const U32 kArrivalValues[] = {1, 2, 3};
const ARRAY_OF_STRING_PTRS *const kApMode[] = {&Legacy, &Advanced};

struct VIEW {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
// The chart views and splits that carry the autopilot's quick entries.
constexpr VIEW kViews[] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

// The quick entries whose registration is remembered.
enum QUICK : U32 {
  Q_STRELLOQ_NOW, Q_STRELLOQ_HERE, Q_MARK_STRELLOQ, Q_SAVE_STRELLOQ, Q_RESUME_NAV, Q_BACKTRACK, Q_REVERSE_NAV,
  Q_STOP_RECORD, Q_CANCEL_NAV, Q_AUTOPILOT, Q_CANCEL_AUTOPILOT, Q_AUTOPILOT_ADJUST, Q_CONTOUR_OFFSET,
};

// TRUE when the entry's registration changes, which is then remembered. Every rebuild asks for all entries, and
// each one posted is a message per view: posting only changes keeps a session's start from flooding the menu
// task (hundreds of messages at once could take the last memory blocks while it still needed some).
bool changes(QUICK eQuick, BOOLEAN bRemove) {
  U32 &u32Posted = T_VANTREL_rState().u32QuickPosted;
  const U32 u32Bit = 1u << eQuick;
  if (((u32Posted & u32Bit) == 0) == (bRemove != 0)) return false;
  u32Posted ^= u32Bit;
  return true;
}

void quick(QUICK eQuick, MENU_TITLE pTitle, MENU_PRIORITY id, MENU_FUNCTION pfAction, BOOLEAN bRemove) {
  if (!changes(eQuick, bRemove)) return;
  for (const VIEW &v : kViews) {
    if (bRemove) {
      U_MENU_bUnregisterHotMenuItem(pTitle, v.view, v.split);
    } else {
      U_MENU_bRegisterHotActionMenu(pTitle, nullptr, id, pfAction, FALSE, M_BASIC, v.view, v.split);
    }
  }
}

void everyView(QUICK eQuick, MENU_TITLE pTitle, MENU_PRIORITY id, MENU_FUNCTION pfAction, BOOLEAN bConfirm,
               BOOLEAN bRemove) {
  if (!changes(eQuick, bRemove)) return;
  if (bRemove) {
    U_MENU_bUnregisterHotMenuItem(pTitle, USED_BY_ALL, SPLIT_FULL_WINDOW);
  } else {
    U_MENU_bRegisterHotActionMenu(pTitle, nullptr, id, pfAction, bConfirm, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
  }
}

void adjustAutoPilot(void) { U_NAV_VANTREL_vDisplayAutopilotAdjustMenu(); }

void selector(MENU_TITLE pTitle, MENU_PRIORITY id, const char (&acKey)[5], U32 u32Count,
              MENU_TITLE_LIST pChoices, const U32 *pValues) {
  U_MENU_bRegisterSubMenuSelectorMenu(pTitle, &Vantrel_Menu, nullptr, id, FCID(acKey), u32Count, pChoices, pValues,
                                      M_BASIC);
}
void slider(MENU_TITLE pTitle, MENU_PRIORITY id, const char (&acKey)[5], const MENU_LIMITS *pLimits,
            MENU_TITLE pLeft) {
  U_MENU_bRegisterSubMenuSliderMenu(pTitle, &Vantrel_Menu, nullptr, id, FCID(acKey), pLimits, pLeft, nullptr,
                                    nullptr, M_BASIC);
}
void removeItem(MENU_TITLE pTitle) { U_MENU_bUnregisterSubMenuItem(&Vantrel_Menu, pTitle); }

}  // namespace

void T_VANTREL_vRegister_StrelloqNow_Zephrin(BOOLEAN bRemove) {
  quick(Q_STRELLOQ_NOW, &Strelloq_At_Vessel, MENU_VNZEPHRIN_STRELLOQ, T_VANTREL_vStartStrelloq, bRemove);
}
void T_VANTREL_vRegister_StrelloqHere_Zephrin(BOOLEAN bRemove) {
  quick(Q_STRELLOQ_HERE, &Strelloq_At_Cursor, MENU_VNZEPHRIN_STRELLOQ_HERE, T_VANTREL_vStrelloqHere, bRemove);
}
void T_VANTREL_vRegister_MarkStrelloq_Zephrin(BOOLEAN bRemove) {
  quick(Q_MARK_STRELLOQ, &Mark_Strelloq, MENU_VNZEPHRIN_MARK_STRELLOQ, T_VANTREL_vMarkStrelloq, bRemove);
}
void T_VANTREL_vRegister_SaveStrelloq_Zephrin(BOOLEAN bRemove) {
  quick(Q_SAVE_STRELLOQ, &Save_Strelloq, MENU_VNZEPHRIN_SAVE_STRELLOQ, T_VANTREL_vSaveStrelloq, bRemove);
}
void T_VANTREL_vRegister_ResumeNav_Zephrin(BOOLEAN bRemove) {
  quick(Q_RESUME_NAV, &Resume_Navigation, MENU_VNZEPHRIN_RESUME_NAV, T_VANTREL_vResumeNavigation, bRemove);
}
void T_VANTREL_vRegister_BackTrack_Zephrin(BOOLEAN bRemove) {
  quick(Q_BACKTRACK, &BackTrack, MENU_VNZEPHRIN_BACKTRACK, T_VANTREL_vStartBackTrack, bRemove);
}
void T_VANTREL_vRegister_ReverseNav_Zephrin(BOOLEAN bRemove) {
  quick(Q_REVERSE_NAV, &Reverse_Navigation, MENU_VNZEPHRIN_REVERSE, T_VANTREL_vReverseNavigation, bRemove);
}
void T_VANTREL_vRegister_StopRecord_Zephrin(BOOLEAN bRemove) {
  everyView(Q_STOP_RECORD, &Stop_Recording_Wendrix_Quick, MENU_VNZEPHRIN_STOP_RECORD, T_VANTREL_vStopRecord, FALSE,
            bRemove);
}
void T_VANTREL_vRegister_Cancel_Nav(BOOLEAN bActive) {
  everyView(Q_CANCEL_NAV, &Cancel_Vantrel_Navigation, static_cast<MENU_PRIORITY>(0), T_VANTREL_vCancelNavigation,
            TRUE, bActive ? FALSE : TRUE);
}

void T_VANTREL_vRegister_AutoPilot_Zephrin(BOOLEAN bRemove, BOOLEAN bActive) {
  // Removals first, so an entry is never offered beside the one that replaces it.
  const BOOLEAN bStartOff = bRemove || bActive ? TRUE : FALSE, bActiveOff = bRemove || !bActive ? TRUE : FALSE;
  if (bStartOff) quick(Q_AUTOPILOT, &AutoPilot, MENU_VNZEPHRIN_AUTOPILOT, T_VANTREL_vStartAutoPilot, TRUE);
  if (bActiveOff) {
    quick(Q_CANCEL_AUTOPILOT, &Cancel_AutoPilot, MENU_VNZEPHRIN_CANCEL_AP, T_VANTREL_vCancelAutoPilot, TRUE);
    quick(Q_AUTOPILOT_ADJUST, &AutoPilot_Adjust, MENU_VNZEPHRIN_OFFSET_AP, adjustAutoPilot, TRUE);
  }
  if (bRemove) return;
  if (bActive) {
    quick(Q_CANCEL_AUTOPILOT, &Cancel_AutoPilot, MENU_VNZEPHRIN_CANCEL_AP, T_VANTREL_vCancelAutoPilot, FALSE);
    quick(Q_AUTOPILOT_ADJUST, &AutoPilot_Adjust, MENU_VNZEPHRIN_OFFSET_AP, adjustAutoPilot, FALSE);
  } else {
    quick(Q_AUTOPILOT, &AutoPilot, MENU_VNZEPHRIN_AUTOPILOT, T_VANTREL_vStartAutoPilot, FALSE);
  }
}

void T_VANTREL_vRegister_FTContour_Zephrin(BOOLEAN bRemove, BOOLEAN bActive) {
  if (bRemove) {
    if (changes(Q_CONTOUR_OFFSET, TRUE)) {
      for (const VIEW &v : kViews) U_MENU_bUnregisterHotMenuItem(&Contour_Offset, v.view, v.split);
    }
    T_VANTREL_vRegister_ReverseNav_Zephrin(TRUE);
    T_VANTREL_vRegister_Cancel_Nav(FALSE);
    return;
  }
  if (!bActive) return;
  if (T_VANTREL_rState().bFTCInitiatedByMe && changes(Q_CONTOUR_OFFSET, FALSE)) {
    for (const VIEW &v : kViews) {
      U_MENU_bRegisterHotImmediateSliderMenu(&Contour_Offset, nullptr, MENU_VNZEPHRIN_OFFSET_FTC, FCID("IPFO"),
                                             VANTREL_aContourOffsetLimits, nullptr, nullptr, nullptr, M_BASIC,
                                             v.view, v.split);
    }
  }
  T_VANTREL_vRegister_ReverseNav_Zephrin(FALSE);
  T_VANTREL_vRegister_Cancel_Nav(TRUE);
}

void T_VANTREL_vRemoveSaveStrelloqItems(void) { T_VANTREL_vRegister_SaveStrelloq_Zephrin(TRUE); }
void T_VANTREL_vRemoveBackTrackItems(void) { T_VANTREL_vRegister_BackTrack_Zephrin(TRUE); }

void T_VANTREL_vSetupDynamicMenuItems(void) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  if (s.bNavAllowed) {
    T_VANTREL_vRegister_BackTrack_Zephrin(FALSE);
    T_VANTREL_vRegister_AutoPilot_Zephrin(FALSE, FALSE);
    T_VANTREL_vRegister_StrelloqNow_Zephrin(FALSE);
    T_NAV_vRegisterArrivalAlarms(FALSE);
    slider(&Vantrel_Pre_Arrival_Alarm, MENU_VNALARM_WENDRIX_END, "SIAA", VANTREL_aAlarmLimits, &Off);
    slider(&Vantrel_Off_Course_Alarm, MENU_VNALARM_OFF_COURSE, "SIOC", VANTREL_aAlarmLimits, &Off);
    selector(&AutoPilot_Mode, MENU_VANTREL_AUTOPILOT_MODE, "SATO", 2, kApMode, kZeroOne);
    selector(&Prop_Auto_On, MENU_VANTREL_AUTO_PROP, "SIAP", 2, kOffOn, kZeroOne);
    selector(&AutoPilot_Heading_Line, MENU_VANTREL_HEADING_LINE, "SIHL", 2, kOffOn, kZeroOne);
    selector(&Arrival_Mode, MENU_VANTREL_NAVCOMPLETE, "SINC", 3, kArrival, kArrivalValues);
    slider(&BackTrack_Distance, MENU_VANTREL_BACKTRACK, "SIBT", VANTREL_aBackTrackLimits, nullptr);
    U_MENU_bUnregisterMainMenuItem(&Continuous_Navigation_Mode, &Nav);
  } else {
    removeItem(&Vantrel_Pre_Arrival_Alarm);
    removeItem(&Vantrel_Off_Course_Alarm);
    T_NAV_vRegisterArrivalAlarms(TRUE);
    T_VANTREL_vRegister_StrelloqNow_Zephrin(TRUE);
    T_VANTREL_vRegister_BackTrack_Zephrin(TRUE);
    T_VANTREL_vRegister_AutoPilot_Zephrin(TRUE, FALSE);
    for (MENU_TITLE p : {&AutoPilot_Mode, &Prop_Auto_On, &AutoPilot_Heading_Line, &Arrival_Mode, &BackTrack_Distance}) {
      removeItem(p);
    }
    static const ARRAY_OF_STRING_PTRS *const kNavOffOn[] = {&Off, &On};
    U_MENU_bRegisterMainSelectorMenu(&Continuous_Navigation_Mode, &Nav, MENU_CONT_NAV_MODE, FCID("SNCM"), 2,
                                     kNavOffOn, kZeroOne, M_BASIC);
    H_DATABASE_bUpdateValueU32(FCID("IPAH"), 0, P_NORMAL);
  }
  T_VANTREL_vOfferRecordItem(s.bPreviouslyFound && (T_NAV_bGPSDetected() || s.bNavAllowed) ? TRUE : FALSE);
  T_VANTREL_vRegister_MarkStrelloq_Zephrin(s.bPreviouslyFound ? FALSE : TRUE);
  T_VANTREL_vRegister_StrelloqHere_Zephrin(TRUE);
  T_VANTREL_vRegister_SaveStrelloq_Zephrin(TRUE);
  T_VANTREL_vRegister_ResumeNav_Zephrin(TRUE);
  T_VANTREL_vRegister_StopRecord_Zephrin(TRUE);
  T_VANTREL_vRegister_FTContour_Zephrin(TRUE, FALSE);
  T_VANTREL_vRegister_ReverseNav_Zephrin(TRUE);
  T_VANTREL_vRegister_Cancel_Nav(FALSE);
}

void T_VANTREL_vStatusMenus(U32 u32Code, U32 u32Param, BOOLEAN bWasActive) {
  const VANTREL_STATE &s = T_VANTREL_rState();
  const bool bOn = (u32Param & 0xFF) != 0;
  switch (u32Code) {
    case VANTREL_STATUS_GOWAYPT:
    case VANTREL_STATUS_GOSTRELLOQ:
      T_VANTREL_vRegister_Cancel_Nav(TRUE);
      break;
    case VANTREL_STATUS_GOWAYPT_CANCEL:
    case VANTREL_STATUS_STRELLOQ_CANCEL:
    case VANTREL_STATUS_ROUTE_CANCEL:
      T_VANTREL_vRegister_Cancel_Nav(FALSE);
      break;
    case VANTREL_STATUS_STRELLOQ:
      T_VANTREL_vRegister_StrelloqNow_Zephrin(TRUE);
      T_VANTREL_vRegister_Cancel_Nav(TRUE);
      break;
    case VANTREL_STATUS_STRELLOQ_SAVE:
      T_VANTREL_vRegister_SaveStrelloq_Zephrin(TRUE);
      break;
    case VANTREL_STATUS_WENDRIX_TO_START:
    case VANTREL_STATUS_WENDRIX_TO_END:
      T_VANTREL_vRegister_ReverseNav_Zephrin(FALSE);
      T_VANTREL_vRegister_Cancel_Nav(TRUE);
      break;
    case VANTREL_STATUS_WENDRIX_CANCEL:
      T_VANTREL_vRegister_Cancel_Nav(FALSE);
      T_VANTREL_vRegister_ReverseNav_Zephrin(TRUE);
      break;
    case VANTREL_STATUS_ROUTE_TO_START:
    case VANTREL_STATUS_ROUTE_TO_END:
      T_VANTREL_vRegister_Cancel_Nav(TRUE);
      T_VANTREL_vRegister_ReverseNav_Zephrin(TRUE);
      break;
    case VANTREL_STATUS_FTCONTOUR:
      T_VANTREL_vRegister_FTContour_Zephrin(FALSE, TRUE);
      break;
    case VANTREL_STATUS_FTCONTOUR_CANCEL: {
      T_VANTREL_vRegister_FTContour_Zephrin(TRUE, FALSE);
      U32 u32Track = 0;
      if (H_DATABASE_bFetchU32(FCID("CTRE"), &u32Track, nullptr, nullptr) && u32Track != 0) {
        T_VANTREL_vRegister_BackTrack_Zephrin(FALSE);
      }
      break;
    }
    case VANTREL_STATUS_RECORDING:
      T_VANTREL_vRegister_StopRecord_Zephrin(bOn ? FALSE : TRUE);
      break;
    case VANTREL_STATUS_AUTOPILOT:
      if (s.bNavAllowed && bOn && !s.bAutoPilotActive && bWasActive) T_VANTREL_vRegister_Cancel_Nav(FALSE);
      T_VANTREL_vRegister_AutoPilot_Zephrin(s.bNavAllowed ? FALSE : TRUE, s.bNavAllowed && bOn ? TRUE : FALSE);
      break;
    case VANTREL_STATUS_AUTOPILOT_RECORD:
      T_VANTREL_vRegister_StopRecord_Zephrin(FALSE);
      T_VANTREL_vRegister_AutoPilot_Zephrin(FALSE, TRUE);
      break;
    case VANTREL_STATUS_STRELLOQ_RESUME:
      if (u32Param != 0) {
        T_VANTREL_vRegister_StrelloqNow_Zephrin(TRUE);
        T_VANTREL_vRegister_ResumeNav_Zephrin(FALSE);
      }
      break;
    default:
      break;
  }
}

void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value) {
  const BOOLEAN bAllowed = T_VANTREL_rState().bNavAllowed;
  const BOOLEAN bOff = bAllowed && u32Value != 0 ? FALSE : TRUE;
  if (Id == FCID("ICAC")) {
    T_VANTREL_vRegister_StrelloqHere_Zephrin(bOff);
  } else if (Id == FCID("CTRE")) {
    T_VANTREL_vRegister_BackTrack_Zephrin(bOff);
  } else if (Id == FCID("IPFI")) {
    T_VANTREL_vOfferRecordItem(bOff ? FALSE : TRUE);
  } else if (Id == FCID("ICWP")) {
    // A cursor on no waypoint: the anchor can be set or marked there.
    const BOOLEAN bOffHere = bAllowed && u32Value == 0xFFFF ? FALSE : TRUE;
    T_VANTREL_vRegister_StrelloqHere_Zephrin(bOffHere);
    T_VANTREL_vRegister_MarkStrelloq_Zephrin(bOffHere);
  }
}
