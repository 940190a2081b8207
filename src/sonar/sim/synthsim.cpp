#include "sonar/sim/synthsim.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "card/mmc_buffered.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/reset.h"
#include "kernel/tick.h"
#include "platform/datadir.h"
#include "settings/database.h"

namespace {

constexpr int kBufferSize = 16384;
constexpr const char *kDataName = "/SONARSIM/200_83.SON";
constexpr const char *kIndexName = "/SONARSIM/200_83.IDX";

BUFFERED_IO_CONTROL *pDataControl = nullptr;
BUFFERED_IO_CONTROL *pIndexControl = nullptr;
long s_lDataSize = 0;
U32 s_u32IndexEntries = 0;
bool s_bMissingLogged = false;
U32 s_u32PingCounter = 0;
TICKS s_TimeStamp = 0;

long fileSize(const BUFFERED_IO_CONTROL *pIo) {
  struct stat st;
  return fstat(fileno(pIo->pFile), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

bool openFiles() {
  if (pDataControl != nullptr && pIndexControl != nullptr) return true;
  const std::string sDir = L_UTILS_cpGetPathnamePtr();
  pDataControl = U_MMC_psBufferedOpen((sDir + kDataName).c_str(), "rb", nullptr, kBufferSize);
  if (pDataControl != nullptr) pIndexControl = U_MMC_psBufferedOpen((sDir + kIndexName).c_str(), "rb", nullptr, kBufferSize);
  if (pIndexControl == nullptr) {
    if (pDataControl != nullptr) U_MMC_nBufferedClose(pDataControl);
    pDataControl = nullptr;
    if (!s_bMissingLogged) {
      log_me("sonar simulator: %s%s or %s%s missing, no simulated pings", sDir.c_str(), kDataName, sDir.c_str(),
             kIndexName);
    }
    s_bMissingLogged = true;
    return false;
  }
  s_lDataSize = fileSize(pDataControl);
  s_u32IndexEntries = static_cast<U32>(fileSize(pIndexControl) / 4);
  return true;
}

// A big-endian field of 1 or 4 bytes; *pbError is set when it does not read whole.
U32 readField(int nBytes, bool *pbError) {
  U8 au8[4] = {};
  if (U_MMC_nBufferedRead(au8, nBytes, pDataControl) != nBytes) *pbError = true;
  U32 u32Value = 0;
  for (int i = 0; i < nBytes; ++i) u32Value = u32Value << 8 | au8[i];
  return u32Value;
}

bool readIndexEntry(U32 *pu32Offset) {
  U8 au8[4];
  if (U_MMC_nBufferedRead(au8, 4, pIndexControl) != 4) return false;
  *pu32Offset = static_cast<U32>(au8[0]) << 24 | static_cast<U32>(au8[1]) << 16 | static_cast<U32>(au8[2]) << 8 | au8[3];
  return true;
}

void fatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

// One record at the offset into the descriptor; false when it did not read.
bool readRecord(U32 u32Offset, PING_DESCRIPTOR *pPing) {
  if (U_MMC_nBufferedSeek(pDataControl, static_cast<long>(u32Offset), 0) != 0) return false;
  clearerr(pDataControl->pFile);
  bool bError = false;
  const U32 u32Beam = readField(1, &bError);
  const U32 u32Frequency = readField(4, &bError);
  const U32 u32Longitude = readField(4, &bError);
  const U32 u32Latitude = readField(4, &bError);
  const U32 u32Cycles = readField(1, &bError);
  const U32 u32Power = readField(1, &bError);
  const U32 u32Samples = readField(4, &bError);
  const U32 u32Period = readField(4, &bError);
  if (bError) return false;
  if (u32Beam > 3) fatal("Invalid simulation Beam number");
  if (u32Samples > SYNTHSIM_MAX_SAMPLES) fatal("Invalid Simulation sample size");
  if (U_MMC_nBufferedRead(pPing->pu8RawSonarData, static_cast<int>(u32Samples), pDataControl) !=
          static_cast<int>(u32Samples) ||
      ferror(pDataControl->pFile)) {
    return false;
  }
  pPing->Beam = static_cast<BEAM>(u32Beam);
  pPing->u32TransmitFrequencyHertz = u32Frequency;
  pPing->Location.s32LongitudeMM = static_cast<S32>(u32Longitude);
  pPing->Location.s32LatitudeMM = static_cast<S32>(u32Latitude);
  pPing->u8TransmitCycles = static_cast<U8>(u32Cycles);
  pPing->u8TransmitPower = static_cast<U8>(u32Power);
  pPing->u32NumberOfSamples = u32Samples;
  pPing->u32SamplePeriodMicroSeconds = u32Period;
  return true;
}

void nextRecordedPing(PING_DESCRIPTOR *pPing) {
  if (!openFiles()) return;
  // One pass over the index at most: a pair whose every record fails gives nothing rather than spinning.
  for (U32 u32Tries = 0; u32Tries <= s_u32IndexEntries; ++u32Tries) {
    U32 u32Offset = 0;
    if (!readIndexEntry(&u32Offset) || U_MMC_nBufferedTell(pDataControl) >= s_lDataSize) {
      U_MMC_nBufferedSeek(pDataControl, 0, 0);
      U_MMC_nBufferedSeek(pIndexControl, 0, 0);
      if (!readIndexEntry(&u32Offset)) return;
    }
    if (!readRecord(u32Offset, pPing)) continue;
    S32 s32Lat = 0, s32Lon = 0;
    BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
    const BOOLEAN bLat = H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLatValid, nullptr);
    const BOOLEAN bLon = H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLonValid, nullptr);
    pPing->Location.s32LatitudeMM = s32Lat;
    pPing->Location.s32LongitudeMM = s32Lon;
    pPing->Location.bPositionValid = bLat && bLon && bLatValid && bLonValid;
    pPing->bSimulated = FALSE;
    return;
  }
  log_me("sonar simulator: no record of the file pair reads");
}

float profileClock() {
  const TICKS now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  const U32 u32Elapsed = H_TICK_u32ElapsedTime(s_TimeStamp, now);
  if (u32Elapsed >= 2) {
    s_u32PingCounter += (u32Elapsed / 2) * 100 / 1000;
    if (s_u32PingCounter > SYNTHSIM_PROFILE_COUNTS) {
      s_u32PingCounter = (s_u32PingCounter - (SYNTHSIM_PROFILE_COUNTS + 1)) % SYNTHSIM_PROFILE_COUNTS + 1;
    }
    s_TimeStamp = now;
  }
  return S_SYNTHSIM_fProfileDepth(s_u32PingCounter);
}

}  // namespace

float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pPing) {
  if (pPing == nullptr) return profileClock();
  nextRecordedPing(pPing);
  return 0.0f;
}

void S_SYNTHSIM_vResetForTest(void) {
  if (pDataControl != nullptr) U_MMC_nBufferedClose(pDataControl);
  if (pIndexControl != nullptr) U_MMC_nBufferedClose(pIndexControl);
  pDataControl = pIndexControl = nullptr;
  s_bMissingLogged = false;
  s_u32PingCounter = 0;
  s_TimeStamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

void S_SYNTHSIM_vSetCounterForTest(U32 u32Count) { s_u32PingCounter = u32Count; }
U32 S_SYNTHSIM_u32CounterForTest(void) { return s_u32PingCounter; }
