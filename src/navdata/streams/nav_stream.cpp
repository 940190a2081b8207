// One record of at most 131,080 bytes is kept per direction: a track is loaded from flash only when its turn
// comes. Incoming records go to a staging file outside the store's directories (the start-up scan never reads
// it) and reach the store only at the end of a transfer that succeeded.
#include "navdata/streams/nav_stream.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/store/nav_store_bulk.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_counter.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/datadir.h"
#include "settings/database.h"

namespace {

constexpr U8 kMobIcon = 30;
constexpr U8 kWaypoint1Icon = 0;

enum class FORM { WHOLE, NO_GROUPS, SELECTED };

FILL_BUFFER_STATE s_eFillBufferState = FBS_DONE;
S32 s_nFillIndex = 0;
U8 *s_pu8FillBuffer = nullptr;
S32 s_nFillBufferLength = 0;
S32 s_nFillBufferPosition = 0;

U8 *s_pu8SaveBuffer = nullptr;
S32 s_nSaveBufferPosition = 0;
S32 s_nSaveBufferExpecting = 0;  // -1: a header cut after 1 to 3 bytes
FILE *s_pStage = nullptr;
U32 s_nStaged = 0;

std::string sStagePath(void) { return std::string(L_UTILS_cpGetPathnamePtr()) + "/nav_stage/incoming"; }

// The length of the record whose header starts here; 0 marks the end of the useful data (also a size shorter
// than the header itself).
U32 u32RecordLength(const U8 *pu8Header) {
  const U32 nSize = NAV_u16Get(pu8Header + 2, true);
  if (nSize == 0) return pu8Header[0] == 1 && pu8Header[1] == 3 ? U32{NAV_STREAM_RECORD_MAX} : 0;
  return nSize < NAV_RECORD_HEADER_BYTES ? 0 : nSize;
}

// What the PC link may send: every other type, version or length is skipped like an unknown record.
bool bAcceptedRecord(const U8 *pu8Header, U32 nLength) {
  const U8 u8Type = pu8Header[0], u8Version = pu8Header[1];
  switch (u8Type) {
    case NAV_FILE_TRACK:
      return (u8Version == 1 && nLength == 2848) || (u8Version == 2 && nLength == 8048) ||
             (u8Version == 3 && nLength == NAV_STREAM_RECORD_MAX);
    case NAV_FILE_WAYPOINT: return u8Version >= 1 && u8Version <= 3 && nLength == 36;
    case NAV_FILE_ROUTE: return (u8Version == 1 && nLength == 76) || (u8Version == 3 && nLength == 136);
    default: return false;
  }
}

void vPutHeader(U8 u8Type, U16 u16Size, S32 nIndex) {
  U8 *p = s_pu8FillBuffer;
  p[0] = u8Type;
  p[1] = 3;
  NAV_vPut16(p + 2, u16Size, false);
  NAV_vPut16(p + 4, static_cast<U16>(nIndex), false);
  NAV_vPut16(p + 6, 0, false);
}

void vFinishRecord(S32 nLength) {
  T_NAV_DATA_vHostToBigEndian(s_pu8FillBuffer);
  s_nFillBufferLength = nLength;
  s_nFillBufferPosition = 0;
}

bool bSendsSlot(FORM eForm, U32 u8Status) {
  if (u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_MOB) return true;
  return eForm != FORM::NO_GROUPS && (u8Status == WP_STATUS_GROUP_HEADER || u8Status == WP_STATUS_GROUP_BODY);
}

// The next record of the stage into the buffer; false when the stream is done.
bool bNextRecord(FORM eForm, NAV_DATA_SPACE *pData) {
  for (;;) {
    switch (s_eFillBufferState) {
      case FBS_TRACKS:
        if (eForm == FORM::SELECTED) {
          s_eFillBufferState = FBS_WAYPOINTS;
          s_nFillIndex = 0;
          break;
        }
        while (s_nFillIndex < static_cast<S32>(NAV_TRACKS)) {
          const S32 i = s_nFillIndex++;
          if (NAV_pTrackHeaderTable()[i].u16Count == 0) continue;
          TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<U32>(i));
          const bool bLoaded = pTrack->sHeader.u16Count != 0;
          if (bLoaded) NAV_vPackTrack(pTrack, s_pu8FillBuffer + NAV_RECORD_HEADER_BYTES);
          T_NAV_NVRAM_vReleaseTrack();
          if (!bLoaded) {
            log_me("nav: track %d could not be read; not streamed", static_cast<int>(i));
            continue;
          }
          vPutHeader(NAV_FILE_TRACK, 0, i);
          vFinishRecord(NAV_STREAM_RECORD_MAX);
          return true;
        }
        s_eFillBufferState = FBS_WAYPOINTS;
        s_nFillIndex = 0;
        break;
      case FBS_WAYPOINTS:
        while (s_nFillIndex < static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
          const S32 i = s_nFillIndex++;
          const WAYPOINT *pSlot = T_NAV_pGetWaypointEX(eForm == FORM::SELECTED ? pData : nullptr, static_cast<U32>(i));
          if (pSlot == nullptr || !bSendsSlot(eForm, pSlot->u8Status)) continue;
          WAYPOINT slot = *pSlot;
          if (eForm == FORM::NO_GROUPS) {
            if (slot.u8Icon > kMobIcon) slot.u8Icon = kWaypoint1Icon;
            slot.bHide = 0;
          }
          vPutHeader(NAV_FILE_WAYPOINT, 36, i);
          NAV_vPackWaypoint(&slot, s_pu8FillBuffer + NAV_RECORD_HEADER_BYTES);
          vFinishRecord(36);
          return true;
        }
        s_eFillBufferState = FBS_ROUTES;
        s_nFillIndex = 0;
        break;
      case FBS_ROUTES:
        while (s_nFillIndex < static_cast<S32>(NAV_ROUTES)) {
          const S32 i = s_nFillIndex++;
          const ROUTE *pRoute = T_NAV_pGetRouteEX(eForm == FORM::SELECTED ? pData : nullptr, static_cast<U32>(i));
          if (pRoute == nullptr || (pRoute->nCount == 0 && pRoute->u32DateTime == 0)) continue;
          vPutHeader(NAV_FILE_ROUTE, 136, i);
          NAV_vPackRoute(pRoute, s_pu8FillBuffer + NAV_RECORD_HEADER_BYTES);
          vFinishRecord(136);
          return true;
        }
        s_eFillBufferState = FBS_DONE;
        s_nFillIndex = 0;
        break;
      default:
        return false;
    }
  }
}

U32 u32Fill(U8 *pu8Buffer, FORM eForm, NAV_DATA_SPACE *pData) {
  if (s_pu8FillBuffer == nullptr) return 0;
  U32 n = 0;
  while (n < NAV_STREAM_BLOCK) {
    if (s_nFillBufferPosition < s_nFillBufferLength) {
      const U32 nCopy = std::min<U32>(NAV_STREAM_BLOCK - n, static_cast<U32>(s_nFillBufferLength - s_nFillBufferPosition));
      std::memcpy(pu8Buffer + n, s_pu8FillBuffer + s_nFillBufferPosition, nCopy);
      n += nCopy;
      s_nFillBufferPosition += static_cast<S32>(nCopy);
      continue;
    }
    if (!bNextRecord(eForm, pData)) break;
  }
  if (n == 0) T_NAV_DATA_vFillBufferEnd();
  return n;
}

void vStageRecord(void) {
  const U32 nLength = static_cast<U32>(s_nSaveBufferPosition);
  if (!bAcceptedRecord(s_pu8SaveBuffer, nLength)) {
    log_me("nav: incoming record of type %u version %u and length %u skipped", s_pu8SaveBuffer[0],
           s_pu8SaveBuffer[1], nLength);
  } else if (s_pStage == nullptr || std::fwrite(s_pu8SaveBuffer, 1, nLength, s_pStage) != nLength) {
    log_me("nav: incoming record of type %u index %u could not be kept", s_pu8SaveBuffer[0],
           NAV_u16Get(s_pu8SaveBuffer + 4, true));
  } else {
    ++s_nStaged;
  }
  s_nSaveBufferPosition = 0;
  s_nSaveBufferExpecting = 0;
}

void vCopyIn(const U8 *pu8From, U32 nBytes) {
  std::memcpy(s_pu8SaveBuffer + s_nSaveBufferPosition, pu8From, nBytes);
  s_nSaveBufferPosition += static_cast<S32>(nBytes);
}

void vCloseStage(void) {
  if (s_pStage != nullptr) std::fclose(s_pStage);
  s_pStage = nullptr;
}

// The wipe with all its reports, then the kept records into the store, then one root over them.
void vCommit(void) {
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  std::vector<U32> aWipeRoot;
  const U16 u16WipeRoot = T_NAV_GROUP_DATA_nGetRootGroup();
  if (GROUP_SLOT *pRoot = T_NAV_pGetGroupSlot(u16WipeRoot)) {
    aWipeRoot.push_back(NAV_nGroupLinkSlot(u16WipeRoot));
    if (T_NAV_pGetGroupSlot(pRoot->tHeader.u16FirstBodyIndex) != nullptr) {
      aWipeRoot.push_back(NAV_nGroupLinkSlot(pRoot->tHeader.u16FirstBodyIndex));
    }
    if (T_NAV_pGetGroupSlot(NAV_GROUP_LOCKED_BODY) != nullptr) aWipeRoot.push_back(NAV_WAYPOINT_SLOTS - 1);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  std::bitset<NAV_WAYPOINT_SLOTS> received;
  U32 nStored = 0;
  if (FILE *pFile = std::fopen(sStagePath().c_str(), "rb")) {
    while (std::fread(s_pu8SaveBuffer, 1, NAV_RECORD_HEADER_BYTES, pFile) == NAV_RECORD_HEADER_BYTES) {
      const U32 nLength = u32RecordLength(s_pu8SaveBuffer);
      if (nLength < NAV_RECORD_HEADER_BYTES || nLength > NAV_STREAM_RECORD_MAX) break;
      const size_t nBody = nLength - NAV_RECORD_HEADER_BYTES;
      if (std::fread(s_pu8SaveBuffer + NAV_RECORD_HEADER_BYTES, 1, nBody, pFile) != nBody) break;
      const U16 u16Index = NAV_u16Get(s_pu8SaveBuffer + 4, true);
      if (s_pu8SaveBuffer[0] == NAV_FILE_WAYPOINT && u16Index < NAV_WAYPOINT_SLOTS) received.set(u16Index);
      T_NAV_vConvertAndSaveItem(s_pu8SaveBuffer);
      ++nStored;
    }
    std::fclose(pFile);
  }
  std::error_code ec;
  std::filesystem::remove(sStagePath(), ec);

  T_NAV_TWR_vHashWaypoints();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  U16 u16Root = NAV_LINK_NONE;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS && u16Root == NAV_LINK_NONE; ++i) {
    const GROUP_HEADER &h = reinterpret_cast<GROUP_SLOT *>(&NAV_pWaypointTable()[0][i])->tHeader;
    if (received[i] && h.u8Status == WP_STATUS_GROUP_HEADER && h.u16ParentIndex == NAV_LINK_NONE) {
      u16Root = static_cast<U16>(NAV_LINK_GROUP | i);
    }
  }
  const bool bWipeRootHit = std::any_of(aWipeRoot.begin(), aWipeRoot.end(), [&](U32 n) { return received[n]; });
  if (u16Root != NAV_LINK_NONE) {
    NAV_GROUP_vSetRootGroup(u16Root);
    T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
    for (U32 nSlot : aWipeRoot) {
      if (!received[nSlot]) T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_LINK_GROUP | nSlot));
    }
  } else if (bWipeRootHit || aWipeRoot.empty()) {
    NAV_GROUP_vRebuildTree();
  } else {
    T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
  }
  T_NAV_TWR_vHashWaypoints();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  const U32 u32Counter = static_cast<U32>(std::min<S32>(T_NAV_s32GetMaxWayPointCounter(), 99999));
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), u32Counter, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  log_me("nav: store replaced by %u received records", nStored);
}

}  // namespace

void T_NAV_DATA_vFillBufferInit(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (s_pu8FillBuffer != nullptr) {
    log_me("nav: an outgoing stream was left open; it ends here");
    T_NAV_DATA_vFillBufferEnd();
  }
  s_eFillBufferState = FBS_TRACKS;
  s_nFillIndex = 0;
  s_nFillBufferLength = 0;
  s_nFillBufferPosition = 0;
  s_pu8FillBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_STREAM_RECORD_MAX));
}

U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *) { return u32Fill(pu8Buffer, FORM::WHOLE, nullptr); }

U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *) {
  return u32Fill(pu8Buffer, FORM::NO_GROUPS, nullptr);
}

U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer) {
  return u32Fill(pu8Buffer, FORM::SELECTED, pData);
}

void T_NAV_DATA_vFillBufferSetStage(FILL_BUFFER_STATE eStage) {
  s_eFillBufferState = eStage;
  s_nFillIndex = 0;
}

void T_NAV_DATA_vFillBufferEnd(void) {
  if (s_pu8FillBuffer == nullptr) return;
  H_MEMORY_vFree(s_pu8FillBuffer);
  s_pu8FillBuffer = nullptr;
  s_eFillBufferState = FBS_DONE;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_DATA_vSaveBufferInit(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (s_pu8SaveBuffer == nullptr) {
    s_pu8SaveBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_STREAM_RECORD_MAX));
  } else {
    log_me("nav: an incoming stream was left open; its records are dropped");
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  s_nSaveBufferPosition = 0;
  s_nSaveBufferExpecting = 0;
  s_nStaged = 0;
  vCloseStage();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(sStagePath()).parent_path(), ec);
  s_pStage = std::fopen(sStagePath().c_str(), "wb");
  if (s_pStage == nullptr) log_me("nav: %s cannot be written; the incoming stream keeps nothing", sStagePath().c_str());
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *) {
  if (u32Count == 0 || pu8Buffer == nullptr || s_pu8SaveBuffer == nullptr) return;
  const U32 n = std::min<U32>(u32Count, NAV_STREAM_BLOCK);
  U32 p = 0;
  while (p < n) {
    if (s_nSaveBufferExpecting > 0) {
      const U32 nCopy = std::min<U32>(n - p, static_cast<U32>(s_nSaveBufferExpecting));
      vCopyIn(pu8Buffer + p, nCopy);
      p += nCopy;
      s_nSaveBufferExpecting -= static_cast<S32>(nCopy);
      if (s_nSaveBufferExpecting == 0) vStageRecord();
      continue;
    }
    if (s_nSaveBufferExpecting == -1) {
      const U32 nCopy = std::min<U32>(NAV_RECORD_HEADER_BYTES - static_cast<U32>(s_nSaveBufferPosition), n - p);
      vCopyIn(pu8Buffer + p, nCopy);
      p += nCopy;
      if (s_nSaveBufferPosition < static_cast<S32>(NAV_RECORD_HEADER_BYTES)) continue;
      const U32 nLength = u32RecordLength(s_pu8SaveBuffer);
      if (nLength == 0) {
        s_nSaveBufferPosition = 0;
        s_nSaveBufferExpecting = 0;
        return;
      }
      s_nSaveBufferExpecting = static_cast<S32>(nLength - NAV_RECORD_HEADER_BYTES);
      if (s_nSaveBufferExpecting == 0) vStageRecord();
      continue;
    }
    const U32 nLeft = n - p;
    if (nLeft <= 3) {
      s_nSaveBufferPosition = 0;
      vCopyIn(pu8Buffer + p, nLeft);
      s_nSaveBufferExpecting = -1;
      return;
    }
    const U32 nLength = u32RecordLength(pu8Buffer + p);
    if (nLength == 0) {
      s_nSaveBufferPosition = 0;
      s_nSaveBufferExpecting = 0;
      return;
    }
    const U32 nCopy = std::min(nLength, nLeft);
    s_nSaveBufferPosition = 0;
    vCopyIn(pu8Buffer + p, nCopy);
    p += nCopy;
    s_nSaveBufferExpecting = static_cast<S32>(nLength - nCopy);
    if (s_nSaveBufferExpecting == 0) vStageRecord();
  }
}

void T_NAV_DATA_vSaveBufferFree(BOOLEAN bReceived) {
  if (s_pu8SaveBuffer == nullptr) return;
  vCloseStage();
  if (bReceived) {
    vCommit();
  } else {
    log_me("nav: incoming stream failed after %u records; the store is unchanged", s_nStaged);
    std::error_code ec;
    std::filesystem::remove(sStagePath(), ec);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  H_MEMORY_vFree(s_pu8SaveBuffer);
  s_pu8SaveBuffer = nullptr;
  s_nSaveBufferPosition = 0;
  s_nSaveBufferExpecting = 0;
  L_MUTEX_Unlock(RES_NAV_DATA);
}
