// Journal of the calls the tests' doubles received.
#include "call_journal.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex s_mutex;
std::vector<std::string> s_aCalls;
constexpr size_t kKept = 100000;  // a long run keeps the newest calls only
}  // namespace

void TEST_vRecordCall(const char *pcFormat, ...) {
  char acText[256];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acText, sizeof acText, pcFormat, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_aCalls.size() >= kKept) s_aCalls.erase(s_aCalls.begin(), s_aCalls.begin() + kKept / 2);
  s_aCalls.emplace_back(acText);
}

std::vector<std::string> TEST_takeCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> aOut;
  aOut.swap(s_aCalls);
  return aOut;
}
