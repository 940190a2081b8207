#include "chart/chart_images.h"

#include <cstddef>

#include "kernel/error.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "chart/chart_age_list.h"
#include "chart/chart_lock.h"
#include "kernel/reset.h"

namespace {

// One contiguous block: the carving takes image buffers from its top.
alignas(64) U8 s_aChartBitmapBuffer[static_cast<size_t>(CHART_IMAGE_COUNT) * CHART_IMAGE_BYTES];
CHART_IMAGE s_aChartImage[CHART_IMAGE_COUNT];
BITMAP s_aChartBitmap[CHART_IMAGE_COUNT];
S32 s_nChartImageCount = CHART_IMAGE_COUNT;
U8 *s_pbMallocPosition = s_aChartBitmapBuffer + sizeof s_aChartBitmapBuffer;
CHART_IMAGE *s_pUnused = nullptr;
CHART_IMAGE *s_pNewest = nullptr;
CHART_IMAGE *s_pOldest = nullptr;
bool s_bBitmapsReady = false;

void PrepareBitmaps() {
  if (s_bBitmapsReady) return;
  for (S32 i = 0; i < CHART_IMAGE_COUNT; ++i) {
    BITMAP &b = s_aChartBitmap[i];
    b = {};
    b.pBuffer = reinterpret_cast<U32 *>(s_aChartBitmapBuffer + static_cast<size_t>(i) * CHART_IMAGE_BYTES);
    b.pixels_wide = b.pixels_wide_full_screen = CHART_IMAGE_WIDTH;
    b.pixels_high = b.pixels_high_full_screen = CHART_IMAGE_HEIGHT;
    b.s32ClipLeft = b.s32ClipLeft_full_screen = 0;
    b.s32ClipBottom = b.s32ClipBottom_full_screen = 0;
    b.s32ClipRight = b.s32ClipRight_full_screen = CHART_IMAGE_WIDTH - 1;
    b.s32ClipTop = b.s32ClipTop_full_screen = CHART_IMAGE_HEIGHT - 1;
    b.__u32PixelWidthOfBuffer = CHART_IMAGE_WIDTH;
    b.__u32PixelHeightOfBuffer = CHART_IMAGE_HEIGHT;
    s_aChartImage[i].pBitmap = &b;
  }
  s_bBitmapsReady = true;
}

// Caller holds RES_CHART_IMAGES.
void InvalidateLocked() {
  PrepareBitmaps();
  for (S32 i = 0; i < s_nChartImageCount; ++i) {
    s_aChartImage[i].pOlder = i + 1 < s_nChartImageCount ? &s_aChartImage[i + 1] : nullptr;
    s_aChartImage[i].pNewer = nullptr;
  }
  s_pUnused = s_nChartImageCount > 0 ? &s_aChartImage[0] : nullptr;
  s_pNewest = nullptr;
  s_pOldest = nullptr;
}

void AppendNewest(CHART_IMAGE *p) { CHART_AGE_vAppendNewest(p, s_pNewest, s_pOldest); }
void Unlink(CHART_IMAGE *p) { CHART_AGE_vUnlink(p, s_pNewest, s_pOldest); }

}  // namespace

CHART_IMAGE *T_CHART_pGetUnusedChartImage(void) {
  CHART_LOCK lock(RES_CHART_IMAGES);
  if (s_pUnused == nullptr && s_pOldest == nullptr) InvalidateLocked();
  CHART_IMAGE *p = s_pUnused;
  if (p != nullptr) {
    s_pUnused = p->pOlder;
    AppendNewest(p);
  } else {
    p = s_pOldest;
    if (p != s_pNewest) {
      Unlink(p);
      AppendNewest(p);
    }
  }
  p->nChartScale = CHART_IMAGE_PREPARING_SCALE;
  p->nChartRotation = CHART_IMAGE_PREPARING_ROTATION;
  return p;
}

void T_CHART_vReturnUnusedChartImage(CHART_IMAGE *p) {
  if (p == nullptr) return;
  CHART_LOCK lock(RES_CHART_IMAGES);
  if (s_pNewest == nullptr) return;
  Unlink(p);
  p->pOlder = s_pUnused;
  p->pNewer = nullptr;
  s_pUnused = p;
}

void T_CHART_vInvalidateChartImages(void) {
  CHART_LOCK lock(RES_CHART_IMAGES);
  InvalidateLocked();
}

void T_CHART_vResetChartMemory(void) {
  CHART_LOCK lock(RES_CHART_IMAGES);
  s_pbMallocPosition = s_aChartBitmapBuffer + sizeof s_aChartBitmapBuffer;
  s_nChartImageCount = CHART_IMAGE_COUNT;
  InvalidateLocked();
}

S32 T_CHART_s32ChartImageCount(void) { return s_nChartImageCount; }
CHART_IMAGE *T_CHART_pNewestChartImage(void) { return s_pNewest; }
CHART_IMAGE *T_CHART_pOldestChartImage(void) { return s_pOldest; }
CHART_IMAGE *T_CHART_pChartImage(S32 nIndex) {
  PrepareBitmaps();
  return nIndex >= 0 && nIndex < CHART_IMAGE_COUNT ? &s_aChartImage[nIndex] : nullptr;
}

BOOLEAN T_CHART_bMallocFits(U64 nBytes) {
  const U64 nLeft = static_cast<U64>(s_pbMallocPosition - s_aChartBitmapBuffer);
  // The image cache needs one record: carving into the first buffer is refused like an exhausted pool.
  return nBytes <= nLeft && nLeft - nBytes >= CHART_IMAGE_BYTES;
}

void *T_CHART_pvMalloc(U32 nBytes) {
  const ptrdiff_t nLeft = s_pbMallocPosition - s_aChartBitmapBuffer;
  if (!T_CHART_bMallocFits(nBytes)) {
    log_me("T_CHART_pvMalloc: %u bytes asked, %td left above the last image record", nBytes,
           nLeft - static_cast<ptrdiff_t>(CHART_IMAGE_BYTES));
    ERROR_error(__FILE__, __LINE__, "T_CHART_pvMalloc failed.");
    U_RESET_vReset();
  }
  s_pbMallocPosition -= nBytes;
  const S32 nCount = static_cast<S32>((s_pbMallocPosition - s_aChartBitmapBuffer) / CHART_IMAGE_BYTES);
  if (nCount < s_nChartImageCount) {
    CHART_LOCK lock(RES_CHART_IMAGES);
    s_nChartImageCount = nCount;
    InvalidateLocked();
  }
  return s_pbMallocPosition;
}

void *T_CHART_vpAlloc(void) { return s_aChartBitmapBuffer; }
