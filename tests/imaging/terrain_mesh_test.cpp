// The terrain library's upper layers: camera, mesh refinement, height queries, tiles and datasets, over the
// datasets and tiles written by data/make_terrain_fixtures.py.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_tree.h"
#include "imaging_test_util.h"
#include "terrain_hooks.h"
#include "terrain_tile_setup.h"

using namespace imgtest;
using namespace terraintest;

namespace {

std::string terrainData() { return data("terrain"); }

Bytes withByte(const Bytes &b, size_t at, std::initializer_list<U8> values) {
  Bytes out = b;
  for (U8 v : values) out[at++] = v;
  return out;
}

template <typename T>
Bytes withValue(const Bytes &b, size_t at, T v) {
  Bytes out = b;
  std::memcpy(out.data() + at, &v, sizeof v);
  return out;
}

class TerrainMesh : public ::testing::Test {
 protected:
  std::vector<U8> memory;
  TempDir tmp;
  void SetUp() override {
    Counted::use();
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    DamCamera_DamCamera(&gDamCamera);
  }
  void TearDown() override {
    DatasetMgr_CloseDataset(&gDatasetMgr);
    ReleaseBlockCache();
    useUnitServices();
  }
  void cache(S32 count) {
    memory.assign(static_cast<size_t>(count) * 1024, 0);
    ASSERT_EQ(InitBlockCache(count, 1024, memory.data()), count * 1024);
  }
  DamTile *load(S32 n, const char *dataset = "A.DDS") {
    DamTile *t = openAndLoad(terrainData() + "/" + dataset, n);
    EXPECT_NE(t, nullptr) << n;
    return t;
  }
  // A camera that refines nothing by distance: far above, looking down the frustum of zero planes.
  void farCamera() {
    gDamCamera.posZ = 8 * 1000000;
    gDamCamera.screenError = 24;
  }
  std::string file(const std::string &name, const Bytes &b) {
    writeFile(tmp.file(name), b);
    return tmp.file(name);
  }
};

TEST_F(TerrainMesh, CameraStartValues) {
  std::memset(&gDamCamera, 0x5A, sizeof gDamCamera);
  DamCamera_DamCamera(&gDamCamera);
  const DamCamera &c = gDamCamera;
  EXPECT_EQ(c.posX, 0);
  EXPECT_EQ(c.posY, 0);
  EXPECT_EQ(c.posZ, 2000);
  EXPECT_EQ(c.dirX, 0);
  EXPECT_EQ(c.dirY, 64);
  EXPECT_EQ(c.dirZ, 0);
  EXPECT_EQ(c.hHalfAngle, 43);
  EXPECT_EQ(c.vHalfAngle, 21);
  EXPECT_EQ(c.screenError, 24);
  EXPECT_EQ(c.verticalExaggeration, 64);
  EXPECT_EQ(c.focalLength, 4800);
  EXPECT_EQ(c.w3dScale, 256);
  EXPECT_FLOAT_EQ(c.lightY, -0.57735026f);
  for (const auto &p : c.planes) EXPECT_EQ(p[0] | p[1] | p[2], 0);
}

TEST_F(TerrainMesh, FixedPointConversion) {
  const std::pair<float, damFixed> cases[] = {{1.0f, 8}, {0.0625f, 1}, {-0.0625f, 0}, {-0.1f, 0}, {-0.2f, -1},
                                              {0.0f, 0}, {250.0f, 2000}, {1e20f, 0x3FFFFFC0}};
  for (const auto &c : cases) EXPECT_EQ(DamFixed_FromFloat(c.first), c.second) << c.first;
  EXPECT_EQ(DamFixed_FromFloat(std::nanf("")), 0);
}

TEST_F(TerrainMesh, FreshTileAndRadii) {
  DamTile *t = static_cast<DamTile *>(std::malloc(sizeof(DamTile)));
  std::memset(t, 0x5A, sizeof *t);
  DamTile_DamTile(t, 7);
  for (S16 s : t->blockSlot) ASSERT_EQ(s, -1);
  EXPECT_EQ(t->spacing, 8);
  EXPECT_EQ(t->levels, 0);
  EXPECT_EQ(t->tileTexture, 0);
  EXPECT_NE(t->trees[0], nullptr);
  EXPECT_EQ(t->trees[1]->treeIndex, 1);
  EXPECT_EQ(DamTile_sNormalTableInited, 1);

  // 129 samples over 0x2000 at 14 levels.
  const damFixed extent[4] = {0, 0, 0x2000, 0x2000};
  const int files = openFiles();
  ASSERT_EQ(DamTile_LoadDamData(t, (terrainData() + "/BIG.dam").c_str(), 0, 0, extent), 0);
  EXPECT_EQ(openFiles(), files);
  EXPECT_EQ(t->gridSize, 129);
  EXPECT_EQ(t->spacing, 64);
  EXPECT_EQ(t->radii[14], 46);
  EXPECT_EQ(t->radii[13], 110);
  EXPECT_EQ(t->radii[12], 201);
  EXPECT_EQ(t->blockCount, t->trees[0]->blockCount + t->trees[1]->blockCount);
  EXPECT_EQ(t->trees[1]->firstBlock, t->trees[0]->blockCount);
  // A reload keeps the block offset table.
  const S32 *table = t->blockOffsets;
  ASSERT_EQ(DamTile_LoadDamData(t, (terrainData() + "/BIG.dam").c_str(), 0, 0, extent), 0);
  EXPECT_EQ(t->blockOffsets, table);
  DamTile_Destructor(t);
  std::free(t);
  EXPECT_EQ(Counted::allocs(), Counted::frees());
}

TEST_F(TerrainMesh, RefusedTileHeaders) {
  const Bytes flat = readFile(terrainData() + "/FLAT.dam");
  struct Case {
    const char *why;
    Bytes bytes;
    S32 extra, code;
    damFixed spacingAfter;
  };
  const Case cases[] = {
      {"24 levels", withByte(flat, 106, {24}), 0, DAM_ERR_HEADER, 64},
      {"a grid of one sample", withValue<U16>(flat, 104, 1), 0, DAM_ERR_HEADER, 8},
      {"20 levels and 4 extra", withByte(flat, 106, {20}), 4, DAM_ERR_HEADER, 64},
      {"1024 block offsets", withValue<U16>(withValue<U16>(flat, 116, 1000), 118, 23), 0, DAM_ERR_HEADER, 64},
      {"header cut short", Bytes(flat.begin(), flat.begin() + 150), 0, DAM_ERR_FILE, 8},
      {"block table past the end", withValue<U32>(flat, 120, 100000), 0, DAM_ERR_HEADER, 64},
      {"auxiliary data past the end", withValue<U32>(flat, 132, 100000), 0, DAM_ERR_HEADER, 64},
      {"23 levels and none extra", withByte(flat, 106, {23}), 0, 0, 64},
  };
  const damFixed extent[4] = {0, 0, 512, 512};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    DamTile t;
    DamTile_DamTile(&t, 0);
    const int files = openFiles();
    logLines().clear();
    EXPECT_EQ(DamTile_LoadDamData(&t, file("x.dam", c.bytes).c_str(), 0, c.extra, extent), c.code);
    EXPECT_EQ(openFiles(), files);
    EXPECT_EQ(t.spacing, c.spacingAfter);
    EXPECT_EQ(logLines().empty(), c.code == 0);
    DamTile_Destructor(&t);
  }
  DamTile t;
  DamTile_DamTile(&t, 0);
  EXPECT_EQ(DamTile_LoadDamData(&t, tmp.file("absent.dam").c_str(), 0, 0, extent), DAM_ERR_FILE);
  DamTile_Destructor(&t);
  EXPECT_EQ(Counted::allocs(), Counted::frees());
}

TEST_F(TerrainMesh, TileTablesAndWaterLevels) {
  cache(8);
  // T0003's auxiliary data: an entry of type 7 whose offset lies outside the file, then the water levels.
  DamTile *t = load(kT0003);
  ASSERT_NE(t, nullptr);
  const DamNode &r0 = t->trees[0]->nodes[1], &r1 = t->trees[1]->nodes[1];
  EXPECT_EQ(r0.apexWater, 8);
  EXPECT_EQ(r0.leftWater, -16);
  EXPECT_EQ(r0.rightWater, 0);
  EXPECT_EQ(r1.apexWater, 24);
  EXPECT_EQ(r1.leftWater, 0);
  EXPECT_EQ(r1.rightWater, -16);
  EXPECT_EQ(t->stageCount, 2);
  EXPECT_EQ(t->stageRecords[1].tree1First, 3u);
  EXPECT_EQ(t->stageRecords[1].tree1Count, 1u);
  EXPECT_EQ(t->zMin, -100);
  EXPECT_EQ(t->zMax, 2722);
  EXPECT_EQ(r0.leftX, 10);
  EXPECT_EQ(r0.rightY, 60);
  EXPECT_EQ(r1.apexZ, 24);  // corner 2 at 3.0 m
  EXPECT_EQ(t->trees[1]->apexNormal, 3);
  float lo, hi;
  EXPECT_EQ(DamTile_GetHMapMinMax(t, &lo, &hi), 0);  // no height map
  EXPECT_EQ(DatasetMgr_GetHMapMinMax(&gDatasetMgr, kT0003, &lo, &hi), 0);
  t->heightMap = {100, 10, 64, 2};
  ASSERT_EQ(DatasetMgr_GetHMapMinMax(&gDatasetMgr, kT0003, &lo, &hi), 1);
  EXPECT_EQ(lo, -3.5f);
  EXPECT_EQ(hi, 99.0f);
  t->hmapMax = t->hmapMin;
  EXPECT_EQ(DamTile_GetHMapMinMax(t, &lo, &hi), 0);

  // Stages: none loaded, then 0 and 1 loaded by the caller.
  EXPECT_EQ(DatasetMgr_GetTileLoadedStages(&gDatasetMgr, kT0003), -1);
  EXPECT_EQ(DatasetMgr_GetTileLastUsedStage(&gDatasetMgr, kT0003), -1);
  EXPECT_EQ(DatasetMgr_GetTileLastUsedStage(&gDatasetMgr, kT0002), -1);  // not loaded
  t->stageStatus[0] = t->stageStatus[1] = 3;
  EXPECT_EQ(DatasetMgr_GetTileLoadedStages(&gDatasetMgr, kT0003), -1);  // the table's stage count is 0
  gDatasetMgr.tileInfo[kT0003].stageCount = 2;
  EXPECT_EQ(DatasetMgr_GetTileLoadedStages(&gDatasetMgr, kT0003), 1);
  EXPECT_EQ(DatasetMgr_GetTileLastUsedStage(&gDatasetMgr, kT0003), 1);
  ASSERT_EQ(DamTree_ReserveStageData(t->trees[0], 1, 100), 1);
  ASSERT_EQ(DamTree_ReserveStageData(t->trees[1], 1, 20), 1);
  EXPECT_EQ(DatasetMgr_GetTileLoadedSize(&gDatasetMgr, kT0003), 120u);
  EXPECT_EQ(DatasetMgr_ReleaseTileStage(&gDatasetMgr, kT0003, 0), 1);
  EXPECT_EQ(t->trees[0]->stageData[1], nullptr);
  EXPECT_EQ(DatasetMgr_ReleaseTileStage(&gDatasetMgr, kT0003, 2), 0);
  EXPECT_EQ(DatasetMgr_ReleaseTileStage(&gDatasetMgr, kT0002, 0), 0);

  // A stage loading keeps the tile; releasing it then gives 0.
  t->stageStatus[1] = 2;
  EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, kT0003), 0);
  EXPECT_EQ(gDatasetMgr.tiles[kT0003], t);
  t->stageStatus[1] = 1;
  EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, kT0003), 1);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, kT0003), 1);

  // Tiles refused by the manager leave their entry empty.
  for (S32 n : {kDShort, kDeep, kAbsent}) {
    EXPECT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, n), 0) << n;
    EXPECT_EQ(gDatasetMgr.tiles[n], nullptr);
  }
  EXPECT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, gDatasetMgr.tileCount), 0);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
}

TEST_F(TerrainMesh, HeightsOnFlatAndSlopedTiles) {
  cache(8);
  DamTile *flat = load(kFlat);
  DamTile *slope = load(kSlope);
  ASSERT_TRUE(flat && slope);
  // Grid units x 8 (mode 3); corners, edges, the diagonal and inner points.
  const S32 points[][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {32, 32}, {5, 59}, {63, 1}, {17, 40}, {40, 0}, {13, 13}};
  for (const auto &p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    damFixed z = -1, depth = -1;
    float n[3] = {0, 0, 0};
    ASSERT_EQ(DamTile_GetMeshValue(flat, p[0], p[1], 3, &z, &depth, n), 1);
    EXPECT_EQ(z, 80);
    EXPECT_EQ(depth, 16);  // water at 12 m over 10 m
    EXPECT_FLOAT_EQ(n[0], 0);
    EXPECT_FLOAT_EQ(n[1], 0);
    EXPECT_FLOAT_EQ(n[2], 1);
    // The slope climbs 1 m a grid unit eastwards and 2 m northwards; its water (0) lies below.
    ASSERT_EQ(DamTile_GetMeshValue(slope, p[0], p[1], 3, &z, &depth, nullptr), 1);
    EXPECT_EQ(z, p[0] + 2 * p[1]);
    EXPECT_EQ(depth, 0);
  }
  // Dataset coordinates (mode 1: 8 m a grid unit) and tile coordinates (mode 2).
  damFixed z = 0;
  ASSERT_EQ(DamTile_GetMeshValue(slope, 8 * (64 + 8 * 3), 8 * (8 * 2), 1, &z, nullptr, nullptr), 1);
  EXPECT_EQ(z, 8 * (3 + 2 * 2));
  ASSERT_EQ(DamTile_GetMeshValue(slope, 8 * 20, 8 * 4, 2, &z, nullptr, nullptr), 1);
  EXPECT_EQ(z, 8 * 2.5 + 2 * 8 * 0.5);
  EXPECT_EQ(DamTile_GetMeshValue(slope, 8, 8, 4, &z, nullptr, nullptr), 0);
  EXPECT_EQ(DamTile_GetMeshValue(slope, 65, 0, 3, &z, nullptr, nullptr), 0);  // east of the tile

  // A profile inside the tile serves every point.
  const float xs[4] = {65, 70, 100, 127}, ys[4] = {1, 10, 30, 63};
  damFixed zs[4] = {};
  S32 index = 0;
  DamTile_GetZProfile(slope, xs, ys, 4, zs, &index);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(zs[1], DamFixed_FromFloat((70 - 64) / 8.0f + 2 * 10 / 8.0f));
  // Leaving the tile stops at the first point outside.
  const float out[3] = {70, 130, 70};
  index = 0;
  DamTile_GetZProfile(slope, out, ys, 3, zs, &index);
  EXPECT_EQ(index, 1);

  float face[16];
  ASSERT_EQ(DamTile_GetFace2D(slope, 12, 3, face), 1);
  EXPECT_FLOAT_EQ(face[12], std::min({face[0], face[2], face[4]}));
  EXPECT_FLOAT_EQ(face[6], face[2] - face[0]);
  EXPECT_EQ(DamTile_GetFace2D(slope, -9, 3, face), 0);
}

TEST_F(TerrainMesh, ContainmentAndFaceSides) {
  DamTile t;
  DamTile_DamTile(&t, 0);
  DamNode &n = t.trees[0]->nodes[1];
  n.apexX = 0, n.apexY = 0, n.leftX = 8, n.leftY = 0, n.rightX = 0, n.rightY = 8;
  struct Point {
    S32 x, y, inside;
  };
  for (const Point &p : {Point{0, 0, 1}, Point{32, 0, 1}, Point{0, 64, 1}, Point{32, 32, 1}, Point{33, 32, 0},
                         Point{-1, 5, 0}, Point{5, -1, 0}, Point{10, 10, 1}}) {
    const S32 pt[2] = {p.x, p.y};
    EXPECT_EQ(DamNode_Contains(&n, pt), p.inside) << p.x << "," << p.y;
  }
  DamTile_Destructor(&t);

  // The root-only tile: A (0, 0), B (8, 0), C (0, 8), M (4, 4). A point on A-M takes the face on C's side.
  cache(4);
  DamTile *root = load(kRoot);
  ASSERT_NE(root, nullptr);
  struct Side {
    S32 x, y;
    S32 face[6];
  };
  const Side sides[] = {{16, 16, {32, 32, 0, 64, 0, 0}},   // on A-M
                        {17, 16, {32, 32, 0, 0, 64, 0}},   // B's side
                        {16, 17, {32, 32, 0, 64, 0, 0}}};  // C's side
  for (const Side &s : sides) {
    S32 face[9];
    damFixed z;
    ASSERT_EQ(DamTree_GetMeshValue(root->trees[0], s.x, s.y, &z, nullptr, nullptr, face), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(face[3 * i], s.face[2 * i]) << s.x << "," << s.y << " vertex " << i;
      EXPECT_EQ(face[3 * i + 1], s.face[2 * i + 1]) << s.x << "," << s.y << " vertex " << i;
    }
    EXPECT_EQ(z, s.x + 2 * s.y);
  }
}

TEST_F(TerrainMesh, FaceValuesAndNormals) {
  DamTile_InitNormalsTable();  // built with the first tile otherwise
  const S32 at[3] = {8, 8, 0};
  DamFace f = {{0, 2, 0}, {0, 0, 2}, {80, 80, 80}, {100, 100, 100}, {0, 0, 0}};
  damFixed depth = -1;
  EXPECT_EQ(DamNode_GetFaceValue(&f, at, &depth), 80);
  EXPECT_EQ(depth, 20);
  f.water[0] = f.water[1] = f.water[2] = 60;
  EXPECT_EQ(DamNode_GetFaceValue(&f, at, &depth), 80);
  EXPECT_EQ(depth, 0);
  // Sloped water planes, 0 at x = 0: 8 m at the point lies under the terrain's 10 m, 16 m above it.
  f.water[0] = 0, f.water[1] = 128, f.water[2] = 0;
  EXPECT_EQ(DamNode_GetFaceValue(&f, at, &depth), 80);
  EXPECT_EQ(depth, 0);
  f.water[1] = 256;
  DamNode_GetFaceValue(&f, at, &depth);
  EXPECT_EQ(depth, 48);
  f.water[0] = 200, f.water[1] = 200, f.water[2] = 104;
  DamNode_GetFaceValue(&f, at, &depth);  // 200 - 96 * 0.5 = 152 at the point
  EXPECT_EQ(depth, 72);
  // Degenerate in plan: height 0, and with unequal water no depth.
  DamFace line = {{0, 1, 2}, {0, 1, 2}, {8, 16, 24}, {0, 8, 0}, {0, 0, 0}};
  EXPECT_EQ(DamNode_GetFaceValue(&line, at, &depth), 0);
  EXPECT_EQ(depth, 0);

  float n[3] = {9, 9, 9};
  DamNode_GetFaceNormal(&f, at, n);
  EXPECT_FLOAT_EQ(n[2], 1);
  // Normals 0 (up) and 64 (k = 64: 45 degrees from up, towards +x) mixed evenly: 22.5 degrees.
  f.normal[1] = 64;
  f.normal[2] = 0;
  const S32 mid[3] = {8, 0, 0};  // halfway along the edge from vertex 0 to 1
  DamNode_GetFaceNormal(&f, mid, n);
  EXPECT_NEAR(n[0], 0.38268343f, 1e-4);
  EXPECT_NEAR(n[1], 0.0f, 1e-4);
  EXPECT_NEAR(n[2], 0.92387953f, 1e-4);
  // Degenerate in plan and in both vertical projections: nothing written.
  DamFace point = {{1, 1, 1}, {1, 1, 1}, {8, 8, 8}, {0, 0, 0}, {0, 64, 0}};
  n[0] = n[1] = n[2] = 5;
  DamNode_GetFaceNormal(&point, at, n);
  EXPECT_EQ(n[0], 5);
}

TEST_F(TerrainMesh, UnloadableBlocksAnswerHigherUp) {
  // BUMP keeps the children of its level-2 nodes in blocks of their own; a cache of one block holds none of them.
  cache(1);
  DamTile *t = load(kBump);
  ASSERT_NE(t, nullptr);
  S32 face[9];
  damFixed z = 0;
  ASSERT_EQ(DamTree_GetMeshValue(t->trees[0], 8, 24, &z, nullptr, nullptr, face), 1);
  // The root's face (M, C, A).
  const S32 want[9] = {32, 32, t->trees[0]->nodes[1].splitZ, 0, 64, t->trees[0]->nodes[1].rightZ, 0, 0,
                       t->trees[0]->nodes[1].apexZ};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(face[i], want[i]) << i;

  // Refinement to the leaves: the level-2 nodes emit their halves; tree 1's root block finds no descriptor.
  gDamCamera.screenError = 0;
  std::vector<DF_Point3d> v(1000);
  const S32 n = DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000);
  ASSERT_EQ(n, 12);
  for (S32 i = 0; i < n; i += 3) {
    const S64 area = static_cast<S64>(v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                     static_cast<S64>(v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y);
    EXPECT_EQ(area, 2 * 8 * 64 * 64) << i;  // an eighth of the 8 x 8 tree, counter-clockwise
  }

  // With room for every block the same tile refines to its leaves: 2 x 8 x 8 cells of two triangles.
  DatasetMgr_CloseDataset(&gDatasetMgr);
  ReleaseBlockCache();
  cache(32);
  t = load(kBump);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), 2 * 64 * 3);
  for (S32 y = 0; y <= 8; ++y) {
    for (S32 x = 0; x <= 8; ++x) {
      ASSERT_EQ(DamTile_GetMeshValue(t, 8 * x, 8 * y, 3, &z, nullptr, nullptr), 1);
      EXPECT_EQ(z, 8 * ((x * x + 3 * y) % 23)) << x << "," << y;
    }
  }
}

TEST_F(TerrainMesh, RefinementDecisions) {
  cache(8);
  DamTile *t = load(kFlat);
  ASSERT_NE(t, nullptr);
  std::vector<DF_Point3d> v(1000);
  std::vector<S32> tex(2000), depths(1000);
  const S32 leaves = 2 * 64 * 3;

  // Screen error 0 refines everything, whatever the frustum says.
  gDamCamera.screenError = 0;
  for (auto &p : gDamCamera.planes) p[0] = p[1] = p[2] = 0;
  gDamCamera.planes[0][2] = -64;  // every node lies above the plane's side
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), depths.data(), tex.data(), 1000), leaves);
  for (S32 i = 0; i < leaves; ++i) ASSERT_EQ(depths[static_cast<size_t>(i)], 16) << i;
  for (S32 i = 0; i < leaves; ++i) ASSERT_EQ(v[static_cast<size_t>(i)].z, 80 * 8) << i;  // exaggerated 8 times

  // A negative screen error keeps the frustum: the plane leaves the two roots.
  gDamCamera.screenError = -1;
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), 6);
  // Without the plane it skips the sphere test: a camera far away still refines to the leaves.
  gDamCamera.planes[0][2] = 0;
  gDamCamera.posZ = 8 * 1000000;
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), leaves);
  gDamCamera.screenError = 24;
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), 6);

  // Capacity: 3 emits nothing, 4 one triangle.
  gDamCamera.screenError = 0;
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 3), 0);
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 4), 3);
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 0), 0);

  // On the sphere: the root's split vertex (256, 256, 80) at a distance of l = 5m (3m, 4m, 0) is not refined.
  // VE 1, focal 8j, screen error 8: k = 8j and l = radius + j for the roots' error of 1.
  const damFixed radius = t->radii[1];
  const S32 j = (5 - radius % 5) % 5 + 5, m = (radius + j) / 5;
  gDamCamera.verticalExaggeration = 8;
  gDamCamera.focalLength = 8 * j;
  gDamCamera.screenError = 8;
  gDamCamera.posX = 256 - 3 * m;
  gDamCamera.posY = 256 - 4 * m;
  gDamCamera.posZ = 80;
  EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), 6);
  EXPECT_EQ(t->trees[0]->nodes[1].error, 1);
  gDamCamera.posX += 1;  // just inside
  EXPECT_GT(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, 1000), 6);
  EXPECT_EQ(gDamCamera.relX, gDamCamera.posX - t->x0);
}

TEST_F(TerrainMesh, TextureCoordinatesOfTheBigTile) {
  cache(8);
  DamTile t;
  DamTile_DamTile(&t, 0);
  const damFixed extent[4] = {0, 0, 0x2000, 0x2000};
  ASSERT_EQ(DamTile_LoadDamData(&t, (terrainData() + "/BIG.dam").c_str(), 0, 0, extent), 0);
  std::strcpy(gDatasetMgr.tileInfo[0].name, "BIG");
  std::snprintf(gDatasetMgr.dataPath, sizeof gDatasetMgr.dataPath, "%s/", terrainData().c_str());
  gDatasetMgr.tileCount = 1;
  gDatasetMgr.tiles[0] = &t;
  farCamera();
  std::vector<DF_Point3d> v(12);
  std::vector<S32> tex(24);
  ASSERT_EQ(DamTile_RefineTileMesh_Fix(&t, v.data(), nullptr, tex.data(), 12), 6);
  std::map<std::pair<S32, S32>, std::pair<S32, S32>> at;
  for (size_t i = 0; i < 6; ++i) at[{v[i].x, v[i].y}] = {tex[2 * i], tex[2 * i + 1]};
  EXPECT_EQ(at[std::make_pair(0, 0)], std::make_pair(0, 65536));
  EXPECT_EQ(at[std::make_pair(0x2000, 0x2000)], std::make_pair(65535, 1));
  EXPECT_EQ(at[std::make_pair(0x2000, 0)], std::make_pair(65535, 65536));
  // A reload gives back the blocks of the earlier load.
  EXPECT_EQ(t.loadedBlocks, 2);
  ASSERT_EQ(DamTile_LoadDamData(&t, (terrainData() + "/BIG.dam").c_str(), 0, 0, extent), 0);
  EXPECT_EQ(t.loadedBlocks, 0);
  EXPECT_EQ(gBlockCache.usedCount, 0);
  gDatasetMgr.tiles[0] = nullptr;
  DamTile_Destructor(&t);
}

TEST_F(TerrainMesh, StripsShareEdges) {
  cache(8);
  DamTile *t = load(kBump);
  ASSERT_NE(t, nullptr);
  gDamCamera.screenError = 0;
  std::vector<DF_Point3d> mesh(1000), v(1000);
  std::vector<S32> idx(1000);
  const S32 triangles = DamTile_RefineTileMesh_Fix(t, mesh.data(), nullptr, nullptr, 1000) / 3;
  S32 count = 0;
  const S32 n = DamTile_RefineTileStrip_Fix(t, v.data(), nullptr, nullptr, 1000, idx.data(), 1000, &count);
  ASSERT_EQ(count, 3 * triangles);
  EXPECT_LT(n, 3 * triangles);
  // The same triangles as the plain mesh, in the same order.
  for (S32 i = 0; i < count; ++i) {
    const DF_Point3d &a = v[static_cast<size_t>(idx[static_cast<size_t>(i)])], &b = mesh[static_cast<size_t>(i)];
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i;
  }
  // Consecutive triangles sharing a vertex position share its index.
  S32 shared = 0;
  for (S32 k = 3; k < count; k += 3) {
    for (S32 i = k; i < k + 3; ++i) {
      for (S32 j = k - 3; j < k; ++j) {
        const DF_Point3d &a = v[static_cast<size_t>(idx[static_cast<size_t>(i)])];
        const DF_Point3d &b = v[static_cast<size_t>(idx[static_cast<size_t>(j)])];
        if (a.x == b.x && a.y == b.y) {
          EXPECT_EQ(idx[static_cast<size_t>(i)], idx[static_cast<size_t>(j)]);
          ++shared;
        }
      }
    }
  }
  EXPECT_GT(shared, triangles);
  // Index capacity: a triangle needs more than 3 free index slots.
  EXPECT_EQ(DamTile_RefineTileStrip_Fix(t, v.data(), nullptr, nullptr, 1000, idx.data(), 3, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DamTile_RefineTileStrip_Fix(t, v.data(), nullptr, nullptr, 1000, idx.data(), 4, &count), 3);
  EXPECT_EQ(count, 3);
}

TEST_F(TerrainMesh, FloatMeshes) {
  cache(8);
  DamTile *t = load(kFlat);
  ASSERT_NE(t, nullptr);
  gDamCamera.screenError = 0;
  const S32 leaves = 2 * 64 * 3;
  std::vector<float> v(3 * 1000), normals(3 * 1000, 7.0f), depths(1000), tex(2 * 1000);
  ASSERT_EQ(DamTile_RefineTileMesh(t, v.data(), normals.data(), depths.data(), tex.data(), 1000), leaves);
  for (S32 i = 0; i < leaves; ++i) {
    const size_t k = static_cast<size_t>(i);
    ASSERT_FLOAT_EQ(v[3 * k + 2], 80.0f);  // 10 m exaggerated 8 times
    ASSERT_FLOAT_EQ(depths[k], 2.0f);
    ASSERT_FLOAT_EQ(normals[3 * k + 2], 1.0f);
    ASSERT_GE(tex[2 * k], 0.0f);
    ASSERT_LE(tex[2 * k + 1], 1.0f);
    ASSERT_GE(v[3 * k], 0.0f);
    ASSERT_LE(v[3 * k + 1], 64.0f);
  }
  std::vector<S32> idx(1000);
  S32 count = 0;
  const S32 n = DamTile_RefineTileStrip(t, v.data(), nullptr, nullptr, nullptr, 1000, idx.data(), 1000, &count);
  EXPECT_EQ(count, leaves);
  EXPECT_LT(n, leaves);

  EXPECT_EQ(DamTile_ResizeNormIdxBuffer(10), 1);  // it only grows

  // When the normal-index buffer cannot grow, no normals are written (and none read from the missing buffer). The
  // buffer is gone afterwards, so no later test frees it through other hooks.
  const S32 many = 300000;
  std::vector<float> bigV(3 * static_cast<size_t>(many)), bigN(3 * static_cast<size_t>(many), 7.0f);
  Counted::refused() = static_cast<U32>(many) * 2;
  EXPECT_EQ(DamTile_RefineTileMesh(t, bigV.data(), bigN.data(), nullptr, nullptr, many), leaves);
  EXPECT_TRUE(std::all_of(bigN.begin(), bigN.end(), [](float f) { return f == 7.0f; }));
  EXPECT_EQ(DamTile_sNormIdxBufferSize, 0);
  EXPECT_EQ(DamTile_sNormIdxBuffer, nullptr);
}

TEST_F(TerrainMesh, RecordLayouts) {
  DamTile t;
  DamTile_DamTile(&t, 0);
  t.levels = 5;
  DamTree *tree = t.trees[0];
  DamNode *root = &tree->nodes[1];
  struct Layout {
    U8 layout;
    bool left, right;
    S16 leftBlock, rightBlock;
  };
  const Layout layouts[] = {{0, false, false, -1, -1}, {1, true, false, -1, -1}, {2, false, true, -1, -1},
                            {3, true, true, -1, -1},   {4, false, false, -1, -1}, {5, false, false, 1, -1},
                            {6, false, false, -1, -1}, {7, false, true, 1, -1},   {10, false, false, -1, 2},
                            {11, true, false, -1, 2},  {15, false, false, 1, 2},  {14, false, false, -1, -1}};
  for (const Layout &l : layouts) {
    SCOPED_TRACE(static_cast<int>(l.layout));
    // flags, int16 delta 6 (3), uint16 error 10 (5), then up to two references and room for child records.
    U8 rec[32] = {l.layout, 6, 0, 10, 0};
    size_t at = 5;
    if (l.layout == 3) {
      rec[at++] = 4;
      rec[at++] = 0;
    }
    if (l.leftBlock > 0 || l.rightBlock > 0) {
      const U32 first = (static_cast<U32>(l.leftBlock > 0 ? 1 : 2) << 14) | 9;
      std::memcpy(rec + at, &first, 3);
      at += 3;
      if (l.layout == 15) {
        const U32 second = (2u << 14) | 17;
        std::memcpy(rec + at, &second, 3);
      }
    }
    ASSERT_EQ(DamNode_InitBlockNode(root, nullptr, 0, rec, rec + sizeof rec), 1);
    EXPECT_EQ(root->leftChild != nullptr, l.left);
    EXPECT_EQ(root->rightChild != nullptr, l.right);
    EXPECT_EQ(root->leftBlock, l.leftBlock);
    EXPECT_EQ(root->rightBlock, l.rightBlock);
    EXPECT_EQ(root->error, 5);
    EXPECT_EQ(root->splitZ, 3);
    if (l.leftBlock > 0) {
      EXPECT_EQ(root->leftBlockOffset, 9);
    }
  }
  // Scaled, one-byte delta, water and inherited error.
  U8 water[] = {0x80 | 0x60 | 0x10, 5, 0, static_cast<U8>(-3), 7, 0};
  ASSERT_EQ(DamNode_InitBlockNode(root, nullptr, 0, water, water + sizeof water), 1);
  EXPECT_EQ(root->splitWater, 20);
  EXPECT_EQ(root->splitZ, -12);
  EXPECT_EQ(root->error, 28);
  EXPECT_EQ(root->flags & 0x60, 0);
  U8 inherit[] = {0x40, 4, 0};
  ASSERT_EQ(DamNode_InitBlockNode(&tree->nodes[2], root, 0, inherit, inherit + sizeof inherit), 1);
  EXPECT_EQ(tree->nodes[2].error, 28);
  EXPECT_EQ(tree->nodes[2].level, 2);
  // A record cut by its block's end counts as absent.
  EXPECT_EQ(DamNode_InitBlockNode(root, nullptr, 0, water, water + 4), 0);
  DamTile_Destructor(&t);
}

TEST_F(TerrainMesh, OpeningDatasets) {
  const Bytes a = readFile(terrainData() + "/A.DDS");
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/A.DDS").c_str()), 1);
  EXPECT_EQ(gDatasetMgr.tileCount, 17);
  EXPECT_EQ(std::string(gDatasetMgr.dataPath), terrainData() + "/");
  EXPECT_STREQ(gDatasetFileName, (terrainData() + "/A.DDS").c_str());
  EXPECT_DOUBLE_EQ(gDatasetMgr.originX, 4000000.3);
  EXPECT_EQ(gDatasetMgr.formatWord, 0x102);
  EXPECT_STREQ(gDatasetMgr.tileInfo[kT0002].name, "T0002");
  EXPECT_EQ(gDatasetMgr.tileInfo[kBig].gridSize, 129);
  DatasetMgr_InitTileInfoFix(&gDatasetMgr, kSlope);
  EXPECT_EQ(gDatasetMgr.tileFix[kSlope].west, 512);
  EXPECT_EQ(gDatasetMgr.tileFix[kSlope].ready, 1);
  DatasetMgr_CloseDataset(&gDatasetMgr);
  EXPECT_EQ(gDatasetMgr.isOpen, 0);
  EXPECT_STREQ(gDatasetFileName, "");

  struct Version {
    const char *text;
    S32 accepted;
  };
  for (const Version &v : {Version{"DNV200a0", 1}, Version{"DNV260a0", 1}, Version{"DNV300zz", 1},
                           Version{"DNV1990a", 0}, Version{"DNV200`0", 0}, Version{"XNV260a0", 0}}) {
    SCOPED_TRACE(v.text);
    Bytes b = a;
    std::memcpy(b.data() + 40, v.text, 8);
    const std::string path = file("V.DDS", b);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str()), v.accepted);
    EXPECT_EQ(gDatasetMgr.isOpen, v.accepted);
    DamBounds bounds = {};
    EXPECT_EQ(DatasetMgr_ReadDatasetBounds(&gDatasetMgr, path.c_str(), &bounds), v.accepted);
    if (v.accepted) {
      EXPECT_DOUBLE_EQ(bounds.rect.west, 4000000.3 - 10);
    }
  }

  // 16,383 tiles open; 16,384 are refused though the tables have room for them.
  for (S32 count : {16383, 16384}) {
    Bytes b(a.begin(), a.begin() + 112);
    std::memcpy(b.data() + 88, &count, 4);
    const U32 tiles = 112, refs = 112 + 80u * static_cast<U32>(count), supers = refs + 8u * static_cast<U32>(count);
    std::memcpy(b.data() + 100, &tiles, 4);
    std::memcpy(b.data() + 104, &refs, 4);
    std::memcpy(b.data() + 108, &supers, 4);
    b.resize(supers, 0);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, file("N.DDS", b).c_str()), count < 16384 ? 1 : 0) << count;
    EXPECT_EQ(gDatasetMgr.tileCount, count < 16384 ? count : 0);
  }

  // Damaged headers and tables: refused, nothing open.
  const Bytes s = readFile(terrainData() + "/S.DDS");
  struct Damage {
    const char *why;
    Bytes bytes;
  };
  const Damage damages[] = {
      {"a header cut short", Bytes(a.begin(), a.begin() + 100)},
      {"a tile table cut short", Bytes(a.begin(), a.begin() + 112 + 80 * 3 + 40)},
      {"a negative tile count", withValue<S32>(a, 88, -1)},
      {"a tile table past the end", withValue<U32>(a, 100, 0x7FFFFFF0)},
      {"a super-tile grid of 4,097", withValue<U16>(s, 96, 4097)},
      {"a super-tile grid of 65,535 x 65,535", withValue<U32>(s, 96, 0xFFFFFFFF)},
      {"super-tile tiles outside the table", withValue<U16>(s, 376 + 64 + 58, 3)},
      {"super-tile base outside the table", withValue<U32>(s, 376 + 60, 0xFFFFFFFF)},
      {"a reference to a super-tile outside the grid", withValue<U16>(s, 352 + 16 + 2, 2)},
  };
  for (const Damage &d : damages) {
    SCOPED_TRACE(d.why);
    logLines().clear();
    const int files = openFiles();
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, file("D.DDS", d.bytes).c_str()), 0);
    EXPECT_EQ(openFiles(), files);
    EXPECT_EQ(gDatasetMgr.isOpen, 0);
    EXPECT_EQ(gDatasetMgr.tileCount, 0);
    EXPECT_EQ(logLines().size(), 1u);
  }
  // Without super-tiles the references are read but not judged.
  Bytes noSupers = withValue<U32>(s, 96, 0);
  EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, file("D.DDS", withValue<U16>(noSupers, 370, 9)).c_str()), 1);
  EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, tmp.file("absent.DDS").c_str()), 0);
}

TEST_F(TerrainMesh, TilesByPositionAndRectangle) {
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/A.DDS").c_str()), 1);
  struct Where {
    double x, y;
    S32 tile;
  };
  // On a shared edge the tile found first wins.
  for (const Where &w : {Where{128, 100, kT0001}, Where{64, 10, kFlat}, Where{10, 64, kFlat}, Where{100, 10, kSlope},
                         Where{-9, 10, -1}, Where{5000, 10, -1}, Where{250, 10, -1}}) {
    const double p[2] = {w.x, w.y};
    EXPECT_EQ(DatasetMgr_FindTileByPos(&gDatasetMgr, p), w.tile) << w.x << "," << w.y;
  }
  struct Rect {
    DamRect r;
    S32 kind;
    std::vector<S32> tiles;
  };
  // The origin 4000000.3, 2000000.7 is 4000000.25, 2000000.75 in single precision.
  const Rect rects[] = {
      {{192, 0, 250, 128}, 1, {}},                                 // touches tiles 4 and 5
      {{191, 10, 250, 100}, 1, {kT0002, kT0003}},                  //
      {{4000064.25, 2000010.75, 4000074.25, 2000020.75}, 0, {kSlope}},  // touches the flat tile only after rounding
      {{0, 0, 10, 10}, 2, {}},
  };
  for (const Rect &r : rects) {
    DamBounds b = {};
    b.rect = r.r;
    S32 list[8] = {};
    const S32 n = DatasetMgr_GetTilesInRect(&gDatasetMgr, &b, r.kind, list, 8);
    if (r.kind == 2) {
      EXPECT_EQ(n, -1);
      continue;
    }
    EXPECT_EQ(std::vector<S32>(list, list + std::max(n, 0)), r.tiles) << r.r.west;
  }
  DamBounds all = {};
  all.rect = {-1e9, -1e9, 1e9, 1e9};
  S32 list[8];
  EXPECT_EQ(DatasetMgr_GetTilesInRect(&gDatasetMgr, &all, 1, list, 3), 3);
  EXPECT_EQ(DatasetMgr_GetTilesInRect(&gDatasetMgr, &all, 1, list, 0), 0);

  // Super-tiles: their extents first, then their tiles.
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/S.DDS").c_str()), 1);
  EXPECT_EQ(gDatasetMgr.superTileCount, 2);
  for (const Where &w : {Where{150, 10, 0}, Where{10, 10, 1}, Where{100, 60, 2}, Where{128, 10, 0}, Where{200, 10, -1}}) {
    const double p[2] = {w.x, w.y};
    EXPECT_EQ(DatasetMgr_FindTileByPos(&gDatasetMgr, p), w.tile) << w.x << "," << w.y;
  }
  EXPECT_EQ(DatasetMgr_GetTilesInRect(&gDatasetMgr, &all, 1, list, 8), 3);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[2], 2);
  // Tiles of super-tiles load from their files at their reference offsets.
  cache(8);
  DamTile *slope = load(2, "S.DDS");
  ASSERT_NE(slope, nullptr);
  damFixed z = 0;
  ASSERT_EQ(DamTile_GetMeshValue(slope, 40, 16, 3, &z, nullptr, nullptr), 1);
  EXPECT_EQ(z, 40 + 32);
}

TEST_F(TerrainMesh, ProfilesAcrossTiles) {
  cache(16);
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/A.DDS").c_str()), 1);
  // Flat, slope, outside every tile, slope again.
  const float xs[5] = {10, 72, 250, 80, 300}, ys[5] = {10, 8, 10, 16, 10};
  S32 heights[5] = {-1, -1, -1, -1, -1};
  ASSERT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, kFlat), 1);
  DatasetMgr_GetZProfile(&gDatasetMgr, xs, ys, 4, heights);
  EXPECT_EQ(heights[0], 80);
  EXPECT_EQ(heights[1], 8 * (1 + 2));
  EXPECT_EQ(heights[2], 0);
  EXPECT_EQ(heights[3], 8 * (2 + 4));
  // The tiles the profile loaded are released; the one loaded before stays.
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 1);
  EXPECT_NE(gDatasetMgr.tiles[kFlat], nullptr);
  // A tile that does not load stops the walk (tile 6 is cut short).
  heights[4] = -1;
  DatasetMgr_GetZProfile(&gDatasetMgr, xs + 4, ys + 4, 1, heights + 4);
  EXPECT_EQ(heights[4], -1);

  // Contour support loads and releases the area's tiles, also those loaded before.
  DamRect area = {10, 10, 100, 20};
  EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &area), 0);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  area = {250, 10, 400, 20};
  EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &area), DAM_ERR_HEADER);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  area = {-100, -100, -50, -50};
  EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &area), 0);

  // A table extent wider than the tile's triangles (71 m of whole 8 m steps): the point beyond them has no height
  // and the walk goes on.
  writeFile(tmp.file("FLAT.dam"), readFile(terrainData() + "/FLAT.dam"));
  const std::string wide = file("W.DDS", withValue<double>(readFile(terrainData() + "/A.DDS"), 112 + 16 + 24, 71.0));
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, wide.c_str()), 1);
  const float wx[2] = {70, 10}, wy[2] = {10, 10};
  S32 wh[2] = {-1, -1};
  DatasetMgr_GetZProfile(&gDatasetMgr, wx, wy, 2, wh);
  EXPECT_EQ(wh[0], 0);
  EXPECT_EQ(wh[1], 80);
}

// The tile objects of a profile, seen through the allocator: which were made and freed, in order.
std::vector<std::pair<bool, void *>> &tileEvents() {
  static std::vector<std::pair<bool, void *>> events;
  return events;
}

TEST_F(TerrainMesh, AProfileKeepsSixtyFourTiles) {
  // 66 flat tiles in a row, each a file of its own.
  const S32 count = 66;
  Bytes b(112, 0);
  const U32 tiles = 112, refs = 112 + 80 * count, supers = refs + 8 * count;
  std::memcpy(b.data() + 40, "DNV260a0", 8);
  const double world[4] = {-1, -1, 64.0 * count + 1, 65};
  std::memcpy(b.data() + 8, world, sizeof world);
  const double resolution = 8;
  std::memcpy(b.data() + 80, &resolution, 8);
  std::memcpy(b.data() + 88, &count, 4);
  std::memcpy(b.data() + 100, &tiles, 4);
  std::memcpy(b.data() + 104, &refs, 4);
  std::memcpy(b.data() + 108, &supers, 4);
  for (S32 i = 0; i < count; ++i) {
    U8 r[80] = {};
    std::snprintf(reinterpret_cast<char *>(r), 16, "F%d", i);
    const double ext[4] = {64.0 * i, 0, 64.0 * i + 64, 64};
    std::memcpy(r + 24, ext, sizeof ext);
    const U16 grid = 9;
    std::memcpy(r + 72, &grid, 2);
    b.insert(b.end(), r, r + 80);
    writeFile(tmp.file("F" + std::to_string(i) + ".dam"), readFile(terrainData() + "/FLAT.dam"));
  }
  b.resize(supers, 0);
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, file("R.DDS", b).c_str()), 1);
  cache(256);

  static const IitHooks hooks = {[](U32 n) -> void * {
                                   void *p = std::malloc(n);
                                   if (n == sizeof(DamTile)) tileEvents().push_back({true, p});
                                   return p;
                                 },
                                 [](void *p) {
                                   // Only a tile still alive counts: malloc may hand a freed tile's
                                   // address to some other block of a similar size.
                                   auto &ev = tileEvents();
                                   for (auto it = ev.rbegin(); it != ev.rend(); ++it) {
                                     if (it->second == p) {
                                       if (it->first) ev.push_back({false, p});
                                       break;
                                     }
                                   }
                                   std::free(p);
                                 },
                                 nullptr};
  iitSetHooks(&hooks);
  tileEvents().clear();
  std::vector<float> xs, ys;
  for (S32 i = 0; i < count; ++i) {
    xs.push_back(64.0f * i + 20);
    ys.push_back(20);
  }
  std::vector<S32> heights(count, -1);
  DatasetMgr_GetZProfile(&gDatasetMgr, xs.data(), ys.data(), count, heights.data());
  const std::vector<std::pair<bool, void *>> events = tileEvents();
  Counted::use();
  EXPECT_TRUE(std::all_of(heights.begin(), heights.end(), [](S32 h) { return h == 80; }));
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  // 65 made, then the first freed, then the 66th made.
  ASSERT_GE(events.size(), 67u);
  for (size_t i = 0; i < 65; ++i) EXPECT_TRUE(events[i].first) << i;
  EXPECT_FALSE(events[65].first);
  EXPECT_EQ(events[65].second, events[0].second);
  EXPECT_TRUE(events[66].first);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto &e) { return !e.first; }), count);
}

}  // namespace
