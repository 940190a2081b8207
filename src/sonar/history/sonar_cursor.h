// The sonar cursor: started and moved by the cursor key in the scrolling sonar views, it stops the picture,
// pauses playback and publishes the position, depth and ping position under it.
#pragma once
#include "corvan/point.h"
#include "platform/keyboard.h"
#include "view/view.h"

// The sonar cursor counts: views 48 to 51 on any side, 35, 52 and 60 on the left side; -3 for the current ones.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Starts the cursor, or moves it by the event count (at most 200 pixels) towards the direction.
void HISTORY_vCursorKey(CURSOR_POSITION eDirection, U32 u32Count);
// Ends an active cursor (EXIT, a view or side change, a factory reset); nothing otherwise.
void HISTORY_vEndCursor(void);
BOOLEAN HISTORY_bCursorActive(void);
// Publishes the cursor depth again after a range change, when the cursor is active.
void HISTORY_vCursorDepthChanged(void);
// Everything for a cursor position, with the right edge of the picture it is in.
void vUpdateSonarCursorPositionHorizScroll(const POINT *pCurrentCursorPosition, S32 s32RightPixel);
POINT HISTORY_CursorPosition(void);
