#include "accessory/gateway_regs.h"

#include <cstring>

void GW_REGS_vPut32(U16 *pu16, U32 u32) {
  pu16[0] = static_cast<U16>(u32 >> 16);
  pu16[1] = static_cast<U16>(u32);
}

U32 GW_REGS_u32Get32(const U16 *pu16) { return static_cast<U32>(pu16[0]) << 16 | pu16[1]; }

void GW_REGS_vPutFloat(U16 *pu16, float f) {
  U32 u32;
  std::memcpy(&u32, &f, sizeof(u32));
  GW_REGS_vPut32(pu16, u32);
}

float GW_REGS_fGetFloat(const U16 *pu16) {
  const U32 u32 = GW_REGS_u32Get32(pu16);
  float f;
  std::memcpy(&f, &u32, sizeof(f));
  return f;
}

void GW_REGS_vEncodeIdentification(const GATEWAY_IDENTIFICATION *p, U16 *pu16) {
  pu16[0] = p->u16SerialSequence;
  pu16[1] = p->u16SerialId;
  GW_REGS_vPut32(pu16 + 2, p->u32DateCode);
  GW_REGS_vPut32(pu16 + 4, p->u32Model);
  pu16[6] = p->u16Reg38;
  pu16[7] = p->u16Reg39;
  pu16[8] = p->u16Waypoints;
  pu16[9] = p->u16Routes;
  pu16[10] = p->u16Reg42;
  pu16[11] = p->u16Capabilities;
  pu16[12] = p->u16Reg44;
}

GATEWAY_IDENTIFICATION GW_REGS_DecodeIdentification(const U16 *pu16) {
  GATEWAY_IDENTIFICATION id{};
  id.u16SerialSequence = pu16[0];
  id.u16SerialId = pu16[1];
  id.u32DateCode = GW_REGS_u32Get32(pu16 + 2);
  id.u32Model = GW_REGS_u32Get32(pu16 + 4);
  id.u16Reg38 = pu16[6];
  id.u16Reg39 = pu16[7];
  id.u16Waypoints = pu16[8];
  id.u16Routes = pu16[9];
  id.u16Reg42 = pu16[10];
  id.u16Capabilities = pu16[11];
  id.u16Reg44 = pu16[12];
  return id;
}

// Position 816-837, then satellite i at 838 + 2i.
void GW_REGS_vEncodeGps(const GATEWAY_GPS_POSITION_DATA *p, const GATEWAY_SATELLITE_DATA *pSats, U16 *pu16) {
  GW_REGS_vPut32(pu16 + 0, p->Time);
  pu16[2] = p->FixType;
  pu16[3] = p->GpsMode;
  GW_REGS_vPutFloat(pu16 + 4, p->Latitude);
  GW_REGS_vPutFloat(pu16 + 6, p->Longitude);
  GW_REGS_vPutFloat(pu16 + 8, p->HDOP);
  GW_REGS_vPutFloat(pu16 + 10, p->EPE);
  GW_REGS_vPutFloat(pu16 + 12, p->Altitude);
  GW_REGS_vPutFloat(pu16 + 14, p->SpeedOvrGnd);
  GW_REGS_vPutFloat(pu16 + 16, p->CourseOvrGnd);
  pu16[18] = p->NumberSatellites;
  GW_REGS_vPutFloat(pu16 + 19, p->AgeDifferential);
  pu16[21] = p->ReferenceStation;
  for (int i = 0; i < GW_SATELLITE_COUNT; ++i) GW_REGS_vPut32(pu16 + GW_GPS_POSITION_REGISTERS + 2 * i, pSats->SatelliteInfo[i]);
}

void GW_REGS_vDecodeGps(const U16 *pu16, GATEWAY_GPS_POSITION_DATA *p, GATEWAY_SATELLITE_DATA *pSats) {
  p->Time = GW_REGS_u32Get32(pu16 + 0);
  p->FixType = pu16[2];
  p->GpsMode = pu16[3];
  p->Latitude = GW_REGS_fGetFloat(pu16 + 4);
  p->Longitude = GW_REGS_fGetFloat(pu16 + 6);
  p->HDOP = GW_REGS_fGetFloat(pu16 + 8);
  p->EPE = GW_REGS_fGetFloat(pu16 + 10);
  p->Altitude = GW_REGS_fGetFloat(pu16 + 12);
  p->SpeedOvrGnd = GW_REGS_fGetFloat(pu16 + 14);
  p->CourseOvrGnd = GW_REGS_fGetFloat(pu16 + 16);
  p->NumberSatellites = pu16[18];
  p->AgeDifferential = GW_REGS_fGetFloat(pu16 + 19);
  p->ReferenceStation = pu16[21];
  for (int i = 0; i < GW_SATELLITE_COUNT; ++i) {
    pSats->SatelliteInfo[i] = GW_REGS_u32Get32(pu16 + GW_GPS_POSITION_REGISTERS + 2 * i);
  }
}

void GW_REGS_vEncodeAlarmBlock(const GATEWAY_ALARM_BLOCK *p, U16 *pu16) {
  pu16[0] = p->u16OwnState;
  GW_REGS_vPutFloat(pu16 + 1, p->fOwnAlarm);
  GW_REGS_vPutFloat(pu16 + 3, p->fValue);
  GW_REGS_vPutFloat(pu16 + 5, p->fRemoteAlarm);
  pu16[7] = p->u16RemoteState;
}

GATEWAY_ALARM_BLOCK GW_REGS_DecodeAlarmBlock(const U16 *pu16) {
  GATEWAY_ALARM_BLOCK b{};
  b.u16OwnState = pu16[0];
  b.fOwnAlarm = GW_REGS_fGetFloat(pu16 + 1);
  b.fValue = GW_REGS_fGetFloat(pu16 + 3);
  b.fRemoteAlarm = GW_REGS_fGetFloat(pu16 + 5);
  b.u16RemoteState = pu16[7];
  return b;
}

void GW_REGS_vEncodeBarometerConfig(const GATEWAY_BAROMETER_CONFIG *p, U16 *pu16) {
  pu16[0] = p->u16PressureUnits;
  pu16[1] = p->u16AltitudeUnits;
  GW_REGS_vPutFloat(pu16 + 2, p->fAltitudeOffset);
  GW_REGS_vPutFloat(pu16 + 4, p->fPressureOffset);
  GW_REGS_vPutFloat(pu16 + 6, p->fPressureAlarm);
  pu16[8] = p->u16VoltageAlarm;
  pu16[9] = p->u16TrendState;
  pu16[10] = p->u16SelfTest;
}

GATEWAY_BAROMETER_CONFIG GW_REGS_DecodeBarometerConfig(const U16 *pu16) {
  GATEWAY_BAROMETER_CONFIG c{};
  c.u16PressureUnits = pu16[0];
  c.u16AltitudeUnits = pu16[1];
  c.fAltitudeOffset = GW_REGS_fGetFloat(pu16 + 2);
  c.fPressureOffset = GW_REGS_fGetFloat(pu16 + 4);
  c.fPressureAlarm = GW_REGS_fGetFloat(pu16 + 6);
  c.u16VoltageAlarm = pu16[8];
  c.u16TrendState = pu16[9];
  c.u16SelfTest = pu16[10];
  return c;
}

void GW_REGS_vEncodeDownriggerOpData(const GATEWAY_DOWNRIGGER_OPDATA *p, U16 *pu16) {
  pu16[0] = p->u16NumDRs;
  pu16[1] = p->u16NumKVXs;
  for (int i = 0; i < 6; ++i) {
    pu16[2 + 2 * i] = p->au16Mode[i];
    pu16[3 + 2 * i] = p->au16Depth[i];
  }
}

GATEWAY_DOWNRIGGER_OPDATA GW_REGS_DecodeDownriggerOpData(const U16 *pu16) {
  GATEWAY_DOWNRIGGER_OPDATA d{};
  d.u16NumDRs = pu16[0];
  d.u16NumKVXs = pu16[1];
  for (int i = 0; i < 6; ++i) {
    d.au16Mode[i] = pu16[2 + 2 * i];
    d.au16Depth[i] = pu16[3 + 2 * i];
  }
  return d;
}
