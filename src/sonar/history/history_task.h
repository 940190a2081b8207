// The sonar history task (task 30, mailbox 31): owns the sonar display settings, keeps the grey scale, windows
// and ranges in step with them, enables the transducer functions for the selected sonar sources, owns the zoom
// and sonar-cursor keys and wakes the view task for the live echo strip.
#pragma once
#include "corvan/types.h"
#include "view/view.h"

void T_N_HISTORY_vMain(void);

// Every setting with its default: owner priority 14, or 2 when the factory defaults are forced.
void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
// The zoom keys in the zoom view, the cursor key where the sonar cursor applies; -3 for the current ones.
void T_N_HISTORY_vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Re-enables the transducer functions for the current sources (after 2 s once they were enabled) and redraws.
void T_N_HISTORY_vUpdateAllViews(void);
// Empties the stores, rings, fish histories and accumulators before a recording plays.
void T_N_HISTORY_vPrepareForPlayback(void);
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable);
BOOLEAN T_N_HISTORY_bShortTransmitEnabled(void);
// Beam 0's gain from the balance setting of its low frequency (50 or 83 kHz); other frequencies change nothing.
void vSetLFBeamRelativeGain(U32 u32LFBeamFrequencyHertz);
BOOLEAN T_N_HISTORY_bGetNon360ZFOrQuadViewLastVisited(void);
// The zoom view's quick-menu "Bottom Range" slider, present while the zoom is bottom-locked.
void HISTORY_vBottomRangeSlider(BOOLEAN bBottomLock);

// The parts of the task, on the calling thread (the entry and the tests use them): the start without its
// waits for other tasks, one message (released here; FALSE after a shut-down), the transducer-selection timer.
void T_N_HISTORY_vStart(void);
BOOLEAN T_N_HISTORY_bHandleMessage(void *pvMsg);
void T_N_HISTORY_vTransducerSelectionTimeout(void);
// Tests: the source selection and whether the timer is running.
U32 T_N_HISTORY_u32SonarElementSelect(void);
BOOLEAN T_N_HISTORY_bTransducerTimerRunning(void);
