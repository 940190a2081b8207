// Stand-in of the autopilot's recorded-path navigation figures, until the autopilot link is written: the values
// the test hooks set (all 0 at first).
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"

void T_VANTREL_vGetWendrixCurrentPt(POINT *pPt);
void T_VANTREL_vGetWendrixTargetPt(POINT *pPt);
void T_VANTREL_vGetWendrixOriginPt(POINT *pPt);
// The end of the path the autopilot plays.
void T_VANTREL_vGetWendrixEndPt(POINT *pPt);
U32 T_VANTREL_u32GetVantrelBearingDeg(void);
U32 T_VANTREL_u32GetVantrelRemainDistFt(void);

// Tests: the current, target and origin points, the bearing and the remaining distance in feet.
void AUTOPILOT_PATH_STANDIN_vSet(POINT ptCurrent, POINT ptTarget, POINT ptOrigin, U32 u32BearingDeg,
                                 U32 u32RemainFt);
void AUTOPILOT_PATH_STANDIN_vSetEndPoint(POINT ptEnd);
