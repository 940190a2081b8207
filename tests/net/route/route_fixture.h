// One unit's routing tasks in this test process, in namespace 0 of a pair, with mailbox M_NAV owned by a test
// task (route_owner.h), and the routing peer (tests/net/peer/route_peer.cpp) in namespace 1 with its mailbox
// M_NMEA. This process's log goes to a file the test can wait on.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "namespaces.h"
#include "net/interface_double.h"
#include "net/gmsg_route.h"
#include "route_owner.h"
#include "settings/database.h"
#include "test_paths.h"

namespace route_test {

class RouteNamespaces : public ::testing::Test {
 protected:
  void SetUp() override {
    ETHERNET_DOUBLE_vUseSystemInterfaces();
    H_DATABASE_vEmptyForTest();
    m_spaces = std::make_unique<NetNamespaces>();
    if (!m_spaces->permitted()) GTEST_SKIP() << m_spaces->error();
    ASSERT_TRUE(m_spaces->ready()) << m_spaces->error();
    ASSERT_TRUE(m_spaces->address(0, kOwnAddress)) << m_spaces->error();
    ASSERT_TRUE(m_spaces->address(1, kPeerAddress)) << m_spaces->error();
    char acDir[] = "/tmp/route-namespaces-XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    m_sDir = acDir;
    // This process's log lines go to a file from here on.
    fflush(stdout);
    m_nStdout = dup(1);
    const int nLog = open(logFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(nLog, 1);
    close(nLog);
    m_peer.pid = m_spaces->start(1, {TEST_buildPath(CORVAN_ROUTE_PEER_IN_BUILD), std::to_string(kPeerPort)},
                                 peerFile());
    ASSERT_GT(m_peer.pid, 0);
    std::string sText;
    ASSERT_TRUE(awaitText(peerFile(), "peer: registered 1", m_peer.pid, &sText)) << sText;
    // The tasks' sockets are made in namespace 0: they are started there.
    m_spaces->in(0, startRouting);
    ASSERT_TRUE(call([] { return U_GMSG_bRegisterMailbox(kMailbox, RES_NAV, SEMA_GMSG_NAV, s_map, kOwnPort); }));
  }
  void TearDown() override {
    if (m_nStdout >= 0) {
      fflush(stdout);
      dup2(m_nStdout, 1);
      close(m_nStdout);
      if (HasFailure()) std::printf("--- unit log\n%s--- peer output\n%s", log().c_str(), peerOutput().c_str());
    }
    if (!m_sDir.empty()) {
      std::remove(logFile().c_str());
      std::remove(peerFile().c_str());
      std::remove((m_sDir + "/capture.pcap").c_str());
      std::remove((m_sDir + "/capture.pcap.log").c_str());
      rmdir(m_sDir.c_str());
    }
  }

  std::string logFile() const { return m_sDir + "/unit.log"; }
  std::string peerFile() const { return m_sDir + "/peer.out"; }
  std::string log() const { return contents(logFile()); }
  std::string peerOutput() const { return contents(peerFile()); }
  bool awaitLog(const std::string &sText, int nSeconds = 30) const {
    return await([&] { return log().find(sText) != std::string::npos; }, nSeconds);
  }
  bool awaitPeer(const std::string &sText, int nSeconds = 30) const {
    return await([&] { return peerOutput().find(sText) != std::string::npos; }, nSeconds);
  }
  // Times the text occurs in the peer's output.
  size_t peerCount(const std::string &sText) const {
    const std::string s = peerOutput();
    size_t n = 0;
    for (size_t at = s.find(sText); at != std::string::npos; at = s.find(sText, at + 1)) ++n;
    return n;
  }

  GMSG_ADDRESS peer() const { return address(kPeerAddress, kPeerPort); }
  GMSG_ADDRESS self() const { return address(kOwnAddress, kOwnPort); }

  std::unique_ptr<NetNamespaces> m_spaces;
  std::string m_sDir;
  int m_nStdout = -1;
  Child m_peer{-1};
};

}  // namespace route_test
