#include "net/source_questions_standin.h"

#include <cstdio>
#include <mutex>

#include "kernel/log.h"

namespace {
std::mutex s_callLock;
std::vector<std::string> s_asCalls;
void keepCall(const std::string &sText) {
  log_me("stand-in: no source questions; %s not done", sText.c_str());
  std::lock_guard<std::mutex> guard(s_callLock);
  if (s_asCalls.size() < 256) s_asCalls.push_back(sText);  // a running unit never takes them
}
}  // namespace

void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress) {
  log_me("[%d]: T_ETHERNET_vShowDialog - message %d, faulted mac = %d\n", __LINE__, static_cast<int>(eDialogType),
         static_cast<int>(u32FaultedMacAddress));
  char ac[48];
  std::snprintf(ac, sizeof ac, "show %u 0x%08x", eDialogType, u32FaultedMacAddress);
  keepCall(ac);
}

void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost) { keepCall("dismiss " + std::to_string(eDialogEnumLost)); }

std::vector<std::string> QUESTIONS_STANDIN_asTakeCalls(void) {
  std::lock_guard<std::mutex> guard(s_callLock);
  std::vector<std::string> asOut;
  asOut.swap(s_asCalls);
  return asOut;
}
