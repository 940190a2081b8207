// Stand-in of the lake-chart library's contour-following tracks: requests recorded, answers scripted.
#include "lakechart/ftc_track_standin.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
void *s_pAnswer = nullptr;
std::map<void *, std::vector<S32>> s_tracks;

void record(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
void record(const char *pcFormat, ...) {
  char ac[200];
  va_list args;
  va_start(args, pcFormat);
  vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  s_calls.emplace_back(ac);
}
}  // namespace

void *TRQVantrelRequestTrack(void *pHandle, S32 nKind, double dLongitude, double dLatitude, S32 nValue1,
                             S32 nValue2, float fOffsetMetres, S32 nWholeOffset, S32 nFlag1, S32 nFlag2) {
  std::lock_guard<std::mutex> guard(s_lock);
  record("TRQVantrelRequestTrack(%s,%d,%ld,%ld,%d,%d,%.2f,%d,%d,%d)", pHandle == nullptr ? "null" : "handle", nKind,
         std::lround(dLongitude * 1e6), std::lround(dLatitude * 1e6), nValue1, nValue2,
         static_cast<double>(fOffsetMetres), nWholeOffset, nFlag1, nFlag2);
  return s_pAnswer;
}

const S32 *GetFTCTrack(void *pHandle, S32 *pnCount) {
  std::lock_guard<std::mutex> guard(s_lock);
  const auto it = s_tracks.find(pHandle);
  if (pHandle == nullptr || it == s_tracks.end() || it->second.empty()) {
    if (pnCount != nullptr) *pnCount = 0;
    return nullptr;
  }
  if (pnCount != nullptr) *pnCount = static_cast<S32>(it->second.size() / 2);
  return it->second.data();
}

void TRQVantrelEnableSelectedContourHighlight(void *pHandle, U32 u32Colour, S32 nWidth) {
  std::lock_guard<std::mutex> guard(s_lock);
  record("TRQVantrelEnableSelectedContourHighlight(%s,%u,%d)", pHandle == nullptr ? "null" : "handle", u32Colour,
         nWidth);
}

void FTC_TRACK_STANDIN_vSetAnswer(void *pHandle) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_pAnswer = pHandle;
}

void FTC_TRACK_STANDIN_vSetTrack(void *pHandle, const std::vector<S32> &points) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_tracks[pHandle] = points;
}

std::vector<std::string> FTC_TRACK_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

void FTC_TRACK_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_calls.clear();
  s_pAnswer = nullptr;
  s_tracks.clear();
}
