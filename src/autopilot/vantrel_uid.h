// The recorded path's 64-bit identity: SHA-1 over the unit's hardware address, the name, the point count and the
// date, with 6 in bits 12-15 of the high word.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

void U_VANTREL_COMMON_vGenerateWendrixUID(WENDRIX *pWendrix);

// Where the hardware address of an interface comes from (tests replace it); FALSE when it cannot be read.
typedef BOOLEAN (*VANTREL_HWADDR_READER)(const char *pcInterface, U8 (&au8Address)[6]);
void U_VANTREL_COMMON_vSetHardwareAddressReader(VANTREL_HWADDR_READER pfReader);
