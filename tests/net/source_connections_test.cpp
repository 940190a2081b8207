// The source connections read a server's address and port from a directory item.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "net/source_connections.h"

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

}  // namespace
