// The navigation side's questions about the autopilot and the closeness tests that decide whether a go-to goes
// to the motor (strictly nearer than a quarter of a statute mile, 402.3368 m), and the notices to the navigation
// task.
#include <gtest/gtest.h>

#include "autopilot/nav_vantrel.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

class NavVantrel : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    NAV_vClearTables();
    drain();
  }
  void TearDown() override { drain(); }
  static void drain() {
    while (void *pv = L_MBOX_Receive(M_NAV)) {
      H_MEMORY_vFree(static_cast<NAV_VANTREL_DATA_MSG *>(pv)->pData);
      H_MEMORY_vDumpMail(pv);
    }
  }
  static void put(const char (&acKey)[5], U32 u32) { H_DATABASE_bUpdateValueU32(FCID(acKey), u32, P_NORMAL); }
  // A waypoint at a slot of the table.
  static U16 waypoint(U16 u16Slot, POINT pt) {
    T_NAV_pGetWaypoint(u16Slot)->pt = pt;
    return u16Slot;
  }
};

// On the chart library's sphere (1' = 1 NM) a Mercator metre east at the equator is a metre on the rhumb line.
TEST_F(NavVantrel, ProximityIsStrictlyWithinAQuarterStatuteMile) {
  const U16 u16Inside = waypoint(1, {402, 0});
  const U16 u16Outside = waypoint(2, {403, 0});
  EXPECT_FALSE(U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(u16Inside)) << "no boat position";
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 0, P_NORMAL);
  EXPECT_TRUE(U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(u16Inside));
  EXPECT_FALSE(U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(u16Outside));
  EXPECT_FALSE(U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(0xFFFF));

  // The path's closest point and the cursor, in metres.
  T_NAV_pGetWendrixHeader(5)->u32ClosestDTG = 402;
  EXPECT_TRUE(U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(5));
  T_NAV_pGetWendrixHeader(5)->u32ClosestDTG = 403;
  EXPECT_FALSE(U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(5));
  EXPECT_FALSE(U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(NAV_WENDRIXS)) << "no header";
  EXPECT_FALSE(U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav()) << "no cursor distance";
  for (const auto &[fMetres, bClose] : {std::pair{402.3f, true}, std::pair{402.3368f, false}}) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ICBD"), fMetres, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
    EXPECT_EQ(U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav() != FALSE, bClose) << fMetres;
  }
}

TEST_F(NavVantrel, QuestionsReadTheSettings) {
  EXPECT_FALSE(U_NAV_VANTREL_bIsVantrelNavigationEnabled());
  EXPECT_FALSE(U_NAV_VANTREL_bIsVantrelConnectedBefore());
  put("IPNE", 1);
  put("SIUF", 1);
  EXPECT_TRUE(U_NAV_VANTREL_bIsVantrelNavigationEnabled());
  EXPECT_TRUE(U_NAV_VANTREL_bIsVantrelConnectedBefore());
  put("IPNO", 1);
  for (const auto &[u32Mode, bPath] : {std::pair{0u, false}, {1u, true}, {2u, true}, {3u, false}}) {
    put("IPMD", u32Mode);
    EXPECT_EQ(U_NAV_VANTREL_bIsWendrixNavActive() != FALSE, bPath) << u32Mode;
  }
  put("IPNO", 0);
  EXPECT_FALSE(U_NAV_VANTREL_bIsWendrixNavActive());
}

TEST_F(NavVantrel, NoticesCarryTheirDataToTheNavigationTask) {
  const POINT pt = {12, -34};
  U_NAV_VANTREL_vWndxRecordPoint(&pt);
  U_NAV_VANTREL_vWndxNavReversed(TRUE, 7);
  U_NAV_VANTREL_vFollowContour_1();
  auto *pMsg = static_cast<NAV_VANTREL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->header.Cmd, CMD_ID_NAV_VANTREL);
  EXPECT_EQ(pMsg->eVnCmd, NAV_VANTREL_WNDX);
  EXPECT_EQ(pMsg->eVnSubCmd, NAV_VN_WNDX_REC_ADD_POINT);
  ASSERT_NE(pMsg->pData, &pt);
  EXPECT_EQ(static_cast<POINT *>(pMsg->pData)->y, -34);
  H_MEMORY_vFree(pMsg->pData);
  H_MEMORY_vDumpMail(pMsg);
  pMsg = static_cast<NAV_VANTREL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
  ASSERT_NE(pMsg, nullptr);
  const auto *pStart = static_cast<WNDX_NAV_START_MSG *>(pMsg->pData);
  EXPECT_EQ(pMsg->eVnSubCmd, NAV_VN_WNDX_NAV_REVERSED);
  EXPECT_EQ(pStart->pWendrix, nullptr);
  EXPECT_TRUE(pStart->bToStart);
  EXPECT_EQ(pStart->nClosestTP, 7);
  H_MEMORY_vFree(pMsg->pData);
  H_MEMORY_vDumpMail(pMsg);
  pMsg = static_cast<NAV_VANTREL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->eVnCmd, NAV_VANTREL_FTC);
  EXPECT_EQ(pMsg->eVnSubCmd, 1);
  EXPECT_EQ(pMsg->pData, nullptr);
  H_MEMORY_vDumpMail(pMsg);
}

}  // namespace
