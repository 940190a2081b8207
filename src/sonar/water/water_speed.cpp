// The speed task: water speed from the paddle wheel and the trip log.
#include "sonar/water/water_speed.h"

#include <iterator>
#include <mutex>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "platform/speed.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/model.h"
#include "ui/info/info_request.h"
#include "ui/menu/menu.h"

namespace {

constexpr U32 kPollMs = 1000;
constexpr U32 kStatePOS = 6;
constexpr U32 kStateInlineTest = 9;
constexpr U32 kStatePlayback = 11;
constexpr U32 kWaterSpeedTimeOut = 4;
// Three polls: at two, one poll late under load lapsed the speed just before the next one and its readout flashed.
constexpr U32 kSpeedTimeOut = 3;

const ARRAY_OF_STRING_PTRS Speed_Calibration = SAME22("Speed Calibration");
const ARRAY_OF_STRING_PTRS Water_Speed = SAME22("Water Speed");
const ARRAY_OF_STRING_PTRS Speed = SAME22("Speed");
const ARRAY_OF_STRING_PTRS Triplog = SAME22("Triplog");
const ARRAY_OF_STRING_PTRS Triplog_Reset = SAME22("Triplog Reset");
const ARRAY_OF_STRING_PTRS Units_Speed = SAME22("Units - Speed");
const ARRAY_OF_STRING_PTRS Units_Distance = SAME22("Units - Distance");
const ARRAY_OF_STRING_PTRS Percent_Text = SAME22("%");
const ARRAY_OF_STRING_PTRS Mph = SAME22("mph");
const ARRAY_OF_STRING_PTRS Kts = SAME22("kts");
const ARRAY_OF_STRING_PTRS Kph = SAME22("kph");
const ARRAY_OF_STRING_PTRS Statute_Miles = SAME22("Statute Miles");
const ARRAY_OF_STRING_PTRS Nautical_Miles = SAME22("Nautical Miles");
const ARRAY_OF_STRING_PTRS Meters_Kilometers = SAME22("Meters/Kilometers");
const ARRAY_OF_STRING_PTRS Meters_Nautical_Miles = SAME22("Meters/Nautical Miles");
const ARRAY_OF_STRING_PTRS Feet_Statute_Miles = SAME22("Feet/Statute Miles");
const ARRAY_OF_STRING_PTRS Feet_Nautical_Miles = SAME22("Feet/Nautical Miles");

const float fSpeedIncrement[10] = {1.25f, 1.0f, 0.75f, 0.5f, 0.25f, -0.25f, -0.5f, -0.75f, -1.0f, -1.25f};
const MENU_LIMITS speedCalLimits[] = {{U_NONE, -20.0f, 20.0f, 1.0f}};

const MENU_TITLE aDomUnitsSpeedTitles[] = {&Mph, &Kts};
const UNIT_TYPE aDomUnitsSpeedValues[] = {U_MPH, U_KNOTS};
const MENU_TITLE aIntUnitsSpeedTitles[] = {&Kph, &Mph, &Kts};
const UNIT_TYPE aIntUnitsSpeedValues[] = {U_KPH, U_MPH, U_KNOTS};
const MENU_TITLE aDomUnitsDistanceTitles[] = {&Statute_Miles, &Nautical_Miles};
const UNIT_TYPE aDomUnitsDistanceValues[] = {U_STAT_MILES, U_NAUT_MILES_FT};
const MENU_TITLE aIntUnitsDistanceTitles[] = {&Meters_Kilometers, &Meters_Nautical_Miles, &Feet_Statute_Miles,
                                              &Feet_Nautical_Miles};
const UNIT_TYPE aIntUnitsDistanceValues[] = {U_KM, U_NAUT_MILES_M, U_STAT_MILES, U_NAUT_MILES_FT};
// The menu takes the values as U32.
const U32 au32DomSpeed[] = {U_MPH, U_KNOTS};
const U32 au32IntSpeed[] = {U_KPH, U_MPH, U_KNOTS};
const U32 au32DomDistance[] = {U_STAT_MILES, U_NAUT_MILES_FT};
const U32 au32IntDistance[] = {U_KM, U_NAUT_MILES_M, U_STAT_MILES, U_NAUT_MILES_FT};

// The task's state. The trip distance and time are also cleared by the menu task's reset: both, and their
// settings items, change only under s_tripLock, so a reset is never lost between a poll's read and its write.
TIMER_INFO *s_pPollTimer = nullptr;
S32 s_s32SpeedCalibration = 0;
std::mutex s_tripLock;
float s_fTimeLogDistance = 0.0f;
U32 s_u32TimeLogTime = 0;
U32 s_nTicks = 0;
U32 s_nExcessTicks = 0;
BOOLEAN s_bPOS_mode = FALSE;
BOOLEAN s_bInlinetest_mode = FALSE;
BOOLEAN s_bRunning = FALSE;
BOOLEAN s_bFirstPaddleWheelDetected = FALSE;
BOOLEAN s_bWaterSpeedDetected = FALSE;
BOOLEAN s_bSpeedDetected = FALSE;
float fCurrentSpeedx10 = 4.0f;
U32 s_u32Random = 12345;
BOOLEAN (*s_pfnWheel)(float *) = nullptr;

U32 nowMs() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

bool fetchState(U32 *pu32State) { return H_DATABASE_bFetchU32(FCID("CCST"), pu32State, nullptr, nullptr); }

U32 nextRandom() {
  s_u32Random = s_u32Random * 1103515245u + 12345u;
  return (s_u32Random >> 16) & 0x7FFFu;
}

bool readWheel(float *pfSpeed) {
  return (s_pfnWheel != nullptr ? s_pfnWheel(pfSpeed) : H_SPEED_bGetSpeed(pfSpeed)) != FALSE;
}

float averageSpeed(float fDistance, U32 u32Time, U32 u32Excess) {
  if (u32Time == 0) return 0.0f;
  return fDistance / (static_cast<float>(u32Time) + 0.001f * static_cast<float>(u32Excess));
}

void handleWaterSpeedDetected(float fSpeed) {
  log_me("speed: water speed found, %.2f m/s", static_cast<double>(fSpeed));
  s_bWaterSpeedDetected = TRUE;
  U_MENU_bRegisterMainProgBarMenu(&Speed_Calibration, &Setup, MENU_SPEED_CALIBRATION, FCID("SCAS"), speedCalLimits,
                                  nullptr, nullptr, &Percent_Text, M_ADVANCED);
  H_DATABASE_bUpdateEverythingU32(FCID("BSTW"), FCID("ISTW"), P_NORMAL, D_FCID, Water_Speed, DB_NO_TIMEOUT);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), fSpeed, P_NORMAL, D_SPEED, Water_Speed, kWaterSpeedTimeOut);
}

void handleSpeedDetected(float fSpeed) {
  s_bSpeedDetected = TRUE;
  const bool bDomestic = MODEL_bDomesticModel();
  U_MENU_bRegisterMainSelectorMenu(&Units_Speed, &Setup, MENU_UNITS_SPEED, FCID("SUSP"), bDomestic ? 2 : 3,
                                   bDomestic ? aDomUnitsSpeedTitles : aIntUnitsSpeedTitles,
                                   bDomestic ? au32DomSpeed : au32IntSpeed, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&Units_Distance, &Setup, MENU_UNITS_DISTANCE, FCID("SUDS"), bDomestic ? 2 : 4,
                                   bDomestic ? aDomUnitsDistanceTitles : aIntUnitsDistanceTitles,
                                   bDomestic ? au32DomDistance : au32IntDistance, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&Triplog_Reset, &Setup, MENU_RESET_TRIP_LOG, T_SPEED_vResetTripLog, TRUE, M_BASIC);
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BTLX"), reinterpret_cast<void *>(&IBRF_vRenderTripLogInfoBox),
                                          P_NORMAL, D_POINTER, Triplog, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("BSPD"), FCID("ISPD"), P_NORMAL, D_FCID, Speed, DB_NO_TIMEOUT);
  BOOLEAN bShown = FALSE;
  if (s_bPOS_mode || !H_DATABASE_bFetchBoolean(FCID("SFSP"), &bShown, nullptr, nullptr) || !bShown) {
    if (U_INFO_bDisplayInInfoBox(FCID("BSPD"), 4)) {
      H_DATABASE_bUpdateEverythingBoolean(FCID("SFSP"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  std::lock_guard<std::mutex> lock(s_tripLock);
  s_nTicks = nowMs();
  s_nExcessTicks = 0;
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), fSpeed, P_NORMAL, D_SPEED, Speed, kSpeedTimeOut);
  DB_DATA_TYPE value{};
  const DB_ATTRIBUTES distance = {D_DISTANCE, nullptr, DB_NO_TIMEOUT};
  H_DATABASE_vReadOrSetDefault(FCID("STLD"), &value, P_NORMAL, &distance);
  s_fTimeLogDistance = value.fVal;
  value = DB_DATA_TYPE{};
  const DB_ATTRIBUTES time = {D_TIME, nullptr, DB_NO_TIMEOUT};
  H_DATABASE_vReadOrSetDefault(FCID("STLT"), &value, P_NORMAL, &time);
  s_u32TimeLogTime = value.u32Val;
  H_DATABASE_bUpdateEverythingFloat(FCID("ITLS"), averageSpeed(s_fTimeLogDistance, s_u32TimeLogTime, 0), P_NORMAL,
                                    D_SPEED, nullptr, DB_NO_TIMEOUT);
  log_me("speed: trip log started at %.3f m, %u s", static_cast<double>(s_fTimeLogDistance), s_u32TimeLogTime);
}

void integrate(float fSpeed) {
  std::lock_guard<std::mutex> lock(s_tripLock);
  const U32 u32Now = nowMs();
  const U32 e = H_TICK_u32ElapsedTime(s_nTicks, u32Now);
  s_nTicks = u32Now;
  s_nExcessTicks += e;
  s_fTimeLogDistance += fSpeed * 0.001f * static_cast<float>(e);
  if (s_nExcessTicks >= 1000) {
    s_u32TimeLogTime += (s_nExcessTicks - 1000) / 1000 + 1;
    s_nExcessTicks = (s_nExcessTicks - 1000) % 1000;
  }
  H_DATABASE_bUpdateValueFloat(FCID("ISPD"), fSpeed, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("STLD"), s_fTimeLogDistance, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("STLT"), s_u32TimeLogTime, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ITLS"), averageSpeed(s_fTimeLogDistance, s_u32TimeLogTime, s_nExcessTicks),
                               P_NORMAL);
}

// Domestic models offer only their own units: anything else stored becomes the default.
void checkDomesticUnits(FOURCHARID fcid, const UNIT_TYPE *peAllowed, U32 u32Count, UNIT_TYPE eDefault) {
  if (MODEL_bDomesticModel()) H_DATABASE_vCheckForValidUnits(fcid, peAllowed, u32Count, eDefault);
}

}  // namespace

void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel();
  H_DATABASE_bUpdateEverythingS32(FCID("SCAS"), 0, u32Priority, D_PERCENT, Speed_Calibration, DB_NO_TIMEOUT);
  checkDomesticUnits(FCID("SUDS"), aDomUnitsDistanceValues, std::size(aDomUnitsDistanceValues), U_STAT_MILES);
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), bDomestic ? U_STAT_MILES : U_KM, u32Priority, D_UNITS, nullptr,
                                  DB_NO_TIMEOUT);
  checkDomesticUnits(FCID("SUSP"), aDomUnitsSpeedValues, std::size(aDomUnitsSpeedValues), U_MPH);
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), bDomestic ? U_MPH : U_KPH, u32Priority, D_UNITS, nullptr,
                                  DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SFSP"), FALSE, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

float T_SPEED_fSimulateSpeed(void) {
  fCurrentSpeedx10 += fSpeedIncrement[nextRandom() % 10];
  if (fCurrentSpeedx10 > 9.9f || fCurrentSpeedx10 < 4.0f) fCurrentSpeedx10 = 4.0f;
  return fCurrentSpeedx10;
}

void T_SPEED_vPollSensor(void) {
  U32 u32State = 0;
  if (fetchState(&u32State) && u32State == kStatePlayback) return;
  float fWheel = 0.0f;
  bool bValid = readWheel(&fWheel);
  if (!bValid && s_bPOS_mode) {
    fWheel = T_SPEED_fSimulateSpeed();
    bValid = true;
  }
  if (s_bInlinetest_mode) s_bFirstPaddleWheelDetected = TRUE;
  float fWaterSpeed = 0.0f;
  if (bValid) {
    fWaterSpeed = fWheel * (1.0f + 0.01f * static_cast<float>(s_s32SpeedCalibration));
    if (!s_bFirstPaddleWheelDetected) {
      s_bFirstPaddleWheelDetected = TRUE;  // one reading confirms the wheel; the next is published
    } else if (!s_bWaterSpeedDetected) {
      handleWaterSpeedDetected(fWaterSpeed);
    } else {
      H_DATABASE_bUpdateValueFloat(FCID("ISTW"), fWaterSpeed, P_NORMAL);
    }
  } else {
    s_bFirstPaddleWheelDetected = FALSE;
  }
  float fSpeed = 0.0f;
  BOOLEAN bGpsValid = FALSE;
  if (!(H_DATABASE_bFetchFloat(FCID("ISOG"), &fSpeed, &bGpsValid, nullptr) && bGpsValid)) {
    if (!bValid) return;
    fSpeed = fWaterSpeed;
  }
  if (!s_bSpeedDetected) {
    handleSpeedDetected(fSpeed);
  } else {
    integrate(fSpeed);
  }
}

void T_SPEED_vTick(void) {
  if (!s_bRunning) {
    U32 u32State = 0;
    if (!fetchState(&u32State) || u32State != kStateInlineTest) return;
    s_bInlinetest_mode = TRUE;
    s_bPOS_mode = FALSE;
    s_bRunning = TRUE;
  }
  T_SPEED_vPollSensor();
}

void T_SPEED_vResetTripLog(void) {
  {
    std::lock_guard<std::mutex> lock(s_tripLock);
    s_fTimeLogDistance = 0.0f;
    s_u32TimeLogTime = 0;
    H_DATABASE_bUpdateValueFloat(FCID("STLD"), 0.0f, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("STLT"), 0, P_NORMAL);
  }
  log_me("speed: trip log reset");
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_SPEED_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TSPD"), M_SPEED, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Speed Task Maibox");
    U_RESET_vReset();
    return;
  }
  T_SPEED_vSetDefaultSettings(FALSE);
  S32 s32Calibration = 0;
  H_DATABASE_bFetchS32(FCID("SCAS"), &s32Calibration, nullptr, nullptr);
  s_s32SpeedCalibration = s32Calibration;
  if (!H_DATABASE_bRegisterForDataWithConditions(FCID("SCAS"), M_SPEED, TRUE, FALSE, FALSE)) {
    ERROR_error(__FILE__, __LINE__, "T_SPEED: Database problem");
    U_RESET_vReset();
    return;
  }
  H_SPEED_vInit();
  if (s_pPollTimer == nullptr) s_pPollTimer = L_TIMER_Allocate();
  if (s_pPollTimer == nullptr || L_TIMER_Start(s_pPollTimer, kPollMs, kPollMs, SEMA_TIMER_SPEED) == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_SPEED: no poll timer");
    U_RESET_vReset();
  }
}

void T_SPEED_vHandleMessage(void *pvMsg) {
  if (pvMsg == nullptr) return;
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (s_pPollTimer != nullptr) {
        L_TIMER_Stop(s_pPollTimer);
        L_TIMER_Release(s_pPollTimer);
        s_pPollTimer = nullptr;
      }
      break;
    case CMD_ID_NEW_DATA: {
      const auto *pData = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
      if (pData->FourCharId == FCID("SCAS")) s_s32SpeedCalibration = pData->dbValue.s32Val;
      if (pData->FourCharId == FCID("CCST")) s_bPOS_mode = pData->dbValue.u32Val == kStatePOS ? TRUE : FALSE;
      break;
    }
    case CMD_ID_RESET_POS:
      T_SPEED_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM: {
      U32 u32State = 0;
      if (!s_bRunning && fetchState(&u32State)) {
        s_bInlinetest_mode = u32State == kStateInlineTest ? TRUE : FALSE;
        s_bPOS_mode = u32State == kStatePOS ? TRUE : FALSE;
        s_bRunning = TRUE;
      }
      H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_SPEED, TRUE, FALSE, FALSE);
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_SPEED_vMain(void) {
  T_SPEED_vInit();
  const SEMA aWait[] = {SEMA_MBOX_SPEED, SEMA_TIMER_SPEED, 0};
  for (;;) {
    const ERC erc = L_SEMA_WaitMultiple(aWait);
    while (void *pvMsg = L_MBOX_Receive(M_SPEED)) T_SPEED_vHandleMessage(pvMsg);
    // Only a running timer ticks; after shutdown the messages are still taken.
    if (erc == SEMA_TIMER_SPEED && s_pPollTimer != nullptr) T_SPEED_vTick();
  }
}

void T_SPEED_vSetWheelForTest(BOOLEAN (*pfnWheel)(float *pfSpeed)) { s_pfnWheel = pfnWheel; }

U32 T_SPEED_u32UncountedMsForTest(void) {
  std::lock_guard<std::mutex> lock(s_tripLock);
  return s_nExcessTicks;
}

void T_SPEED_vResetForTest(void) {
  std::lock_guard<std::mutex> lock(s_tripLock);
  s_s32SpeedCalibration = 0;
  s_fTimeLogDistance = 0.0f;
  s_u32TimeLogTime = 0;
  s_nTicks = 0;
  s_nExcessTicks = 0;
  s_bPOS_mode = FALSE;
  s_bInlinetest_mode = FALSE;
  s_bRunning = FALSE;
  s_bFirstPaddleWheelDetected = FALSE;
  s_bWaterSpeedDetected = FALSE;
  s_bSpeedDetected = FALSE;
  fCurrentSpeedx10 = 4.0f;
  s_u32Random = 12345;
}
