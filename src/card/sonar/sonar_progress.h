// What the sonar recorder and the player share (never both at once: the review state is either recording or
// playback) and the progress values they publish.
#pragma once
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

typedef struct {
  // Both.
  U32 u32RecordCounter;
  U32 u32LastRecordSize;
  BOOLEAN bRestartProgress;
  // Recorder: the last record's relative stamp, the bytes written, the card's figures at open.
  U32 u32LastTimeStamp;
  U64 u64TotalBytes;
  U32 u32BytesPerBlock;
  U32 u32FreeKB;
  U8 u8LowestPingingBeam;  // 255: none
  BOOLEAN bCardFullShown;
  // Player: the current record's stamp and offset, the reverse time offset.
  U32 u32CurrentTimeStamp;
  S32 s32ReverseTimeOffset;
  U32 u32RecordOffset;
} SONAR_SHARED_STATE;

SONAR_SHARED_STATE *MMC_psSonarShared(void);

// Progress of a recording (PLAYBACK_MODE_RECORD, with its card-full test) or of playback (any other mode);
// pPing NULL for a step without a ping.
void T_MMC_vUpdateViewParameters(PING_DESCRIPTOR *pPing, U32 ePlaybackMode);
