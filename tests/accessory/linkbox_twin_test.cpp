// The link-box twin played by the test as two units, with this unit's frame and register code: what one unit
// writes into its half of the depth block the other reads in its remote half, the value straight across, and the
// other endpoint's attention bits ask for it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "linkbox_twin.h"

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

TEST_F(LinkBoxRegisters, TheStoreIsSharedAndCountsItsChanges) {
  const std::vector<U16> before = readRegisters(0, 48, 2);
  writeRegisters(1, 0x1000, {7, 8});
  EXPECT_EQ(readRegisters(0, 0x1000, 2), (std::vector<U16>{7, 8}));
  const std::vector<U16> after = readRegisters(0, 48, 2);
  EXPECT_EQ(GW_REGS_u32Get32(after.data()), GW_REGS_u32Get32(before.data()) + 1);
  EXPECT_EQ(readRegisters(0, GW_REG_ATTENTION, 1)[0] & GW_ATTN_STORAGE_STATUS, GW_ATTN_STORAGE_STATUS);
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
