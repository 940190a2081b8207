// The processing task: every ping the ping task hands over is filtered, gain-corrected, shifted by the depth
// offset, cleaned of noise, searched for the bottom and for fish, folded into its beam's accumulator and given
// back to the pool; then the chart speed decides how many history columns are due.
#include "sonar/process/process.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "card/mmc.h"
#include "card/sonar/sonar_player.h"
#include "card/sonar/sonar_recorder.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "sonar/analysis/depth.h"
#include "sonar/analysis/filter.h"
#include "sonar/analysis/fishid.h"
#include "sonar/analysis/tvg.h"
#include "sonar/history/ring.h"
#include "sonar/history/scroll.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/process/depth_alarm.h"
#include "sonar/process/process_internal.h"
#include "sonar/transducer.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"
#include "view/capture.h"

std::atomic<U32> g_u32SpeedOfSoundInWater{1463};

namespace {

constexpr U32 kMax = PING_MAX_SAMPLES;
constexpr U32 kPingPeriods = 64;

const ARRAY_OF_STRING_PTRS Depth_Offset = SAME22("Depth Offset");
const ARRAY_OF_STRING_PTRS Water_Type = SAME22("Water Type");
const ARRAY_OF_STRING_PTRS Fish_ID_Sensitivity = SAME22("Fish ID Sensitivity");
const ARRAY_OF_STRING_PTRS DepthName = SAME22("Depth");

// Work buffers: the per-ping path allocates nothing.
U8 s_u8TemporaryStore[kMax];
U8 s_u8ExpAveragedData[kMax];
U8 s_u8TmpTvgData[kMax];
U8 s_u8PreviousRawData[PROCESS_BEAM_SLOTS][kMax];

struct TaskState {
  float s_fPreviousNoiseCutoff[PROCESS_BEAM_SLOTS] = {};
  U32 s_u32ThresholdCntForExpAvg[PROCESS_BEAM_SLOTS] = {};
  U8 u8FishIDCutOffThreshold50kHz = 80;
  U8 u8FishIDCutOffThreshold83kHz = 100;
  U8 u8FishIDCutOffThreshold200kHz = 160;
  U8 u8FishIDCutOffThreshold455kHz = 255;
  BOOLEAN s_bExpAverageSelect = TRUE;
  U32 s_u32ExpAverageFactor = 3;
  BOOLEAN s_bSelectTvgView = TRUE;
  U32 s_u32SonarNetworkElementSelect = 0;
  U32 s_u32PlaybackMode = 0;
  BOOLEAN s_bSonarEnabled = TRUE;
  BOOLEAN s_bRecordSonarActive = FALSE;
  BOOLEAN s_bPrepareForPlayback = FALSE;
  BOOLEAN s_bReverseScroll = FALSE;
  U32 s_u32RefillAccumulatorBeams = 0;
  U32 s_u32LastProcessed2DBeam = 1;
  // Column bookkeeping.
  U32 s_u32ChartSpeed = 0;
  U32 su32PingCnt[4] = {};
  U32 su32ColumnCnt[4] = {};
  BOOLEAN bBeamSeq1[4] = {};
  BOOLEAN bBeamSeq2[4] = {};
  U32 u32SequenceCount = 0;
  U8 u8LastSequenceBeam = 0;
  bool bFirstSequenceCall = true;
  // Ping period.
  U32 s_au32LastPeriod[kPingPeriods] = {};
  U32 u32PeriodSum = 0;
  U32 u32PeriodIndex = 0;
  U32 u32Last200kHzStamp = 0;
  // Noise-too-high damping.
  U32 s_u32DampedNoiseValue[4] = {};
  U32 s_TimeStamps[4] = {};
  float sfPlaybackDepth[4] = {};
};

TaskState t;
PROCESS_SETTINGS s_settings;
const U8 u8NoiseThreshold[4] = {145, 255, 255, 255};

bool isImagingDownKind(U32 k) { return k == 15 || k == 17 || k == 18; }
bool isSideKind(U32 k) { return k == 5 || k == 9 || k == 10 || k == 16; }
bool isPlayback() { return s_settings.s_u32SystemState == STATE_PLAYBACK; }

U32 fetchU32(const char (&acKey)[5], U32 u32Default) {
  U32 u32Value = u32Default;
  if (!H_DATABASE_bFetchU32(FCID(acKey), &u32Value, nullptr, nullptr)) return u32Default;
  return u32Value;
}

float fetchFloat(const char (&acKey)[5], float fDefault) {
  float fValue = fDefault;
  if (!H_DATABASE_bFetchFloat(FCID(acKey), &fValue, nullptr, nullptr)) return fDefault;
  return fValue;
}

void returnDescriptor(PING_DESCRIPTOR *pPing) {
  if (L_QUEUE_Put(Q_PING, &pPing) != 0) {
    ERROR_error(__FILE__, __LINE__, "Couldn't return descriptor to queue");
    U_RESET_vReset();
  }
}

// ---- settings ----

void defaultU32(const char (&acKey)[5], U32 u32Value, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN,
                const char *const *ppcText = nullptr) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, u32Priority, eType, ppcText, DB_NO_TIMEOUT);
}
void defaultFloat(const char (&acKey)[5], float fValue, U32 u32Priority, const char *const *ppcText) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fValue, u32Priority, D_DEPTH, ppcText, DB_NO_TIMEOUT);
}
void notify(const char (&acKey)[5]) { H_DATABASE_bRegisterForDataWithConditions(FCID(acKey), M_PROCESS, TRUE, FALSE, FALSE); }

// The value in force ('Y') starts from the saved setting: a default of its own would be copied back over the
// saved setting by the settings exchange. A factory reset has just written the saved setting's default.
U32 savedU32(const char (&acKey)[5], U32 u32Default) { return fetchU32(acKey, u32Default); }
float savedFloat(const char (&acKey)[5], float fDefault) { return fetchFloat(acKey, fDefault); }

void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults) {
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  t.s_u32PlaybackMode = fetchU32("CPSP", t.s_u32PlaybackMode);
  notify("CSRE");
  notify("CCST");
  s_settings.s_u32SystemState = fetchU32("CCST", s_settings.s_u32SystemState);
  defaultFloat("SSDA", 0.0f, p, Depth_Alarm);
  defaultFloat("YSDA", savedFloat("SSDA", 0.0f), p, Depth_Alarm);
  notify("YSDA");
  defaultFloat("CRDA", 0.0f, p, Remote_Depth_Alarm);
  notify("CRDA");
  notify("IDER");
  defaultU32("SSCL", 5, p);
  defaultU32("SSNF", 25, p);
  defaultU32("YSNF", savedU32("SSNF", 25), p);
  defaultU32("SSNU", 75, p);
  defaultU32("YSNU", savedU32("SSNU", 75), p);
  defaultFloat("SDPO", 0.0f, p, Depth_Offset);
  defaultFloat("YDPO", savedFloat("SDPO", 0.0f), p, Depth_Offset);
  defaultU32("SSZC", 0, p);
  defaultU32("SSWA", 0, p, D_UNKNOWN, Water_Type);
  defaultU32("YSWA", savedU32("SSWA", 0), p, D_UNKNOWN, Water_Type);
  notify("YSWA");
  defaultU32("SSFS", 5, p, D_UNKNOWN, Fish_ID_Sensitivity);
  defaultU32("YSFS", savedU32("SSFS", 5), p, D_UNKNOWN, Fish_ID_Sensitivity);
  notify("YSFS");
  defaultU32("SSN8", 100, p);
  defaultU32("SSN5", 80, p);
  defaultU32("SSN2", 160, p);
  defaultU32("SSN4", 255, p);
  for (const auto &acKey : {"SSN8", "SSN5", "SSN2", "SSN4"}) notify(reinterpret_cast<const char(&)[5]>(*acKey));
  defaultU32("CSRB", 255, P_UNOWNED);
  defaultU32("BDEP", FCID("IDEP"), P_NORMAL, D_FCID, DepthName);
  defaultU32("SSDB", 1637, p, D_SIGNED32);
  H_DATABASE_bUpdateEverythingFloat(FCID("SSSD"), static_cast<float>(dConvertToInternal(1.0, D_DEPTH, U_FEET)), p,
                                    D_DEPTH, nullptr, DB_NO_TIMEOUT);
  defaultU32("SSMB", 3, p, D_SIGNED32);
  if (H_DATABASE_bUpdateEverythingU32(FCID("TSNR"), M_PROCESS, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Sonar Process Task Mailbox");
  }
  notify("ISEN");
  H_DATABASE_bUpdateEverythingBoolean(FCID("STVG"), TRUE, p, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("YTVG"), savedU32("STVG", TRUE) != 0 ? TRUE : FALSE, p, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  notify("YTVG");
  H_DATABASE_bUpdateEverythingBoolean(FCID("SEAS"), TRUE, p, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  notify("SEAS");
  defaultU32("SEAF", 3, p);
  notify("SEAF");
  for (const auto &acKey : {"YSSV", "YSSF", "YSLD", "CVEW", "ENPM"}) notify(reinterpret_cast<const char(&)[5]>(*acKey));

  s_settings.db_u32WaterType = 0;
  s_settings.db_u32FishSensitivity = 5;
  t.u8FishIDCutOffThreshold50kHz = 80;
  t.u8FishIDCutOffThreshold83kHz = 100;
  t.u8FishIDCutOffThreshold200kHz = 160;
  t.u8FishIDCutOffThreshold455kHz = 255;
  t.s_bSelectTvgView = TRUE;
  t.s_bExpAverageSelect = TRUE;
  S_FILTER_vInitExponentialAverageData();
  H_DATABASE_vSendMailboxAllRegisteredItems(M_PROCESS);
}

void vOpenOrCloseRecording(U32 u32Value) {
  if (u32Value != 0) {
    if (T_MMC_bOpenSonarMMCFiles()) {
      t.s_bRecordSonarActive = TRUE;
      log_me("sonar recording on");
    } else {
      log_me("sonar recording could not be opened");
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      H_DATABASE_bUpdateValueU32(FCID("CSRE"), 0, P_NORMAL);
      T_MMC_vDrawErrorMessage();
    }
  } else if (t.s_bRecordSonarActive) {
    T_MMC_vCloseSonarMMCFiles(0);
    t.s_bRecordSonarActive = FALSE;
    log_me("sonar recording off");
  }
}

void vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID Id = pMsg->FourCharId;
  const DB_DATA_TYPE v = pMsg->dbValue;
  const U8 u8Low = static_cast<U8>(v.u32Val & 0xFF);
  if (Id == FCID("SSN2")) t.u8FishIDCutOffThreshold200kHz = u8Low;
  else if (Id == FCID("SSN4")) t.u8FishIDCutOffThreshold455kHz = u8Low;
  else if (Id == FCID("SSN5")) t.u8FishIDCutOffThreshold50kHz = u8Low;
  else if (Id == FCID("SSN8")) t.u8FishIDCutOffThreshold83kHz = u8Low;
  else if (Id == FCID("CRDA")) s_settings.db_fRemoteDepthAlarm = v.fVal;
  else if (Id == FCID("YSDA")) s_settings.db_fDepthAlarm = v.fVal;
  else if (Id == FCID("YSWA")) s_settings.db_u32WaterType = v.u32Val;
  else if (Id == FCID("YSFS")) s_settings.db_u32FishSensitivity = v.u32Val;
  else if (Id == FCID("SEAF")) t.s_u32ExpAverageFactor = v.u32Val;
  else if (Id == FCID("ENPM")) t.s_u32SonarNetworkElementSelect = v.u32Val;
  else if (Id == FCID("CVEW")) s_settings.s_CurrentView = v.u32Val;
  else if (Id == FCID("YSLD")) s_settings.s_fLowerDepth = v.fVal;
  else if (Id == FCID("CSRE")) vOpenOrCloseRecording(v.u32Val);
  else if (Id == FCID("YSSF")) {
    const bool bAccepted = (v.u32Val == FCID("SSF3") && (s_settings.s_u32SupportedBeams & 0x1000)) ||
                           (v.u32Val == FCID("SSF5") && (s_settings.s_u32SupportedBeams & 0x800)) ||
                           (v.u32Val != FCID("SSF3") && v.u32Val != FCID("SSF5"));
    log_me("side-view frequency %s", bAccepted ? "accepted" : "refused: the unit lacks that beam");
  } else if (Id == FCID("YTVG")) t.s_bSelectTvgView = u8Low;
  else if (Id == FCID("ISEN")) {
    t.s_bSonarEnabled = v.u32Val != 0 ? TRUE : FALSE;
    if (!t.s_bSonarEnabled) H_DATABASE_vDeleteEntry(FCID("IDEP"));
  } else if (Id == FCID("IDER")) {
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_REMOTE_DEPTH, v.fVal,
                                                      s_settings.db_fRemoteDepthAlarm);
  } else if (Id == FCID("SEAS")) {
    t.s_bExpAverageSelect = u8Low;
    if (t.s_bExpAverageSelect) S_FILTER_vInitExponentialAverageData();
  } else if (Id == FCID("CCST")) {
    s_settings.s_u32SystemState = v.u32Val;
    if (v.u32Val == STATE_PLAYBACK) t.s_bPrepareForPlayback = TRUE;
  } else if (Id == FCID("YSSV")) {
    PROCESS_vSelectBeam(v.u32Val);
  }
}

// ---- columns ----

void vAddNewColumns(U32, BEAM Beam, U8 u8Transducer) {
  if (Beam > 3) return;  // the short-transmit beam has no columns
  U32 u32Speed = fetchU32("SSSP", 0);
  if (isPlayback()) {
    if (t.s_u32PlaybackMode == PLAYBACK_MODE_4XFORWARD || t.s_u32PlaybackMode == PLAYBACK_MODE_4XREVERSE) {
      u32Speed *= 4;
    } else if (t.s_u32PlaybackMode == PLAYBACK_MODE_2XFORWARD || t.s_u32PlaybackMode == PLAYBACK_MODE_2XREVERSE) {
      u32Speed *= 2;
    }
  }
  if (s_settings.s_fCurrentDepth > 50.0f) u32Speed *= 2;
  if (u32Speed != t.s_u32ChartSpeed) {
    std::fill(std::begin(t.su32PingCnt), std::end(t.su32PingCnt), 0);
    std::fill(std::begin(t.su32ColumnCnt), std::end(t.su32ColumnCnt), 0);
    t.s_u32ChartSpeed = u32Speed;
  }
  const U32 u32Total = u32Speed * (t.su32PingCnt[Beam] + 1);
  ++t.su32PingCnt[Beam];
  const int iNew = static_cast<int>(u32Total / 5) - static_cast<int>(t.su32ColumnCnt[Beam]);
  if (iNew <= 0) return;
  if (u32Total % 5 == 0) {
    t.su32PingCnt[Beam] = 0;
    t.su32ColumnCnt[Beam] = 0;
  } else {
    t.su32ColumnCnt[Beam] += static_cast<U32>(iNew);
  }
  T_N_HISTORY_vAddColumns(iNew, Beam, u8Transducer);
}

// ---- one ping ----

bool pingIsSound(const PING_DESCRIPTOR *p) {
  const char *pcWhy = nullptr;
  if (PROCESS_u32BeamSlot(p->Beam) == PROCESS_BEAM_SLOTS) pcWhy = "unknown beam";
  else if (p->u32NumberOfSamples > kMax) pcWhy = "too many samples";
  else if (p->bSimulated && p->SimulatedFishList.u8NumberOfTargets > MAX_FISH_TARGETS) pcWhy = "too many fish";
  else if (p->u8TransmitCycles != 0 && p->u32SamplePeriodMicroSeconds == 0) pcWhy = "no sample period";
  if (pcWhy == nullptr) return true;
  log_me("ping not processed (%s): beam %u, %u samples, %u fish, period %u us", pcWhy, p->Beam,
         p->u32NumberOfSamples, p->SimulatedFishList.u8NumberOfTargets, p->u32SamplePeriodMicroSeconds);
  return false;
}

U32 offsetSamples(float fMetres, U32 u32Period) {
  const U32 u32Us = static_cast<U32>(static_cast<double>(fMetres) * 2000000.0 / g_u32SpeedOfSoundInWater);
  return (u32Us + u32Period / 2) / u32Period;
}

// Moves the samples of the three buffers by the depth offset; the shift in samples, deeper positive.
long vApplyDepthOffset(PING_DESCRIPTOR *p, float fOffset) {
  U8 *const apBuffers[3] = {p->pu8RawSonarData, p->pu8TvgdData, s_u8TmpTvgData};
  const U32 u32Count = p->u32NumberOfSamples;
  if (fOffset > 0.03f) {
    const U32 n = offsetSamples(fOffset, p->u32SamplePeriodMicroSeconds);
    if (n >= kMax) {
      for (U8 *pb : apBuffers) std::memset(pb, 0, kMax);
      p->u32NumberOfSamples = kMax;
      return static_cast<long>(kMax);
    }
    const U32 u32New = std::min(u32Count + n, kMax);
    for (U8 *pb : apBuffers) {
      std::memmove(pb + n, pb, u32New - n);
      std::memset(pb, 0, n);
    }
    p->u32NumberOfSamples = u32New;
    return static_cast<long>(n);
  }
  if (fOffset < -0.03f) {
    const U32 n = offsetSamples(-fOffset, p->u32SamplePeriodMicroSeconds);
    if (n >= kMax) {
      for (U8 *pb : apBuffers) std::memset(pb, 0, kMax);
      p->u32NumberOfSamples = 0;
    } else if (n < u32Count) {
      for (U8 *pb : apBuffers) {
        std::memmove(pb, pb + n, u32Count - n);
        std::memset(pb + u32Count - n, 0, n);
      }
      p->u32NumberOfSamples = u32Count - n;
    } else {
      for (U8 *pb : apBuffers) std::memset(pb, 0, u32Count);
      p->u32NumberOfSamples = 0;
    }
    return -static_cast<long>(n);
  }
  return 0;
}

void vUpdatePingRateMeasure() {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  const U32 u32Period = u32Now - t.u32Last200kHzStamp;
  t.u32Last200kHzStamp = u32Now;
  t.u32PeriodSum = t.u32PeriodSum - t.s_au32LastPeriod[t.u32PeriodIndex] + u32Period;
  t.s_au32LastPeriod[t.u32PeriodIndex] = u32Period;
  t.u32PeriodIndex = (t.u32PeriodIndex + 1) % kPingPeriods;
  U32 u32Mean = t.u32PeriodSum / kPingPeriods;
  if (u32Period > (u32Mean * 3) / 2 || u32Period < t.u32PeriodSum / 128) {
    std::fill(std::begin(t.s_au32LastPeriod), std::end(t.s_au32LastPeriod), u32Period);
    t.u32PeriodSum = u32Period * kPingPeriods;
    u32Mean = u32Period;
  }
  H_DATABASE_bUpdateEverythingU32(FCID("CSPT"), u32Mean, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

float searchedDepth(PING_DESCRIPTOR *p) {
  const double dSpeed = g_u32SpeedOfSoundInWater;
  const U32 u32StopUs = p->u32NumberOfSamples * p->u32SamplePeriodMicroSeconds;
  double dStartM;
  if (s_settings.db_u32WaterType == WATER_SALT_DEEP && p->Beam <= 1) {
    if (s_settings.s_fLowerDepth > 0.0f) {
      dStartM = std::min(0.05 * s_settings.s_fLowerDepth, 22.0);
    } else {
      dStartM = u32StopUs * dSpeed * 0.0000005 <= 60.96 ? 0.6096 : 3.048;
    }
  } else {
    dStartM = fetchFloat("SSSD", 0.3048f);
  }
  const U32 u32StartUs = static_cast<U32>(dStartM * 2000000.0 / dSpeed);
  return static_cast<float>(dSpeed * 0.0000005 * S_DEPTH_u32FindDepth(p, u32StartUs, u32StopUs));
}

void vDepthStep(PING_DESCRIPTOR *p, float fOffset) {
  if (p->Beam == 2 || p->Beam == 3) {
    p->fDepthMetres = PROCESS_fSelectBestDepth();
    return;
  }
  const float fDepth = p->bSimulated ? fOffset + p->fDepthMetres : searchedDepth(p);
  if (isPlayback() && t.s_bReverseScroll) {
    std::fill(std::begin(t.sfPlaybackDepth), std::end(t.sfPlaybackDepth), 0.0f);
    if (fDepth > 0.0f && p->Beam <= 1) t.sfPlaybackDepth[p->Beam] = fDepth;
    p->fDepthMetres = T_N_PROCESS_fSelectBestDepthInMeters(t.sfPlaybackDepth[1], t.sfPlaybackDepth[0], -1.0f);
  } else {
    FOURCHARID key = FCID("IDE8");
    if (p->Beam == 1) key = FCID("IDE2");
    else if (p->u8Transducer == 15) key = FCID("IDE4");
    else if (p->Beam == SHORT_TX_BEAM) key = FCID("IDES");
    H_DATABASE_bUpdateEverythingFloat(key, fDepth, P_NORMAL, D_DEPTH, nullptr, 2);
    p->fDepthMetres = PROCESS_fSelectBestDepth();
    T_N_PROCESS_vUpdateDepthInDatabase(p->fDepthMetres);
  }
  if (p->Beam == 1) vUpdatePingRateMeasure();
}

void vFishStep(const PING_DESCRIPTOR *p, long lShift, FISH_TARGET_LIST *pFish) {
  *pFish = {};
  const U32 k = p->u8Transducer;
  if (p->bSimulated) {
    *pFish = p->SimulatedFishList;
    for (U32 i = 0; i < pFish->u8NumberOfTargets; ++i) {
      U32 &u32Depth = pFish->target[i].u32DepthInSamples;
      u32Depth = lShift >= 0 ? u32Depth + static_cast<U32>(lShift)
                             : u32Depth - std::min<U32>(u32Depth, static_cast<U32>(-lShift));
    }
    return;
  }
  if (((p->Beam == 2 || p->Beam == 3) && isSideKind(k)) || (p->Beam == 3 && isImagingDownKind(k))) return;
  if (p->Beam == SHORT_TX_BEAM) return;
  U8 u8Threshold = t.u8FishIDCutOffThreshold455kHz;
  if (p->Beam == 0) {
    u8Threshold = p->u32TransmitFrequencyHertz == 50000 ? t.u8FishIDCutOffThreshold50kHz
                                                        : t.u8FishIDCutOffThreshold83kHz;
  } else if (p->Beam == 1) {
    u8Threshold = t.u8FishIDCutOffThreshold200kHz;
  }
  if (p->u8PeakNoiseLevel >= u8Threshold) return;
  S_FISHID_vScanForFish(pFish, p, static_cast<WATER_TYPE>(s_settings.db_u32WaterType),
                        static_cast<U8>(s_settings.db_u32FishSensitivity));
}

void vProcessRawSonar(PING_DESCRIPTOR *p) {
  const BEAM b = p->Beam;
  const U32 slot = PROCESS_u32BeamSlot(b);
  const U32 k = p->u8Transducer;
  const WATER_TYPE eWater = static_cast<WATER_TYPE>(s_settings.db_u32WaterType);
  // A saved setting the PC link can write with any value; the slope table has levels 1-10.
  const U32 u32Clutter = std::clamp<U32>(fetchU32("SSCL", 5), 1, TVG_SUPPRESSION_LEVELS);
  const U8 u8Clutter = static_cast<U8>(u32Clutter);
  U32 u32NoiseCutoff = 0;
  vFilterSonarData(p, &u32NoiseCutoff);

  BOOLEAN bSuppression;
  if (isImagingDownKind(k)) bSuppression = b != 3;
  else bSuppression = (b == 0 || b == 1 || b == SHORT_TX_BEAM) ? TRUE : FALSE;
  U8 *pu8Input = ((t.s_bExpAverageSelect && b <= 1) || b == SHORT_TX_BEAM) ? s_u8ExpAveragedData : s_u8TemporaryStore;
  if (isImagingDownKind(k) && b == 3) pu8Input = s_u8TemporaryStore;
  S_TVG_TvgRawSonar(p, pu8Input, p->pu8TvgdData, u8Clutter, bSuppression, eWater, 0);

  const bool bDisplayCopy = !((b == 2 || b == 3) && isSideKind(k)) && !(b == 3 && isImagingDownKind(k));
  if (bDisplayCopy) {
    U32 u32Scale = 0;
    if (b <= 2 && !t.s_bSelectTvgView) u32Scale = b == 0 ? 308 : 1;
    U32 &u32Counter = t.s_u32ThresholdCntForExpAvg[slot];
    if (s_settings.s_fCurrentDepth > 50.0f) u32Counter = std::min<U32>(u32Counter + 1, 13);
    else u32Counter = u32Counter < 6 ? 0 : u32Counter - 1;
    U8 *pu8Copy = s_u8TemporaryStore;
    if (b <= 1 && t.s_bExpAverageSelect) pu8Copy = u32Counter >= 6 ? s_u8ExpAveragedData : s_u8TemporaryStore;
    else if (b == SHORT_TX_BEAM) pu8Copy = s_u8ExpAveragedData;
    S_TVG_TvgRawSonar(p, pu8Copy, s_u8TmpTvgData, u8Clutter, bSuppression, eWater, u32Scale);
  }

  const float fOffset = fetchFloat("YDPO", 0.0f);
  p->fDepthOffsetFeet = fOffset > 0.0f ? fOffset * 3.2808333f : 0.0f;
  const long lShift = vApplyDepthOffset(p, fOffset);

  if (u32NoiseCutoff != 0) {
    S_FILTER_vNoiseRemoval(p->u32NumberOfSamples, p->pu8RawSonarData, s_u8TmpTvgData, s_u8TmpTvgData,
                           static_cast<U8>(std::min<U32>(u32NoiseCutoff, 255)));
  }
  vDepthStep(p, fOffset);

  FISH_TARGET_LIST FishTargetList;
  vFishStep(p, lShift, &FishTargetList);

  if (b < 4) {
    const bool bDisplaySource = b <= 1 || (b == 2 && isImagingDownKind(k));
    PROCESS_vPlaceInAccumulator(p, bDisplaySource ? s_u8TmpTvgData : p->pu8TvgdData, &FishTargetList);
    U32 u32Rts = 0;
    if (H_DATABASE_bFetchU32(FCID("CSRB"), &u32Rts, nullptr, nullptr) && u32Rts == b) L_SEMA_Signal(SEMA_RTS);
  }
}

void vProcessPing(PING_DESCRIPTOR *p) {
  if (!pingIsSound(p)) {
    returnDescriptor(p);
    return;
  }
  if (!t.s_bSonarEnabled && p->bIsLocal) {
    returnDescriptor(p);
    return;
  }
  if (t.s_bRecordSonarActive) T_MMC_vSaveRawDataToMMC(p);
  if (t.s_bPrepareForPlayback && p->u32PingIndex != 0) {
    T_N_HISTORY_vPrepareForPlayback();
    t.s_bPrepareForPlayback = FALSE;
  }
  if (p->u8TransmitCycles != 0) vProcessRawSonar(p);
  if (p->Beam <= 1) t.s_u32LastProcessed2DBeam = p->Beam;
  // The descriptor belongs to the pool once put back.
  const U32 u32TimeStamp = p->u32TimeStampMilliSeconds;
  const U8 u8Transducer = p->u8Transducer;
  const BEAM Beam = p->Beam;
  const U8 u8Cycles = p->u8TransmitCycles;
  returnDescriptor(p);
  if (t.s_u32RefillAccumulatorBeams > 0) {
    --t.s_u32RefillAccumulatorBeams;
    return;
  }
  if (bCheckAddColumns(Beam, u8Cycles, u8Transducer) || isPlayback()) vAddNewColumns(u32TimeStamp, Beam, u8Transducer);
}

void vBlankColumn(const MSG_BLANK_SCROLL_PING *pMsg) {
  PROCESS_vClearAccumulator(pMsg->Beam);
  if (bCheckAddColumns(pMsg->Beam, 5, S_TRANSDUCER_u8CurrentTransducer(1))) vAddNewColumns(0, pMsg->Beam, 0);
}

// Descriptors of a message that is not processed go back to the pool.
void vReturnDescriptorsOf(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SONAR_PROCESS_PING) {
    if (PING_DESCRIPTOR *p = static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor) returnDescriptor(p);
  } else if (pHeader->Cmd == CMD_ID_SONAR_PROCESS_TRIPLE_PING) {
    for (PING_DESCRIPTOR *p : static_cast<TRIPLE_PING_MESSAGE *>(pvMsg)->apReturnDescriptor) {
      if (p != nullptr) returnDescriptor(p);
    }
  }
}

void vShutDown() {
  if (t.s_bRecordSonarActive) {
    T_MMC_vCloseSonarMMCFiles(0);
    t.s_bRecordSonarActive = FALSE;
  }
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) {
    vReturnDescriptorsOf(pvMsg);
    H_MEMORY_vDumpMail(pvMsg);
  }
  log_me("sonar processing ended");
}

}  // namespace

PROCESS_SETTINGS &PROCESS_rSettings(void) { return s_settings; }

void vFilterSonarData(PING_DESCRIPTOR *pReturn, U32 *pu32NoiseCutoff) {
  PING_DESCRIPTOR *p = pReturn;
  const U32 slot = PROCESS_u32BeamSlot(p->Beam);
  const U32 u32Count = std::min(p->u32NumberOfSamples, kMax);
  const U32 u32Zero = fetchU32("SSZC", 0);
  const U32 F = S_TRANSDUCER_u8CurrentTransducer(0) == 11 ? fetchU32("YSNU", 0) : fetchU32("YSNF", 0);
  const U32 N = p->u8NoiseLevel, K = p->u8PeakNoiseLevel;
  float &fPrevious = t.s_fPreviousNoiseCutoff[slot];
  if (F != 0) {
    const double dTarget = N + F * 0.02 * (static_cast<double>(K) - N);
    const U32 u32Target = dTarget > 0.0 ? static_cast<U32>(std::min(dTarget, 4294967295.0)) : 0;
    int d = static_cast<int>(std::clamp(static_cast<double>(u32Target) - fPrevious, -1.0e9, 1.0e9));
    d = std::min(d, 20);
    float fAlpha;
    if (d <= 0) fAlpha = 0.04f;
    else if (static_cast<U32>(K - N) > 20) fAlpha = 0.15f;
    else if (F == 125) fAlpha = 0.9f;
    else fAlpha = 0.6f;
    fPrevious += static_cast<float>(d) * fAlpha;
    *pu32NoiseCutoff = std::max(static_cast<U32>(std::max(fPrevious, 0.0f)), u32Zero);
    if (p->Beam <= 1) t.s_bExpAverageSelect = TRUE;
    S_FILTER_v2of2Filter(u32Count, p->pu8RawSonarData, s_u8PreviousRawData[slot], s_u8TemporaryStore);
  } else {
    fPrevious = 0.0f;
    *pu32NoiseCutoff = u32Zero;
    t.s_bExpAverageSelect = FALSE;
    std::memcpy(s_u8TemporaryStore, p->pu8RawSonarData, u32Count);
    std::memcpy(s_u8PreviousRawData[slot], p->pu8RawSonarData, u32Count);
  }
  if (p->Beam <= 1) {
    S_FILTER_vGetExponentialAverageData(u32Count, p->Beam, s_u8TemporaryStore, s_u8ExpAveragedData,
                                        static_cast<U8>(std::min<U32>(t.s_u32ExpAverageFactor, 255)));
  } else if (p->Beam == SHORT_TX_BEAM) {
    S_FILTER_vGetExponentialAverageData(u32Count, p->Beam, s_u8TemporaryStore, s_u8ExpAveragedData, 10);
  }
}

BOOLEAN bCheckAddColumns(BEAM Beam, U8, U8) {
  const U32 u32Select = t.s_u32SonarNetworkElementSelect;
  const bool bEnabled = t.s_bSonarEnabled != FALSE;
  if (Beam == 0 || Beam == 1 || (Beam == 2 && S_TRANSDUCER_u8CurrentTransducer(0) == 15)) {
    if (fetchU32("YST1", 0) == 0) return FALSE;
    return (bEnabled || S_TRANSDUCER_u32GetElementBit(u32Select, SONAR_SOURCE_2D) != 0) ? TRUE : FALSE;
  }
  if (Beam == 3 && fetchU32("YST2", 0) != 0) {
    return (bEnabled || S_TRANSDUCER_u32GetElementBit(u32Select, SONAR_SOURCE_ZP) != 0) ? TRUE : FALSE;
  }
  if (Beam == 2 || Beam == 3) {
    if (fetchU32("YST3", 0) == 0) return FALSE;
    return (bEnabled || S_TRANSDUCER_u32GetElementBit(u32Select, SONAR_SOURCE_ZF) != 0) ? TRUE : FALSE;
  }
  return FALSE;
}

void vDuplicatePingSequence(U8 Beam, int iNewColumns, U8 u8Transducer) {
  if (Beam > 3) return;
  if (t.bFirstSequenceCall) t.bFirstSequenceCall = false;
  else if (Beam < t.u8LastSequenceBeam) ++t.u32SequenceCount;
  t.u8LastSequenceBeam = Beam;
  if (t.u32SequenceCount == 0) {
    t.bBeamSeq1[Beam] = TRUE;
  } else if (t.u32SequenceCount == 1) {
    t.bBeamSeq2[Beam] = TRUE;
  } else {
    for (U8 b = 0; b < 4; ++b) {
      if (t.bBeamSeq1[b] != t.bBeamSeq2[b]) T_N_HISTORY_vAddColumns(iNewColumns, b, u8Transducer);
    }
    std::fill(std::begin(t.bBeamSeq1), std::end(t.bBeamSeq1), FALSE);
    std::fill(std::begin(t.bBeamSeq2), std::end(t.bBeamSeq2), FALSE);
    t.u32SequenceCount = 0;
    t.bBeamSeq1[Beam] = TRUE;
  }
}

void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure) {
  if (Beam > 3) return;
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  U32 &u32Damped = t.s_u32DampedNoiseValue[Beam];
  if (u8NoiseMeasure > u32Damped) {
    u32Damped = u8NoiseMeasure;
    t.s_TimeStamps[Beam] = u32Now;
  } else {
    const U32 e = u32Now - t.s_TimeStamps[Beam];
    if (e == 0) {
      u32Damped = u32Damped * 5 / 6;
    } else {
      const U32 k = 500 / e;
      u32Damped = u32Damped * k / (k + 1);
    }
  }
  BOOLEAN &bFlag = s_settings.bNoiseTooHighFlag[Beam];
  if (!bFlag && u32Damped >= static_cast<U32>(u8NoiseThreshold[Beam]) + 25) bFlag = TRUE;
  else if (bFlag && u32Damped <= u8NoiseThreshold[Beam]) bFlag = FALSE;
}

void T_N_PROCESS_vSetPlaybackMode(U32 u32NewMode) {
  if (u32NewMode == t.s_u32PlaybackMode) return;
  if (isPlayback()) {
    const BOOLEAN bNew = T_N_HISTORY_bReverseScrollForMode(u32NewMode, t.s_bReverseScroll);
    if (t.s_u32PlaybackMode == PLAYBACK_MODE_END_FILL) {
      T_N_HISTORY_vSetReverseScroll(bNew, FALSE);
    } else if (bNew != t.s_bReverseScroll) {
      if (u32NewMode == PLAYBACK_MODE_END_FILL) {
        T_N_HISTORY_vSetReverseScroll(bNew, TRUE);
      } else {
        U32 au32TimeStamps[4] = {};
        T_N_HISTORY_vLookupColumnPingTimeStamps(bNew, au32TimeStamps);
        T_MMC_vSeekPingsInPlaybackFile(au32TimeStamps);
        T_N_HISTORY_vSetReverseScroll(bNew, FALSE);
      }
      t.s_u32RefillAccumulatorBeams = 6;
    }
    t.s_bReverseScroll = bNew;
  } else if (t.s_bReverseScroll) {
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    t.s_bReverseScroll = FALSE;
  }
  t.s_u32PlaybackMode = u32NewMode;
}

void T_N_PROCESS_vStartForTest(void) {
  t = TaskState();
  s_settings = PROCESS_SETTINGS();
  vRegisterDatabaseItems(FALSE);
  PROCESS_vInitializeAccumulators();
  S_DEPTHALARM_vInitDepthAlarms();
  s_settings.s_u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  PROCESS_vResetDepthHistory();
}

BOOLEAN T_N_PROCESS_bHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      H_MEMORY_vDumpMail(pvMsg);
      vShutDown();
      return FALSE;
    case CMD_ID_NEW_DATA:
      vHandleNewData(static_cast<MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      vRegisterDatabaseItems(TRUE);
      break;
    case CMD_ID_SONAR_PROCESS_PING:
      if (PING_DESCRIPTOR *p = static_cast<PING_MESSAGE *>(pvMsg)->pReturnDescriptor) vProcessPing(p);
      break;
    case CMD_ID_BLANK_SCROLL_PING:
      vBlankColumn(static_cast<MSG_BLANK_SCROLL_PING *>(pvMsg));
      break;
    case CMD_ID_NEW_PLAYBACK_STATE:
      T_N_PROCESS_vSetPlaybackMode(static_cast<MSG_NEW_PLAYBACK_STATE *>(pvMsg)->u32NewPlaybackState);
      break;
    default:
      vReturnDescriptorsOf(pvMsg);
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
  return TRUE;
}

void T_N_PROCESS_vMain(void) {
  T_N_PROCESS_vStartForTest();
  L_SEMA_Wait(SEMA_TNHIST_WAIT);
  log_me("sonar processing running");
  for (;;) {
    void *pvMsg = L_MBOX_ReceiveWait(M_PROCESS);
    if (pvMsg != nullptr && !T_N_PROCESS_bHandleMessage(pvMsg)) return;
  }
}

float T_N_PROCESS_fPreviousNoiseCutoff(BEAM Beam) {
  const U32 slot = PROCESS_u32BeamSlot(Beam);
  return slot < PROCESS_BEAM_SLOTS ? t.s_fPreviousNoiseCutoff[slot] : 0.0f;
}
void T_N_PROCESS_vSetPreviousNoiseCutoff(BEAM Beam, float fValue) {
  const U32 slot = PROCESS_u32BeamSlot(Beam);
  if (slot < PROCESS_BEAM_SLOTS) t.s_fPreviousNoiseCutoff[slot] = fValue;
}
U32 T_N_PROCESS_u32ThresholdCounter(BEAM Beam) {
  const U32 slot = PROCESS_u32BeamSlot(Beam);
  return slot < PROCESS_BEAM_SLOTS ? t.s_u32ThresholdCntForExpAvg[slot] : 0;
}
BEAM T_N_PROCESS_BeamSelected(void) { return s_settings.s_BeamSelected; }
BOOLEAN T_N_PROCESS_bRecording(void) { return t.s_bRecordSonarActive; }
void T_N_PROCESS_vSetCurrentDepthForTest(float fMetres) { s_settings.s_fCurrentDepth = fMetres; }
const U8 *T_N_PROCESS_pu8DisplayCopy(void) { return s_u8TmpTvgData; }
