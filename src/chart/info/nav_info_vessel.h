// The vessel lines of the information window (kept apart: the AIS types and the chart library's time types
// share a name).
#pragma once
#include "chart/info/nav_info.h"
#include "nmea/ais/ais_types.h"

void T_NAV_INFO_vFillVessel(const ais_DeviceInfo *pAisInfo);
