// Shared set-up of the navigation store tests: empty tables, empty store directories, a system state.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "call_journal.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "platform/datadir.h"
#include "settings/database.h"
#include "test_paths.h"

inline std::vector<U8> readFile(const std::string &sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string &sPath, const std::vector<U8> &bytes) {
  std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record file of internal flash: the file-system version, type, version 3, index, then the body.
inline std::vector<U8> NAVTEST_fileRecord(U8 u8Type, U16 u16Index, const std::vector<U8> &body) {
  std::vector<U8> bytes(8);
  NAV_vPut32(bytes.data(), NAV_FS_VERSION, false);
  bytes[4] = u8Type;
  bytes[5] = 3;
  NAV_vPut16(&bytes[6], u16Index, false);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

inline void NAVTEST_vWriteSlot(const std::string &sData, U32 n, const GROUP_SLOT &s) {
  std::vector<U8> body(NAV_WAYPOINT_BYTES);
  NAV_vPackWaypoint(&s.tWaypoint, body.data());
  writeFile(sData + "/wpts/" + std::to_string(n), NAVTEST_fileRecord(NAV_FILE_WAYPOINT, static_cast<U16>(n), body));
}

// Every record file of the store's directories, by "dir/name".
inline std::map<std::string, std::vector<U8>> NAVTEST_snapshot(const std::string &sData,
                                                               std::initializer_list<const char *> dirs = {
                                                                   "wpts", "routes", "tracks", "wendrixs"}) {
  std::map<std::string, std::vector<U8>> files;
  for (const char *pcDir : dirs) {
    for (const auto &e : std::filesystem::directory_iterator(sData + "/" + pcDir)) {
      files[std::string(pcDir) + "/" + e.path().filename().string()] = readFile(e.path());
    }
  }
  return files;
}

// The store of a unit that keeps its data in groups, as a test tool writes it into the data directory of a unit
// that is not running: waypoints "P0" to "P36" in slots 0-36 under the root in slot 37 (bodies 38-41, the locked
// body in 2999), and recorded path 2 whose name fills all 12 bytes. The root also links the given items (at most
// ten; their files are the caller's).
inline void NAVTEST_vWritePreparedStore(const std::string &sData, const std::vector<U16> &aMoreLinks = {}) {
  for (const char *pcDir : {"wpts", "routes", "tracks", "wendrixs"}) {
    std::filesystem::remove_all(sData + "/" + pcDir);
    std::filesystem::create_directories(sData + "/" + pcDir);
  }
  for (U32 i = 0; i < 37; ++i) {
    GROUP_SLOT s{};
    s.tWaypoint.u8Status = WP_STATUS_NORMAL;
    s.tWaypoint.u32DateTime = 1000 + i;
    s.tWaypoint.pt = POINT{static_cast<S32>(i) * 50, 7};
    std::snprintf(s.tWaypoint.sName, sizeof s.tWaypoint.sName, "P%u", i);
    NAVTEST_vWriteSlot(sData, i, s);
  }
  GROUP_SLOT h{};
  h.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  h.tHeader.u8Icon = 1;
  h.tHeader.u16ParentIndex = NAV_LINK_NONE;
  h.tHeader.u16FirstBodyIndex = 0xC000 | 38;
  std::strcpy(h.tHeader.sName, "Home");
  NAVTEST_vWriteSlot(sData, 37, h);
  for (U32 b = 0; b < 4; ++b) {
    GROUP_SLOT s{};
    s.tBody.u8Status = WP_STATUS_GROUP_BODY;
    s.tBody.u16NextIndex = b < 3 ? static_cast<U16>(0xC000 | (39 + b)) : NAV_GROUP_LOCKED_BODY;
    for (U32 k = 0; k < 12; ++k) s.tBody.u16Item[k] = 12 * b + k < 37 ? static_cast<U16>(12 * b + k) : NAV_LINK_NONE;
    if (b == 3) {
      for (size_t k = 0; k < aMoreLinks.size() && k < 10; ++k) s.tBody.u16Item[1 + k] = aMoreLinks[k];
      s.tBody.u16Item[11] = NAV_LINK_WENDRIX | 2;
    }
    NAVTEST_vWriteSlot(sData, 38 + b, s);
  }
  GROUP_SLOT locked{};
  locked.tBody.u8Status = WP_STATUS_GROUP_BODY;
  locked.tBody.bWpNotShared = 1;
  locked.tBody.u16NextIndex = NAV_LINK_NONE;
  for (U16 &u : locked.tBody.u16Item) u = NAV_LINK_NONE;
  NAVTEST_vWriteSlot(sData, 2999, locked);
  static WENDRIX w{};
  w.tHeader.nCount = 1;
  w.tHeader.u32DateTime = 5;
  std::memcpy(w.tHeader.sName, "TwelveLetter", 12);
  w.tHeader.u64UID = 0x0000600000000009ull;
  std::vector<U8> pathBody(NAV_WENDRIX_BYTES);
  NAV_vPackWendrix(&w, pathBody.data());
  auto pathFile = NAVTEST_fileRecord(NAV_FILE_WENDRIX, 2, pathBody);
  pathFile[5] = 1;
  writeFile(sData + "/wendrixs/2", pathFile);
}

// The fields an independent struct parser (data/nav_records.py) reads from a record file or stream, as
// "N.field" = value; "error" holds what it said when it failed. The tests of other top-level folders that include
// this header use the same parser, from this folder's data.
inline std::map<std::string, std::string> NAVTEST_parseRecords(const char *pcKind, const std::string &sFile) {
  const std::string &sParser = TEST_sourcePath("tests/navdata/data/nav_records.py");
  std::string sCommand = "python3 " + sParser + " " + pcKind + " " + sFile + " 2>&1";
  std::map<std::string, std::string> fields;
  FILE *pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return fields;
  char acLine[512];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::string s(acLine);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    size_t uEq = s.find('=');
    fields[uEq == std::string::npos ? "error" : s.substr(0, uEq)] = uEq == std::string::npos ? s : s.substr(uEq + 1);
  }
  EXPECT_EQ(pclose(pPipe), 0) << (fields.count("error") ? fields["error"] : "");
  return fields;
}

class NavStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NAV_vClearTables();
    NAV_GROUP_vReset();
    std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(data / pcDir);
    }
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vEraseCurrentTrack();
    NAV_vResetPeers();
    NAV_vSetPeerCallbackForTest(vJournalPeerReport, 0);
  }

  // Peer reports go to the stand-ins' journal as "peer ADDRESS FIRST COUNT OP".
  static void vJournalPeerReport(U32 u32Address, U16 u16Start, U16 u16Count, const WAYPOINT *, NAV_NETWORK_OP eOp) {
    TEST_vRecordCall("peer %08x %u %u %d", u32Address, u16Start, u16Count, static_cast<int>(eOp));
  }

  static std::string path(const std::string &sRelative) {
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/" + sRelative;
  }

  static WAYPOINT waypoint(const char *pcName, S32 x, S32 y, U8 u8Icon = 5) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = u8Icon;
    w.u16Depth = 1234;
    w.u32DateTime = 0x01020304;
    w.pt = POINT{x, y};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    return w;
  }
};

// The navigation task's side of the current track: add a point, then one ring-file call for its new delta.
inline void NAVTEST_vAppendPoint(TRACK *pTrack, POINT pt, bool bGap, U16 u16Depth = 7) {
  U_NAV_vAddTrackPoint(pTrack, pt, u16Depth, bGap ? TRUE : FALSE);
  const TRACK_HEADER &h = pTrack->sHeader;
  if (h.u16Count < 2) return;
  U16 u16Last = static_cast<U16>((h.u16FirstDelta + h.u16Count - 2) % NAV_TRACK_DELTAS);
  U16 u16Delta = bGap ? static_cast<U16>((u16Last + NAV_TRACK_DELTAS - 2) % NAV_TRACK_DELTAS) : u16Last;
  T_NAV_NVRAM_vAddCurrentTrackPoint(pTrack, u16Delta, u16Last, bGap ? TRUE : FALSE);
}

// The root group as start-up builds it on an empty store (header 0, shared body 1, locked body 2999), made the
// default group.
inline U16 NAVTEST_u16BuildRoot() {
  EXPECT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  return T_NAV_GROUP_DATA_nGetRootGroup();
}
