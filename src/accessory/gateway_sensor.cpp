#include "accessory/gateway_sensor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "accessory/barometer.h"
#include "accessory/gateway.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "downrigger/downrigger.h"
#include "downrigger/dr_menu.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "nmea/nmea_task.h"
#include "settings/language.h"
#include "sonar/process/depth_alarm.h"
#include "sonar/transducer_enable.h"
#include "sonar/water/water_temp.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/byte_number_clock.h"
#include "util/convert.h"

namespace {

constexpr FOURCHARID kIDEP = FCID("IDEP"), kSGPP = FCID("SGPP"), kGPSE = FCID("GPSE"), kSRDE = FCID("SRDE"),
                     kSRTE = FCID("SRTE"), kSRXE = FCID("SRXE"), kSRCE = FCID("SRCE"), kSDDA = FCID("SDDA"),
                     kCGPS = FCID("CGPS"), kGPSG = FCID("GPSG"), kGPSX = FCID("GPSX"), kGPSR = FCID("GPSR"),
                     kAC01 = FCID("AC01"), kAC04 = FCID("AC04");

constexpr U32 kGpsTimeOut = 4;  // seconds
constexpr U32 kStatePlayback = 11;

const ARRAY_OF_STRING_PTRS NavLink = SAME22("Ravendor");
const ARRAY_OF_STRING_PTRS Remote_Depth = SAME22("Remote Depth");
const ARRAY_OF_STRING_PTRS Remote_Temp = SAME22("Remote Temp");
const ARRAY_OF_STRING_PTRS Remote_Aux_Temp = SAME22("Remote Aux Temp");
const ARRAY_OF_STRING_PTRS Remote_Downrigger = SAME22("Remote Downrigger");
const ARRAY_OF_STRING_PTRS Depth_Alarm = SAME22("Depth Alarm");
const ARRAY_OF_STRING_PTRS Remote_Depth_Alarm = SAME22("Remote Depth Alarm");
const ARRAY_OF_STRING_PTRS Temp_Alarm = SAME22("Temp. Alarm");
const ARRAY_OF_STRING_PTRS Aux_Temp_Alarm = SAME22("Aux. Temp. Alarm");
const ARRAY_OF_STRING_PTRS Downrigger_Zone_Alarm = SAME22("Downrigger Zone Alarm");
const ARRAY_OF_STRING_PTRS Off = SAME22("Off");
const ARRAY_OF_STRING_PTRS On = SAME22("On");
const MENU_TITLE OnOffControlStrings[] = {&Off, &On};
const U32 OnOffControlValues[] = {0, 1};

// ---- The depth, water and auxiliary temperature blocks ----

struct AlarmKind {
  const char *pcName;
  U16 u16Base;
  U16 u16Request;  // data request bit
  bool bDepth;     // the depth flag word, else the temperature word
  bool bAnyFlagSends;
  U16 u16SendOwnSet, u16SendRemoteSet, u16SendOwnCancel, u16SendRemoteCancel;
  U16 u16AttnOwnSet, u16AttnOwnCancel, u16AttnRemoteSet, u16AttnRemoteCancel, u16AttnMask;
  FOURCHARID value, ownAlarm, remoteAlarm, remoteValue;
  U16 u16EchoOwn, u16EchoRemote;
  DATA_TYPE eType;
  const ARRAY_OF_STRING_PTRS *pOwnName, *pRemoteName, *pRemoteValueName;
  U32 u32SendCode, u32ReadCode, u32ClearCode;
  U16 u16AttnRegister;
  void (*pfnOwnCancelled)(void);
  void (*pfnRemoteCancelled)(void);
};

const AlarmKind kDepth = {"depth", GW_REG_DEPTH, GW_REQ_DEPTH, true, false, 0x1000, 0x2000, 0x4000, 0x8000,
                          0x01, 0x02, 0x20, 0x40, 0x63, kIDEP, FCID("YSDA"), FCID("CRDA"), FCID("IDER"), 0x0100,
                          0x0200, D_DEPTH, &Depth_Alarm, &Remote_Depth_Alarm, &Remote_Depth, RESPONSE_SEND_DEPTH,
                          RESPONSE_RECV_DEPTH, RESPONSE_CLEAR_DP_ATTENTION, GW_REG_DEPTH_ATTENTION,
                          S_DEPTHALARM_vRemotelyCancelledDepthAlarm, S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm};
const AlarmKind kWater = {"water temperature", GW_REG_WATER_TEMPERATURE, GW_REQ_WATER_TEMPERATURE, false, false,
                          0x0100, 0x0200, 0x0400, 0x0800, 0x01, 0x04, 0x40, 0x10, 0x55, FCID("ITMP"), FCID("SATM"),
                          FCID("SRTM"), FCID("IRTP"), 0x1000, 0x4000, D_TEMPERATURE, &Temp_Alarm, &Temp_Alarm,
                          &Remote_Temp, RESPONSE_SEND_TEMP, RESPONSE_RECV_TEMP, RESPONSE_CLEAR_TP_ATTENTION,
                          GW_REG_TEMPERATURE_ATTENTION, T_TEMP_vRemotelyCancelledTempAlarm,
                          T_TEMP_vRemotelyCancelledRemoteTempAlarm};
const AlarmKind kAux = {"auxiliary temperature", GW_REG_AUX_TEMPERATURE, GW_REQ_AUX_TEMPERATURE, false, true,
                        0x1000, 0x2000, 0x4000, 0x8000, 0x02, 0x08, 0x80, 0x20, 0xAA, FCID("ITMS"), FCID("SATX"),
                        FCID("SRTX"), FCID("IRTS"), 0x2000, 0x8000, D_TEMPERATURE, &Aux_Temp_Alarm, &Temp_Alarm,
                        &Remote_Temp, RESPONSE_SEND_AUX_TEMP, RESPONSE_RECV_AUX_TEMP, RESPONSE_CLEAR_TP_ATTENTION,
                        GW_REG_TEMPERATURE_ATTENTION, T_TEMP_vRemotelyCancelledAuxTempAlarm,
                        T_TEMP_vRemotelyCancelledRemoteAuxTempAlarm};

// Barometer settings: key, register, register count, echo bit, attention bit and read code at the using side.
struct BaroKey {
  FOURCHARID key;
  U16 u16Register;
  int nCount;
  U16 u16Echo;
  bool bFloat;
};
const BaroKey kBaroKeys[] = {
    {FCID("SUPR"), 320, 1, 0x0010, false}, {FCID("SUAT"), 321, 1, 0x0008, false},
    {FCID("SBAO"), 322, 2, 0x0001, true},  {FCID("SBPO"), 324, 2, 0x0002, true},
    {FCID("SBPA"), 326, 2, 0x0020, true},  {FCID("SBVA"), 328, 1, 0x0040, false},
    {FCID("SBTS"), 329, 1, 0x0004, false},
};
constexpr U16 kEchoSDDA = 0x0080;

// Downrigger flags.
enum : U16 {
  DR_ATTN_CONFIG = 0x00FC,
  DR_ATTN_COMMAND = 0x0100,
  DR_ATTN_ZONE = 0x0200,
  DR_ATTN_MASK = 0xC3FC,
  DR_ACK_AT_ONCE = 0x3C03,
  DR_SEND_CONFIG = 0x1000,
  DR_SEND_COMMAND = 0x2000,
  DR_SEND_ZONE = 0x4000,
  DR_SEND_MASK = 0x7000,
};

struct Request {
  U32 u32Private2 = 0;
  U16 u16Start = 0;
  int nCount = 0;
  std::vector<U16> values;  // empty for a read
};

struct SENSOR {
  U16 u16DatabaseFlags = 0;
  float fDepth = 0;
  int nDepthCounter = 0;
  bool bDepthValid = false;
  float fAvgDepth = 0;
  GATEWAY_GPS_POSITION_DATA remoteGpsPosition{};
  GATEWAY_SATELLITE_DATA remoteGpsSatellite{};
  U32 u32GpsOverride = 0;
  bool bRemoteDepthEnable = false, bRemoteTempEnable = false, bRemoteAuxTempEnable = false;
  U16 u16DrCommand = 0;
  int nActiveDR = 0;
  bool bKorvexEnable = false;
  bool bRemoteBarometer = false, bRemoteDownrigger = false;
  U32 u32GpsRetry = 0, u32DepthRetry = 0, u32TemperatureRetry = 0, u32DownriggerRetry = 0, u32BarometerRetry = 0;
  std::map<U32, Request> last;  // the last request of each code, for its retry
  std::vector<U16> reply;
};
SENSOR g;

GATEWAY_SENSOR_FLAGS &flags() { return *T_GATEWAY_pSensorFlags(); }
GATEWAY_STATE_FOR_TEST link() { return T_GATEWAY_StateForTest(); }
U16 &attnWord(const AlarmKind &k) { return k.bDepth ? flags().u16RemoteDepthAttn : flags().u16RemoteTempAttn; }
bool remoteAsks(U16 u16Bits) { return (link().u16RemoteDataRequest & u16Bits) != 0; }
bool localAsks(U16 u16Bits) { return (link().u16LocalDataRequest & u16Bits) != 0; }

// ---- Requests ----

void send(U32 u32Code, U32 u32Private2, U16 u16Start, const U16 *pu16Values, int nCount) {
  Request &r = g.last[u32Code];
  r.u32Private2 = u32Private2;
  r.u16Start = u16Start;
  r.nCount = nCount;
  r.values.assign(pu16Values, pu16Values + nCount);
  T_GATEWAY_vWriteRegisters(u32Code, u32Private2, u16Start, pu16Values, nCount);
}
void send1(U32 u32Code, U16 u16Register, U16 u16Value) { send(u32Code, 0, u16Register, &u16Value, 1); }
void read(U32 u32Code, U32 u32Private2, U16 u16Start, int nCount) {
  Request &r = g.last[u32Code];
  r.u32Private2 = u32Private2;
  r.u16Start = u16Start;
  r.nCount = nCount;
  r.values.clear();
  T_GATEWAY_vReadRegisters(u32Code, u32Private2, u16Start, nCount);
}
void resend(U32 u32Code) {
  const auto it = g.last.find(u32Code);
  if (it == g.last.end()) return;
  const Request r = it->second;
  if (r.values.empty()) {
    read(u32Code, r.u32Private2, r.u16Start, r.nCount);
  } else {
    send(u32Code, r.u32Private2, r.u16Start, r.values.data(), r.nCount);
  }
}
// The register reg of the reply to a read that started at u16First; 0 beyond it.
U16 at(U16 u16First, U16 u16Register) {
  const size_t i = static_cast<size_t>(u16Register - u16First);
  return u16Register >= u16First && i < g.reply.size() ? g.reply[i] : 0;
}
float floatAt(U16 u16First, U16 u16Register) {
  const U16 au16[2] = {at(u16First, u16Register), at(u16First, static_cast<U16>(u16Register + 1))};
  return GW_REGS_fGetFloat(au16);
}

// ---- Settings ----

// A value received from the linked unit: the echo bit is set only when the write changes the setting, as only
// then a notice follows to clear it.
void writeReceivedFloat(FOURCHARID key, float fValue, U16 u16Echo, DATA_TYPE eType, const ARRAY_OF_STRING_PTRS *pName) {
  float fOld = 0;
  if (u16Echo != 0 && !(H_DATABASE_bFetchValidFloat(key, &fOld) && fOld == fValue)) g.u16DatabaseFlags |= u16Echo;
  H_DATABASE_bUpdateEverythingFloat(key, fValue, P_NORMAL, eType, pName ? *pName : nullptr, DB_NO_TIMEOUT);
}
void writeReceivedU32(FOURCHARID key, U32 u32Value, U16 u16Echo, bool bBoolean) {
  U32 u32Old = 0;
  if (!(H_DATABASE_bFetchValidU32(key, &u32Old) && u32Old == u32Value)) g.u16DatabaseFlags |= u16Echo;
  if (bBoolean) {
    H_DATABASE_bUpdateValueBoolean(key, u32Value != 0 ? TRUE : FALSE, P_NORMAL);
  } else {
    H_DATABASE_bUpdateValueU32(key, u32Value, P_NORMAL);
  }
}
bool validTrue(FOURCHARID key) {
  U32 u32 = 0;
  return H_DATABASE_bFetchValidU32(key, &u32) && u32 != 0;
}
// A notice of a key with an echo bit: TRUE when it was the echo of a received value (the bit is then cleared).
bool echo(U16 u16Bit) {
  if ((g.u16DatabaseFlags & u16Bit) == 0) return false;
  g.u16DatabaseFlags &= ~u16Bit;
  return true;
}
float timedFloat(FOURCHARID key, float fValue, U32 u32Priority, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(key, fValue, u32Priority, eType, nullptr, kGpsTimeOut);
  return fValue;
}
void timedU32(FOURCHARID key, U32 u32Value, U32 u32Priority, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingU32(key, u32Value, u32Priority, eType, nullptr, kGpsTimeOut);
}

// ---- The exchange cycle ----

void gpsRead();
void receivePhase();
void depthTempReads(int nFrom);
void drSends();
void drReads();

U32 tickCount() { return link().u32TimerCtr; }

// Algorithm of the block send: the range from the first to the last register that carry something.
bool buildAlarmBlock(const AlarmKind &k, U16 *pu16First, std::vector<U16> *pValues) {
  const U16 u16Flags = attnWord(k);
  const bool bRemote = remoteAsks(k.u16Request), bLocal = localAsks(k.u16Request);
  U16 u16First = k.u16Base + 5;
  if (bRemote) {
    u16First = (u16Flags & k.u16SendOwnCancel) ? k.u16Base : (u16Flags & k.u16SendOwnSet) ? k.u16Base + 1 : k.u16Base + 3;
  }
  U16 u16Last = k.u16Base + 4;
  if (bLocal && (u16Flags & k.u16SendRemoteCancel)) {
    u16Last = k.u16Base + 7;
  } else if (bLocal && (u16Flags & k.u16SendRemoteSet)) {
    u16Last = k.u16Base + 6;
  }
  if (u16Last < u16First) return false;
  GATEWAY_ALARM_BLOCK block{};
  if (bRemote) {
    block.fValue = k.bDepth ? g.fAvgDepth : H_DATABASE_fValidOr(k.value, 0.0f);
    if (u16Flags & (k.u16SendOwnSet | k.u16SendOwnCancel)) block.fOwnAlarm = H_DATABASE_fValidOr(k.ownAlarm, 0.0f);
    if (u16Flags & k.u16SendOwnCancel) block.u16OwnState = ALARM_MANUALLY_CANCELLED;
  }
  if (bLocal && (u16Flags & (k.u16SendRemoteSet | k.u16SendRemoteCancel))) {
    block.fRemoteAlarm = H_DATABASE_fValidOr(k.remoteAlarm, 0.0f);
    if (u16Flags & k.u16SendRemoteCancel) block.u16RemoteState = ALARM_MANUALLY_CANCELLED;
  }
  U16 au16[GW_ALARM_BLOCK_REGISTERS];
  GW_REGS_vEncodeAlarmBlock(&block, au16);
  *pu16First = u16First;
  pValues->assign(au16 + (u16First - k.u16Base), au16 + (u16Last - k.u16Base) + 1);
  return true;
}

U16 sendFlags(const AlarmKind &k) {
  return k.u16SendOwnSet | k.u16SendRemoteSet | k.u16SendOwnCancel | k.u16SendRemoteCancel;
}

bool sendDue(const AlarmKind &k) {
  const U16 u16Flags = attnWord(k);
  if (remoteAsks(k.u16Request)) return true;
  if (k.bAnyFlagSends) return (u16Flags & sendFlags(k)) != 0;
  return localAsks(k.u16Request) && (u16Flags & (k.u16SendRemoteSet | k.u16SendRemoteCancel)) != 0;
}

// Sends the block; FALSE when there was nothing to send (its flags are then cleared as after a success).
bool sendAlarmBlock(const AlarmKind &k) {
  U16 u16First = 0;
  std::vector<U16> values;
  if (!buildAlarmBlock(k, &u16First, &values)) {
    attnWord(k) &= ~sendFlags(k);
    return false;
  }
  send(k.u32SendCode, 0, u16First, values.data(), static_cast<int>(values.size()));
  return true;
}

void afterTempSends() {
  if (tickCount() % 2 == 0 && (remoteAsks(GW_REQ_DOWNRIGGER) || (flags().u16DownriggerAttn & DR_SEND_MASK))) {
    drSends();
    return;
  }
  gpsRead();
}

void auxSend() {
  if (tickCount() % 4 == 0 && sendDue(kAux) && sendAlarmBlock(kAux)) return;
  afterTempSends();
}

void tempSends() {
  if (tickCount() % 4 != 0) {
    afterTempSends();
    return;
  }
  if (sendDue(kWater) && sendAlarmBlock(kWater)) return;
  auxSend();
}

void depthSend() {
  if (tickCount() % 2 == 0 && sendDue(kDepth) && sendAlarmBlock(kDepth)) return;
  tempSends();
}

void gpsSend() {
  if (remoteAsks(GW_REQ_EXTERNAL_GPS | GW_REQ_INTERNAL_GPS)) {
    U16 au16[GW_GPS_BLOCK_REGISTERS];
    GW_REGS_vEncodeGps(&g.remoteGpsPosition, &g.remoteGpsSatellite, au16);
    if (remoteAsks(GW_REQ_SATELLITES) && tickCount() % 4 == 3) {
      send(RESPONSE_SEND_GPS_SAT, 0, GW_REG_GPS_POSITION, au16, GW_GPS_BLOCK_REGISTERS);
    } else {
      send(RESPONSE_SEND_GPS_POS, 0, GW_REG_GPS_POSITION, au16, GW_GPS_POSITION_REGISTERS);
    }
    return;
  }
  depthSend();
}

void gpsRead() {
  if (link().u32SystemState != kStatePlayback && localAsks(GW_REQ_BOX_GPS | GW_REQ_EXTERNAL_GPS | GW_REQ_INTERNAL_GPS)) {
    if (localAsks(GW_REQ_SATELLITES) && tickCount() % 4 == 2) {
      read(RESPONSE_RECV_GPS_SAT, 0, GW_REG_GPS_POSITION, GW_GPS_BLOCK_REGISTERS);
    } else {
      read(RESPONSE_RECV_GPS_POS, 0, GW_REG_GPS_POSITION, GW_GPS_POSITION_REGISTERS);
    }
    return;
  }
  receivePhase();
}

void receivePhase() {
  const GATEWAY_STATE_FOR_TEST l = link();
  const bool bDue = (l.u16LocalDataRequest & 0x00F0) || (flags().u16RemoteDepthAttn & 0x0063) ||
                    (flags().u16RemoteTempAttn & 0x00FF) || (flags().u16DownriggerAttn & DR_ATTN_MASK);
  if (l.bRemoteLockedOut || !bDue) {
    T_GATEWAY_vRequestAttnPoll();
    return;
  }
  if (tickCount() % 2 == 0) {
    drReads();
  } else {
    depthTempReads(0);
  }
}

// The read of a block, when due: FALSE when nothing is read.
bool readAlarmBlock(const AlarmKind &k) {
  const U16 u16Flags = attnWord(k) & k.u16AttnMask;
  const bool bRemote = remoteAsks(k.u16Request), bLocal = localAsks(k.u16Request);
  U16 u16First;
  if (bRemote && (u16Flags & (k.u16AttnOwnSet | k.u16AttnOwnCancel))) {
    u16First = (u16Flags & k.u16AttnOwnCancel) ? k.u16Base : k.u16Base + 1;
  } else if (bLocal) {
    u16First = k.u16Base + 3;
  } else {
    return false;
  }
  U16 u16Last = k.u16Base + 2;
  if (bLocal) {
    u16Last = (u16Flags & k.u16AttnRemoteCancel) ? k.u16Base + 7 : (u16Flags & k.u16AttnRemoteSet) ? k.u16Base + 6 : k.u16Base + 4;
  }
  read(k.u32ReadCode, static_cast<U32>(u16Flags) | static_cast<U32>(u16First - k.u16Base) << 16, u16First,
       u16Last - u16First + 1);
  return true;
}

const AlarmKind *const kReadOrder[] = {&kDepth, &kWater, &kAux};

void depthTempReads(int nFrom) {
  for (int i = nFrom; i < 3; ++i) {
    if (readAlarmBlock(*kReadOrder[i])) return;
  }
  T_GATEWAY_vRequestAttnPoll();
}

void processAlarmBlock(const AlarmKind &k, U32 u32Private2) {
  const U16 u16Flags = static_cast<U16>(u32Private2 & 0xFF);
  const U16 u16First = static_cast<U16>(k.u16Base + (u32Private2 >> 16));
  if (localAsks(k.u16Request)) {
    H_DATABASE_bUpdateEverythingFloat(k.remoteValue, floatAt(u16First, k.u16Base + 3), P_NORMAL, k.eType,
                                      *k.pRemoteValueName, DB_NO_TIMEOUT);
    if (u16Flags & k.u16AttnRemoteSet) {
      writeReceivedFloat(k.remoteAlarm, floatAt(u16First, k.u16Base + 5), k.u16EchoRemote, k.eType, k.pRemoteName);
    }
    if ((u16Flags & k.u16AttnRemoteCancel) && at(u16First, k.u16Base + 7) == ALARM_MANUALLY_CANCELLED) {
      k.pfnRemoteCancelled();
    }
  }
  if (remoteAsks(k.u16Request)) {
    if ((u16Flags & k.u16AttnOwnCancel) && at(u16First, k.u16Base) == ALARM_MANUALLY_CANCELLED) k.pfnOwnCancelled();
    if (u16Flags & k.u16AttnOwnSet) {
      writeReceivedFloat(k.ownAlarm, floatAt(u16First, k.u16Base + 1), k.u16EchoOwn, k.eType, k.pOwnName);
    }
  }
  const U16 u16Served = u16Flags & k.u16AttnMask;
  attnWord(k) &= ~u16Served;
  if (u16Served != 0) send1(k.u32ClearCode, k.u16AttnRegister, u16Served);
}

// ---- GPS ----

GPS_SOURCE_ID lowestSource(U32 u32Sources) {
  for (int n = 0; n < 32; ++n) {
    if (u32Sources & (1u << n)) return static_cast<GPS_SOURCE_ID>(n);
  }
  return ID_INVALID;
}

void chooseGps(U16 *pu16Request, bool bSendRemoteReq) {
  U32 u32Chosen = 0;
  const bool bSet = H_DATABASE_bFetchValidU32(kSGPP, &u32Chosen) && u32Chosen != 0 && u32Chosen != ID_AUTO_SELECT;
  if (bSet && u32Chosen == g.u32GpsOverride) return;
  const U32 u32Source = bSet ? u32Chosen : static_cast<U32>(lowestSource(flags().u32GpsSources));
  const U16 u16Old = *pu16Request;
  U16 u16Bits = 0;
  if (u32Source == ID_INVALID || u32Source == ID_EXTERNAL_GPS || u32Source == ID_INTERNAL_GPS) {
    g.u32GpsOverride = 0;
  } else {
    g.u32GpsOverride = u32Source;
    u16Bits = u32Source == ID_GATEWAY_ATTACHED_GPS  ? GW_REQ_BOX_GPS
              : u32Source == ID_REMOTE_EXTERNAL_GPS ? GW_REQ_EXTERNAL_GPS
              : u32Source == ID_REMOTE_INTERNAL_GPS ? GW_REQ_INTERNAL_GPS
                                                    : 0;
  }
  *pu16Request = static_cast<U16>((*pu16Request & ~(GW_REQ_BOX_GPS | GW_REQ_EXTERNAL_GPS | GW_REQ_INTERNAL_GPS)) | u16Bits);
  if (*pu16Request != u16Old && bSendRemoteReq) T_GATEWAY_vSetDataRequest(*pu16Request);
}
void chooseGpsAndWrite() {
  U16 u16Request = link().u16LocalDataRequest;
  chooseGps(&u16Request, true);
}

void processGps(bool bSatellites) {
  U16 au16[GW_GPS_BLOCK_REGISTERS] = {};
  for (size_t i = 0; i < g.reply.size() && i < GW_GPS_BLOCK_REGISTERS; ++i) au16[i] = g.reply[i];
  GATEWAY_GPS_POSITION_DATA pos{};
  GATEWAY_SATELLITE_DATA sats{};
  GW_REGS_vDecodeGps(au16, &pos, &sats);
  GPS_SOURCE_ID eSource = ID_INVALID;
  U32 u32Priority = P_UNOWNED;
  if (localAsks(GW_REQ_BOX_GPS)) {
    eSource = ID_GATEWAY_ATTACHED_GPS;
    u32Priority = P_GATEWAY_ATTACHED_GPS;
  } else if (localAsks(GW_REQ_EXTERNAL_GPS)) {
    eSource = ID_REMOTE_EXTERNAL_GPS;
    u32Priority = P_REMOTE_EXTERNAL_GPS;
  } else if (localAsks(GW_REQ_INTERNAL_GPS)) {
    eSource = ID_REMOTE_INTERNAL_GPS;
    u32Priority = P_REMOTE_INTERNAL_GPS;
  }
  U32 u32Chosen = 0;
  if (H_DATABASE_bFetchValidU32(kSGPP, &u32Chosen) && u32Chosen == static_cast<U32>(eSource)) {
    u32Priority = P_SELECTED_GPS_OVERRIDE;
  }
  timedU32(kCGPS, static_cast<U32>(eSource), u32Priority, D_UNKNOWN);
  timedU32(FCID("IDTM"), pos.Time, u32Priority, D_DATETIME);
  // The clock follows only a block that reports a fix; an unchecked time would set it from an empty block.
  if (pos.FixType != 0) L_UTILS_vSetSysDate(pos.Time);
  POSITION latLon;
  latLon.lat = pos.Latitude;
  latLon.lon = pos.Longitude;
  T_NMEA_bUpdateLatLon(&latLon, pos.Time, u32Priority);
  timedU32(FCID("IPFI"), pos.FixType, u32Priority, D_UNKNOWN);
  timedU32(FCID("IGSM"), pos.GpsMode, u32Priority, D_UNKNOWN);
  timedFloat(FCID("IHDP"), pos.HDOP, u32Priority, D_FLOAT);
  timedFloat(FCID("IEPE"), pos.EPE, u32Priority, D_DISTANCE);
  timedFloat(FCID("IALT"), pos.Altitude, u32Priority, D_DEPTH);
  const float fSpeed = timedFloat(FCID("ISOG"), static_cast<float>(dConvertToInternal(pos.SpeedOvrGnd, D_SPEED, U_KNOTS)),
                                  u32Priority, D_SPEED);
  const bool bCourse = std::fabs(pos.CourseOvrGnd - 0.0001f) > 1.1920928955078125e-7f;
  T_NMEA_fUpdateHeading(bCourse ? TRUE : FALSE, pos.CourseOvrGnd, fSpeed, u32Priority);
  timedU32(FCID("ISAN"), pos.NumberSatellites, u32Priority, D_UNKNOWN);
  timedFloat(FCID("IDGA"), pos.AgeDifferential, u32Priority, D_FLOAT);
  timedU32(FCID("IDGS"), pos.ReferenceStation, u32Priority, D_UNKNOWN);
  if (!bSatellites) return;
  static const char kSatKeys[][5] = {"ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6",
                                     "ISA7", "ISA8", "ISA9", "ISAA", "ISAB", "ISAC"};
  for (int i = 0; i < GW_SATELLITE_COUNT; ++i) {
    timedU32(FCID(kSatKeys[i]), sats.SatelliteInfo[i], u32Priority, D_SAT_DATA);
  }
}

void takeGpsBlock(const GATEWAY_DATA_MESSAGE *pMsg) {
  if ((link().u16RemoteHostStatus & GW_HOST_ON_LINE) == 0) return;
  const bool bFromAsked = (pMsg->datasrc == ID_EXTERNAL_GPS && remoteAsks(GW_REQ_EXTERNAL_GPS)) ||
                          (pMsg->datasrc == ID_INTERNAL_GPS && remoteAsks(GW_REQ_INTERNAL_GPS));
  if (!bFromAsked) return;
  GATEWAY_GPS_POSITION_DATA &p = g.remoteGpsPosition;
  switch (pMsg->datatype) {
    case GW_GGA_Data: {
      GATEWAY_GGA_DATA gga;
      std::memcpy(&gga, pMsg->gwdata, sizeof gga);
      p.FixType = gga.FixType;
      p.Latitude = gga.Latitude;
      p.Longitude = gga.Longitude;
      p.HDOP = gga.HDOP;
      p.EPE = gga.PositionError;
      p.Altitude = gga.Altitude;
      p.NumberSatellites = gga.NumberSatellites;
      p.AgeDifferential = gga.AgeDifferential;
      p.ReferenceStation = static_cast<U16>(gga.ReferenceStation);
      break;
    }
    case GW_GSA_Data: {
      decltype(GATEWAY_GPS_DATA::GSA_Data) gsa;
      std::memcpy(&gsa, pMsg->gwdata, sizeof gsa);
      p.GpsMode = gsa.SolutionMode;
      break;
    }
    case GW_GSV_Data: {
      if (!remoteAsks(GW_REQ_SATELLITES)) return;
      decltype(GATEWAY_GPS_DATA::GSV_Data) gsv;
      std::memcpy(&gsv, pMsg->gwdata, sizeof gsv);
      std::memcpy(g.remoteGpsSatellite.SatelliteInfo, gsv.SatelliteInfo, sizeof gsv.SatelliteInfo);
      break;
    }
    case GW_RMC_Data: {
      decltype(GATEWAY_GPS_DATA::RMC_Data) rmc;
      std::memcpy(&rmc, pMsg->gwdata, sizeof rmc);
      p.Time = rmc.Time;
      p.Latitude = rmc.Latitude;
      p.Longitude = rmc.Longitude;
      p.SpeedOvrGnd = rmc.SpeedOvrGnd;
      p.CourseOvrGnd = rmc.CourseOvrGnd;
      break;
    }
    default: break;
  }
}

// ---- Barometer ----

void syncBarometerConfig(U32 = 0) { T_BAROMETER_vSyncConfig2Ravendor(); }
void syncBarometerTrend(U32 = 0) { T_BAROMETER_vSyncTrend2Ravendor(); }

void writeS32Items(U32 u32Code, U16 u16Start, const void *pvItems, int nCount) {
  std::vector<S32> items(static_cast<size_t>(nCount));
  std::memcpy(items.data(), pvItems, items.size() * sizeof(S32));
  std::vector<U16> values;
  for (S32 s32 : items) values.push_back(static_cast<U16>(s32 & 0xFFFF));
  send(u32Code, 0, u16Start, values.data(), nCount);
}

void barometerItem(const GATEWAY_DATA_MESSAGE *pMsg) {
  const auto *pu8 = static_cast<const U8 *>(pMsg->gwdata);
  switch (pMsg->datatype) {
    case GW_BP_Configuration: {
      U16 au16[GW_BAROMETER_CONFIG_REGISTERS];
      for (int i = 0; i < GW_BAROMETER_CONFIG_REGISTERS; ++i) au16[i] = static_cast<U16>(pu8[2 * i] << 8 | pu8[2 * i + 1]);
      send(RESPONSE_SYNC_BAROMETER_CONFIG, 0, GW_REG_BAROMETER, au16, GW_BAROMETER_CONFIG_REGISTERS);
      break;
    }
    case GW_BP_Trend_Data: writeS32Items(RESPONSE_SYNC_BAROMETER_TREND, GW_REG_BAROMETER_TREND, pu8, 25); break;
    case GW_BP_Sample_Data: writeS32Items(RESPONSE_NEW_BAROMETER_DATA, GW_REG_BAROMETER_SAMPLE, pu8, 26); break;
    case GW_BP_SelfTest_Data: send1(RESPONSE_NEW_BAROMETER_DATA, GW_REG_BAROMETER_SELF_TEST, pu8[0]); break;
    case GW_BP_Clear_History: send1(RESPONSE_NEW_BAROMETER_DATA, GW_REG_BAROMETER_CLEAR, 1); break;
    default: break;
  }
}

void clearBarometerAttn(U16 u16Bits) { send1(RESPONSE_CLEAR_BP_ATTENTION, GW_REG_BAROMETER_ATTENTION, u16Bits); }

// One bit of register 68 per attention; the rest waits for later ones.
void barometerAttention(U16 u16Word) {
  if (u16Word == 0) return;
  const bool bOwn = link().bLocalBarometer != FALSE;
  if (u16Word & 0x4000) {
    if (!bOwn) {
      T_BAROMETER_vGatewayUnitFound(TRUE);
      read(57, 0, GW_REG_BAROMETER_TREND, 25);
    }
    clearBarometerAttn(0x4000);
    return;
  }
  if (u16Word & 0x8000) {
    if (!bOwn) T_BAROMETER_vGatewayUnitFound(FALSE);
    clearBarometerAttn(0x8000);
    return;
  }
  struct Row {
    U16 u16Bit;
    U32 u32Code;
    U16 u16Start;
    int nCount;
  };
  static const Row kRows[] = {
      {0x0001, 49, 321, 1}, {0x0002, 50, 320, 1}, {0x0004, 51, 322, 2}, {0x0008, 52, 324, 2},
      {0x0010, 0, 0, 0},    {0x0020, 54, 326, 2}, {0x0040, 53, 328, 1}, {0x0080, 55, 329, 1},
      {0x0100, 56, 330, 1}, {0x0200, 57, 333, 25}, {0x0400, 58, 332, 26},
  };
  for (const Row &row : kRows) {
    if ((u16Word & row.u16Bit) == 0) continue;
    if (row.u32Code == 0) {
      T_BAROMETER_vClearHistory();
      clearBarometerAttn(row.u16Bit);
    } else {
      read(row.u32Code, row.u16Bit, row.u16Start, row.nCount);
    }
    return;
  }
  clearBarometerAttn(u16Word);
}

void processBarometerRead(U32 u32Code, U32 u32Bit) {
  std::vector<ACCESSORY_REGISTER> regs(g.reply.begin(), g.reply.end());
  regs.resize(26);
  const BaroKey *pKey = nullptr;
  switch (u32Code) {
    case 49: pKey = &kBaroKeys[1]; break;
    case 50: pKey = &kBaroKeys[0]; break;
    case 51: pKey = &kBaroKeys[2]; break;
    case 52: pKey = &kBaroKeys[3]; break;
    case 54: pKey = &kBaroKeys[4]; break;
    case 53: pKey = &kBaroKeys[5]; break;
    case 55: pKey = &kBaroKeys[6]; break;
    case 56: T_BAROMETER_vCheckBarometerAlarms(static_cast<BYTE>(regs[0])); break;
    case 57:
      T_BAROMETER_vLoadTrendData(regs.data());
      T_BAROMETER_vLoadCurrentTrend();
      T_BAROMETER_vUpdateDatabase();
      break;
    case 58:
      T_BAROMETER_vLoadSampleData(regs.data());
      T_BAROMETER_vTrendNextSample();
      break;
    default: break;
  }
  // The units are taken over like the other settings, so that both units show the same readings.
  if (pKey != nullptr) {
    if (pKey->bFloat) {
      writeReceivedFloat(pKey->key, GW_REGS_fGetFloat(regs.data()), pKey->u16Echo, D_UNKNOWN, nullptr);
    } else {
      writeReceivedU32(pKey->key, pKey->u16Register >= 328 ? (regs[0] & 0xFF) : regs[0], pKey->u16Echo,
                       pKey->u16Register >= 328);
    }
  }
  if (u32Bit != 0) clearBarometerAttn(static_cast<U16>(u32Bit));
}

void barometerNotice(const MESSAGE_NEW_DATA *pMsg, const BaroKey &key) {
  if (echo(key.u16Echo)) return;
  if (!pMsg->bValid) return;
  if (key.bFloat) {
    U16 au16[2];
    GW_REGS_vPutFloat(au16, pMsg->dbValue.fVal);
    send(RESPONSE_NEW_BAROMETER_DATA, 0, key.u16Register, au16, 2);
  } else {
    send1(RESPONSE_NEW_BAROMETER_DATA, key.u16Register, static_cast<U16>(pMsg->dbValue.u32Val));
  }
}

// ---- Downriggers ----

void clearDrAttn(U16 u16Bits) { send1(RESPONSE_CLEAR_DL_ATTENTION, GW_REG_DOWNRIGGER_ATTENTION, u16Bits); }

void downriggerAttention(U16 u16Word) {
  const bool bOwn = link().bLocalDownrigger != FALSE;
  if (u16Word & 0x4000) {
    if (!bOwn) T_DOWNRIGGER_vGatewayUnitFound(TRUE);
    clearDrAttn(0x4000);
    return;
  }
  if (u16Word & 0x8000) {
    if (!bOwn) T_DOWNRIGGER_vGatewayUnitFound(FALSE);
    clearDrAttn(0x8000);
    return;
  }
  flags().u16DownriggerAttn |= u16Word & DR_ATTN_MASK;
  if (u16Word & DR_ACK_AT_ONCE) clearDrAttn(u16Word & DR_ACK_AT_ONCE);
}

// The reply as the downrigger task reads it: a copy of the bus reply.
void postReply(U32 u32DataId, const MSG_SEND_2_ACCESSORY *pMsg) {
  const U32 u32Bytes = GATEWAY_DATA_u32PayloadBytes(u32DataId);
  std::vector<U8> copy(u32Bytes);
  std::memcpy(copy.data(), pMsg->pu8Receive, std::min<U32>(u32Bytes, pMsg->u32RxCount));
  GATEWAY_DATA_bPost(M_DOWNRIGGER, u32DataId, 0, copy.data(), u32Bytes, "gateway");
}

int nextConfig(int nFrom) {
  for (int n = nFrom; n < DR_MAX_DOWNRIGGERS; ++n) {
    if (flags().u16DownriggerAttn & (0x0004 << n)) return n;
  }
  return -1;
}

void readConfig(int n) {
  g.nActiveDR = n;
  read(RESPONSE_RECV_DR_CONFIG, static_cast<U32>(n), static_cast<U16>(GW_REG_DOWNRIGGER_CONFIG + GW_DOWNRIGGER_CONFIG_REGISTERS * n),
       GW_DOWNRIGGER_CONFIG_REGISTERS);
}

void configsRead() {
  flags().u16DownriggerAttn &= ~DR_ATTN_CONFIG;
  clearDrAttn(DR_ATTN_CONFIG);
  T_GATEWAY_vRequestAttnPoll();
}

void drReads() {
  const U16 u16Attn = flags().u16DownriggerAttn;
  if (u16Attn & DR_ATTN_CONFIG) {
    readConfig(nextConfig(0));
  } else if (u16Attn & DR_ATTN_COMMAND) {
    read(RESPONSE_RECV_DR_COMMAND, 0, GW_REG_DOWNRIGGER_COMMAND, 1);
  } else if (u16Attn & DR_ATTN_ZONE) {
    read(RESPONSE_RECV_DR_ZONE_ALARM, 0, GW_REG_DOWNRIGGER_ZONE_ALARM, 2);
  } else if (localAsks(GW_REQ_DOWNRIGGER)) {
    read(RESPONSE_RECV_DR_OPDATA, 0, GW_REG_DOWNRIGGER_OPDATA, GW_DOWNRIGGER_OPDATA_REGISTERS);
  } else {
    T_GATEWAY_vRequestAttnPoll();
  }
}

// The configuration block of downrigger n, as the linked unit's downrigger task reads it.
void encodeDrConfig(const DOWNRIGGER_CONTROL &rDr, U16 *pu16 /*[17]*/) {
  const U32 au32[] = {rDr.u32Mode,         rDr.u32SpeedUp, rDr.u32SpeedDown,  rDr.u32CycleTimeSeconds,
                      rDr.u32Wave,         rDr.u32PosIonCtrlVoltsX10, rDr.u32Reel, rDr.u32ParkDepth,
                      rDr.u32Offset,       rDr.u32MaxDepth, rDr.u32UpperLimit, rDr.u32LowerLimit,
                      rDr.u32ManualDepth};
  for (size_t i = 0; i < std::size(au32); ++i) pu16[i] = static_cast<U16>(au32[i]);
  pu16[13] = static_cast<U16>(rDr.bDownriggerActive | (rDr.bCommsPowerLoss ? 0x5500 : 0));
  pu16[14] = rDr.u8LinkNo;
  pu16[15] = rDr.u8TabNo;
  pu16[16] = static_cast<U16>(rDr.u32MaxBottom);
}

// Writes the record of downrigger n; FALSE when the downrigger task has none at n.
bool sendDrConfig(int n) {
  const DOWNRIGGER_CONTROL *pDr = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(n));
  if (pDr == nullptr) return false;
  g.nActiveDR = n;
  U16 au16[GW_DOWNRIGGER_CONFIG_REGISTERS];
  encodeDrConfig(*pDr, au16);
  send(RESPONSE_SEND_DR_CONFIG, static_cast<U32>(n),
       static_cast<U16>(GW_REG_DOWNRIGGER_CONFIG + GW_DOWNRIGGER_CONFIG_REGISTERS * n), au16,
       GW_DOWNRIGGER_CONFIG_REGISTERS);
  return true;
}

// After a good configuration write: the next record still marked for the linked unit, else the flag is done.
void drConfigSent(U32 u32N) {
  if (DOWNRIGGER_CONTROL *pDr = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(u32N))) pDr->bSyncPending = FALSE;
  for (int n = static_cast<int>(u32N) + 1; n < DR_MAX_DOWNRIGGERS; ++n) {
    const DOWNRIGGER_CONTROL *pDr = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(n));
    if (pDr == nullptr) break;
    if (pDr->bSyncPending && sendDrConfig(n)) return;
  }
  flags().u16DownriggerAttn &= ~DR_SEND_CONFIG;
  gpsRead();
}

void sendKvx() {
  const KVX_CONTROL *pKvx = T_DOWNRIGGER_pGetKVXData(0);
  if (!g.bKorvexEnable || pKvx == nullptr) {
    gpsRead();
    return;
  }
  const U16 au16[GW_DOWNRIGGER_SENSOR_REGISTERS] = {pKvx->u16Depth, pKvx->u16Temp, pKvx->u16Speed, pKvx->u16Light,
                                                    pKvx->u16BatteryVoltage};
  send(RESPONSE_SEND_DR_KVX, 0, GW_REG_DOWNRIGGER_SENSOR, au16, GW_DOWNRIGGER_SENSOR_REGISTERS);
}

void sendDrOpData() {
  DR_OPERATIONAL_DATA op{};
  T_DOWNRIGGER_vLoadDownriggerOpData(&op);
  GATEWAY_DOWNRIGGER_OPDATA regs{};
  regs.u16NumDRs = op.u16NumDRs;
  regs.u16NumKVXs = op.u16NumKVXs;
  for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
    regs.au16Depth[n] = static_cast<U16>(op.aUnit[n].u16Depth);
    regs.au16Mode[n] = static_cast<U16>(op.aUnit[n].u16Mode);
  }
  g.bKorvexEnable = op.u16NumKVXs != 0;
  U16 au16[GW_DOWNRIGGER_OPDATA_REGISTERS];
  GW_REGS_vEncodeDownriggerOpData(&regs, au16);
  send(RESPONSE_SEND_DR_OPDATA, 0, GW_REG_DOWNRIGGER_OPDATA, au16, GW_DOWNRIGGER_OPDATA_REGISTERS);
}

void drSends() {
  const U16 u16Flags = flags().u16DownriggerAttn;
  if (u16Flags & DR_SEND_CONFIG) {
    // The first record goes whether or not it is marked; with none here there is nothing to send.
    if (sendDrConfig(0)) return;
    flags().u16DownriggerAttn &= ~DR_SEND_CONFIG;
    gpsRead();
  } else if (u16Flags & DR_SEND_COMMAND) {
    send1(RESPONSE_SEND_DR_COMMAND, GW_REG_DOWNRIGGER_COMMAND, g.u16DrCommand);
  } else if (u16Flags & DR_SEND_ZONE) {
    U16 au16[2];
    GW_REGS_vPutFloat(au16, H_DATABASE_fValidOr(kSDDA, 0.0f));
    send(RESPONSE_SEND_DR_ZONE_ALARM, 0, GW_REG_DOWNRIGGER_ZONE_ALARM, au16, 2);
  } else {
    sendDrOpData();
  }
}

void setDrRequest(U16 *pu16Request, bool bAsk) {
  if (bAsk) {
    *pu16Request |= GW_REQ_DOWNRIGGER;
  } else {
    *pu16Request &= ~GW_REQ_DOWNRIGGER;
  }
}

void announceRemoteDownrigger() {
  T_DOWNRIGGER_vGatewayUnitFound(g.bRemoteDownrigger ? TRUE : FALSE);
  H_DATABASE_bUpdateValueBoolean(kAC04, g.bRemoteDownrigger ? TRUE : FALSE, P_NORMAL);
}

// ---- Remote sensors offered to the user ----

struct RemoteSensor {
  U16 u16HostBit, u16Request;
  const ARRAY_OF_STRING_PTRS *pItem;
  MENU_PRIORITY ePriority;
  FOURCHARID key;
  void (*pfnFound)(BOOLEAN);
  bool SENSOR::*pbEnable;
};
const RemoteSensor kRemoteSensors[] = {
    {GW_HOST_WATER_TEMPERATURE, GW_REQ_WATER_TEMPERATURE, &Remote_Temp, MENU_GATEWAY_REMOTE_TEMP, kSRTE,
     T_TEMP_vRemoteTempSensorFound, &SENSOR::bRemoteTempEnable},
    {GW_HOST_AUX_TEMPERATURE, GW_REQ_AUX_TEMPERATURE, &Remote_Aux_Temp, MENU_GATEWAY_REMOTE_AUX_TEMP, kSRXE,
     T_TEMP_vRemoteAuxTempSensorFound, &SENSOR::bRemoteAuxTempEnable},
    {GW_HOST_DEPTH, GW_REQ_DEPTH, &Remote_Depth, MENU_GATEWAY_REMOTE_DEPTH, kSRDE, S_TRANSDUCER_vRemoteDepthSensorFound,
     &SENSOR::bRemoteDepthEnable},
};

void remoteSensorSwitch(const RemoteSensor &r, bool bOn, U16 *pu16Request) {
  g.*(r.pbEnable) = bOn;
  if (bOn) {
    if ((link().u16RemoteHostStatus & r.u16HostBit) == 0) return;
    r.pfnFound(TRUE);
    *pu16Request |= r.u16Request;
  } else {
    r.pfnFound(FALSE);
    *pu16Request &= ~r.u16Request;
  }
}

struct GpsHostBit {
  U16 u16HostBit;
  U32 u32SourceBit;
  GPS_SOURCE_ID eSource;
  FOURCHARID key;
};
const GpsHostBit kGpsHostBits[] = {
    {GW_HOST_INTERNAL_GPS, 0x0200, ID_REMOTE_INTERNAL_GPS, kGPSR},
    {GW_HOST_EXTERNAL_GPS, 0x0100, ID_REMOTE_EXTERNAL_GPS, kGPSX},
};

// ---- Replies ----

struct Row {
  U32 u32Code;
  void (*pfnGood)(U32 u32Private2);
  void (*pfnFail)(U32 u32Private2);  // a final failure; null: nothing follows
  void (*pfnRetry)(U32 u32Code);
  U32 SENSOR::*pu32Counter;
};

void afterGpsSend(U32) { depthSend(); }
void afterDepthSend(U32) { tempSends(); }
void afterTempSend(U32) { auxSend(); }
void afterAuxSend(U32) { afterTempSends(); }
void afterGpsRead(U32) { receivePhase(); }
void afterDepthRead(U32) { depthTempReads(1); }
void afterTempRead(U32) { depthTempReads(2); }
void attnPoll(U32) { T_GATEWAY_vRequestAttnPoll(); }

const Row kRows[] = {
    {RESPONSE_SEND_GPS_POS, afterGpsSend, afterGpsSend, resend, &SENSOR::u32GpsRetry},
    {RESPONSE_SEND_GPS_SAT, afterGpsSend, afterGpsSend, resend, &SENSOR::u32GpsRetry},
    {RESPONSE_SEND_DEPTH,
     [](U32) {
       flags().u16RemoteDepthAttn &= ~sendFlags(kDepth);
       tempSends();
     },
     afterDepthSend, resend, &SENSOR::u32DepthRetry},
    {RESPONSE_SEND_TEMP,
     [](U32) {
       flags().u16RemoteTempAttn &= ~sendFlags(kWater);
       auxSend();
     },
     afterTempSend, resend, &SENSOR::u32TemperatureRetry},
    {RESPONSE_SEND_AUX_TEMP,
     [](U32) {
       flags().u16RemoteTempAttn &= ~sendFlags(kAux);
       afterTempSends();
     },
     afterAuxSend, resend, &SENSOR::u32TemperatureRetry},
    {RESPONSE_SEND_DR_CONFIG, drConfigSent, [](U32) { gpsRead(); }, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_SEND_DR_OPDATA, [](U32) { sendKvx(); }, [](U32) { sendKvx(); }, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_SEND_DR_KVX, [](U32) { gpsRead(); }, [](U32) { gpsRead(); }, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_SEND_DR_COMMAND,
     [](U32) {
       g.u16DrCommand = 0;
       flags().u16DownriggerAttn &= ~DR_SEND_COMMAND;
       gpsRead();
     },
     [](U32) { gpsRead(); }, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_SEND_DR_ZONE_ALARM,
     [](U32) {
       flags().u16DownriggerAttn &= ~DR_SEND_ZONE;
       gpsRead();
     },
     [](U32) { gpsRead(); }, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_RECV_GPS_POS,
     [](U32) {
       processGps(false);
       receivePhase();
     },
     afterGpsRead, resend, &SENSOR::u32GpsRetry},
    {RESPONSE_RECV_GPS_SAT,
     [](U32) {
       processGps(true);
       receivePhase();
     },
     afterGpsRead, resend, &SENSOR::u32GpsRetry},
    {RESPONSE_RECV_DEPTH,
     [](U32 p2) {
       processAlarmBlock(kDepth, p2);
       depthTempReads(1);
     },
     afterDepthRead, resend, &SENSOR::u32DepthRetry},
    {RESPONSE_RECV_TEMP,
     [](U32 p2) {
       processAlarmBlock(kWater, p2);
       depthTempReads(2);
     },
     afterTempRead, resend, &SENSOR::u32TemperatureRetry},
    {RESPONSE_RECV_AUX_TEMP,
     [](U32 p2) {
       processAlarmBlock(kAux, p2);
       T_GATEWAY_vRequestAttnPoll();
     },
     attnPoll, resend, &SENSOR::u32TemperatureRetry},
    {RESPONSE_RECV_DR_CONFIG, nullptr, attnPoll, resend, &SENSOR::u32DownriggerRetry},  // handled with its reply
    {RESPONSE_RECV_DR_COMMAND, nullptr, attnPoll, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_RECV_DR_ZONE_ALARM,
     [](U32) {
       writeReceivedFloat(kSDDA, floatAt(0, 0), kEchoSDDA, D_DEPTH, &Downrigger_Zone_Alarm);
       flags().u16DownriggerAttn &= ~DR_ATTN_ZONE;
       clearDrAttn(DR_ATTN_ZONE);
       T_GATEWAY_vRequestAttnPoll();
     },
     attnPoll, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_RECV_DR_OPDATA, nullptr,
     [](U32) {
       if (g.bKorvexEnable) {
         read(RESPONSE_RECV_DR_KVX, 0, GW_REG_DOWNRIGGER_SENSOR, GW_DOWNRIGGER_SENSOR_REGISTERS);
       } else {
         T_GATEWAY_vRequestAttnPoll();
       }
     },
     resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_RECV_DR_KVX, nullptr, attnPoll, resend, &SENSOR::u32DownriggerRetry},
    {RESPONSE_SYNC_BAROMETER_CONFIG, syncBarometerTrend, nullptr, syncBarometerConfig, &SENSOR::u32BarometerRetry},
    {RESPONSE_SYNC_BAROMETER_TREND, nullptr, nullptr, syncBarometerTrend, &SENSOR::u32BarometerRetry},
    {RESPONSE_NEW_BAROMETER_DATA, nullptr, nullptr, nullptr, &SENSOR::u32BarometerRetry},
};

// Replies whose good answer goes on to the downrigger task as a copy of the reply.
bool downriggerReply(MSG_SEND_2_ACCESSORY *pMsg) {
  const U32 u32Code = pMsg->private1;
  if (u32Code != RESPONSE_RECV_DR_CONFIG && u32Code != RESPONSE_RECV_DR_COMMAND && u32Code != RESPONSE_RECV_DR_OPDATA &&
      u32Code != RESPONSE_RECV_DR_KVX) {
    return false;
  }
  if (!U_ACCESSORY_bTransmitGood(pMsg) || pMsg->pu8Receive[1] != 3) return false;
  switch (u32Code) {
    case RESPONSE_RECV_DR_CONFIG: {
      postReply(GW_DL_Unit1Config + static_cast<U32>(g.nActiveDR), pMsg);
      U_ACCESSORY_vReleaseReply(pMsg);
      g.u32DownriggerRetry = 0;
      const int n = nextConfig(g.nActiveDR + 1);
      if (n >= 0) {
        readConfig(n);
      } else {
        configsRead();
      }
      return true;
    }
    case RESPONSE_RECV_DR_COMMAND:
      postReply(GW_DL_Command, pMsg);
      U_ACCESSORY_vReleaseReply(pMsg);
      g.u32DownriggerRetry = 0;
      flags().u16DownriggerAttn &= ~DR_ATTN_COMMAND;
      clearDrAttn(DR_ATTN_COMMAND);
      T_GATEWAY_vRequestAttnPoll();
      return true;
    case RESPONSE_RECV_DR_OPDATA: {
      postReply(GW_DL_OpData, pMsg);
      g.bKorvexEnable = U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, 1) != 0;
      U_ACCESSORY_vReleaseReply(pMsg);
      g.u32DownriggerRetry = 0;
      if (g.bKorvexEnable) {
        read(RESPONSE_RECV_DR_KVX, 0, GW_REG_DOWNRIGGER_SENSOR, GW_DOWNRIGGER_SENSOR_REGISTERS);
      } else {
        T_GATEWAY_vRequestAttnPoll();
      }
      return true;
    }
    default:
      postReply(GW_DL_Korvex, pMsg);
      U_ACCESSORY_vReleaseReply(pMsg);
      g.u32DownriggerRetry = 0;
      T_GATEWAY_vRequestAttnPoll();
      return true;
  }
}

// A request the link box failed for good; what follows it has gone on already.
struct Failure {
  U32 u32Code;
  Request request;
  ACC_COMM_ERROR eError;
  U8 u8Exception;
};
Failure failureOf(const MSG_SEND_2_ACCESSORY *pMsg) {
  const auto it = g.last.find(pMsg->private1);
  Failure f{pMsg->private1, it != g.last.end() ? it->second : Request{}, pMsg->error, 0};
  if (pMsg->error == ERROR_NO_ERROR) f.u8Exception = pMsg->pu8Receive[2];
  return f;
}
void logFailure(const Failure &f) {
  const Request &r = f.request;
  char acWhy[32];
  if (f.eError != ERROR_NO_ERROR) {
    std::snprintf(acWhy, sizeof acWhy, "bus error %d", static_cast<int>(f.eError));
  } else {
    std::snprintf(acWhy, sizeof acWhy, "exception %u", static_cast<unsigned>(f.u8Exception));
  }
  log_me("gateway: %s of %d registers at %u failed for good (code %u): %s", r.values.empty() ? "read" : "write",
         r.nCount, static_cast<unsigned>(r.u16Start), static_cast<unsigned>(f.u32Code), acWhy);
}

const Row *s_pRow = nullptr;
void good(U32 u32Private2) {
  if (s_pRow->pfnGood != nullptr) s_pRow->pfnGood(u32Private2);
}
void fail(U32 u32Private2) {
  if (s_pRow->pfnFail != nullptr) s_pRow->pfnFail(u32Private2);
}

}  // namespace

// ---- Interfaces ----

void GATEWAY_SENSOR_vReset(void) { g = SENSOR{}; }

void GATEWAY_SENSOR_vExchangeCycle(void) {
  const GATEWAY_STATE_FOR_TEST l = link();
  if (l.u16RemoteDataRequest != 0 && !l.bRemoteLockedOut) {
    gpsSend();
  } else {
    gpsRead();
  }
}

void GATEWAY_SENSOR_vSeedDepth(void) {
  float fDepth = 0;
  if (H_DATABASE_bFetchValidFloat(kIDEP, &fDepth)) {
    g.fDepth = fDepth;
    g.nDepthCounter = 1;
    g.bDepthValid = true;
  } else {
    g.bDepthValid = false;
    g.nDepthCounter = 0;
  }
}

void GATEWAY_SENSOR_vTickDepth(void) {
  if (!g.bDepthValid || g.nDepthCounter == 0) return;
  g.fDepth /= static_cast<float>(g.nDepthCounter);
  g.nDepthCounter = 1;
  g.fAvgDepth = g.fDepth;
}

void GATEWAY_SENSOR_vChooseGps(U16 *pu16DataRequest) { chooseGps(pu16DataRequest, false); }

void GATEWAY_SENSOR_vHandleData(GATEWAY_DATA_MESSAGE *pMsg) {
  switch (pMsg->datatype) {
    case GW_GGA_Data:
    case GW_GSA_Data:
    case GW_GSV_Data:
    case GW_RMC_Data: takeGpsBlock(pMsg); break;
    case GW_BP_Configuration:
    case GW_BP_Trend_Data:
    case GW_BP_Sample_Data:
    case GW_BP_SelfTest_Data:
    case GW_BP_Clear_History: barometerItem(pMsg); break;
    case GW_DL_SyncConfig: flags().u16DownriggerAttn |= DR_SEND_CONFIG; break;
    case GW_DL_Command:
      std::memcpy(&g.u16DrCommand, pMsg->gwdata, sizeof g.u16DrCommand);
      flags().u16DownriggerAttn |= DR_SEND_COMMAND;
      break;
    case GW_DP_Cancel_Depth_Alarm: flags().u16RemoteDepthAttn |= kDepth.u16SendOwnCancel; break;
    case GW_DP_Cancel_Remote_Depth_Alarm: flags().u16RemoteDepthAttn |= kDepth.u16SendRemoteCancel; break;
    case GW_TP_Cancel_Temp_Alarm: flags().u16RemoteTempAttn |= kWater.u16SendOwnCancel; break;
    case GW_TP_Cancel_Aux_Temp_Alarm: flags().u16RemoteTempAttn |= kAux.u16SendOwnCancel; break;
    case GW_TP_Cancel_Remote_Temp_Alarm: flags().u16RemoteTempAttn |= kWater.u16SendRemoteCancel; break;
    case GW_TP_Cancel_Remote_Aux_Temp_Alarm: flags().u16RemoteTempAttn |= kAux.u16SendRemoteCancel; break;
    default: log_me("gateway: sensor item %u not taken", static_cast<unsigned>(pMsg->datatype)); break;
  }
  GATEWAY_DATA_vDispose(pMsg);
}

void GATEWAY_SENSOR_vSecondaryAttention(const U16 *pu16) {
  const U16 u16Gps = pu16[GW_REG_GPS_ATTENTION - GW_REG_HOST_STATUS];
  if (u16Gps & 0x4000) {
    flags().u32GpsSources |= 0x0020;
    chooseGpsAndWrite();
    T_NMEA_vGPSDetectedByID(ID_GATEWAY_ATTACHED_GPS);
    send1(RESPONSE_CLEAR_GPS_ATTENTION, GW_REG_GPS_ATTENTION, 0x4000);
  } else if (u16Gps & 0x8000) {
    flags().u32GpsSources &= ~0x0020u;
    chooseGpsAndWrite();
    H_DATABASE_bUpdateValueU32(kGPSG, 0, P_NORMAL);
    send1(RESPONSE_CLEAR_GPS_ATTENTION, GW_REG_GPS_ATTENTION, 0x8000);
  } else if (u16Gps != 0) {
    send1(RESPONSE_CLEAR_GPS_ATTENTION, GW_REG_GPS_ATTENTION, u16Gps);
  }
  barometerAttention(pu16[GW_REG_BAROMETER_ATTENTION - GW_REG_HOST_STATUS]);
  const U16 u16Dr = pu16[GW_REG_DOWNRIGGER_ATTENTION - GW_REG_HOST_STATUS];
  if (u16Dr != 0) downriggerAttention(u16Dr);
  const U16 u16Temp = pu16[GW_REG_TEMPERATURE_ATTENTION - GW_REG_HOST_STATUS];
  flags().u16RemoteTempAttn |= u16Temp & 0x00FF;
  if (u16Temp & 0xFF00) {
    send1(RESPONSE_CLEAR_TP_ATTENTION, GW_REG_TEMPERATURE_ATTENTION, u16Temp & 0xFF00);
    flags().u16RemoteTempAttn &= ~(u16Temp & 0xFF00);
  }
  const U16 u16Depth = pu16[GW_REG_DEPTH_ATTENTION - GW_REG_HOST_STATUS];
  flags().u16RemoteDepthAttn |= u16Depth & 0x0063;
  if (u16Depth & 0xFF9C) {
    send1(RESPONSE_CLEAR_DP_ATTENTION, GW_REG_DEPTH_ATTENTION, u16Depth & 0xFF9C);
    flags().u16RemoteDepthAttn &= ~(u16Depth & 0xFF9C);
  }
}

void GATEWAY_SENSOR_vRemoteStatusChanged(U16 u16Old, U16 u16New, U16 *pu16Request) {
  const U16 u16Changed = u16Old ^ u16New;
  const GATEWAY_STATE_FOR_TEST l = link();
  for (const RemoteSensor &r : kRemoteSensors) {
    if ((u16Changed & r.u16HostBit) == 0) continue;
    if (u16New & r.u16HostBit) {
      U_MENU_bRegisterSubMenuSelectorMenu(r.pItem, &NavLink, nullptr, r.ePriority, r.key, 2, OnOffControlStrings,
                                          OnOffControlValues, M_BASIC);
      g.*(r.pbEnable) = validTrue(r.key);
      if (g.*(r.pbEnable)) {
        r.pfnFound(TRUE);
        *pu16Request |= r.u16Request;
      }
    } else {
      r.pfnFound(FALSE);
      U_MENU_bUnregisterSubMenuItem(&NavLink, r.pItem);
      *pu16Request &= ~r.u16Request;
    }
  }
  bool bChoose = false;
  for (const GpsHostBit &b : kGpsHostBits) {
    if ((u16Changed & b.u16HostBit) == 0) continue;
    bChoose = true;
    if (u16New & b.u16HostBit) {
      flags().u32GpsSources |= b.u32SourceBit;
      T_NMEA_vGPSDetectedByID(b.eSource);
    } else {
      flags().u32GpsSources &= ~b.u32SourceBit;
      H_DATABASE_bUpdateValueU32(b.key, 0, P_NORMAL);
    }
  }
  if (bChoose) chooseGps(pu16Request, false);
  if (u16Changed & GW_HOST_BAROMETER) {
    g.bRemoteBarometer = (u16New & GW_HOST_BAROMETER) && !l.bLocalBarometer;
    T_BAROMETER_vGatewayUnitFound(g.bRemoteBarometer ? TRUE : FALSE);
    H_DATABASE_bUpdateValueBoolean(kAC01, g.bRemoteBarometer ? TRUE : FALSE, P_NORMAL);
  }
  if (u16Changed & GW_HOST_DOWNRIGGER) {
    if ((u16New & GW_HOST_DOWNRIGGER) == 0 || l.bLocalDownrigger) {
      g.bRemoteDownrigger = false;
      U_MENU_bUnregisterSubMenuItem(&NavLink, &Remote_Downrigger);
      setDrRequest(pu16Request, false);
    } else {
      U_MENU_bRegisterSubMenuSelectorMenu(&Remote_Downrigger, &NavLink, nullptr, MENU_GATEWAY_REMOTE_DOWNRIGGER, kSRCE,
                                          2, OnOffControlStrings, OnOffControlValues, M_BASIC);
      g.bRemoteDownrigger = validTrue(kSRCE);
      setDrRequest(pu16Request, true);
    }
    announceRemoteDownrigger();
  }
}

void GATEWAY_SENSOR_vNotice(const MESSAGE_NEW_DATA *pMsg, U16 *pu16HostStatus, U16 *pu16Request) {
  const FOURCHARID key = pMsg->FourCharId;
  const bool bOn = pMsg->bValid && pMsg->dbValue.u32Val != 0;
  for (const AlarmKind *pKind : kReadOrder) {
    const AlarmKind &k = *pKind;
    if (key == k.ownAlarm) {
      if (!echo(k.u16EchoOwn) && (k.bDepth || remoteAsks(k.u16Request))) attnWord(k) |= k.u16SendOwnSet;
      return;
    }
    if (key == k.remoteAlarm) {
      if (!echo(k.u16EchoRemote)) attnWord(k) |= k.u16SendRemoteSet;
      return;
    }
  }
  for (const RemoteSensor &r : kRemoteSensors) {
    if (key == r.key) {
      remoteSensorSwitch(r, bOn, pu16Request);
      return;
    }
  }
  for (const BaroKey &b : kBaroKeys) {
    if (key == b.key) {
      barometerNotice(pMsg, b);
      return;
    }
  }
  if (key == kIDEP) {
    if (pMsg->bValid) {
      ++g.nDepthCounter;
      g.fDepth += pMsg->dbValue.fVal;
      g.bDepthValid = true;
    } else {
      g.bDepthValid = false;
    }
  } else if (key == kGPSE) {
    if (bOn) {
      *pu16HostStatus |= GW_HOST_EXTERNAL_GPS;
      flags().u32GpsSources |= 0x0040;
    } else {
      *pu16HostStatus &= ~GW_HOST_EXTERNAL_GPS;
      flags().u32GpsSources &= ~0x0040u;
    }
    chooseGps(pu16Request, false);
  } else if (key == kSGPP) {
    chooseGps(pu16Request, false);
  } else if (key == kSDDA) {
    if (!echo(kEchoSDDA)) flags().u16DownriggerAttn |= DR_SEND_ZONE;
  } else if (key == kSRCE) {
    g.bRemoteDownrigger = bOn;
    const GATEWAY_STATE_FOR_TEST l = link();
    if (bOn && (l.u16RemoteHostStatus & GW_HOST_DOWNRIGGER) && (l.u16LocalHostStatus & GW_HOST_DOWNRIGGER) == 0) {
      setDrRequest(pu16Request, true);
    } else {
      g.bRemoteDownrigger = false;
      setDrRequest(pu16Request, false);
    }
    announceRemoteDownrigger();
  }
}

BOOLEAN GATEWAY_SENSOR_bHandleRx(MSG_SEND_2_ACCESSORY *pMsg) {
  const U32 u32Code = pMsg->private1;
  if (u32Code >= RESPONSE_RECV_BP_FIRST && u32Code <= RESPONSE_RECV_BP_LAST) {
    g.reply.clear();
    if (U_ACCESSORY_bTransmitGood(pMsg) && pMsg->pu8Receive[1] == 3) {
      for (int i = 0; i < pMsg->pu8Receive[2] / 2; ++i) g.reply.push_back(U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i));
    }
    const bool bGood = !g.reply.empty();
    const U32 u32Bit = pMsg->private2;
    // Without a retry function a read that is not answered well is dropped at once.
    const Failure failure = failureOf(pMsg);
    const bool bAnswered = U_ACCESSORY_bTransmitGood(pMsg) != FALSE;
    U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY, pMsg, nullptr, 0, &g.u32BarometerRetry, nullptr, 0, nullptr, 0);
    if (!bAnswered) logFailure(failure);
    if (bGood) processBarometerRead(u32Code, u32Bit);
    return TRUE;
  }
  const Row *pRow = nullptr;
  for (const Row &row : kRows) {
    if (row.u32Code == u32Code) pRow = &row;
  }
  if (pRow == nullptr) return FALSE;
  if (downriggerReply(pMsg)) return TRUE;
  g.reply.clear();
  if (U_ACCESSORY_bTransmitGood(pMsg) && pMsg->pu8Receive[1] == 3) {
    for (int i = 0; i < pMsg->pu8Receive[2] / 2; ++i) g.reply.push_back(U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i));
  }
  s_pRow = pRow;
  const U32 u32P2 = pMsg->private2;
  const Failure failure = failureOf(pMsg);
  const bool bAnswered = U_ACCESSORY_bTransmitGood(pMsg) != FALSE;
  const bool bGoesOn = U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY, pMsg, pRow->pfnRetry, u32Code,
                                                   &(g.*(pRow->pu32Counter)), good, u32P2, fail, u32P2) != FALSE;
  // Without a retry function (the barometer's single writes) the first bad answer is final.
  if (!bAnswered && (!bGoesOn || pRow->pfnRetry == nullptr)) logFailure(failure);
  return TRUE;
}

GATEWAY_SENSOR_STATE_FOR_TEST GATEWAY_SENSOR_StateForTest(void) {
  GATEWAY_SENSOR_STATE_FOR_TEST t{};
  t.u16DatabaseFlags = g.u16DatabaseFlags;
  t.fAvgDepth = g.fAvgDepth;
  t.u32GpsOverride = g.u32GpsOverride;
  t.bRemoteBarometer = g.bRemoteBarometer;
  t.bRemoteDownrigger = g.bRemoteDownrigger;
  t.bKorvexEnable = g.bKorvexEnable;
  t.u16DrCommand = g.u16DrCommand;
  return t;
}
