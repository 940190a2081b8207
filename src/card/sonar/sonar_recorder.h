// The sonar recorder: a recording directory per recording on the card, one sonar and one index file per beam
// that pinged, and the header file written once at close. Called in the sonar processing task.
#pragma once
#include <cstdio>

#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

// Opens the next recording (RECORD/Rnnnnn); FALSE when none could be opened (what was made is removed).
BOOLEAN T_MMC_bOpenSonarMMCFiles(void);
// Appends one ping to the open recording; nothing when none is open.
void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing);
// Closes the recording and completes its header; bRemove TRUE deletes it. Harmless when nothing is open.
void T_MMC_vCloseSonarMMCFiles(BOOLEAN bRemove);
// Card task start-up: no recording or playback files, no index controls, no recording path.
void T_MMC_vClearRecordingState(void);

// Tests: the file position the recorder takes for a record's offset (NULL: ftello).
void MMC_vSetRecorderTellForTest(long long (*pfnTell)(FILE *));
// Tests: the record write (NULL: fwrite).
void MMC_vSetRecorderWriteForTest(size_t (*pfnWrite)(const void *, size_t, size_t, FILE *));
// The open recording's directory, "" when none.
const char *MMC_pcRecordingPathForTest(void);
