// The CURSOR key: the chart and weather cursor with acceleration and snapping to waypoints and recorded-path
// ends, and the camera point of the bird's-eye view.
#pragma once
#include "chartlib/nav/nv_navig.h"
#include "corvan/point.h"
#include "ui/keys/keyboard.h"

void NAV_vHandleCursorKey(const MSG_KEY_CHANGE *pMsg);

// The step in pixels of the free move for the effective count n (1 pixel, then 6n - 5 up to 10, then 2n + 35);
// in a weather view every step above one is 6; beyond one pixel per metre at least one metre.
S32 NAV_nCursorStepPixels(S32 n, BOOLEAN bWeather, S32 nPixelsPerMetreScaled);

// Writes the cursor's place, given in WGS 84 degrees, as 'ICTD' and 'ICND' in the user's datum 'SDTM' (WGS 84 when
// unset), as the cursor readouts show them; every cursor (chart, sonar, lists) publishes through here.
void NAV_vPublishCursorDegrees(const POSITION *pPos);

// Tests: the snapping state of the hold.
S32 NAV_CURSOR_nSnapCountForTest(void);
void NAV_CURSOR_vResetForTest(void);
