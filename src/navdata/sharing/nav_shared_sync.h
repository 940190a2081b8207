// The store's side of the linked-unit synchronisation: CRC-32 hashes of the shared run, the shared-data
// buffers (big-endian records behind a 12-byte header), storing received shared data and replacing the shared
// run from a data space.
#pragma once
#include "navdata/records/nav_records.h"

constexpr U32 NAV_SYNC_HEADER_BYTES = 12;

// The caller holds RES_NAV_DATA.
U32 T_NAV_u32HashAllNavData(void);
U32 T_NAV_u32HashAllSharedNavData(void);
U32 T_NAV_u32HashAllSharedNavDataInBuffer(const U8 *pu8NavData);
// Fill p (room for 12 + 28 W + 128 R bytes); the address just past the last record.
U8 *T_NAV_pBufferSendSyncedGroupNavDataToRavendor(U8 *p);
U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *p);
U8 *T_NAV_pGetGroupNavData(U8 *p);
// Received big-endian records: refused (logged, nothing changed) when the counts would reach a locked item or
// pass the tables, or a route is not sound.
void T_NAV_vStoreAllSyncedGroupNavDataReceived(const U8 *pNetworkWaypoints, U32 nTotalSyncedWpts,
                                                  const U8 *pNetworkRoutes, U32 nTotalsyncedRoutes);
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pSrcNavData);
// At the linked unit's request: every shared waypoint (status 1 or 3) and shared route is deleted; the points
// of locked routes are locked first, so they stay.
void T_NAV_TWR_vDeleteSharedNavData(void);
