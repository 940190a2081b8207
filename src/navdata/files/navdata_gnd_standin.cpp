// Stand-in of the big-endian record conversions: the little-endian images with their fields swapped.
#include "navdata/files/navdata_gnd_standin.h"

#include <algorithm>
#include <cstring>

#include "kernel/log.h"

namespace {

void vSwap16(U8 *p) { std::swap(p[0], p[1]); }
void vSwap32(U8 *p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// The field widths of a slot image follow its status; the same swap turns either order into the other.
void vSwapSlotImage(U8 *p) {
  const U8 u8Status = p[0] & 0x3F;
  if (u8Status == WP_STATUS_FREE) return;
  if (u8Status == WP_STATUS_GROUP_BODY) {
    for (int i = 2; i < 28; i += 2) vSwap16(p + i);
  } else if (u8Status == WP_STATUS_GROUP_HEADER) {
    vSwap16(p + 2);
    vSwap32(p + 4);
    for (int i = 8; i < 16; i += 2) vSwap16(p + i);
  } else {
    vSwap16(p + 2);
    vSwap32(p + 4);
    vSwap32(p + 8);
    vSwap32(p + 12);
  }
}

}  // namespace

void T_NAV_DATA_vGNDHostToBigEndian(U32, U32 nType, const void *pRecord, U8 *pu8Out) {
  if (nType == NAV_GND_WAYPOINT) {
    NAV_vPackWaypoint(static_cast<const WAYPOINT *>(pRecord), pu8Out);
    vSwapSlotImage(pu8Out);
  } else if (nType == NAV_GND_ROUTE) {
    NAV_vPackRoute(static_cast<const ROUTE *>(pRecord), pu8Out);
    vSwap32(pu8Out);
    vSwap32(pu8Out + 4);
    for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) vSwap16(pu8Out + 28 + 2 * i);
  } else {
    log_me("nav: record type %u has no big-endian form", nType);
  }
}

void T_NAV_DATA_vGNDBigEndianToHost(U32, U32 nType, const U8 *pu8In, void *pRecord) {
  if (nType == NAV_GND_WAYPOINT) {
    U8 au8Image[NAV_WAYPOINT_BYTES];
    std::memcpy(au8Image, pu8In, sizeof au8Image);
    vSwapSlotImage(au8Image);
    NAV_vUnpackWaypoint(au8Image, static_cast<WAYPOINT *>(pRecord));
  } else if (nType == NAV_GND_ROUTE) {
    NAV_vUnpackRouteOrder(pu8In, static_cast<ROUTE *>(pRecord), true);
  } else {
    log_me("nav: record type %u has no big-endian form", nType);
  }
}
