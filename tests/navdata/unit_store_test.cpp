// The running unit on a prepared data directory: the group tree is found and kept, a path with a full name is
// rewritten once, and a second start leaves every file as the first left it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "nav_fixture.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

void runOnce(const std::string &sData, const std::string &sLine) {
  UnitProcess unit({"nodisclaimer"}, sData);
  ASSERT_TRUE(unit.waitForLine(sLine)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

TEST(UnitStore, APreparedTreeIsKeptAcrossStarts) {
  const std::string sData = TEST_dataDirectory() + "/unit_store";
  fs::create_directories(sData);
  // A first start makes the settings of a unit that already keeps its data in groups.
  runOnce(sData, "nav: store loaded");
  NAVTEST_vWritePreparedStore(sData);
  const auto prepared = NAVTEST_snapshot(sData);

  runOnce(sData, "nav: store loaded");
  const auto first = NAVTEST_snapshot(sData);
  for (const auto &[sName, bytes] : prepared) {
    if (sName == "wendrixs/2") {
      EXPECT_NE(first.at(sName), bytes);
    } else {
      EXPECT_EQ(first.count(sName) ? first.at(sName) : std::vector<U8>{}, bytes) << sName;
    }
  }
  EXPECT_EQ(first.size(), prepared.size());

  runOnce(sData, "nav: store loaded");
  EXPECT_EQ(NAVTEST_snapshot(sData), first);
}

}  // namespace
