#include "imaging/terrain/dam_tilefile.h"

#include <cstdio>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_tile.h"
#include "imaging/terrain/dataset_mgr.h"

S32 DatasetMgr_GetTileFileInfo(DatasetMgr *mgr, S32 n, char path[DAM_PATH_BYTES], U32 *offset) {
  path[0] = '\0';
  if (n < 0 || n >= mgr->tileCount || n >= DATASET_MAX_TILES) return 0;
  char name[17];
  const char *suffix = "dam";
  U32 base = 0;
  if (mgr->superTileCount > 0) {
    const TileFileRef &ref = mgr->tileRefs[n];
    if (ref.superTile >= mgr->superTileCount || ref.superTile >= DATASET_MAX_SUPERTILES) {
      iit_vLog("Terrain tile %d: super-tile %u outside the table", n, ref.superTile);
      return 0;
    }
    std::memcpy(name, mgr->superTiles[ref.superTile].name, 8);
    name[8] = '\0';
    suffix = "tdm";
    base = ref.offset;
  } else {
    std::memcpy(name, mgr->tileInfo[n].name, 16);
    name[16] = '\0';
  }
  const int w = std::snprintf(path, DAM_PATH_BYTES, "%.259s%s.%s", mgr->dataPath, name, suffix);
  if (w < 0 || w >= DAM_PATH_BYTES) {
    iit_vLog("Terrain tile %d: file path too long", n);
    path[0] = '\0';
    return 0;
  }
  *offset = base;
  return 1;
}

bool DamTile_ReadHeaderFrom(FILE *f, U32 offset, DamTileHeader *header) {
  U8 raw[DAM_TILE_HEADER_BYTES];
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
    return false;
  }
  // The header lies in the file as the structure lies in memory (little-endian host).
  std::memcpy(header, raw, sizeof raw);
  return true;
}

int DamTile_ReadTileHeader(const char *path, U32 offset, DamTileHeader *header) {
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    iit_vLog("Terrain tile file %s does not open", path);
    return -2;
  }
  DamTileHeader h;
  const bool whole = DamTile_ReadHeaderFrom(f, offset, &h);
  std::fclose(f);
  if (!whole) {
    // A header cut short would leave stale fields behind: the tile is refused.
    iit_vLog("Terrain tile file %s: header at %u cut short", path, offset);
    return -2;
  }
  *header = h;
  return 0;
}
