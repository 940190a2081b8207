// Stand-ins of the weather data blocks, tiles, cities and point data: they keep the control records and count
// their calls, and never claim data they did not read.
#include "weather/satweather_blocks_standin.h"

#include <atomic>

#include "kernel/log.h"

namespace {
SATWEATHER_BLOCK_READ s_blockRead;
SATWEATHER_POINT_READ s_pointRead;
std::atomic<int> s_nLastBlockStart{-1};
std::atomic<U32> s_u32Calls{0};

void notBuilt(const char *pcWhat) {
  ++s_u32Calls;
  log_me("weather data: %s not built yet, nothing done", pcWhat);
}
}  // namespace

SATWEATHER_BLOCK_READ *T_SATWEATHER_DATA_pBlockRead(void) { return &s_blockRead; }
SATWEATHER_POINT_READ *T_SATWEATHER_DATA_pPointRead(void) { return &s_pointRead; }

void T_SATWEATHER_DATA_vStartBlockRead(int nIndex) {
  s_nLastBlockStart = nIndex;
  notBuilt("block read");
}
void T_SATWEATHER_DATA_vInitInfoBoxData(void) { ++s_u32Calls; }
// Every second: counted, not logged.
void T_SATWEATHER_DATA_vProcessCityData(const MSG_SEND_2_ACCESSORY *) { ++s_u32Calls; }
void T_SATWEATHER_DATA_vProcessSegment(const MSG_SEND_2_ACCESSORY *) { notBuilt("segment processing"); }
void T_SATWEATHER_DATA_vBlockFailure(U32) { notBuilt("block failure"); }
void T_SATWEATHER_DATA_vProcessPointData(const MSG_SEND_2_ACCESSORY *) { notBuilt("point data"); }
void T_SATWEATHER_DATA_vPointFailure(U32) { notBuilt("point failure"); }
void T_SATWEATHER_DATA_vBuildRequestedTiles(const void *) { notBuilt("tile building"); }
void T_SATWEATHER_DATA_vRequestWeatherDataOverlay(const void *) { notBuilt("overlay request"); }
void T_SATWEATHER_DATA_vInitOverlayState(void) { ++s_u32Calls; }

int T_SATWEATHER_DATA_nLastBlockStartForTest(void) { return s_nLastBlockStart; }
U32 T_SATWEATHER_DATA_u32StandInCallsForTest(void) { return s_u32Calls; }
