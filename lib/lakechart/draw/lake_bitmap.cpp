// 8-bit library bitmaps and palettes. Rotation and stretching run in 8.8 fixed point with the library's sine
// table; every copy looks each source index up in the destination palette once, through a colour map.
#include "lakechart/draw/lake_bitmap.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_services.h"

S32 PaletteCount(const ClPalette *p) { return p->head[0] | p->head[1] << 8; }
void PaletteSetCount(ClPalette *p, S32 n) {
  p->head[0] = static_cast<U8>(n & 0xFF);
  p->head[1] = static_cast<U8>(n >> 8 & 0xFF);
}

void BmInit(ClIndexedBitmap *pBitmap) {
  if (pBitmap != nullptr) std::memset(pBitmap, 0, sizeof *pBitmap);
}

S32 BmCreate(ClIndexedBitmap *pBitmap, S32 width, S32 height, const ClPalette *pPalette) {
  BmInit(pBitmap);
  if (pPalette != nullptr) PaletteCopy(&pBitmap->palette, pPalette);
  else PaletteClear(&pBitmap->palette);
  const S64 bytes = static_cast<S64>(width) * height;
  if (width <= 0 || height <= 0 || bytes > UINT32_MAX) return 0;
  pBitmap->pPixels = static_cast<U8 *>(cl_malloc(static_cast<U32>(bytes)));
  if (pBitmap->pPixels == nullptr) return 0;
  pBitmap->iWidth = width;
  pBitmap->iHeight = height;
  return 1;
}

void BmDestroy(ClIndexedBitmap *pBitmap) {
  if (pBitmap == nullptr) return;
  if (pBitmap->pPixels != nullptr) cl_free(pBitmap->pPixels);
  pBitmap->pPixels = nullptr;
}

void BmClear(ClIndexedBitmap *pBitmap, U8 u8Index) {
  if (!BmIsValid(pBitmap)) return;
  std::memset(pBitmap->pPixels, u8Index, static_cast<size_t>(pBitmap->iWidth) * pBitmap->iHeight);
}

BOOLEAN BmIsValid(const ClIndexedBitmap *pBitmap) {
  return pBitmap != nullptr && pBitmap->pPixels != nullptr ? TRUE : FALSE;
}

namespace {

U16 Le16(const U8 *p) { return static_cast<U16>(p[0] | p[1] << 8); }

S32 LoadFailed(ClIndexedBitmap *pBitmap, FILE *pf, S32 nError, const char *pcPath, const char *pcWhy) {
  if (pf != nullptr) std::fclose(pf);
  BmDestroy(pBitmap);
  LAKE_vLog("Lake chart: bitmap %s not loaded: %s", pcPath, pcWhy);
  return nError;
}

}  // namespace

S32 BmLoad(ClIndexedBitmap *pBitmap, const char *pcPath) {
  BmInit(pBitmap);
  PaletteClear(&pBitmap->palette);
  FILE *pf = db_fopen(pcPath, "rb");
  if (pf == nullptr) return LoadFailed(pBitmap, nullptr, clError_FileIo, pcPath, "missing");
  U8 head[54];
  if (std::fread(head, 1, sizeof head, pf) != sizeof head) {
    return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "short header");
  }
  const U32 u32Offset = static_cast<U32>(LittleS32(head + 10));
  const S32 width = LittleS32(head + 18);
  const S32 height = LittleS32(head + 22);
  const U16 u16Bits = Le16(head + 28);
  const U32 u32Compression = static_cast<U32>(LittleS32(head + 30));
  const U32 u32Used = static_cast<U32>(LittleS32(head + 46));
  // Sizes come from the card: only uncompressed 8-bit images whose rows fit 32 bits are taken.
  if (width <= 0 || height == 0 || u16Bits != 8 || u32Compression != 0) {
    return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "not an uncompressed 8-bit image");
  }
  const S64 rows = std::llabs(static_cast<S64>(height));
  const S64 rowBytes = (static_cast<S64>(width) + 3) / 4 * 4;
  if (static_cast<S64>(width) * rows > UINT32_MAX || rowBytes * rows > UINT32_MAX) {
    return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "image too large");
  }
  const U32 u32Bytes = static_cast<U32>(width * rows);
  pBitmap->pPixels = static_cast<U8 *>(cl_malloc(u32Bytes));
  if (pBitmap->pPixels == nullptr) return LoadFailed(pBitmap, pf, clError_MemAlloc, pcPath, "no memory");
  // The table holds the colours used (256 when that field is 0); writers store no more than that.
  U8 table[1024];
  const S32 nColours = u32Used == 0 || u32Used > 256 ? 256 : static_cast<S32>(u32Used);
  if (std::fread(table, 4, static_cast<size_t>(nColours), pf) != static_cast<size_t>(nColours)) {
    return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "short colour table");
  }
  PaletteCopyFromRgbQuad(&pBitmap->palette, table, nColours);
  if (std::fseek(pf, static_cast<long>(u32Offset), SEEK_SET) != 0) {
    return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "bad pixel offset");
  }
  U8 pad[4];
  const size_t padBytes = static_cast<size_t>(rowBytes - width);
  for (S64 r = 0; r < rows; ++r) {
    if (std::fread(pBitmap->pPixels + r * width, 1, static_cast<size_t>(width), pf) != static_cast<size_t>(width) ||
        (padBytes != 0 && r + 1 < rows && std::fread(pad, 1, padBytes, pf) != padBytes)) {
      return LoadFailed(pBitmap, pf, clError_FileIo, pcPath, "short pixel rows");
    }
  }
  std::fclose(pf);
  pBitmap->iWidth = width;
  pBitmap->iHeight = static_cast<S32>(rows);
  if (height < 0) {
    // A top-down file: the bitmap is always bottom-up.
    for (S64 a = 0, b = rows - 1; a < b; ++a, --b) {
      U8 *pa = pBitmap->pPixels + a * width;
      U8 *pb = pBitmap->pPixels + b * width;
      for (S32 i = 0; i < width; ++i) std::swap(pa[i], pb[i]);
    }
  }
  return clError_Success;
}

void BmRotateCopy(const ClIndexedBitmap *pBitmap, S32 centreX, S32 centreY, S32 angle, U8 *pBuffer, S32 bufferWidth,
                  S32 bufferHeight) {
  if (!BmIsValid(pBitmap) || pBuffer == nullptr) return;
  const S32 theta = -((angle * 256 / 180) * 804 / 256);
  const S32 c = FxCos(static_cast<S16>(theta));
  const S32 s = FxSin(static_cast<S16>(theta));
  const S32 dx0 = -(bufferWidth / 2), dy0 = -(bufferHeight / 2);
  S32 rowX = centreX * 256 + dx0 * c - dy0 * s;
  S32 rowY = centreY * 256 + dx0 * s + dy0 * c;
  const S32 w = pBitmap->iWidth, h = pBitmap->iHeight;
  for (S32 j = 0; j < bufferHeight; ++j) {
    S32 x88 = rowX, y88 = rowY;
    U8 *pOut = pBuffer + static_cast<size_t>(j) * bufferWidth;
    for (S32 i = 0; i < bufferWidth; ++i) {
      const S32 x = (x88 + 128) >> 8, y = (y88 + 128) >> 8;
      if (x >= 0 && x < w && y >= 0 && y < h) pOut[i] = pBitmap->pPixels[static_cast<size_t>(y) * w + x];
      x88 += c;
      y88 += s;
    }
    rowX -= s;
    rowY += c;
  }
}

void PaletteClear(ClPalette *pPalette) { std::memset(pPalette, 0, sizeof *pPalette); }
void PaletteCopy(ClPalette *pDest, const ClPalette *pSource) { std::memcpy(pDest, pSource, sizeof *pDest); }

void PaletteCopyFromRgbQuad(ClPalette *pPalette, const U8 *pEntries, S32 n) {
  const S32 count = n < 0 ? 0 : n > 256 ? 256 : n;
  for (S32 k = 0; k < count; ++k) {
    pPalette->rgb[k][0] = pEntries[4 * k + 2];
    pPalette->rgb[k][1] = pEntries[4 * k + 1];
    pPalette->rgb[k][2] = pEntries[4 * k];
  }
  PaletteSetCount(pPalette, count);
}

void PaletteCopyToRgbQuad(U8 *pEntries, S32 n, const ClPalette *pPalette) {
  const S32 count = n < PaletteCount(pPalette) ? n : PaletteCount(pPalette);
  for (S32 k = 0; k < count; ++k) {
    pEntries[4 * k] = pPalette->rgb[k][2];
    pEntries[4 * k + 1] = pPalette->rgb[k][1];
    pEntries[4 * k + 2] = pPalette->rgb[k][0];
    pEntries[4 * k + 3] = 0;
  }
}

namespace {
bool Equal(const ClPalette *p, S32 k, U32 u32Color) {
  return p->rgb[k][0] == (u32Color & 0xFF) && p->rgb[k][1] == (u32Color >> 8 & 0xFF) &&
         p->rgb[k][2] == (u32Color >> 16 & 0xFF);
}
}  // namespace

S32 PaletteColorAdd(ClPalette *pPalette, U32 u32Color, S32 *pIndex) {
  const S32 count = PaletteCount(pPalette);
  for (S32 k = 0; k < count; ++k) {
    if (Equal(pPalette, k, u32Color)) {
      *pIndex = k;
      return 1;
    }
  }
  if (count >= 256) return 0;
  pPalette->rgb[count][0] = static_cast<U8>(u32Color & 0xFF);
  pPalette->rgb[count][1] = static_cast<U8>(u32Color >> 8 & 0xFF);
  pPalette->rgb[count][2] = static_cast<U8>(u32Color >> 16 & 0xFF);
  PaletteSetCount(pPalette, count + 1);
  *pIndex = count;
  return 1;
}

void PaletteMapInit(ClColorMap *pMap) { std::memset(pMap, 0, sizeof *pMap); }

S32 PaletteColorIndexGet(ClPalette *pPalette, ClColorMap *pMap, U32 u32Color, S32 nSource, S32 *pIndex) {
  const S32 n = nSource & 0xFF;
  if ((pMap->au8Mapped[n >> 3] >> (n & 7) & 1) != 0) {
    *pIndex = pMap->au8Index[n];
    return 1;
  }
  if (PaletteColorAdd(pPalette, u32Color, pIndex) == 0) return 0;
  pMap->au8Index[n] = static_cast<U8>(*pIndex);
  pMap->au8Mapped[n >> 3] = static_cast<U8>(pMap->au8Mapped[n >> 3] | 1 << (n & 7));
  return 1;
}

namespace {

struct Stretch {
  ClIndexedBitmap *pDest;
  S32 destX, destRow, destWidth, destHeight;  // destRow: bottom row of the rectangle
  S32 srcX, srcRow, srcWidth, srcHeight;
  const U8 *pSrc;
  S32 srcColumns;
  const U8 *pTable;
  bool bTransparent;
  U32 u32Transparent;
  S32 h, v;  // 8.8 steps
};

// The packed colour (red low) of a source index, and whether it is the transparent one.
U32 SourceColour(const Stretch &st, U8 u8Index, bool *pbSkip) {
  const U8 *e = st.pTable + 4 * u8Index;
  *pbSkip = st.bTransparent && static_cast<U32>(e[0] | e[1] << 8 | e[2] << 16) == (st.u32Transparent & 0xFFFFFF);
  return ClPackColor(e[2], e[1], e[0]);
}

void ExpandCopyBitmap(const Stretch &st) {
  ClColorMap map;
  PaletteMapInit(&map);
  ClPalette *pPal = &st.pDest->palette;
  for (S32 k = 0; k < st.destHeight; ++k) {
    const S32 row = std::min(k * st.v / 256, st.srcHeight - 1);
    const U8 *pIn = st.pSrc + static_cast<size_t>(st.srcRow + row) * st.srcColumns + st.srcX;
    U8 *pOut = st.pDest->pPixels + static_cast<size_t>(st.destRow + k) * st.pDest->iWidth + st.destX;
    for (S32 i = 0; i < st.destWidth; ++i) {
      const S32 col = i * st.h / 256;
      if (col >= st.srcWidth) break;
      bool bSkip;
      const U32 u32 = SourceColour(st, pIn[col], &bSkip);
      S32 idx;
      if (!bSkip && PaletteColorIndexGet(pPal, &map, u32, pIn[col], &idx) != 0) pOut[i] = static_cast<U8>(idx);
    }
  }
}

S32 Distance(U32 a, U32 b) {
  S32 d = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    const S32 x = static_cast<S32>(a >> sh & 0xFF) - static_cast<S32>(b >> sh & 0xFF);
    d += x * x;
  }
  return d;
}

void ShrinkCopyBitmap(const Stretch &st) {
  ClColorMap map;
  PaletteMapInit(&map);
  ClPalette *pPal = &st.pDest->palette;
  const S32 f = ((65536 / st.h) * (65536 / st.v)) / 256;
  S32 lastRow = -1;
  for (S32 k = 0; k < st.srcHeight; ++k) {
    const S32 row = (128 + k * 65536 / st.v) / 256;
    if (row >= st.destHeight) break;
    const bool bNewRow = row != lastRow;
    lastRow = row;
    const U8 *pIn = st.pSrc + static_cast<size_t>(st.srcRow + k) * st.srcColumns + st.srcX;
    U8 *pOut = st.pDest->pPixels + static_cast<size_t>(st.destRow + row) * st.pDest->iWidth + st.destX;
    for (S32 i = 0; i < st.srcWidth; ++i) {
      const S32 col = (128 + i * 65536 / st.h) / 256;
      if (col >= st.destWidth) break;
      bool bSkip;
      const U32 u32 = SourceColour(st, pIn[i], &bSkip);
      if (bSkip) continue;
      if (!bNewRow) {
        // The pixel whose colour is nearer the area-weighted colour wins.
        U32 u32Target = 0;
        for (int sh = 0; sh < 24; sh += 8) {
          u32Target |= static_cast<U32>(((u32 >> sh & 0xFF) * static_cast<U32>(f) / 256) & 0xFF) << sh;
        }
        const U8 *pHave = pPal->rgb[pOut[col]];
        if (Distance(u32, u32Target) >= Distance(ClPackColor(pHave[0], pHave[1], pHave[2]), u32Target)) continue;
      }
      S32 idx;
      if (PaletteColorIndexGet(pPal, &map, u32, pIn[i], &idx) != 0) pOut[col] = static_cast<U8>(idx);
    }
  }
}

// Cuts a from the first rectangle's side and the proportional amount from the other's.
void CutProportional(S32 a, S32 step, bool bSourceCut, S32 *pFirstPos, S32 *pFirstLen, S32 *pOtherPos,
                     S32 *pOtherLen, bool bLeading) {
  const S32 other = bSourceCut ? a * 256 / step : a * step / 256;
  if (bLeading) {
    *pFirstPos += a;
    *pOtherPos += other;
  }
  *pFirstLen -= a;
  *pOtherLen -= other;
}

}  // namespace

S32 TransparentStretchQVBits(ClIndexedBitmap *pDest, S32 destX, S32 destY, S32 destWidth, S32 destHeight, S32 srcX,
                             S32 srcY, S32 srcWidth, S32 srcHeight, const U8 *pSrcPixels, S32 srcRows,
                             S32 srcColumns, S32, const U8 *pSrcColourTable, S32 transparent,
                             U32 transparentColour) {
  if (!BmIsValid(pDest) || pSrcPixels == nullptr || pSrcColourTable == nullptr) return 0;
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || srcRows <= 0 || srcColumns <= 0) {
    return 0;
  }
  const S32 W = pDest->iWidth, H = pDest->iHeight;
  if (destX >= W || destY >= H || destX + destWidth <= 0 || destY + destHeight <= 0) return 0;
  if (srcX >= srcColumns || srcY >= srcRows || srcX + srcWidth <= 0 || srcY + srcHeight <= 0) return 0;
  const S32 h = srcWidth * 256 / destWidth > 0 ? srcWidth * 256 / destWidth : 1;
  const S32 v = srcHeight * 256 / destHeight > 0 ? srcHeight * 256 / destHeight : 1;
  // Destination cut at an image edge: the source in proportion; then the other way round.
  if (destX < 0) CutProportional(-destX, h, false, &destX, &destWidth, &srcX, &srcWidth, true);
  if (destX + destWidth > W) CutProportional(destX + destWidth - W, h, false, &destX, &destWidth, &srcX, &srcWidth, false);
  if (destY < 0) CutProportional(-destY, v, false, &destY, &destHeight, &srcY, &srcHeight, true);
  if (destY + destHeight > H) CutProportional(destY + destHeight - H, v, false, &destY, &destHeight, &srcY, &srcHeight, false);
  if (srcX < 0) CutProportional(-srcX, h, true, &srcX, &srcWidth, &destX, &destWidth, true);
  if (srcX + srcWidth > srcColumns) {
    CutProportional(srcX + srcWidth - srcColumns, h, true, &srcX, &srcWidth, &destX, &destWidth, false);
  }
  if (srcY < 0) CutProportional(-srcY, v, true, &srcY, &srcHeight, &destY, &destHeight, true);
  if (srcY + srcHeight > srcRows) {
    CutProportional(srcY + srcHeight - srcRows, v, true, &srcY, &srcHeight, &destY, &destHeight, false);
  }
  // Rounding of the proportional cuts must not leave either rectangle outside its image.
  if (destX < 0 || destY < 0 || srcX < 0 || srcY < 0) return 0;
  if (destX + destWidth > W) destWidth = W - destX;
  if (destY + destHeight > H) destHeight = H - destY;
  if (srcX + srcWidth > srcColumns) srcWidth = srcColumns - srcX;
  if (srcY + srcHeight > srcRows) srcHeight = srcRows - srcY;
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  Stretch st{pDest,  destX,       H - destY - destHeight, destWidth, destHeight, srcX, srcRows - srcY - srcHeight,
             srcWidth, srcHeight, pSrcPixels,           srcColumns, pSrcColourTable, transparent != 0,
             transparentColour, h, v};
  if (h > 256) ShrinkCopyBitmap(st);
  else ExpandCopyBitmap(st);
  return 0;
}

S32 StretchQVBits(CL_INSTANCE *pInstance, S32 destX, S32 destY, S32 destWidth, S32 destHeight, S32 srcX, S32 srcY,
                  S32 srcWidth, S32 srcHeight, const U8 *pSrcPixels, S32 srcRows, S32 srcColumns, S32 usage,
                  const U8 *pSrcColourTable) {
  return TransparentStretchQVBits(&pInstance->image, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                                  srcHeight, pSrcPixels, srcRows, srcColumns, usage, pSrcColourTable, 0, 0);
}
