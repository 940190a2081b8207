// The GPS diagnostic page: the label limit tables, the fanning of the satellite labels, the card and source texts,
// and the sky chart and whole page against golden pictures (CORVAN_UPDATE_GOLDEN=1 rewrites them).
#include "nmea/nmea_diag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card/mmc.h"
#include "draw/color.h"
#include "golden.h"
#include "nmea/nmea_parse.h"
#include "kernel_test_util.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav_store_hooks.h"
#include "nav/u_nav.h"
#include "platform/clock.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/info/info_internal.h"
#include "util/convert.h"

namespace {

FOURCHARID slotKey(int i) {
  const char c = i < 9 ? static_cast<char>('1' + i) : static_cast<char>('A' + (i - 9));
  return (FCID("ISA1") & 0x00FFFFFFu) | static_cast<U32>(static_cast<U8>(c)) << 24;
}

U32 satWord(int nSat, int nElevation, int nAzimuth, int nSNR, bool bUsed) {
  return static_cast<U32>(nSat) | static_cast<U32>(nElevation) << 8 | static_cast<U32>(nAzimuth) << 15 |
         static_cast<U32>(nSNR) << 24 | (bUsed ? 0x80000000u : 0u);
}

class DiagnosticViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull)) {
      GTEST_SKIP() << "needs the test clock";
    }
    // Emptied, not re-initialised: the items of the test before go back to the memory pool that later tests of the
    // program fill.
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    TEST_NAV_vResetStore();
    INFO_vApplyPalette(1);
    INFO_vSetBlinkState(TRUE);
  }
  static void slot(int i, U32 u32Word) {
    H_DATABASE_bUpdateEverythingU32(slotKey(i), u32Word, P_NORMAL, D_SAT_DATA, nullptr, DB_NO_TIMEOUT);
  }
  static void setU32(const char (&key)[5], U32 u32, DATA_TYPE type = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(FCID(key), u32, P_NORMAL, type, nullptr, DB_NO_TIMEOUT);
  }
  static void setFloat(const char (&key)[5], float f, DATA_TYPE type) {
    H_DATABASE_bUpdateEverythingFloat(FCID(key), f, P_NORMAL, type, nullptr, DB_NO_TIMEOUT);
  }
  static std::vector<int> angles() {
    SAT_INFO aSats[NMEA_DIAG_MAX_SATS];
    const int n = T_NMEA_nReadSatellites(aSats);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(aSats[i].nAngle);
    return v;
  }
};

bool boxesOverlap(int a, int b) {
  const POINT pa = T_NMEA_ptLabelPoint(a), pb = T_NMEA_ptLabelPoint(b);
  return std::abs(pa.x - pb.x) < 64 && std::abs(pa.y - pb.y) < 18;
}

TEST_F(DiagnosticViewTest, LimitTablesHoldTheTellingRowsAndKeepNeighboursApart) {
  struct Row {
    int a, lower, upper;
  };
  for (const Row &r : {Row{0, 327, 33}, Row{45, 26, 60}, Row{90, 78, 102}, Row{135, 120, 154}, Row{180, 147, 213},
                       Row{270, 258, 282}, Row{359, 326, 32}}) {
    EXPECT_EQ(T_NMEA_u16LowerLimit(r.a), r.lower) << r.a;
    EXPECT_EQ(T_NMEA_u16UpperLimit(r.a), r.upper) << r.a;
  }
  for (int a = 0; a < 360; ++a) {
    EXPECT_FALSE(boxesOverlap(a, T_NMEA_u16UpperLimit(a))) << a;
    EXPECT_FALSE(boxesOverlap(a, T_NMEA_u16LowerLimit(a))) << a;
  }
}

// Below five satellites the labels stay evenly spread; twenty in a narrow band fan out without overlapping
// boxes, whatever slots they arrive in.
TEST_F(DiagnosticViewTest, LabelsFanOutWithoutOverlapWhateverTheOrder) {
  slot(0, satWord(7, 40, 200, 30, true));
  slot(1, satWord(3, 40, 10, 30, false));
  slot(2, satWord(9, 40, 100, 30, false));
  slot(3, satWord(3, 40, 20, 30, false));  // number 3 again: replaces its entry
  EXPECT_EQ(angles(), (std::vector<int>{0, 120, 240}));
  std::vector<int> aAzimuths;
  for (int i = 0; i < 20; ++i) aAzimuths.push_back(90 + i);
  std::vector<std::vector<int>> aResults;
  for (int nRotation : {0, 7, 13}) {
    for (int i = 0; i < 20; ++i) {
      const int nSat = (i + nRotation) % 20;
      slot(i, satWord(nSat + 1, 20, aAzimuths[static_cast<size_t>(nSat)], 40, nSat % 2 == 0));
    }
    aResults.push_back(angles());
  }
  ASSERT_EQ(aResults[0].size(), 20u);
  EXPECT_EQ(aResults[1], aResults[0]);
  EXPECT_EQ(aResults[2], aResults[0]);
  for (size_t i = 0; i < 20; ++i) {
    for (size_t j = i + 1; j < 20; ++j) {
      EXPECT_FALSE(boxesOverlap(aResults[0][i], aResults[0][j])) << aResults[0][i] << " " << aResults[0][j];
    }
  }
}

TEST_F(DiagnosticViewTest, CardSpaceAndSourceTexts) {
  struct Card {
    U32 u32Free, u32Total;
    const char *pcText;
  };
  for (const Card &c : {Card{1500000, 1966080, "1.43/1.9GB"}, Card{204800, 512000, "200/500MB"},
                        Card{2048, 51200, "2.0/50.0MB"}, Card{512, 1024, "512/1024KB"}}) {
    char ac[64];
    T_NMEA_vFormatCardSpace(c.u32Free, c.u32Total, ac, sizeof ac);
    EXPECT_STREQ(ac, c.pcText);
  }
  struct Source {
    U32 u32;
    const char *pcText;
  };
  for (const Source &s : {Source{4, "Ethernet GPS"}, Source{5, "Ravendor GPS"}, Source{6, "External GPS"},
                          Source{7, "Internal GPS"}, Source{8, "Remote External GPS"},
                          Source{9, "Remote Internal GPS"}, Source{10, "NMEA2K GPS"}, Source{11, "External GPS"},
                          Source{12, "External GPS"}, Source{0, "Auto"}, Source{13, "Auto"}}) {
    EXPECT_STREQ(T_NMEA_pGetGPSSourceText(s.u32), s.pcText) << s.u32;
  }
}

// The sky chart alone: rings and letters without satellites; a used satellite with SNR 60 (a 24-pixel bar in
// colour 130) and an unused one with SNR 10 (4 pixels in colour 129).
TEST_F(DiagnosticViewTest, SkyChartPictures) {
  TestBitmap empty(400, 330, gCOLOR_pcolColorTable[128]);
  T_NMEA_vDrawSkyChart(empty.p(), 200, 165, 0);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(empty.p()), 400, 330, static_cast<U32>(empty.bitmap.pixels_wide),
                      "diag_sky_empty");
  slot(0, satWord(12, 45, 90, 60, true));
  slot(1, satWord(5, 10, 270, 10, false));
  TestBitmap two(400, 330, gCOLOR_pcolColorTable[128]);
  T_NMEA_vDrawSkyChart(two.p(), 200, 165, 0);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(two.p()), 400, 330, static_cast<U32>(two.bitmap.pixels_wide),
                      "diag_sky_two");
  // The bars: label 0 at angle 0 (used, above the centre), label 1 at 180 (unused, below).
  auto barWidth = [&](PIXEL y, U32 u32Color) {
    int n = 0;
    for (PIXEL x = 0; x < 400; ++x) n += two.at(x, y) == gCOLOR_pcolColorTable[u32Color];
    return n;
  };
  EXPECT_EQ(barWidth(165 + 128, 130), 24);
  EXPECT_EQ(barWidth(165 - 128, 129), 4);
}

// Twenty satellites in a band of twenty degrees: their labels fan out around the band without overlapping.
TEST_F(DiagnosticViewTest, TwentySatellitesFanOutPicture) {
  for (int i = 0; i < 20; ++i) slot(i, satWord(i + 1, 10 + 3 * i, 90 + i, 10 + 2 * i, i % 2 == 0));
  TestBitmap chart(400, 330, gCOLOR_pcolColorTable[128]);
  T_NMEA_vDrawSkyChart(chart.p(), 200, 165, 0);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(chart.p()), 400, 330, static_cast<U32>(chart.bitmap.pixels_wide),
                      "diag_sky_twenty");
}

// The whole page with a fix, a position and four satellites.
TEST_F(DiagnosticViewTest, WholePagePicture) {
  setU32("SUSP", U_KNOTS, D_UNITS);
  setU32("SUHD", U_DEG_TRUE, D_UNITS);
  setU32("SUDS", U_NAUT_MILES, D_UNITS);
  setU32("SITF", 3);
  setU32("SIDF", 1);
  setU32("SIPF", F_DD_MM_MMM);
  setU32("IDTM", 1709989507, D_DATETIME);
  setFloat("ILTD", 47.6062f, D_POSITION_LAT);
  setFloat("ILND", -122.3321f, D_POSITION_LON);
  setU32("CGPS", 6);
  setU32("IPFI", 1);
  setU32("IGSM", 3);
  setFloat("IHDP", 1.25f, D_FLOAT);
  setFloat("ISPD", 3.0f, D_SPEED);
  setFloat("IHDG", 45.0f, D_HEADING);
  setFloat("IEPE", 4.0f, D_DISTANCE);
  slot(0, satWord(2, 60, 40, 45, true));
  slot(1, satWord(14, 25, 130, 38, true));
  slot(2, satWord(21, 5, 300, 12, false));
  slot(3, satWord(30, 80, 220, 50, true));
  TestBitmap page(800, 480, 0);
  WINDOW_SPECIFICATION spec{};
  T_NMEA_vDrawDiagnosticView(page.p(), &spec);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(page.p()), 800, 480, static_cast<U32>(page.bitmap.pixels_wide),
                      "diag_page");
  // Dropped sentences, once there are any, are counted beside the source: the page changes there alone.
  const std::vector<COLOR> before(G_BITMAP_pcolPixels(page.p()), G_BITMAP_pcolPixels(page.p()) + 800 * 480);
  for (int n = 0; n < 3; ++n) T_NMEA_vCountBadSentence();
  T_NMEA_vDrawDiagnosticView(page.p(), &spec);
  const COLOR *pAfter = G_BITMAP_pcolPixels(page.p());
  size_t szChanged = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == pAfter[i]) continue;
    ++szChanged;
    const size_t x = i % 800, y = i / 800;
    EXPECT_TRUE(x >= 400 && x < 580 && y >= 328 && y < 368) << x << "," << y;
    if (HasFailure()) break;
  }
  EXPECT_GT(szChanged, 50u);
}

// Each right-hand row's value stands clear of its label: in every pixel column of the row, a background row lies
// between the label's lowest ink and the value's highest (the long "Est Pos Error" over a two-digit distance ran
// into it).
TEST_F(DiagnosticViewTest, ValuesStandClearOfTheirLabels) {
  setU32("SUDS", U_NAUT_MILES, D_UNITS);
  setU32("SUAT", U_FEET, D_UNITS);
  setU32("SUSP", U_KNOTS, D_UNITS);
  const struct {
    FOURCHARID key;
    float value;
    DATA_TYPE type;
    PIXEL rowFromTop;
  } rows[] = {{FCID("IEPE"), 4.0f, D_DISTANCE, 201}, {FCID("IEPE"), 9000.0f, D_DISTANCE, 201},
              {FCID("IALT"), 99999.0f, D_ALTITUDE, 257}, {FCID("ISPD"), 99.0f, D_SPEED, 313}};
  for (const auto &r : rows) {
    // Drawn without the value and with it: the value's ink is what differs.
    H_DATABASE_vDeleteEntry(r.key);
    TestBitmap bare(800, 480, 0);
    WINDOW_SPECIFICATION spec{};
    T_NMEA_vDrawDiagnosticView(bare.p(), &spec);
    H_DATABASE_bUpdateEverythingFloat(r.key, r.value, P_NORMAL, r.type, nullptr, DB_NO_TIMEOUT);
    TestBitmap page(800, 480, 0);
    T_NMEA_vDrawDiagnosticView(page.p(), &spec);
    const PIXEL y0 = 480 - r.rowFromTop;
    const COLOR inside = bare.at(790, y0 + 30);
    int valueColumns = 0;
    for (PIXEL x = 590; x < 780; ++x) {
      PIXEL labelLow = 1 << 20, valueHigh = -1;
      for (PIXEL y = y0 + 4; y < y0 + 55; ++y) {
        if (page.at(x, y) != bare.at(x, y)) valueHigh = std::max(valueHigh, y);
        if (bare.at(x, y) != inside) labelLow = std::min(labelLow, y);
      }
      valueColumns += valueHigh >= 0;
      if (valueHigh >= 0 && labelLow < (1 << 20)) {
        EXPECT_LT(valueHigh, labelLow - 1) << r.value << " x " << x;
      }
    }
    EXPECT_GT(valueColumns, 10) << r.value;
  }
}

// A card in the first slot: the simulator's slot holds it, the driver has mounted it, and the volume reports
// what a 2 GB card would. The driver's device paths are fixed for the process.
TEST_RUN_APART(DiagnosticCardTest);

class DiagnosticCardTest : public DiagnosticViewTest {
 protected:
  void SetUp() override {
    DiagnosticViewTest::SetUp();
    if (IsSkipped()) return;
    DD_SD_vInit();
    TEST_vWaitFor(DD_SD_bWatchingForTest);
    HOST_CARD_vInsert(0, HOST_CARD());
    ASSERT_TRUE(DD_SD_bInitCard(0));
    T_MMC_vSetStatvfsForTest(&twoGigabytes);
    H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    T_MMC_vSetStatvfsForTest(nullptr);
    DD_SD_vUmount(0);
    HOST_CARD_vRemove(0);
  }
  // 2,097,152 KB in 4 KB blocks, 1,200,000 KB of them free.
  static int twoGigabytes(const char *, struct statvfs *pSt) {
    *pSt = {};
    pSt->f_bsize = 4096;
    pSt->f_blocks = 524288;
    pSt->f_bfree = 300000;
    pSt->f_bavail = 300000;
    return 0;
  }
};

// The box names the card by its type and shows its free and total space in GB.
TEST_F(DiagnosticCardTest, CardBoxPicture) {
  ASSERT_EQ(T_MMC_eReadMMCCardType(T_MMC_vFindMMCSlot(0)), SD_CARD_PRESENT);
  TestBitmap box(217, 59, gCOLOR_pcolColorTable[128]);
  T_NMEA_vDrawMMCCardInfo(box.p(), POINT{0, 0}, 0, 20, 23, std_16x17_font_def_ptr, f18x32_font_def_ptr,
                          std_16x17_font_def_ptr, 0);
  vExpectGolden(box.p(), "diag_card_2gb");
}

}  // namespace
