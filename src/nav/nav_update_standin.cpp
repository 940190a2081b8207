// Stand-ins of the arrival handling and readouts the update calls: each records its call and arguments.
#include "nav/nav_update_standin.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "nav/nav_update.h"
#include "settings/database.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;

void record(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
void record(const char *pcFormat, ...) {
  char ac[160];
  va_list args;
  va_start(args, pcFormat);
  vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.push_back(ac);
}
}  // namespace

U16 T_NAV_u16GetDepth(void) {
  float fDepth = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) || !bValid || !(fDepth > 0.0f)) return 0;
  return static_cast<U16>(std::lround(std::fmin(fDepth, 655.35f) * 100.0));
}

void T_NAV_vUpdateCursorDistAndBearing(const POINT *pptBoat, const POINT *pptCursor) {
  record("T_NAV_vUpdateCursorDistAndBearing(%d,%d,%d,%d)", pptBoat->x, pptBoat->y, pptCursor->x, pptCursor->y);
}

float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB) { return T_NAV_fRadarDistanceBetweenPoints(pptA, pptB); }

std::vector<std::string> NAV_UPDATE_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> out;
  out.swap(s_calls);
  return out;
}
