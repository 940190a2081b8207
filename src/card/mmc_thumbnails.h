// The list of snapshots and sonar recordings on the cards, newest first, with its queries, the loads of one
// entry's thumbnail or recording header, the search by waypoint position and the deletion of entries.
#pragma once
#include "card/mmc.h"
#include "view/capture.h"

extern const ARRAY_OF_STRING_PTRS None;

// The list is rebuilt at its next query.
void T_MMC_vMarkThumbnailListStale(void);
void T_MMC_vBuildThumbNailList(void);
// The count as last built (no rebuild).
U32 T_MMC_u32ThumbNailsInList(void);

// Name outputs hold THUMBNAIL_NAME_SIZE bytes and receive full paths; a NULL output is not written.
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *pCurrentThumbNailName, char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *pCurrentThumbNailName, char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *pCurrentThumbNailName, char *pName, U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *pCurrentThumbNailName, char *pName,
                                                U32 *pu32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *pCurrentThumbNailName, THUMBNAIL_TYPE eThumbNailType,
                                          U32 *pu32PositionInList);

// Loads into the caller's record; pFileName (an H_MEMORY block) is released unless an argument is NULL.
void T_MMC_vLoad_Snapshot_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo);
void T_MMC_vLoad_Recording_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo);
// The message jobs of CMD_ID_LOAD_THUMBNAIL and CMD_ID_LOAD_RECORDING.
void T_MMC_vLoad_Snapshot_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg);
void T_MMC_vLoad_Recording_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg);

// The snapshot taken at the waypoint's position, in a record of this module; NULL when there is none.
THUMBNAIL_HEADER_TYPE *T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint);

// CMD_ID_DELETE_IMAGE: a full path of a list entry, "all images" or "all recordings". Nothing is removed from a
// card that may not be written; when anything stays, the status becomes NO_MMC.
void T_MMC_vDeleteImages(const char *pcFileName);

// Tests: the list was marked stale since the last reset (cleared with the mount steps' record, card/mmc.h).
BOOLEAN T_MMC_bThumbnailListStaleForTest(void);
void T_MMC_vResetStaleForTest(void);
