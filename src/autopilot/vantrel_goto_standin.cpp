// Stand-in of the autopilot link's go-to requests: recorded in the store's stand-in journal, nothing reaches an
// autopilot; the cursor closeness reads 'ICBD' as the link will.
#include "autopilot/vantrel_goto_standin.h"

#include <atomic>

#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

namespace {
std::atomic<BOOLEAN> s_bWaypointClose{FALSE};
std::atomic<BOOLEAN> s_bWendrixClose{FALSE};
}  // namespace

BOOLEAN U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav(void) {
  float fMetres = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("ICBD"), &fMetres, nullptr, nullptr)) return FALSE;
  return fMetres <= VANTREL_CLOSE_LIMIT_METRES ? TRUE : FALSE;
}

BOOLEAN U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_NAV_VANTREL_bIsWaypointCloseForVantrelNav %04x", nIndex);
  return s_bWaypointClose;
}

BOOLEAN U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("U_NAV_VANTREL_bIsWendrixCloseForVantrelNav %u", nIndex);
  return s_bWendrixClose;
}

void U_NAV_VANTREL_vFollowContour_1(void) { NAVDATA_STANDIN_vRecordCall("U_NAV_VANTREL_vFollowContour_1"); }
void U_NAV_VANTREL_vFollowContour_2(void) { NAVDATA_STANDIN_vRecordCall("U_NAV_VANTREL_vFollowContour_2"); }

void U_VANTREL_vGotoWaypoint(U32 nIndex, BOOLEAN bStrelloq) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vGotoWaypoint %04x %d", nIndex, bStrelloq);
}
void U_VANTREL_vFollowRoute(U32 nIndex, BOOLEAN bToStart) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vFollowRoute %u %d", nIndex, bToStart);
}
void U_VANTREL_vFollowWendrix(U32 nIndex, BOOLEAN bToStart) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vFollowWendrix %u %d", nIndex, bToStart);
}

void U_VANTREL_vFollowRouteFromPt(U32 nIndex, U32 u32Point, BOOLEAN bToStart) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vFollowRouteFromPt %u %u %d", nIndex, u32Point, bToStart);
}
void U_VANTREL_vReverseRoute(void) { NAVDATA_STANDIN_vRecordCall("U_VANTREL_vReverseRoute"); }
void U_VANTREL_vStopGoto(void) { NAVDATA_STANDIN_vRecordCall("U_VANTREL_vStopGoto"); }

void VANTREL_GOTO_STANDIN_vSetClose(BOOLEAN bWaypointClose, BOOLEAN bWendrixClose) {
  s_bWaypointClose = bWaypointClose;
  s_bWendrixClose = bWendrixClose;
}
