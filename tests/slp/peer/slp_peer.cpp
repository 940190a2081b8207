// One end of the search between two processes in network namespaces of a test:
//   slp_peer URL ATTRIBUTES TYPE ASKED_ADDRESS
// registers URL with ATTRIBUTES, searches the network for TYPE until a URL other than its own answers, then says on
// its output what it found:
//   found URL                (every URL of the search, own included, in the order of the replies)
//   attrs LIST               (the attribute list of the other's URL)
//   types LIST               (the service types of naming authority "dravemont")
//   asked URL                (a search sent to ASKED_ADDRESS alone with "(&(instance=base)(address=ASKED_ADDRESS))")
//   done
// and keeps answering until it is stopped. The library's log goes to the errors.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "slp/slp.h"

namespace {

constexpr int kHangSeconds = 60;  // only bounds a hang

SLPBoolean collect(SLPHandle, const char *pcUrl, unsigned short, SLPError err, void *pvCookie) {
  if (err == SLP_OK) static_cast<std::vector<std::string> *>(pvCookie)->push_back(pcUrl);
  return SLP_TRUE;
}

SLPBoolean keep(SLPHandle, const char *pcList, SLPError err, void *pvCookie) {
  if (err == SLP_OK) static_cast<std::vector<std::string> *>(pvCookie)->push_back(pcList);
  return SLP_TRUE;
}

void report(SLPHandle, SLPError err, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = err; }

void logLine(const char *pcLine) { std::fprintf(stderr, "%s\n", pcLine); }

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: slp_peer URL ATTRIBUTES TYPE ASKED_ADDRESS\n");
    return 2;
  }
  const std::string sUrl = argv[1], sAttrs = argv[2], sType = argv[3], sAsked = argv[4];
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const SLPHooks hooks = {logLine, nullptr, nullptr};
  SLPSetHooks(&hooks);
  SLPHandle h = nullptr;
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return 1;
  SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
  if (SLPReg(h, sUrl.c_str(), 65535, "", sAttrs.c_str(), SLP_TRUE, report, &err) != SLP_OK || err != SLP_OK) {
    std::printf("registration failed %d\n", err);
    return 1;
  }
  std::vector<std::string> urls;
  std::string sOther;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
  while (sOther.empty() && std::chrono::steady_clock::now() < deadline) {
    urls.clear();
    if (SLPFindSrvs(h, sType.c_str(), "", "", collect, &urls) != SLP_OK) return 1;
    for (const std::string &s : urls) {
      if (s != sUrl) sOther = s;
    }
  }
  if (sOther.empty()) {
    std::printf("nothing found\n");
    return 1;
  }
  for (const std::string &s : urls) std::printf("found %s\n", s.c_str());
  std::vector<std::string> lists;
  if (SLPFindAttrs(h, sOther.c_str(), "", "", keep, &lists) != SLP_OK) return 1;
  for (const std::string &s : lists) std::printf("attrs %s\n", s.c_str());
  lists.clear();
  if (SLPFindSrvTypes(h, "dravemont", "", keep, &lists) != SLP_OK) return 1;
  for (const std::string &s : lists) std::printf("types %s\n", s.c_str());
  urls.clear();
  const std::string sFilter = "(&(instance=base)(address=" + sAsked + "))";
  if (SLPAssociateIP(h, sAsked.c_str()) != SLP_OK ||
      SLPFindSrvs(h, sType.c_str(), "", sFilter.c_str(), collect, &urls) != SLP_OK) {
    return 1;
  }
  for (const std::string &s : urls) std::printf("asked %s\n", s.c_str());
  std::printf("done\n");
  SLPClose(h);
  // The registration outlives the handle: the agent goes on answering until the test stops this end.
  while (std::chrono::steady_clock::now() < deadline) sleep(1);
  return 0;
}
