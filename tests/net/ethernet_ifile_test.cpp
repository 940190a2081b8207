// The interfaces file, static and DHCP: its lines, what ifquery reads from it, and that the interface is taken
// down only after the file is written and brought up after that. Everything happens in a folder of the test's
// own with stub commands; the machine's own file and interfaces are never touched.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "net/ethernet_ifile.h"

namespace {

std::string slurp(const std::string &sPath) {
  std::ifstream in(sPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string run(const std::string &sCommand) {
  std::string sOut;
  if (FILE *p = popen((sCommand + " 2>&1").c_str(), "r")) {
    char ac[256];
    while (std::fgets(ac, sizeof ac, p) != nullptr) sOut += ac;
    if (pclose(p) != 0) sOut += "(failed)";
  }
  return sOut;
}

const std::string kHead =
    "# /etc/network/interfaces -- configuration file ofr ifup/ifdown -- written by Corvan application.\n"
    "auto lo\niface lo inet loopback\n\nauto eth0\n";
const std::string kTail =
    "\thwaddress ether 00:1a:2b:3c:4d:5e\nauto eth0:radar\niface eth0:radar inet static\n\taddress 192.168.0.2\n"
    "\tnetmask 255.255.0.0\n\tnetwork 192.168.0.0\n\tbroadcast 192.168.255.255\n";
const std::string kRadar = "address: 192.168.0.2\nnetmask: 255.255.0.0\nnetwork: 192.168.0.0\nbroadcast: 192.168.255.255\n";

class EthernetInterfacesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char acDir[] = "/tmp/corvan-ifile-XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    m_sDir = acDir;
    m_sFile = m_sDir + "/interfaces";
    setenv("CORVAN_NET_IFFILE", m_sFile.c_str(), 1);
    // The stubs keep the file as it was when the interface went down, and the order of the two commands.
    setenv("CORVAN_NET_IFDOWN", ("cp " + m_sFile + " " + m_sDir + "/at-down; echo down >>" + m_sDir + "/order").c_str(),
           1);
    setenv("CORVAN_NET_IFUP", ("echo up >>" + m_sDir + "/order").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CORVAN_NET_IFFILE");
    unsetenv("CORVAN_NET_IFDOWN");
    unsetenv("CORVAN_NET_IFUP");
    std::filesystem::remove_all(m_sDir);
  }
  std::string m_sDir, m_sFile;
};

TEST_F(EthernetInterfacesFile, StaticAndDhcpFilesAreWrittenBeforeTheInterfaceGoesDownAndUp) {
  const bool bIfquery = access("/usr/sbin/ifquery", X_OK) == 0 || access("/sbin/ifquery", X_OK) == 0;
  const struct {
    BOOLEAN bDynamic;
    std::string sEth0;   // the lines between the head and the hardware address
    std::string sQuery;  // what ifquery reads for eth0
  } kCases[] = {
      {FALSE, "iface eth0 inet static\n\taddress 10.1.7.42\n\tnetmask 255.255.255.0\n\tgateway 10.1.7.1\n",
       "address: 10.1.7.42\nnetmask: 255.255.255.0\ngateway: 10.1.7.1\nhwaddress: 00:1a:2b:3c:4d:5e\n"
       "broadcast: 10.1.7.255\n"},
      {TRUE, "iface eth0 inet dhcp\n", "hwaddress: 00:1a:2b:3c:4d:5e\n"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.bDynamic ? "DHCP" : "static");
    std::filesystem::remove(m_sDir + "/order");
    T_ETHERNET_vHandleSaveNetworkInterfaceConfig(c.bDynamic, "10.1.7.42", "255.255.255.0", "10.1.7.1",
                                                 "00:1a:2b:3c:4d:5e");
    const std::string sWritten = slurp(m_sFile);
    EXPECT_EQ(sWritten, kHead + c.sEth0 + kTail);
    EXPECT_EQ(slurp(m_sDir + "/at-down"), sWritten);
    EXPECT_EQ(slurp(m_sDir + "/order"), "down\nup\n");
    if (!bIfquery) continue;
    EXPECT_EQ(run("ifquery -i " + m_sFile + " --list"), "lo\neth0\neth0:radar\n");
    EXPECT_EQ(run("ifquery -i " + m_sFile + " eth0"), c.sQuery);
    EXPECT_EQ(run("ifquery -i " + m_sFile + " eth0:radar"), kRadar);
  }
  if (!bIfquery) GTEST_SKIP() << "ifquery (Debian package ifupdown, scripts/install-deps.sh) is not installed";
}

TEST_F(EthernetInterfacesFile, AFileThatCannotBeWrittenLeavesTheInterfaceAlone) {
  setenv("CORVAN_NET_IFFILE", (m_sDir + "/no-such-folder/interfaces").c_str(), 1);
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(TRUE, "", "", "", "00:1a:2b:3c:4d:5e");
  EXPECT_FALSE(std::filesystem::exists(m_sDir + "/order"));
}

}  // namespace
