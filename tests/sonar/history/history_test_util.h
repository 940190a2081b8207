// Fresh settings for the history tests: sound at 1,463 m/s, the first system palette, metres, no windows.
#pragma once
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/windows.h"
#include "sonar/process/process.h"
#include "util/convert.h"

inline void HISTORY_TEST_vFreshSettings() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  g_u32SpeedOfSoundInWater = 1463;
  T_N_HISTORY_vSet2DColorTable(PALETTE1);
  SonarViewInfo = SONAR_VIEW_INFO{};
  HISTORY_vResetRangeTrackingForTest();
  SonarViewInfo.unitsDepth = U_METRES;
}
