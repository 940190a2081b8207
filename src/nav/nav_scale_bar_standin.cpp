// Stand-in of the scale-bar table: the scripted row or none, so the scale bar draws nothing on its own.
#include "nav/nav_scale_bar_standin.h"

#include <atomic>

namespace {
std::atomic<const SCALE_BAR_LENGTHS *> s_pRow{nullptr};
}  // namespace

const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32) { return s_pRow.load(); }
void NAV_SCALE_BAR_STANDIN_vSetRow(const SCALE_BAR_LENGTHS *pRow) { s_pRow = pRow; }
