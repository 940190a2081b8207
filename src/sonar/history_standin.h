// Stand-in declaration of the sonar history task's view test, until that task is written.
#pragma once
#include "sonar/coproc_tx.h"
#include "view/view.h"

// The sonar cursor applies: views 48 to 51 on any side, 35, 52 and 60 on the left side; -3 for the current ones.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The short-transmit pulse of the down-looking ping: on or off.
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable);
BOOLEAN T_N_HISTORY_bShortTransmitEnabled(void);
// The history's preparation for playback; the stand-in prepares nothing.
void T_N_HISTORY_vPrepareForPlayback(void);
// The per-ping column step and the sonar draw functions, declared with the history modules.
#include "sonar/history/add_columns.h"
#include "sonar/history/sonar_draw.h"
