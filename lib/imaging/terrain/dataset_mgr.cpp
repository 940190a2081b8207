#include "imaging/terrain/dataset_mgr.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/dam_tree.h"
#include "imaging/terrain/lstring.h"

DatasetMgr gDatasetMgr = {};
char gDatasetFileName[DATASET_PATH_BYTES] = {};

namespace {

// Little-endian fields of the header file, read one by one.
struct Fields {
  const U8 *p;
  U16 u16(size_t at) const { return static_cast<U16>(p[at] | p[at + 1] << 8); }
  U32 u32(size_t at) const {
    return static_cast<U32>(p[at]) | static_cast<U32>(p[at + 1]) << 8 | static_cast<U32>(p[at + 2]) << 16 |
           static_cast<U32>(p[at + 3]) << 24;
  }
  float f32(size_t at) const {
    const U32 v = u32(at);
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
  }
  double f64(size_t at) const {
    const U64 v = static_cast<U64>(u32(at)) | static_cast<U64>(u32(at + 4)) << 32;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  DamBounds bounds(size_t at) const {
    DamBounds b;
    std::memcpy(b.unused, p + at, 8);
    b.rect = {f64(at + 8), f64(at + 16), f64(at + 24), f64(at + 32)};
    return b;
  }
};

bool versionAccepted(const U8 *v) { return std::memcmp(v, "DNV", 3) == 0 && std::memcmp(v, "DNV200a0", 8) >= 0; }

bool readAt(FILE *f, U64 at, U8 *to, size_t n) {
  return at <= 0x7FFFFFFFu && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(to, 1, n, f) == n;
}

bool inside(const DamRect &r, double x, double y) { return r.west <= x && x <= r.east && r.south <= y && y <= r.north; }

bool overlaps(const DamRect &a, const DamRect &b) {
  return std::fmax(a.west, b.west) < std::fmin(a.east, b.east) &&
         std::fmax(a.south, b.south) < std::fmin(a.north, b.north);
}

bool validTile(const DatasetMgr *mgr, S32 n) { return n >= 0 && n < mgr->tileCount && n < DATASET_MAX_TILES; }

// The tiles of super-tile s: first index and count (checked against the tile table when the dataset opened).
void superRange(const DatasetMgr *mgr, S32 s, S32 *first, S32 *count) {
  const SuperTileInfo &st = mgr->superTiles[s];
  *first = static_cast<S32>(st.firstTileBase + st.firstTileOffset);
  *count = st.tileCount;
}

bool superUsable(const DatasetMgr *mgr, S32 s) { return mgr->superTiles[s].tileCount != 0; }

void fillFix(TileFixInfo *fix, const DamRect &r, float minHeight, float maxHeight) {
  fix->west = DamFixed_FromFloat(static_cast<float>(r.west));
  fix->south = DamFixed_FromFloat(static_cast<float>(r.south));
  fix->east = DamFixed_FromFloat(static_cast<float>(r.east));
  fix->north = DamFixed_FromFloat(static_cast<float>(r.north));
  fix->minHeight = DamFixed_FromFloat(minHeight);
  fix->maxHeight = DamFixed_FromFloat(maxHeight);
  fix->ready = 1;
}

S32 refuse(DatasetMgr *mgr, FILE *f, const char *path, const char *why) {
  iit_vLog("Terrain dataset %s refused: %s", path, why);
  std::fclose(f);
  mgr->tileCount = 0;
  mgr->superTileCount = 0;
  mgr->isOpen = 0;
  return 0;
}

void takeHeader(DatasetMgr *mgr, const U8 *raw) {
  const Fields h = {raw};
  mgr->bounds = h.bounds(0);
  std::memcpy(mgr->version, raw + 40, 8);
  mgr->originX = h.f64(48);
  mgr->originY = h.f64(56);
  mgr->minHeight = h.f32(64);
  mgr->maxHeight = h.f32(68);
  mgr->words[0] = h.u32(72);
  mgr->words[1] = h.u32(76);
  mgr->resolution = h.f64(80);
  mgr->headerTileCount = static_cast<S32>(h.u32(88));
  mgr->formatWord = h.u16(92);
  mgr->contentWord = h.u16(94);
  mgr->superTileColumns = h.u16(96);
  mgr->superTileRows = h.u16(98);
  mgr->tileTableOffset = h.u32(100);
  mgr->tileRefTableOffset = h.u32(104);
  mgr->superTileTableOffset = h.u32(108);
}

}  // namespace

void DatasetMgr_DatasetMgr(DatasetMgr *mgr) { std::memset(mgr, 0, sizeof *mgr); }

void DatasetMgr_Destructor(DatasetMgr *mgr) { DatasetMgr_CloseDataset(mgr); }

void DatasetMgr_InitDatasetInfo(DatasetMgr *mgr) {
  std::memset(&mgr->bounds, 0, sizeof mgr->bounds);
  std::memset(mgr->version, 0, sizeof mgr->version);
  mgr->originX = mgr->originY = 0;
  mgr->minHeight = mgr->maxHeight = 0;
  mgr->words[0] = mgr->words[1] = 0;
  mgr->resolution = 0;
  mgr->headerTileCount = 0;
  mgr->formatWord = mgr->contentWord = 0;
  mgr->superTileColumns = mgr->superTileRows = 0;
  mgr->tileTableOffset = mgr->tileRefTableOffset = mgr->superTileTableOffset = 0;
  mgr->fixedOriginX = mgr->fixedOriginY = 0;
  std::memset(mgr->superTileFix, 0, sizeof mgr->superTileFix);
}

S32 DatasetMgr_OpenDataset(DatasetMgr *mgr, const char *path) {
  if (mgr->isOpen) DatasetMgr_CloseDataset(mgr);
  DatasetMgr_InitDatasetInfo(mgr);
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    iit_vLog("Terrain dataset %s does not open", path);
    mgr->tileCount = 0;
    return 0;
  }
  LString whole, folder, name;
  LString_LString2(&whole, path);
  LString_LString(&folder);
  LString_LString(&name);
  LString_SplitFilePath(&whole, &folder, &name);
  const S32 folderLength = LString_Length(&folder);
  const bool fits = folderLength < DATASET_PATH_BYTES;
  if (fits) std::memcpy(mgr->dataPath, LString_StrPtr(&folder), static_cast<size_t>(folderLength) + 1);
  for (LString *s : {&whole, &folder, &name}) LString_Destructor(s);
  if (!fits) return refuse(mgr, f, path, "folder name too long");

  U8 raw[DATASET_HEADER_BYTES];
  if (!readAt(f, 0, raw, sizeof raw)) return refuse(mgr, f, path, "header cut short");
  takeHeader(mgr, raw);
  if (!versionAccepted(raw + 40)) return refuse(mgr, f, path, "version not accepted");
  mgr->fixedOriginX = DamFixed_FromFloat(static_cast<float>(mgr->originX));
  mgr->fixedOriginY = DamFixed_FromFloat(static_cast<float>(mgr->originY));
  if (mgr->headerTileCount < 0 || mgr->headerTileCount >= DATASET_MAX_TILES) {
    return refuse(mgr, f, path, "16,384 tiles or more");
  }
  const S64 superCount = static_cast<S64>(mgr->superTileColumns) * mgr->superTileRows;
  // The super-tile table has room for 4,096 records.
  if (superCount > DATASET_MAX_SUPERTILES) return refuse(mgr, f, path, "more than 4,096 super-tiles");
  mgr->tileCount = mgr->headerTileCount;
  std::memset(mgr->tiles, 0, sizeof mgr->tiles);
  mgr->loadedTileCount = 0;
  std::memset(mgr->tileFix, 0, sizeof(TileFixInfo) * static_cast<size_t>(mgr->tileCount));

  for (S32 i = 0; i < mgr->tileCount; ++i) {
    U8 r[80];
    if (!readAt(f, mgr->tileTableOffset + 80ull * i, r, sizeof r)) return refuse(mgr, f, path, "tile table cut short");
    const Fields t = {r};
    TileInfo &info = mgr->tileInfo[i];
    std::memcpy(info.name, r, 16);
    info.name[15] = '\0';  // at most 15 characters
    info.bounds = t.bounds(16);
    info.minHeight = t.f32(56);
    info.maxHeight = t.f32(60);
    info.gridStep = t.f64(64);
    info.gridSize = t.u16(72);
    info.stageCount = t.u16(74);
    info.dataSize = t.u32(76);
  }
  for (S32 i = 0; i < mgr->tileCount; ++i) {
    U8 r[8];
    if (!readAt(f, mgr->tileRefTableOffset + 8ull * i, r, sizeof r)) {
      return refuse(mgr, f, path, "tile reference table cut short");
    }
    const Fields t = {r};
    mgr->tileRefs[i] = {t.u16(0), t.u16(2), t.u32(4)};
    // References are used only with super-tiles; then they must name one.
    if (superCount > 0 && mgr->tileRefs[i].superTile >= superCount) {
      return refuse(mgr, f, path, "a tile reference names a super-tile outside the grid");
    }
  }
  mgr->superTileCount = static_cast<S32>(superCount);
  for (S32 i = 0; i < superCount; ++i) {
    U8 r[64];
    if (!readAt(f, mgr->superTileTableOffset + 64ull * i, r, sizeof r)) {
      return refuse(mgr, f, path, "super-tile table cut short");
    }
    const Fields t = {r};
    SuperTileInfo &st = mgr->superTiles[i];
    st.bounds = t.bounds(0);
    std::memcpy(st.name, r + 40, 8);
    st.minHeight = t.f32(48);
    st.maxHeight = t.f32(52);
    st.firstTileOffset = t.u16(56);
    st.tileCount = t.u16(58);
    st.firstTileBase = t.u32(60);
    const U64 first = static_cast<U64>(st.firstTileBase) + st.firstTileOffset;
    if (st.tileCount != 0 && first + st.tileCount > static_cast<U64>(mgr->tileCount)) {
      return refuse(mgr, f, path, "a super-tile's tiles lie outside the tile table");
    }
  }
  mgr->isOpen = 1;
  std::snprintf(gDatasetFileName, sizeof gDatasetFileName, "%s", path);
  std::fclose(f);
  return 1;
}

void DatasetMgr_ReleaseAllTileInfo(DatasetMgr *mgr) {
  for (S32 n = 0; n < DATASET_MAX_TILES && mgr->loadedTileCount > 0; ++n) {
    if (mgr->tiles[n]) DatasetMgr_ReleaseTile(mgr, n);
  }
}

void DatasetMgr_CloseDataset(DatasetMgr *mgr) {
  if (!mgr->isOpen) return;
  DatasetMgr_ReleaseAllTileInfo(mgr);
  gDatasetFileName[0] = '\0';
  mgr->isOpen = 0;
}

S32 DatasetMgr_ReadDatasetBounds(DatasetMgr *, const char *path, DamBounds *bounds) {
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    iit_vLog("Terrain dataset %s does not open", path);
    return 0;
  }
  U8 raw[DATASET_HEADER_BYTES];
  const bool ok = readAt(f, 0, raw, sizeof raw) && versionAccepted(raw + 40);
  std::fclose(f);
  if (!ok) {
    iit_vLog("Terrain dataset %s: header cut short or version not accepted", path);
    return 0;
  }
  *bounds = Fields{raw}.bounds(0);
  return 1;
}

S32 DatasetMgr_FindTileByPos(DatasetMgr *mgr, const double point[2]) {
  const double x = point[0], y = point[1];
  if (!inside(mgr->bounds.rect, x + mgr->originX, y + mgr->originY)) return -1;
  auto search = [&](S32 first, S32 count) {
    for (S32 n = first; n < first + count; ++n) {
      if (inside(mgr->tileInfo[n].bounds.rect, x, y)) return n;
    }
    return -1;
  };
  if (mgr->superTileCount == 0) return search(0, mgr->tileCount);
  for (S32 s = 0; s < mgr->superTileCount; ++s) {
    if (!superUsable(mgr, s) || !inside(mgr->superTiles[s].bounds.rect, x, y)) continue;
    S32 first, count;
    superRange(mgr, s, &first, &count);
    const S32 n = search(first, count);
    if (n >= 0) return n;
  }
  return -1;
}

S32 DatasetMgr_GetTilesInRect(DatasetMgr *mgr, const DamBounds *rect, S32 kind, S32 *list, S32 capacity) {
  DamRect r = rect->rect;
  if (kind == 0) {
    const double ox = static_cast<float>(mgr->originX), oy = static_cast<float>(mgr->originY);
    r = {r.west - ox, r.south - oy, r.east - ox, r.north - oy};
  } else if (kind != 1) {
    return -1;
  }
  S32 count = 0;
  auto collect = [&](S32 first, S32 n) {
    for (S32 t = first; t < first + n && count < capacity; ++t) {
      if (overlaps(mgr->tileInfo[t].bounds.rect, r)) list[count++] = t;
    }
  };
  if (mgr->superTileCount == 0) {
    collect(0, mgr->tileCount);
    return count;
  }
  for (S32 s = 0; s < mgr->superTileCount && count < capacity; ++s) {
    if (!superUsable(mgr, s) || !overlaps(mgr->superTiles[s].bounds.rect, r)) continue;
    S32 first, n;
    superRange(mgr, s, &first, &n);
    collect(first, n);
  }
  return count;
}

S32 DatasetMgr_GetTileSuperTileId(DatasetMgr *mgr, S32 n) {
  if (mgr->superTileCount == 0 || !validTile(mgr, n)) return -1;
  return mgr->tileRefs[n].superTile;
}

void DatasetMgr_InitTileInfoFix(DatasetMgr *mgr, S32 n) {
  if (!validTile(mgr, n)) return;
  const TileInfo &t = mgr->tileInfo[n];
  fillFix(&mgr->tileFix[n], t.bounds.rect, t.minHeight, t.maxHeight);
}

void DatasetMgr_InitSupertileInfoFix(DatasetMgr *mgr, S32 n) {
  if (n < 0 || n >= mgr->superTileCount) return;
  const SuperTileInfo &s = mgr->superTiles[n];
  fillFix(&mgr->superTileFix[n], s.bounds.rect, s.minHeight, s.maxHeight);
}

DamTile *DatasetMgr_GetLoadedTile(DatasetMgr *mgr, S32 n) { return validTile(mgr, n) ? mgr->tiles[n] : nullptr; }

S32 DatasetMgr_LoadTile(DatasetMgr *mgr, S32 n) {
  if (!validTile(mgr, n)) return 0;
  if (mgr->tiles[n]) return 1;
  auto *tile = static_cast<DamTile *>(iit_pvMalloc(sizeof(DamTile)));
  if (!tile) {
    iit_vLog("Terrain tile %d: no memory", n);
    return 0;
  }
  DamTile_DamTile(tile, n);
  char path[DAM_PATH_BYTES];
  U32 offset = 0;
  S32 result = DAM_ERR_FILE;
  if (DatasetMgr_GetTileFileInfo(mgr, n, path, &offset)) {
    // Extra levels carry the tile's grid step down to the dataset's resolution; beyond 23 the tile is refused.
    const double ratio = mgr->resolution != 0 ? std::round(mgr->tileInfo[n].gridStep / mgr->resolution) : 0;
    const S32 extra = !(ratio > 0) ? 0 : ratio > 24 ? 24 : static_cast<S32>(ratio);
    if (!mgr->tileFix[n].ready) DatasetMgr_InitTileInfoFix(mgr, n);
    const TileFixInfo &fix = mgr->tileFix[n];
    const damFixed extent[4] = {fix.west, fix.south, fix.east, fix.north};
    result = DamTile_LoadDamData(tile, path, offset, extra, extent);
  }
  if (result != 0) {
    DamTile_Destructor(tile);
    iit_vFree(tile);
    return 0;
  }
  mgr->tiles[n] = tile;
  ++mgr->loadedTileCount;
  return 1;
}

S32 DatasetMgr_ReleaseTile(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (!tile) return 1;
  for (U16 s = 0; s < tile->stageCount && tile->stageStatus; ++s) {
    if (tile->stageStatus[s] == 2) return 0;
  }
  DamTile_Destructor(tile);
  iit_vFree(tile);
  mgr->tiles[n] = nullptr;
  --mgr->loadedTileCount;
  return 1;
}

S32 DatasetMgr_LoadTileStage(DatasetMgr *mgr, S32 n, S32 stage) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (tile && stage >= 0 && stage < tile->stageCount && tile->stageStatus && tile->stageStatus[stage] == 3) return 1;
  return DoLoadStage(n, stage) == 0 ? 1 : 0;
}

S32 DatasetMgr_ReleaseTileStage(DatasetMgr *mgr, S32 n, S32 stage) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  return tile ? DamTile_ReleaseStage(tile, stage) : 0;
}

S32 DatasetMgr_GetTileLoadedStages(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (!tile || !tile->stageStatus) return -1;
  const S32 count = mgr->tileInfo[n].stageCount < tile->stageCount ? mgr->tileInfo[n].stageCount : tile->stageCount;
  if (count == 0 || tile->stageStatus[0] != 3) return -1;
  S32 k = 0;
  while (k + 1 < count && tile->stageStatus[k + 1] == 3) ++k;
  return k;
}

// The tile record keeps no use history: the last stage in use is the highest one loaded.
S32 DatasetMgr_GetTileLastUsedStage(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (!tile || !tile->stageStatus) return -1;
  for (S32 s = tile->stageCount - 1; s >= 0; --s) {
    if (tile->stageStatus[s] == 3) return s;
  }
  return -1;
}

U32 DatasetMgr_GetTileLoadedSize(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (!tile || !tile->stageStatus) return 0;
  U32 size = 0;
  for (S32 s = 0; s < tile->stageCount && s < 16; ++s) {
    if (tile->stageStatus[s] != 3) continue;
    for (const DamTree *tree : tile->trees) {
      if (tree) size += tree->stageDataSize[s];
    }
  }
  return size;
}

S32 DatasetMgr_GetTileBlocks(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  return tile ? tile->blockCount : 0;
}

S32 DatasetMgr_GetTileLoadedBlocks(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  return tile ? tile->loadedBlocks : 0;
}

void DatasetMgr_DiscardAllTileBlocks(DatasetMgr *mgr, S32 n) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  if (tile) DamTile_DiscardAllBlocks(tile);
}

S32 DatasetMgr_GetHMapMinMax(DatasetMgr *mgr, S32 n, float *min, float *max) {
  DamTile *tile = DatasetMgr_GetLoadedTile(mgr, n);
  return tile ? DamTile_GetHMapMinMax(tile, min, max) : 0;
}

void DatasetMgr_GetZProfile(DatasetMgr *mgr, const float *xs, const float *ys, S32 n, S32 *heights) {
  S32 loaded[DATASET_PROFILE_TILES];
  S32 count = 0;
  S32 i = 0;
  while (i < n) {
    const double point[2] = {xs[i], ys[i]};
    const S32 t = DatasetMgr_FindTileByPos(mgr, point);
    if (t < 0) {
      heights[i++] = 0;
      continue;
    }
    if (!mgr->tiles[t]) {
      if (!DatasetMgr_LoadTile(mgr, t)) break;
      if (count == DATASET_PROFILE_TILES) {
        DatasetMgr_ReleaseTile(mgr, loaded[0]);
        std::memmove(loaded, loaded + 1, sizeof(S32) * (DATASET_PROFILE_TILES - 1));
        --count;
      }
      loaded[count++] = t;
    }
    const S32 before = i;
    DamTile_GetZProfile(mgr->tiles[t], xs, ys, n, heights, &i);
    // The table's extents hold the point but the tile's triangles do not: no height there.
    if (i == before) heights[i++] = 0;
  }
  for (S32 k = 0; k < count; ++k) DatasetMgr_ReleaseTile(mgr, loaded[k]);
}

S32 DatasetMgr_GetContourLines(DatasetMgr *mgr, const DamRect *area) {
  DamBounds b = {};
  b.rect = *area;
  S32 list[DATASET_CONTOUR_TILES];
  const S32 count = DatasetMgr_GetTilesInRect(mgr, &b, 1, list, DATASET_CONTOUR_TILES);
  if (count <= 0) return 0;
  bool marked[DATASET_CONTOUR_TILES] = {};
  S32 result = 0;
  for (S32 k = 0; k < count; ++k) {
    if (!DatasetMgr_LoadTile(mgr, list[k])) {
      result = DAM_ERR_HEADER;
      break;
    }
    marked[k] = true;
  }
  for (S32 k = 0; k < count; ++k) {
    if (marked[k]) DatasetMgr_ReleaseTile(mgr, list[k]);
  }
  return result;
}
