// Stand-in declarations of the card's thumbnail list that the capture review uses, until it is written.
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
