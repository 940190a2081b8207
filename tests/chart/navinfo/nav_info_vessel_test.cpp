// The vessel lines of the information window: the target's fields in order, "---" where its flag is clear.
#include "chart/info/nav_info_vessel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/u_nav.h"
#include "nmea/ais/ais_nmea.h"
#include "nmea/ais/ais_regtbl.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

class NavInfoVesselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_3D_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_RADAR, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SDST"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_NAV_INFO_vReset(P_NORMAL);
    T_NAV_INFO_vSetup(FALSE, TRUE);
  }
  void TearDown() override {
    T_NAV_INFO_vReset(P_NORMAL);
    for (MBOX box : {M_3D_HISTORY, M_RADAR}) {
      while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
    }
  }
};

std::string position(DATA_TYPE eType, double d) {
  char ac[40] = "";
  U_NAV_vFormatPosition(eType, d, ac, F_DD_MM_MMM, 0, IPS_SPACE);
  return ac;
}

TEST_F(NavInfoVesselTest, FieldsInOrderWithDashesForInvalidOnes) {
  ais_DeviceInfo target{};
  aisTargetINFO &t = target.aisInfo;
  t.MMSI = 244000001;
  std::snprintf(reinterpret_cast<char *>(t.Name), sizeof t.Name, "NOORDZEE");
  t.ShipType = 30;
  t.ShipDimension = {20, 5, 3, 4};
  t.Sog = 7.5;
  t.Cog = 181.25;
  t.Latitude = 52.5;
  t.Longitude = 4.25;
  t.PosAccuracy = LOWER_TEN_METERS;
  t.Rot = {2.5, TRUE};
  t.TrueHeading = 180;
  t.NavStatus = ENGAGED_IN_FISHING;
  t.TCPA = 12.5;
  t.TimeStamp_UTCsec = 17;
  target.ReceiveLastTime = 1781524830;  // 12:00:30
  for (int n : {MMSI_FLAG_INDEX, NAME_FLAG_INDEX, SHIPTYPE_FLAG_INDEX, SHIPDIM_FLAG_INDEX, SOG_FLAG_INDEX,
                SHIPPOS_FLAG_INDEX, POSACC_FLAG_INDEX, ROT_FLAG_INDEX, NAVSTATUS_FLAG_INDEX, UTCSEC_FLAG_INDEX}) {
    t.validityFlag[n] = TRUE;
  }
  T_NAV_INFO_vFillVessel(&target);
  char acShip[128] = "";
  T_NMEA_vGetShipTypeStr(30, 0, acShip);
  const std::vector<std::string> want = {
      "Target Information",
      "Name: NOORDZEE",
      std::string("Ship type: ") + acShip,
      "Ship Dimension / vessel length: ",
      " Bow 20",
      " Stern 5",
      " Port 3",
      " Starboard 4",
      "Speed: 7.500000",
      "Course: ---",
      "Position",
      " Latitude: " + position(D_POSITION_LAT, 52.5),
      " Longitude: " + position(D_POSITION_LON, 4.25),
      "MMSI: 244000001",
      "Position Accuracy: Lower Ten",  // wider than the window: wrapped
      "Meters",
      "Rotation:   2.50\xBA Right",
      "Heading True: ---",
      "Navigation Status: Engaged In",
      "Fishing",
      "TCPA: 12.500000",
      "IMO: ---",
      std::string("Registration: ") + GetRegInfoFromMMSI(244000001),
      "Call sign: ---",
      "Destination: ---",
      "Draught: ---",
      "Last Message: ---",
      "Time stamp: 12:00:17",
  };
  EXPECT_EQ(NAV_INFO_sSnapshot().lines, want);
}

TEST_F(NavInfoVesselTest, AnEmptyNameAndInvalidDimensionsShowDashes) {
  ais_DeviceInfo target{};
  target.aisInfo.validityFlag[NAME_FLAG_INDEX] = TRUE;
  target.aisInfo.NavStatus = UNDER_WAY_SAILING;
  target.aisInfo.validityFlag[NAVSTATUS_FLAG_INDEX] = TRUE;
  T_NAV_INFO_vFillVessel(&target);
  const std::vector<std::string> lines = NAV_INFO_sSnapshot().lines;
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Name: ---");
  EXPECT_EQ(lines[3], "Ship Dimension / vessel length:");  // wrapped before the dashes
  EXPECT_EQ(lines[4], "---");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Navigation Status: ---"), lines.end());
}

}  // namespace
