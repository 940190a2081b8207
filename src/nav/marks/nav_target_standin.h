// Stand-in of the quick item that removes the target mark, until the grid and target marks are written; the
// real header replaces this one.
#pragma once

// 'ITWP' = 0xFFFF, "Remove Target" removed from the 13 navigation views, good click; no linked unit is told
// (none exists yet). Journalled.
void T_NAV_vRemoveTarget(void);
