// The terrain library's flat interface over the fixture dataset A.DDS (data/make_terrain_fixtures.py): start and
// stop, index checks, camera settings, heights, profiles, texture links and the height colour map.
#include <cmath>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_texture.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/dam_txl.h"
#include "terrain_hooks.h"
#include "terrain_tile_setup.h"

using namespace imgtest;
using namespace terraintest;

extern S32 gDamLibInitialized;

namespace {

constexpr double kOriginX = 4000000.3, kOriginY = 2000000.7;

class TerrainLib : public ::testing::Test {
 protected:
  std::vector<U8> load = std::vector<U8>(64 * 1024);
  void SetUp() override {
    Counted::use();
    ASSERT_EQ(InitDamLib(static_cast<int>(load.size()), load.data(), 64, 1024, nullptr), 1);
  }
  void TearDown() override {
    ShutDownDamLib();
    useUnitServices();
  }
  void open() { ASSERT_EQ(OpenDataset((data("terrain") + "/A.DDS").c_str()), 1); }
};

TEST(TerrainLibStart, BlockCountsAndSecondStart) {
  Counted::use();
  EXPECT_EQ(InitDamLib(1024, nullptr, 32767, 16, nullptr), 0);
  EXPECT_EQ(gDamLibInitialized, 0);
  EXPECT_EQ(OpenDataset((data("terrain") + "/A.DDS").c_str()), 0);  // refused while unstarted
  // The most blocks allowed: started, or refused whole when the allocator cannot give the descriptors.
  EXPECT_EQ(InitDamLib(1024, nullptr, 32766, 16, nullptr), gDamLibInitialized);
  ShutDownDamLib();
  ASSERT_EQ(InitDamLib(1024, nullptr, 4096, 16, nullptr), 1);
  EXPECT_EQ(gDamLibInitialized, 1);
  EXPECT_EQ(InitDamLib(1024, nullptr, 16, 16, nullptr), 0);  // already started
  ShutDownDamLib();
  EXPECT_EQ(gDamLibInitialized, 0);
  // A complete cache without a load buffer ends unstarted, as does a load buffer the allocator refuses.
  EXPECT_EQ(InitDamLib(0, nullptr, 16, 16, nullptr), 1);
  EXPECT_EQ(gDamLibInitialized, 0);
  Counted::refused() = 4096;
  EXPECT_EQ(InitDamLib(4096, nullptr, 16, 16, nullptr), 0);
  EXPECT_EQ(gDamLibInitialized, 0);
  ShutDownDamLib();
  EXPECT_EQ(Counted::allocs(), Counted::frees());
  useUnitServices();
}

TEST_F(TerrainLib, CameraSettings) {
  struct Case {
    float set, got;
  } exaggerations[] = {{0.1f, 1.0f}, {0.05f, 1.0f}, {-3.0f, 1.0f}, {2.0f, 2.0f}, {0.125f, 0.125f}};
  for (const Case &c : exaggerations) {
    SetVerticalExageration(c.set);
    EXPECT_EQ(GetVerticalExageration(), c.got) << c.set;
  }
  SetScreenError(22.0f);
  EXPECT_EQ(GetScreenError(), 22.0f);
  SetFieldOfViewParams(60, 60, 640);
  EXPECT_EQ(gDamCamera.hHalfAngle, 43);
  EXPECT_EQ(gDamCamera.focalLength, 8868);
  SetFieldOfViewParams(170, 60, 640);
  EXPECT_EQ(gDamCamera.focalLength, 8868);
  SetCameraPos(1.5f, -2.0f, 250.0f);
  damFixed x, y, z;
  GetCameraPos_Fix(&x, &y, &z);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, -16);
  EXPECT_EQ(z, 2000);
  SetCameraViewDirection(3, 4, 0);
  float dx, dy, dz;
  GetCameraViewDirection(&dx, &dy, &dz);
  EXPECT_EQ(dx, 38 / 64.0f);
  EXPECT_EQ(dy, 51 / 64.0f);
  EXPECT_EQ(dz, 0.0f);
}

TEST_F(TerrainLib, BadIndexesTouchNothing) {
  open();
  const int bad[] = {-1, GetTileNum(), DATASET_MAX_TILES, 1 << 30};
  for (int n : bad) {
    DamRect r = {1, 2, 3, 4};
    damFixed f[4] = {5, 5, 5, 5};
    EXPECT_EQ(GetTileStatus(n), eTileUnknown) << n;
    EXPECT_EQ(GetTileExtents(n, &r), 0);
    EXPECT_EQ(r.west, 1);
    EXPECT_EQ(GetTileExtents_Fix(n, &f[0], &f[1], &f[2], &f[3]), 0);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(GetTileGridSize(n), 0);
    EXPECT_EQ(GetTileStageNum(n), -1);
    EXPECT_EQ(LoadTile(n), 0);
    EXPECT_EQ(ReleaseTile(n), 0);
    EXPECT_EQ(DiscardAllTileBlocks(n), -1);
    EXPECT_EQ(TileIsInViewFrustum(n, 0), 0);
    EXPECT_EQ(GetTileBlocks(n), -1);
    EXPECT_EQ(GetTileLoadedBlocks(n), -1);
    EXPECT_EQ(GetTileLoadedStages(n), -1);
    EXPECT_EQ(SetTileTexture(n, 7), 0);
    EXPECT_EQ(RefineTileMesh_Fix(n, nullptr, nullptr, nullptr, 0), 0);
  }
  // An unloaded tile: its table values, and nothing of the tile object.
  EXPECT_EQ(GetTileStatus(kFlat), eTileUnloaded);
  EXPECT_EQ(GetTileGridSize(kFlat), 9);
  EXPECT_EQ(GetTileStageNum(kFlat), -1);
  EXPECT_EQ(GetTileBlocks(kFlat), 0);
  EXPECT_EQ(GetTileTexture(kFlat), 0);
  char name[16];
  ASSERT_EQ(GetTileName(kSlope, name), 1);
  EXPECT_STREQ(name, "SLOPE");
  char path[DAM_PATH_BYTES];
  ASSERT_EQ(GetTileFileName(kSlope, path), 1);
  EXPECT_EQ(std::string(path), data("terrain") + "/SLOPE.dam");
}

TEST_F(TerrainLib, DatasetQueriesAndCoordinates) {
  DamRect r = {};
  GetDatasetExtents(&r);
  EXPECT_EQ(r.east, 0);  // nothing open yet
  open();
  EXPECT_EQ(DatasetIsOpen(), 1);
  GetDatasetExtents(&r);
  EXPECT_EQ(r.west, kOriginX - 10);
  double x = 0, y = 0;
  GetDatasetOrigin(&x, &y);
  EXPECT_EQ(x, kOriginX);
  EXPECT_EQ(GetDatasetResolution(), 8.0);
  EXPECT_EQ(GetDatasetTileNum(), 17);
  // Format word 0x102, content word 0x1C.
  const int formats[][2] = {{1, 1}, {2, 1}, {4, 1}, {8, 1}, {16, 1}, {3, 0}, {32, 0}};
  for (const auto &q : formats) EXPECT_EQ(GetDatasetFormatInfo(q[0]), q[1]) << q[0];
  x = kOriginX + 70;
  y = kOriginY + 5;
  WorldToW3D(&x, &y);
  EXPECT_NEAR(x, 70, 1e-6);
  EXPECT_EQ(GetTileByPos(x, y, 1), kSlope);
  W3DToWorld(&x, &y);
  EXPECT_EQ(GetTileByPos(x, y, 0), kSlope);
  EXPECT_EQ(GetTileByPos(x, y, 3), -1);
  int list[4];
  const DamRect area = {1, 1, 100, 10};
  EXPECT_EQ(GetTilesInRect(&area, 1, list, 4), 2);
  EXPECT_EQ(GetTilesInRect(&area, 2, list, 4), -1);
  // An unloaded tile's fixed extents are truncated, then multiplied by 8.
  gDatasetMgr.tileInfo[kSlope].bounds.rect.west = 10.9;
  damFixed f[4];
  ASSERT_EQ(GetTileExtents_Fix(kSlope, &f[0], &f[1], &f[2], &f[3]), 1);
  EXPECT_EQ(f[0], 80);
  CloseDataset();
  EXPECT_EQ(DatasetIsOpen(), 0);
  EXPECT_EQ(GetTileNum(), 0);
}

TEST_F(TerrainLib, LoadedTilesAndHeights) {
  open();
  for (S32 n : {kSlope, kFlat, kBump}) ASSERT_EQ(LoadTile(n), 1) << n;
  int list[3] = {-1, -1, -1};
  EXPECT_EQ(GetLoadedTiles(list, 1), 3);
  EXPECT_EQ(list[0], kFlat);
  EXPECT_EQ(list[1], -1);
  EXPECT_EQ(GetTileStatus(kFlat), eTileLoaded);
  EXPECT_EQ(GetTileStageNum(kFlat), gDatasetMgr.tiles[kFlat]->stageCount);
  EXPECT_EQ(SetTileTexture(kFlat, 42), 1);
  EXPECT_EQ(GetTileTexture(kFlat), 42);

  damFixed z = 1, depth = 1;
  int tile = -5;
  EXPECT_EQ(GetZValue(10, 10, 2, &z, &depth, &tile), -1);
  EXPECT_EQ(GetZValue(-500, -500, 1, &z, &depth, &tile), -1);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(tile, -5);
  SetVerticalExageration(1.0f);
  EXPECT_EQ(GetZValue(kOriginX + 20, kOriginY + 20, 0, &z, &depth, &tile), 1);
  EXPECT_EQ(tile, kFlat);
  EXPECT_EQ(z, 80);  // 10 m
  SetVerticalExageration(2.0f);
  EXPECT_EQ(GetZValue(20, 20, 1, &z, nullptr, nullptr), 1);
  EXPECT_EQ(z, 160);
  // A tile that is not loaded names itself and leaves the heights alone.
  z = 1;
  EXPECT_EQ(GetZValue(70, 70, 1, &z, &depth, &tile), 0);
  EXPECT_EQ(tile, kT0001);
  EXPECT_EQ(z, 1);

  EXPECT_EQ(ReleaseTile(kBump), 1);
  EXPECT_EQ(GetTileStatus(kBump), eTileUnloaded);
  EXPECT_EQ(DiscardAllTileBlocks(kFlat), 0);
  EXPECT_EQ(GetLoadedTiles(list, 3), 2);
}

// Mode 0 stores floats in the int slots.
float asFloat(int v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

TEST_F(TerrainLib, ProfileModes) {
  open();
  // Along FLAT (10 m) into the gap between the tiles (no height: 0).
  const double xs[] = {kOriginX + 8, kOriginX + 8}, ys[] = {kOriginY + 8, kOriginY + 8 + 64 * 3};
  int h[4];
  double sx[4], sy[4];
  ASSERT_EQ(GetZProfile(xs, ys, 2, 4, 0, h, sx, sy), 1);
  EXPECT_EQ(asFloat(h[0]), 10.0f);
  EXPECT_NEAR(sy[3], ys[1], 0.1);
  EXPECT_NEAR(sx[1], xs[0], 0.1);
  ASSERT_EQ(GetZProfile(xs, ys, 2, 4, 1, h, nullptr, nullptr), 1);
  EXPECT_EQ(h[0], 80);
  ASSERT_EQ(GetZProfile(xs, ys, 2, 4, 2, h, nullptr, nullptr), 1);
  EXPECT_EQ(h[0], 80 << 13);
  EXPECT_EQ(GetZProfile(xs, ys, 0, 4, 0, h, nullptr, nullptr), 0);
  EXPECT_EQ(GetTileStatus(kFlat), eTileUnloaded);  // the profile releases what it loaded
}

TEST(TerrainLibProfile, OutputModes) {
  struct Case {
    S32 fixed, mode, out;
    float metres;
  } cases[] = {{16777216, 0, 0, -99999.0f}, {0, 0, 0, 0.0f},      {8, 0, 0, 1.0f},
               {-12, 0, 0, -1.5f},           {8, 2, 8 << 13, 0}, {16777216, 2, 16777216, 0},
               {-8, 2, -65536, 0},           {8, 1, 8, 0},        {16777216, 7, 16777216, 0}};
  for (const Case &c : cases) {
    const S32 got = DamLib_ProfileValue(c.fixed, c.mode);
    if (c.mode == 0) {
      EXPECT_EQ(asFloat(got), c.metres) << c.fixed;
    } else {
      EXPECT_EQ(got, c.out) << c.fixed << " mode " << c.mode;
    }
  }
}

TEST_F(TerrainLib, TextureLinks) {
  TempDir tmp;
  const std::string path = tmp.path + "/A.D2T";
  ASSERT_EQ(DamTxl_CreateIndexFile(path.c_str(), 2, 4), 1);
  TxlMgr rw = {};
  ASSERT_EQ(DamTxl_OpenTxlMgr(&rw, path.c_str(), 1), 1);
  TxlEntry e = {};
  std::memcpy(e.name, "ABCDEFGHIJKLMNOP", 16);  // all 16 characters, no terminator
  e.left = 1;
  e.top = 2;
  e.width = 3;
  e.height = 4;
  ASSERT_EQ(DamTxl_UpdateEntry(&rw, 2, 3, &e), 1);
  DamTxl_CloseTxlMgr(&rw);

  char name[17];
  std::memset(name, 'x', sizeof name);
  int l = 0, t = 0, w = 0, h = 0;
  EXPECT_EQ(GetTextureLink(3, 2, name, &l, &t, &w, &h), 0);  // no index open
  ASSERT_EQ(OpenTextureLinkFile(path.c_str()), 1);
  ASSERT_EQ(GetTextureLink(3, 2, name, &l, &t, &w, &h), 1);
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(l + t + w + h, 10);
  EXPECT_EQ(GetTextureLink(3, 3, name, &l, &t, &w, &h), 0);
  EXPECT_EQ(GetTextureLink(4, 2, name, &l, &t, &w, &h), 0);
  CloseTextureLinkFile();
  EXPECT_EQ(GetTextureLink(3, 2, name, &l, &t, &w, &h), 0);
}

TEST_F(TerrainLib, HeightColourMap) {
  // Two segments: deep water blue from -100 m, land green from 0 up to 100 m.
  const float heights[] = {-100.0f, 0.0f, 100.0f};
  const U8 colours[] = {0, 0, 255, 0, 255, 0, 9, 9, 9};
  ASSERT_EQ(SetHeightMap(2, heights, colours), 1);
  EXPECT_EQ(gHeightColorMap[255][2], 255);  // the deepest at the end
  EXPECT_EQ(gHeightColorMap[128][2], 255);  // index 127: still below 0
  EXPECT_EQ(gHeightColorMap[127][1], 255);  // index 128 = height 0
  EXPECT_EQ(gHeightColorMap[1][1], 255);
  EXPECT_EQ(gHeightColorMap[0][1], 255);  // the highest index ends the walk inside the last segment
  const U8 before = gHeightColorMap[0][1];
  const float refused[][3] = {{0.0f, 1.0f, 2.0f}, {-1.0f, -0.5f, 0.0f}};
  for (const auto &r : refused) EXPECT_EQ(SetHeightMap(2, r, colours), 0);
  EXPECT_EQ(SetHeightMap(257, heights, colours), 0);
  EXPECT_EQ(gHeightColorMap[0][1], before);

  EXPECT_EQ(SetHeightMapBits(nullptr), 0);
  TempDir tmp;
  EXPECT_EQ(LoadHeightMap((tmp.path + "/none.map").c_str()), 0);
  EXPECT_EQ(gHeightColorMap[100][1], 255);
  const Bytes file(256 * 3 - 3, 7);
  writeFile(tmp.path + "/cut.map", file);
  ASSERT_EQ(LoadHeightMap((tmp.path + "/cut.map").c_str()), 1);
  EXPECT_EQ(gHeightColorMap[254][2], 7);
  EXPECT_EQ(gHeightColorMap[255][0], 255);  // the missing last entry stays white
}

TEST_F(TerrainLib, ContourLinesBringTilesThrough) {
  open();
  DamGrid grid = {4, 4, 4, nullptr};
  S32 cells[16];
  DamGrid wrongType = {4, 4, 2, cells}, wrongSize = {4, 3, 4, cells}, fits = {4, 4, 4, cells};
  const DamRect area = {kOriginX + 1, kOriginY + 1, kOriginX + 100, kOriginY + 10};
  EXPECT_EQ(GetContourLines(&area, &grid, 0, 10, 1, nullptr, 0, &wrongType), 0);
  EXPECT_EQ(GetContourLines(&area, &grid, 0, 10, 1, nullptr, 0, &wrongSize), 0);
  EXPECT_EQ(GetContourLines(&area, &grid, 0, 10, 1, nullptr, 0, &fits), 1);
  EXPECT_EQ(GetContourLines(&area, &grid, 0, 10, 1, nullptr, 0, nullptr), 1);
  int list[1];
  EXPECT_EQ(GetLoadedTiles(list, 1), 0);
  // An area over a tile whose file is absent.
  const DamRect absent = {kOriginX + 300 + 64 * 8 + 1, kOriginY + 1, kOriginX + 300 + 64 * 8 + 2, kOriginY + 2};
  EXPECT_EQ(GetContourLines(&absent, &grid, 0, 10, 1, nullptr, 0, nullptr), 0);
}

}  // namespace

namespace {

// A textured dataset as the 3-D chart finds it on a card (data/make_chart3d_dataset.py), in the chart's calling
// order: bounds, open, texture links, tile folder, then per tile the photo link, shading, height map and mesh.
TEST_F(TerrainLib, GeneratedChartDatasetInCallingOrder) {
  TempDir tmp;
  const std::string make = "/usr/bin/python3 " + data("make_chart3d_dataset.py") + " " + tmp.path + " 1000 2000";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string header = tmp.path + "/TERRAIN.DDS";
  DamRect bounds = {};
  ASSERT_EQ(ReadDatasetExtents(header.c_str(), &bounds), 1);
  EXPECT_EQ(bounds.west, 1000);
  EXPECT_EQ(bounds.north, 2000 + 4096);
  ASSERT_EQ(OpenDataset(header.c_str()), 1);
  ASSERT_EQ(OpenTextureLinkFile((tmp.path + "/TERRAIN.D2T").c_str()), 1);
  char path[DAM_PATH_BYTES];
  GetDataPath(path, sizeof path);
  EXPECT_EQ(std::string(path), tmp.path + "/");
  SetDataPath((std::string(path) + "3D/").c_str());
  int list[16];
  ASSERT_EQ(GetTilesInRect(&bounds, 0, list, 16), 4);

  SetVerticalExageration(1.0f);
  SetScreenError(22);
  SetFieldOfViewParams(60, 60, 800);
  SetCameraPos(1024, 1024, 3000);
  SetCameraViewDirection(0, 0, -1);
  const int tile = GetTileByPos(3000, 1000, 1);
  ASSERT_EQ(tile, 1);
  damFixed z = 0, depth = 0;
  EXPECT_EQ(GetZValue(3000, 1000, 1, &z, &depth, nullptr), 0);
  ASSERT_EQ(LoadTile(tile), 1);
  EXPECT_EQ(GetZValue(3000, 1000, 1, &z, &depth, nullptr), 1);
  BeginNewRefinement();

  char name[17];
  int left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(GetTextureLink(tile, 1, name, &left, &top, &width, &height), 1);
  EXPECT_STREQ(name, "");  // level 1 holds no photo
  ASSERT_EQ(GetTextureLink(tile, 2, name, &left, &top, &width, &height), 1);
  EXPECT_STREQ(name, "PHOTO");
  EXPECT_EQ(left, 512);
  EXPECT_EQ(top, 512);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(::access((tmp.path + "/TopDown/PHOTO.tpg").c_str(), R_OK), 0);
  std::vector<U8> image(512 * 512);
  for (int kind : {DAM_TEXTURE_SHADE, DAM_TEXTURE_HEIGHT}) {
    DamTextureInfo info = {};
    ASSERT_EQ(GetTextureInfo(tile, kind, &info), 1) << kind;
    EXPECT_EQ(info.size, 512);
    EXPECT_EQ(info.present, 1);
    DamTexture t = {0, 512, 512, image.data(), 1};
    ASSERT_NE(ReadTexture(tile, kind, &t), 0) << kind;
  }
  EXPECT_NEAR(image[0], 0, 3);  // the height map rises eastwards
  EXPECT_NEAR(image[511], 255, 3);
  std::vector<DF_Point3d> vertices(12384);
  std::vector<int> tex(2 * 12384);
  EXPECT_GT(RefineTileMesh_Fix(tile, vertices.data(), nullptr, tex.data(), 12384), 0);
  EXPECT_EQ(ReleaseTile(tile), 1);
}

}  // namespace
