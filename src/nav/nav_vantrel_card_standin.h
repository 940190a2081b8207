// Stand-in declaration of the navigation task's answer to a lake-chart card being reopened, until contour
// following in the navigation task is written; the real header replaces this one.
#pragma once

// Drops the contour pick and ends contour following on the lake chart being reopened; recorded only, nothing is
// stopped.
void T_NAV_VANTREL_vOnTorvalinCardOpen(void);
