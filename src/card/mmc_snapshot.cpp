// Screen snapshots on the card: the frozen frame is written as an 800 x 480 PNG, one row at a time through a
// small fixed deflate pool, with a 200 x 120 thumbnail file beside it and a waypoint named after the picture.
#include "card/mmc_snapshot.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "card/mmc_thumbnails.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "nav/marks/nav_mark.h"
#include "platform/devices.h"
#include "settings/database.h"
#include "settings/sync.h"

namespace {

constexpr U32 kNumberLimit = 100000;
constexpr U32 kWidth = 800;
constexpr U32 kHeight = 480;
constexpr U32 kThumbColumns = 200;
constexpr U32 kThumbRows = 120;
constexpr U32 kThumbHeaderBytes = 32;
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr U8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The deflate pool: filled from its end down, reset for every snapshot, nothing returned.
std::unique_ptr<std::max_align_t[]> s_CompressMemory;
size_t s_szCompressMemory = 0;
U8 *s_CompressMemoryPtr = nullptr;
FILE *(*s_pfnOpen)(const char *, const char *) = nullptr;

FILE *openForWrite(const std::string &sPath) {
  return s_pfnOpen != nullptr ? s_pfnOpen(sPath.c_str(), "wb") : PLATFORM_ptCard()->pfOpen(sPath.c_str(), "wb");
}

U8 *poolStart() { return reinterpret_cast<U8 *>(s_CompressMemory.get()); }
void resetPool() { s_CompressMemoryPtr = poolStart() + s_szCompressMemory; }
size_t rounded(size_t sz) { return (sz + kAlign - 1) / kAlign * kAlign; }

voidpf countingAlloc(voidpf pvOpaque, uInt u32Items, uInt u32Size) {
  *static_cast<size_t *>(pvOpaque) += rounded(static_cast<size_t>(u32Items) * u32Size);
  return std::calloc(u32Items, u32Size);
}
void countingFree(voidpf, voidpf pv) { std::free(pv); }

int deflateStart(z_stream *pz, alloc_func pfnAlloc, free_func pfnFree, voidpf pvOpaque) {
  std::memset(pz, 0, sizeof *pz);
  pz->zalloc = pfnAlloc;
  pz->zfree = pfnFree;
  pz->opaque = pvOpaque;
  return deflateInit2(pz, 1, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY);
}

void putU32(U8 *pu8, U32 u32) {
  pu8[0] = static_cast<U8>(u32 >> 24);
  pu8[1] = static_cast<U8>(u32 >> 16);
  pu8[2] = static_cast<U8>(u32 >> 8);
  pu8[3] = static_cast<U8>(u32);
}

// Takes the path of a new H_MEMORY block and releases the block.
std::string takePath(char *pc) {
  std::string s = pc != nullptr ? pc : "";
  H_MEMORY_vFree(pc);
  return s;
}

void setName(const char *pc) { T_MMC_vSetFileName(pc); }

void beginJob() {
  setName("");
  T_MMC_vSetStatus(BUSY);
  if (!T_MMC_bMessageShown()) T_MMC_vShowMessage();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The next free picture number after 'SFID' in the folder: no entry may begin with "S%05d" in any letter case.
// 0 when the folder cannot be listed or every number is taken.
U32 freeNumber(const std::string &sFolder) {
  S32 s32Last = 0;
  BOOLEAN bValid = FALSE;
  U32 u32Number;
  if (H_DATABASE_bFetchS32(FCID("SFID"), &s32Last, &bValid, nullptr)) {
    u32Number = static_cast<U32>(s32Last) + 1;
  } else {
    H_DATABASE_bUpdateEverythingS32(FCID("SFID"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    u32Number = 1;
  }
  DIR *pDir = opendir(sFolder.c_str());
  if (pDir == nullptr) return 0;
  // The folder is read once: the prefixes its entries begin with, upper-cased.
  std::unordered_set<std::string> taken;
  while (const struct dirent *pEntry = readdir(pDir)) {
    if (std::strlen(pEntry->d_name) < 6) continue;
    std::string s(pEntry->d_name, 6);
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    taken.insert(s);
  }
  closedir(pDir);
  for (U32 u32Tries = 0; u32Tries <= kNumberLimit;) {
    u32Number %= kNumberLimit;
    if (u32Number == 0) {
      u32Tries += 2;
      u32Number = 1;
      continue;
    }
    char acPrefix[16];
    std::snprintf(acPrefix, sizeof acPrefix, "S%05u", static_cast<unsigned>(u32Number));
    if (taken.count(acPrefix) == 0) return u32Number;
    ++u32Tries;
    ++u32Number;
  }
  return 0;
}

void writeSfid(U32 u32Number) {
  H_DATABASE_bUpdateEverythingS32(FCID("SFID"), static_cast<S32>(u32Number), P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
}

bool write(BUFFERED_IO_CONTROL *pIo, FILE *pFile, const void *pv, int n) {
  return U_MMC_bBufferedIO(BUFFERED_WRITE, pIo, const_cast<void *>(pv), n, pFile) == TRUE;
}

// The PNG from the signature to IEND; false at the first failure of deflate or of a write.
bool writePng(const BITMAP *pBitmap, BUFFERED_IO_CONTROL *pIo, FILE *pFile, U8 *pu8Out, U32 *pu32Lines) {
  U8 au8Header[33];
  std::memcpy(au8Header, kSignature, 8);
  putU32(au8Header + 8, 13);
  std::memcpy(au8Header + 12, "IHDR", 4);
  putU32(au8Header + 16, kWidth);
  putU32(au8Header + 20, kHeight);
  au8Header[24] = 8;
  au8Header[25] = 2;
  au8Header[26] = au8Header[27] = au8Header[28] = 0;
  putU32(au8Header + 29, static_cast<U32>(crc32(crc32(0, nullptr, 0), au8Header + 12, 17)));
  if (!write(pIo, pFile, au8Header, sizeof au8Header)) return false;

  z_stream z;
  if (deflateStart(&z, T_MMC_pvCompressMalloc, T_MMC_vCompressFree, nullptr) != Z_OK) return false;
  z.next_out = pu8Out;
  z.avail_out = SNAPSHOT_IDAT_BYTES;
  auto flushFull = [&]() {
    if (z.avail_out != 0) return true;
    const bool bOk = T_MMC_bWritePngIDATSection(pIo, pFile, pu8Out, SNAPSHOT_IDAT_BYTES) == TRUE;
    z.next_out = pu8Out;
    z.avail_out = SNAPSHOT_IDAT_BYTES;
    return bOk;
  };
  auto pu8Row = std::make_unique<U8[]>(SNAPSHOT_ROW_BYTES);
  const COLOR *pcolPixels = G_BITMAP_pcolPixels(pBitmap);
  const U32 u32Stride = pBitmap->__u32PixelWidthOfBuffer;
  const U32 u32FirstRow = static_cast<U32>(pBitmap->pixels_high_full_screen) - kHeight;
  for (U32 u32Row = 0; u32Row < kHeight; ++u32Row) {
    const COLOR *pcol = pcolPixels + static_cast<size_t>(u32FirstRow + u32Row) * u32Stride;
    U8 *pu8 = pu8Row.get();
    *pu8++ = 0;
    for (U32 x = 0; x < kWidth; ++x) {
      const COLOR p = pcol[x];
      *pu8++ = static_cast<U8>((p >> 11) << 3);
      *pu8++ = static_cast<U8>(((p >> 5) & 63) << 2);
      *pu8++ = static_cast<U8>((p & 31) << 3);
    }
    z.next_in = pu8Row.get();
    z.avail_in = SNAPSHOT_ROW_BYTES;
    while (z.avail_in > 0) {
      const int nRet = deflate(&z, Z_NO_FLUSH);
      if ((nRet != Z_OK && nRet != Z_BUF_ERROR) || !flushFull()) {
        deflateEnd(&z);
        T_MMC_vSetLineCount(++*pu32Lines);
        return false;
      }
    }
    T_MMC_vSetLineCount(++*pu32Lines);
  }
  for (;;) {
    const int nRet = deflate(&z, Z_FINISH);
    if (nRet == Z_STREAM_END) break;
    if ((nRet != Z_OK && nRet != Z_BUF_ERROR) || !flushFull()) {
      deflateEnd(&z);
      return false;
    }
  }
  const bool bLast =
      T_MMC_bWritePngIDATSection(pIo, pFile, pu8Out, static_cast<int>(SNAPSHOT_IDAT_BYTES - z.avail_out)) == TRUE;
  deflateEnd(&z);
  static const U8 kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  return bLast && write(pIo, pFile, kEnd, sizeof kEnd);
}

// The thumbnail: header, then 120 rows of 200 big-endian pixels, bottom frame row first.
bool writeThumbnail(const BITMAP *pBitmap, BUFFERED_IO_CONTROL *pIo, FILE *pFile, const U8 (&au8Header)[32]) {
  if (!write(pIo, pFile, au8Header, sizeof au8Header)) return false;
  const COLOR *pcolPixels = G_BITMAP_pcolPixels(pBitmap);
  const S32 nHigh = pBitmap->pixels_high_full_screen;
  const S32 nWide = pBitmap->pixels_wide_full_screen;
  U8 au8Row[kThumbColumns * 2];
  for (U32 r = 0; r < kThumbRows; ++r) {
    const S32 nFrameRow = nHigh - 1 - static_cast<S32>(4 * r);
    for (U32 c = 0; c < kThumbColumns; ++c) {
      const S32 nColumn = static_cast<S32>(4 * c);
      COLOR p = 0;
      if (nFrameRow >= 0 && nColumn < nWide) {
        p = pcolPixels[static_cast<size_t>(nFrameRow) * pBitmap->__u32PixelWidthOfBuffer + static_cast<size_t>(nColumn)];
      }
      au8Row[2 * c] = static_cast<U8>(p >> 8);
      au8Row[2 * c + 1] = static_cast<U8>(p);
    }
    if (!write(pIo, pFile, au8Row, sizeof au8Row)) return false;
  }
  return true;
}

void removeFile(const std::string &sPath) {
  if (unlink(sPath.c_str()) != 0) log_me("snapshot: %s not removed: %s", sPath.c_str(), std::strerror(errno));
}

}  // namespace

void T_MMC_vInitCompressPool(void) {
  if (s_CompressMemory != nullptr) return;
  size_t szNeeded = 0;
  z_stream z;
  if (deflateStart(&z, countingAlloc, countingFree, &szNeeded) == Z_OK) deflateEnd(&z);
  s_szCompressMemory = szNeeded;
  s_CompressMemory = std::make_unique<std::max_align_t[]>(szNeeded / sizeof(std::max_align_t) + 1);
  resetPool();
  log_me("PNG compression pool: %zu bytes", szNeeded);
}

voidpf T_MMC_pvCompressMalloc(voidpf, uInt u32Items, uInt u32Size) {
  const size_t szRequest = rounded(static_cast<size_t>(u32Items) * u32Size);
  if (s_CompressMemory == nullptr || szRequest > static_cast<size_t>(s_CompressMemoryPtr - poolStart())) {
    ERROR_error(__FILE__, __LINE__, "Out of PNG compression memory");
    U_RESET_vReset();
  }
  s_CompressMemoryPtr -= szRequest;
  return s_CompressMemoryPtr;
}

void T_MMC_vCompressFree(voidpf, voidpf) {}

BOOLEAN T_MMC_bWritePngIDATSection(BUFFERED_IO_CONTROL *pIo, FILE *pFile, const U8 *pu8Buffer, int u32Length) {
  U8 au8Head[8];
  putU32(au8Head, static_cast<U32>(u32Length));
  std::memcpy(au8Head + 4, "IDAT", 4);
  uLong ulCrc = crc32(crc32(0, nullptr, 0), au8Head + 4, 4);
  ulCrc = crc32(ulCrc, pu8Buffer, static_cast<uInt>(u32Length));
  U8 au8Crc[4];
  putU32(au8Crc, static_cast<U32>(ulCrc));
  const bool bOk = write(pIo, pFile, au8Head, 4) && write(pIo, pFile, au8Head + 4, 4) &&
                   write(pIo, pFile, pu8Buffer, u32Length) && write(pIo, pFile, au8Crc, 4);
  return bOk ? TRUE : FALSE;
}

SAVE_STATUS T_MMC_eScreenCapture16bpp(MSG_GET_SCREEN_DUMP *pMsg) {
  beginJob();
  T_MMC_vInitCompressPool();
  resetPool();
  U32 u32Lines = 0;
  T_MMC_vSetLineCount(0);
  const BITMAP *pBitmap = pMsg->pBitmap;
  // Nothing to save without a whole frame: no number is taken and the card is not touched.
  if (pBitmap == nullptr || pBitmap->pixels_wide_full_screen < static_cast<S32>(kWidth) ||
      pBitmap->pixels_high_full_screen < static_cast<S32>(kHeight) || pBitmap->__u32PixelWidthOfBuffer < kWidth) {
    log_me("snapshot: no frame of %u x %u to save", static_cast<unsigned>(kWidth), static_cast<unsigned>(kHeight));
    T_MMC_vSetStatus(FAILURE);
    return FAILURE;
  }
  const U32 u32W = static_cast<U32>(pBitmap->pixels_wide_full_screen);
  const U32 u32H = static_cast<U32>(pBitmap->pixels_high_full_screen);
  const U32 au32Sizes[] = {kHeight * SNAPSHOT_ROW_BYTES, 2 * (((u32W + 3) / 4) * ((u32H + 3) / 4) + 16), 0};
  static const char *const kFolders[] = {"SNAPSHOT", "IMAGES", nullptr};
  char *pcFolder = T_MMC_pcDeviceMakeDirectory(kFolders, au32Sizes);
  if (pcFolder == nullptr) {
    T_MMC_vSetStatus(NO_MMC);
    return NO_MMC;
  }
  // The folder choice leaves its own status: the box shows progress again.
  T_MMC_vSetStatus(BUSY);
  std::string sFolder = takePath(pcFolder);
  const U32 u32Number = freeNumber(sFolder);
  if (u32Number == 0) {
    log_me("snapshot: no free picture number in %s", sFolder.c_str());
    T_MMC_vSetStatus(NO_MMC);
    return NO_MMC;
  }
  writeSfid(u32Number);
  sFolder += "/";
  char acBase[16];
  std::snprintf(acBase, sizeof acBase, "S%05u", static_cast<unsigned>(u32Number));
  setName(acBase);

  POINT pt = {0, 0};
  BOOLEAN bWaypointValid = FALSE;
  T_NAV_vHandleNamedMarkWithIcon(acBase, WAYPOINT_SNAPSHOT_ICON, &pt, &bWaypointValid);

  const std::string sThumb = sFolder + acBase + ".DAT";
  const std::string sPngName = std::string(acBase) + ".PNG";
  const std::string sPng = sFolder + sPngName;
  setName(sPngName.c_str());
  L_SEMA_Signal(SEMA_VIEW_UPDATE);

  U8 au8Header[kThumbHeaderBytes] = {};
  au8Header[1] = bWaypointValid ? 1 : 0;
  float fDepth = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) && bValid && std::isfinite(fDepth)) {
    const double dHundredths = std::round(static_cast<double>(fDepth) * 100.0);
    const U32 u32Depth = dHundredths <= 0 ? 0 : dHundredths >= 65535 ? 65535 : static_cast<U32>(dHundredths);
    au8Header[6] = static_cast<U8>(u32Depth >> 8);
    au8Header[7] = static_cast<U8>(u32Depth);
  }
  U32 u32DateTime = 0;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32DateTime, &bValid, nullptr) || !bValid) u32DateTime = 0;
  putU32(au8Header + 8, u32DateTime);
  putU32(au8Header + 12, static_cast<U32>(pt.x));
  putU32(au8Header + 16, static_cast<U32>(pt.y));
  std::memcpy(au8Header + 20, sPngName.c_str(), sPngName.size() + 1);

  SAVE_STATUS eStatus = FAILURE;
  FILE *pPng = openForWrite(sPng);
  FILE *pThumb = openForWrite(sThumb);
  BUFFERED_IO_CONTROL ioPng = {}, ioThumb = {};
  bool bPngStarted = false, bThumbStarted = false;
  if (pPng != nullptr && pThumb != nullptr) {
    bPngStarted = U_MMC_bBufferedIO(INITIALIZE_WRITE, &ioPng, nullptr, 0, pPng) == TRUE;
    auto pu8Out = std::make_unique<U8[]>(SNAPSHOT_IDAT_BYTES);
    if (bPngStarted && writePng(pBitmap, &ioPng, pPng, pu8Out.get(), &u32Lines)) {
      bThumbStarted = U_MMC_bBufferedIO(INITIALIZE_WRITE, &ioThumb, nullptr, 0, pThumb) == TRUE;
      if (bThumbStarted && writeThumbnail(pBitmap, &ioThumb, pThumb, au8Header)) eStatus = SUCCESS;
    }
  }
  // The close writes the last buffered block: a failure there (a full or pulled card) fails the snapshot.
  if (pPng != nullptr) {
    const bool bClosed = bPngStarted ? U_MMC_bBufferedIO(CLOSE_WRITE, &ioPng, nullptr, 0, pPng) == TRUE
                                     : LS_fclose(pPng) == 0;
    if (!bClosed) eStatus = FAILURE;
  }
  if (pThumb != nullptr) {
    const bool bClosed = bThumbStarted ? U_MMC_bBufferedIO(CLOSE_WRITE, &ioThumb, nullptr, 0, pThumb) == TRUE
                                       : LS_fclose(pThumb) == 0;
    if (!bClosed) eStatus = FAILURE;
  }
  if (eStatus != SUCCESS) {
    log_me("snapshot: %s not saved", sPng.c_str());
    if (pPng != nullptr) removeFile(sPng);
    if (pThumb != nullptr) removeFile(sThumb);
  } else {
    LS_sync();
  }
  T_MMC_vSetStatus(eStatus);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return eStatus;
}

void T_MMC_vScreenDump(MSG_GET_SCREEN_DUMP *pMsg) {
  T_MMC_eScreenCapture16bpp(pMsg);
  // Whatever the outcome: the list is out of date, the frozen display goes and the view may capture again.
  T_MMC_vMarkThumbnailListStale();
  L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
  T_VIEW_vSnapshotSaveComplete();
}

SAVE_STATUS T_MMC_eVantrelScreenshot(MSG_VANTREL_SCREENSHOT *pMsg) {
  beginJob();
  static const char *const kFolders[] = {"VANTREL", nullptr};
  const U32 au32Sizes[] = {pMsg->u32Length, 0};
  SAVE_STATUS eStatus = NO_MMC;
  char *pcFolder = T_MMC_pcDeviceMakeDirectory(kFolders, au32Sizes);
  if (pcFolder != nullptr) {
    T_MMC_vSetStatus(BUSY);
    const std::string sFolder = takePath(pcFolder);
    const U32 u32Number = freeNumber(sFolder);
    if (u32Number != 0) {
      writeSfid(u32Number);
      char acName[16];
      std::snprintf(acName, sizeof acName, "S%05u.PNG", static_cast<unsigned>(u32Number));
      setName(acName);
      const std::string sPath = sFolder + "/" + acName;
      eStatus = FAILURE;
      FILE *pFile = openForWrite(sPath);
      if (pFile != nullptr) {
        BUFFERED_IO_CONTROL io = {};
        const bool bStarted = U_MMC_bBufferedIO(INITIALIZE_WRITE, &io, nullptr, 0, pFile) == TRUE;
        if (bStarted && pMsg->pData != nullptr &&
            write(&io, pFile, pMsg->pData, static_cast<int>(pMsg->u32Length))) {
          eStatus = SUCCESS;
        }
        const bool bClosed = bStarted ? U_MMC_bBufferedIO(CLOSE_WRITE, &io, nullptr, 0, pFile) == TRUE
                                      : LS_fclose(pFile) == 0;
        if (!bClosed) eStatus = FAILURE;
        if (eStatus != SUCCESS) {
          log_me("autopilot screenshot: %s not saved", sPath.c_str());
          removeFile(sPath);
        } else {
          LS_sync();
        }
      }
    } else {
      log_me("autopilot screenshot: no free picture number in %s", sFolder.c_str());
    }
  }
  T_MMC_vSetStatus(eStatus);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  H_MEMORY_vFree(pMsg->pData);
  pMsg->pData = nullptr;
  return eStatus;
}

void T_MMC_vVantrelScreenshot(MSG_VANTREL_SCREENSHOT *pMsg) { T_MMC_eVantrelScreenshot(pMsg); }

U32 T_MMC_u32CompressPoolSizeForTest(void) {
  T_MMC_vInitCompressPool();
  return static_cast<U32>(s_szCompressMemory);
}

void T_MMC_vResetCompressPoolForTest(void) {
  T_MMC_vInitCompressPool();
  resetPool();
}

void T_MMC_vSetSnapshotOpenForTest(FILE *(*pfnOpen)(const char *, const char *)) { s_pfnOpen = pfnOpen; }
