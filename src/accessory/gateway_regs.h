// The link box's registers as this unit reads and writes them: register numbers, attention bits, and the data
// blocks as typed records with their register images. Registers are big-endian 16-bit words on the bus; a 32-bit
// value or a float takes two registers, the more significant half in the lower register.
#pragma once
#include "corvan/types.h"

enum {
  GW_REG_WHICH_UNIT = 0,
  GW_REG_ATTENTION = 4,
  GW_REG_RESET = 7,
  GW_REG_IDENTIFICATION = 32,
  GW_IDENTIFICATION_REGISTERS = 13,
  GW_REG_CLEAR_ALL = 47,
  GW_REG_CONNECTION_MODE = 64,
  GW_REG_HOST_STATUS = 65,
  GW_REG_DATA_REQUEST = 66,
  GW_REG_GPS_ATTENTION = 67,
  GW_REG_BAROMETER_ATTENTION = 68,
  GW_REG_DOWNRIGGER_ATTENTION = 69,
  GW_REG_NAVDATA_ATTENTION = 70,
  GW_REG_TEMPERATURE_ATTENTION = 71,
  GW_REG_DEPTH_ATTENTION = 72,
  GW_SECONDARY_ATTENTION_REGISTERS = 8,  // 65-72
  GW_REG_BAROMETER = 320,
  GW_BAROMETER_CONFIG_REGISTERS = 11,  // 320-330
  GW_REG_BAROMETER_SELF_TEST = 330,
  GW_REG_BAROMETER_CLEAR = 331,
  GW_REG_BAROMETER_SAMPLE = 332,  // 26 registers to 357
  GW_REG_BAROMETER_TREND = 333,   // 25 registers to 357
  GW_REG_DOWNRIGGER_CONFIG = 562,
  GW_DOWNRIGGER_CONFIG_REGISTERS = 17,  // downrigger n at 562 + 17n
  GW_REG_DOWNRIGGER_SENSOR = 665,
  GW_DOWNRIGGER_SENSOR_REGISTERS = 5,
  GW_REG_DOWNRIGGER_OPDATA = 704,
  GW_DOWNRIGGER_OPDATA_REGISTERS = 14,
  GW_REG_DOWNRIGGER_COMMAND = 718,
  GW_REG_DOWNRIGGER_ZONE_ALARM = 719,
  GW_REG_DEPTH = 800,
  GW_REG_GPS_POSITION = 816,
  GW_GPS_POSITION_REGISTERS = 22,
  GW_REG_SATELLITES = 838,
  GW_SATELLITE_COUNT = 12,
  GW_GPS_BLOCK_REGISTERS = 46,  // position and satellites in one transfer
  GW_REG_WATER_TEMPERATURE = 880,
  GW_REG_AUX_TEMPERATURE = 896,
  GW_ALARM_BLOCK_REGISTERS = 8,
};

// Attention word, register 4.
enum {
  GW_ATTN_PENDING = 0x0001,
  GW_ATTN_REMOTE_STATUS = 0x0004,
  GW_ATTN_DATA_REQUEST = 0x0008,
  GW_ATTN_SECONDARY_MASK = 0x0D7C,
  GW_ATTN_STORAGE_STATUS = 0x0200,
  GW_ATTN_ACKNOWLEDGE = 0x4000,
  GW_ATTN_RESET = 0x8000,
  GW_ATTN_REST_MASK = 0xF283,
};

// Host status word, register 65.
enum {
  GW_HOST_ON_LINE = 0x0001,
  GW_HOST_CONNECTION_MASK = 0x000E,
  GW_HOST_INTERNAL_GPS = 0x0010,
  GW_HOST_EXTERNAL_GPS = 0x0020,
  GW_HOST_VERSION_MASK = 0x00C0,
  GW_HOST_VERSION = 0x0080,
  GW_HOST_SYNC = 0x0100,
  GW_HOST_WATER_TEMPERATURE = 0x0400,
  GW_HOST_AUX_TEMPERATURE = 0x0800,
  GW_HOST_DEPTH = 0x1000,
  GW_HOST_DOWNRIGGER = 0x2000,
  GW_HOST_BAROMETER = 0x8000,
  GW_HOST_NO_UNIT = 10,  // off line, connection mode unknown
};

// Data request word, register 66.
enum {
  GW_REQ_BOX_GPS = 0x0001,
  GW_REQ_EXTERNAL_GPS = 0x0002,
  GW_REQ_INTERNAL_GPS = 0x0004,
  GW_REQ_SATELLITES = 0x0008,
  GW_REQ_DEPTH = 0x0010,
  GW_REQ_WATER_TEMPERATURE = 0x0020,
  GW_REQ_AUX_TEMPERATURE = 0x0040,
  GW_REQ_DOWNRIGGER = 0x0080,
};

// Capability bit of identification register 43: the unit shares sensor data over the link.
enum { GW_CAPABILITY_SENSORS = 0x0002 };

typedef enum { ALARM_CLEARED = 0, ALARM_ACTIVE = 1, ALARM_MANUALLY_CANCELLED = 2 } ALARM_STATE;

typedef struct {
  U16 u16SerialSequence;  // low 16 bits of "SENU"
  U16 u16SerialId;        // low 16 bits of "SEIU"
  U32 u32DateCode;        // "SEDU"
  U32 u32Model;           // "SMDL"
  U16 u16Reg38, u16Reg39;
  U16 u16Waypoints, u16Routes;
  U16 u16Reg42;
  U16 u16Capabilities;
  U16 u16Reg44;
} GATEWAY_IDENTIFICATION;

typedef struct {
  U32 Time;
  U16 FixType;
  U16 GpsMode;
  float Latitude, Longitude, HDOP, EPE, Altitude, SpeedOvrGnd, CourseOvrGnd;
  U16 NumberSatellites;
  float AgeDifferential;
  U16 ReferenceStation;
} GATEWAY_GPS_POSITION_DATA;

typedef struct {
  U16 SatelliteIds[GW_SATELLITE_COUNT];  // kept by the sender, not sent
  U32 SatelliteInfo[GW_SATELLITE_COUNT];
} GATEWAY_SATELLITE_DATA;

// The depth, water temperature and auxiliary temperature blocks: own half, value, remote half.
typedef struct {
  U16 u16OwnState;     // ALARM_STATE
  float fOwnAlarm;
  float fValue;
  float fRemoteAlarm;
  U16 u16RemoteState;  // ALARM_STATE
} GATEWAY_ALARM_BLOCK;

typedef struct {
  U16 u16PressureUnits, u16AltitudeUnits;
  float fAltitudeOffset, fPressureOffset, fPressureAlarm;
  U16 u16VoltageAlarm, u16TrendState;  // BOOLEAN in the low byte
  U16 u16SelfTest;
} GATEWAY_BAROMETER_CONFIG;

typedef struct {
  U16 u16NumDRs, u16NumKVXs;
  U16 au16Depth[6];  // the record keeps the depth first, the registers put the mode first
  U16 au16Mode[6];
} GATEWAY_DOWNRIGGER_OPDATA;

// Register images: pu16 holds the block's registers in order, as numbers (the bus order is the codec's).
void GW_REGS_vPutFloat(U16 *pu16, float f);
float GW_REGS_fGetFloat(const U16 *pu16);
void GW_REGS_vPut32(U16 *pu16, U32 u32);
U32 GW_REGS_u32Get32(const U16 *pu16);

void GW_REGS_vEncodeIdentification(const GATEWAY_IDENTIFICATION *p, U16 *pu16 /*[13]*/);
GATEWAY_IDENTIFICATION GW_REGS_DecodeIdentification(const U16 *pu16);
void GW_REGS_vEncodeGps(const GATEWAY_GPS_POSITION_DATA *pPos, const GATEWAY_SATELLITE_DATA *pSats, U16 *pu16 /*[46]*/);
void GW_REGS_vDecodeGps(const U16 *pu16, GATEWAY_GPS_POSITION_DATA *pPos, GATEWAY_SATELLITE_DATA *pSats);
void GW_REGS_vEncodeAlarmBlock(const GATEWAY_ALARM_BLOCK *p, U16 *pu16 /*[8]*/);
GATEWAY_ALARM_BLOCK GW_REGS_DecodeAlarmBlock(const U16 *pu16);
void GW_REGS_vEncodeBarometerConfig(const GATEWAY_BAROMETER_CONFIG *p, U16 *pu16 /*[11]*/);
GATEWAY_BAROMETER_CONFIG GW_REGS_DecodeBarometerConfig(const U16 *pu16);
void GW_REGS_vEncodeDownriggerOpData(const GATEWAY_DOWNRIGGER_OPDATA *p, U16 *pu16 /*[14]*/);
GATEWAY_DOWNRIGGER_OPDATA GW_REGS_DecodeDownriggerOpData(const U16 *pu16);
