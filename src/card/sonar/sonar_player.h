// Sonar playback: the recorder's files read back beam by beam at the recorded pace (or faster, slower,
// backwards) for the ping task, with the recorded position, heading, speed and time published.
#pragma once
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

// bOpenFile TRUE: opens the recording named by any of its paths whose part before the file name's first "."
// is the recording directory; TRUE when a beam has both files. FALSE: closes everything, TRUE.
BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *pcFileName);
// 1 a ping, 0 none, 2 the beam in pPing->Beam has ended (forwards), 238 a blank ping of pPing->Beam; the
// caller waits *ps32PingDelayMs before delivering or calling again. Never sleeps itself.
U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32PingDelayMs, U32 ePlaybackMode,
                             BOOLEAN *pbNeedSeekPing);
// Asks the next read to place beams 0 to 3 at their first record at or after these stamps.
void T_MMC_vSeekPingsInPlaybackFile(U32 *pu32TimeStampMs);
// mode 2: every beam at its last record; otherwise at its first (no stamps) or the first at or after its stamp.
void T_MMC_vSetFilePosition(S32 *ps32TimeStamps, U32 mode, U32 ePlaybackMode);
// Publishes the transducer and frequency of the pings played; bReset makes the next call publish both.
void T_MMC_vSetPlaybackTransducer(PING_DESCRIPTOR *pPing, BOOLEAN bReset);
void T_MMC_vCleanupDatabaseAfterPlayback(void);
// The history is full after the end fill: "Acquiring" becomes final.
void T_MMC_vSetEndFillDone(void);

// Tests: the history calls of reverse playback and of the begin mode (NULL: the sonar history's own).
void MMC_vSetPlaybackHistoryForTest(void (*pfnLookup)(BOOLEAN, U32 *), void (*pfnPrepare)(void));
