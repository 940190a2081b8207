// The water temperature task: start-up, raw readings, publishing, settings and the menus of the sensor slots.
// The alarms live in water_temp_alarm.cpp.
#include "sonar/water/water_temp.h"

#include <algorithm>
#include <atomic>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "settings/model.h"
#include "sonar/water/temp_stream.h"
#include "sonar/water/water_temp_internal.h"
#include "sonar/water/water_temp_table.h"
#include "ui/info/info_request.h"
#include "ui/menu/menu.h"

namespace {

constexpr U32 kStartDelayMs = 5000;
constexpr float kPublishLow = -20.0f;
constexpr float kPublishHigh = 80.0f;
constexpr U32 kNetworkSlots = 4;

const ARRAY_OF_STRING_PTRS Temperature = SAME22("Temperature");
const ARRAY_OF_STRING_PTRS Aux_Temperature = SAME22("Aux. Temperature");
const ARRAY_OF_STRING_PTRS Temp_1 = SAME22("Temp.1");
const ARRAY_OF_STRING_PTRS Temp_2 = SAME22("Temp.2");
const ARRAY_OF_STRING_PTRS Temp_3 = SAME22("Temp.3");
const ARRAY_OF_STRING_PTRS Temp_4 = SAME22("Temp.4");
const ARRAY_OF_STRING_PTRS Remote_Temp = SAME22("Remote Temp");
const ARRAY_OF_STRING_PTRS Remote_Aux_Temp = SAME22("Remote Aux Temp");
const ARRAY_OF_STRING_PTRS Temp_Offset = SAME22("Temp. Offset");
const ARRAY_OF_STRING_PTRS Aux_Temp_Offset = SAME22("Aux. Temp. Offset");
const ARRAY_OF_STRING_PTRS Units_Temp = SAME22("Units - Temp");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const ARRAY_OF_STRING_PTRS Degree_Text = SAME22("\xBA");
const ARRAY_OF_STRING_PTRS Celsius_Text = SAME22("\xBA" "C");
const ARRAY_OF_STRING_PTRS Fahrenheit_Text = SAME22("\xBA" "F");

const MENU_LIMITS s_sTempLimits[] = {
    {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f}, {U_CELSIUS, 0.0f, 50.0f, 1.0f}, {U_NONE, 0.0f, 0.0f, 0.0f}};
const MENU_LIMITS s_sTempOffsetLimits[] = {{U_NONE, -10.0f, 10.0f, 0.5f}};
const MENU_TITLE s_apUnitsChoices[] = {&Celsius_Text, &Fahrenheit_Text};
const U32 s_au32UnitsValues[] = {U_CELSIUS, U_FAHRENHEIT};

const FOURCHARID s_afcidNetworkChoice[kNetworkSlots] = {FCID("BTMP"), FCID("BTMX"), FCID("BRTP"), FCID("BRTX")};
const FOURCHARID s_afcidNetworkSource[kNetworkSlots] = {FCID("SNT1"), FCID("SNT2"), FCID("SNT3"), FCID("SNT4")};

struct SLOT_SETUP {
  FOURCHARID fcidInfo;
  FOURCHARID fcidAlarm;
  FOURCHARID fcidOffset;
  const ARRAY_OF_STRING_PTRS *pName;
  U16 u16FirstStep;
};
const SLOT_SETUP s_asSetup[NUMBER_OF_SENSORS] = {
    {FCID("ITMT"), FCID("SATM"), FCID("SCAT"), &Temperature, 34},
    {FCID("ITMS"), FCID("SATM"), FCID("SCAT"), &Temperature, 0},
    {FCID("IRTP"), FCID("SRTM"), 0, &Temperature, 0},
    {FCID("IRTS"), FCID("SRTX"), 0, &Temperature, 0},
    {FCID("ITMT"), FCID("SATM"), 0, &Temp_1, 34},
    {FCID("ITMS"), FCID("SATX"), 0, &Temp_2, 34},
    {FCID("IRTP"), FCID("SRTM"), 0, &Temp_3, 34},
    {FCID("IRTS"), FCID("SRTX"), 0, &Temp_4, 34},
};

// Owned by the task; T_TEMP_bIsSensorPresent reads the found flags from other tasks.
TEMP_SENSOR_CONTROL s_sTempControl[NUMBER_OF_SENSORS];
std::atomic<BOOLEAN> s_abFound[NUMBER_OF_SENSORS];
BOOLEAN s_bPOS_mode = FALSE;
BOOLEAN s_bStartDelayComplete = FALSE;
BOOLEAN s_bNetworkFound = FALSE;
U32 s_u32NetworkTempCount = 0;
U32 s_StartTimeStamp = 0;
int nInitializedCount = 0;
BOOLEAN s_bShutDown = FALSE;

U32 nowMs() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

U32 fetchU32(FOURCHARID fcid, U32 u32Default) {
  U32 u32 = u32Default;
  H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
  return u32;
}

float fetchFloat(FOURCHARID fcid) {
  float f = 0.0f;
  H_DATABASE_bFetchFloat(fcid, &f, nullptr, nullptr);
  return f;
}

BOOLEAN fetchTrue(FOURCHARID fcid) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) && b;
}

void watch(FOURCHARID fcid) { H_DATABASE_bRegisterForDataWithConditions(fcid, M_WTEMP, TRUE, FALSE, FALSE); }
void watchAll(FOURCHARID fcid) { H_DATABASE_bRegisterForDataWithConditions(fcid, M_WTEMP, TRUE, TRUE, TRUE); }

void setFound(int nSlot, BOOLEAN bFound) {
  s_sTempControl[nSlot].bSensorFound = bFound;
  s_abFound[nSlot] = bFound;
}

void writeChoice(FOURCHARID fcidChoice, FOURCHARID fcidItem, const ARRAY_OF_STRING_PTRS &name) {
  H_DATABASE_bUpdateEverythingU32(fcidChoice, fcidItem, P_NORMAL, D_FCID, name, DB_NO_TIMEOUT);
}

void alarmSlider(const ARRAY_OF_STRING_PTRS &title, MENU_PRIORITY id, FOURCHARID fcid) {
  U_MENU_bRegisterMainSliderMenu(&title, &Alarms, id, fcid, s_sTempLimits, &Off_Text, nullptr, nullptr, M_BASIC);
}

void offsetSlider(const ARRAY_OF_STRING_PTRS &title, FOURCHARID fcid) {
  U_MENU_bRegisterMainSliderMenu(&title, &Setup, MENU_TEMP_OFFSET, fcid, s_sTempOffsetLimits, nullptr, nullptr,
                                 &Degree_Text, M_ADVANCED);
}

// The setpoint of the slot's alarm item: below 0.1 the alarm is off (and a raised one cleared when asked).
void takeSetpoint(int nSlot, float fSetpoint, bool bClearWhenOff) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  s.eTempAlarmState = INITIAL_STATE;
  s.fAlarmSetpoint = fSetpoint;
  s.bAlarmEnabled = fSetpoint >= 0.1f ? TRUE : FALSE;
  if (!s.bAlarmEnabled && bClearWhenOff) WTEMP_vClearTemperatureAlarm(nSlot);
}

void setHysteresis(TEMP_SENSOR_CONTROL &s) {
  s.fAlarmHysteresis = s.eUnits == U_FAHRENHEIT ? 0.2777778f : 0.5f;
  s.fAlarmWindow = s.fAlarmHysteresis;
}

void takeUnits(TEMP_SENSOR_CONTROL &s) {
  s.eUnits = static_cast<UNIT_TYPE>(fetchU32(FCID("SUTE"), U_CELSIUS));
  setHysteresis(s);
}

void fillSlot(int nSlot) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  const SLOT_SETUP &set = s_asSetup[nSlot];
  s = TEMP_SENSOR_CONTROL{};
  s.u32Source = static_cast<U32>(nSlot);
  s.u8SensorType = static_cast<U8>(nSlot);
  s.eUnits = U_CELSIUS;
  s.fcidInfoItem = set.fcidInfo;
  s.fcidAlarmItem = set.fcidAlarm;
  s.fcidCalibrationItem = set.fcidOffset;
  s.pString = *set.pName;
  s.u16SimPosition = set.u16FirstStep;
  s.eTempAlarmState = INITIAL_STATE;
  s.u32NetworkSource = TEMP_NO_SOURCE;
  s.u32LocalSource = TEMP_NO_SOURCE;
  s.bNetworkSensor = nSlot >= SENSOR_TEMP1 ? TRUE : FALSE;
  s_abFound[nSlot] = FALSE;
  setHysteresis(s);
}

void calculateTemperature(TEMP_SENSOR_CONTROL &s) {
  const float fOffset = s.eUnits == U_FAHRENHEIT ? s.fCalibration * 0.5555556f : s.fCalibration;
  s.fTemperature = s_fWaterTempLookup[(s.u32RawCounts >> 6) & (WATER_TEMP_TABLE_SIZE - 1)] + fOffset;
}

constexpr U32 kLocalTimeOut = 3;  // seconds

U32 publishTimeOut(const TEMP_SENSOR_CONTROL &s) {
  const U32 u32Raw = s.u32AdcTimeOut == DB_NO_TIMEOUT ? 0 : std::min<U32>(s.u32AdcTimeOut, 0x7FFFFFFFu);
  U32 u32TimeOut = 2 * u32Raw;
  if (s.bNetworkSensor) return std::max<U32>(u32TimeOut, 15);
  // A local reading comes at most twice a second and only with a ping, so a second's time-out lapsed between two
  // readings whenever pings came a little late, and the readout flashed while fed: two late readings are allowed.
  return std::max<U32>(u32TimeOut, kLocalTimeOut);
}

bool inPublishedRange(float fTemperature) { return fTemperature > kPublishLow && fTemperature < kPublishHigh; }

// The first local sensor becomes the main sensor; the second makes slot 1 the auxiliary sensor.
void initializeMenus(int nSlot) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  if (s.bNetworkSensor) return;
  s.bMenusUp = TRUE;
  if (nInitializedCount == 0) {
    for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
      if (s_sTempControl[n].fcidCalibrationItem == s.fcidCalibrationItem) s_sTempControl[n].fCalibration = s.fCalibration;
    }
    offsetSlider(Temp_Offset, FCID("SCAT"));
    alarmSlider(WTEMP_Temp_Alarm, MENU_TEMPERATURE_ALARM, FCID("SATM"));
    writeChoice(FCID("BTMP"), FCID("ITMP"), Temperature);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    BOOLEAN bShown = FALSE;
    if (s_bPOS_mode) {
      bShown = U_INFO_bDisplayInInfoBox(FCID("BTMP"), 2);
    } else if (!fetchTrue(FCID("SFTM"))) {
      bShown = U_INFO_bDisplayInInfoBox(FCID("BTMP"), 1);
    }
    if (bShown) H_DATABASE_bUpdateEverythingBoolean(FCID("SFTM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    nInitializedCount = 1;
  } else if (nInitializedCount == 1) {
    TEMP_SENSOR_CONTROL &aux = s_sTempControl[SENSOR_PADDLEWHEEL];
    aux.pString = Aux_Temperature;
    aux.fCalibration = fetchFloat(FCID("SCAX"));
    aux.fcidCalibrationItem = FCID("SCAX");
    watch(FCID("SCAX"));
    for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
      if (s_sTempControl[n].fcidCalibrationItem == FCID("SCAX")) s_sTempControl[n].fCalibration = aux.fCalibration;
    }
    aux.fcidAlarmItem = FCID("SATX");
    takeSetpoint(SENSOR_PADDLEWHEEL, fetchFloat(FCID("SATX")), false);
    watch(FCID("SATX"));
    offsetSlider(Aux_Temp_Offset, FCID("SCAX"));
    alarmSlider(WTEMP_Aux_Temp_Alarm, MENU_AUX_TEMPERATURE_ALARM, FCID("SATX"));
    writeChoice(FCID("BTMX"), FCID("ITMS"), Aux_Temperature);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    nInitializedCount = 2;
  }
}

void publish(int nSlot) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  const U32 u32TimeOut = publishTimeOut(s);
  H_DATABASE_bUpdateEverythingFloat(s.fcidInfoItem, s.fTemperature, P_NORMAL, D_TEMPERATURE, s.pString, u32TimeOut);
  if (WTEMP_bIsPrimary(nSlot)) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), s.fTemperature, P_NORMAL, D_TEMPERATURE, Temperature,
                                      u32TimeOut);
  }
  if (s_bStartDelayComplete && s.bAlarmEnabled) WTEMP_vCheckForTemperatureAlarm(nSlot);
}

// A slot's first good reading: the sensor is there, and the Ethernet task learns of this unit's own two.
void sensorFound(int nSlot) {
  setFound(nSlot, TRUE);
  if (nSlot == SENSOR_TRANSDUCER) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("IFTS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  if (nSlot == SENSOR_PADDLEWHEEL) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("IFTA"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

void updateDatabaseNormal(int nSlot) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  if (!inPublishedRange(s.fTemperature)) return;
  if (!s.bMenusUp) {
    sensorFound(nSlot);
    initializeMenus(nSlot);
    if (!s_bNetworkFound) {
      WTEMP_vPostGateway(WTEMP_bIsPrimary(nSlot) ? GW_TP_Sensor_OnOffLine : GW_TP_Aux_Sensor_OnOffLine);
    }
  }
  publish(nSlot);
}

// The demonstration: no range test, and no found flag.
void updateDatabasePOS(int nSlot) {
  if (!s_sTempControl[nSlot].bMenusUp) initializeMenus(nSlot);
  publish(nSlot);
}

void update(int nSlot) {
  if (s_bPOS_mode) {
    updateDatabasePOS(nSlot);
  } else {
    updateDatabaseNormal(nSlot);
  }
}

void simulateAdcRead(TEMP_SENSOR_CONTROL &s) {
  s.u32RawCounts = T_TEMP_u32SweepRaw(s.u16SimPosition);
  s.u16SimPosition = static_cast<U16>((s.u16SimPosition + 1) % 480);
}

void newRawReading(int nLocal, const MESSAGE_NEW_DATA *pMsg) {
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nLocal];
  if (s_bPOS_mode) {
    simulateAdcRead(s);
  } else {
    if (!pMsg->bValid) return;
    s.u32RawCounts = pMsg->dbValue.u32Val;
  }
  calculateTemperature(s);
  if (!s_bNetworkFound) {
    update(nLocal);
    return;
  }
  if (!s_bPOS_mode && !inPublishedRange(s.fTemperature)) return;
  // Not published here, yet served: a unit that starts on a network must still offer its sensors (its service
  // announcement and source lists ask whether they are present), or its own saved choice reads as not found.
  if (!s_bPOS_mode && !s.bSensorFound) sensorFound(nLocal);
  T_TEMP_bSendToNetworkDestinations(static_cast<U32>(nLocal), &s);
  for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
    TEMP_SENSOR_CONTROL &net = s_sTempControl[n];
    if (net.u32LocalSource != static_cast<U32>(nLocal)) continue;
    net.u32RawCounts = s.u32RawCounts;
    calculateTemperature(net);
    update(n);
  }
}

// The slot's source: one of this unit's sensors (by its MAC in the low 24 bits, bit 24 for the paddle wheel)
// or another unit's, whose readings come over the network.
void setNetworkSource(int nSlot, U32 u32Source) {
  if (!s_bNetworkFound) return;
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  s.u32NetworkSource = u32Source;
  if (u32Source == TEMP_NO_SOURCE) return;
  U32 u32Mac = 0;
  BOOLEAN bValid = FALSE;
  const bool bMac = H_DATABASE_bFetchU32(FCID("SMAC"), &u32Mac, &bValid, nullptr) && bValid;
  const bool bOwn = bMac && (u32Source & 0xFFFFFFu) == (u32Mac & 0xFFFFFFu);
  if (bOwn) {
    const U32 u32Local = (u32Source >> 24) & 1u;
    const TEMP_SENSOR_CONTROL &local = s_sTempControl[u32Local];
    s.fcidCalibrationItem = local.fcidCalibrationItem;
    s.u16SimPosition = local.u16SimPosition;
    s.fCalibration = local.fCalibration;
    s.u32LocalSource = u32Local;
  } else {
    s.fcidCalibrationItem = 0;
    s.u16SimPosition = 0;
    s.fCalibration = 0.0f;
    s.u32LocalSource = TEMP_NO_SOURCE;
  }
  takeSetpoint(nSlot, fetchFloat(s.fcidAlarmItem), true);
  takeUnits(s);
}

void updateNetworkTempMenus(U32 u32Count, BOOLEAN bInit) {
  if (u32Count > kNetworkSlots) {
    log_me("temperature: %u network temperature slots asked for, %u used", u32Count, kNetworkSlots);
    u32Count = kNetworkSlots;
  }
  if (bInit || u32Count < s_u32NetworkTempCount) {
    for (U32 i = 0; i < kNetworkSlots; ++i) {
      TEMP_SENSOR_CONTROL &s = s_sTempControl[SENSOR_TEMP1 + i];
      setFound(static_cast<int>(SENSOR_TEMP1 + i), FALSE);
      s.bMenusUp = FALSE;
      U_MENU_bUnregisterMainMenuItem(WTEMP_apNetworkAlarm[i], &Alarms);
      H_DATABASE_vDeleteEntry(s_afcidNetworkChoice[i]);
    }
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    const BOOLEAN bTransducer = s_sTempControl[SENSOR_TRANSDUCER].bSensorFound;
    const BOOLEAN bPaddleWheel = s_sTempControl[SENSOR_PADDLEWHEEL].bSensorFound;
    if (bTransducer || bPaddleWheel) {
      alarmSlider(WTEMP_Temp_Alarm, MENU_TEMPERATURE_ALARM, FCID("SATM"));
      writeChoice(FCID("BTMP"), FCID("ITMP"), Temperature);
    }
    if (bTransducer && bPaddleWheel) {
      alarmSlider(WTEMP_Aux_Temp_Alarm, MENU_AUX_TEMPERATURE_ALARM, FCID("SATX"));
      writeChoice(FCID("BTMX"), FCID("ITMS"), Aux_Temperature);
    }
    s_u32NetworkTempCount = 0;
    for (U32 i = 0; i < kNetworkSlots; ++i) {
      setNetworkSource(static_cast<int>(SENSOR_TEMP1 + i), fetchU32(s_afcidNetworkSource[i], TEMP_NO_SOURCE));
    }
  }
  static const ARRAY_OF_STRING_PTRS *const apNames[kNetworkSlots] = {&Temp_1, &Temp_2, &Temp_3, &Temp_4};
  if (s_bNetworkFound) {
    for (U32 i = s_u32NetworkTempCount; i < u32Count; ++i) {
      const int nSlot = static_cast<int>(SENSOR_TEMP1 + i);
      TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
      U_MENU_bUnregisterMainMenuItem(&WTEMP_Temp_Alarm, &Alarms);
      U_MENU_bUnregisterMainMenuItem(&WTEMP_Aux_Temp_Alarm, &Alarms);
      if (s.bMenusUp) continue;
      s.bMenusUp = TRUE;
      takeSetpoint(nSlot, fetchFloat(s.fcidAlarmItem), false);
      watch(s.fcidAlarmItem);
      alarmSlider(*WTEMP_apNetworkAlarm[i], static_cast<MENU_PRIORITY>(MENU_TEMPERATURE_ALARM + i), s.fcidAlarmItem);
      writeChoice(s_afcidNetworkChoice[i], s.fcidInfoItem, *apNames[i]);
      L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    }
  }
  s_u32NetworkTempCount = u32Count;
}

// Offsets are stored in the user's units: a change of units converts both stored offsets.
void unitsChanged(UNIT_TYPE eNew) {
  const UNIT_TYPE eOld = s_sTempControl[SENSOR_PADDLEWHEEL].eUnits;
  if (eNew == eOld) return;
  const float fFactor = eOld == U_CELSIUS ? 1.8000001f : 0.5555556f;
  auto convert = [fFactor](FOURCHARID fcid) {
    const float f = std::clamp(fetchFloat(fcid) * fFactor, -10.0f, 10.0f);
    H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
    return f;
  };
  const float fAux = convert(FCID("SCAX"));
  const float fMain = convert(FCID("SCAT"));
  auto offsetOf = [&](FOURCHARID fcid) { return fcid == FCID("SCAT") ? fMain : fcid == FCID("SCAX") ? fAux : 0.0f; };
  for (int n = SENSOR_TRANSDUCER; n <= SENSOR_REMOTE_PADDLEWHEEL; ++n) {
    s_sTempControl[n].eUnits = eNew;
    if (n <= SENSOR_PADDLEWHEEL) s_sTempControl[n].fCalibration = offsetOf(s_sTempControl[n].fcidCalibrationItem);
  }
  if (s_bNetworkFound) {
    for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
      s_sTempControl[n].eUnits = eNew;
      s_sTempControl[n].fCalibration = offsetOf(s_sTempControl[n].fcidCalibrationItem);
    }
  }
  for (TEMP_SENSOR_CONTROL &s : s_sTempControl) setHysteresis(s);
}

void setpointChanged(FOURCHARID fcid, float fValue) {
  struct PAIR {
    FOURCHARID fcid;
    int nNetwork;
    int nLocal;
  };
  static const PAIR aPairs[] = {{FCID("SATX"), SENSOR_TEMP2, SENSOR_PADDLEWHEEL},
                                {FCID("SRTM"), SENSOR_TEMP3, SENSOR_REMOTE_TRANSDUCER},
                                {FCID("SRTX"), SENSOR_TEMP4, SENSOR_REMOTE_PADDLEWHEEL}};
  if (fcid == FCID("SATM")) {
    takeSetpoint(SENSOR_TEMP1, fValue, true);
    if (s_sTempControl[SENSOR_PADDLEWHEEL].fcidAlarmItem == FCID("SATM")) takeSetpoint(SENSOR_PADDLEWHEEL, fValue, true);
    takeSetpoint(SENSOR_TRANSDUCER, fValue, true);
    return;
  }
  for (const PAIR &p : aPairs) {
    if (p.fcid != fcid) continue;
    takeSetpoint(p.nNetwork, fValue, true);
    // Slot 1 answers 'SATX' only once it is the auxiliary sensor.
    if (p.nLocal != SENSOR_PADDLEWHEEL || s_sTempControl[SENSOR_PADDLEWHEEL].fcidAlarmItem == FCID("SATX")) {
      takeSetpoint(p.nLocal, fValue, true);
    }
  }
}

void offsetChanged(FOURCHARID fcid, float fValue) {
  if (fcid == FCID("SCAT")) s_sTempControl[SENSOR_TRANSDUCER].fCalibration = fValue;
  if (s_sTempControl[SENSOR_PADDLEWHEEL].fcidCalibrationItem == fcid) s_sTempControl[SENSOR_PADDLEWHEEL].fCalibration = fValue;
  for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
    if (s_sTempControl[n].fcidCalibrationItem == fcid) s_sTempControl[n].fCalibration = fValue;
  }
}

void remoteTemperature(int nSlot, const MESSAGE_NEW_DATA *pMsg) {
  if (s_bNetworkFound || !pMsg->bValid) return;
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  s.fTemperature = pMsg->dbValue.fVal;
  if (!inPublishedRange(s.fTemperature)) return;
  if (s_bStartDelayComplete && s.bAlarmEnabled) WTEMP_vCheckForTemperatureAlarm(nSlot);
}

void setDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel();
  if (bDomestic) {
    static const UNIT_TYPE aeAllowed[] = {U_FAHRENHEIT};
    H_DATABASE_vCheckForValidUnits(FCID("SUTE"), aeAllowed, 1, U_FAHRENHEIT);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), bDomestic ? U_FAHRENHEIT : U_CELSIUS, u32Priority, D_UNITS, nullptr,
                                  DB_NO_TIMEOUT);
  for (FOURCHARID fcid : {FCID("SFTM"), FCID("IFTS"), FCID("IFTA")}) {
    H_DATABASE_bUpdateEverythingBoolean(fcid, FALSE, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  const bool bNet = s_bNetworkFound;
  auto setpoint = [&](FOURCHARID fcid, const ARRAY_OF_STRING_PTRS &local, const ARRAY_OF_STRING_PTRS &net) {
    H_DATABASE_bUpdateEverythingFloat(fcid, 0.0f, u32Priority, D_TEMPERATURE, bNet ? net : local, DB_NO_TIMEOUT);
  };
  auto offset = [&](FOURCHARID fcid) {
    H_DATABASE_bUpdateEverythingFloat(fcid, 0.0f, u32Priority, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  };
  setpoint(FCID("SATX"), WTEMP_Temp_Alarm, *WTEMP_apNetworkAlarm[1]);
  offset(FCID("SCAX"));
  setpoint(FCID("SATM"), WTEMP_Temp_Alarm, *WTEMP_apNetworkAlarm[0]);
  offset(FCID("SCAT"));
  setpoint(FCID("SRTM"), WTEMP_Remote_Temp_Alarm, *WTEMP_apNetworkAlarm[2]);
  setpoint(FCID("SRTX"), WTEMP_Remote_Aux_Temp_Alarm, *WTEMP_apNetworkAlarm[3]);
}

// Local slot 0 or 1: waits for its raw reading, publishes it and takes its settings.
void startLocalSlot(int nSlot, FOURCHARID fcidRaw, bool bWatchOffset) {
  fillSlot(nSlot);
  TEMP_SENSOR_CONTROL &s = s_sTempControl[nSlot];
  DB_DATA_TYPE value{};
  DB_ATTRIBUTES attributes{};
  while (!H_DATABASE_bFetch(fcidRaw, &value, nullptr, &attributes)) L_CLOCK_Sleep(10);
  s.u32RawCounts = value.u32Val;
  s.u32AdcTimeOut = attributes.u32TimeOut;
  calculateTemperature(s);
  // A networked unit publishes its own sensors only through the network slots that select them.
  if (!s_bNetworkFound) updateDatabaseNormal(nSlot);
  watchAll(fcidRaw);
  // Slot 1 may already have become the auxiliary sensor at its first reading above.
  takeSetpoint(nSlot, fetchFloat(s.fcidAlarmItem), false);
  s.bAlarmEnabled = s.fAlarmSetpoint > 0.1f ? TRUE : FALSE;
  watch(FCID("SATM"));
  s.fCalibration = fetchFloat(s.fcidCalibrationItem);
  if (bWatchOffset) watch(s.fcidCalibrationItem);
  takeUnits(s);
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (!s_bStartDelayComplete && H_TICK_u32ElapsedTime(s_StartTimeStamp, nowMs()) > kStartDelayMs) {
    s_bStartDelayComplete = TRUE;
  }
  const FOURCHARID fcid = pMsg->FourCharId;
  const DB_DATA_TYPE &v = pMsg->dbValue;
  if (fcid == FCID("AD02")) {
    newRawReading(SENSOR_TRANSDUCER, pMsg);
  } else if (fcid == FCID("AD00")) {
    newRawReading(SENSOR_PADDLEWHEEL, pMsg);
  } else if (fcid == FCID("SATM") || fcid == FCID("SATX") || fcid == FCID("SRTM") || fcid == FCID("SRTX")) {
    setpointChanged(fcid, v.fVal);
  } else if (fcid == FCID("IRTP")) {
    remoteTemperature(SENSOR_REMOTE_TRANSDUCER, pMsg);
  } else if (fcid == FCID("IRTS")) {
    remoteTemperature(SENSOR_REMOTE_PADDLEWHEEL, pMsg);
  } else if (fcid == FCID("SCAT") || fcid == FCID("SCAX")) {
    offsetChanged(fcid, v.fVal);
  } else if (fcid == FCID("SUTE")) {
    if (pMsg->bValid) unitsChanged(static_cast<UNIT_TYPE>(v.u32Val));
  } else if (fcid == FCID("SNT1") || fcid == FCID("SNT2") || fcid == FCID("SNT3") || fcid == FCID("SNT4")) {
    const int n = static_cast<int>(std::find(std::begin(s_afcidNetworkSource), std::end(s_afcidNetworkSource), fcid) -
                                   std::begin(s_afcidNetworkSource));
    setNetworkSource(SENSOR_TEMP1 + n, v.u32Val);
  } else if (fcid == FCID("ITMC")) {
    updateNetworkTempMenus(v.u32Val, v.u32Val == 0 ? TRUE : FALSE);
  } else if (fcid == FCID("SFEF")) {
    s_bNetworkFound = v.u32Val != 0 ? TRUE : FALSE;
    updateNetworkTempMenus(0, TRUE);
  } else if (fcid == FCID("IERD")) {
    T_TEMP_SetupNetworkInterface();
  } else if (fcid == FCID("CCST")) {
    const BOOLEAN bWasPos = s_bPOS_mode;
    s_bPOS_mode = v.u32Val == 6 ? TRUE : FALSE;
    if (s_bPOS_mode && !bWasPos) setDefaultSettings(TRUE);
  }
}

}  // namespace

// Shared with the alarm half.
const TEMP_SENSOR_CONTROL &WTEMP_slot(int nSlot) { return s_sTempControl[nSlot]; }
TEMP_SENSOR_CONTROL &WTEMP_mutableSlot(int nSlot) { return s_sTempControl[nSlot]; }
BOOLEAN WTEMP_bNetworkFound(void) { return s_bNetworkFound; }
void WTEMP_vUpdateDatabaseNormal(int nSlot) { updateDatabaseNormal(nSlot); }

BOOLEAN WTEMP_bIsPrimary(int nSlot) {
  int nPrimary = SENSOR_TRANSDUCER;
  if (s_bNetworkFound) {
    nPrimary = SENSOR_TEMP1;
  } else if (!s_sTempControl[SENSOR_TRANSDUCER].bSensorFound && s_sTempControl[SENSOR_PADDLEWHEEL].bSensorFound) {
    nPrimary = SENSOR_PADDLEWHEEL;
  }
  return nSlot == nPrimary ? TRUE : FALSE;
}

U32 T_TEMP_u32SweepRaw(U16 u16Position) {
  const S32 p = u16Position;
  return static_cast<U32>(p < 240 ? 41600 - (6400 * p) / 240 : 35200 + (6400 * (p - 240)) / 240);
}

BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex) {
  if (nSensorIndex < 0 || nSensorIndex >= NUMBER_OF_SENSORS) return FALSE;
  return s_abFound[nSensorIndex];
}

void T_TEMP_vInit(void) {
  s_StartTimeStamp = nowMs();
  if (H_DATABASE_bUpdateEverythingU32(FCID("TTEM"), M_WTEMP, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Water Temperature Task Maibox");
    U_RESET_vReset();
    return;
  }
  watch(FCID("SFEF"));
  s_bNetworkFound = fetchU32(FCID("SFEF"), 0) != 0 ? TRUE : FALSE;
  watch(FCID("ITMC"));
  s_u32NetworkTempCount = std::min<U32>(fetchU32(FCID("ITMC"), 0), kNetworkSlots);
  watch(FCID("IERD"));
  T_TEMP_SetupNetworkInterface();
  setDefaultSettings(FALSE);
  watchAll(FCID("SUTE"));
  startLocalSlot(SENSOR_TRANSDUCER, FCID("AD02"), true);
  startLocalSlot(SENSOR_PADDLEWHEEL, FCID("AD00"), false);
  for (int n : {SENSOR_REMOTE_TRANSDUCER, SENSOR_REMOTE_PADDLEWHEEL}) {
    fillSlot(n);
    TEMP_SENSOR_CONTROL &s = s_sTempControl[n];
    takeSetpoint(n, fetchFloat(s.fcidAlarmItem), false);
    watch(s.fcidAlarmItem);
    s.fTemperature = fetchFloat(s.fcidInfoItem);
    watch(s.fcidInfoItem);
    takeUnits(s);
  }
  for (int n = SENSOR_TEMP1; n < NUMBER_OF_SENSORS; ++n) {
    fillSlot(n);
    TEMP_SENSOR_CONTROL &s = s_sTempControl[n];
    takeSetpoint(n, fetchFloat(s.fcidAlarmItem), false);
    watch(s.fcidAlarmItem);
    takeUnits(s);
  }
  for (FOURCHARID fcid : s_afcidNetworkSource) watch(fcid);
  updateNetworkTempMenus(0, TRUE);
  if (!MODEL_bDomesticModel()) {
    U_MENU_bRegisterMainSelectorMenu(&Units_Temp, &Setup, MENU_UNITS_TEMP, FCID("SUTE"), 2, s_apUnitsChoices,
                                     s_au32UnitsValues, M_BASIC);
  }
  U32 u32Alarm = 0;
  while (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Alarm, nullptr, nullptr)) L_CLOCK_Sleep(1);
  WTEMP_vSetAlarmMailbox(u32Alarm);
  log_me("water temperature task started: transducer %.2f C, paddle wheel %.2f C",
         static_cast<double>(s_sTempControl[SENSOR_TRANSDUCER].fTemperature),
         static_cast<double>(s_sTempControl[SENSOR_PADDLEWHEEL].fTemperature));
  L_SEMA_Signal(SEMA_TEMP_INIT);
}

void T_TEMP_vHandleMessage(void *pvMsg) {
  if (pvMsg == nullptr) return;
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (!s_bShutDown) {
    switch (pHeader->Cmd) {
      case CMD_ID_SHUTDOWN:
        T_TEMP_vUnregisterForAllNetworkData();
        s_bShutDown = TRUE;
        break;
      case CMD_ID_NEW_DATA:
        handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pvMsg));
        break;
      case CMD_ID_RESET_POS:
        setDefaultSettings(TRUE);
        break;
      case CMD_ID_RUN_SYSTEM:
        s_bPOS_mode = fetchU32(FCID("CCST"), 0) == 6 ? TRUE : FALSE;
        if (s_bPOS_mode) setDefaultSettings(TRUE);
        watch(FCID("CCST"));
        break;
      case CMD_ID_GMSG_RECEIVE:
      case CMD_ID_GMSG_DISCONNECT:
      case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      case CMD_ID_NETWORK_REGISTER_4DATA:
      case CMD_ID_SERVER_MONITOR_TIMEOUT:
        T_TEMP_vHandleStreamCommand(pvMsg);
        break;
      default:
        break;
    }
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_TEMP_vMain(void) {
  T_TEMP_vInit();
  const SEMA aWait[] = {SEMA_MBOX_WTEMP, 0};
  for (;;) {
    L_SEMA_WaitMultiple(aWait);
    while (void *pvMsg = L_MBOX_Receive(M_WTEMP)) T_TEMP_vHandleMessage(pvMsg);
  }
}

void T_TEMP_vRemoteTempSensorFound(BOOLEAN bOnOffLine) {
  if (bOnOffLine) {
    alarmSlider(WTEMP_Remote_Temp_Alarm, MENU_REMOTE_TEMPERATURE_ALARM, FCID("SRTM"));
    writeChoice(FCID("BRTP"), FCID("IRTP"), Remote_Temp);
  } else {
    U_MENU_bUnregisterMainMenuItem(&WTEMP_Remote_Temp_Alarm, &Alarms);
    H_DATABASE_vDeleteEntry(FCID("BRTP"));
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void T_TEMP_vRemoteAuxTempSensorFound(BOOLEAN bOnOffLine) {
  if (bOnOffLine) {
    alarmSlider(WTEMP_Remote_Aux_Temp_Alarm, MENU_REMOTE_AUX_TEMPERATURE_ALARM, FCID("SRTX"));
    writeChoice(FCID("BRTX"), FCID("IRTS"), Remote_Aux_Temp);
  } else {
    U_MENU_bUnregisterMainMenuItem(&WTEMP_Remote_Aux_Temp_Alarm, &Alarms);
    H_DATABASE_vDeleteEntry(FCID("BRTX"));
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

const TEMP_SENSOR_CONTROL *T_TEMP_psSlotForTest(int nSlot) { return &s_sTempControl[nSlot]; }

void T_TEMP_vResetForTest(void) {
  T_TEMP_vResetStreamForTest();
  for (int n = 0; n < NUMBER_OF_SENSORS; ++n) fillSlot(n);
  s_bPOS_mode = FALSE;
  s_bStartDelayComplete = FALSE;
  s_bNetworkFound = FALSE;
  s_u32NetworkTempCount = 0;
  s_StartTimeStamp = 0;
  nInitializedCount = 0;
  s_bShutDown = FALSE;
  WTEMP_vSetAlarmMailbox(0);
}
