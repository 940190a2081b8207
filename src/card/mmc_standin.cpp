// Stand-in of the card's thumbnail list and playback opening until they are written: the list is empty and no
// recording opens.
#include "card/mmc_standin.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "kernel/log.h"

U32 T_MMC_u32ThumbNailsInList(void) { return 0; }
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *, char *, U32 *) { return THUMBNAIL_NONE; }
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *, THUMBNAIL_TYPE, U32 *) { return THUMBNAIL_NONE; }
BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *) {
  log_me(bOpenFile ? "card stand-in: no recording opens" : "card stand-in: no playback file to close");
  return FALSE;
}
void T_MMC_vCleanupDatabaseAfterPlayback(void) { log_me("card stand-in: no settings to put back after playback"); }

namespace {
std::atomic<U32> s_u32EndFillDone{0};
}
void T_MMC_vSetEndFillDone(void) {
  ++s_u32EndFillDone;
  log_me("end fill done (no recording is played back yet)");
}
U32 MMC_STANDIN_u32EndFillDoneCalls(void) { return s_u32EndFillDone.load(); }

namespace {
std::mutex s_scriptLock;
std::deque<MMC_STANDIN_READ> s_script;
std::atomic<bool> s_bNothingLogged{false};
}  // namespace

U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32DelayMs, U32, BOOLEAN *) {
  MMC_STANDIN_READ read = {0, 100, 0xFF, 0};
  {
    std::lock_guard<std::mutex> guard(s_scriptLock);
    if (!s_script.empty()) {
      read = s_script.front();
      s_script.pop_front();
    } else if (!s_bNothingLogged.exchange(true)) {
      log_me("card stand-in: no recording to play back");
    }
  }
  *ps32DelayMs = read.s32DelayMs;
  if (read.u32Result != 0) pPing->Beam = read.Beam;
  if (read.u32Result == 1) {
    pPing->u32NumberOfSamples = read.u32Samples < PING_MAX_SAMPLES ? read.u32Samples : PING_MAX_SAMPLES;
    pPing->u32SamplePeriodMicroSeconds = 26;
    pPing->u32TransmitFrequencyHertz = read.Beam == 0 ? 83000 : 200000;
    std::memset(pPing->pu8RawSonarData, 100, pPing->u32NumberOfSamples);
  }
  return read.u32Result;
}

void MMC_STANDIN_vScriptReads(const MMC_STANDIN_READ *pReads, U32 u32Count) {
  std::lock_guard<std::mutex> guard(s_scriptLock);
  s_script.assign(pReads, pReads + u32Count);
}

U32 MMC_STANDIN_u32ScriptedReadsLeft(void) {
  std::lock_guard<std::mutex> guard(s_scriptLock);
  return static_cast<U32>(s_script.size());
}
