// Stand-ins of the weather data blocks, screen tiles, city records and point data until they are written: the
// control records the block and point requests read, and entry points that do no work and say so.
#pragma once
#include "accessory/acc_comm.h"
#include "corvan/types.h"

// The block being read: its north-west corner in degrees, cells per degree, the next segment.
typedef struct {
  double dNorthDeg;
  double dWestDeg;
  U8 u8Resolution;
  U16 u16Sequence;
  U32 u32RetryCount;
} SATWEATHER_BLOCK_READ;

// The point being read, in degrees.
typedef struct {
  double dLatDeg;
  double dLonDeg;
  U32 u32RetryCount;
} SATWEATHER_POINT_READ;

SATWEATHER_BLOCK_READ *T_SATWEATHER_DATA_pBlockRead(void);
SATWEATHER_POINT_READ *T_SATWEATHER_DATA_pPointRead(void);

// Starts reading block nIndex; nothing while another block read is busy.
void T_SATWEATHER_DATA_vStartBlockRead(int nIndex);
// Rebuilds the block set around the boat.
void T_SATWEATHER_DATA_vInitInfoBoxData(void);
// The two city records of a walk reply.
void T_SATWEATHER_DATA_vProcessCityData(const MSG_SEND_2_ACCESSORY *pMsg);
// Block and point reply follow-ons and failures.
void T_SATWEATHER_DATA_vProcessSegment(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vBlockFailure(U32 u32Unused);
void T_SATWEATHER_DATA_vProcessPointData(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vPointFailure(U32 u32Unused);
// Messages 102 and 103 of the weather task.
void T_SATWEATHER_DATA_vBuildRequestedTiles(const void *pvMsg);
void T_SATWEATHER_DATA_vRequestWeatherDataOverlay(const void *pvMsg);
// Start-up: icon sizes measured, alert slots freed.
void T_SATWEATHER_DATA_vInitOverlayState(void);

// Tests: the last block whose read was asked for, -1 when none; calls of the entries above that did nothing.
int T_SATWEATHER_DATA_nLastBlockStartForTest(void);
U32 T_SATWEATHER_DATA_u32StandInCallsForTest(void);
