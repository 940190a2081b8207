// Stand-in of the autopilot link's contour calls: recorded only, nothing reaches an autopilot.
#include "autopilot/vantrel_ftc_standin.h"

#include <mutex>

namespace {
std::mutex s_lock;
std::vector<U32> s_offsets;
std::vector<std::string> s_names;
}  // namespace

void U_VANTREL_vOffsetFTContour(POINT *, U32 u32Count) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_offsets.push_back(u32Count);
}
void U_VANTREL_vUpdateContourStr(char *pcName) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_names.emplace_back(pcName);
}
std::vector<U32> VANTREL_FTC_STANDIN_vTakeOffsets(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<U32> taken;
  taken.swap(s_offsets);
  return taken;
}
std::vector<std::string> VANTREL_FTC_STANDIN_vTakeNames(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_names);
  return taken;
}
