#include "net/eth_updater_version_standin.h"

U32 T_ETH_UPDATER_u32GetClientVersion(const char *) { return 0; }
