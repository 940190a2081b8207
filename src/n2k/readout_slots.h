// The settings keys behind each readout slot of the four NMEA 2000 views: per slot a group key (odd number)
// and a data-id key (even number), 'SR01' to 'SR68'.
#pragma once
#include "settings/database.h"

typedef struct _tag_ReadoutFCID {
  FOURCHARID IndexFCID;  // the chosen group, 0-7
  FOURCHARID DataFCID;   // the chosen data id
} READOUTFCID;

constexpr U32 s_u32GaugeViewSlotNum = 10;
constexpr U32 s_u32EngineViewSlotNum = 6;
constexpr U32 s_u32OneEngineViewSlotNum = 6;
constexpr U32 s_u32DataViewSlotNum = 9;

// The slot table of a view layer (67-70); nullptr for any other view.
const READOUTFCID *N2K_pGetReadoutFcid(U32 u32View);
// The slots the view shows (0 for other views).
U32 N2K_u32ReadoutSlotCount(U32 u32View);
