// Two processes in network namespaces of the test's own find each other's registrations over the wire, and a
// capture of the exchange decodes as the protocol's messages without a fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "namespaces.h"
#include "test_paths.h"

namespace {

const char *const kAddress[2] = {"198.18.0.2", "198.18.0.3"};
// One registers a concrete type that the other's search for the abstract type finds.
const std::string kUrl[2] = {"service:ethacc.dravemont:1234://198.18.0.2:50001/base",
                             "service:ethacc.dravemont://198.18.0.3:50001/aux"};
const std::string kAttrs[2] = {
    "(service=ethacc),(instance=base),(address=198.18.0.2),(port=50001),(unitname=Sea Bee), (unitmodel=11),",
    "(service=ethacc),(instance=aux),(address=198.18.0.3),(port=50001),(transducer-beams=3),(transducer=1)"};
const char *const kType = "service:ethacc.dravemont";
const std::string kTypes[2] = {"service:ethacc.dravemont:1234", "service:ethacc.dravemont"};

// A started program, killed if the test leaves before it ended.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

std::vector<std::string> split(const std::string &s, char c) {
  std::vector<std::string> parts;
  std::stringstream stream(s);
  std::string part;
  while (std::getline(stream, part, c)) parts.push_back(part);
  return parts;
}

TEST(SlpNamespaces, TwoProcessesFindEachOthersRegistrationsAndTheCaptureDecodesWithoutFault) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(spaces.address(n, kAddress[n])) << spaces.error();
  char acDir[] = "/tmp/corvan-slp-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  Capture capture(spaces, 0, sDir + "/slp.pcap", "udp port 427", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  const std::string sPeer = TEST_buildPath(CORVAN_SLP_PEER_IN_BUILD);
  Child peers[2];
  std::string sOutput[2];
  for (int n = 0; n < 2; ++n) {
    // Both ask the first alone in the end: the second's request crosses the captured end.
    peers[n].pid = spaces.start(n, {sPeer, kUrl[n], kAttrs[n], kType, kAddress[0]},
                                sDir + "/out" + std::to_string(n), sDir + "/err" + std::to_string(n));
    ASSERT_GT(peers[n].pid, 0);
  }
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(awaitText(sDir + "/out" + std::to_string(n), "done\n", peers[n].pid, &sOutput[n], 60))
        << sOutput[n];
  }
  for (int n = 0; n < 2; ++n) {
    const int other = 1 - n;
    const std::vector<std::string> lines = split(sOutput[n], '\n');
    auto count = [&](const std::string &s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(count("found " + kUrl[n]), 1) << sOutput[n];
    EXPECT_EQ(count("found " + kUrl[other]), 1) << sOutput[n];
    EXPECT_EQ(count("attrs " + kAttrs[other]), 1) << sOutput[n];
    // Each type once, the own first.
    EXPECT_EQ(count("types " + kTypes[n] + "," + kTypes[other]), 1) << sOutput[n];
    EXPECT_EQ(count("asked " + kUrl[0]), 1) << sOutput[n];
    EXPECT_EQ(count("asked " + kUrl[1]), 0) << sOutput[n];
  }
  // The last packets of the exchange that cross the captured end: both type replies, and the second's search
  // asking the first alone.
  ASSERT_TRUE(capture.awaitPackets("srvloc.function == 10", 2)) << capture.log();
  ASSERT_TRUE(capture.awaitPackets("srvloc.srvreq.predicate contains \"address\"", 1)) << capture.log();
  const std::vector<std::string> verbose = capture.read("-Y srvloc -V");
  std::string sVerbose;
  for (const std::string &s : verbose) sVerbose += s + "\n";
  EXPECT_EQ(sVerbose.find("Malformed"), std::string::npos) << sVerbose;
  EXPECT_EQ(sVerbose.find("Expert Info (Error"), std::string::npos) << sVerbose;
  // Per message: function, XID, language, scope lists, lifetimes, attribute lists, predicate.
  const std::vector<std::string> fields = capture.read(
      "-Y srvloc -T fields -E separator=/t -E occurrence=a -E 'aggregator=|' -e srvloc.function -e srvloc.xid "
      "-e srvloc.langtag -e srvloc.srvreq.scopelist -e srvloc.attrreq.scopelist -e srvloc.srvtypereq.scopelist "
      "-e srvloc.url.lifetime -e srvloc.attrrply.attrlist -e srvloc.srvreq.predicate -e srvloc.url.url");
  std::map<int, int> functions;
  std::map<std::string, int> requestXids, replyXids;
  std::set<std::string> attrLists, predicates;
  for (const std::string &sLine : fields) {
    std::vector<std::string> f = split(sLine, '\t');
    f.resize(10);
    const int nFunction = std::atoi(f[0].c_str());
    ++functions[nFunction];
    EXPECT_EQ(f[2], "en") << sLine;
    if (nFunction == 1 || nFunction == 6 || nFunction == 9) {
      ++requestXids[f[1]];
      EXPECT_EQ(f[3] + f[4] + f[5], "DEFAULT") << sLine;
      if (nFunction == 1) predicates.insert(f[8]);
    } else {
      ++replyXids[f[1]];
    }
    for (const std::string &sLife : split(f[6], '|')) EXPECT_EQ(sLife, "65535") << sLine;
    if (nFunction == 7) attrLists.insert(f[7]);
  }
  EXPECT_GT(functions[1], 0);
  EXPECT_GT(functions[2], 0);
  EXPECT_GT(functions[6], 0);
  EXPECT_GT(functions[7], 0);
  EXPECT_GT(functions[9], 0);
  EXPECT_GT(functions[10], 0);
  // Every reply echoes the XID of a request.
  for (const auto &[sXid, nCount] : replyXids) EXPECT_EQ(requestXids.count(sXid), 1u) << sXid;
  EXPECT_EQ(attrLists, (std::set<std::string>{kAttrs[0], kAttrs[1]}));
  EXPECT_EQ(predicates.count(""), 1u);
  EXPECT_EQ(predicates.count("(&(instance=base)(address=198.18.0.2))"), 1u);
  std::string sErrors[2];
  for (int n = 0; n < 2; ++n) {
    std::ifstream file(sDir + "/err" + std::to_string(n));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "") << n;
  }
  std::filesystem::remove_all(sDir);
}

// Two units on one host, each with a service address of its own (the second on an alias of the host's end), are
// both found from another host: each answers from its own address, so that the requester lists them apart and
// neither takes the other's place in the previous responders.
TEST(SlpNamespaces, TwoAgentsOnOneHostAnswerFromTheirOwnAddressesAndAreBothFound) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, "198.18.0.2")) << spaces.error();
  ASSERT_TRUE(spaces.address(0, "198.18.0.4", "eth0:serv")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, "198.18.0.3")) << spaces.error();
  char acDir[] = "/tmp/corvan-slp-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  const std::string sPeer = TEST_buildPath(CORVAN_SLP_PEER_IN_BUILD);
  const std::string asUrl[3] = {"service:ethacc.dravemont://198.18.0.2:50001/base",
                                "service:ethacc.dravemont://198.18.0.4:50001/base",
                                "service:ethacc.dravemont://198.18.0.3:50001/base"};
  const int anSpace[3] = {0, 0, 1};
  Child peers[3];
  std::string sOutput[3];
  // The two on one host first, each done once it found the other; then the third's search finds both.
  for (int n = 0; n < 3; ++n) {
    const std::string sOut = sDir + "/out" + std::to_string(n);
    peers[n].pid = spaces.start(anSpace[n], {sPeer, asUrl[n], "(service=ethacc)", kType, "198.18.0.2"}, sOut,
                                sDir + "/err" + std::to_string(n));
    ASSERT_GT(peers[n].pid, 0);
    if (n == 1) {
      for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(awaitText(sDir + "/out" + std::to_string(k), "done\n", peers[k].pid, &sOutput[k], 60))
            << sOutput[k];
      }
    }
  }
  ASSERT_TRUE(awaitText(sDir + "/out2", "done\n", peers[2].pid, &sOutput[2], 60)) << sOutput[2];
  for (int n = 0; n < 2; ++n) {
    EXPECT_NE(sOutput[2].find("found " + asUrl[n] + "\n"), std::string::npos) << sOutput[2];
  }
  std::filesystem::remove_all(sDir);
}

}  // namespace
