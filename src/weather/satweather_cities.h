// City records, point data, the weather summary and alerts around the boat, and the nearest-weather searches. The
// city store, the point control record and the alert list are guarded by RES_SATWEATHER_DATA.
#pragma once
#include "accessory/acc_comm.h"
#include "chartlib/chartlib_types.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "weather/satweather_blocks.h"
#include "weather/satweather_messages.h"

enum {
  SATWEATHER_CITIES = 512,
  SATWEATHER_CITY_BYTES = 28,
  SATWEATHER_KNOWN_CITIES = 156,
  SATWEATHER_NO_CITY = 511,
  SATWEATHER_MAX_ALERTS = 2000,
  SATWEATHER_NO_ADVISORY = 0x80,
  SATWEATHER_POINT_NO_DATA = 0x0700,
  SATWEATHER_POINT_NO_ADVISORY = 0x8000,
};

typedef struct {
  S16 s16Latx16;
  S16 s16Longx16;
  U32 u32Retries;
  U16 u16CurrentConditions;
  U16 u16Advisories;
  SATWEATHER_DATA_ACTION_SELECTION eAction;
  U16 u16CityPlaceID;
  POSITION pos;
} READ_POINT_CONTROL;

typedef struct {
  POINT ptMM;
  S8 s8AlertType;  // -1: free
} WEATHER_ALERT_DATA;

// Message 98: the whole city store.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SATWEATHER_PLACE_DATA
  U8 Data[SATWEATHER_CITIES][SATWEATHER_CITY_BYTES];
} MSG_SATWEATHER_PLACE_DATA;

// The weather data task's side.
READ_POINT_CONTROL *T_SATWEATHER_DATA_pReadPointControl(void);
void T_SATWEATHER_DATA_vProcessSelectedPlacesData(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vReplaceCities(const MSG_SATWEATHER_PLACE_DATA *pMsg);
void T_SATWEATHER_DATA_vProcessPointData(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vRequestPointFailure(U32 u32Unused);
// A completed slot of the area of interest (0..8) into the summary and the alerts.
void T_SATWEATHER_DATA_vUpdateAreaOfInterest(DATA_TILE *pSlot);
// A changed block set: the summary starts over with the next completed slot.
void T_SATWEATHER_DATA_vResetAreaOfInterestBounds(void);
void T_SATWEATHER_DATA_vFreeAlerts(void);

// The weather task's side.
BOOLEAN T_SATWEATHER_DATA_bGetCityLocation(U32 u32City, POSITION *pPos);
BOOLEAN T_SATWEATHER_DATA_bLocateCity(U16 u16City, const POINT *pptPosition, S32 s32HalfSize, U8 *pu8Record);
void T_SATWEATHER_DATA_vRequestInfoData(const POINT *pptPosition, const POSITION *pPosition, S32 s32HalfSize);
BOOLEAN T_SATWEATHER_DATA_bScanAlertDisplayList(S32 *ps32Index, WEATHER_ALERT_DATA **ppAlert);
void T_SATWEATHER_DATA_vVerifyAlertDisplayList(void);
void T_SATWEATHER_DATA_vLocateNearestWeather(SATWEATHER_INFO_MENU_SELECTION eSelection);
void T_SATWEATHER_DATA_vLocateNearestCity(POSITION pos, POINT ptMM, POSITION *pUnused);
// A copy of city record n (0..511).
void T_SATWEATHER_DATA_vCopyCity(U32 u32Index, U8 au8Record[SATWEATHER_CITY_BYTES]);

// Tests: the alert count and a copy of an alert slot.
U32 T_SATWEATHER_DATA_u32AlertCountForTest(void);
WEATHER_ALERT_DATA T_SATWEATHER_DATA_AlertForTest(U32 u32Index);
void T_SATWEATHER_DATA_vSetAlertForTest(U32 u32Index, WEATHER_ALERT_DATA alert, U32 u32Count);
