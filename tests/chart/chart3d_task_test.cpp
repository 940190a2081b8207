// The 3-D chart task on the test clock over generated terrain datasets (data/make_chart3d_dataset.py of the
// imaging tests, read by the terrain library) and Mesa: its mailbox, the freeze message, the card scan, frames
// of at most one new tile, cursor activity, the camera's reload distance, the photo links, the layer and the
// picture read back from the graphics plane.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/chart3d/chart3d.h"
#include "chart/chart3d/chart3d_display.h"
#include "chart/gl3d/ts_tile_cache.h"
#include "chart/persp/chart_perspective.h"
#include "chart_fixture.h"
#include "draw/color.h"
#include "imaging/terrain/dam_lib.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/mutex.h"
#include "kernel/task.h"
#include "navdata/records/nav_records.h"
#include "platform/fb.h"
#include "platform/lcd.h"
#include "platform/lcd_gles.h"
#include "run_apart.h"
#include "settings/database.h"
#include "task_runner.h"
#include "test_paths.h"
#include "view/buffers.h"

TEST_RUN_APART(Chart3DTaskTest);
TEST_RUN_APART(Chart3DTaskDeathTest);

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr double kOriginX = 1000000, kOriginY = 5000000;
constexpr int kTiles = 8, kTileSize = 2048;
// The boat in the middle of tile (4, 4).
constexpr S32 kBoatX = static_cast<S32>(kOriginX) + 4 * kTileSize + 1024;
constexpr S32 kBoatY = static_cast<S32>(kOriginY) + 4 * kTileSize + 1024;

void putS32(const char (&key)[5], S32 v) {
  H_DATABASE_bUpdateEverythingS32(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void putU32(const char (&key)[5], U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void putFloat(const char (&key)[5], float v) {
  H_DATABASE_bUpdateEverythingFloat(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void putBool(const char (&key)[5], BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(key), b, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

class Chart3DTaskTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_3D_vResetForTest();
    // The terrain library allocates through the image toolkit's services, which the platform's start sets.
    T_CHART_3D_vInitImageToolkit();
  }
  void TearDown() override {
    T_CHART_3D_vResetForTest();
    ShutDownDamLib();
    ChartTest::TearDown();
  }

  // The folder of 3-D datasets on the card in the slot.
  std::string chartsFolder(U32 u32Slot) {
    const std::string s = mountFolder(u32Slot) + "DARAVAZO/CHARTS/";
    std::filesystem::create_directories(s);
    return s;
  }
  // A generated dataset of kTiles x kTiles tiles of kTileSize metres on the card; its header's path.
  std::string dataset(U32 u32Slot, const std::string &sName, double dX = kOriginX, double dY = kOriginY,
                      const std::string &sOptions = "") {
    const std::string sHeader = chartsFolder(u32Slot) + sName + ".DDS";
    const std::string sMake = "/usr/bin/python3 '" +
                              TEST_sourcePath("tests/imaging/data/make_chart3d_dataset.py") + "' '" +
                              chartsFolder(u32Slot) + "' " + std::to_string(static_cast<long>(dX)) + " " +
                              std::to_string(static_cast<long>(dY)) + " " + sName + " --tiles " +
                              std::to_string(kTiles) + " " + sOptions;
    EXPECT_EQ(std::system(sMake.c_str()), 0) << sMake;
    return sHeader;
  }
  static void cardsIn(bool bLeft, bool bRight) {
    putBool("CSD0", bLeft ? TRUE : FALSE);
    putBool("CSD1", bRight ? TRUE : FALSE);
  }
  // The bird's-eye view over the boat, 3-D on.
  static void birdsEye(S32 nX = kBoatX, S32 nY = kBoatY, float fHeading = 0.0f, S32 nScale = 18) {
    putBool("SP3E", TRUE);
    putU32("CVEW", BIRDS_EYE_VIEW_PRIORITY);
    putS32("ILAT", nY);
    putS32("ILON", nX);
    putFloat("IHDG", fHeading);
    putS32("SNBS", nScale);
  }
  static void scan() {
    L_SEMA_Signal(SEMA_CHART3D_SETUP);
    T_CHART_3D_vSetup3dCharts();
  }
  // Runs the body in the 3-D chart task after its start-up, the test clock following its sleeps; the task
  // lets the GL context go at the end so that the next run can take it.
  // The test clock moves on in small steps meanwhile, so that the task's timers and waits run out.
  static void inTask(const std::function<void()> &fnBody) {
    TEST_vRunAsTask<CHART3DTASK>(
        [&] {
          T_CHART_3D_vStart();
          fnBody();
          eglMakeCurrent(gEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        },
        [](const std::function<bool()> &fnDone) {
          while (!fnDone()) {
            PLATFORM_CLOCK_vAdvanceTestClockMs(5);
            TIMER_vSyncForTest();
            usleep(500);
          }
        });
  }
  // Frames until every tile of the draw list is drawn from the cache.
  static void complete(NAV_VIEW_INFO *pNVI) {
    for (size_t n = 0; n <= T_CHART_3D_stateForTest().drawList.size(); ++n) T_CHART_3D_vRenderFrame(pNVI);
  }
  // The tiles the library holds loaded.
  static std::set<int> loaded() {
    std::vector<int> list(kTiles * kTiles);
    const int n = GetLoadedTiles(list.data(), static_cast<int>(list.size()));
    return {list.begin(), list.begin() + std::clamp(n, 0, static_cast<int>(list.size()))};
  }
  static void drain() {
    while (void *pv = L_MBOX_Receive(M_CHART3D)) H_MEMORY_vDumpMail(pv);
  }
};

using Chart3DTaskDeathTest = Chart3DTaskTest;

TEST_F(Chart3DTaskTest, StartPublishesTheMailboxAndFindsNoDatasetByDefault) {
  cardsIn(true, true);
  chartsFolder(0);
  std::ofstream(chartsFolder(0) + "PLAIN.DDS") << "DDS";  // a header the library cannot read
  birdsEye();
  inTask([] {
    scan();
    EXPECT_FALSE(T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView()));
  });
  U32 u32Box = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TC3D"), &u32Box, nullptr, nullptr));
  EXPECT_EQ(u32Box, 40u);
  EXPECT_EQ(T_CHART_3D_stateForTest().u32Num3dCharts, 0u);
}

TEST_F(Chart3DTaskDeathTest, ASecondOwnerOfTheMailboxIsFatal) {
  EXPECT_EXIT(
      {
        H_DATABASE_bUpdateEverythingU32(FCID("TC3D"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
        TEST_vRunAsTask<CHART3DTASK>([] { T_CHART_3D_vStart(); });
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Chart 3D Task Mailbox"), std::string::npos) << fatalLog();
}

TEST_F(Chart3DTaskTest, FreezeBlocksItsSenderUntilTakenAndStopsFrames) {
  cardsIn(true, false);
  dataset(0, "A");
  birdsEye();
  std::atomic<bool> bReturned{false};
  pthread_t tSender = 0;
  inTask([&] {
    scan();
    tSender = TEST_tPlainThread([&] {
      T_CHART_3D_vToggleDisplayUpdateFreeze(TRUE);
      bReturned = true;
    });
    TEST_vWaitFor([] { return L_MBOX_u32Count(M_CHART3D) > 0; });
    usleep(1000);
    EXPECT_FALSE(bReturned.load());  // still waiting for the task
    T_CHART_3D_vHandleMail();
    TEST_vWaitFor([&] { return bReturned.load(); });
    EXPECT_TRUE(T_CHART_3D_stateForTest().bFreezeLayer);
    const U32 u32Frames = T_CHART_3D_stateForTest().u32FramesRendered;
    T_CHART_3D_vMainLoopPass();  // renders for its second, frozen: no frame
    EXPECT_EQ(T_CHART_3D_stateForTest().u32FramesRendered, u32Frames);
    for (const tsTileCache &e : g_TileCache) EXPECT_FALSE(e.active) << "tile " << e.tile << " drawn";
  });
  pthread_join(tSender, nullptr);
}

// Two chart set-ups (the start-up's and a card's) may both end before the task sets up twice: the second set-up
// waits a while for a signal that never comes, then scans all the same.
TEST_F(Chart3DTaskTest, ASetUpWhoseChartSetUpSignalWasTakenStillScans) {
  cardsIn(true, false);
  dataset(0, "A");
  CaptureStdout();
  inTask([] {
    L_SEMA_Signal(SEMA_CHART3D_SETUP);
    L_SEMA_Signal(SEMA_CHART3D_SETUP);
    T_CHART_3D_vSetup3dCharts();
    T_CHART_3D_vSetup3dCharts();
    EXPECT_EQ(T_CHART_3D_stateForTest().u32Num3dCharts, 1u);
  });
  const std::string sLog = GetCapturedStdout();
  EXPECT_NE(sLog.find("3-D charts: no chart set-up signalled within 5000 ms; scanning the cards"), std::string::npos)
      << sLog;
}

TEST_F(Chart3DTaskTest, TheCardsScannedFollowTheChartSource) {
  cardsIn(true, true);
  dataset(0, "LEFT");
  dataset(1, "RIGHT", kOriginX + 100000);
  std::ofstream(chartsFolder(1) + "NOTES.TXT") << "not a dataset";
  struct Case {
    U32 source;
    std::vector<int> devices;
  } const cases[] = {{0, {0, 1}}, {1, {1}}, {2, {0, 1}}, {3, {0, 1}}, {4, {1}}, {5, {1}}};
  inTask([&] {
    for (const Case &c : cases) {
      putU32("SCSL", c.source);
      drain();
      scan();
      std::vector<int> got;
      for (U32 n = 0; n < T_CHART_3D_stateForTest().u32Num3dCharts; ++n) {
        got.push_back(T_CHART_3D_pDirectoryForTest()[n].nDevice);
      }
      EXPECT_EQ(got, c.devices) << "source " << c.source;
    }
    const BOX_BOUNDS b = T_CHART_3D_pDirectoryForTest()[0].sChartBounds;
    EXPECT_EQ(b.s32West, kOriginX + 100000);
    EXPECT_EQ(b.s32South, kOriginY);
    EXPECT_EQ(b.s32East, kOriginX + 100000 + kTiles * kTileSize);
    EXPECT_EQ(b.s32North, kOriginY + kTiles * kTileSize);
  });
}

TEST_F(Chart3DTaskTest, ACentreOnTheBoundsBelongsToNoDatasetAndAFailedLoadForgetsTheCurrent) {
  cardsIn(true, false);
  dataset(0, "A");
  inTask([&] {
    scan();
    birdsEye(static_cast<S32>(kOriginX), kBoatY);  // exactly on the west bound
    EXPECT_FALSE(T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView()));
    EXPECT_EQ(T_CHART_3D_stateForTest().nCurrentChart, -1);
    birdsEye();
    EXPECT_TRUE(T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView()));
    EXPECT_EQ(T_CHART_3D_stateForTest().nCurrentChart, 0);
    S32 nTiles = 0;
    std::vector<BOX_BOUNDS> tiles(kTiles * kTiles + 1);
    T_CHART_3D_vGetTilesInCurrentDataset(tiles.data(), static_cast<S32>(tiles.size()), &nTiles);
    EXPECT_EQ(nTiles, kTiles * kTiles);
    EXPECT_EQ(tiles[9].s32West, kOriginX + kTileSize);
    EXPECT_EQ(tiles[9].s32South, kOriginY + kTileSize);
  });
}

TEST_F(Chart3DTaskTest, ScaleAndExaggerationDecideWhetherThereIsAPicture) {
  cardsIn(true, false);
  dataset(0, "A");
  inTask([] {
    scan();
    for (S32 nScale : {15, 16, 21, 22}) {
      birdsEye(kBoatX, kBoatY, 0.0f, nScale);
      EXPECT_EQ(T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView()) != FALSE, nScale == 16 || nScale == 21) << nScale;
    }
    EXPECT_EQ(T_CHART_3D_pTopView()->u32VerticalExaggeration, 1u);  // 'SPVT' missing
  });
}

TEST_F(Chart3DTaskTest, FramesBuildAtMostOneNewTileNearestFirstAndNoneDuringCursorActivity) {
  cardsIn(true, false);
  dataset(0, "A");
  birdsEye();
  inTask([] {
    scan();
    NAV_VIEW_INFO *pNVI = T_CHART_3D_pTopView();
    ASSERT_TRUE(T_CHART_3D_bNewSummitRender(pNVI));
    const std::vector<U32> list = T_CHART_3D_stateForTest().drawList;
    ASSERT_FALSE(list.empty());
    // Distance 0 first: the centre tile and the eight around it, whose nearest edges are within 2,048 m.
    const std::vector<U32> nearest(list.begin(), list.begin() + 9);
    EXPECT_EQ(nearest, (std::vector<U32>{27, 28, 29, 35, 36, 37, 43, 44, 45}));
    // The rectangle reaches 12,288 m west and south and 16,384 m east and north of the centre tile's middle.
    EXPECT_EQ(pNVI->nNumTiles, 64);
    EXPECT_LE(list.size(), static_cast<size_t>(pNVI->nNumTiles));
    // Only the centre tile is loaded before the frames, for its water height.
    std::set<int> before = loaded();
    EXPECT_EQ(before, std::set<int>{pNVI->nCenterTile});
    for (size_t n = 0; n < list.size(); ++n) {
      T_CHART_3D_vRenderFrame(pNVI);
      const std::set<int> now = loaded();
      std::set<int> fresh = now;
      for (int t : before) fresh.erase(t);
      const int nTile = static_cast<int>(list[n]);
      EXPECT_EQ(fresh, nTile == pNVI->nCenterTile ? std::set<int>{} : std::set<int>{nTile}) << "frame " << n;
      before = now;
    }
    T_CHART_3D_vRenderFrame(pNVI);
    EXPECT_EQ(loaded(), before);
    EXPECT_EQ(before.size(), list.size());
    EXPECT_FALSE(T_CHART_3D_stateForTest().bReload);

    // A cursor move in this cursor view: cheap frames at a raised priority until 500 ms of quiet.
    drain();
    putS32("ICLT", kBoatY + 10);
    T_CHART_3D_vHandleMail();
    EXPECT_TRUE(T_CHART_3D_stateForTest().bGuiActivity);
    const S32 nLast = static_cast<S32>(list.back());
    const std::vector<int> kick = {nLast};
    tsDisplay_KickTiles(T_CHART_3D_pDisplay(), kick.data(), 1);
    EXPECT_EQ(loaded().count(nLast), 0u);  // the kick released it
    for (int n = 0; n < 3; ++n) T_CHART_3D_vRenderFrame(pNVI);
    EXPECT_EQ(loaded().count(nLast), 0u);
    static const SEMA kCursor[] = {SEMA_TIMER_CHART3D_CURSOR, 0};
    EXPECT_EQ(L_SEMA_WaitMultiple(kCursor), SEMA_TIMER_CHART3D_CURSOR);
  });
}

TEST_F(Chart3DTaskTest, ACameraMoveBeyond1024MetresResendsEveryVisibleTile) {
  cardsIn(true, false);
  dataset(0, "A");
  birdsEye(kBoatX - 600);
  inTask([] {
    scan();
    NAV_VIEW_INFO *pNVI = T_CHART_3D_pTopView();
    ASSERT_TRUE(T_CHART_3D_bNewSummitRender(pNVI));
    const size_t nList = T_CHART_3D_stateForTest().drawList.size();
    for (size_t n = 0; n <= nList; ++n) T_CHART_3D_vRenderFrame(pNVI);
    EXPECT_FALSE(T_CHART_3D_stateForTest().bReload);
    const i32 nOffset = T_CHART_3D_pDisplay()->vertOffsetX;
    struct Case {
      S32 dx;
      bool reload;
    } const cases[] = {{1000, false}, {1100, true}};
    for (const Case &c : cases) {
      birdsEye(kBoatX - 600 + c.dx);
      ASSERT_TRUE(T_CHART_3D_bNewSummitRender(pNVI));
      EXPECT_EQ(T_CHART_3D_stateForTest().bReload != FALSE, c.reload) << c.dx;
      T_CHART_3D_vRenderFrame(pNVI);
      int nSent = 0;
      for (const tsTileCache &e : g_TileCache) {
        if (e.active && e.vertOffsetX == T_CHART_3D_pDisplay()->vertOffsetX) ++nSent;
      }
      EXPECT_EQ(nSent == static_cast<int>(nList), c.reload || T_CHART_3D_pDisplay()->vertOffsetX == nOffset) << c.dx;
    }
    EXPECT_NE(T_CHART_3D_pDisplay()->vertOffsetX, nOffset);
  });
}

TEST_F(Chart3DTaskTest, PhotoLinksAbove512AreRefusedAndTheTileIsShadedAlone) {
  cardsIn(true, false);
  putBool("SP3O", TRUE);
  struct Case {
    int size;
    U32 reads;
  } const cases[] = {{256, 1}, {512, 1}, {300, 1}, {513, 0}, {4096, 0}};
  for (const Case &c : cases) {
    ShutDownDamLib();
    // One tile whose photo link is of the case's size.
    dataset(0, "A", kOriginX, kOriginY, "--tiles 1 --link-size " + std::to_string(c.size));
    std::ofstream(chartsFolder(0) + "TopDown/PHOTO.tpg", std::ios::trunc) << "tpg";
    T_CHART_3D_vResetForTest();
    birdsEye(static_cast<S32>(kOriginX) + 1024, static_cast<S32>(kOriginY) + 1024);
    CaptureStdout();
    inTask([] {
      scan();
      NAV_VIEW_INFO *pNVI = T_CHART_3D_pTopView();
      ASSERT_TRUE(T_CHART_3D_bNewSummitRender(pNVI));
      T_CHART_3D_vRenderFrame(pNVI);
    });
    const std::string sLog = GetCapturedStdout();
    // The photo file is no picture: every read fails and is logged.
    EXPECT_EQ(sLog.find("TopDown/PHOTO.tpg not read (") != std::string::npos, c.reads == 1)
        << c.size << sLog;
    EXPECT_EQ(sLog.find("photo PHOTO of size " + std::to_string(c.size) + " refused") != std::string::npos,
              c.reads == 0)
        << sLog;
  }
}

struct Screen {
  std::vector<U32> pixels = std::vector<U32>(800 * 480 / 2, 0);
  BITMAP bitmap{};
  WINDOW_SPECIFICATION window{};
  Screen(S32 nLeft = 0, S32 nRight = 799) {
    G_BUFFERS_pCreateBitmap(800, 480, &bitmap, pixels.data());
    window.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    window.drawWindowType = SPLIT_FULL_WINDOW;
    window.drawWindow = {nLeft, 479, nRight, 0};
  }
  COLOR at(int x, int y) const { return reinterpret_cast<const COLOR *>(pixels.data())[y * 800 + x]; }
};

BOOLEAN shown() {
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(FCID("IBP3"), &b, nullptr, nullptr);
  return b;
}

TEST_F(Chart3DTaskTest, TheLayerShowsTheFrameOrTheLoadingNoticeOrTheHighwayView) {
  cardsIn(true, false);
  dataset(0, "A");
  birdsEye();
  Screen screen;
  T_CHART_3D_vDrawSummit(&screen.bitmap, &screen.window);
  EXPECT_FALSE(shown());
  inTask([&] {
    scan();
    T_CHART_3D_vMainLoopPass();  // renders for up to a second
    ASSERT_TRUE(T_CHART_3D_stateForTest().b3DDataAvailable);
    complete(T_CHART_3D_pTopView());
    T_CHART_3D_vDrawSummit(&screen.bitmap, &screen.window);
    EXPECT_TRUE(shown());
    NAV_VIEW_INFO nvi{};
    static tsDisplay display;
    ASSERT_TRUE(T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&nvi, &display));
    const auto *pFront = reinterpret_cast<const COLOR *>(display.FrontBuffer);
    int nDiffer = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 800; ++x) nDiffer += screen.at(x, y) != pFront[y * 800 + x];
    }
    EXPECT_EQ(nDiffer, 0);
    int nKey = 0;
    for (int y = 0; y < 480; ++y) nKey += screen.at(400, y) == TS_COLOR_KEY;
    EXPECT_GT(nKey, 100);  // the terrain shows through below the horizon

    // A new split width in view 25: the active frame is invalid until a frame of the new width exists.
    putU32("CVEW", CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    drain();
    putS32("SZCB", 40);
    T_CHART_3D_vHandleMail();
    Screen left(0, 319);
    left.window.currentLayer = CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY;
    left.window.drawWindowType = SPLIT_LEFT_WINDOW;
    T_CHART_3D_vDrawSummit(&left.bitmap, &left.window);
    EXPECT_TRUE(shown());
    T_CHART_vSetSummitHighwayViewCustomColor(6);
    EXPECT_EQ(left.at(10, 10), gCOLOR_pcolColorTable[179]);
    EXPECT_EQ(left.at(500, 10), 0);
  });
}

TEST_F(Chart3DTaskTest, TheRenderedTilesShowInTheGraphicsPlaneWhereTheProjectionPutsThem) {
  cardsIn(true, false);
  // Level tiles in full shading, water and land in a chequer.
  dataset(0, "A", kOriginX, kOriginY, "--flat");
  const unsigned char heights[2] = {60, 200};
  birdsEye();
  std::vector<COLOR> colorMap(CHART_3D_COLOR_MAP_ENTRIES);
  T_CHART_3D_vCreateColorMap(colorMap.data(), s_ElevationMap);
  inTask([&] {
    scan();
    ASSERT_TRUE(T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView()));
    complete(T_CHART_3D_pTopView());
    NAV_VIEW_INFO nvi{};
    static tsDisplay display;
    ASSERT_TRUE(T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&nvi, &display));
    const COLOR *pPlane = FB_pGetSurfaceOps()->pcolMapGraphicsPlane();
    ASSERT_NE(pPlane, nullptr);
    auto near = [](COLOR a, COLOR b) {
      return std::abs((a >> 11) - (b >> 11)) <= 2 && std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) <= 4 &&
             std::abs((a & 31) - (b & 31)) <= 2;
    };
    int nChecked = 0;
    // The middles of the centre tile and its neighbours ahead and to the sides.
    for (int i = 3; i <= 5; ++i) {
      for (int j = 4; j <= 6; ++j) {
        const int t = j * kTiles + i;
        POINT pt{static_cast<S32>(kOriginX) + i * kTileSize + kTileSize / 2 - nvi.ptOffsetCenterMM.x,
                 static_cast<S32>(kOriginY) + j * kTileSize + kTileSize / 2 - nvi.ptOffsetCenterMM.y};
        T_CHART_3D_vProjectPoint(&pt, 0, &nvi.ptOffsetCenterMM, &nvi.ptDataOrigin, &display);
        const int sx = pt.x, sy = 479 - pt.y;
        if (sx < 0 || sx >= 800 || sy < 0 || sy >= 480) continue;
        const COLOR want = colorMap[heights[(i + j) % 2] * 256 + 255];
        EXPECT_TRUE(near(pPlane[sy * 800 + sx], want))
            << "tile " << t << " at " << sx << "," << sy << ": " << std::hex << pPlane[sy * 800 + sx] << " want "
            << want;
        ++nChecked;
      }
    }
    EXPECT_GE(nChecked, 5);

    // The screen dump lays the LCD page over the plane: the frame's key pixels let the terrain through, its
    // other pixels (sky, overlay) stay.
    setenv("CORVAN_HEADLESS", "1", 1);
    DD_LCD_vReset();
    DD_LCD_vInit();
    U32 *pu32Page = DD_LCD_pu32GetDisplayBuffer();
    ASSERT_NE(pu32Page, nullptr);
    std::memcpy(pu32Page, display.FrontBuffer, LCD_SCREEN_BYTES);
    DD_LCD_vDisplayScreen(pu32Page);
    static SCREEN_BUFFER s_sbDump;
    H_DISPLAY_vScreenDump(&s_sbDump);
    const auto *pcolDump = reinterpret_cast<const COLOR *>(s_sbDump);
    const auto *pcolPage = reinterpret_cast<const COLOR *>(display.FrontBuffer);
    int nTerrain = 0, nOverlay = 0;
    for (int n = 0; n < 800 * 480; ++n) {
      if (pcolPage[n] == TS_COLOR_KEY) {
        nTerrain += pcolDump[n] == pPlane[n];
      } else {
        nOverlay += pcolDump[n] == pcolPage[n];
        EXPECT_EQ(pcolDump[n], pcolPage[n]) << n;
        if (pcolDump[n] != pcolPage[n]) break;
      }
    }
    EXPECT_GT(nTerrain, 800 * 100);
    EXPECT_GT(nOverlay, 800 * 50);
    DD_LCD_vReset();
  });
}

// The view task copies the active frame under RES_CHART3D inside RES_NAV_DATA (the chart pane of view 25),
// while the 3-D task renders and, as its overlay does, takes RES_NAV_DATA between frames: neither waits for the
// other for ever, and no thread of either task asks for RES_NAV_DATA while it holds RES_CHART3D.
TEST_F(Chart3DTaskTest, TheViewTasksCopyAndTheFramesKeepTheLockOrder) {
  L_MUTEX_vClearOrderChecks();
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_CHART3D, RES_NAV_DATA));
  // The view task's order, counted too, shows the check watched its copies.
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_NAV_DATA, RES_CHART3D));
  cardsIn(true, false);
  dataset(0, "A", kOriginX, kOriginY, "--tiles 2");
  birdsEye(static_cast<S32>(kOriginX) + 1024, static_cast<S32>(kOriginY) + 1024);
  std::atomic<bool> bStop{false};
  std::atomic<int> nCopies{0}, nWrongOrder{0};
  TEST_taskBody(VIEWTASK) = [&] {
    NAV_VIEW_INFO nvi{};
    static tsDisplay display;
    while (!bStop) {
      NAV_LOCK lock;
      T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&nvi, &display);
      ++nCopies;
    }
  };
  TEST_vSetEntry(VIEWTASK, TEST_vTaskEntry<VIEWTASK>);
  inTask([&] {
    scan();
    NAV_VIEW_INFO *pNVI = T_CHART_3D_pTopView();
    ASSERT_TRUE(T_CHART_3D_bNewSummitRender(pNVI));
    ASSERT_EQ(L_TASK_Start(VIEWTASK), 0);
    for (int n = 0; n < 2000; ++n) {
      T_CHART_3D_vRenderFrame(pNVI);
      if (L_MUTEX_GetOwnerTaskID(RES_CHART3D) == CHART3DTASK) ++nWrongOrder;
      NAV_LOCK lock;
    }
    bStop = true;
  });
  TEST_vWaitFor([] { return L_TASK_WaitEnd(VIEWTASK, 0) == 0; });
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_CHART3D, RES_NAV_DATA), 0u);
  EXPECT_GE(L_MUTEX_u32OrderViolations(RES_NAV_DATA, RES_CHART3D), static_cast<U32>(nCopies.load()));
  L_MUTEX_vClearOrderChecks();
  EXPECT_EQ(nWrongOrder.load(), 0);
  EXPECT_GT(nCopies.load(), 0);
}

}  // namespace
