// Stand-in of the card's sonar recorder until it is written: it counts the pings it is given and, unless a test
// lets it, refuses to open a recording (nothing is written to any card).
#pragma once
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

// Starts a recording; FALSE when none can be opened.
BOOLEAN T_MMC_bOpenSonarMMCFiles(void);
void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing);
void T_MMC_vCloseSonarMMCFiles(U32 u32Reason);
// Asks the playback reader to seek each of the four beams to a ping time stamp (ms).
void T_MMC_vSeekPingsInPlaybackFile(U32 *pu32TimeStamps);

// Tests: let the recorder open (TRUE) or refuse (FALSE, as at start); the pings saved since the last open and
// what each saved ping's raw samples began with.
void T_MMC_vRecorderOpensForTest(BOOLEAN bOpens);
U32 T_MMC_u32SavedPingsForTest(void);
U8 T_MMC_u8LastSavedFirstSampleForTest(void);
