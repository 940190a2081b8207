#include "n2k/gauge_range.h"

#include <iterator>

#include "settings/database.h"

namespace {

struct T_GAUGE_RANGE {
  float minV;
  float maxV;
  int unit;
  DATA_ID dataId;
};

#define SPEED_ROWS(id) {0, 200, U_KPH, id}, {0, 120, U_MPH, id}, {0, 100, U_KNOTS, id}
#define ENGINE_TEMP_ROWS(id) {0, 120, U_CELSIUS, id}, {50, 250, U_FAHRENHEIT, id}
#define LOW_PRESSURE_ROWS(id) {0, 200, U_KPA, id}, {0, 40, U_PSI, id}
#define OIL_PRESSURE_ROWS(id) {0, 500, U_KPA, id}, {0, 80, U_PSI, id}

// First match wins; the rows are kept in this order.
const T_GAUGE_RANGE sGaugeRange[] = {
    SPEED_ROWS(DI_SPEED_OVER_GROUND_AVERAGE),
    SPEED_ROWS(DI_SPEED_OVER_GROUND_GPS_SPEED),
    SPEED_ROWS(DI_SPEED_THROUGH_WATER),
    SPEED_ROWS(DI_SPEED_THROUGH_WATER_AVERAGE),
    SPEED_ROWS(DI_APPARENT_WIND_SPEED),
    {0, 100, U_KPH, DI_TRUE_WIND_SPEED},
    {0, 60, U_MPH, DI_TRUE_WIND_SPEED},
    {0, 60, U_KNOTS, DI_TRUE_WIND_SPEED},
    {0, 40, U_CELSIUS, DI_SEA_TEMPERATURE},
    {30, 110, U_FAHRENHEIT, DI_SEA_TEMPERATURE},
    {-30, 50, U_CELSIUS, DI_AIR_TEMPERATURE_OUTSIDE},
    {-20, 120, U_FAHRENHEIT, DI_AIR_TEMPERATURE_OUTSIDE},
    ENGINE_TEMP_ROWS(DI_ENGINE0_OIL_TEMPERATURE),
    ENGINE_TEMP_ROWS(DI_ENGINE1_OIL_TEMPERATURE),
    ENGINE_TEMP_ROWS(DI_ENGINE0_TEMPERATURE),
    ENGINE_TEMP_ROWS(DI_ENGINE1_TEMPERATURE),
    {950, 1050, U_KPA, DI_BAROMETRIC_PRESSURE},
    {28, 32, U_PSI, DI_BAROMETRIC_PRESSURE},
    LOW_PRESSURE_ROWS(DI_COOLANT_PRESSURE),
    LOW_PRESSURE_ROWS(DI_COOLANT_PRESSURE1),
    LOW_PRESSURE_ROWS(DI_BOOST_PRESSURE),
    LOW_PRESSURE_ROWS(DI_BOOST_PRESSURE1),
    OIL_PRESSURE_ROWS(DI_ENGINE0_OIL_PRESSURE),
    OIL_PRESSURE_ROWS(DI_ENGINE1_OIL_PRESSURE),
    {0, 80, U_LITRES, DI_FUEL_RATE_GAL_PER_HR},
    {0, 20, U_USGALLONS, DI_FUEL_RATE_GAL_PER_HR},
    {0, 80, U_LITRES, DI_FUEL_RATE_GAL_PER_HR1},
    {0, 20, U_USGALLONS, DI_FUEL_RATE_GAL_PER_HR2},
};
static_assert(std::size(sGaugeRange) == 48);

}  // namespace

BOOLEAN bGetRange(DATA_ID dataId, int unit, S32 *minV, S32 *maxV) {
  for (const T_GAUGE_RANGE &r : sGaugeRange) {
    if (r.dataId != dataId || r.unit != unit) continue;
    if (minV != nullptr) *minV = static_cast<S32>(r.minV);
    if (maxV != nullptr) *maxV = static_cast<S32>(r.maxV);
    return TRUE;
  }
  return FALSE;
}
