// The gateway task's sensor exchange with the linked unit: GPS, depth, water and auxiliary temperature with their
// alarm settings and cancellations, the barometer and the downrigger data, through the link box's registers. One
// chain of requests per 500 ms tick, each started by the reply of the one before; everything runs in the gateway
// task.
#pragma once
#include "accessory/acc_comm.h"
#include "corvan/types.h"
#include "settings/database.h"

// Response codes of the exchange (private1).
enum {
  RESPONSE_SEND_GPS_POS = 25,
  RESPONSE_SEND_GPS_SAT = 26,
  RESPONSE_SEND_DEPTH = 27,
  RESPONSE_SEND_TEMP = 28,
  RESPONSE_SEND_AUX_TEMP = 29,
  RESPONSE_SEND_DR_CONFIG = 30,
  RESPONSE_SEND_DR_COMMAND = 31,
  RESPONSE_SEND_DR_ZONE_ALARM = 32,
  RESPONSE_SEND_DR_OPDATA = 33,
  RESPONSE_SEND_DR_KVX = 34,
  RESPONSE_RECV_GPS_POS = 35,
  RESPONSE_RECV_GPS_SAT = 36,
  RESPONSE_RECV_DEPTH = 37,
  RESPONSE_RECV_TEMP = 38,
  RESPONSE_RECV_AUX_TEMP = 39,
  RESPONSE_RECV_DR_CONFIG = 40,
  RESPONSE_RECV_DR_COMMAND = 41,
  RESPONSE_RECV_DR_ZONE_ALARM = 42,
  RESPONSE_RECV_DR_OPDATA = 43,
  RESPONSE_RECV_DR_KVX = 44,
  RESPONSE_RECV_BP_FIRST = 49,  // barometer reads 49-58
  RESPONSE_RECV_BP_LAST = 58,
  RESPONSE_SYNC_BAROMETER_CONFIG = 59,
  RESPONSE_SYNC_BAROMETER_TREND = 60,
  RESPONSE_NEW_BAROMETER_DATA = 61,
};

// Task start: forgets everything of the last run.
void GATEWAY_SENSOR_vReset(void);
// One tick's exchange cycle; ends with the attention poll.
void GATEWAY_SENSOR_vExchangeCycle(void);
// The depth average: seeded from "IDEP" at start-up, brought up to date every tick.
void GATEWAY_SENSOR_vSeedDepth(void);
void GATEWAY_SENSOR_vTickDepth(void);
// The GPS source choice at start-up, without writing register 66.
void GATEWAY_SENSOR_vChooseGps(U16 *pu16DataRequest);
// A sensor item (GPS blocks, barometer, downrigger, temperature and depth items): takes the message over.
void GATEWAY_SENSOR_vHandleData(GATEWAY_DATA_MESSAGE *pMsg);
// Registers 65-72 of a secondary attention read: the per-kind attention registers 67-69, 71, 72.
void GATEWAY_SENSOR_vSecondaryAttention(const U16 *pu16Registers);
// The linked unit's host status changed: its GPS and sensor bits; may change this unit's data request.
void GATEWAY_SENSOR_vRemoteStatusChanged(U16 u16Old, U16 u16New, U16 *pu16DataRequest);
// Settings notices of the sensor keys; may change this unit's host status and data request.
void GATEWAY_SENSOR_vNotice(const MESSAGE_NEW_DATA *pMsg, U16 *pu16HostStatus, U16 *pu16DataRequest);
// A reply of a sensor request; FALSE when it is not one (the caller releases it).
BOOLEAN GATEWAY_SENSOR_bHandleRx(MSG_SEND_2_ACCESSORY *pMsg);

// Tests: the exchange's own state.
typedef struct {
  U16 u16DatabaseFlags;
  float fAvgDepth;
  U32 u32GpsOverride;
  BOOLEAN bRemoteBarometer, bRemoteDownrigger, bKorvexEnable;
  U16 u16DrCommand;
} GATEWAY_SENSOR_STATE_FOR_TEST;
GATEWAY_SENSOR_STATE_FOR_TEST GATEWAY_SENSOR_StateForTest(void);
