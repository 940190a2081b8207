// Stand-in of the lake-chart library's contour pick: records the calls and picks what a test scripted, else
// nothing.
#include "lakechart/trq_standin.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
BOOLEAN s_bCompatible = FALSE;
std::vector<void *> s_picks;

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

void *TRQVantrelInit(double dEasting, double dNorthing, double dRange, S32 maxTrackPoints, S32 trackPointSpacing,
                     char *, S32 *, S32 *, S32 *, S32 *) {
  char ac[96];
  snprintf(ac, sizeof ac, "TRQVantrelInit(%.0f,%.0f,%g,%d,%d)", dEasting, dNorthing, dRange, maxTrackPoints,
           trackPointSpacing);
  record(ac);
  std::lock_guard<std::mutex> guard(s_lock);
  if (s_picks.empty()) return nullptr;
  void *pHandle = s_picks.front();
  s_picks.erase(s_picks.begin());
  return pHandle;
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

void TRQ_STANDIN_vSetPicks(const std::vector<void *> &handles) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_picks = handles;
}
