// City records, point data, the weather summary and alerts around the boat, and the nearest-weather searches.
#include "weather/satweather_cities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "settings/database.h"
#include "util/convert.h"
#include "weather/satweather_data.h"
#include "weather/satweather_lock.h"
#include "weather/satweather_status.h"

namespace {

constexpr FOURCHARID kILAT = FCID("ILAT"), kILON = FCID("ILON");
constexpr S32 kHalfWorld = 20038300, kWorld = 40076600;

const POSITION s_aSatWeatherCityLocation[SATWEATHER_KNOWN_CITIES] = {
    {32.44, -99.69},  {40.94, -81.47},  {42.75, -73.81},  {35.06, -106.63}, {40.66, -75.47},  {35.25, -101.72},
    {35.44, -82.56},  {33.66, -84.44},  {39.47, -74.59},  {30.22, -97.69},  {39.31, -76.63},  {30.56, -91.16},
    {45.81, -108.56}, {33.59, -86.75},  {46.81, -100.78}, {43.59, -116.25}, {42.38, -71.03},  {41.19, -73.16},
    {25.94, -97.44},  {42.97, -78.75},  {44.47, -73.16},  {46.88, -68.03},  {42.91, -106.5},  {32.91, -80.06},
    {38.41, -81.59},  {35.22, -80.97},  {35.06, -85.22},  {41.19, -104.81}, {42, -87.91},     {39.13, -84.44},
    {41.41, -81.88},  {38.84, -104.72}, {33.97, -81.13},  {32.53, -84.97},  {40, -82.91},     {43.22, -71.53},
    {27.78, -97.53},  {32.88, -96.88},  {39.91, -84.25},  {29.19, -81.06},  {39.84, -104.69}, {41.56, -93.69},
    {42.44, -83.03},  {46.84, -92.25},  {31.81, -106.41}, {38.91, -79.88},  {42.09, -80.19},  {44.16, -123.22},
    {38.06, -87.53},  {46.94, -96.81},  {35.16, -111.69}, {42.97, -83.75},  {35.34, -94.38},  {41, -85.22},
    {36.78, -119.75}, {39.38, -101.72}, {39.16, -108.56}, {42.91, -85.53},  {47.5, -111.41},  {44.5, -88.16},
    {36.13, -79.97},  {40.22, -76.78},  {41.75, -72.66},  {46.63, -111.97}, {29.47, -95.09},  {34.66, -86.81},
    {39.75, -86.31},  {32.34, -90.09},  {30.5, -81.72},   {39.31, -94.75},  {24.56, -81.78},  {35.84, -84},
    {30.16, -93.25},  {42.78, -84.59},  {36.09, -115.16}, {38.06, -84.63},  {40.84, -96.78},  {34.75, -92.25},
    {33.97, -118.41}, {38.19, -85.75},  {33.69, -101.84}, {32.72, -83.66},  {43.16, -89.38},  {42.41, -122.88},
    {35.06, -90},     {25.81, -80.34},  {31.97, -102.22}, {42.97, -87.91},  {30.72, -88.25},  {32.31, -86.41},
    {44.91, -93.25},  {36.13, -86.72},  {30, -90.28},     {40.78, -73.91},  {40.69, -74.19},  {36.91, -76.22},
    {41.13, -100.69}, {35.41, -97.63},  {41.31, -95.91},  {28.44, -81.34},  {37.06, -88.78},  {45.72, -118.84},
    {40.69, -89.69},  {39.88, -75.25},  {33.44, -112.06}, {40.53, -80.28},  {42.94, -112.59}, {43.66, -70.31},
    {45.59, -122.63}, {41.75, -71.44},  {38.31, -104.5},  {35.88, -78.81},  {44.06, -103.06}, {39.5, -119.78},
    {37.53, -77.34},  {37.34, -80},     {43.13, -77.69},  {42.22, -89.09},  {38.72, -121.63}, {44.94, -123},
    {40.78, -112},    {31.38, -100.5},  {29.56, -98.47},  {32.75, -117.19}, {37.63, -122.38}, {37.38, -121.94},
    {35.63, -106.13}, {32.13, -81.22},  {47.47, -122.34}, {32.47, -93.84},  {42.41, -96.41},  {43.59, -96.78},
    {41.72, -86.34},  {47.63, -117.53}, {39.88, -89.69},  {37.25, -93.41},  {38.78, -90.38},  {46.25, -84.47},
    {43.13, -76.13},  {30.41, -84.38},  {27.97, -82.56},  {41.59, -83.81},  {39.09, -95.66},  {32.16, -110.97},
    {36.22, -95.91},  {34.28, -88.78},  {26.69, -80.13},  {31.63, -97.25},  {38.88, -77.06},  {37.66, -97.44},
    {34, -98.5},      {41.34, -75.75},  {39.69, -75.63},  {46.59, -120.56}, {41.28, -80.69},  {32.66, -114.63},
};

// Under RES_SATWEATHER_DATA.
U8 s_aSatWeatherCityInfo[SATWEATHER_CITIES][SATWEATHER_CITY_BYTES];
READ_POINT_CONTROL s_sReadPointData;
WEATHER_ALERT_DATA s_aSatWeatherAlerts[SATWEATHER_MAX_ALERTS];
U32 s_u32MaxAlertDisplayCount = 0;
S8 s_s8LastWarningAlert = -1;

// The weather data task's alone.
struct SUMMARY {
  U8 u8Severity = 0;
  U8 u8Type = SATWEATHER_TYPE_NO_DATA;
  BOOLEAN bLightning = FALSE;
  U32 u32Visibility = 0;
  U32 u32Wind = 0;
  U32 u32ForecastWeather = 0;
  BOOLEAN bForecastStorm = FALSE;
};
SUMMARY s_sSummary;
U8 s_u8MinAreaOfInterestDataIdx = 8;
U8 s_u8MaxAreaOfInterestDataIdx = 0;

// The weather task's alone.
struct NEAREST {
  float fDistance = 0.0f;
  POSITION pos{0.0, 0.0};
  BOOLEAN bFound = FALSE;
};
NEAREST s_sNearest;

// The boat in both forms; false while a position key is missing.
bool boat(POINT *pptBoat, POSITION *pPosBoat) {
  S32 s32Lat = 0, s32Lon = 0;
  if (!H_DATABASE_bFetchS32(kILAT, &s32Lat, nullptr, nullptr) || !H_DATABASE_bFetchS32(kILON, &s32Lon, nullptr, nullptr)) {
    return false;
  }
  *pptBoat = {s32Lon, s32Lat};
  nv_MeterToDegr(pptBoat, pPosBoat);
  return true;
}

// Rhumb-line distance in metres from a point to the boat (or any other position).
double distanceMeters(const POINT &ptFrom, const POSITION &posFrom, const POINT &ptTo, const POSITION &posTo) {
  DOUBLE dCourse = 0.0, dMiles = 0.0;
  nv_RouteAngle(&ptFrom, &ptTo, &dCourse);
  nv_CalcDistance(&posFrom, &posTo, dCourse, &dMiles);
  return dConvertToInternal(dMiles, D_DISTANCE, U_NAUT_MILES);
}

POINT toMeters(const POSITION &pos) {
  POINT pt{0, 0};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

bool samePoint(const POINT &a, const POINT &b) { return a.x == b.x && a.y == b.y; }

void announceWarning(U8 u8Type) {
  s_s8LastWarningAlert = static_cast<S8>(u8Type);
  log_me("weather data: warning %u announced", static_cast<unsigned>(u8Type));
  auto *pMsg = static_cast<MSG_SATWEATHER_WARNING_ALERT *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_WARNING_ALERT, sizeof(MSG_SATWEATHER_WARNING_ALERT)));
  if (pMsg == nullptr) return;
  pMsg->u8AlertType = u8Type;
  T_SATWEATHER_vPost(M_SATWEATHER, pMsg);
}

// One sampled cell's advisory into the alert list; under RES_SATWEATHER_DATA.
void updateAlert(const POINT &ptCell, U8 u8Advisory) {
  const S8 s8Type = static_cast<S8>(u8Advisory);
  if (u8Advisory == SATWEATHER_NO_ADVISORY) {
    for (U32 i = 0; i < s_u32MaxAlertDisplayCount; ++i) {
      WEATHER_ALERT_DATA &alert = s_aSatWeatherAlerts[i];
      if (alert.s8AlertType != -1 && samePoint(alert.ptMM, ptCell)) {
        alert = {{0, 0}, -1};
        break;
      }
    }
    return;
  }
  int nFree = -1;
  for (U32 i = 0; i < s_u32MaxAlertDisplayCount; ++i) {
    WEATHER_ALERT_DATA &alert = s_aSatWeatherAlerts[i];
    if (samePoint(alert.ptMM, ptCell)) {
      if (alert.s8AlertType == -1 || alert.s8AlertType == s8Type) return;
      alert.s8AlertType = s8Type;
      if (s8Type != s_s8LastWarningAlert) announceWarning(u8Advisory);
      return;
    }
    if (alert.s8AlertType == -1) nFree = static_cast<int>(i);
  }
  U32 u32Slot = 0;
  if (nFree >= 0) {
    u32Slot = static_cast<U32>(nFree);
  } else if (s_u32MaxAlertDisplayCount < SATWEATHER_MAX_ALERTS) {
    u32Slot = s_u32MaxAlertDisplayCount++;
  } else {
    return;  // the list is full
  }
  s_aSatWeatherAlerts[u32Slot] = {ptCell, s8Type};
  if (s8Type != s_s8LastWarningAlert) announceWarning(u8Advisory);
}

void publishSummary() {
  const SUMMARY &sum = s_sSummary;
  const struct {
    FOURCHARID key;
    U32 u32Value;
  } kWords[] = {{FCID("IXCC"), sum.u8Type},
                {FCID("IXCV"), sum.u32Visibility},
                {FCID("IXCW"), sum.u32Wind},
                {FCID("IXFW"), sum.u32ForecastWeather}};
  H_DATABASE_bUpdateEverythingU32(kWords[0].key, kWords[0].u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IXCL"), sum.bLightning, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  for (size_t i = 1; i < std::size(kWords); ++i) {
    H_DATABASE_bUpdateEverythingU32(kWords[i].key, kWords[i].u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  H_DATABASE_bUpdateEverythingBoolean(FCID("IXFS"), sum.bForecastStorm, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void sendMenuResponse(BOOLEAN bFound, const POSITION &pos) {
  auto *pMsg = static_cast<MSG_SATWEATHER_INFO_MENU_RESPONSE *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_INFO_MENU_RESPONSE, sizeof(MSG_SATWEATHER_INFO_MENU_RESPONSE)));
  if (pMsg == nullptr) return;
  pMsg->bResultFound = bFound;
  pMsg->posWeatherLocation = pos;
  T_SATWEATHER_vPost(M_SATWEATHER, pMsg);
}

bool matches(SATWEATHER_DATA_ACTION_SELECTION eAction, const WEATHER_DATA &cell) {
  switch (eAction) {
    case ACTION_INFO_MENU_NEAREST_LIGHTNING: return (cell.u16CurrentData & 0x2000) != 0;
    case ACTION_INFO_MENU_NEAREST_STORM:
      return (cell.u16CurrentData & 0x000F) != 0 || (cell.u16AdvisoryData & 0x40) != 0;
    case ACTION_INFO_MENU_NEAREST_WEATHER: {
      const U8 u8Type = static_cast<U8>((cell.u16CurrentData >> 8) & 0xF);
      return (u8Type >= 12 && u8Type <= 14) || (cell.u16AdvisoryData & 3) == 2;
    }
    default: return false;
  }
}

void processInfoNearestWeather(SATWEATHER_DATA_ACTION_SELECTION eAction) {
  POINT ptBoat{0, 0};
  POSITION posBoat{0.0, 0.0};
  if (!boat(&ptBoat, &posBoat)) return;
  const float fRadius = T_SATWEATHER_DATA_fAlertRadius();
  s_sNearest.fDistance = fRadius + 1.0f;
  s_sNearest.bFound = FALSE;
  {
    SatWeatherDataLock lock;
    for (U32 u32Slot = 0; u32Slot < SATWEATHER_AREA_OF_INTEREST; ++u32Slot) {
      const DATA_TILE &slot = *T_SATWEATHER_DATA_pCurrentBlock(u32Slot);
      // An unused slot's cells belong to no place.
      if (slot.u8Resolution == 0) continue;
      for (int c = 0; c < SATWEATHER_BLOCK_CELLS; ++c) {
        for (int r = 0; r < SATWEATHER_BLOCK_CELLS; ++r) {
          if (!matches(eAction, slot.aData[c][r])) continue;
          const POSITION posCell{slot.posStart.lat - static_cast<double>(r) / slot.u8Resolution,
                                 slot.posStart.lon + static_cast<double>(c) / slot.u8Resolution};
          const double dDistance = distanceMeters(toMeters(posCell), posCell, ptBoat, posBoat);
          if (dDistance <= fRadius && dDistance < s_sNearest.fDistance) {
            s_sNearest.fDistance = static_cast<float>(dDistance);
            s_sNearest.pos = posCell;
            s_sNearest.bFound = TRUE;
          }
        }
      }
    }
  }
  sendMenuResponse(s_sNearest.bFound, s_sNearest.pos);
}

void sendPointAnswer(BOOLEAN bValid) {
  auto *pMsg = static_cast<MSG_SATWEATHER_INFO_RESPONSE *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_INFO_RESPONSE, sizeof(MSG_SATWEATHER_INFO_RESPONSE)));
  if (pMsg == nullptr) return;
  {
    SatWeatherDataLock lock;
    pMsg->eAction = s_sReadPointData.eAction;
    pMsg->pos = s_sReadPointData.pos;
    pMsg->u16CurrentData = s_sReadPointData.u16CurrentConditions;
    pMsg->u16AdvisoryData = s_sReadPointData.u16Advisories;
    pMsg->u16CityPlaceID = s_sReadPointData.u16CityPlaceID;
  }
  pMsg->bValidData = bValid;
  T_SATWEATHER_vPost(M_SATWEATHER_DATA, pMsg);
}

// Sixteenths of a degree: the north-west corner of the cell that holds the coordinate.
S16 westSixteenths(double dLon) {
  S16 s16 = static_cast<S16>(16.0 * dLon);
  if (dLon < s16 / 16) --s16;
  return s16;
}
S16 northSixteenths(double dLat) {
  S16 s16 = static_cast<S16>(16.0 * dLat);
  if (dLat > s16 / 16) ++s16;
  return s16;
}

}  // namespace

READ_POINT_CONTROL *T_SATWEATHER_DATA_pReadPointControl(void) { return &s_sReadPointData; }

void T_SATWEATHER_DATA_vProcessSelectedPlacesData(const MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->pu8Receive[2] != 2 * SATREG_CITY_COUNT) {
    log_me("weather data: city reply of %u bytes ignored", static_cast<unsigned>(pMsg->pu8Receive[2]));
    return;
  }
  const int nIndex = T_SATWEATHER_DATA_nCityIndex();
  {
    SatWeatherDataLock lock;
    std::memcpy(s_aSatWeatherCityInfo[nIndex], pMsg->pu8Receive + 3, SATWEATHER_CITY_BYTES);
    std::memcpy(s_aSatWeatherCityInfo[nIndex + 1], pMsg->pu8Receive + 3 + SATWEATHER_CITY_BYTES,
                SATWEATHER_CITY_BYTES);
  }
  T_SATWEATHER_DATA_vSetCityIndex(nIndex + 2);
}

void T_SATWEATHER_DATA_vReplaceCities(const MSG_SATWEATHER_PLACE_DATA *pMsg) {
  SatWeatherDataLock lock;
  std::memcpy(s_aSatWeatherCityInfo, pMsg->Data, sizeof(s_aSatWeatherCityInfo));
}

void T_SATWEATHER_DATA_vCopyCity(U32 u32Index, U8 au8Record[SATWEATHER_CITY_BYTES]) {
  if (u32Index >= SATWEATHER_CITIES) return;
  SatWeatherDataLock lock;
  std::memcpy(au8Record, s_aSatWeatherCityInfo[u32Index], SATWEATHER_CITY_BYTES);
}

BOOLEAN T_SATWEATHER_DATA_bGetCityLocation(U32 u32City, POSITION *pPos) {
  if (u32City >= SATWEATHER_KNOWN_CITIES) return FALSE;
  *pPos = s_aSatWeatherCityLocation[u32City];
  return TRUE;
}

BOOLEAN T_SATWEATHER_DATA_bLocateCity(U16 u16City, const POINT *pptPosition, S32 s32HalfSize, U8 *pu8Record) {
  std::memset(pu8Record, 0, SATWEATHER_CITY_BYTES);
  if (u16City == SATWEATHER_NO_CITY) {
    for (U32 k = 0; k < SATWEATHER_KNOWN_CITIES; ++k) {
      const POINT ptCity = toMeters(s_aSatWeatherCityLocation[k]);
      S32 dx = ptCity.x - pptPosition->x;
      if (dx > kHalfWorld) dx -= kWorld;
      if (dx < -kHalfWorld) dx += kWorld;
      const S32 dy = ptCity.y - pptPosition->y;
      // The last matching city in number order wins.
      if (std::abs(dx) <= s32HalfSize && std::abs(dy) <= s32HalfSize) T_SATWEATHER_DATA_vCopyCity(k, pu8Record);
    }
  } else {
    T_SATWEATHER_DATA_vCopyCity(u16City, pu8Record);
  }
  return (pu8Record[4] & 0x1F) != 0 ? TRUE : FALSE;
}

void T_SATWEATHER_DATA_vRequestInfoData(const POINT *pptPosition, const POSITION *pPosition, S32 s32HalfSize) {
  U8 au8Record[SATWEATHER_CITY_BYTES];
  const BOOLEAN bCity = T_SATWEATHER_DATA_bLocateCity(SATWEATHER_NO_CITY, pptPosition, s32HalfSize, au8Record);
  {
    SatWeatherDataLock lock;
    READ_POINT_CONTROL &point = s_sReadPointData;
    if (bCity) {
      // The 156 place numbers fit byte 3; a number beyond them names no city.
      point.u16CityPlaceID = au8Record[3] < SATWEATHER_KNOWN_CITIES ? U16{au8Record[3]} : U16{SATWEATHER_NO_CITY};
      U_SATWEATHER_vConvertLocation(au8Record, &point.pos);
      point.eAction = ACTION_INFO_CITY_INFO;
    } else {
      point.u16CityPlaceID = SATWEATHER_NO_CITY;
      point.pos = *pPosition;
      point.eAction = ACTION_INFO_GRID_INFO;
    }
    // As for the read: one failed load, busy replies aside, gives up (the failure posts the words as they stand).
    point.u32Retries = 2;
    point.u16CurrentConditions = SATWEATHER_POINT_NO_DATA;
    point.u16Advisories = SATWEATHER_POINT_NO_ADVISORY;
    point.s16Longx16 = westSixteenths(point.pos.lon);
    point.s16Latx16 = northSixteenths(point.pos.lat);
  }
  T_SATWEATHER_DATA_vRequestLoadPointData(0);
}

void T_SATWEATHER_DATA_vProcessPointData(const MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->pu8Receive[2] != 2 * SATREG_POINT_READ_COUNT) {
    log_me("weather data: point reply of %u bytes ignored", static_cast<unsigned>(pMsg->pu8Receive[2]));
    return;
  }
  const U8 *pu8Reply = pMsg->pu8Receive;
  {
    SatWeatherDataLock lock;
    READ_POINT_CONTROL &point = s_sReadPointData;
    if (U_ACCESSORY_vExtractRegister(pu8Reply, 0) == static_cast<U16>(point.s16Longx16) &&
        U_ACCESSORY_vExtractRegister(pu8Reply, 1) == static_cast<U16>(point.s16Latx16)) {
      point.u16CurrentConditions = U_ACCESSORY_vExtractRegister(pu8Reply, 2);
      point.u16Advisories = U_ACCESSORY_vExtractRegister(pu8Reply, 3);
    } else {
      log_me("weather data: point answer for another position kept out");
    }
  }
  sendPointAnswer(TRUE);
}

// A failed point request is no data: said so.
void T_SATWEATHER_DATA_vRequestPointFailure(U32) {
  log_me("weather data: point data request failed");
  sendPointAnswer(FALSE);
}

void T_SATWEATHER_DATA_vResetAreaOfInterestBounds(void) {
  s_u8MinAreaOfInterestDataIdx = 8;
  s_u8MaxAreaOfInterestDataIdx = 0;
}

void T_SATWEATHER_DATA_vFreeAlerts(void) {
  SatWeatherDataLock lock;
  for (WEATHER_ALERT_DATA &alert : s_aSatWeatherAlerts) alert = {{0, 0}, -1};
  s_u32MaxAlertDisplayCount = 0;
  s_s8LastWarningAlert = -1;
}

void T_SATWEATHER_DATA_vUpdateAreaOfInterest(DATA_TILE *pSlot) {
  const U8 u8Index = static_cast<U8>(pSlot->u16Index);
  s_u8MaxAreaOfInterestDataIdx = std::max(s_u8MaxAreaOfInterestDataIdx, u8Index);
  s_u8MinAreaOfInterestDataIdx = std::min(s_u8MinAreaOfInterestDataIdx, u8Index);
  SUMMARY &sum = s_sSummary;
  if (u8Index == s_u8MinAreaOfInterestDataIdx) {
    sum = SUMMARY{};
    SatWeatherDataLock lock;
    s_s8LastWarningAlert = -1;
  }
  POINT ptBoat{0, 0};
  POSITION posBoat{0.0, 0.0};
  if (boat(&ptBoat, &posBoat)) {
    const double dRadius = T_SATWEATHER_DATA_fAlertRadius();
    SatWeatherDataLock lock;
    const double dStep = 1.0 / (pSlot->u8Resolution != 0 ? int{pSlot->u8Resolution} : int{SATWEATHER_RESOLUTION});
    for (int c = 0; c < SATWEATHER_BLOCK_CELLS; ++c) {
      for (int r = 0; r < SATWEATHER_BLOCK_CELLS; ++r) {
        const POSITION posCell{pSlot->posStart.lat - r * dStep, pSlot->posStart.lon + c * dStep};
        const POINT ptCell = toMeters(posCell);
        if (distanceMeters(ptCell, posCell, ptBoat, posBoat) > dRadius) continue;
        const WEATHER_DATA &cell = pSlot->aData[c][r];
        const U8 u8Type = static_cast<U8>((cell.u16CurrentData >> 8) & 0xF);
        // A current type of 15 has no severity and is not counted.
        if (u8Type < SATWEATHER_CURRENT_TYPES) {
          const U8 u8Severity = U_SATWEATHER_u8GetWeatherSeverity(u8Type, SATWEATHER_CURRENT_DATA);
          if (u8Severity >= sum.u8Severity) {
            sum.u8Severity = u8Severity;
            sum.u8Type = u8Type;
          }
        }
        if (!sum.bLightning) sum.bLightning = (cell.u16CurrentData & 0x2000) != 0 ? TRUE : FALSE;
        sum.u32Visibility = std::max<U32>(sum.u32Visibility, (cell.u16AdvisoryData >> 4) & 3);
        sum.u32ForecastWeather = std::max<U32>(sum.u32ForecastWeather, (cell.u16AdvisoryData >> 2) & 3);
        sum.u32Wind = std::max<U32>(sum.u32Wind, cell.u16AdvisoryData & 3);
        if (!sum.bForecastStorm) sum.bForecastStorm = (cell.u16AdvisoryData & 0x40) != 0 ? TRUE : FALSE;
        if (c % 2 == 0 && r % 2 == 0) updateAlert(ptCell, static_cast<U8>(cell.u16AdvisoryData >> 8));
      }
    }
  }
  {
    SatWeatherDataLock lock;
    pSlot->bUpdate = 0;
  }
  if (u8Index == s_u8MaxAreaOfInterestDataIdx) publishSummary();
}

BOOLEAN T_SATWEATHER_DATA_bScanAlertDisplayList(S32 *ps32Index, WEATHER_ALERT_DATA **ppAlert) {
  // The caller reads a copy, never a slot the data task may be writing.
  thread_local WEATHER_ALERT_DATA t_alert;
  SatWeatherDataLock lock;
  const S32 s32Count = static_cast<S32>(s_u32MaxAlertDisplayCount);
  S32 s32Index = std::max<S32>(*ps32Index + 1, 0);
  while (s32Index < s32Count && s_aSatWeatherAlerts[s32Index].s8AlertType == -1) ++s32Index;
  if (s32Index >= s32Count) {
    *ps32Index = s32Count;
    return FALSE;
  }
  *ps32Index = s32Index;
  t_alert = s_aSatWeatherAlerts[s32Index];
  *ppAlert = &t_alert;
  return TRUE;
}

void T_SATWEATHER_DATA_vVerifyAlertDisplayList(void) {
  POINT ptBoat{0, 0};
  POSITION posBoat{0.0, 0.0};
  if (!boat(&ptBoat, &posBoat)) return;
  const double dRadius = T_SATWEATHER_DATA_fAlertRadius();
  SatWeatherDataLock lock;
  for (U32 i = 0; i < s_u32MaxAlertDisplayCount; ++i) {
    WEATHER_ALERT_DATA &alert = s_aSatWeatherAlerts[i];
    if (alert.s8AlertType == -1) continue;
    POSITION posAlert{0.0, 0.0};
    nv_MeterToDegr(&alert.ptMM, &posAlert);
    if (distanceMeters(alert.ptMM, posAlert, ptBoat, posBoat) > dRadius) alert = {{0, 0}, -1};
  }
}

void T_SATWEATHER_DATA_vLocateNearestWeather(SATWEATHER_INFO_MENU_SELECTION eSelection) {
  switch (eSelection) {
    case INFO_MENU_NEAREST_LIGHTNING: processInfoNearestWeather(ACTION_INFO_MENU_NEAREST_LIGHTNING); break;
    case INFO_MENU_NEAREST_STORM: processInfoNearestWeather(ACTION_INFO_MENU_NEAREST_STORM); break;
    case INFO_MENU_NEAREST_WEATHER: processInfoNearestWeather(ACTION_INFO_MENU_NEAREST_WEATHER); break;
    default: break;
  }
}

void T_SATWEATHER_DATA_vLocateNearestCity(POSITION pos, POINT ptMM, POSITION *) {
  double dLimit = T_SATWEATHER_DATA_fAlertRadius() + 1.0;
  POSITION posResult{0.0, 0.0};
  BOOLEAN bFound = FALSE;
  for (const POSITION &posCity : s_aSatWeatherCityLocation) {
    if (posCity.lat == pos.lat && posCity.lon == pos.lon) {
      posResult = posCity;
      bFound = TRUE;
      break;
    }
    const double dDistance = distanceMeters(toMeters(posCity), posCity, ptMM, pos);
    if (dDistance < dLimit) {
      dLimit = dDistance;
      posResult = posCity;
      bFound = TRUE;
    }
  }
  sendMenuResponse(bFound, posResult);
}

U32 T_SATWEATHER_DATA_u32AlertCountForTest(void) {
  SatWeatherDataLock lock;
  return s_u32MaxAlertDisplayCount;
}

WEATHER_ALERT_DATA T_SATWEATHER_DATA_AlertForTest(U32 u32Index) {
  SatWeatherDataLock lock;
  return s_aSatWeatherAlerts[u32Index % SATWEATHER_MAX_ALERTS];
}

void T_SATWEATHER_DATA_vSetAlertForTest(U32 u32Index, WEATHER_ALERT_DATA alert, U32 u32Count) {
  SatWeatherDataLock lock;
  s_aSatWeatherAlerts[u32Index % SATWEATHER_MAX_ALERTS] = alert;
  s_u32MaxAlertDisplayCount = std::min<U32>(u32Count, SATWEATHER_MAX_ALERTS);
}
