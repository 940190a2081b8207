// The terrain library's camera and visibility, polyline resampling and the texture-link index.
#include <sys/stat.h>

#include <array>

#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_polyline.h"
#include "imaging/terrain/dam_txl.h"
#include "imaging/terrain/dataset_mgr.h"
#include "terrain_hooks.h"

using namespace imgtest;
using namespace terraintest;

namespace {

class TerrainView : public ::testing::Test {
 protected:
  DamCamera cam;
  void SetUp() override {
    Counted::use();
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    DamCamera_DamCamera(&cam);
  }
  void TearDown() override {
    DatasetMgr_CloseDataset(&gDatasetMgr);
    useUnitServices();
  }
  // Tile n as a square of half width `half` (damFixed) centred at (x, y), heights 0.
  static void tile(S32 n, damFixed x, damFixed y, damFixed half = 800) {
    gDatasetMgr.tileFix[n] = {x - half, y - half, x + half, y + half, 0, 0, 1};
    if (gDatasetMgr.tileCount <= n) gDatasetMgr.tileCount = n + 1;
  }
};

TEST_F(TerrainView, TablesFieldOfViewAndDirection) {
  InitCosSinTables();
  EXPECT_EQ(sinTable[64], 45);
  EXPECT_EQ(cosTable[64], 45);
  EXPECT_EQ(cosTable[0], 64);
  EXPECT_EQ(sinTable[128], 64);
  EXPECT_EQ(cosTable[256], -64);

  DamCamera_SetFieldOfView(&cam, 60, 60, 640);
  EXPECT_EQ(cam.hHalfAngle, 43);
  EXPECT_EQ(cam.vHalfAngle, 43);
  EXPECT_EQ(cam.focalLength, 8868);
  DamCamera_SetFieldOfView(&cam, 30, 30, 640);
  EXPECT_EQ(cam.vHalfAngle, 21);
  for (const auto &bad : {std::array<float, 2>{170, 30}, std::array<float, 2>{30, 0}}) {
    DamCamera_SetFieldOfView(&cam, bad[0], bad[1], 320);
    EXPECT_EQ(cam.hHalfAngle, 21);
  }
  // Planes come only from a direction: the field of view alone leaves them zero.
  for (const auto &p : cam.planes) EXPECT_EQ(p[0] | p[1] | p[2], 0);

  S32 d[3], r[2], u[3];
  DamCamera_ViewBasis(0, 0, -1, d, r, u);
  EXPECT_EQ((std::vector<S32>{d[0], d[1], d[2], r[0], r[1], u[0], u[1], u[2]}),
            (std::vector<S32>{0, 0, -64, -64, 0, 0, -64, 0}));
  DamCamera_SetViewDirection(&cam, 3, 4, 0);
  EXPECT_EQ((std::vector<S32>{cam.dirX, cam.dirY, cam.dirZ}), (std::vector<S32>{38, 51, 0}));
  for (const auto &p : cam.planes) EXPECT_NE(p[0] | p[1] | p[2], 0);
  S32 planes[4][3];
  std::memcpy(planes, cam.planes, sizeof planes);
  DamCamera_SetFieldOfView(&cam, 90, 60, 640);
  EXPECT_EQ(std::memcmp(planes, cam.planes, sizeof planes), 0);
  DamCamera_SetViewDirection(&cam, 3, 4, 0);
  EXPECT_NE(std::memcmp(planes, cam.planes, sizeof planes), 0);

  DamCamera_SetLightDir(&cam, 0, 3, 4);
  EXPECT_FLOAT_EQ(cam.lightY, 0.6f);
  EXPECT_FLOAT_EQ(cam.lightZ, 0.8f);
}

TEST_F(TerrainView, TileVisibility) {
  tile(0, 0, 8000);                      // 1 km ahead
  tile(1, 0, -8000);                     // behind
  tile(2, 0, 80000);                     // 10 km ahead
  gDatasetMgr.tileFix[3] = {0, 0, 1, 800, 0, 0, 1};  // 1/8 m wide
  gDatasetMgr.tileCount = 4;
  // Before any direction every box of some size passes.
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 1, 0), 1);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 3, 0), 0);

  DamCamera_SetViewDirection(&cam, 0, 1, 0);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 0, 0), 1);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 1, 0), 0);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 2, 0), 1);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 2, 1), 0);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 2, 90000), 1);
  EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, 0, -5), 1);
  for (S32 bad : {-1, 4, DATASET_MAX_TILES}) EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam, bad, 0), 0);

  S32 list[4] = {-1, -1, -1, -1};
  EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&cam, 0, list, 4), 2);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 2);
  EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&cam, 0, list, 1), 1);
  EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&cam, 0, list, 0), 0);

  // Super-tiles prune their tiles: the one behind hides tile 0 though it is in view.
  gDatasetMgr.superTileCount = 2;
  gDatasetMgr.superTileFix[0] = {-800, -8800, 800, -7200, 0, 0, 1};
  gDatasetMgr.superTiles[0].firstTileBase = 0;
  gDatasetMgr.superTiles[0].tileCount = 2;
  gDatasetMgr.superTileFix[1] = {-800, 79200, 800, 80800, 0, 0, 1};
  gDatasetMgr.superTiles[1].firstTileBase = 1;
  gDatasetMgr.superTiles[1].firstTileOffset = 1;
  gDatasetMgr.superTiles[1].tileCount = 2;
  EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&cam, 0, list, 4), 1);
  EXPECT_EQ(list[0], 2);

  const DF_Point3d ahead = {0, 8000, 2000}, behind = {0, -8000, 2000};
  EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&cam, &ahead, 800, 1, 0, 0), 1);
  EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&cam, &behind, 800, 1, 0, 0), 0);
  EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&cam, &ahead, 800, 0, 0, 0), 0);
  EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&cam, &ahead, 0, 1, 0, 0), 0);
  EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&cam, &ahead, 800, 1, 0, 1), 0);
}

TEST_F(TerrainView, PolylineInteger) {
  struct Case {
    std::vector<S32> xs, ys;
    S32 m;
    std::vector<S32> outXs, outYs;
  };
  const Case cases[] = {
      {{0, 3, 3}, {0, 4, 5}, 3, {0, 1, 3}, {0, 2, 5}},
      {{0, 7}, {0, 0}, 4, {0, 2, 4, 7}, {0, 0, 0, 0}},
      {{0, 2, 2}, {0, 3, 4}, 5, {0, 0, 1, 2, 2}, {0, 1, 2, 3, 4}},  // first length 3 (the root of 13 rounded down)
      {{5, 5, 5}, {1, 1, 1}, 4, {5, 5, 5, 5}, {1, 1, 1, 1}},
      {{0, 0, 8}, {0, 0, 0}, 3, {0, 4, 8}, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    std::vector<S32> xs(static_cast<size_t>(c.m), -9), ys(static_cast<size_t>(c.m), -9);
    EXPECT_EQ(InterpPolyLine_Fix(c.xs.data(), c.ys.data(), static_cast<S32>(c.xs.size()), xs.data(), ys.data(), c.m),
              0);
    EXPECT_EQ(xs, c.outXs);
    EXPECT_EQ(ys, c.outYs);
  }
  // m = 2 copies the ends and allocates nothing.
  const S32 x3[] = {0, 3, 3}, y3[] = {0, 4, 5};
  S32 ox[2], oy[2];
  const int allocs = Counted::allocs();
  EXPECT_EQ(InterpPolyLine_Fix(x3, y3, 3, ox, oy, 2), 0);
  EXPECT_EQ(Counted::allocs(), allocs);
  EXPECT_EQ((std::vector<S32>{ox[0], oy[0], ox[1], oy[1]}), (std::vector<S32>{0, 0, 3, 5}));
  // The working array refused: -1 with the ends written.
  Counted::refused() = 3 * sizeof(S64);
  S32 rx[3] = {-9, -9, -9}, ry[3] = {-9, -9, -9};
  EXPECT_EQ(InterpPolyLine_Fix(x3, y3, 3, rx, ry, 3), -1);
  EXPECT_EQ(rx[2], 3);
  EXPECT_EQ(ry[2], 5);
}

TEST_F(TerrainView, PolylineFloat) {
  const float xs[] = {0, 10, 10}, ys[] = {0, 0, 10};
  float ox[5], oy[5];
  EXPECT_EQ(InterpPolyLine(xs, ys, 3, ox, oy, 5), 0);
  const float wantX[] = {0, 5, 10, 10, 10}, wantY[] = {0, 0, 0, 5, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(ox[i], wantX[i], 1e-4) << i;
    EXPECT_NEAR(oy[i], wantY[i], 1e-4) << i;
  }
  const float px[] = {2, 2}, py[] = {3, 3};
  EXPECT_EQ(InterpPolyLine(px, py, 2, ox, oy, 4), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ox[i] + oy[i], 5.0f) << i;
  EXPECT_EQ(Counted::allocs(), Counted::frees());
}

long fileSize(const std::string &path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST_F(TerrainView, TextureLinkIndex) {
  TempDir tmp;
  const std::string path = tmp.file("A.D2T");
  ASSERT_EQ(DamTxl_CreateIndexFile(path.c_str(), 2, 100), 1);
  EXPECT_EQ(fileSize(path), 6428);
  TxlMgr mgr = {};
  ASSERT_EQ(DamTxl_OpenTxlMgr(&mgr, path.c_str(), 1), 1);
  EXPECT_EQ(mgr.header.levelCount, 2);
  EXPECT_EQ(mgr.header.entriesPerLevel, 100);
  EXPECT_EQ((std::vector<S32>(mgr.header.offset, mgr.header.offset + 5)), (std::vector<S32>{28, 3228, 0, 0, 0}));

  TxlEntry e = {};
  EXPECT_EQ(DamTxl_GetEntry(&mgr, 1, 99, &e), 1);
  EXPECT_EQ(e.name[0], 0);
  for (S32 level : {0, 3, -1}) EXPECT_EQ(DamTxl_GetEntry(&mgr, level, 0, &e), 0) << level;
  EXPECT_EQ(DamTxl_GetEntry(&mgr, 2, 100, &e), 0);  // past the end of the file
  EXPECT_EQ(DamTxl_GetEntry(&mgr, 1, -1000, &e), 0);

  TxlEntry w = {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}, 10, -20, 512, 300};
  EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 2, 7, &w), 1);
  EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 3, 7, &w), 0);
  ASSERT_EQ(DamTxl_GetEntry(&mgr, 2, 7, &e), 1);
  EXPECT_EQ(std::string(e.name, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ((std::vector<S32>{e.left, e.top, e.width, e.height}), (std::vector<S32>{10, -20, 512, 300}));
  DamTxl_CloseTxlMgr(&mgr);
  EXPECT_EQ(mgr.file, nullptr);
  EXPECT_EQ(DamTxl_GetEntry(&mgr, 2, 7, &e), 0);

  ASSERT_EQ(DamTxl_ResizeResolutionCount(path.c_str(), 3), 1);
  ASSERT_EQ(DamTxl_OpenTxlMgr(&mgr, path.c_str(), 0), 1);
  EXPECT_EQ(mgr.header.levelCount, 3);
  EXPECT_EQ(mgr.header.offset[2], 28 + 2 * 100 * 32);
  EXPECT_EQ(mgr.header.offset[3], 0);
  EXPECT_EQ(DamTxl_GetEntry(&mgr, 3, 0, &e), 0);  // not written yet
  DamTxl_CloseTxlMgr(&mgr);
  EXPECT_EQ(DamTxl_ResizeResolutionCount(path.c_str(), 2), 1);
  EXPECT_EQ(DamTxl_ResizeResolutionCount(path.c_str(), 6), 0);
  ASSERT_EQ(DamTxl_OpenTxlMgr(&mgr, path.c_str(), 1), 1);
  EXPECT_EQ(mgr.header.levelCount, 3);
  EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 3, 99, &w), 1);  // extends the file
  EXPECT_EQ(fileSize(path), 28 + 3 * 100 * 32);

  // Refused: a mode other than 0 and 1, a missing file, more than five levels, a header cut short.
  const int before = openFiles() - 1;  // mgr's file, closed by the next open
  EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, path.c_str(), 2), 0);
  EXPECT_EQ(mgr.file, nullptr);
  EXPECT_EQ(mgr.header.levelCount, 0);
  EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, tmp.file("none").c_str(), 0), 0);
  EXPECT_EQ(DamTxl_CreateIndexFile(tmp.file("six").c_str(), 6, 10), 0);
  EXPECT_EQ(fileSize(tmp.file("six")), -1);
  writeFile(tmp.file("six"), Bytes{6, 0, 0, 0, 10, 0, 0, 0, 28, 0, 0, 0, 0x68, 1, 0, 0, 0xa8, 2, 0, 0, 0xe8, 3, 0, 0,
                                   0x28, 5, 0, 0});
  EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, tmp.file("six").c_str(), 0), 0);
  writeFile(tmp.file("short"), Bytes{1, 0, 0, 0, 10, 0, 0, 0});
  EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, tmp.file("short").c_str(), 0), 0);
  EXPECT_EQ(DamTxl_ResizeResolutionCount(tmp.file("short").c_str(), 2), 0);
  EXPECT_EQ(openFiles(), before);
}

}  // namespace
