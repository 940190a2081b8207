// Stand-in of the page viewer, until it is written.
#include "chart/info/nav_info_standin.h"

#include <cstdio>
#include <mutex>

#include "kernel/memory.h"

namespace {
std::mutex s_mutex;  // the chart-info task records, tests take the record from their thread
std::vector<std::string> s_htmlCalls;
}  // namespace

char *T_HTML_psMakeURL(const char *pcScheme, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath) {
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(512));
  if (pc == nullptr) return nullptr;
  std::snprintf(pc, 512, "%s://%s/mnt/mmc%d/%s", pcScheme, pcHost, eDevice == HTML_DEVICE_MMC1 ? 1 : 0, pcPath);
  return pc;
}

void T_HTML_vLoadURL(U32, const char *pcURL, HTML_DEVICE, const char *pcComment, BOOLEAN) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_htmlCalls.push_back(std::string("T_HTML_vLoadURL ") + pcURL + " " + (pcComment != nullptr ? pcComment : ""));
}

std::vector<std::string> NAV_INFO_STANDIN_vTakeHtmlCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> calls;
  calls.swap(s_htmlCalls);
  return calls;
}

void NAV_INFO_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_htmlCalls.clear();
}
