// State the chart task shares with the chart views' policies: the speed-range history behind auto zoom, the
// declutter flag with its timer, and the image-invalidate flag.
#pragma once
#include "corvan/types.h"

// Speed over ground ('ISOG', m/s; 0 when missing) in miles per hour.
double T_CHART_dSpeedOverGroundMph(void);
// Speed range of a speed in mph: 0 below 6, 1 up to 20, 2 up to 49, 3 above.
S32 T_CHART_s32GetSpeedRange(double dMph);
// The chart scale auto zoom asks for at the current speed; 0 for none.
S32 T_CHART_s32GetAutoZoomScale(void);
// With auto zoom on, classifies the current speed into the history; TRUE when the speed has settled one range
// away from where it was. FALSE with the history untouched when auto zoom is off.
BOOLEAN T_CHART_bCrossSpeedRange(void);
// Empties the speed-range history (all range 0).
void T_CHART_vResetSpeedHistory(void);

// The declutter key: hides chart clutter for 10 s (the timer signals SEMA_CHART_CHART_DECLUTTER at the end);
// a press while decluttered does not restart the timer. Always the good key click.
void T_CHART_vChartDeclutter(void);
// A zoom key ends declutter at once.
void T_CHART_vChartDeclutterHandleZoom(void);
// The chart task: declutter is on; its end when the timer expired.
BOOLEAN T_CHART_bIsDecluttered(void);
void T_CHART_vEndDeclutter(void);
// What is left of the declutter period in ms (0 when off).
U32 T_CHART_u32DeclutterRemainingMs(void);
// The chart images are to be rendered anew; the chart task takes the flag.
void T_CHART_vInvalidateImages(void);
BOOLEAN T_CHART_bTakeInvalidateImages(void);
// The heading the chart task froze for course up while the boat is slow; FALSE when none.
BOOLEAN T_CHART_bGetFrozenHeading(float *pfHeading);
void T_CHART_vSetFrozenHeading(BOOLEAN bFrozen, float fHeading);
