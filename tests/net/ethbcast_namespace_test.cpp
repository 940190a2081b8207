// The broadcast receiver fed by the gateway script inside namespaces of the test's own: whole datagrams are
// stored, damaged ones dropped, and the wire carries 96-byte datagrams between the two tags.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "ethbcast_datagram.h"
#include "namespaces.h"
#include "net/ethbcast.h"
#include "net/interface_double.h"
#include "settings/database.h"
#include "test_paths.h"

namespace {

const char *const kSource = "GATEWAY\nPVK,SPD2000,Instance 0\n1011020060";

// The stored ground-truth speed once it reads the value (the deadline only bounds a hang).
U32 awaitSpeed(U32 u32Value) {
  DB_DATA_TYPE value = {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (DataMgr_bGetData(DI_SPEED_THROUGH_WATER, &value, nullptr) && value.u32Val == u32Value) break;
    usleep(10000);
  }
  return value.u32Val;
}

TEST(EthbcastNamespaces, TheGatewaysWholeDatagramsAreStoredAndDamagedOnesDropped) {
  ETHERNET_DOUBLE_vUseSystemInterfaces();
  H_DATABASE_vEmptyForTest();
  n2kStoreReset();
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, "198.18.0.2")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, "198.18.0.3")) << spaces.error();
  // The limited broadcast leaves through the namespace's only end.
  ASSERT_TRUE(spaces.run(1, {"ip", "route", "add", "default", "dev", NetNamespaces::kEnd})) << spaces.error();

  int nSocket = -1;
  spaces.in(0, [&] { nSocket = T_ETHBCAST_nOpenReceiver(); });
  ASSERT_GE(nSocket, 0);
  std::thread receiver([nSocket] { T_ETHBCAST_vReceiveUntilError(nSocket); });
  struct Stop {
    int nSocket;
    std::thread &thread;
    ~Stop() {
      shutdown(nSocket, SHUT_RDWR);
      thread.join();
    }
  } stop{nSocket, receiver};

  char acDir[] = "/tmp/ethbcast-namespaces-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sFile = std::string(acDir) + "/capture.pcap";
  CaptureFolder folder{acDir, sFile};
  Capture capture(spaces, 0, sFile, "udp port 60000", 0);
  ASSERT_TRUE(capture.running()) << "tshark does not capture: " << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 1, "198.18.0.2", ETHBCAST_PORT)) << capture.log();

  const std::string sScript = TEST_sourcePath("tests/net/gateway.py");
  ASSERT_TRUE(spaces.run(1, {"/usr/bin/python3", sScript, "--id", "1", "--value", "12", "--type", "30", "--source",
                             kSource, "--damage", "none,byte,short95,short28,endtag,heartbeat,id334"}))
      << spaces.error();
  // A last whole one: stored once everything sent before it was handled.
  ASSERT_TRUE(spaces.run(1, {"/usr/bin/python3", sScript, "--id", "1", "--value", "77", "--type", "30", "--source",
                             kSource}))
      << spaces.error();
  EXPECT_EQ(awaitSpeed(77), 77u);
  // One speed sender beside "None": no damaged description made a second; the heartbeat made none.
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceSpeed), 2u);
  EXPECT_TRUE(NMEA2kSource_bIsNMEA2kGatewayConnected());

  // A broadcast of 256 bytes leaves the other namespace; the receiver drops it.
  std::vector<U8> a256(256, 0x5A);
  BOOLEAN bSent = FALSE, bNotReady = TRUE;
  spaces.in(1, [&] {
    bNotReady = T_ETHBCAST_bBroadcastData(a256.data(), 256, ETHBCAST_PORT);
    T_ETHBCAST_vOpenBroadcast();
    bSent = T_ETHBCAST_bBroadcastData(a256.data(), 256, ETHBCAST_PORT);
    EXPECT_FALSE(T_ETHBCAST_bBroadcastData(a256.data(), 0, ETHBCAST_PORT));
    EXPECT_FALSE(T_ETHBCAST_bBroadcastData(nullptr, 256, ETHBCAST_PORT));
    T_ETHBCAST_vCloseBroadcast();
  });
  EXPECT_FALSE(bNotReady);
  EXPECT_TRUE(bSent);

  ASSERT_TRUE(capture.awaitPackets("udp.port==60000 && udp.length==264", 1, 30)) << capture.log();
  size_t sz96 = 0;
  for (const std::string &sLine :
       capture.read("-Y \"udp.port==60000 && udp.length==104\" -T fields -e udp.payload")) {
    ++sz96;
    ASSERT_EQ(sLine.size(), 192u) << sLine;
    EXPECT_EQ(sLine.substr(0, 8), "83804445");
    EXPECT_EQ(sLine.substr(184), "45804445");
  }
  EXPECT_EQ(sz96, 5u);  // whole, one byte changed, heartbeat, id 334, the last
  ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
  ETHERNET_DOUBLE_vUseSystemInterfaces();
}

}  // namespace
