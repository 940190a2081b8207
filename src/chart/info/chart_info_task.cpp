// The chart-info task (task 32). Every chart read below runs under the task's recovery point, so a card that
// fails a read abandons only the request in hand.
#include "chart/info/chart_info_task.h"

#include <atomic>

#include "chart/chart_cache.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_setup.h"
#include "chartlib/bp_services.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/keys/nav_cursor.h"
#include "nav/conf/nav_conf.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "nav/nav_titles.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navmgr/dialogs/nav_ais_list.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Nearest_Port = SAME22("Nearest Port");
const ARRAY_OF_STRING_PTRS Nearest_Tide_Station = SAME22("Nearest Tide Station");
const ARRAY_OF_STRING_PTRS Nearest_Current_Station = SAME22("Nearest Current Station");
const ARRAY_OF_STRING_PTRS Nearest_Target_Vessel = SAME22("Nearest Target Vessel");
const ARRAY_OF_STRING_PTRS Port_Info = SAME22("Port Info");
const ARRAY_OF_STRING_PTRS Port_Information = SAME22("Port Information");
const ARRAY_OF_STRING_PTRS Pilot_Book = SAME22("Pilot Book");
const ARRAY_OF_STRING_PTRS Panoramic_Photo = SAME22("Panoramic Photo");
const ARRAY_OF_STRING_PTRS No_Port_Information = SAME22("No Port information is available in this chart");
const ARRAY_OF_STRING_PTRS No_Tide_Information = SAME22("No Tide Station information is available in this chart");
const ARRAY_OF_STRING_PTRS No_Current_Information =
    SAME22("No Current Station information is available in this chart");
const ARRAY_OF_STRING_PTRS No_Vessel_Information = SAME22("No target vessel information is available in this chart");

namespace {

constexpr S64 kYLimit = NV_Y_LIMIT;
constexpr SINT kChartIds = 472;

// The menu task keeps the address of the list it shows, so each offer is a list of its own.
const MENU_TITLE kPortOnly[] = {&Port_Information};
const MENU_TITLE kPortPilot[] = {&Port_Information, &Pilot_Book};
const MENU_TITLE kPortPhoto[] = {&Port_Information, &Panoramic_Photo};
const MENU_TITLE kPortPilotPhoto[] = {&Port_Information, &Pilot_Book, &Panoramic_Photo};

const CHART_INFO_PORT_LOOKUPS kWindowLookups = {T_NAV_INFO_bGetPortAtCursor, T_NAV_INFO_bPortHasPilotBookEntry,
                                                 T_NAV_INFO_bSearchForPhoto};
std::atomic<const CHART_INFO_PORT_LOOKUPS *> s_pLookups{&kWindowLookups};

void fatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

template <typename MSG>
MSG *newMessage(CMD_ID eCmd) {
  auto *pMsg = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
  if (pMsg == nullptr) return nullptr;
  *pMsg = MSG{};
  pMsg->header.Cmd = eCmd;
  return pMsg;
}

void send(void *pvMsg) {
  if (pvMsg != nullptr) L_MBOX_Send(M_CHART_INFO, pvMsg, NORMAL_PRIORITY, 0);
}

void request(const POINT *pptMM, const POSITION *ppos, INFO_REQUEST_TYPE eType, BOOLEAN bIsPortPos) {
  auto *pMsg = newMessage<MSG_CHART_INFO_REQUEST>(CMD_ID_CHART_INFO_REQUEST);
  if (pMsg == nullptr) return;
  pMsg->ptMM = *pptMM;
  pMsg->pos = *ppos;
  pMsg->request_type = eType;
  pMsg->bIsPortPos = bIsPortPos;
  send(pMsg);
}

void chartInfoMenu(INFO_MENU_SELECTION eSelection) {
  auto *pMsg = newMessage<MSG_CHART_INFO_MENU>(CMD_ID_CHART_INFO_MENU);
  if (pMsg != nullptr) pMsg->selection = eSelection;
  send(pMsg);
}

void portInfoMenu(PORT_INFO_MENU_SELECTION eSelection) {
  auto *pMsg = newMessage<MSG_PORT_INFO_MENU>(CMD_ID_PORT_INFO_MENU);
  if (pMsg != nullptr) pMsg->selection = eSelection;
  send(pMsg);
}

bool fetchS32(FOURCHARID fcid, S32 *ps32) { return H_DATABASE_bFetchS32(fcid, ps32, nullptr, nullptr) != FALSE; }

// The chart offset ('SCON' east, 'SCOT' north), none unless both are valid.
POINT chartOffset(void) {
  S32 nNorth = 0, nEast = 0;
  if (!fetchS32(FCID("SCOT"), &nNorth) || !fetchS32(FCID("SCON"), &nEast)) return {0, 0};
  return {nEast, nNorth};
}

// A point moved by (dx, dy), x wrapped round the world and y kept inside the projection.
POINT shifted(const POINT &pt, S64 dx, S64 dy) {
  const S64 x = nv_WrapX(pt.x + dx);
  S64 y = pt.y + dy;
  if (y > kYLimit) y = kYLimit;
  if (y < -kYLimit) y = -kYLimit;
  return {static_cast<S32>(x), static_cast<S32>(y)};
}

POINT withOffset(const POINT &pt) {
  const POINT off = chartOffset();
  return shifted(pt, off.x, off.y);
}

POINT withoutOffset(const POINT &pt) {
  const POINT off = chartOffset();
  return shifted(pt, -static_cast<S64>(off.x), -static_cast<S64>(off.y));
}

POSITION degrees(const POINT &pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  return pos;
}

bool boatPoint(POINT *ppt) { return fetchS32(FCID("ILAT"), &ppt->y) && fetchS32(FCID("ILON"), &ppt->x); }

// The site of the qualifier nearest to the point over every chart's port-services table; a later table's site
// replaces the kept one only when strictly nearer.
bool nearestSite(const POINT &ptFrom, SITE_QUALIFIER eQualifier, POINT *pptSite) {
  const POSITION posFrom = degrees(ptFrom);
  bool bFound = false;
  DOUBLE dBest = 0.0;
  for (SINT nId = 0; nId < kChartIds; ++nId) {
    BPTABLE *t = T_CHART_pPortPagesTable(nId, FALSE);
    if (t == nullptr || CL_IsError(bp_SetSiteFilters(t, eQualifier, ALL_SITES, nullptr))) continue;
    BUFFER list{};
    if (CL_IsError(bp_GetClosestPortCodes(t, ptFrom.x, ptFrom.y, &list, 1)) || list.Count < 1) continue;
    POINT ptSite{};
    if (bp_GetPortCoord(t, list.Buff[0], &ptSite) != CL_SUCCESS) continue;
    DOUBLE dCourse = 0.0, dDistance = 0.0;
    const POSITION posSite = degrees(ptSite);
    if (CL_IsError(nv_RouteAngle(&ptFrom, &ptSite, &dCourse)) ||
        CL_IsError(nv_CalcDistance(&posFrom, &posSite, dCourse, &dDistance))) {
      continue;
    }
    if (!bFound || dDistance < dBest) {
      bFound = true;
      dBest = dDistance;
      *pptSite = ptSite;
    }
  }
  return bFound;
}

// The cursor on the site found: active, heading from the boat's, its place in metres and in the user's datum.
void cursorToSite(const POINT &ptBoat, const POINT &ptSite) {
  T_NAV_vMakeCursorActive();
  float fHeading = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr)) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  }
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), ptSite.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), ptSite.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  const POSITION pos = degrees(ptSite);
  NAV_vPublishCursorDegrees(&pos);
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &ptSite);
}

const ARRAY_OF_STRING_PTRS *notFoundNote(INFO_MENU_SELECTION eSelection) {
  switch (eSelection) {
    case INFO_MENU_NEAREST_PORT:
      return &No_Port_Information;
    case INFO_MENU_NEAREST_TIDE:
      return &No_Tide_Information;
    case INFO_MENU_NEAREST_CURRENT:
      return &No_Current_Information;
    default:
      return &No_Vessel_Information;
  }
}

void notFound(INFO_MENU_SELECTION eSelection) {
  T_NAV_INFO_vReset(P_NORMAL);
  T_NAV_vSetNavUINote(notFoundNote(eSelection), nullptr, FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void handleRequest(const MSG_CHART_INFO_REQUEST *pMsg) {
  switch (pMsg->request_type) {
    case INFO_REQUEST_PILOT_BOOK:
      T_NAV_INFO_vOpenPilotBook(&pMsg->ptMM, &pMsg->pos);
      break;
    case INFO_REQUEST_PANORAMIC_PHOTO:
      T_NAV_INFO_vOpenPanoramicPhoto(&pMsg->ptMM, &pMsg->pos, pMsg->bIsPortPos);
      break;
    default:
      T_NAV_INFO_vFill(&pMsg->ptMM, &pMsg->pos);
      break;
  }
}

void runSystem(void) {
  U_MENU_bRegisterInfoActionMenu(&Nearest_Port, &Chart_Info, MENU_NEAREST_PORT, T_CHART_INFO_vChartInfoNearestPort,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Nearest_Tide_Station, &Chart_Info, MENU_NEAREST_TIDE,
                                 T_CHART_INFO_vChartInfoNearestTide, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Nearest_Current_Station, &Chart_Info, MENU_NEAREST_CURRENT,
                                 T_CHART_INFO_vChartInfoNearestCurrent, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Port_Information, &Port_Info, MENU_PORT_INFO_INFO, T_CHART_INFO_vPortInfoInfo,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Pilot_Book, &Port_Info, MENU_PORT_INFO_PILOT, T_CHART_INFO_vPortInfoPilotBook,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Panoramic_Photo, &Port_Info, MENU_PORT_INFO_PHOTO,
                                 T_CHART_INFO_vPortInfoPanoramicPhoto, FALSE, M_BASIC);
}

}  // namespace

void T_CHART_INFO_vRequest(const POINT *pptMM, const POSITION *ppos) {
  request(pptMM, ppos, INFO_REQUEST_INFO, FALSE);
}

void T_CHART_INFO_vRequestPilotBook(const POINT *pptMM, const POSITION *ppos) {
  request(pptMM, ppos, INFO_REQUEST_PILOT_BOOK, FALSE);
}

void T_CHART_INFO_vRequestPanoramicPhoto(const POINT *pptMM, const POSITION *ppos, BOOLEAN bIsPortPos) {
  request(pptMM, ppos, INFO_REQUEST_PANORAMIC_PHOTO, bIsPortPos);
}

void T_CHART_INFO_vChartInfoNearestPort(void) { chartInfoMenu(INFO_MENU_NEAREST_PORT); }
void T_CHART_INFO_vChartInfoNearestTide(void) { chartInfoMenu(INFO_MENU_NEAREST_TIDE); }
void T_CHART_INFO_vChartInfoNearestCurrent(void) { chartInfoMenu(INFO_MENU_NEAREST_CURRENT); }
void T_CHART_INFO_vChartInfoNearestTargetVessel(void) { chartInfoMenu(INFO_MENU_NEAREST_VESSEL); }
void T_CHART_INFO_vPortInfoInfo(void) { portInfoMenu(PORT_INFO_MENU_INFO); }
void T_CHART_INFO_vPortInfoPilotBook(void) { portInfoMenu(PORT_INFO_MENU_PILOT_BOOK); }
void T_CHART_INFO_vPortInfoPanoramicPhoto(void) { portInfoMenu(PORT_INFO_MENU_PANORAMIC_PHOTO); }

void T_CHART_INFO_vAddNearestTargetVessel(void) {
  U_MENU_bRegisterInfoActionMenu(&Nearest_Target_Vessel, &Chart_Info, MENU_NEAREST_VESSEL,
                                 T_CHART_INFO_vChartInfoNearestTargetVessel, FALSE, M_BASIC);
}

void T_CHART_INFO_vHandlePortInfoMenu(const POINT *pptMM, const POSITION *ppos) {
  const POINT ptCursor = *pptMM;
  const POSITION posCursor = *ppos;
  const POINT ptOffset = withOffset(ptCursor);
  const POSITION posOffset = degrees(ptOffset);
  U_CHART_CACHE_bWithRecovery([&] {
    POINT ptPort{};
    SINT nPortCode = 0;
    if (s_pLookups.load()->pfnGetPortAtCursor(&ptOffset, &ptPort, &nPortCode)) {
      char acFile[128], acMarina[128];
      SINT nChartId = 0;
      const BOOLEAN bPilotBook = s_pLookups.load()->pfnPortHasPilotBookEntry(&ptOffset, acFile, sizeof acFile, acMarina,
                                                                   sizeof acMarina, &nChartId);
      MAPCONTEXT2 sMap{};
      FEATURECONTEXT2 sFeature{};
      RESOURCECONTEXT2 sResource{};
      const BOOLEAN bPhoto = s_pLookups.load()->pfnSearchForPhoto(&ptPort, &sMap, &sFeature, &sResource, TRUE);
      if (bPilotBook || bPhoto) {
        log_me("bPhotoAvailable\n");
        const MENU_TITLE *pList = bPilotBook && bPhoto ? kPortPilotPhoto : bPilotBook ? kPortPilot : kPortPhoto;
        U_MENU_ActivateInfoMenu(&Port_Info, pList, bPilotBook && bPhoto ? 3 : 2);
        return;
      }
    } else {
      MAPCONTEXT2 sMap{};
      FEATURECONTEXT2 sFeature{};
      RESOURCECONTEXT2 sResource{};
      if (s_pLookups.load()->pfnSearchForPhoto(&ptOffset, &sMap, &sFeature, &sResource, FALSE)) {
        T_NAV_INFO_vSetup(TRUE, TRUE);
        T_CHART_INFO_vRequestPanoramicPhoto(&ptOffset, &posOffset, FALSE);
        return;
      }
    }
    T_NAV_INFO_vSetup(FALSE, TRUE);
    T_CHART_INFO_vRequest(&ptCursor, &posCursor);
  });
}

BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(POINT ptMM) {
  BOOLEAN bFound = FALSE;
  U_CHART_CACHE_bWithRecovery([&] {
    BOOLEAN bAis = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) || !bAis) return;
    L_MUTEX_LockWait(RES_AIS_DATA);
    ais_DeviceInfo *pTarget = nullptr;
    ais_DeviceInfo sTarget{};
    if (T_NAV_bFindNearbyAisTarget(ptMM, 0.0, &pTarget) && pTarget != nullptr) {
      sTarget = *pTarget;
      bFound = TRUE;
    }
    // The cursor move takes the pool's lock itself.
    L_MUTEX_Unlock(RES_AIS_DATA);
    if (bFound) T_NAV_vCursorToAisPoint(&sTarget);
  });
  return bFound;
}

void T_CHART_INFO_vHandleChartInfoMenuSelection(INFO_MENU_SELECTION eSelection) {
  POINT ptBoat{};
  if (!boatPoint(&ptBoat)) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const POINT ptFrom = withOffset(ptBoat);
  bool bFound = false;
  U_CHART_CACHE_bWithRecovery([&] {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    if (eSelection == INFO_MENU_NEAREST_VESSEL) {
      bFound = T_CHART_INFO_bHandleAisInfoMenu(ptBoat) != FALSE;
      return;
    }
    const SITE_QUALIFIER eQualifier = eSelection == INFO_MENU_NEAREST_PORT   ? PORT
                                      : eSelection == INFO_MENU_NEAREST_TIDE ? TIDE_STATION
                                                                             : CURRENT_STATION;
    if (eQualifier != PORT) T_NAV_INFO_vSetup(FALSE, TRUE);
    POINT ptSite{};
    if (!nearestSite(ptFrom, eQualifier, &ptSite)) return;
    bFound = true;
    const POINT ptCursor = withoutOffset(ptSite);
    cursorToSite(withoutOffset(ptFrom), ptCursor);
    const POSITION posCursor = degrees(ptCursor);
    if (eQualifier == PORT) {
      T_CHART_INFO_vHandlePortInfoMenu(&ptCursor, &posCursor);
    } else {
      T_CHART_INFO_vRequest(&ptCursor, &posCursor);
    }
  });
  if (!bFound) notFound(eSelection);
}

void T_CHART_INFO_vHandlePortInfoMenuSelection(PORT_INFO_MENU_SELECTION eSelection) {
  U_CHART_CACHE_bWithRecovery([&] {
    POINT ptCursor{};
    if (!fetchS32(FCID("ICLT"), &ptCursor.y) || !fetchS32(FCID("ICLN"), &ptCursor.x)) return;
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    if (eSelection == PORT_INFO_MENU_INFO) {
      float fLat = 0.0f, fLon = 0.0f;
      if (!H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, nullptr, nullptr) ||
          !H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, nullptr, nullptr)) {
        return;
      }
      const POSITION pos{fLat, fLon};
      T_NAV_INFO_vSetup(FALSE, TRUE);
      T_CHART_INFO_vRequest(&ptCursor, &pos);
      return;
    }
    const POINT ptOffset = withOffset(ptCursor);
    POINT ptPort{};
    SINT nPortCode = 0;
    if (!s_pLookups.load()->pfnGetPortAtCursor(&ptOffset, &ptPort, &nPortCode)) return;
    const POSITION posPort = degrees(ptPort);
    if (eSelection == PORT_INFO_MENU_PILOT_BOOK) {
      T_CHART_INFO_vRequestPilotBook(&ptPort, &posPort);
    } else {
      T_NAV_INFO_vSetup(TRUE, TRUE);
      T_CHART_INFO_vRequestPanoramicPhoto(&ptPort, &posPort, TRUE);
    }
  });
}

void CHART_INFO_vSetPortLookupsForTest(const CHART_INFO_PORT_LOOKUPS *pLookups) {
  s_pLookups = pLookups != nullptr ? pLookups : &kWindowLookups;
}

void CHART_INFO_vStart(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TCIN"), M_CHART_INFO, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the Chart Info Task Mailbox");
  }
  H_DATABASE_bRegisterForDataWithConditions(FCID("SPAL"), M_CHART_INFO, TRUE, FALSE, FALSE);
}

void CHART_INFO_vHandleMail(void) {
  while (void *pvMsg = L_MBOX_Receive(M_CHART_INFO)) {
    switch (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd) {
      case CMD_ID_NEW_DATA:
        if (static_cast<MESSAGE_NEW_DATA *>(pvMsg)->FourCharId == FCID("SPAL")) T_NAV_INFO_vRedrawGraph();
        break;
      case CMD_ID_RUN_SYSTEM:
        runSystem();
        break;
      case CMD_ID_CHART_INFO_MENU:
        T_CHART_INFO_vHandleChartInfoMenuSelection(static_cast<MSG_CHART_INFO_MENU *>(pvMsg)->selection);
        break;
      case CMD_ID_CHART_INFO_REQUEST:
        handleRequest(static_cast<MSG_CHART_INFO_REQUEST *>(pvMsg));
        break;
      case CMD_ID_PORT_INFO_MENU:
        T_CHART_INFO_vHandlePortInfoMenuSelection(static_cast<MSG_PORT_INFO_MENU *>(pvMsg)->selection);
        break;
      default:
        break;
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

void T_CHART_INFO_vMain(void) {
  CHART_INFO_vStart();
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_CHART_INFO);
    CHART_INFO_vHandleMail();
  }
}
