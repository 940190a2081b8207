#include "imaging/terrain/dam_tree.h"

#include <cmath>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"

DamNode *DamNode_sDamNodes = nullptr;
S32 DamNode_sVertexCount = 0;
S32 DamNode_sIdxCount = 0;
S32 DamNode_sVertexCache[3][2] = {};
S32 DamNode_sVertexCacheDim = 0;
S32 DamNode_sIdxCacheEnd = 0;

float DamTile_sNormTable[DAM_NORMALS][3];
S32 DamTile_sNormalTableInited = 0;
U16 *DamTile_sNormIdxBuffer = nullptr;
S32 DamTile_sNormIdxBufferSize = 0;

namespace {

typedef __int128 I128;
typedef unsigned __int128 U128;

// Values from the file may be anything: arithmetic wraps instead of overflowing.
S32 wrap(S64 v) { return static_cast<S32>(static_cast<U32>(static_cast<U64>(v))); }

// A bounded little-endian reader over one record.
struct Reader {
  const U8 *p, *end;
  bool ok = true;
  U32 take(int n) {
    if (end - p < n) {
      ok = false;
      return 0;
    }
    U32 v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<U32>(p[i]) << (8 * i);
    p += n;
    return v;
  }
};

struct Vertex {
  S32 x, y;
  damFixed z, water;
  U16 normal;
};

Vertex apexOf(const DamNode *n) { return {n->apexX, n->apexY, n->apexZ, n->apexWater, n->apexNormal}; }
Vertex leftOf(const DamNode *n) { return {n->leftX, n->leftY, n->leftZ, n->leftWater, n->leftNormal}; }
Vertex rightOf(const DamNode *n) { return {n->rightX, n->rightY, n->rightZ, n->rightWater, n->rightNormal}; }
Vertex splitOf(const DamNode *n) { return {n->splitX, n->splitY, n->splitZ, n->splitWater, n->splitNormal}; }

void setCorner(S32 &x, S32 &y, damFixed &z, damFixed &water, U16 &normal, const Vertex &v) {
  x = v.x;
  y = v.y;
  z = v.z;
  water = v.water;
  normal = v.normal;
}
void setLeft(DamNode *n, const Vertex &v) {
  setCorner(n->leftX, n->leftY, n->leftZ, n->leftWater, n->leftNormal, v);
}
void setRight(DamNode *n, const Vertex &v) {
  setCorner(n->rightX, n->rightY, n->rightZ, n->rightWater, n->rightNormal, v);
}

// The half of node n on a side, in the tree's winding (a rotation of that child's apex, left, right).
void halfOf(const DamNode *n, S32 side, Vertex out[3]) {
  const bool odd = n->level & 1;
  const Vertex a = apexOf(n), b = leftOf(n), c = rightOf(n), m = splitOf(n);
  if (!odd) {
    if (side == 0) {
      out[0] = b, out[1] = m, out[2] = a;
    } else {
      out[0] = m, out[1] = c, out[2] = a;
    }
  } else if (side == 0) {
    out[0] = c, out[1] = a, out[2] = m;
  } else {
    out[0] = m, out[1] = a, out[2] = b;
  }
}

// The float mesh calls hand in float buffers that the walk fills with integers first: written bytewise.
void store(S32 *&cursor, S32 v) {
  std::memcpy(cursor, &v, sizeof v);
  ++cursor;
}

void put(DamCursors *c, const Vertex &v) {
  store(c->vertices, wrap(static_cast<S64>(v.x) * 8));
  store(c->vertices, wrap(static_cast<S64>(v.y) * 8));
  store(c->vertices, v.z);
  if (c->normals) *c->normals++ = v.normal;
  if (c->water) store(c->water, v.water);
}

struct Walk {
  const DamCamera *camera;
  S64 errorScale;
  DamCursors *cursors;
  bool indexed;
};

// True when no further triangle fits, whatever it is.
bool full(const Walk &w, S32 remaining) {
  if (!w.indexed) return remaining < 4;
  return remaining <= 3 || w.cursors->indexCapacity - DamNode_sIdxCount <= 3;
}

// Appends a triangle; 3 (or, indexed, the vertices appended), or 0 when capacity is short.
S32 emit(Walk &w, const Vertex tri[3], S32 remaining) {
  if (full(w, remaining)) return 0;
  if (!w.indexed) {
    for (int i = 0; i < 3; ++i) put(w.cursors, tri[i]);
    return 3;
  }
  DamCursors *c = w.cursors;
  DamNode_FillCache(c->vertexBase, c->indices);
  const S32 *before = c->indices;
  S32 appended = 0;
  for (int i = 0; i < 3; ++i) {
    const S32 x = wrap(static_cast<S64>(tri[i].x) * 8), y = wrap(static_cast<S64>(tri[i].y) * 8);
    S32 index = -1;
    for (S32 k = 0; k < DamNode_sVertexCacheDim && index < 0; ++k) {
      if (DamNode_sVertexCache[k][0] == x && DamNode_sVertexCache[k][1] == y) index = before[-1 - k];
    }
    if (index < 0) {
      put(c, tri[i]);
      index = DamNode_sVertexCount++;
      ++appended;
    }
    *c->indices++ = index;
    ++DamNode_sIdxCount;
  }
  DamNode_sIdxCacheEnd = DamNode_sIdxCount;
  return appended;
}

bool refineHere(const Walk &w, const DamNode *n) {
  const DamCamera *cam = w.camera;
  if (cam->screenError == 0) return true;
  const S64 dx = static_cast<S64>(n->spacing) * n->splitX - cam->relX;
  const S64 dy = static_cast<S64>(n->spacing) * n->splitY - cam->relY;
  const S64 dz = ((static_cast<S64>(n->splitZ) * cam->verticalExaggeration) >> 3) - cam->relZ;
  for (const auto &p : cam->planes) {
    const I128 dot = static_cast<I128>(p[0]) * dx + static_cast<I128>(p[1]) * dy + static_cast<I128>(p[2]) * dz;
    if (static_cast<I128>(n->radius) < (dot >> 4)) return false;
  }
  if (cam->screenError < 0) return true;
  const S64 t = dx < 0 ? -dx : dx, u = dy < 0 ? -dy : dy;
  const S64 oz = static_cast<S64>(n->splitZ) - cam->relZ;
  const S64 o = oz < 0 ? -oz : oz;
  I128 l = static_cast<I128>(n->radius) + ((static_cast<I128>(w.errorScale) * n->error) >> 3);
  if (l < 0) l = -l;
  const S64 most = t > u ? (t > o ? t : o) : (u > o ? u : o);
  if (static_cast<I128>(most) >= l) return false;
  // Each difference is below 2^63, so the sum of squares fits 128 bits; a radius beyond 2^64 holds them all.
  if (l >= (static_cast<I128>(1) << 64)) return true;
  const U128 sum = static_cast<U128>(t) * static_cast<U128>(t) + static_cast<U128>(u) * static_cast<U128>(u) +
                   static_cast<U128>(o) * static_cast<U128>(o);
  return sum < static_cast<U128>(l) * static_cast<U128>(l);
}

S32 refineNode(Walk &w, DamNode *n, S32 remaining) {
  // Once nothing fits, the rest of the tree adds nothing: a tile whose every node has children would otherwise be
  // walked whole, 2^24 nodes.
  if (full(w, remaining)) return 0;
  if (!refineHere(w, n)) {
    const Vertex tri[3] = {apexOf(n), leftOf(n), rightOf(n)};
    return emit(w, tri, remaining);
  }
  DamTree *tree = n->tree;
  S32 total = 0;
  for (S32 side = 0; side < 2; ++side) {
    const U8 *record = nullptr, *end = nullptr;
    DamNode_ChildRecord(n, side, false, true, &record, &end);
    if (record && tree->depth + 1 < DAM_NODE_STACK) {
      DamNode *child = &tree->nodes[tree->depth + 1];
      if (DamNode_InitBlockNode(child, n, side, record, end)) {
        ++tree->depth;
        total += refineNode(w, child, remaining - total);
        --tree->depth;
        continue;
      }
    }
    Vertex half[3];
    halfOf(n, side, half);
    total += emit(w, half, remaining - total);
  }
  return total;
}

S32 refineTree(DamTree *tree, const DamCamera *camera, S64 errorScale, DamCursors *cursors, S32 maxVertices,
               bool indexed) {
  if (maxVertices <= 0) return 0;
  DamNode *root = DamTree_StartWalk(tree, false, true);
  if (!root) return 0;
  Walk w = {camera, errorScale, cursors, indexed};
  return refineNode(w, root, maxVertices);
}

}  // namespace

DamNode *DamTree_StartWalk(DamTree *tree, bool direct, bool touch) {
  DamTile *tile = tree->tile;
  tree->depth = 1;
  DamNode_sDamNodes = tree->nodes;
  BlockDesc *d = DamTile_BlockFor(tile, tree->firstBlock, direct);
  if (!d) return nullptr;
  if (touch) BlockCache_Touch(d);
  DamNode *root = &tree->nodes[1];
  return DamNode_InitBlockNode(root, nullptr, 0, d->data, d->data + DamTile_BlockBytes(tile)) ? root : nullptr;
}

S32 DamTile_BlockBytes(const DamTile *tile) {
  return tile->blockSize < gBlockCache.blockSize ? tile->blockSize : gBlockCache.blockSize;
}

BlockDesc *DamTile_BlockFor(DamTile *tile, S32 b, bool direct) {
  if (b < 0 || b >= tile->blockCount || b >= DAM_MAX_BLOCKS) return nullptr;
  if (direct) {
    BlockDesc *d = BlockCache_Acquire(tile, b);
    if (d->state == 1) DoLoadBlock(tile->tileIndex, b);
  } else {
    DamTile_LoadBlock(tile, b);
  }
  const S16 id = tile->blockSlot[b];
  if (id < 0 || id >= gBlockCache.blockCount) return nullptr;
  BlockDesc *d = &gBlockCache.blocks[id];
  return d->state == 3 ? d : nullptr;
}

S32 DamNode_ChildRecord(DamNode *n, S32 side, bool direct, bool touch, const U8 **record, const U8 **end) {
  const S16 block = side == 0 ? n->leftBlock : n->rightBlock;
  const S32 offset = side == 0 ? n->leftBlockOffset : n->rightBlockOffset;
  *record = side == 0 ? n->leftChild : n->rightChild;
  *end = side == 0 ? n->leftEnd : n->rightEnd;
  if (block == -1) return 1;
  *record = nullptr;
  BlockDesc *d = DamTile_BlockFor(n->tree->tile, block, direct);
  if (!d) return 0;
  const S32 bytes = DamTile_BlockBytes(n->tree->tile);
  if (offset != -1 && offset < bytes) {
    *record = d->data + offset;
    *end = d->data + bytes;
  }
  if (touch) BlockCache_Touch(d);
  return 1;
}

void DamTile_InitNormalsTable(void) {
  for (S32 j = 0; j < 512; ++j) {
    const float phi = static_cast<float>(j) * 0.012271847f;
    for (S32 k = 0; k < 128; ++k) {
      const float theta = static_cast<float>(k) * 0.012271847f;
      float *e = DamTile_sNormTable[(j << 7) | k];
      e[0] = std::cos(phi) * std::sin(theta);
      e[1] = std::sin(phi) * std::sin(theta);
      e[2] = std::cos(theta);
    }
  }
  DamTile_sNormalTableInited = 1;
}

S32 DamTile_ResizeNormIdxBuffer(S32 entries) {
  if (entries > DamTile_sNormIdxBufferSize) {
    iit_vFree(DamTile_sNormIdxBuffer);
    const U64 bytes = static_cast<U64>(entries) * 2;
    DamTile_sNormIdxBuffer = bytes <= 0xFFFFFFFFu ? static_cast<U16 *>(iit_pvMalloc(static_cast<U32>(bytes))) : nullptr;
    DamTile_sNormIdxBufferSize = DamTile_sNormIdxBuffer ? entries : 0;
    if (!DamTile_sNormIdxBuffer) iit_vLog("Terrain normals: no memory for %d normal indices", entries);
  }
  return DamTile_sNormIdxBuffer ? 1 : 0;
}

void DamNode_DamNode(DamNode *node) {
  std::memset(node, 0, sizeof *node);
  node->spacing = 8;
  node->leftBlock = node->rightBlock = -1;
  node->leftBlockOffset = node->rightBlockOffset = -1;
}

S32 DamNode_InitBlockNode(DamNode *node, DamNode *parent, S32 side, const U8 *record, const U8 *end) {
  DamTree *tree = node->tree;
  DamTile *tile = tree->tile;
  node->parent = parent;
  if (!parent) {
    node->apexNormal = tree->apexNormal;
    node->leftNormal = tree->leftNormal;
    node->rightNormal = tree->rightNormal;
    node->splitWater = node->apexWater;
    node->level = 1;
  } else {
    setCorner(node->apexX, node->apexY, node->apexZ, node->apexWater, node->apexNormal, splitOf(parent));
    node->splitWater = parent->splitWater;
    node->level = static_cast<U16>(parent->level + 1);
    const bool even = (parent->level & 1) == 0;
    const Vertex a = apexOf(parent), b = leftOf(parent), c = rightOf(parent);
    // Left at an even level and right at an odd one take (A, B); the other two (C, A).
    if ((side == 0) == even) {
      setLeft(node, a);
      setRight(node, b);
    } else {
      setLeft(node, c);
      setRight(node, a);
    }
  }
  node->splitX = wrap((static_cast<S64>(node->leftX) + node->rightX) >> 1);
  node->splitY = wrap((static_cast<S64>(node->leftY) + node->rightY) >> 1);
  if (!record) return 1;
  // A level beyond the radius table cannot be refined: such a record counts as absent.
  if (node->level >= 24) return 0;
  node->radius = tile->radii[node->level];
  node->spacing = tile->spacing;
  node->leftChild = node->rightChild = nullptr;
  node->leftEnd = node->rightEnd = end;
  node->leftBlock = node->rightBlock = -1;
  node->leftBlockOffset = node->rightBlockOffset = -1;

  Reader r = {record, end};
  U8 flags = static_cast<U8>(r.take(1));
  const bool scaled = flags & 0x80;
  const U8 kind = flags & 0x60;
  S32 water = 0;
  const bool hasWater = kind == 0x60;
  if (hasWater) water = static_cast<S16>(r.take(2));
  const S32 d = flags & 0x10 ? static_cast<S8>(r.take(1)) : static_cast<S16>(r.take(2));
  U32 e = 0;
  bool inherited = false;
  if (kind == 0x40 && parent) {
    inherited = true;
  } else {
    e = kind == 0x20 ? r.take(1) : r.take(2);
  }
  const U16 normal = tile->hasNormals ? static_cast<U16>(r.take(2)) : 0;
  const U8 layout = flags & 0x0F;
  auto reference = [&](S16 *block, S32 *offset) {
    const U32 v = r.take(3);
    *block = static_cast<S16>(v >> 14);
    *offset = static_cast<S32>(v & 0x3FFF);
  };
  switch (layout) {
  case 1: node->leftChild = r.p; break;
  case 2: node->rightChild = r.p; break;
  case 3: {
    const U32 l = r.take(2);
    node->leftChild = r.p;
    if (r.ok && l < static_cast<U32>(end - r.p)) node->rightChild = r.p + l;
    break;
  }
  case 5: reference(&node->leftBlock, &node->leftBlockOffset); break;
  case 7:
    reference(&node->leftBlock, &node->leftBlockOffset);
    node->rightChild = r.p;
    break;
  case 10: reference(&node->rightBlock, &node->rightBlockOffset); break;
  case 11:
    reference(&node->rightBlock, &node->rightBlockOffset);
    node->leftChild = r.p;
    break;
  case 15:
    reference(&node->leftBlock, &node->leftBlockOffset);
    reference(&node->rightBlock, &node->rightBlockOffset);
    break;
  default: break;  // no children
  }
  if (!r.ok) return 0;
  // A child record starting at the block's end has no bytes: absent.
  if (node->leftChild == end) node->leftChild = nullptr;
  if (node->rightChild == end) node->rightChild = nullptr;
  if (hasWater) flags &= static_cast<U8>(~0x60);
  node->flags = flags;
  S64 delta = d, w = water;
  if (scaled) {
    delta *= 4;
    w *= 4;
    e *= 4;
  } else {
    delta >>= 1;
    w >>= 1;
    e >>= 1;
  }
  node->splitZ = wrap(((static_cast<S64>(node->leftZ) + node->rightZ) >> 1) + delta);
  node->error = inherited ? parent->error : static_cast<damFixed>(e);
  if (hasWater) node->splitWater = wrap(w);
  node->splitNormal = normal;
  return 1;
}

void DamNode_FillCache(const S32 *vertices, const S32 *indexEnd) {
  S32 n = DamNode_sIdxCount < 3 ? DamNode_sIdxCount : 3;
  DamNode_sVertexCacheDim = 0;
  for (S32 k = 0; k < n; ++k) {
    const S32 v = indexEnd[-1 - k];
    std::memcpy(DamNode_sVertexCache[k], vertices + 3 * static_cast<size_t>(v), 2 * sizeof(S32));
    ++DamNode_sVertexCacheDim;
  }
}

S32 DamTree_RefineTreeScreen(DamTree *tree, const DamCamera *camera, S64 errorScale, DamCursors *cursors,
                             S32 maxVertices) {
  return refineTree(tree, camera, errorScale, cursors, maxVertices, false);
}

S32 DamTree_RefineTreeScreenIdx(DamTree *tree, const DamCamera *camera, S64 errorScale, DamCursors *cursors,
                                S32 maxVertices) {
  return refineTree(tree, camera, errorScale, cursors, maxVertices, true);
}

void DamTree_DamTree(DamTree *tree, DamTile *tile, S32 treeIndex) {
  std::memset(tree, 0, sizeof *tree);
  for (DamNode &n : tree->nodes) {
    DamNode_DamNode(&n);
    n.tree = tree;
  }
  tree->tile = tile;
  tree->treeIndex = static_cast<U8>(treeIndex);
  tree->ownsTreeData = 1;
}

void DamTree_InitDamTree(DamTree *tree) {
  tree->depth = 0;
  tree->treeData = nullptr;
  tree->treeDataSize = 0;
  tree->ownsTreeData = 1;
  tree->levels = 0;
  std::memset(tree->stageData, 0, sizeof tree->stageData);
  std::memset(tree->stageDataSize, 0, sizeof tree->stageDataSize);
  tree->blockCount = 0;
  tree->firstBlock = 0;
}

void DamTree_ReleaseDamTree(DamTree *tree) {
  if (tree->ownsTreeData) {
    iit_vFree(tree->treeData);
    tree->treeData = nullptr;
    tree->treeDataSize = 0;
  }
  const S32 stages = tree->tile && tree->tile->stageCount < DAM_MAX_STAGES ? tree->tile->stageCount : DAM_MAX_STAGES;
  for (S32 s = 0; s < stages; ++s) DamTree_ReleaseStage(tree, s);
}

void DamTree_Destructor(DamTree *tree) { DamTree_ReleaseDamTree(tree); }

S32 DamTree_ReserveStageData(DamTree *tree, S32 stage, U32 size) {
  if (stage < 0 || stage >= DAM_MAX_STAGES) return 0;
  if (tree->stageData[stage] && tree->stageDataSize[stage] == size) return 1;
  DamTree_ReleaseStage(tree, stage);
  tree->stageData[stage] = iit_pvMalloc(size);
  tree->stageDataSize[stage] = tree->stageData[stage] ? size : 0;
  return tree->stageData[stage] ? 1 : 0;
}

void DamTree_ReleaseStage(DamTree *tree, S32 stage) {
  if (stage < 0 || stage >= DAM_MAX_STAGES) return;
  iit_vFree(tree->stageData[stage]);
  tree->stageData[stage] = nullptr;
  tree->stageDataSize[stage] = 0;
}

S32 DamTree_ReserveTreeData(DamTree *tree, U32 size, S32 shrink) {
  const U32 have = tree->treeDataSize;
  if (size > have || (shrink && size < have) || have - size > 65536) {
    if (tree->ownsTreeData) iit_vFree(tree->treeData);
    for (S32 s = 0; s < DAM_MAX_STAGES; ++s) DamTree_ReleaseStage(tree, s);
    tree->treeData = iit_pvMalloc(size);
    tree->treeDataSize = tree->treeData ? size : 0;
    tree->ownsTreeData = 1;
  }
  return tree->treeData ? 1 : 0;
}

S32 DamNode_InitNode(DamNode *node, DamNode *parent, S32 side, const U8 *record, const U8 *end) {
  // Geometry as for block records; the compact record then replaces the split values.
  if (!DamNode_InitBlockNode(node, parent, side, nullptr, end)) return 0;
  if (!record) return 1;
  Reader r = {record, end};
  const U8 flags = static_cast<U8>(r.take(1));
  S64 z = static_cast<S16>(r.take(2));
  U32 e = r.take(2);
  const U16 normal = node->tree->tile->hasNormals ? static_cast<U16>(r.take(2)) : 0;
  const int leftBytes = (flags >> 2) & 3, rightBytes = (flags >> 4) & 3;
  const U32 leftField = r.take(leftBytes), rightField = r.take(rightBytes);
  if (!r.ok) return 0;
  if (flags & 0x80) {
    z *= 4;
    e *= 4;
  } else {
    z >>= 1;
    e >>= 1;
  }
  node->splitZ = wrap(z);
  node->error = static_cast<damFixed>(e);
  node->splitNormal = normal;
  node->leftChild = node->rightChild = nullptr;
  node->leftBlock = node->rightBlock = -1;
  node->leftBlockOffset = node->rightBlockOffset = -1;
  if (flags & 1) {
    node->leftBlock = static_cast<S16>(leftField & 0xF);
    node->leftBlockOffset = static_cast<S32>(leftField >> 4);
  } else if (leftBytes) {
    node->leftChild = r.p;
  }
  if (flags & 2) {
    node->rightBlock = static_cast<S16>(rightField & 0xF);
    node->rightBlockOffset = static_cast<S32>(rightField >> 4);
  } else if (rightBytes && static_cast<U64>(end - r.p) > leftField) {
    node->rightChild = r.p + leftField;
  }
  return 1;
}

S32 DamTree_GetTreeMesh(DamTree *tree, const S32 rect[4], S32 maxVertices) {
  if (maxVertices <= 0 || !DamTree_StartWalk(tree, false, false)) return 0;
  // The rectangle is compared with the root's corners, but the per-node extraction emits nothing.
  (void)rect;
  return 0;
}
