// The weather menus as the menu task receives them, the confirmation box's answers, and the diagnostics screen's
// lines and pages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "draw/color.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "view/view.h"
#include "navmgr/nav_edit_draw.h"
#include "weather/satweather_diagnostics.h"
#include "weather/satweather_menus.h"
#include "weather/satweather_task.h"

namespace {

struct Item {
  std::string sWhere;  // tab or sub-menu
  LAYER_ID u32View = 0;
  SPLIT_WINDOW_TYPE u32Split = 0;
  MENU_USER_LEVEL eLevel = M_BASIC;
  bool operator<(const Item &o) const {
    return std::tie(sWhere, u32View, u32Split) < std::tie(o.sWhere, o.u32View, o.u32Split);
  }
};
std::string text(MENU_TITLE p) { return p == nullptr ? "" : (*p)[0]; }

class SatWeatherMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), static_cast<U32>(M_MENU), P_NORMAL, D_MAILBOX, nullptr,
                                    DB_NO_TIMEOUT);
    T_SATWEATHER_vResetStateForTest();
    drain();
  }
  void TearDown() override {
    while (g_SatWeather.pConf != nullptr) T_SATWEATHER_vCancelConf();
    drain();
  }
  static void drain() {
    for (MBOX mbox : {M_MENU, M_SATWEATHER_DATA, M_SATWEATHER, M_KEYB, M_VIEW}) {
      while (void *pvMsg = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(pvMsg);
    }
  }
  // The items registered (title -> places) and removed (title -> places) since the last call.
  static void menuMessages(std::multimap<std::string, Item> *pAdded, std::multimap<std::string, Item> *pRemoved) {
    while (void *pvMsg = L_MBOX_Receive(M_MENU)) {
      const CMD_ID cmd = static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd;
      if (cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pvMsg);
        Item item{text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName), p->view, p->splitType,
                  p->descriptor.menuUserLevel};
        pAdded->emplace(text(p->descriptor.pMenuName), item);
      } else if (cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<MSG_REMOVE_MENU *>(pvMsg);
        pRemoved->emplace(text(p->pMenuName),
                          Item{text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName), p->view, p->splitType});
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
  }
  static void key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->cursor = eCursor;
    pMsg->count = 1;
    T_SATWEATHER_vHandleMessage(pMsg);
    H_MEMORY_vDumpMail(pMsg);
  }
  static std::vector<CMD_ID> toDataTask() {
    std::vector<CMD_ID> v;
    while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER_DATA)) {
      v.push_back(static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd);
      H_MEMORY_vDumpMail(pvMsg);
    }
    return v;
  }
};

TEST_F(SatWeatherMenus, FoundRegistersEveryItemAndLostRemovesThemAll) {
  T_SATWEATHER_vSetupMenuItems(TRUE);
  std::multimap<std::string, Item> added, removed;
  menuMessages(&added, &removed);
  const auto where = [](const std::multimap<std::string, Item> &m, const std::string &s) {
    std::vector<Item> v;
    for (auto [it, end] = m.equal_range(s); it != end; ++it) v.push_back(it->second);
    return v;
  };
  ASSERT_EQ(where(added, "Sat Weather").size(), 1u);
  EXPECT_EQ(where(added, "Sat Weather")[0].sWhere, "Accessories");
  for (const char *pc : {"Legend", "Alert Radius", "Sat Info", "Sat Diagnostic"}) {
    ASSERT_EQ(where(added, pc).size(), 1u) << pc;
    EXPECT_EQ(where(added, pc)[0].sWhere, "Sat Weather") << pc;
    EXPECT_EQ(where(added, pc)[0].eLevel, std::string(pc) == "Sat Diagnostic" ? M_ADVANCED : M_BASIC) << pc;
  }
  for (const char *pc : {"Weather Display", "Weather Detail Level", "Loop Playback"}) {
    const std::vector<Item> v = where(added, pc);
    ASSERT_EQ(v.size(), 2u) << pc;
    EXPECT_EQ(v[0].u32View, 105);
    EXPECT_EQ(v[0].u32Split, SPLIT_FULL_WINDOW);
    EXPECT_EQ(v[1].u32View, 106);
    EXPECT_EQ(v[1].u32Split, SPLIT_RIGHT_WINDOW);
  }
  T_SATWEATHER_vSetupMenuItems(FALSE);
  std::multimap<std::string, Item> addedAgain;
  menuMessages(&addedAgain, &removed);
  EXPECT_TRUE(addedAgain.empty());
  EXPECT_EQ(where(removed, "Sat Weather").size(), 1u);
  EXPECT_EQ(where(removed, "Sat Weather")[0].sWhere, "Accessories");
  for (const char *pc : {"Legend", "Alert Radius", "Sat Info", "Sat Diagnostic"}) {
    EXPECT_EQ(where(removed, pc).size(), 1u) << pc;
  }
  for (const char *pc : {"Weather Display", "Weather Detail Level", "Loop Playback"}) {
    const std::vector<Item> v = where(removed, pc);
    ASSERT_EQ(v.size(), 2u) << pc;
    EXPECT_EQ(v[0].u32View + v[1].u32View, 105 + 106);
  }
}

TEST_F(SatWeatherMenus, TheAlertRadiusStepsByDistanceUnit) {
  const struct {
    UNIT_TYPE eUnit;
    float fMin, fMax, fStep;
  } kRows[] = {{U_STAT_MILES, 60, 180, 5}, {U_NAUT_MILES_FT, 52, 156, 4}, {U_NAUT_MILES_M, 52, 156, 4}};
  const MENU_LIMITS *pLimits = T_SATWEATHER_pAlertRadiusLimits();
  for (const auto &row : kRows) {
    const MENU_LIMITS *p = pLimits;
    while (p->Units != U_NONE && p->Units != row.eUnit) ++p;
    ASSERT_EQ(p->Units, row.eUnit);
    EXPECT_EQ(p->fMinimum, row.fMin);
    EXPECT_EQ(p->fMaximum, row.fMax);
    EXPECT_EQ(p->fIncrement, row.fStep);
  }
}

TEST_F(SatWeatherMenus, TheMemoryClearBoxAnswers) {
  const struct {
    U32 u32Key;
    CURSOR_POSITION eCursor;
    std::vector<CMD_ID> sent;
    bool bStillShown;
  } kCases[] = {
      {0x10, CURSOR_EAST, {CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM}, false},
      {0x10, CURSOR_WEST, {}, false},
      {0x8, CURSOR_ILLEGAL, {}, false},
      {0x10, CURSOR_NORTH, {}, true},  // the bad click, the box stays
  };
  for (const auto &c : kCases) {
    ASSERT_TRUE(T_SATWEATHER_bConfirmClearNVM());
    ASSERT_NE(g_SatWeather.pConf, nullptr);
    EXPECT_EQ(g_SatWeather.pConf->nLines, 1);
    key(c.u32Key, c.eCursor);
    EXPECT_EQ(toDataTask(), c.sent) << c.eCursor;
    EXPECT_EQ(g_SatWeather.pConf != nullptr, c.bStillShown) << c.eCursor;
    while (g_SatWeather.pConf != nullptr) T_SATWEATHER_vCancelConf();
  }
  // Two boxes queued: EXIT answers the first and drops the second.
  T_SATWEATHER_bConfirmClearNVM();
  T_SATWEATHER_bConfirmClearNVM();
  ASSERT_NE(g_SatWeather.pConf->pNext, nullptr);
  key(0x8);
  EXPECT_EQ(g_SatWeather.pConf, nullptr);
  EXPECT_TRUE(toDataTask().empty());
}

TEST_F(SatWeatherMenus, ABoxNarrowerThanItsTitleAndIconsIsWidened) {
  EXPECT_EQ(T_SATWEATHER_s32ConfWidth(80, 20, 50), 80 + 2 * 20 + 16);
  EXPECT_EQ(T_SATWEATHER_s32ConfWidth(80, 20, 116), 80 + 2 * 20 + 16);
  EXPECT_EQ(T_SATWEATHER_s32ConfWidth(80, 20, 117), 137);
  EXPECT_EQ(T_SATWEATHER_s32ConfWidth(80, 20, 300), 320);
  // Drawn centred.
  T_SATWEATHER_bConfirmClearNVM();
  TestBitmap bmp(800, 480, 0x0841);
  WINDOW_SPECIFICATION window{};
  T_SATWEATHER_vRenderConf(bmp.p(), &window);
  std::vector<std::pair<PIXEL, PIXEL>> fill = bmp.points(gCOLOR_pcolColorTable[71]);
  ASSERT_FALSE(fill.empty());
  PIXEL left = 800, right = 0;
  for (auto [x, y] : fill) left = std::min(left, x), right = std::max(right, x);
  EXPECT_NEAR(left + right, 799, 1);
}

TEST_F(SatWeatherMenus, DiagnosticsOpenOnPageOneAndReadZerosBeforeAnyReply) {
  T_SATWEATHER_vDiagnostics();
  EXPECT_EQ(g_SatWeather.u8TopLine, 0);
  EXPECT_EQ(g_SatWeather.eDiagnosticInfo, static_cast<U32>(SATD_SIGNAL_STRENGTH));
  const struct {
    U32 u32Line;
    const char *pcLabel;
    U32 u32Item;
    const char *pcValue;
  } kLines[] = {{0, "Signal Strength:", 1, "None"},  {1, "Tuner Status:", 2, "U, U, x00"},
                {2, "Lock Status:", 3, "UU, UU, UU"}, {5, nullptr, 0, "C/N B: 0.00 0.00"},
                {10, nullptr, 0, "S1  HZ:     0       0"},  {15, "AUD:", 10, "x00"},
                {17, nullptr, 0, "x00  00/00/00"}, {21, nullptr, 0, "00  00/00/00"},
                {28, "CLEAR NVM", 17, ""},         {29, "DEBUG", 18, "Off"}};
  for (const auto &c : kLines) {
    U32 u32Item = 99;
    char acValue[64];
    const char *pcLabel = T_SATWEATHER_pcDiagnosticLine(c.u32Line, &u32Item, acValue, sizeof acValue);
    EXPECT_STREQ(pcLabel, c.pcLabel) << c.u32Line;
    EXPECT_EQ(u32Item, c.u32Item) << c.u32Line;
    EXPECT_STREQ(acValue, c.pcValue) << c.u32Line;
  }
}

// Layer 285's registrations and removals sent to the view task since the last call: (draw function, view) for a
// registration, (nullptr, 0) for a removal.
std::vector<std::pair<DRAW_FUNCTION *, LAYER_ID>> infoLayerMessages() {
  std::vector<std::pair<DRAW_FUNCTION *, LAYER_ID>> v;
  while (void *pvMsg = L_MBOX_Receive(M_VIEW)) {
    const CMD_ID cmd = static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd;
    if (cmd == CMD_ID_REGISTER_LAYER && static_cast<MSG_REGISTER_LAYER *>(pvMsg)->layer == SATWEATHER_INFO_LAYER) {
      const auto *p = static_cast<MSG_REGISTER_LAYER *>(pvMsg);
      v.emplace_back(p->pDrawFunction, p->where_used);
    } else if (cmd == CMD_ID_UNREGISTER_LAYER &&
               static_cast<MSG_UNREGISTER_LAYER *>(pvMsg)->layer == SATWEATHER_INFO_LAYER) {
      v.emplace_back(nullptr, 0);
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
  return v;
}

// The "Retrieving Data" box shares layer 285 with the diagnostics and radio-id screens: asked for (a new weather
// set) or put away (its tile filled) while a screen is open, it leaves the screen up, and shows once EXIT closed it
// if it is still wanted.
TEST_F(SatWeatherMenus, RetrievingDataWaitsWhileADiagnosticsOrRadioIdScreenIsOpen) {
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), static_cast<U32>(M_VIEW), P_NORMAL, D_MAILBOX, nullptr,
                                  DB_NO_TIMEOUT);
  using Registration = std::pair<DRAW_FUNCTION *, LAYER_ID>;
  const Registration removed{nullptr, 0};
  const Registration box105{&T_SATWEATHER_vDrawRetrievingData, SATWEATHER_VIEW_PRIORITY};
  const Registration box106{&T_SATWEATHER_vDrawRetrievingData, CHART_PLUS_SATWEATHER_VIEW_PRIORITY};
  const struct {
    void (*pfnOpen)(void);
    DRAW_FUNCTION *pfnScreen;
    bool bStillWanted;
    std::vector<Registration> atExit;
  } kCases[] = {
      {&T_SATWEATHER_vDiagnostics, &T_SATWEATHER_vDrawDiagnostics, true, {removed, removed, box105, box106}},
      {&T_SATWEATHER_vRadioID, &T_SATWEATHER_vDrawRadioID, true, {removed, removed, box105, box106}},
      {&T_SATWEATHER_vDiagnostics, &T_SATWEATHER_vDrawDiagnostics, false, {removed}},
  };
  for (const auto &c : kCases) {
    T_SATWEATHER_vResetStateForTest();
    drain();
    c.pfnOpen();
    EXPECT_EQ(infoLayerMessages(), (std::vector<Registration>{{c.pfnScreen, USED_BY_ALL}}));
    T_SATWEATHER_vDisplayRetrievingDataMsg(TRUE);
    if (!c.bStillWanted) T_SATWEATHER_vDisplayRetrievingDataMsg(FALSE);
    EXPECT_TRUE(infoLayerMessages().empty()) << "the open screen stays";
    key(0x8);
    EXPECT_EQ(infoLayerMessages(), c.atExit);
    EXPECT_EQ(g_SatWeather.bDisplayRetrieveDataMsg != FALSE, c.bStillWanted);
  }
  // With no screen open the box comes at once.
  T_SATWEATHER_vResetStateForTest();
  drain();
  T_SATWEATHER_vDisplayRetrievingDataMsg(TRUE);
  EXPECT_EQ(infoLayerMessages(), (std::vector<Registration>{removed, box105, box106}));
}

TEST_F(SatWeatherMenus, DiagnosticsValueDecoding) {
  EXPECT_FLOAT_EQ(T_SATWEATHER_fBcd(0x1234), 123.4f);
  EXPECT_FLOAT_EQ(T_SATWEATHER_fBcd(0x00A0), 10.0f);  // a nibble above 9 adds its value
  EXPECT_EQ(T_SATWEATHER_s32SatelliteNco(0xFFFE), -740);
  EXPECT_EQ(T_SATWEATHER_s32TerrestrialNco(100), 578);
  EXPECT_EQ(T_SATWEATHER_s32TerrestrialNco(0xFFFF), -5);
  char ac[16];
  std::snprintf(ac, sizeof ac, "%5d", T_SATWEATHER_s32SatelliteNco(0xFFFE));
  EXPECT_STREQ(ac, " -740");
  const struct {
    U32 u32Status;
    const char *pcText;
  } kStatuses[] = {{3, "Cirrolumen Authorized"}, {10, "Activation Required"}, {11, "Authorization Required"},
                   {0, "Status Unknown"},         {4, "Status Unknown"}};
  for (const auto &c : kStatuses) EXPECT_STREQ(T_SATWEATHER_pcSubscriptionText(c.u32Status), c.pcText);
}

TEST_F(SatWeatherMenus, PageOneShowsOnlyTheDownArrowPageTwoOnlyTheUp) {
  const auto draw = [](U8 u8Top) {
    g_SatWeather.u8TopLine = u8Top;
    g_SatWeather.eDiagnosticInfo = SATD_SIGNAL_STRENGTH;
    TestBitmap bmp(800, 480, 0x0841);
    WINDOW_SPECIFICATION window{};
    T_SATWEATHER_vDrawDiagnostics(bmp.p(), &window);
    return bmp;
  };
  // Every pixel a lone scroll tab with only that arrow draws is drawn so on the page.
  const auto hasTab = [](const TestBitmap &page, BOOLEAN bUp, BOOLEAN bDown) {
    TestBitmap tab(800, 480, 0x0841);
    T_NAV_vDrawScrollTab(tab.p(), POINT{559, 40}, bUp, bDown);
    int nDrawn = 0;
    for (PIXEL y = 0; y < 480; ++y) {
      for (PIXEL x = 0; x < 800; ++x) {
        if (tab.at(x, y) == 0x0841) continue;
        ++nDrawn;
        if (page.at(x, y) != tab.at(x, y)) return false;
      }
    }
    return nDrawn > 0;
  };
  const TestBitmap page1 = draw(0), page2 = draw(15);
  EXPECT_TRUE(hasTab(page1, FALSE, TRUE));
  EXPECT_FALSE(hasTab(page1, TRUE, FALSE));
  EXPECT_TRUE(hasTab(page2, TRUE, FALSE));
  EXPECT_FALSE(hasTab(page2, FALSE, TRUE));
  // "Signal Strength:" highlighted on page 1, its line not on page 2 ("AUD:" tops it).
  EXPECT_EQ(page1.at(247, 24 * 14 + 44), gCOLOR_pcolColorTable[128]);
  EXPECT_EQ(page2.at(247, 24 * 14 + 44), gCOLOR_pcolColorTable[129]);
}

}  // namespace
