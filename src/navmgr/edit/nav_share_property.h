// The initial "Shared" value of a new or edited item and whether the user may change it.
#pragma once
#include "corvan/types.h"

// From the directory shown: a group or route gives its own shared state (a missing one leaves *pu8Shared),
// anything else 1; the field may change only while the root group is shown.
void T_NAV_GROUP_vOperateShareProperty(BOOLEAN *pbDisabled, U8 *pu8Shared);
