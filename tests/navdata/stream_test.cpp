// The PC link's record streams: blocks going out, blocks coming in (cut anywhere, in short blocks through a
// reused buffer), the replacement of the store only after a good transfer; the wipe and the other whole-store
// operations; the unit link's record conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "task_runner.h"
#include "autopilot/vantrel_request.h"
#include "group_fixture.h"
#include "nav_link_recorder.h"
#include "kernel/mutex.h"
#include "navdata/files/nav_card.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/records/nav_hash.h"
#include "navdata/store/nav_store_bulk.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/streams/nav_stream.h"
#include "navdata/streams/nav_unit_link_records.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "platform/clock.h"
#include "run_apart.h"

namespace {

namespace fs = std::filesystem;

// A record as the link carries it: header and body in file order.
std::vector<U8> record(U8 u8Type, U8 u8Version, U16 u16Size, U16 u16Index, std::vector<U8> body) {
  std::vector<U8> r(8);
  r[0] = u8Type;
  r[1] = u8Version;
  NAV_vPut16(&r[2], u16Size, true);
  NAV_vPut16(&r[4], u16Index, true);
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

std::vector<U8> waypointRecord(U16 u16Index, const WAYPOINT &w) {
  std::vector<U8> body(NAV_WAYPOINT_BYTES);
  NAV_vPackWaypoint(&w, body.data());
  U_ACCESSORY_vReverseGroupWaypoint(body.data());
  return record(2, 3, 36, u16Index, body);
}

// A record of a type the store does not take, of any length: it moves the next record's place in the block.
std::vector<U8> filler(U32 nLength) { return record(9, 1, static_cast<U16>(nLength), 0, std::vector<U8>(nLength - 8, 0x5A)); }

std::vector<U8> concat(std::initializer_list<std::vector<U8>> parts) {
  std::vector<U8> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Every block of an outgoing stream.
std::vector<U32> drain(U32 (*pfnFill)(U8 *, void *), std::vector<U8> *pBytes = nullptr) {
  std::vector<U32> aBlocks;
  U8 au8Block[NAV_STREAM_BLOCK];
  for (;;) {
    const U32 n = pfnFill(au8Block, nullptr);
    aBlocks.push_back(n);
    if (pBytes != nullptr) pBytes->insert(pBytes->end(), au8Block, au8Block + n);
    if (n == 0) return aBlocks;
  }
}

class StreamOutTest : public GroupTreeTest {};

TEST_F(StreamOutTest, WithoutGroupsOneTrackAndTwoWaypoints) {
  buildRoot();
  static TRACK t{};
  t.sHeader.u16Count = 3;
  T_NAV_NVRAM_vSaveTrack(&t, 6, FALSE);
  NAV_pTrackHeaderTable()[6] = t.sHeader;
  WAYPOINT car = waypoint("Car", 1, 2, 35);
  car.bHide = 1;
  slot(10) = car;
  slot(11) = waypoint("Plain", 3, 4);

  T_NAV_DATA_vFillBufferInit();
  std::vector<U8> bytes;
  const std::vector<U32> aBlocks = drain(T_NAV_DATA_u32FillNoGroupBufferSegment, &bytes);
  ASSERT_EQ(aBlocks.size(), 130u);
  for (size_t i = 0; i < 128; ++i) ASSERT_EQ(aBlocks[i], 1024u) << i;
  EXPECT_EQ(aBlocks[128], 80u);
  EXPECT_EQ(aBlocks[129], 0u);
  ASSERT_EQ(bytes.size(), 131152u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(NAV_u16Get(&bytes[4], true), 6);
  const U8 *pCar = &bytes[131080];
  EXPECT_EQ(NAV_u16Get(pCar + 4, true), 10);
  EXPECT_EQ(pCar[8 + 1], 0);            // icon 35 goes out as 0
  EXPECT_EQ(pCar[8] & 0x40, 0);         // shown
  EXPECT_EQ(NAV_u32Get(pCar + 8 + 8, true), 1u);  // x big-endian
  EXPECT_EQ(slot(10).u8Icon, 35);       // the store keeps its own
  EXPECT_EQ(slot(10).bHide, 1);
}

TEST_F(StreamOutTest, AnEmptyStoreStreamsNothingWithoutGroupsButItsRootWhole) {
  buildRoot();
  T_NAV_DATA_vFillBufferInit();
  EXPECT_EQ(drain(T_NAV_DATA_u32FillNoGroupBufferSegment), std::vector<U32>{0});
  T_NAV_DATA_vFillBufferInit();
  std::vector<U8> bytes;
  EXPECT_EQ(drain(T_NAV_DATA_u32FillBufferSegment, &bytes), (std::vector<U32>{108, 0}));
  const U16 au16Slots[] = {0, 1, 2999};
  for (U32 i = 0; i < 3; ++i) EXPECT_EQ(NAV_u16Get(&bytes[36 * i + 4], true), au16Slots[i]);
}

// The whole store as the PC receives it (its last block padded with SUB) reads as the store's records.
TEST_F(StreamOutTest, AnIndependentParserReadsTheWholeStore) {
  const U16 u16Root = buildRoot();
  static TRACK t{};
  t.sHeader.u16Count = 2;
  t.aDelta[1] = TRACK_DELTA_DEPTH_TRIPLE{3, -4, 5};
  std::strcpy(t.sHeader.sName, "Wake");
  T_NAV_NVRAM_vSaveTrack(&t, 1, FALSE);
  NAV_pTrackHeaderTable()[1] = t.sHeader;
  const U16 a = addWaypoint("Alpha", 100), b = addWaypoint("Bravo", 200);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, a));
  ROUTE r{};
  r.nCount = 2;
  r.u32DateTime = 5;
  r.anWaypoint[0] = a;
  r.anWaypoint[1] = b;
  std::strcpy(r.sName, "Run");
  const U16 u16Route = T_NAV_u16RouteAdd(&r);

  T_NAV_DATA_vFillBufferInit();
  std::vector<U8> bytes;
  drain(T_NAV_DATA_u32FillBufferSegment, &bytes);
  bytes.resize((bytes.size() + 1023) / 1024 * 1024, 0x1A);
  writeFile(path("stream.bin"), bytes);
  auto fields = NAVTEST_parseRecords("stream", path("stream.bin"));
  // Track 1, the root's header and shared body, two waypoints, the locked body, the route: seven records.
  EXPECT_EQ(fields.count("6.type"), 1u);
  EXPECT_EQ(fields.count("7.type"), 0u);
  EXPECT_EQ(fields["0.index"], "1");
  EXPECT_EQ(fields["0.name"], "Wake");
  EXPECT_EQ(fields["0.delta1"], "3,-4,5");
  EXPECT_EQ(fields["1.status"], "16");
  EXPECT_EQ(fields["1.name"], "Home");
  EXPECT_EQ(fields["2.item0"], std::to_string(a));
  EXPECT_EQ(fields["3.name"], "Alpha");
  EXPECT_EQ(fields["4.name"], "Bravo");
  EXPECT_EQ(fields["4.x"], "200");
  EXPECT_EQ(fields["5.index"], "2999");
  EXPECT_EQ(fields["6.index"], std::to_string(u16Route));
  EXPECT_EQ(fields["6.link1"], std::to_string(b));
}

TEST_F(StreamOutTest, TheSelectionStreamsItsDataSpace) {
  buildRoot();
  slot(4) = waypoint("Own", 4, 4);  // the store's own waypoint stays home
  static WAYPOINT aSpace[NAV_WAYPOINT_SLOTS];
  static ROUTE aRoutes[NAV_ROUTES];
  std::memset(aSpace, 0, sizeof aSpace);
  std::memset(aRoutes, 0, sizeof aRoutes);
  aSpace[2] = waypoint("Picked", 2, 2);
  aSpace[3].u8Status = WP_STATUS_TEMPORARY;
  aRoutes[1].u32DateTime = 8;
  NAV_DATA_SPACE space{aSpace, NAV_WAYPOINT_SLOTS, aRoutes, NAV_ROUTES, nullptr, 0, nullptr, 0};
  T_NAV_DATA_vFillBufferInit();
  T_NAV_DATA_vFillBufferSetStage(FBS_WAYPOINTS);
  U8 au8Block[NAV_STREAM_BLOCK];
  ASSERT_EQ(T_NAV_DATA_u32FillSelectedBufferSegment(&space, au8Block), 36u + 136u);
  EXPECT_EQ(NAV_u16Get(au8Block + 4, true), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(au8Block + 8 + 16)), "Picked");
  EXPECT_EQ(au8Block[36], 3);
  EXPECT_EQ(NAV_u16Get(au8Block + 36 + 4, true), 1);
  EXPECT_EQ(T_NAV_DATA_u32FillSelectedBufferSegment(&space, au8Block), 0u);
}

TEST_F(StreamOutTest, AStreamEndedEarlyLetsOtherTasksIn) {
  T_NAV_DATA_vFillBufferInit();
  U8 au8Block[NAV_STREAM_BLOCK];
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr), 0u);  // already over: the hold is gone
  T_NAV_DATA_vFillBufferInit();
  T_NAV_DATA_vFillBufferEnd();
  T_NAV_DATA_vFillBufferEnd();  // once only
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr), 0u);
  bool bIn = false;
  pthread_join(TEST_tPlainThread([&] {
                 L_MUTEX_LockWait(RES_NAV_DATA);
                 bIn = true;
                 L_MUTEX_Unlock(RES_NAV_DATA);
               }),
               nullptr);
  EXPECT_TRUE(bIn);
}

TEST(UnitLinkRecords, FreeSlotsStayAndWaypointFieldsTurn) {
  WAYPOINT free{};
  std::memset(&free, 0, sizeof free);
  std::strcpy(free.sName, "gone");
  free.u16Depth = 0x1234;
  U8 au8Out[NAV_WAYPOINT_BYTES], au8Plain[NAV_WAYPOINT_BYTES];
  T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_WAYPOINT, &free, au8Out);
  NAV_vPackWaypoint(&free, au8Plain);
  EXPECT_EQ(std::memcmp(au8Out, au8Plain, sizeof au8Out), 0);

  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u16Depth = 0x0102;
  w.u32DateTime = 0x03040506;
  w.pt = POINT{0x0708090A, -2};
  T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_WAYPOINT, &w, au8Out);
  EXPECT_EQ(NAV_u16Get(au8Out + 2, true), 0x0102);
  EXPECT_EQ(NAV_u32Get(au8Out + 4, true), 0x03040506u);
  EXPECT_EQ(NAV_u32Get(au8Out + 8, true), 0x0708090Au);
  EXPECT_EQ(static_cast<S32>(NAV_u32Get(au8Out + 12, true)), -2);
  WAYPOINT back{};
  T_NAV_DATA_vGNDBigEndianToHost(3, NAV_GND_WAYPOINT, au8Out, &back);
  EXPECT_EQ(std::memcmp(&back, &w, sizeof w), 0);

  ROUTE r{};
  r.nCount = 2;
  r.u32DateTime = 9;
  r.anWaypoint[0] = 0x0102;
  r.anWaypoint[1] = 7;
  U8 au8Route[NAV_ROUTE_BYTES];
  T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_ROUTE, &r, au8Route);
  EXPECT_EQ(NAV_u32Get(au8Route, true), 2u);
  EXPECT_EQ(NAV_u16Get(au8Route + 28, true), 0x0102);
  ROUTE rBack{};
  T_NAV_DATA_vGNDBigEndianToHost(3, NAV_GND_ROUTE, au8Route, &rBack);
  EXPECT_EQ(rBack.anWaypoint[0], 0x0102);
  EXPECT_EQ(rBack.u32DateTime, 9u);
}

// The incoming side and the wipe wait on the kernel clock: each runs as a task with the test clock.
TEST_RUN_APART(StreamInTest);
class StreamInTest : public GroupTreeTest {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    GroupTreeTest::SetUp();
  }
  static void asTask(const std::function<void()> &fn) { TEST_vRunAsTaskWithClock<TEST_TASK_C>(fn); }

  // Feeds the stream in blocks of the given sizes (the last size repeats) through one reused buffer, then ends.
  static void receive(const std::vector<U8> &stream, std::vector<U32> aSizes, bool bReceived) {
    asTask([&] {
      T_NAV_DATA_vSaveBufferInit();
      std::vector<U8> buffer(NAV_STREAM_BLOCK, 0xEE);
      size_t nAt = 0;
      for (size_t k = 0; nAt < stream.size(); ++k) {
        const U32 nSize = aSizes[std::min(k, aSizes.size() - 1)];
        const size_t nTake = std::min<size_t>(nSize, stream.size() - nAt);
        std::memcpy(buffer.data(), stream.data() + nAt, nTake);
        std::memset(buffer.data() + nTake, 0x1A, nSize - nTake);  // the link pads its last block
        T_NAV_DATA_vSaveBufferSegment(nSize, buffer.data(), nullptr);
        nAt += nTake;
      }
      T_NAV_DATA_vSaveBufferSegment(0, nullptr, nullptr);
      T_NAV_DATA_vSaveBufferFree(bReceived ? TRUE : FALSE);
    });
  }
  static std::vector<U8> routeV1(U16 u16Index) {
    std::vector<U8> body(68, 0);
    NAV_vPut32(&body[0], 2, true);
    NAV_vPut32(&body[4], 44, true);
    NAV_vPut16(&body[8], 7, true);
    NAV_vPut16(&body[10], 8, true);
    std::memcpy(&body[48], "OldRoute", 8);
    return record(3, 1, 76, u16Index, body);
  }
};

TEST_F(StreamInTest, RecordsCutAnywhereAreStored) {
  struct Case {
    const char *pcName;
    U32 nFiller;               // bytes before the first waypoint's header
    std::vector<U32> aSizes;   // block sizes
  };
  const Case aCases[] = {
      {"header cut after 3", 1021, {1024}},
      {"header cut after 1", 1023, {1024}},
      {"header cut after 5", 1019, {1024}},
      {"body cut", 1000, {1024}},
      {"short blocks through a stale buffer", 100, {1024, 128}},
      {"short blocks only", 300, {128}},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    NAV_vClearTables();
    NAV_GROUP_vReset();
    const auto stream = concat({filler(c.nFiller), waypointRecord(7, waypoint("Seven", 70, 7)), routeV1(4),
                                waypointRecord(8, waypoint("Eight", 80, 8)), filler(900),
                                waypointRecord(12, waypoint("Twelve", 120, 12))});
    receive(stream, c.aSizes, true);
    EXPECT_STREQ(slot(7).sName, "Seven");
    EXPECT_STREQ(slot(8).sName, "Eight");
    EXPECT_STREQ(slot(12).sName, "Twelve");
    EXPECT_EQ(NAV_pRouteTable()[4].nCount, 2u);
    EXPECT_EQ(NAV_pRouteTable()[4].anWaypoint[1], 8);
    EXPECT_STREQ(NAV_pRouteTable()[4].sName, "OldRoute");
    EXPECT_TRUE(fs::exists(path("routes/4")));
    // No root came with the stream: everything lies in the wipe's root.
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(12));
  }
}

TEST_F(StreamInTest, EightZeroBytesEndTheBlock) {
  auto stream = concat({waypointRecord(3, waypoint("Three", 3, 3)), std::vector<U8>(8, 0),
                        waypointRecord(4, waypoint("Hidden", 4, 4))});
  stream.resize(1024, 0);
  stream = concat({stream, waypointRecord(5, waypoint("Five", 5, 5))});
  receive(stream, {1024}, true);
  EXPECT_STREQ(slot(3).sName, "Three");
  EXPECT_EQ(slot(4).u8Status, WP_STATUS_FREE);
  EXPECT_STREQ(slot(5).sName, "Five");
}

TEST_F(StreamInTest, OnlyRecordsOfTheirLengthAreTaken) {
  // A version-2 track of 8,048 bytes becomes a saved track; a "track" of 100 bytes and a path are skipped.
  std::vector<U8> v2(8040, 0);
  NAV_vPut16(&v2[0], 2, true);
  NAV_vPut32(&v2[8], 1000, true);
  NAV_vPut16(&v2[24], 5, true);
  NAV_vPut16(&v2[26], 6, true);
  NAV_vPut16(&v2[28], 1, true);
  std::memcpy(&v2[24 + 4 * 1999], "Old track", 9);
  const auto stream = concat({record(1, 2, 8048, 2, v2), record(1, 3, 100, 5, std::vector<U8>(92, 1)),
                              record(4, 1, 3080, 0, std::vector<U8>(3072, 0)), record(2, 3, 36, 9, std::vector<U8>(20))});
  receive(stream, {1024}, true);
  EXPECT_EQ(NAV_pTrackHeaderTable()[2].u16Count, 2);
  EXPECT_STREQ(NAV_pTrackHeaderTable()[2].sName, "Old track");
  EXPECT_TRUE(fs::exists(path("tracks/2")));
  EXPECT_EQ(NAV_pTrackHeaderTable()[5].u16Count, 0);
  EXPECT_EQ(NAV_pWendrixTable()[0].tHeader.nCount, 0u);
}

TEST_F(StreamInTest, AFailedReceiveChangesNothingAndAnEmptyGoodOneEmptiesTheStore) {
  const U16 u16Root = buildRoot();
  const U16 w = addWaypoint("Mine", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, w));
  TEST_takeCalls();
  U_VANTREL_vTakeRequestsForTest();
  NavLinkRecorder link;
  receive(waypointRecord(w, waypoint("Theirs", 1, 1)), {1024}, false);
  EXPECT_STREQ(slot(w).sName, "Mine");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), u16Root);
  EXPECT_EQ(readFile(path("wpts/" + std::to_string(w))).size(), 36u);
  EXPECT_TRUE(link.take().empty());  // no delete of the shared data went to the link
  EXPECT_FALSE(U_VANTREL_bTakeRequestForTest({VN_CMD_ERASE_TWR, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(path("nav_stage/incoming")));

  receive({}, {1024}, true);
  EXPECT_EQ(slot(w).u8Status, WP_STATUS_FREE);
  EXPECT_FALSE(fs::exists(path("wpts/" + std::to_string(w))));
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC000);
  EXPECT_EQ(slot(0).u8Status, WP_STATUS_GROUP_HEADER);
}

TEST_F(StreamInTest, TheStreamsRootReplacesTheWipesRoot) {
  // The sender's root stands in slot 5 with its body in 6; the wipe's root (0, 1, 2999) must not stay beside it.
  GROUP_SLOT h = header("Theirs");
  h.tHeader.u16FirstBodyIndex = 0xC006;
  GROUP_SLOT b = body(NAV_LINK_NONE);
  b.tBody.u16Item[0] = 9;
  auto slotRecord = [](U16 u16Index, GROUP_SLOT s) {
    std::vector<U8> body(NAV_WAYPOINT_BYTES);
    NAV_vPackWaypoint(&s.tWaypoint, body.data());
    if (s.tHeader.u8Status == WP_STATUS_GROUP_HEADER) U_ACCESSORY_vReverseGroupHeader(body.data());
    else U_ACCESSORY_vReverseGroupBody(body.data());
    return record(2, 3, 36, u16Index, body);
  };
  receive(concat({slotRecord(5, h), slotRecord(6, b), waypointRecord(9, waypoint("Nine", 9, 9))}), {1024}, true);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC005);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), 0xC005);
  for (U32 n : {0u, 1u, 2999u}) {
    EXPECT_EQ(slot(n).u8Status, WP_STATUS_FREE) << n;
    EXPECT_FALSE(fs::exists(path("wpts/" + std::to_string(n)))) << n;
  }
  T_NAV_vInitTracksWaypointsRoutes();  // the next start finds the same tree and keeps "Nine"
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC005);
  EXPECT_STREQ(slot(9).sName, "Nine");
}

TEST_F(StreamInTest, TheWipeLeavesAFreshRootAndRestartsTheNames) {
  buildRoot();
  for (int i = 0; i < 3; ++i) ASSERT_NE(addWaypoint(("WP00" + std::to_string(i + 5)).c_str(), 10 * i), NAV_LINK_NONE);
  slot(40).u8Status = WP_STATUS_GROUP_BODY;  // a group file with no waypoint before it goes as well
  T_NAV_NVRAM_vSaveWaypoint(&slot(40), 40, FALSE);
  asTask([] { T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE); });
  EXPECT_STREQ(T_NAV_GROUP_pGetDefaultWaypointName(), "WP001");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC000);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), 0xC000);
  EXPECT_EQ(slot(1).u8Status, WP_STATUS_GROUP_BODY);
  EXPECT_EQ(slot(2999).u8Status, WP_STATUS_GROUP_BODY);
  EXPECT_EQ(group(1).tBody.u16NextIndex, NAV_GROUP_LOCKED_BODY);
  std::vector<std::string> aFiles;
  for (const auto &e : fs::directory_iterator(path("wpts"))) aFiles.push_back(e.path().filename());
  std::sort(aFiles.begin(), aFiles.end());
  EXPECT_EQ(aFiles, (std::vector<std::string>{"0", "1", "2999"}));
}

TEST_F(StreamInTest, TheNetworkWipeKeepsTheTableAndTheSolidStoreWritesItBack) {
  buildRoot();
  const U16 w = addWaypoint("Mine", 10);
  ROUTE r{};
  r.nCount = 1;
  r.u32DateTime = 3;
  r.anWaypoint[0] = w;
  const U16 u16Route = T_NAV_u16RouteAdd(&r);
  static TRACK t{};
  t.sHeader.u16Count = 1;
  const U16 u16Track = T_NAV_nAddTrack(&t, 9, "T", FALSE);
  T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(FALSE);
  EXPECT_STREQ(slot(w).sName, "Mine");
  EXPECT_FALSE(fs::exists(path("wpts/" + std::to_string(w))));
  EXPECT_FALSE(fs::exists(path("wpts/0")));
  EXPECT_EQ(NAV_pRouteTable()[u16Route].nCount, 0u);
  EXPECT_EQ(NAV_pTrackHeaderTable()[u16Track].u16Count, 0);
  T_NAV_vSolidStoreAllWaypointsRoutes();
  EXPECT_EQ(readFile(path("wpts/" + std::to_string(w))).size(), 36u);
  EXPECT_EQ(readFile(path("wpts/0")).size(), 36u);
  T_NAV_TWR_vSetFlashHashCorrectFlag(TRUE);
  EXPECT_TRUE(T_NAV_TWR_bIsFlashHashCorrect());
}

TEST_F(StreamInTest, RestoreWithoutBackupAndForeignRecords) {
  buildRoot();
  const U16 w = addWaypoint("Mine", 10);
  EXPECT_FALSE(T_NAV_bRestoreAllWaypointsRoutes());
  EXPECT_STREQ(slot(w).sName, "Mine");
  auto path4 = record(4, 1, 3080, 0, std::vector<U8>(3072, 0));
  T_NAV_vConvertAndSaveItem(path4.data());
  EXPECT_EQ(NAV_pWendrixTable()[0].tHeader.nCount, 0u);
  EXPECT_FALSE(fs::exists(path("wendrixs/0")));

  ASSERT_TRUE(T_NAV_bBackupAllWaypointsRoutes());
  EXPECT_FALSE(T_NAV_bBackupAllWaypointsRoutes());
  std::strcpy(slot(w).sName, "Changed");
  const U16 extra = addWaypoint("Extra", 20);
  EXPECT_TRUE(T_NAV_bRestoreAllWaypointsRoutes());
  EXPECT_STREQ(slot(w).sName, "Mine");
  EXPECT_EQ(slot(extra).u8Status, WP_STATUS_FREE);
  EXPECT_FALSE(T_NAV_bRestoreAllWaypointsRoutes());
}

}  // namespace
