// Stand-in of the radar's cursor refresh: counts the calls, refreshes nothing.
#include "radar/radar_cursor_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32Calls{0};
}

void T_RADAR_vUpdateCursorPosition(void) { ++s_u32Calls; }
U32 RADAR_CURSOR_STANDIN_u32Calls(void) { return s_u32Calls; }
