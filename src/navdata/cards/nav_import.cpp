// Card records are placed at their own indexes in the importing buffer, so the card's group links and route
// points name them as the exporting unit did; every card tree is walked with each group and body entered once.
#include "navdata/cards/nav_import.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessory/gateway_nav_bulk.h"
#include "autopilot/vantrel_uid.h"
#include "draw/fonts.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "navdata/cards/nav_card_copy.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/groups/nav_space_merge.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/spaces/nav_import_buffer.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "platform/keyboard.h"
#include "settings/fs.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "util/filename.h"

const ARRAY_OF_STRING_PTRS Load_data_confirm = SAME22("Upload Nav Data from SD card?");
const ARRAY_OF_STRING_PTRS Loading_Data3 =
    SAME22("Loading tracks, waypoints and routes from MMC/SD card.  Please wait...");
const ARRAY_OF_STRING_PTRS MMC_data_too_large =
    SAME22("MMC/SD card data is too big for Ravendor.  Excess waypoints and routes have been locked.");
const ARRAY_OF_STRING_PTRS No_new_nav_data_found = SAME22("No new nav data found.");
const ARRAY_OF_STRING_PTRS Loaded_tracks = SAME22("Loaded # tracks.");
const ARRAY_OF_STRING_PTRS Loaded_tracks_waypoints_and_routes = SAME22("Loaded # tracks, # waypoints and # routes.");
const ARRAY_OF_STRING_PTRS Loaded_tracks_waypoints_routes_and_groups =
    SAME22("Loaded # tracks, # waypoints # routes and # groups.");
const ARRAY_OF_STRING_PTRS Loaded_Trk_Waypt_Rte_Wndx =
    SAME22("Loaded # tracks, # waypoints, # routes and # wendrixs.");
const ARRAY_OF_STRING_PTRS Loaded_Trk_Waypt_Rte_Grp_Wndx =
    SAME22("Loaded # tracks, # waypoints, # routes, # groups and # wendrixs");
const ARRAY_OF_STRING_PTRS Loaded_not_enough_memory = SAME22("Not enough memory to load all nav data.");

namespace {

constexpr U16 kEmpty = NAV_LINK_NONE;
constexpr int kNoImport = 2;
constexpr U32 kBodyItems = 12;
constexpr U32 kNoteMax = 255;

std::atomic<S32> s_s32DeviceID{-1};
int s_nImportedMMCDeviceID = kNoImport;
std::atomic<int> s_eMMCLoadingString{MMC_STRING_INITIAL};
BOOLEAN s_bNavDataImportFromHere = FALSE;
BOOLEAN s_bNoNavDataForImport = FALSE;
BOOLEAN s_bBufferMissing = FALSE;
U32 s_nGroupsLoadedFromMMC = 0, s_nWaypointsLoadedFromMMC = 0, s_nRoutesLoadedFromMMC = 0;
U32 s_nTracksLoadedFromMMC = 0, s_nWendrixsLoadedFromMMC = 0;
BOOLEAN s_bOutOfMemoryForLoading = FALSE;
U8 *s_pWayptTransfer = nullptr;
U8 *s_pRouteTransfer = nullptr;
U16 s_u16BulkWaypts = 0, s_u16BulkRoutes = 0;
S16 s_s16AvailableWaypts = 0, s_s16AvailableRoutes = 0;

const char *text(const ARRAY_OF_STRING_PTRS &aText) { return aText[nCurrentLanguage()]; }

std::string sCardFolder(int nDeviceID) {
  char *pcDevice = U_FILE_psCreateDeviceName("mmc", nDeviceID);
  std::string sFolder = std::string(pcDevice != nullptr ? pcDevice : "") + "CORVAN";
  H_MEMORY_vFree(pcDevice);
  return sFolder;
}

// Lets the view task draw the waiting box before the store is locked.
void vWaitForBox() {
  L_CLOCK_Sleep(100);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  L_CLOCK_Sleep(500);
}

void vFreeTransferLists() {
  H_MEMORY_vFree(s_pWayptTransfer);
  H_MEMORY_vFree(s_pRouteTransfer);
  s_pWayptTransfer = nullptr;
  s_pRouteTransfer = nullptr;
  s_u16BulkWaypts = 0;
  s_u16BulkRoutes = 0;
}

U8 *pu8Cleared(U32 u32Bytes) {
  auto *p = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(u32Bytes));
  if (p != nullptr) std::memset(p, 0, u32Bytes);
  return p;
}

// A shared item read while the linked unit has no room left arrives locked.
void vApplyLockingRule(S16 *ps16Available, bool bShared, bool *pbLock) {
  *pbLock = false;
  if (!bShared) return;
  if (*ps16Available <= 0) {
    *pbLock = true;
    T_NAV_vSetNavUINote(&MMC_data_too_large, nullptr, FALSE);
  } else {
    --*ps16Available;
  }
}

// --- Reading the card files ----------------------------------------------------------------------------------

struct FileCloser {
  void operator()(FILE *p) const { std::fclose(p); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct Record {
  NAV_DATA_STRUCTURE_HEADER header{};
  void *pv = nullptr;
  ~Record() { std::free(pv); }
};

// FALSE at the end of the file or at a header that cannot be read.
bool bReadHeader(FILE *pFile, Record *pRecord) {
  NAV_DATA_STRUCTURE_HEADER *pHeader = T_NAV_DATA_pheaderReadHeader(pFile);
  if (pHeader == nullptr) return false;
  pRecord->header = *pHeader;
  std::free(pHeader);
  return true;
}

bool bReadBody(FILE *pFile, Record *pRecord) {
  pRecord->pv = T_NAV_DATA_pvReadItem(pFile, &pRecord->header);
  return pRecord->pv != nullptr;
}

// One bad record must not cost the valid ones behind it: a record refused for its content, or of a type, version
// or size not read here, is logged and passed over; only a file cut short ends the reading.
enum class Body { READ, PASSED, END };
Body eReadBody(FILE *pFile, Record *pRecord, const char *pcPath, U32 nRecord) {
  const long lStart = std::ftell(pFile);
  const NAV_DATA_STRUCTURE_HEADER header = pRecord->header;
  BOOLEAN bRefused = FALSE;
  pRecord->pv = T_NAV_DATA_pvReadItem(pFile, &pRecord->header, &bRefused);
  if (pRecord->pv != nullptr) return Body::READ;
  if (bRefused) {
    log_me("nav import: %s record %u (type %u, index %u) refused: its content is out of bounds; the next one is read",
           pcPath, static_cast<unsigned>(nRecord), header.u8Type, static_cast<unsigned>(header.u16Index));
    return Body::PASSED;
  }
  if (std::ftell(pFile) == lStart && header.u16Size >= NAV_RECORD_HEADER_BYTES &&
      std::fseek(pFile, header.u16Size - NAV_RECORD_HEADER_BYTES, SEEK_CUR) == 0) {
    log_me("nav import: %s record %u (type %u version %u, %u bytes, index %u) refused: not a record read from a "
           "card; the next one is read",
           pcPath, static_cast<unsigned>(nRecord), header.u8Type, header.u8Version,
           static_cast<unsigned>(header.u16Size), static_cast<unsigned>(header.u16Index));
    return Body::PASSED;
  }
  log_me("nav import: %s record %u (type %u, index %u) cannot be read; the rest of the file is left", pcPath,
         static_cast<unsigned>(nRecord), header.u8Type, static_cast<unsigned>(header.u16Index));
  return Body::END;
}

void vReadTrackFile(const char *pcPath) {
  File file(std::fopen(pcPath, "rb"));
  if (!file) return;
  Record record;
  if (!bReadHeader(file.get(), &record) || record.header.u8Type != NAV_FILE_TRACK || !bReadBody(file.get(), &record)) {
    log_me("nav import: %s holds no readable track", pcPath);
    return;
  }
  auto *pTrack = static_cast<TRACK *>(record.pv);
  if (T_NAV_nAddTrackFromMMC(pTrack, pTrack->sHeader.u32DateTime, record.header.u16Index) != kEmpty) {
    s_bNavDataImportFromHere = TRUE;
  }
}

void vReadWendrixFile(const char *pcPath) {
  File file(std::fopen(pcPath, "rb"));
  if (!file) return;
  for (U32 nRecord = 1;; ++nRecord) {
    Record record;
    if (!bReadHeader(file.get(), &record)) return;
    const Body eBody = eReadBody(file.get(), &record, pcPath, nRecord);
    if (eBody == Body::END) return;
    if (eBody == Body::PASSED || record.header.u8Type != NAV_FILE_WENDRIX) continue;
    auto *pWendrix = static_cast<WENDRIX *>(record.pv);
    if (pWendrix->tHeader.u64UID == 0) U_VANTREL_COMMON_vGenerateWendrixUID(pWendrix);
    const U16 u16Found = T_NAV_u16FindWendrix(pWendrix);
    if (u16Found != kEmpty) {
      pWendrix->tHeader.u32MMCToWendrixId = u16Found;
      pWendrix->tHeader.u32DisplayedOnChart = 0;
    } else {
      pWendrix->tHeader.u32MMCToWendrixId = T_NAV_u16WendrixAdd(pWendrix);
      pWendrix->tHeader.u32DisplayedOnChart = 1;
    }
    if (T_NAV_nAddWendrixHeaderFromMMC(&pWendrix->tHeader, pWendrix->tHeader.u32DateTime, record.header.u16Index) !=
        kEmpty) {
      s_bNavDataImportFromHere = TRUE;
    }
  }
}

void vReadWaypointFile(const char *pcPath) {
  File file(std::fopen(pcPath, "rb"));
  if (!file) return;
  std::vector<U16> match(NAV_WAYPOINT_SLOTS, kEmpty);
  vFreeTransferLists();
  s_pWayptTransfer = pu8Cleared(NAV_WAYPOINT_SLOTS);
  s_pRouteTransfer = pu8Cleared(NAV_ROUTES);
  if (s_pWayptTransfer == nullptr || s_pRouteTransfer == nullptr) {
    log_me("nav import: no memory for the transfer lists");
    vFreeTransferLists();
    s_bOutOfMemoryForLoading = TRUE;
  }
  s_s16AvailableWaypts = T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints();
  s_s16AvailableRoutes = T_GATEWAY_NAV_s16GetRavendorEmptyRoutes();
  for (U32 nRecord = 1;; ++nRecord) {
    Record record;
    if (!bReadHeader(file.get(), &record)) break;
    const U8 u8Type = record.header.u8Type;
    if (u8Type == NAV_FILE_WAYPOINT || u8Type == NAV_FILE_ROUTE) {
      const Body eBody = eReadBody(file.get(), &record, pcPath, nRecord);
      if (eBody == Body::END) break;
      if (eBody == Body::PASSED) continue;
    }
    if (u8Type == NAV_FILE_WAYPOINT) {
      const U32 nIndex = record.header.u16Index;
      if (nIndex >= NAV_WAYPOINT_SLOTS) continue;
      auto *pSlot = static_cast<WAYPOINT *>(record.pv);
      bool bLock = false;
      vApplyLockingRule(&s_s16AvailableWaypts, pSlot->bWpNotShared == 0, &bLock);
      if (bLock) pSlot->bWpNotShared = 1;
      const S32 s32Max = T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC();
      T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(static_cast<S32>(nIndex) > s32Max ? static_cast<S32>(nIndex) : s32Max);
      const U16 u16Placed = NAV_bIsGroupSlotStatus(pSlot->u8Status)
                                ? T_NAV_nAddGroupFromMMC(reinterpret_cast<const GROUP_SLOT *>(pSlot), TRUE)
                                : T_NAV_nAddWaypointFromMMC(pSlot, TRUE);
      if (u16Placed == kEmpty) continue;
      s_bNavDataImportFromHere = TRUE;
      match[nIndex] = u16Placed;
    } else if (u8Type == NAV_FILE_ROUTE) {
      auto *pRoute = static_cast<ROUTE *>(record.pv);
      const U32 nPoints = pRoute->nCount < NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS;
      bool bAllMapped = true;
      for (U32 j = 0; j < nPoints && bAllMapped; ++j) {
        const U16 u16Point = pRoute->anWaypoint[j];
        const U16 u16Slot = u16Point < NAV_WAYPOINT_SLOTS ? match[u16Point] : kEmpty;
        pRoute->anWaypoint[j] = u16Slot;
        bAllMapped = u16Slot != kEmpty;
      }
      const U32 nIndex = record.header.u16Index;
      if ((!bAllMapped && pRoute->u32DateTime == 0) || nIndex >= NAV_ROUTES) continue;
      bool bLock = false;
      vApplyLockingRule(&s_s16AvailableRoutes, pRoute->bRtNotShared == 0, &bLock);
      if (bLock) pRoute->bRtNotShared = 1;
      T_NAV_vSaveRouteFromMMC(nIndex, pRoute, TRUE);
      s_bNavDataImportFromHere = TRUE;
    } else {
      // Unknown records: only their header is consumed.
      continue;
    }
  }
}

// --- Merging -------------------------------------------------------------------------------------------------

NAV_DATA_SPACE tImportSpace() {
  NAV_DATA_SPACE space{};
  space.pWaypoint = T_NAV_pGetWaypointDataSpaceOnMMC();
  space.nWaypointCount = space.pWaypoint != nullptr ? U32{NAV_WAYPOINT_SLOTS} : 0;
  space.pRoute = T_NAV_pGetRouteFromMMC(0);
  space.nRouteCount = space.pRoute != nullptr ? U32{NAV_ROUTES} : 0;
  space.pTrackHeader = T_NAV_pGetTrackHeaderFromMMC(0);
  space.nTrackCount = space.pTrackHeader != nullptr ? U32{NAV_TRACKS} : 0;
  space.pWendrixHeader = T_NAV_pGetWendrixHeaderFromMMC(0);
  space.nWendrixCount = space.pWendrixHeader != nullptr ? U32{NAV_WENDRIXS} : 0;
  return space;
}

bool bIsUsableWaypoint(const WAYPOINT *pW) {
  return pW != nullptr && (pW->u8Status == WP_STATUS_NORMAL || pW->u8Status == WP_STATUS_MOB);
}

class Merge {
 public:
  Merge() : m_space(tImportSpace()), m_groups(NAV_WAYPOINT_SLOTS), m_u16UnitBits(T_NAV_GROUP_DATA_u16Getu7UnitID()) {}

  void vGroup(const GROUP_SLOT *pGroup, U16 u16Parent) {
    if (pGroup == nullptr) {
      vFlat(u16Parent);
      return;
    }
    const auto *pFirst = reinterpret_cast<const WAYPOINT *>(pGroup);
    const U32 nHeader = static_cast<U32>(pFirst - m_space.pWaypoint);
    if (nHeader >= NAV_WAYPOINT_SLOTS || m_groups[nHeader] != 0) {
      log_me("nav import: card group %u met twice, skipped", static_cast<unsigned>(nHeader));
      return;
    }
    m_groups[nHeader] = 1;
    std::vector<U8> bodies(NAV_WAYPOINT_SLOTS);
    U16 u16Body = pGroup->tHeader.u16FirstBodyIndex;
    while (u16Body != kEmpty) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlotFromMMC(u16Body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
      const U32 nBody = static_cast<U32>(reinterpret_cast<const WAYPOINT *>(pBody) - m_space.pWaypoint);
      if (bodies[nBody] != 0) {
        log_me("nav import: card body %u met twice, chain ends", static_cast<unsigned>(nBody));
        break;
      }
      bodies[nBody] = 1;
      for (U32 n = 0; n < kBodyItems; ++n) {
        if (!bItem(pBody->tBody.u16Item[n], u16Parent)) return;  // stop: this group is left
      }
      u16Body = pBody->tBody.u16NextIndex;
    }
  }

 private:
  // FALSE: stop this group.
  bool bItem(U16 u16Link, U16 u16Parent) {
    if (u16Link == kEmpty) return true;
    if ((u16Link & 0xF000) == NAV_LINK_GROUP && NAV_nGroupLinkSlot(u16Link) < NAV_WAYPOINT_SLOTS) {
      return bSubGroup(u16Link, u16Parent);
    }
    if (u16Link < 0x4000 && (u16Link & 0x0FFF) < NAV_WAYPOINT_SLOTS) {
      const WAYPOINT *pCard = T_NAV_pGetWaypointFromMMC(u16Link & 0x0FFF);
      if (!bIsUsableWaypoint(pCard)) return true;
      const U16 u16Found = T_NAV_GROUP_u16FindWaypoint(pCard);
      if (u16Found != kEmpty) {
        T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Found);
        return true;
      }
      const U16 u16New = u16NewWaypoint(*pCard);
      if (u16New == kEmpty) return bStop();
      if (T_NAV_GROUP_DATA_bAddLink(u16Parent, u16New)) {
        ++s_nWaypointsLoadedFromMMC;
      } else {
        s_bOutOfMemoryForLoading = TRUE;
      }
      return true;
    }
    if (NAV_bIsRouteLink(u16Link) && (u16Link & 0x07FF) < NAV_ROUTES) {
      return bRoute(T_NAV_pGetRouteFromMMC(u16Link & 0x07FF), u16Parent, true);
    }
    if ((u16Link & 0xC800) == NAV_LINK_TRACK && (u16Link & 0x3F) < NAV_TRACKS) {
      return bTrack(T_NAV_pGetTrackHeaderFromMMC(u16Link & 0x3F), u16Parent);
    }
    if (NAV_bIsWendrixLink(u16Link)) {
      const WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeaderFromMMC(u16Link & 0x01FF);
      if (pHeader == nullptr || pHeader->nCount == 0) {
        log_me("Wendrix was not found in the MMC buffer");
        return true;
      }
      return bWendrix(pHeader, u16Parent, false);
    }
    return true;
  }

  bool bStop() {
    s_bOutOfMemoryForLoading = TRUE;
    return false;
  }

  bool bSubGroup(U16 u16Link, U16 u16Parent) {
    const GROUP_SLOT *pCard = T_NAV_pGetGroupSlotFromMMC(u16Link);
    if (pCard == nullptr || pCard->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return true;
    // A group the walk is in or has done makes no second store group.
    if (m_groups[static_cast<U32>(reinterpret_cast<const WAYPOINT *>(pCard) - m_space.pWaypoint)] != 0) {
      log_me("nav import: card group %04x met twice, skipped", u16Link);
      return true;
    }
    U16 u16Group = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &pCard->tHeader, u16Parent);
    if (u16Group == kEmpty) {
      const GROUP_HEADER header = NAV_CARD_tGroupCopy(pCard->tHeader, u16Parent, true);
      u16Group = T_NAV_GROUP_DATA_nNewGroup(&header);
      if (u16Group == kEmpty) return bStop();
      if (T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Group)) {
        ++s_nGroupsLoadedFromMMC;
        T_NAV_GROUP_vUpdateGroupNameCounter();
      } else {
        s_bOutOfMemoryForLoading = TRUE;
      }
    }
    vGroup(pCard, u16Group);
    return true;
  }

  U16 u16NewWaypoint(const WAYPOINT &card) {
    const WAYPOINT copy = NAV_CARD_tWaypointCopy(card, true);
    const U16 u16New = T_NAV_u16WaypointAdd(&copy, TRUE, FALSE);
    if (u16New != kEmpty && copy.bWpNotShared == 0 && s_pWayptTransfer != nullptr) {
      s_pWayptTransfer[u16New & 0x0FFF] = 1;
      ++s_u16BulkWaypts;
      U_RAVENDOR_vIncOfflineOperation();
    }
    return u16New;
  }

  void vMarkRoute(U16 u16Route) {
    if (s_pRouteTransfer == nullptr) return;
    s_pRouteTransfer[u16Route] = 1;
    ++s_u16BulkRoutes;
    U_RAVENDOR_vIncOfflineOperation();
  }

  bool bRoute(const ROUTE *pCard, U16 u16Parent, bool bGrouped) {
    if (pCard == nullptr || pCard->u32DateTime == 0 || pCard->nCount > NAV_ROUTE_POINTS) return true;
    if (T_NAV_bFindRouteInGroup(pCard, &m_space, u16Parent)) return true;
    const U16 u16Found = T_NAV_u16FindRouteEx(pCard, &m_space);
    if (u16Found != kEmpty) {
      T_NAV_GROUP_DATA_bAddLink(u16Parent, static_cast<U16>(NAV_LINK_ROUTE | u16Found));
      if (bGrouped && pCard->bRtNotShared == 0) vMarkRoute(u16Found);
      return true;
    }
    ROUTE route{};
    route.nCount = pCard->nCount;
    route.bHide = pCard->bHide;
    route.bRtNotShared = pCard->bRtNotShared;
    route.u32DateTime = pCard->u32DateTime;
    std::memcpy(route.sName, pCard->sName, sizeof route.sName);
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(pCard->bRtNotShared);
    if (u16Slot == kEmpty || u16Slot >= NAV_ROUTES) return bStop();
    T_NAV_vRouteStore(u16Slot, &route, TRUE, FALSE);
    if (route.bRtNotShared == 0) vMarkRoute(u16Slot);
    const U16 u16RouteLink = static_cast<U16>(NAV_LINK_ROUTE | u16Slot);
    if (!T_NAV_GROUP_DATA_bAddLink(u16Parent, u16RouteLink)) {
      s_bOutOfMemoryForLoading = TRUE;
      return true;
    }
    ++s_nRoutesLoadedFromMMC;
    U32 nIndex = 0;
    U16 u16Last = 0;
    for (U32 j = 0; j < pCard->nCount; ++j) {
      const U16 u16Point = pCard->anWaypoint[j];
      const WAYPOINT *pW = u16Point < 0x4000 && (u16Point & 0x0FFF) < NAV_WAYPOINT_SLOTS
                               ? T_NAV_pGetWaypointFromMMC(u16Point & 0x0FFF)
                               : nullptr;
      if (!bIsUsableWaypoint(pW)) continue;
      U16 u16Own = T_NAV_TWR_u16FindWaypoint(pW);
      if (u16Own == kEmpty) {
        u16Own = u16NewWaypoint(*pW);
        if (u16Own == kEmpty) {
          s_bOutOfMemoryForLoading = TRUE;
          continue;
        }
        ++s_nWaypointsLoadedFromMMC;
      }
      T_NAV_GROUP_DATA_bRouteAddLinkOnline(u16RouteLink, u16Own, j, &nIndex, &u16Last);
    }
    // Points the card could not give are not left naming slot 0.
    ROUTE stored = *T_NAV_pGetRoute(u16Slot);
    if (stored.nCount > nIndex) {
      log_me("nav import: route %u keeps %u of its %u points", static_cast<unsigned>(u16Slot),
             static_cast<unsigned>(nIndex), static_cast<unsigned>(stored.nCount));
      stored.nCount = nIndex;
      T_NAV_vRouteStore(u16Slot, &stored, TRUE, FALSE);
    }
    return true;
  }

  bool bTrack(const TRACK_HEADER *pCard, U16 u16Parent) {
    if (pCard == nullptr || pCard->u16Count == 0 || pCard->u32DateTime == 0) return true;
    if (T_NAV_u16FindInGroup(FIND_TRACK_IN_GROUP, pCard, u16Parent) != kEmpty) return true;
    std::unique_ptr<TRACK, void (*)(void *)> pTrack(static_cast<TRACK *>(H_MEMORY_pvMallocNoWait(sizeof(TRACK))),
                                                    H_MEMORY_vFree);
    if (!pTrack) {
      s_bOutOfMemoryForLoading = TRUE;
      return true;
    }
    if (s_nImportedMMCDeviceID == kNoImport) return true;
    if (!T_NAV_DATA_vGetTrackFromMMCByTrackHeader(s_nImportedMMCDeviceID, pCard, pTrack.get())) {
      log_me("nav import: track \"%.20s\" is no longer on the card, left out", pCard->sName);
      return true;
    }
    char acName[21] = {};
    std::memcpy(acName, pTrack->sHeader.sName, 20);
    const U16 u16Index = T_NAV_nAddTrack(pTrack.get(), pTrack->sHeader.u32DateTime, acName, FALSE);
    if (u16Index >= NAV_TRACKS) return bStop();
    if (T_NAV_GROUP_DATA_bAddLink(u16Parent, static_cast<U16>(NAV_LINK_TRACK | m_u16UnitBits | u16Index))) {
      ++s_nTracksLoadedFromMMC;
    } else {
      s_bOutOfMemoryForLoading = TRUE;
    }
    return true;
  }

  bool bWendrix(const WENDRIX_HEADER *pCard, U16 u16Parent, bool bFlat) {
    if (pCard == nullptr || pCard->nCount == 0 || pCard->u32DateTime == 0) return true;
    if (T_NAV_u16FindInGroup(FIND_WENDRIX_IN_GROUP, pCard, u16Parent) != kEmpty) return true;
    const U32 nIndex = pCard->u32MMCToWendrixId & 0xFFFF;
    if (nIndex == kEmpty || nIndex >= NAV_WENDRIXS) return bStop();
    if (!T_NAV_GROUP_DATA_bAddLink(u16Parent, static_cast<U16>(NAV_LINK_WENDRIX | nIndex))) {
      if (bFlat) log_me("Add Link FAILED");
      s_bOutOfMemoryForLoading = TRUE;
      return true;
    }
    WENDRIX_HEADER *pMark = T_NAV_pGetWendrixHeaderFromMMC(static_cast<U32>(pCard - m_space.pWendrixHeader));
    if (pMark != nullptr && pMark->u32DisplayedOnChart != 0) {
      pMark->u32DisplayedOnChart = 0;
      ++s_nWendrixsLoadedFromMMC;
    }
    return true;
  }

  void vFlat(U16 u16Parent) {
    for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
      const WAYPOINT *pCard = T_NAV_pGetWaypointFromMMC(n);
      if (!bIsUsableWaypoint(pCard)) continue;
      if (T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, pCard, u16Parent) != kEmpty) continue;
      const U16 u16New = u16NewWaypoint(*pCard);
      if (u16New == kEmpty) {
        s_bOutOfMemoryForLoading = TRUE;
        return;
      }
      if (T_NAV_GROUP_DATA_bAddLink(u16Parent, u16New)) {
        ++s_nWaypointsLoadedFromMMC;
      } else {
        s_bOutOfMemoryForLoading = TRUE;
      }
    }
    for (U32 n = 0; n < NAV_ROUTES; ++n) {
      if (!bRoute(T_NAV_pGetRouteFromMMC(n), u16Parent, false)) return;
    }
    for (U32 n = 0; n < NAV_TRACKS; ++n) {
      if (!bTrack(T_NAV_pGetTrackHeaderFromMMC(n), u16Parent)) return;
    }
    for (U32 n = 0; n < NAV_WENDRIXS; ++n) {
      if (!bWendrix(T_NAV_pGetWendrixHeaderFromMMC(n), u16Parent, true)) return;
    }
  }

  NAV_DATA_SPACE m_space;
  std::vector<U8> m_groups;
  U16 m_u16UnitBits;
};

bool bSameTrackHeader(const TRACK_HEADER &a, const TRACK_HEADER &b) {
  return T_NAV_DATA_bComparePoint(&a.ptFirst, &b.ptFirst) && T_NAV_DATA_bComparePoint(&a.ptLast, &b.ptLast) &&
         T_NAV_DATA_bComparePoint(&a.ptLowerLeft, &b.ptLowerLeft) &&
         T_NAV_DATA_bComparePoint(&a.ptUpperRight, &b.ptUpperRight) && a.u16Count == b.u16Count &&
         a.u16FirstDelta == b.u16FirstDelta && a.u32DateTime == b.u32DateTime &&
         std::memcmp(a.sName, b.sName, sizeof a.sName) == 0;
}

}  // namespace

void T_NAV_DATA_vImportFromMMC(int nDeviceID) {
  s_s32DeviceID = nDeviceID;
  log_me("nav import: asking to load the card in slot %d", nDeviceID);
  T_NAV_CONF_vSetup(text(Load_data_confirm), T_NAV_DATA_vDoImportFromMMC, nullptr);
}

void T_NAV_DATA_vDoImportFromMMC(void) {
  s_nImportedMMCDeviceID = s_s32DeviceID;
  s_bNavDataImportFromHere = FALSE;
  s_bNoNavDataForImport = FALSE;
  vFreeTransferLists();
  s_bBufferMissing = T_NAV_vInitializeImportingBuffer() ? FALSE : TRUE;
  T_NAV_DATA_vStartDisplayMMCLoading();
  const std::string sFolder = sCardFolder(s_nImportedMMCDeviceID);
  CORVAN_DIR *pDir = s_bBufferMissing ? nullptr : FS_OpenDir(sFolder.c_str());
  if (pDir == nullptr) {
    s_bNoNavDataForImport = TRUE;
  } else {
    std::optional<NAV_LOCK> lock;
    while (CORVAN_DIRENT *pEntry = FS_ReadDir(pDir)) {
      char acName[256];
      FS_DirEnt2Name(pEntry, acName);
      const bool bTrack = U_FILE_bCheckExtension(acName, "QX") != FALSE;
      const bool bWendrix = U_FILE_bCheckExtension(acName, "QWT") != FALSE;
      const bool bWaypoints = U_FILE_bCheckExtension(acName, "QWR") != FALSE;
      if (!bTrack && !bWendrix && !bWaypoints) continue;
      if (!lock) {
        U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawLoadingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, static_cast<LAYER_ID>(-1),
                              0, 0, TRUE, nullptr, nullptr, nullptr);
        vWaitForBox();
        lock.emplace();
      }
      const std::string sPath = sFolder + "/" + acName;
      if (bTrack) vReadTrackFile(sPath.c_str());
      if (bWendrix) vReadWendrixFile(sPath.c_str());
      if (bWaypoints) vReadWaypointFile(sPath.c_str());
    }
    if (lock) {
      lock.reset();
      U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
    }
    FS_CloseDir(pDir);
    if (!s_bNavDataImportFromHere) s_bNoNavDataForImport = TRUE;
  }
  T_NAV_DATA_vInsertFromRootToUnit();
  T_NAV_vFreeImportingBuffer();
  T_NAV_GROUP_vRefreshDirectory();
  T_NAV_DATA_vStopDisplayMMCLoading();
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_DATA_vInsertFromRootToUnit(void) {
  T_NAV_DATA_vInintializeStatisticsForImporting();
  if (s_bBufferMissing) s_bOutOfMemoryForLoading = TRUE;
  if (s_bNoNavDataForImport) {
    s_bNoNavDataForImport = FALSE;
  } else {
    NAV_LOCK lock;
    const U16 u16Root = T_NAV_GROUP_DATA_vGetRootGroupIndex();
    Merge merge;
    merge.vGroup(T_NAV_pGetRootSlotFromMMC(), u16Root);
    s_nImportedMMCDeviceID = kNoImport;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(u16Root);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
  }
  s_nImportedMMCDeviceID = kNoImport;
  T_NAV_DATA_vShowImportStatus(s_nGroupsLoadedFromMMC, s_nWaypointsLoadedFromMMC, s_nRoutesLoadedFromMMC,
                               s_nTracksLoadedFromMMC, s_nWendrixsLoadedFromMMC, s_bOutOfMemoryForLoading);
  U_RAVENDOR_u16SendStorageUpdate();
  // The link takes the lists over (or frees them) and nulls the pointers.
  T_GATEWAY_NAV_vStartBulkAdd(s_u16BulkWaypts, &s_pWayptTransfer, s_u16BulkRoutes, &s_pRouteTransfer);
  s_u16BulkWaypts = 0;
  s_u16BulkRoutes = 0;
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}

void T_NAV_DATA_vInsertNewToUnit(const GROUP_SLOT *pGroupHeader, U16 u16ParentIndex) {
  NAV_LOCK lock;
  Merge merge;
  merge.vGroup(pGroupHeader, u16ParentIndex);
}

BOOLEAN T_NAV_DATA_vGetTrackFromMMCByTrackHeader(int nDeviceID, const TRACK_HEADER *pTrackHeader, TRACK *pGetTrack) {
  if (pTrackHeader == nullptr || pGetTrack == nullptr) return FALSE;
  const std::string sFolder = sCardFolder(nDeviceID);
  CORVAN_DIR *pDir = FS_OpenDir(sFolder.c_str());
  if (pDir == nullptr) return FALSE;
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  std::optional<NAV_LOCK> lock;
  BOOLEAN bFound = FALSE;
  while (CORVAN_DIRENT *pEntry = FS_ReadDir(pDir)) {
    char acName[256];
    FS_DirEnt2Name(pEntry, acName);
    if (!U_FILE_bCheckExtension(acName, "QX")) continue;
    if (!lock) {
      vWaitForBox();
      lock.emplace();
    }
    File file(std::fopen((sFolder + "/" + acName).c_str(), "rb"));
    if (!file) continue;
    Record record;
    if (!bReadHeader(file.get(), &record) || record.header.u8Type != NAV_FILE_TRACK || !bReadBody(file.get(), &record)) {
      continue;
    }
    const auto *pTrack = static_cast<const TRACK *>(record.pv);
    if (bSameTrackHeader(pTrack->sHeader, *pTrackHeader)) {
      std::memcpy(pGetTrack, pTrack, sizeof(TRACK));  // the last match wins
      bFound = TRUE;
    }
  }
  FS_CloseDir(pDir);
  return bFound;
}

void T_NAV_DATA_vInintializeStatisticsForImporting(void) {
  s_nGroupsLoadedFromMMC = 0;
  s_nWaypointsLoadedFromMMC = 0;
  s_nRoutesLoadedFromMMC = 0;
  s_nTracksLoadedFromMMC = 0;
  s_nWendrixsLoadedFromMMC = 0;
  s_bOutOfMemoryForLoading = FALSE;
}

int T_NAV_DATA_nSplitString(char *pTemplate, char **pStringMarkers, int nMaxMessage, int nMaxStrings) {
  pStringMarkers[0] = pTemplate;
  if (nMaxMessage <= 0 || nMaxStrings <= 1 || pTemplate == nullptr || pTemplate[0] == '\0') return 1;
  int nPieces = 1;
  for (int i = 0; i < nMaxMessage && pTemplate[i] != '\0' && nPieces < nMaxStrings; ++i) {
    if (pTemplate[i] == '#') {
      pTemplate[i] = '\0';
      pStringMarkers[nPieces++] = &pTemplate[i + 1];
    }
  }
  return nPieces;
}

std::string NAV_DATA_sComposeNote(const char *pcTemplate, const std::vector<U32> &numbers, BOOLEAN bOutOfMemory) {
  char acTemplate[kNoteMax + 1] = {};
  std::strncpy(acTemplate, pcTemplate, kNoteMax);
  std::string sNote;
  if (numbers.empty()) {
    sNote = acTemplate;
  } else {
    char *apcPieces[8] = {};
    const int nPieces = T_NAV_DATA_nSplitString(acTemplate, apcPieces, static_cast<int>(kNoteMax),
                                                static_cast<int>(numbers.size()) + 1);
    if (nPieces == static_cast<int>(numbers.size()) + 1) {
      for (size_t i = 0; i < numbers.size(); ++i) sNote += apcPieces[i] + std::to_string(numbers[i]);
      sNote += apcPieces[numbers.size()];
    } else {
      sNote = apcPieces[0];
    }
  }
  if (bOutOfMemory && sNote.size() <= kNoteMax - 2) {
    if (sNote.size() > 1) sNote = " ";
    const size_t nRoom = kNoteMax - 1 - sNote.size();
    sNote += std::string(text(Loaded_not_enough_memory)).substr(0, nRoom);
  }
  return sNote;
}

void T_NAV_DATA_vShowImportStatus(U32 nGroups, U32 nWaypoints, U32 nRoutes, U32 nTracks, U32 nWendrixs,
                                  BOOLEAN bOutOfMemory) {
  const ARRAY_OF_STRING_PTRS *pTemplate;
  std::vector<U32> numbers;
  if (nGroups == 0 && nWaypoints == 0 && nRoutes == 0 && nTracks == 0 && nWendrixs == 0) {
    pTemplate = &No_new_nav_data_found;
  } else if (nGroups == 0 && nWaypoints == 0 && nRoutes == 0 && nWendrixs == 0) {
    pTemplate = &Loaded_tracks;
    numbers = {nTracks};
  } else if (nWendrixs == 0 && nGroups == 0) {
    pTemplate = &Loaded_tracks_waypoints_and_routes;
    numbers = {nTracks, nWaypoints, nRoutes};
  } else if (nWendrixs == 0) {
    pTemplate = &Loaded_tracks_waypoints_routes_and_groups;
    numbers = {nTracks, nWaypoints, nRoutes, nGroups};
  } else if (nGroups == 0) {
    pTemplate = &Loaded_Trk_Waypt_Rte_Wndx;
    numbers = {nTracks, nWaypoints, nRoutes, nWendrixs};
  } else {
    pTemplate = &Loaded_Trk_Waypt_Rte_Grp_Wndx;
    numbers = {nTracks, nWaypoints, nRoutes, nGroups, nWendrixs};
  }
  const std::string sNote = NAV_DATA_sComposeNote(text(*pTemplate), numbers, bOutOfMemory);
  log_me("nav import: %s", sNote.c_str());
  T_NAV_ALARM_vSetNavUIRawNote(sNote.c_str());
}

void T_NAV_DATA_vStartDisplayMMCLoading(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, 0x0010, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  s_eMMCLoadingString = MMC_STRING_ONE_DOT;
}

void T_NAV_DATA_vStopDisplayMMCLoading(void) {
  s_eMMCLoadingString = MMC_STRING_INITIAL;
  U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
}

BOOLEAN T_NAV_DATA_vGetMMCLoading(void) { return s_eMMCLoadingString != MMC_STRING_INITIAL ? TRUE : FALSE; }

GROUP_MMC_DISPLAY_STRING T_NAV_DATA_vDisplayMMCLoading(void) {
  int nNow = s_eMMCLoadingString;
  if (nNow != MMC_STRING_INITIAL) nNow = nNow >= MMC_STRING_THREE_DOT ? MMC_STRING_ONE_DOT : nNow + 1;
  s_eMMCLoadingString = nNow;
  return static_cast<GROUP_MMC_DISPLAY_STRING>(nNow);
}

void T_NAV_DATA_vDrawLoadingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  U_DIALOG_vDrawDialog(pBitmap, text(Loading_Data3), std_11x14_font_def_ptr, 2, 533, nullptr, nullptr,
                       JUSTIFICATION_LEFT, JUSTIFICATION_CENTER);
}

int NAV_DATA_nImportSlotForTest(void) { return s_s32DeviceID; }
