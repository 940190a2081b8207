// Copying and clearing stored history columns.
#pragma once
#include "sonar/tsu_store.h"

// Every field but the destination's buffer pointer, then the samples into that buffer; never more samples than
// the destination's buffer holds.
void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *DestColumn, TSU_STORE_COLUMN *SrcColumn);
// Empty column: no samples, factor 1, no position or depth; the smoothed depth and the capacity stay.
void S_TSU_vResetColumn(TSU_STORE_COLUMN *pTsuColumn);
