// The chart settings' defaults.
#pragma once
#include "corvan/types.h"

// Writes the chart settings at P_NORMAL when forced (factory reset), else weakly so stored values win; the
// chart-layer keys follow.
void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
