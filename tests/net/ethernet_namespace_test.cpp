// The address and readiness queries against real interfaces, inside network namespaces of the test's own: the
// alias answers when the interface has no address, and a pulled cable makes the unit not ready.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "namespaces.h"
#include "net/ethernet_address.h"
#include "net/interface_double.h"
#include "run_apart.h"
#include "settings/database.h"

namespace {

struct Seen {
  BOOLEAN bAddress = FALSE, bReady = FALSE;
  char acText[16] = "";
  U32 u32Group = 0;
};

Seen look(NetNamespaces &spaces, int n) {
  Seen seen;
  spaces.in(n, [&] {
    seen.bAddress = T_ETHERNET_vGetIPAddress(seen.acText);
    seen.bReady = T_ETHERNET_bIsAddressReady();
    T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &seen.u32Group);
  });
  return seen;
}

// The interface names are read once a process: a test before this one may have read others.
TEST_RUN_APART(EthernetNamespaces);

TEST(EthernetNamespaces, TheQueriesReadTheInterfaceThenItsAliasAndNeedARunningLink) {
  ETHERNET_DOUBLE_vUseSystemInterfaces();
  H_DATABASE_vEmptyForTest();
  NetNamespaces spaces(3);
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, "198.18.0.2")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, "169.254.7.42", "eth0:avahi")) << spaces.error();
  ASSERT_TRUE(spaces.address(2, "198.18.0.4")) << spaces.error();
  ASSERT_TRUE(spaces.address(2, "198.18.0.5", "eth0:serv")) << spaces.error();

  const struct {
    int n;
    const char *pcText;
    BOOLEAN bAddress, bReady;
    U8 au8Group[4];
  } kCases[] = {
      {0, "198.18.0.2", TRUE, TRUE, {239, 1, 0, 2}},
      {1, "169.254.7.42", TRUE, TRUE, {239, 1, 7, 42}},  // no address on eth0: the alias answers
      {2, "198.18.0.4", TRUE, TRUE, {239, 1, 0, 4}},     // the interface's own address before any label
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.n);
    const Seen seen = look(spaces, c.n);
    EXPECT_EQ(seen.bAddress, c.bAddress);
    EXPECT_STREQ(seen.acText, c.pcText);
    EXPECT_EQ(seen.bReady, c.bReady);
    EXPECT_EQ(std::memcmp(&seen.u32Group, c.au8Group, 4), 0);
  }

  // A second unit on the same end finds its own address under the label.
  U32 u32Serv = 0;
  spaces.in(2, [&] { EXPECT_TRUE(GSOCKET_bGetLocalAddress(&u32Serv, "eth0:serv")); });
  EXPECT_EQ(u32Serv, 0xC6120005u);

  // A pulled cable: the address stays, the unit is not ready, and 'IERD' says so.
  // The kernel tells the far end of the cable a moment later; the deadline only bounds a hang.
  ASSERT_TRUE(spaces.cable(0, false)) << spaces.error();
  Seen seen = look(spaces, 0);
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       seen.bReady && std::chrono::steady_clock::now() < deadline; seen = look(spaces, 0)) {
    usleep(10000);
  }
  EXPECT_TRUE(seen.bAddress);
  EXPECT_FALSE(seen.bReady);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("IERD"), 2), 0u);
  ASSERT_TRUE(spaces.cable(0, true)) << spaces.error();

  // The address gone from the interface and no alias: nothing to answer.
  ASSERT_TRUE(spaces.removeAddress(1, "169.254.7.42")) << spaces.error();
  seen = look(spaces, 1);
  EXPECT_FALSE(seen.bAddress);
  EXPECT_FALSE(seen.bReady);
}

}  // namespace
