// The address layer over an interface double: address and alias, readiness with 'IERD', the data mode and the
// first-ready report, and the multicast groups of the unit's streams.
#include <gtest/gtest.h>

#include <cstring>

#include "net/ethernet_address.h"
#include "net/interface_double.h"
#include "settings/database.h"
#include "sonar/transducer.h"

namespace {

constexpr U32 kUnit = 0x2A07010A;  // 10.1.7.42, first octet in the lowest byte

BOOLEAN fetchBool(const char (&acKey)[5], BOOLEAN bMissing = 2) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(acKey), &b, &bValid, nullptr) ? b : bMissing;
}

class EthernetAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    T_ETHERNET_vResetState();
  }
  void TearDown() override {
    ETHERNET_DOUBLE_vUseSystemInterfaces();
    T_ETHERNET_vResetState();
  }
};

TEST_F(EthernetAddress, ReadinessNeedsARunningInterfaceWithAnAddressOnItOrItsAlias) {
  const struct {
    const char *pcWhat;
    U32 u32Address;
    BOOLEAN bRunning, bOnAlias;
    const char *pcText;  // what the address query writes
    BOOLEAN bAddress, bReady;
  } kCases[] = {
      {"address on the interface", kUnit, TRUE, FALSE, "10.1.7.42", TRUE, TRUE},
      {"address only on the alias", 0x0501FEA9, TRUE, TRUE, "169.254.1.5", TRUE, TRUE},
      {"address but not running", kUnit, FALSE, FALSE, "10.1.7.42", TRUE, FALSE},
      {"running without address", 0, TRUE, FALSE, "0.0.0.0", FALSE, FALSE},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    ETHERNET_DOUBLE_vSetInterface(c.u32Address, c.bRunning, c.bOnAlias);
    char acText[16] = "x";
    EXPECT_EQ(T_ETHERNET_vGetIPAddress(acText), c.bAddress);
    EXPECT_STREQ(acText, c.pcText);
    EXPECT_EQ(T_ETHERNET_bIsAddressReady(), c.bReady);
    EXPECT_EQ(fetchBool("IERD"), c.bReady);
  }
}

TEST_F(EthernetAddress, LosingTheAddressWritesIerdFalseButTheDataModeStaysNetworkUntilCheckedAgain) {
  EXPECT_TRUE(T_ETHERNET_bIsSystemInStandaloneMode());
  ETHERNET_DOUBLE_vSetInterface(kUnit, TRUE, FALSE);
  EXPECT_TRUE(T_ETHERNET_bIsAddressReady());
  EXPECT_FALSE(T_ETHERNET_bIsSystemInStandaloneMode());
  ETHERNET_DOUBLE_vSetInterface(0, TRUE, FALSE);
  EXPECT_FALSE(T_ETHERNET_bIsAddressReady());
  EXPECT_EQ(fetchBool("IERD"), FALSE);
  EXPECT_FALSE(T_ETHERNET_bIsSystemInStandaloneMode());
  T_ETHERNET_vCheckSystemDataMode();
  EXPECT_TRUE(T_ETHERNET_bIsSystemInStandaloneMode());
  EXPECT_FALSE(T_ETHERNET_bIsSystemInNetworkMode());
}

TEST_F(EthernetAddress, TheFirstReadyReportMarksTheNetworkFoundOnlyOnATestedUnitOutsideTheInlineTest) {
  const struct {
    const char *pcWhat;
    int nSITP;  // -1 absent
    U32 u32State;
    BOOLEAN bFound;  // 'SFEF' written true
  } kCases[] = {
      {"tested unit", 1, 3, TRUE},
      {"inline test", 1, 9, FALSE},
      {"not tested", 0, 3, FALSE},
      {"test flag absent", -1, 3, FALSE},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    H_DATABASE_vEmptyForTest();
    T_ETHERNET_vResetState();
    if (c.nSITP >= 0) H_DATABASE_bUpdateValueBoolean(FCID("SITP"), c.nSITP != 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), c.u32State, P_NORMAL);
    T_ETHERNET_vAddressReady(TRUE);
    EXPECT_EQ(fetchBool("IERD"), TRUE);
    EXPECT_EQ(fetchBool("SFEF"), c.bFound ? TRUE : 2);
    // Once found, later reports change only 'IERD'.
    H_DATABASE_vDeleteEntry(FCID("SFEF"));
    T_ETHERNET_vAddressReady(FALSE);
    EXPECT_EQ(fetchBool("IERD"), FALSE);
    T_ETHERNET_vAddressReady(TRUE);
    EXPECT_EQ(fetchBool("SFEF"), 2);
  }
}

TEST_F(EthernetAddress, InterfaceUpAndRemovalFollowInIeif) {
  T_ETHERNET_vRemoveInterface();
  EXPECT_EQ(fetchBool("IEIF"), 2);  // never up: nothing written
  T_ETHERNET_vInterfaceUp();
  EXPECT_EQ(fetchBool("IEIF"), TRUE);
  T_ETHERNET_vRemoveInterface();
  EXPECT_EQ(fetchBool("IEIF"), FALSE);
}

TEST_F(EthernetAddress, EachStreamHasItsGroupFromTheLastTwoOctetsOfTheUnitsAddress) {
  ETHERNET_DOUBLE_vSetInterface(kUnit, TRUE, FALSE);
  const struct {
    U32 u32Source;
    U8 u8X;
  } kCases[] = {{SONAR_SOURCE_2D, 0}, {SONAR_SOURCE_ZP, 2}, {SONAR_SOURCE_ZF, 2}, {SONAR_SOURCE_360, 4},
                {RADAR_SOURCE, 1},    {TEMP_SOURCE, 9},     {GPS_SOURCE, 9},      {INVALID_SOURCE, 9}, {200, 9}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32Source);
    U32 u32Group = 1;
    T_ETHERNET_vGetMulticastIpAddress(c.u32Source, &u32Group);
    U8 au8[4];
    std::memcpy(au8, &u32Group, 4);
    EXPECT_EQ(au8[0], 239);
    EXPECT_EQ(au8[1], c.u8X);
    EXPECT_EQ(au8[2], 7);
    EXPECT_EQ(au8[3], 42);
  }
}

TEST_F(EthernetAddress, DynamicAddressAndFirstStartAreWrittenToTheirKeys) {
  EXPECT_FALSE(T_ETHERNET_bIsDynamic());
  H_DATABASE_bUpdateValueBoolean(FCID("SIPD"), TRUE, P_NORMAL);
  EXPECT_TRUE(T_ETHERNET_bIsDynamic());
  T_ETHERNET_vUpdateDynamicAddress(0x0A01072A, 0xFFFFFF00, 0x0A010701);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SIPA"), 0), 0x0A01072Au);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SIPM"), 0), 0xFFFFFF00u);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SIPG"), 0), 0x0A010701u);
  T_ETHERNET_vFirstStart();
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SSFB"), 0), 0x13u);
}

}  // namespace
