#include "chart/chart_images.h"
#include "chart/chart_number.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>
#include <mutex>

#include "kernel/error.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "chart/chart_age_list.h"
#include "chart/chart_convert.h"
#include "chart/view/chart_view_choice.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/lake/chart_generic.h"
#include "chart/chart_lock.h"
#include "kernel/reset.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "view/buffers.h"
#include "nav/u_nav.h"
#include "platform/lcd.h"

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

// The chart task draws every render here, out of the view task's sight; what a pane may show is copied into the
// image under RES_CHART_IMAGES, so no pane copies an image half-way through a drawing step.
alignas(64) U8 s_aDrawingBuffer[CHART_IMAGE_BYTES];

BITMAP ImageBitmap(U8 *pPixels) {
  BITMAP b = {};
  G_BUFFERS_pCreateBitmap(CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, &b, reinterpret_cast<U32 *>(pPixels));
  return b;
}

BITMAP s_DrawingBitmap = ImageBitmap(s_aDrawingBuffer);

void PrepareBitmaps() {
  if (s_bBitmapsReady) return;
  for (S32 i = 0; i < CHART_IMAGE_COUNT; ++i) {
    s_aChartBitmap[i] = ImageBitmap(s_aChartBitmapBuffer + static_cast<size_t>(i) * CHART_IMAGE_BYTES);
    s_aChartImage[i].pBitmap = &s_aChartBitmap[i];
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

// Difference of two angles in degrees, folded into 0..180.
S32 RotationDifference(S32 a, S32 b) {
  long long d = (static_cast<long long>(a) - b) % 360;
  if (d < 0) d = -d;
  return static_cast<S32>(d > 180 ? 360 - d : d);
}

S32 ToS32(double d) { return CHART_s32FromDouble(d); }

// One axis of a copy from an image into a pane.
struct SPAN {
  long long src, dst, len;
};

// Trims the span to the image's [0, nImage); llLow and llHigh are the pane's uncovered lengths before and after.
void TrimToImage(SPAN &a, long long nImage, long long &llLow, long long &llHigh) {
  llLow = llHigh = 0;
  if (a.src < 0) {
    llLow = std::min(-a.src, a.len);
    a.dst += llLow;
    a.len -= llLow;
    a.src = 0;
  }
  if (a.len > 0 && a.src + a.len > nImage) {
    llHigh = std::min(a.src + a.len - nImage, a.len);
    a.len -= llHigh;
  }
}

alignas(4) COLOR s_aSavedPixels[SCREEN_PIXELS_WIDE * SCREEN_PIXELS_HIGH];
BITMAP s_SavedBuffer = {reinterpret_cast<U32 *>(s_aSavedPixels),
                        SCREEN_PIXELS_WIDE,
                        SCREEN_PIXELS_HIGH,
                        0,
                        SCREEN_PIXELS_HIGH - 1,
                        SCREEN_PIXELS_WIDE - 1,
                        0,
                        SCREEN_PIXELS_WIDE,
                        SCREEN_PIXELS_HIGH,
                        0,
                        SCREEN_PIXELS_HIGH - 1,
                        SCREEN_PIXELS_WIDE - 1,
                        0,
                        SCREEN_PIXELS_WIDE,
                        SCREEN_PIXELS_HIGH};

}  // namespace

namespace {
std::mutex s_BorderMutex;
CHART_BORDER_PIXELS s_BorderPixels = {0, 0, 0, 0};
}  // namespace

void T_CHART_vSetBorderPixels(const CHART_BORDER_PIXELS &borders) {
  std::lock_guard<std::mutex> lock(s_BorderMutex);
  s_BorderPixels = borders;
}

CHART_BORDER_PIXELS T_CHART_sBorderPixels(void) {
  std::lock_guard<std::mutex> lock(s_BorderMutex);
  return s_BorderPixels;
}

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

BITMAP *T_CHART_pDrawingBitmap(void) { return &s_DrawingBitmap; }

void T_CHART_vPublishDrawing(CHART_IMAGE *p) {
  if (p == nullptr || p->pBitmap == &s_DrawingBitmap) return;
  CHART_LOCK lock(RES_CHART_IMAGES);
  std::memcpy(p->pBitmap->pBuffer, s_aDrawingBuffer, CHART_IMAGE_BYTES);
}

CHART_IMAGE *T_CHART_pGetChartImage(const POINT *pptCenterMM, S32 nChartRotation, S32 nChartScale,
                                    POINT *pptCenterRel, BOOLEAN *pbCovered, BOOLEAN bChartView,
                                    BOOLEAN bHasOffset, const char *ChartPathString, U8 ChartTransparency,
                                    U8 Chart_Type) {
  CHART_LOCK lock(RES_CHART_IMAGES);
  CHART_IMAGE *pCovering = nullptr;
  CHART_IMAGE *pFallback = nullptr;
  POINT ptCovering = {0, 0};
  POINT ptFallback = {0, 0};
  long long llBestShortfall = CHART_IMAGE_MAX_SHORTFALL;
  const bool bLake = U_CHART_GENERIC_bIsChartCardOpen() != FALSE;
  const CHART_BORDER_PIXELS b = T_CHART_sBorderPixels();
  for (CHART_IMAGE *p = s_pNewest; p != nullptr; p = p->pOlder) {
    if (bHasOffset && RotationDifference(p->nChartRotation, nChartRotation) > 20) continue;
    if (p->nChartScale != nChartScale || ChartPathString == nullptr ||
        std::strncmp(p->PathID, ChartPathString, sizeof p->PathID) != 0 || p->bChartView != bChartView ||
        p->MappelinTransparency != ChartTransparency || p->Chart_Type != Chart_Type) {
      continue;
    }
    if (pCovering != nullptr &&
        !(p->bRenderComplete && (p->nSuitability > pCovering->nSuitability ||
                                 RotationDifference(p->nChartRotation, nChartRotation) <
                                     RotationDifference(pCovering->nChartRotation, nChartRotation)))) {
      continue;
    }
    POINT rel;
    T_CHART_vConvertMMtoRelPixel(&p->MapContext, pptCenterMM, &rel);
    rel.x -= p->ptCenterRel.x;
    rel.y -= p->ptCenterRel.y;
    if (bLake) {
      const double dAdjust = U_CHART_GENERIC_fScaleAdjustment(nullptr);
      rel.x = ToS32(rel.x * dAdjust);
      rel.y = ToS32(rel.y * dAdjust);
    }
    POINT pt;
    U_NAV_vRotatePoint(&p->RotContext, &rel, &pt);
    const long long x = static_cast<long long>(pt.x) + p->pBitmap->pixels_wide / 2;
    const long long y = static_cast<long long>(pt.y) + p->pBitmap->pixels_high / 2;
    const long long w = p->pBitmap->pixels_wide, h = p->pBitmap->pixels_high;
    if (x <= 0 || x >= w || y <= 0 || y >= h) continue;
    const POINT at = {static_cast<S32>(x), static_cast<S32>(y)};
    if (b.s_nBorderPixelsLeft < x && x < w - b.s_nBorderPixelsRight && b.s_nBorderPixelsBottom < y &&
        y < h - b.s_nBorderPixelsTop) {
      pCovering = p;
      ptCovering = at;
      continue;
    }
    const long long llShortfall = std::max(0LL, b.s_nBorderPixelsLeft - x) +
                                  std::max(0LL, b.s_nBorderPixelsRight + x - w) +
                                  std::max(0LL, b.s_nBorderPixelsBottom - y) +
                                  std::max(0LL, b.s_nBorderPixelsTop + y - h);
    if (llShortfall < llBestShortfall) {
      llBestShortfall = llShortfall;
      pFallback = p;
      ptFallback = at;
    }
  }
  CHART_IMAGE *pFound = pCovering != nullptr ? pCovering : pFallback;
  if (pbCovered != nullptr) *pbCovered = pCovering != nullptr || pFallback == nullptr;
  if (pFound != nullptr) {
    if (pFound != s_pNewest) {
      Unlink(pFound);
      AppendNewest(pFound);
    }
    if (pptCenterRel != nullptr) *pptCenterRel = pCovering != nullptr ? ptCovering : ptFallback;
  }
  return pFound;
}

BOOLEAN T_CHART_bIsChartImageSuitable(NAV_VIEW_INFO *pNVI, CHART_IMAGE *pChartImage,
                                      CHART_IMAGE *pExistingChartImage, S32, S32, BOOLEAN, BOOLEAN bChartView,
                                      BOOLEAN bCoveredByImage) {
  S32 nSuitability = 0;
  BOOLEAN bCovered = FALSE;
  const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? 24 : 6;
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale, &pNVI->ptOffsetCenterMM,
                                          &pChartImage->MapContext, &pNVI->ptCenterRel, nOverzoom, &nSuitability,
                                          &bCovered, bChartView);
  const MAPVIEW2 &v = pChartImage->MapContext.sMapView;
  if (e != CHART_VIEW_CHOSEN || v.sLeftBottomInMM.y == v.sRightTopInMM.y) return TRUE;
  if (pExistingChartImage == nullptr) return FALSE;
  if (!bCoveredByImage && bCovered) return FALSE;
  return RotationDifference(pExistingChartImage->nChartRotation, pNVI->nChartRotation) <= 5 &&
                 pExistingChartImage->nSuitability >= nSuitability
             ? TRUE
             : FALSE;
}

BOOLEAN T_CHART_bRenderingAvailable(NAV_VIEW_INFO *pNVI, S32 nClipLeft, S32 nClipBottom, BOOLEAN *pbOverzoom,
                                    BOOLEAN *pbCovered, BOOLEAN *pbComplete, BOOLEAN bChartView,
                                    BOOLEAN bHasOffset, U32 nLeftPane) {
  if (!T_CHART_bChartsAreLoaded()) return FALSE;
  char acPath[8] = {};
  U8 u8Transparency = 0;
  U_CHART_GENERIC_vGetCurrentPathName(acPath);
  acPath[sizeof acPath - 1] = '\0';
  if (T_CHART_vGetMappelinMask(0) != 0 || T_CHART_vGetMappelinMask(1) != 0) {
    CHART_MAPPELIN_PANE pane;
    T_CHART_vGetMappelinPane(U_VIEW_eCurrentView() == CHART_PLUS_CHART_VIEW_PRIORITY && nLeftPane == 0, &pane);
    pane.sBase_MappelinPath[sizeof pane.sBase_MappelinPath - 1] = '\0';
    pane.sOverlay_MappelinPath[sizeof pane.sOverlay_MappelinPath - 1] = '\0';
    if (pane.u32OverlayLayeridx != 0 && pane.u8MappelinUserDataAlpha != 0) {
      // The image key holds 7 characters, as the renderer stores it; a longer pair is cut the same way there.
      if (std::snprintf(acPath, sizeof acPath, "%s%sO", pane.sBase_MappelinPath, pane.sOverlay_MappelinPath) >=
          static_cast<int>(sizeof acPath)) {
        log_me("T_CHART: chart path key %s%sO cut to %s", pane.sBase_MappelinPath, pane.sOverlay_MappelinPath,
               acPath);
      }
      u8Transparency = pane.u8MappelinUserDataAlpha;
    } else {
      std::snprintf(acPath, sizeof acPath, "%s", pane.sBase_MappelinPath);
    }
  }
  // Held until the copy is done: the chart task cannot take the image for a new render and overwrite its
  // pixels or header half-way through the frame.
  CHART_LOCK lock(RES_CHART_IMAGES);
  CHART_IMAGE *p = T_CHART_pGetChartImage(&pNVI->ptOffsetCenterMM, pNVI->nChartRotation, pNVI->nChartScale,
                                          &pNVI->ptCenterRel, pbCovered, bChartView, bHasOffset, acPath,
                                          u8Transparency, static_cast<U8>(nLeftPane));
  if (p == nullptr) return FALSE;
  pNVI->nChartRotation = p->nChartRotation;
  pNVI->RotContext = p->RotContext;
  pNVI->nPixelsPerMMM = p->nPixelsPerMMM;

  // Source and destination trimmed to the image; what lies outside it gets the background colour.
  const BITMAP *pImage = p->pBitmap;
  SPAN x = {static_cast<long long>(nClipLeft) + pNVI->ptCenterRel.x - pNVI->CenterOffset.x, nClipLeft,
            pNVI->nWindowWidth};
  SPAN y = {static_cast<long long>(nClipBottom) + pNVI->ptCenterRel.y - pNVI->CenterOffset.y, nClipBottom,
            pNVI->nWindowHeight};
  const COLOR background = gCOLOR_pcolColorTable[CHART_IMAGE_UNCOVERED_COLOR];
  auto fill = [&](long long fx, long long fy, long long fw, long long fh) {
    if (fw <= 0 || fh <= 0) return;
    const POINT anchor = {static_cast<S32>(fx), static_cast<S32>(fy)};
    G_BOX_vDrawFilled(pNVI->pBitmap, background, &anchor, static_cast<U32>(fw), static_cast<U32>(fh));
  };
  long long llLow = 0, llHigh = 0;
  TrimToImage(x, pImage->pixels_wide, llLow, llHigh);
  fill(x.dst - llLow, y.dst, llLow, y.len);
  fill(x.dst + x.len, y.dst, llHigh, y.len);
  TrimToImage(y, pImage->pixels_high, llLow, llHigh);
  fill(x.dst, y.dst - llLow, x.len, llLow);
  fill(x.dst, y.dst + y.len, x.len, llHigh);
  if (x.len > 0 && y.len > 0) {
    const POINT dest = {static_cast<S32>(x.dst), static_cast<S32>(y.dst)};
    const POINT src = {static_cast<S32>(x.src), static_cast<S32>(y.src)};
    G_BMP_vPlaceLogicalOnLogical(pNVI->pBitmap, &dest, pImage, &src, static_cast<U32>(x.len),
                                 static_cast<U32>(y.len));
  }
  if (pbOverzoom != nullptr) *pbOverzoom = p->MapContext.sChartView.iScaling < 0;
  if (pbComplete != nullptr) *pbComplete = p->bRenderComplete;
  return TRUE;
}

void T_CHART_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec) {
  const WINDOW_LOCATION &pane = psWindowSpec->drawWindow;
  const S32 nWidth = pBitmapDestination->pixels_wide;
  const S32 nHeight = pBitmapDestination->pixels_high;
  if (pane.s32ClipLeft == 0 && pane.s32ClipRight == nWidth - 1) {
    DD_UTIL_FastMemcpyProxy(pBitmapDestination->pBuffer, pBitmapSource->pBuffer,
                            static_cast<U32>((nWidth + 1) / 2) * static_cast<U32>((nHeight + 1) / 2) * 8);
    return;
  }
  const S32 nLeft = std::max(pane.s32ClipLeft, 0);
  const S32 nRight = std::min({pane.s32ClipRight, nWidth - 1, pBitmapSource->pixels_wide - 1});
  if (nRight < nLeft) return;
  COLOR *pDest = G_BITMAP_pcolPixels(pBitmapDestination);
  const COLOR *pSrc = G_BITMAP_pcolPixels(pBitmapSource);
  const S32 nRows = std::min(nHeight, pBitmapSource->pixels_high);
  for (S32 y = 0; y < nRows; ++y) {
    std::memcpy(pDest + G_BITMAP_szIndex(pBitmapDestination, nLeft, y), pSrc + G_BITMAP_szIndex(pBitmapSource, nLeft, y),
                static_cast<size_t>(nRight - nLeft + 1) * sizeof(COLOR));
  }
}

BITMAP *T_CHART_pSavedBuffer(void) { return &s_SavedBuffer; }
