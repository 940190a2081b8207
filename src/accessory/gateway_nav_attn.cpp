// Attention service order and nav command encoding of the link box's nav data.
#include "accessory/gateway_nav_attn.h"

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_records.h"

namespace {
struct Item {
  U16 u16Bit, u16Register, u16Count, u16Code;
};

constexpr Item kCommands[] = {
    {GW_NDATTN_SYNC_COMMAND, GW_NAV_REG_SYNC_COMMAND, 1, 43},
    {GW_NDATTN_NAV_COMMAND, GW_NAV_REG_NAV_COMMAND, 1, 42},
    {GW_NDATTN_DELETE_COMMAND, GW_NAV_REG_DELETE_COMMAND, 1, 44},
};
constexpr Item kWaypoints[] = {
    {GW_NDATTN_MOB_WAYPOINT, GW_NAV_REG_MOB_WAYPOINT, 15, 36},
    {GW_NDATTN_NEW_WAYPOINT, GW_NAV_REG_NEW_WAYPOINT, 20, 30},
    {GW_NDATTN_MODIFIED_WAYPOINT, GW_NAV_REG_MODIFIED_WAYPOINT, 33, 31},
    {GW_NDATTN_DELETED_WAYPOINT, GW_NAV_REG_DELETED_WAYPOINT, 20, 32},
    {GW_NDATTN_TARGET_WAYPOINT, GW_NAV_REG_TARGET_WAYPOINT, 15, 33},
    {GW_NDATTN_GRID_WAYPOINT, GW_NAV_REG_GRID_WAYPOINT, 15, 34},
    {GW_NDATTN_TRAVEL_WAYPOINT, GW_NAV_REG_TRAVEL_WAYPOINT, 15, 35},
};
// Part 0 of each route window: edited and modified routes carry the double header.
constexpr Item kRoutes[] = {
    {GW_NDATTN_TRAVEL_ROUTE, GW_NAV_WIN_TRAVEL_ROUTE, GW_NAV_HEADER_REGISTERS, 41},
    {GW_NDATTN_NEW_ROUTE, GW_NAV_WIN_NEW_ROUTE, GW_NAV_HEADER_REGISTERS, 37},
    {GW_NDATTN_EDITED_ROUTE, GW_NAV_WIN_EDITED_ROUTE, GW_NAV_DOUBLE_HEADER_REGISTERS, 38},
    {GW_NDATTN_MODIFIED_ROUTE, GW_NAV_WIN_MODIFIED_ROUTE, GW_NAV_DOUBLE_HEADER_REGISTERS, 39},
    {GW_NDATTN_DELETED_ROUTE, GW_NAV_WIN_DELETED_ROUTE, GW_NAV_HEADER_REGISTERS, 40},
};

GW_NAV_FETCH read(const Item &item) { return {GW_FETCH_READ, item.u16Bit, item.u16Register, item.u16Count, item.u16Code}; }

template <size_t N>
const Item *first(const Item (&items)[N], U16 u16Flags) {
  for (const Item &item : items) {
    if (u16Flags & item.u16Bit) return &item;
  }
  return nullptr;
}
}  // namespace

GW_NAV_FETCH GW_NAV_tAttnFetch(U16 u16Flags, BOOLEAN bRouteReading) {
  if (u16Flags == 0) return {};
  if (const Item *p = first(kCommands, u16Flags)) return read(*p);
  if (const Item *p = first(kWaypoints, u16Flags)) return read(*p);
  if (u16Flags & GW_NDATTN_ROUTES) {
    if (bRouteReading) return {};
    return read(*first(kRoutes, u16Flags));
  }
  return {GW_FETCH_CLEAR, u16Flags, 70, 1, 7};
}

GW_NAV_FETCH GW_NAV_tSyncAttnFetch(U16 u16Flags, BOOLEAN bRouteReading) {
  if (u16Flags & GW_NDATTN_NEW_WAYPOINT) return read(kWaypoints[1]);
  if (u16Flags & GW_NDATTN_DELETED_WAYPOINT) return read(kWaypoints[3]);
  if (!bRouteReading) {
    if (u16Flags & GW_NDATTN_NEW_ROUTE) return read(kRoutes[1]);
    if (u16Flags & GW_NDATTN_DELETED_ROUTE) return read(kRoutes[4]);
  }
  if (u16Flags & GW_NDATTN_SYNC_COMMAND) return read(kCommands[0]);
  return {};
}

U16 GW_NAV_u16GridCommand(float fDegrees) {
  const int nWhole = static_cast<int>(fDegrees);
  return static_cast<U16>(NDC_ROTATE_GRID << 8 | (nWhole & 0x7F));
}

GW_NAVCMD_KIND GW_NAV_eDecodeNavCommand(U16 u16Value, U16 *pu16Command, float *pfDegrees) {
  if (u16Value >> 8 == 0) {
    *pu16Command = u16Value;
    return GW_NAVCMD_COMMAND;
  }
  if (u16Value >> 8 != NDC_ROTATE_GRID) return GW_NAVCMD_IGNORED;
  *pfDegrees = static_cast<float>(u16Value & 0x7F);
  return GW_NAVCMD_ROTATE_GRID;
}
