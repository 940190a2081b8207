// One fuzz input as a dataset and a tile file: a little-endian u32 length, the dataset header file, then the
// bytes of the tile file that every tile name ("F") and super-tile name of the dataset leads to. The dataset is
// opened, its first tiles loaded, their blocks and stages loaded, refined and queried, then released. True when
// every call kept to its codes and the cache is whole again afterwards.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_texture.h"
#include "imaging/terrain/dam_tree.h"
#include "terrain_tile_setup.h"

namespace terrainfuzz {

inline bool writeAll(const std::string &path, const U8 *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

inline bool exercise(S32 n) {
  DamTile *t = gDatasetMgr.tiles[n];
  for (S32 b = 0; b <= t->blockCount && b < 16; ++b) {
    const S32 c = DamTile_LoadBlock(t, b);
    if (c > 0 || (b == t->blockCount && c != DAM_ERR_RANGE)) return false;
  }
  for (S32 s = 0; s <= t->stageCount && s < 4; ++s) {
    if (DoLoadStage(n, s) > 0) return false;
  }
  DamTile_DiscardAllBlocks(t);
  static DF_Point3d vertices[512];
  static S32 depths[512], tex[1024], indices[1024];
  DamCamera_DamCamera(&gDamCamera);
  for (damFixed error : {0, 24, -1}) {
    gDamCamera.screenError = error;
    const S32 v = DamTile_RefineTileMesh_Fix(t, vertices, depths, tex, 512);
    S32 count = -1;
    const S32 w = DamTile_RefineTileStrip_Fix(t, vertices, depths, tex, 512, indices, 1024, &count);
    if (v < 0 || v > 512 || w < 0 || w > 512 || count < 0 || count > 1024) return false;
    for (S32 i = 0; i < count; ++i) {
      if (indices[i] < 0 || indices[i] >= w) return false;
    }
  }
  for (S32 p = 0; p < 5; ++p) {
    damFixed z = 0, depth = 0;
    float normal[3];
    DamTile_GetMeshValue(t, p * 97, p * 61, 3, &z, &depth, normal);
    if (depth < 0) return false;
  }
  // Textures and the validity bitmap where the header's offsets and lengths lead.
  static U8 image[64 * 64 * 3];
  for (S32 type = DAM_TEXTURE_RGB; type <= DAM_TEXTURE_COMPOSITE; ++type) {
    DamTextureInfo info;
    if (DamTile_GetTextureInfo(t, type, &info) != 1) return false;
    DamTexture texture = {0, 32, 32, image, type == DAM_TEXTURE_RGB || type == DAM_TEXTURE_COMPOSITE ? 3 : 1};
    DamTile_ReadTexture(t, type, &texture);
  }
  const S32 valid = DamTile_IsValidPoint(t, 3, 5);
  if (valid != 0 && valid != 1) return false;
  if (t->gridSize <= 65) {
    DamTexture cells = {0, t->gridSize - 1, t->gridSize - 1, image, 1};
    DamTile_GetValidityMap(t, &cells);
  }
  return true;
}

inline bool LoadOne(const U8 *data, size_t size, const std::string &folder) {
  static U8 memory[16 * 1024];
  if (!gBlockCache.blocks && InitBlockCache(16, 1024, memory) == 0) return false;
  static U8 load[64 * 1024];
  if (!gLoadBuffer && InitLoadBuffer(sizeof load, load) == 0) return false;
  U32 length = 0;
  if (size >= 4) length = static_cast<U32>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<U32>(data[3]) << 24);
  const size_t header = size >= 4 && length <= size - 4 ? length : (size >= 4 ? size - 4 : 0);
  const U8 *dataset = size >= 4 ? data + 4 : data;
  const U8 *tile = dataset + header;
  const size_t tileSize = size - static_cast<size_t>(tile - data);
  const std::string path = folder + "/F.DDS";
  if (!writeAll(path, dataset, header) || !writeAll(folder + "/F.dam", tile, tileSize) ||
      !writeAll(folder + "/F.tdm", tile, tileSize)) {
    return false;
  }
  bool ok = true;
  if (DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str())) {
    if (gDatasetMgr.tileCount < 0 || gDatasetMgr.tileCount >= DATASET_MAX_TILES) return false;
    const double point[2] = {32, 32};
    const S32 found = DatasetMgr_FindTileByPos(&gDatasetMgr, point);
    if (found < -1 || found >= gDatasetMgr.tileCount) return false;
    for (S32 n = 0; n < gDatasetMgr.tileCount && n < 4 && ok; ++n) {
      const S32 r = DatasetMgr_LoadTile(&gDatasetMgr, n);
      if (r == 1) ok = exercise(n);
      if (r != 0 && r != 1) ok = false;
    }
    const float xs[3] = {1, 32, 63}, ys[3] = {1, 32, 63};
    S32 heights[3];
    DatasetMgr_GetZProfile(&gDatasetMgr, xs, ys, 3, heights);
    DatasetMgr_CloseDataset(&gDatasetMgr);
  }
  return ok && gDatasetMgr.loadedTileCount == 0 && gBlockCache.usedCount == 0 && gBlockCache.listCount == 0;
}

}  // namespace terrainfuzz
