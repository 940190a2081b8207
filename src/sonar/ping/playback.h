// The playback step: recorded pings from the card into pool descriptors and on to the ping data director, paced
// by the delays recorded with them, with the mask of beams the recording holds published in 'CSBP'.
#pragma once
#include "corvan/types.h"
#include "sonar/coproc_tx.h"

// One step; task 60 runs it for ever.
void T_N_PING_vRecordPlayback(void);
// Counters, the published mask ('CSBP' 0) and the next-ping time back to their start; on entering playback.
void T_N_PING_vResetPlayback(void);
// The beam counters: initialise (all 0, 'CSBP' 0), or one read of a beam, clearing it or keeping it for 12
// further reads. Beams above 3 change nothing.
void vUpdateReadBeamPinging(BEAM Beam, BOOLEAN bInitialise, BOOLEAN bClear);
