// `corvan` updates the accessories played by the update scripts from a second namespace: the gateway finds the
// offer over SLPv2 and pulls the card's image over TCP 50001 (out-of-bound packet sizes, a silent gateway and a
// chunk not acknowledged close their connections first), the autopilot fetches its image in 512-byte chunks
// on 50945, and an older file is asked about; tshark shows what crossed the wire.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "namespaces.h"
#include "test_paths.h"
#include "platform/png.h"
#include "unit_card.h"
#include "unit_keypad.h"
#include "util/crc16.h"

namespace {

namespace fs = std::filesystem;

const char *const kUnit = "198.18.0.2";
const char *const kAccessory = "198.18.0.3";

void putLe32(std::vector<char> &a, size_t at, unsigned u) {
  for (int i = 0; i < 4; ++i) a[at + i] = static_cast<char>(u >> (8 * i));
}

// An update file of the kind: bytes that vary, the kind code at 16 and, unless 0, the version marker at 64.
std::vector<char> updateFile(unsigned uMagic, unsigned uVersion, size_t szSize) {
  std::vector<char> a(szSize);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>((i * 31 + (i >> 7)) & 0xFF);
  std::memcpy(a.data() + 16, "XYZZY", 5);
  putLe32(a, 21, uMagic);
  if (uVersion != 0) {
    std::memcpy(a.data() + 64, "@V@e@r@\0", 8);
    putLe32(a, 72, uVersion);
  }
  return a;
}

class UpdaterRun {
 public:
  explicit UpdaterRun(NetNamespaces &spaces) : m_spaces(spaces) {
    char acDir[] = "/tmp/corvan-updater-XXXXXX";
    if (mkdtemp(acDir) != nullptr) m_sDir = acDir;
    fs::create_directories(m_sDir + "/data");
    fs::create_directories(m_sDir + "/dev/slot0");
  }
  ~UpdaterRun() {
    if (unit.pid > 0) {
      kill(unit.pid, SIGKILL);
      waitpid(unit.pid, nullptr, 0);
      unit.pid = -1;
    }
    fs::remove_all(m_sDir);
  }
  const std::string &dir() const { return m_sDir; }
  std::string out() const { return m_sDir + "/out"; }

  bool start() {
    const std::map<std::string, std::string> env = {{"CORVAN_CWD", m_sDir + "/data"},
                                                    {"CORVAN_HEADLESS", "1"},
                                                    {"CORVAN_NET_ADDRESS", kUnit},
                                                    {"CORVAN_DEVROOT", m_sDir + "/dev"}};
    for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    unit.pid = m_spaces.start(0, {TEST_buildPath(CORVAN_BINARY_IN_BUILD), "nodisclaimer"}, out(), m_sDir + "/err");
    for (const auto &entry : env) unsetenv(entry.first.c_str());
    std::string s;
    // The start-up's factory reset clears what the updater found: the card comes after it.
    return unit.pid > 0 && awaitText(out(), "updater task running", unit.pid, &s, 60) &&
           awaitText(out(), "run-system sent", unit.pid, &s, 90);
  }
  // The file on the card in slot 0, then the card put in.
  void insertCard(const std::string &sName, const std::vector<char> &a) {
    std::ofstream(m_sDir + "/dev/slot0/" + sName, std::ios::binary).write(a.data(), static_cast<long>(a.size()));
    TEST_vInsertCard(m_sDir + "/dev");
  }
  bool await(const std::string &sText, int nSeconds = 60) {
    return awaitText(out(), sText, unit.pid, &m_sOut, nSeconds);
  }
  // How often the unit has logged the text so far.
  size_t count(const std::string &sText) {
    m_sOut = contents(out());
    size_t sz = 0;
    for (size_t at = m_sOut.find(sText); at != std::string::npos; at = m_sOut.find(sText, at + 1)) ++sz;
    return sz;
  }
  // Until the unit has logged the text nTimes (the deadline only bounds a hang).
  bool awaitCount(const std::string &sText, size_t szTimes, int nSeconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (count(sText) < szTimes) {
      if (std::chrono::steady_clock::now() >= deadline || unit.pid <= 0) return false;
      usleep(50000);
    }
    return true;
  }
  // Taps the key until the unit logs the text once more: the real-time keypad poll can miss a tap.
  bool tapUntil(Keypad &keypad, unsigned short u16Code, const std::string &sText) {
    const size_t szBefore = count(sText);
    for (int n = 0; n < 5; ++n) {
      keypad.tap(u16Code);
      if (awaitCount(sText, szBefore + 1, 3)) return true;
    }
    return false;
  }
  // The quick-setup menu of the first start closed, so that the screen shows what comes next.
  bool closeMenu(Keypad &keypad) {
    if (count("opening the quick-setup menu") > 0 && !await("key CMNU = 1 ")) return false;
    return tapUntil(keypad, 30, "key CMNU = 0 ");
  }
  void removeCard() { TEST_vRemoveCard(m_sDir + "/dev"); }
  const std::string &text() const { return m_sOut; }
  // Ends the run as a person ends it; the unit's exit status (2 for an orderly end).
  int stop() {
    if (unit.pid > 0) kill(unit.pid, SIGTERM);
    return unit.finished();
  }

  Child unit{-1};

 private:
  NetNamespaces &m_spaces;
  std::string m_sDir, m_sOut;
};

// The unit's namespace and the accessory's, skipped where the machine permits no namespaces.
class UnitUpdater : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
    ASSERT_TRUE(spaces.ready() && spaces.address(0, kUnit) && spaces.address(1, kAccessory)) << spaces.error();
  }
  NetNamespaces spaces;
};

// The gateway script in the accessory's namespace, its output beside the run's.
Child startGateway(NetNamespaces &spaces, UpdaterRun &run, const std::string &sReceived,
                   const std::string &sConnections = "4096", const std::string &sSeconds = "110") {
  return Child{spaces.start(1,
                            {"/usr/bin/python3", TEST_sourcePath("tests/net/update_gateway.py"), "--address",
                             kAccessory, "--version", "1200", "--out", sReceived, "--connections", sConnections,
                             "--seconds", sSeconds},
                            run.dir() + "/gateway.out", run.dir() + "/gateway.err")};
}

TEST_F(UnitUpdater, GatewayGetsANewerFileAtOnceAfterFailedConnections) {
  UpdaterRun run(spaces);
  Capture capture(spaces, 0, run.dir() + "/update.pcap", "udp port 427 or tcp port 50001", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 1, kUnit, 427));
  ASSERT_TRUE(run.start()) << contents(run.out());
  const std::vector<char> image = updateFile(0x4B324E47u, 1300, 20000);
  run.insertCard("GATEWAY.BIN", image);

  const std::string sReceived = run.dir() + "/received.bin";
  Child gateway = startGateway(spaces, run, sReceived, "1023,1048576,stall,nak,1024", "55");
  ASSERT_GT(gateway.pid, 0);
  EXPECT_EQ(gateway.finished(), 0) << contents(run.dir() + "/gateway.out") << contents(run.dir() + "/gateway.err")
                                   << contents(run.out());
  const std::string sGateway = contents(run.dir() + "/gateway.out");
  EXPECT_NE(sGateway.find("got WSWU1300"), std::string::npos) << sGateway;
  EXPECT_NE(sGateway.find("closed after packet size 1023"), std::string::npos) << sGateway;
  EXPECT_NE(sGateway.find("closed after packet size 1048576"), std::string::npos) << sGateway;
  // A gateway silent for 10 s and a chunk not acknowledged each end their connection.
  EXPECT_NE(sGateway.find("closed after stall"), std::string::npos) << sGateway;
  EXPECT_NE(sGateway.find("closed after nak"), std::string::npos) << sGateway;
  EXPECT_EQ(contents(sReceived), std::string(image.begin(), image.end()));
  EXPECT_EQ(system(("cmp -s " + sReceived + " " + run.dir() + "/dev/slot0/GATEWAY.BIN").c_str()), 0);
  ASSERT_TRUE(run.await("T_ETH_UPDATER_vUnRegisterService: service:ethhost")) << run.text();
  EXPECT_EQ(run.text().find("T_ETH_UPDATER: question"), std::string::npos) << "a newer file is not asked about";
  EXPECT_EQ(run.stop(), 2) << contents(run.dir() + "/err");

  // The offer as it crossed the wire, and the unit's commands in their order on every connection.
  U16 u16Crc = 0;
  for (char c : image) u16Crc = U_CRC16_u16CrcByte(static_cast<U8>(c), u16Crc);
  char acOffer[128];
  std::snprintf(acOffer, sizeof acOffer, "service:ethhost.dravemont:1300:00020000:%08x:b7e0193a://198.18.0.2,50001\n",
                u16Crc);
  std::string sVerbose;
  for (const std::string &s : capture.read("-Y srvloc -V")) sVerbose += s + "\n";
  EXPECT_NE(sVerbose.find(acOffer), std::string::npos) << acOffer << sVerbose;
  EXPECT_NE(sGateway.find(std::string("offer ") + acOffer), std::string::npos) << sGateway;
  char acReceived[64];
  std::snprintf(acReceived, sizeof acReceived, "received 20000 bytes crc 0x%04x\n", u16Crc);
  EXPECT_NE(sGateway.find(acReceived), std::string::npos) << sGateway;
  std::string sCommands;
  for (const std::string &s : capture.read("-Y 'tcp.srcport == 50001 && tcp.len == 8' -T fields -e tcp.payload")) {
    // The command's four characters, from the payload's hex.
    for (size_t i = 0; i < 8 && i < s.size(); i += 2) {
      sCommands.push_back(static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    }
    sCommands += " ";
  }
  EXPECT_EQ(sCommands, "WSWU RPKS WSWU RPKS WSWU WSWU RPKS WSWS WSWS WTIM WSWD WSWU RPKS WSWS WSWS WTIM WSWD RSTA ");
}

// A remote that reports version 1 counts as version 0, so a file of version 1 is sent. The first fetch falls
// silent after two chunks: the transfer fails after 3 s and says so for 5 s; the second, with wait frames longer
// than 3 s before its acknowledgement, gets the whole image.
TEST_F(UnitUpdater, AutopilotRemoteAndControllerFetchTheirImagesAndASilentOneFails) {
  UpdaterRun run(spaces);
  ASSERT_TRUE(run.start()) << contents(run.out());
  const std::vector<char> image = updateFile(0x52324E56u, 1, 5000);
  const std::vector<char> controller = updateFile(0x43324E56u, 2, 3000);
  std::ofstream(run.dir() + "/dev/slot0/CONTROL.BIN", std::ios::binary)
      .write(controller.data(), static_cast<long>(controller.size()));
  run.insertCard("REMOTE.BIN", image);
  ASSERT_TRUE(run.await("T_ETH_UPDATER_pfFindUpdateFile:")) << run.text();

  const std::string sReceived = run.dir() + "/received.bin";
  const auto fetch = [&](const std::vector<std::string> &options, const std::string &sName, const char *pcFile = "R") {
    std::vector<std::string> words = {"/usr/bin/python3", TEST_sourcePath("tests/net/update_autopilot.py"),
                                      "--address", kAccessory, "--file", pcFile, "--version", "1", "--out", sReceived,
                                      "--seconds", "50"};
    words.insert(words.end(), options.begin(), options.end());
    Child autopilot{spaces.start(1, words, run.dir() + "/" + sName + ".out", run.dir() + "/" + sName + ".err")};
    return autopilot.finished();
  };
  EXPECT_EQ(fetch({"--silent-after", "2"}, "silent"), 0) << contents(run.dir() + "/silent.out")
                                                          << contents(run.dir() + "/silent.err") << run.text();
  ASSERT_TRUE(run.await("T_ETH_UPDATER: state 5 Software Download Failed")) << run.text();
  const size_t szFailed = run.text().find("T_ETH_UPDATER: state 5 Software Download Failed");
  EXPECT_NE(run.text().find("T_ETH_UPDATER: the autopilot is silent"), std::string::npos) << run.text();
  ASSERT_TRUE(run.await("T_ETH_UPDATER: state 1 ")) << run.text();
  EXPECT_GT(run.text().find("T_ETH_UPDATER: state 1 ", szFailed), szFailed) << run.text();

  EXPECT_EQ(fetch({"--wait-frames", "5"}, "whole"), 0) << contents(run.dir() + "/whole.out")
                                                        << contents(run.dir() + "/whole.err") << run.text();
  EXPECT_EQ(contents(sReceived), std::string(image.begin(), image.end()));
  ASSERT_TRUE(run.await("T_ETH_UPDATER: state 4 Update Successful!")) << run.text();
  // The controller's file goes the same way when the controller asks for it.
  const size_t szRemote = run.count("T_ETH_UPDATER: state 4 Update Successful!");
  EXPECT_EQ(fetch({}, "controller", "C"), 0) << contents(run.dir() + "/controller.out")
                                             << contents(run.dir() + "/controller.err") << run.text();
  EXPECT_EQ(contents(sReceived), std::string(controller.begin(), controller.end()));
  for (int n = 0; n < 60 && run.count("T_ETH_UPDATER: state 4 Update Successful!") == szRemote; ++n) {
    run.await("\x01", 1);
  }
  EXPECT_GT(run.count("T_ETH_UPDATER: state 4 Update Successful!"), szRemote) << run.text();
  EXPECT_EQ(run.text().find("T_ETH_UPDATER: question"), std::string::npos) << run.text();
  EXPECT_EQ(run.stop(), 2) << contents(run.dir() + "/err");
}

// A card taken out while the unit waits for the gateway ends the update: the offer is withdrawn and the port
// closed, so that no gateway is served from a closed file.
TEST_F(UnitUpdater, CardPulledWhileTheGatewayIsAwaitedWithdrawsTheOffer) {
  UpdaterRun run(spaces);
  ASSERT_TRUE(run.start()) << contents(run.out());
  run.insertCard("GATEWAY.BIN", updateFile(0x4B324E47u, 1300, 2000));
  Child gateway = startGateway(spaces, run, run.dir() + "/received.bin", "none", "55");
  ASSERT_GT(gateway.pid, 0);
  std::string sGateway;
  ASSERT_TRUE(awaitText(run.dir() + "/gateway.out", "offer service:ethhost", gateway.pid, &sGateway, 60))
      << sGateway << run.text();
  run.removeCard();
  ASSERT_TRUE(run.await("T_ETH_UPDATER: the update files are gone; the update ends")) << run.text();
  EXPECT_EQ(gateway.finished(), 0) << contents(run.dir() + "/gateway.out") << contents(run.dir() + "/gateway.err");
  sGateway = contents(run.dir() + "/gateway.out");
  EXPECT_NE(sGateway.find("offer withdrawn"), std::string::npos) << sGateway;
  EXPECT_NE(sGateway.find("port closed"), std::string::npos) << sGateway;
  EXPECT_EQ(run.stop(), 2) << contents(run.dir() + "/err");
}

constexpr unsigned short kLeft = 23, kRight = 49;
const char *const kQuestion =
    "T_ETH_UPDATER: question: Are you sure you want to replace NMEA2K Gateway accessory software version 1.200 with "
    "version 1.100 from MMC/SD card?";

// An older file than the gateway's is asked about; No holds until the card comes back, and the run ends on the
// question asked again (its screenshot).
TEST_F(UnitUpdater, OlderFileIsAskedAboutAndNoHoldsUntilTheCardReturns) {
  UpdaterRun run(spaces);
  Keypad keypad(run.dir() + "/keys");
  const std::string sShot = run.dir() + "/question.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  setenv("CORVAN_LOG_KEYS", "CMNU", 1);
  const bool bStarted = run.start();
  unsetenv("CORVAN_SCREENSHOT");
  unsetenv("CORVAN_LOG_KEYS");
  ASSERT_TRUE(bStarted) << contents(run.out());
  ASSERT_TRUE(run.closeMenu(keypad)) << run.text();
  run.insertCard("GATEWAY.BIN", updateFile(0x4B324E47u, 1100, 3000));
  Child gateway = startGateway(spaces, run, run.dir() + "/received.bin");
  ASSERT_TRUE(run.await(kQuestion)) << run.text();

  ASSERT_TRUE(run.tapUntil(keypad, kLeft, "T_ETH_UPDATER: No")) << run.text();
  // Two searches after No (the one at once and the next): no question.
  const size_t szSearches = run.count("T_ETH_UPDATER: looking for clients");
  ASSERT_TRUE(run.awaitCount("T_ETH_UPDATER: looking for clients", szSearches + 1)) << run.text();
  EXPECT_EQ(run.count(kQuestion), 1u) << run.text();

  run.removeCard();
  ASSERT_TRUE(run.await("T_ETH_UPDATER: card 0 out")) << run.text();
  TEST_vInsertCard(run.dir() + "/dev");
  ASSERT_TRUE(run.awaitCount(kQuestion, 2)) << run.text();
  EXPECT_EQ(run.count("T_ETH_UPDATER_vRegisterService: Registering service:ethhost"), 0u) << run.text();
  usleep(500000);  // the question's frame drawn
  EXPECT_EQ(run.stop(), 2) << contents(run.dir() + "/err");
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &pixels, &u32W, &u32H)) << sShot;
  ASSERT_EQ(u32W, 800u);
  ASSERT_EQ(u32H, 480u);
  // The box pixel for pixel as the golden picture has it (the view behind it is not this test's concern).
  std::vector<COLOR> golden;
  ASSERT_TRUE(PNG_bReadRgb565((CORVAN_TEST_DATA + "/question.png").c_str(), &golden, &u32W, &u32H));
  size_t szDiffering = 0;
  for (U32 y = 150; y < 330; ++y) {
    for (U32 x = 175; x < 625; ++x) szDiffering += pixels[y * 800 + x] != golden[y * 800 + x] ? 1 : 0;
  }
  EXPECT_EQ(szDiffering, 0u) << "the question's box differs from data/question.png";
}

// Yes offers the file as version 9999 and the gateway fetches it.
TEST_F(UnitUpdater, YesOffersTheOlderFileAsVersion9999) {
  UpdaterRun run(spaces);
  Keypad keypad(run.dir() + "/keys");
  ASSERT_TRUE(run.start()) << contents(run.out());
  const std::vector<char> image = updateFile(0x4B324E47u, 1100, 3000);
  run.insertCard("GATEWAY.BIN", image);
  const std::string sReceived = run.dir() + "/received.bin";
  Child gateway = startGateway(spaces, run, sReceived);
  ASSERT_TRUE(run.await(kQuestion)) << run.text();
  ASSERT_TRUE(run.tapUntil(keypad, kRight, "T_ETH_UPDATER: Yes")) << run.text();
  EXPECT_EQ(gateway.finished(), 0) << contents(run.dir() + "/gateway.out") << contents(run.dir() + "/gateway.err")
                                   << run.text();
  EXPECT_NE(contents(run.dir() + "/gateway.out").find("got WSWU9999"), std::string::npos);
  EXPECT_EQ(contents(sReceived), std::string(image.begin(), image.end()));
  EXPECT_EQ(run.stop(), 2) << contents(run.dir() + "/err");
}

}  // namespace
