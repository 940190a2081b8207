#include "nav/cursor/nav_cursor_state.h"

#include <cmath>

#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/keys/nav_cursor.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "util/convert.h"

namespace {

constexpr U32 kNoLink = 0xFFFF;

bool readableFloat(FOURCHARID id, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, pf, &bValid, nullptr) && bValid;
}
bool readableS32(FOURCHARID id, S32 *ps) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, ps, &bValid, nullptr) && bValid;
}
void putFloat(FOURCHARID id, float f, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(id, f, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}

// Course in degrees 0-360 and distance in nautical miles along the rhumb line; false off the chart.
bool rhumb(const POINT &a, const POINT &b, double *pdCourse, double *pdNM) {
  POSITION pa{}, pb{};
  DOUBLE dCourse = 0, dNM = 0;
  if (CL_IsError(nv_RouteAngle(&a, &b, &dCourse)) || CL_IsError(nv_MeterToDegr(&a, &pa)) ||
      CL_IsError(nv_MeterToDegr(&b, &pb)) || CL_IsError(nv_CalcDistance(&pa, &pb, dCourse, &dNM))) {
    return false;
  }
  *pdCourse = nv_RoundTo360(dCourse);
  *pdNM = dNM;
  return true;
}

}  // namespace

void T_NAV_vMakeCursorActive(void) {
  BOOLEAN bActive = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive) return;
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
}

void T_NAV_vMakeCursorInactive(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
  T_NAV_vUpdateCursorWaypoint(kNoLink);
  T_NAV_vUpdateCursorWendrix(kNoLink);
}

void T_NAV_vUpdateCursorDistAndBearing(const POINT *pptBoatMM, const POINT *pptCursorMM) {
  double dCourse = 0, dNM = 0;
  rhumb(*pptBoatMM, *pptCursorMM, &dCourse, &dNM);
  putFloat(FCID("ICBH"), static_cast<float>(dCourse), D_HEADING);
  putFloat(FCID("ICBD"), static_cast<float>(dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES)), D_DISTANCE);
}

float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB) {
  double dCourse = 0, dNM = 0;
  if (!rhumb(*pptA, *pptB, &dCourse, &dNM)) return 0.0f;
  return static_cast<float>(dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES));
}

void T_NAV_vMoveCursorToWaypoint(POINT *pptCursorMM) {
  POINT ptBoat{};
  float fHeading = 0.0f;
  if (!readableS32(FCID("ILAT"), &ptBoat.y) || !readableS32(FCID("ILON"), &ptBoat.x) ||
      !readableFloat(FCID("IHDG"), &fHeading)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  float fCompass = 0.0f;
  if (readableFloat(FCID("IHDC"), &fCompass)) fHeading = fCompass;
  NAV_CURSOR_vDropSnapshotPreview();
  T_NAV_vMakeCursorActive();
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), pptCursorMM->y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                  DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), pptCursorMM->x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                  DB_NO_TIMEOUT);
  putFloat(FCID("ICHD"), fHeading, D_HEADING);
  POSITION pos{};
  nv_MeterToDegr(pptCursorMM, &pos);
  NAV_vPublishCursorDegrees(&pos);
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, pptCursorMM);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vCursorToWaypoint(U32 nIndex) {
  POINT pt{};
  T_NAV_vCopyWaypointPoint(nIndex, &pt);
  T_NAV_vMoveCursorToWaypoint(&pt);
  T_NAV_vUpdateCursorWaypoint(nIndex);
}

U16 T_NAV_u16GetDepth(void) {
  float fDepth = 0.0f;
  if (!readableFloat(FCID("IDEP"), &fDepth) || !(fDepth > 0.0f)) return 0;
  return static_cast<U16>(std::lround(std::fmin(fDepth, 655.35f) * 100.0));
}
