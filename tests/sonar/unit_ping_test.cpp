// The ping task in the running unit: `corvan nodisclaimer` on a fresh data directory, judged from the key log
// of the depth to ping and the sonar model's log of the transmit commands it is sent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "test_environment.h"
#include "unit_run.h"

namespace {

constexpr unsigned short kExit = 30;

float depthOf(const std::string &hex) {
  const unsigned long ul = std::stoul(hex, nullptr, 16);
  const unsigned u = static_cast<unsigned>(ul);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

TEST(UnitPing, AFreshUnitPingsDeeperUntilItsRangeThenHoldsItsCommand) {
  constexpr float kRange = 500.0f, kNoTransducerRange = 100.0f;
  // A bottom far below the range: no depth is ever found.
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "5000"}}, "CCST,CMNU,CSPD");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("system state 3")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  // 500 m, the deepest range of the model's transducer (its 1500 ft range items).
  ASSERT_TRUE(unit.waitForLine("key CSPD = 1140457472 (0x43FA0000)")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("client states")) << unit.out();
  // Held there: the listening depth of the search's later steps all lie beyond the range, and the commands stop.
  // Counted from the 500 m step on: how many commands the search took before depends on how early pinging began.
  ASSERT_TRUE(unit.waitForNext("key CSPD = 1140457472 (0x43FA0000)", 1000)) << unit.out();
  int nMore = 0;
  while (nMore < 60 && unit.waitForNext("sonar model: command", 3000)) ++nMore;
  EXPECT_LT(nMore, 60) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  const std::vector<std::string> lines = unit.outLines();
  std::vector<float> depths;
  std::vector<size_t> commands;
  const std::regex depthLine(R"(key CSPD = -?\d+ \(0x([0-9A-F]{8})\))");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, depthLine)) {
      depths.push_back(depthOf(m[1]));
    }
    if (lines[i].find("sonar model: command") != std::string::npos) commands.push_back(i);
  }
  ASSERT_GE(depths.size(), 3u) << unit.out();
  // From 75 m in steps of 6.25 m, one per ping, to 500 m. The first start's factory reset writes 0 once on
  // the way; the search goes on where it was. Until the transducer's range items come the unit's deepest range
  // is 100 m: the search stops there, and when the range opens it goes on from where its steps have come.
  size_t first = 0;
  while (first < depths.size() && depths[first] != 75.0f) ++first;
  ASSERT_LT(first, depths.size()) << unit.out();
  depths.erase(std::remove(depths.begin() + static_cast<long>(first), depths.end(), 0.0f), depths.end());
  for (size_t i = first + 1; i < depths.size(); ++i) {
    const bool bStep = depths[i] == std::min(kRange, depths[i - 1] + 6.25f);
    const bool bHeld = depths[i] == kNoTransducerRange || depths[i - 1] == kNoTransducerRange;
    EXPECT_TRUE(bStep || bHeld) << i << ": " << depths[i - 1] << " to " << depths[i];
    EXPECT_LE(depths[i], kRange);
  }
  EXPECT_EQ(depths.back(), kRange);
  // At least one command per step.
  EXPECT_GE(commands.size(), depths.size() - first) << unit.out();
  const std::regex summary(R"(destination (none|yes), client states \d \d \d \d)");
  EXPECT_TRUE(std::regex_search(unit.out(), summary)) << unit.out();
}

}  // namespace

namespace {

TEST(UnitPing, InTheSimulatorEveryPulseIsSimulated) {
  UnitRun run({"nodisclaimer"}, {}, "CCST,CMNU,CSPD");
  UnitProcess &unit = run.unit();
  // No attempt may follow: a transducer line read as connected ends the test at once, and on a loaded machine the
  // ping task's first transfers publish it first.
  ASSERT_NO_FATAL_FAILURE(run.startSimulator());
  ASSERT_TRUE(unit.waitForLine("client states")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  const std::vector<std::string> lines = unit.outLines();
  size_t at = 0;
  while (at < lines.size() && lines[at].find("system state 4") == std::string::npos) ++at;
  const std::regex pulse(R"(\[\d\.\d (\d+) kHz mode (\d+) samples (\d+)\])");
  size_t pulses = 0;
  for (; at < lines.size(); ++at) {
    if (lines[at].find("sonar model: command") == std::string::npos) continue;
    for (std::sregex_iterator it(lines[at].begin(), lines[at].end(), pulse), end; it != end; ++it) {
      ++pulses;
      EXPECT_EQ((*it)[2], "3") << lines[at];
    }
  }
  EXPECT_GT(pulses, 0u) << unit.out();
}

}  // namespace
