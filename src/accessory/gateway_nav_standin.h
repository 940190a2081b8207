// Stand-in of the unit link's navigation-data sharing until it is written: whether this unit takes part.
#pragma once
#include "corvan/types.h"

// FALSE unless a test says otherwise: no unit link takes part.
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void);

// Tests: the answer.
void GATEWAY_NAV_STANDIN_vSetParticipating(BOOLEAN bParticipating);
