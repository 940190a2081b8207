// The GPS error notes of the chart views: shown and withdrawn only when the receiver's state changes.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

typedef enum {
  GPS_STATE_NONE = 0,
  GPS_STATE_NO_RECEIVER = 1,
  GPS_STATE_NO_FIX = 2,
  GPS_STATE_FIX = 3,
} GPS_STATE;

extern const ARRAY_OF_STRING_PTRS No_GPS_Receiver_Connected;
extern const ARRAY_OF_STRING_PTRS No_GPS_Position_Fix;

// The boat's position ('ILAT', 'ILON') and heading ('IHDG') into the outputs when they are readable; FALSE when
// no receiver item or no position or heading exists at all.
BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading);
// The last state noted (tests); back to none.
GPS_STATE T_CHART_eGPSState(void);
void T_CHART_vResetGPSState(void);
