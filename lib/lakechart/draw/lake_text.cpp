// Bitmap fonts and text drawing. Font files come from the card: every count, offset and size is checked against
// the file before a glyph is kept.
#include "lakechart/draw/lake_text.h"

#include <cstdio>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_instance.h"
#include "lakechart/lake_services.h"

namespace {

constexpr S32 kRecordBytes = 16;

void ReleaseGlyphs(TextImages *p) {
  if (p->pGlyphPixels != nullptr) cl_free(p->pGlyphPixels);
  p->pGlyphPixels = nullptr;
  p->u32PixelBytes = 0;
  p->u8CurrentSize = 0;
  std::memset(p->aSlots, 0, sizeof p->aSlots);
}

// Lines end at LF; a last line without LF counts, a final LF adds none.
S32 CountLines(const char *pcText, U32 u32Bytes) {
  S32 n = 0;
  for (U32 i = 0; i < u32Bytes; ++i) n += pcText[i] == '\n';
  return pcText[u32Bytes - 1] != '\n' ? n + 1 : n;
}

// The entries of "fonts.txt", each line "size , file"; clError_FontFileInvalid for a line that gives less.
S32 ParseFontList(char *pcText, U32 u32Bytes, CL_FONT_ENTRY *pFonts, S32 nLines) {
  char *pc = pcText;
  for (S32 i = 0; i < nLines; ++i) {
    char *pcEnd = std::strchr(pc, '\n');
    if (pcEnd != nullptr) *pcEnd = '\0';
    long lSize = 0;
    std::memset(&pFonts[i], 0, sizeof pFonts[i]);
    if (std::sscanf(pc, "%ld ,%127s", &lSize, pFonts[i].acFile) != 2) {
      LAKE_vLog("Lake chart: fonts.txt line %d gives no size and file name", i + 1);
      return clError_FontFileInvalid;
    }
    pFonts[i].nSize = static_cast<S32>(lSize);
    pc = pcEnd != nullptr ? pcEnd + 1 : pcText + u32Bytes;
  }
  return clError_Success;
}

// Fills the slots from the glyph records; records whose pixels lie outside the pixel block are dropped.
void FillSlots(TextImages *p, const U8 *pucRecords, S32 n, U32 u32PixelBytes) {
  const S64 s64PixelStart = static_cast<S64>(kRecordBytes) * n + 8;
  for (S32 i = 0; i < n; ++i) {
    const U8 *puc = pucRecords + static_cast<size_t>(i) * kRecordBytes;
    const S32 code = LittleS32(puc), width = LittleS32(puc + 8), height = LittleS32(puc + 12);
    const S64 s64Offset = static_cast<S64>(static_cast<U32>(LittleS32(puc + 4))) - s64PixelStart;
    if (width < 0 || height < 0 || s64Offset < 0 ||
        s64Offset + static_cast<S64>(width) * height > static_cast<S64>(u32PixelBytes)) {
      LAKE_vLog("Lake chart: glyph %d of %d x %d at %lld lies outside the font's pixels, dropped", code, width,
                height, static_cast<long long>(s64Offset));
      continue;
    }
    const S32 slot = code >= 32 && code <= 127 ? code - 30 : TEXT_FALLBACK_SLOT;
    p->aSlots[slot] = {code, static_cast<U32>(s64Offset), width, height};
  }
}

const CL_GLYPH_SLOT &Glyph(const TextImages *p, char c) { return p->aSlots[TextGlyphSlot(c)]; }

// The widest line and the sum of the line heights.
void Measure(const TextImages *p, const char *pcText, S32 length, S32 *pW, S32 *pH) {
  S32 w = 0, h = 0, lineW = 0, lineH = 0;
  for (S32 i = 0; i < length; ++i) {
    if (pcText[i] == '\n') {
      w = lineW > w ? lineW : w;
      h += lineH;
      lineW = lineH = 0;
      continue;
    }
    const CL_GLYPH_SLOT &g = Glyph(p, pcText[i]);
    lineW += g.nWidth;
    lineH = g.nHeight > lineH ? g.nHeight : lineH;
  }
  *pW = lineW > w ? lineW : w;
  *pH = h + lineH;
}

void Put(ClIndexedBitmap *pBitmap, S32 x, S32 row, U8 u8Index) {
  if (x >= 0 && x < pBitmap->iWidth && row >= 0 && row < pBitmap->iHeight) {
    pBitmap->pPixels[static_cast<size_t>(row) * pBitmap->iWidth + x] = u8Index;
  }
}

void DrawGlyph(const TextImages *p, const CL_GLYPH_SLOT &g, ClIndexedBitmap *pBitmap, S32 x, S32 row, S32 pivotX,
               S32 pivotRow, S32 c, S32 s, bool bTurned, U8 u8Index) {
  const U8 *pucGlyph = p->pGlyphPixels + g.u32Offset;
  for (S32 r = 0; r < g.nHeight; ++r) {
    for (S32 k = 0; k < g.nWidth; ++k) {
      if (pucGlyph[static_cast<size_t>(r) * g.nWidth + k] != 0) continue;
      if (!bTurned) {
        Put(pBitmap, x + k, row + r, u8Index);
        continue;
      }
      const S32 dx = x + k - pivotX, dy = row + r - pivotRow;
      const S32 px88 = pivotX * 256 + dx * c - dy * s + 128;
      const S32 py88 = pivotRow * 256 + dx * s + dy * c + 128;
      const S32 px = px88 >> 8, py = py88 >> 8;
      if (px < 0 || px >= pBitmap->iWidth || py < 0 || py >= pBitmap->iHeight) continue;
      Put(pBitmap, px, py, u8Index);
      // Turned text would show holes: the neighbours the position leans towards are inked too.
      const bool bRight = (px88 & 0xFF) >= 128, bUp = (py88 & 0xFF) >= 128;
      if (bRight) Put(pBitmap, px + 1, py, u8Index);
      if (bUp) Put(pBitmap, px, py + 1, u8Index);
      if (bRight && bUp) Put(pBitmap, px + 1, py + 1, u8Index);
    }
  }
}

}  // namespace

S32 TextGlyphSlot(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 32 && u <= 127 ? u - 30 : TEXT_FALLBACK_SLOT;
}

S32 TextImagesInit(TextImages *pImages, const CL_INSTANCE *pInstance, S32 size) {
  std::memset(pImages, 0, sizeof *pImages);
  char *pcText = nullptr;
  U32 u32Bytes = 0;
  const S32 nRead = ClReadTextFile(pInstance->acFolder, "fonts.txt", &pcText, &u32Bytes);
  if (nRead == CL_TEXT_FILE_NO_MEMORY) return clError_TextMemAlloc;
  if (nRead != CL_TEXT_FILE_OK) {
    LAKE_vLog("Lake chart: fonts.txt of %s cannot be read", pInstance->acFolder);
    return clError_FontFileIo;
  }
  if (pcText == nullptr) {
    LAKE_vLog("Lake chart: fonts.txt of %s is empty", pInstance->acFolder);
    return clError_FontFileEmpty;
  }
  const S32 nLines = CountLines(pcText, u32Bytes);
  auto *pFonts = static_cast<CL_FONT_ENTRY *>(cl_malloc(static_cast<U32>(nLines) * sizeof(CL_FONT_ENTRY)));
  if (pFonts == nullptr) {
    cl_free(pcText);
    return clError_MemAlloc;
  }
  const S32 nParsed = ParseFontList(pcText, u32Bytes, pFonts, nLines);
  cl_free(pcText);
  if (nParsed != clError_Success) {
    cl_free(pFonts);
    return nParsed;
  }
  pImages->pFonts = pFonts;
  pImages->nFonts = nLines;
  const S32 nResult = TextChangeFontSize(pImages, pInstance->acFolder, size);
  if (nResult != clError_Success) TextImagesDestroy(pImages);
  return nResult;
}

S32 TextChangeFontSize(TextImages *pImages, const char *pcFolder, S32 size) {
  if (pImages->pGlyphPixels != nullptr && pImages->u8CurrentSize == static_cast<U8>(size)) return clError_Success;
  ReleaseGlyphs(pImages);
  const CL_FONT_ENTRY *pEntry = nullptr;
  for (S32 i = 0; i < pImages->nFonts && pEntry == nullptr; ++i) {
    if (pImages->pFonts[i].nSize == size) pEntry = &pImages->pFonts[i];
  }
  if (pEntry == nullptr) return clError_FontFileMissing;
  char acPath[128];
  const int nPath = std::snprintf(acPath, sizeof acPath, "%s%s", pcFolder, pEntry->acFile);
  if (nPath < 0 || static_cast<size_t>(nPath) >= sizeof acPath) {
    LAKE_vLog("Lake chart: font path %s%s is too long", pcFolder, pEntry->acFile);
    return clError_FontFileIo;
  }
  FILE *pf = db_fopen(acPath, "rb");
  if (pf == nullptr) {
    LAKE_vLog("Lake chart: font file %s cannot be opened", acPath);
    return clError_FontFileIo;
  }
  U8 aucLength[4];
  const bool bLength = std::fread(aucLength, 1, 4, pf) == 4;
  const S32 length = bLength ? LittleS32(aucLength) : 0;
  if (length < 4) {
    std::fclose(pf);
    LAKE_vLog("Lake chart: font file %s gives no length", acPath);
    return clError_FontFileIo;
  }
  auto *pucFile = static_cast<U8 *>(cl_malloc(static_cast<U32>(length)));
  if (pucFile == nullptr) {
    std::fclose(pf);
    return clError_TextMemAlloc;
  }
  const size_t got = std::fread(pucFile, 1, static_cast<size_t>(length), pf);
  std::fclose(pf);
  const S32 n = LittleS32(pucFile);
  const S64 s64Head = static_cast<S64>(kRecordBytes) * n + 4;
  if (got != static_cast<size_t>(length) || n < 0 || s64Head > length) {
    LAKE_vLog("Lake chart: font file %s holds %zu of %d bytes for %d glyphs", acPath, got, length, n);
    cl_free(pucFile);
    return clError_FontFileIo;
  }
  const auto u32PixelBytes = static_cast<U32>(length - s64Head);
  auto *pucPixels = static_cast<U8 *>(cl_malloc(u32PixelBytes > 0 ? u32PixelBytes : 1));
  if (pucPixels == nullptr) {
    cl_free(pucFile);
    return clError_TextMemAlloc;
  }
  std::memcpy(pucPixels, pucFile + s64Head, u32PixelBytes);
  FillSlots(pImages, pucFile + 4, n, u32PixelBytes);
  cl_free(pucFile);
  pImages->pGlyphPixels = pucPixels;
  pImages->u32PixelBytes = u32PixelBytes;
  pImages->u8CurrentSize = static_cast<U8>(size);
  return clError_Success;
}

BOOLEAN TextImagesAreValid(const TextImages *pImages) { return pImages != nullptr && pImages->pGlyphPixels != nullptr; }

void TextImagesDestroy(TextImages *pImages) {
  ReleaseGlyphs(pImages);
  if (pImages->pFonts != nullptr) cl_free(pImages->pFonts);
  pImages->pFonts = nullptr;
  pImages->nFonts = 0;
}

void TextRender(TextImages *pImages, ClIndexedBitmap *pBitmap, const char *pcText, S32 length, BOOLEAN bCentred,
                S32 x, S32 y, S32 angle, S32, U32 u32Colour, U32 u32Outline) {
  if (!TextImagesAreValid(pImages) || pcText == nullptr || length <= 0) return;
  // A full palette draws with index 0.
  S32 index = 0;
  PaletteColorAdd(&pBitmap->palette, u32Colour, &index);
  S32 w = 0, h = 0;
  Measure(pImages, pcText, length, &w, &h);
  const S32 pivotRow = pBitmap->iHeight - y;
  const S32 startX = bCentred ? x - w / 2 : x;
  const S32 startRow = pivotRow + h / 2;
  if (u32Outline != 0) {
    S32 outline = 0;
    PaletteColorAdd(&pBitmap->palette, u32Outline, &outline);
    static constexpr S32 kMoves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &m : kMoves) {
      DrawText(pImages, x, pivotRow, pBitmap, angle, startX + m[0], startRow + m[1], pcText, length,
               static_cast<U8>(outline));
    }
  }
  DrawText(pImages, x, pivotRow, pBitmap, angle, startX, startRow, pcText, length, static_cast<U8>(index));
}

void DrawText(const TextImages *pImages, S32 pivotX, S32 pivotRow, ClIndexedBitmap *pBitmap, S32 angle, S32 startX,
              S32 startRow, const char *pcText, S32 length, U8 u8Index) {
  if (!TextImagesAreValid(pImages) || pBitmap->pPixels == nullptr) return;
  const bool bTurned = angle != 0;
  const S32 a = ((angle * 256 / 180) * 804) >> 8;
  const S32 c = bTurned ? FxCos(static_cast<S16>(a)) : 256, s = bTurned ? FxSin(static_cast<S16>(a)) : 0;
  S32 row = startRow;
  S32 i = 0;
  while (i < length) {
    S32 end = i;
    S32 lineH = 0;
    while (end < length && pcText[end] != '\n') {
      const S32 gh = Glyph(pImages, pcText[end]).nHeight;
      lineH = gh > lineH ? gh : lineH;
      ++end;
    }
    row -= lineH;
    S32 x = startX;
    for (S32 k = i; k < end; ++k) {
      const CL_GLYPH_SLOT &g = Glyph(pImages, pcText[k]);
      DrawGlyph(pImages, g, pBitmap, x, row, pivotX, pivotRow, c, s, bTurned, u8Index);
      x += g.nWidth;
    }
    i = end + 1;
  }
}
