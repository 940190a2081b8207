// The network data-source lists: matching, replacing and ordering entries, the temperature tabs, the NMEA 2000
// GPS descriptions, connected sources and the NMEA 2000 status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ethbcast_datagram.h"
#include "n2k/nmea2k_source.h"
#include "n2k/nmea_adaptor.h"
#include "net/ethbcast.h"
#include "net/source_questions.h"
#include "net/netsource_lists.h"
#include "settings/database.h"

namespace {

FOURCHARID key(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

constexpr U32 kOwn = 0x000002;
constexpr U32 kPeer = 0x120003;

void writeU32(FOURCHARID key, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(key, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

std::vector<NETSOURCE_ITEM> list(U32 u32Tab) {
  std::vector<NETSOURCE_ITEM> a(32);
  a.resize(T_ETHERNET_u32CopyList(u32Tab, a.data(), 32));
  return a;
}

std::vector<std::string> names(U32 u32Tab) {
  std::vector<std::string> as;
  for (const NETSOURCE_ITEM &e : list(u32Tab)) as.push_back(std::string(e.sourceName) + "/" + std::to_string(e.eCol3Val));
  return as;
}

void addSonar(const char *pcName, U32 u32Kind, U32 u32Id, BOOLEAN bSaved = FALSE) {
  T_ETHERNET_vAddNetSource(pcName, 11, u32Kind, 1, u32Id, SONAR_SOURCE_2D, bSaved);
}

// A 64-byte NMEA 2000 source description.
std::vector<char> description(const std::string &s, bool bEnded = true) {
  std::vector<char> ac(64, bEnded ? '\0' : 'x');
  std::memcpy(ac.data(), s.data(), std::min<size_t>(s.size(), 64));
  return ac;
}

class NetSourceLists : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHERNET_vResetSourcesForTest();
    T_ETHBCAST_vRestoreDefault();
    for (const char *pc : {"SN2D", "S0NS", "SSFB", "ITMC", "SGPD", "SGPP", "SNT1", "SNT2", "SNT3", "SNT4", "ST1D", "ST2D", "ST3D",
                           "ST4D", "SSEN", "ITXD", "SSTS"}) {
      H_DATABASE_vDeleteEntry(key(pc));
    }
    writeU32(FCID("SMAC"), kOwn);
    T_ETHERNET_vResetQuestions();
    n2kStoreReset();
    U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
  }
};

TEST_F(NetSourceLists, ASourceAnnouncedAgainIsOneEntryAndComesBackFromGrey) {
  addSonar("Alpha", 1, kPeer, TRUE);  // restored from the saved choice, not yet seen
  ASSERT_EQ(list(0).size(), 1u);
  EXPECT_TRUE(list(0)[0].bGrayed);
  addSonar("Alpha", 1, kPeer);
  addSonar("Alpha", 1, kPeer);
  ASSERT_EQ(list(0).size(), 1u);
  EXPECT_FALSE(list(0)[0].bGrayed);
  EXPECT_EQ(T_ETHERNET_psSourceList(0)->numMenuItems, 1u);
  EXPECT_TRUE(T_ETHERNET_psSetupCtrl()->tabCtrl[0].bActive);
  // Lost, then back: greyed and un-greyed in place; a source not listed only recomputes the tabs.
  T_ETHERNET_vDeleteNetSource(kPeer, 1, SONAR_SOURCE_2D);
  EXPECT_TRUE(list(0)[0].bGrayed);
  T_ETHERNET_vDeleteNetSource(0x999999, 1, SONAR_SOURCE_2D);
  addSonar("Alpha", 1, kPeer);
  EXPECT_FALSE(list(0)[0].bGrayed);
}

TEST_F(NetSourceLists, AChangedTransducerReplacesTheEntryInPlaceKeepingItsChoiceAndSavesItAgain) {
  addSonar("Alpha", 1, kPeer);
  addSonar("Beta", 1, 0x120004);
  T_ETHERNET_psSourceList(0)->pHeadItem->bSelected = TRUE;
  addSonar("Alpha", 5, kPeer);
  EXPECT_EQ(names(0), (std::vector<std::string>{"Alpha/5", "Beta/1"}));
  EXPECT_TRUE(list(0)[0].bSelected);
  // Saved again: the identifier and the description with the new transducer (model 11, kinds 5 and 1, type 0).
  U32 u32Id = 0, u32Info = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SN2D"), &u32Id, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("S0NS"), &u32Info, nullptr, nullptr));
  EXPECT_EQ(u32Id, kPeer);
  EXPECT_EQ(u32Info, 0x0B050100u);
  // Another name of the same unit's same source replaces it too.
  addSonar("Alpha2", 5, kPeer);
  EXPECT_EQ(names(0), (std::vector<std::string>{"Alpha2/5", "Beta/1"}));
}

TEST_F(NetSourceLists, NamesSortBytewiseAndEqualNamesListTheLargerThirdColumnFirst) {
  const struct {
    const char *pcName;
    U32 u32Col3, u32Id;
  } kAdds[] = {{"beta", 0, 0x10}, {"Beta", 0, 0x11}, {"Alpha", 0, 0x12}, {"Same", 0, 0x13}, {"Same", 1, 0x14},
               {"Same", 0, 0x15}, {"Zed", 1, 0x16}, {"Same", 1, 0x17}};
  for (const auto &a : kAdds) T_ETHERNET_vAddNetSource(a.pcName, 11, a.u32Col3, 0, a.u32Id, GPS_SOURCE, FALSE);
  EXPECT_EQ(names(NET_GPS_TAB), (std::vector<std::string>{"Alpha/0", "Beta/0", "Same/1", "Same/1", "Same/0",
                                                          "Same/0", "Zed/1", "beta/0"}));
  // The links run both ways.
  std::vector<std::string> asBack;
  for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(NET_GPS_TAB)->pTailItem; p != nullptr; p = p->pPrevItem) {
    asBack.insert(asBack.begin(), std::string(p->sourceName) + "/" + std::to_string(p->eCol3Val));
  }
  EXPECT_EQ(asBack, names(NET_GPS_TAB));
}

TEST_F(NetSourceLists, ATemperatureSensorIsInEveryTemperatureListWithItsSlotAndAtMostFourTabsAreOffered) {
  // Nothing listed, nothing saved: no tab, 'ITMC' untouched.
  T_ETHERNET_vDeleteNetSource(kPeer, 0, TEMP_SOURCE);
  U32 u32Count = 99;
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("ITMC"), &u32Count, nullptr, nullptr) && u32Count != 0);
  EXPECT_EQ(T_ETHERNET_psSetupCtrl()->numTempTabs, 0);
  T_ETHERNET_vAddNetSource("Peer", 11, 1, 0, 0x01000000u | kPeer, TEMP_SOURCE, FALSE);
  for (U32 k = 0; k < 4; ++k) {
    const std::vector<NETSOURCE_ITEM> a = list(NET_FIRST_TEMP_TAB + k);
    ASSERT_EQ(a.size(), 1u) << k;
    EXPECT_EQ(a[0].id, k << 30 | 0x01000000u | kPeer) << k;
    EXPECT_STREQ(a[0].col3Str, "Aux. Temperature");
  }
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ITMC"), &u32Count, nullptr, nullptr));
  EXPECT_EQ(u32Count, 1u);
  // The new tab's default: a peer's sensor is not this unit's, so nothing is chosen.
  EXPECT_FALSE(list(NET_FIRST_TEMP_TAB)[0].bSelected);
  for (U32 u32Id = 0x20; u32Id < 0x25; ++u32Id) T_ETHERNET_vAddNetSource("More", 11, 0, 0, u32Id, TEMP_SOURCE, FALSE);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ITMC"), &u32Count, nullptr, nullptr));
  EXPECT_EQ(u32Count, 4u);
  EXPECT_EQ(T_ETHERNET_psSetupCtrl()->numTempTabs, 4);
  for (U32 t = 4; t < 8; ++t) EXPECT_TRUE(T_ETHERNET_psSetupCtrl()->tabCtrl[t].bActive) << t;
}

TEST_F(NetSourceLists, NMEA2000DescriptionsNeedTwoLineFeedsAndAnEndAndTheSavedOneComesBackChosen) {
  const std::string sGood = "GATEWAY\nPVK,GPS3000\n1011020099 Receiver name";
  T_ETHERNET_vAddNetSource(description("GATEWAY\nno second line").data(), NET_MODEL_NMEA2K, 255, 1, 0, GPS_SOURCE, FALSE);
  T_ETHERNET_vAddNetSource(description(sGood, false).data(), NET_MODEL_NMEA2K, 255, 1, 0, GPS_SOURCE, FALSE);
  T_ETHERNET_vAddNetSource(description(sGood).data(), NET_MODEL_NMEA2K, 0, 1, 0, GPS_SOURCE, FALSE);
  EXPECT_TRUE(list(NET_GPS_TAB).empty());
  // The saved description: 'SGPD' and the sixteen keys.
  const std::vector<char> ac = description(sGood);
  const char *apcKeys[16] = {"SNN0", "SNN1", "SNN2", "SNN3", "SNN4", "SNN5", "SNN6", "SNN7",
                             "SNN8", "SNN9", "SNNA", "SNNB", "SNNC", "SNND", "SNNF", "SNNG"};
  for (U32 k = 0; k < 16; ++k) {
    U32 u32 = 0;
    for (U32 b = 0; b < 4; ++b) u32 |= static_cast<U32>(static_cast<U8>(ac[k * 4 + b])) << (8 * b);
    writeU32(key(apcKeys[k]), u32);
  }
  H_DATABASE_bUpdateEverythingBoolean(FCID("SGPD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_ETHERNET_vAddNetSource(ac.data(), NET_MODEL_NMEA2K, 255, 7, 0, GPS_SOURCE, TRUE);
  const std::vector<NETSOURCE_ITEM> a = list(NET_GPS_TAB);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].id, 0xFF00u);
  EXPECT_STREQ(a[0].sourceName, "1011020099 R");
  EXPECT_STREQ(a[0].modelStr, "PVK,GPS3000");
  EXPECT_STREQ(a[0].col3Str, "NMEA2K");
  EXPECT_EQ(a[0].eCol4Val, 7u);
  EXPECT_TRUE(a[0].bSelected);
  EXPECT_FALSE(a[0].bGrayed);
  U32 u32 = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SGPP"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 10u);
  EXPECT_TRUE(U_NMEA_Adaptor_bNMEA2kGPSSelected());  // the NMEA 2000 GPS is the unit's GPS now
  EXPECT_EQ(T_ETHBCAST_u32GPSCountForTest(), 1u);
  // The entry counter runs on: the next NMEA 2000 entry is 0xFF01.
  T_ETHERNET_vAddNetSource(description("GW\nM\n7 Other").data(), NET_MODEL_NMEA2K, 255, 2, 0, GPS_SOURCE, FALSE);
  EXPECT_EQ(list(NET_GPS_TAB).size(), 2u);
  EXPECT_NE(T_ETHERNET_psFindItem(NET_GPS_TAB, 0xFF01, 255), nullptr);
}

TEST_F(NetSourceLists, ConnectedSourcesLoseTheirGreyAndTheNMEA2000StatusActsOncePerChange) {
  writeU32(FCID("ITXD"), 0xFFFFFFFF);
  T_ETHERNET_vSetupLocalSonarSources();  // no transducer: nothing added, this unit's identifier known
  EXPECT_EQ(T_ETHERNET_u32LocalUniqueID(), kOwn);
  addSonar("Own", 1, kOwn, TRUE);
  addSonar("Peer", 1, kPeer, TRUE);
  T_ETHERNET_vNetsourceConnected(FCID("XXXX"), NET_NONE);
  T_ETHERNET_vNetsourceConnected(FCID("SNZP"), NET_NONE);
  for (const NETSOURCE_ITEM &e : list(0)) EXPECT_TRUE(e.bGrayed) << e.sourceName;
  T_ETHERNET_vNetsourceConnected(FCID("SN2D"), NET_NONE);
  std::vector<NETSOURCE_ITEM> a = list(0);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_FALSE(a[0].bGrayed);  // this unit's
  EXPECT_TRUE(a[1].bGrayed);
  T_ETHERNET_vNetsourceConnected(FCID("SN2D"), kPeer);
  EXPECT_FALSE(list(0)[1].bGrayed);

  T_ETHERNET_vAddNetSource(description("GW\nM\n5 Gps").data(), NET_MODEL_NMEA2K, 255, 3, 0, GPS_SOURCE, FALSE);
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(FALSE, 3);
  EXPECT_TRUE(list(NET_GPS_TAB)[0].bGrayed);
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(TRUE, 255);
  EXPECT_FALSE(list(NET_GPS_TAB)[0].bGrayed);
  T_ETHERNET_psSourceList(NET_GPS_TAB)->pHeadItem->bGrayed = TRUE;
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(TRUE, 3);  // the same status again: nothing
  EXPECT_TRUE(list(NET_GPS_TAB)[0].bGrayed);
}

TEST_F(NetSourceLists, AModelAbove70IsUnknownAndALanguageChangeKeepsChoiceAndGrey) {
  T_ETHERNET_vAddNetSource("Far", 90, 0, 2, kPeer, GPS_SOURCE, TRUE);
  std::vector<NETSOURCE_ITEM> a = list(NET_GPS_TAB);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].eModel, 71u);
  EXPECT_STREQ(a[0].modelStr, "Unknown");
  EXPECT_STREQ(a[0].col3Str, "Ext.");
  T_ETHERNET_psSourceList(NET_GPS_TAB)->pHeadItem->bSelected = TRUE;
  T_ETHERNET_vRetextNetSources();
  a = list(NET_GPS_TAB);
  EXPECT_TRUE(a[0].bSelected);
  EXPECT_TRUE(a[0].bGrayed);
  EXPECT_STREQ(a[0].col3Str, "Ext.");
}

}  // namespace
