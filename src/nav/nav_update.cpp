// The once-a-second navigation update.
#include "nav/nav_update.h"

#include <cmath>
#include <cstring>

#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_task.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_notices.h"
#include "nav/nav_simulator.h"
#include "nav/nav_task_internal.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/files/nav_nvram.h"
#include "nmea/ais/ais_collision.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "util/convert.h"
#include "view/view.h"

namespace {

constexpr U32 kTrackPointsMax = NAV_TRACK_DELTAS + 1;
constexpr S32 kTimeUnknown = -1;
constexpr S32 kTimeLimit = 359939;  // 99 h 59 min

struct UpdateState {
  POINT ptPrevBoat{};
  BOOLEAN bTrackingMemoryWarning = FALSE;
  BOOLEAN bTrackingMemoryWarningDisplayed = FALSE;
  U8 u8WarningTicks = 0;
  U32 u32TrackTicks = 0;
  BOOLEAN bAddPowerOnGapPoint = TRUE;
  BOOLEAN bFTCNavOn = FALSE;
  U32 u32ZoomKeyDownTime = 0;
  BOOLEAN bFixRequiredShown = FALSE;  // a path is being recorded without a fix and the user has been told
  NAV_DRAWN_ROUTE tDrawn{};
};
UpdateState s_u;

bool fetchS32(const char *pcKey, S32 *pValue, bool bNeedValid = false) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(NAV_fcid(pcKey), pValue, &bValid, nullptr) && (!bNeedValid || bValid);
}
bool fetchU32(const char *pcKey, U32 *pValue, bool bNeedValid = false) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(NAV_fcid(pcKey), pValue, &bValid, nullptr) && (!bNeedValid || bValid);
}
bool fetchFloat(const char *pcKey, float *pValue, bool bNeedValid = false) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(NAV_fcid(pcKey), pValue, &bValid, nullptr) && (!bNeedValid || bValid);
}
bool fetchBool(const char *pcKey, BOOLEAN *pValue) {
  return H_DATABASE_bFetchBoolean(NAV_fcid(pcKey), pValue, nullptr, nullptr) == TRUE;
}
bool isTrue(const char *pcKey) {
  BOOLEAN b = FALSE;
  return fetchBool(pcKey, &b) && b;
}
void putFloat(const char *pcKey, double dValue, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(NAV_fcid(pcKey), static_cast<float>(dValue), P_NORMAL, eType, nullptr,
                                    DB_NO_TIMEOUT);
}
void putS32(const char *pcKey, S32 s32Value, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingS32(NAV_fcid(pcKey), s32Value, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}
void putU32(const char *pcKey, U32 u32Value, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingU32(NAV_fcid(pcKey), u32Value, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}
void putBool(const char *pcKey, BOOLEAN bValue) {
  H_DATABASE_bUpdateEverythingBoolean(NAV_fcid(pcKey), bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// Rhumb course (degrees 0-360) and distance (metres) from a to b.
bool rhumb(const POINT &a, const POINT &b, double *pdCourse, double *pdMetres) {
  POSITION pa{}, pb{};
  DOUBLE dCourse = 0, dNM = 0;
  if (CL_IsError(nv_MeterToDegr(&a, &pa)) || CL_IsError(nv_MeterToDegr(&b, &pb)) ||
      CL_IsError(nv_RouteAngle(&a, &b, &dCourse)) || CL_IsError(nv_CalcDistance(&pa, &pb, dCourse, &dNM))) {
    return false;
  }
  if (pdCourse != nullptr) *pdCourse = nv_RoundTo360(dCourse);
  if (pdMetres != nullptr) *pdMetres = dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES);
  return true;
}
double bearing(const POINT &a, const POINT &b) {
  double d = 0;
  rhumb(a, b, &d, nullptr);
  return d;
}
double distance(const POINT &a, const POINT &b) {
  double d = 0;
  rhumb(a, b, nullptr, &d);
  return d;
}
double rad(double dDeg) { return dDeg * M_PI / 180.0; }
double mod360(double d) { return std::fmod(d + 360.0, 360.0); }

// lrint(d / v) when v > 0 and the answer lies within 99 h 59 min, else unknown; the test comes before the
// rounding, whose answer is unspecified outside the integer range.
S32 timeTo(double dDistance, double dVelocity) {
  if (!(dVelocity > 0.0)) return kTimeUnknown;
  const double t = dDistance / dVelocity;
  if (!(t <= kTimeLimit + 0.5) || t < 0.0) return kTimeUnknown;
  const long n = std::lrint(t);
  return n > kTimeLimit ? kTimeUnknown : static_cast<S32>(n);
}

// The waypoint's position when the link names a stored waypoint; caller holds RES_NAV_DATA or not (copied).
bool waypointPoint(U32 u32Link, POINT *pPt) {
  if (!NAV_bIsWaypointLink(u32Link)) return false;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *p = T_NAV_pGetWaypoint(u32Link);
  const bool bExists = p != nullptr && p->u8Status != WP_STATUS_FREE;
  if (bExists) *pPt = p->pt;
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bExists;
}

void trackingMemoryCheck(const NAV_TASK_STATE &s, U32 u32Interval) {
  const U32 u32Room = kTrackPointsMax - s.tCurrentTrack.sHeader.u16Count;
  if (static_cast<U64>(u32Room) * u32Interval >= 600) {
    s_u.bTrackingMemoryWarning = FALSE;
  } else if (!s_u.bTrackingMemoryWarning) {
    U_VIEW_bRegisterLayer(T_NAV_vTrackMemoryWarning, INFO_TRACKING_MEMORY_WARNING_LAYER, USED_BY_ALL, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    s_u.bTrackingMemoryWarning = TRUE;
    s_u.bTrackingMemoryWarningDisplayed = TRUE;
    s_u.u8WarningTicks = 0;
    return;
  }
  if (s_u.bTrackingMemoryWarningDisplayed && ++s_u.u8WarningTicks > 10) {
    U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
    s_u.bTrackingMemoryWarningDisplayed = FALSE;
    U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
  }
}

// Takes a point when the boat is more than 'SNTD' from the last one; never waits for the lock.
void recordPoint(NAV_TASK_STATE &s, const POINT &ptBoat, U32 u32State) {
  TRACK &t = s.tCurrentTrack;
  const POINT ptLast = t.sHeader.u16Count != 0 ? t.sHeader.ptLast : POINT{0, 0};
  const POINT d{static_cast<S32>(nv_WrapX(static_cast<S64>(ptLast.x) - ptBoat.x)),
                static_cast<S32>(static_cast<S64>(ptLast.y) - ptBoat.y)};
  float fMinDist = 5.0f;
  fetchFloat("SNTD", &fMinDist);
  const S32 nThreshold = static_cast<S32>(std::lrint(fMinDist * U_NAV_u16ScalingMMPerKm(ptBoat.y)) / 1024);
  if (U_NAV_bDistanceLessThanOrEqual(d, nThreshold)) return;
  const BOOLEAN bGap = s_u.bAddPowerOnGapPoint;
  const U16 u16Depth = T_NAV_u16GetDepth();
  s_u.u32TrackTicks = 0;
  // The gap stays due when the point is skipped, so the next one still starts it.
  if (L_MUTEX_Lock(RES_NAV_DATA) != 0) return;
  s_u.bAddPowerOnGapPoint = FALSE;
  if (s.bTrackEnable) {
    const U32 u32OldFirst = t.sHeader.u16FirstDelta, u32OldCount = t.sHeader.u16Count;
    U_NAV_vAddTrackPoint(&t, ptBoat, u16Depth, bGap);
    if (s.u32PreviousSystemState != 11 && u32State == 3 && t.sHeader.u16Count >= 2 && u32OldCount >= 1) {
      const U32 u32FirstNew = (u32OldFirst + u32OldCount - 1) % NAV_TRACK_DELTAS;
      const U32 u32LastNew = (t.sHeader.u16FirstDelta + t.sHeader.u16Count - 2u) % NAV_TRACK_DELTAS;
      // A marker pair goes to the files in one call with the step after it.
      for (U32 i = u32FirstNew;;) {
        const BOOLEAN bPair = U_NAV_bTrackDeltaIsGapPoint(&t, static_cast<U16>(i));
        T_NAV_NVRAM_vAddCurrentTrackPoint(&t, static_cast<U16>(i), static_cast<U16>(u32LastNew), bPair);
        const U32 nNext = bPair ? 3 : 1;
        bool bDone = false;
        for (U32 k = 0; k < nNext && !bDone; ++k) {
          bDone = i == u32LastNew;
          i = (i + 1) % NAV_TRACK_DELTAS;
        }
        if (bDone) break;
      }
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void trackStep(NAV_TASK_STATE &s, const POINT &ptBoat, U32 u32State) {
  U32 u32Playback = 0;
  if (u32State == 11 && fetchU32("CPSP", &u32Playback) &&
      (u32Playback == 2 || u32Playback == 3 || u32Playback == 4 || u32Playback == 5 || u32Playback == 12)) {
    if (L_MUTEX_Lock(RES_NAV_DATA) != 0) return;
    U_NAV_bRemoveTrackPoint(&s.tCurrentTrack, ptBoat);
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  U32 u32Mode = 0;
  if (fetchU32("IPMD", &u32Mode) && u32Mode == 9) {
    s_u.bFTCNavOn = TRUE;
    s_u.bAddPowerOnGapPoint = TRUE;
  } else {
    s_u.bFTCNavOn = FALSE;
  }
  ++s_u.u32TrackTicks;
  U32 u32Interval = 0, u32Fix = 0;
  if (!fetchU32("SNTI", &u32Interval) || s_u.bFTCNavOn || s_u.u32TrackTicks < u32Interval ||
      !fetchU32("IPFI", &u32Fix, true) || u32Fix == 0) {
    return;
  }
  trackingMemoryCheck(s, u32Interval);
  recordPoint(s, ptBoat, u32State);
}

struct NavValues {
  bool bNavigating = false;
  bool bOffCourse = false, bPast = false, bArrival = false, bAlarmsNeeded = true;
};

// Steps 8 and 9: the navigation values and the alarms; false when not navigating (or a key is missing).
bool navigate(NAV_TASK_STATE &s, const POINT &ptBoat, bool bPath, bool bDrift, U32 u32Nip) {
  const bool bPilot = isTrue("IPNO");
  float fOffLimit = 0, fArrLimit = 0, fSog = 0, fHdg = 0, fTrk = 0;
  U32 u32Dest = 0;
  BOOLEAN bContinuous = FALSE, bCompleted = FALSE;
  if (!fetchFloat(bPilot ? "SIOC" : "SNAO", &fOffLimit) || !fetchFloat(bPilot ? "SIAA" : "SNAA", &fArrLimit) ||
      !fetchU32("IDWP", &u32Dest) || !fetchFloat("ITRK", &fTrk) || !fetchFloat("ISOG", &fSog, true) ||
      !fetchFloat("IHDG", &fHdg, true) || !fetchBool("SNCM", &bContinuous) || !fetchBool("CCNC", &bCompleted)) {
    return false;
  }
  float fHdc = 0;
  if (fetchFloat("IHDC", &fHdc)) fHdg = fHdc;
  const double HDG = fHdg, SOG = fSog, TRK = fTrk;
  POINT ptTarget{};
  double BRG = 0, D = 0, DTG = 0;
  if (bPath) {
    BRG = T_VANTREL_u32GetVantrelBearingDeg();
    T_VANTREL_vGetWendrixTargetPt(&ptTarget);
    D = distance(ptBoat, ptTarget);
    DTG = dConvertToInternal(T_VANTREL_u32GetVantrelRemainDistFt(), D_DISTANCE, U_FEET);
  } else {
    POINT ptDest{};
    if (!waypointPoint(u32Dest, &ptDest)) return false;
    rhumb(ptBoat, ptDest, &BRG, &D);
    DTG = D;
    ptTarget = ptDest;
  }
  putFloat("IBRG", BRG, D_HEADING);
  putFloat("IDTG", DTG, D_DISTANCE);
  const double XTE = std::sin(rad(mod360(TRK - BRG))) * D;
  putFloat("IXTE", XTE, D_DISTANCE);
  const double DCV = SOG * std::cos(rad(mod360(HDG - BRG)));
  putFloat("IDCV", DCV, D_SPEED);
  const S32 nTTG = timeTo(DTG, DCV);
  putS32("ITTG", nTTG, D_TIME);
  bool bArrival = fArrLimit > DTG;
  const double R = mod360(TRK - BRG);
  bool bPast = R >= 90.0 && R <= 270.0;
  bool bAlarmsNeeded = true;
  const ROUTE *pRoute = &s.tCurrentRoute;
  if (bContinuous && u32Nip + 1 == pRoute->nCount) {
    bCompleted = (bCompleted || bArrival || bPast) ? TRUE : FALSE;
    bArrival = bPast = false;
    bAlarmsNeeded = false;
  } else {
    if (bPilot) {
      if (u32Nip != 0) {
        if (u32Nip + 1 == pRoute->nCount) {
          bPast = false;
        } else {
          bPast = bArrival = false;
        }
      } else if (bArrival) {
        bPast = false;
        bArrival = bPath;
      } else {
        bPast = false;
      }
    }
    putBool("IACE", bArrival ? TRUE : FALSE);
    putBool("IPPD", bPast ? TRUE : FALSE);
  }
  putBool("CCNC", bCompleted);
  // Distance to the final point.
  double IDTF = DTG;
  if (!bPath) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    for (U32 i = u32Nip; i + 1 < pRoute->nCount && i + 1 < NAV_ROUTE_POINTS; ++i) {
      const U16 a = pRoute->anWaypoint[i], b = pRoute->anWaypoint[i + 1];
      const WAYPOINT *pA = NAV_bIsWaypointLink(a) ? T_NAV_pGetWaypoint(a) : nullptr;
      const WAYPOINT *pB = NAV_bIsWaypointLink(b) ? T_NAV_pGetWaypoint(b) : nullptr;
      if (pA == nullptr || pA->u8Status == WP_STATUS_FREE || pB == nullptr || pB->u8Status == WP_STATUS_FREE) continue;
      IDTF += distance(pA->pt, pB->pt);
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  putFloat("IDTF", IDTF, D_DISTANCE);
  const S32 nTTF = timeTo(IDTF, DCV);
  putS32("ITTF", nTTF, D_TIME);
  // Course made good.
  if (bPath) {
    putFloat("ICMG", bearing(s.ptOWT, ptBoat), D_HEADING);
  } else {
    POINT ptOrigin{};
    if (u32Nip >= 1 && u32Nip - 1 < NAV_ROUTE_POINTS && waypointPoint(pRoute->anWaypoint[u32Nip - 1], &ptOrigin)) {
      putFloat("ICMG", bearing(ptOrigin, ptBoat), D_HEADING);
    }
  }
  const bool bMOB = s.u16MOBWaypoint != 0xFFFF;
  putFloat("IVMG", bMOB ? 0.0 : SOG * std::cos(rad(mod360(HDG - TRK))), D_SPEED);
  // Speed made good: progress from the leg's origin towards the target.
  double J = 0;
  {
    POINT ptEnd{};
    bool bTarget = bPath;
    if (bPath) {
      ptEnd = ptTarget;
    } else if (u32Nip < NAV_ROUTE_POINTS) {
      bTarget = waypointPoint(pRoute->anWaypoint[u32Nip], &ptEnd);
    }
    if (bTarget) {
      double A = 0, dMade = 0;
      rhumb(s.ptOWT, ptBoat, &A, &dMade);
      const double B = bearing(s.ptOWT, ptEnd);
      J = dMade * std::cos(rad(mod360(360.0 + B - A)));
    }
  }
  U32 u32Now = 0;
  fetchU32("IDTM", &u32Now);
  if (s.u32NavStartTime == 0) s.u32NavStartTime = u32Now;
  putS32("IETM", static_cast<S32>(u32Now - s.u32NavStartTime), D_TIME);
  const S64 t = static_cast<S64>(u32Now) - s.u32TimeOWT;
  if (J > 5.0 && t > 5) {
    putFloat("ISMG", J / static_cast<double>(t), D_SPEED);
  } else {
    H_DATABASE_vDeleteEntry(FCID("ISMG"));
  }
  putU32("IETA", nTTG == kTimeUnknown ? 0xFFFFFFFFu : u32Now + static_cast<U32>(nTTG), D_DATETIME);
  putU32("IETF", nTTF == kTimeUnknown ? 0xFFFFFFFFu : u32Now + static_cast<U32>(nTTF), D_DATETIME);
  if (bMOB) {
    putU32("MOBT", t > kTimeLimit || t < 0 ? 0xFFFFFFFFu : static_cast<U32>(t), D_LONG_TIME);
    return false;
  }
  // Off course.
  const double DTGTest = bPath ? D : DTG;
  const double L = fOffLimit;
  bool bOff = false;
  if (L != 0.0 && !T_VANTREL_bIsNavigationPaused()) {
    if (XTE < -L || XTE > L) bOff = true;
    if (!bAlarmsNeeded && R >= 90.0 && R <= 270.0 && L < DTGTest) bOff = true;
    POINT ptOrigin{};
    bool bOrigin = true;
    if (bPath) {
      T_VANTREL_vGetWendrixOriginPt(&ptOrigin);
    } else {
      U32 u32Origin = 0;
      bOrigin = fetchU32("IOWP", &u32Origin) && waypointPoint(u32Origin, &ptOrigin);
    }
    if (bOrigin) {
      double dToOrigin = 0, dCourse = 0;
      rhumb(ptBoat, ptOrigin, &dCourse, &dToOrigin);
      const double N = mod360(TRK - dCourse);
      if ((N < 90.0 || N > 270.0) && dToOrigin > L) bOff = true;
    }
  }
  if (bPilot) {
    T_NAV_vUpdateAlarms(FALSE, bDrift, bPast, FALSE, nullptr);
    T_NAV_vUpdateVantrelAlarms(bArrival, bOff && !bArrival);
  } else {
    T_NAV_vUpdateAlarms(bOff, bDrift, bPast, bArrival, T_NAV_vOnArrival);
  }
  return true;
}

// A path recorded without a fix: the error is raised once when the fix goes and withdrawn once when it returns
// (or the recording ends), not from the drawing, which would raise it anew on every frame.
void fixForRecording(const NAV_TASK_STATE &s, bool bFix) {
  const ST_NAV_WENDRIX_DATA &w = s.tNavWndxData;
  const bool bRecording = w.pWendrix != nullptr && w.eWndxType == WENDRIX_TYPE_RECORDING;
  if (bRecording && !bFix && !s_u.bFixRequiredShown) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    s_u.bFixRequiredShown = TRUE;
  } else if (s_u.bFixRequiredShown && (bFix || !bRecording)) {
    T_NAV_vClearNavUIError();
    s_u.bFixRequiredShown = FALSE;
  }
}

}  // namespace

NAV_DRAWN_ROUTE *NAV_pDrawnRoute(void) { return &s_u.tDrawn; }
void NAV_vSetZoomKeyDownTime(U32 u32Ms) { s_u.u32ZoomKeyDownTime = u32Ms; }
U32 NAV_u32ZoomKeyDownTime(void) { return s_u.u32ZoomKeyDownTime; }
void NAV_vSetPowerOnGapPoint(void) { s_u.bAddPowerOnGapPoint = TRUE; }
void NAV_UPDATE_vResetForTest(void) { s_u = UpdateState{}; }
BOOLEAN NAV_UPDATE_bTrackingWarningShown(void) { return s_u.bTrackingMemoryWarningDisplayed; }
BOOLEAN NAV_UPDATE_bTrackingWarningPendingAndShown(void) {
  return s_u.bTrackingMemoryWarning && s_u.bTrackingMemoryWarningDisplayed;
}
void NAV_UPDATE_vTrackingWarningRemoved(void) { s_u.bTrackingMemoryWarningDisplayed = FALSE; }
void NAV_UPDATE_vShowTrackingWarningForTest(void) {
  s_u.bTrackingMemoryWarning = TRUE;
  s_u.bTrackingMemoryWarningDisplayed = TRUE;
}

float T_NAV_fRadarDistanceBetweenPoints(POINT *pptA, POINT *pptB) {
  return static_cast<float>(distance(*pptA, *pptB));
}

void T_NAV_vHandleUpdateTimer(void) {
  NAV_TASK_STATE &s = NAV_state();
  U32 u32Now = 0;
  fetchU32("IDTM", &u32Now);
  if (s_u.u32ZoomKeyDownTime != 0 &&
      H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - s_u.u32ZoomKeyDownTime > 1799) {
    putBool("KZHD", TRUE);
    s_u.u32ZoomKeyDownTime = 0;
  }
  S32 nLat = 0, nLon = 0;
  const bool bFix = fetchS32("ILAT", &nLat, true) && fetchS32("ILON", &nLon, true) && nLat != 0 && nLon != 0;
  fixForRecording(s, bFix);
  if (!bFix) return;
  U32 u32State = 0;
  fetchU32("CCST", &u32State);
  if (u32State == 4 || u32State == 6) {
    NAV_vSimulationStep();
    fetchS32("ILAT", &nLat);
    fetchS32("ILON", &nLon);
  }
  POINT ptBoat{nLon, nLat};
  trackStep(s, ptBoat, u32State);

  U32 u32Mode = 0;
  const bool bPilot = isTrue("IPNO");
  const bool bPath = bPilot && fetchU32("IPMD", &u32Mode) && (u32Mode == 1 || u32Mode == 2);
  if (bPath) T_VANTREL_vGetWendrixCurrentPt(&ptBoat);

  U32 u32Nip = 0;
  fetchU32("INIP", &u32Nip);
  if (u32Nip != 0 && !bPilot) {
    if (s.fDistTraveled < 0.0f) {
      s.fDistTraveled = 0.0f;
    } else {
      s.fDistTraveled += static_cast<float>(distance(s_u.ptPrevBoat, ptBoat));
      putFloat("IDST", s.fDistTraveled, D_DISTANCE);
    }
    s_u.ptPrevBoat = ptBoat;
  } else {
    s.fDistTraveled = -1.0f;
  }

  bool bDrift = false;
  float fDriftLimit = 0;
  S32 nDriftLat = 0, nDriftLon = 0;
  if (fetchFloat("CNDA", &fDriftLimit) && fDriftLimit > 0.0f && fetchS32("IDLT", &nDriftLat) &&
      fetchS32("IDLN", &nDriftLon)) {
    bDrift = fDriftLimit < distance(ptBoat, POINT{nDriftLon, nDriftLat});
  }

  const bool bNavigated = (u32Nip != 0 || bPath) && navigate(s, ptBoat, bPath, bDrift, u32Nip);
  if (!bNavigated) T_NAV_vUpdateAlarms(FALSE, bDrift ? TRUE : FALSE, FALSE, FALSE, T_NAV_vOnArrival);
  if (bPilot && T_VANTREL_bIsNavigationPaused()) putS32("ITTG", 0, D_TIME);

  if (isTrue("SAIS")) {
    L_MUTEX_LockWait(RES_AIS_DATA);
    ais_DeviceInfo *pTarget = nullptr;
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pTarget);) {
      if (T_NMEA_bAisCheckTimeout(pTarget, static_cast<UINT>(i))) continue;  // removed: the next one moved here
      T_NAV_vUpdateAisAlarm(T_NMEA_bAisHasAlarm(pTarget), pTarget);
      ++i;
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
  }

  S32 nCurLat = 0, nCurLon = 0;
  if (isTrue("ICAC") && fetchS32("ICLT", &nCurLat) && fetchS32("ICLN", &nCurLon)) {
    const POINT ptCursor{nCurLon, nCurLat};
    T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &ptCursor);
  }
}

void T_NAV_vResetXTE(void) {
  NAV_TASK_STATE &s = NAV_state();
  L_MUTEX_LockWait(RES_NAV_DATA);
  U32 u32Nip = 0;
  S32 nLat = 0, nLon = 0;
  if (fetchU32("INIP", &u32Nip) && u32Nip != 0 && fetchS32("ILON", &nLon, true) && fetchS32("ILAT", &nLat, true)) {
    const POINT ptBoat{nLon, nLat};
    s_u.tDrawn.ptRecalcOrigin = ptBoat;
    s_u.tDrawn.bRecalc = TRUE;
    const U16 u16End = u32Nip < NAV_ROUTE_POINTS ? s.tCurrentRoute.anWaypoint[u32Nip] : NAV_LINK_NONE;
    const WAYPOINT *p = NAV_bIsWaypointLink(u16End) ? T_NAV_pGetWaypoint(u16End) : nullptr;
    if (p != nullptr) putFloat("ITRK", bearing(ptBoat, p->pt), D_HEADING);
  }
  NAV_DRAWN_ROUTE &r = s_u.tDrawn;
  if (r.nCount < NAV_DRAWN_ROUTE_POINTS) {
    for (U32 i = r.nCount; i > r.nTarget && i > 0; --i) r.aPoints[i] = r.aPoints[i - 1];
    ++r.nCount;
    if (r.nTarget < NAV_DRAWN_ROUTE_POINTS) r.aPoints[r.nTarget++] = r.ptRecalcOrigin;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
