// "Select Readouts": the selectors a view change registers, the items each slot offers from the dictionary's
// masks, and a choice writing the slot's item and group.
#include "n2k/readout_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "n2k/n2k_data.h"
#include "n2k/view_framework.h"
#include "n2k_test_util.h"
#include "ui/menu/menu.h"

namespace {

class N2kReadoutMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    CNMEA2kData::pGetInstance()->vInitiaze();
    p = CReadout::pGetInstance();
    p->vForgetViewForTest();
    p->vResetActivateSubMenStatus();
    N2K_TEST_aRegisteredMenuItems();
  }
  void TearDown() override { N2K_TEST_aRegisteredMenuItems(); }
  // The items slot k of the view offers.
  std::set<std::string> items(U32 u32View, U32 k) {
    N2K_TEST_vSetU32("CVEW", u32View);
    p->UpdateMenuItems();
    N2K_TEST_aRegisteredMenuItems();
    p->vRegisterReadoutItems(k);
    std::set<std::string> s;
    for (const std::string &a : N2K_TEST_aRegisteredMenuItems()) s.insert(a.substr(a.find('/') + 1) + "@" + a.substr(0, a.find('/')));
    return s;
  }
  CReadout *p = nullptr;
};

const std::set<std::string> kAngles = {"Course Over Ground@Vessel",   "Heading@Vessel",
                                       "Pitch@Vessel",                "Roll@Vessel",
                                       "Apparent Wind Angle@Wind",    "True Wind Angle@Wind",
                                       "Ground Wind Direction@Wind"};
const std::set<std::string> kSpecial = {"NMEA2K Depth@Depth", "Position@Vessel", "Time@System", "Date@System"};

TEST_F(N2kReadoutMenu, EachGaugeSlotOffersWhatItCanShow) {
  for (U32 k = 0; k < 4; ++k) EXPECT_EQ(items(N2K_GAUGE_VIEW_LAYER, k).size(), N2K_READOUT_ITEM_COUNT) << k;
  EXPECT_EQ(items(N2K_GAUGE_VIEW_LAYER, 8), kAngles);
  EXPECT_EQ(items(N2K_GAUGE_VIEW_LAYER, 9), kAngles);
  const std::set<std::string> numeric = items(N2K_GAUGE_VIEW_LAYER, 4);
  for (U32 k = 5; k < 8; ++k) EXPECT_EQ(items(N2K_GAUGE_VIEW_LAYER, k), numeric) << k;
  EXPECT_EQ(numeric.count("Engine RPM@Engine 1"), 1u);
  for (const std::string &s : kAngles) EXPECT_EQ(numeric.count(s), 0u) << s;
  for (const std::string &s : kSpecial) EXPECT_EQ(numeric.count(s), 0u) << s;
}

TEST_F(N2kReadoutMenu, TheMiddleEngineSlotsAlsoOfferAnglesDepthPositionTimeAndDate) {
  for (U32 u32View : {N2K_ENGINE_VIEW_LAYER, N2K_ONE_ENGINE_VIEW_LAYER}) {
    SCOPED_TRACE(u32View);
    const std::set<std::string> numeric = items(u32View, 0);
    for (U32 k : {1u, 2u, 5u}) EXPECT_EQ(items(u32View, k), numeric) << k;
    for (U32 k : {3u, 4u}) {
      const std::set<std::string> wide = items(u32View, k);
      for (const std::string &s : numeric) EXPECT_EQ(wide.count(s), 1u) << s;
      for (const std::string &s : kAngles) EXPECT_EQ(wide.count(s), 1u) << s;
      for (const std::string &s : kSpecial) EXPECT_EQ(wide.count(s), 1u) << s;
      EXPECT_EQ(numeric.count("Position@Vessel"), 0u);
    }
  }
}

TEST_F(N2kReadoutMenu, AChoiceWritesTheItemAndItsGroup) {
  N2K_TEST_vSetU32("CVEW", N2K_ENGINE_VIEW_LAYER);
  p->UpdateMenuItems();
  p->vRegisterReadoutItems(3);  // 'SR27'/'SR28'
  EXPECT_FALSE(CReadout::bIsReadoutDataSourceSelected(DI_ENGINE_HOURS1));
  EXPECT_TRUE(CReadout::bSelectReadoutDataSource(DI_ENGINE_HOURS1));
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR28"), 0), U32{DI_ENGINE_HOURS1});
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR27"), 99), 6u);
  EXPECT_TRUE(CReadout::bIsReadoutDataSourceSelected(DI_ENGINE_HOURS1));
  // The slot's selector reads "Engine 2"; a group of 8 or more is ignored.
  const ARRAY_OF_STRING_PTRS *pTitle = nullptr;
  p->pGetCurrentItemName(3, &pTitle);
  ASSERT_NE(pTitle, nullptr);
  EXPECT_STREQ((*pTitle)[0], "Engine 2");
  EXPECT_TRUE(p->bGetSubMenuStatus());
  N2K_TEST_vSetU32("SR27", 8);
  p->pGetCurrentItemName(3, &pTitle);
  EXPECT_EQ(pTitle, nullptr);
}

TEST_F(N2kReadoutMenu, AViewChangeRegistersItsSelectorsOnce) {
  auto selectors = [](const std::vector<std::string> &as) {
    return std::count_if(as.begin(), as.end(),
                         [](const std::string &s) { return s.rfind("Select Readouts/Readout", 0) == 0; });
  };
  N2K_TEST_vSetU32("CVEW", N2K_GAUGE_VIEW_LAYER);
  p->UpdateMenuItems();
  EXPECT_EQ(selectors(N2K_TEST_aRegisteredMenuItems()), 10);
  N2K_TEST_vSetU32("CVEW", N2K_DATA_VIEW_LAYER);
  p->UpdateMenuItems();
  const std::vector<std::string> as = N2K_TEST_aRegisteredMenuItems();
  EXPECT_EQ(selectors(as), 9);
  EXPECT_EQ(as.front(), "Setup/Select Readouts");
  p->UpdateMenuItems();
  EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), std::vector<std::string>{});
  // Outside the NMEA 2000 views there are no slots and the groups start with "Off".
  N2K_TEST_vSetU32("CVEW", 1);
  p->UpdateMenuItems();
  EXPECT_EQ(N2K_TEST_aRegisteredMenuItems(), std::vector<std::string>{});
  EXPECT_EQ(p->m_u32SlotCount.load(), 0u);
  EXPECT_STREQ((*p->m_BoxBChoices[0])[0], "Off");
}

}  // namespace
