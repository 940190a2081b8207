// Choosing, un-choosing, saving and restoring the network sources of each tab, and the defaults the unit picks
// by itself (first-start choices, temperature sensors, its own GPS).
#include "net/source_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/timer.h"
#include "n2k/nmea_adaptor.h"
#include "net/ethbcast.h"
#include "net/ethernet_names.h"
#include "net/netsource_lists.h"
#include "platform/clock.h"
#include "selection_keys.h"
#include "settings/database.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/transducer.h"
#include "run_apart.h"
#include "test_environment.h"
#include "ui/startup/startup.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U32 kOwn = 0x000002;
constexpr U32 kPeer = 0x120003;
constexpr U32 kOtherPeer = 0x120004;
constexpr U32 kKind16 = 16;

// A transducer kind this unit's 2-D and down-looking sources come from.
U32 twoDimensionalKind() {
  for (U32 k = 1; k < 64; ++k) {
    if ((S_TRANSDUCER_u32GetSonarSources(static_cast<U8>(k)) & 0x3) == 0x3 && k != kKind16) return k;
  }
  return 0;
}

NETSOURCE_ITEM *entry(U32 u32Tab, U32 u32Id) {
  for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->id == u32Id) return p;
  }
  return nullptr;
}

void addSonar(U32 u32Id, U32 u32Kind, BOOLEAN bSaved = FALSE, U32 eType = SONAR_SOURCE_2D) {
  T_ETHERNET_vAddNetSource("Peer", 11, u32Kind, 1, u32Id, eType, bSaved);
}

BOOLEAN s_abSensors[2] = {FALSE, FALSE};
BOOLEAN probe(int n) { return n >= 0 && n < 2 ? s_abSensors[n] : FALSE; }

class SourceSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHERNET_vResetSourcesForTest();
    T_ETHERNET_vResetSelectionForTest();
    T_ETHBCAST_vRestoreDefault();
    for (const char *pc : kSelectionKeys) H_DATABASE_vDeleteEntry(key(pc));
    for (const char *pc : {"SSFB", "ITMC", "SGPD", "SGPP", "SSEN", "ITXD", "SSTS", "YST1", "YST2", "YST3", "ELPM",
                           "ENPM", "GPSE", "SUN0", "SUN1", "SUN2"}) {
      H_DATABASE_vDeleteEntry(key(pc));
    }
    writeU32("SMAC", kOwn);
    writeU32("ELPM", 0);
    writeU32("ENPM", 0);
    s_abSensors[0] = s_abSensors[1] = FALSE;
    T_ETHERNET_vSetSensorProbeForTest(probe);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE);
    for (U16 n = 0; n < NUMBER_OF_SONAR_SOURCES; ++n) T_N_PING_vUpdateSonarSource(-1, n);
    U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
  }
  void TearDown() override {
    T_ETHERNET_vSetSensorProbeForTest(nullptr);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, FALSE);
  }
  // This unit's 2-D and down-looking sources from its transducer, and its identifier known.
  void ownSonar(U32 u32Kind) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SSEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    writeU32("ITXD", 1);
    writeU32("SSTS", u32Kind);
    T_ETHERNET_vSetupLocalSonarSources();
  }
};

TEST_F(SourceSelection, TheChosenEntryByKeyIsUnchosenAndWithoutAKeyNothingChanges) {
  const U32 u32Kind = twoDimensionalKind();
  ASSERT_NE(u32Kind, 0u);
  addSonar(kPeer, u32Kind);
  NETSOURCE_ITEM *p = entry(0, kPeer);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(T_ETHERNET_bSelectNetSource(0, p, FALSE));
  EXPECT_EQ(fetch("SN2D"), kPeer);
  EXPECT_EQ(fetch("S0NS"), 11u << 24 | u32Kind << 16 | 1u << 8 | SONAR_SOURCE_2D);
  EXPECT_EQ(fetch("YST1"), u32Kind);
  EXPECT_EQ(T_N_PING_u32SonarSourceId(0), kPeer);  // the ping task takes the peer's sonar
  EXPECT_EQ(T_ETHERNET_psSetupCtrl()->tabCtrl[0].u32SelectedValue, kPeer);
  // Again without a key: nothing changes.
  EXPECT_FALSE(T_ETHERNET_bSelectNetSource(0, p, FALSE));
  EXPECT_EQ(fetch("SN2D"), kPeer);
  EXPECT_TRUE(p->bSelected);
  // By key: the choice goes, and with it the network ping bit and the transducer kind.
  writeU32("ENPM", 0x3);
  EXPECT_TRUE(T_ETHERNET_bSelectNetSource(0, p, TRUE));
  EXPECT_FALSE(p->bSelected);
  EXPECT_EQ(fetch("SN2D"), NET_NONE);
  EXPECT_EQ(fetch("S0NS"), NET_NONE);
  EXPECT_EQ(fetch("YST1"), 0u);
  EXPECT_EQ(fetch("ENPM"), 0x2u);
  EXPECT_EQ(T_ETHERNET_psSetupCtrl()->tabCtrl[0].pSavedItem, nullptr);
  // An empty list: nothing.
  EXPECT_FALSE(T_ETHERNET_bSelectNetSource(1, p, TRUE));
}

TEST_F(SourceSelection, WhatAChoiceSavesAndWhetherThePingTaskSwitches) {
  const U32 u32Kind = twoDimensionalKind();
  const struct {
    const char *pcWhat;
    U32 u32Id, u32Kind;
    BOOLEAN bGrey, bTransducer;
    U32 u32SavedId, u32Yst1, u32PingSource, u32Elpm;
  } kCases[] = {
      {"a peer's sonar", kPeer, u32Kind, FALSE, FALSE, kPeer, u32Kind, kPeer, 0},
      {"a greyed peer's sonar is saved, not switched", kPeer, u32Kind, TRUE, FALSE, kPeer, 0, 0xFFFFFF, 0},
      {"this unit's sonar without a transducer is saved, not switched", kOwn, u32Kind, FALSE, FALSE, kOwn, u32Kind,
       0xFFFFFF, 0},
      {"this unit's sonar with a transducer switches to local", kOwn, u32Kind, FALSE, TRUE, kOwn, u32Kind, kOwn, 0x1},
      {"a peer's side-looking-only transducer is marked, nothing else", kPeer, kKind16, FALSE, FALSE, 0xDEAD, 0xDEAD,
       0xFFFFFF, 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    SetUp();
    H_DATABASE_vDeleteEntry(FCID("YST1"));
    ownSonar(u32Kind);
    T_STARTUP_vResetForTest(STATE_NORMAL_RUN, c.bTransducer);
    if (c.u32Id != kOwn) addSonar(c.u32Id, c.u32Kind, c.bGrey);
    NETSOURCE_ITEM *p = entry(0, c.u32Id);
    ASSERT_NE(p, nullptr);
    p->bGrayed = c.bGrey;
    writeU32("ELPM", 0);
    EXPECT_TRUE(T_ETHERNET_bSelectNetSource(0, p, FALSE));
    EXPECT_TRUE(p->bSelected);
    EXPECT_EQ(fetch("SN2D"), c.u32SavedId);
    EXPECT_EQ(fetch("YST1"), c.u32Yst1);
    EXPECT_EQ(T_N_PING_u32SonarSourceId(0) & 0xFFFFFF, c.u32PingSource);
    EXPECT_EQ(fetch("ELPM"), c.u32Elpm);
  }
}

TEST_F(SourceSelection, TheGpsOverrideFollowsWhoseReceiverIsChosen) {
  const std::string sN2k = "GATEWAY\nPVK,GPS3000\n1011020099 Receiver name";
  std::vector<char> acN2k(64, '\0');
  std::memcpy(acN2k.data(), sN2k.data(), sN2k.size());
  const struct {
    const char *pcWhat;
    U32 u32Model, u32Col3, u32Id;
    U32 u32Sgpp;
    BOOLEAN bN2kView;
  } kCases[] = {
      {"this unit's internal receiver", 11, 1, kOwn | 0x01000000u, 7, FALSE},
      {"this unit's external receiver", 11, 0, kOwn, 6, FALSE},
      {"another unit's receiver", 11, 0, kPeer, 4, FALSE},
      {"an NMEA 2000 receiver", NET_MODEL_NMEA2K, 255, 0, 10, TRUE},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    SetUp();
    T_ETHERNET_vSaveUnitName("Boat", P_NORMAL, THIS_UNIT_NAME);
    const char *pcName = c.u32Model == NET_MODEL_NMEA2K ? acN2k.data() : "Other";
    T_ETHERNET_vAddNetSource(pcName, c.u32Model, c.u32Col3, 1, c.u32Id, GPS_SOURCE, FALSE);
    NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(NET_GPS_TAB)->pHeadItem;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(T_ETHERNET_bSelectNetSource(static_cast<S32>(NET_GPS_TAB), p, FALSE));
    EXPECT_EQ(fetch("SGPP"), c.u32Sgpp);
    EXPECT_EQ(U_NMEA_Adaptor_bNMEA2kGPSSelected(), c.bN2kView);
    // The NMEA 2000 choice is kept in its own keys; the description word says so.
    EXPECT_EQ(fetch("SNGP"), c.bN2kView ? 0xDEADu : p->id);
    if (c.bN2kView) {
      EXPECT_EQ(fetch("SDNG"), 0xFF000108u);
    }
  }
}

TEST_F(SourceSelection, TogglingTheOnlyTemperatureChoiceOffSavesNone) {
  T_ETHERNET_vAddNetSource("Peer", 11, 0, 0, kPeer, TEMP_SOURCE, FALSE);
  NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(NET_FIRST_TEMP_TAB)->pHeadItem;
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(T_ETHERNET_bToggleNetSource(static_cast<S32>(NET_FIRST_TEMP_TAB), p));
  EXPECT_TRUE(p->bSelected);
  EXPECT_EQ(fetch("SNT1"), kPeer);
  EXPECT_TRUE(T_ETHERNET_bToggleNetSource(static_cast<S32>(NET_FIRST_TEMP_TAB), p));
  EXPECT_FALSE(p->bSelected);
  EXPECT_EQ(fetch("SNT1"), NET_NONE);
  EXPECT_EQ(fetch("ST1D"), NET_NONE);
  EXPECT_FALSE(T_ETHERNET_bToggleNetSource(static_cast<S32>(NET_GPS_TAB), p));  // an empty list
}

TEST_F(SourceSelection, BothLocalSensorsAlternateOverTheFourTemperatureTabs) {
  s_abSensors[0] = s_abSensors[1] = TRUE;
  T_ETHERNET_vSetupLocalTempSources();
  // Two more units' sensors make four tabs; each new tab gets this unit's next sensor.
  T_ETHERNET_vAddNetSource("Peer", 11, 0, 0, kPeer, TEMP_SOURCE, FALSE);
  T_ETHERNET_vAddNetSource("Peer", 11, 0, 0, kOtherPeer, TEMP_SOURCE, FALSE);
  ASSERT_EQ(T_ETHERNET_psSetupCtrl()->numTempTabs, 4);
  std::vector<U32> au32Chosen;
  for (U32 t = NET_FIRST_TEMP_TAB; t < NET_FIRST_TEMP_TAB + NET_TEMP_TABS; ++t) {
    const NETSOURCE_ITEM *pSaved = T_ETHERNET_psSetupCtrl()->tabCtrl[t].pSavedItem;
    au32Chosen.push_back(pSaved != nullptr ? pSaved->eCol3Val : 99);
  }
  EXPECT_EQ(au32Chosen, (std::vector<U32>{0, 1, 0, 1}));  // transducer, auxiliary, transducer, auxiliary
  // Slots and types beyond the tabs are refused.
  EXPECT_FALSE(T_ETHERNET_bSetNetSource(TEMP_SOURCE, 4, kPeer, 0));
  EXPECT_FALSE(T_ETHERNET_bSetDefaultLocalSource(TEMP_SOURCE, 4));
  EXPECT_FALSE(T_ETHERNET_bSetNetSource(STATUS_SOURCE, 0, kPeer, 0));
  EXPECT_TRUE(T_ETHERNET_bSetNetSource(TEMP_SOURCE, 3, kOtherPeer, 0));
  EXPECT_EQ(fetch("SNT4"), 3u << 30 | kOtherPeer);
}

TEST_F(SourceSelection, RestoringSonarPutsTheTabsSavedOnThisUnitBackOnTheTransducer) {
  const U32 u32Kind = twoDimensionalKind();
  ownSonar(u32Kind);
  T_STARTUP_vResetForTest(STATE_NORMAL_RUN, TRUE);
  addSonar(kPeer, u32Kind, FALSE, SONAR_SOURCE_ZP);
  // 2-D: nothing saved, left to the ping task; down-looking: a peer's source saved, not this unit's.
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(1, entry(1, kPeer), FALSE));
  writeU32("ELPM", 0);
  U32 u32Mask = 0xBAD;
  T_ETHERNET_vRestoreSavedSonarSource(&u32Mask);
  EXPECT_EQ(u32Mask, 0x0u);
  EXPECT_EQ(T_N_PING_u32SonarSourceId(0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(T_N_PING_u32SonarSourceId(1) & 0xFFFFFF, kPeer);
  // Saved on this unit: both come back to its transducer.
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, entry(0, kOwn), FALSE));
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(1, entry(1, kOwn), FALSE));
  writeU32("ELPM", 0);
  T_N_PING_vUpdateSonarSource(-1, 0);
  T_N_PING_vUpdateSonarSource(-1, 1);
  T_ETHERNET_vRestoreSavedSonarSource(&u32Mask);
  EXPECT_EQ(u32Mask, 0x3u);
  EXPECT_EQ(T_N_PING_u32SonarSourceId(0) & 0xFFFFFF, kOwn);
  EXPECT_EQ(T_N_PING_u32SonarSourceId(1) & 0xFFFFFF, kOwn);
}

// The first-start deadlines run on the kernel clock: the test clock, in a process of its own.
TEST_RUN_APART(SourceSelectionClock);

TEST(SourceSelectionClock, APeersFirstSourceIsChosenAtTheFirstTickAfterTwoSecondsAndTheUnitsOwnAtOnce) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  T_ETHERNET_vResetSourcesForTest();
  T_ETHERNET_vResetSelectionForTest();
  for (const char *pc : kSelectionKeys) H_DATABASE_vDeleteEntry(key(pc));
  writeU32("SMAC", kOwn);
  writeU32("SSFB", 0x13);
  const U32 u32Kind = twoDimensionalKind();
  addSonar(kPeer, u32Kind);
  EXPECT_EQ(fetch("SSFB"), 0x12u);  // the bit goes when the source is inserted
  T_ETHERNET_vFirstStartSignal();  // the Ethernet task starts its timer
  EXPECT_TRUE(T_ETHERNET_bFirstStartTimerRunning());
  for (int nTick = 1; nTick <= 2; ++nTick) {
    SCOPED_TRACE(nTick);
    EXPECT_EQ(fetch("SN2D"), 0xDEADu);
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    TIMER_vSyncForTest();
    T_ETHERNET_vFirstStartSignal();
  }
  EXPECT_EQ(fetch("SN2D"), kPeer);
  EXPECT_FALSE(T_ETHERNET_bFirstStartTimerRunning());
  // This unit's own down-looking source is chosen as it is inserted.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SSEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  writeU32("ITXD", 1);
  writeU32("SSTS", u32Kind);
  T_ETHERNET_vSetupLocalSonarSources();
  EXPECT_EQ(fetch("SNZP"), kOwn);
  EXPECT_EQ(fetch("SSFB"), 0x10u);
  T_ETHERNET_vReleaseFirstStartTimer();
}

}  // namespace
