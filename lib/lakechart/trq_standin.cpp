// Stand-in of the lake-chart library's contour pick: records the calls and picks nothing.
#include "lakechart/trq_standin.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
BOOLEAN s_bCompatible = FALSE;

void record(const std::string &s) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_calls.push_back(s);
}
}  // namespace

void TRQVantrelClear(void *pHandle) { record(pHandle == nullptr ? "TRQVantrelClear(null)" : "TRQVantrelClear"); }

BOOLEAN IsFTCCompatible(void) {
  record("IsFTCCompatible");
  std::lock_guard<std::mutex> guard(s_lock);
  return s_bCompatible;
}

S32 TRQVantrelEnableSelectionImage(void *, const U8 *pColours, S32 nMode, S32 nFlags) {
  char ac[96];
  snprintf(ac, sizeof ac, "TRQVantrelEnableSelectionImage(%u,%u,%u,%u,%u,%u,%d,%d)", pColours[0], pColours[1],
           pColours[2], pColours[4], pColours[5], pColours[6], nMode, nFlags);
  record(ac);
  return 0;
}

std::vector<std::string> TRQ_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

void TRQ_STANDIN_vSetCompatible(BOOLEAN bCompatible) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_bCompatible = bCompatible;
}
