// The lake-chart glue over the scripted lake-chart library: the lake list, folder paths and scans, opening
// with the chart working memory, the render with its settings and palette, the point-of-sale picture and the
// object texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "card/mmc.h"
#include "chart/chart_images.h"
#include "chart/task/chart_render.h"
#include "chart_fixture.h"
#include "run_apart.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/bitmap.h"
#include "kernel/mbox.h"
#include "kernel/mutex.h"
#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/tiles/lake_tiles.h"
#include "nav/track.h"
#include "settings/database.h"
#include "settings/model.h"
#include "util/convert.h"

TEST_RUN_APART(ChartGenericTest);
TEST_RUN_APART(ChartGenericRenderTest);

namespace {

class ChartGenericTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    T_CHART_vResetChartMemory();
    CHART_RENDER_vResetForTest();
    // The card layer takes its folders from the first card mounted.
    mountCard(0);
    mountCard(1);
  }
  void TearDown() override {
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), MODEL_DEFAULT, P_NORMAL);
    ChartTest::TearDown();
    T_CHART_vResetChartMemory();
  }
  static U32 ipcs() {
    U32 u = 99;
    H_DATABASE_bFetchU32(FCID("IPCS"), &u, nullptr, nullptr);
    return u;
  }
  static void touch(const std::string &sPath) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath) << "x";
  }
};

TEST_F(ChartGenericTest, LakeListAnswers) {
  const std::string d = lakeCard(0);
  {
    std::ofstream list(HOST_CARD_sSlotDir(0) + "/" + Mappelin_Folders[MAPPELIN_BASE].Mappelin_Dir +
                       "Torvalin/lakelist.txt");
    list << "Name\tCounty\tLat\tLon\tWidth\tHeight\tAcres\tType\n"
         << "big\tPolk\t45.5\t-93.25\t4000\t2400\t250\tQD1\n"
         << "tiny\tPolk\t0\t0\t10\t10\t0\tN\n"
         << "plain\tPolk\t0\t0\t0\t0\t250\tN\n"
         << "long\t" << std::string(200, 'c') << "\t0\t0\t0\t0\t2147483647\tQD";
  }
  struct Case {
    S32 n, scale;
    const char *info1, *info2;
  } const cases[] = {
      {0, 15, "Polk County", "Hi-Def Detrivo, 250 Acres"},
      {1, 8, "Polk", ""},
      {2, 8, "Polk County", "250 Acres"},
  };
  // Without an instance every answer is empty.
  for (const Case &c : cases) {
    EXPECT_EQ(U_CHART_GENERIC_fLakeListGetChartScale(c.n), 0);
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo1(c.n), "");
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo2(c.n), "");
  }
  EXPECT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 0);
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetHiDefCode(), "");
  EXPECT_FALSE(U_CHART_GENERIC_bEnumChartInfoBegin(45, -93));
  EXPECT_EQ(U_CHART_GENERIC_vTRQPilotInit(45, -93, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);

  openLakeChart(0, d);
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(U_CHART_GENERIC_fLakeListGetChartScale(c.n), c.scale);
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo1(c.n), c.info1);
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo2(c.n), c.info2);
  }
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetName(0), "Big");
  EXPECT_DOUBLE_EQ(U_CHART_GENERIC_fLakeListGetLatitude(0), 45.5);
  EXPECT_DOUBLE_EQ(U_CHART_GENERIC_fLakeListGetLongitude(0), -93.25);
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetHiDefCode(), "HD");
  // Card texts of any length are cut to the line's 79 characters.
  EXPECT_EQ(std::string(U_CHART_GENERIC_pcLakeListGetInfo1(3)), std::string(79, 'c'));
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo2(3), "Hi-Def Detrivo, 2147483647 Acres");
}

TEST_F(ChartGenericTest, PathsAndFolderScan) {
  struct Case {
    const char *path;
    S32 device, row;
  } const cases[] = {{"0A0", 0, 2}, {"1", 1, 0}, {"0", 0, 0}, {"1T0", 1, 1}, {"120", 1, 62}, {"0", 0, 0}};
  for (const Case &c : cases) {
    S32 nDevice = -1, nRow = -1;
    U_CHART_GENERIC_vGetDeviceAndFolderPath(c.path, &nDevice, &nRow);
    EXPECT_EQ(nDevice, c.device) << c.path;
    EXPECT_EQ(nRow, c.row) << c.path;
  }
  // An unknown id leaves the row.
  S32 nDevice = -1, nRow = 7;
  U_CHART_GENERIC_vGetDeviceAndFolderPath("0ZZ", &nDevice, &nRow);
  EXPECT_EQ(nRow, 7);
  char acId[8];
  U_CHART_GENERIC_vGetFolderPathID(41, acId);
  EXPECT_STREQ(acId, "99");

  const std::string sCard = mountCard(1);
  touch(sCard + "Torvalin/setup.bin");
  EXPECT_EQ(U_CHART_GENERIC_vScanMappelinFolders(1), 0u) << "the base folder alone counts as none";
  // "AER/" serves rows 1, 37 and 38; the last two are never scanned.
  touch(sCard + "AER/Torvalin/setup.bin");
  touch(sCard + "Custom2/Torvalin/setup.bin");
  EXPECT_EQ(U_CHART_GENERIC_vScanMappelinFolders(1), 3u);
  const MAPPELIN_FOLDER_INFO *p = U_CHART_GENERIC_pFolderInfo(1);
  EXPECT_EQ(std::vector<U32>(p->u32FolderArray, p->u32FolderArray + 3), (std::vector<U32>{0, 1, 24}));
  EXPECT_TRUE(U_CHART_GENERIC_bIsFolderOnCard(3, 1, 24));
  EXPECT_FALSE(U_CHART_GENERIC_bIsFolderOnCard(2, 1, 24));
  EXPECT_FALSE(U_CHART_GENERIC_bIsFolderOnCard(3, 1, 37));
  EXPECT_FALSE(U_CHART_GENERIC_bIsFolderOnCard(3, 0, 24));
  EXPECT_FALSE(U_CHART_GENERIC_bIsFolderOnCard(0, 1, 0));
}

TEST_F(ChartGenericTest, OpenCarvesOnceAndFailuresLeaveNothingOpen) {
  ASSERT_EQ(T_CHART_s32ChartImageCount(), 24);
  H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), 8, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  openLakeChart(0, lakeCard(0));
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(ipcs(), static_cast<U32>(CSM_TORVALIN));
  EXPECT_EQ(T_CHART_s32ChartImageCount(), 20);
  const U8 *pucHeap = cl_heap_pucBlock();
  EXPECT_EQ(cl_heap_u32Bytes(), 5505024u);
  S32 nScale = 0;
  H_DATABASE_bFetchS32(FCID("SNCS"), &nScale, nullptr, nullptr);
  EXPECT_EQ(nScale, 9);
  // A second open reuses both blocks: the working memory ends where the first left it.
  openLakeChart(0, lakeCard(0));
  EXPECT_EQ(cl_heap_pucBlock(), pucHeap);
  H_DATABASE_bFetchS32(FCID("SNCS"), &nScale, nullptr, nullptr);
  EXPECT_EQ(nScale, 9) << "above 8 the scale stays";
  const U8 *pucNext = static_cast<U8 *>(T_CHART_pvMalloc(16));
  EXPECT_EQ(pucNext, pucHeap - 786432 - 16);
  char acPath[8];
  U_CHART_GENERIC_vGetCurrentPathName(acPath);
  EXPECT_STREQ(acPath, "0");
  EXPECT_STREQ(U_CHART_GENERIC_pcChartCardName(0), "LAKES");
  EXPECT_STREQ(U_CHART_GENERIC_pcChartCardName(1), "");
  EXPECT_EQ(U_CHART_GENERIC_pcChartCardName(2), nullptr);
  EXPECT_TRUE(T_CHART_bIsLakeChartCardPresent(0));
  EXPECT_FALSE(T_CHART_bIsLakeChartCardPresent(1));

  // A folder without a data set, and folder indexes outside the table: nothing open.
  for (const S32 nRow : {static_cast<S32>(MAPPELIN_CT), -1, static_cast<S32>(MAX_MAPPELIN_DIR), 1000}) {
    openLakeChart(0, lakeCard(0));
    U_CHART_GENERIC_vChartCardOpen(0, nRow, 1024, 768);
    EXPECT_FALSE(U_CHART_GENERIC_bIsChartCardOpen()) << nRow;
    EXPECT_EQ(ipcs(), 0u) << nRow;
    EXPECT_EQ(cl_heap_pucBlock(), nullptr) << nRow;
    EXPECT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 0);
  }
}

TEST_F(ChartGenericTest, DualCardPathRepointsOrClosesWhenTheFolderIsGone) {
  openLakeChart(0, lakeCard(0));
  // The render and the contour pick hold the image mutex when they take the lake-chart one.
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_CHART_GENERIC, RES_TRQ_QVIMAGE));
  lakeCard(1, "OTHER", MAPPELIN_BT);
  U_CHART_GENERIC_vChartCardOpen_TorvalinDualMMCPath(1, MAPPELIN_BT, 1024, 768);
  char acPath[8];
  U_CHART_GENERIC_vGetCurrentPathName(acPath);
  EXPECT_STREQ(acPath, "1B0");
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_STREQ(U_CHART_GENERIC_pcChartCardName(1), "") << "the base folder of card 1 holds no data set";
  // A folder that cannot be opened: the instance is destroyed and the heap released at once.
  U_CHART_GENERIC_vChartCardOpen_TorvalinDualMMCPath(1, MAPPELIN_CT, 1024, 768);
  EXPECT_FALSE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(ipcs(), 0u);
  EXPECT_EQ(cl_heap_pucBlock(), nullptr);
  EXPECT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 0);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_CHART_GENERIC, RES_TRQ_QVIMAGE), 0u);
  L_MUTEX_vClearOrderChecks();
  // Nothing of it stays behind: the card opens again.
  openLakeChart(0, lakeCard(0));
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
}

class ChartGenericRenderTest : public ChartGenericTest {
 protected:
  void SetUp() override {
    ChartGenericTest::SetUp();
    m_pixels.assign(64 * 48, 0x5555);
    m_bitmap.pBuffer = reinterpret_cast<U32 *>(m_pixels.data());
    m_bitmap.pixels_wide = m_bitmap.pixels_wide_full_screen = 64;
    m_bitmap.pixels_high = m_bitmap.pixels_high_full_screen = 48;
    m_bitmap.s32ClipRight = m_bitmap.s32ClipRight_full_screen = 63;
    m_bitmap.s32ClipTop = m_bitmap.s32ClipTop_full_screen = 47;
    m_bitmap.__u32PixelWidthOfBuffer = 64;
    m_bitmap.__u32PixelHeightOfBuffer = 48;
    m_nvi.pBitmap = &m_bitmap;
    m_nvi.nPixelsPerMMM = 1000;
    for (const FOURCHARID key : {FCID("SCHZ"), FCID("SCHD"), FCID("SCHR"), FCID("SCLO")}) H_DATABASE_vDeleteEntry(key);
    centreOn(45.0, -95.0);
  }
  // The view centred on the point (Mercator metres).
  void centreOn(double dLat, double dLon) {
    const POSITION pos = {dLat, dLon};
    nv_DegrToMeter(&pos, &m_nvi.ptCenterMM);
    m_nvi.ptOffsetCenterMM = m_nvi.ptCenterMM;
  }
  std::vector<COLOR> m_pixels;
  BITMAP m_bitmap = {};
  NAV_VIEW_INFO m_nvi = {};
};

TEST_F(ChartGenericRenderTest, DepthsPaletteAndResults) {
  EXPECT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_NOT_DRAWN);
  EXPECT_EQ(m_pixels, std::vector<COLOR>(64 * 48, 0x5555));
  H_DATABASE_bUpdateEverythingFloat(FCID("SCHZ"), 3.0f, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  struct Case {
    MODEL_TYPE model;
    S32 safety;
  } const cases[] = {{MODEL_DEFAULT, 12}, {MODEL_DOMESTIC, 10}};
  // A metric-encoded copy of the sample: metric on all but the domestic model.
  openLakeChart(0, lakeCard(0, "LAKES", MAPPELIN_BASE, "markers 8C1B3C 7F73E4C3\n"));
  for (const Case &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
    ASSERT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_DONE);
    EXPECT_EQ(HazardDepth, c.safety) << "the safety depth in the data set's unit";
    EXPECT_EQ(ShowHazardAreas, 1);
    EXPECT_EQ(DepthFactor, 4) << "depth colours by default";
  }
  // Away from the sample lake (in its zone) the picture is the background grey, palette entry 0, cut to 5-6-5.
  EXPECT_EQ(m_pixels, std::vector<COLOR>(64 * 48, static_cast<COLOR>((64 & 0xF8) << 8 | (64 & 0xFC) << 3 | 64 >> 3)));
  // An abandoned render over the lake saves its place and draws nothing.
  centreOn(45.0, -93.0);
  openLakeChart(1, lakeCard(1));
  T_CHART_vRequestAbort();
  m_pixels.assign(m_pixels.size(), 0x5555);
  EXPECT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_NOT_DRAWN);
  EXPECT_TRUE(T_CHART_bAbortDetailedRender()) << "the abort stays for the render's checkpoint";
  CHART_RENDER_vResetForTest();
  EXPECT_EQ(m_pixels, std::vector<COLOR>(64 * 48, 0x5555));
  // Not abandoned, the lake is drawn.
  EXPECT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_DONE);
  EXPECT_NE(m_pixels, std::vector<COLOR>(64 * 48, 0x5555));
}

TEST_F(ChartGenericRenderTest, PointOfSaleAsksTheCardTaskForItsPicture) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_CHART_GENERIC_vSetPOSMode(TRUE);
  ASSERT_TRUE(U_CHART_GENERIC_bIsPOSMode());
  H_DATABASE_vDeleteEntry(FCID("TMMC"));
  EXPECT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_NOT_DRAWN);
  constexpr MBOX kCard = M_3D_RENDER;
  H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), kCard, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(U_CHART_GENERIC_vRenderChart(&m_nvi), CHART_GENERIC_DONE);
  void *pvMsg = L_MBOX_Receive(kCard);
  ASSERT_NE(pvMsg, nullptr);
  EXPECT_EQ(static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd, CMD_ID_LOAD_TORVALIN_IMAGE);
  EXPECT_EQ(static_cast<MSG_LOAD_TORVALIN_IMAGE *>(pvMsg)->pBitmap, &m_bitmap);
  H_MEMORY_vDumpMail(pvMsg);
  // Outside the point-of-sale state the flag is written false.
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_CHART_GENERIC_vSetPOSMode(TRUE);
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(FCID("IPCG"), &b, nullptr, nullptr);
  EXPECT_FALSE(b);
  H_DATABASE_vDeleteEntry(FCID("TMMC"));
  H_DATABASE_vDeleteEntry(FCID("CCST"));
}

TEST_F(ChartGenericTest, ObjectTextsSplitIntoLinesWithinTheirRange) {
  openLakeChart(0, lakeCard(0));
  // The sample's buoy and rock (whose class name holds a tab) in its 10-15 foot area, and a spot 60 m east of them.
  const auto lines = [](double dEasting) {
    DPOINT pt{dEasting, 4982800};
    ConvertUTMtoLatLon(&pt, 15, 1);
    std::vector<std::string> got;
    EXPECT_TRUE(U_CHART_GENERIC_bEnumChartInfoBegin(pt.y, pt.x));
    while (const char *pc = U_CHART_GENERIC_pcEnumChartInfoNext()) got.emplace_back(pc);
    U_CHART_GENERIC_pcEnumChartInfoEnd();
    return got;
  };
  H_DATABASE_vDeleteEntry(FCID("ICPM"));
  EXPECT_EQ(lines(500200), (std::vector<std::string>{"10 to 15 feet ", "Buoy", "Rock", "Submerged"}));
  EXPECT_EQ(lines(500260), (std::vector<std::string>{"10 to 15 feet "})) << "20 m reach no object";
  H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 40960, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const std::vector<std::string> wide = lines(500260);
  EXPECT_NE(std::find(wide.begin(), wide.end(), "Buoy"), wide.end()) << "the display's 25 pixels reach them: " << ::testing::PrintToString(wide);
  // Far out the radius covers the lake and its most important name is all there is.
  H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 4096, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(lines(500260), (std::vector<std::string>{"SAMPLE LAKE"}));
  H_DATABASE_vDeleteEntry(FCID("ICPM"));
}

}  // namespace
