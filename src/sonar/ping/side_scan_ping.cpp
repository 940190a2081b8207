#include "sonar/ping/side_scan_ping.h"

#include <atomic>
#include <cstring>

#include "kernel/options.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "platform/coproc.h"
#include "settings/database.h"
#include "sonar/demultiplex.h"
#include "sonar/ping_plan.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"
#include "view/view.h"

namespace {

constexpr U32 kChannels = 3;
constexpr float kRebuildTolerance = 0.05f;
constexpr float kDefaultSideRange = 30.0f;
constexpr U16 kShortTxFrequency = 400;
constexpr const char *kReturnText = "Couldn't return descriptor to queue";

// What the command in force was built from. Separate from the down-looking ping's.
BEAM s_CurrentBeamSelected = 0xFF;
TXPOWER s_ePreviousTxPower = TXPOWER_AUTO;
U32 s_u32PreviousTransmitCycles = 0;
float s_fLastDepthPinged = 0.0f;
U8 s_u8LastBWControl200KHz = 0;
U8 s_u8LastBWControlLF = 0;
U8 s_u8LastBWControlZF = 0;
U32 s_u32PreviousSideViewFrequency = 0;
BOOLEAN s_bPreviousSimulateState = FALSE;
U32 s_u32PreviousView = 1;
BOOLEAN s_bPreviousBurnInMode = FALSE;
float s_fPreviousRangeToAcquire = 0.0f;
U32 s_u32PreviousTransmitFrequencyHighkHz = 200;
U32 s_u32PreviousTransmitFrequencyLowkHz = 83;
BOOLEAN s_bPreviousClientUsingLFBeam = FALSE;
BOOLEAN s_bPreviousShortTxPing = FALSE;
U32 s_u32PreviousSonarSources = 0;
U32 s_u32PreviousTransducer = 0;
S8 s_s8BeamSequenceSave = 1;
S8 s_s8BeamSequenceCountDown = 0;
BOOLEAN s_bPingMaskChanged = TRUE;
std::atomic<U32> s_u32Pings{0};

float difference(float a, float b) { return a > b ? a - b : b - a; }

void returnAll(PING_DESCRIPTOR *const *apPing) {
  for (U32 c = 0; c < kChannels; ++c) T_N_PING_vReturnDescriptor(apPing[c], kReturnText);
}

// The first of the three pulses with a frequency and the output bit, -1 for none.
S32 matchedPulse(const TX_SEQUENCE &seq, U8 u8Output) {
  for (S32 p = 0; p < 3; ++p) {
    if (seq.TxPulse[p].u16TxFreq != 0 && (seq.TxPulse[p].u8TxOutput & u8Output) != 0) return p;
  }
  return -1;
}

// The beam a receive channel gives in this step of the command, 0xFF for none; *ps32Pulse its matched pulse.
BEAM channelBeam(const TX_SEQUENCE &seq, U8 u8Outputs, U32 c, S32 *ps32Pulse) {
  static const U8 kRxDisable[kChannels] = {0x02, 0x04, 0x10};
  static const U8 kOutput[kChannels] = {1, 2, 4};
  *ps32Pulse = -1;
  if ((seq.bRxEnable & kRxDisable[c]) != 0 || (u8Outputs & kOutput[c]) == 0) return 0xFF;
  *ps32Pulse = matchedPulse(seq, kOutput[c]);
  // A used channel without its pulse yields no ping.
  if (*ps32Pulse < 0) return 0xFF;
  if (c != 0) return static_cast<BEAM>(c + 1);
  const U16 u16Freq = seq.TxPulse[*ps32Pulse].u16TxFreq;
  if (u16Freq == H_DATABASE_u32ValidOr(FCID("CSF2"), 200)) return 1;
  return u16Freq == kShortTxFrequency ? 0xFF : 0;
}

// Sleeps the 'sleeper' option's microseconds before a synthesised return.
void sleeper() {
  if (opt_sleeper <= 0) return;
  struct timespec tDeadline;
  CLOCK_internalGetTimespec(&tDeadline);
  const U64 u64Ns = static_cast<U64>(tDeadline.tv_nsec) + static_cast<U64>(opt_sleeper) * 1000ull;
  tDeadline.tv_sec += static_cast<time_t>(u64Ns / 1000000000ull);
  tDeadline.tv_nsec = static_cast<long>(u64Ns % 1000000000ull);
  TASK_vSleepUntil(&tDeadline);
}

}  // namespace

void vPerformSideScanPing(void) {
  ++s_u32Pings;
  const U8 u8Bandwidth200 = T_N_PING_u8Bandwidth(1, 1);
  const U8 u8BandwidthLF = T_N_PING_u8Bandwidth(0, 2);
  const U8 u8BandwidthSide = T_N_PING_u8Bandwidth(3, 2);
  const U32 u32SideFrequency = H_DATABASE_u32ValidOr(H_DATABASE_u32ValidOr(FCID("SSSF"), FCID("SSF4")), 455);
  float fRangeToAcquire = H_DATABASE_fValidOr(FCID("SSSR"), kDefaultSideRange);
  const float fAutoRange = H_DATABASE_fValidOr(FCID("CSIR"), 0.0f);
  if (fAutoRange > 0.0f) fRangeToAcquire = fAutoRange;
  const U32 u32View = H_DATABASE_u32ValidOr(FCID("CVEW"), 0);
  const U32 u32High = H_DATABASE_u32ValidOr(FCID("CSF2"), 200);
  const U32 u32Low = H_DATABASE_u32ValidOr(FCID("CSFL"), 83);

  PING_DESCRIPTOR *apPing[kChannels];
  for (PING_DESCRIPTOR *&pPing : apPing) pPing = T_N_PING_pTakeDescriptor();
  const U32 u32Sources = (T_N_PING_u32ClientPingMask() | T_N_PING_u32LocalPingMask()) & 0x7;
  if (u32Sources == 0) {
    returnAll(apPing);
    L_CLOCK_Sleep(100);
    return;
  }
  for (PING_DESCRIPTOR *pPing : apPing) {
    pPing->u32PingIndex = 0;
    pPing->bReversePing = FALSE;
  }
  float fDepthToListen = 0.0f;
  const float fDepthToPing = T_N_PING_fDepthsToPing(&fDepthToListen);
  const BOOLEAN bClientUsingLFBeam = T_N_PING_bHasNetworkDestination();
  const BEAM BeamSelected = U_PING_beamGetBeamSelected();
  const PING_TASK_FLAGS flags = T_N_PING_flags();

  if (gpu8NonCachedDataBlock == nullptr) H_COPROC_vInitialize();
  auto *pMultiTx = reinterpret_cast<MULTI_TX *>(gpu8NonCachedDataBlock);
  // Only at a sequence boundary: a command of several sequences runs to its end before it changes.
  if (s_s8BeamSequenceCountDown == 0 &&
      (BeamSelected != s_CurrentBeamSelected || flags.u32TransmitPower != static_cast<U32>(s_ePreviousTxPower) ||
       flags.u32TransmitCycles != s_u32PreviousTransmitCycles ||
       difference(fDepthToPing, s_fLastDepthPinged) > kRebuildTolerance || u8Bandwidth200 != s_u8LastBWControl200KHz ||
       u8BandwidthLF != s_u8LastBWControlLF || u8BandwidthSide != s_u8LastBWControlZF ||
       u32SideFrequency != s_u32PreviousSideViewFrequency || flags.bSimulateCoprocessor != s_bPreviousSimulateState ||
       u32View != s_u32PreviousView || flags.bBurnInMode != s_bPreviousBurnInMode ||
       difference(fRangeToAcquire, s_fPreviousRangeToAcquire) > kRebuildTolerance ||
       u32High != s_u32PreviousTransmitFrequencyHighkHz || u32Low != s_u32PreviousTransmitFrequencyLowkHz ||
       flags.u32Transducer != s_u32PreviousTransducer || bClientUsingLFBeam != s_bPreviousClientUsingLFBeam ||
       u32Sources != s_u32PreviousSonarSources || s_bPingMaskChanged || T_N_PING_bLastPingWasNull() ||
       s_bPreviousShortTxPing)) {
    std::memset(pMultiTx, 0, MULTI_TX_SIZE);
    T_N_PING_vClearNullPing();
    const TXPOWER eDownPower = T_N_PING_eSelectTxPower(1, fDepthToPing);
    const TXPOWER eSidePower = T_N_PING_eSelectTxPower(2, fDepthToPing);
    U8 u8Cycles200 = static_cast<U8>(flags.u32TransmitCycles);
    U8 u8CyclesLF = u8Cycles200;
    U8 u8CyclesSide = u8Cycles200;
    if (flags.u32TransmitCycles == 0) {
      u8Cycles200 = S_TXCYCLES_u8CalculateTxCycles(1, fDepthToPing, 0, flags.u32Transducer);
      u8CyclesLF = S_TXCYCLES_u8CalculateTxCycles(0, fDepthToPing, 0, flags.u32Transducer);
      u8CyclesSide = S_TXCYCLES_u8CalculateTxCycles(2, fDepthToPing, 0, flags.u32Transducer);
    }
    H_DATABASE_bUpdateEverythingFloat(FCID("CSPD"), fDepthToPing, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingFloat(FCID("CSSD"), fRangeToAcquire, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
    const BOOLEAN bBothDown = BeamSelected == 0 || BeamSelected == 4 || fDepthToPing > 200.0f ||
                              u32View == SONAR_DUAL_BEAM_VIEW_PRIORITY || bClientUsingLFBeam;
    const U16 u16Samples200 = static_cast<U16>(
        S_COPROC_u32SamplesForDepth(bBothDown && fDepthToListen > 350.0f ? 350.0f : fDepthToListen));
    const U16 u16SamplesLF = static_cast<U16>(S_COPROC_u32SamplesForDepth(fDepthToListen));
    const U16 u16SamplesSide = static_cast<U16>(S_COPROC_u32SamplesForDepth(fRangeToAcquire));
    const BOOLEAN bNoTransmit = flags.bSimulateCoprocessor;
    const bool b2D = (u32Sources & 1) != 0;
    const bool bImaging = (u32Sources & 6) != 0;
    if (!b2D) {
      S_COPROC_vBuildSingleBeamSSPing455kHzLR(pMultiTx, 3, u8CyclesSide, eSidePower, u8BandwidthSide, u16SamplesSide,
                                              static_cast<U16>(u32SideFrequency), bNoTransmit);
    } else if (bBothDown && bImaging) {
      S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
          pMultiTx, u8Cycles200, eDownPower, u8Bandwidth200, u16Samples200, static_cast<U16>(u32High), u8CyclesLF,
          eDownPower, u8BandwidthLF, u16SamplesLF, static_cast<U16>(u32Low), u8CyclesSide, eSidePower,
          u8BandwidthSide, u16SamplesSide, static_cast<U16>(u32SideFrequency), bNoTransmit, FALSE);
    } else if (bBothDown) {
      S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(pMultiTx, u8Cycles200, eDownPower, u8Bandwidth200, u16Samples200,
                                                     static_cast<U16>(u32High), u8CyclesLF, eDownPower, u8BandwidthLF,
                                                     u16SamplesLF, static_cast<U16>(u32Low), bNoTransmit, FALSE);
    } else if (bImaging) {
      S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(
          pMultiTx, u8Cycles200, eDownPower, u8Bandwidth200, u16SamplesLF, static_cast<U16>(u32High), u8CyclesSide,
          eSidePower, u8BandwidthSide, u16SamplesSide, static_cast<U16>(u32SideFrequency), bNoTransmit, FALSE);
    } else {
      S_COPROC_vBuildTxSequence200kHzAltShortTransmit(pMultiTx, u8Cycles200, eDownPower, u8Bandwidth200, u16SamplesLF,
                                                      static_cast<U16>(u32High), bNoTransmit, FALSE);
    }
    s_s8BeamSequenceSave = static_cast<S8>(pMultiTx->u8NumberOfSequences);
    H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
    s_bPingMaskChanged = FALSE;
    s_CurrentBeamSelected = BeamSelected;
    s_ePreviousTxPower = static_cast<TXPOWER>(flags.u32TransmitPower);
    s_u32PreviousTransmitCycles = flags.u32TransmitCycles;
    s_fLastDepthPinged = fDepthToPing;
    s_u8LastBWControl200KHz = u8Bandwidth200;
    s_u8LastBWControlLF = u8BandwidthLF;
    s_u8LastBWControlZF = u8BandwidthSide;
    s_u32PreviousSideViewFrequency = u32SideFrequency;
    s_bPreviousSimulateState = flags.bSimulateCoprocessor;
    s_u32PreviousView = u32View;
    s_bPreviousBurnInMode = flags.bBurnInMode;
    s_fPreviousRangeToAcquire = fRangeToAcquire;
    s_u32PreviousTransmitFrequencyHighkHz = u32High;
    s_u32PreviousTransmitFrequencyLowkHz = u32Low;
    s_u32PreviousTransducer = flags.u32Transducer;
    s_bPreviousClientUsingLFBeam = bClientUsingLFBeam;
    s_u32PreviousSonarSources = u32Sources;
    s_bPreviousShortTxPing = FALSE;
  }
  if (s_s8BeamSequenceCountDown > 0) {
    --s_s8BeamSequenceCountDown;
  } else {
    s_s8BeamSequenceCountDown = static_cast<S8>(s_s8BeamSequenceSave - 1);
  }

  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  for (PING_DESCRIPTOR *pPing : apPing) {
    T_N_PING_vFillLocation(pPing);
    pPing->u32TimeStampMilliSeconds = u32Now;
  }
  if (H_COPROC_u32Transfer(gpu8NonCachedDataBlock, S_DEMULTIPLEX_RECEIVE_BLOCK_SIZE, RECEIVE_FROM_COPROC) == 0) {
    returnAll(apPing);
    return;
  }
  TX_SEQUENCE_LE seqLE;
  const U8 *pu8Samples = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &seqLE, &pu8Samples);
  TX_SEQUENCE seq;
  S_COPROC_vCopyAndConvertEndianTxSequence(&seqLE, &seq);
  const U8 u8Outputs = static_cast<U8>(seq.TxPulse[0].u8TxOutput | seq.TxPulse[1].u8TxOutput |
                                       seq.TxPulse[2].u8TxOutput);
  for (U32 c = 0; c < kChannels; ++c) {
    PING_DESCRIPTOR *pPing = apPing[c];
    S32 s32Pulse = -1;
    pPing->Beam = channelBeam(seq, u8Outputs, c, &s32Pulse);
    if (pPing->Beam == 0xFF) {
      T_N_PING_vReturnDescriptor(pPing, kReturnText);
      continue;
    }
    if (flags.bSimulateCoprocessor) sleeper();
    T_N_PING_vFillFromPulse(pPing, static_cast<U8>(c), seq.TxPulse[s32Pulse], seq, pu8Samples);
    X_pingDataDirector(T_N_PING_eSourceForBeam(pPing->Beam), FALSE, NETWORK_SONAR_PROCESS, 0, pPing, nullptr,
                       nullptr);
  }
}

void S_SIDESCAN_vPingMaskChanged(void) { s_bPingMaskChanged = TRUE; }

void S_SIDESCAN_vResetForTest(void) {
  s_CurrentBeamSelected = 0xFF;
  s_ePreviousTxPower = TXPOWER_AUTO;
  s_u32PreviousTransmitCycles = 0;
  s_fLastDepthPinged = 0.0f;
  s_u8LastBWControl200KHz = s_u8LastBWControlLF = s_u8LastBWControlZF = 0;
  s_u32PreviousSideViewFrequency = 0;
  s_bPreviousSimulateState = FALSE;
  s_u32PreviousView = 1;
  s_bPreviousBurnInMode = FALSE;
  s_fPreviousRangeToAcquire = 0.0f;
  s_u32PreviousTransmitFrequencyHighkHz = 200;
  s_u32PreviousTransmitFrequencyLowkHz = 83;
  s_bPreviousClientUsingLFBeam = FALSE;
  s_bPreviousShortTxPing = FALSE;
  s_u32PreviousSonarSources = 0;
  s_u32PreviousTransducer = 0;
  s_s8BeamSequenceSave = 1;
  s_s8BeamSequenceCountDown = 0;
  s_bPingMaskChanged = TRUE;
}

S8 S_SIDESCAN_s8SequencesForTest(void) { return s_s8BeamSequenceSave; }
S8 S_SIDESCAN_s8CountDownForTest(void) { return s_s8BeamSequenceCountDown; }
U32 S_SIDESCAN_u32PingsForTest(void) { return s_u32Pings.load(); }
