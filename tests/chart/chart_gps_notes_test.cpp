// GPS notes of the chart views: the receiver and fix notes follow the receiver's items, only on changes.
#include <gtest/gtest.h>

#include "chart/view/chart_gps_notes.h"
#include "nav/alarm/nav_alarm.h"
#include "settings/database.h"

namespace {

void put(const char (&acKey)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

TEST(ChartGpsNotes, NotesFollowStateChangesOnly) {
  H_DATABASE_vEmptyForTest();
  NAV_ALARM_vResetForTest();
  T_CHART_vResetGPSState();
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  EXPECT_FALSE(T_CHART_bCheckErrorConditions(&nLat, &nLon, &fHeading));
  EXPECT_EQ(T_CHART_eGPSState(), GPS_STATE_NO_RECEIVER);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No GPS Receiver Connected");
  // No change: no new note even after the last one was replaced.
  NAV_ALARM_vResetForTest();
  EXPECT_FALSE(T_CHART_bCheckErrorConditions(&nLat, &nLon, &fHeading));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");

  put("IPFI", 1);
  EXPECT_FALSE(T_CHART_bCheckErrorConditions(&nLat, &nLon, &fHeading));
  EXPECT_EQ(T_CHART_eGPSState(), GPS_STATE_NO_FIX);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No GPS Position Fix");

  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5390000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -9830000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_TRUE(T_CHART_bCheckErrorConditions(&nLat, &nLon, &fHeading));
  EXPECT_EQ(T_CHART_eGPSState(), GPS_STATE_FIX);
  EXPECT_EQ(nLat, 5390000);
  EXPECT_EQ(nLon, -9830000);
  EXPECT_FLOAT_EQ(fHeading, 45.0f);
  EXPECT_FALSE(NAV_ALARM_bUIErrorActiveForTest());

  put("IPFI", 0);
  EXPECT_TRUE(T_CHART_bCheckErrorConditions(&nLat, &nLon, &fHeading));
  EXPECT_EQ(T_CHART_eGPSState(), GPS_STATE_NO_FIX);
}

}  // namespace
