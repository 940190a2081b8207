// The direction of the history in playback (reverse scrolling and end fill) and the time stamps of the edge
// columns that a seek in the recording starts from.
#pragma once
#include <atomic>

#include "corvan/types.h"

// A change of direction turns the rings, stores and fish history round, empties the accumulators and redraws
// the windows; end fill on prepares the playback and starts 'CTCU' at 0, off redraws the windows.
void T_N_HISTORY_vSetReverseScroll(BOOLEAN bReverseScroll, BOOLEAN bEndFill);
// The time stamp of each beam's (0-3) edge column: the one before the next free column, or after it in reverse.
void T_N_HISTORY_vLookupColumnPingTimeStamps(BOOLEAN bReverseScroll, U32 *pu32TimeStamps);
BOOLEAN HISTORY_bEndFill(void);
// Set by the column step once end fill reached the start of the stores; cleared when end fill ends.
std::atomic<BOOLEAN> *HISTORY_pbWaitEndFillDone(void);
