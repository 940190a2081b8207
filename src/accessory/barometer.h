// The barometer task (task 22, mailbox 22 under "TX01", driver of bus address 1 under "XX01"): reads the weather
// accessory's pressure history every five minutes, publishes the sea-level pressure "IBAR", derives the trend
// arrow, the weather symbol and the pressure alarms, and shares configuration and history with a linked unit.
#pragma once
#include "accessory/acc_task.h"
#include "accessory/gateway_data.h"
#include "corvan/types.h"

typedef U16 ACCESSORY_REGISTER;

enum {
  BARO_HISTORY = 26,        // element 0 newest, 1-24 the accessory's registers 16-39, 25 the one that dropped out
  BARO_REGISTERS = 24,
  BARO_TREND = 5,
  BARO_VALID_SAMPLE = 8000,  // tenths of a millibar
};

// Response codes of the task's requests (private1).
enum {
  BARO_RESPONSE_WRITE = 1,
  BARO_RESPONSE_SELF_TEST = 2,
  BARO_RESPONSE_HISTORY = 3,
  BARO_RESPONSE_FULL_HISTORY = 4,
};

typedef enum { BARO_ARROW_UP = 0, BARO_ARROW_DOWN = 1, BARO_ARROW_LEVEL = 2 } BARO_ARROW;
typedef enum { BARO_SUN = 0, BARO_SUN_CLOUD = 1, BARO_CLOUD = 2, BARO_CLOUD_RAIN = 3 } BARO_WEATHER;

// What the view draws, copied under RES_BAROMETER.
typedef struct {
  S32 aTrendHistory[BARO_HISTORY];
  U32 u32DataOffset;
  S32 s32GraphMidpoint;
  BARO_ARROW eArrow;
  BARO_WEATHER eWeather;
} BARO_SNAPSHOT;

// For the gateway task, when the barometer is on the linked unit.
void T_BAROMETER_vGatewayUnitFound(BOOLEAN bOnOffLine);
void T_BAROMETER_vLoadTrendData(const ACCESSORY_REGISTER *pRegisters);
void T_BAROMETER_vLoadSampleData(const ACCESSORY_REGISTER *pRegisters);
void T_BAROMETER_vLoadCurrentTrend(void);
void T_BAROMETER_vTrendNextSample(void);
void T_BAROMETER_vUpdateDatabase(void);
void T_BAROMETER_vCheckBarometerAlarms(BYTE SelfTestResult);
void T_BAROMETER_vSyncConfig2Ravendor(void);
void T_BAROMETER_vSyncTrend2Ravendor(void);
void T_BAROMETER_vClearHistory(void);
// The menu's clearing action.
void T_BAROMETER_vClearHistorySel(void);

// The view's side: the arrays under RES_BAROMETER; the graph middle written back.
BARO_SNAPSHOT T_BAROMETER_GetSnapshot(void);
void T_BAROMETER_vSetGraphMidpoint(S32 s32Midpoint);

void T_BAROMETER_vMain(void);

// Tests.
BOOLEAN T_BAROMETER_bRunningForTest(void);
// Resets the module for tests that call the functions above without the task; fetches "TALR".
void T_BAROMETER_vResetForTest(void);
void T_BAROMETER_vSetHistoryForTest(const S32 *ps32History, U32 u32DataOffset);
