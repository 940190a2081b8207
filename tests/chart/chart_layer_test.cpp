// The chart layer lists per detail level and custom mask, the mask's keys, and the custom chart-layer menu.
#include "chart/layers/chart_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/view/chart_view_choice.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"
#include "kernel/mbox.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

TEST_RUN_APART(ChartLayerTest);
TEST_RUN_APART(ChartLayerCardTest);

namespace {

struct Lists {
  std::vector<int> groups;  // up to the 0xFF end
  std::vector<int> layers;  // up to the 0 end
  bool groupsEndFilled = true;  // every entry after the last group is 0xFF
};

Lists Current() {
  Lists l;
  const UCHAR *pu8Groups = T_CHART_LAYERS_pu8GetGroupListPointer()[0];
  const UCHAR *pu8Layers = T_CHART_LAYERS_pu8GetLayerListPointer()[0];
  U32 i = 0;
  for (; i < CHART_LAYER_GROUP_SLOTS && pu8Groups[i] != 0xFF; ++i) l.groups.push_back(pu8Groups[i]);
  for (; i < CHART_LAYER_GROUP_SLOTS; ++i) l.groupsEndFilled = l.groupsEndFilled && pu8Groups[i] == 0xFF;
  for (U32 j = 0; j < CHART_LAYER_CODE_SLOTS && pu8Layers[j] != 0; ++j) l.layers.push_back(pu8Layers[j]);
  return l;
}

class ChartLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vDeleteEntry(FCID("SLAY"));
    T_CHART_LAYER_vSetupDatabaseItems(TRUE);
  }
  // Builds for the token, forcing a fresh build first so a previous test's lists do not count.
  static Lists build(LAYER_TOKENS eToken) {
    T_CHART_LAYERS_vSetupChartDeclutterLayer();
    T_CHART_LAYERS_vSetupLayers(eToken);
    return Current();
  }
};

TEST_F(ChartLayerTest, ListsPerDetailLevelAndMask) {
  struct Case {
    const char *name;
    LAYER_TOKENS token;
    U32 mask;
    size_t groups, layers;
    int firstGroup;
  };
  const Case cases[] = {
      {"custom, all but nature of seabed", GRP_CUSTOM, 0xFFFDFFFFu, 30, 131, 1},
      {"basic", GRP_BASIC, 0, 4, 37, 5},
      {"not initialised draws basic", GRP_NOT_INITIALIZED, 0, 4, 37, 5},
      {"navigation", GRP_NAVIGATION, 0, 12, 78, 13},
      {"underwater", GRP_UNDERWATER, 0, 17, 108, 29},
      {"weather", GRP_WEATHER, 0, 3, 11, 5},
  };
  for (const Case &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SLAY"), c.mask, P_NORMAL);
    const Lists l = build(c.token);
    EXPECT_EQ(l.groups.size(), c.groups) << c.name;
    EXPECT_EQ(l.layers.size(), c.layers) << c.name;
    EXPECT_TRUE(l.groupsEndFilled) << c.name;
    ASSERT_FALSE(l.groups.empty()) << c.name;
    EXPECT_EQ(l.groups[0], c.firstGroup) << c.name;
  }
  // The custom mask 0xFFFDFFFF switches creek beds on and the nature of seabed off in the drawing library.
  pl_CreekBedsOn(0);
  pl_NatureOfSeabedOn(1);
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0xFFFDFFFFu, P_NORMAL);
  build(GRP_CUSTOM);
  EXPECT_TRUE(pl_AreCreekBedsOn());
  EXPECT_FALSE(pl_IsNatureOfSeabedOn());
}

TEST_F(ChartLayerTest, EmptyMaskGivesEmptyListsAndMissingMaskGivesEveryEntry) {
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0, P_NORMAL);
  Lists l = build(GRP_CUSTOM);
  EXPECT_TRUE(l.groups.empty());
  EXPECT_TRUE(l.layers.empty());
  EXPECT_TRUE(l.groupsEndFilled);

  // Missing: every entry on, the nature-of-seabed group of the last entry included.
  H_DATABASE_vDeleteEntry(FCID("SLAY"));
  l = build(GRP_CUSTOM);
  EXPECT_EQ(l.groups.size(), 30u);
  EXPECT_EQ(l.groups.back(), 19);
  EXPECT_TRUE(pl_IsNatureOfSeabedOn());
}

TEST_F(ChartLayerTest, DeclutterThenBasicRebuildsAndSameTokenDoesNotRebuild) {
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  T_CHART_LAYERS_vSetupChartDeclutterLayer();
  Lists l = Current();
  EXPECT_EQ(l.groups, std::vector<int>{5});
  EXPECT_EQ(l.layers, (std::vector<int>{60, 61, 62, 16, 58}));
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  EXPECT_EQ(Current().groups, (std::vector<int>{5, 1, 15, 20}));

  // Built and not stale: a changed mask does not count until a key change marks the lists stale.
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0xFFFFFFFFu, P_NORMAL);
  T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0, P_NORMAL);
  T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
  EXPECT_EQ(Current().groups.size(), 30u);
  T_CHART_LAYER_vProcessLayerChange(FCID("JL04"), TRUE);
  T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
  EXPECT_EQ(Current().groups, std::vector<int>{5});
}

TEST_F(ChartLayerTest, OneKeyChangesTheMask) {
  struct Case {
    char key[5];
    BOOLEAN on;
    U32 before, after;
  };
  const Case cases[] = {
      {"JL00", FALSE, 0xFFFDFFFFu, 0xFFFDFFFEu},
      {"JL27", FALSE, 0xFFFFFFFFu, 0xF7FFFFFFu},
      {"JL17", TRUE, 0xFFFDFFFFu, 0xFFFFFFFFu},
      {"JL28", FALSE, 0xFFFDFFFFu, 0xFFFDFFFFu},
      {"SLAY", FALSE, 0x12345678u, 0x12345678u},
  };
  for (const Case &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SLAY"), c.before, P_NORMAL);
    T_CHART_LAYER_vProcessLayerChange(FCID(c.key), c.on);
    U32 u32Mask = 0;
    BOOLEAN bValid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SLAY"), &u32Mask, &bValid, nullptr));
    EXPECT_EQ(u32Mask, c.after) << c.key;
  }
  T_CHART_LAYER_vProcessLayerChange(FCID("JL16"), FALSE);
  EXPECT_FALSE(pl_AreCreekBedsOn());
  T_CHART_LAYER_vProcessLayerChange(FCID("JL17"), TRUE);
  EXPECT_TRUE(pl_IsNatureOfSeabedOn());

  // Missing mask: the change starts from the default.
  H_DATABASE_vDeleteEntry(FCID("SLAY"));
  T_CHART_LAYER_vProcessLayerChange(FCID("JL01"), FALSE);
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(FCID("SLAY"), &u32Mask, &bValid, nullptr);
  EXPECT_EQ(u32Mask, 0xFFFDFFFDu);
}

TEST_F(ChartLayerTest, KeysFollowTheMaskAndForceResetsIt) {
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0x00000005u, P_NORMAL);
  T_CHART_LAYER_vSetupDatabaseItems(FALSE);
  for (U32 n = 0; n < CHART_LAYER_ENTRIES; ++n) {
    char acKey[5];
    std::snprintf(acKey, sizeof acKey, "JL%02u", static_cast<unsigned>(n));
    BOOLEAN bOn = FALSE, bValid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID(acKey), &bOn, &bValid, nullptr));
    EXPECT_EQ(bOn != 0, n == 0 || n == 2) << acKey;
  }
  T_CHART_LAYER_vSetupDatabaseItems(TRUE);
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE, bOn = FALSE;
  H_DATABASE_bFetchU32(FCID("SLAY"), &u32Mask, &bValid, nullptr);
  EXPECT_EQ(u32Mask, CHART_LAYER_DEFAULT_MASK);
  H_DATABASE_bFetchBoolean(FCID("JL17"), &bOn, &bValid, nullptr);
  EXPECT_FALSE(bOn);
  H_DATABASE_bFetchBoolean(FCID("JL16"), &bOn, &bValid, nullptr);
  EXPECT_TRUE(bOn);
}

class ChartLayerMenuTest : public ChartLayerTest {
 protected:
  void SetUp() override {
    ChartLayerTest::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
    drain();
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
  }
  struct Posted {
    CMD_ID cmd;
    MSG_ADD_MENU_ITEM add;
    MSG_REMOVE_MENU remove;
  };
  static std::vector<Posted> drain() {
    std::vector<Posted> out;
    while (void *pvMsg = L_MBOX_Receive(M_MENU)) {
      Posted p{};
      p.cmd = static_cast<const GENERIC_MESSAGE *>(pvMsg)->Cmd;
      if (p.cmd == CMD_ID_REGISTER_MENU_ITEM) std::memcpy(&p.add, pvMsg, sizeof p.add);
      if (p.cmd == CMD_ID_UNREGISTER_MENU_ITEM) std::memcpy(&p.remove, pvMsg, sizeof p.remove);
      H_MEMORY_vDumpMail(pvMsg);
      out.push_back(p);
    }
    return out;
  }
};

TEST_F(ChartLayerMenuTest, CustomMenuRegistersOnceAndRemovesEveryItem) {
  T_CHART_LAYER_vSetupCustomChartLayerMenu(TRUE);
  std::vector<Posted> posted = drain();
  ASSERT_EQ(posted.size(), 28u);
  const MSG_ADD_MENU_ITEM &sMain = posted[0].add;
  EXPECT_EQ(posted[0].cmd, CMD_ID_REGISTER_MENU_ITEM);
  EXPECT_EQ(sMain.pTabName, &Chart);
  EXPECT_STREQ((*sMain.descriptor.pMenuName)[0], "Custom Chart Layers");
  EXPECT_EQ(sMain.descriptor.menuPriority, 230);
  EXPECT_EQ(sMain.descriptor.menuUserLevel, M_BASIC);
  for (U32 n = 0; n < 27; ++n) {
    const MSG_ADD_MENU_ITEM &s = posted[1 + n].add;
    char acKey[5];
    std::snprintf(acKey, sizeof acKey, "JL%02u", static_cast<unsigned>(n));
    EXPECT_EQ(s.pSubMenuName, sMain.descriptor.pMenuName);
    EXPECT_EQ(s.descriptor.menuPriority, static_cast<MENU_PRIORITY>(5 + n));
    EXPECT_EQ(s.descriptor.control, M_SELECTION_BOX);
    EXPECT_EQ(s.descriptor.parameters.selector.FourCharId, FCID(acKey));
    EXPECT_EQ(s.descriptor.parameters.selector.numberSelections, 2u);
    EXPECT_STREQ((*s.descriptor.parameters.selector.pSelectionList[1])[0], "On");
  }
  EXPECT_STREQ((*posted[1 + 9].add.descriptor.pMenuName)[0], "Conspicuous Features");

  T_CHART_LAYER_vSetupCustomChartLayerMenu(TRUE);
  EXPECT_TRUE(drain().empty());

  T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
  posted = drain();
  ASSERT_EQ(posted.size(), 28u);
  EXPECT_EQ(posted.back().remove.pTabName, &Chart);
  EXPECT_STREQ((*posted.back().remove.pMenuName)[0], "Custom Chart Layers");
  T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
  EXPECT_TRUE(drain().empty());
}

// Which detail level applies by chart source and the cards in the slots.
enum Card { NONE, CHART, LAKE };

class ChartLayerCardTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
  }
  void TearDown() override {
    ChartTest::TearDown();
  }
  void cards(Card c0, Card c1) {
    U_CHART_CACHE_vCloseAllChartFiles();
    T_CHART_vResetChartMemory();
    const Card kinds[2] = {c0, c1};
    for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) {
      const std::string sDir = mountCard(u32Slot);
      std::filesystem::remove_all(sDir + "DARAVAZO");
      std::filesystem::remove_all(sDir + "Torvalin");
      if (kinds[u32Slot] == LAKE) lakeCard(u32Slot);
      if (kinds[u32Slot] == CHART) {
        std::filesystem::create_directories(sDir + "DARAVAZO/CHARTS");
        chart_fixture::ChartSpec spec;
        spec.maps.push_back(chart_fixture::MapSpec{});
        const std::vector<uint8_t> data = chart_fixture::BuildChart(spec);
        std::ofstream(sDir + "DARAVAZO/CHARTS/SEA.NV2", std::ios::binary)
            .write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
      }
      H_DATABASE_bUpdateValueBoolean(FCID(u32Slot == 0 ? "CSD0" : "CSD1"), kinds[u32Slot] != NONE, P_NORMAL);
    }
    TEST_vRunAsTask<CHARTTASK>([&] { T_CHART_READB_nInitCharts(m_aList, m_apDir); });
  }
  CHARTCONFIG2 m_aList[CHART_LIST_ENTRIES];
  MAPDIRECTORY2 *m_apDir[CHART_LIST_ENTRIES] = {};
};

TEST_F(ChartLayerCardTest, CustomNeededBySourceAndCards) {
  struct Case {
    U32 source;
    Card c0, c1;
    BOOLEAN expected;
  };
  const Case cases[] = {
      {0, LAKE, NONE, FALSE},  {0, LAKE, CHART, FALSE}, {0, CHART, NONE, TRUE},  {0, NONE, LAKE, TRUE},
      {0, CHART, LAKE, TRUE},  {2, LAKE, NONE, FALSE},  {3, CHART, LAKE, TRUE},  {2, NONE, LAKE, TRUE},
      {4, NONE, LAKE, FALSE},  {5, LAKE, CHART, TRUE},  {4, LAKE, NONE, TRUE},   {1, LAKE, LAKE, TRUE},
      {9, LAKE, LAKE, TRUE},
  };
  for (const Case &c : cases) {
    cards(c.c0, c.c1);
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), c.source, P_NORMAL);
    EXPECT_EQ(T_CHART_LAYER_bIsCustomNeeded(), c.expected)
        << "SCSL " << c.source << " cards " << c.c0 << "," << c.c1;
  }
}

}  // namespace
