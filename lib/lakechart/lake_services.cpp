// The unit's services as the lake-chart library sees them.
#include "lakechart/lake_services.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
const LAKE_SERVICES *s_pServices = nullptr;
}

void LAKE_vSetServices(const LAKE_SERVICES *pServices) { s_pServices = pServices; }

void LAKE_vFatal(const char *pcFile, U32 u32Line, const char *pcText) {
  if (s_pServices != nullptr && s_pServices->pfError != nullptr) s_pServices->pfError(pcFile, u32Line, pcText);
  // The error path resets the unit; should it come back, nothing after a fatal error may run on.
  std::fprintf(stderr, "%s:%u: %s\n", pcFile, static_cast<unsigned>(u32Line), pcText);
  std::abort();
}

void LAKE_vLog(const char *pcFormat, ...) {
  if (s_pServices == nullptr || s_pServices->pfLog == nullptr) return;
  char acLine[512];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acLine, sizeof acLine, pcFormat, args);
  va_end(args);
  s_pServices->pfLog(acLine);
}

U32 LAKE_u32ClockMs(void) {
  return s_pServices != nullptr && s_pServices->pfClockMs != nullptr ? s_pServices->pfClockMs() : 0;
}

void LAKE_vSleepMs(U32 u32Ms) {
  if (s_pServices != nullptr && s_pServices->pfSleepMs != nullptr) s_pServices->pfSleepMs(u32Ms);
}
