// The terrain library's flat interface over its single state: entries check the tile index and forward to the
// dataset manager, the camera, the tile or the block cache.
#include "imaging/terrain/dam_lib.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_polyline.h"
#include "imaging/terrain/dam_texture.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/dam_tree.h"
#include "imaging/terrain/dam_txl.h"
#include "imaging/terrain/dataset_mgr.h"

S32 gDamLibInitialized = 0;

namespace {

constexpr S32 kNoValue = 16777216;  // the tile data's no-value mark in a profile
constexpr S32 kContourBufferBytes = 393216;

// A closed dataset keeps its header values, but none of its tiles is reachable.
bool validTile(S32 n) {
  return gDatasetMgr.isOpen && n >= 0 && n < gDatasetMgr.tileCount && n < DATASET_MAX_TILES;
}

DamTile *loadedTile(S32 n) { return validTile(n) ? gDatasetMgr.tiles[n] : nullptr; }

damFixed toFixed(float v) { return DamFixed_FromFloat(v); }

damFixed distanceOf(float maxDistance) { return maxDistance > 0 ? toFixed(maxDistance) : 0; }

// Heights and depths scaled by the vertical exaggeration.
damFixed exaggerated(damFixed v) {
  return static_cast<damFixed>((static_cast<S64>(gDamCamera.verticalExaggeration) * v) >> 3);
}

}  // namespace

int InitDamLib(int loadBufferSize, unsigned char *loadBuffer, int blockCount, int blockSize,
               unsigned char *blockMemory) {
  if (blockCount > DAM_MAX_CACHE_BLOCKS || gDamLibInitialized) return 0;
  InitCosSinTables();
  DatasetMgr_DatasetMgr(&gDatasetMgr);
  DamCamera_DamCamera(&gDamCamera);
  gDamLibInitialized = 1;
  const S64 cacheBytes = InitBlockCache(blockCount, blockSize, blockMemory);
  const bool complete = cacheBytes == static_cast<S64>(blockCount) * blockSize;
  if (complete && loadBufferSize != 0) {
    if (InitLoadBuffer(loadBufferSize, loadBuffer)) return 1;
    // Started without a load buffer no tile could be read, and a retry would be refused as a second start.
    ShutDownDamLib();
    return 0;
  }
  ShutDownDamLib();
  return complete ? 1 : 0;
}

void ShutDownDamLib(void) {
  ReleaseLoadBuffer();
  if (gDamLibInitialized) {
    DatasetMgr_Destructor(&gDatasetMgr);
    gDamLibInitialized = 0;
    ReleaseBlockCache();
  }
  DamTxl_CloseTxlMgr(&gTxtLinkMgr);
  iit_vFree(DamTile_sNormIdxBuffer);
  DamTile_sNormIdxBuffer = nullptr;
  DamTile_sNormIdxBufferSize = 0;
}

void SetDataPath(const char *path) {
  std::snprintf(gDatasetMgr.dataPath, sizeof gDatasetMgr.dataPath, "%s", path);
}

void GetDataPath(char *buffer, int size) {
  if (size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", gDatasetMgr.dataPath);
}

int OpenDataset(const char *path) { return gDamLibInitialized ? DatasetMgr_OpenDataset(&gDatasetMgr, path) : 0; }

void CloseDataset(void) { DatasetMgr_CloseDataset(&gDatasetMgr); }

int DatasetIsOpen(void) { return gDatasetFileName[0] != '\0' ? 1 : 0; }

int ReadDatasetExtents(const char *path, DamRect *rect) {
  DamBounds b;
  if (!DatasetMgr_ReadDatasetBounds(&gDatasetMgr, path, &b)) return 0;
  *rect = b.rect;
  return 1;
}

void GetDatasetExtents(DamRect *rect) { *rect = gDatasetMgr.bounds.rect; }

void GetDatasetOrigin(double *x, double *y) {
  *x = gDatasetMgr.originX;
  *y = gDatasetMgr.originY;
}

void GetDatasetMinMaxZ(double *min, double *max) {
  *min = gDatasetMgr.minHeight;
  *max = gDatasetMgr.maxHeight;
}

double GetDatasetResolution(void) { return gDatasetMgr.resolution; }

int GetDatasetTileNum(void) { return gDatasetMgr.isOpen ? gDatasetMgr.tileCount : 0; }

int GetTileNum(void) { return GetDatasetTileNum(); }

int GetDatasetFormatInfo(int query) {
  switch (query) {
    case 1:
      return (gDatasetMgr.formatWord >> 8) & 1;
    case 2:
      return (gDatasetMgr.formatWord >> 1) & 1;
    case 4:
    case 8:
    case 16:
      return (gDatasetMgr.contentWord & query) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

void WorldToDataset(double *x, double *y) {
  *x -= gDatasetMgr.originX;
  *y -= gDatasetMgr.originY;
}

void DatasetToWorld(double *x, double *y) {
  *x += gDatasetMgr.originX;
  *y += gDatasetMgr.originY;
}

void DatasetToW3D(double *x, double *y) {
  const S32 s = gDamCamera.w3dScale;
  if (s == 256) return;
  *x *= s / 256.0;
  *y *= s / 256.0;
}

void W3DToDataset(double *x, double *y) {
  const S32 s = gDamCamera.w3dScale;
  if (s == 256 || s == 0) return;
  *x *= 256.0 / s;
  *y *= 256.0 / s;
}

void WorldToW3D(double *x, double *y) {
  WorldToDataset(x, y);
  DatasetToW3D(x, y);
}

void W3DToWorld(double *x, double *y) {
  W3DToDataset(x, y);
  DatasetToWorld(x, y);
}

ETileStatus GetTileStatus(int n) {
  if (!validTile(n)) return eTileUnknown;
  return gDatasetMgr.tiles[n] ? eTileLoaded : eTileUnloaded;
}

int GetTileExtents(int n, DamRect *rect) {
  if (!validTile(n)) return 0;
  *rect = gDatasetMgr.tileInfo[n].bounds.rect;
  return 1;
}

int GetTileExtents_Fix(int n, damFixed *west, damFixed *south, damFixed *east, damFixed *north) {
  if (!validTile(n)) return 0;
  if (const DamTile *t = gDatasetMgr.tiles[n]) {
    *west = t->x0;
    *south = t->y0;
    *east = t->x1;
    *north = t->y1;
    return 1;
  }
  // Truncated, not rounded: the unloaded tile's corners as the table gives them.
  const DamRect &r = gDatasetMgr.tileInfo[n].bounds.rect;
  *west = static_cast<damFixed>(r.west) * 8;
  *south = static_cast<damFixed>(r.south) * 8;
  *east = static_cast<damFixed>(r.east) * 8;
  *north = static_cast<damFixed>(r.north) * 8;
  return 1;
}

int GetTileMinMaxZ(int n, double *min, double *max) {
  if (!validTile(n)) return 0;
  *min = gDatasetMgr.tileInfo[n].minHeight;
  *max = gDatasetMgr.tileInfo[n].maxHeight;
  return 1;
}

int GetTileMinMaxZ_Fix(int n, damFixed *min, damFixed *max) {
  const DamTile *t = loadedTile(n);
  if (!t) return 0;
  *min = t->zMin;
  *max = t->zMax;
  return 1;
}

unsigned short GetTileGridSize(int n) { return validTile(n) ? gDatasetMgr.tileInfo[n].gridSize : 0; }

double GetTileGridStep(int n) { return validTile(n) ? gDatasetMgr.tileInfo[n].gridStep : 0.0; }

unsigned int GetTileDataSize(int n) { return validTile(n) ? gDatasetMgr.tileInfo[n].dataSize : 0; }

int GetTileStageNum(int n) {
  const DamTile *t = loadedTile(n);
  return t ? t->stageCount : -1;
}

int GetTileName(int n, char *buffer) {
  if (!validTile(n)) return 0;
  std::snprintf(buffer, 16, "%.15s", gDatasetMgr.tileInfo[n].name);
  return 1;
}

int GetTileFileName(int n, char *buffer) {
  if (!validTile(n)) return 0;
  U32 offset = 0;
  return DatasetMgr_GetTileFileInfo(&gDatasetMgr, n, buffer, &offset);
}

int GetTileByPos(double x, double y, int coordinates) {
  if (coordinates == 0) {
    WorldToDataset(&x, &y);
  } else if (coordinates != 1) {
    return -1;
  }
  const double point[2] = {x, y};
  return DatasetMgr_FindTileByPos(&gDatasetMgr, point);
}

int GetTilesInRect(const DamRect *rect, int coordinates, int *list, int maxCount) {
  DamBounds b = {};
  b.rect = *rect;
  return DatasetMgr_GetTilesInRect(&gDatasetMgr, &b, coordinates, list, maxCount);
}

int GetLoadedTiles(int *list, int maxCount) {
  S32 count = 0;
  for (S32 n = 0; n < gDatasetMgr.tileCount && n < DATASET_MAX_TILES; ++n) {
    if (!gDatasetMgr.tiles[n]) continue;
    if (count < maxCount) list[count] = n;
    ++count;
  }
  return count;
}

int TileHasInvalidPoints(int n) {
  const DamTile *t = loadedTile(n);
  return t && t->validityOffset != 0 ? 1 : 0;
}

int GetValidityMap(int n, DamTexture *texture) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_GetValidityMap(t, texture) : 0;
}

int GetHMapMinMax(int n, float *min, float *max) { return DatasetMgr_GetHMapMinMax(&gDatasetMgr, n, min, max); }

int LoadTile(int n) { return validTile(n) ? DatasetMgr_LoadTile(&gDatasetMgr, n) : 0; }

int ReleaseTile(int n) { return validTile(n) ? DatasetMgr_ReleaseTile(&gDatasetMgr, n) : 0; }

int LoadTileStage(int n, int stage) { return loadedTile(n) ? DatasetMgr_LoadTileStage(&gDatasetMgr, n, stage) : 0; }

int ReleaseTileStage(int n, int stage) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_ReleaseStage(t, stage) : 0;
}

int GetTileLoadedStages(int n) { return validTile(n) ? DatasetMgr_GetTileLoadedStages(&gDatasetMgr, n) : -1; }

int GetTileBlocks(int n) { return validTile(n) ? DatasetMgr_GetTileBlocks(&gDatasetMgr, n) : -1; }

int GetTileLoadedBlocks(int n) { return validTile(n) ? DatasetMgr_GetTileLoadedBlocks(&gDatasetMgr, n) : -1; }

int DiscardAllTileBlocks(int n) {
  if (!validTile(n)) return -1;
  DatasetMgr_DiscardAllTileBlocks(&gDatasetMgr, n);
  return 0;
}

void SetCameraPos(float x, float y, float z) { SetCameraPos_Fix(toFixed(x), toFixed(y), toFixed(z)); }

void SetCameraPos_Fix(damFixed x, damFixed y, damFixed z) {
  gDamCamera.posX = x;
  gDamCamera.posY = y;
  gDamCamera.posZ = z;
}

void GetCameraPos_Fix(damFixed *x, damFixed *y, damFixed *z) {
  *x = gDamCamera.posX;
  *y = gDamCamera.posY;
  *z = gDamCamera.posZ;
}

void GetCameraPos(float *x, float *y, float *z) {
  *x = DamFixed_ToFloat(gDamCamera.posX);
  *y = DamFixed_ToFloat(gDamCamera.posY);
  *z = DamFixed_ToFloat(gDamCamera.posZ);
}

void SetCameraViewDirection(float x, float y, float z) { DamCamera_SetViewDirection(&gDamCamera, x, y, z); }

void GetCameraViewDirection(float *x, float *y, float *z) {
  *x = static_cast<float>(gDamCamera.dirX) / 64.0f;
  *y = static_cast<float>(gDamCamera.dirY) / 64.0f;
  *z = static_cast<float>(gDamCamera.dirZ) / 64.0f;
}

void SetFieldOfViewParams(float horizontal, float vertical, int screenWidth) {
  DamCamera_SetFieldOfView(&gDamCamera, horizontal, vertical, screenWidth);
}

void SetScreenError(float pixels) { gDamCamera.screenError = toFixed(pixels); }

float GetScreenError(void) { return DamFixed_ToFloat(gDamCamera.screenError); }

void SetVerticalExageration(float exaggeration) {
  gDamCamera.verticalExaggeration = exaggeration > 0.1f ? toFixed(exaggeration) : 8;
}

float GetVerticalExageration(void) { return DamFixed_ToFloat(gDamCamera.verticalExaggeration); }

void SetLightDir(float x, float y, float z) { DamCamera_SetLightDir(&gDamCamera, x, y, z); }

int TileIsInViewFrustum(int n, float maxDistance) {
  return validTile(n) ? DamCamera_TileIsInViewFrustum(&gDamCamera, n, distanceOf(maxDistance)) : 0;
}

int GetTilesInViewFrustum(float maxDistance, int *list, int maxCount) {
  return DamCamera_GetTilesInViewFrustum(&gDamCamera, distanceOf(maxDistance), list, maxCount);
}

int RefineTileMesh_Fix(int n, DF_Point3d *vertices, int *depths, int *texCoords, int maxVertices) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_RefineTileMesh_Fix(t, vertices, depths, texCoords, maxVertices) : 0;
}

int RefineTileMesh(int n, float *vertices, float *normals, float *depths, float *texCoords, int maxVertices) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_RefineTileMesh(t, vertices, normals, depths, texCoords, maxVertices) : 0;
}

int RefineTileStrip_Fix(int n, DF_Point3d *vertices, int *depths, int *texCoords, int maxVertices, int *indices,
                        int maxIndices, int *indexCount) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_RefineTileStrip_Fix(t, vertices, depths, texCoords, maxVertices, indices, maxIndices,
                                         indexCount)
           : 0;
}

int RefineTileStrip(int n, float *vertices, float *normals, float *depths, float *texCoords, int maxVertices,
                    int *indices, int maxIndices, int *indexCount) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_RefineTileStrip(t, vertices, normals, depths, texCoords, maxVertices, indices, maxIndices,
                                     indexCount)
           : 0;
}

int GetTextureInfo(int n, int type, DamTextureInfo *info) {
  const DamTile *t = loadedTile(n);
  return t ? DamTile_GetTextureInfo(t, type, info) : 0;
}

int ReadTexture(int n, int type, DamTexture *texture) {
  DamTile *t = loadedTile(n);
  return t ? DamTile_ReadTexture(t, type, texture) : 0;
}

int GetTileTexture(int n) {
  const DamTile *t = loadedTile(n);
  return t ? t->tileTexture : 0;
}

int SetTileTexture(int n, int texture) {
  DamTile *t = loadedTile(n);
  if (!t) return 0;
  t->tileTexture = texture;
  return 1;
}

int OpenTextureLinkFile(const char *path) { return DamTxl_OpenTxlMgr(&gTxtLinkMgr, path, 0); }

void CloseTextureLinkFile(void) { DamTxl_CloseTxlMgr(&gTxtLinkMgr); }

int GetTextureLink(int n, int level, char name[17], int *left, int *top, int *width, int *height) {
  TxlEntry e;
  if (!gTxtLinkMgr.file || !DamTxl_GetEntry(&gTxtLinkMgr, level, n, &e)) return 0;
  std::memcpy(name, e.name, sizeof e.name);
  name[16] = '\0';
  *left = e.left;
  *top = e.top;
  *width = e.width;
  *height = e.height;
  return 1;
}

int SetHeightMap(int count, const float *heights, const unsigned char *colours) {
  if (count < 0 || count > 256 || !(heights[0] < 0) || !(heights[count] > 0)) return 0;
  U8 index[257];
  index[0] = 0;
  const double deepest = std::fabs(static_cast<double>(heights[0]));
  const double highest = std::fabs(static_cast<double>(heights[count]));
  for (S32 i = 1; i <= count; ++i) {
    const double h = heights[i];
    const double v = h < 0 ? (h - heights[0]) * 127.0 / deepest : 128.0 + h * 127.0 / highest;
    index[i] = static_cast<U8>(std::lround(v) & 0xFF);
  }
  S32 j = 0;
  for (S32 v = 0; v < 256; ++v) {
    while (v < 255 && j < count && index[j + 1] <= v) ++j;
    std::memcpy(gHeightColorMap[255 - v], colours + 3 * j, 3);
  }
  return 1;
}

int SetHeightMapBits(const unsigned char *bits) {
  if (!bits) return 0;
  std::memcpy(gHeightColorMap, bits, sizeof gHeightColorMap);
  return 1;
}

int LoadHeightMap(const char *path) {
  std::memset(gHeightColorMap, 255, sizeof gHeightColorMap);
  FILE *f = std::fopen(path, "rb");
  if (!f) return 0;
  const size_t got = std::fread(gHeightColorMap, 1, sizeof gHeightColorMap, f);
  (void)got;  // a short file leaves the rest of the map white
  std::fclose(f);
  return 1;
}

int GetZValue(double x, double y, int coordinates, damFixed *z, damFixed *depth, int *tile) {
  switch (coordinates) {
    case 0:
      WorldToDataset(&x, &y);
      break;
    case 1:
      break;
    case 3:
      if (gDamCamera.w3dScale == 0) return -1;
      x = x * 256 / gDamCamera.w3dScale;
      y = y * 256 / gDamCamera.w3dScale;
      break;
    default:
      return -1;
  }
  const double point[2] = {x, y};
  const S32 n = DatasetMgr_FindTileByPos(&gDatasetMgr, point);
  if (n < 0) return -1;
  if (tile) *tile = n;
  DamTile *t = gDatasetMgr.tiles[n];
  if (!t) return 0;
  damFixed height = DAM_NO_VALUE, water = 0;
  const S32 found = DamTile_GetMeshValue(t, toFixed(static_cast<float>(x)), toFixed(static_cast<float>(y)), 1,
                                         &height, &water, nullptr);
  if (height == DAM_NO_VALUE) {
    *z = DAM_NO_VALUE;
    if (depth) *depth = 0;
  } else {
    *z = exaggerated(height);
    if (depth) *depth = exaggerated(water);
  }
  return found != 0 ? 1 : 0;
}

int DamLib_ProfileValue(int v, int mode) {
  if (mode == 0) {
    const float m = v == kNoValue ? -99999.0f : v == 0 ? 0.0f : static_cast<float>(v) / 8.0f;
    S32 bits;
    std::memcpy(&bits, &m, sizeof bits);
    return bits;
  }
  if (mode == 2 && v != kNoValue) return static_cast<S32>(static_cast<U32>(v) << 13);
  return v;
}

int GetZProfile(const double *xs, const double *ys, int count, int n, int mode, int *heights, double *sampleX,
                double *sampleY) {
  if (count < 1 || n < 1) return 0;
  auto *inX = static_cast<float *>(iit_pvMalloc(static_cast<U32>(count) * sizeof(float)));
  auto *inY = static_cast<float *>(iit_pvMalloc(static_cast<U32>(count) * sizeof(float)));
  auto *outX = static_cast<float *>(iit_pvMalloc(static_cast<U32>(n) * sizeof(float)));
  auto *outY = static_cast<float *>(iit_pvMalloc(static_cast<U32>(n) * sizeof(float)));
  int result = 0;
  if (inX && inY && outX && outY) {
    for (S32 i = 0; i < count; ++i) {
      inX[i] = static_cast<float>(xs[i] - gDatasetMgr.originX);
      inY[i] = static_cast<float>(ys[i] - gDatasetMgr.originY);
    }
    if (count == n) {
      std::memcpy(outX, inX, static_cast<size_t>(n) * sizeof(float));
      std::memcpy(outY, inY, static_cast<size_t>(n) * sizeof(float));
      result = 1;
    } else {
      result = InterpPolyLine(inX, inY, count, outX, outY, n) == 0 ? 1 : 0;
    }
  }
  if (result) {
    if (sampleX && sampleY) {
      for (S32 i = 0; i < n; ++i) {
        sampleX[i] = outX[i] + gDatasetMgr.originX;
        sampleY[i] = outY[i] + gDatasetMgr.originY;
      }
    }
    DatasetMgr_GetZProfile(&gDatasetMgr, outX, outY, n, heights);
    for (S32 i = 0; i < n; ++i) heights[i] = DamLib_ProfileValue(heights[i], mode);
  }
  iit_vFree(inX);
  iit_vFree(inY);
  iit_vFree(outX);
  iit_vFree(outY);
  return result;
}

int GetContourLines(const DamRect *area, const DamGrid *grid, float, float, float, float *lines, int,
                    DamGrid *work) {
  if (work && (work->width != grid->width || work->height != grid->height || work->type != 4)) return 0;
  void *ownGrid = nullptr;
  if (!work) {
    const U64 bytes = static_cast<U64>(grid->width > 0 ? grid->width : 0) *
                      static_cast<U64>(grid->height > 0 ? grid->height : 0) * 4;
    if (bytes > 0xFFFFFFFFu) return 0;
    ownGrid = iit_pvMalloc(static_cast<U32>(bytes));
  }
  void *ownLines = lines ? nullptr : iit_pvMalloc(kContourBufferBytes);
  DamRect r = *area;
  WorldToDataset(&r.west, &r.south);
  WorldToDataset(&r.east, &r.north);
  const S32 status = DatasetMgr_GetContourLines(&gDatasetMgr, &r);
  iit_vFree(ownLines);
  iit_vFree(ownGrid);
  return status == 0 ? 1 : 0;
}
