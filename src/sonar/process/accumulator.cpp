// The beam accumulators between processing (writer) and the history (reader), the best-depth choice among the
// beams and the publishing of 'IDEP'.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "settings/language.h"
#include "sonar/analysis/fishid.h"
#include "sonar/display/resample.h"
#include "sonar/process/depth_alarm.h"
#include "sonar/process/process_internal.h"
#include "sonar/transducer.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"
#include "view/view.h"

namespace {

typedef struct {
  U8 pu8Data[2][PING_MAX_SAMPLES];
  U32 u32NumberOfSamples[2];
  BOOLEAN bNoiseTooHigh[2];
  SONAR_PING_LOCATION Location;
  float fDepthMetres;
  U32 u32DepthInSamples;
  U32 u32SmoothedDepthInSamples;
  U8 u8Use;
  U8 pu8RtsData[PING_MAX_SAMPLES];
  U32 u32RtsSamples;
  FISH_TARGET_LIST FishTargetList;
  U32 u32TimeStamp;
  U32 u32PingIndex;
  RESOURCE Resource;
} RETURN_ACCUMULATOR;

RETURN_ACCUMULATOR Accumulator[4];
const RESOURCE kMutexes[4] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};

BEAM_DEPTH_HISTORY BeamDepthHistory = {1, 0, 0, 0, 0, 0, 0, 0};
U32 s_u32LastDepthUpdateMs = 0;
bool s_bDepthStamped = false;

const ARRAY_OF_STRING_PTRS Depth = SAME22("Depth");

// Locks by the accumulator's place, not its Resource field: the processing task's start clears the whole
// accumulator (that field too) under the same lock while the history task may already ask for it.
class AccLock {
 public:
  explicit AccLock(RETURN_ACCUMULATOR &acc) : m_resource(kMutexes[&acc - Accumulator]) { L_MUTEX_LockWait(m_resource); }
  ~AccLock() { L_MUTEX_Unlock(m_resource); }
  AccLock(const AccLock &) = delete;
  AccLock &operator=(const AccLock &) = delete;

 private:
  RESOURCE m_resource;
};

RETURN_ACCUMULATOR *accumulatorOf(BEAM Beam) { return Beam < 4 ? &Accumulator[Beam] : nullptr; }

U32 depthInSamples(float fMetres) {
  if (!(fMetres > 0.0f)) return 0;
  const double dUs = static_cast<double>(fMetres) * 2000000.0 / g_u32SpeedOfSoundInWater;
  return (static_cast<U32>(dUs) + 13) / 26;
}

void clearFish(FISH_TARGET_LIST &list) {
  list.u8NumberOfTargets = 0;
  list.bSimulatedFishList = FALSE;
}

bool fetchDepth(const char (&acKey)[5], float *pfDepth) {
  BOOLEAN bValid = FALSE;
  float f = 0.0f;
  const bool bRead = H_DATABASE_bFetchFloat(FCID(acKey), &f, &bValid, nullptr) != FALSE;
  *pfDepth = bRead ? f : 0.0f;
  return bRead && bValid && f > 0.0f;
}

bool isPlayback() { return PROCESS_rSettings().s_u32SystemState == STATE_PLAYBACK; }

// Reads half h into the caller's destinations (under the accumulator's mutex).
void readHalf(RETURN_ACCUMULATOR &acc, U32 h, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination,
              U32 u32InputOffset, U32 u32InputSamplesToUse, U8 *pu8ZoomDestination, U32 u32ZoomInputOffset,
              U32 u32ZoomInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList, U32 u32SizeOfDisplayDestination,
              U32 u32SizeOfZoomDestination) {
  const U32 S = acc.u32NumberOfSamples[h];
  if (pTsuStore != nullptr) {
    const U32 u32Capacity = pTsuStore->u32TSUDataLength;
    U32 u32Factor = u32Capacity == 0 ? 1 : std::max<U32>(1, (S + u32Capacity - 1) / u32Capacity);
    u32Factor = std::min<U32>(u32Factor, 255);
    const U32 u32Stored = std::min(S / u32Factor, u32Capacity);
    pTsuStore->u8SampleFactor = static_cast<U8>(u32Factor);
    pTsuStore->u32SamplesInStore = u32Stored;
    S_FRESAMPLE_vFastResample(acc.pu8Data[h], S, S, pTsuStore->au8Data, u32Stored);
    pTsuStore->Location = acc.Location;
    pTsuStore->fDepthMetres = acc.fDepthMetres;
    pTsuStore->u32SmoothedDepthInSamples = acc.u32SmoothedDepthInSamples;
    pTsuStore->bNoiseTooHighForBlend = acc.bNoiseTooHigh[h];
    pTsuStore->u32TimeStamp = acc.u32TimeStamp;
    pTsuStore->u32PingIndex = acc.u32PingIndex;
    if (pu8DisplayDestination != nullptr && pTsuStore->au8Data != nullptr) {
      const U32 u32Offset = u32InputOffset / u32Factor;
      const U32 u32Extent = u32Offset < u32Stored ? u32Stored - u32Offset : 0;
      S_FRESAMPLE_vFastResample(pTsuStore->au8Data + std::min(u32Offset, u32Stored), u32InputSamplesToUse / u32Factor,
                                u32Extent, pu8DisplayDestination, u32SizeOfDisplayDestination);
    }
  }
  if (pu8ZoomDestination != nullptr) {
    const U32 u32Extent = u32ZoomInputOffset < S ? S - u32ZoomInputOffset : 0;
    S_FRESAMPLE_vFastResample(acc.pu8Data[h] + std::min(u32ZoomInputOffset, S), u32ZoomInputSamplesToUse, u32Extent,
                              pu8ZoomDestination, u32SizeOfZoomDestination);
  }
  if (pFishTargetList != nullptr) S_FISHID_vCopyFishTargetList(pFishTargetList, &acc.FishTargetList);
}

}  // namespace

void PROCESS_vInitializeAccumulators(void) {
  for (U32 b = 0; b < 4; ++b) {
    RETURN_ACCUMULATOR &acc = Accumulator[b];
    AccLock lock(acc);
    std::memset(&acc, 0, sizeof acc);
    acc.Resource = kMutexes[b];
  }
}

void PROCESS_vResetDepthHistory(void) { BeamDepthHistory = {1, 0, 0, 0, 0, 0, 0, 0}; }
void PROCESS_vResetDepthStampForTest(void) { s_bDepthStamped = false; }
const BEAM_DEPTH_HISTORY *T_N_PROCESS_pBeamDepthHistory(void) { return &BeamDepthHistory; }

void PROCESS_vPlaceInAccumulator(const PING_DESCRIPTOR *pPing, const U8 *pu8Source, const FISH_TARGET_LIST *pFish) {
  RETURN_ACCUMULATOR *pAcc = accumulatorOf(pPing->Beam);
  if (pAcc == nullptr) return;
  const U32 u32Count = std::min(pPing->u32NumberOfSamples, PING_MAX_SAMPLES);
  const BOOLEAN bNoise = PROCESS_rSettings().bNoiseTooHighFlag[pPing->Beam];
  AccLock lock(*pAcc);
  const U32 u = pAcc->u8Use & 1;
  U8 *pu8Half = pAcc->pu8Data[u];
  const U32 m = std::min(u32Count, pAcc->u32NumberOfSamples[u]);
  for (U32 i = 0; i < m; ++i) pu8Half[i] = std::max(pu8Half[i], pu8Source[i]);
  std::memcpy(pu8Half + m, pu8Source + m, u32Count - m);
  std::memcpy(pAcc->pu8RtsData, pu8Source, u32Count);
  pAcc->u32NumberOfSamples[u] = std::max(pAcc->u32NumberOfSamples[u], u32Count);
  pAcc->u32RtsSamples = u32Count;
  pAcc->Location = pPing->Location;
  pAcc->fDepthMetres = pPing->fDepthMetres;
  pAcc->u32DepthInSamples = depthInSamples(pPing->fDepthMetres);
  if (pPing->bSimulated || pAcc->u32SmoothedDepthInSamples == 0) {
    pAcc->u32SmoothedDepthInSamples = pAcc->u32DepthInSamples;
  } else if (pAcc->u32DepthInSamples != 0) {
    pAcc->u32SmoothedDepthInSamples = (pAcc->u32DepthInSamples + 7 * pAcc->u32SmoothedDepthInSamples) >> 3;
  }
  pAcc->bNoiseTooHigh[u] = bNoise ? TRUE : FALSE;
  if (pFish != nullptr) S_FISHID_vMergeFishTargetLists(&pAcc->FishTargetList, pFish);
  if (pAcc->u32TimeStamp == 0) pAcc->u32TimeStamp = pPing->u32TimeStampMilliSeconds;
  if (pAcc->u32PingIndex == 0) pAcc->u32PingIndex = pPing->u32PingIndex;
}

void PROCESS_vClearAccumulator(BEAM Beam) {
  RETURN_ACCUMULATOR *pAcc = accumulatorOf(Beam);
  if (pAcc == nullptr) return;
  AccLock lock(*pAcc);
  pAcc->u32NumberOfSamples[0] = pAcc->u32NumberOfSamples[1] = 0;
  pAcc->bNoiseTooHigh[0] = pAcc->bNoiseTooHigh[1] = FALSE;
  pAcc->u8Use = 0;
  clearFish(pAcc->FishTargetList);
  pAcc->u32TimeStamp = 0;
  pAcc->u32PingIndex = 0;
}

void T_N_PROCESS_vClearAllAccumulators(void) {
  for (RETURN_ACCUMULATOR &acc : Accumulator) {
    AccLock lock(acc);
    acc.u32NumberOfSamples[0] = acc.u32NumberOfSamples[1] = 0;
    acc.bNoiseTooHigh[0] = acc.bNoiseTooHigh[1] = FALSE;
    acc.Location = {};
    acc.fDepthMetres = 0.0f;
    acc.u32DepthInSamples = 0;
    acc.u32SmoothedDepthInSamples = 0;
    clearFish(acc.FishTargetList);
    acc.u32TimeStamp = 0;
    acc.u32PingIndex = 0;
  }
}

ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination,
                                                  U32 u32InputOffset, U32 u32InputSamplesToUse,
                                                  U8 *pu8ZoomDestination, U32 u32ZoomInputOffset,
                                                  U32 u32ZoomInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
                                                  U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination,
                                                  BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh) {
  RETURN_ACCUMULATOR *pAcc = accumulatorOf(Beam);
  if (pAcc == nullptr) {
    log_me("accumulator read of unknown beam %u", Beam);
    return ACCUMULATOR_HAD_NO_DATA;
  }
  AccLock lock(*pAcc);
  const U32 u = pAcc->u8Use & 1, o = u ^ 1;
  ACCUMULATOR_STATUS eStatus;
  auto read = [&](U32 h) {
    readHalf(*pAcc, h, pTsuStore, pu8DisplayDestination, u32InputOffset, u32InputSamplesToUse, pu8ZoomDestination,
             u32ZoomInputOffset, u32ZoomInputSamplesToUse, pFishTargetList, u32SizeOfDisplayDestination,
             u32SizeOfZoomDestination);
  };
  if (pAcc->u32NumberOfSamples[u] != 0) {
    if (pbNoiseTooHigh != nullptr) *pbNoiseTooHigh = pAcc->bNoiseTooHigh[u];
    read(u);
    pAcc->u8Use = static_cast<U8>(o);
    pAcc->u32NumberOfSamples[o] = 0;
    pAcc->bNoiseTooHigh[o] = FALSE;
    eStatus = ACCUMULATOR_HAD_NEW_DATA;
  } else {
    if (pbNoiseTooHigh != nullptr) *pbNoiseTooHigh = pAcc->bNoiseTooHigh[o];
    if (bForceResample) {
      read(o);
      eStatus = ACCUMULATOR_HAD_NEW_DATA;
    } else {
      eStatus = pAcc->u32NumberOfSamples[o] != 0 ? ACCUMULATOR_HAD_NO_NEW_DATA : ACCUMULATOR_HAD_NO_DATA;
    }
  }
  pAcc->u32PingIndex = 0;
  pAcc->u32TimeStamp = 0;
  clearFish(pAcc->FishTargetList);
  return eStatus;
}

void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination) {
  RETURN_ACCUMULATOR *pAcc = accumulatorOf(Beam);
  if (pu8DisplayDestination == nullptr || pAcc == nullptr) return;
  AccLock lock(*pAcc);
  const U32 S = pAcc->u32RtsSamples;
  const U32 u32Extent = u32InputOffset < S ? S - u32InputOffset : 0;
  S_FRESAMPLE_vFastResample(pAcc->pu8RtsData + std::min(u32InputOffset, S), u32InputSamplesToUse, u32Extent,
                            pu8DisplayDestination, u32SizeOfDestination);
}

U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam) {
  RETURN_ACCUMULATOR *pAcc = accumulatorOf(Beam);
  if (pAcc == nullptr) return 0;
  AccLock lock(*pAcc);
  return pAcc->u32SmoothedDepthInSamples;
}

float PROCESS_fSelectBestDepth(void) {
  const PROCESS_SETTINGS &s = PROCESS_rSettings();
  float f200 = 0.0f, fLF = 0.0f, fShort = 0.0f;
  const bool b200 = fetchDepth("IDE2", &f200);
  const bool bLF = fetchDepth("IDE8", &fLF);
  const bool bShort = fetchDepth("IDES", &fShort);
  const bool bDualView = U_VIEW_eCurrentView() == SONAR_DUAL_BEAM_VIEW_PRIORITY;
  if (s.s_BeamSelected == SHORT_TX_BEAM) return fShort;
  if (s.s_BeamSelected == 4 || bDualView) {
    // both as read
  } else if (s.s_BeamSelected == 0) {
    if (!b200) f200 = 0.0f;
  } else if (s.s_BeamSelected == 1) {
    if (!bLF) fLF = 0.0f;
  } else {
    if (!b200) f200 = 0.0f;
    if (!bLF) fLF = 0.0f;
  }
  if (!bShort) fShort = 0.0f;
  return T_N_PROCESS_fSelectBestDepthInMeters(f200, fLF, fShort);
}

float T_N_PROCESS_fSelectBestDepthInMeters(float f200depth, float fLFdepth, float fShortTxDepth) {
  const PROCESS_SETTINGS &s = PROCESS_rSettings();
  BEAM_DEPTH_HISTORY &h = BeamDepthHistory;
  const bool bDualView = U_VIEW_eCurrentView() == SONAR_DUAL_BEAM_VIEW_PRIORITY;
  if (fShortTxDepth > 0.0f && fShortTxDepth <= 6.0f) {
    ++h.u32ShortTxBeamValidCnt;
    h.u32ShortTxBeamInValidCnt = 0;
  } else {
    ++h.u32ShortTxBeamInValidCnt;
    h.u32ShortTxBeamValidCnt = 0;
  }
  if (f200depth > 0.0f && (f200depth <= 150.0f || (s.s_BeamSelected == 1 && !bDualView))) {
    ++h.u32HFBeamValidCnt;
    h.u32HFBeamInValidCnt = 0;
  } else if (f200depth <= 0.0f) {
    ++h.u32HFBeamInValidCnt;
    h.u32HFBeamValidCnt = 0;
  }
  if (fLFdepth > 150.0f) {
    ++h.u32LFBeamValidCnt;
    h.u32LFBeamInValidCnt = 0;
  } else {
    ++h.u32LFBeamInValidCnt;
    h.u32LFBeamValidCnt = 0;
  }
  bool b200 = f200depth > 0.0f, bLF = fLFdepth > 0.0f, bShort = fShortTxDepth > 0.0f;
  if (h.u32ShortTxBeamInValidCnt > 7) {
    bShort = false;
  } else if (h.u32ShortTxBeamValidCnt > 5) {
    bShort = true;
    b200 = bLF = false;
  } else if (h.u32HFBeamInValidCnt > 7) {
    b200 = false;
  } else if (h.u32HFBeamValidCnt > 5) {
    b200 = f200depth >= 0.0f;
    bLF = bShort = false;
  } else if (h.u32LFBeamInValidCnt > 7) {
    bLF = false;
  } else if (h.u32LFBeamValidCnt > 5) {
    bLF = true;
    bShort = b200 = false;
  }
  if (fLFdepth <= 0.0f) bLF = false;
  if (bShort && fShortTxDepth <= 6.0f) return fShortTxDepth;
  if (s.db_u32WaterType == 1) {  // salt, deep
    if (!(b200 && bLF)) return b200 ? f200depth : bLF ? fLFdepth : 0.0f;
    if (s.s_fLowerDepth > 350.0f || f200depth > 150.0f) return fLFdepth;
    if (std::fabs(f200depth - fLFdepth) <= 0.1f * f200depth || fLFdepth < 150.0f) return f200depth;
    return fLFdepth;
  }
  if (b200 && bLF) return (s.s_fLowerDepth <= 350.0f && f200depth <= 175.0f) ? f200depth : fLFdepth;
  if (b200) return f200depth;
  if (bLF) return fLFdepth > 150.0f ? fLFdepth : 0.0f;
  return 0.0f;
}

U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF) {
  const float fToMetres = 26.0f * static_cast<float>(g_u32SpeedOfSoundInWater) * 0.0000005f;
  const float fBest = T_N_PROCESS_fSelectBestDepthInMeters(u32DepthSamples200 * fToMetres,
                                                           u32DepthSamplesLF * fToMetres, 0.0f);
  return depthInSamples(fBest);
}

void PROCESS_vSelectBeam(U32 u32Selection) {
  PROCESS_SETTINGS &s = PROCESS_rSettings();
  U32 u32Kind = 0;
  if (!H_DATABASE_bFetchU32(FCID("YST1"), &u32Kind, nullptr, nullptr)) u32Kind = 0;
  const U32 u32Mask =
      S_TRANSDUCER_u32GetBeamsForTransducerAndSource(static_cast<U8>(u32Kind), SONAR_SOURCE_2D) & s.s_u32SupportedBeams;
  BEAM Beam = (u32Selection < 5 && u32Selection != 3) ? static_cast<BEAM>(u32Selection) : 4;
  const bool bNoLowFrequency = (u32Mask & 0x6) == 0;
  if (((Beam == 0 || Beam == 4) && bNoLowFrequency) || (Beam == 2 && (u32Mask & 0x8) == 0)) Beam = 1;
  s.s_BeamSelected = Beam;
  if (Beam == 0) {
    BeamDepthHistory.u32HFBeamValidCnt = 0;
    BeamDepthHistory.u32LFBeamValidCnt = 6;
  }
  log_me("sonar beam selection %u: beam %u", u32Selection, Beam);
}

void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_bDepthStamped && u32Now - s_u32LastDepthUpdateMs < 251) return;
  const bool bPlayback = isPlayback();
  if (!bPlayback) {
    s_u32LastDepthUpdateMs = u32Now;
    s_bDepthStamped = true;
  }
  const double dDepth = dConvertToInternal(fDepthInMetres, D_DEPTH, U_METRES);
  if (!(dDepth > 0.0)) return;
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), static_cast<float>(dDepth), P_NORMAL, D_DEPTH, Depth,
                                    bPlayback ? DB_NO_TIMEOUT : 6);
  if (bPlayback) {
    s_u32LastDepthUpdateMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s_bDepthStamped = true;
  }
  PROCESS_SETTINGS &s = PROCESS_rSettings();
  s.s_fCurrentDepth = fDepthInMetres;
  S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, fDepthInMetres, s.db_fDepthAlarm);
}
