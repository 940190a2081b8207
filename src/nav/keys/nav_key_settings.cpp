// Settings reads shared by the navigation keys, marks and go-to.
#include "nav/keys/nav_key_settings.h"

bool NAV_bIsTrue(FOURCHARID fcid) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) && b;
}

bool NAV_bCursorPoint(POINT *ppt) {
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr)) return false;
  if (!H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr)) return false;
  *ppt = POINT{nLon, nLat};
  return true;
}
