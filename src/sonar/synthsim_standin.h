// Stand-ins of the side-looking ping and the sonar simulator's synthesised returns,
// until those modules are written.
#pragma once
#include "sonar/menus/sonar_menus.h"
#include "sonar/ping_descriptor.h"

// A null ping for now.
void vPerformSideScanPing(void);
// Tests: how many side-looking pings were asked for.
U32 SYNTHSIM_STANDIN_u32SideScanPings(void);
// Fills nothing and returns 0 (no simulator files).
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pPing);
