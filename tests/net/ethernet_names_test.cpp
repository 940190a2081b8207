// Names in settings keys, the default unit name, two-line splitting and the model names.
#include <gtest/gtest.h>

#include <string>

#include "net/ethernet_names.h"
#include "settings/database.h"

namespace {

class EthernetNames : public ::testing::Test {
 protected:
  void SetUp() override { H_DATABASE_vEmptyForTest(); }
  static U32 key(const char (&acKey)[5]) { return H_DATABASE_u32ValidOr(FCID(acKey), 0xDEADBEEF); }
};

TEST_F(EthernetNames, ANameGoesFourCharactersToAKeyAndReadsBack) {
  const struct {
    const char *pcName;
    U32 au32[3];
    const char *pcBack;
  } kCases[] = {
      {"AB", {0x41420000, 0, 0}, "AB"},
      {"ABCDEFGHIJKL", {0x41424344, 0x45464748, 0x494A4B4C}, "ABCDEFGHIJKL"},
      {"ABCDEFGHIJKLMNOP", {0x41424344, 0x45464748, 0x494A4B4C}, "ABCDEFGHIJKL"},
      {"", {0, 0, 0}, ""},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    T_ETHERNET_vSaveUnitName(c.pcName, P_NORMAL, THIS_UNIT_NAME);
    EXPECT_EQ(key("SUN0"), c.au32[0]);
    EXPECT_EQ(key("SUN1"), c.au32[1]);
    EXPECT_EQ(key("SUN2"), c.au32[2]);
    char acName[ETH_NAME_LENGTH + 1];
    T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
    EXPECT_STREQ(acName, c.pcBack);
  }
  // Each kept name has its own prefix; keys never written read as an empty name.
  T_ETHERNET_vSaveUnitName("GPS1", P_NORMAL, GPS_SOURCE_NAME);
  EXPECT_EQ(key("SGN0"), 0x47505331u);
  char acName[ETH_NAME_LENGTH + 1] = "x";
  T_ETHERNET_vGetUnitName(acName, TEMP3_SOURCE_NAME);
  EXPECT_STREQ(acName, "");
}

TEST_F(EthernetNames, TheDefaultNameIsMadeOfTheSerialNumbersAndYieldsToAUsersName) {
  H_DATABASE_bUpdateValueU32(FCID("SEDU"), 1234, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SEIU"), 5, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SENU"), 42, P_NORMAL);
  T_ETHERNET_vDefineKeys();
  char acName[ETH_NAME_LENGTH + 1];
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  EXPECT_STREQ(acName, "001234050042");
  EXPECT_EQ(key("SSET"), 0u);
  EXPECT_EQ(key("SSFB"), 0u);
  // A name the user saved stays.
  T_ETHERNET_vSaveUnitName("MY BOAT", P_NORMAL, THIS_UNIT_NAME);
  H_DATABASE_bUpdateValueU32(FCID("SSET"), 1, P_NORMAL);
  T_ETHERNET_vSetDefaultUnitName();
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  EXPECT_STREQ(acName, "MY BOAT");
}

TEST_F(EthernetNames, ATextSplitsAtASpaceNearItsMiddleOrStaysWhole) {
  const struct {
    const char *pcIn, *pcLine1, *pcLine2;
  } kCases[] = {
      {"NORTH WEST", "NORTH", "WEST"}, {"ABCDEFGH", "ABCDEFGH", ""},     {"A BCDEFGH", "A", "BCDEFGH"},
      {"A BCDEFG", "A BCDEFG", ""},    {"A B", "A", "B"},                {"", "", ""},
      {"AB CD", "AB", "CD"},           {"BOW STARBOARD", "BOW", "STARBOARD"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcIn);
    char acLine1[21] = "garbage", acLine2[21] = "garbage";
    T_ETHERNET_vBreakASCIIStringInTwo(c.pcIn, acLine1, acLine2);
    EXPECT_STREQ(acLine1, c.pcLine1);
    EXPECT_STREQ(acLine2, c.pcLine2);
  }
}

TEST_F(EthernetNames, ModelsBeyondTheTableAreUnknown) {
  EXPECT_STRNE(T_ETHERNET_vGetModelFromEnum(70), "Unknown");
  for (U32 u32 : {71u, 72u, 0xFFFFFFFFu}) EXPECT_STREQ(T_ETHERNET_vGetModelFromEnum(u32), "Unknown");
}

}  // namespace
