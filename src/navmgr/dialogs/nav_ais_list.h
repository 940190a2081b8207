// The AIS target list: every target of the NMEA task's pool in a full-width table, the highlight kept on its
// MMSI while targets come and go; right puts the chart cursor on the highlighted target.
#pragma once
#include "navmgr/nav_edit_internal.h"
#include "nmea/ais/ais_types.h"

typedef struct {
  S32 nSelIndex;    // pool index of the highlighted target
  ULONG nMMSI;      // the target followed, 0 for none
  U32 nLang;
  S32 nStartIndex;  // pool index in the first row
} NAV_AIS_LIST_RECORD;

// FALSE, and nothing opened, while AIS display is off or the pool is empty.
BOOLEAN T_NAV_vAisTargetListSetup(void);
// The list's own layer function (view task).
void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// State 13 inside the dispatcher: every key is the list's.
BOOLEAN T_NAV_EDIT_bEditAisListHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Moves the chart cursor onto the target; refused without the target's position or the boat's position and
// heading. Takes RES_AIS_DATA itself (recursive, so callers may hold it).
void T_NAV_vCursorToAisPoint(const ais_DeviceInfo *pTarget);
// A target (its MMSI and former pool index) left the pool: the list follows the target now in its place.
// Called without the pool lock (NMEA task).
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, U32 nIndex);
// The record, for tests.
const NAV_AIS_LIST_RECORD &NAV_AIS_rList(void);
