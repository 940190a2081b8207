// GPS notes: one error note per state, so a steady state does not re-raise a note the user dismissed.
#include "chart/view/chart_gps_notes.h"

#include "nav/alarm/nav_alarm.h"
#include "settings/database.h"

const ARRAY_OF_STRING_PTRS No_GPS_Receiver_Connected = SAME22("No GPS Receiver Connected");
const ARRAY_OF_STRING_PTRS No_GPS_Position_Fix = SAME22("No GPS Position Fix");

namespace {

GPS_STATE s_GPSState = GPS_STATE_NONE;

void Note(GPS_STATE eState) {
  if (eState == s_GPSState) return;
  s_GPSState = eState;
  if (eState == GPS_STATE_FIX) {
    T_NAV_vClearNavUIError();
  } else {
    T_NAV_vSetNavUIError(eState == GPS_STATE_NO_RECEIVER ? &No_GPS_Receiver_Connected : &No_GPS_Position_Fix);
  }
}

}  // namespace

BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading) {
  U32 u32Fix = 0;
  BOOLEAN bFixValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bFixValid, nullptr)) {
    Note(GPS_STATE_NO_RECEIVER);
    return FALSE;
  }
  BOOLEAN bLat = FALSE, bLon = FALSE, bHeading = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), pnBoatLat, &bLat, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), pnBoatLon, &bLon, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), pfBoatHeading, &bHeading, nullptr)) {
    Note(GPS_STATE_NO_FIX);
    return FALSE;
  }
  if (!bFixValid) {
    Note(GPS_STATE_NO_RECEIVER);
  } else if (u32Fix != 0 && bLat && bLon && bHeading) {
    Note(GPS_STATE_FIX);
  } else {
    Note(GPS_STATE_NO_FIX);
  }
  return TRUE;
}

GPS_STATE T_CHART_eGPSState(void) { return s_GPSState; }
void T_CHART_vResetGPSState(void) { s_GPSState = GPS_STATE_NONE; }
