// A running unit and the motor simulator in two network namespaces: the simulator finds the unit's autopilot
// service by SLP, connects to port 50944, goes through the start-up, authenticates and sends a status report and
// commands; tshark shows the service reply and that every enciphered body is whole blocks. Then a unit on the boat
// simulator, driven by keys, takes the motor's waypoint and path and shows them on the chart and in the manager.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "../nav/nav_unit_fixture.h"
#include "../nav/unit_screen.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "nav/nav_waypoint_icons.h"
#include "namespaces.h"
#include "oracle.h"
#include "test_paths.h"
#include "unit_card.h"
#include "unit_motor.h"
#include "view/view.h"

namespace {

const char *const kUnit = "198.18.0.2";
const char *const kMotor = "198.18.0.3";

// The typed messages of a TCP payload in hex that begin at its start: id and body size each.
std::vector<std::pair<U32, U32>> messages(const std::string &sHex) {
  const std::vector<U8> bytes = TEST_unhex(sHex);
  std::vector<std::pair<U32, U32>> out;
  for (size_t at = 0; at + 72 <= bytes.size() && memcmp(&bytes[at], "GMSG", 4) == 0;) {
    U32 u32Id = 0, u32Size = 0;
    memcpy(&u32Id, &bytes[at + 4], 4);
    memcpy(&u32Size, &bytes[at + 12], 4);
    out.emplace_back(u32Id, u32Size);
    at += 72 + u32Size;
  }
  return out;
}

TEST(VantrelUnitRun, TheMotorFindsTheServiceAuthenticatesAndIsHeard) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kUnit)) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kMotor)) << spaces.error();
  char acDir[] = "/tmp/corvan-vantrel-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  const std::string sKey = sDir + "/key.bin";
  TEST_vWriteMotorKey(sKey);
  Capture capture(spaces, 0, sDir + "/motor.pcap", "tcp port 50944 or udp port 427", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 1, kUnit, 427));

  const std::string sData = sDir + "/unit", sDevRoot = sDir + "/devroot";
  mkdir(sData.c_str(), 0755);
  TEST_vInsertCard(sDevRoot);  // the motor's screen picture goes to the card
  const std::map<std::string, std::string> env = {{"CORVAN_CWD", sData},
                                                  {"CORVAN_HEADLESS", "1"},
                                                  {"CORVAN_NET_ADDRESS", kUnit},
                                                  {"CORVAN_DEVROOT", sDevRoot},
                                                  {"CORVAN_VANTREL_KEY_FILE", sKey},
                                                  {"CORVAN_LOG_KEYS", "IPUF,IPMS,IPRP,IPPT"}};
  for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  Child unit{spaces.start(0, {TEST_buildPath(CORVAN_BINARY_IN_BUILD), "nodisclaimer"}, sDir + "/unit.out",
                          sDir + "/unit.err")};
  for (const auto &entry : env) unsetenv(entry.first.c_str());
  ASSERT_GT(unit.pid, 0);

  // The motor's side of service discovery.
  Child peer{spaces.start(1,
                          {TEST_buildPath(CORVAN_SLP_PEER_IN_BUILD), "service:motor.dravemont://198.18.0.3:50945",
                           "(role=motor)", "service:Vantrel.dravemont", kUnit},
                          sDir + "/peer.out", sDir + "/peer.err")};
  std::string sPeer;
  ASSERT_TRUE(awaitText(sDir + "/peer.out", "done", peer.pid, &sPeer, 120)) << sPeer << contents(sDir + "/peer.err");
  EXPECT_NE(sPeer.find("found service:Vantrel.dravemont://198.18.0.2:50944"), std::string::npos) << sPeer;
  EXPECT_NE(sPeer.find("attrs (SupportsOskarne=true)"), std::string::npos) << sPeer;

  setenv("MOTOR_ADDRESS", kMotor, 1);
  Child motor{spaces.start(1, {"/usr/bin/python3", CORVAN_TEST_DATA + "/motor_sim.py", "motor", kUnit, sKey},
                           sDir + "/motor.out", sDir + "/motor.err")};
  unsetenv("MOTOR_ADDRESS");
  std::string sMotor, sUnit;
  ASSERT_TRUE(awaitText(sDir + "/motor.out", "motor sent status and command", motor.pid, &sMotor, 120))
      << sMotor << contents(sDir + "/motor.err") << contents(sDir + "/unit.out");
  for (const char *pcLine : {"motor registered", "motor start-up configuration of 17 items",
                             "motor navigation synchronisation 1", "motor authenticated",  // accepted bit:
                             "motor status acknowledged 0x8"}) {
    EXPECT_NE(sMotor.find(pcLine), std::string::npos) << pcLine << "\n" << sMotor;
  }
  // The unit refused the command before the authentication and took the status report and the command after it
  // (the motor had their acknowledgements); the motor's state came with its initialisation list, the propeller's
  // with its status (thrust 4 half steps).
  for (const char *pcLine : {"enciphered body refused before the session is authenticated", "session authenticated",
                             "key IPMS = 2", "key IPUF = 1", "key IPRP = 1", "key IPPT = 1073741824"}) {
    EXPECT_TRUE(awaitText(sDir + "/unit.out", pcLine, unit.pid, &sUnit, 60)) << pcLine << "\n" << sUnit;
  }
  EXPECT_LT(sUnit.find("enciphered body refused"), sUnit.find("session authenticated"));

  // The motor's screen picture lands on the card byte for byte.
  ASSERT_TRUE(awaitText(sDir + "/motor.out", "motor sent a picture of 3072 bytes", motor.pid, &sMotor, 60)) << sMotor;
  std::string sPicture;
  const std::string sPng = sDevRoot + "/slot0/VANTREL/S00001.PNG";
  for (int i = 0; i < 600 && sPicture.size() < 3072; ++i) {  // up to a minute for the card task
    std::ifstream in(sPng, std::ios::binary);
    sPicture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (sPicture.size() < 3072) usleep(100000);
  }
  std::string sExpected;
  for (int i = 0; i < 3072; ++i) sExpected += static_cast<char>(i & 0xFF);
  EXPECT_TRUE(sPicture == sExpected) << sPng << " holds " << sPicture.size() << " bytes\n"
                                     << contents(sDir + "/unit.out");

  // The motor's waypoint and path are stored by the unit: both answered with success, the path kept in its file.
  EXPECT_TRUE(awaitText(sDir + "/motor.out", "motor uploads acknowledged: waypoint 1, path 1", motor.pid, &sMotor, 60))
      << sMotor << contents(sDir + "/motor.err") << contents(sDir + "/unit.out");
  EXPECT_TRUE(std::filesystem::exists(sData + "/wendrixs/0")) << contents(sDir + "/unit.out");

  ASSERT_TRUE(capture.awaitPackets("tcp.port == 50944 && tcp.len > 0", 8)) << capture.log();
  kill(motor.pid, SIGTERM);
  kill(peer.pid, SIGTERM);
  kill(unit.pid, SIGTERM);
  unit.finished();
  std::map<U32, std::vector<U32>> sizes;  // by id
  for (const std::string &s : capture.read("-Y 'tcp.port == 50944 && tcp.len > 0' -T fields -e tcp.payload")) {
    for (const auto &[u32Id, u32Size] : messages(s)) sizes[u32Id].push_back(u32Size);
  }
  ASSERT_EQ(sizes[0x1C0027].size(), 3u) << "the unit's synchronisation and the motor's two commands";
  for (U32 u32Size : sizes[0x1C0027]) EXPECT_EQ(u32Size % 16, 0u) << u32Size;
  EXPECT_EQ(sizes[0x1C003E], (std::vector<U32>{48, 48}));
  EXPECT_EQ(sizes[0x1C0022], (std::vector<U32>{11}));
  // The service reply as tshark decodes it.
  const std::vector<std::string> replies =
      capture.read("-Y 'srvloc.url.url contains \"Vantrel\"' -T fields -e srvloc.url.url -e srvloc.url.lifetime "
                   "-e srvloc.langtag");
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies[0], "service:Vantrel.dravemont://198.18.0.2:50944\t65535\ten");
  std::filesystem::remove_all(sDir);
}

// The unit on the boat simulator in the first namespace, the motor in the second. Once the unit shows the chart,
// the motor uploads its waypoint "UPLOADED" and its 10-point path "MOTORPATH" (a wide line in the autopilot's
// colour 17) around the boat: the manager opened from the "Nav" tab lists both (a picture taken then), and the
// chart shows both (the picture at the run's end).
class VantrelUploadUnitRun : public NavUnitFixture {
 protected:
  static bool managerShown(UnitProcess &unit, bool bShown) {
    for (int n = 0; n < 20 && TEST_bLastScreenHas(unit.out(), NAV_GROUP_MAIN_LAYER) != bShown; ++n) {
      unit.waitForNext("showing view", 1500);
    }
    return TEST_bLastScreenHas(unit.out(), NAV_GROUP_MAIN_LAYER) == bShown;
  }
  // The unit on the chart in the first namespace (its picture at the run's end in sChart), then the motor in the
  // second, laid out around the boat, with the simulator's extra word; returns once the motor's uploads are in.
  void startWithMotor(NetNamespaces &spaces, const std::string &sChart, const std::string &sMotorWord,
                      std::optional<UnitProcess> &unit, const std::function<void()> &beforeMotor = {}) {
    ASSERT_TRUE(spaces.ready()) << spaces.error();
    ASSERT_TRUE(spaces.address(0, kUnit)) << spaces.error();
    ASSERT_TRUE(spaces.address(1, kMotor)) << spaces.error();
    const std::string sKey = m_sDir + "/key.bin";
    TEST_vWriteMotorKey(sKey);
    const std::map<std::string, std::string> env = {{"CORVAN_NET_ADDRESS", kUnit},
                                                    {"CORVAN_VANTREL_KEY_FILE", sKey},
                                                    {"CORVAN_SCREENSHOT", sChart},
                                                    {"CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,ILTD,ILND,IDTM,IPSL,SIAA,ICAC"}};
    for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    spaces.in(0, [&] { unit.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", "300"}, m_sDir); });
    for (const auto &entry : env) unsetenv(entry.first.c_str());
    ASSERT_TRUE(unit.has_value()) << spaces.error();
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(*unit, 13));
    if (beforeMotor) {
      ASSERT_NO_FATAL_FAILURE(beforeMotor());
    }
    unit->waitForNext("key ILND = ", 5000);
    const double dLat = lastLoggedFloat(*unit, "ILTD"), dLon = lastLoggedFloat(*unit, "ILND");
    ASSERT_FALSE(std::isnan(dLat) || std::isnan(dLon)) << unit->out();
    std::vector<std::string> args = {"/usr/bin/python3", CORVAN_TEST_DATA + "/motor_sim.py", "motor", kUnit, sKey,
                                     std::to_string(dLat), std::to_string(dLon)};
    if (!sMotorWord.empty()) args.push_back(sMotorWord);
    setenv("MOTOR_ADDRESS", kMotor, 1);
    motor.pid = spaces.start(1, args, m_sDir + "/motor.out", m_sDir + "/motor.err");
    unsetenv("MOTOR_ADDRESS");
    std::string sMotor;
    ASSERT_TRUE(TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor uploads acknowledged: waypoint 1, path 1",
                                 motor.pid, &sMotor, 180))
        << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  }
  // The chart view's quick menu, stepped to the row of this title.
  void quickMenuTo(UnitProcess &unit, const std::string &sTitle) {
    ASSERT_NO_FATAL_FAILURE(closeMenus(unit));
    ASSERT_TRUE(tapUntil(unit, kMenu, "hot menu drawn: ")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, sTitle)) << unit.out();
  }
  Child motor{-1};
  static constexpr unsigned short kRight = 49, kDown = 108, kExit = 30, kMenu = 50, kUp = 105, kGoto = 18;
  static constexpr U32 kPathColour = 17;  // the simulator's UPLOAD_COLOUR
  static constexpr U32 kListInk = 32;     // the manager's row names
};

TEST_F(VantrelUploadUnitRun, TheMotorsWaypointAndPathShowOnTheChartAndInTheManager) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  const std::string sChart = m_sDir + "/chart.png";
  const KeepShotOnFailure keepChart{sChart, "vantrel_upload_chart.actual.png"};
  std::optional<UnitProcess> unit;
  ASSERT_NO_FATAL_FAILURE(startWithMotor(spaces, sChart, "", unit));
  std::string sMotor;

  // The manager from the main menu's "Nav" tab lists both in its left column (the path's name shows again in the
  // item's details on the right).
  ASSERT_TRUE(TEST_openMainMenuTab(*unit, [&](unsigned short u16Key) { tap(u16Key); }, "Nav")) << unit->out();
  ASSERT_TRUE(TEST_stepMenuTo(*unit, [&] { tap(kDown); }, "Waypoints, Routes, Tracks")) << unit->out();
  ASSERT_TRUE(tapUntil(*unit, kRight, "group manager open")) << unit->out();
  ASSERT_TRUE(managerShown(*unit, true)) << unit->out();
  const std::string sManager = unit->picture();
  ASSERT_FALSE(sManager.empty()) << unit->out();
  const KeepShotOnFailure keepManager{sManager, "vantrel_upload_manager.actual.png"};
  {
    const Screen list(screen(sManager));
    for (const char *pcName : {"UPLOADED", "MOTORPATH"}) {
      std::vector<Pixel> rows = textIn(list, pcName, gCOLOR_pcolColorTable[kListInk]);
      std::erase_if(rows, [](const Pixel &p) { return p.x >= 480; });
      EXPECT_EQ(rows.size(), 1u) << pcName;
    }
  }
  // EXIT twice back to the chart; the run ends there once the start-up's notes have gone (a few seconds of the
  // simulator's clock).
  ASSERT_TRUE(tapUntil(*unit, kExit, "group manager closed", 3000, 4)) << unit->out();
  ASSERT_TRUE(managerShown(*unit, false)) << unit->out();
  ASSERT_TRUE(unit->waitForNext("key IDTM = ", 5000)) << unit->out();
  clockAt(*unit, lastLogged(*unit, "IDTM") + 8);
  unit->waitForNext("showing view", 3000);
  unit->signal(SIGTERM);  // the motor stays connected: its loss would put a note over the chart
  EXPECT_EQ(unit->wait(), 2);
  kill(motor.pid, SIGTERM);
  const Screen shot(screen(sChart));
  EXPECT_GE(shot.all(COLOR_vGetVantrelColorDef(kPathColour)).size(), 200u) << "no path";
  EXPECT_EQ(textIn(shot, "MOTORPATH", gCOLOR_pcolColorTable[101]).size(), 1u);
  EXPECT_EQ(textIn(shot, "UPLOADED", gCOLOR_pcolColorTable[101]).size(), 1u);
}

}  // namespace

namespace {

// The motor uploads its items, then the user anchors from the chart view's quick menu: "Strelloq At Vessel" sends
// the anchor command; the motor anchors at a new spot with a temporary waypoint of the anchor icon, which the unit
// stores ("IPSL" its link) and offers to keep with "Save Strelloq", the quick menu open on it at the run's end.
TEST_F(VantrelUploadUnitRun, TheQuickMenuAnchorsTheMotorAndOffersToSaveTheAnchor) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  const std::string sChart = m_sDir + "/anchor.png";
  const KeepShotOnFailure keepChart{sChart, "vantrel_anchor_chart.actual.png"};
  std::optional<UnitProcess> unit;
  ASSERT_NO_FATAL_FAILURE(startWithMotor(spaces, sChart, "anchor", unit));
  std::string sMotor;

  ASSERT_NO_FATAL_FAILURE(quickMenuTo(*unit, "Strelloq At Vessel"));
  // Right after a step the menu takes no side step: pressed again until the motor has the command.
  for (int n = 0; n < 5 && !awaitText(m_sDir + "/motor.out", "motor command 16", motor.pid, &sMotor, 0); ++n) {
    tap(kRight);
    TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor command 16", motor.pid, &sMotor, 3);
  }
  ASSERT_TRUE(TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor anchored: answer 1", motor.pid, &sMotor, 60))
      << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  ASSERT_TRUE(unit->out().find("key IPSL = ") != std::string::npos || unit->waitForNext("key IPSL = ", 10000)) << unit->out();
  EXPECT_NE(lastLogged(*unit, "IPSL"), 0xFFFF) << unit->out();

  ASSERT_NO_FATAL_FAILURE(quickMenuTo(*unit, "Save Strelloq"));
  unit->signal(SIGTERM);  // the motor stays connected: its loss would take the anchor's entries away
  EXPECT_EQ(unit->wait(), 2);
  kill(motor.pid, SIGTERM);
  // The anchor waypoint shows with the anchor icon, once.
  ASSERT_TRUE(std::filesystem::exists(sChart));
  const Screen shot(screen(sChart));
  const Stamp anchor([](BITMAP *pBitmap, POINT origin) { G_ICON_vPut(pBitmap, g_NAV_Icons_Large[71], &origin); });
  const std::vector<Pixel> found = anchor.find(shot, 0.95);
  ASSERT_FALSE(found.empty()) << "no anchor icon";
  for (const Pixel &p : found) {
    EXPECT_LE(std::abs(p.x - found[0].x) + std::abs(p.y - found[0].y), 2) << "anchor icons apart";
  }
}

}  // namespace

namespace {

// "Vantrel Pre-Arrival Alarm" of the "Vantrel" sub-menu ("Accessories" tab) moved a step: the motor receives the
// configuration item "SIAA" holding the bits of the value the unit stored.
TEST_F(VantrelUploadUnitRun, ThePreArrivalAlarmSetInTheMenuReachesTheMotor) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  const std::string sChart = m_sDir + "/alarm.png";
  std::optional<UnitProcess> unit;
  ASSERT_NO_FATAL_FAILURE(startWithMotor(spaces, sChart, "listen", unit));
  std::string sMotor;

  ASSERT_TRUE(TEST_openMainMenuTab(*unit, [&](unsigned short u16Key) { tap(u16Key); }, "Accessories")) << unit->out();
  ASSERT_TRUE(TEST_stepMenuTo(*unit, [&] { tap(kDown); }, "Vantrel")) << unit->out();
  ASSERT_TRUE(tapUntil(*unit, kRight, "submenu drawn: ", 3000, 4)) << unit->out();
  ASSERT_TRUE(TEST_stepMenuTo(*unit, [&] { tap(kDown); }, "Vantrel Pre-Arrival Alarm")) << unit->out();
  // Right after a step the menu takes no side step: pressed until the slider moves.
  const size_t nBefore = unit->lines("key SIAA = ");
  for (int n = 0; n < 5 && unit->lines("key SIAA = ") == nBefore; ++n) {
    tap(kRight);
    unit->waitForNext("key SIAA = ", 3000);
  }
  ASSERT_GT(unit->lines("key SIAA = "), nBefore) << unit->out();
  unsigned int u32Bits = 0;
  ASSERT_EQ(sscanf(lastValue(*unit, "SIAA").c_str(), "%*d (0x%X)", &u32Bits), 1) << lastValue(*unit, "SIAA");
  char acLine[48];
  snprintf(acLine, sizeof acLine, "motor config item SIAA 0x%08x", u32Bits);
  EXPECT_TRUE(TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", acLine, motor.pid, &sMotor, 60))
      << acLine << "\n" << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  unit->signal(SIGTERM);
  EXPECT_EQ(unit->wait(), 2);
  kill(motor.pid, SIGTERM);
}

}  // namespace

namespace {

// The fields of the unit's store records in a directory, by record file: read by the store's own test parser.
std::vector<std::map<std::string, std::string>> storeRecords(const std::string &sDir) {
  std::vector<std::map<std::string, std::string>> records;
  if (!std::filesystem::is_directory(sDir)) return records;
  for (const auto &entry : std::filesystem::directory_iterator(sDir)) {
    FILE *pParser = popen(("/usr/bin/python3 " + CORVAN_TEST_DATA + "/../../navdata/data/nav_records.py flash " +
                           entry.path().string() + " 2>&1").c_str(), "r");
    if (pParser == nullptr) continue;
    std::map<std::string, std::string> fields;
    char acLine[512];
    while (fgets(acLine, sizeof acLine, pParser) != nullptr) {
      std::string sField(acLine);
      if (!sField.empty() && sField.back() == '\n') sField.pop_back();
      const size_t szEq = sField.find('=');
      if (szEq != std::string::npos && sField.rfind("0.", 0) == 0) fields[sField.substr(2, szEq - 2)] = sField.substr(szEq + 1);
    }
    if (pclose(pParser) == 0) records.push_back(fields);
  }
  return records;
}

// Two go-tos at the cursor before the motor is there make the unit's current route, saved as RT001; with the motor
// connected, "Travel Forward" of the chart view's quick list "Route" sends the stored route to the motor, whose
// points are the stored waypoints' positions in degrees x 6,000,000.
TEST_F(VantrelUploadUnitRun, ARouteTravelledFromTheQuickMenuReachesTheMotorWithItsPoints) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  const std::string sChart = m_sDir + "/route.png";
  std::optional<UnitProcess> unit;
  const auto makeRoute = [&] {
    ASSERT_TRUE(tapUntil(*unit, kUp, "key ICAC = 1 ")) << unit->out();
    hold(kUp, 1500);
    ASSERT_TRUE(tapUntil(*unit, kGoto, "navigation note \"Navigation started toward waypoint WP001\"")) << unit->out();
    hold(kRight, 1500);
    ASSERT_TRUE(tapUntil(*unit, kGoto, "navigation note \"Waypoint WP002 added to the current route\"")) << unit->out();
    ASSERT_TRUE(tapUntil(*unit, kExit, "key ICAC = 0 ", 3000, 4)) << unit->out();
    ASSERT_NO_FATAL_FAILURE(quickMenuTo(*unit, "Save Current Route"));
    ASSERT_TRUE(tapUntil(*unit, kRight, "navigation note \"Route RT001 Saved\"")) << unit->out();
    closeMenus(*unit);
  };
  ASSERT_NO_FATAL_FAILURE(startWithMotor(spaces, sChart, "listen", unit, makeRoute));
  std::string sMotor;

  ASSERT_NO_FATAL_FAILURE(quickMenuTo(*unit, "Route"));
  ASSERT_TRUE(tapUntil(*unit, kRight, "rows, item Travel Forward")) << unit->out();
  // Right after a step the menu takes no side step: pressed again until the motor has the route.
  for (int n = 0; n < 5 && !awaitText(m_sDir + "/motor.out", "motor follows route", motor.pid, &sMotor, 0); ++n) {
    tap(kRight);
    TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor follows route", motor.pid, &sMotor, 3);
  }
  ASSERT_TRUE(
      TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor follows route RT001: ", motor.pid, &sMotor, 60))
      << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  unit->signal(SIGTERM);
  EXPECT_EQ(unit->wait(), 2);
  kill(motor.pid, SIGTERM);

  // The motor's points: "NAME lat lon" each.
  const std::string sMark = "motor follows route RT001: ";
  const size_t at = sMotor.find(sMark) + sMark.size();
  std::istringstream points(sMotor.substr(at, sMotor.find('\n', at) - at));
  std::vector<std::tuple<std::string, long, long>> received;
  for (std::string sPoint; std::getline(points, sPoint, ',');) {
    std::istringstream in(sPoint);
    std::string sName;
    long nLat = 0, nLon = 0;
    ASSERT_TRUE(in >> sName >> nLat >> nLon) << sPoint;
    received.emplace_back(sName, nLat, nLon);
  }
  // The stored route and its waypoints, by link.
  std::map<long, std::map<std::string, std::string>> waypoints;
  for (auto &fields : storeRecords(m_sDir + "/wpts")) waypoints[atol(fields["index"].c_str())] = fields;
  std::vector<std::map<std::string, std::string>> routes;
  for (auto &fields : storeRecords(m_sDir + "/routes")) {
    if (fields["name"] == "RT001") routes.push_back(fields);
  }
  ASSERT_EQ(routes.size(), 1u) << sMotor;
  const long nCount = atol(routes[0]["count"].c_str());
  ASSERT_EQ(received.size(), static_cast<size_t>(nCount)) << sMotor;
  EXPECT_GE(nCount, 2);
  for (long i = 0; i < nCount; ++i) {
    const auto &stored = waypoints[atol(routes[0]["link" + std::to_string(i)].c_str())];
    const auto &[sName, nLat, nLon] = received[i];
    EXPECT_EQ(sName, stored.at("name")) << i;
    const POINT pt = {atoi(stored.at("x").c_str()), atoi(stored.at("y").c_str())};
    POSITION pos{};
    ASSERT_FALSE(CL_IsError(nv_MeterToDegr(&pt, &pos))) << sName;
    EXPECT_EQ(nLat, static_cast<long>(pos.lat * 6000000.0)) << sName;
    EXPECT_EQ(nLon, static_cast<long>(pos.lon * 6000000.0)) << sName;
  }
  EXPECT_EQ(std::get<0>(received.back()), "WP002");
}

}  // namespace
