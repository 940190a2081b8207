// The side-looking ping: one receive transfer of the coprocessor's multi-ping transmit command gives up to three
// pings (the down beam fired in this step of the command and the two side-looking beams). The command is rebuilt
// only at a sequence boundary, so a running command is never cut in the middle.
#pragma once
#include "corvan/types.h"

void vPerformSideScanPing(void);
// 'ELPM' or 'ECPM' changed: the next boundary rebuilds the command.
void S_SIDESCAN_vPingMaskChanged(void);

// Tests: the statics back to their start, and the sequences of the command in force with the pings left
// before the next boundary.
void S_SIDESCAN_vResetForTest(void);
S8 S_SIDESCAN_s8SequencesForTest(void);
S8 S_SIDESCAN_s8CountDownForTest(void);
// Tests: side-looking pings asked for since the process started.
U32 S_SIDESCAN_u32PingsForTest(void);
