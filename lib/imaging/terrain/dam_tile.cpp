// The tile object: construction, loading of the header and its tables, the refinement radii, stages and the
// tile-level height queries.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_tree.h"

namespace {

bool readAt(FILE *f, U64 position, void *to, size_t n) {
  return position <= 0x7FFFFFFFu && std::fseek(f, static_cast<long>(position), SEEK_SET) == 0 &&
         std::fread(to, 1, n, f) == n;
}

U32 le32(const U8 *p) {
  return static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
         static_cast<U32>(p[3]) << 24;
}

// ceil(v) as a radius; values beyond the type saturate.
damFixed ceilFixed(double v) {
  if (!(v < 2147483647.0)) return 0x7FFFFFFF;
  if (!(v > -2147483647.0)) return -0x7FFFFFFF;
  const S32 t = static_cast<S32>(v);
  return static_cast<double>(t) < v ? t + 1 : t;
}

void setRoot(DamTree *tree, const DamTileHeader &h, int apex, int left, int right) {
  DamNode *root = &tree->nodes[1];
  const int c[3] = {apex, left, right};
  S32 *xs[3] = {&root->apexX, &root->leftX, &root->rightX};
  S32 *ys[3] = {&root->apexY, &root->leftY, &root->rightY};
  damFixed *zs[3] = {&root->apexZ, &root->leftZ, &root->rightZ};
  for (int i = 0; i < 3; ++i) {
    *xs[i] = h.corners[c[i]].x;
    *ys[i] = h.corners[c[i]].y;
    *zs[i] = DamFixed_FromFloat(h.corners[c[i]].z);
  }
  tree->apexNormal = h.cornerNormals[apex];
  tree->leftNormal = h.cornerNormals[left];
  tree->rightNormal = h.cornerNormals[right];
  root->apexWater = root->leftWater = root->rightWater = root->splitWater = 0;
}

void freeStages(DamTile *tile) {
  iit_vFree(tile->stageRecords);
  iit_vFree(tile->stageStatus);
  tile->stageRecords = nullptr;
  tile->stageStatus = nullptr;
}

// Grid units x 8 of a point in mode 1 or 2 (after the origin is taken off).
S32 toGrid(const DamTile *tile, S64 v) {
  if (tile->spacing > 0) v = v * 8 / tile->spacing;
  return static_cast<S32>(static_cast<U32>(static_cast<U64>(v)));
}

}  // namespace

void DamTile_DamTile(DamTile *tile, S32 tileIndex) {
  if (!DamTile_sNormalTableInited) DamTile_InitNormalsTable();
  std::memset(tile, 0, sizeof *tile);
  tile->tileIndex = tileIndex;
  for (S16 &s : tile->blockSlot) s = -1;
  tile->spacing = 8;
  for (S32 t = 0; t < 2; ++t) {
    tile->trees[t] = static_cast<DamTree *>(iit_pvMalloc(sizeof(DamTree)));
    if (tile->trees[t]) {
      DamTree_DamTree(tile->trees[t], tile, t);
    } else {
      iit_vLog("Terrain tile %d: no memory for its trees", tileIndex);
    }
  }
}

void DamTile_Destructor(DamTile *tile) {
  for (DamTree *&tree : tile->trees) {
    if (!tree) continue;
    DamTree_Destructor(tree);
    iit_vFree(tree);
    tree = nullptr;
  }
  freeStages(tile);
  iit_vFree(tile->blockOffsets);
  tile->blockOffsets = nullptr;
  DamTile_DiscardAllBlocks(tile);
  iit_vFree(tile->validityMap);
  tile->validityMap = nullptr;
}

void DamTile_SetRadii(DamTile *tile, S32 extraLevels) {
  const S32 a = extraLevels > 0 ? extraLevels : 0;
  const S32 top = tile->levels + a;
  if (top > 23) return;  // refused by the loader; the table has 24 entries
  double h = static_cast<double>(static_cast<float>(DamFixed_ToFloat(tile->spacing) * 0.70710677f));
  for (S32 i = 0; i < a; ++i) h *= 0.7071067932881648;
  tile->radii[top] = ceilFixed(8 * h);
  for (S32 k = top; k >= 2; --k) {
    h *= 1.4142135381698608;
    tile->radii[k - 1] = ceilFixed(static_cast<double>(tile->radii[k]) + 8 * h);
  }
}

void DamTile_InitStageInfo(DamTile *tile, U16 count) {
  if (count == tile->stageCount && (count == 0 || tile->stageStatus)) return;
  freeStages(tile);
  tile->stageCount = count;
  if (count == 0) return;
  tile->stageRecords = static_cast<DamStageRecord *>(iit_pvMalloc(sizeof(DamStageRecord) * count));
  tile->stageStatus = static_cast<S32 *>(iit_pvMalloc(sizeof(S32) * count));
  if (!tile->stageRecords || !tile->stageStatus) {
    iit_vLog("Terrain tile %d: no memory for %u stages", tile->tileIndex, count);
    freeStages(tile);
    tile->stageCount = 0;
    return;
  }
  std::memset(tile->stageRecords, 0, sizeof(DamStageRecord) * count);
  for (U16 i = 0; i < count; ++i) tile->stageStatus[i] = 1;
}

void DamTile_ReleaseStageInfo(DamTile *tile) { freeStages(tile); }

void DamTile_ReleaseTreeData(DamTile *tile) {
  for (DamTree *tree : tile->trees) {
    if (tree) DamTree_ReleaseDamTree(tree);
  }
}

S32 DamTile_ReleaseStage(DamTile *tile, S32 s) {
  if (s < 0 || s >= tile->stageCount || !tile->stageStatus || tile->stageStatus[s] != 3) return 0;
  S32 released = 0;
  for (S32 i = tile->stageCount - 1; i >= s; --i) {
    if (tile->stageStatus[i] == 2) break;
    if (tile->stageStatus[i] != 3) continue;
    for (DamTree *tree : tile->trees) {
      if (tree) DamTree_ReleaseStage(tree, i);
    }
    released = 1;
  }
  return released;
}

bool DamTile_LoadCornerWaterLevel(DamTile *tile, FILE *f, U32 offset) {
  U8 raw[16];
  if (!readAt(f, offset, raw, sizeof raw)) return false;
  damFixed w[4];
  for (int c = 0; c < 4; ++c) w[c] = static_cast<S32>(le32(raw + 4 * c)) >> 1;  // 4 fractional bits to 3
  DamNode *r0 = &tile->trees[0]->nodes[1], *r1 = &tile->trees[1]->nodes[1];
  r0->apexWater = w[0];
  r0->leftWater = w[1];
  r0->rightWater = w[3];
  r1->apexWater = w[2];
  r1->leftWater = w[3];
  r1->rightWater = w[1];
  return true;
}

bool DamTile_LoadAuxiliaryData(DamTile *tile, FILE *f, U32 base, U32 offset) {
  const U64 at = static_cast<U64>(base) + offset;
  U8 raw[12];
  if (!readAt(f, at, raw, 4)) return false;
  const U32 count = le32(raw);
  for (U32 i = 0; i < count; ++i) {
    // A lying count ends at the end of the file.
    if (!readAt(f, at + 4 + 12ull * i, raw, 12)) return false;
    if (le32(raw) != 1) continue;
    if (!DamTile_LoadCornerWaterLevel(tile, f, static_cast<U32>(std::min<U64>(static_cast<U64>(base) + le32(raw + 4),
                                                                              0xFFFFFFFFu)))) {
      return false;
    }
  }
  return true;
}

S32 DamTile_LoadDamData(DamTile *tile, const char *path, U32 base, S32 extraLevels, const damFixed extent[4]) {
  if (!tile->trees[0] || !tile->trees[1]) return DAM_ERR_HEADER;
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    iit_vLog("Terrain tile file %s does not open", path);
    return DAM_ERR_FILE;
  }
  auto refuse = [&](S32 code, const char *why) {
    iit_vLog("Terrain tile file %s at %u: %s", path, base, why);
    std::fclose(f);
    return code;
  };
  DamTileHeader h;
  if (!DamTile_ReadHeaderFrom(f, base, &h)) return refuse(DAM_ERR_FILE, "header cut short");
  // Blocks cached from an earlier load may not match the new tables: none stays.
  DamTile_DiscardAllBlocks(tile);
  // A grid of fewer than two samples has no spacing.
  if (h.gridSize < 2) return refuse(DAM_ERR_HEADER, "grid below 2 samples");
  tile->gridSize = h.gridSize;
  tile->x0 = extent[0];
  tile->y0 = extent[1];
  tile->x1 = extent[2];
  tile->y1 = extent[3];
  tile->zMin = DamFixed_FromFloat(static_cast<float>(h.zMin));
  tile->zMax = DamFixed_FromFloat(static_cast<float>(h.zMax));
  const S64 s = 8 * (((static_cast<S64>(tile->x1) - tile->x0) >> 3) / (h.gridSize - 1));
  const damFixed spacing = static_cast<damFixed>(std::max<S64>(std::min<S64>(s, 0x7FFFFFF8), -0x7FFFFFF8));
  // The first load always builds the radius table.
  if (h.levels != tile->levels || spacing != tile->spacing || tile->radii[h.levels <= 23 ? h.levels : 0] == 0) {
    tile->spacing = spacing;
    if (h.levels > 23) return refuse(DAM_ERR_HEADER, "more than 23 levels");
    if (h.levels + (extraLevels > 0 ? extraLevels : 0) > 23) return refuse(DAM_ERR_HEADER, "levels beyond 23");
    tile->levels = h.levels;
    DamTile_SetRadii(tile, extraLevels);
  } else if (h.levels + (extraLevels > 0 ? extraLevels : 0) > 23) {
    return refuse(DAM_ERR_HEADER, "levels beyond 23");
  }
  // blockCount + 1 offsets must fit the table and the block slots.
  if (h.tree0Blocks + h.tree1Blocks + 1 > DAM_MAX_BLOCKS) return refuse(DAM_ERR_HEADER, "too many blocks");
  for (DamTree *tree : tile->trees) tree->levels = h.levels;
  setRoot(tile->trees[0], h, 0, 1, 3);
  setRoot(tile->trees[1], h, 2, 3, 1);
  tile->hasNormals = h.hasNormals ? 1 : 0;
  tile->blockSize = h.blockSize;
  tile->trees[0]->blockCount = h.tree0Blocks;
  tile->trees[0]->firstBlock = 0;
  tile->trees[1]->blockCount = h.tree1Blocks;
  tile->trees[1]->firstBlock = h.tree0Blocks;
  tile->blockCount = static_cast<U16>(h.tree0Blocks + h.tree1Blocks);
  tile->rgbTexture = h.rgbTexture;
  tile->validityOffset = h.validityOffset;
  tile->validityLength = h.validityLength;
  tile->heightMap = h.heightMap;
  tile->hmapMin = h.hmapMin;
  tile->hmapMax = h.hmapMax;
  tile->shading = h.shading;
  tile->blockFlags = h.blockFlags;

  DamTile_InitStageInfo(tile, h.stageCount);
  if (h.stageTable != 0 && tile->stageCount > 0) {
    for (U16 i = 0; i < tile->stageCount; ++i) {
      U8 raw[28];
      if (!readAt(f, static_cast<U64>(base) + h.stageTable + 28ull * i, raw, sizeof raw)) {
        return refuse(DAM_ERR_HEADER, "stage table cut short");
      }
      U32 w[7];
      for (int k = 0; k < 7; ++k) w[k] = le32(raw + 4 * k);
      tile->stageRecords[i] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
    }
  }

  U8 word[4];
  if (h.blockFlags & DAM_BLOCKS_FIXED) {
    if (!readAt(f, static_cast<U64>(base) + h.blockTable, word, 4)) return refuse(DAM_ERR_HEADER, "block origin cut short");
    tile->blockOrigin = static_cast<S32>(le32(word));
  } else {
    tile->blockOrigin = static_cast<S32>(h.blockTable);
    if (!tile->blockOffsets) tile->blockOffsets = static_cast<S32 *>(iit_pvMalloc(sizeof(S32) * DAM_MAX_BLOCKS));
    if (!tile->blockOffsets) return refuse(DAM_ERR_HEADER, "no memory for the block table");
    for (S32 i = 0; i <= tile->blockCount; ++i) {
      if (!readAt(f, static_cast<U64>(base) + h.blockTable + 4ull * i, word, 4)) {
        return refuse(DAM_ERR_HEADER, "block table cut short");
      }
      tile->blockOffsets[i] = static_cast<S32>(le32(word));
    }
  }
  if (h.auxData != 0 && !DamTile_LoadAuxiliaryData(tile, f, base, h.auxData)) {
    return refuse(DAM_ERR_HEADER, "auxiliary data cut short");
  }
  std::fclose(f);
  return 0;
}

S32 DamTile_GetMeshValue(DamTile *tile, S32 x, S32 y, S32 mode, damFixed *z, damFixed *waterDepth, float *normal) {
  S32 gx = x, gy = y;
  if (mode == 1 || mode == 2) {
    const S64 dx = mode == 1 ? static_cast<S64>(x) - tile->x0 : x, dy = mode == 1 ? static_cast<S64>(y) - tile->y0 : y;
    gx = toGrid(tile, dx);
    gy = toGrid(tile, dy);
  } else if (mode != 3) {
    return 0;
  }
  for (DamTree *tree : tile->trees) {
    if (tree && DamTree_GetMeshValue(tree, gx, gy, z, waterDepth, normal, nullptr)) return 1;
  }
  return 0;
}

void DamTile_GetZProfile(DamTile *tile, const float *xs, const float *ys, S32 count, damFixed *zs, S32 *index) {
  S32 i = *index;
  for (; i < count; ++i) {
    const S32 gx = toGrid(tile, static_cast<S64>(DamFixed_FromFloat(xs[i])) - tile->x0);
    const S32 gy = toGrid(tile, static_cast<S64>(DamFixed_FromFloat(ys[i])) - tile->y0);
    if (!DamTree_GetMeshValue(tile->trees[0], gx, gy, &zs[i], nullptr, nullptr, nullptr) &&
        !DamTree_GetMeshValue(tile->trees[1], gx, gy, &zs[i], nullptr, nullptr, nullptr)) {
      break;
    }
  }
  *index = i;
}

S32 DamTile_GetFace2D(DamTile *tile, S32 x, S32 y, float face[16]) {
  S32 f[9];
  for (DamTree *tree : tile->trees) {
    if (!tree || !DamTree_GetMeshValue(tree, x, y, nullptr, nullptr, nullptr, f)) continue;
    float c[6];
    for (int i = 0; i < 3; ++i) {
      c[2 * i] = static_cast<float>(f[3 * i]) / 8.0f;
      c[2 * i + 1] = static_cast<float>(f[3 * i + 1]) / 8.0f;
    }
    for (int i = 0; i < 6; ++i) face[i] = c[i];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      face[6 + 2 * i] = c[2 * j] - c[2 * i];
      face[7 + 2 * i] = c[2 * j + 1] - c[2 * i + 1];
    }
    face[12] = std::min({c[0], c[2], c[4]});
    face[13] = std::min({c[1], c[3], c[5]});
    face[14] = std::max({c[0], c[2], c[4]});
    face[15] = std::max({c[1], c[3], c[5]});
    return 1;
  }
  return 0;
}

S32 DamTile_GetHMapMinMax(const DamTile *tile, float *min, float *max) {
  const bool present = tile->heightMap.offset != 0 && tile->heightMap.codec != 0;
  if (!present || tile->hmapMin == tile->hmapMax) return 0;
  *min = tile->hmapMin;
  *max = tile->hmapMax;
  return 1;
}
