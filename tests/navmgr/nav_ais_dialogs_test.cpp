// The AIS target list (following its MMSI, the cursor on a target) and the CPA limits dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "nav_conf_answer.h"
#include "../nmea/ais_test_util.h"
#include "chartlib/nav/nv_navig.h"
#include "dialog_fixture.h"
#include "draw/color.h"
#include "draw_test_util.h"
#include "golden.h"
#include "kernel/mutex.h"
#include "nav/ais/nav_ais.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "view/view.h"
#include "navmgr/dialogs/nav_ais_list.h"
#include "navmgr/dialogs/nav_cpa_limits.h"
#include "nmea/ais/ais_nmea.h"
#include "test_paths.h"

namespace {

using namespace navmgr_test;

constexpr U32 kNow = 1700000000;

class AisDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    T_NMEA_vAisInitPool();
    setTime(kNow);
    H_DATABASE_bUpdateEverythingU32(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    DialogTest::TearDown();
    T_NMEA_vAisInitPool();
  }
  static void setTime(U32 u32Now) {
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Now, P_NORMAL, D_DATETIME, nullptr, DB_NO_TIMEOUT);
  }
  static void receive(const std::string &sSentence, U32 u32Time) {
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NMEA_vDecodeVDM(sSentence.c_str(), u32Time);
    L_MUTEX_Unlock(RES_AIS_DATA);
  }
  static void target(U32 nMMSI, U32 u32Time = kNow, double dLat = 52.0, double dLon = 4.5) {
    AisPosition p;
    p.nMMSI = nMMSI;
    p.nSog = 123;
    p.dLat = dLat;
    p.dLon = dLon;
    receive(aisSingle(aisClassA(p)), u32Time);
  }
  // Targets older than the time-out leave the pool; the removals are reported as the NMEA task does.
  static void ageAll(U32 u32Now) {
    setTime(u32Now);
    L_MUTEX_LockWait(RES_AIS_DATA);
    for (S32 i = 0; i < static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());) {
      ais_DeviceInfo *p = nullptr;
      T_NMEA_bScanAisPoints(i, &p);
      if (!T_NMEA_bAisCheckTimeout(p, static_cast<UINT>(i))) ++i;
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
    T_NMEA_vAisReportRemovedTargets();
  }
  static const NAV_AIS_LIST_RECORD &list() { return NAV_AIS_rList(); }
  static void draw() {
    TestBitmap bmp(800, 480, kBackground);
    T_NAV_vAisRenderTargetList(bmp.p(), nullptr);
  }
  static const AIS_EDIT &cpa() { return NAV_CPA_rEdit(); }
};

TEST_F(AisDialogTest, ListOpensOnlyWithAisShownAndTargets) {
  EXPECT_FALSE(T_NAV_vAisTargetListSetup());
  target(244000001);
  H_DATABASE_bUpdateEverythingU32(FCID("SAIS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  // The menu action with AIS display off: only the refused click.
  clicks();
  T_NAV_vAisTargetList();
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  H_DATABASE_bUpdateEverythingU32(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_vAisTargetList();
  EXPECT_EQ(clicks(), "good");
  ASSERT_EQ(T_NAV_EDIT_eState(), NAV_AIS_LIST);
  EXPECT_EQ(list().nMMSI, 244000001u);
  const Mail m = take();
  ASSERT_EQ(m.layers.size(), 1u);
  EXPECT_EQ(m.layers[0], T_NAV_vAisRenderTargetList);

  // Every key is the list's: MENU and VIEW too, with a refused click; the shared layer draws nothing.
  for (U32 k : {KEY_BIT_MENU, KEY_BIT_VIEW, KEY_BIT_GOTO}) {
    EXPECT_TRUE(key(k)) << k;
    EXPECT_EQ(clicks(), "bad") << k;
  }
  TestBitmap bmp(800, 480, kBackground);
  T_NAV_EDIT_vRender(bmp.p(), nullptr);
  EXPECT_TRUE(bmp.points(kBackground).size() == 800u * 480u);
}

TEST_F(AisDialogTest, HighlightFollowsItsTargetAcrossPoolChanges) {
  for (U32 n : {244000010u, 244000020u, 244000030u}) target(n);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(list().nSelIndex, 1);
  EXPECT_EQ(list().nMMSI, 244000020u);
  // A target filed before it moves it down one index: the highlight goes with it.
  target(244000005);
  draw();
  EXPECT_EQ(list().nSelIndex, 2);
  EXPECT_EQ(list().nMMSI, 244000020u);

  // The highlighted target times out: the one now at its index is followed.
  for (U32 n : {244000005u, 244000010u, 244000030u}) target(n, kNow + 500);
  ageAll(kNow + 960);
  ASSERT_EQ(T_NMEA_u32GetAisNumOfTargets(), 3u);
  EXPECT_EQ(list().nMMSI, 244000030u);
  draw();
  EXPECT_EQ(list().nSelIndex, 2);

  // The last one times out: the new last one is followed.
  for (U32 n : {244000005u, 244000010u}) target(n, kNow + 1200);
  ageAll(kNow + 500 + 960);
  EXPECT_EQ(list().nMMSI, 244000010u);
  draw();
  EXPECT_EQ(list().nSelIndex, 1);

  // The first of the pool, highlighted, times out: nothing is followed until the next move.
  cursor(CURSOR_NORTH);
  EXPECT_EQ(list().nMMSI, 244000005u);
  target(244000010u, kNow + 1900);
  ageAll(kNow + 1200 + 960);
  EXPECT_EQ(list().nMMSI, 0u);
  clicks();
  cursor(CURSOR_NORTH);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_AIS_LIST);
}

TEST_F(AisDialogTest, ListMovesStopAtTheEndsAndScrollEightRows) {
  for (U32 i = 0; i < 12; i++) target(244000100 + i);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  cursor(CURSOR_NORTH);
  EXPECT_EQ(clicks(), "bad");
  for (int i = 0; i < 8; i++) cursor(CURSOR_SOUTH, i == 0 ? 1 : 2);
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(list().nSelIndex, 8);
  EXPECT_EQ(list().nStartIndex, 1);
  for (int i = 0; i < 5; i++) cursor(CURSOR_SOUTH);
  EXPECT_EQ(list().nSelIndex, 11);
  EXPECT_EQ(clicks(), "good+bad");
  cursor(CURSOR_WEST);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(AisDialogTest, CursorToATargetNeedsItsPositionAndTheBoats) {
  target(244000001, kNow, 41.25, -70.5);
  ais_DeviceInfo *p = nullptr;
  ASSERT_TRUE(T_NMEA_bScanAisPoints(0, &p));
  auto cursorActive = [] {
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("ICAC"), &b, nullptr, nullptr) && b;
  };
  ASSERT_FALSE(cursorActive());
  // No boat position or heading: refused, nothing written.
  T_NAV_vCursorToAisPoint(p);
  EXPECT_EQ(clicks(), "bad");
  S32 nLat = 0;
  EXPECT_FALSE(H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr));
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 90.0f, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  // No valid position of the target: refused too.
  ais_DeviceInfo noPosition = *p;
  noPosition.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
  T_NAV_vCursorToAisPoint(&noPosition);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_FALSE(cursorActive());

  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 95.0f, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(clicks(), "good");
  EXPECT_TRUE(cursorActive());
  POINT want{};
  const POSITION pos{p->aisInfo.Latitude, p->aisInfo.Longitude};
  nv_DegrToMeter(&pos, &want);
  S32 nLon = 0;
  float fLat = 0, fLon = 0, fHeading = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICHD"), &fHeading, nullptr, nullptr));
  EXPECT_EQ(nLat, want.y);
  EXPECT_EQ(nLon, want.x);
  EXPECT_NEAR(fLat, 41.25, 1e-4);
  EXPECT_NEAR(fLon, -70.5, 1e-4);
  EXPECT_EQ(fHeading, 95.0f);
}

TEST_F(AisDialogTest, CpaLimitsShowEditAndSave) {
  struct Case {
    float fStored;
    U32 u32Stored;
    const char *pcCpa, *pcTcpa;
  } const kCases[] = {
      {5.5f, 330, "05.50NM", "05:30"},
      {0.0f, 0, "00.00NM", "00:00"},
      {99.99f, 5999, "99.99NM", "99:59"},
      {150.0f, 6039, "99.99NM", "99:59"},  // beyond the fields: the largest they hold
      {-3.0f, 100000, "00.00NM", "99:59"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcCpa);
    H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), c.fStored, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("STCP"), c.u32Stored, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_STREQ(cpa().sCPA, c.pcCpa);
    EXPECT_STREQ(cpa().sTCPA, c.pcTcpa);
    T_NAV_EDIT_vResetState();
  }

  H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), 5.5f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("STCP"), 330, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_EDIT_vAisLimitsSetUp();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_AIS_CPA_LIMIT);
  cursor(CURSOR_EAST);
  ASSERT_EQ(cpa().eState, AIS_EDIT_CPA_VALUE);
  cursor(CURSOR_NORTH);
  EXPECT_STREQ(cpa().sCPA, "15.50NM");
  const S32 kDigits[] = {1, 3, 4};
  for (S32 nWant : kDigits) {
    cursor(CURSOR_EAST);
    EXPECT_EQ(cpa().nPosition, nWant);
  }
  cursor(CURSOR_EAST);
  EXPECT_EQ(cpa().eState, AIS_EDIT_TCPA);
  cursor(CURSOR_EAST);
  for (int i = 0; i < 3; i++) cursor(CURSOR_EAST);
  EXPECT_EQ(cpa().nPosition, 4);
  for (int i = 0; i < 10; i++) cursor(CURSOR_SOUTH);  // 0 wraps to 9 and back round to 0
  for (int i = 0; i < 9; i++) cursor(CURSOR_NORTH);
  EXPECT_STREQ(cpa().sTCPA, "05:39");
  cursor(CURSOR_WEST);
  EXPECT_EQ(cpa().nPosition, 3);
  cursor(CURSOR_NORTH);
  cursor(CURSOR_NORTH);
  cursor(CURSOR_NORTH);
  cursor(CURSOR_NORTH);
  cursor(CURSOR_NORTH);
  cursor(CURSOR_NORTH);
  EXPECT_STREQ(cpa().sTCPA, "05:99");
  cursor(CURSOR_EAST);
  cursor(CURSOR_EAST);
  EXPECT_EQ(cpa().eState, AIS_EDIT_SAVE);
  clicks();
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(clicks(), "bad");
  cursor(CURSOR_EAST);
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{"Save Changes?"});
  ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  float fCpa = 0;
  U32 u32Tcpa = 0;
  H_DATABASE_bFetchFloat(FCID("SCPA"), &fCpa, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("STCP"), &u32Tcpa, nullptr, nullptr);
  EXPECT_EQ(fCpa, 15.5f);
  EXPECT_EQ(u32Tcpa, 399u);
  T_NAV_EDIT_vAisLimitsSetUp();
  EXPECT_STREQ(cpa().sTCPA, "06:39");

  // EXIT with nothing changed closes without a question and writes nothing.
  H_DATABASE_vDeleteEntry(FCID("SCPA"));
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("SCPA"), nullptr, nullptr, nullptr));
  T_NAV_EDIT_vAisLimitsSetUp();
  T_NAV_vAisLimitsSave();
  EXPECT_FALSE(H_DATABASE_bFetchFloat(FCID("SCPA"), &fCpa, nullptr, nullptr));
}

TEST_F(AisDialogTest, GoldenPictures) {
  H_DATABASE_bUpdateValueU32(FCID("SITF"), 4, P_NORMAL);
  for (U32 i = 0; i < 10; i++) target(211000000 + 1000 * i, kNow - 60 * i, 54.0 + 0.01 * i, 10.0);
  AisStatic named;
  named.nMMSI = 211002000;
  named.sName = "NORDIC STAR OF KIEL";
  for (const std::string &sPart : aisParts(aisStatic(named), 60)) receive(sPart, kNow);
  // Minutes to the closest point as mm:ss; none when not ahead; the column's largest beyond it.
  const double kTcpa[] = {12.5, -3.0, 0.0, 250.0};
  for (S32 i = 0; i < 4; i++) {
    ais_DeviceInfo *p = nullptr;
    ASSERT_TRUE(T_NMEA_bScanAisPoints(i, &p));
    p->aisInfo.TCPA = kTcpa[i];
  }
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_SOUTH);
  TestBitmap list(800, 480, kBackground);
  T_NAV_vAisRenderTargetList(list.p(), nullptr);
  vExpectGolden(list.p(), "ais_target_list");

  H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), 2.25f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("STCP"), 600, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_EDIT_vAisLimitsSetUp();
  cursor(CURSOR_EAST);
  cursor(CURSOR_EAST);
  TestBitmap limits(800, 480, kBackground);
  T_NAV_EDIT_vRender(limits.p(), nullptr);
  vExpectGolden(limits.p(), "ais_cpa_limits");
}

// The recorded sentences decoded here and by gpsd's gpsdecode: the cursor lands where gpsdecode puts the target.
TEST_F(AisDialogTest, CursorLandsWhereGpsdecodePutsTheTarget) {
  const std::string sLog = std::string(CORVAN_TEST_DATA) + "/ais_targets.log";
  std::ifstream log(sLog);
  ASSERT_TRUE(log.good()) << sLog;
  for (std::string sLine; std::getline(log, sLine);) {
    if (!sLine.empty() && sLine[0] == '!') receive(sLine.substr(1), kNow);
  }
  FILE *pPipe = popen(("gpsdecode -j < " + sLog).c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  std::map<U32, std::pair<double, double>> reference;  // MMSI: latitude, longitude
  char acLine[1024];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    const std::string sJson(acLine);
    auto number = [&](const char *pcKey) {
      const size_t n = sJson.find(std::string("\"") + pcKey + "\":");
      return n == std::string::npos ? 1e9 : std::strtod(sJson.c_str() + n + std::strlen(pcKey) + 3, nullptr);
    };
    reference[static_cast<U32>(number("mmsi"))] = {number("lat"), number("lon")};
  }
  ASSERT_EQ(pclose(pPipe), 0) << "gpsdecode (gpsd-clients) is needed";
  ASSERT_EQ(reference.size(), 4u);
  ASSERT_EQ(T_NMEA_u32GetAisNumOfTargets(), 4u);

  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 10.0f, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SDTM"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);  // WGS 84
  for (S32 nIndex = 0; nIndex < 4; nIndex++) {
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    for (S32 i = 0; i < nIndex; i++) cursor(CURSOR_SOUTH);
    const U32 nMMSI = list().nMMSI;
    ASSERT_EQ(reference.count(nMMSI), 1u) << nMMSI;
    cursor(CURSOR_EAST);
    take();
    float fLat = 0, fLon = 0;
    S32 nY = 0, nX = 0;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, nullptr, nullptr));
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, nullptr, nullptr));
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &nY, nullptr, nullptr));
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICLN"), &nX, nullptr, nullptr));
    const auto [dLat, dLon] = reference[nMMSI];
    EXPECT_NEAR(fLat, dLat, 1e-4) << nMMSI;
    EXPECT_NEAR(fLon, dLon, 1e-4) << nMMSI;
    POINT want{};
    const POSITION pos{dLat, dLon};
    nv_DegrToMeter(&pos, &want);
    EXPECT_NEAR(nY, want.y, 2) << nMMSI;
    EXPECT_NEAR(nX, want.x, 2) << nMMSI;
  }
}

// The view task draws the list while the NMEA task reports timed-out targets: the locks are always taken in
// the same order, so neither waits for the other forever.
TEST_F(AisDialogTest, DrawingWhileTargetsTimeOutNeverStops) {
  for (U32 i = 0; i < 20; i++) target(244000000 + i);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  std::atomic<bool> bDone{false};
  std::thread viewTask([&] {
    TestBitmap bmp(800, 480, kBackground);
    while (!bDone) T_NAV_vAisRenderTargetList(bmp.p(), nullptr);
  });
  U32 u32Now = kNow;
  for (int nRound = 0; nRound < 3000; nRound++) {
    const U32 nMMSI = 244000000 + static_cast<U32>(nRound % 20);
    target(nMMSI, u32Now);
    u32Now += 97;
    ageAll(u32Now);
  }
  bDone = true;
  viewTask.join();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_AIS_LIST);
}

}  // namespace
