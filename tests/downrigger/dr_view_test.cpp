// The downrigger layers drawn into test bitmaps: the columns' geometry, the selected downrigger's marks and
// arrows, the mode box, the message's time-out and the setup menu (golden pictures; CORVAN_UPDATE_GOLDEN=1
// rewrites them).
#include <array>

#include "dr_fixture.h"
#include "draw/color.h"
#include "draw/icon_data.h"
#include "golden.h"

namespace {

constexpr COLOR kBackground = 0x1234;

class DownriggerView : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useFeet();
    DOWNRIGGER_vResetState();
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), DOWNRIGGER_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
    H_DATABASE_vDeleteEntry(FCID("SIS1"));
    H_DATABASE_vDeleteEntry(FCID("ICAC"));
    s_DLMenuCtrl.eState = NO_STATE;
    s_DLMenuCtrl.bMenuActive = s_DLMenuCtrl.bConfirmActive = FALSE;
  }
  void TearDown() override {
    TEST_vSetEntry(DOWNRIGGERTASK, T_DOWNRIGGER_vMain);
    DownriggerTest::TearDown();
  }
  // nCount active downriggers at 10 ft steps in the given modes, masks as given; downrigger nSelected selected.
  static void records(int nCount, std::array<U8, 4> masks, const std::vector<U32> &modes, int nSelected = 0) {
    s_dr.s_u8NumDownRiggers = static_cast<U8>(nCount);
    for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
      DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[n];
      r = DOWNRIGGER_CONTROL{};
      r.u8DrNo = static_cast<U8>(n);
      r.u32Mode = n < static_cast<int>(modes.size()) ? modes[n] : static_cast<U32>(DL_MODE_MANUAL);
      r.bDownriggerActive = TRUE;
      r.u32Reel = 1600;
      r.u32MaxDepth = 1520;
      r.u32CurrentDepthFtX4 = static_cast<U32>(40 * (n + 1));
      r.u32ManualDepth = static_cast<U32>(40 * (n + 2));
      r.u32UpperLimit = 80;
      r.u32LowerLimit = 240;
      r.u32Offset = 20;
      for (int l = 1; l < 4; ++l) {
        if (masks[l] & (1 << (5 - n))) r.u8LinkNo = static_cast<U8>(l);
      }
    }
    std::memcpy(s_dr.au8LinkMask, masks.data(), 4);
    T_DOWNRIGGER_vUpdateTabs(FALSE);
    s_u8ActiveDownrigger = static_cast<U8>(nSelected);
  }
  static S32 w() { return static_cast<S32>(DOWNRIGGER_u32ColumnWidth()); }
  // Whether anything but the background was drawn in the box.
  static bool drawn(const TestBitmap &b, S32 x0, S32 x1, S32 y0, S32 y1, COLOR background = kBackground) {
    for (S32 y = std::max(0, y0); y < y1 && y < b.bitmap.pixels_high; ++y) {
      for (S32 x = std::max(0, x0); x < x1 && x < b.bitmap.pixels_wide; ++x) {
        if (b.at(x, y) != background) return true;
      }
    }
    return false;
  }
  static WINDOW_SPECIFICATION window(LAYER_ID view) {
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = view;
    spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = {0, 479, 799, 0};
    return spec;
  }
  static void runAsTask(const std::function<void()> &fnBody) { TEST_vRunAsTask<DOWNRIGGERTASK>(fnBody); }
};

TEST_F(DownriggerView, SixColumnsStandAtTheRightOfTheSonarPicture) {
  records(6, {0x3F, 0, 0, 0}, {});
  TestBitmap bmp(800, 480, kBackground);
  WINDOW_SPECIFICATION spec = window(DOWNRIGGER_VIEW_PRIORITY);
  runAsTask([&] { T_DOWNRIGGER_vDrawDownriggerView(bmp.p(), &spec); });
  const S32 x0 = 800 - 6 * (w() + 3) + 1;
  // The selected column's highlight is w + 2 wide from one pixel left of the first column.
  const COLOR highlight = gCOLOR_pcolColorTable[233];
  EXPECT_EQ(bmp.at(x0 - 1, 2), highlight);
  EXPECT_EQ(bmp.at(x0 + w(), 2), highlight);
  EXPECT_NE(bmp.at(x0 + w() + 1, 2), highlight);
  EXPECT_NE(bmp.at(x0 - 2, 2), highlight);
}

TEST_F(DownriggerView, TheSelectedCycleDownriggerShowsItsBandBetweenBothLimits) {
  records(6, {0x3F, 0, 0, 0}, {DL_MODE_CYCLE, DL_MODE_MANUAL, DL_MODE_BOTTOM_TRACK}, 0);
  TestBitmap bmp(800, 480, kBackground);
  const U32 u32X = 800 - 6 * (DOWNRIGGER_u32ColumnWidth() + 3) + 1;
  T_DOWNRIGGER_vDrawDownriggerColumns(bmp.p(), 100, 0, u32X, 0);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(bmp.p()), 800, 480, static_cast<U32>(bmp.bitmap.pixels_wide),
                      "dr_columns_cycle");
  // Limits 20 and 60 ft of a 0 to 100 ft picture: y 384 and 192; the line runs between them right of the picture.
  const S32 xLine = static_cast<S32>(u32X) - 1 - static_cast<S32>(G_ICON_u32GetWidth(&downrigger_cycle_line_icon));
  EXPECT_TRUE(drawn(bmp, xLine, static_cast<S32>(u32X) - 1, 250, 330));
  EXPECT_FALSE(drawn(bmp, xLine, static_cast<S32>(u32X) - 1, 398, 424));  // between 10 ft (now) and 20 ft
  EXPECT_FALSE(drawn(bmp, xLine, static_cast<S32>(u32X) - 1, 10, 170));
}

// Whether the icon's opaque pixels stand in the bitmap with their lower-left corner at (x, y), apart from rows
// yFrom to yTo (drawn over afterwards).
bool iconAt(const TestBitmap &b, const ICON *pIcon, S32 x, S32 y, S32 yFrom = -1, S32 yTo = -2) {
  const U32 iw = G_ICON_u32GetWidth(pIcon), ih = G_ICON_u32GetHeight(pIcon);
  TestBitmap one(iw, ih, 0x0001), two(iw, ih, 0xFFFE);
  const POINT at = {0, 0};
  G_ICON_vPut(one.p(), pIcon, &at);
  G_ICON_vPut(two.p(), pIcon, &at);
  for (S32 j = 0; j < static_cast<S32>(ih); ++j) {
    for (S32 i = 0; i < static_cast<S32>(iw); ++i) {
      if (y + j >= yFrom && y + j <= yTo) continue;
      if (one.at(i, j) == two.at(i, j) && b.at(x + i, y + j) != one.at(i, j)) return false;
    }
  }
  return true;
}

TEST_F(DownriggerView, LinkArrowsFollowTheRunOfTheSelectedLink) {
  const ICON *pRight = &downrigger_right_column_arrow_icon;
  const S32 ah = static_cast<S32>(G_ICON_u32GetHeight(pRight));
  const struct {
    int nCount;
    std::array<U8, 4> masks;
    int nSelected;
    S32 yMid;            // the selected icon's middle: its manual depth on a 0 to 100 ft picture
    int nRightOfColumn;  // -1: no right arrow
  } rows[] = {
      {3, {0x10, 0x28, 0, 0}, 0, 383, 0},   // 1 and 3 linked: the arrow right of column 1
      {3, {0x08, 0x30, 0, 0}, 0, 383, 1},   // 1 and 2 linked: right of column 2
      {6, {0x3C, 0x03, 0, 0}, 4, 191, -1},  // 5 and 6 linked, 5 selected: none
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.nRightOfColumn);
    records(row.nCount, row.masks, {}, row.nSelected);
    TestBitmap bmp(800, 480, kBackground);
    const S32 x0 = 800 - row.nCount * (w() + 3) + 1;
    T_DOWNRIGGER_vDrawDownriggerColumns(bmp.p(), 100, 0, static_cast<U32>(x0), 0);
    for (int k = 0; k + 1 < row.nCount; ++k) {
      EXPECT_EQ(iconAt(bmp, pRight, x0 + k * (w() + 3) + w() + 2, row.yMid - ah / 2), k == row.nRightOfColumn) << k;
    }
    const ICON *pLeft = &downrigger_left_column_arrow_icon;
    EXPECT_EQ(iconAt(bmp, pLeft, x0 + row.nSelected * (w() + 3) - static_cast<S32>(G_ICON_u32GetWidth(pLeft)),
                     row.yMid - static_cast<S32>(G_ICON_u32GetHeight(pLeft)) / 2, row.yMid - 2, row.yMid + 1),
              row.nSelected > 0);  // the pointer to the picture runs over its middle
  }
}

TEST_F(DownriggerView, AnEmptyDepthRangeDrawsTheIconsAtTheTopAndNoMarks) {
  records(2, {0x3F, 0, 0, 0}, {DL_MODE_CYCLE});
  TestBitmap bmp(800, 480, kBackground);
  const S32 x0 = 800 - 2 * (w() + 3) + 1;
  T_DOWNRIGGER_vDrawDownriggerColumns(bmp.p(), 50, 50, static_cast<U32>(x0), 0);
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&downrigger_1_activeHighlighted_icon));
  EXPECT_TRUE(drawn(bmp, x0 + w() + 3, 800, 480 - h, 480));
  EXPECT_FALSE(drawn(bmp, x0 + w() + 3, 800, 0, 480 - h));
  EXPECT_FALSE(drawn(bmp, 0, x0 - 1, 0, 478));  // no marks beside the picture
}

TEST_F(DownriggerView, TheModeBoxNamesWhatTheSelectedDownriggerDoes) {
  const struct {
    U8 bActive, bCommsLoss;
    U32 u32Reported;
    const char *pcGolden;
  } rows[] = {{FALSE, FALSE, DL_MODE_OFF, "dr_mode_park"}, {FALSE, TRUE, DL_MODE_OFF, "dr_mode_unknown"},
              {TRUE, FALSE, DL_MODE_CYCLE, "dr_mode_cycle"}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.pcGolden);
    records(1, {0x3F, 0, 0, 0}, {DL_MODE_CYCLE});
    s_dr.s_aDownrigger[0].bDownriggerActive = row.bActive;
    s_dr.s_aDownrigger[0].bCommsPowerLoss = row.bCommsLoss;
    s_dr.s_aDownrigger[0].u32ReportedMode = row.u32Reported;
    s_dr.bModeBoxEnable = true;
    TestBitmap bmp(800, 480, kBackground);
    WINDOW_SPECIFICATION spec = window(DOWNRIGGER_VIEW_PRIORITY);
    T_DOWNRIGGER_vDrawDownriggerInfoLayer(bmp.p(), &spec);
    // The top band: rows 450 to 479 of the picture, top row first.
    const COLOR *pcol = G_BITMAP_pcolPixels(bmp.p()) + G_BITMAP_szIndex(bmp.p(), 0, 479);
    vExpectGoldenPixels(pcol, 160, 30, static_cast<U32>(bmp.bitmap.pixels_wide), row.pcGolden);
  }
}

TEST_F(DownriggerView, TheDepthMessageGoesThreeSecondsAfterItsFirstDrawing) {
  records(1, {0x3F, 0, 0, 0}, {});
  s_dr.s_bUnitFound = true;
  s_dr.s_eAccesoryStatus = ACCESSORY_DEPTH_TOO_SHALLOW;
  TestBitmap bmp(800, 480, kBackground);
  WINDOW_SPECIFICATION spec = window(DOWNRIGGER_VIEW_PRIORITY);
  T_DOWNRIGGER_vDrawMessage(bmp.p(), &spec);
  EXPECT_TRUE(drawn(bmp, 0, 800, 0, 480));
  advanceMs(2999);
  T_DOWNRIGGER_vDrawMessage(bmp.p(), &spec);
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_DEPTH_TOO_SHALLOW);
  advanceMs(1);
  T_DOWNRIGGER_vDrawMessage(bmp.p(), &spec);
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_READY);
  TestBitmap after(800, 480, kBackground);
  T_DOWNRIGGER_vDrawMessage(after.p(), &spec);
  EXPECT_FALSE(drawn(after, 0, 800, 0, 480));
}

TEST_F(DownriggerView, AManualTabShowsModeDepthAGapThenTheCommonRows) {
  records(2, {0x3F, 0, 0, 0}, {DL_MODE_MANUAL});
  s_DLMenuCtrl.u8NumTabs = 4;
  s_DLMenuCtrl.u8ValidNumLinks = 1;
  s_DLMenuCtrl.u8activeMenuTab = 1;
  s_DLMenuCtrl.eState = EDIT_MANUAL_DEPTH;
  s_DLMenuCtrl.bMenuActive = TRUE;
  std::snprintf(s_aMenuTabs[0].tabName, sizeof(s_aMenuTabs[0].tabName), "Links");
  T_DOWNRIGGER_vInitCtrlBoxWidths();
  T_DOWNRIGGER_vRefreshTempSettings(1);
  T_DOWNRIGGER_vUpdateTabSettings();
  TestBitmap bmp(800, 480, kBackground);
  WINDOW_SPECIFICATION spec = window(DOWNRIGGER_VIEW_PRIORITY);
  runAsTask([&] { T_DOWNRIGGER_vDrawEditDownrigger(bmp.p(), &spec); });
  vExpectGoldenPixels(G_BITMAP_pcolPixels(bmp.p()), 800, 480, static_cast<U32>(bmp.bitmap.pixels_wide),
                      "dr_edit_manual");
  // Value boxes start at x 400 in slots 276 - 30 r: rows 0 and 1, then 4 to 8; slots 2 and 3 stay empty.
  const COLOR frame = gCOLOR_pcolColorTable[67], body = gCOLOR_pcolColorTable[65];
  for (int r = 0; r < DR_TAB_ROWS; ++r) {
    const bool bRow = r != 2 && r != 3;
    EXPECT_EQ(bmp.at(400, 276 - 30 * r + 14) == frame, bRow) << r;
    if (!bRow) {
      EXPECT_EQ(bmp.at(400, 276 - 30 * r + 14), body) << r;
    }
  }
  // The question box on top once asked.
  s_DLMenuCtrl.eState = TAB_SELECT;
  s_DLMenuCtrl.bConfirmActive = TRUE;
  TestBitmap asked(800, 480, kBackground);
  runAsTask([&] { T_DOWNRIGGER_vDrawEditDownrigger(asked.p(), &spec); });
  vExpectGoldenPixels(G_BITMAP_pcolPixels(asked.p()), 800, 480, static_cast<U32>(asked.bitmap.pixels_wide),
                      "dr_edit_confirm");
}

TEST_F(DownriggerView, TheSensorReadoutBoxByModuleKind) {
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KPH, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), U_CELSIUS, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("IST1"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_vDeleteEntry(FCID("SFMT"));
  const struct {
    KVX_TYPES kind;
    U16 u16Depth;  // tenths of a foot: from 100 ft without tenths
    const char *pcGolden;
  } rows[] = {{KVX_KORVEX, 456, "dr_readout_korvex"}, {KVX_DUNVASSY, 1234, "dr_readout_dunvassy"}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.pcGolden);
    s_dr.s_tWhichKVX = row.kind;
    s_dr.s_aKvxModules[0] = {row.u16Depth, 1850, 52, 87, 126};
    TestBitmap bmp(160, 100, kBackground);
    POINT at = {2, 3};
    IBRF_vRenderFishInfoBox1(bmp.p(), &at, VIB_DIRECTION{}, 0);
    vExpectGoldenPixels(G_BITMAP_pcolPixels(bmp.p()), 160, 100, static_cast<U32>(bmp.bitmap.pixels_wide), row.pcGolden);
    // The dividers of the upper line: one for a trolling sensor, two for a speed-and-temperature module.
    const COLOR divider = gCOLOR_pcolColorTable[129];
    const bool bKorvex = row.kind == KVX_KORVEX;
    EXPECT_EQ(bmp.at(2 + 53, 3 + 20) == divider, bKorvex);
    EXPECT_EQ(bmp.at(2 + 105, 3 + 20) == divider, bKorvex);
    EXPECT_EQ(bmp.at(2 + 77, 3 + 20) == divider, !bKorvex);
  }
}

}  // namespace
