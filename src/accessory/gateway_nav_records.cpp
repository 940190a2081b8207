// Waypoint and route records on the link box.
#include "accessory/gateway_nav_records.h"

#include <algorithm>
#include <cstring>

#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "kernel/log.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_bank.h"

namespace {
constexpr U32 kCountMask = 0x3FFFFFFF;
constexpr int kMaxPartRegisters = 3 + GW_NAV_WAYPOINT_REGISTERS * GW_NAV_POINTS_PER_PART;  // 93

U16 u16Ceil6(U16 u16Points) { return static_cast<U16>((u16Points + GW_NAV_POINTS_PER_PART - 1) / GW_NAV_POINTS_PER_PART); }

void vPutRouteHead(U16 *pu16, const ROUTE *pRoute) {
  GW_REGS_vPut32(pu16, pRoute->nCount & kCountMask);
  GW_REGS_vPut32(pu16 + 2, pRoute->u32DateTime);
  GW_NAV_vPutText(pu16 + 4, pRoute->sName, sizeof pRoute->sName);
}

// A header read from the box: shared and not hidden. FALSE for more points than a route holds.
bool bGetRouteHead(const U16 *pu16, ROUTE *pRoute) {
  const U32 nCount = GW_REGS_u32Get32(pu16) & kCountMask;
  if (GW_NAV_u16Points(nCount) > NAV_ROUTE_POINTS) {
    log_me("link route header refused: %u points (at most %u)", static_cast<unsigned>(GW_NAV_u16Points(nCount)),
           static_cast<unsigned>(NAV_ROUTE_POINTS));
    return false;
  }
  std::memset(pRoute, 0, sizeof *pRoute);
  pRoute->nCount = nCount;
  pRoute->u32DateTime = GW_REGS_u32Get32(pu16 + 2);
  GW_NAV_vGetText(pu16 + 4, pRoute->sName, sizeof pRoute->sName);
  return true;
}

bool bDoubleHeader(GW_ROUTE_KIND eKind) { return eKind != GW_ROUTE_PLAIN; }

// First point index of the current part within the route whose points it carries.
int nFirstPoint(const ROUTE_MULTI_MESSAGE *pMsg) {
  return (pMsg->u16Message_Number - 1) * GW_NAV_POINTS_PER_PART - pMsg->u16Index_Offset;
}
}  // namespace

void GW_NAV_vPutText(U16 *pu16, const char *pcText, int nChars) {
  for (int i = 0; i < nChars; i += 2) {
    const U8 u8High = static_cast<U8>(pcText[i]);
    const U8 u8Low = i + 1 < nChars ? static_cast<U8>(pcText[i + 1]) : 0;
    pu16[i / 2] = static_cast<U16>(u8High << 8 | u8Low);
  }
}

void GW_NAV_vGetText(const U16 *pu16, char *pcText, int nChars) {
  for (int i = 0; i < nChars; ++i) {
    const U16 u16 = pu16[i / 2];
    pcText[i] = static_cast<char>(i % 2 == 0 ? u16 >> 8 : u16 & 0xFF);
  }
}

void GW_NAV_vPutWaypoint(U16 *pu16, const WAYPOINT *pWaypoint) {
  pu16[0] = pWaypoint->u8Status;
  pu16[1] = pWaypoint->u8Icon;
  pu16[2] = pWaypoint->u16Depth;
  GW_REGS_vPut32(pu16 + 3, pWaypoint->u32DateTime);
  GW_REGS_vPut32(pu16 + 5, static_cast<U32>(pWaypoint->pt.x));
  GW_REGS_vPut32(pu16 + 7, static_cast<U32>(pWaypoint->pt.y));
  GW_NAV_vPutText(pu16 + 9, pWaypoint->sName, NAV_WAYPOINT_NAME_BYTES);
}

void GW_NAV_vGetWaypoint(const U16 *pu16, WAYPOINT *pWaypoint) {
  std::memset(pWaypoint, 0, sizeof *pWaypoint);
  pWaypoint->u8Status = pu16[0] & 0x3F;
  pWaypoint->u8Icon = static_cast<U8>(pu16[1]);
  pWaypoint->u16Depth = pu16[2];
  pWaypoint->u32DateTime = GW_REGS_u32Get32(pu16 + 3);
  pWaypoint->pt.x = static_cast<S32>(GW_REGS_u32Get32(pu16 + 5));
  pWaypoint->pt.y = static_cast<S32>(GW_REGS_u32Get32(pu16 + 7));
  GW_NAV_vGetText(pu16 + 9, pWaypoint->sName, NAV_WAYPOINT_NAME_BYTES);
}

void T_GATEWAY_NAV_vInsertWayPoint(U8 *pu8Buffer, int nFirstRegister, const WAYPOINT *pWaypoint) {
  U16 au16[GW_NAV_WAYPOINT_REGISTERS];
  GW_NAV_vPutWaypoint(au16, pWaypoint);
  for (int i = 0; i < GW_NAV_WAYPOINT_REGISTERS; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, nFirstRegister + i, au16[i]);
}

void T_GATEWAY_NAV_vExtractWayPoint(const U8 *pu8Reply, int nFirstRegister, WAYPOINT *pWaypoint) {
  U16 au16[GW_NAV_WAYPOINT_REGISTERS];
  for (int i = 0; i < GW_NAV_WAYPOINT_REGISTERS; ++i) au16[i] = U_ACCESSORY_vExtractRegister(pu8Reply, nFirstRegister + i);
  GW_NAV_vGetWaypoint(au16, pWaypoint);
}

void T_GATEWAY_NAV_vInsertWayPointStatus(U8 *pu8Buffer, int nFirstRegister) {
  S16 s16Shared = 0, s16Locked = 0, s16Free = 0;
  T_NAV_vGetWaypointStatus(&s16Shared, &s16Locked, &s16Free);
  U_ACCESSORY_vInsertRegister(pu8Buffer, nFirstRegister, static_cast<U16>(s16Shared));
  U_ACCESSORY_vInsertRegister(pu8Buffer, nFirstRegister + 1, static_cast<U16>(s16Locked));
}

U16 GW_NAV_u16Points(U32 nCount) { return static_cast<U16>(nCount & 0xFFFF); }

U16 GW_NAV_u16LastPart(GW_ROUTE_KIND eKind, U32 nFirstCount, U32 nNewCount) {
  U16 u16Last = static_cast<U16>(u16Ceil6(GW_NAV_u16Points(nFirstCount)) + 1);
  if (eKind == GW_ROUTE_MODIFIED) u16Last = static_cast<U16>(u16Last + u16Ceil6(GW_NAV_u16Points(nNewCount)));
  return u16Last;
}

S16 GW_NAV_s16Free(U16 u16Held, U16 u16Max) { return static_cast<S16>(u16Held >= u16Max ? 0 : u16Max - u16Held); }

ROUTE *GW_NAV_pPointRoute(ROUTE_MULTI_MESSAGE *pMsg) { return pMsg->bOldNotNew ? &pMsg->tOld_Route : &pMsg->tNew_Route; }

void GW_NAV_vStartRoute(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, BOOLEAN bOldFirst, const ROUTE *pOld,
                        const ROUTE *pNew) {
  std::memset(pMsg, 0, sizeof *pMsg);
  pMsg->bActive = TRUE;
  pMsg->bOldNotNew = bOldFirst;
  if (pOld != nullptr) pMsg->tOld_Route = *pOld;
  if (pNew != nullptr) pMsg->tNew_Route = *pNew;
  // Own routes never hold more than 50 points; a stray count must not walk past the links.
  for (ROUTE *pRoute : {&pMsg->tOld_Route, &pMsg->tNew_Route}) {
    if (GW_NAV_u16Points(pRoute->nCount) > NAV_ROUTE_POINTS) pRoute->nCount = (pRoute->nCount & ~0xFFFFu) | NAV_ROUTE_POINTS;
  }
  pMsg->u16Max_Messages = GW_NAV_u16LastPart(eKind, GW_NAV_pPointRoute(pMsg)->nCount, pMsg->tNew_Route.nCount);
}

BOOLEAN GW_NAV_bAdvanceRoute(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind) {
  const U16 u16Done = pMsg->u16Message_Number;
  if (eKind == GW_ROUTE_MODIFIED && pMsg->bOldNotNew &&
      GW_NAV_POINTS_PER_PART * u16Done >= GW_NAV_u16Points(pMsg->tOld_Route.nCount)) {
    pMsg->bOldNotNew = FALSE;
    pMsg->u16Index_Offset = static_cast<U16>(GW_NAV_POINTS_PER_PART * u16Done);
  }
  if (u16Done >= pMsg->u16Max_Messages) return TRUE;
  pMsg->u16Message_Number = static_cast<U16>(u16Done + 1);
  if (pMsg->u16Message_Number == pMsg->u16Max_Messages) {
    pMsg->u16Waypoint_Count = 0;
  } else {
    const int nLeft = GW_NAV_u16Points(GW_NAV_pPointRoute(pMsg)->nCount) - nFirstPoint(pMsg);
    pMsg->u16Waypoint_Count = static_cast<U16>(std::clamp(nLeft, 0, static_cast<int>(GW_NAV_POINTS_PER_PART)));
  }
  return FALSE;
}

int GW_NAV_nPartRegisters(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, BOOLEAN bRead) {
  if (pMsg->u16Message_Number == 0) return bDoubleHeader(eKind) ? GW_NAV_DOUBLE_HEADER_REGISTERS : GW_NAV_HEADER_REGISTERS;
  if (pMsg->u16Message_Number >= pMsg->u16Max_Messages) {
    return bRead ? GW_NAV_CLOSING_READ_REGISTERS : GW_NAV_CLOSING_WRITE_REGISTERS;
  }
  return 3 + GW_NAV_WAYPOINT_REGISTERS * pMsg->u16Waypoint_Count;
}

int GW_NAV_nBuildRoutePart(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, U16 *pu16) {
  const int nRegisters = GW_NAV_nPartRegisters(pMsg, eKind, FALSE);
  std::fill(pu16, pu16 + nRegisters, 0);
  pu16[0] = pMsg->u16Message_Number;
  pu16[1] = pMsg->u16Max_Messages;
  if (pMsg->u16Message_Number == 0) {
    if (bDoubleHeader(eKind)) {
      vPutRouteHead(pu16 + 3, &pMsg->tOld_Route);
      vPutRouteHead(pu16 + 17, &pMsg->tNew_Route);
    } else {
      vPutRouteHead(pu16 + 3, pMsg->bOldNotNew ? &pMsg->tOld_Route : &pMsg->tNew_Route);
    }
  } else if (pMsg->u16Message_Number >= pMsg->u16Max_Messages) {
    S16 s16WpShared = 0, s16WpLocked = 0, s16Free = 0, s16RtShared = 0, s16RtLocked = 0, s16RtFree = 0;
    T_NAV_vGetWaypointStatus(&s16WpShared, &s16WpLocked, &s16Free);
    T_NAV_vGetRouteStatus(&s16RtShared, &s16RtLocked, &s16RtFree);
    pu16[3] = static_cast<U16>(s16WpShared);
    pu16[4] = static_cast<U16>(s16WpLocked);
    pu16[5] = static_cast<U16>(s16RtShared);
    pu16[6] = static_cast<U16>(s16RtLocked);
  } else {
    const ROUTE *pRoute = pMsg->bOldNotNew ? &pMsg->tOld_Route : &pMsg->tNew_Route;
    pu16[2] = pMsg->u16Waypoint_Count;
    for (int i = 0; i < pMsg->u16Waypoint_Count; ++i) {
      const int nPoint = nFirstPoint(pMsg) + i;
      if (nPoint < 0 || nPoint >= static_cast<int>(NAV_ROUTE_POINTS)) continue;
      const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(pRoute->anWaypoint[nPoint]);
      if (pWaypoint != nullptr) GW_NAV_vPutWaypoint(pu16 + 3 + GW_NAV_WAYPOINT_REGISTERS * i, pWaypoint);
    }
  }
  return nRegisters;
}

U8 *T_GATEWAY_NAV_pSetupRouteWriteMsg(const ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, U16 u16FirstRegister) {
  U16 au16[kMaxPartRegisters];
  const int nRegisters = GW_NAV_nBuildRoutePart(pMsg, eKind, au16);
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nRegisters, GATEWAY_ADDRESS);
  if (pu8Buffer == nullptr) return nullptr;
  pu8Buffer[2] = static_cast<U8>(u16FirstRegister >> 8);
  pu8Buffer[3] = static_cast<U8>(u16FirstRegister);
  for (int i = 0; i < nRegisters; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, i, au16[i]);
  return pu8Buffer;
}

GW_PART_RESULT GW_NAV_eTakeRoutePart(ROUTE_MULTI_MESSAGE *pMsg, GW_ROUTE_KIND eKind, const U16 *pu16,
                                     int nRegisters, GW_NAV_PLACE_POINT pfnPlace, void *pvContext,
                                     GW_NAV_CLOSING *pClosing) {
  const int nExpected = GW_NAV_nPartRegisters(pMsg, eKind, TRUE);
  if (nRegisters != nExpected || pu16[0] != pMsg->u16Message_Number) {
    log_me("link route part refused: part %u of %d registers, expected part %u of %d", static_cast<unsigned>(pu16[0]),
           nRegisters, static_cast<unsigned>(pMsg->u16Message_Number), nExpected);
    return GW_PART_BAD;
  }
  if (pMsg->u16Message_Number == 0) {
    if (bDoubleHeader(eKind)) {
      if (!bGetRouteHead(pu16 + 3, &pMsg->tOld_Route) || !bGetRouteHead(pu16 + 17, &pMsg->tNew_Route)) return GW_PART_BAD;
    } else if (!bGetRouteHead(pu16 + 3, GW_NAV_pPointRoute(pMsg))) {
      return GW_PART_BAD;
    }
    pMsg->u16Max_Messages = GW_NAV_u16LastPart(eKind, GW_NAV_pPointRoute(pMsg)->nCount, pMsg->tNew_Route.nCount);
    if (pu16[1] != pMsg->u16Max_Messages) {
      log_me("link route header refused: last part %u, its counts give %u", static_cast<unsigned>(pu16[1]),
             static_cast<unsigned>(pMsg->u16Max_Messages));
      return GW_PART_BAD;
    }
  } else if (pMsg->u16Message_Number >= pMsg->u16Max_Messages) {
    pClosing->u32Sequence = GW_REGS_u32Get32(pu16 + 3);
    pClosing->u16HeldWaypoints = pu16[5];
    pClosing->u16HeldRoutes = pu16[6];
    pClosing->u16OtherSharedWaypoints = pu16[7];
    pClosing->u16OtherLockedWaypoints = pu16[8];
    pClosing->u16OtherSharedRoutes = pu16[9];
    pClosing->u16OtherLockedRoutes = pu16[10];
  } else {
    if (pu16[2] != pMsg->u16Waypoint_Count) {
      log_me("link route part %u refused: %u points, expected %u", static_cast<unsigned>(pu16[0]),
             static_cast<unsigned>(pu16[2]), static_cast<unsigned>(pMsg->u16Waypoint_Count));
      return GW_PART_BAD;
    }
    ROUTE *pRoute = GW_NAV_pPointRoute(pMsg);
    for (int i = 0; i < pMsg->u16Waypoint_Count; ++i) {
      const int nPoint = nFirstPoint(pMsg) + i;
      if (nPoint < 0 || nPoint >= static_cast<int>(NAV_ROUTE_POINTS)) return GW_PART_BAD;
      WAYPOINT tWaypoint;
      GW_NAV_vGetWaypoint(pu16 + 3 + GW_NAV_WAYPOINT_REGISTERS * i, &tWaypoint);
      pRoute->anWaypoint[nPoint] = pfnPlace != nullptr ? pfnPlace(&tWaypoint, pvContext) : 0xFFFF;
    }
  }
  return GW_NAV_bAdvanceRoute(pMsg, eKind) ? GW_PART_CLOSED : GW_PART_MORE;
}

BOOLEAN GW_NAV_bTakeWaypointWindow(int nWindowRegisters, const U16 *pu16, int nRegisters, GW_NAV_WAYPOINT_WINDOW *p) {
  const bool bKnown = nWindowRegisters == GW_NAV_WAYPOINT_REGISTERS || nWindowRegisters == 20 || nWindowRegisters == 33;
  if (!bKnown || nRegisters != nWindowRegisters) {
    log_me("link waypoint window refused: %d registers, expected %d", nRegisters, nWindowRegisters);
    return FALSE;
  }
  std::memset(p, 0, sizeof *p);
  if (nWindowRegisters == GW_NAV_WAYPOINT_REGISTERS) {
    GW_NAV_vGetWaypoint(pu16, &p->tWaypoint);
    return TRUE;
  }
  p->bHasCounts = TRUE;
  p->u32Sequence = GW_REGS_u32Get32(pu16);
  p->u16HeldWaypoints = pu16[2];
  if (nWindowRegisters == 33) {
    GW_NAV_vGetWaypoint(pu16 + 3, &p->tWaypoint);
    GW_NAV_vGetWaypoint(pu16 + 18, &p->tAfter);
  } else {
    p->u16OtherShared = pu16[3];
    p->u16OtherLocked = pu16[4];
    GW_NAV_vGetWaypoint(pu16 + 5, &p->tWaypoint);
  }
  return TRUE;
}
