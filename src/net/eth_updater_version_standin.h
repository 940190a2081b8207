// Stand-in of the network update client's version query until the client is written: no client is known.
#pragma once
#include "corvan/types.h"

// The software version of the update client whose display name is pcName; 0 when none is known.
U32 T_ETH_UPDATER_u32GetClientVersion(const char *pcName);
