// State the chart task shares with the chart views' policies: the speed-range history behind auto zoom, the
// declutter flag with its timer, and the image-invalidate flag.
#pragma once
#include "corvan/point.h"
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
// The saved screen copies of the chart panes: the main pane (and the pop-up chart), the left pane of the
// two-chart view and the weather view. Others mark one stale; its view takes the mark.
typedef enum { CHART_PANE_MAIN = 0, CHART_PANE_LEFT = 1, CHART_PANE_SAT_WEATHER = 2, CHART_PANES = 3 } CHART_PANE;
void T_CHART_vInvalidateSavedBitmap(CHART_PANE ePane);
BOOLEAN T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE ePane);
// Every pane and every chart image drawn anew.
void T_CHART_vReRenderAll(void);
// A chart shown in the data manager's pop-up window; disabling it draws everything anew.
void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable);
BOOLEAN T_CHART_bHasChartInPopupWindow(void);
// The centre (Mercator metres) of the pop-up chart, kept by its drawing for the chart task's render.
void T_CHART_vSetPopupCentre(const POINT *pptCentreMM);
POINT T_CHART_ptPopupCentre(void);
// A cached image of the pane gained content: the chart task sets it, the pane's view takes it.
void T_CHART_vSetBitmapUpdateAvailable(CHART_PANE ePane);
BOOLEAN T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE ePane);
// The chart view is to choose a new auto-zoom scale: the chart task sets it, the view takes it.
void T_CHART_vSetUpdateAutoZoomScale(void);
BOOLEAN T_CHART_bTakeUpdateAutoZoomScale(void);
// The heading the chart task froze for course up while the boat is slow; FALSE when none.
BOOLEAN T_CHART_bGetFrozenHeading(float *pfHeading);
void T_CHART_vSetFrozenHeading(BOOLEAN bFrozen, float fHeading);
