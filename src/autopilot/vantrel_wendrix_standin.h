// Stand-in of the autopilot link's question whether it navigates a recorded path, until the link is written.
#pragma once
#include "corvan/types.h"

// FALSE unless a test says otherwise.
BOOLEAN U_NAV_VANTREL_bIsWendrixNavActive(void);

// Tests: the answer.
void VANTREL_WENDRIX_STANDIN_vSetActive(BOOLEAN bActive);
