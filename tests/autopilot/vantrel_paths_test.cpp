// Recording a path, and the waypoints and paths the motor stores, queries and follows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "autopilot/crc32_words.h"
#include "autopilot/vantrel_anchor.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_uid.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "nav/route/nav_route.h"
#include "platform/datadir.h"
#include "navdata/records/nav_records.h"
#include "menu_model.h"
#include "vantrel_task_fixture.h"

namespace {

BOOLEAN noHardwareAddress(const char *, U8 (&)[6]) { return FALSE; }

// The navigation task's side of the notices: it takes them as its loop would.
void pumpNav() {
  while (void *pv = L_MBOX_Receive(M_NAV)) NAV_vDispatch(pv);
  L_SEMA_SetPending(SEMA_MBOX_NAV);
}

void putBoat(POINT pt) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

U32 fetch(const char (&acKey)[5]) {
  U32 u32 = 0;
  H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
  return u32;
}

S32 wire(double dDegrees) { return static_cast<S32>(dDegrees * 6000000.0); }

class VantrelPaths : public VantrelTask {
 protected:
  void SetUp() override {
    VantrelTask::SetUp();
    if (IsSkipped()) return;
    U_VANTREL_COMMON_vSetHardwareAddressReader(noHardwareAddress);
    // A fresh store: nothing an earlier test saved is loaded again.
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / pcDir);
    }
    NAV_vClearTables();
    NAV_GROUP_vReset();
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    T_NAV_NVRAM_vInit();
    NAV_vResetPeers();
    T_NAV_vInitTracksWaypointsRoutes();
    NAV_vResetForTest();
    T_NAV_CONF_vReset();
  }
  void TearDown() override {
    T_NAV_CONF_vReset();
    VantrelTask::TearDown();
    pumpNav();
    T_NAV_VANTREL_vClearNavWendrixInfo();
    NAV_vResetForTest();
    U_VANTREL_COMMON_vSetHardwareAddressReader(nullptr);
  }
  static void answer(bool bYes) {
    const auto queued = NAV_CONF_vQueued();
    ASSERT_FALSE(queued.empty());
    ASSERT_STREQ(queued.front().pcStatement, "Save Current Wendrix?");
    T_NAV_CONF_vResetState();
    (bYes ? queued.front().pfnYes : queued.front().pfnNo)();
  }
  static bool asking() {
    const auto queued = NAV_CONF_vQueued();
    return !queued.empty() && std::strcmp(queued.front().pcStatement, "Save Current Wendrix?") == 0;
  }
  // A path body of the given points (degrees), named, with the key set for its ciphering.
  static tag_GMSG_VNTL_U_WENDRIX pathBody(const char *pcName, std::vector<S32> &words) {
    tag_GMSG_VNTL_U_WENDRIX body{};
    for (int i = 0; pcName[i] != 0 && i < 12; ++i) body.uName[i] = static_cast<U16>(pcName[i]);
    body.u32DateTime = 1000;
    body.daPoints.nCount = static_cast<S32>(words.size());
    body.daPoints.pvElements = words.data();
    return body;
  }
  static U32 pathsStored() {
    U32 n = 0;
    for (U32 i = 0; i < NAV_WENDRIXS; ++i) n += T_NAV_pGetWendrixHeader(i)->nCount != 0 ? 1 : 0;
    return n;
  }
  static U32 reply(GMSG_ID_TYPE id) {
    for (const GMSG_DOUBLE_SENT &sent : TEST_takeSent()) {
      if (sent.MsgId != id) continue;
      if (id == GMSG_ID_VNTL_U_STORE_WENDRIX_ACK || id == GMSG_ID_VANTREL_UPLOAD_QW_ACK ||
          id == GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK || id == GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK ||
          id == GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK) {
        auto *p = static_cast<tag_GMSG_VNTL_U_WENDRIX *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_WENDRIX, sent.whole));
        if (p == nullptr) return 0xDEAD;
        const U32 u32 = p->u32commFlags;
        DT_VNTL_U_WENDRIX.pfDeallocate(p, TRUE, &DT_VNTL_U_WENDRIX);
        return u32;
      }
      U32 u32 = 0;
      std::memcpy(&u32, sent.aBody, sizeof u32);
      return u32;
    }
    return 0xBAD;
  }
};

// The id is SHA-1 over the name (at most its 12 bytes), the count and the date as they lie in memory, with 6 in
// bits 12-15 of the high word (values from python3 hashlib).
TEST_F(VantrelPaths, ThePathIdIsTheSha1OfNameCountAndDate) {
  struct Case {
    const char *pcName;
    U32 nCount, u32Date;
    U64 u64Want;
  } cases[] = {{"ABC", 5, 0x12345678, 0x69125241df45ull}, {"TWELVELETTER", 2, 0, 0x61214fc98316ull}};
  for (const Case &c : cases) {
    auto pWendrix = std::make_unique<WENDRIX>();
    std::memset(static_cast<void *>(pWendrix.get()), 0, sizeof(WENDRIX));
    std::memcpy(pWendrix->tHeader.sName, c.pcName, std::min<size_t>(12, std::strlen(c.pcName)));
    pWendrix->tHeader.nCount = c.nCount;
    pWendrix->tHeader.u32DateTime = c.u32Date;
    U_VANTREL_COMMON_vGenerateWendrixUID(pWendrix.get());
    EXPECT_EQ(pWendrix->tHeader.u64UID, c.u64Want) << c.pcName;
  }
}

// Without a motor the unit records: a point once the boat is 10 m from the last, more after the stop until the
// answer, and the save stores the path under the next counter value.
TEST_F(VantrelPaths, TheUnitRecordsAPointEveryTenMetresUntilTheAnswer) {
  start();
  const U32 u32Notice = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueU32(FCID("SIID"), 6, P_NORMAL);
  settle(u32Notice + 1);  // the task hears of the change
  putBoat({0, 0});
  request(VN_CMD_START_RECORD, 0, 1);
  VANTREL_STATE &state = T_VANTREL_rState();
  EXPECT_TRUE(state.bRecordActive && state.bFFrecord);
  EXPECT_STREQ(state.acActiveNameStr, "QW0007");
  EXPECT_EQ(fetch("SIID"), 6u);
  pumpNav();
  ASSERT_NE(T_NAV_VANTREL_vGetRecordedWndx(), nullptr);
  // The smallest step east that measures 10 m the way the recording measures.
  S32 s32Step = 1;
  for (POINT a{0, 0};; ++s32Step) {
    POINT b{s32Step, 0};
    if (dConvertFromInternal(T_NAV_fDistanceBetweenPoints(&a, &b), D_DISTANCE, U_METRES) >= 10.0) break;
  }
  struct Move {
    S32 x;
    U32 nPoints;
  } moves[] = {{s32Step - 1, 1}, {s32Step, 2}, {2 * s32Step - 1, 2}, {2 * s32Step, 3}};
  for (const Move &m : moves) {
    putBoat({m.x, 0});
    seconds(1);
    pumpNav();
    EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx()->tHeader.nCount, m.nPoints) << m.x;
  }
  request(VN_CMD_START_RECORD, 0, 0);
  EXPECT_TRUE(asking());
  putBoat({3 * s32Step, 0});
  seconds(1);
  pumpNav();
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx()->tHeader.nCount, 4u);
  answer(true);
  pumpNav();
  EXPECT_FALSE(state.bRecordActive || state.bFFrecord);
  EXPECT_EQ(fetch("SIID"), 7u);
  const WENDRIX *pSaved = nullptr;
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (std::strncmp(T_NAV_pGetWendrix(i)->tHeader.sName, "QW0007", 12) == 0) pSaved = T_NAV_pGetWendrix(i);
  }
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->tHeader.nCount, 4u);
  EXPECT_EQ(pSaved->tHeader.u64UID >> 44, 6u);
  EXPECT_EQ(pSaved->tHeader.u32PointsHash, T_VANTREL_u32PointsHash(pSaved));
  // Three steps of 10 m or a little more, in feet.
  EXPECT_NEAR(pSaved->tHeader.u32TotalLengthFt, 3 * 10 / 0.3048, 6.0);
}

// After the 352nd point the next tick stops the recording and asks.
TEST_F(VantrelPaths, AFullRecordingAsksAtTheNextTick) {
  start();
  putBoat({0, 0});
  request(VN_CMD_START_RECORD, 0, 1);
  VANTREL_STATE &state = T_VANTREL_rState();
  state.u32WendrixRecordCount = 351;
  seconds(1);
  EXPECT_TRUE(state.bRecordActive);
  EXPECT_FALSE(asking());
  state.u32WendrixRecordCount = 352;
  seconds(1);
  EXPECT_FALSE(state.bRecordActive);
  EXPECT_TRUE(asking());
  answer(false);
  EXPECT_FALSE(state.bFFrecord);
}

// The motor records: a go-to asked for meanwhile waits for the answer and then goes out with its flags; the answer
// is the motor's save (28, 1) or discard (28, 0).
TEST_F(VantrelPaths, AGoToDuringTheMotorsRecordingFollowsTheAnswer) {
  start();
  connectMotor();
  const U8 au8Key[16] = {3};
  U_VNCRYPT_vSetDataKey(au8Key);
  POINT ptAt{};
  const POSITION pos = {45.0, -93.0};
  ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptAt)));
  WAYPOINT &w = *T_NAV_pGetWaypoint(5);
  w = WAYPOINT{};
  w.u8Status = WP_STATUS_NORMAL;
  w.pt = ptAt;
  for (bool bSave : {false, true}) {
    request(VN_CMD_START_RECORD, 0, 1);
    EXPECT_EQ(commands(), (std::vector<std::vector<U32>>{{VN_CMD_START_RECORD, 0, 0}}));
    const tag_GMSG_VNTL_U_WENDRIX_HDR start = {0, {'M', 'R'}, 1000, 0, 0, wire(45.0), wire(-93.0)};
    receive(GMSG_ID_VNTL_U_START_RECORDING, &start, sizeof start);
    EXPECT_EQ(reply(GMSG_ID_VANTREL_ACK), 1u);
    ASSERT_TRUE(T_VANTREL_rState().bRecordActive);
    EXPECT_STREQ(T_VANTREL_rState().acActiveNameStr, "MR");
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    U_VANTREL_vGotoWaypoint(5, TRUE);
    settle(u32Before + 1);
    EXPECT_TRUE(TEST_takeSent().empty());
    answer(bSave);
    std::vector<GMSG_DOUBLE_SENT> sent = TEST_takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].MsgId, GMSG_ID_VANTREL_COMMAND);
    auto *pCmd = static_cast<tag_MSG_VANTREL_CMD *>(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, sent[0].whole));
    ASSERT_NE(pCmd, nullptr);
    EXPECT_EQ(pCmd->u32Command, VN_CMD_SAVE_RECORD);
    EXPECT_EQ(pCmd->u32CmdParam1, bSave ? 1u : 0u);
    DT_VANTREL_COMMAND.pfDeallocate(pCmd, TRUE, &DT_VANTREL_COMMAND);
    EXPECT_EQ(sent[1].MsgId, GMSG_ID_VNTL_U_GOTO_WAYPOINT);
    EXPECT_EQ(reinterpret_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(sent[1].aBody)->u32commFlags, 0x8100u);
    // The motor ends its recording.
    const U32 u32Status = (VANTREL_STATUS_RECORDING << 16) | 0;
    receive(GMSG_ID_VANTREL_STATUS_CHANGE, &u32Status, sizeof u32Status);
    TEST_takeSent();
  }
  w = WAYPOINT{};
}

// Paths from the motor: stored once (an equal one answers 1 and adds nothing), refused beyond 352 points; a
// follow with 0x4000 during a recording is refused, with 0x1000 too only hands the path over as the recording.
TEST_F(VantrelPaths, PathsFromTheMotorAreStoredOnceAndFollowed) {
  start();
  connectMotor();
  const U8 au8Key[16] = {7};
  U_VNCRYPT_vSetDataKey(au8Key);
  std::vector<S32> words;
  for (int i = 0; i < 10; ++i) {
    words.push_back(wire(-93.0 + i * 0.001));
    words.push_back(wire(45.0 + i * 0.001));
  }
  tag_GMSG_VNTL_U_WENDRIX body = pathBody("TEN", words);
  const U32 u32Before = pathsStored();
  receiveSerialised(GMSG_ID_VNTL_U_STORE_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_STORE_WENDRIX_ACK), 1u);
  ASSERT_EQ(pathsStored(), u32Before + 1);
  receiveSerialised(GMSG_ID_VANTREL_UPLOAD_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_UPLOAD_QW_ACK), 1u);
  EXPECT_EQ(pathsStored(), u32Before + 1);
  std::vector<S32> tooMany(2 * 353, 0);
  tag_GMSG_VNTL_U_WENDRIX big = pathBody("BIG", tooMany);
  receiveSerialised(GMSG_ID_VNTL_U_STORE_WENDRIX, &DT_VNTL_U_WENDRIX, &big);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_STORE_WENDRIX_ACK), 2u);
  EXPECT_EQ(pathsStored(), u32Before + 1);

  T_VANTREL_vSetRecordActiveForTest(TRUE);
  body.u32commFlags = 0x4000;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK), 2u);
  T_VANTREL_vSetRecordActiveForTest(FALSE);
  body.u32commFlags = 0x5000;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK), 1u);
  EXPECT_TRUE(T_VANTREL_rState().bRecordActive);
  EXPECT_FALSE(T_VANTREL_rState().bNavigationActive);
  pumpNav();
  ASSERT_NE(T_NAV_VANTREL_vGetRecordedWndx(), nullptr);
  EXPECT_EQ(T_NAV_VANTREL_vGetRecordedWndx()->tHeader.nCount, 10u);
  EXPECT_EQ(pathsStored(), u32Before + 1);
}

// The body's 2n words give n points; one point is its own bounding box; the hash is over the words as sent.
TEST_F(VantrelPaths, APathBodyGivesItsPointsAndBox) {
  std::vector<S32> words = {wire(-93.0), wire(45.0)};
  tag_GMSG_VNTL_U_WENDRIX body = pathBody("ONE", words);
  body.u16distance = 125;
  auto pWendrix = std::make_unique<WENDRIX>();
  ASSERT_TRUE(T_VANTREL_bGmsgToWendrix(&body, pWendrix.get()));
  const WENDRIX_HEADER &h = pWendrix->tHeader;
  EXPECT_EQ(h.nCount, 1u);
  const POINT &pt = pWendrix->aTrackPoints[0];
  EXPECT_TRUE(h.ptLowerLeft.x == pt.x && h.ptLowerLeft.y == pt.y && h.ptUpperRight.x == pt.x && h.ptUpperRight.y == pt.y);
  EXPECT_EQ(h.u32ClosestDTG, 12u);
  EXPECT_EQ(h.u32PointsHash, U_CRCST_u32Calc(0xFFFFFFFF, reinterpret_cast<const U32 *>(words.data()), 2));
  EXPECT_STREQ(h.sName, "ONE");
}

}  // namespace

namespace {

tag_GMSG_VNTL_U_WAYPOINT waypointBody(const char *pcName, double dLat, double dLon, U8 u8Icon, U8 u8Status) {
  tag_GMSG_VNTL_U_WAYPOINT body{};
  for (int i = 0; pcName[i] != 0 && i < 12; ++i) body.uName[i] = static_cast<U16>(pcName[i]);
  body.u32DateTime = 5000;
  body.u8icon = u8Icon;
  body.u8status = u8Status;
  body.s32coordY = wire(dLat);
  body.s32coordX = wire(dLon);
  return body;
}

U32 usedOwnWaypoints() {
  U32 n = 0;
  for (U32 i = 0; i < 3000; ++i) {
    const U8 u8Status = T_NAV_pGetWaypoint(i)->u8Status;
    n += u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_TEMPORARY ? 1 : 0;
  }
  return n;
}

// The list a get-waypoints or a path query answered: {link, bearing, distance} per element.
std::vector<std::vector<U32>> listReply(GMSG_ID_TYPE id) {
  std::vector<std::vector<U32>> out;
  for (const GMSG_DOUBLE_SENT &sent : TEST_takeSent()) {
    if (sent.MsgId != id) continue;
    auto *p = static_cast<G_DYNAMIC_ARRAY *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_QUERY_LIST, sent.whole));
    if (p == nullptr) return {{0xDEAD}};
    const auto *pe = static_cast<const tag_QUERY_LIST_DATA *>(p->pvElements);
    for (S32 i = 0; i < p->nCount; ++i) out.push_back({pe[i].u16Index, pe[i].u16Bearing, pe[i].u16Distance});
    DT_VNTL_U_QUERY_LIST.pfDeallocate(p, TRUE, &DT_VNTL_U_QUERY_LIST);
  }
  return out;
}

}  // namespace

// Waypoints from the motor: one at the position of an own waypoint is not stored again, a status without its low
// bits is temporary; positions come back within the whole-metre Mercator rounding.
TEST_F(VantrelPaths, WaypointsFromTheMotorAreStoredOnce) {
  start();
  connectMotor();
  tag_GMSG_VNTL_U_WAYPOINT home = waypointBody("HOME", 45.0, -93.0, 3, 1);
  receive(GMSG_ID_VNTL_U_STORE_WAYPOINT, &home, sizeof home);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_STORE_WP_ACK), 1u);
  const U32 u32Stored = usedOwnWaypoints();
  const U16 u16Home = T_VANTREL_rState().u16LastSavedWaypt;
  ASSERT_NE(u16Home, 0xFFFF);
  receive(GMSG_ID_VNTL_U_STORE_WAYPOINT, &home, sizeof home);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_STORE_WP_ACK), 1u);
  EXPECT_EQ(usedOwnWaypoints(), u32Stored);
  EXPECT_EQ(T_VANTREL_rState().u16LastSavedWaypt, u16Home);
  tag_GMSG_VNTL_U_WAYPOINT back;
  ASSERT_TRUE(T_VANTREL_bWaypointToGmsg(T_NAV_pGetWaypoint(u16Home), &back));
  EXPECT_LT(std::abs(back.s32coordX - home.s32coordX), 30);
  EXPECT_LT(std::abs(back.s32coordY - home.s32coordY), 30);

  tag_GMSG_VNTL_U_WAYPOINT temp = waypointBody("T", 45.1, -93.0, 3, 4);
  receive(GMSG_ID_VNTL_U_UPLOAD_WAYPT, &temp, sizeof temp);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_UPLOAD_WP_ACK), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(T_VANTREL_rState().u16LastSavedWaypt)->u8Status, WP_STATUS_TEMPORARY);
  // No go-to runs: the update is refused.
  receive(GMSG_ID_VNTL_U_UPDATE_WAYPOINT, &temp, sizeof temp);
  EXPECT_EQ(reply(GMSG_ID_VNTL_UPDATE_WAYPOINT_ACK), 2u);
}

// A query keeps the waypoints of the type mask within the range (never a peer's temporary one), with the rhumb
// bearing rounded and the distance in feet; the list is read from the slot afterwards.
TEST_F(VantrelPaths, WaypointQueriesListByTypeAndDistance) {
  start();
  connectMotor();
  // Due north and due east of the query point at (0, 0), 0.01 degrees away: 1,105.743 m and 1,113.195 m on the
  // chart library's ellipsoid (RhumbSolve -i); the stored positions are whole Mercator metres.
  tag_GMSG_VNTL_U_WAYPOINT anchor = waypointBody("ANCHOR", 0.01, 0.0, 71, 1);
  tag_GMSG_VNTL_U_WAYPOINT other = waypointBody("OTHER", 0.0, 0.01, 3, 1);
  receive(GMSG_ID_VNTL_U_STORE_WAYPOINT, &anchor, sizeof anchor);
  const U16 u16Anchor = T_VANTREL_rState().u16LastSavedWaypt;
  receive(GMSG_ID_VNTL_U_STORE_WAYPOINT, &other, sizeof other);
  const U16 u16Other = T_VANTREL_rState().u16LastSavedWaypt;
  TEST_takeSent();
  struct Case {
    U8 u8Mask;
    S32 s32Lat;
    std::vector<U16> links;
  } cases[] = {{1, 0, {u16Anchor}}, {2, 0, {u16Other}}, {3, 0, {u16Anchor, u16Other}}, {3, wire(89.9999), {}}};
  for (const Case &c : cases) {
    const tag_GMSG_VANTREL_QUERY query = {2000, VANTREL_SORT_NAME, c.u8Mask, 0, c.s32Lat};
    receive(GMSG_ID_VANTREL_QUERY_WAYPOINTS, &query, sizeof query);
    EXPECT_EQ(reply(GMSG_ID_VANTREL_WAYPOINT_INFO), c.links.size()) << int(c.u8Mask);
    const U32 u32All = 0xFFFF;
    receive(GMSG_ID_VANTREL_GET_WAYPOINTS, &u32All, sizeof u32All);
    std::vector<U16> got;
    for (const auto &e : listReply(GMSG_ID_VNTL_U_WAYPOINT_LIST)) {
      got.push_back(static_cast<U16>(e[0]));
      EXPECT_EQ(e[1], e[0] == u16Anchor ? 0u : 90u);
      EXPECT_NEAR(e[2], (e[0] == u16Anchor ? 1105.743 : 1113.195) / 0.3048, 2.0);
    }
    EXPECT_EQ(got, c.links) << int(c.u8Mask);
    // Starting at the count: nothing.
    const U32 u32Past = static_cast<U32>(c.links.size()) << 16 | 10;
    receive(GMSG_ID_VANTREL_GET_WAYPOINTS, &u32Past, sizeof u32Past);
    EXPECT_TRUE(listReply(GMSG_ID_VNTL_U_WAYPOINT_LIST).empty());
  }
}

// A path query with range 0 lists only the paths through the query point.
TEST_F(VantrelPaths, APathQueryKeepsThePathsWithinTheRange) {
  start();
  connectMotor();
  const U8 au8Key[16] = {5};
  U_VNCRYPT_vSetDataKey(au8Key);
  std::vector<S32> through = {wire(0.0), wire(0.0), wire(0.001), wire(0.0)};
  std::vector<S32> away = {wire(0.01), wire(0.01), wire(0.011), wire(0.01)};
  for (auto *pWords : {&through, &away}) {
    tag_GMSG_VNTL_U_WENDRIX body = pathBody(pWords == &through ? "THROUGH" : "AWAY", *pWords);
    receiveSerialised(GMSG_ID_VNTL_U_STORE_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
    ASSERT_EQ(reply(GMSG_ID_VNTL_U_STORE_WENDRIX_ACK), 1u);
  }
  const tag_GMSG_VANTREL_QUERY query = {0, 0, 0, 0, 0};
  receive(GMSG_ID_VANTREL_QUERY_WENDRIXS, &query, sizeof query);
  const auto listed = listReply(GMSG_ID_VNTL_U_WENDRIX_LIST);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_STREQ(T_NAV_pGetWendrixHeader(listed[0][0])->sName, "THROUGH");
}

// The automatic upload keeps every item it stored, past the first 16; a failure among them takes them all back
// when the motor ends the upload.
TEST_F(VantrelPaths, AFailedAutomaticUploadTakesBackWhatItStored) {
  start();
  connectMotor();
  const U8 au8Key[16] = {6};
  U_VNCRYPT_vSetDataKey(au8Key);
  for (bool bFail : {false, true}) {
    U32 u32Notice = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValueU32(FCID("SIAU"), 1, P_NORMAL);
    settle(u32Notice + 1);
    EXPECT_EQ(commands().back(), (std::vector<U32>{VN_CMD_START_AUTOUPLOAD, 0, 0}));
    const U32 u32Before = usedOwnWaypoints();
    for (int i = 0; i < 17; ++i) {
      tag_GMSG_VNTL_U_WAYPOINT w = waypointBody("UP", 10.0 + i * 0.01 + (bFail ? 1.0 : 0.0), 20.0, 3, 1);
      receive(GMSG_ID_VNTL_U_UPLOAD_WAYPT, &w, sizeof w);
      ASSERT_EQ(reply(GMSG_ID_VANTREL_UPLOAD_WP_ACK), 1u);
    }
    if (bFail) {
      tag_GMSG_VNTL_U_WAYPOINT bad = waypointBody("BAD", 30.0, 20.0, 3, 5);  // a status the store does not take
      receive(GMSG_ID_VNTL_U_UPLOAD_WAYPT, &bad, sizeof bad);
      EXPECT_EQ(reply(GMSG_ID_VANTREL_UPLOAD_WP_ACK), 2u);
    }
    EXPECT_EQ(usedOwnWaypoints(), u32Before + 17);
    const tag_MSG_VANTREL_CMD stop = {VN_CMD_STOP_AUTOUPLOAD, 0, 0};
    receiveSerialised(GMSG_ID_VANTREL_COMMAND, &DT_VANTREL_COMMAND, &stop);
    EXPECT_EQ(usedOwnWaypoints(), bFail ? u32Before : u32Before + 17);
    EXPECT_FALSE(T_VANTREL_rState().bUploadActive);
    u32Notice = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValueU32(FCID("SIAU"), 0, P_NORMAL);
    settle(u32Notice + 1);
    TEST_takeSent();
  }
}

// The motor's own path navigation starts here (toward the end: status 8) and keeps the path; the motor deletes
// its path and waypoint here too; an unknown path or waypoint asked for answers type or icon 0xFF.
TEST_F(VantrelPaths, TheMotorFollowsDeletesAndAsksForItems) {
  start();
  connectMotor();
  const U8 au8Key[16] = {8};
  U_VNCRYPT_vSetDataKey(au8Key);
  std::vector<S32> words = {wire(20.0), wire(10.0), wire(20.001), wire(10.001), wire(20.002), wire(10.002)};
  tag_GMSG_VNTL_U_WENDRIX body = pathBody("FOLLOWED", words);
  body.u32ClosestPt = 1;
  body.u32TotalLength = 1000;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VNTL_U_FOLLOW_WENDRIX_ACK), 1u);
  const VANTREL_STATE &state = T_VANTREL_rState();
  EXPECT_TRUE(state.bNavigationActive);
  EXPECT_EQ(state.u16WendrixTargetIndex, 1u);
  EXPECT_EQ(state.u32DistRemaining, 1000u);
  EXPECT_STREQ(state.acActiveNameStr, "FOLLOWED");
  ASSERT_EQ(pathsStored(), 1u);
  receiveSerialised(GMSG_ID_VNTL_U_DELETE_WENDRIX, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(pathsStored(), 0u);

  tag_GMSG_VNTL_U_WAYPOINT w = waypointBody("GONE", 12.0, 22.0, 3, 1);
  receive(GMSG_ID_VNTL_U_STORE_WAYPOINT, &w, sizeof w);
  ASSERT_EQ(usedOwnWaypoints(), 1u);
  // The store put the unit's depth in; the motor's copy is dated and placed the same.
  w.u16depth = T_NAV_pGetWaypoint(T_VANTREL_rState().u16LastSavedWaypt)->u16Depth;
  receive(GMSG_ID_VNTL_U_DELETE_WAYPOINT, &w, sizeof w);
  EXPECT_EQ(usedOwnWaypoints(), 0u);
  TEST_takeSent();

  const U32 u32Flags = 0;
  receive(GMSG_ID_VANTREL_GET_WAYPOINT_DATA, &u32Flags, sizeof u32Flags);
  receive(GMSG_ID_VANTREL_GET_WENDRIX_DATA, &u32Flags, sizeof u32Flags);
  std::vector<U8> types;
  for (const GMSG_DOUBLE_SENT &sent : TEST_takeSent()) {
    if (sent.MsgId == GMSG_ID_VNTL_U_GOTO_WAYPOINT) {
      types.push_back(reinterpret_cast<const tag_GMSG_VNTL_U_WAYPOINT *>(sent.aBody)->u8icon);
    } else if (sent.MsgId == GMSG_ID_VANTREL_WENDRIX_DATA) {
      auto *p = static_cast<tag_GMSG_VNTL_U_WENDRIX *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_WENDRIX, sent.whole));
      ASSERT_NE(p, nullptr);
      types.push_back(p->u8Type);
      DT_VNTL_U_WENDRIX.pfDeallocate(p, TRUE, &DT_VNTL_U_WENDRIX);
    }
  }
  EXPECT_EQ(types, (std::vector<U8>{0xFF, 0xFF}));
}

namespace {

// The motor's command 50 moves the navigation task's route on to its next point; at the last leg, with the
// followed route no longer stored, navigation ends.
TEST_F(VantrelPaths, TheMotorsNextPointCommandAdvancesTheRoute) {
  start();
  connectMotor();
  const U8 au8Key[16] = {6};
  U_VNCRYPT_vSetDataKey(au8Key);
  POINT ptBoat{};
  const POSITION pos = {45.0, -93.0};
  ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptBoat)));
  putBoat(ptBoat);
  std::vector<U16> dest;
  for (int i = 1; i <= 2; ++i) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.pt = POINT{ptBoat.x + 500 * i, ptBoat.y};
    std::snprintf(w.sName, sizeof w.sName, "D%d", i);
    dest.push_back(T_NAV_nAddWaypoint(&w, TRUE));
    ASSERT_NE(dest.back(), NAV_LINK_NONE);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(dest.back()));
  }
  pumpNav();
  const ROUTE &r = *T_NAV_vGetCurrentRoute();
  ASSERT_EQ(r.nCount, 3u);
  ASSERT_EQ(fetch("INIP"), 1u);
  T_VANTREL_rState().u16ActiveRouteNdx = 0xFFFF;
  const tag_MSG_VANTREL_CMD next = {VN_CMD_UNIFIED_NEXT_ROUTEPT, 0, 0};
  receive(GMSG_ID_VANTREL_COMMAND, &next, sizeof next);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_ACK), 1u);
  ASSERT_EQ(r.nCount, 2u);
  EXPECT_EQ(r.anWaypoint[1], dest[1]);
  EXPECT_EQ(fetch("INIP"), 1u);
  receive(GMSG_ID_VANTREL_COMMAND, &next, sizeof next);
  EXPECT_EQ(fetch("INIP"), 0u);
  EXPECT_EQ(r.nCount, 0u);
  pumpNav();
}

}  // namespace

namespace {

// The motor's contour: refused while navigation is not allowed; followed, its target taken from the header and the
// record handed to the navigation task; a contour the motor goes on with while one is followed changes nothing; a
// body of more points than a path holds is refused; changes go on to the navigation task by their flag.
TEST_F(VantrelPaths, TheMotorsContourGoesToTheNavigationTask) {
  start();
  connectMotor();
  const U8 au8Key[16] = {2};
  U_VNCRYPT_vSetDataKey(au8Key);
  auto notices = [] {
    std::vector<S32> out;
    while (void *pv = L_MBOX_Receive(M_NAV)) {
      const auto *pMsg = static_cast<const NAV_VANTREL_DATA_MSG *>(pv);
      if (pMsg->header.Cmd == CMD_ID_NAV_VANTREL && pMsg->eVnCmd == NAV_VANTREL_FTC) {
        out.push_back(pMsg->eVnSubCmd);
        EXPECT_NE(pMsg->pData, nullptr);
      }
      if (pMsg->header.Cmd == CMD_ID_NAV_VANTREL) H_MEMORY_vFree(pMsg->pData);
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  notices();
  std::vector<S32> words = {wire(-93.0), wire(45.0), wire(-92.999), wire(45.0), wire(-92.998), wire(45.001)};
  tag_GMSG_VNTL_U_WENDRIX body = pathBody("DROP 12FT", words);
  body.u32ClosestPt = 2;
  body.u16bearing = 900;  // tenths of a degree
  body.s32OriginPtX = wire(-93.001);
  body.s32OriginPtY = wire(44.999);
  VANTREL_STATE &state = T_VANTREL_rState();
  auto setting = [](const char (&acKey)[5]) {
    float f = NAN;
    H_DATABASE_bFetchFloat(FCID(acKey), &f, nullptr, nullptr);
    return f;
  };
  auto point = [](double dLat, double dLon) {
    POINT pt{};
    const POSITION pos = {dLat, dLon};
    EXPECT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &pt)));
    return pt;
  };
  auto allowed = [](bool bAllowed) {
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    H_DATABASE_bUpdateValueU32(FCID("SINE"), bAllowed ? 1 : 0, P_NORMAL);
    settle(u32Before + 1);
    ASSERT_EQ(T_VANTREL_bIsNavAllowed(), bAllowed ? TRUE : FALSE);
  };
  ASSERT_NO_FATAL_FAILURE(allowed(false));
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_CONTOUR, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK), 2u);
  body.u32commFlags = 0x20;
  receiveSerialised(GMSG_ID_VNTL_U_UPDATE_CONTOUR, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK), 1u);
  EXPECT_EQ(notices(), std::vector<S32>{});
  ASSERT_NO_FATAL_FAILURE(allowed(true));

  // Followed from its second point on (0x4000, target 2): start and current at point 1, bearing 90 degrees.
  body.u32commFlags = 0x4000;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_CONTOUR, &DT_VNTL_U_WENDRIX, &body);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK), 1u);
  EXPECT_EQ(notices(), std::vector<S32>{NAV_VN_FTC_NOTIFY_START});
  EXPECT_TRUE(state.bFTContourActive);
  EXPECT_STREQ(std::string(state.acActiveNameStr, sizeof state.acActiveNameStr).c_str(), "DROP 12FT");
  EXPECT_EQ(state.u16WendrixTargetIndex, 2u);
  const POINT pt1 = point(45.0, -92.999), pt2 = point(45.001, -92.998), ptOrigin = point(44.999, -93.001);
  EXPECT_EQ(state.tWendrixTargetPt.x, pt2.x);
  EXPECT_EQ(state.tWendrixTargetPt.y, pt2.y);
  EXPECT_EQ(state.tWendrixStartPt.x, pt1.x);
  EXPECT_EQ(state.tWendrixCurrentPt.y, pt1.y);
  EXPECT_EQ(state.tNavOriginPt.x, ptOrigin.x);
  EXPECT_EQ(state.tNavOriginPt.y, ptOrigin.y);
  EXPECT_EQ(setting("IXTE"), 0.0f);
  EXPECT_EQ(setting("IBRG"), static_cast<float>(dConvertToInternal(90, D_HEADING, U_DEG_TRUE)));
  EXPECT_EQ(setting("ITRK"), setting("IBRG"));
  // Going on with it again changes nothing.
  std::vector<S32> other = {wire(10.0), wire(10.0)};
  tag_GMSG_VNTL_U_WENDRIX again = pathBody("OTHER", other);
  again.u32commFlags = 0x4000;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_CONTOUR, &DT_VNTL_U_WENDRIX, &again);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK), 1u);
  EXPECT_EQ(notices(), std::vector<S32>{});
  EXPECT_STREQ(std::string(state.acActiveNameStr, sizeof state.acActiveNameStr).c_str(), "DROP 12FT");
  EXPECT_EQ(state.u16WendrixTargetIndex, 2u);
  // A new contour from its origin; one of 353 points is refused.
  again.u32commFlags = 0;
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_CONTOUR, &DT_VNTL_U_WENDRIX, &again);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK), 1u);
  EXPECT_EQ(notices(), std::vector<S32>{NAV_VN_FTC_NOTIFY_START});
  EXPECT_STREQ(state.acActiveNameStr, "OTHER");
  EXPECT_EQ(state.tWendrixStartPt.x, state.tNavOriginPt.x);
  std::vector<S32> many(2 * 353, wire(10.0));
  tag_GMSG_VNTL_U_WENDRIX tooLong = pathBody("LONG", many);
  receiveSerialised(GMSG_ID_VNTL_U_FOLLOW_CONTOUR, &DT_VNTL_U_WENDRIX, &tooLong);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_FOLLOW_CONTOUR_ACK), 2u);
  EXPECT_EQ(notices(), std::vector<S32>{});

  // Changes by their flag; reversal before extension before offset; none of them: nothing.
  const struct {
    U32 u32Flags;
    std::vector<S32> expected;
  } changes[] = {{0x80, {NAV_VN_FTC_NOTIFY_REVERSE}},     {0x20, {NAV_VN_FTC_NOTIFY_EXTEND}},
                 {0x40, {NAV_VN_FTC_NOTIFY_NEW_OFFSET}},  {0xE0, {NAV_VN_FTC_NOTIFY_REVERSE}},
                 {0x60, {NAV_VN_FTC_NOTIFY_EXTEND}},      {0x4000, {}}};
  for (const auto &c : changes) {
    body.u32commFlags = c.u32Flags;
    receiveSerialised(GMSG_ID_VNTL_U_UPDATE_CONTOUR, &DT_VNTL_U_WENDRIX, &body);
    EXPECT_EQ(reply(GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK), 1u) << c.u32Flags;
    EXPECT_EQ(notices(), c.expected) << c.u32Flags;
  }
  tooLong.u32commFlags = 0x20;
  receiveSerialised(GMSG_ID_VNTL_U_UPDATE_CONTOUR, &DT_VNTL_U_WENDRIX, &tooLong);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_UPDATE_CONTOUR_ACK), 2u);
  EXPECT_EQ(notices(), std::vector<S32>{});
}

}  // namespace

namespace {

// The motor's routes: waypoints by name at 45° N, one hundredth of a degree apart eastward per letter.
class VantrelRoutes : public VantrelPaths {
 protected:
  void SetUp() override {
    VantrelPaths::SetUp();
    if (IsSkipped()) return;
    start();
    connectMotor();
    const U8 au8Key[16] = {5};
    U_VNCRYPT_vSetDataKey(au8Key);
    POINT ptBoat{};
    const POSITION pos = {44.99, -93.0};
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptBoat)));
    putBoat(ptBoat);
  }
  static tag_GMSG_VNTL_U_WAYPOINT at(char c, double dShift = 0.0) {
    const char acName[2] = {c, '\0'};
    return waypointBody(acName, 45.0, -93.0 + 0.01 * (c - 'A') + dShift, 3, WP_STATUS_NORMAL);
  }
  // A waypoint of the user, equal to what the motor sends for that letter.
  static U16 own(char c) {
    const tag_GMSG_VNTL_U_WAYPOINT body = at(c);
    WAYPOINT w;
    EXPECT_TRUE(T_VANTREL_bGmsgToWaypoint(&body, &w));
    return T_NAV_nAddWaypoint(&w, TRUE);
  }
  // Sends a route of the given letters ('x' after a letter: moved east by 0.001°), and returns the answer.
  static U32 send(GMSG_ID_TYPE id, const std::string &sPoints, U32 u32Flags = 0) {
    std::vector<tag_GMSG_VNTL_U_WAYPOINT> bodies;
    for (char c : sPoints) {
      if (c == 'x') {
        bodies.back().s32coordX += wire(0.001);
      } else {
        bodies.push_back(at(c));
      }
    }
    tag_GMSG_VNTL_U_ROUTE route{};
    for (int i = 0; i < 5; ++i) route.uName[i] = static_cast<U16>("ROUTE"[i]);
    route.u32commFlags = u32Flags;
    route.u32Count = static_cast<U32>(bodies.size());
    route.u32DateTime = 900;
    route.u32TotalLengthFt = 4321;
    route.daWaypts.nCount = static_cast<S32>(bodies.size());
    route.daWaypts.pvElements = bodies.data();
    receiveSerialised(id, &DT_VNTL_U_ROUTE, &route);
    const U32 u32Answer = reply(id == GMSG_ID_VNTL_U_FOLLOW_ROUTE || !T_VANTREL_rState().bRouteActive
                                    ? GMSG_ID_VANTREL_FOLLOW_ROUTE_ACK
                                    : GMSG_ID_VANTREL_UPDATE_ROUTE_ACK);
    TEST_takeSent();
    pumpNav();
    return u32Answer;
  }
  // A list of links as their names and statuses ("A1" normal, "X2" temporary), an empty name as '-'.
  static std::string names(const U16 *pau16, U32 u32Count) {
    std::string s;
    for (U32 i = 0; i < u32Count; ++i) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(pau16[i]);
      if (p == nullptr || p->u8Status == WP_STATUS_FREE) {
        s += "?";
        continue;
      }
      s += p->sName[0] != 0 ? std::string(p->sName, strnlen(p->sName, sizeof p->sName)) : "-";
      s += std::to_string(p->u8Status);
    }
    return s;
  }
  static std::string activeRoute() {
    const U16 u16Index = T_VANTREL_rState().u16ActiveRouteNdx;
    const ROUTE *p = T_NAV_pGetRoute(u16Index);
    return p == nullptr ? "none" : names(p->anWaypoint, p->nCount);
  }
  // The navigation task's current route without its origin.
  static std::string currentRoute() {
    const ROUTE *p = T_NAV_pGetCurrentRoute();
    return p->nCount == 0 ? "" : names(p->anWaypoint + 1, p->nCount - 1U);
  }
  // Own waypoints of that name (the navigation origin is a waypoint of its own).
  static U32 named(const char *pcName) {
    U32 n = 0;
    for (U32 i = 0; i < 3000; ++i) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(i);
      n += p->u8Status != WP_STATUS_FREE && std::strncmp(p->sName, pcName, sizeof p->sName) == 0 ? 1 : 0;
    }
    return n;
  }
  static U32 routesStored() {
    U32 n = 0;
    for (U32 i = 0; i < NAV_ROUTES; ++i) n += T_NAV_pGetRoute(i)->nCount != 0 ? 1 : 0;
    return n;
  }
};

// A route whose waypoints are all held here stores nothing and takes the stored route of those points; one
// unknown waypoint is stored temporary and makes the route temporary; a route the motor goes on with while one
// runs, or one of 51 waypoints, changes nothing.
TEST_F(VantrelRoutes, TheMotorsRouteReusesWhatIsHeldHere) {
  const U16 a = own('A'), b = own('B'), c = own('C');
  ROUTE r{};
  std::strcpy(r.sName, "MINE");
  r.nCount = 3;
  r.anWaypoint[0] = a, r.anWaypoint[1] = b, r.anWaypoint[2] = c;
  const U16 u16Mine = T_NAV_nAddRoute(&r);
  ASSERT_NE(u16Mine, NAV_LINK_NONE);
  const VANTREL_STATE &state = T_VANTREL_rState();

  EXPECT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, "ABC"), 1u);
  const U32 u32Used = usedOwnWaypoints();
  for (const char *pc : {"A", "B", "C"}) EXPECT_EQ(named(pc), 1u) << pc;
  EXPECT_EQ(routesStored(), 1u);
  EXPECT_EQ(state.u16ActiveRouteNdx, u16Mine);
  EXPECT_FALSE(state.bRouteIsTemporary);
  EXPECT_TRUE(state.bRouteActive);
  EXPECT_EQ(state.u32TotalDist, 4321u);
  EXPECT_EQ(currentRoute(), "A1B1C1");
  EXPECT_EQ(fetch("IPMD"), 7u);

  EXPECT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, "AD", 0x4000), 1u);
  EXPECT_EQ(usedOwnWaypoints(), u32Used);
  EXPECT_EQ(state.u16ActiveRouteNdx, u16Mine);

  std::string sLong(51, 'A');
  EXPECT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, sLong), 2u);
  EXPECT_EQ(send(GMSG_ID_VNTL_U_UPDATE_ROUTE, sLong), 2u);
  EXPECT_EQ(activeRoute(), "A1B1C1");
  EXPECT_EQ(currentRoute(), "A1B1C1");

  EXPECT_EQ(usedOwnWaypoints(), u32Used);
  EXPECT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, "ADC", 1), 1u);
  EXPECT_EQ(named("D"), 1u);
  EXPECT_EQ(routesStored(), 2u);
  EXPECT_NE(state.u16ActiveRouteNdx, u16Mine);
  EXPECT_TRUE(state.bRouteIsTemporary);
  EXPECT_EQ(activeRoute(), "A1D2C1");
  EXPECT_EQ(fetch("IPMD"), 8u);
}

// The motor's change of the route it follows: one waypoint removed, added or moved per message. A removed or
// replaced waypoint is deleted only when it was made for the motor; a waypoint unknown here is stored, never left
// as an empty link.
TEST_F(VantrelRoutes, TheMotorsRouteChangesMergeIntoTheRoute) {
  own('A'), own('B'), own('C');
  const struct {
    const char *pcFollow, *pcUpdate, *pcRoute;
    bool bHeldAfter;  // a waypoint is still stored where the first one that left the route was
    char cLeft;
  } cases[] = {
      {"ADC", "AC", "A1C1", false, 'D'},      // a temporary one removed: deleted, the rest shifted
      {"ABC", "AC", "A1C1", true, 'B'},       // the user's own waypoint removed: it stays
      {"ABC", "EC", "E1C1", true, 'A'},       // removed where an unknown one comes: stored, no empty link
      {"AFC", "AFxC", "A1F2C1", false, 'F'},  // moved to an empty place: stored, the temporary old one deleted
      {"ABC", "ABxC", "A1B1C1", true, 'B'},   // the user's own one moved: it stays beside the moved copy
      {"AC", "AGC", "A1G1C1", true, 'A'},     // one inserted
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(std::string(t.pcFollow) + " -> " + t.pcUpdate);
    ASSERT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, t.pcFollow), 1u);
    ASSERT_TRUE(T_VANTREL_rState().bRouteActive);
    const U16 u16Index = T_VANTREL_rState().u16ActiveRouteNdx;
    const tag_GMSG_VNTL_U_WAYPOINT left = at(t.cLeft);
    WAYPOINT w;
    ASSERT_TRUE(T_VANTREL_bGmsgToWaypoint(&left, &w));
    ASSERT_NE(T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE), NAV_LINK_NONE);
    EXPECT_EQ(send(GMSG_ID_VNTL_U_UPDATE_ROUTE, t.pcUpdate), 1u);
    EXPECT_EQ(T_VANTREL_rState().u16ActiveRouteNdx, u16Index);
    EXPECT_EQ(activeRoute(), t.pcRoute);
    EXPECT_EQ(currentRoute(), t.pcRoute);
    EXPECT_EQ(T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE) != NAV_LINK_NONE, t.bHeldAfter);
  }
}

// The change of the navigation task's own route (no stored route): the origin stays its first entry.
TEST_F(VantrelRoutes, AChangeOfTheCurrentRouteKeepsTheOrigin) {
  own('A'), own('B'), own('C');
  ASSERT_EQ(send(GMSG_ID_VNTL_U_FOLLOW_ROUTE, "ABC"), 1u);
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  ASSERT_EQ(pCurrent->nCount, 4u);
  const U16 u16Origin = pCurrent->anWaypoint[0];
  T_VANTREL_rState().u16ActiveRouteNdx = 0xFFFF;
  EXPECT_EQ(send(GMSG_ID_VNTL_U_UPDATE_ROUTE, "AC"), 1u);
  ASSERT_EQ(pCurrent->nCount, 3u);
  EXPECT_EQ(pCurrent->anWaypoint[0], u16Origin);
  EXPECT_EQ(currentRoute(), "A1C1");
  EXPECT_EQ(send(GMSG_ID_VNTL_U_UPDATE_ROUTE, "AHC"), 1u);
  EXPECT_EQ(pCurrent->anWaypoint[0], u16Origin);
  EXPECT_EQ(currentRoute(), "A1H1C1");
}

// A waypoint the motor appends: stored temporary when unknown, appended to the current route; without a route
// running it starts one toward the end.
TEST_F(VantrelRoutes, TheMotorAppendsWaypointsToTheRoute) {
  own('A');
  const tag_GMSG_VNTL_U_WAYPOINT a = at('A'), k = at('K');
  receive(GMSG_ID_VNTL_U_ROUTE_ADD, &a, sizeof a);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_ROUTE_ADD_ACK), 1u);
  pumpNav();
  EXPECT_TRUE(T_VANTREL_rState().bRouteActive);
  receive(GMSG_ID_VNTL_U_ROUTE_ADD, &k, sizeof k);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_ROUTE_ADD_ACK), 1u);
  pumpNav();
  EXPECT_EQ(currentRoute(), "A1K2");
  tag_GMSG_VNTL_U_WAYPOINT nowhere = at('L');
  nowhere.s32coordY = wire(90.0);
  receive(GMSG_ID_VNTL_U_ROUTE_ADD, &nowhere, sizeof nowhere);
  EXPECT_EQ(reply(GMSG_ID_VANTREL_ROUTE_ADD_ACK), 2u);
  EXPECT_EQ(named("L"), 0u);
}

// The motor's anchor at a waypoint held here: a normal one shows the anchor icon until the anchor ends and then
// its own again, saved; a temporary one is made permanent for the anchor's time and deleted after it unless the
// user saved it, while the waypoint the motor targeted last stays when it is one of the user's.
TEST_F(VantrelRoutes, TheAnchorGivesItsWaypointBackAtItsEnd) {
  VANTREL_STATE &state = T_VANTREL_rState();
  auto anchorAt = [](const tag_GMSG_VNTL_U_WAYPOINT &body) {
    receive(GMSG_ID_VNTL_U_START_STRELLOQ, &body, sizeof body);
    const U32 u32Answer = reply(GMSG_ID_VANTREL_START_QZ_ACK);
    pumpNav();
    return u32Answer;
  };
  auto end = [] {
    const U32 u32Word = VANTREL_STATUS_STRELLOQ_CANCEL << 16;
    receive(GMSG_ID_VANTREL_STATUS_CHANGE, &u32Word, sizeof u32Word);
    TEST_takeSent();
    pumpNav();
  };
  tag_GMSG_VNTL_U_WAYPOINT home = at('H');
  home.u8icon = 5;
  WAYPOINT w;
  ASSERT_TRUE(T_VANTREL_bGmsgToWaypoint(&home, &w));
  const U16 u16Home = T_NAV_nAddWaypoint(&w, TRUE);
  tag_GMSG_VNTL_U_WAYPOINT anchor = home;
  anchor.u8icon = 71;
  EXPECT_EQ(anchorAt(anchor), 1u);
  EXPECT_TRUE(state.bStrelloqActive);
  EXPECT_EQ(fetch("IPSL"), u16Home);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Home)->u8Icon, 71u);
  end();
  EXPECT_FALSE(state.bStrelloqActive);
  EXPECT_EQ(fetch("IPSL"), 0xFFFFu);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Home)->u8Icon, 5u);
  // Saved: a reload from the store shows icon 5.
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Home)->u8Icon, 5u);

  tag_GMSG_VNTL_U_WAYPOINT temp = at('T');
  temp.u8status = WP_STATUS_TEMPORARY;
  ASSERT_TRUE(T_VANTREL_bGmsgToWaypoint(&temp, &w));
  const U16 u16Temp = T_NAV_nAddWaypoint(&w, TRUE);
  ASSERT_EQ(T_NAV_pGetWaypoint(u16Temp)->u8Status, WP_STATUS_TEMPORARY);
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_FENWISP, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  MenuModel menus(M_FENWISP);
  auto saveOffered = [&] {
    const auto entries = menus.at(MenuModel::view(28, 1));
    return std::find(entries.begin(), entries.end(), "Save Strelloq") != entries.end();
  };
  EXPECT_EQ(anchorAt(temp), 1u);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Temp)->u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(state.u16TempWaypt, u16Temp);
  EXPECT_TRUE(saveOffered());
  state.u16LastSavedWaypt = u16Home;  // the motor's last target since: one of the user's
  end();
  EXPECT_FALSE(saveOffered());
  menus.take();
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Temp)->u8Status, WP_STATUS_FREE);
  EXPECT_EQ(named("T"), 0u);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Home)->u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(named("H"), 1u);

  // Saved by the user: it stays permanent.
  const U16 u16Again = T_NAV_nAddWaypoint(&w, TRUE);
  EXPECT_EQ(anchorAt(temp), 1u);
  T_VANTREL_vSaveStrelloq();
  end();
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Again)->u8Status, WP_STATUS_NORMAL);

  // A position that has no chart place is refused, the store untouched.
  const U32 u32Used = usedOwnWaypoints();
  tag_GMSG_VNTL_U_WAYPOINT nowhere = at('N');
  nowhere.s32coordY = wire(90.0);
  EXPECT_EQ(anchorAt(nowhere), 2u);
  EXPECT_EQ(usedOwnWaypoints(), u32Used);
}

// The user's navigation commands to the motor, and marking an anchor waypoint: by the motor while it is there
// and the cursor is off, by the unit without a motor.
TEST_F(VantrelRoutes, UserActionsSendTheirCommands) {
  VANTREL_STATE &state = T_VANTREL_rState();
  const struct {
    void (*pfAction)(void);
    bool bAnchor;
    U32 u32Command;
  } cases[] = {{T_VANTREL_vStartStrelloq, false, 16},     {T_VANTREL_vCancelAutoPilot, false, 22},
               {T_VANTREL_vResumeNavigation, false, 34},  {T_VANTREL_vReverseNavigation, false, 11},
               {T_VANTREL_vCancelNavigation, false, 12},  {T_VANTREL_vCancelNavigation, true, 18},
               {T_VANTREL_vBluetoothRemoteStrelloq, false, 16}, {T_VANTREL_vBluetoothRemoteStrelloq, true, 18},
               {T_VANTREL_vStartAutoPilot, false, 20},    {T_VANTREL_vMarkStrelloq, false, 29}};
  TEST_takeSent();
  for (const auto &c : cases) {
    state.bStrelloqActive = c.bAnchor ? TRUE : FALSE;
    c.pfAction();
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 1u) << c.u32Command;
    EXPECT_EQ(sent[0][0], c.u32Command);
  }
  state.bStrelloqActive = FALSE;
  EXPECT_EQ(usedOwnWaypoints(), 0u);
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  state.bUnitFound = FALSE;
  T_VANTREL_vMarkStrelloq();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(named("QZ007"), 1u);
  EXPECT_EQ(fetch("SWID"), 7u);
  state.bUnitFound = TRUE;
}

// Navigation allowed follows the motor and the user's switch: becoming allowed ends the navigation task's own
// route; losing the motor makes it not allowed.
TEST_F(VantrelRoutes, NavigationAllowedEndsTheUnitsOwnNavigation) {
  own('A'), own('B');
  const U32 u32Before = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueU32(FCID("SINE"), 0, P_NORMAL);
  settle(u32Before + 1);
  ASSERT_FALSE(T_VANTREL_bIsNavAllowed());
  EXPECT_EQ(fetch("SNNE"), 1u);
  const tag_GMSG_VNTL_U_WAYPOINT a = at('A');
  WAYPOINT w;
  ASSERT_TRUE(T_VANTREL_bGmsgToWaypoint(&a, &w));
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE)));
  pumpNav();
  ASSERT_NE(fetch("INIP"), 0u);
  const U32 u32Again = T_VANTREL_u32StepsForTest();
  H_DATABASE_bUpdateValueU32(FCID("SINE"), 1, P_NORMAL);
  settle(u32Again + 1);
  pumpNav();
  EXPECT_TRUE(T_VANTREL_bIsNavAllowed());
  EXPECT_EQ(fetch("SNNE"), 0u);
  EXPECT_EQ(fetch("INIP"), 0u);
  seconds(20);  // the motor falls silent
  EXPECT_FALSE(T_VANTREL_bIsUnitFound());
  EXPECT_FALSE(T_VANTREL_bIsNavAllowed());
  EXPECT_EQ(fetch("SNNE"), 1u);
}

}  // namespace
