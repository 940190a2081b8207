#include "sonar/display/tsu_column.h"

#include <algorithm>
#include <cstring>

void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *DestColumn, TSU_STORE_COLUMN *SrcColumn) {
  if (DestColumn == nullptr || SrcColumn == nullptr || DestColumn == SrcColumn) return;
  U8 *const pu8Buffer = DestColumn->au8Data;
  const U32 u32Capacity = DestColumn->u32TSUDataLength;
  *DestColumn = *SrcColumn;
  DestColumn->au8Data = pu8Buffer;
  if (pu8Buffer == nullptr || SrcColumn->au8Data == nullptr) return;
  // A smaller destination keeps its own capacity: the copy must not run past its buffer.
  const U32 u32Bytes = std::min(u32Capacity, SrcColumn->u32TSUDataLength);
  DestColumn->u32TSUDataLength = u32Bytes;
  std::memcpy(pu8Buffer, SrcColumn->au8Data, u32Bytes);
  DestColumn->u32SamplesInStore = std::min(DestColumn->u32SamplesInStore, u32Bytes);
}

void S_TSU_vResetColumn(TSU_STORE_COLUMN *pTsuColumn) {
  if (pTsuColumn == nullptr) return;
  pTsuColumn->u32SamplesInStore = 0;
  pTsuColumn->bNoiseTooHighForBlend = FALSE;
  pTsuColumn->Location = {};
  pTsuColumn->u32TimeStamp = 0;
  pTsuColumn->u32PingIndex = 0;
  pTsuColumn->u8SampleFactor = 1;
  pTsuColumn->fDepthMetres = 0.0f;
  if (pTsuColumn->au8Data != nullptr) std::memset(pTsuColumn->au8Data, 0, pTsuColumn->u32TSUDataLength);
}
