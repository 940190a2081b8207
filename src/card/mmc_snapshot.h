// Screen snapshots on the card: the PNG of the frozen frame with its thumbnail file, the autopilot's screenshots
// and the deletion of pictures and recordings.
#pragma once
#include <zlib.h>

#include <cstdio>

#include "card/mmc.h"
#include "card/mmc_buffered.h"
#include "view/capture.h"

constexpr U32 SNAPSHOT_THUMBNAIL_FILE_BYTES = 48032;
constexpr U32 SNAPSHOT_IDAT_BYTES = 16384;
constexpr U32 SNAPSHOT_ROW_BYTES = 2401;

// Message jobs of the card task.
void T_MMC_vScreenDump(MSG_GET_SCREEN_DUMP *pMsg);
SAVE_STATUS T_MMC_eScreenCapture16bpp(MSG_GET_SCREEN_DUMP *pMsg);
void T_MMC_vVantrelScreenshot(MSG_VANTREL_SCREENSHOT *pMsg);
SAVE_STATUS T_MMC_eVantrelScreenshot(MSG_VANTREL_SCREENSHOT *pMsg);

// The deflate pool: sized once from the linked zlib's own requests (every request rounded up to the host's
// strictest alignment); a request the pool cannot meet is fatal.
void T_MMC_vInitCompressPool(void);
voidpf T_MMC_pvCompressMalloc(voidpf pOpaque, uInt u32Items, uInt u32Size);
void T_MMC_vCompressFree(voidpf pOpaque, voidpf pMemory);
// Writes one IDAT chunk (length, type, data, CRC) through the command-interface writer.
BOOLEAN T_MMC_bWritePngIDATSection(BUFFERED_IO_CONTROL *pIoControl, FILE *pFile, const U8 *pu8Buffer, int u32Length);

// Tests: the pool's size and a reset of its pointer.
U32 T_MMC_u32CompressPoolSizeForTest(void);
void T_MMC_vResetCompressPoolForTest(void);
// Tests: the open of the files written (NULL: the card's own).
void T_MMC_vSetSnapshotOpenForTest(FILE *(*pfnOpen)(const char *, const char *));
