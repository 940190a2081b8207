// The link-box twin played by the test as two units, with this unit's frame and register code: what one unit
// writes into its half of the depth block the other reads in its remote half, the value straight across, and the
// other endpoint's attention bits ask for it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/gateway_nav_tracked.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "linkbox_twin.h"
#include "navdata/records/nav_hash.h"

namespace {

class LinkBoxRegisters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
    ASSERT_TRUE(m_twin.ready()) << m_twin.out();
    for (int i = 0; i < 2; ++i) {
      m_apEndpoint[i] = std::make_unique<LinkBoxEndpoint>(m_twin.pty(i));
      ASSERT_TRUE(m_apEndpoint[i]->ready());
    }
  }
  std::vector<U8> transact(int nEndpoint, const std::vector<U8> &request) { return m_apEndpoint[nEndpoint]->transact(request); }
  void writeRegisters(int nEndpoint, U16 u16First, const std::vector<U16> &values) {
    m_apEndpoint[nEndpoint]->writeRegisters(u16First, values);
  }
  std::vector<U16> readRegisters(int nEndpoint, U16 u16First, U16 u16Count) {
    return m_apEndpoint[nEndpoint]->readRegisters(u16First, u16Count);
  }

  LinkBoxTwin m_twin;
  std::unique_ptr<LinkBoxEndpoint> m_apEndpoint[2];
};

TEST_F(LinkBoxRegisters, OneUnitsOwnHalfIsTheOthersRemoteHalfAndTheValuePassesStraightAcross) {
  // Unit 1 owns the depth: alarm 10 m cancelled, depth 0x42C8 0x0000; unit 2 sets its remote-depth alarm 12 m.
  GATEWAY_ALARM_BLOCK own{};
  own.u16OwnState = ALARM_MANUALLY_CANCELLED;
  own.fOwnAlarm = 10.0f;
  U16 au16Block[GW_ALARM_BLOCK_REGISTERS];
  GW_REGS_vEncodeAlarmBlock(&own, au16Block);
  writeRegisters(0, GW_REG_DEPTH, {au16Block[0], au16Block[1], au16Block[2]});
  writeRegisters(0, GW_REG_DEPTH + 3, {0x42C8, 0x0000});
  U16 au16Remote[2];
  GW_REGS_vPutFloat(au16Remote, 12.0f);
  writeRegisters(1, GW_REG_DEPTH + 5, {au16Remote[0], au16Remote[1]});

  const std::vector<U16> seenBy2 = readRegisters(1, GW_REG_DEPTH, GW_ALARM_BLOCK_REGISTERS);
  const GATEWAY_ALARM_BLOCK at2 = GW_REGS_DecodeAlarmBlock(seenBy2.data());
  EXPECT_EQ(at2.fValue, 100.0f);
  EXPECT_EQ(at2.fRemoteAlarm, 10.0f);  // 801-802 of unit 1 at 805-806
  EXPECT_EQ(at2.u16RemoteState, ALARM_MANUALLY_CANCELLED);
  EXPECT_EQ(at2.fOwnAlarm, 0.0f);
  const GATEWAY_ALARM_BLOCK at1 = GW_REGS_DecodeAlarmBlock(readRegisters(0, GW_REG_DEPTH, GW_ALARM_BLOCK_REGISTERS).data());
  EXPECT_EQ(at1.fOwnAlarm, 12.0f);  // 805-806 of unit 2 at 801-802
  EXPECT_EQ(at1.fValue, 0.0f);      // a unit's own writes are not read back

  // Unit 2 is asked to read the changed and cancelled remote alarm (depth attention 0x20, 0x40), unit 1 its own
  // changed alarm (0x01); register 4 carries the depth bit and the pending bit until they are cleared.
  EXPECT_EQ(readRegisters(1, GW_REG_DEPTH_ATTENTION, 1)[0], 0x20 | 0x40);
  EXPECT_EQ(readRegisters(0, GW_REG_DEPTH_ATTENTION, 1)[0], 0x01);
  EXPECT_EQ(readRegisters(1, GW_REG_ATTENTION, 1)[0], 0x0801);
  writeRegisters(1, GW_REG_DEPTH_ATTENTION, {0x60});
  writeRegisters(1, GW_REG_ATTENTION, {0x0800});
  EXPECT_EQ(readRegisters(1, GW_REG_DEPTH_ATTENTION, 1)[0], 0);
  EXPECT_EQ(readRegisters(1, GW_REG_ATTENTION, 1)[0], 0);

  // A host status write announces itself at the other endpoint (0x0004) and is read there at 65.
  writeRegisters(0, GW_REG_HOST_STATUS, {0x0083});
  EXPECT_EQ(readRegisters(1, GW_REG_ATTENTION, 1)[0], 0x0005);
  EXPECT_EQ(readRegisters(1, GW_REG_HOST_STATUS, 1)[0], 0x0083);
  EXPECT_EQ(readRegisters(0, GW_REG_HOST_STATUS, 1)[0], 0);
}

WAYPOINT storeWaypoint(const char *pcName, S32 s32X) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = 3;
  w.u16Depth = 120;
  w.u32DateTime = 0x12345678;
  w.pt = POINT{s32X, -2000};
  std::memcpy(w.sName, pcName, std::strlen(pcName));
  return w;
}

// A waypoint as the new-waypoint window takes it: the record and the writer's shared and locked counts.
std::vector<U16> newWaypoint(const WAYPOINT &w) {
  std::vector<U16> regs(GW_NAV_WAYPOINT_REGISTERS);
  GW_NAV_vPutWaypoint(regs.data(), &w);
  regs.push_back(1);
  regs.push_back(0);
  return regs;
}

TEST_F(LinkBoxRegisters, TheStoreIsSharedAndCountsItsChanges) {
  const std::vector<U16> before = readRegisters(0, 48, 2);
  const WAYPOINT w = storeWaypoint("SHARED", 10);
  writeRegisters(1, GW_NAV_REG_NEW_WAYPOINT, newWaypoint(w));
  WAYPOINT seen;
  GW_NAV_vGetWaypoint(readRegisters(0, 0x1001, GW_NAV_WAYPOINT_REGISTERS).data(), &seen);
  EXPECT_EQ(std::memcmp(&seen, &w, sizeof w), 0);
  writeRegisters(0, 0x1001, {1});  // the first of the sync list removed
  EXPECT_EQ(readRegisters(0, 50, 1)[0], 0);
  const std::vector<U16> after = readRegisters(0, 48, 2);
  EXPECT_EQ(GW_REGS_u32Get32(after.data()), GW_REGS_u32Get32(before.data()) + 2);
  EXPECT_EQ(readRegisters(0, GW_REG_ATTENTION, 1)[0] & GW_ATTN_STORAGE_STATUS, GW_ATTN_STORAGE_STATUS);
}

// The store as a run reads it: slots in use, hashes equal to this unit's store hashes, the sync list in slot
// order, and the tracking flags and link-side counts of changes made while tracking.
TEST_F(LinkBoxRegisters, TheStoresHashesAndTrackingFlagsAreTheOnesARunCompares) {
  const WAYPOINT a = storeWaypoint("ALPHA", 1), b = storeWaypoint("BRAVO", 2), c = storeWaypoint("CHARLIE", 3);
  for (const WAYPOINT *p : {&a, &b}) writeRegisters(1, GW_NAV_REG_NEW_WAYPOINT, newWaypoint(*p));
  writeRegisters(1, GW_NAV_REG_NEW_WAYPOINT, newWaypoint(a));  // an equal one is held once

  // A route over both: its points become the box's slots 0 and 1.
  ROUTE r{};
  r.nCount = 2;
  r.u32DateTime = 77;
  std::memcpy(r.sName, "HARBOUR", 7);
  NAV_pWaypointTable()[0][0] = a;
  NAV_pWaypointTable()[0][1] = b;
  r.anWaypoint[0] = 0;
  r.anWaypoint[1] = 1;
  ROUTE_MULTI_MESSAGE out;
  GW_NAV_vStartRoute(&out, GW_ROUTE_PLAIN, FALSE, nullptr, &r);
  do {
    U16 au16[93];
    const int nCount = GW_NAV_nBuildRoutePart(&out, GW_ROUTE_PLAIN, au16);
    writeRegisters(1, static_cast<U16>(GW_NAV_WIN_NEW_ROUTE + out.u16Message_Number), std::vector<U16>(au16, au16 + nCount));
  } while (!GW_NAV_bAdvanceRoute(&out, GW_ROUTE_PLAIN));
  std::memset(NAV_pWaypointTable(), 0, sizeof(WAYPOINT) * 2);

  EXPECT_EQ(readRegisters(0, 50, 8), (std::vector<U16>{2, 1, 0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(readRegisters(0, 0x6000, 3),
            (std::vector<U16>{T_NAV_TWR_u16HashWaypoint(&a), T_NAV_TWR_u16HashWaypoint(&b), 0}));
  EXPECT_EQ(readRegisters(0, 0x6F00, 1)[0], T_NAV_TWR_u16HashRoute(&r));
  ROUTE_MULTI_MESSAGE in;
  GW_NAV_vStartRoute(&in, GW_ROUTE_PLAIN, FALSE, nullptr, nullptr);
  GW_PART_RESULT eRead = GW_PART_MORE;
  GW_NAV_CLOSING closing{};
  while (eRead == GW_PART_MORE) {
    const int nRead = GW_NAV_nPartRegisters(&in, GW_ROUTE_PLAIN, TRUE);
    const std::vector<U16> part =
        readRegisters(0, static_cast<U16>(0x2000 + 32 + in.u16Message_Number), static_cast<U16>(nRead));
    eRead = GW_NAV_eTakeRoutePart(&in, GW_ROUTE_PLAIN, part.data(), nRead,
                                  [](WAYPOINT *p, void *) { return static_cast<U16>(p->pt.x - 1); }, nullptr, &closing);
  }
  ASSERT_EQ(eRead, GW_PART_CLOSED);
  EXPECT_EQ(T_NAV_TWR_u16HashRoute(&in.tNew_Route), T_NAV_TWR_u16HashRoute(&r));
  EXPECT_EQ(closing.u16HeldWaypoints, 2);

  writeRegisters(0, GW_NAV_REG_SYNC_COMMAND, {NDC_START_SYNC_TRACKING});
  writeRegisters(1, GW_NAV_REG_NEW_WAYPOINT, newWaypoint(c));
  writeRegisters(0, 0x3000, {0});  // slot 0 removed by its slot number
  EXPECT_EQ(readRegisters(0, 0x5000, 4), (std::vector<U16>{TRACK_DELETED, TRACK_HELD, TRACK_WRITTEN, TRACK_EMPTY}));
  EXPECT_EQ(readRegisters(0, 0x5F00, 1)[0], TRACK_HELD);
  WAYPOINT gone;
  GW_NAV_vGetWaypoint(readRegisters(0, 0x3000, GW_NAV_WAYPOINT_REGISTERS).data(), &gone);
  EXPECT_STREQ(gone.sName, "ALPHA");  // a slot freed while tracking still tells what it held
  GW_NAV_vGetWaypoint(readRegisters(0, 0x1001, GW_NAV_WAYPOINT_REGISTERS).data(), &gone);
  EXPECT_STREQ(gone.sName, "BRAVO");
  writeRegisters(0, GW_NAV_REG_SYNC_COMMAND, {NDC_STOP_SYNC_TRACKING});
  EXPECT_EQ(readRegisters(0, 58, 4), (std::vector<U16>{1, 0, 1, 0}));
  EXPECT_EQ(readRegisters(0, 0x6000, 1)[0], 0);
  ASSERT_TRUE(m_twin.command("store"));
  EXPECT_EQ(m_twin.lines({"store waypoints"}).back(),
            "store waypoints " + std::to_string(T_NAV_TWR_u16HashWaypoint(&b)) + "," +
                std::to_string(T_NAV_TWR_u16HashWaypoint(&c)) + " routes " + std::to_string(T_NAV_TWR_u16HashRoute(&r)));
}

TEST_F(LinkBoxRegisters, AnEndpointAnswersBusyWithAnExceptionOrAsUsualAsItIsTold) {
  const std::vector<U8> readType = {GATEWAY_ADDRESS, 3, 0, 0, 0, 3};
  for (const auto &[pcCommand, nCode] : {std::pair{"B busy", 6}, std::pair{"B exception 2", 2}}) {
    SCOPED_TRACE(pcCommand);
    ASSERT_TRUE(m_twin.command(pcCommand));
    const std::vector<U8> reply = transact(1, readType);
    EXPECT_EQ(reply, (std::vector<U8>{GATEWAY_ADDRESS, 0x83, static_cast<U8>(nCode)}));
    EXPECT_EQ(readRegisters(0, 0, 3), (std::vector<U16>{0, 1, 4900}));  // the other endpoint answers as usual
  }
  ASSERT_TRUE(m_twin.command("B normal"));
  ASSERT_TRUE(m_twin.command("version 4899"));
  const std::vector<U8> reply = transact(1, readType);
  ASSERT_EQ(reply.size(), 9u);
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(reply.data(), 0), 1);  // unit 2's endpoint
  EXPECT_EQ(U_ACCESSORY_vExtractRegister(reply.data(), 2), 4899);
}

TEST_F(LinkBoxRegisters, AWaypointAndARouteCrossInTheBoxsReadLayout) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.pt = POINT{1000, -2000};
  std::memcpy(w.sName, "CROSSING", 8);
  std::vector<U16> regs(GW_NAV_WAYPOINT_REGISTERS);
  GW_NAV_vPutWaypoint(regs.data(), &w);
  regs.push_back(3);  // unit 1's shared and locked waypoints
  regs.push_back(4);
  writeRegisters(0, 369, regs);
  EXPECT_EQ(readRegisters(1, GW_REG_NAVDATA_ATTENTION, 1)[0], 0x0001);
  EXPECT_EQ(readRegisters(1, GW_REG_ATTENTION, 1)[0], 0x0101);
  const std::vector<U16> window = readRegisters(1, 369, 20);
  GW_NAV_WAYPOINT_WINDOW win;
  ASSERT_TRUE(GW_NAV_bTakeWaypointWindow(20, window.data(), 20, &win));
  EXPECT_EQ(win.u16HeldWaypoints, 1);
  EXPECT_EQ(win.u16OtherShared, 3);
  EXPECT_EQ(win.u16OtherLocked, 4);
  EXPECT_EQ(std::memcmp(&win.tWaypoint, &w, sizeof w), 0);
  writeRegisters(1, GW_REG_NAVDATA_ATTENTION, {0x0001});
  EXPECT_EQ(readRegisters(1, GW_REG_NAVDATA_ATTENTION, 1)[0], 0);

  // A route of 7 points: header, parts of 6 and 1 points, closing part; the reader finds the same points.
  ROUTE r{};
  r.nCount = 7;
  r.u32DateTime = 1234;
  std::memcpy(r.sName, "LAKE TOUR", 9);
  for (U16 i = 0; i < 7; ++i) {
    NAV_pWaypointTable()[0][i] = w;
    NAV_pWaypointTable()[0][i].pt.x = i;
    r.anWaypoint[i] = i;
  }
  ROUTE_MULTI_MESSAGE out;
  GW_NAV_vStartRoute(&out, GW_ROUTE_PLAIN, FALSE, nullptr, &r);
  ROUTE_MULTI_MESSAGE in;
  GW_NAV_vStartRoute(&in, GW_ROUTE_PLAIN, FALSE, nullptr, nullptr);
  GW_PART_RESULT eRead = GW_PART_MORE;
  GW_NAV_CLOSING closing{};
  std::vector<S32> placed;
  for (int nPart = 0; nPart < 5 && eRead == GW_PART_MORE; ++nPart) {
    U16 au16[93];
    const int nCount = GW_NAV_nBuildRoutePart(&out, GW_ROUTE_PLAIN, au16);
    writeRegisters(0, static_cast<U16>(GW_NAV_WIN_NEW_ROUTE + out.u16Message_Number), std::vector<U16>(au16, au16 + nCount));
    GW_NAV_bAdvanceRoute(&out, GW_ROUTE_PLAIN);
    const int nRead = GW_NAV_nPartRegisters(&in, GW_ROUTE_PLAIN, TRUE);
    const std::vector<U16> part = readRegisters(1, static_cast<U16>(GW_NAV_WIN_NEW_ROUTE + in.u16Message_Number),
                                                static_cast<U16>(nRead));
    eRead = GW_NAV_eTakeRoutePart(&in, GW_ROUTE_PLAIN, part.data(), nRead,
                                  [](WAYPOINT *p, void *pv) {
                                    static_cast<std::vector<S32> *>(pv)->push_back(p->pt.x);
                                    return static_cast<U16>(p->pt.x);
                                  },
                                  &placed, &closing);
  }
  EXPECT_EQ(eRead, GW_PART_CLOSED);
  EXPECT_EQ(placed, (std::vector<S32>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_STREQ(in.tNew_Route.sName, "LAKE TOUR");
  EXPECT_EQ(closing.u16HeldRoutes, 1);
  EXPECT_EQ(readRegisters(1, GW_REG_NAVDATA_ATTENTION, 1)[0], 0x0100);  // raised by the closing part only
  std::memset(NAV_pWaypointTable(), 0, sizeof(WAYPOINT) * 7);
}

}  // namespace
