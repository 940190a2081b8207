// Tile-level refinement: both trees walked for the camera, then the vertices turned from grid units into dataset
// coordinates with the vertical exaggeration, texture coordinates and water depths.
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_tree.h"

namespace {

S32 wrap(S64 v) { return static_cast<S32>(static_cast<U32>(static_cast<U64>(v))); }

S32 load(const void *p) {
  S32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

S64 errorScale(const DamCamera *c) {
  const S64 k = static_cast<S64>(c->verticalExaggeration) * c->focalLength;
  return c->screenError == 0 ? k : k / c->screenError;
}

// Both trees into the cursors; the vertex count.
S32 walk(DamTile *tile, DamCursors *cursors, S32 maxVertices, bool indexed) {
  DamCamera *c = &gDamCamera;
  c->relX = wrap(static_cast<S64>(c->posX) - tile->x0);
  c->relY = wrap(static_cast<S64>(c->posY) - tile->y0);
  c->relZ = c->posZ;
  if (!tile->trees[0] || !tile->trees[1]) return 0;
  const S64 k = errorScale(c);
  auto tree = indexed ? DamTree_RefineTreeScreenIdx : DamTree_RefineTreeScreen;
  const S32 n0 = tree(tile->trees[0], c, k, cursors, maxVertices);
  return n0 + tree(tile->trees[1], c, k, cursors, maxVertices - n0);
}

// Water levels into depths below the surface, on the walk's integers.
void depthsOf(const S32 *vertices, void *depths, S32 n) {
  for (S32 i = 0; i < n; ++i) {
    U8 *at = static_cast<U8 *>(depths) + 4 * static_cast<size_t>(i);
    const S32 w = load(at), z = vertices[3 * i + 2];
    const S32 d = z < w ? wrap(static_cast<S64>(w) - z) : 0;
    std::memcpy(at, &d, sizeof d);
  }
}

void finishFixed(const DamTile *tile, DF_Point3d *v, S32 *depths, S32 *tex, S32 n) {
  const S32 *raw = reinterpret_cast<const S32 *>(v);
  if (depths) depthsOf(raw, depths, n);
  const S64 s = tile->spacing;
  const S32 ve = gDamCamera.verticalExaggeration;
  const S32 shift = 13 - tile->levels / 2;
  for (S32 i = 0; i < n; ++i) {
    if (tex) {
      auto coord = [&](S32 c) {
        const S64 t = shift >= 0 ? static_cast<S64>(static_cast<U64>(static_cast<S64>(c)) << shift) : c >> -shift;
        return t == 65536 ? 65535 : t;
      };
      tex[2 * i] = wrap(coord(v[i].x));
      tex[2 * i + 1] = wrap(65536 - coord(v[i].y));
    }
    v[i].x = wrap(tile->x0 + ((s * v[i].x) >> 3));
    v[i].y = wrap(tile->y0 + ((s * v[i].y) >> 3));
    v[i].z = wrap((static_cast<S64>(v[i].z) * ve) >> 3);
  }
}

void finishFloat(const DamTile *tile, float *v, const U16 *normalIdx, float *normals, float *depths, float *tex,
                 S32 n) {
  const S64 s = tile->spacing;
  const S32 ve = gDamCamera.verticalExaggeration;
  const float step = 0.125f / static_cast<float>(tile->gridSize - 1);
  for (S32 i = 0; i < n; ++i) {
    const S32 x = load(v + 3 * i), y = load(v + 3 * i + 1), z = load(v + 3 * i + 2);
    if (depths) {
      const S32 w = load(depths + i);
      depths[i] = z < w ? static_cast<float>(static_cast<S64>(w) - z) / 8.0f : 0.0f;
    }
    if (tex) {
      tex[2 * i] = static_cast<float>(x) * step;
      tex[2 * i + 1] = static_cast<float>(y) * step;
    }
    v[3 * i] = static_cast<float>(wrap(tile->x0 + ((s * x) >> 3))) / 8.0f;
    v[3 * i + 1] = static_cast<float>(wrap(tile->y0 + ((s * y) >> 3))) / 8.0f;
    v[3 * i + 2] = static_cast<float>(wrap((static_cast<S64>(z) * ve) >> 3)) / 8.0f;
    if (normals && normalIdx) std::memcpy(normals + 3 * i, DamTile_sNormTable[normalIdx[i]], 3 * sizeof(float));
  }
}

S32 floatMesh(DamTile *tile, float *vertices, float *normals, float *depths, float *tex, S32 maxVertices,
              DamCursors &c, bool indexed) {
  // Without the normal-index buffer no normals are written rather than read from a buffer that is not there.
  const bool withNormals = normals && maxVertices > 0 && DamTile_ResizeNormIdxBuffer(maxVertices) &&
                           DamTile_sNormIdxBufferSize >= maxVertices;
  c.vertices = reinterpret_cast<S32 *>(vertices);
  c.vertexBase = c.vertices;
  c.normals = withNormals ? DamTile_sNormIdxBuffer : nullptr;
  c.water = reinterpret_cast<S32 *>(depths);
  const S32 n = walk(tile, &c, maxVertices, indexed);
  finishFloat(tile, vertices, withNormals ? DamTile_sNormIdxBuffer : nullptr, withNormals ? normals : nullptr, depths,
              tex, n);
  return n;
}

}  // namespace

S32 DamTile_RefineTileMesh_Fix(DamTile *tile, DF_Point3d *vertices, S32 *depths, S32 *texCoords, S32 maxVertices) {
  DamCursors c = {};
  c.vertices = reinterpret_cast<S32 *>(vertices);
  c.water = depths;
  const S32 n = walk(tile, &c, maxVertices, false);
  finishFixed(tile, vertices, depths, texCoords, n);
  return n;
}

S32 DamTile_RefineTileMesh(DamTile *tile, float *vertices, float *normals, float *depths, float *texCoords,
                           S32 maxVertices) {
  DamCursors c = {};
  return floatMesh(tile, vertices, normals, depths, texCoords, maxVertices, c, false);
}

S32 DamTile_RefineTileStrip_Fix(DamTile *tile, DF_Point3d *vertices, S32 *depths, S32 *texCoords, S32 maxVertices,
                                S32 *indices, S32 maxIndices, S32 *indexCount) {
  DamNode_sVertexCount = DamNode_sIdxCount = 0;
  DamCursors c = {};
  c.vertices = reinterpret_cast<S32 *>(vertices);
  c.vertexBase = c.vertices;
  c.water = depths;
  c.indices = indices;
  c.indexCapacity = maxIndices;
  const S32 n = walk(tile, &c, maxVertices, true);
  finishFixed(tile, vertices, depths, texCoords, n);
  *indexCount = DamNode_sIdxCount;
  return n;
}

S32 DamTile_RefineTileStrip(DamTile *tile, float *vertices, float *normals, float *depths, float *texCoords,
                            S32 maxVertices, S32 *indices, S32 maxIndices, S32 *indexCount) {
  DamNode_sVertexCount = DamNode_sIdxCount = 0;
  DamCursors c = {};
  c.indices = indices;
  c.indexCapacity = maxIndices;
  const S32 n = floatMesh(tile, vertices, normals, depths, texCoords, maxVertices, c, true);
  *indexCount = DamNode_sIdxCount;
  return n;
}

S32 DamTile_GetTileMesh_Fix(DamTile *tile, const S32 rect[4], DF_Point3d *, S32 *, S32 *, S32 maxVertices) {
  const S32 w = rect[0] > tile->x0 ? rect[0] : tile->x0, s = rect[1] > tile->y0 ? rect[1] : tile->y0;
  const S32 e = rect[2] < tile->x1 ? rect[2] : tile->x1, n = rect[3] < tile->y1 ? rect[3] : tile->y1;
  if (w >= e || s >= n) return 0;
  S32 grid[4] = {w - tile->x0, s - tile->y0, e - tile->x0, n - tile->y0};
  const S32 sp = tile->spacing;
  for (S32 &g : grid) {
    if (sp > 0 && (sp & (sp - 1)) == 0) {
      g = static_cast<S32>((static_cast<S64>(g) * 8) >> __builtin_ctz(static_cast<U32>(sp)));
    } else if (sp > 0) {
      g = wrap(static_cast<S64>(g) * 8 / sp);
    }
  }
  S32 total = 0;
  for (DamTree *tree : tile->trees) {
    if (tree) total += DamTree_GetTreeMesh(tree, grid, maxVertices - total);
  }
  return total;
}
