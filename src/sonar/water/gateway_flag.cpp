#include "sonar/water/gateway_flag.h"

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"

void SONAR_vPostGatewayFlag(U32 u32DataType, const char *pcWho) {
  auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  auto *pu8Data = static_cast<U8 *>(H_MEMORY_pvMalloc(1));
  if (pMsg == nullptr || pu8Data == nullptr) {
    log_me("%s: no memory for the gateway data %u", pcWho, u32DataType);
    if (pMsg != nullptr) H_MEMORY_vFree(pMsg);
    if (pu8Data != nullptr) H_MEMORY_vFree(pu8Data);
    return;
  }
  *pu8Data = 1;
  pMsg->header.Cmd = CMD_ID_GATEWAY_DATA;
  pMsg->datatype = u32DataType;
  pMsg->datasrc = 0;
  pMsg->gwdata = pu8Data;
  if (L_MBOX_Send(M_GATEWAY, pMsg, NORMAL_PRIORITY, 0) != 0) {
    log_me("%s: gateway data %u not sent", pcWho, u32DataType);
    H_MEMORY_vFree(pu8Data);
    H_MEMORY_vFree(pMsg);
  }
}
