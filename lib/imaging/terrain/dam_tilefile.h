// Where a tile's data lies: its tile file and base offset.
#pragma once
#include "corvan/types.h"

struct DatasetMgr;

constexpr int DAM_PATH_BYTES = 260;
// Writes the path of the file holding tile n ("%s%s.dam" of data path and tile name, base 0; with super-tiles
// "%s%s.tdm" of data path and super-tile name, base the tile's reference offset). 1, or 0 for a tile or super-tile
// outside the tables or a path longer than the buffer.
S32 DatasetMgr_GetTileFileInfo(DatasetMgr *mgr, S32 n, char path[DAM_PATH_BYTES], U32 *offset);
