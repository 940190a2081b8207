// Stand-in of the radar's transmission switches: only the state items change.
#include "settings/database.h"
#include "radar/radar_transmit_standin.h"

#include <atomic>

void T_RADAR_vToggleStartTransmission(void) { H_DATABASE_bUpdateValueU32(FCID("CRXM"), 1, P_NORMAL); }

void T_RADAR_vToggleStopTransmission(void) {
  H_DATABASE_bUpdateValueU32(FCID("CRXM"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CRXT"), 0, P_NORMAL);
}

void T_RADAR_vToggleTimedTransmission(void) { H_DATABASE_bUpdateValueU32(FCID("CRXT"), 1, P_NORMAL); }

namespace {
std::atomic<U32> s_u32StandbyCalls{0};
std::atomic<BOOLEAN> s_bStandbyLast{FALSE};
}  // namespace

void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bShow) {
  s_bStandbyLast = bShow;
  ++s_u32StandbyCalls;
}

U32 RADAR_TRANSMIT_STANDIN_u32StandbyCalls(BOOLEAN *pbLast) {
  if (pbLast != nullptr) *pbLast = s_bStandbyLast;
  return s_u32StandbyCalls;
}
