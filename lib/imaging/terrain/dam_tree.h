// The two triangle trees of a tile and their nodes: node records decoded on the way down a fixed stack, the
// camera-driven refinement that emits triangles (and strips with a three-entry vertex reuse cache), the shared
// normal table and the per-tree data areas. One walk at a time: the walk state is library-wide.
#pragma once
#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_tile.h"

struct DamTree;

constexpr int DAM_NODE_STACK = 25;  // index 0 unused, 1 the root
constexpr int DAM_MAX_STAGES = 16;
constexpr int DAM_NORMALS = 65536;

typedef struct DamNode {
  DamNode *parent;
  DamTree *tree;
  damFixed spacing;
  damFixed splitZ;
  damFixed error;
  S32 apexX, apexY;    // A, the right angle (grid units)
  S32 leftX, leftY;    // B
  S32 rightX, rightY;  // C; B and C span the hypotenuse
  damFixed apexZ, leftZ, rightZ;
  damFixed splitWater, apexWater, leftWater, rightWater;
  U16 apexNormal, leftNormal, rightNormal, splitNormal;
  S32 splitX, splitY;  // M = (B + C) / 2
  damFixed radius;
  U8 flags;
  const U8 *leftChild, *rightChild;  // in-block child records, null when none
  U16 level;                         // root 1
  S32 leftBlockOffset, rightBlockOffset;
  S16 leftBlock, rightBlock;         // tile-wide block of a child's record, -1 in this block or absent
  // End of the block each child record lies in: a record is never read past it.
  const U8 *leftEnd, *rightEnd;
} DamNode;

typedef struct DamTree {
  DamTile *tile;
  U16 levels;
  U16 apexNormal, leftNormal, rightNormal;
  void *treeData;
  S32 ownsTreeData;
  U32 treeDataSize;
  void *stageData[DAM_MAX_STAGES];
  U32 stageDataSize[DAM_MAX_STAGES];
  S32 blockCount;
  S32 firstBlock;
  DamNode nodes[DAM_NODE_STACK];
  S32 depth;
  U8 treeIndex;
} DamTree;

// Walk state.
extern DamNode *DamNode_sDamNodes;
extern S32 DamNode_sVertexCount;
extern S32 DamNode_sIdxCount;
extern S32 DamNode_sVertexCache[3][2];
extern S32 DamNode_sVertexCacheDim;
extern S32 DamNode_sIdxCacheEnd;

extern float DamTile_sNormTable[DAM_NORMALS][3];
extern S32 DamTile_sNormalTableInited;
extern U16 *DamTile_sNormIdxBuffer;
extern S32 DamTile_sNormIdxBufferSize;

void DamTile_InitNormalsTable(void);
// Grows the shared normal-index buffer to at least entries: 1 when a buffer of that size exists afterwards.
S32 DamTile_ResizeNormIdxBuffer(S32 entries);

void DamNode_DamNode(DamNode *node);
// Geometry from the parent (or, for the root, what the load stored) and the record decoded: 1, or 0 when the
// record runs past its block (the node then counts as absent).
S32 DamNode_InitBlockNode(DamNode *node, DamNode *parent, S32 side, const U8 *record, const U8 *end);

// The caller's write positions, advanced by the walk; null cursors write nothing.
typedef struct {
  S32 *vertices;  // x, y, z per vertex
  U16 *normals;   // normal index per vertex
  S32 *water;     // water level per vertex
  S32 *indices;   // strips only
  S32 indexCapacity;
  S32 *vertexBase;  // strips: vertex 0, for the reuse cache
} DamCursors;

S32 DamTree_RefineTreeScreen(DamTree *tree, const DamCamera *camera, S64 errorScale, DamCursors *cursors,
                             S32 maxVertices);
S32 DamTree_RefineTreeScreenIdx(DamTree *tree, const DamCamera *camera, S64 errorScale, DamCursors *cursors,
                                S32 maxVertices);
void DamNode_FillCache(const S32 *vertices, const S32 *indexEnd);

void DamTree_DamTree(DamTree *tree, DamTile *tile, S32 treeIndex);
void DamTree_Destructor(DamTree *tree);
void DamTree_ReleaseDamTree(DamTree *tree);
void DamTree_InitDamTree(DamTree *tree);
S32 DamTree_ReserveTreeData(DamTree *tree, U32 size, S32 shrink);
S32 DamTree_ReserveStageData(DamTree *tree, S32 stage, U32 size);
void DamTree_ReleaseStage(DamTree *tree, S32 stage);

// Rectangle extraction over the per-tree data: the per-node step yields nothing, so neither does the tree.
S32 DamTree_GetTreeMesh(DamTree *tree, const S32 rect[4], S32 maxVertices);
S32 DamNode_InitNode(DamNode *node, DamNode *parent, S32 side, const U8 *record, const U8 *end);

// Height queries. A face is nine int32: x * 8, y * 8 and height of its three vertices.
S32 DamNode_Contains(const DamNode *node, const S32 point[2]);
S32 DamTree_GetMeshValue(DamTree *tree, S32 x, S32 y, damFixed *height, damFixed *waterDepth, float *normal,
                         S32 *face);

// A face's three vertices: positions (grid units), heights, water levels and normal indices.
typedef struct {
  S32 x[3], y[3];
  damFixed z[3], water[3];
  U16 normal[3];
} DamFace;

damFixed DamNode_GetFaceValue(const DamFace *face, const S32 point[2], damFixed *waterDepth);
void DamNode_GetFaceNormal(const DamFace *face, const S32 point[3], float *normal);

// Where the child on a side lies: its record and the end of its block, loading the child's block when it is in
// another one (direct: with DoLoadBlock, else as DamTile_LoadBlock; touch: move the block to the front). 0 when
// that block cannot be had (state not loaded); 1 otherwise, *record null when the child is absent.
S32 DamNode_ChildRecord(DamNode *node, S32 side, bool direct, bool touch, const U8 **record, const U8 **end);
// The node's block descriptor for block b of the tile, loaded as above; null when it is not loaded afterwards.
struct BlockDesc *DamTile_BlockFor(DamTile *tile, S32 b, bool direct);
// Makes the tree's node stack current at depth 1 and its root block loaded (see DamTile_BlockFor; touch: moved
// to the front): the root initialised from the block's start, or null when the block cannot be had.
DamNode *DamTree_StartWalk(DamTree *tree, bool direct, bool touch);
// Usable bytes of a block in the cache.
S32 DamTile_BlockBytes(const DamTile *tile);
