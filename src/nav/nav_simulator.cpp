// The boat simulator.
#include "nav/nav_simulator.h"

#include <cmath>

#include "chartlib/nav/nv_navig.h"
#include "kernel/error.h"
#include "kernel/kernel_defs.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/nav_update.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nmea/ais/ais_nmea.h"
#include "nav/track.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "settings/language.h"
#include "util/datum.h"
#include "util/geomag.h"

const ARRAY_OF_STRING_PTRS Set_Simulation_Position_Note = SAME22(
    "Exit menu mode and move the cursor to the position where you would like the simulation to begin, then "
    "select \"Set Simulation Position\" again.");

namespace {

typedef struct {
  float fAcceleration;
  float fSpeedLimit;
  POINT ptAimpoint;
} SIMULATION_STEP;

const SIMULATION_STEP s_BoatSimulatorAimPoints[4] = {
    {0.1f, 2.5f, {0, 1000}}, {-0.05f, 2.0f, {-1000, 1000}}, {0.1f, 2.5f, {-1000, 0}}, {-0.1f, 2.5f, {0, 0}}};
const S32 kRudderAdjust[8] = {0, -7, -15, -7, 0, 7, 15, 7};
// 34 deg 19.5' N, 83 deg 57.5' W.
constexpr double kStartLat = 34.0 + 19.5 / 60.0;
constexpr double kStartLon = -(83.0 + 57.5 / 60.0);
constexpr U32 kSimulatedDateTime = 1213461000;

struct SimState {
  BOAT_DESCRIPTOR tBoat{};
  POINT ptStart{};
  POINT ptAim{};
  U32 u32Index = 0;
  BOOLEAN bSquare = TRUE;
  POINT ptSavedAim{};
  U32 u32SavedIndex = 0;
  BOOLEAN bNavigating = FALSE;
  U32 u32RudderIndex = 0;
  U32 u32LastStepMs = 0;
};
SimState s_sim;

void putU32(const char *pcKey, U32 u, DATA_TYPE e) {
  H_DATABASE_bUpdateEverythingU32(NAV_fcid(pcKey), u, P_NORMAL, e, nullptr, DB_NO_TIMEOUT);
}
void putS32(const char *pcKey, S32 s, DATA_TYPE e) {
  H_DATABASE_bUpdateEverythingS32(NAV_fcid(pcKey), s, P_NORMAL, e, nullptr, DB_NO_TIMEOUT);
}
void putFloat(const char *pcKey, double d, DATA_TYPE e) {
  H_DATABASE_bUpdateEverythingFloat(NAV_fcid(pcKey), static_cast<float>(d), P_NORMAL, e, nullptr, DB_NO_TIMEOUT);
}

// Degrees on the configured datum, when one is set.
void toDatum(double *pdLat, double *pdLon) {
  U32 u32Datum = 0;
  if (!H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) return;
  double dLat = *pdLat, dLon = *pdLon;
  WGS84_2_Datum(*pdLat, *pdLon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  *pdLat = dLat;
  *pdLon = dLon;
}

}  // namespace

BOAT_DESCRIPTOR *NAV_SIM_pBoat(void) { return &s_sim.tBoat; }
POINT NAV_SIM_ptAim(void) { return s_sim.ptAim; }
U32 NAV_SIM_u32AimIndex(void) { return s_sim.u32Index; }
void NAV_SIM_vResetForTest(void) { s_sim = SimState{}; }

void T_NAV_vInitSimulation(void) {
  U32 u32Now = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr);
  S32 nLat = 0, nLon = 0;
  POSITION pos{kStartLat, kStartLon};
  POINT ptStart{};
  if (H_DATABASE_bFetchS32(FCID("SNLT"), &nLat, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(FCID("SNLN"), &nLon, nullptr, nullptr)) {
    ptStart = POINT{nLon, nLat};
    nv_MeterToDegr(&ptStart, &pos);
  } else {
    nv_DegrToMeter(&pos, &ptStart);
  }
  s_sim.ptStart = ptStart;
  s_sim.ptAim = POINT{ptStart.x, ptStart.y + 1000};
  BOAT_DESCRIPTOR &b = s_sim.tBoat;
  b.fHeadingDegrees = 90.0;
  b.fSpeedMetresPerSecond = 0.0f;
  b.fSpeedLimitMetresPerSecond = 2.5f;
  b.fTurnGain = 0.2f;
  b.fRudderAngle = 0.0f;
  b.fAccelerationMetresPerSecondPerSecond = 0.1f;
  b.CurrentPositionDoubleMM.dX = ptStart.x;
  b.CurrentPositionDoubleMM.dY = ptStart.y;
  s_sim.u32LastStepMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  double dLat = pos.lat, dLon = pos.lon;
  toDatum(&dLat, &dLon);
  putU32("IPFI", 2, D_UNKNOWN);
  static const U32 kSatellites[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                                     0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
  const char *const kSatKeys[9] = {"ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6", "ISA7", "ISA8", "ISA9"};
  for (U32 i = 0; i < 9; ++i) putU32(kSatKeys[i], kSatellites[i], D_UNKNOWN);
  putU32("IGSM", 3, D_UNKNOWN);
  putFloat("IHDP", 1.0, D_FLOAT);
  putFloat("IEPE", 5.3, D_DISTANCE);
  putFloat("IALT", 330.0, D_DEPTH);
  putS32("ILAT", ptStart.y, D_POSITION_LAT_MM);
  putS32("ILON", ptStart.x, D_POSITION_LON_MM);
  putU32("CGPS", 6, D_UNKNOWN);
  putFloat("ILTD", dLat, D_POSITION_LAT);
  putFloat("ILND", dLon, D_POSITION_LON);
  putS32("ICLT", ptStart.y, D_POSITION_LAT_MM);
  putS32("ICLN", ptStart.x, D_POSITION_LON_MM);
  putFloat("ICTD", dLat, D_POSITION_LAT);
  putFloat("ICND", dLon, D_POSITION_LON);
  putFloat("IHDG", 0.0, D_HEADING);
  putFloat("ISOG", 0.0, D_SPEED);
  putFloat("IMGV", dMagneticVariation(0.0, pos.lat, pos.lon, u32Now), D_FLOAT);
  putU32("IDTM", kSimulatedDateTime, D_DATETIME);
}

void T_NAV_vSetSimulateSquare(BOOLEAN bSquare, U32 u32AimIndex) {
  SimState &m = s_sim;
  m.bSquare = bSquare;
  m.u32Index = u32AimIndex % 4;
  m.ptAim = POINT{m.ptStart.x + s_BoatSimulatorAimPoints[m.u32Index].ptAimpoint.x,
                  m.ptStart.y + s_BoatSimulatorAimPoints[m.u32Index].ptAimpoint.y};
  // Saved too: a navigation the reset ended would otherwise send the boat back to its last destination.
  m.u32SavedIndex = m.u32Index;
  m.ptSavedAim = m.ptAim;
}

void T_NAV_vSetBoatSimulationStartPosition(void) {
  BOOLEAN bActive = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) || !bActive) {
    T_NAV_vSetNavUINote(&Set_Simulation_Position_Note, nullptr, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr)) {
    // Every cursor activation writes both and they never time out: this is a broken invariant.
    ERROR_error(__FILE__, __LINE__, "Cursor position unknown");
    U_RESET_vReset();
  }
  H_DATABASE_bUpdateValueS32(FCID("SNLT"), nLat, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SNLN"), nLon, P_NORMAL);
  U32 u32State = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  if (u32State == 4 || u32State == 6) T_NAV_vInitSimulation();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void NAV_vSimulationStep(void) {
  float fSog = 0, fHdg = 0;
  U32 u32Now = 0;
  if (!H_DATABASE_bFetchFloat(FCID("ISOG"), &fSog, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHdg, nullptr, nullptr) ||
      !H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr)) {
    return;
  }
  SimState &m = s_sim;
  BOAT_DESCRIPTOR &b = m.tBoat;
  const POINT ptBoat{static_cast<S32>(nv_WrapX(std::lrint(b.CurrentPositionDoubleMM.dX))),
                     NAV_s32ClampY(std::lrint(b.CurrentPositionDoubleMM.dY))};
  // 1. Aim.
  U32 u32Nip = 0, u32Dest = 0;
  const bool bNavigating = H_DATABASE_bFetchU32(FCID("INIP"), &u32Nip, nullptr, nullptr) && u32Nip != 0;
  if (bNavigating) {
    H_DATABASE_bFetchU32(FCID("IDWP"), &u32Dest, nullptr, nullptr);
    T_NAV_vCopyWaypointPoint(u32Dest, &m.ptAim);
    m.u32Index = m.u32SavedIndex;
    m.ptSavedAim = m.ptAim;
    b.fSpeedMetresPerSecond = b.fSpeedLimitMetresPerSecond = 2.5f;
    b.fAccelerationMetresPerSecondPerSecond = 0.0f;
    m.bNavigating = TRUE;
    m.bSquare = FALSE;
  } else {
    if (m.bNavigating) {
      m.ptAim = m.ptSavedAim;
      m.u32Index = m.u32SavedIndex;
      m.bNavigating = FALSE;
    }
    POINT ptHere = ptBoat, ptAim = m.ptAim;
    if (m.bSquare && T_NAV_fDistanceBetweenPoints(&ptHere, &ptAim) < 15.0f) {
      m.u32Index = (m.u32Index + 1) % 4;
      const SIMULATION_STEP &st = s_BoatSimulatorAimPoints[m.u32Index];
      m.ptAim = POINT{m.ptStart.x + st.ptAimpoint.x, m.ptStart.y + st.ptAimpoint.y};
      m.ptSavedAim = m.ptAim;
      m.u32SavedIndex = m.u32Index;
      b.fSpeedLimitMetresPerSecond = st.fSpeedLimit;
      b.fAccelerationMetresPerSecondPerSecond = st.fAcceleration;
    }
  }
  // 2. Rudder, the short way round.
  DOUBLE dCourse = 0;
  nv_RouteAngle(&ptBoat, &m.ptAim, &dCourse);
  double d = dCourse - b.fHeadingDegrees;
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  const float fSpeed = b.fSpeedMetresPerSecond;
  if (fSpeed == 0.0f) {
    b.fRudderAngle = 0.0f;
  } else {
    b.fRudderAngle = static_cast<float>(std::fmax(-20.0, std::fmin(20.0, d / (fSpeed * b.fTurnGain))));
  }
  // 3. Weave while navigating, 4 s of every 20 s.
  if (bNavigating && H_TICK_u32ReadFreeRunningTimerInMilliSeconds() % 20000 < 4000) {
    m.u32RudderIndex = (m.u32RudderIndex + 1) % 8;
    b.fRudderAngle += static_cast<float>(kRudderAdjust[m.u32RudderIndex]);
  }
  // 4-7. Move, turn (with the speed before this step's acceleration), accelerate.
  const double dt = L_TIMER_GetElapsed(&m.u32LastStepMs) * 0.001;
  const double s = fSpeed * (1.0 / 1024.0) * dt *
                   U_NAV_u16ScalingMMPerKm(static_cast<S32>(std::lrint(b.CurrentPositionDoubleMM.dY)));
  const double dHeading = b.fHeadingDegrees * M_PI / 180.0;
  b.CurrentPositionDoubleMM.dX += s * std::sin(dHeading);
  b.CurrentPositionDoubleMM.dY += s * std::cos(dHeading);
  b.fHeadingDegrees = std::fmod(360.0 + b.fHeadingDegrees + fSpeed * b.fTurnGain * b.fRudderAngle, 360.0);
  b.fSpeedMetresPerSecond = static_cast<float>(b.fSpeedMetresPerSecond + dt * b.fAccelerationMetresPerSecondPerSecond);
  if (b.fAccelerationMetresPerSecondPerSecond > 0.0f) {
    b.fSpeedMetresPerSecond = std::fmin(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);
  } else {
    b.fSpeedMetresPerSecond = std::fmax(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);
  }
  // 8. Publish as the receiver would.
  putFloat("ISOG", b.fSpeedMetresPerSecond, D_SPEED);
  putFloat("IHDG", b.fHeadingDegrees, D_HEADING);
  const POINT ptNew{static_cast<S32>(nv_WrapX(std::lrint(b.CurrentPositionDoubleMM.dX))),
                    static_cast<S32>(std::lrint(b.CurrentPositionDoubleMM.dY))};
  putS32("ILAT", ptNew.y, D_POSITION_LAT_MM);
  putS32("ILON", ptNew.x, D_POSITION_LON_MM);
  POSITION pos{};
  nv_MeterToDegr(&ptNew, &pos);
  putFloat("IMGV", dMagneticVariation(0.0, pos.lat, pos.lon, u32Now), D_FLOAT);
  double dLat = pos.lat, dLon = pos.lon;
  toDatum(&dLat, &dLon);
  putFloat("ILTD", dLat, D_POSITION_LAT);
  putFloat("ILND", dLon, D_POSITION_LON);
  putU32("IDTM", u32Now + 1, D_DATETIME);
  // 9. Views that show the boat.
  if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) {
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else if (T_RADAR_bIsMyRadarView(static_cast<LAYER_ID>(-3), static_cast<SPLIT_WINDOW_TYPE>(-3))) {
    T_RADAR_vUpdateCursorPosition();
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
}
