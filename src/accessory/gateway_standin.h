// Stand-in of the gateway task's sensor exchange with the linked unit (GPS, depth, temperatures, barometer and
// downrigger data over the link box) until it is written. It exchanges no sensor data: a cycle is the attention
// poll alone, sensor items are recorded and freed, and the sensor attention registers are left set at the link box.
#pragma once
#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "corvan/types.h"
#include "settings/database.h"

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

// Tests: the calls so far ("data 6", "attention 67=0x4000 ...", "remote 0x0080->0x0081"), taken.
std::vector<std::string> GATEWAY_SENSOR_STANDIN_TakeCalls(void);
