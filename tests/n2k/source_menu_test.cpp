// The NMEA 2000 source, unit and offset menus: source labels, the items a rebuild registers, the check-list
// getter and setter, the market's unit defaults and selectors, the offset reset and limits.
#include "n2k/source_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "n2k_test_util.h"
#include "run_apart.h"
#include "settings/model.h"

namespace {

TEST_RUN_APART(N2kSourceMenu);

class N2kSourceMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!N2K_TEST_bTestClock()) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    N2K_TEST_vResetSources();
    N2K_TEST_aRegisteredMenuItems();
  }
  void TearDown() override { N2K_TEST_aRegisteredMenuItems(); }
  static void sender(DATA_ID id, const char *pcInfo) {
    char ac[N2K_SOURCE_INFO] = {};
    std::strncpy(ac, pcInfo, sizeof ac - 1);
    U32 u32Index = 0;
    U8 u8Instance = 0;
    NMEA2kSource_bSaveSource(id, ac, &u32Index, &u8Instance);
  }
};

TEST_F(N2kSourceMenu, LabelsJoinModelAndSerial) {
  const struct {
    const char *info;
    const char *label;
  } kLabels[] = {
      {"SIMUDATA\nPVK,SPD2000,Instance 0\n1011020060", "PVK,SPD2000,Instance 0, SN1011020060"},
      {"None", "None"},
      {"DEV\nPVK,DPT200,Instance 0", "PVK,DPT200,Instance 0"},
      {"DEV\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n123456789",
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA, "},  // cut at 63
  };
  for (const auto &k : kLabels) {
    char ac[64];
    GUI_vSourceLabel(k.info, ac, sizeof ac);
    EXPECT_EQ(std::string(ac), k.label);
  }
}

TEST_F(N2kSourceMenu, OnlyRealSendersAreListedNewestFirstAndNoneLast) {
  GUI_vSetupDataSourceMenus();
  EXPECT_EQ(GUI_u32SourceMenuItemCount(), 0u);  // only the gateway: every slot empty
  EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), std::vector<std::string>{});
  sender(DI_DEPTH, "SIMUDATA\nPVK,DPT200,Instance 0\n1011020061");
  GUI_vSetupDataSourceMenus();
  ASSERT_EQ(GUI_u32SourceMenuItemCount(), 2u);  // the store keeps a depth sender without its instance
  EXPECT_STREQ(GUI_pcSourceMenuLabel(0), "PVK,DPT200, SN1011020061");
  EXPECT_STREQ(GUI_pcSourceMenuLabel(1), "None");
  EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), (std::vector<std::string>{"Depth/PVK,DPT200, SN1011020061", "Depth/None"}));
  EXPECT_TRUE(GUI_bIsDataSourceSelected(0));
  EXPECT_FALSE(GUI_bIsDataSourceSelected(1));
  // Ticking "None" leaves depth without a sender.
  EXPECT_TRUE(GUI_bUserSelectDataSource(1));
  EXPECT_FALSE(GUI_bIsDataSourceSelected(0));
  EXPECT_TRUE(GUI_bIsDataSourceSelected(1));
  // A newer sender moves to the front at the next opening.
  sender(DI_DEPTH, "SIMUDATA\nPVK,DPT200,Instance 1\n1011020062");
  GUI_vSetupDataSourceMenus();
  ASSERT_EQ(GUI_u32SourceMenuItemCount(), 3u);
  EXPECT_STREQ(GUI_pcSourceMenuLabel(0), "PVK,DPT200, SN1011020062");
  EXPECT_STREQ(GUI_pcSourceMenuLabel(2), "None");
}

TEST_F(N2kSourceMenu, ContextsBeyondTheItemsAreRefused) {
  EXPECT_FALSE(GUI_bUserSelectDataSource(N2K_MAX_SOURCE_MENU_ITEMS));
  EXPECT_FALSE(GUI_bIsDataSourceSelected(N2K_MAX_SOURCE_MENU_ITEMS));
  EXPECT_FALSE(GUI_bUserSelectDataSource(0xFFFFFFFFu));
}

TEST_F(N2kSourceMenu, UnitDefaultsAndSelectorsFollowTheMarket) {
  const struct {
    U32 u32Model;
    U32 u32Pressure, u32Volume;
    std::vector<std::string> menus;
  } kMarkets[] = {{MODEL_DOMESTIC, U_PSI, U_USGALLONS, {}},
                  {MODEL_DEFAULT, U_KPA, U_LITRES, {"Setup/Units - NMEA2K Pressure", "Setup/Units-Volume"}}};
  for (const auto &m : kMarkets) {
    SCOPED_TRACE(m.u32Model);
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    N2K_TEST_vSetU32("SMDL", m.u32Model);
    GUI_vRegisterNMEA2KUnits();
    EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SUPN"), 0), m.u32Pressure);
    EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SUFR"), 0), m.u32Volume);
    EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), m.menus);
    // A chosen unit stays.
    N2K_TEST_vSetU32("SUPN", U_PSI);
    GUI_vRegisterNMEA2KUnits();
    EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SUPN"), 0), U32{U_PSI});
  }
}

TEST_F(N2kSourceMenu, RestoringOffsetsKeepsTheOffsetsWithoutNmea2000) {
  for (const char *key : {"SOT0", "SOD1", "SOHD", "SOSW", "SOTP", "SOAX"}) {
    H_DATABASE_bUpdateEverythingFloat(FCID(*reinterpret_cast<const char(*)[5]>(key)), 1.5f, P_NORMAL, D_UNKNOWN,
                                      nullptr, DB_NO_TIMEOUT);
  }
  GUI_vSetDataOffsetDefaultVal();
  std::string s;
  for (const char *key : {"SOT0", "SOD1", "SOHD", "SOSW", "SOTP", "SOAX"}) {
    s += std::to_string(H_DATABASE_fValidOr(FCID(*reinterpret_cast<const char(*)[5]>(key)), -1.0f)) + " ";
  }
  EXPECT_EQ(s, "0.000000 0.000000 0.000000 0.000000 1.500000 1.500000 ");
}

TEST_F(N2kSourceMenu, OffsetSlidersByConnection) {
  GUI_vRegisterDataOffsetMenus(TRUE);
  EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), (std::vector<std::string>{"Setup/NMEA2K Data Offset",
                                                    "NMEA2K Data Offset/Temp(Water) Adjustment",
                                                    "NMEA2K Data Offset/Depth Adjustment",
                                                    "NMEA2K Data Offset/Heading Adjustment",
                                                    "NMEA2K Data Offset/STW Adjustment"}));
  GUI_vRegisterDataOffsetMenus(FALSE);
  const std::vector<std::string> as = N2K_TEST_aRegisteredMenuItems();
  ASSERT_EQ(as.size(), 6u);
  EXPECT_EQ(as[1], "NMEA2K Data Offset/Temp (Water) Adjustment");
  EXPECT_EQ(as[2], "NMEA2K Data Offset/Aux. Temp. Offset");
  // The Celsius water-temperature offset is not symmetric.
  const MENU_LIMITS *p = TempWaterOffsetLimits;
  while (p->Units != U_CELSIUS && p->Units != U_NONE) ++p;
  EXPECT_EQ(p->Units, U_CELSIUS);
  EXPECT_FLOAT_EQ(p->fMinimum, -24);
  EXPECT_FLOAT_EQ(p->fMaximum, 12);
}

}  // namespace
