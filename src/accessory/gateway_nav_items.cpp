// Local nav-data items on their way to the link box.
#include "accessory/gateway_nav_items.h"

#include <cstring>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/u_accessory.h"
#include "kernel/log.h"

namespace {
struct Row {
  U32 u32DataId;
  GW_ITEM_WRITE_ROW tWrite;
  bool bOnLineOnly;
};

constexpr U16 kWaypointWithCounts = GW_NAV_WAYPOINT_REGISTERS + GW_NAV_COUNTS_REGISTERS;
constexpr Row kWrites[] = {
    {GW_WP_Add_Waypoint, {GW_NAV_REG_NEW_WAYPOINT, kWaypointWithCounts, 45}, false},
    {GW_WP_Edit_Waypoint, {GW_NAV_REG_MODIFIED_WAYPOINT, 2 * GW_NAV_WAYPOINT_REGISTERS, 46}, false},
    {GW_WP_Delete_Waypoint, {GW_NAV_REG_DELETED_WAYPOINT, kWaypointWithCounts, 47}, false},
    {GW_WP_Target_Waypoint, {GW_NAV_REG_TARGET_WAYPOINT, GW_NAV_WAYPOINT_REGISTERS, 49}, true},
    {GW_WP_Grid_Waypoint, {GW_NAV_REG_GRID_WAYPOINT, GW_NAV_WAYPOINT_REGISTERS, 50}, true},
    {GW_WP_Add_Waypoint2_Current, {GW_NAV_REG_TRAVEL_WAYPOINT, GW_NAV_WAYPOINT_REGISTERS, 51}, true},
    {GW_WP_MOB_Waypoint, {GW_NAV_REG_MOB_WAYPOINT, kWaypointWithCounts, 52}, true},
    {GW_ND_NavData_Command, {GW_NAV_REG_NAV_COMMAND, 1, 70}, true},
    {GW_ND_NavDataDelete_Command, {GW_NAV_REG_DELETE_COMMAND, 1, 71}, false},
};

const Row *pFind(U32 u32DataId) {
  for (const Row &row : kWrites) {
    if (row.u32DataId == u32DataId) return &row;
  }
  return nullptr;
}
}  // namespace

GW_ITEM_FATE GW_NAV_eItemFate(U32 u32DataId, BOOLEAN bParticipating, BOOLEAN bLinkedUnitOnLine) {
  if (u32DataId == GW_ND_Storage_Update || u32DataId == GW_ND_Storage_Request) return GW_ITEM_STORAGE;
  if (!bParticipating) return GW_ITEM_DROP;
  if (u32DataId >= GW_RT_Add_Route && u32DataId <= GW_RT_Travel_Route) return GW_ITEM_ROUTE;
  const Row *pRow = pFind(u32DataId);
  if (pRow == nullptr || (pRow->bOnLineOnly && !bLinkedUnitOnLine)) return GW_ITEM_DROP;
  return GW_ITEM_WRITE;
}

BOOLEAN GW_NAV_bItemWriteRow(U32 u32DataId, GW_ITEM_WRITE_ROW *pRow) {
  const Row *p = pFind(u32DataId);
  if (p == nullptr) return FALSE;
  *pRow = p->tWrite;
  return TRUE;
}

U8 *GW_NAV_pBuildItemWrite(U32 u32DataId, const void *pvPayload, U32 u32Bytes, U16 *pu16Code) {
  const Row *pRow = pFind(u32DataId);
  if (pRow == nullptr || pvPayload == nullptr || u32Bytes != GATEWAY_DATA_u32PayloadBytes(u32DataId)) {
    log_me("link: nav-data item %u of %u bytes not written", static_cast<unsigned>(u32DataId),
           static_cast<unsigned>(u32Bytes));
    return nullptr;
  }
  const GW_ITEM_WRITE_ROW &w = pRow->tWrite;
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(w.u16Registers, GATEWAY_ADDRESS);
  if (pu8Buffer == nullptr) return nullptr;
  pu8Buffer[2] = static_cast<U8>(w.u16Register >> 8);
  pu8Buffer[3] = static_cast<U8>(w.u16Register);
  const auto *pu8Payload = static_cast<const U8 *>(pvPayload);
  if (u32DataId == GW_ND_NavData_Command) {
    U16 u16Command;
    std::memcpy(&u16Command, pu8Payload, sizeof u16Command);
    U_ACCESSORY_vInsertRegister(pu8Buffer, 0, u16Command);
  } else if (u32DataId == GW_ND_NavDataDelete_Command) {
    U32 u32Command;
    std::memcpy(&u32Command, pu8Payload, sizeof u32Command);
    U_ACCESSORY_vInsertRegister(pu8Buffer, 0, static_cast<U16>(u32Command));
  } else {
    WAYPOINT tWaypoint;
    std::memcpy(&tWaypoint, pu8Payload, sizeof tWaypoint);
    T_GATEWAY_NAV_vInsertWayPoint(pu8Buffer, 0, &tWaypoint);
    if (u32DataId == GW_WP_Edit_Waypoint) {
      std::memcpy(&tWaypoint, pu8Payload + sizeof tWaypoint, sizeof tWaypoint);
      T_GATEWAY_NAV_vInsertWayPoint(pu8Buffer, GW_NAV_WAYPOINT_REGISTERS, &tWaypoint);
    } else if (w.u16Registers == kWaypointWithCounts) {
      T_GATEWAY_NAV_vInsertWayPointStatus(pu8Buffer, GW_NAV_WAYPOINT_REGISTERS);
    }
  }
  *pu16Code = w.u16Code;
  return pu8Buffer;
}

namespace {
struct RouteRow {
  U32 u32DataId;
  GW_ROUTE_TRANSFER tTransfer;
};
constexpr RouteRow kRoutes[] = {
    {GW_RT_Add_Route, {GW_ROUTE_PLAIN, FALSE, GW_NAV_WIN_NEW_ROUTE, 60, TRUE}},
    {GW_RT_Modify_Route, {GW_ROUTE_MODIFIED, TRUE, GW_NAV_WIN_MODIFIED_ROUTE, 61, TRUE}},
    {GW_RT_Edit_Route, {GW_ROUTE_EDITED, TRUE, GW_NAV_WIN_EDITED_ROUTE, 62, TRUE}},
    {GW_RT_Delete_Route, {GW_ROUTE_PLAIN, TRUE, GW_NAV_WIN_DELETED_ROUTE, 63, TRUE}},
    {GW_RT_Travel_Route, {GW_ROUTE_PLAIN, FALSE, GW_NAV_WIN_TRAVEL_ROUTE, 69, FALSE}},
};
}  // namespace

BOOLEAN GW_NAV_bRouteTransfer(U32 u32DataId, GW_ROUTE_TRANSFER *pTransfer) {
  for (const RouteRow &row : kRoutes) {
    if (row.u32DataId == u32DataId) {
      *pTransfer = row.tTransfer;
      return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN GW_NAV_bStartRouteItem(ROUTE_MULTI_MESSAGE *pMsg, U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
  GW_ROUTE_TRANSFER t;
  if (!GW_NAV_bRouteTransfer(u32DataId, &t) || pvPayload == nullptr ||
      u32Bytes != GATEWAY_DATA_u32PayloadBytes(u32DataId)) {
    log_me("link: route item %u of %u bytes not written", static_cast<unsigned>(u32DataId),
           static_cast<unsigned>(u32Bytes));
    return FALSE;
  }
  ROUTE atRoutes[2];
  std::memcpy(atRoutes, pvPayload, u32Bytes);
  const bool bPair = u32Bytes == 2 * sizeof(ROUTE);
  const ROUTE *pOld = bPair || t.bOldFirst ? &atRoutes[0] : nullptr;
  const ROUTE *pNew = bPair ? &atRoutes[1] : (t.bOldFirst ? nullptr : &atRoutes[0]);
  GW_NAV_vStartRoute(pMsg, t.eKind, t.bOldFirst, pOld, pNew);
  return TRUE;
}
