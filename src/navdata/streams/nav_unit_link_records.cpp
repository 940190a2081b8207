// The unit link's records are the stream's record bodies without their header; the same conversions serve.
#include "navdata/streams/nav_unit_link_records.h"

#include <cstring>

#include "kernel/log.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"

namespace {

// A free slot is never reordered; the other layouts follow the status byte, which is the same in both orders.
void vReverseSlot(U8 *p) {
  const U8 u8Status = p[0] & 0x3F;
  if (u8Status == WP_STATUS_FREE) return;
  if (u8Status == WP_STATUS_GROUP_BODY) {
    U_ACCESSORY_vReverseGroupBody(p);
  } else if (u8Status == WP_STATUS_GROUP_HEADER) {
    U_ACCESSORY_vReverseGroupHeader(p);
  } else {
    U_ACCESSORY_vReverseGroupWaypoint(p);
  }
}

}  // namespace

void T_NAV_DATA_vGNDHostToBigEndian(U32, U32 nType, const void *pRecord, U8 *pu8Out) {
  if (nType == NAV_GND_WAYPOINT) {
    NAV_vPackWaypoint(static_cast<const WAYPOINT *>(pRecord), pu8Out);
    vReverseSlot(pu8Out);
  } else if (nType == NAV_GND_ROUTE) {
    U8 au8Record[U32{NAV_RECORD_HEADER_BYTES} + U32{NAV_ROUTE_BYTES}] = {NAV_FILE_ROUTE, 3};
    NAV_vPackRoute(static_cast<const ROUTE *>(pRecord), au8Record + NAV_RECORD_HEADER_BYTES);
    T_NAV_DATA_vHostToBigEndian(au8Record);
    std::memcpy(pu8Out, au8Record + NAV_RECORD_HEADER_BYTES, NAV_ROUTE_BYTES);
  } else {
    log_me("nav: record type %u has no big-endian form", nType);
  }
}

void T_NAV_DATA_vGNDBigEndianToHost(U32, U32 nType, const U8 *pu8In, void *pRecord) {
  if (nType == NAV_GND_WAYPOINT) {
    U8 au8Image[NAV_WAYPOINT_BYTES];
    std::memcpy(au8Image, pu8In, sizeof au8Image);
    vReverseSlot(au8Image);
    NAV_vUnpackWaypoint(au8Image, static_cast<WAYPOINT *>(pRecord));
  } else if (nType == NAV_GND_ROUTE) {
    U8 au8Image[NAV_ROUTE_BYTES];
    std::memcpy(au8Image, pu8In, sizeof au8Image);
    NAV_DATA_STRUCTURE_HEADER header{NAV_FILE_ROUTE, 3, 136, 0, 0};
    T_NAV_DATA_vBigEndianToHost(&header, au8Image);
    NAV_vUnpackRoute(au8Image, static_cast<ROUTE *>(pRecord));
  } else {
    log_me("nav: record type %u has no big-endian form", nType);
  }
}
