#include "nav/rings/nav_scale_bar.h"

#include "settings/database.h"

namespace {

const ARRAY_OF_STRING_PTRS kFeet = SAME22("ft");
const ARRAY_OF_STRING_PTRS kStatute = SAME22("sm");
const ARRAY_OF_STRING_PTRS kNautical = SAME22("nm");
const ARRAY_OF_STRING_PTRS kMetres = SAME22("m");
const ARRAY_OF_STRING_PTRS kKilometres = SAME22("km");

}  // namespace

// Every nMeters is the first mark in metres, rounded (tests/nav/navrings checks them with GNU units).
const SCALE_BAR_LENGTHS ScaleBarSM[NAV_SCALE_BAR_ROWS] = {
    {"10", "20", "30", &kFeet, 3},          {"20", "40", "60", &kFeet, 6},
    {"50", "100", "150", &kFeet, 15},       {"100", "200", "300", &kFeet, 30},
    {"200", "400", "600", &kFeet, 61},      {"500", "1000", "1500", &kFeet, 152},
    {"1000", "2000", "3000", &kFeet, 305},  {"0.25", "0.5", "0.75", &kStatute, 402},
    {"0.5", "1", "1.5", &kStatute, 805},    {"1", "2", "3", &kStatute, 1609},
    {"2", "4", "6", &kStatute, 3219},       {"5", "10", "15", &kStatute, 8047},
    {"10", "20", "30", &kStatute, 16093},   {"20", "40", "60", &kStatute, 32187},
    {"50", "100", "150", &kStatute, 80467}, {"100", "200", "300", &kStatute, 160934},
    {"150", "300", "450", &kStatute, 241402}, {"250", "500", "750", &kStatute, 402336},
};

const SCALE_BAR_LENGTHS ScaleBarNM_FT[NAV_SCALE_BAR_ROWS] = {
    {"10", "20", "30", &kFeet, 3},           {"20", "40", "60", &kFeet, 6},
    {"50", "100", "150", &kFeet, 15},        {"100", "200", "300", &kFeet, 30},
    {"200", "400", "600", &kFeet, 61},       {"500", "1000", "1500", &kFeet, 152},
    {"1000", "2000", "3000", &kFeet, 305},   {"0.25", "0.5", "0.75", &kNautical, 463},
    {"0.5", "1", "1.5", &kNautical, 926},    {"1", "2", "3", &kNautical, 1852},
    {"2", "4", "6", &kNautical, 3704},       {"5", "10", "15", &kNautical, 9260},
    {"10", "20", "30", &kNautical, 18520},   {"15", "30", "45", &kNautical, 27780},
    {"25", "50", "75", &kNautical, 46300},   {"50", "100", "150", &kNautical, 92600},
    {"100", "200", "300", &kNautical, 185200}, {"250", "500", "750", &kNautical, 463000},
};

const SCALE_BAR_LENGTHS ScaleBarNM_M[NAV_SCALE_BAR_ROWS] = {
    {"5", "10", "15", &kMetres, 5},          {"10", "20", "30", &kMetres, 10},
    {"15", "30", "45", &kMetres, 15},        {"25", "50", "75", &kMetres, 25},
    {"50", "100", "150", &kMetres, 50},      {"100", "200", "300", &kMetres, 100},
    {"250", "500", "750", &kMetres, 250},    {"0.25", "0.5", "0.75", &kNautical, 463},
    {"0.5", "1", "1.5", &kNautical, 926},    {"1", "2", "3", &kNautical, 1852},
    {"2", "4", "6", &kNautical, 3704},       {"5", "10", "15", &kNautical, 9260},
    {"10", "20", "30", &kNautical, 18520},   {"15", "30", "45", &kNautical, 27780},
    {"25", "50", "75", &kNautical, 46300},   {"50", "100", "150", &kNautical, 92600},
    {"100", "200", "300", &kNautical, 185200}, {"250", "500", "750", &kNautical, 463000},
};

const SCALE_BAR_LENGTHS ScaleBarKM[NAV_SCALE_BAR_ROWS] = {
    {"5", "10", "15", &kMetres, 5},            {"10", "20", "30", &kMetres, 10},
    {"15", "30", "45", &kMetres, 15},          {"25", "50", "75", &kMetres, 25},
    {"50", "100", "150", &kMetres, 50},        {"100", "200", "300", &kMetres, 100},
    {"250", "500", "750", &kMetres, 250},      {"500", "1000", "1500", &kMetres, 500},
    {"1", "2", "3", &kKilometres, 1000},       {"2", "4", "6", &kKilometres, 2000},
    {"5", "10", "15", &kKilometres, 5000},     {"10", "20", "30", &kKilometres, 10000},
    {"15", "30", "45", &kKilometres, 15000},   {"25", "50", "75", &kKilometres, 25000},
    {"50", "100", "150", &kKilometres, 50000}, {"100", "200", "300", &kKilometres, 100000},
    {"250", "500", "750", &kKilometres, 250000}, {"500", "1000", "1500", &kKilometres, 500000},
};

const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nChartScale) {
  const SCALE_BAR_LENGTHS *pTable = ScaleBarSM;
  switch (H_DATABASE_CurrentUnits(D_DISTANCE)) {
    case U_KM: pTable = ScaleBarKM; break;
    case U_NAUT_MILES_FT: pTable = ScaleBarNM_FT; break;
    case U_NAUT_MILES_M: pTable = ScaleBarNM_M; break;
    default: break;
  }
  if (nChartScale < NAV_SCALE_BAR_FIRST_SCALE) nChartScale = NAV_SCALE_BAR_FIRST_SCALE;
  if (nChartScale > NAV_SCALE_BAR_LAST_SCALE) nChartScale = NAV_SCALE_BAR_LAST_SCALE;
  return &pTable[nChartScale - NAV_SCALE_BAR_FIRST_SCALE];
}
