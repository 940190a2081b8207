// Stand-in of the terrain library: no dataset is ever loaded, so a released tile is never loaded afterwards.
// It records the calls so the tile display's releases can be checked.
#include "imaging/terrain/dam_lib.h"

#include <mutex>

#include "imaging/terrain/dam_lib_standin.h"

namespace {
std::mutex s_mutex;
std::vector<int> s_released;
}  // namespace

int ReleaseTile(int n) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_released.push_back(n);
  return 1;
}

const std::vector<int> &DAM_STANDIN_ReleasedTiles(void) { return s_released; }

void DAM_STANDIN_ClearReleasedTiles(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_released.clear();
}
