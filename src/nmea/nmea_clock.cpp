// The calendar clock from the receivers' fixes: a receiver's date is trusted only when consecutive valid fixes
// of one port agree on it, so one bad date or dates that keep jumping never move the clock.
#include "nmea/nmea_parse.h"

#include <mutex>

#include "kernel/log.h"
#include "util/byte_number_clock.h"

namespace {

constexpr U32 kAgreeingFixes = 3;
constexpr U32 kLongestStepSeconds = 5;  // a fix at most this long after the one before agrees with it

struct FixChain {
  U32 u32LastTime;
  U32 u32Agreeing;  // fixes in a row, the last included, each agreeing with the one before
};
std::mutex s_lock;
FixChain s_aChains[PORT_INDEX_MAX];

}  // namespace

void T_NMEA_vOfferFixTime(PORT_INDEX ePort, U32 u32Time) {
  if (ePort < 0 || ePort >= PORT_INDEX_MAX) return;
  U32 u32Agreeing = 0;
  {
    std::lock_guard<std::mutex> guard(s_lock);
    FixChain &chain = s_aChains[ePort];
    const bool bAgrees = chain.u32Agreeing > 0 && u32Time >= chain.u32LastTime &&
                         u32Time - chain.u32LastTime <= kLongestStepSeconds;
    if (!bAgrees && chain.u32Agreeing >= kAgreeingFixes) {
      log_me("NMEA: port %d fix time %u does not follow %u; the clock waits for %u fixes that agree",
             static_cast<int>(ePort), static_cast<unsigned>(u32Time), static_cast<unsigned>(chain.u32LastTime),
             static_cast<unsigned>(kAgreeingFixes));
    }
    chain.u32Agreeing = bAgrees ? chain.u32Agreeing + 1 : 1;
    chain.u32LastTime = u32Time;
    u32Agreeing = chain.u32Agreeing;
  }
  if (u32Agreeing >= kAgreeingFixes) L_UTILS_vSetSysDate(u32Time);
}

void T_NMEA_vResetFixTimesForTest(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  for (FixChain &chain : s_aChains) chain = {};
}
