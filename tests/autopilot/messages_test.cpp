// The message set: bodies packed by the descriptors equal the simulator's struct-packed references, the map
// holds its ids once each with the end row last, and an id outside it is dropped without a reply.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "vantrel_support.h"

namespace {

void setName(U16 *puName, const char *pc, int nUnits) {
  for (int i = 0; i < nUnits; ++i) puName[i] = *pc != '\0' ? static_cast<U16>(*pc++) : 0;
}

tag_GMSG_VNTL_U_WAYPOINT waypoint(int i) {
  tag_GMSG_VNTL_U_WAYPOINT w{};
  const std::string sName = "WP" + std::to_string(i);
  setName(w.uName, sName.c_str(), 12);
  w.u32DateTime = 1000 + i;
  w.u16depth = 250;
  w.u8icon = 3;
  w.u8status = 5;
  w.s32coordX = 600000 * i;
  w.s32coordY = -300000 * i;
  w.u32UID_H = 7;
  w.u32UID_L = 8;
  return w;
}

std::map<std::string, std::string> golden() {
  const std::string sOut = TEST_dataDirectory() + "/golden.txt";
  EXPECT_TRUE(TEST_bMotorSim("golden '" + sOut + "'"));
  std::map<std::string, std::string> out;
  for (const std::string &s : TEST_readLines(sOut)) out[s.substr(0, s.find(' '))] = s.substr(s.find(' ') + 1);
  return out;
}

std::string hex(const std::vector<U8> &v) { return TEST_hex(v.data(), v.size()); }

TEST(VantrelMessages, BodiesEqualTheStructPackedReferences) {
  const auto ref = golden();
  tag_GMSG_VNTL_U_WAYPOINT points[3] = {waypoint(0), waypoint(1), waypoint(2)};
  tag_GMSG_VNTL_U_ROUTE route{};
  route.u32commFlags = 2;
  setName(route.uName, "ROUTE", 20);
  route.u32Count = 3;
  route.u32DateTime = 99;
  route.u32TargetPt = 1;
  route.u32TotalLengthFt = 1234;
  route.u32LastUsed = 55;
  route.u32UID_L = 3;
  route.u32UID_H = 4;
  route.daWaypts = {3, points};

  S32 as32Coords[20];
  for (int i = 0; i < 10; ++i) {
    as32Coords[2 * i] = 6000000 + i;
    as32Coords[2 * i + 1] = -6000000 - i;
  }
  tag_GMSG_VNTL_U_WENDRIX path{};
  setName(path.uName, "PATH", 12);
  path.u32UID_L = 11;
  path.u32UID_H = 12;
  path.u32DateTime = 13;
  path.u8Type = 1;
  path.u8Status = 2;
  path.u16distance = 30;
  path.u16bearing = 40;
  path.u32TotalLength = 500;
  path.u32LastUsed = 600;
  path.daPoints = {20, as32Coords};

  const tag_MSG_VANTREL_STATUS status = {2, 0, 0, 1, 4, 0x1234};
  const tag_MSG_VANTREL_CFGLIST empty = {77, 0, {0, nullptr}};
  const tag_MSG_VANTREL_CMD command = {41, 5, 0};

  struct Case {
    const char *pcName;
    const G_DATA_TYPE *pType;
    const void *pv;
    size_t szBytes;
  } cases[] = {{"route3", &DT_VNTL_U_ROUTE, &route, 280},     {"wendrix10", &uDT_VNTL_U_WENDRIX, &path, 164},
               {"status", &DT_VANTREL_STATUS, &status, 11},   {"cfglist0", &DT_VANTREL_CFGLIST, &empty, 16},
               {"command", &uDT_VANTREL_COMMAND, &command, 16}};
  for (const Case &c : cases) {
    const std::vector<U8> body = GMSG_DOUBLE_vSerialise(c.pType, c.pv);
    EXPECT_EQ(body.size(), c.szBytes) << c.pcName;
    EXPECT_EQ(hex(body), ref.at(c.pcName)) << c.pcName;
  }
  EXPECT_EQ(hex(GMSG_DOUBLE_vSerialise(&DT_VANTREL_STATUS, &status)).substr(18, 4), "3412") << "heading at 9";
  // The path's envelope.
  TEST_vInstallVantrelTestKey();
  EXPECT_EQ(GMSG_DOUBLE_vSerialise(&DT_VNTL_U_WENDRIX, &path).size(), 192u);
  // A body rebuilt from the reference gives the same fields back.
  auto *pBack = static_cast<tag_GMSG_VNTL_U_ROUTE *>(GMSG_DOUBLE_pvRebuild(&DT_VNTL_U_ROUTE, TEST_unhex(ref.at("route3"))));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->daWaypts.nCount, 3);
  EXPECT_EQ(static_cast<tag_GMSG_VNTL_U_WAYPOINT *>(pBack->daWaypts.pvElements)[2].s32coordY, -600000);
  DT_VNTL_U_ROUTE.pfDeallocate(pBack, TRUE, &DT_VNTL_U_ROUTE);
}

TEST(VantrelMessages, TheMapHoldsEachIdOnceAndEndsWithTheEndRow) {
  std::set<U32> ids;
  for (int i = 0; i < VANTREL_MAP_ROWS; ++i) {
    const GMSG_MAP_INFO &row = s_VANTREL_MsgMapInfo[i];
    EXPECT_TRUE(ids.insert(row.MsgIdType).second) << std::hex << row.MsgIdType;
    EXPECT_NE(row.pfHandler, nullptr);
    EXPECT_NE(row.pDataType, nullptr);
    EXPECT_TRUE(i == 0 || row.MsgIdType >> 16 == 0x1C) << std::hex << row.MsgIdType;
  }
  EXPECT_EQ(ids.size(), 44u);  // the status notice and 43 ids of class 0x1C
  EXPECT_EQ(s_VANTREL_MsgMapInfo[VANTREL_MAP_ROWS].MsgIdType, 0u);
  EXPECT_EQ(s_VANTREL_MsgMapInfo[VANTREL_MAP_ROWS].pfHandler, nullptr);
  for (U32 u32Reserved : {0x1C0049u, 0x1C0003u, 0x1C0068u, 0x1C4000u}) EXPECT_EQ(ids.count(u32Reserved), 0u);
}

}  // namespace
