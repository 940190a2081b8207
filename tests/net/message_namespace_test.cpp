// A typed message between two processes in network namespaces of the test's own, over the real message layer:
// one composes a unit's whole waypoint table and sends it over TCP, the other reads it whole and rebuilds the
// table, and a capture of the connection holds exactly the message, header first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "namespaces.h"
#include "net/gmsg.h"
#include "peer/waypoint_table.h"
#include "test_paths.h"

namespace {

const char *const kSender = "198.18.0.2";
const char *const kReceiver = "198.18.0.3";

// The body the serialiser gives the table in this process.
std::string serialised(const WaypointTable &table) {
  const S32 nLength = DATATYPE_nStandardSerializedLength(&table.slice, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE);
  std::string s(static_cast<size_t>(nLength > 0 ? nLength : 0), '\0');
  U8 *pu8 = reinterpret_cast<U8 *>(s.data());
  S32 nFree = nLength, nWritten = 0;
  EXPECT_EQ(DT_DYNAMIC_WAYPOINT_ARRAY_SLICE.pfSerialize(&table.slice, &pu8, &nFree, &nWritten,
                                                        &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE),
            nLength);
  return s;
}

U32 word(const std::string &s, size_t at) {
  U32 u = 0;
  std::memcpy(&u, s.data() + at, 4);
  return u;
}

TEST(MessageNamespaces, AWholeWaypointTableCrossesFromOneProcessToAnotherAndTheCaptureHoldsExactlyTheMessage) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kSender)) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kReceiver)) << spaces.error();
  // Segments of the size a cable carries: the sender's end hands the kernel no larger ones.
  ASSERT_TRUE(spaces.run(0, {"ip", "link", "set", NetNamespaces::kEnd, "gso_max_segs", "1"})) << spaces.error();
  char acDir[] = "/tmp/corvan-message-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  struct Cleanup {
    std::string sDir;
    ~Cleanup() { std::filesystem::remove_all(sDir); }
  } cleanup{sDir};

  // The whole table: a body of tens of KiB, more than two pieces of the sender and many TCP segments.
  const std::string sCount = std::to_string(NAV_WAYPOINT_SLOTS);
  const std::string sPort = std::to_string(NAV_NETWORK_PORT);
  const std::string sPeer = TEST_buildPath(CORVAN_MESSAGE_PEER_IN_BUILD);
  Capture capture(spaces, 1, sDir + "/message.pcap", "tcp port " + sPort, 0);
  ASSERT_TRUE(capture.running()) << capture.log();

  Child receiver{spaces.start(1, {sPeer, "receive", kReceiver, sPort, sCount, sDir + "/received"},
                              sDir + "/receiver.out", sDir + "/receiver.err")};
  ASSERT_GT(receiver.pid, 0) << spaces.error();
  std::string sReceiverOut;
  ASSERT_TRUE(awaitText(sDir + "/receiver.out", "peer: listening", receiver.pid, &sReceiverOut)) << sReceiverOut;

  Child sender{
      spaces.start(0, {sPeer, "send", kReceiver, sPort, sCount}, sDir + "/sender.out", sDir + "/sender.err")};
  ASSERT_GT(sender.pid, 0) << spaces.error();
  EXPECT_EQ(sender.finished(), 0) << contents(sDir + "/sender.out") << contents(sDir + "/sender.err");
  EXPECT_EQ(receiver.finished(), 0) << contents(sDir + "/receiver.out") << contents(sDir + "/receiver.err");
  EXPECT_NE(contents(sDir + "/receiver.out").find("rebuilt equal"), std::string::npos)
      << contents(sDir + "/receiver.out");
  // Nothing on their error outputs, where a sanitizer would report.
  EXPECT_EQ(contents(sDir + "/sender.err") + contents(sDir + "/receiver.err"), "");

  // What arrived: the header of a one-way slice from the sender's interface address to the receiver, and the
  // body the serialiser gives the same table here.
  const WaypointTable table(NAV_WAYPOINT_SLOTS);
  const std::string sBody = serialised(table);
  ASSERT_GT(sBody.size(), 2 * GMSG_PIECE);
  const std::string sMessage = contents(sDir + "/received");
  ASSERT_EQ(sMessage.size(), sizeof(GMSG_HEADER) + sBody.size());
  EXPECT_EQ(sMessage.substr(0, 4), "GMSG");
  // A one-way message: no token of the sender, none to reply to.
  const U32 au32Header[] = {GMSG_SIGNATURE,      GMSG_ID_NAV_RECEIVE_DATA, 0, static_cast<U32>(sBody.size()),
                            GMSG_ADDRESS_SOCKET, 0x020012C6,               NAV_NETWORK_PORT, 0, 0,
                            GMSG_ADDRESS_SOCKET, 0x030012C6,               NAV_NETWORK_PORT, 0, 0,
                            0,                   0,                        0xFFFFFFFF,       0xFFFFFFFF};
  static_assert(sizeof au32Header == sizeof(GMSG_HEADER));
  for (size_t i = 0; i < std::size(au32Header); ++i) EXPECT_EQ(word(sMessage, 4 * i), au32Header[i]) << "word " << i;
  EXPECT_EQ(sMessage.substr(sizeof(GMSG_HEADER)), sBody);

  // The connection as captured and reassembled: exactly the message, carried by many segments. Both ends
  // closed it, so its last packets are in once both closings are.
  ASSERT_TRUE(capture.awaitPackets("tcp.flags.fin == 1", 2)) << capture.log();
  size_t szSegments = 0;
  const std::string sStream = capture.clientStream(&szSegments);
  EXPECT_EQ(sStream.size(), sizeof(GMSG_HEADER) + sBody.size());
  EXPECT_TRUE(sStream == sMessage) << "the captured stream differs from the message received";
  // No segment larger than a 1,500-byte frame carries.
  EXPECT_GE(szSegments, (sStream.size() + 1459) / 1460);
  std::printf("message of %zu bytes (body %zu) in %zu segments\n", sStream.size(), sBody.size(), szSegments);
}

}  // namespace
