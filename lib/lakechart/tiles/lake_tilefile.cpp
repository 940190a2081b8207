// Walking the record-and-index files.
#include "lakechart/tiles/lake_tilefile.h"

#include <algorithm>

#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_services.h"
#include "lakechart/tiles/lake_tiles.h"

bool TileFile::Read(long lOffset, void *pv, size_t n, S32 nTag) const {
  if (pf == nullptr || lOffset < 0 || lOffset > lSize || static_cast<long>(n) > lSize - lOffset) return false;
  if (bCached) {
    if (db_fseek(pf, lOffset, SEEK_SET) != 0) return false;
    return db_fread(pv, nTag, n, pf) == n;
  }
  return std::fseek(pf, lOffset, SEEK_SET) == 0 && std::fread(pv, 1, n, pf) == n;
}

long SizeOf(FILE *pf, bool bCached) {
  if (bCached) {
    if (db_fseek(pf, 0, SEEK_END) != 0) return -1;
    const long l = db_ftell(pf);
    db_fseek(pf, 0, SEEK_SET);
    return l;
  }
  if (std::fseek(pf, 0, SEEK_END) != 0) return -1;
  const long l = std::ftell(pf);
  std::fseek(pf, 0, SEEK_SET);
  return l;
}

// The offset of the record run that may hold the cell, TILE_RUN_ABSENT, or TILE_RUN_JUMP with the first present cell above it.
long FindRun(const TileFile &f, S32 wanted, S32 *pJump) {
  long off = f.root;
  U8 auc[(MAX_INDEX_KEYS + 1) * 8];
  const size_t n = static_cast<size_t>(f.count + 1) * 8;
  // At most index-depth levels, so an offset that points back cannot loop.
  for (S32 lvl = 0; lvl < f.depth; ++lvl) {
    if (off < 0 || !f.Read(off, auc, n, TILE_TAG_INDEX)) return TILE_RUN_ABSENT;
    if (wanted < LittleS32(auc)) {
      *pJump = LittleS32(auc);
      return TILE_RUN_JUMP;
    }
    long next = TILE_RUN_ABSENT;
    for (S32 k = 0; k < f.count; ++k) {
      const S32 key = LittleS32(auc + 8 * k);
      if (key > wanted) break;
      const S32 o = LittleS32(auc + 8 * k + 4);
      if (o >= 0) next = o;
    }
    off = next >= 0 && next < f.lSize ? next : TILE_RUN_ABSENT;
  }
  return off;
}

// Finds the cell's record in the run: its payload offset and length. A negative length, the end of the file or a
// short read ends the run.
bool FindRecord(const TileFile &f, long off, S32 wanted, long *pData, S32 *pLength) {
  U8 auc[8];
  while (off >= 0 && f.Read(off, auc, sizeof auc, TILE_TAG_RECORD)) {
    const S32 id = LittleS32(auc), len = LittleS32(auc + 4);
    if (len < 0) return false;
    if (id == wanted) {
      if (static_cast<long>(len) > f.lSize - off - 8) return false;
      *pData = off + 8;
      *pLength = len;
      return true;
    }
    off += 8 + static_cast<long>(len);
  }
  return false;
}

S32 WestStart(const MnMxL &b) { return GridMinX + std::max(0, (b.minx - GridMinX) / GridWidth) * GridWidth; }
S32 SouthStart(const MnMxL &b) { return GridMinY + std::max(0, (b.miny - GridMinY) / GridHeight) * GridHeight; }

// One cell east, or the next row's west end; false past the bounds or the grid on the north.
namespace {
bool Advance(const MnMxL &b, CL_POINT *pCursor) {
  pCursor->x += GridWidth;
  if (pCursor->x > b.maxx || pCursor->x >= GridMaxX) {
    pCursor->y += GridHeight;
    pCursor->x = WestStart(b);
  }
  return pCursor->y <= b.maxy && pCursor->y < GridMaxY;
}
}  // namespace

bool NextCell(const TileFile &f, const MnMxL &bounds, CL_POINT *pCursor, S32 *pCell, long *pData, S32 *pLength) {
  if (GridWidth <= 0 || GridHeight <= 0) return false;
  while (Advance(bounds, pCursor)) {
    const S32 cell = GridCellID(*pCursor);
    MnMxL b;
    if (cell < 0 || GetGridBounds(cell, &b) == 0 || !BoundsInBound(&b, &bounds, 1)) continue;
    S32 jump = 0;
    const long run = FindRun(f, cell, &jump);
    if (run == TILE_RUN_JUMP) {
      // The cells before the node's first key are absent.
      if (jump >= nGridCol * nGridRow) return false;
      *pCursor = GetGridPoint(jump);
      pCursor->x -= GridWidth;
      continue;
    }
    if (run == TILE_RUN_ABSENT) return false;
    if (FindRecord(f, run, cell, pData, pLength)) {
      *pCell = cell;
      return true;
    }
  }
  return false;
}

bool FindIdRecord(const TileFile &f, S32 wanted, long *pData, S32 *pLength) {
  S32 jump = 0;
  const long run = FindRun(f, wanted, &jump);
  return run >= 0 && FindRecord(f, run, wanted, pData, pLength);
}

bool ReadIndexHeader(TileFile *pFile, long lFromEnd, const char *pcPath, S32 nTag, S32 *pLevelId) {
  pFile->lSize = SizeOf(pFile->pf, pFile->bCached);
  U8 auc[20];
  if (!pFile->Read(pFile->lSize - lFromEnd, auc, sizeof auc, nTag)) {
    LAKE_vLog("Lake chart: %s has no header", pcPath);
    return false;
  }
  *pLevelId = LittleS32(auc);
  pFile->count = LittleS32(auc + 4);
  pFile->depth = LittleS32(auc + 8);
  pFile->root = LittleS32(auc + 12);
  return true;
}

namespace {
bool IndexUsable(const TileFile &f, const char *pcPath) {
  if (f.count >= 1 && f.count <= MAX_INDEX_KEYS && f.depth >= 1) return true;
  LAKE_vLog("Lake chart: %s refused: %d keys per index node, index depth %d", pcPath, f.count, f.depth);
  return false;
}
}  // namespace

bool ReadTextHeader(TileFile *pFile, const char *pcPath, S32 nTag) {
  S32 levelId = 0;
  return ReadIndexHeader(pFile, 20, pcPath, nTag, &levelId) && IndexUsable(*pFile, pcPath);
}

S32 ReadLevelHeader(TileFile *pFile, long lFromEnd, const char *pcPath, S32 nTag) {
  S32 levelId = 0;
  if (!ReadIndexHeader(pFile, lFromEnd, pcPath, nTag, &levelId)) return -1;
  S32 level = -1;
  for (S32 k = 0; k < NumGrids && k < MAX_GRID_DEFS; ++k) {
    if (GridDefs[k].id == levelId) level = k;
  }
  if (level < 0 || !IndexUsable(*pFile, pcPath)) return -1;
  SetGridVals(level);
  return level;
}
