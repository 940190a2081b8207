#include "n2k/n2k_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "n2k/gauge_range.h"
#include "util/convert.h"

namespace {

// Masks of the three display series per class of item; this unit uses the second.
constexpr U64 kA[3] = {0x7FFFFCull, 0x7FFFFCFFull, 0x7FFFDFBFF3Full};
constexpr U64 kB[3] = {0x7FCE73ull, 0x7FD8630Full, 0x7FFFAC59FC0ull};
constexpr U64 kC[3] = {0x7FCE70ull, 0x7FD8600Full, 0x7FFF8C19F00ull};

#define TXT(name, s) const ARRAY_OF_STRING_PTRS name = SAME22(s)
TXT(tTemp, "Temp");
TXT(tFuel1, "Fuel 1");
TXT(tFuel2, "Fuel 2");
TXT(tAWS, "AWS");
TXT(tAWA, "AWA");
TXT(tSTW, "STW");
TXT(tSOG, "SOG");
TXT(tDepth, "NMEA2K Depth");
TXT(tCOG, "COG");
TXT(tHdg, "Hdg");
TXT(tTTP, "TT (P)");
TXT(tTTS, "TT (S)");
TXT(tHrs1, "Eng. Hrs. 1");
TXT(tHrs2, "Eng. Hrs. 2");
TXT(tPos, "Pos");
TXT(tROT, "ROT");
TXT(tPitch, "Pitch");
TXT(tRoll, "Roll");
TXT(tAlt, "Alt");
TXT(tAir, "Air");
TXT(tBaro, "Baro.");
TXT(tHum, "Hum.");
TXT(tTWS, "TWS");
TXT(tTWA, "TWA");
TXT(tWindG, "Wind(G)");
TXT(tTach1, "Tach 1");
TXT(tTach2, "Tach 2");
TXT(tRate1, "Fuel Rate 1");
TXT(tRate2, "Fuel Rate 2");
TXT(tOilP1, "Oil P 1");
TXT(tOilP2, "Oil P 2");
TXT(tOil1, "Oil 1");
TXT(tOil2, "Oil 2");
TXT(tCP1, "CP 1");
TXT(tCP2, "CP 2");
TXT(tBoost1, "Boost 1");
TXT(tBoost2, "Boost 2");
TXT(tTempE1, "Temp E1");
TXT(tTempE2, "Temp E2");
TXT(tTrimE1, "Trim E1");
TXT(tTrimE2, "Trim E2");
TXT(tTime, "Time");
TXT(tDate, "Date");
TXT(tUTC, "UTC");

TXT(uC, "\xBA" "C");
TXT(uF, "\xBA" "F");
TXT(uPct, "%");
TXT(uKph, "kph");
TXT(uKts, "kts");
TXT(uMph, "mph");
TXT(uDegR, "\xBA" "R");
TXT(uM, "m");
TXT(uFt, "ft");
TXT(uFathoms, "Fathoms");
TXT(uMi, "mi");
TXT(uKm, "km");
TXT(uNm, "nm");
TXT(uDegT, "\xBA" "T");
TXT(uDegM, "\xBA" "M");
TXT(uDegSec, "\xBA" "/sec");
TXT(uDeg, "\xBA");
TXT(uMBar, "mBar");
TXT(uRpm, "RPM ");
TXT(uLhr, "L/hr");
TXT(uKpa, "kpa");
TXT(uHpa, "hPa");
TXT(uPsi, "PSI");
TXT(uInHg, "In.Hg");
TXT(uL, "L");
TXT(uKmL, "Km/L");
TXT(uGal, "U.S. Gallons");
TXT(uMpg, "mpg");
TXT(uGalHr, "Gal/hr");
TXT(uAmPm, "AM/PM");
TXT(uAm, "AM");
TXT(uPm, "PM");
TXT(u24, "24 hr");
TXT(uMinSec, "min:sec");
TXT(uHrMin, "hr:min");
TXT(uDHrMin, "d:hr:min");
TXT(uMMDDYY, "MM/DD/YY");
TXT(uMdy, "mm/dd/yy");
TXT(uDmy, "dd.mm.yy");
TXT(uYmd, "yy.mm.dd");
#undef TXT

#define ROW(id, type, name, unit, max, min, major, minor, ut, ratio, cls) \
  {id, type, &name, unit, max, min, major, minor, ut, ratio, cls[0], cls[1], cls[2]}
constexpr U32 kTimeRatio = NUMBER_OF_UNIT_TYPES;

}  // namespace

const DATA_SOURCE_PROPERTY sNema2KDataProperty[45] = {
    ROW(DI_SEA_TEMPERATURE, D_TEMPERATURE, tTemp, &uC, 140, -40, 10, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_TANK_FUEL0_LEVEL, D_PERCENT, tFuel1, &uPct, 100, 0, 5, 1, U_NONE, U_NONE, kA),
    ROW(DI_TANK_FUEL1_LEVEL, D_PERCENT, tFuel2, &uPct, 100, 0, 5, 1, U_NONE, U_NONE, kA),
    ROW(DI_APPARENT_WIND_SPEED, D_SPEED, tAWS, &uKph, 160, 0, 9, 3, U_KPH, U_MPS, kA),
    ROW(DI_APPARENT_WIND_ANGLE, D_ELEVATION_ANGLE, tAWA, &uDegR, 360, 0, 7, 3, U_DEG_GEOMETRIC, U_DEG_GEOMETRIC, kB),
    ROW(DI_SPEED_THROUGH_WATER, D_SPEED, tSTW, &uKph, 200, 0, 11, 2, U_KPH, U_MPS, kA),
    ROW(DI_SPEED_OVER_GROUND_GPS_SPEED, D_SPEED, tSOG, &uKph, 200, 0, 11, 2, U_KPH, U_MPS, kA),
    ROW(DI_DEPTH, D_DEPTH, tDepth, &uM, 0, 0, 0, 0, U_METRES, U_METRES, kC),
    ROW(DI_COURSE_OVER_GROUND_TRUE, D_HEADING, tCOG, &uDegT, 360, 0, 7, 5, U_DEG_TRUE, U_DEG_TRUE, kB),
    ROW(DI_HEADING_TRUE, D_HEADING, tHdg, &uDegT, 360, 0, 7, 5, U_DEG_TRUE, U_DEG_TRUE, kB),
    ROW(DI_HEADING_MAGNETIC, D_HEADING, tHdg, &uDegM, 360, 0, 7, 5, U_DEG_TRUE, U_DEG_TRUE, kB),
    ROW(DI_TRIM_TABS_POSITION, D_PERCENT, tTTP, &uPct, 100, 0, 11, 2, U_NONE, U_NONE, kA),
    ROW(DI_TRIM_STARBOARD_TABS_POSITION, D_PERCENT, tTTS, &uPct, 100, 0, 11, 2, U_NONE, U_NONE, kA),
    ROW(DI_ENGINE_HOURS, D_TIME, tHrs1, nullptr, 0, 0, 0, 0, U_MINUTES, U_MINUTES, kC),
    ROW(DI_ENGINE_HOURS1, D_TIME, tHrs2, nullptr, 0, 0, 0, 0, U_MINUTES, U_MINUTES, kC),
    ROW(DI_POSITION_1, D_POSITION_LAT, tPos, nullptr, 0, 0, 0, 0, U_LATLON, U_LATLON, kC),
    ROW(DI_RATE_OF_TURN, D_ELEVATION_ANGLE, tROT, &uDegSec, 0, 0, 0, 0, U_NONE, U_NONE, kC),
    ROW(DI_PITCH, D_ELEVATION_ANGLE, tPitch, &uDeg, 40, -40, 7, 5, U_DEG_GEOMETRIC, U_DEG_GEOMETRIC, kB),
    ROW(DI_ROLL, D_ELEVATION_ANGLE, tRoll, &uDeg, 40, -40, 7, 5, U_DEG_GEOMETRIC, U_DEG_GEOMETRIC, kB),
    ROW(DI_ALTITUDE, D_DEPTH, tAlt, &uM, 360, 0, 7, 5, U_METRES, U_METRES, kC),
    ROW(DI_AIR_TEMPERATURE_OUTSIDE, D_TEMPERATURE, tAir, &uC, 140, -40, 10, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_BAROMETRIC_PRESSURE, D_PRESSURE, tBaro, &uMBar, 1050, 950, 6, 8, U_HECTOPASCALS, U_INCHESHG, kA),
    ROW(DI_HUMIDITY_OUTSIDE, D_PERCENT, tHum, &uPct, 100, 0, 11, 2, U_NONE, U_NONE, kC),
    ROW(DI_TRUE_WIND_SPEED, D_SPEED, tTWS, &uKph, 160, 0, 9, 3, U_KPH, U_MPS, kA),
    ROW(DI_TRUE_WIND_ANGLE, D_ELEVATION_ANGLE, tTWA, &uDegR, 360, 0, 9, 3, U_DEG_GEOMETRIC, U_DEG_GEOMETRIC, kB),
    ROW(DI_GROUND_WIND_DIRECTION, D_HEADING, tWindG, &uDegT, 360, 0, 7, 5, U_DEG_GEOMETRIC, U_DEG_GEOMETRIC, kB),
    ROW(DI_ENGINE0_RPM, D_UNKNOWN, tTach1, &uRpm, 7000, 0, 7, 2, U_NONE, U_NONE, kA),
    ROW(DI_ENGINE1_RPM, D_UNKNOWN, tTach2, &uRpm, 7000, 0, 7, 2, U_NONE, U_NONE, kA),
    ROW(DI_FUEL_RATE_GAL_PER_HR, D_VOLUME, tRate1, &uLhr, 800, 0, 9, 4, U_USGALLONS, U_LITRES, kA),
    ROW(DI_FUEL_RATE_GAL_PER_HR1, D_VOLUME, tRate2, &uLhr, 800, 0, 9, 4, U_USGALLONS, U_LITRES, kA),
    ROW(DI_ENGINE0_OIL_PRESSURE, D_PRESSURE, tOilP1, &uKpa, 400, 0, 9, 4, U_KPA, U_PSI, kA),
    ROW(DI_ENGINE1_OIL_PRESSURE, D_PRESSURE, tOilP2, &uKpa, 400, 0, 9, 4, U_KPA, U_PSI, kA),
    ROW(DI_ENGINE0_OIL_TEMPERATURE, D_TEMPERATURE, tOil1, &uC, 300, 100, 6, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_ENGINE1_OIL_TEMPERATURE, D_TEMPERATURE, tOil2, &uC, 300, 100, 6, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_COOLANT_PRESSURE, D_PRESSURE, tCP1, &uKpa, 200, 0, 11, 3, U_KPA, U_PSI, kA),
    ROW(DI_COOLANT_PRESSURE1, D_PRESSURE, tCP2, &uKpa, 200, 0, 11, 3, U_KPA, U_PSI, kA),
    ROW(DI_BOOST_PRESSURE, D_PRESSURE, tBoost1, &uKpa, 200, 0, 11, 3, U_KPA, U_PSI, kA),
    ROW(DI_BOOST_PRESSURE1, D_PRESSURE, tBoost2, &uKpa, 200, 0, 11, 3, U_KPA, U_PSI, kA),
    ROW(DI_ENGINE0_TEMPERATURE, D_TEMPERATURE, tTempE1, &uC, 300, 100, 11, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_ENGINE1_TEMPERATURE, D_TEMPERATURE, tTempE2, &uC, 300, 100, 11, 3, U_CELSIUS, U_CELSIUS, kA),
    ROW(DI_ENGINE_TRIM_ANGLE, D_PERCENT, tTrimE1, &uPct, 100, 0, 11, 4, U_NONE, U_NONE, kA),
    ROW(DI_ENGINE_TRIM_ANGLE1, D_PERCENT, tTrimE2, &uPct, 100, 0, 11, 4, U_NONE, U_NONE, kA),
    ROW(DI_CURRENT_LOCAL_TIME, D_TIME, tTime, &uAmPm, 0, 0, 0, 0, U_NONE, kTimeRatio, kC),
    ROW(DI_CURRENT_LOCAL_DATE, D_DATETIME, tDate, &uMMDDYY, 0, 0, 0, 0, U_NONE, kTimeRatio, kC),
    ROW(DI_UTC_TIME, D_TIME, tUTC, &uAmPm, 0, 0, 0, 0, U_NONE, kTimeRatio, kC),
};
#undef ROW

CNMEA2kData *CNMEA2kData::m_pInstance = nullptr;
UNIT_TYPE CNMEA2kData::m_CurrentUnit[DI_MAX] = {};

namespace {

bool isVolumeId(U32 id, U32 lo, U32 hi) { return id >= lo && id <= hi; }
U32 setting(const char (&key)[5], U32 u32Default) { return H_DATABASE_u32ValidOr(FCID(key), u32Default); }
void put(char *pc, const ARRAY_OF_STRING_PTRS &text) {
  std::snprintf(pc, CNMEA2kData::UNIT_TEXT_SIZE, "%s", text[nCurrentLanguage()]);
}

void valueTemperature(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_FAHRENHEIT) {
    *pf = 32.0f + 1.8f * *pf;
  } else if (unit != U_CELSIUS) {
    *pf = 0;
  }
  CNMEA2kData::m_CurrentUnit[id] = static_cast<UNIT_TYPE>(unit);
}

void valueDepth(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_FEET) {
    *pf *= 3.2808332f;
  } else if (unit == U_FATHOMS) {
    *pf *= 0.54680663f;
  } else if (unit != U_METRES) {
    *pf = 0;
  }
  CNMEA2kData::m_CurrentUnit[id] = static_cast<UNIT_TYPE>(unit);
}

void valueSpeed(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_KNOTS) {
    *pf *= 0.5399568f;
  } else if (unit == U_MPH) {
    *pf *= 0.62150407f;
  } else if (unit != U_KPH) {
    *pf = 0;
  }
  CNMEA2kData::m_CurrentUnit[id] = static_cast<UNIT_TYPE>(unit);
}

// Short distances in feet or metres, long ones in the chosen unit.
void valueDistance(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = p->pInfo(id)->m_UnitType;
  UNIT_TYPE left = static_cast<UNIT_TYPE>(unit);
  const bool bFeet = *pf * 3.2808333f < 1.0f;
  const bool bMetres = *pf < 1.0f;
  switch (unit) {
    case U_STAT_MILES:
    case U_NAUT_MILES_FT:
      if (bFeet) {
        *pf *= 3280.8333f;
        left = U_FEET;
      } else {
        *pf *= unit == U_STAT_MILES ? 0.621f : 0.539f;
        left = unit == U_STAT_MILES ? U_STAT_MILES : U_NAUT_MILES;
      }
      break;
    case U_KM:
    case U_NAUT_MILES_M:
      if (bMetres) {
        *pf *= 1000.0f;
        left = U_METRES;
      } else if (unit == U_NAUT_MILES_M) {
        *pf *= 0.539f;
        left = U_NAUT_MILES;
      }
      break;
    default:
      *pf = 0;
      break;
  }
  CNMEA2kData::m_CurrentUnit[id] = left;
}

void valuePressure(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = setting("SUPN", p->pInfo(id)->m_UnitType);
  if (unit == U_KPA) {
    CNMEA2kData::m_CurrentUnit[id] = id == DI_BAROMETRIC_PRESSURE ? U_HECTOPASCALS : U_KPA;
    return;
  }
  *pf *= id == DI_BAROMETRIC_PRESSURE ? 0.02953f : 0.145f;
  CNMEA2kData::m_CurrentUnit[id] = U_PSI;
}

void valueVolume(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = setting("SUFR", p->pInfo(id)->m_UnitType);
  CNMEA2kData::m_CurrentUnit[id] = static_cast<UNIT_TYPE>(unit);
  if (unit == U_M3) {
    *pf *= 0.001f;
  } else if (unit == U_USGALLONS || unit == U_UKGALLONS) {
    if (id == DI_TOTAL_FUEL_CAPACITY) {
      *pf *= N2K_L_TO_USGAL;
    } else if (isVolumeId(id, DI_FUEL_ECONOMY_MPG, DI_FUEL_ECONOMY_MPG3)) {
      *pf *= N2K_KML_TO_MPG;
    } else if (isVolumeId(id, DI_FUEL_RATE_GAL_PER_HR, DI_FUEL_RATE_GAL_PER_HR3)) {
      *pf *= N2K_LPH_TO_GPH;
    }
    CNMEA2kData::m_CurrentUnit[id] = U_USGALLONS;
  }
}

void valuePercent(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  *pf = *pf > 1.0f ? 100.0f : *pf * 100.0f;
  CNMEA2kData::m_CurrentUnit[id] = U_NONE;
}

void valueHeading(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  const U32 unit = setting("SUHD", U_DEG_TRUE);
  if (unit == U_DEG_MAGNETIC) {
    float fVar = 0;
    if (H_DATABASE_bFetchFloat(FCID("IMGV"), &fVar, nullptr, nullptr) && fVar >= -360.0f && fVar <= 360.0f) {
      *pf -= fVar;
    }
    while (*pf >= 360.0f) *pf -= 360.0f;
    while (*pf < 0.0f) *pf += 360.0f;
    if (*pf > 359.9f) *pf = 0;
  }
  CNMEA2kData::m_CurrentUnit[id] = static_cast<UNIT_TYPE>(unit);
}

bool timeOfDayValid(U32 *pu32) { return H_DATABASE_bFetchValidU32(FCID("IDTM"), pu32) && *pu32 != 0; }

void valueTime(CNMEA2kData *p, U32 id, float *pf) {
  if (p->bEmpty()) return;
  UNIT_TYPE unit = static_cast<UNIT_TYPE>(p->pInfo(id)->m_UnitType);
  if (id == DI_TIME_TO_GO_NEXT_WAYPOINT || id == DI_TIME_TO_GO_LAST_WAYPOINT) {
    unit = *pf > 3599.0f ? U_MINUTES : U_SECONDS;
  } else if (id == DI_CURRENT_LOCAL_TIME || id == DI_UTC_TIME) {
    U32 u32Tod = 0;
    unit = timeOfDayValid(&u32Tod) ? U_NONE : static_cast<UNIT_TYPE>(NUMBER_OF_UNIT_TYPES);
  }
  CNMEA2kData::m_CurrentUnit[id] = unit;
}

void valueNothing(CNMEA2kData *, U32, float *) {}

void unitTemperature(CNMEA2kData *p, U32 id, char *pc) {
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_CELSIUS) put(pc, uC);
  if (unit == U_FAHRENHEIT) put(pc, uF);
}

void unitDepth(CNMEA2kData *p, U32 id, char *pc) {
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_METRES) put(pc, uM);
  if (unit == U_FEET) put(pc, uFt);
  if (unit == U_FATHOMS) put(pc, uFathoms);
}

void unitSpeed(CNMEA2kData *p, U32 id, char *pc) {
  const U32 unit = p->pInfo(id)->m_UnitType;
  if (unit == U_KNOTS) put(pc, uKts);
  if (unit == U_MPH) put(pc, uMph);
  if (unit == U_KPH) put(pc, uKph);
}

void unitDistance(CNMEA2kData *, U32 id, char *pc) {
  switch (CNMEA2kData::m_CurrentUnit[id]) {
    case U_STAT_MILES: put(pc, uMi); break;
    case U_KM: put(pc, uKm); break;
    case U_FEET: put(pc, uFt); break;
    case U_NAUT_MILES: put(pc, uNm); break;
    default: put(pc, uM); break;
  }
}

void unitPressure(CNMEA2kData *p, U32 id, char *pc) {
  const U32 unit = setting("SUPN", p->pInfo(id)->m_UnitType);
  const bool bBaro = id == DI_BAROMETRIC_PRESSURE;
  if (unit == U_PSI || unit == U_INCHESHG) {
    put(pc, bBaro ? uInHg : uPsi);
  } else {
    put(pc, bBaro ? uHpa : uKpa);
  }
}

void unitVolume(CNMEA2kData *p, U32 id, char *pc) {
  const U32 unit = setting("SUFR", p->pInfo(id)->m_UnitType);
  const bool bMetric = unit == U_LITRES || unit == U_M3;
  if (!bMetric && unit != U_USGALLONS && unit != U_UKGALLONS) return;
  if (id == DI_TOTAL_FUEL_CAPACITY) {
    put(pc, bMetric ? uL : uGal);
  } else if (isVolumeId(id, DI_FUEL_ECONOMY_MPG, DI_FUEL_ECONOMY_MPG3)) {
    put(pc, bMetric ? uKmL : uMpg);
  } else if (isVolumeId(id, DI_FUEL_RATE_GAL_PER_HR, DI_FUEL_RATE_GAL_PER_HR3)) {
    put(pc, bMetric ? uLhr : uGalHr);
  } else {
    std::printf(" Other units\n");
  }
}

void unitHeading(CNMEA2kData *, U32, char *pc) { put(pc, setting("SUHD", U_DEG_TRUE) == U_DEG_MAGNETIC ? uDegM : uDegT); }

void unitDate(CNMEA2kData *, U32, char *pc) {
  switch (setting("SIDF", 0)) {
    case 1: put(pc, uDmy); break;
    case 2: put(pc, uYmd); break;
    default: put(pc, uMdy); break;
  }
}

void unitTime(CNMEA2kData *, U32 id, char *pc) {
  if (id != DI_CURRENT_LOCAL_TIME && id != DI_UTC_TIME) {
    if (id == DI_TRIP_ELAPSED_TIME) {
      put(pc, uDHrMin);
    } else if (CNMEA2kData::m_CurrentUnit[id] == U_SECONDS) {
      put(pc, uMinSec);
    } else if (CNMEA2kData::m_CurrentUnit[id] == U_MINUTES) {
      put(pc, uHrMin);
    }
    return;
  }
  U32 u32Tod = 0;
  if (!timeOfDayValid(&u32Tod)) {
    put(pc, uAmPm);
    return;
  }
  if (id == DI_CURRENT_LOCAL_TIME) {
    S64 s64 = u32Tod;
    if (setting("SDST", 0) != 0) s64 += 3600;
    S32 s32Zone = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, &bValid, nullptr) && bValid) s64 += 60 * S64{s32Zone};
    u32Tod = static_cast<U32>(((s64 % 86400) + 86400) % 86400);
  } else {
    u32Tod %= 86400;
  }
  if (setting("SITF", 0) == 4) {
    put(pc, u24);
  } else {
    put(pc, u32Tod <= 43199 ? uAm : uPm);
  }
}

}  // namespace

CNMEA2kData *CNMEA2kData::pGetInstance() {
  if (m_pInstance == nullptr) m_pInstance = new CNMEA2kData();
  return m_pInstance;
}

void CNMEA2kData::vInitiaze() {
  if (!bEmpty()) return;
  for (const DATA_SOURCE_PROPERTY &row : sNema2KDataProperty) {
    CNMEA2kDataInfo *p = new CNMEA2kDataInfo();
    p->m_DataId = row.DataId;
    p->m_DataType = row.DataType;
    p->m_pName = row.pName;
    p->m_pUnit = row.pUnit;
    p->m_s32DefaultMax = row.s32DefaultMax;
    p->m_s32DefaultMin = row.s32DefaultMin;
    p->m_u32MajorMark = row.u32MajorMark;
    p->m_u32MinorMark = row.u32MinorMark;
    p->m_UnitType = row.UnitType;
    p->m_fRatio = static_cast<float>(row.fRatio);
    p->m_u64TemplateViewMask = row.u64CMarunTemplateViewMask;
    *m_DataMap.pIndex(row.DataId) = p;
    m_CurrentUnit[row.DataId] = static_cast<UNIT_TYPE>(row.UnitType);
  }
  *m_pUnitFuncV.pIndex(D_TEMPERATURE) = valueTemperature;
  *m_pUnitFuncV.pIndex(D_DEPTH) = valueDepth;
  *m_pUnitFuncV.pIndex(D_SPEED) = valueSpeed;
  *m_pUnitFuncV.pIndex(D_DISTANCE) = valueDistance;
  *m_pUnitFuncV.pIndex(D_PRESSURE) = valuePressure;
  *m_pUnitFuncV.pIndex(D_VOLUME) = valueVolume;
  *m_pUnitFuncV.pIndex(D_TIME) = valueTime;
  *m_pUnitFuncV.pIndex(D_DATETIME) = valueNothing;
  *m_pUnitFuncV.pIndex(D_LONG_TIME) = valueNothing;
  *m_pUnitFuncV.pIndex(D_PERCENT) = valuePercent;
  *m_pUnitFuncV.pIndex(D_HEADING) = valueHeading;
  *m_pUnitFuncU.pIndex(D_TEMPERATURE) = unitTemperature;
  *m_pUnitFuncU.pIndex(D_DEPTH) = unitDepth;
  *m_pUnitFuncU.pIndex(D_SPEED) = unitSpeed;
  *m_pUnitFuncU.pIndex(D_DISTANCE) = unitDistance;
  *m_pUnitFuncU.pIndex(D_PRESSURE) = unitPressure;
  *m_pUnitFuncU.pIndex(D_VOLUME) = unitVolume;
  *m_pUnitFuncU.pIndex(D_TIME) = unitTime;
  *m_pUnitFuncU.pIndex(D_DATETIME) = unitDate;
  *m_pUnitFuncU.pIndex(D_LONG_TIME) = unitTime;
  *m_pUnitFuncU.pIndex(D_HEADING) = unitHeading;
}

BOOLEAN CNMEA2kData::bGetName(U32 u32DataId, char *pcText) {
  CNMEA2kDataInfo *p = pInfo(u32DataId);
  if (p == nullptr || pcText == nullptr) return FALSE;
  put(pcText, *p->m_pName);
  return TRUE;
}

BOOLEAN CNMEA2kData::bGetUnit(U32 u32DataId, char *pcText) {
  CNMEA2kDataInfo *p = pInfo(u32DataId);
  if (p == nullptr || pcText == nullptr) return FALSE;
  pcText[0] = '\0';
  UNIT_FUNC *pf = m_pUnitFuncU.pFind(p->m_DataType);
  if (pf != nullptr && *pf != nullptr) {
    (*pf)(this, u32DataId, pcText);
  } else if (p->m_pUnit != nullptr) {
    put(pcText, *p->m_pUnit);
  }
  return pcText[0] != '\0';
}

#define FIELD_GETTER(fn, T, member)                    \
  BOOLEAN CNMEA2kData::fn(U32 u32DataId, T *pOut) {    \
    CNMEA2kDataInfo *p = pInfo(u32DataId);             \
    if (p == nullptr || pOut == nullptr) return FALSE; \
    *pOut = static_cast<T>(p->member);                 \
    return TRUE;                                       \
  }
FIELD_GETTER(bGetMax, S32, m_s32DefaultMax)
FIELD_GETTER(bGetMin, S32, m_s32DefaultMin)
FIELD_GETTER(bGetMajorMarkNum, U32, m_u32MajorMark)
FIELD_GETTER(bGetMinorMarkNum, U32, m_u32MinorMark)
FIELD_GETTER(bGetDataType, U32, m_DataType)
FIELD_GETTER(bGetViewMaskValue, U64, m_u64TemplateViewMask)
#undef FIELD_GETTER

BOOLEAN CNMEA2kData::bGetViewShift(U32 u32View, U32 *pu32) {
  if (pu32 == nullptr) return FALSE;
  switch (u32View) {
    case N2K_GAUGE_VIEW: *pu32 = 0; return TRUE;
    case N2K_ENGINE_VIEW: *pu32 = 10; return TRUE;
    case N2K_ONE_ENGINE_VIEW: *pu32 = 16; return TRUE;
    case N2K_DATA_VIEW: *pu32 = 22; return TRUE;
    default: return FALSE;
  }
}

BOOLEAN CNMEA2kData::bGetViewMask(U32 u32View, U32 *pu32) {
  if (pu32 == nullptr) return FALSE;
  switch (u32View) {
    case N2K_GAUGE_VIEW: *pu32 = 1023; return TRUE;
    case N2K_ENGINE_VIEW:
    case N2K_ONE_ENGINE_VIEW: *pu32 = 63; return TRUE;
    case N2K_DATA_VIEW: *pu32 = 511; return TRUE;
    default: return FALSE;
  }
}

BOOLEAN CNMEA2kData::bAllowedInSlot(U32 u32DataId, U32 u32View, U32 u32Slot) {
  U64 u64Mask = 0;
  U32 u32Shift = 0;
  U32 u32Field = 0;
  if (!bGetViewMaskValue(u32DataId, &u64Mask) || !bGetViewShift(u32View, &u32Shift) ||
      !bGetViewMask(u32View, &u32Field) || u32Slot >= 32 || ((u32Field >> u32Slot) & 1u) == 0) {
    return FALSE;
  }
  return ((u64Mask >> (u32Shift + u32Slot)) & 1u) != 0;
}

BOOLEAN CNMEA2kData::bGetValue(U32 u32DataId, float *pfValue) {
  CNMEA2kDataInfo *p = pInfo(u32DataId);
  if (p == nullptr || pfValue == nullptr) return FALSE;
  VALUE_FUNC *pf = m_pUnitFuncV.pFind(p->m_DataType);
  if (pf != nullptr && *pf != nullptr) {
    (*pf)(this, u32DataId, pfValue);
  } else {
    if (p->m_UnitType != U_NONE && p->m_UnitType != static_cast<U32>(p->m_fRatio)) {
      *pfValue = static_cast<float>(
          dConvertFromInternal(*pfValue, p->m_DataType, static_cast<UNIT_TYPE>(p->m_UnitType)));
    }
    m_CurrentUnit[u32DataId] = static_cast<UNIT_TYPE>(p->m_UnitType);
  }
  return TRUE;
}

BOOLEAN CNMEA2kData::bGetValue(U32 u32DataId, DB_DATA_TYPE *pData) {
  if (pData == nullptr || pData->u32Val == 0xFFFFFFFFu) return FALSE;
  if (pInfo(u32DataId) == nullptr) {
    std::printf("======Error in BOOLEAN CNMEA2kData::bGetValue(U32 u32Value, DB_DATA_TYPE* pData)=========\n");
    return FALSE;
  }
  float f = pData->fVal;
  bGetValue(u32DataId, &f);
  pData->RawData = 0;
  pData->fVal = f;
  return TRUE;
}

BOOLEAN CNMEA2kData::bGetValue(U32 u32DataId, DB_DATA_TYPE &raw, float *pfValue) {
  if (pfValue == nullptr || raw.u32Val == 0xFFFFFFFFu) return FALSE;
  std::memcpy(pfValue, &raw.u32Val, sizeof(float));
  if (!bGetValue(u32DataId, pfValue)) {
    std::printf(
        "====Time out ==Error in BOOLEAN CNMEA2kData::bGetValue(U32 u32Value, DB_DATA_TYPE& DataType,float* "
        "pFloat)=========\n");
    return FALSE;
  }
  return TRUE;
}

void CNMEA2kData::vHandleUnitChanged(U32 u32DataType, U32 u32UnitType) {
  m_DataMap.vForEach([&](U32 key, CNMEA2kDataInfo *p) {
    if (p == nullptr || p->m_DataType != u32DataType) return;
    p->m_UnitType = u32UnitType;
    m_CurrentUnit[key] = static_cast<UNIT_TYPE>(u32UnitType);
    bGetRange(static_cast<DATA_ID>(key), static_cast<int>(u32UnitType), &p->m_s32DefaultMin, &p->m_s32DefaultMax);
  });
}

BOOLEAN CNMEA2kData::bEraseData(U32 u32DataId) {
  CNMEA2kDataInfo *p = pInfo(u32DataId);
  if (p == nullptr) return FALSE;
  delete p;
  return m_DataMap.bErase(u32DataId) ? TRUE : FALSE;
}
