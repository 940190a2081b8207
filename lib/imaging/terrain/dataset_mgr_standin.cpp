#include "imaging/terrain/dataset_mgr_standin.h"

DatasetMgr gDatasetMgr = {};

DamTile *DatasetMgr_GetLoadedTile(DatasetMgr *mgr, S32 n) {
  return n >= 0 && n < mgr->tileCount && n < DATASET_STANDIN_TILES ? mgr->tiles[n] : nullptr;
}
