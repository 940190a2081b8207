// The chart-info task on the test clock: its mailbox and menus, the requests it is sent, the nearest port, tide
// station, current station and target vessel over the charts on a card, the INFO key on a port and the
// port-information menu. The window tells the test what it is asked; the port lookups are the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../nmea/ais_test_util.h"
#include "chart/chart_images.h"
#include "chart/info/chart_info_task.h"
#include "chart/info/nav_info.h"
#include "html/html_task.h"
#include "chartlib/reader/ch2_read.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel_test_util.h"
#include "call_journal.h"
#include "nmea/ais/ais_nmea.h"
#include "port/port_writer.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "ui/menu/menu.h"
#include "util/filename.h"

TEST_RUN_APART(ChartInfoTaskTest);
TEST_RUN_APART(ChartInfoTaskDeathTest);

namespace {

using namespace chart_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using Calls = std::vector<std::string>;

constexpr MBOX kMenuBox = M_FENWISP;

// What the window and the test's port lookups were asked, in order; the lookups' answers. Written in the
// chart-info task, read by the test.
std::mutex s_mutex;
Calls s_calls;
bool s_bPort = false, s_bFailLookup = false;
POINT s_ptPort{};
SINT s_nPortCode = 0;
BOOLEAN s_bPilotBook = FALSE, s_bPortPhoto = FALSE, s_bPositionPhoto = FALSE;

void record(const std::string &s) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.push_back(s);
}

void observe(const char *pcCall) { record(pcCall); }

std::string atPoint(const char *pcCall, const POINT *ppt) {
  return std::string(pcCall) + " " + std::to_string(ppt->x) + " " + std::to_string(ppt->y);
}

BOOLEAN testPortAtCursor(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode) {
  record(atPoint("T_NAV_INFO_bGetPortAtCursor", pptCursor));
  std::unique_lock<std::mutex> lock(s_mutex);
  if (s_bFailLookup) {
    s_bFailLookup = false;
    lock.unlock();
    throw CH2_ReadFailure(0, 0xFFFFFF);
  }
  if (!s_bPort) return FALSE;
  *pptPort = s_ptPort;
  *pPortCode = s_nPortCode;
  return TRUE;
}

BOOLEAN testPilotBook(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina, S32 nMarinaLength,
                      SINT *pChartId) {
  record(atPoint("T_NAV_INFO_bPortHasPilotBookEntry", pptMM));
  if (nFilenameLength > 0) pFilename[0] = '\0';
  if (nMarinaLength > 0) pMarina[0] = '\0';
  *pChartId = 0;
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_bPort && s_bPilotBook;
}

BOOLEAN testPhoto(const POINT *pptMM, MAPCONTEXT2 *, FEATURECONTEXT2 *, RESOURCECONTEXT2 *, BOOLEAN bIsPortPos) {
  record(atPoint("T_NAV_INFO_bSearchForPhoto", pptMM) + " " + std::to_string(bIsPortPos));
  std::lock_guard<std::mutex> lock(s_mutex);
  return bIsPortPos ? s_bPortPhoto : s_bPositionPhoto;
}

const CHART_INFO_PORT_LOOKUPS kTestLookups = {testPortAtCursor, testPilotBook, testPhoto};

void setPort(const POINT *pptPort, SINT nPortCode) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPort = pptPort != nullptr;
  if (pptPort != nullptr) s_ptPort = *pptPort;
  s_nPortCode = nPortCode;
}

void setPilotBook(BOOLEAN b) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPilotBook = b;
}

void setPhoto(BOOLEAN bPort, BOOLEAN bPosition) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPortPhoto = bPort;
  s_bPositionPhoto = bPosition;
}

void failNextPortLookup(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bFailLookup = true;
}

void resetLookups(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.clear();
  s_bPort = s_bFailLookup = false;
  s_nPortCode = 0;
  s_bPilotBook = s_bPortPhoto = s_bPositionPhoto = FALSE;
}
constexpr S32 kLeft = -9830000, kBottom = 5390000;
constexpr POINT kBoat{kLeft + 30000, kBottom + 30000};

PortSite Site(int32_t dx, int32_t dy, uint16_t qual) {
  PortSite s;
  s.name = "Site";
  s.flags = SiteFlags(qual);
  s.x = kBoat.x + dx;
  s.y = kBoat.y + dy;
  return s;
}

// A one-map chart around the boat with a port-services table of the sites behind it; bCut: the file ends
// before the sites' data blocks, as a card written only in part does.
std::vector<uint8_t> ChartWithSites(const std::vector<PortSite> &sites, bool bCut = false) {
  ChartSpec spec = OneMapChart(kLeft, kBottom, kLeft + 60000, kBottom + 60000);
  spec.texts = {{9, "Lake"}};
  spec.portDirectory = true;
  spec.portTables = {0};
  const uint32_t u32Base = static_cast<uint32_t>(BuildChart(spec).size());
  spec.portTables = {u32Base};
  std::vector<uint8_t> image = BuildChart(spec);
  PortTableSpec port;
  port.sites = sites;
  PortTableLayout layout;
  const std::vector<uint8_t> table = PortTable(port, u32Base, &layout);
  image.insert(image.end(), table.begin(), table.end());
  if (bCut) image.resize(layout.kind.at(10) + 12);
  return image;
}

POINT plus(POINT pt, S32 dx, S32 dy) { return {pt.x + dx, pt.y + dy}; }

std::string at(const char *pcCall, POINT pt) {
  return std::string(pcCall) + " " + std::to_string(pt.x) + " " + std::to_string(pt.y);
}

class ChartInfoTaskTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    resetLookups();
    CHART_INFO_vSetPortLookupsForTest(&kTestLookups);
    NAV_INFO_vSetObserverForTest(observe);
    putU32("TMNU", kMenuBox, D_MAILBOX);
    T_NMEA_vAisInitPool();
    TEST_takeCalls();
    clicks();
  }
  void TearDown() override {
    drop(M_CHART_INFO);
    drop(kMenuBox);
    T_NAV_INFO_vReset(P_NORMAL);
    NAV_INFO_vSetObserverForTest(nullptr);
    CHART_INFO_vSetPortLookupsForTest(nullptr);
    resetLookups();
    T_NMEA_vAisInitPool();
    ChartTest::TearDown();
  }
  static void drop(MBOX box) {
    while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
  }
  static void putU32(const char (&acKey)[5], U32 u, DATA_TYPE eType = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
  }
  static void putS32(const char (&acKey)[5], S32 s) {
    H_DATABASE_bUpdateEverythingS32(FCID(acKey), s, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void putFloat(const char (&acKey)[5], float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void offset(S32 nEast, S32 nNorth) {
    putS32("SCON", nEast);
    putS32("SCOT", nNorth);
  }
  static bool has(const char (&acKey)[5]) {
    S32 n = 0;
    return H_DATABASE_bFetchS32(FCID(acKey), &n, nullptr, nullptr) != FALSE;
  }
  static POINT cursor() {
    POINT pt{0, 0};
    H_DATABASE_bFetchS32(FCID("ICLT"), &pt.y, nullptr, nullptr);
    H_DATABASE_bFetchS32(FCID("ICLN"), &pt.x, nullptr, nullptr);
    return pt;
  }
  static std::string clicks() {
    std::string s;
    for (auto [sema, c] : {std::pair{SEMA_KEYCLICK_GOOD, 'G'}, std::pair{SEMA_KEYCLICK_BAD, 'B'}}) {
      if (L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE) {
        L_SEMA_Wait(sema);
        s += c;
      }
    }
    return s;
  }
  // Runs the body in the chart-info task, then the requests it sent itself as the task's loop would; the log.
  static std::string inTask(const std::function<void()> &fnBody) {
    CaptureStdout();
    TEST_vRunAsTask<CHARTINFOTASK>([&] {
      fnBody();
      CHART_INFO_vHandleMail();
    });
    return GetCapturedStdout();
  }
  // What the information window was asked, taken.
  static Calls window() {
    std::lock_guard<std::mutex> lock(s_mutex);
    Calls got;
    got.swap(s_calls);
    return got;
  }
  // The info menus opened: the menu's title, then the titles it offers.
  static std::vector<Calls> infoMenus() {
    std::vector<Calls> got;
    while (void *pv = L_MBOX_Receive(kMenuBox)) {
      const auto *pMsg = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
      if (pMsg->header.Cmd == CMD_ID_ACTIVATE_INFO_MENU) {
        Calls menu{(*pMsg->pInfoMenuName)[0]};
        for (U8 n = 0; n < pMsg->u8numActiveMenus; ++n) menu.push_back((*pMsg->pActiveMenus[n])[0]);
        got.push_back(menu);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return got;
  }
  // Writes one chart per list of sites onto the card in slot 0 and loads them, the lists in the order of the
  // chart ids the load gives the files.
  void charts(const std::vector<std::vector<PortSite>> &sitesPerChart, size_t nCut = SIZE_MAX) {
    const std::string sCharts = mountCard(0) + "DARAVAZO/CHARTS/";
    auto load = [&](const std::vector<size_t> &order) {
      std::filesystem::remove_all(sCharts);
      std::filesystem::create_directories(sCharts);
      for (size_t n = 0; n < order.size(); ++n) {
        EXPECT_TRUE(WriteFile(sCharts + static_cast<char>('A' + n) + ".NV2", ChartWithSites(sitesPerChart[order[n]], order[n] == nCut)));
      }
      H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
      TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE); });
      std::map<SINT, size_t> byId;  // chart id -> list written into it
      for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
        char acName[CHART_CACHE_NAME_SIZE] = {};
        U_CHART_CACHE_bGetChartFilename(T_CHART_nChartIdAt(n), acName);
        byId[T_CHART_nChartIdAt(n)] = order.at(static_cast<size_t>(acName[0] - 'A'));
      }
      return byId;
    };
    std::vector<size_t> order(sitesPerChart.size());
    for (size_t n = 0; n < order.size(); ++n) order[n] = n;
    // The files keep their chart ids when written again: the k-th lowest id gets list k.
    std::vector<size_t> fileOfList;
    for (const auto &[nId, nList] : load(order)) fileOfList.push_back(nList);
    for (size_t k = 0; k < fileOfList.size(); ++k) order[fileOfList[k]] = k;
    std::vector<size_t> got;
    for (const auto &[nId, nList] : load(order)) got.push_back(nList);
    for (size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], k) << "chart ids moved between loads";
    ASSERT_EQ(got.size(), sitesPerChart.size());
  }
};

TEST_F(ChartInfoTaskTest, StartAndRunSystemPublishTheMailboxAndTheInfoMenus) {
  TEST_vRunAsTask<CHARTINFOTASK>([] { CHART_INFO_vStart(); });
  U32 u32Box = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TCIN"), &u32Box, nullptr, nullptr));
  EXPECT_EQ(u32Box, 33u);
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  pMsg->Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_Send(M_CHART_INFO, pMsg, NORMAL_PRIORITY, 0);
  inTask([] { T_CHART_INFO_vAddNearestTargetVessel(); });
  struct Item {
    std::string sInfoMenu, sItem;
    MENU_PRIORITY ePriority;
    MENU_FUNCTION pfnAction;
    bool operator==(const Item &) const = default;
  };
  // The vessel item first: it is posted before the mailbox is read.
  const std::vector<Item> want = {
      {"Chart Info", "Nearest Target Vessel", MENU_NEAREST_VESSEL, T_CHART_INFO_vChartInfoNearestTargetVessel},
      {"Chart Info", "Nearest Port", MENU_NEAREST_PORT, T_CHART_INFO_vChartInfoNearestPort},
      {"Chart Info", "Nearest Tide Station", MENU_NEAREST_TIDE, T_CHART_INFO_vChartInfoNearestTide},
      {"Chart Info", "Nearest Current Station", MENU_NEAREST_CURRENT, T_CHART_INFO_vChartInfoNearestCurrent},
      {"Port Info", "Port Information", MENU_PORT_INFO_INFO, T_CHART_INFO_vPortInfoInfo},
      {"Port Info", "Pilot Book", MENU_PORT_INFO_PILOT, T_CHART_INFO_vPortInfoPilotBook},
      {"Port Info", "Panoramic Photo", MENU_PORT_INFO_PHOTO, T_CHART_INFO_vPortInfoPanoramicPhoto},
  };
  std::vector<Item> got;
  while (void *pv = L_MBOX_Receive(kMenuBox)) {
    const auto *pItem = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
    if (pItem->header.Cmd == CMD_ID_REGISTER_MENU_ITEM && pItem->pInfoMenuName != nullptr) {
      EXPECT_EQ(pItem->descriptor.menuUserLevel, M_BASIC);
      EXPECT_EQ(pItem->descriptor.control, M_ACTION);
      EXPECT_FALSE(pItem->descriptor.parameters.action.confirm);
      got.push_back({(*pItem->pInfoMenuName)[0], (*pItem->descriptor.pMenuName)[0], pItem->descriptor.menuPriority,
                     pItem->descriptor.parameters.action.pt2Function});
    }
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  // A new palette redraws the window's graph; no other setting reaches the task.
  putU32("SPAL", 2);
  putU32("SCSL", 1);
  inTask([] {});
  EXPECT_EQ(window(), (Calls{"T_NAV_INFO_vRedrawGraph"}));
}

class ChartInfoTaskDeathTest : public ChartInfoTaskTest {};

TEST_F(ChartInfoTaskDeathTest, ASecondMailboxOwnerIsFatal) {
  H_DATABASE_bUpdateEverythingU32(FCID("TCIN"), 99, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(CHART_INFO_vStart(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Chart Info Task Mailbox"), std::string::npos)
      << fatalLog();
}

// Each request and menu action sends one message of its own at priority 3; the task hands the requests to the
// window by their kind.
TEST_F(ChartInfoTaskTest, RequestsAndMenuActionsSendOneMessageEach) {
  const POINT pt{-117220, 6532084};
  const POSITION pos{50.1, -1.05};
  struct Case {
    const char *what;
    std::function<void()> fnSend;
    CMD_ID eCmd;
    S32 nKind;  // request type or selection
    BOOLEAN bIsPortPos;
    Calls window;  // what handling the request asks of the window
  } const cases[] = {
      {"information", [&] { T_CHART_INFO_vRequest(&pt, &pos); }, CMD_ID_CHART_INFO_REQUEST, 0, FALSE,
       {at("T_NAV_INFO_vFill", pt)}},
      {"pilot book", [&] { T_CHART_INFO_vRequestPilotBook(&pt, &pos); }, CMD_ID_CHART_INFO_REQUEST, 1, FALSE,
       {at("T_NAV_INFO_vOpenPilotBook", pt)}},
      {"photo at a port", [&] { T_CHART_INFO_vRequestPanoramicPhoto(&pt, &pos, TRUE); }, CMD_ID_CHART_INFO_REQUEST,
       2, TRUE, {at("T_NAV_INFO_vOpenPanoramicPhoto", pt) + " 1"}},
      {"photo at a position", [&] { T_CHART_INFO_vRequestPanoramicPhoto(&pt, &pos, FALSE); },
       CMD_ID_CHART_INFO_REQUEST, 2, FALSE, {at("T_NAV_INFO_vOpenPanoramicPhoto", pt) + " 0"}},
      {"nearest port", T_CHART_INFO_vChartInfoNearestPort, CMD_ID_CHART_INFO_MENU, 0, FALSE, {}},
      {"nearest tide", T_CHART_INFO_vChartInfoNearestTide, CMD_ID_CHART_INFO_MENU, 1, FALSE, {}},
      {"nearest current", T_CHART_INFO_vChartInfoNearestCurrent, CMD_ID_CHART_INFO_MENU, 2, FALSE, {}},
      {"nearest vessel", T_CHART_INFO_vChartInfoNearestTargetVessel, CMD_ID_CHART_INFO_MENU, 3, FALSE, {}},
      {"port information", T_CHART_INFO_vPortInfoInfo, CMD_ID_PORT_INFO_MENU, 0, FALSE, {}},
      {"port pilot book", T_CHART_INFO_vPortInfoPilotBook, CMD_ID_PORT_INFO_MENU, 1, FALSE, {}},
      {"port photo", T_CHART_INFO_vPortInfoPanoramicPhoto, CMD_ID_PORT_INFO_MENU, 2, FALSE, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.fnSend();
    void *pv = L_MBOX_Receive(M_CHART_INFO);
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(L_MBOX_Receive(M_CHART_INFO), nullptr);
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
    EXPECT_EQ(pHeader->Cmd, c.eCmd);
    EXPECT_EQ(pHeader->msghdr.MsgPriority, NORMAL_PRIORITY);
    if (c.eCmd == CMD_ID_CHART_INFO_REQUEST) {
      const auto *pMsg = static_cast<const MSG_CHART_INFO_REQUEST *>(pv);
      EXPECT_EQ(pMsg->ptMM.x, pt.x);
      EXPECT_EQ(pMsg->ptMM.y, pt.y);
      EXPECT_EQ(pMsg->pos.lat, pos.lat);
      EXPECT_EQ(pMsg->pos.lon, pos.lon);
      EXPECT_EQ(pMsg->request_type, c.nKind);
      EXPECT_EQ(pMsg->bIsPortPos, c.bIsPortPos);
      L_MBOX_Send(M_CHART_INFO, pv, NORMAL_PRIORITY, 0);
      inTask([] {});
      EXPECT_EQ(window(), c.window);
    } else if (c.eCmd == CMD_ID_CHART_INFO_MENU) {
      EXPECT_EQ(static_cast<const MSG_CHART_INFO_MENU *>(pv)->selection, c.nKind);
      H_MEMORY_vDumpMail(pv);
    } else {
      EXPECT_EQ(static_cast<const MSG_PORT_INFO_MENU *>(pv)->selection, c.nKind);
      H_MEMORY_vDumpMail(pv);
    }
  }
}

// The nearest site of the kind over every chart's port-services table becomes the cursor.
TEST_F(ChartInfoTaskTest, NearestSiteOverTheChartsBecomesTheCursor) {
  // Both sides of the boat along its parallel, at a spacing whose two distances come out the same to the bit.
  auto distance = [](S32 dx) {
    const POINT pt = plus(kBoat, dx, 0);
    POSITION posBoat{}, posSite{};
    nv_MeterToDegr(&kBoat, &posBoat);
    nv_MeterToDegr(&pt, &posSite);
    DOUBLE dCourse = 0, d = 0;
    nv_RouteAngle(&kBoat, &pt, &dCourse);
    nv_CalcDistance(&posBoat, &posSite, dCourse, &d);
    return d;
  };
  S32 nTwin = 3000;
  while (nTwin < 4000 && distance(nTwin) != distance(-nTwin)) ++nTwin;
  ASSERT_LT(nTwin, 4000);

  struct Case {
    const char *what;
    INFO_MENU_SELECTION eSelection;
    std::vector<std::vector<PortSite>> sites;  // per chart, in chart id order
    POINT ptOffset;
    bool bFound;
    POINT ptCursor;  // the cursor's move from the boat
    Calls window;    // relative to the boat: filled in below
    const char *pcNote;
  } cases[] = {
      {"the nearer of two charts' tide stations", INFO_MENU_NEAREST_TIDE,
       {{Site(5000, 0, kQualTide)}, {Site(-2000, 1000, kQualTide)}}, {0, 0}, true, {-2000, 1000}, {}, nullptr},
      {"at the same distance the first chart's", INFO_MENU_NEAREST_TIDE,
       {{Site(nTwin, 0, kQualTide)}, {Site(-nTwin, 0, kQualTide)}}, {0, 0}, true, {nTwin, 0}, {}, nullptr},
      {"a current station, nearer tide stations and ports left out", INFO_MENU_NEAREST_CURRENT,
       {{Site(500, 0, kQualTide), Site(0, 700, kQualPort)}, {Site(0, -4000, kQualCurrent)}}, {0, 0}, true,
       {0, -4000}, {}, nullptr},
      {"the nearest to the boat moved by the chart offset", INFO_MENU_NEAREST_TIDE,
       {{Site(-4000, 0, kQualTide)}, {Site(5000, 0, kQualTide)}}, {2000, -500}, true, {3000, 500}, {}, nullptr},
      {"a port: the INFO key at the port", INFO_MENU_NEAREST_PORT,
       {{Site(1000, 1000, kQualPort), Site(200, 0, kQualTide)}}, {0, 0}, true, {1000, 1000}, {}, nullptr},
      {"no tide station", INFO_MENU_NEAREST_TIDE, {{Site(1000, 0, kQualPort)}}, {0, 0}, false, {}, {},
       "No Tide Station information is available in this chart"},
      {"no current station", INFO_MENU_NEAREST_CURRENT, {{Site(1000, 0, kQualTide)}}, {0, 0}, false, {}, {},
       "No Current Station information is available in this chart"},
      {"no port", INFO_MENU_NEAREST_PORT, {{Site(1000, 0, kQualCurrent)}}, {0, 0}, false, {}, {},
       "No Port information is available in this chart"},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    const POINT ptSite = plus(kBoat, c.ptCursor.x, c.ptCursor.y);
    const POINT ptLookup = plus(ptSite, c.ptOffset.x, c.ptOffset.y);
    if (c.eSelection == INFO_MENU_NEAREST_PORT) {
      c.window = {at("T_NAV_INFO_bGetPortAtCursor", ptLookup), at("T_NAV_INFO_bSearchForPhoto", ptLookup) + " 0",
                  "T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", ptSite)};
    } else {
      c.window = {"T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", ptSite)};
    }
    if (!c.bFound) c.window = c.eSelection == INFO_MENU_NEAREST_PORT ? Calls{} : Calls{"T_NAV_INFO_vSetup 0 1"};
    charts(c.sites);
    H_DATABASE_vDeleteEntry(FCID("ICLT"));
    H_DATABASE_vDeleteEntry(FCID("ICLN"));
    H_DATABASE_vDeleteEntry(FCID("ICAC"));
    H_DATABASE_vDeleteEntry(FCID("ICHD"));
    putS32("ILAT", kBoat.y);
    putS32("ILON", kBoat.x);
    putFloat("IHDG", 123.0f);
    offset(c.ptOffset.x, c.ptOffset.y);
    const std::string sLog = inTask([&] { T_CHART_INFO_vHandleChartInfoMenuSelection(c.eSelection); });
    EXPECT_EQ(window(), c.window);
    if (!c.bFound) {
      EXPECT_EQ(clicks(), "GB");
      EXPECT_NE(sLog.find(std::string("navigation note \"") + c.pcNote + "\""), std::string::npos) << sLog;
      EXPECT_FALSE(has("ICLT"));
      continue;
    }
    EXPECT_EQ(clicks(), "G");
    EXPECT_EQ(cursor().x, ptSite.x);
    EXPECT_EQ(cursor().y, ptSite.y);
    BOOLEAN bActive = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive);
    float fHeading = 0.0f, fLat = 0.0f, fLon = 0.0f;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICHD"), &fHeading, nullptr, nullptr));
    EXPECT_EQ(fHeading, 123.0f);
    POSITION posSite{};
    nv_MeterToDegr(&ptSite, &posSite);
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, nullptr, nullptr));
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, nullptr, nullptr));
    EXPECT_EQ(fLat, static_cast<float>(posSite.lat));
    EXPECT_EQ(fLon, static_cast<float>(posSite.lon));
  }
}

// A chart that cannot be read to the end abandons the search with the note; the task serves its next request.
TEST_F(ChartInfoTaskTest, AChartThatFailsItsReadEndsTheSearch) {
  // Enough ports in front of the station that its record lies blocks past the end of the cut file.
  std::vector<PortSite> cut;
  for (int n = 0; n < 200; ++n) cut.push_back(Site(20000 + n, 20000, kQualPort));
  cut.push_back(Site(-500, 0, kQualTide));
  charts({{Site(1000, 0, kQualTide)}, cut}, 1);
  putS32("ILAT", kBoat.y);
  putS32("ILON", kBoat.x);
  const POINT pt = plus(kBoat, 7, 7);
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  const std::string sLog = inTask([&] {
    T_CHART_INFO_vHandleChartInfoMenuSelection(INFO_MENU_NEAREST_TIDE);
    T_CHART_INFO_vRequest(&pt, &pos);
  });
  EXPECT_NE(sLog.find("navigation note \"No Tide Station information is available in this chart\""),
            std::string::npos)
      << sLog;
  EXPECT_EQ(clicks(), "GB");
  EXPECT_FALSE(has("ICLT"));
  EXPECT_EQ(window(), (Calls{"T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", pt)}));
}

// Without a boat position nothing is searched and no window opens: the error and a refused click.
TEST_F(ChartInfoTaskTest, NearestWithoutAFixShowsTheErrorOnly) {
  charts({{Site(1000, 0, kQualTide), Site(0, 1000, kQualPort), Site(0, -1000, kQualCurrent)}});
  for (INFO_MENU_SELECTION e : {INFO_MENU_NEAREST_PORT, INFO_MENU_NEAREST_TIDE, INFO_MENU_NEAREST_CURRENT,
                                INFO_MENU_NEAREST_VESSEL}) {
    SCOPED_TRACE(e);
    for (bool bLat : {false, true}) {
      H_DATABASE_vDeleteEntry(FCID("ILAT"));
      H_DATABASE_vDeleteEntry(FCID("ILON"));
      if (bLat) putS32("ILAT", kBoat.y);
      const std::string sLog = inTask([e] { T_CHART_INFO_vHandleChartInfoMenuSelection(e); });
      EXPECT_NE(sLog.find("navigation error \"GPS Fix required for this operation\""), std::string::npos) << sLog;
      EXPECT_EQ(clicks(), "B");
      EXPECT_EQ(window(), Calls{});
      EXPECT_FALSE(has("ICLT"));
    }
  }
}

// The nearest AIS target, at any distance, takes the cursor; without AIS shown or without targets the note.
TEST_F(ChartInfoTaskTest, NearestTargetVessel) {
  putS32("ILAT", kBoat.y);
  putS32("ILON", kBoat.x);
  putFloat("IHDG", 10.0f);
  POSITION posBoat{};
  nv_MeterToDegr(&kBoat, &posBoat);
  struct Case {
    const char *what;
    bool bAisShown;
    std::vector<std::pair<double, double>> targets;  // degrees from the boat
    bool bFound;
    size_t nNearest;
  } const cases[] = {
      {"AIS not shown", false, {{0.01, 0.01}}, false, 0},
      {"no targets", true, {}, false, 0},
      {"far targets: the nearest", true, {{3.0, 3.0}, {-1.5, 2.0}}, true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    T_NMEA_vAisInitPool();
    H_DATABASE_vDeleteEntry(FCID("ICLT"));
    putU32("SAIS", c.bAisShown ? TRUE : FALSE);
    U32 nMMSI = 244000001;
    for (auto [dLat, dLon] : c.targets) {
      AisPosition p;
      p.nMMSI = nMMSI++;
      p.dLat = posBoat.lat + dLat;
      p.dLon = posBoat.lon + dLon;
      L_MUTEX_LockWait(RES_AIS_DATA);
      T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1700000000);
      L_MUTEX_Unlock(RES_AIS_DATA);
    }
    const std::string sLog =
        inTask([] { T_CHART_INFO_vHandleChartInfoMenuSelection(INFO_MENU_NEAREST_VESSEL); });
    if (!c.bFound) {
      EXPECT_EQ(clicks(), "GB");
      EXPECT_NE(sLog.find("navigation note \"No target vessel information is available in this chart\""),
                std::string::npos)
          << sLog;
      EXPECT_FALSE(has("ICLT"));
      continue;
    }
    EXPECT_EQ(clicks(), "G");
    const POSITION posTarget{posBoat.lat + c.targets[c.nNearest].first, posBoat.lon + c.targets[c.nNearest].second};
    POINT ptTarget{};
    nv_DegrToMeter(&posTarget, &ptTarget);
    EXPECT_NEAR(cursor().x, ptTarget.x, 2);
    EXPECT_NEAR(cursor().y, ptTarget.y, 2);
  }
}

// The INFO key at the cursor: the port menu when the port has a pilot book or a photo, the photo of a photo
// object, else the window with the cursor's information. Lookups take the chart offset, the request does not.
TEST_F(ChartInfoTaskTest, InfoKeyOnAPort) {
  const POINT ptPort{kBoat.x + 60, kBoat.y - 10}, ptLook = plus(kBoat, 40, -30);
  struct Case {
    const char *what;
    POINT ptCursor, ptOffset, ptLookup;
    bool bPort;
    BOOLEAN bPilot, bPortPhoto, bPositionPhoto;
    Calls menu;    // "Port Info" and its items, or none
    Calls window;  // after the lookups
  } const cases[] = {
      {"a port with neither pilot book nor photo", kBoat, {40, -30}, ptLook, true, FALSE, FALSE, TRUE, {},
       {"T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", kBoat)}},
      {"a port with a pilot book", kBoat, {40, -30}, ptLook, true, TRUE, FALSE, FALSE,
       {"Port Info", "Port Information", "Pilot Book"}, {}},
      {"a port with a photo", kBoat, {40, -30}, ptLook, true, FALSE, TRUE, FALSE,
       {"Port Info", "Port Information", "Panoramic Photo"}, {}},
      {"a port with both", kBoat, {40, -30}, ptLook, true, TRUE, TRUE, FALSE,
       {"Port Info", "Port Information", "Pilot Book", "Panoramic Photo"}, {}},
      {"a photo object without a port", kBoat, {40, -30}, ptLook, false, TRUE, TRUE, TRUE, {},
       {"T_NAV_INFO_vSetup 1 1", at("T_NAV_INFO_vOpenPanoramicPhoto", ptLook) + " 0"}},
      {"neither port nor photo", kBoat, {40, -30}, ptLook, false, TRUE, TRUE, FALSE, {},
       {"T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", kBoat)}},
      {"an offset past the date line wraps west", {20038000, 100}, {1000, 0}, {-20037594, 100}, false, FALSE,
       FALSE, FALSE, {}, {"T_NAV_INFO_vSetup 0 1", "T_NAV_INFO_vFill 20038000 100"}},
      {"an offset past the projection's edge stops there", {0, 15433000}, {0, 1000}, {0, 15433198}, false, FALSE,
       FALSE, FALSE, {}, {"T_NAV_INFO_vSetup 0 1", "T_NAV_INFO_vFill 0 15433000"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    offset(c.ptOffset.x, c.ptOffset.y);
    setPort(c.bPort ? &ptPort : nullptr, 7);
    setPilotBook(c.bPilot);
    setPhoto(c.bPortPhoto, c.bPositionPhoto);
    POSITION pos{};
    nv_MeterToDegr(&c.ptCursor, &pos);
    const std::string sLog = inTask([&] { T_CHART_INFO_vHandlePortInfoMenu(&c.ptCursor, &pos); });
    Calls want = {at("T_NAV_INFO_bGetPortAtCursor", c.ptLookup)};
    if (c.bPort) {
      want.push_back(at("T_NAV_INFO_bPortHasPilotBookEntry", c.ptLookup));
      want.push_back(at("T_NAV_INFO_bSearchForPhoto", ptPort) + " 1");
    } else {
      want.push_back(at("T_NAV_INFO_bSearchForPhoto", c.ptLookup) + " 0");
    }
    want.insert(want.end(), c.window.begin(), c.window.end());
    EXPECT_EQ(window(), want);
    const std::vector<Calls> menus = infoMenus();
    if (c.menu.empty()) {
      EXPECT_TRUE(menus.empty());
      EXPECT_EQ(sLog.find("bPhotoAvailable"), std::string::npos);
    } else {
      EXPECT_EQ(menus, std::vector<Calls>{c.menu});
      EXPECT_NE(sLog.find("bPhotoAvailable"), std::string::npos) << sLog;
    }
  }
}

// The port-information menu acts on the cursor: the window with its information, or the port's pilot book or
// photo at the port's own position.
TEST_F(ChartInfoTaskTest, PortInformationMenu) {
  const POINT ptCursor{kBoat.x + 5, kBoat.y + 5}, ptPort = kBoat;
  const POINT ptLookup = plus(ptCursor, 100, 200);
  offset(100, 200);
  struct Case {
    const char *what;
    PORT_INFO_MENU_SELECTION eSelection;
    bool bCursor, bDegrees, bPort;
    const char *pcClicks;
    Calls window;
  } const cases[] = {
      {"information", PORT_INFO_MENU_INFO, true, true, true, "G",
       {"T_NAV_INFO_vSetup 0 1", at("T_NAV_INFO_vFill", ptCursor)}},
      {"information without the cursor's degrees", PORT_INFO_MENU_INFO, true, false, true, "G", {}},
      {"pilot book", PORT_INFO_MENU_PILOT_BOOK, true, true, true, "G",
       {at("T_NAV_INFO_bGetPortAtCursor", ptLookup), at("T_NAV_INFO_vOpenPilotBook", ptPort)}},
      {"pilot book without a port", PORT_INFO_MENU_PILOT_BOOK, true, true, false, "G",
       {at("T_NAV_INFO_bGetPortAtCursor", ptLookup)}},
      {"photo", PORT_INFO_MENU_PANORAMIC_PHOTO, true, true, true, "G",
       {at("T_NAV_INFO_bGetPortAtCursor", ptLookup), "T_NAV_INFO_vSetup 1 1",
        at("T_NAV_INFO_vOpenPanoramicPhoto", ptPort) + " 1"}},
      {"no cursor", PORT_INFO_MENU_PANORAMIC_PHOTO, false, true, true, "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *k : {"ICLT", "ICLN", "ICTD", "ICND"}) {
      H_DATABASE_vDeleteEntry(FCID(*reinterpret_cast<const char(*)[5]>(k)));
    }
    if (c.bCursor) {
      putS32("ICLT", ptCursor.y);
      putS32("ICLN", ptCursor.x);
    }
    if (c.bDegrees) {
      putFloat("ICTD", 40.0f);
      putFloat("ICND", -88.0f);
    }
    setPort(c.bPort ? &ptPort : nullptr, 3);
    inTask([&] { T_CHART_INFO_vHandlePortInfoMenuSelection(c.eSelection); });
    EXPECT_EQ(window(), c.window);
    EXPECT_EQ(clicks(), c.pcClicks);
  }
}

// A chart read that fails abandons the request in hand; the next one in the mailbox is served.
TEST_F(ChartInfoTaskTest, AReadFailureEndsOnlyItsRequest) {
  const POINT pt = kBoat;
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  putS32("ICLT", pt.y);
  putS32("ICLN", pt.x);
  struct Case {
    const char *what;
    std::function<void()> fnFailing;
  } const cases[] = {
      {"INFO key", [&] { T_CHART_INFO_vHandlePortInfoMenu(&pt, &pos); }},
      {"port photo", [] { T_CHART_INFO_vPortInfoPanoramicPhoto(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    failNextPortLookup();
    inTask([&] {
      c.fnFailing();
      T_CHART_INFO_vRequest(&pt, &pos);
    });
    EXPECT_EQ(window(), (Calls{at("T_NAV_INFO_bGetPortAtCursor", pt), at("T_NAV_INFO_vFill", pt)}));
    clicks();
  }
}

// The page loads posted to the HTML task's mailbox ("T_HTML_vLoadURL <url> <comment>"), taken out.
Calls htmlLoads() {
  Calls calls;
  while (void *pv = L_MBOX_Receive(M_HTML)) {
    auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(pv);
    calls.push_back(std::string("T_HTML_vLoadURL ") + (pMsg->pURL != nullptr ? pMsg->pURL : "") + " " +
                    (pMsg->pSearchComment != nullptr ? pMsg->pSearchComment : ""));
    H_MEMORY_vFree(pMsg->pURL);
    H_MEMORY_vFree(pMsg->pSearchComment);
    H_MEMORY_vDumpMail(pv);
  }
  return calls;
}

// The window's own port lookup behind the task: the INFO key on a port whose port-services file lists a
// pilot-book page offers the page, and choosing it loads the page; the path keeps the longest file name the
// port services give (126 characters) whole.
TEST_F(ChartInfoTaskTest, PilotBookOfAPortThroughTheWindow) {
  CHART_INFO_vSetPortLookupsForTest(nullptr);
  constexpr uint16_t kFileItem = 51;
  const POINT ptPort = plus(kBoat, 60, -10);
  struct Case {
    const char *what;
    std::string sName, sPath;
  } const cases[] = {
      {"a short name", "ports\\alpha.pbp", "ports/alpha.pbp"},
      {"the longest name", std::string(120, 'n') + "\\x.pbp", std::string(120, 'n') + "/x.pbp"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.sName.size(), 126u);
    PortTableSpec port;
    port.itemMap = true;
    port.map = {{16, kFileItem}};
    port.raw = {FileNameTable({c.sName}, 6)};
    PortSite site;
    site.name = "MARINA";
    site.flags = SiteFlags(kQualPort);
    site.x = ptPort.x;
    site.y = ptPort.y;
    site.items = {{kFileItem, 12}};
    port.sites = {site};
    const std::string sCharts = mountCard(0) + "DARAVAZO/CHARTS/";
    std::filesystem::remove_all(sCharts);
    std::filesystem::create_directories(sCharts);
    ASSERT_TRUE(WriteFile(sCharts + "A.NV2", ChartWithSites({})));
    ASSERT_TRUE(WriteFile(sCharts + "A.BP2", PortFileImage(port)));
    H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
    TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE); });
    SINT nChart = -1;
    for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
      char acName[CHART_CACHE_NAME_SIZE] = {};
      U_CHART_CACHE_bGetChartFilename(T_CHART_nChartIdAt(n), acName);
      if (std::string(acName).find("A.NV2") != std::string::npos) nChart = T_CHART_nChartIdAt(n);
    }
    ASSERT_GE(nChart, 0);
    putS32("SNCS", T_CHART_pnBestChartScales(nChart)[0]);
    htmlLoads();
    POSITION pos{};
    nv_MeterToDegr(&kBoat, &pos);
    inTask([&] { T_CHART_INFO_vHandlePortInfoMenu(&kBoat, &pos); });
    EXPECT_EQ(infoMenus(), (std::vector<Calls>{{"Port Info", "Port Information", "Pilot Book"}}));
    putS32("ICLT", kBoat.y);
    putS32("ICLN", kBoat.x);
    inTask([] { T_CHART_INFO_vHandlePortInfoMenuSelection(PORT_INFO_MENU_PILOT_BOOK); });
    char *pcRoot = U_FILE_psCreateDeviceName("mmc", 0);
    const std::string sRoot = pcRoot;
    H_MEMORY_vFree(pcRoot);
    EXPECT_EQ(htmlLoads(), Calls{"T_HTML_vLoadURL file://" + sRoot + "daravazo/charts/pb" + c.sPath + " MARINA"});
    EXPECT_EQ(clicks(), "G");
  }
}

}  // namespace
