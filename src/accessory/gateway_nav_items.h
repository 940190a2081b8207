// Local nav-data items (GATEWAY_DATA_MESSAGE from the senders) as the gateway nav-data task passes them to the
// link box: whether an item may go now, and the register write that carries a waypoint or command item.
#pragma once
#include "accessory/gateway_nav_records.h"
#include "corvan/types.h"

typedef enum {
  GW_ITEM_DROP = 0,     // freed without traffic: not participating, linked unit off line, or an unknown id
  GW_ITEM_STORAGE = 1,  // storage update or request: sent on its own, the item freed at once
  GW_ITEM_WRITE = 2,    // a single write (waypoint windows 369-375, nav command 368, delete command 376)
  GW_ITEM_ROUTE = 3,    // a route transfer in parts
} GW_ITEM_FATE;

GW_ITEM_FATE GW_NAV_eItemFate(U32 u32DataId, BOOLEAN bParticipating, BOOLEAN bLinkedUnitOnLine);

typedef struct {
  U16 u16Register;
  U16 u16Registers;  // the waypoint's 15, plus the own counts' 2 for windows 369, 371 and 375
  U16 u16Code;       // response code of the write
} GW_ITEM_WRITE_ROW;
// The write of a GW_ITEM_WRITE id; FALSE for other ids.
BOOLEAN GW_NAV_bItemWriteRow(U32 u32DataId, GW_ITEM_WRITE_ROW *pRow);
// Builds the write of a GW_ITEM_WRITE item from its payload (null for another id or a payload of the wrong size,
// logged). The caller sends it with *pu16Code in both response words or as its row says.
U8 *GW_NAV_pBuildItemWrite(U32 u32DataId, const void *pvPayload, U32 u32Bytes, U16 *pu16Code);

// A route item's transfer: its kind, window, response code, and whether its completion takes one off "SGNC"
// (all but the route to travel).
typedef struct {
  GW_ROUTE_KIND eKind;
  BOOLEAN bOldFirst;
  U16 u16Window;
  U16 u16Code;
  BOOLEAN bCountsOffline;
} GW_ROUTE_TRANSFER;
BOOLEAN GW_NAV_bRouteTransfer(U32 u32DataId, GW_ROUTE_TRANSFER *pTransfer);
// Starts the write of a route item (GW_RT_Add_Route ... GW_RT_Travel_Route) from its payload: old then new route
// for edit and modify, the old route of a delete, else the new one. FALSE (logged) for another id or size.
BOOLEAN GW_NAV_bStartRouteItem(ROUTE_MULTI_MESSAGE *pMsg, U32 u32DataId, const void *pvPayload, U32 u32Bytes);
