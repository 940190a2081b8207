#include "imaging/picture/iit_state.h"

#include <cstdarg>
#include <cstdio>

unsigned char *gIITLoadBuffer = nullptr;
S32 gIITLoadBufferSize = 0;
S32 gIITInterpMethod = 0;
float gIITResamplingThresh = 0.65f;

namespace {
IitHooks s_hooks = {nullptr, nullptr, nullptr};
}

void iitSetHooks(const IitHooks *pHooks) { s_hooks = pHooks ? *pHooks : IitHooks{nullptr, nullptr, nullptr}; }

void *iit_pvMalloc(U32 u32Size) { return s_hooks.pfMalloc && u32Size > 0 && u32Size <= IIT_MAX_BLOCK ? s_hooks.pfMalloc(u32Size) : nullptr; }

void iit_vFree(void *pvBlock) {
  if (pvBlock && s_hooks.pfFree) s_hooks.pfFree(pvBlock);
}

void iit_vLog(const char *pcFormat, ...) {
  if (!s_hooks.pfLog) return;
  char acLine[320];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acLine, sizeof acLine, pcFormat, args);
  va_end(args);
  s_hooks.pfLog(acLine);
}
