// The visible-group table. The overlays read it from the view task while the navigation task rebuilds it, so a
// rebuild fills a table of its own and publishes it whole: a reader sees the old table or the new one, never one
// half cleared.
#include "navmgr/manager/nav_group_visible.h"

#include <array>
#include <memory>
#include <mutex>

#include "navmgr/manager/nav_group.h"

namespace {

struct VISIBLE_TABLE {
  std::array<BOOLEAN, NAV_WAYPOINT_SLOTS> s_bWaypointInVisibleGroup{};
};

// Group and body slots up to 2999 already walked in this computation (3,050 long: a margin over the slots walked).
struct SCAN {
  std::array<BOOLEAN, 3050> s_u8GroupScanFlag{};
  VISIBLE_TABLE *pTable;
};

// The published table; readers take a reference under the short lock and read it without any. (The lock
// rather than std::atomic<std::shared_ptr>, whose lock bit the thread checker does not see.)
std::shared_ptr<const VISIBLE_TABLE> s_pPublished{std::make_shared<const VISIBLE_TABLE>()};
std::mutex s_publishLock;
// Writers (the rebuild and the patch of one entry) one at a time, so a patch is not lost under a rebuild.
std::mutex s_writeLock;

std::shared_ptr<const VISIBLE_TABLE> published(void) {
  std::lock_guard<std::mutex> guard(s_publishLock);
  return s_pPublished;
}

void publish(std::shared_ptr<const VISIBLE_TABLE> pTable) {
  std::lock_guard<std::mutex> guard(s_publishLock);
  s_pPublished.swap(pTable);
}

bool bOwnWaypointSlot(U32 nLink) { return nLink < NAV_WAYPOINT_SLOTS; }

// Group or body links of the own bank: the slot number when it can be flagged, else -1.
S32 nScanSlot(U16 u16Link) {
  if (!NAV_bIsGroupLink(u16Link)) return -1;
  return static_cast<S32>(NAV_nGroupLinkSlot(u16Link));
}

void vMark(SCAN &scan, U16 u16Link) {
  const S32 nSlot = nScanSlot(u16Link);
  if (nSlot >= 0) scan.s_u8GroupScanFlag[static_cast<size_t>(nSlot)] = TRUE;
}

bool bMarked(const SCAN &scan, U16 u16Link) {
  const S32 nSlot = nScanSlot(u16Link);
  return nSlot >= 0 && scan.s_u8GroupScanFlag[static_cast<size_t>(nSlot)] != FALSE;
}

void T_NAV_GROUP_vCheckWPVisible(SCAN &scan, U16 uidGroup) {
  vMark(scan, uidGroup);
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(uidGroup);
  // Nothing inside a hidden group is visible.
  if (pHeader == nullptr || pHeader->bHide) return;
  for (U16 u16Body = pHeader->u16FirstBodyIndex; u16Body != NAV_LINK_NONE;) {
    // A body met twice is a broken chain; walking it again would never end.
    if (bMarked(scan, u16Body)) break;
    const GROUP_SLOT *pSlot = NAV_bIsGroupLink(u16Body) ? T_NAV_pGetGroupSlot(u16Body) : nullptr;
    if (pSlot == nullptr) break;
    vMark(scan, u16Body);
    const GROUP_BODY body = pSlot->tBody;
    for (U16 u16Link : body.u16Item) {
      if (NAV_bIsGroupLink(u16Link)) {
        if (!bMarked(scan, u16Link)) T_NAV_GROUP_vCheckWPVisible(scan, u16Link);
      } else if ((u16Link & 0xC000) == 0) {
        const WAYPOINT *pWaypoint = bOwnWaypointSlot(u16Link) ? NAV_GROUP_pWaypoint(u16Link) : nullptr;
        if (pWaypoint != nullptr && !pWaypoint->bHide) scan.pTable->s_bWaypointInVisibleGroup[u16Link] = TRUE;
      } else if (const ROUTE *pRoute = NAV_GROUP_pRoute(u16Link)) {
        if (pRoute->bHide) continue;
        // A route's points show with the route, hidden or not.
        for (U32 p = 0; p < pRoute->nCount && p < NAV_ROUTE_POINTS; ++p) {
          const U16 u16Point = pRoute->anWaypoint[p];
          if (bOwnWaypointSlot(u16Point)) scan.pTable->s_bWaypointInVisibleGroup[u16Point] = TRUE;
        }
      }
    }
    u16Body = body.u16NextIndex;
  }
}

}  // namespace

void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) {
  auto pTable = std::make_shared<VISIBLE_TABLE>();
  auto pScan = std::make_unique<SCAN>();
  pScan->pTable = pTable.get();
  // The store lock first: the waypoint makers patch the table while they hold it.
  NAV_LOCK lock;
  std::lock_guard<std::mutex> guard(s_writeLock);
  T_NAV_GROUP_vCheckWPVisible(*pScan, T_NAV_GROUP_DATA_nGetRootGroup());
  publish(std::move(pTable));
}

BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index) {
  if (!bOwnWaypointSlot(index)) return FALSE;
  return published()->s_bWaypointInVisibleGroup[index];
}

void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex) {
  if (!bOwnWaypointSlot(nIndex)) return;
  std::lock_guard<std::mutex> guard(s_writeLock);
  auto pTable = std::make_shared<VISIBLE_TABLE>(*published());
  pTable->s_bWaypointInVisibleGroup[nIndex] = TRUE;
  publish(std::move(pTable));
}
