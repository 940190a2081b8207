// Reads of settings that count only while valid, as the chart display's policies take them.
#pragma once
#include "settings/database.h"

inline bool CHART_bValidU32(FOURCHARID fcid, U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(fcid, pu32, &bValid, nullptr) && bValid;
}
inline bool CHART_bValidFloat(FOURCHARID fcid, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(fcid, pf, &bValid, nullptr) && bValid;
}
