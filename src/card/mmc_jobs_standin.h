// Stand-in declarations of the card jobs that later work writes: the thumbnail
// list's stale mark, and the jobs of the picture, snapshot and screenshot messages. Each ends as its failure path does.
#pragma once
#include "card/mmc.h"
#include "view/capture.h"

// The thumbnail list is rebuilt at its next query.
void T_MMC_vMarkThumbnailListStale(void);

// Message jobs.
void T_MMC_vScreenDump(MSG_GET_SCREEN_DUMP *pMsg);
void T_MMC_vReadBMP16(char *pFileName, BITMAP *pBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID);
void T_MMC_vDeleteImages(const char *pcFileName);
void T_MMC_vLoad_Snapshot_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg);
void T_MMC_vLoad_Recording_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg);
void T_MMC_vReadWeatherBMP(BITMAP *pBitmap);
void T_MMC_vReadTorvalinBMP(BITMAP *pBitmap);
void T_MMC_vVantrelScreenshot(MSG_VANTREL_SCREENSHOT *pMsg);

// Tests: the stale mark (cleared with the mount steps' record, card/mmc.h).
BOOLEAN T_MMC_bThumbnailListStaleForTest(void);
void T_MMC_vResetStaleForTest(void);
