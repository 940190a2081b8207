#include "lakechart/draw/lake_post.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/dataset/lake_objects.h"
#include "lakechart/draw/lake_text.h"
#include "lakechart/tiles/lake_tiles.h"

NameOnScreen *NamesOnScreenBuffer = nullptr;
S32 nNamesOnScreen = 0, MaxNamesOnScreen = 0;
S32 MinDistBetweenShields = 0;

namespace {

constexpr S32 kMaxDepthLabels = 2048;
constexpr S32 kDepthLabelBytes = 12;
constexpr U32 kWhite = 0xFFFFFF;
constexpr S32 kShieldWhiteText = 5001;
constexpr S32 kShieldsWithoutOutline[] = {5001, 5002, 5100, 5200};

bool Overlap(const MnMxL &a, const MnMxL &b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

U32 SwapRedBlue(U32 u) { return (u & 0xFF00) | (u & 0xFF) << 16 | (u >> 16 & 0xFF); }

bool Aborted(PostRotationContext *pContext, ClAbortCallback pfnAbort, void *pUser) {
  return pfnAbort != nullptr && pfnAbort(pContext->pInstance, pUser);
}

// A label of the chart-text tiles being assembled.
struct PendingLabel {
  char ac[DEPTH_LABEL_CHARS];
  S32 n = 0;
  S32 sumX = 0, sumY = 0, sumAngle = 0;
  bool bExempt = false;
  bool bTooLong = false;
};

void DrawLabel(PostRotationContext *pContext, const ChartTextTile *pTile, PendingLabel *pLabel, S32 size) {
  if (pLabel->n > 0 && !pLabel->bTooLong) {
    const S32 n = pLabel->n;
    const S64 w = pTile->bounds.maxx - pTile->bounds.minx, h = pTile->bounds.maxy - pTile->bounds.miny;
    const S32 x = pTile->bounds.minx + static_cast<S32>(w * (pLabel->sumX / n / 10) / 1000);
    const S32 y = pTile->bounds.miny + static_cast<S32>(h * ((10000 - pLabel->sumY / n) / 10) / 1000);
    DisplayTextChar(pContext, pLabel->ac, n, x, y, pLabel->sumAngle / n, size, pLabel->bExempt ? TRUE : FALSE);
  }
  *pLabel = PendingLabel{};
}

// Step 1: the depth labels of every chart-text tile of the chosen level. False when aborted.
bool DepthLabels(PostRotationContext *pContext, S32 width, S32 height, S32 easting, S32 northing, double scale,
                 ClAbortCallback pfnAbort, void *pUser) {
  const S32 level = RenderLevelForScale(scale);
  SetGridVals(level);
  for (U8 letter = 'A'; letter >= 'A' && letter <= MaxSubFileID; ++letter) {
    if (!ImageBoundsInFileBounds(level, &letter, 0)) continue;
    CL_POINT cursor;
    if (GetTRQCTextInit(width, height, easting, northing, scale, &cursor, letter) == 0) continue;
    while (ChartTextTile *pTile = GetTRQCTextTile(&cursor)) {
      const U8 *pRec = ChartTextRecords(pTile);
      PendingLabel label;
      S32 size = 0;
      for (S32 k = 0; k < pTile->nRecords; ++k, pRec += 12) {
        const S32 first = LittleS16(pRec);
        const char c = static_cast<char>(pRec[2]);
        size = LittleS16(pRec + 8);
        if (first == 0) DrawLabel(pContext, pTile, &label, size);
        if (c == '!') {
          label.bExempt = true;
          continue;
        }
        label.bExempt = false;
        if (label.n == DEPTH_LABEL_CHARS) {
          // Longer labels do not occur in the data; such a one is dropped whole.
          label.bTooLong = true;
          label.sumX = label.sumY = label.sumAngle = 0;
          continue;
        }
        label.ac[label.n++] = c;
        label.sumX += LittleS16(pRec + 4);
        label.sumY += LittleS16(pRec + 6);
        label.sumAngle += LittleS16(pRec + 10);
      }
      DrawLabel(pContext, pTile, &label, size);
      cl_free(pTile);
      if (Aborted(pContext, pfnAbort, pUser)) {
        GetTRQCTextTerminate();
        return false;
      }
    }
    GetTRQCTextTerminate();
  }
  return true;
}

// The statistics lines over the chart's centre, when debugging is on: the render's parameters, the file reads and
// the five slowest files. The builder's timing and abort counters are not kept, so their lines are not drawn.
void DebugLines(PostRotationContext *pContext, S32 width, S32 height, S32 easting, S32 northing, double scale,
                bool bStopped) {
  const LAKE_FILE_STATS &st = LAKE_rFileStats();
  char acLines[3][256];
  std::snprintf(acLines[0], sizeof acLines[0], "PARM  X-%i  Y-%i  IW-%i  IH-%i  SCL-%f LEV-%i AB-%i IC-%i", easting,
                northing, width, height, scale, RenderLevelForScale(scale), bStopped ? 1 : 0, nImageTileSlots);
  std::snprintf(acLines[1], sizeof acLines[1],
                "IO  opens %i maxopentime %i seeks %i  maxtime %i  reads %i  totread %i:%i  nnread %i no %i",
                static_cast<S32>(st.u32Opens), static_cast<S32>(st.u32LongestOpenMs), static_cast<S32>(st.u32Seeks),
                static_cast<S32>(st.u32LongestSeekMs), static_cast<S32>(st.u32Reads),
                static_cast<S32>(st.u32BytesRead / 1000000), static_cast<S32>(st.u32BytesRead % 1000000),
                static_cast<S32>(st.u32BytesRequested - st.u32BytesFromCache), static_cast<S32>(st.u32CacheHits));
  // The five files with the longest read times.
  S32 order[MAX_CACHED_FILES];
  const S32 nFiles = std::min(LAKE_s32NumOpenedFiles(), MAX_CACHED_FILES);
  for (S32 k = 0; k < nFiles; ++k) order[k] = k;
  std::stable_sort(order, order + nFiles, [&](S32 a, S32 b) { return st.au32FileMs[a] > st.au32FileMs[b]; });
  auto name = [&](S32 k) { return k < nFiles ? LAKE_pcOpenedFile(order[k]) : ""; };
  auto ms = [&](S32 k) { return k < nFiles ? static_cast<S32>(st.au32FileMs[order[k]]) : 0; };
  auto reads = [&](S32 k) { return k < nFiles ? static_cast<S32>(st.au32FileReads[order[k]]) : 0; };
  std::snprintf(acLines[2], sizeof acLines[2], "%s-%i-%i   %s-%i-%i   %s-%i-%i   %s-%i-%i   %s-%i-%i", name(0), ms(0),
                reads(0), name(1), ms(1), reads(1), name(2), ms(2), reads(2), name(3), ms(3), reads(3), name(4),
                ms(4), reads(4));
  const S32 kPixelsNorth[3] = {120, 90, 60};
  for (S32 k = 0; k < 3; ++k) {
    QVDisplayTextChar(pContext, acLines[k], static_cast<S32>(std::strlen(acLines[k])), easting,
                      northing + static_cast<S32>(kPixelsNorth[k] * scale), 0, 16, 164, kWhite);
  }
}

// Offers every object or name of the kind; the offer returns nothing. False when aborted.
template <typename Offer>
bool EachObject(PostRotationContext *pContext, S32 easting, S32 northing, double radius, double scale, S32 kind,
                bool bNames, double minPopulationDivisor, ClAbortCallback pfnAbort, void *pUser, Offer offer) {
  ObjectEnum *pEnum = nullptr;
  if (TRQBeginEnumObjects(easting, northing, radius, scale, kind, &pEnum) == 0) return true;
  if (bNames) {
    const double cells = static_cast<double>(GridWidth) * GridHeight /
                         (scale * scale * static_cast<double>(ImageWidth) * ImageHeight);
    MaxNamesPerTile = static_cast<S32>(cells * 2048) + 1;
    const S32 over = std::max(0, static_cast<S32>(scale - 50));
    MinPopulation = static_cast<S32>(over * over / minPopulationDivisor);
  }
  TRQObject *pObject = nullptr;
  bool bGoOn = true;
  while (bGoOn && (bNames ? TRQEnumNextName(pEnum, &pObject) : TRQEnumNextObject(pEnum, &pObject)) != 0) {
    offer(pObject);
    cl_free(pObject);
    bGoOn = !Aborted(pContext, pfnAbort, pUser);
  }
  TRQEndEnumObjects(pEnum);
  return bGoOn;
}

void OfferName(const TRQObject *pObject, S32 shield, S32 priority, S32 size, U32 colour, double scale) {
  const S32 n = std::min(pObject->textLength, NAME_TEXT_CHARS);
  if (n <= 0) return;
  const MnMxL box = NameBox(pObject->x, pObject->y, n, size, scale);
  RoomForNameOnScreen(pObject->acText, n, shield, priority, size, colour, kWhite, &box);
}

}  // namespace

void DrawNamesOnScreen(PostRotationContext *pContext) {
  for (S32 k = 0; k < nNamesOnScreen; ++k) {
    NameOnScreen &e = NamesOnScreenBuffer[k];
    const S32 x = static_cast<S32>((static_cast<S64>(e.box.minx) + e.box.maxx) / 2);
    const S32 y = static_cast<S32>((static_cast<S64>(e.box.miny) + e.box.maxy) / 2);
    U32 colour = e.colour, outline = e.outline;
    const S32 n = static_cast<S32>(std::strlen(e.acText));
    if (e.shield != 0) {
      char acFile[192];
      std::snprintf(acFile, sizeof acFile, "%ssh%i%c.bmp", TRQPath, e.shield, n < 3 ? 'a' : 'b');
      QVDisplayBitmap(pContext, acFile, 100, x, y);
      if (e.shield == kShieldWhiteText) colour = kWhite;
      for (const S32 s : kShieldsWithoutOutline) {
        if (e.shield == s) outline = 0;
      }
    }
    QVDisplayTextChar(pContext, e.acText, n, x, y, 0, e.size, colour, outline);
  }
}

MnMxL NameBox(S32 x, S32 y, S32 n, S32 size, double scale) {
  const S32 hw = static_cast<S32>(0.5 * size * (n / 2 + 1) * scale);
  const S32 hh = static_cast<S32>((size + 1) * scale);
  return {x - hw, y - hh, x + hw, y + hh};
}

S32 FilterNearbyText(S32 depth, S32 x, S32 y) {
  if (!PointInBound(x, y, &QVImageBounds)) return 1;
  for (S32 k = 0; TextInImageBuffer != nullptr && k < nTextInImage; ++k) {
    const U8 *p = TextInImageBuffer + static_cast<size_t>(k) * kDepthLabelBytes;
    S32 e, nn, d;
    std::memcpy(&e, p, 4);
    std::memcpy(&nn, p + 4, 4);
    std::memcpy(&d, p + 8, 4);
    const S64 dist = std::llabs(static_cast<S64>(y) - nn) + std::llabs(static_cast<S64>(x) - e);
    if (dist < (d == depth ? SameDepthFilter : DiffDepthFilter)) return 1;
  }
  if (TextInImageBuffer != nullptr && nTextInImage < kMaxDepthLabels) {
    U8 *p = TextInImageBuffer + static_cast<size_t>(nTextInImage++) * kDepthLabelBytes;
    std::memcpy(p, &x, 4);
    std::memcpy(p + 4, &y, 4);
    std::memcpy(p + 8, &depth, 4);
  }
  return 0;
}

void DisplayTextChar(PostRotationContext *pContext, const char *pcChars, S32 n, S32 x, S32 y, S32 angle, S32 size,
                     BOOLEAN bNoFilter) {
  if (n < 1 || n > 7 || (n == 1 && pcChars[0] == '0')) return;
  char acDigits[8];
  std::memcpy(acDigits, pcChars, static_cast<size_t>(n));
  acDigits[n] = 0;
  const S32 d = std::atoi(acDigits) + DepthOffset;
  if (d < 1) return;
  if (!bNoFilter && FilterNearbyText(d, x, y) != 0) return;
  char ac[16];
  if (isMetricEncoded) QuarterMetresText(d, ac, sizeof ac);
  else std::snprintf(ac, sizeof ac, "%i", d);
  const U32 water = ShowHazardAreas != 0 && d <= HazardDepth
                        ? HazardDepthColor
                        : DepthColor(d, d, HighlightDepth, HighlightDepthRange, ShowDepthColors);
  S32 a = angle;
  if (a < 0 || (a > 900 && a < 2700)) a += 1800;
  QVDisplayTextChar(pContext, ac, static_cast<S32>(std::strlen(ac)), x, y, a, size, 0, SwapRedBlue(water));
}

S32 RoomForNameOnScreen(const char *pcText, S32 length, S32 shield, S32 priority, S32 size, U32 colour, U32 outline,
                        const MnMxL *pBox) {
  if (NamesOnScreenBuffer == nullptr) return 0;
  const S32 n = std::clamp(length, 0, NAME_TEXT_CHARS);
  auto fill = [&](NameOnScreen &e) {
    e.box = *pBox;
    e.priority = priority;
    e.size = size;
    e.colour = colour;
    e.outline = outline;
    e.shield = shield;
    std::memcpy(e.acText, pcText, static_cast<size_t>(n));
    e.acText[n] = 0;
  };
  for (S32 k = 0; k < nNamesOnScreen; ++k) {
    NameOnScreen &e = NamesOnScreenBuffer[k];
    if (Overlap(*pBox, e.box)) {
      if (e.priority < priority) fill(e);
      return 0;
    }
    if (e.shield == shield && static_cast<S32>(std::strlen(e.acText)) == n &&
        std::memcmp(e.acText, pcText, static_cast<size_t>(n)) == 0) {
      MnMxL a = *pBox, b = e.box;
      InflateMnMxL(&a, MinDistBetweenShields);
      InflateMnMxL(&b, MinDistBetweenShields);
      if (Overlap(a, b)) return 0;
    }
  }
  if (nNamesOnScreen >= MaxNamesOnScreen) return 0;
  fill(NamesOnScreenBuffer[nNamesOnScreen++]);
  return 1;
}

CL_POINT PostWorldToPixel(const PostRotationContext *pContext, S32 x, S32 y) {
  const S32 w = pContext->output.iWidth, h = pContext->output.iHeight;
  const S32 s = std::max(static_cast<S32>(256 * pContext->pInstance->dLastScale[0]), 1);
  S32 px = w / 2 - static_cast<S32>((static_cast<S64>(pContext->centreX) - x) * 256 / s);
  S32 py = h / 2 + static_cast<S32>((static_cast<S64>(pContext->centreY) - y) * 256 / s);
  if (pContext->rotation != 0) {
    const S32 a = (-pContext->rotation * 256 / 180 * 804) >> 8;
    const S32 c = FxCos(static_cast<S16>(a)), sn = FxSin(static_cast<S16>(a));
    const S32 dx = px - w / 2, dy = py - h / 2;
    px = w / 2 + ((dx * c - dy * sn + 128) >> 8);
    py = h / 2 + ((dx * sn + dy * c + 128) >> 8);
  }
  return {px, py};
}

void QVDisplayTextChar(PostRotationContext *pContext, const char *pcText, S32 length, S32 x, S32 y, S32 angle,
                       S32 size, U32 colour, U32 outline) {
  TextImages *pImages = &pContext->pInstance->text;
  if (!TextImagesAreValid(pImages)) return;
  const S32 nError = TextChangeFontSize(pImages, pContext->pInstance->acFolder, size);
  if (nError != clError_Success) {
    pContext->nFontSizeError = nError;
    return;
  }
  const CL_POINT pt = PostWorldToPixel(pContext, x, y);
  S32 degrees = 0;
  if (angle != 0) {
    S32 a = (angle + 10 * pContext->rotation) % 3600;
    if (a < 0) a += 3600;
    if (a > 900 && a < 2700) a += 1800;
    degrees = a / 10 + (a % 10 >= 5 ? 1 : 0);
  }
  TextRender(pImages, &pContext->output, pcText, length, TRUE, pt.x, pt.y, degrees, 0, colour, outline);
}

void QVDisplayBitmap(PostRotationContext *pContext, const char *pcFile, S32 percent, S32 x, S32 y) {
  const CL_POINT pt = PostWorldToPixel(pContext, x, y);
  if (std::strncmp(pcFile, pContext->acSymbolFile, sizeof pContext->acSymbolFile) != 0) {
    BmDestroy(&pContext->symbol);
    pContext->acSymbolFile[0] = 0;
    const S32 nError = BmLoad(&pContext->symbol, pcFile);
    if (nError != clError_Success) {
      pContext->nSymbolError = nError;
      return;
    }
    std::snprintf(pContext->acSymbolFile, sizeof pContext->acSymbolFile, "%s", pcFile);
  }
  const ClIndexedBitmap &sym = pContext->symbol;
  if (!BmIsValid(&sym)) return;
  const S32 f = percent * 256 / 100;
  const S32 w = (sym.iWidth * f + 128) / 256, h = (sym.iHeight * f + 128) / 256;
  U8 table[1024];
  PaletteCopyToRgbQuad(table, 256, &sym.palette);
  TransparentStretchQVBits(&pContext->output, pt.x - w / 2, pt.y - h / 2, w, h, 0, 0, sym.iWidth, sym.iHeight,
                           sym.pPixels, sym.iHeight, sym.iWidth, 0, table, 1, kWhite);
}

S32 PostRotationProcessing(PostRotationContext *pContext, S32 width, S32 height, S32 easting, S32 northing,
                           double scale, S32, S32, S32, S32 contourLines, S32, S32, S32, S32,
                           ClAbortCallback pfnAbort, void *pUser) {
  ImageWidth = width;
  ImageHeight = height;
  QVImageCenter = {width / 2, height / 2};
  QVImageCenterWorld = {easting, northing};
  QVImageCenterWorld_100 = {easting * 100, northing * 100};
  MetersPerPixel = scale;
  MetersPerPixel_100000 = static_cast<S32>(scale * 100000);
  const S32 hx = static_cast<S32>(width / 2 * scale), hy = static_cast<S32>(height / 2 * scale);
  QVImageBounds = {easting - hx - 1, northing - hy - 1, easting + hx + 1, northing + hy + 1};
  MinDistBetweenShields = static_cast<S32>(scale * 100);
  WantExtendedText = FALSE;

  bool bGoOn = true;
  if (contourLines != 0 && DisplayContourText != 0 && scale < MAX_CONTOURTEXT_SCALE) {
    bGoOn = DepthLabels(pContext, width, height, easting, northing, scale, pfnAbort, pUser);
  }
  const double radius = std::max(width, height) * 0.5 * scale;
  if (bGoOn && scale < MAX_CHARTOBJECT_SCALE) {
    bGoOn = EachObject(pContext, easting, northing, radius, scale, OBJECT_KIND_POINT, false, 1, pfnAbort, pUser,
                       [&](const TRQObject *pObject) {
                         char acFile[192];
                         std::snprintf(acFile, sizeof acFile, "%s%s%i.bmp", TRQPath, MapPrefix, pObject->cls);
                         QVDisplayBitmap(pContext, acFile, 100, pObject->x, pObject->y);
                       });
  }
  MaxNamesOnScreen = static_cast<S32>(width * 0.0004 * height);
  nNamesOnScreen = 0;
  NamesOnScreenBuffer = MaxNamesOnScreen > 0 ? static_cast<NameOnScreen *>(cl_malloc(
                                                   static_cast<U32>(MaxNamesOnScreen * sizeof(NameOnScreen))))
                                             : nullptr;
  if (bGoOn && scale < MAX_CHARTTEXT_SCALE) {
    bGoOn = EachObject(pContext, easting, northing, radius, scale, OBJECT_KIND_TEXT_POINT, false, 1, pfnAbort, pUser,
                       [&](const TRQObject *p) { OfferName(p, 0, 0, ChartTextSize, ChartTextColor, scale); });
  }
  if (bGoOn && scale > MIN_LAKENAME_TEXT_SCALE) {
    bGoOn = EachObject(pContext, easting, northing, radius, scale, OBJECT_KIND_LAKE_NAME, true, 7, pfnAbort, pUser,
                       [&](const TRQObject *p) {
                         OfferName(p, 0, p->population, LakeTextSize, LakeTextColor, scale);
                       });
  }
  if (bGoOn && scale > MIN_CITY_TEXT_SCALE) {
    bGoOn = EachObject(pContext, easting, northing, radius, scale, OBJECT_KIND_CITY, true, 50, pfnAbort, pUser,
                       [&](const TRQObject *p) {
                         OfferName(p, 0, p->population, CityTextSize, CityTextColor, scale);
                       });
  }
  // Highway shields at every scale: records of kind 13, their class is the shield number.
  if (bGoOn) {
    bGoOn = EachObject(pContext, easting, northing, radius, scale, OBJECT_KIND_CLASS_POINT, false, 1, pfnAbort, pUser,
                       [&](const TRQObject *p) {
                         OfferName(p, p->cls, 0, ChartTextSize, ChartTextColor, scale);
                       });
  }
  if (bGoOn) DrawNamesOnScreen(pContext);
  if (NamesOnScreenBuffer != nullptr) cl_free(NamesOnScreenBuffer);
  NamesOnScreenBuffer = nullptr;
  nNamesOnScreen = 0;
  if (Dbug != 0) DebugLines(pContext, width, height, easting, northing, scale, !bGoOn);
  if (!bGoOn) {
    ClearReadBuffer(FALSE, -1);
    ClearImageTileBuffer();
    return 0;
  }
  return 1;
}
