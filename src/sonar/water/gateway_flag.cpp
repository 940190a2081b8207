#include "sonar/water/gateway_flag.h"

#include "accessory/gateway_data.h"

void SONAR_vPostGatewayFlag(U32 u32DataType, const char *pcWho) {
  const U8 u8One = 1;
  GATEWAY_DATA_bPost(M_GATEWAY, u32DataType, 0, &u8One, 1, pcWho);
}
