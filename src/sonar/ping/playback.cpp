#include "sonar/ping/playback.h"

#include "card/sonar/sonar_player.h"
#include "kernel/task_table.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "view/capture.h"

namespace {

constexpr U8 kBeamHold = 12;
constexpr U32 kBlankPing = 238;
constexpr U32 kBeamEnded = 2;
constexpr U32 kPausedSleepMs = 500;
constexpr S32 kEndDelayMs = 300;

U32 s_u32TimeOfNextRecordedPing = 0;
BOOLEAN s_bNeedSeekPing = FALSE;
U8 su8BeamPingCountDown[4] = {};
U32 su32OldBeamPingingMask = 0;
BOOLEAN s_bIdleStep = FALSE;  // the last step found nothing due

bool anySourceConnected() {
  for (U16 n = 0; n < NUMBER_OF_SONAR_SOURCES; ++n) {
    if (U_PING_eGetNetworkClientState(n) == NETWORK_CLIENT_STATE_CONNECTED) return true;
  }
  return false;
}

void resetDescriptor(PING_DESCRIPTOR *pPing) {
  pPing->Beam = 0xFF;
  pPing->u8AdcChannel = 0;
  pPing->u8TransmitCycles = 0;
  pPing->u8TransmitPower = 0;
  pPing->bSimulated = FALSE;
  pPing->u32SamplePeriodMicroSeconds = 0;
  pPing->u32NumberOfSamples = 0;
  pPing->u16MilliSecondsBetweenPings = 0;
  pPing->u16MilliSecondsBeforeNextPing = 0;
  pPing->Location.bPositionValid = FALSE;
  pPing->fDepthMetres = 0.0f;
  pPing->fDepthOffsetFeet = 0.0f;
  pPing->u8NoiseLevel = 0;
  pPing->u8PeakNoiseLevel = 0;
  pPing->u8Transducer = 0;
  pPing->u32TransmitFrequencyHertz = 0;
  pPing->u32TimeStampMilliSeconds = 0;
  pPing->u8BandwidthControl = 0;
  pPing->u32PingIndex = 0;
  pPing->bReversePing = FALSE;
  pPing->SimulatedFishList.u8NumberOfTargets = 0;
  pPing->SimulatedFishList.bSimulatedFishList = TRUE;
}

void wait(bool bConnected, S32 s32DelayMs) {
  if (!bConnected && s32DelayMs > 0) L_CLOCK_Sleep(static_cast<TICKS>(s32DelayMs));
}

}  // namespace

void vUpdateReadBeamPinging(BEAM Beam, BOOLEAN bInitialise, BOOLEAN bClear) {
  if (bInitialise) {
    for (U8 &u8Count : su8BeamPingCountDown) u8Count = 0;
    su32OldBeamPingingMask = 0;
    H_DATABASE_bUpdateEverythingU32(FCID("CSBP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    return;
  }
  if (Beam > 3) return;
  U32 u32Mask = 0;
  for (U32 b = 0; b < 4; ++b) {
    if (su8BeamPingCountDown[b] == 0) continue;
    --su8BeamPingCountDown[b];
    u32Mask |= 1u << b;
  }
  if (bClear) {
    su8BeamPingCountDown[Beam] = 0;
    u32Mask &= ~(1u << Beam);
  } else {
    su8BeamPingCountDown[Beam] = kBeamHold;
    u32Mask |= 1u << Beam;
  }
  if (u32Mask != su32OldBeamPingingMask) {
    H_DATABASE_bUpdateEverythingU32(FCID("CSBP"), u32Mask, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    su32OldBeamPingingMask = u32Mask;
  }
}

void T_N_PING_vResetPlayback(void) {
  vUpdateReadBeamPinging(0, TRUE, FALSE);
  s_u32TimeOfNextRecordedPing = 0;
}

void T_N_PING_vRecordPlayback(void) {
  s_bIdleStep = FALSE;
  const BOOLEAN bPlayback = U_PING_bGetPlayback();
  U32 u32Mode = PLAYBACK_MODE_STOP;
  H_DATABASE_bFetchU32(FCID("CPSP"), &u32Mode, nullptr, nullptr);
  if (!bPlayback || u32Mode == PLAYBACK_MODE_PAUSED || u32Mode == PLAYBACK_MODE_PAUSED_BEGIN ||
      u32Mode == PLAYBACK_MODE_PAUSED_END) {
    L_CLOCK_Sleep(kPausedSleepMs);
    return;
  }
  const bool bConnected = anySourceConnected();
  // With network sonar shown as well the step never sleeps: a ping not yet due is left for a later step.
  if (bConnected && s_u32TimeOfNextRecordedPing != 0 &&
      static_cast<S32>(H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - s_u32TimeOfNextRecordedPing) < 0) {
    s_bIdleStep = TRUE;
    return;
  }
  PING_DESCRIPTOR *pPing = T_N_PING_pTakeDescriptor();
  resetDescriptor(pPing);
  S32 s32DelayMs = 0;
  const U32 u32Result = T_MMC_u32ReadPingFromMMC(pPing, &s32DelayMs, u32Mode, &s_bNeedSeekPing);
  switch (u32Result) {
    case 0:
      wait(bConnected, s32DelayMs);
      T_N_PING_vReturnDescriptor(pPing, "Couldn't return descriptor to queue");
      break;
    case kBlankPing:
      vUpdateReadBeamPinging(pPing->Beam, FALSE, TRUE);
      wait(bConnected, s32DelayMs);
      X_pingDataDirector(T_N_PING_eSourceForBeam(pPing->Beam), TRUE, NETWORK_SONAR_PROCESS_BLANK, 0, pPing, nullptr,
                         nullptr);
      break;
    case kBeamEnded:
      vUpdateReadBeamPinging(pPing->Beam, FALSE, TRUE);
      if (su32OldBeamPingingMask == 0) {
        H_DATABASE_bUpdateValueU32(FCID("CPSP"), PLAYBACK_MODE_PAUSED_END, P_NORMAL);
        s32DelayMs = kEndDelayMs;
      }
      wait(bConnected, s32DelayMs);
      T_N_PING_vReturnDescriptor(pPing, "Couldn't return descriptor to queue");
      break;
    default:
      vUpdateReadBeamPinging(pPing->Beam, FALSE, FALSE);
      wait(bConnected, s32DelayMs);
      X_pingDataDirector(T_N_PING_eSourceForBeam(pPing->Beam), TRUE, NETWORK_SONAR_PROCESS, 0, pPing, nullptr,
                         nullptr);
      break;
  }
  if (bConnected) {
    const U32 u32From =
        s_u32TimeOfNextRecordedPing != 0 ? s_u32TimeOfNextRecordedPing : H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s_u32TimeOfNextRecordedPing = u32From + static_cast<U32>(s32DelayMs);
  }
}

void T_READ_RECORD_PINGDATA_vMain(void) {
  for (;;) {
    // The step itself never sleeps while a source is connected; between steps that found nothing due the task
    // gives the processor up for a tick rather than spinning.
    T_N_PING_vRecordPlayback();
    if (s_bIdleStep) L_CLOCK_Sleep(1);
  }
}
