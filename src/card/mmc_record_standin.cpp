#include "card/mmc_record_standin.h"

#include <atomic>

#include "kernel/log.h"

namespace {
std::atomic<bool> s_bOpens{false};
std::atomic<bool> s_bOpen{false};
std::atomic<U32> s_u32Saved{0};
std::atomic<U8> s_u8FirstSample{0};
}  // namespace

BOOLEAN T_MMC_bOpenSonarMMCFiles(void) {
  if (!s_bOpens) {
    log_me("sonar recording refused: no card recorder in this build");
    return FALSE;
  }
  s_bOpen = true;
  s_u32Saved = 0;
  return TRUE;
}

void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing) {
  if (!s_bOpen || pPing == nullptr) return;
  ++s_u32Saved;
  s_u8FirstSample = pPing->u32NumberOfSamples > 0 ? pPing->pu8RawSonarData[0] : 0;
}

void T_MMC_vCloseSonarMMCFiles(U32) { s_bOpen = false; }
void T_MMC_vSeekPingsInPlaybackFile(U32 *) { log_me("playback seek: no card player in this build"); }

void T_MMC_vRecorderOpensForTest(BOOLEAN bOpens) { s_bOpens = bOpens != FALSE; }
U32 T_MMC_u32SavedPingsForTest(void) { return s_u32Saved; }
U8 T_MMC_u8LastSavedFirstSampleForTest(void) { return s_u8FirstSample; }
