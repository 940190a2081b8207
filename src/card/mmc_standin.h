// Stand-in declarations of the card's thumbnail list and playback opening that the capture review uses, until
// they are written.
#pragma once
#include "view/capture.h"
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

// The card's list of saved pictures and recordings, positions from 1. Path buffers hold THUMBNAIL_NAME_SIZE
// bytes; a NULL position is not written.
U32 T_MMC_u32ThumbNailsInList(void);
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *pcEntry, char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *pcEntry, char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *pcEntry, char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *pcEntry, char *pcPath, U32 *pu32Position);
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *pcPath, THUMBNAIL_TYPE eType, U32 *pu32Position);
// Opens (TRUE) the named sonar recording for playback, or closes the open one (FALSE, no name).
BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *pcFileName);
// Puts back the settings that playback replaced.
void T_MMC_vCleanupDatabaseAfterPlayback(void);

// Playback's end fill reached the start of the stores; the stand-in only counts the calls.
void T_MMC_vSetEndFillDone(void);
U32 MMC_STANDIN_u32EndFillDoneCalls(void);

// Reads the next ping of the recording played back: 0 nothing read, 238 a blank ping (only Beam set), 2 the
// beam's recording is exhausted (Beam set), 1 a ping read into the descriptor; *ps32DelayMs the wait before the
// next read. No recording plays in this build: without a test's script nothing is read (0, 100 ms).
U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32DelayMs, U32 u32PlaybackMode, BOOLEAN *pbNeedSeek);
// Tests: the results the reader gives next, in order; a ping read (1) gets u32Samples samples of value 100.
typedef struct {
  U32 u32Result;
  S32 s32DelayMs;
  BEAM Beam;
  U32 u32Samples;
} MMC_STANDIN_READ;
void MMC_STANDIN_vScriptReads(const MMC_STANDIN_READ *pReads, U32 u32Count);
U32 MMC_STANDIN_u32ScriptedReadsLeft(void);
