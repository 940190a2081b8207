// ClRenderChart and the image builder. Angles use pi as 3.1416, as the stored rotations and scales assume.
#include "lakechart/draw/lake_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/tiles/lake_tiles.h"

S32 PixelsPerScreen = 0;
S32 DisplayContourText = 0;

namespace {

constexpr double kDegToRad = 0.017453333333333335;
constexpr double kRadToDeg = 57.29564553093965;
constexpr U32 kGrey = ClPackColor(64, 64, 64);

bool s_bHadSelection = false;
S32 s_nImageMode = -1;

void ToUtm(const CL_INSTANCE *p, double lat, double lon, double *pE, double *pN) {
  Convert_Geodetic_To_UTM(lat, lon, p->nZone, nullptr, nullptr, pE, pN, TrqQv_lGetUtmZoneHemisphere());
}

S32 EffectiveRotation(const CL_INSTANCE *p, const ClRenderChartParams *pParams) {
  double e1, n1, e2, n2;
  ToUtm(p, pParams->dblLatitude, pParams->dblLongitude - 0.17, &e1, &n1);
  ToUtm(p, pParams->dblLatitude, pParams->dblLongitude + 0.17, &e2, &n2);
  const float c = static_cast<float>(std::atan((n2 - n1) / (e2 - e1)) * kRadToDeg);
  S32 r = pParams->bIsNorthUp ? 0 : pParams->iHeadingRotation;
  r -= c > 0 ? static_cast<S32>(c + 0.5f) : static_cast<S32>(c - 0.5f);
  if (r > 360) r -= 360;
  if (r < 0) r += 360;
  return r;
}

double CorrectedScale(const CL_INSTANCE *p, const ClRenderChartParams *pParams) {
  const double dLat = 1.0 / 120, dLon = dLat / std::cos(pParams->dblLatitude * kDegToRad);
  double e1, n1, e2, n2;
  ToUtm(p, pParams->dblLatitude + dLat, pParams->dblLongitude + dLon, &e1, &n1);
  ToUtm(p, pParams->dblLatitude - dLat, pParams->dblLongitude - dLon, &e2, &n2);
  return pParams->dblScale * std::hypot(e1 - e2, n1 - n2) * 0.00038180711727135394;
}

}  // namespace

S32 ClRenderChart(ClInstance hInstance, ClRenderChartParams *pParams, ClBitmap *pBitmap, ClAbortCallback pfnAbort) {
  auto *p = static_cast<CL_INSTANCE *>(hInstance);
  if (p == nullptr || pParams == nullptr || pBitmap == nullptr || p->nZone == 0) return clError_ChartDbAccess;
  const S32 w = std::min(pParams->clBitmap.iWidth, pBitmap->iWidth);
  const S32 h = std::min(pParams->clBitmap.iHeight, pBitmap->iHeight);
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || pBitmap->pData == nullptr) return clError_ChartMemAlloc;
  // A centre the data set's zone cannot project to whole metres is refused before any work.
  double dE = 0, dN = 0;
  ToUtm(p, pParams->dblLatitude, pParams->dblLongitude, &dE, &dN);
  if (!(std::fabs(dE) < 1e9 && std::fabs(dN) < 1e9) || !(std::fabs(pParams->dblLatitude) < 84)) {
    return clError_InvalidLatLon;
  }
  const S32 r = EffectiveRotation(p, pParams);
  pParams->dblScale = CorrectedScale(p, pParams);
  const double scale = pParams->dblScale;

  ClPalette saved;
  if (BmIsValid(&p->image)) {
    PaletteCopy(&saved, &p->image.palette);
  } else {
    S32 k;
    PaletteClear(&saved);
    PaletteColorAdd(&saved, kGrey, &k);
  }
  const S32 D = static_cast<S32>(FxSqrt(static_cast<U32>(w * w + h * h)) / 16);
  if (!BmIsValid(&p->image) || p->image.iWidth < D || p->image.iHeight < D) {
    p->bImageValid = 0;
    BmDestroy(&p->image);
    const U32 u32Free = ClFreeMemorySize();
    if (u32Free <= static_cast<U32>(RENDER_HEAP_RESERVE) ||
        u32Free - RENDER_HEAP_RESERVE < static_cast<U32>(D) * static_cast<U32>(D) ||
        BmCreate(&p->image, D, D, nullptr) == 0) {
      return clError_ChartMemAlloc;
    }
  }
  S32 e = 0, n = 0;
  GeoToBitmapCoord(pParams->dblLatitude, pParams->dblLongitude, p->nZone, &e, &n);

  PaletteClear(&p->image.palette);
  S32 nGrey = 0;
  PaletteColorAdd(&p->image.palette, kGrey, &nGrey);
  BmClear(&p->image, static_cast<U8>(nGrey));
  S32 nDataError = 0;
  const S32 nBuilt = TorvalinToQuorvalentImage(
      p, p->image.iWidth, p->image.iHeight, e, n, scale, pParams->iLakeLevelOffset, pParams->iHighLightLMLakes,
      pParams->iSeamless, r, pParams->iWantDepthColors, pParams->iWantContourLines, pParams->iHighlightDepth,
      pParams->iHighlightDepthRange, pParams->bShowSafetyDepths, pParams->iSafetyDepth, pfnAbort, nullptr,
      &nDataError);
  if (nDataError != 0 || nBuilt == 0) {
    PaletteCopy(&p->image.palette, &saved);
    p->bImageValid = 0;
    return nDataError != 0 ? clError_ChartDbAccess : clError_ChartRenderAbort;
  }

  p->bImageValid = 1;
  const S32 s = static_cast<S32>(scale * 256);
  p->nOriginX = e - (((p->image.iWidth / 2) * s + 128) >> 8);
  p->nOriginY = n - (((p->image.iHeight / 2) * s + 128) >> 8);
  p->lastParams = *pParams;
  p->lastParams.iHeadingRotation = r;
  p->nLastRotation = r;
  p->dLastScale[0] = p->dLastScale[1] = scale;

  BmRotateCopy(&p->image, p->image.iWidth / 2, p->image.iHeight / 2, r, pBitmap->pData, w, h);

  PostRotationContext ctx = {};
  ctx.pInstance = p;
  PaletteCopy(&ctx.output.palette, &p->image.palette);
  ctx.output.iWidth = w;
  ctx.output.iHeight = h;
  ctx.output.pPixels = pBitmap->pData;
  ctx.centreX = e;
  ctx.centreY = n;
  ctx.rotation = r;
  BmInit(&ctx.symbol);
  const S32 nFontError = TextImagesInit(&p->text, p, 18);
  const S32 nDone = PostRotationProcessing(&ctx, p->image.iWidth, p->image.iHeight, e, n, scale,
                                           pParams->iLakeLevelOffset, pParams->iHighLightLMLakes,
                                           pParams->iWantDepthColors, pParams->iWantContourLines,
                                           pParams->iHighlightDepth, pParams->iHighlightDepthRange,
                                           pParams->bShowSafetyDepths, pParams->iSafetyDepth, pfnAbort, nullptr);
  S32 nResult = clError_Success;
  if (nDone == 0) nResult = clError_ChartRenderAbort;
  else if (nFontError != clError_Success) nResult = nFontError;
  else if (ctx.nFontSizeError != 0) nResult = ctx.nFontSizeError;
  else if (ctx.nSymbolError != 0) nResult = ctx.nSymbolError;
  BmDestroy(&ctx.symbol);
  TextImagesDestroy(&p->text);
  PaletteCopy(&p->image.palette, &ctx.output.palette);
  if (nResult != clError_Success) p->bImageValid = 0;
  return nResult;
}

S32 RenderLevelForScale(double scale) {
  if (NumGrids < 2) return 0;
  for (S32 i = 1; i < NumGrids && i < MAX_GRID_DEFS; ++i) {
    if (GridDefs[i].dMetersPerPixel <= scale) return i;
  }
  return std::min(NumGrids, MAX_GRID_DEFS) - 1;
}

S32 TorvalinToQuorvalentImage(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing, double scale,
                              S32 lakeLevelOffset, S32 highlightLakes, S32 seamless, S32 rotation, S32 depthColors,
                              S32 contourLines, S32 highlightDepth, S32 highlightRange, S32 safetyOn,
                              S32 safetyDepth, ClAbortCallback pfnAbort, void *pUser, S32 *pDataError) {
  DepthOffset = lakeLevelOffset;
  // An offset of -1 also turns the statistics and their lines on, where the tuning file allows it.
  Dbug = lakeLevelOffset == -1 && AllowDbug != 0 ? 1 : 0;
  return TorvalinToQuorvalentImage_internal(pInstance, width, height, easting, northing, scale, lakeLevelOffset,
                                            highlightLakes, seamless, rotation, depthColors, contourLines,
                                            highlightDepth, highlightRange, safetyOn, safetyDepth, pfnAbort, pUser,
                                            pDataError, VantrelCreateSelectionImage);
}

S32 TorvalinToQuorvalentImage_internal(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing,
                                       double scale, S32, S32, S32, S32 rotation, S32 depthColors, S32 contourLines,
                                       S32 highlightDepth, S32 highlightRange, S32 safetyOn, S32 safetyDepth,
                                       ClAbortCallback pfnAbort, void *pUser, S32 *pDataError, void *pSelection) {
  DepthFactor = std::max(depthColors, 1);
  *pDataError = 0;
  ShowHazardAreas = safetyOn;
  HazardDepth = safetyDepth;
  S32 contour = contourLines;
  if (contour != 0 && scale > MAX_CONTOURLINE_SCALE) contour = scale <= 2.0 * MAX_CONTOURLINE_SCALE ? 5 : 0;
  DisplayContourText = contour != 0 && scale <= MAX_CONTOURTEXT_SCALE ? 1 : 0;
  S32 level = RenderLevelForScale(scale);
  SetGridVals(level);
  PixelsPerScreen = width * height;
  for (;;) {
    S32 covered = 0;
    if (TorvalinToQuorvalentImage2(pInstance, width, height, easting, northing, scale, level, rotation, depthColors,
                                   contour, highlightDepth, highlightRange, pfnAbort, pUser, pDataError, pSelection,
                                   &covered) == 0) {
      return 0;
    }
    --level;
    // A level that leaves pixels uncovered is followed by the next coarser one, down to level 6.
    if (level <= 5 || covered >= PixelsPerScreen) return 1;
  }
}

S32 TorvalinToQuorvalentImage2(CL_INSTANCE *pInstance, S32 width, S32 height, S32 easting, S32 northing, double scale,
                               S32 level, S32 rotation, S32 depthColors, S32 contourLines, S32 highlightDepth,
                               S32 highlightRange, ClAbortCallback pfnAbort, void *pUser, S32 *pDataError,
                               void *pSelection, S32 *pCovered) {
  const S32 hx = static_cast<S32>(width / 2 * scale), hy = static_cast<S32>(height / 2 * scale);
  QVImageBounds = {easting - hx - 1, northing - hy - 1, easting + hx + 1, northing + hy + 1};
  if ((pSelection != nullptr) != s_bHadSelection) {
    // Buffered tiles were decoded with or without the selection image.
    ClearImageTileBuffer();
    s_bHadSelection = pSelection != nullptr;
  }
  for (U8 letter = 'A'; letter <= MaxSubFileID && letter >= 'A'; ++letter) {
    if (!ImageBoundsInFileBounds(level, &letter, 0)) continue;
    CL_POINT cursor;
    GetTRQImageInit(width, height, easting, northing, scale, level, letter, rotation, depthColors, contourLines,
                    highlightDepth, highlightRange, &cursor);
    for (;;) {
      S32 status = 0;
      ImageTile *pTile = GetTRQImageTile(&cursor, level, pSelection, &status);
      if (pTile == nullptr) {
        if (status == 0) break;
        *pDataError = 1;
        continue;
      }
      ConvertQuorvalentColors(pTile->colourCount, pTile->palette);
      const S32 x0 = std::max(pTile->imageX, 0), x1 = std::min(pTile->imageX + pTile->imageWidth, ImageWidth);
      const S32 y0 = std::max(pTile->imageY, 0), y1 = std::min(pTile->imageY + pTile->imageHeight, ImageHeight);
      if (x1 > x0 && y1 > y0) *pCovered += (x1 - x0) * (y1 - y0);
      StretchQVBits(pInstance, pTile->imageX, pTile->imageY, pTile->imageWidth, pTile->imageHeight, 0, 0,
                    pTile->width, pTile->height, pTile->pPixels, pTile->height, pTile->width, 0, pTile->palette);
      cl_free(pTile);
      if (pfnAbort != nullptr && pfnAbort(pInstance, pUser)) {
        GetTRQImageTerminate();
        ClearReadBuffer(FALSE, -1);
        ClearImageTileBuffer();
        return 0;
      }
    }
    GetTRQImageTerminate();
    if (letter == 0xFF) break;
  }
  return 1;
}

S32 ClCalcPixelCoord(ClInstance hInstance, const ClRenderChartParams *pParams, S32 width, S32 height,
                     double dLatitude, double dLongitude, S32 *pX, S32 *pY) {
  *pX = *pY = 0;
  const auto *p = static_cast<const CL_INSTANCE *>(hInstance);
  if (p == nullptr || pParams == nullptr || p->bImageValid == 0 || !BmIsValid(&p->image)) return 0;
  // A render at a scale below 1/256 m per pixel leaves no divisor.
  const S64 s = static_cast<S64>(256 * p->dLastScale[0]);
  if (s == 0) return 0;
  S32 ce, cn, pe, pn;
  GeoToBitmapCoord(pParams->dblLatitude, pParams->dblLongitude, p->nZone, &ce, &cn);
  GeoToBitmapCoord(dLatitude, dLongitude, p->nZone, &pe, &pn);
  S64 x = width / 2 - (static_cast<S64>(ce - pe) * 256) / s;
  S64 y = height / 2 - (static_cast<S64>(cn - pn) * 256) / s;
  if (pParams->iHeadingRotation != 0) {
    const S32 a = (pParams->iHeadingRotation * 256 / 180 * 804) >> 8;
    const S64 c = FxCos(static_cast<S16>(a)), sn = FxSin(static_cast<S16>(a));
    const S64 dx = x - width / 2, dy = y - height / 2;
    x = width / 2 + ((dx * c - dy * sn + 128) >> 8);
    y = height / 2 + ((dx * sn + dy * c + 128) >> 8);
  }
  *pX = static_cast<S32>(std::clamp<S64>(x, -65536, 65536));
  *pY = static_cast<S32>(std::clamp<S64>(y, -65536, 65536));
  return 1;
}

void ClSetLayerType(U32 u32Type) { g_eLayerType = u32Type; }
void SetOverlayInProgressQT(BOOLEAN bOverlay) { g_bRenderingOverlay = bOverlay; }
void SetShowContourLines(S32 n) { ShowContourLines = n; }
void SetShowDepthColors(S32 n) { ShowDepthColors = n; }
void SetHighlightDepth(S32 n) { HighlightDepth = n; }

void SetTRQImageMode(S32 mode) {
  if (mode == s_nImageMode) return;
  s_nImageMode = mode;
  const S32 n = mode == 1 ? InitialImageTileSize : mode == 2 ? InitialImageTileSize / 2 : 0;
  if (pImageTileBuffer == nullptr) AllocateImageTileBuffer(n);
  else ClearImageTileBuffer();
}

BOOLEAN TilePointOnScreen(S32 x, S32 y, const ImageTile *pTile) {
  const DPOINT w = TilePointToWorldPoint2(x, y, &pTile->bounds, pTile->width, pTile->height);
  return w.x >= QVImageBounds.minx && w.x <= QVImageBounds.maxx && w.y >= QVImageBounds.miny &&
                 w.y <= QVImageBounds.maxy
             ? TRUE
             : FALSE;
}
