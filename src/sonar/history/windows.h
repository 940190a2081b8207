// The three sonar windows of the current view: which beam each shows, its ring geometry, the depths and
// sample numbers of its top and bottom pixel; the automatic lower range, the zoom window, the side range
// and which beams ping. Callers hold RES_S_INFO.
#pragma once
#include <atomic>

#include "settings/database.h"
#include "sonar/coproc_tx.h"
#include "sonar/history/ring.h"

enum { SONAR_WINDOWS = 3, SONAR_BEAMS = 5, BLENDED_BEAM = 4, NO_BEAM = 255 };

typedef enum {
  QUAD_LAYOUT_VERTICAL,
  QUAD_LAYOUT_HORIZONTAL,
  QUAD_LAYOUT_THREE_FLAT,
  QUAD_LAYOUT_THREE_SLANTED,
} QUAD_LAYOUT;

typedef struct {
  BEAM Beam;
  SONAR_HISTORY ScreenHistory;
  BOOLEAN bTriggerTotalScreenUpdate;
  BOOLEAN bManualDepthRange;
  float fUpperDisplayedMetres;
  float fLowerDisplayedMetres;
  U32 u32UpperDigits;
  U32 u32LowerDigits;
  U32 u32UpperSample;  // in a bottom-locked zoom window: samples above the bottom
  U32 u32LowerSample;  // and below it
  U32 u32HistoryHeight;
  U32 u32DepthRangeLookback;
  BOOLEAN bVerticalScroll;
} SONAR_WINDOW;

typedef struct {
  SONAR_WINDOW Window[SONAR_WINDOWS];
  BEAM RTSBeam;
  U32 u32RTSWidth;
  U32 u32DepthLines;
  U32 u32ZoomLevel;  // 'SSZL' as stored: bounded where it is used
  U32 u32ChartSpeed;
  U32 BottomView;
  UNIT_TYPE unitsDepth;
  float fMinDepthRangeDifference;
  BOOLEAN bFishID;
  BOOLEAN bColorIntensityBar;
  BOOLEAN bBottomLockZoom;
  float fBottomRange;
  QUAD_LAYOUT eQuadLayout;
} SONAR_VIEW_INFO;

typedef struct {
  BOOLEAN bPinging;
  BEAM beamBlend;
  BLENDING_FUNCTION pfBlend;
  SONAR_WINDOW *pMain;
  SONAR_WINDOW *pZoom;
} BEAM_WINDOWS;

extern SONAR_VIEW_INFO SonarViewInfo;

// The beams' windows and blending; entry 4 is the blended down window.
BEAM_WINDOWS *HISTORY_pBeamWindows(BEAM Beam);
// The view the windows are set up for, the beam of the single-beam views, the latest depth and the unzoomed
// width of the zoom view.
LAYER_ID HISTORY_eCurrentView(void);
void HISTORY_vSetBeamSelect(BEAM Beam);
void HISTORY_vSetCurrentDepth(float fMetres);
void HISTORY_vSetUnzoomedWidth(U32 u32Width);
// Tests: the deepest-depth tracker and the remembered ranges back to their start.
void HISTORY_vResetRangeTrackingForTest(void);
// Set when a window's columns must be resampled from the stores; cleared by the column step.
std::atomic<BOOLEAN> *HISTORY_pbForceResample(void);
// The current view shows the live echo strip in a window that the strip's updates redraw.
BOOLEAN HISTORY_bRtsWindowUpdateable(void);

// The range of one window into another: flags, metres, digits and samples.
void HISTORY_vCopyRange(const SONAR_WINDOW *pFrom, SONAR_WINDOW *pTo);
// Unzoomed width of the zoom view, the live strip's updates and the beam of the single-beam views.
U32 HISTORY_u32UnzoomedWidth(void);
BEAM HISTORY_BeamSelect(void);
// The views whose side windows take their range from vSetSideBeamRange (52, 46, 47, 38, 48 and 36).
BOOLEAN HISTORY_bSideRangeView(LAYER_ID eView);

void vSetupSonarWindows(void);
void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId);
void vCalculateDisplayedDepthRanges(BOOLEAN bForceRecalculation);
void vSetupZoomRange(BOOLEAN bForceRecalculation);
void vSetSideBeamRange(BOOLEAN bForceRecalculation);
void vAutoSelectLowerDepthRange(void);
float T_N_HISTORY_fGetLowerRangeForDisplay(void);
void vSelectPingMode(void);
void vTriggerAllTotalScreenUpdate(void);

// The zoom factor of a stored zoom level: 2, 4, 6 or 8, any level above 3 taken as 3.
U32 HISTORY_u32ZoomLevel(U32 u32StoredLevel);
U8 HISTORY_u8ZoomFactor(U32 u32StoredLevel);
// The window's ring into any rectangle of the frame in any of the four orientations: the newest column at
// the shallow-young point, the oldest drawn at the deep-old one; a vertically scrolling window's columns
// become screen rows. Stops once the view task cancels the redraw.
void vCopyHistoryToBitmapGeneric(const BITMAP *pBmp, const SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest);
// The ring a window copied for drawing stands for: the live window's ring with the same bitmap, whose next
// free column has moved on since the copy (the ring itself when no window has it). Call under the ring's lock.
const SONAR_HISTORY *HISTORY_pLiveRing(const SONAR_HISTORY *pRing);
// Sample number of a depth in whole display units.
U32 u32CalculateSamples(U32 u32Digits);
// Row of a depth in a window, from the top: 0 at or above the top, the height when deeper than the bottom.
U32 u32DepthToPixel(const SONAR_WINDOW *pSonarWindow, float fDepth, U32 u32ScreenHeight);
