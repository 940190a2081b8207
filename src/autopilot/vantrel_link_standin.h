// Stand-in of the autopilot link's cursor-dependent quick entries, until they are built.
#pragma once
#include "corvan/types.h"
#include "settings/database.h"

// A change of the cursor, its waypoint, track recording or the contour offset: nothing is registered yet.
void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value);
