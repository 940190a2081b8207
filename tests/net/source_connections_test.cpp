// The source connections read a server's address and port from a directory item.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ethernet_standin.h"
#include "net/source_connections.h"
#include "sonar/transducer.h"
#include "kernel/memory.h"

namespace {

TEST(SourceConnections, AnItemsAddressAndPortAreReadAndMalformedOnesRefused) {
  const struct {
    const char *pcItem;
    bool bGood;
    U32 u32Port;
  } cases[] = {
      {"(service=client),(instance=base),(address=198.18.0.9),(port=49152),(unitname=A)", true, 49152},
      {"(service=client),(address=198.18.0.9)", false, 0},
      {"(service=client),(port=49152)", false, 0},
      {"(service=client),(address=198.18.0.300),(port=49152)", false, 0},
      {"(service=client),(address=198.18.0.9),(port=70000)", false, 0},
      {"(service=client),(address=198.18.0.9),(port=12x)", false, 0},
  };
  for (const auto &c : cases) {
    U32 u32Ip = 0, u32Port = 0;
    EXPECT_EQ(T_SLP_CLIENT_bGetServerFromMACFromItem(c.pcItem, 0, &u32Ip, &u32Port) == TRUE, c.bGood) << c.pcItem;
    if (c.bGood) {
      EXPECT_EQ(u32Ip, inet_addr("198.18.0.9"));
      EXPECT_EQ(u32Port, c.u32Port);
    }
  }
}

// The source lists follow the directory: each pass's items with their columns; a side-looking service of a unit
// with transducer 2 goes to the down-looking list; model 24 is never listed as sonar nor greyed; a sonar with no
// beam usable here is not listed; missing attributes read as 0 and "Unknown".
TEST(SourceConnections, AppearedAndVanishedItemsAddAndGreyTheSourceListEntries) {
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  ASSERT_NE(u32Beams, 0u);
  const U32 u32Bit = u32Beams & (~u32Beams + 1);  // one beam this model supports
  const std::string sBeam = std::to_string(u32Bit);
  const std::string sNoBeam = std::to_string(~u32Beams & 0xFFu);
  const std::vector<std::string> items = {
      "(service=sonar2DStream),(instance=base),(unitname=A),(unitmodel=11),(transducer=1),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:03)",
      "(service=sonarZFStream),(instance=base),(unitname=B),(unitmodel=11),(transducer=2),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:04)",
      "(service=sonarZFStream),(instance=base),(unitname=C),(unitmodel=11),(transducer=5),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:05)",
      "(service=sonar2DStream),(instance=base),(unitname=D),(unitmodel=24),(transducer=1),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:06)",
      "(service=sonar2DStream),(instance=base),(unitname=E),(unitmodel=11),(transducer=1),(transducer-beams=" +
          sNoBeam + "),(macaddress=00:0c:2d:12:00:07)",
      "(service=gpsStream),(instance=aux),(unitname=F),(unitmodel=11),(macaddress=00:0c:2d:12:00:08),(type=1),(fix=1)",
      "(service=temperatureStream),(instance=aux),(unitmodel=11),(source=1)",
      "(service=gpsStream),(instance=base),(unitname=D),(unitmodel=24),(macaddress=00:0c:2d:12:00:06),(type=0),(fix=0)",
      "(service=client),(instance=base),(unitname=G),(unitmodel=11),(macaddress=00:0c:2d:12:00:09)",
  };
  ServiceDirectoryType pDirectory = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(pDirectory, U_UTILS_strdup(s.c_str()));
  ETHERNET_STANDIN_asTakeSourceCalls();
  T_SLP_CLIENT_vUpdateMenus(pDirectory, TRUE);
  const std::vector<std::string> added = {
      "add A model 11 col3 1 col4 " + sBeam + " id 0x00120003 type 0",
      "add B model 11 col3 2 col4 " + sBeam + " id 0x00120004 type 1",
      "add C model 11 col3 5 col4 " + sBeam + " id 0x00120005 type 2",
      "add D model 24 col3 0 col4 0 id 0x00120006 type 5",
      "add F model 11 col3 1 col4 1 id 0x01120008 type 5",
      "add Unknown model 11 col3 1 col4 0 id 0x01000000 type 4",
  };
  EXPECT_EQ(ETHERNET_STANDIN_asTakeSourceCalls(), added);
  T_SLP_CLIENT_vUpdateMenus(pDirectory, FALSE);
  const std::vector<std::string> greyed = {
      "delete id 0x00120003 col3 1 type 0", "delete id 0x00120007 col3 1 type 0",
      "delete id 0x00120004 col3 2 type 1", "delete id 0x00120005 col3 5 type 2",
      "delete id 0x01120008 col3 1 type 5", "delete id 0x01000000 col3 1 type 4",
  };
  EXPECT_EQ(ETHERNET_STANDIN_asTakeSourceCalls(), greyed);
  U_SERVICE_DIRECTORY_vFree(pDirectory);
}

}  // namespace
