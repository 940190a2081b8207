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
#include "navdata/neighbours/navdata_calls_standin.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "platform/datadir.h"
#include "settings/database.h"

inline std::vector<U8> readFile(const std::string &sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string &sPath, const std::vector<U8> &bytes) {
  std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The fields an independent struct parser (data/nav_records.py) reads from a record file or stream, as
// "N.field" = value; "error" holds what it said when it failed. The parser is found beside this header, so the
// tests of other folders that include it use the same one.
inline std::map<std::string, std::string> NAVTEST_parseRecords(const char *pcKind, const std::string &sFile) {
  const std::string sParser = (std::filesystem::path(__FILE__).parent_path() / "data" / "nav_records.py").string();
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
    NAVDATA_STANDIN_vRecordCall("peer %08x %u %u %d", u32Address, u16Start, u16Count, static_cast<int>(eOp));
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
