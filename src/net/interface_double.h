// Tests: the interface the address queries see instead of the system's: an address (first octet in the lowest
// byte; 0 none) on the interface itself or only on its alias, and whether it runs.
#pragma once
#include "corvan/types.h"
#include "net/ethernet_address.h"

void ETHERNET_DOUBLE_vSetInterface(U32 u32Address, BOOLEAN bRunning, BOOLEAN bOnAlias);
// The system's interfaces again.
void ETHERNET_DOUBLE_vUseSystemInterfaces(void);
