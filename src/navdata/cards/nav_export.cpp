// The export never removes or overwrites a file of the earlier export before the whole new set is on the card:
// a card that fills up or is pulled half-way leaves the earlier export as it was.
#include "navdata/cards/nav_export.h"

#include <errno.h>
#include <sched.h>
#include <stdio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "card/mmc.h"
#include "draw/fonts.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "navdata/cards/nav_card_copy.h"
#include "navdata/cards/nav_card_folder.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/streams/nav_stream.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navmgr/manager/nav_group_later.h"
#include "ui/menu/dialog.h"

const ARRAY_OF_STRING_PTRS Chartplotter_saving =
    SAME22("Saving tracks, waypoints and routes to MMC/SD card. Please wait.");
const ARRAY_OF_STRING_PTRS Export_Success = SAME22("Nav data successfully exported to MMC/SD card.");
const ARRAY_OF_STRING_PTRS Export_Fail = SAME22("Export to MMC/SD card failed.");

namespace {

constexpr U16 kEmpty = NAV_LINK_NONE;
constexpr U16 kLockedBodySlotLink = NAV_LINK_GROUP | 2999;
constexpr U32 kBodyItems = 12;

const char *const s_apcDirs[] = {"CORVAN", nullptr};

// The files of the running export: written under temporary names, put in place together at the end.
NAV_CARD_FILE_SET s_tSet;

void vYield() { sched_yield(); }

// The card folder with the waiting box shown and a new file set begun; NULL (failure note shown) without a
// writable card.
char *pcBeginExport() {
  char *pcFolder = T_MMC_pcDeviceMakeDirectory(s_apcDirs, nullptr);
  if (pcFolder == nullptr) {
    log_me("nav export: no writable card");
    T_NAV_vSetNavUINote(&Export_Fail, nullptr, FALSE);
    return nullptr;
  }
  U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawSavingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, static_cast<LAYER_ID>(-1), 0, 0,
                        TRUE, nullptr, nullptr, nullptr);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_tSet.vBegin(pcFolder);
  return pcFolder;
}

// The notes and the box of every way out after the folder was found.
void vFinish(char *pcFolder, bool bOk) {
  if (bOk) bOk = s_tSet.bCommit() != FALSE;
  if (!bOk) s_tSet.vDiscard();
  U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
  T_NAV_vSetNavUINote(bOk ? &Export_Success : &Export_Fail, nullptr, FALSE);
  log_me("nav export to %s %s", pcFolder, bOk ? "done" : "failed");
  H_MEMORY_vFree(pcFolder);
}

// The record stream from its waypoint stage into the waypoint file; FALSE on a short write.
bool bWriteStream(FILE *pFile, NAV_DATA_SPACE *pData) {
  U8 au8Block[NAV_STREAM_BLOCK];
  for (;;) {
    const U32 u32Bytes = pData == nullptr ? T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr)
                                          : T_NAV_DATA_u32FillSelectedBufferSegment(pData, au8Block);
    if (u32Bytes == 0) return true;
    if (std::fwrite(au8Block, 1, u32Bytes, pFile) != u32Bytes) {
      log_me("nav export: waypoint file write failed: %s", std::strerror(errno));
      T_NAV_DATA_vFillBufferEnd();
      return false;
    }
  }
}

// One track file of the store's track nIndex; a track that flash no longer holds whole is left out.
bool bWriteTrack(const char *pcPath, U32 nIndex) {
  char acName[16];
  std::snprintf(acName, sizeof acName, "%03u.%s", static_cast<unsigned>(nIndex), "QX");
  vYield();
  TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
  if (pTrack == nullptr || pTrack->sHeader.u16Count == 0) {
    T_NAV_NVRAM_vReleaseTrack();
    log_me("nav export: track %u not readable, left out", static_cast<unsigned>(nIndex));
    return true;
  }
  FILE *pFile = s_tSet.pfCreate(pcPath, acName);
  bool bOk = false;
  if (pFile != nullptr) {
    const bool bWritten = T_NAV_DATA_bWriteItem(pFile, NAV_FILE_TRACK, static_cast<U16>(nIndex), pTrack) != FALSE;
    bOk = s_tSet.bClose(pFile, acName, bWritten);
  }
  T_NAV_NVRAM_vReleaseTrack();
  vYield();
  return bOk;
}

// The path file of the given headers (space: u32MMCToWendrixId names the store's path; store: its own).
bool bWriteWendrixs(const char *pcPath, NAV_DATA_SPACE *pData) {
  bool bAny = false;
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    const WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeaderEX(pData, i);
    bAny = bAny || (pHeader != nullptr && pHeader->nCount != 0);
  }
  FILE *pFile = s_tSet.pfCreate(pcPath, "DATA.QWT");
  if (pFile == nullptr) {
    if (!bAny) return true;  // nothing to lose: no path file
    return false;
  }
  bool bWritten = true;
  for (U32 i = 0; i < NAV_WENDRIXS && bWritten; ++i) {
    const WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeaderEX(pData, i);
    if (pHeader == nullptr || pHeader->nCount == 0) continue;
    const U32 nSource = pData == nullptr ? i : (pHeader->u32MMCToWendrixId & 0xFFFF);
    if (nSource == kEmpty) continue;
    const WENDRIX *pWendrix = T_NAV_pGetWendrix(nSource);
    if (pWendrix == nullptr || pWendrix->tHeader.nCount == 0) continue;
    vYield();
    if (!T_NAV_DATA_bWriteItem(pFile, NAV_FILE_WENDRIX, static_cast<U16>(i), pWendrix)) {
      log_me("FS_FWrite Error -1 ");
      bWritten = false;
    }
    vYield();
  }
  return s_tSet.bClose(pFile, "DATA.QWT", bWritten);
}

// --- The collection of a selection -------------------------------------------------------------------------

bool bIsSelectableWaypointLink(U16 u16Link) { return u16Link < 0x4000 && (u16Link & 0x0FFF) <= 2999; }

class Collector {
 public:
  explicit Collector(NAV_DATA_SPACE *pData)
      : m_pData(pData), m_groups(NAV_WAYPOINT_SLOTS), m_u16UnitBits(T_NAV_GROUP_DATA_u16Getu7UnitID()) {}

  // One listed item into the space, linked into u16Group; the result of its link (FALSE when skipped).
  bool bCopyItem(U16 u16Link, U16 u16Group) {
    if ((u16Link & 0xF000) == NAV_LINK_GROUP && NAV_nGroupLinkSlot(u16Link) <= 2999) {
      return bCopyGroup(u16Link, u16Group);
    }
    if (bIsSelectableWaypointLink(u16Link)) {
      const WAYPOINT *pSource = T_NAV_pGetWaypoint(u16Link);
      if (pSource == nullptr) return false;
      const WAYPOINT copy = NAV_CARD_tWaypointCopy(*pSource, false);
      const U16 u16New = T_NAV_nAddWaypointEX(m_pData, &copy, FALSE);
      return u16New != kEmpty && T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Group, u16New) != FALSE;
    }
    if (NAV_bIsRouteLink(u16Link) && (u16Link & 0x07FF) < NAV_ROUTES) return bCopyRoute(u16Link & 0x07FF, u16Group);
    if (NAV_bIsLocalTrackLink(u16Link, m_u16UnitBits) && (u16Link & 0x3F) < NAV_TRACKS) {
      return bCopyTrack(u16Link & 0x3F, u16Group);
    }
    if (NAV_bIsWendrixLink(u16Link) && (u16Link & 0x01FF) < NAV_WENDRIXS) {
      return bCopyWendrix(u16Link & 0x01FF, u16Group);
    }
    return false;
  }

  bool bCopyGroup(U16 u16From, U16 u16To) {
    const GROUP_SLOT *pSource = T_NAV_pGetGroupSlot(u16From);
    if (pSource == nullptr || pSource->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return false;
    const U32 nSlot = NAV_nGroupLinkSlot(u16From);
    if (m_groups[nSlot] != 0) {
      log_me("nav export: group %04x met twice, skipped", u16From);
      return false;
    }
    m_groups[nSlot] = 1;
    const GROUP_HEADER header = NAV_CARD_tGroupCopy(pSource->tHeader, u16To, false);
    const U16 u16New = T_NAV_GROUP_DATA_nNewGroupEX(m_pData, &header);
    if (u16New == kEmpty) return false;
    bool bResult = T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16To, u16New) != FALSE;
    std::vector<U8> bodies(NAV_WAYPOINT_SLOTS);
    U16 u16Body = pSource->tHeader.u16FirstBodyIndex;
    while (u16Body != kEmpty) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(u16Body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
      const U32 nBody = NAV_nGroupLinkSlot(u16Body);
      if (bodies[nBody] != 0) {
        log_me("nav export: body %04x met twice, chain ends", u16Body);
        break;
      }
      bodies[nBody] = 1;
      const GROUP_BODY body = pBody->tBody;  // the copy below may not move the store, but stays safe if it does
      for (U32 n = 0; n < kBodyItems; ++n) {
        if (body.u16Item[n] != kEmpty) bResult = bCopyItem(body.u16Item[n], u16New);
      }
      u16Body = body.u16NextIndex;
    }
    T_NAV_vActivateUpdateHideStatus();
    return bResult;
  }

 private:
  bool bCopyRoute(U32 nRoute, U16 u16Group) {
    const ROUTE *pSource = T_NAV_pGetRoute(nRoute);
    if (pSource == nullptr) return false;
    const ROUTE source = *pSource;
    ROUTE route{};
    route.bHide = source.bHide;
    route.u32DateTime = source.u32DateTime;
    std::memcpy(route.sName, source.sName, sizeof route.sName);
    const U16 u16Index = T_NAV_nAddRouteEX(m_pData, &route);
    const U16 u16RouteLink = u16Index < NAV_ROUTES ? static_cast<U16>(NAV_LINK_ROUTE | u16Index) : kEmpty;
    const bool bLinked = T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Group, u16RouteLink) != FALSE;
    const U32 nPoints = source.nCount < NAV_ROUTE_POINTS ? source.nCount : NAV_ROUTE_POINTS;
    for (U32 j = 0; j < nPoints; ++j) {
      const U16 u16Point = source.anWaypoint[j];
      const WAYPOINT *pPoint = bIsSelectableWaypointLink(u16Point) ? T_NAV_pGetWaypoint(u16Point) : nullptr;
      if (pPoint != nullptr && (pPoint->u8Status == WP_STATUS_NORMAL || pPoint->u8Status == WP_STATUS_MOB)) {
        const WAYPOINT copy = NAV_CARD_tWaypointCopy(*pPoint, false);
        U16 u16Copy = T_NAV_TWR_u16FindWaypointEX(m_pData, &copy);
        if (u16Copy == kEmpty) u16Copy = T_NAV_nAddWaypointEX(m_pData, &copy, FALSE);
        // A space takes route points by the route's index.
        if (u16Copy != kEmpty && u16RouteLink != kEmpty) T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Index, u16Copy);
      }
      ROUTE *pSpaceRoute = u16RouteLink != kEmpty ? T_NAV_pGetRouteEX(m_pData, u16Index) : nullptr;
      if (pSpaceRoute != nullptr) {
        ROUTE saved = *pSpaceRoute;
        T_NAV_vSaveRouteEX(m_pData, u16Index, &saved, FALSE);
      }
    }
    return bLinked;
  }

  bool bCopyTrack(U32 nTrack, U16 u16Group) {
    const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(nTrack);
    if (pHeader == nullptr) return false;
    if (!m_pTrack) m_pTrack = std::make_unique<TRACK>();
    m_pTrack->sHeader = *pHeader;
    const U16 u16Index = T_NAV_nAddTrackEX(m_pData, m_pTrack.get(), pHeader->u32DateTime, pHeader->sName, FALSE,
                                           static_cast<U16>(nTrack));
    const U16 u16Link = u16Index < NAV_TRACKS ? static_cast<U16>(NAV_LINK_TRACK | m_u16UnitBits | u16Index) : kEmpty;
    return T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Group, u16Link) != FALSE;
  }

  bool bCopyWendrix(U32 nWendrix, U16 u16Group) {
    WENDRIX_HEADER *pHeader = T_NAV_pGetWendrixHeader(nWendrix);
    if (pHeader == nullptr) return false;
    pHeader->u32MMCToWendrixId = nWendrix;
    log_me("Adding Wendrix %d to NavDataStore", static_cast<int>(nWendrix));
    const U16 u16Index = T_NAV_nAddWendrixHeaderEX(m_pData, pHeader, FALSE);
    if (u16Index == kEmpty) return false;
    return T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Group, static_cast<U16>(NAV_LINK_WENDRIX | u16Index)) != FALSE;
  }

  NAV_DATA_SPACE *m_pData;
  std::vector<U8> m_groups;
  U16 m_u16UnitBits;
  std::unique_ptr<TRACK> m_pTrack;
};

// The selection's root "Home" with its shared body and the locked body in slot 2999; its link or 0xFFFF.
U16 u16NewSelectionRoot(NAV_DATA_SPACE *pData) {
  GROUP_HEADER header{};
  header.u8Status = WP_STATUS_GROUP_HEADER;
  header.u8Icon = 1;
  header.u16ParentIndex = kEmpty;
  header.u16FirstBodyIndex = kEmpty;
  const char *pcRoot = NAV_GROUP_pcRootName();
  std::memcpy(header.sName, pcRoot, std::min(std::strlen(pcRoot), sizeof header.sName));
  const U16 u16Root = T_NAV_GROUP_DATA_nNewGroupEX(pData, &header);
  if (u16Root == kEmpty) return kEmpty;
  GROUP_SLOT body{};
  body.tBody.u8Status = WP_STATUS_GROUP_BODY;
  body.tBody.u16NextIndex = NAV_GROUP_LOCKED_BODY;
  for (U16 &u16Item : body.tBody.u16Item) u16Item = kEmpty;
  const U16 u16Body = T_NAV_nAllocGroupSlotEX(pData, FALSE);
  if (u16Body != kEmpty) {
    T_NAV_bSetGroupSlotEX(pData, u16Body, &body);
    header.u16FirstBodyIndex = u16Body;
    GROUP_SLOT slot{};
    slot.tHeader = header;
    T_NAV_bSetGroupSlotEX(pData, u16Root, &slot);
  }
  body.tBody.bWpNotShared = 1;
  body.tBody.u16NextIndex = kEmpty;
  T_NAV_bSetGroupSlotEX(pData, kLockedBodySlotLink, &body);
  return u16Root;
}

}  // namespace

void T_NAV_DATA_vExportCleanup(const char *pcPath) { s_tSet.vRemoveOthers(pcPath); }

BOOLEAN T_NAV_DATA_bExportWaypointsAndRoutes(const char *pcPath) {
  NAV_LOCK lock;
  FILE *pFile = s_tSet.pfCreate(pcPath, "DATA.QWR");
  if (pFile == nullptr) return FALSE;
  T_NAV_DATA_vFillBufferInit();
  T_NAV_DATA_vFillBufferSetStage(FBS_WAYPOINTS);
  const bool bWritten = bWriteStream(pFile, nullptr);
  return s_tSet.bClose(pFile, "DATA.QWR", bWritten) ? TRUE : FALSE;
}

BOOLEAN T_NAV_DATA_bExportTracks(const char *pcPath) {
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(i);
    if (pHeader == nullptr || pHeader->u16Count == 0) continue;
    // Nothing of this export is kept once a file failed, so the other tracks are not written.
    if (!bWriteTrack(pcPath, i)) return FALSE;
  }
  return TRUE;
}

BOOLEAN T_NAV_DATA_bExportWendrixs(const char *pcPath) {
  NAV_LOCK lock;
  return bWriteWendrixs(pcPath, nullptr) ? TRUE : FALSE;
}

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {
  char *pcFolder = pcBeginExport();
  if (pcFolder == nullptr) return;
  NAV_LOCK lock;
  const bool bOk = T_NAV_DATA_bExportWaypointsAndRoutes(pcFolder) && T_NAV_DATA_bExportTracks(pcFolder) &&
                   T_NAV_DATA_bExportWendrixs(pcFolder);
  vFinish(pcFolder, bOk);
}

BOOLEAN T_NAV_DATA_bExportSelectedWaypointsAndRoutes(const char *pcPath) {
  NAV_LOCK lock;
  NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
  FILE *pFile = pData != nullptr ? s_tSet.pfCreate(pcPath, "DATA.QWR") : nullptr;
  if (pFile == nullptr) return FALSE;
  T_NAV_DATA_vFillBufferInit();
  T_NAV_DATA_vFillBufferSetStage(FBS_WAYPOINTS);
  T_NAV_DATA_vCopySelectedBufferSegment(pData);
  T_NAV_GROUP_vReturnToBrowseState();
  const bool bWritten = bWriteStream(pFile, pData);
  return s_tSet.bClose(pFile, "DATA.QWR", bWritten) ? TRUE : FALSE;
}

BOOLEAN T_NAV_DATA_bExportSelectedTracks(const char *pcPath, NAV_DATA_SPACE *pData) {
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeaderEX(pData, i);
    if (pHeader == nullptr || pHeader->u16Count == 0) continue;
    if (!bWriteTrack(pcPath, i)) return FALSE;
  }
  return TRUE;
}

BOOLEAN T_NAV_DATA_bExportSelectedWendrixs(const char *pcPath, NAV_DATA_SPACE *pData) {
  NAV_LOCK lock;
  return bWriteWendrixs(pcPath, pData) ? TRUE : FALSE;
}

void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) {
  char *pcFolder = pcBeginExport();
  if (pcFolder == nullptr) return;
  T_NAV_vInitializeNavDataBuffer();
  NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
  bool bOk = pData != nullptr;
  if (!bOk) log_me("nav export: no memory for the selection");
  bOk = bOk && T_NAV_DATA_bExportSelectedWaypointsAndRoutes(pcFolder) &&
        T_NAV_DATA_bExportSelectedTracks(pcFolder, pData) && T_NAV_DATA_bExportSelectedWendrixs(pcFolder, pData);
  T_NAV_vFreeNavDataBuffer();
  vFinish(pcFolder, bOk);
}

void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData) {
  if (pData == nullptr) return;
  auto pList = std::make_unique<SELECT_EXPORT_DATA>();
  std::memset(pList.get(), 0, sizeof *pList);
  const U16 u16Root = u16NewSelectionRoot(pData);
  T_NAV_GROUP_vExportSelectedDataItems(pList.get());
  if (u16Root != kEmpty) {
    Collector collector(pData);
    const U32 nCount = pList->SelectedExportCount < 3000 ? pList->SelectedExportCount : 3000;
    for (U32 n = 0; n < nCount; ++n) collector.bCopyItem(pList->SelectedExportIDs[n], u16Root);
  } else {
    log_me("nav export: no root for the selection");
  }
  T_NAV_vActivateUpdateHideStatus();
}

BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 FromIndexGroup, U16 ToIndexGroup) {
  if (pData == nullptr) return FALSE;
  Collector collector(pData);
  return collector.bCopyGroup(FromIndexGroup, ToIndexGroup) ? TRUE : FALSE;
}

void T_NAV_DATA_vDrawSavingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  U_DIALOG_vDrawDialog(pBitmap, Chartplotter_saving[nCurrentLanguage()], std_11x14_font_def_ptr, 2, 533, nullptr,
                       nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}
