// Picture readers: PNG files of one fixed form (800 x 480, 8-bit RGB, not interlaced) inflated row by row from a
// 16 KB input buffer and drawn pixel by pixel; a 24-bit BMP of the bitmap's size as the card reader's fallback.
#include "card/mmc_pictures.h"

#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "card/mmc_buffered.h"
#include "draw/bmp.h"
#include "draw/color.h"
#include "draw/pixel.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "view/buffers.h"
#include "view/view.h"

extern const U8 s_u8WeatherImage_code[];
extern const int s_u8WeatherImage_code_size;
extern const U8 s_u8TorvalinImage_code[];
extern const int s_u8TorvalinImage_code_size;

namespace {

constexpr U32 kInputBytes = 16384;
constexpr U32 kRowBytes = 2401;
constexpr U32 kWidth = 800;
constexpr U32 kHeight = 480;
constexpr U32 kBmpHeaderBytes = 54;

const U8 *s_pu8Weather = nullptr;
int s_nWeather = 0;
const U8 *s_pu8Torvalin = nullptr;
int s_nTorvalin = 0;

const U8 *weather() { return s_pu8Weather != nullptr ? s_pu8Weather : s_u8WeatherImage_code; }
int weatherSize() { return s_pu8Weather != nullptr ? s_nWeather : s_u8WeatherImage_code_size; }
const U8 *torvalin() { return s_pu8Torvalin != nullptr ? s_pu8Torvalin : s_u8TorvalinImage_code; }
int torvalinSize() { return s_pu8Torvalin != nullptr ? s_nTorvalin : s_u8TorvalinImage_code_size; }

int readArray(const U8 *pu8Array, int nArray, void *pBuffer, int nSize, int *pnPos) {
  if (pBuffer == nullptr || pnPos == nullptr || nSize <= 0 || *pnPos < 0 || *pnPos >= nArray) return 0;
  const int n = std::min(nSize, nArray - *pnPos);
  std::memcpy(pBuffer, pu8Array + *pnPos, static_cast<size_t>(n));
  *pnPos += n;
  return n;
}

U32 be32(const U8 *p) {
  return static_cast<U32>(p[0]) << 24 | static_cast<U32>(p[1]) << 16 | static_cast<U32>(p[2]) << 8 | p[3];
}

COLOR rgb565(U8 r, U8 g, U8 b) { return static_cast<COLOR>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

// Reads exactly n bytes or fails.
using ReadFn = std::function<int(void *, int)>;

bool readAll(const ReadFn &fnRead, void *pv, U32 n) { return fnRead(pv, static_cast<int>(n)) == static_cast<int>(n); }

bool skip(const ReadFn &fnRead, U32 n) {
  U8 au8[512];
  while (n > 0) {
    const U32 u32Step = std::min<U32>(n, sizeof au8);
    if (!readAll(fnRead, au8, u32Step)) return false;
    n -= u32Step;
  }
  return true;
}

// Decodes the PNG the reader yields and draws it with its bottom-left pixel at (x0, y0).
bool decodePng(const ReadFn &fnRead, BITMAP *pBitmap, PIXEL x0, PIXEL y0, bool bSubFilter) {
  static const U8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  U8 au8[17];
  if (!readAll(fnRead, au8, 8) || std::memcmp(au8, kSignature, 8) != 0) return false;
  if (!readAll(fnRead, au8, 8) || be32(au8) != 13 || std::memcmp(au8 + 4, "IHDR", 4) != 0) return false;
  if (!readAll(fnRead, au8, 17) || be32(au8) != kWidth || be32(au8 + 4) != kHeight || au8[8] != 8 || au8[9] != 2) {
    return false;
  }
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (inflateInit2(&z, 15) != Z_OK) return false;
  auto pu8In = std::make_unique<U8[]>(kInputBytes);
  auto pu8Row = std::make_unique<U8[]>(kRowBytes);
  U32 u32ChunkLeft = 0;
  bool bInIdat = false, bEnd = false;
  // The next piece of image data: the rest of this IDAT chunk, or the next IDAT chunk's; IEND ends the data.
  auto nextData = [&]() {
    for (;;) {
      if (u32ChunkLeft > 0) {
        const U32 n = std::min(u32ChunkLeft, kInputBytes);
        if (!readAll(fnRead, pu8In.get(), n)) return false;
        u32ChunkLeft -= n;
        z.next_in = pu8In.get();
        z.avail_in = n;
        return true;
      }
      if (bInIdat && !skip(fnRead, 4)) return false;
      bInIdat = false;
      U8 au8Head[8];
      if (!readAll(fnRead, au8Head, 8)) return false;
      const U32 u32Length = be32(au8Head);
      if (std::memcmp(au8Head + 4, "IDAT", 4) == 0) {
        bInIdat = true;
        u32ChunkLeft = u32Length;
      } else if (std::memcmp(au8Head + 4, "IEND", 4) == 0) {
        bEnd = true;
        return true;
      } else if (u32Length > 0x7FFFFFFFu || !skip(fnRead, u32Length + 4)) {
        return false;
      }
    }
  };
  bool bOk = true;
  for (U32 u32Row = 0; u32Row < kHeight && bOk; ++u32Row) {
    z.next_out = pu8Row.get();
    z.avail_out = kRowBytes;
    while (z.avail_out > 0 && bOk) {
      if (z.avail_in == 0 && !bEnd) {
        bOk = nextData();
        continue;
      }
      const int nRet = inflate(&z, bEnd ? Z_FINISH : Z_NO_FLUSH);
      if (nRet == Z_STREAM_END) {
        bOk = z.avail_out == 0;
      } else if (nRet == Z_BUF_ERROR) {
        // Without more input the stream ended short of the picture.
        bOk = !(bEnd && z.avail_in == 0);
      } else if (nRet != Z_OK) {
        bOk = false;
      }
      if (nRet == Z_STREAM_END) break;
    }
    if (!bOk) break;
    U8 *pu8 = pu8Row.get();
    if (bSubFilter && pu8[0] == 1) {
      for (U32 i = 4; i < kRowBytes; ++i) pu8[i] = static_cast<U8>(pu8[i] + pu8[i - 3]);
    }
    const PIXEL y = y0 + static_cast<PIXEL>(kHeight - 1 - u32Row);
    for (U32 x = 0; x < kWidth; ++x) {
      G_PIXEL_vPut(pBitmap, x0 + static_cast<PIXEL>(x), y, rgb565(pu8[1 + 3 * x], pu8[2 + 3 * x], pu8[3 + 3 * x]));
    }
  }
  inflateEnd(&z);
  return bOk;
}

void clear(BITMAP *pBitmap) { G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[34]); }

// The 24-bit BMP beside a missing PNG: its rows bottom first into the bitmap's rows.
bool readBmp(const std::string &sPath, BITMAP *pBitmap) {
  const U32 u32W = static_cast<U32>(pBitmap->pixels_wide_full_screen);
  const U32 u32H = static_cast<U32>(pBitmap->pixels_high_full_screen);
  const U32 u32RowLength = (3 * u32W + 3) & ~3u;
  struct stat st{};
  if (stat(sPath.c_str(), &st) != 0) return false;
  if (static_cast<U64>(st.st_size) != static_cast<U64>(u32H) * u32RowLength + kBmpHeaderBytes) {
    log_me("picture %s: %lld bytes, not a %u x %u BMP", sPath.c_str(), static_cast<long long>(st.st_size),
           static_cast<unsigned>(u32W), static_cast<unsigned>(u32H));
    return false;
  }
  BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(sPath.c_str(), "rb", nullptr, MMC_BUFFER_DEFAULT_SIZE);
  if (pIo == nullptr) return false;
  U8 au8Header[kBmpHeaderBytes];
  bool bOk = U_MMC_nBufferedRead(au8Header, sizeof au8Header, pIo) == static_cast<int>(sizeof au8Header);
  std::unique_ptr<U8[]> pu8Row(new U8[u32RowLength]);
  COLOR *pcolPixels = G_BITMAP_pcolPixels(pBitmap);
  for (U32 r = 0; r < u32H && bOk; ++r) {
    bOk = U_MMC_nBufferedRead(pu8Row.get(), static_cast<int>(u32RowLength), pIo) == static_cast<int>(u32RowLength);
    if (!bOk) break;
    COLOR *pcol = pcolPixels + static_cast<size_t>(u32H - 1 - r) * pBitmap->__u32PixelWidthOfBuffer;
    for (U32 x = 0; x < u32W; ++x) pcol[x] = rgb565(pu8Row[3 * x + 2], pu8Row[3 * x + 1], pu8Row[3 * x]);
  }
  U_MMC_nBufferedClose(pIo);
  return bOk;
}

void readBuiltIn(BITMAP *pBitmap, const U8 *pu8Array, int nSize, PIXEL x0, PIXEL y0) {
  T_MMC_vSetStatus(BUSY);
  clear(pBitmap);
  if (nSize <= 0) return;
  int nPos = 0;
  const ReadFn fnRead = [&](void *pv, int n) { return readArray(pu8Array, nSize, pv, n, &nPos); };
  T_MMC_vSetStatus(decodePng(fnRead, pBitmap, x0, y0, false) ? SUCCESS : FAILURE);
}

}  // namespace

void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID) {
  T_MMC_vSetStatus(BUSY);
  const std::string sName = pFileName != nullptr ? pFileName : "";
  H_MEMORY_vFree(pFileName);
  // The view task writes the latest number as it asks again.
  auto bStale = [&] {
    return pu32LatestRequestID != nullptr && u32RequestID != __atomic_load_n(pu32LatestRequestID, __ATOMIC_ACQUIRE);
  };
  if (bStale()) {
    T_MMC_vSetStatus(SUCCESS);
    return;
  }
  if (pFileBitmap == nullptr) {
    T_MMC_vSetStatus(FAILURE);
    return;
  }
  // The picture is decoded apart and copied in whole under the picture lock: its owner draws the page meanwhile,
  // and may give it back before the decode ends.
  static BITMAP *s_pDecoded = G_BUFFERS_pCreateFullScreenBitmap();
  if (s_pDecoded == nullptr) {
    T_MMC_vSetStatus(FAILURE);
    return;
  }
  clear(s_pDecoded);
  bool bOk = false;
  BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(sName.c_str(), "rb", nullptr, MMC_BUFFER_DEFAULT_SIZE);
  if (pIo != nullptr) {
    const ReadFn fnRead = [pIo](void *pv, int n) { return U_MMC_nBufferedRead(pv, n, pIo); };
    bOk = decodePng(fnRead, s_pDecoded, 0, 0, true);
    U_MMC_nBufferedClose(pIo);
  } else {
    // Only the file name is cut at its first ".": folders may hold dots.
    const size_t szSlash = sName.rfind('/');
    const size_t szDot = sName.find('.', szSlash == std::string::npos ? 0 : szSlash + 1);
    bOk = readBmp(sName.substr(0, szDot) + ".BMP", s_pDecoded);
  }
  {
    std::lock_guard<std::mutex> lock(T_VIEW_rPictureMutex());
    if (T_VIEW_bPictureHeldLocked(pFileBitmap) && !bStale()) {
      G_BMP_vCopyRegion(s_pDecoded, pFileBitmap, 0, 0,
                        std::min(s_pDecoded->__u32PixelWidthOfBuffer, pFileBitmap->__u32PixelWidthOfBuffer));
    }
  }
  T_MMC_vSetStatus(bOk ? SUCCESS : FAILURE);
}

void T_MMC_vReadWeatherBMP(BITMAP *pImageBitmap) { readBuiltIn(pImageBitmap, weather(), weatherSize(), 0, 0); }

void T_MMC_vReadTorvalinBMP(BITMAP *pImageBitmap) {
  const PIXEL x0 = pImageBitmap->pixels_wide <= 834 ? pImageBitmap->pixels_wide - 800 : 35;
  const PIXEL y0 = pImageBitmap->pixels_high < 624 ? pImageBitmap->pixels_high - 480 : 144;
  readBuiltIn(pImageBitmap, torvalin(), torvalinSize(), x0, y0);
}

int U_MMC_nWeatherImageRead(void *pBuffer, int nSize, int *nCurrentPos) {
  return readArray(weather(), weatherSize(), pBuffer, nSize, nCurrentPos);
}
int U_MMC_nTorvalinImageRead(void *pBuffer, int nSize, int *nCurrentPos) {
  return readArray(torvalin(), torvalinSize(), pBuffer, nSize, nCurrentPos);
}
int U_MMC_nSatWeatherImageSize(void) { return weatherSize(); }
int U_MMC_nTorvalinImageSize(void) { return torvalinSize(); }

void T_MMC_vSetBuiltInPicturesForTest(const U8 *pu8Weather, int nWeather, const U8 *pu8Torvalin, int nTorvalin) {
  s_pu8Weather = pu8Weather;
  s_nWeather = nWeather;
  s_pu8Torvalin = pu8Torvalin;
  s_nTorvalin = nTorvalin;
}
