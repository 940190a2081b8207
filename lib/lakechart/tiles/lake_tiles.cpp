// Tile files: records (cell id, length, compressed bytes), index nodes of count + 1 (key, offset) pairs and a
// header at a fixed distance from the end. Everything in them comes from the card: node counts, offsets, lengths
// and tile sizes are checked before use, and a walk never runs past the end of the file.
#include "lakechart/tiles/lake_tiles.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_lib.h"
#include "lakechart/lake_services.h"
#include "lakechart/tiles/lake_tilefile.h"

S32 ShowContourLines = 1, ShowDepthColors = 1, HighlightDepth = 0, HighlightDepthRange = 0;
S32 ImageWidth = 0, ImageHeight = 0;
S32 LevUsed = -1;
FILE *FidIndex = nullptr;
FILE *FidIndexCT = nullptr;
S32 LZOerror = 0;
U32 totdecomptime = 0;
U32 TilesDecoded = 0;
ImageTile *pTRQTileBuffer[TRQ_TILE_CACHE_SLOTS];
U32 lastUse = 0;
MnMxL SubFileBounds[32];
S32 nSubFiles = 0;
U8 *TextInImageBuffer = nullptr;
S32 nTextInImage = 0;

namespace {

constexpr S32 kTagIndex = TILE_TAG_INDEX, kTagTile = 12, kTagBounds = 13, kTagText = TILE_TAG_TEXT;
constexpr S32 kMaxTileSide = 4096;

TileFile s_image;  // FidIndex
TileFile s_text;   // FidIndexCT
S32 s_nLastLevel = -1;
S32 s_nTextLevel = -1;
U8 s_imageLetter = 0;

// Reads the 24-byte tile header 292 bytes before the end; false (logged) for a file that cannot be walked.
bool ReadTileHeader(TileFile *pFile, const char *pcPath) {
  U8 auc[24];
  pFile->lSize = SizeOf(pFile->pf, pFile->bCached);
  if (!pFile->Read(pFile->lSize - TILE_FILE_HEADER_FROM_END, auc, sizeof auc, kTagIndex)) {
    LAKE_vLog("Lake chart: %s has no tile header", pcPath);
    return false;
  }
  pFile->width = LittleS32(auc);
  pFile->height = LittleS32(auc + 4);
  pFile->count = LittleS32(auc + 8);
  pFile->depth = LittleS32(auc + 12);
  pFile->root = LittleS32(auc + 16);
  if (pFile->count < 1 || pFile->count > MAX_INDEX_KEYS || pFile->depth < 1) {
    LAKE_vLog("Lake chart: %s refused: %d keys per index node, index depth %d", pcPath, pFile->count, pFile->depth);
    return false;
  }
  return true;
}

S32 DecodeBytes(U8 *pDest, S32 destinationSize, const U8 *pSource, S32 sourceLength) {
  if (InitLZO() == 0 || destinationSize <= 0 || sourceLength <= 0) return 0;
  auto *pTemp = static_cast<U8 *>(cl_malloc(static_cast<U32>(destinationSize)));
  if (pTemp == nullptr) return 0;
  const U32 u32Start = LAKE_u32ClockMs();
  lzo_uint out = static_cast<lzo_uint>(destinationSize);
  LZOerror = lzo1x_decompress_safe(pSource, static_cast<lzo_uint>(sourceLength), pTemp, &out, nullptr);
  S32 n = 0;
  if (LZOerror == LZO_E_OK && out > 0) n = DeCompressByteArray(pTemp, static_cast<S32>(out), pDest, destinationSize);
  cl_free(pTemp);
  if (Dbug != 0) totdecomptime += LAKE_u32ClockMs() - u32Start;
  return n;
}

// Reads and decodes the cell's tile: the record filled, or null with the status (1 bad tile, 2 no memory).
ImageTile *LoadTile(const TileFile &f, long lData, S32 length, S32 cell, S32 level, U8 letter, void *pContour,
                    S32 *pStatus) {
  const S32 w = f.width, h = f.height;
  if (w <= 0 || h <= 0 || w > kMaxTileSide || h > kMaxTileSide || length <= 0) {
    LAKE_vLog("Lake chart: tile %d of level %d refused: %d x %d pixels, %d bytes", cell, level, w, h, length);
    *pStatus = 1;
    return nullptr;
  }
  auto *pPacked = static_cast<U8 *>(cl_malloc(static_cast<U32>(length)));
  if (pPacked == nullptr) {
    *pStatus = 2;
    return nullptr;
  }
  if (!f.Read(lData, pPacked, static_cast<size_t>(length), kTagTile)) {
    cl_free(pPacked);
    *pStatus = 1;
    return nullptr;
  }
  const U32 u32Bytes = ImageTileBytes(w, h);
  auto *pTile = static_cast<ImageTile *>(cl_malloc(u32Bytes));
  if (pTile == nullptr) {
    cl_free(pPacked);
    *pStatus = 2;
    return nullptr;
  }
  std::memset(pTile, 0, IMAGE_TILE_HEAD);
  U8 *pImage = ImageTileImage(pTile);
  const S32 n = DecodeBytes(pImage, static_cast<S32>(u32Bytes) - IMAGE_TILE_HEAD, pPacked, length);
  cl_free(pPacked);
  // The decoded image must be the 8-bit bitmap the header announces, every pixel of it written.
  if (n < BMP_PIXEL_OFFSET + w * h || LittleS32(pImage + 18) != w || LittleS32(pImage + 22) != h ||
      (pImage[28] | pImage[29] << 8) != 8) {
    LAKE_vLog("Lake chart: tile %d of level %d does not decode to a %d x %d image (%d bytes)", cell, level, w, h, n);
    cl_free(pTile);
    *pStatus = 1;
    return nullptr;
  }
  pTile->width = w;
  pTile->height = h;
  pTile->heights[0] = pTile->heights[1] = h;
  pTile->cellId = cell;
  pTile->level = level;
  pTile->subFile = letter;
  GetGridBounds(cell, &pTile->bounds);
  pTile->bounds64 = {pTile->bounds.minx * 64, pTile->bounds.miny * 64, pTile->bounds.maxx * 64,
                     pTile->bounds.maxy * 64};
  const CL_POINT nw = WorldPointToImagePoint({pTile->bounds.minx, pTile->bounds.maxy});
  const CL_POINT se = WorldPointToImagePoint({pTile->bounds.maxx, pTile->bounds.miny});
  pTile->imageX = nw.x;
  pTile->imageY = nw.y;
  pTile->imageWidth = se.x - nw.x;
  pTile->imageHeight = se.y - nw.y;
  std::memcpy(pTile->palette, pImage + 54, sizeof pTile->palette);
  pTile->pPixels = pImage + BMP_PIXEL_OFFSET;
  pTile->colourCount = GetLeastUsedPaletteEntry(pTile);
  ++TilesDecoded;
  ProcessVantrelCrossingPoints(pTile, pContour);
  return pTile;
}

void TilePath(char *pc, size_t n, S32 level, U8 letter) {
  std::snprintf(pc, n, "%s%s%d%c.bin", TRQPath, MapPrefix, GridDefs[level].id, letter);
}

// Image size, centre and scale of a request.
void StoreGeometry(S32 w, S32 h, S32 cx, S32 cy, double mpp) {
  ImageWidth = w;
  ImageHeight = h;
  QVImageCenterWorld = {cx, cy};
  QVImageCenterWorld_100 = {cx * 100, cy * 100};
  QVImageCenter = {w / 2, h / 2};
  MetersPerPixel = mpp;
  MetersPerPixel_100000 = static_cast<S32>(mpp * 100000);
}

}  // namespace

U32 ImageTileBytes(S32 width, S32 height) {
  const U32 x = static_cast<U32>(width) * static_cast<U32>(height) + 2218;
  return x + x % 4;
}

void DecodeTextRec(const U8 *p, ChartTextRecord *pOut) {
  for (int k = 0; k < 6; ++k) pOut->field[k] = static_cast<S16>(p[2 * k] | p[2 * k + 1] << 8);
}

S32 GetTRQImageInit(S32 imageWidth, S32 imageHeight, S32 centreX, S32 centreY, double metresPerPixel, S32 forcedLevel,
                    U8 subFileLetter, S32, S32 wantDepthColors, S32 wantContourLines, S32 highlightDepth,
                    S32 highlightDepthRange, CL_POINT *pCursor) {
  StoreGeometry(imageWidth, imageHeight, centreX, centreY, metresPerPixel);
  ShowContourLines = wantContourLines;
  ShowDepthColors = wantDepthColors;
  HighlightDepth = highlightDepth;
  HighlightDepthRange = highlightDepthRange;
  S32 p = forcedLevel >= 0 ? forcedLevel : GetClosestScaleIndex(metresPerPixel);
  p = std::max(p, 1);
  GetTRQImageTerminate();
  if (p >= NumGrids || p >= MAX_GRID_DEFS) {
    nGridCol = 0;
    return 0;
  }
  if (p != s_nLastLevel) {
    ClearReadBuffer(FALSE, -1);
    s_nLastLevel = p;
  }
  SetGridVals(p);
  *pCursor = {WestStart(QVImageBounds) - GridWidth, SouthStart(QVImageBounds)};
  LevUsed = GridDefs[p].id;
  s_imageLetter = subFileLetter;
  char acPath[192];
  TilePath(acPath, sizeof acPath, p, subFileLetter);
  FidIndex = db_fopen2(acPath, "rb");
  s_image = TileFile{};
  s_image.pf = FidIndex;
  s_image.bCached = true;
  if (FidIndex == nullptr || !ReadTileHeader(&s_image, acPath)) {
    nGridCol = 0;
    return 0;
  }
  return 1;
}

ImageTile *GetTRQImageTile(CL_POINT *pCursor, S32 level, void *pContour, S32 *pStatus) {
  *pStatus = 0;
  if (FidIndex == nullptr || nGridCol <= 0) return nullptr;
  S32 cell = 0, length = 0;
  long lData = 0;
  if (!NextCell(s_image, QVImageBounds, pCursor, &cell, &lData, &length)) return nullptr;
  ImageTile *pTile = LoadTile(s_image, lData, length, cell, level, s_imageLetter, pContour, pStatus);
  if (pTile == nullptr) return nullptr;
  pTile->cursorX = pCursor->x;
  pTile->cursorY = pCursor->y;
  return pTile;
}

void GetTRQImageTerminate(void) {
  if (FidIndex != nullptr) db_fclose(FidIndex);
  FidIndex = nullptr;
  s_image = TileFile{};
}

ImageTile *GetTRQImageTileFromScaleAndID(S32 level, S32 cellId, void *pContour, S32 *pStatus, BOOLEAN bUseCache) {
  *pStatus = 0;
  if (level < 0 || level >= NumGrids || level >= MAX_GRID_DEFS) {
    *pStatus = 2;
    return nullptr;
  }
  SetGridVals(level);
  if (nGridCol <= 0 || cellId < 0 || cellId >= nGridCol * nGridRow) {
    *pStatus = 2;
    return nullptr;
  }
  if (bUseCache) {
    if (ImageTile *pHit = GetTileFromBuffer(level, cellId)) return pHit;
  }
  MnMxL b;
  GetGridBounds(cellId, &b);
  for (U8 letter = 'A'; letter <= MaxSubFileID; ++letter) {
    if (!ImageBoundsInFileBounds(level, &letter, 0)) continue;
    char acPath[192];
    TilePath(acPath, sizeof acPath, level, letter);
    TileFile f;
    f.pf = db_fopen(acPath, "rb");
    if (f.pf == nullptr) continue;
    S32 jump = 0, length = 0;
    long lData = 0;
    const bool bFound = ReadTileHeader(&f, acPath) && FindRecord(f, FindRun(f, cellId, &jump), cellId, &lData, &length);
    if (!bFound) {
      std::fclose(f.pf);
      continue;
    }
    ImageTile *pTile = LoadTile(f, lData, length, cellId, level, letter, pContour, pStatus);
    std::fclose(f.pf);
    if (pTile != nullptr && bUseCache) AddTileToBuffer(pTile);
    return pTile;
  }
  *pStatus = 1;
  return nullptr;
}

BOOLEAN ImageBoundsInFileBounds(S32 level, U8 *pLetter, S32) {
  if (level != CurSubFileLev) {
    nSubFiles = 0;
    CurSubFileLev = level;
    char acPath[192];
    if (level >= 0 && level < MAX_GRID_DEFS) {
      std::snprintf(acPath, sizeof acPath, "%s%s%dX.bin", TRQPath, MapPrefix, GridDefs[level].id);
      if (FILE *pf = db_fopen2(acPath, "rb")) {
        U8 auc[512];
        const size_t n = db_fread(auc, kTagBounds, sizeof auc, pf);
        db_fclose(pf);
        nSubFiles = static_cast<S32>(n / 16);
        for (S32 k = 0; k < nSubFiles; ++k) {
          SubFileBounds[k] = {LittleS32(auc + 16 * k), LittleS32(auc + 16 * k + 4), LittleS32(auc + 16 * k + 8),
                              LittleS32(auc + 16 * k + 12)};
        }
      }
    }
  }
  if (nSubFiles == 0) return FALSE;
  const S32 k = *pLetter - 'A';
  if (k < 0 || k >= nSubFiles) {
    *pLetter = MaxSubFileID;
    return FALSE;
  }
  return BoundsInBound(&SubFileBounds[k], &QVImageBounds, 1);
}

S32 InitLZO(void) {
  static const S32 s_nInit = lzo_init();
  LZOerror = s_nInit;
  return s_nInit == LZO_E_OK ? 1 : 0;
}

S32 DecompressTile(U8 *pDest, S32 destinationSize, const U8 *pSource, S32 sourceLength) {
  return DecodeBytes(pDest, destinationSize, pSource, sourceLength) > 0 ? 1 : 0;
}

S32 DeCompressByteArray(const U8 *pSource, S32 sourceLength, U8 *pDest, S32 destinationSize) {
  S32 in = 0, out = 0;
  while (in < sourceLength) {
    const S32 c = static_cast<S8>(pSource[in++]);
    if (c > 0) {
      if (c > sourceLength - in || c > destinationSize - out) return 0;
      std::memcpy(pDest + out, pSource + in, static_cast<size_t>(c));
      in += c;
      out += c;
    } else {
      if (in >= sourceLength || -c > destinationSize - out) return 0;
      std::memset(pDest + out, pSource[in++], static_cast<size_t>(-c));
      out += -c;
    }
  }
  return out;
}

S32 DecompressBinaryRecord(U8 *pDest, S32 destinationSize, const U8 *pSource, S32 sourceLength) {
  if (InitLZO() == 0 || destinationSize <= 0 || sourceLength <= 0) return 0;
  lzo_uint out = static_cast<lzo_uint>(destinationSize);
  LZOerror = lzo1x_decompress_safe(pSource, static_cast<lzo_uint>(sourceLength), pDest, &out, nullptr);
  return LZOerror == LZO_E_OK ? static_cast<S32>(out) : 0;
}

void AddTileToBuffer(ImageTile *pTile) {
  S32 slot = -1;
  for (S32 k = pTRQTileBuffer[0] != nullptr ? 1 : 0; k < TRQ_TILE_CACHE_SLOTS && slot < 0; ++k) {
    if (pTRQTileBuffer[k] == nullptr) slot = k;
  }
  if (slot < 0) {
    // Slot 0 keeps its first tile: the least recently used of the others goes.
    slot = 1;
    for (S32 k = 2; k < TRQ_TILE_CACHE_SLOTS; ++k) {
      if (pTRQTileBuffer[k]->lastUse < pTRQTileBuffer[slot]->lastUse) slot = k;
    }
    cl_free(pTRQTileBuffer[slot]);
  }
  pTRQTileBuffer[slot] = pTile;
  pTile->lastUse = lastUse++;
}

ImageTile *GetTileFromBuffer(S32 level, S32 cellId) {
  for (ImageTile *p : pTRQTileBuffer) {
    if (p != nullptr && p->level == level && p->cellId == cellId) {
      p->lastUse = lastUse++;
      return p;
    }
  }
  return nullptr;
}

void ClearTileBuffer(void) {
  for (ImageTile *&p : pTRQTileBuffer) {
    if (p != nullptr) cl_free(p);
    p = nullptr;
  }
  lastUse = 0;
}

void AllocateImageTileBuffer(S32 nSlots) {
  if (pImageTileBuffer != nullptr) return;
  MAXBUFFEREDIMAGETILES = nSlots;
  nImageTileSlots = 0;
  const U64 u64Bytes = static_cast<U64>(std::max(nSlots, 0)) * IMAGE_TILE_SLOT_BYTES;
  if (u64Bytes == 0 || u64Bytes >= 0xFFFFFFFFu || !cl_chkmalloc(static_cast<U32>(u64Bytes))) return;
  pImageTileBuffer = static_cast<U8 *>(cl_malloc(static_cast<U32>(u64Bytes)));
  if (pImageTileBuffer == nullptr) return;
  std::memset(pImageTileBuffer, 0, static_cast<size_t>(u64Bytes));
  nImageTileSlots = nSlots;
}

void ClearImageTileBuffer(void) {
  if (pImageTileBuffer == nullptr) return;
  for (S32 k = 0; k < nImageTileSlots; ++k) {
    const S32 zero = 0;
    std::memcpy(pImageTileBuffer + static_cast<size_t>(k) * IMAGE_TILE_SLOT_BYTES + offsetof(ImageTile, level), &zero,
                sizeof zero);
  }
}

// Decoded tiles are not kept between renders yet: the buffer answers nothing.
void AddImageTileToBuffer(ImageTile *) {}
ImageTile *GetImageTileFromBuffer(S32, S32) { return nullptr; }
void AddCTextTileToBuffer(ChartTextTile *) {}
ChartTextTile *GetCTextTileFromBuffer(S32) { return nullptr; }

S32 GetTRQCTextInit(S32 imageWidth, S32 imageHeight, S32 centreX, S32 centreY, double metresPerPixel,
                    CL_POINT *pCursor, U8 subFileLetter) {
  StoreGeometry(imageWidth, imageHeight, centreX, centreY, metresPerPixel);
  nGridCol = 0;
  GetTRQCTextTerminate();
  char acPath[192];
  std::snprintf(acPath, sizeof acPath, "%s%sctext%c.bin", TRQPath, MapPrefix, subFileLetter);
  FidIndexCT = db_fopen2(acPath, "rb");
  if (FidIndexCT == nullptr) return 0;
  s_text = TileFile{};
  s_text.pf = FidIndexCT;
  s_text.bCached = true;
  s_nTextLevel = ReadLevelHeader(&s_text, CTEXT_FILE_HEADER_FROM_END, acPath, kTagText);
  if (s_nTextLevel < 0) return 0;
  const S32 hx = static_cast<S32>(metresPerPixel * imageWidth / 2), hy = static_cast<S32>(metresPerPixel * imageHeight / 2);
  QVImageBounds = {centreX - hx - 1, centreY - hy - 1, centreX + hx + 1, centreY + hy + 1};
  *pCursor = {WestStart(QVImageBounds) - GridWidth, SouthStart(QVImageBounds)};
  TextInImageBuffer = static_cast<U8 *>(cl_malloc(TEXT_IN_IMAGE_BYTES));
  nTextInImage = 0;
  return 1;
}

ChartTextTile *GetTRQCTextTile(CL_POINT *pCursor) {
  if (FidIndexCT == nullptr || nGridCol <= 0) return nullptr;
  S32 cell = 0, length = 0;
  long lData = 0;
  if (!NextCell(s_text, QVImageBounds, pCursor, &cell, &lData, &length)) return nullptr;
  auto *pTile = static_cast<ChartTextTile *>(cl_malloc(static_cast<U32>(sizeof(ChartTextTile)) + static_cast<U32>(length)));
  if (pTile == nullptr) return nullptr;
  if (length > 0 && !s_text.Read(lData, ChartTextRecords(pTile), static_cast<size_t>(length), kTagText)) {
    cl_free(pTile);
    return nullptr;
  }
  pTile->cellId = cell;
  pTile->subFile = 0;
  pTile->nRecords = length / 12;
  pTile->cursorX = pCursor->x;
  pTile->cursorY = pCursor->y;
  GetGridBounds(cell, &pTile->bounds);
  return pTile;
}

void GetTRQCTextTerminate(void) {
  if (FidIndexCT != nullptr) db_fclose(FidIndexCT);
  FidIndexCT = nullptr;
  s_text = TileFile{};
  if (TextInImageBuffer != nullptr) cl_free(TextInImageBuffer);
  TextInImageBuffer = nullptr;
  nTextInImage = 0;
}
