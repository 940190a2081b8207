// Stand-in of the card's thumbnail list until it is written: the list is empty.
#include "card/mmc_standin.h"

U32 T_MMC_u32ThumbNailsInList(void) { return 0; }
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *, THUMBNAIL_TYPE, U32 *) { return THUMBNAIL_NONE; }
