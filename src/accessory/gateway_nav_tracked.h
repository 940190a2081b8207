// The link box's change tracking and hash tables as a run uses them: tracking flags and hashes read in chunks of at
// most 50 registers, the link-side deletes of a full send, the tracked receive of the other unit's changes, and the
// hash comparison that counts the items held only here and only on the box.
#pragma once
#include <vector>

#include "accessory/gateway_nav_sync.h"
#include "corvan/types.h"

enum { GW_TRACK_CHUNK = 50 };
// Registers of the next chunk of a list of u16Length slots read from u16Cursor: min(50, remaining), 0 at the end.
int GW_TRACK_nChunk(U16 u16Cursor, U16 u16Length);

// Tracking flags of a slot on the box.
enum : U8 { TRACK_EMPTY = 0, TRACK_WRITTEN = 1, TRACK_DELETED = 2, TRACK_HELD = 8 };

// One hash chunk compared: link hashes of slots u16Cursor.. against the own hashes (pfnFind: lowest own slot with
// the hash, 0xFFFF when none). Matches clear both lists' bytes; hashes 0 and 0xFFFF clear the link byte.
typedef U16 (*GW_TRACK_FIND_HASH)(U16 u16Hash);
void GW_TRACK_vCompareHashes(const U16 *pu16Hashes, int nCount, U16 u16Cursor, GW_TRACK_FIND_HASH pfnFind,
                             U8 *pu8Own, U16 u16OwnLength, U8 *pu8Link, U16 u16LinkLength);
// The own list of a comparison: 1 for a used own slot (locked and temporary included), 0 for a free one.
typedef BOOLEAN (*GW_TRACK_SLOT_USED)(U16 u16Slot);
void GW_TRACK_vOwnList(U8 *pu8Own, U16 u16Length, GW_TRACK_SLOT_USED pfnUsed);
// Nonzero bytes.
S16 GW_TRACK_s16Remaining(const U8 *pu8List, U16 u16Length);

// Passes entered from the run (the cursor is the run's).
void T_GATEWAY_NAV_vStartTrackingReceive(void);
void T_GATEWAY_NAV_vFollowUpRecvdTracking(void);
void T_GATEWAY_NAV_vRecvQOTrackedAdd(void);
void T_GATEWAY_NAV_vStartHashCompare(void);
// Timed steps of the link-side deletes.
void T_GATEWAY_NAV_vNextDeleteQOTrackedDelRoute(U32 u32Resend);
void T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt(U32 u32Resend);
// Response rows of the tracked passes (codes 20-23, 27, 28, 58, 59, 67, 68); null for other codes.
const GW_SYNC_ROW *GW_TRACK_pRow(U32 u32Code);
