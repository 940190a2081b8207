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

std::vector<U8> fileRecord(U8 u8Type, U16 u16Index, const std::vector<U8> &body) {
  std::vector<U8> bytes(8);
  NAV_vPut32(bytes.data(), NAV_FS_VERSION, false);
  bytes[4] = u8Type;
  bytes[5] = 3;
  NAV_vPut16(&bytes[6], u16Index, false);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

void writeSlot(const std::string &sData, U32 n, const GROUP_SLOT &s) {
  std::vector<U8> body(NAV_WAYPOINT_BYTES);
  NAV_vPackWaypoint(&s.tWaypoint, body.data());
  writeFile(sData + "/wpts/" + std::to_string(n), fileRecord(NAV_FILE_WAYPOINT, static_cast<U16>(n), body));
}

std::map<std::string, std::vector<U8>> snapshot(const std::string &sData) {
  std::map<std::string, std::vector<U8>> files;
  for (const char *pcDir : {"wpts", "routes", "tracks", "wendrixs"}) {
    for (const auto &e : fs::directory_iterator(sData + "/" + pcDir)) {
      files[std::string(pcDir) + "/" + e.path().filename().string()] = readFile(e.path());
    }
  }
  return files;
}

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
  for (const char *pcDir : {"wpts", "routes", "tracks", "wendrixs"}) {
    fs::remove_all(sData + "/" + pcDir);
    fs::create_directories(sData + "/" + pcDir);
  }
  for (U32 i = 0; i < 37; ++i) {
    GROUP_SLOT s{};
    s.tWaypoint.u8Status = WP_STATUS_NORMAL;
    s.tWaypoint.u32DateTime = 1000 + i;
    s.tWaypoint.pt = POINT{static_cast<S32>(i) * 50, 7};
    std::snprintf(s.tWaypoint.sName, sizeof s.tWaypoint.sName, "P%u", i);
    writeSlot(sData, i, s);
  }
  GROUP_SLOT h{};
  h.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  h.tHeader.u8Icon = 1;
  h.tHeader.u16ParentIndex = NAV_LINK_NONE;
  h.tHeader.u16FirstBodyIndex = 0xC000 | 38;
  std::strcpy(h.tHeader.sName, "Home");
  writeSlot(sData, 37, h);
  for (U32 b = 0; b < 4; ++b) {
    GROUP_SLOT s{};
    s.tBody.u8Status = WP_STATUS_GROUP_BODY;
    s.tBody.u16NextIndex = b < 3 ? static_cast<U16>(0xC000 | (39 + b)) : NAV_GROUP_LOCKED_BODY;
    for (U32 k = 0; k < 12; ++k) s.tBody.u16Item[k] = 12 * b + k < 37 ? static_cast<U16>(12 * b + k) : NAV_LINK_NONE;
    if (b == 3) s.tBody.u16Item[11] = NAV_LINK_WENDRIX | 2;
    writeSlot(sData, 38 + b, s);
  }
  GROUP_SLOT locked{};
  locked.tBody.u8Status = WP_STATUS_GROUP_BODY;
  locked.tBody.bWpNotShared = 1;
  locked.tBody.u16NextIndex = NAV_LINK_NONE;
  for (U16 &u : locked.tBody.u16Item) u = NAV_LINK_NONE;
  writeSlot(sData, 2999, locked);
  static WENDRIX w{};
  w.tHeader.nCount = 1;
  w.tHeader.u32DateTime = 5;
  std::memcpy(w.tHeader.sName, "TwelveLetter", 12);
  w.tHeader.u64UID = 0x0000600000000009ull;
  std::vector<U8> pathBody(NAV_WENDRIX_BYTES);
  NAV_vPackWendrix(&w, pathBody.data());
  auto pathFile = fileRecord(NAV_FILE_WENDRIX, 2, pathBody);
  pathFile[5] = 1;
  writeFile(sData + "/wendrixs/2", pathFile);
  const auto prepared = snapshot(sData);

  runOnce(sData, "nav: store loaded");
  const auto first = snapshot(sData);
  for (const auto &[sName, bytes] : prepared) {
    if (sName == "wendrixs/2") {
      EXPECT_NE(first.at(sName), bytes);
    } else {
      EXPECT_EQ(first.count(sName) ? first.at(sName) : std::vector<U8>{}, bytes) << sName;
    }
  }
  EXPECT_EQ(first.size(), prepared.size());

  runOnce(sData, "nav: store loaded");
  EXPECT_EQ(snapshot(sData), first);
}

}  // namespace
