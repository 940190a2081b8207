#include "card/sonar/sonar_progress.h"

#include <cstdlib>

#include "card/mmc.h"
#include "settings/database.h"
#include "view/capture.h"

namespace {

constexpr S64 kCardFullKB = 200;

SONAR_SHARED_STATE s_shared = [] {
  SONAR_SHARED_STATE sh{};
  sh.u8LowestPingingBeam = 255;
  return sh;
}();

struct Statistics {
  U32 u32Pings;
  U32 u32SummedPeriod;
  U32 u32PreviousTime;
  U64 u64PreviousBytes;
} s_stats;

void put(FOURCHARID Id, U32 u32) { H_DATABASE_bUpdateEverythingU32(Id, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT); }

void restart(U32 u32T, U64 u64B) {
  s_shared.bRestartProgress = FALSE;
  s_stats = Statistics{0, 0, u32T, s_shared.u32LastRecordSize};
  put(FCID("CRCP"), 0);
  put(FCID("CRAV"), 0);
  put(FCID("CRTS"), u32T);
  put(FCID("CRPB"), s_shared.u32LastRecordSize);
  put(FCID("CRBS"), static_cast<U32>(u64B));
}

void period(U32 u32T, U64 u64B) {
  const U32 u32Period = static_cast<U32>(std::llabs(static_cast<S64>(u32T) - static_cast<S64>(s_stats.u32PreviousTime)));
  s_stats.u32SummedPeriod += u32Period;
  ++s_stats.u32Pings;
  put(FCID("CRCP"), u32Period);
  put(FCID("CRAV"), s_stats.u32SummedPeriod / s_stats.u32Pings);
  put(FCID("CRTS"), u32T);
  put(FCID("CRPB"), static_cast<U32>(u64B - s_stats.u64PreviousBytes));
  put(FCID("CRBS"), static_cast<U32>(u64B));
  s_stats.u32PreviousTime = u32T;
  s_stats.u64PreviousBytes = u64B;
}

// Free space at open less what was written reaching 200 KB stops the recording (once).
void cardFullTest() {
  if (s_shared.u32BytesPerBlock == 0 || s_shared.bCardFullShown) return;
  const S64 s64Left = static_cast<S64>(s_shared.u32FreeKB) - static_cast<S64>(s_shared.u64TotalBytes / 1024);
  if (s64Left > kCardFullKB) return;
  s_shared.bCardFullShown = TRUE;
  T_MMC_vSetStatus(MMC_FULL);
  T_MMC_vShowMessage();
  T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
}

void recordProgress(const PING_DESCRIPTOR *pPing) {
  const U32 u32T = s_shared.u32LastTimeStamp;
  const U64 u64B = s_shared.u64TotalBytes;
  if (pPing != nullptr && s_shared.bRestartProgress) {
    restart(u32T, u64B);
  } else if (pPing != nullptr && pPing->Beam == s_shared.u8LowestPingingBeam) {
    period(u32T, u64B);
  } else {
    put(FCID("CRBS"), static_cast<U32>(u64B));
  }
  // After every record, also in a recording of one beam, whose pings are all of the lowest beam.
  cardFullTest();
}

bool backwards(U32 u32Mode) {
  return (u32Mode >= PLAYBACK_MODE_4XREVERSE && u32Mode <= PLAYBACK_MODE_REVERSE_SLOW) ||
         u32Mode == PLAYBACK_MODE_END_FILL;
}
bool forwards(U32 u32Mode) { return u32Mode >= PLAYBACK_MODE_FORWARD_SLOW && u32Mode <= PLAYBACK_MODE_4XFORWARD; }

U8 lowestPlayedBeam() {
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("CSBP"), &u32Mask, &bValid, nullptr) || !bValid) return 255;
  for (U8 b = 0; b < 4; ++b) {
    if ((u32Mask & (1u << b)) != 0) return b;
  }
  return 255;
}

void playbackProgress(const PING_DESCRIPTOR *pPing, U32 u32Mode) {
  U32 u32T = s_shared.u32CurrentTimeStamp;
  if (backwards(u32Mode)) u32T = static_cast<U32>(static_cast<S64>(u32T) + s_shared.s32ReverseTimeOffset);
  const U64 u64B = s_shared.u32RecordOffset;
  if (pPing != nullptr) {
    if (s_shared.bRestartProgress) {
      restart(u32T, u64B);
    } else if (pPing->Beam == lowestPlayedBeam()) {
      period(u32T, u64B);
    } else {
      put(FCID("CRBS"), static_cast<U32>(u64B));
    }
    return;
  }
  const bool bBlankTime = (backwards(u32Mode) && u32T < s_stats.u32PreviousTime) ||
                          (forwards(u32Mode) && u32T > s_stats.u32PreviousTime);
  s_stats.u32PreviousTime = u32T;
  if (s_shared.bRestartProgress) {
    restart(u32T, u64B);
    return;
  }
  if (bBlankTime) put(FCID("CRTS"), u32T);
  put(FCID("CRBS"), static_cast<U32>(u64B));
}

}  // namespace

SONAR_SHARED_STATE *MMC_psSonarShared(void) { return &s_shared; }

void T_MMC_vUpdateViewParameters(PING_DESCRIPTOR *pPing, U32 ePlaybackMode) {
  if (ePlaybackMode == PLAYBACK_MODE_RECORD) {
    recordProgress(pPing);
  } else {
    playbackProgress(pPing, ePlaybackMode);
  }
}
