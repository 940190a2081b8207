// Stand-in declaration of the sonar history task's view test, until that task is written.
#pragma once
#include "sonar/coproc_tx.h"
#include "view/view.h"

// The sonar cursor applies: views 48 to 51 on any side, 35, 52 and 60 on the left side; -3 for the current ones.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The short-transmit pulse of the down-looking ping: on or off.
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable);
BOOLEAN T_N_HISTORY_bShortTransmitEnabled(void);
// The sonar history's split-view draw function; draws nothing until the history task exists.
void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// Columns due in the history (drawn by the history code in the processing task). The stand-in only counts
// them per beam.
void T_N_HISTORY_vAddColumns(int iNewColumns, BEAM Beam, U8 u8Transducer);
// The history's preparation for playback; the stand-in prepares nothing.
void T_N_HISTORY_vPrepareForPlayback(void);
// Tests: the columns asked for so far per beam (0-3), and back to none.
U32 T_N_HISTORY_u32ColumnsAddedForTest(BEAM Beam);
void T_N_HISTORY_vResetColumnsForTest(void);
