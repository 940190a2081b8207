// The sonar beam and tuning tests.
#include "factory/inlinetest_sonar.h"

#include <cstdio>
#include <cstring>

#include "factory/inlinetest_state.h"
#include "factory/inlinetest_task.h"
#include "factory/inlinetest_tests.h"
#include "kernel/error.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "platform/coproc.h"
#include "platform/sonar_controls.h"
#include "sonar/demultiplex.h"
#include "sonar/ping_descriptor.h"

namespace {

constexpr U32 kTickMs = 985;
constexpr U32 kFirstTickMs = 15;
constexpr U32 kMenuKey = 0x0004;
constexpr U32 kTuneHalfWindow = 9;

U8 s_au8RawSonarData[INLINETEST_SONAR_SAMPLES];
U8 s_au8RawNoiseData[INLINETEST_NOISE_SAMPLES];
PING_DESCRIPTOR s_sonarPing;
PING_DESCRIPTOR s_noisePing;

S32 s_s32BeamTimeoutms = 0;
BOOLEAN s_bReturnPingResults = FALSE;
U32 s_u32FailureCounter = 0;
char s_strSonarResult[52];

INLINETEST_STATE &st() { return *T_INLINETEST_pState(); }
char *text(U8 *pu8) { return reinterpret_cast<char *>(pu8); }
V3_BEAM_DATA &beamData() { return st().testParams.aBeamData[st().u8CurrentBeam]; }

void setUpPing(PING_DESCRIPTOR *pPing, BEAM beam, U8 u8Cycles, U8 u8Power, U32 u32Samples, U8 *pu8Data) {
  pPing->Beam = beam;
  pPing->u8TransmitCycles = u8Cycles;
  pPing->u8TransmitPower = u8Power;
  pPing->u32NumberOfSamples = u32Samples;
  pPing->u32SamplePeriodMicroSeconds = INLINETEST_SAMPLE_PERIOD_US;
  pPing->u16MilliSecondsBetweenPings = 100;
  pPing->u16MilliSecondsBeforeNextPing = 0;
  pPing->pu8RawSonarData = pu8Data;
}

// A beam beyond the tables is refused before anything is pinged.
bool beamKnown(S32 s32Beam) { return s32Beam >= 0 && static_cast<U32>(s32Beam) < INLINETEST_BEAM_ROWS; }

}  // namespace

void T_INLINETEST_vPingForSonarTestData(BEAM beam) {
  setUpPing(&s_sonarPing, beam, 40, 2, INLINETEST_SONAR_SAMPLES, s_au8RawSonarData);
  setUpPing(&s_noisePing, beam, 0, 0, INLINETEST_NOISE_SAMPLES, s_au8RawNoiseData);
  std::memset(s_au8RawSonarData, 0, sizeof s_au8RawSonarData);
  std::memset(s_au8RawNoiseData, 0, sizeof s_au8RawNoiseData);
  if (gpu8NonCachedDataBlock == nullptr || !H_COPROC_bCoprocessorReady()) H_COPROC_vInitialize();
  auto *pMultiTx = reinterpret_cast<MULTI_TX *>(gpu8NonCachedDataBlock);
  const V3_BEAM_DATA &b = beamData();
  if (beam <= 1) {
    S_COPROC_vBuildTxSequenceForSingleDown(pMultiTx, 40, TXPOWER_HI, static_cast<U8>(b.s16Bandwidth),
                                           INLINETEST_SONAR_SAMPLES, static_cast<U16>(b.s16TransmitFrequency),
                                           static_cast<U8>(b.s16RecieverNumber), FALSE, 236);
  } else {
    S_COPROC_vBuildSingleBeamSSPing455kHzLR(pMultiTx, beam, 40, TXPOWER_HI, static_cast<U8>(b.s16Bandwidth),
                                            INLINETEST_SONAR_SAMPLES, static_cast<U16>(b.s16TransmitFrequency), FALSE);
  }
  H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
  if (H_COPROC_u32Transfer(gpu8NonCachedDataBlock, S_DEMULTIPLEX_RECEIVE_BLOCK_SIZE, RECEIVE_FROM_COPROC) == 0) {
    ERROR_error(__FILE__, __LINE__, "Failed to communicate with coprocessor");
    U_RESET_vReset();
  }
  TX_SEQUENCE_LE seqLE;
  const U8 *pu8Samples = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(gpu8NonCachedDataBlock, &seqLE, &pu8Samples);
  S_DEMULTIPLEX_vGetExtractRxData(pu8Samples, aBeamOrder[st().u8CurrentBeam].u8Reciever, INLINETEST_NOISE_SAMPLES,
                                  INLINETEST_SONAR_SAMPLES, s_au8RawNoiseData, s_au8RawSonarData);
}

void T_INLINETEST_vStartSonarTest(U8 *pu8Buffer) {
  const S32 *ps32 = scan_ints(pu8Buffer);
  L_TIMER_Stop(T_INLINETEST_ptUpdateTimer());
  if (!beamKnown(ps32[0])) {
    std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s", "#NAK\n\r");
    return;
  }
  st().u8CurrentBeam = static_cast<U8>(ps32[0]);
  V3_BEAM_DATA &b = beamData();
  S16 *aps16[] = {&b.s16TransmitFrequency, &b.s16RecieverNumber, &b.s16Bandwidth, &b.s16MinSignalLevel,
                  &b.s16MaxSignalLevel,    &b.s16MinDepth,       &b.s16MaxDepth,  &b.s16NoiseFloor};
  for (U32 i = 0; i < 8; ++i) *aps16[i] = static_cast<S16>(ps32[1 + i]);
  s_s32BeamTimeoutms = ps32[9];
  SONAR_DISPLAY_DATA &d = st().sonarCurrentDisplayData;
  d.bSignalPass = d.bDepthPass = d.bNoisePass = FALSE;
  s_bReturnPingResults = TRUE;
  st().eTestResult = PENDING;
  L_TIMER_Start(T_INLINETEST_ptUpdateTimer(), kFirstTickMs, s_s32BeamTimeoutms == 0 ? 0 : kTickMs,
                SEMA_TIMER_SONAR_TEST);
  pu8Buffer[0] = '\0';
}

void T_INLINETEST_vCheckSonarTestResults(void) {
  SONAR_DISPLAY_DATA &d = st().sonarCurrentDisplayData;
  d.u16Depth = 0;
  d.u16Signal = 0;
  d.u16Noise = 0;
  ++s_u32FailureCounter;
  for (U32 i = INLINETEST_NOISE_SAMPLES; i < INLINETEST_SONAR_SAMPLES; ++i) {
    if (s_au8RawSonarData[i] > d.u16Signal) {
      d.u16Signal = s_au8RawSonarData[i];
      d.u16Depth = static_cast<U16>(i * s_sonarPing.u32SamplePeriodMicroSeconds / 416);
    }
  }
  U32 u32Sum = 0;
  for (U8 u8 : s_au8RawNoiseData) u32Sum += u8;
  d.u16Noise = static_cast<U8>(u32Sum / s_noisePing.u32NumberOfSamples);
  const V3_BEAM_DATA &b = beamData();
  const S32 s32Signal = static_cast<S16>(d.u16Signal), s32Depth = static_cast<S16>(d.u16Depth),
            s32Noise = static_cast<S16>(d.u16Noise);
  d.bSignalPass = b.s16MinSignalLevel <= s32Signal && s32Signal <= b.s16MaxSignalLevel;
  d.bDepthPass = b.s16MinDepth <= s32Depth && s32Depth <= b.s16MaxDepth;
  d.bNoisePass = s32Noise <= b.s16NoiseFloor;
  if (d.bSignalPass && d.bDepthPass && d.bNoisePass) {
    s_u32FailureCounter = 0;
    st().eTestResult = PASS;
  } else if (s_u32FailureCounter * kTickMs >= static_cast<U32>(s_s32BeamTimeoutms)) {
    s_u32FailureCounter = 0;
    st().eTestResult = FAIL;
  }
}

void T_INLINETEST_HandleTestSonarBeam(void) {
  T_INLINETEST_vPingForSonarTestData(static_cast<BEAM>(aBeamOrder[st().u8CurrentBeam].sonarBeamEnum));
  const SONAR_DISPLAY_DATA &d = st().sonarCurrentDisplayData;
  if (st().eTestResult == PENDING) {
    // The deciding check reports at the next tick.
    T_INLINETEST_vCheckSonarTestResults();
  } else if (s_bReturnPingResults) {
    const char *pcVerdict = "Fail";
    if (st().eTestResult == PASS) {
      pcVerdict = "Pass";
      if (st().eTestControl == USER_TEST) {
        T_INLINETEST_vRunUserTest(TESTING_SONAR);
      } else if (st().testParams.u8NumberSonarBeams == 0) {
        U32 u32Passed = 0;
        H_DATABASE_bFetchU32(FCID("STTP"), &u32Passed, nullptr, nullptr);
        H_DATABASE_bUpdateEverythingU32(FCID("STTP"), u32Passed | 1u << (TESTING_SONAR - 1), P_TESTMODE, D_UNKNOWN,
                                        nullptr, DB_NO_TIMEOUT);
      }
    }
    std::snprintf(s_strSonarResult, sizeof s_strSonarResult, "Sonar Test %s,%d,%d,%d\n\r", pcVerdict, d.u16Signal,
                  d.u16Depth, d.u16Noise);
    ++st().testParams.u8NumberSonarBeams;
    T_INLINETEST_vSendText(s_strSonarResult);
    s_bReturnPingResults = FALSE;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_INLINETEST_vRunSonarTuneTest(U8 *pu8Buffer) {
  const S32 *ps32 = scan_ints(pu8Buffer);
  if (!beamKnown(ps32[0])) {
    std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s", "#NAK\n\r");
    return;
  }
  st().u8CurrentBeam = static_cast<U8>(ps32[0]);
  V3_BEAM_DATA &b = beamData();
  b.s16TransmitFrequency = static_cast<S16>(ps32[1]);
  b.s16RecieverNumber = static_cast<S16>(ps32[2]);
  b.s16Bandwidth = static_cast<S16>(ps32[3]);
  st().eTestResult = PENDING;
  const S32 s32Depth = ps32[4];
  const S32 s32Mode = ps32[5];
  T_INLINETEST_vPingForSonarTestData(static_cast<BEAM>(aBeamOrder[st().u8CurrentBeam].sonarBeamEnum));
  char *pc = text(pu8Buffer);
  pc[0] = '\0';
  size_t sz = 0;
  if (s32Mode > 99) {
    const S64 s64Index = static_cast<S64>(s32Depth) * 416 / s_sonarPing.u32SamplePeriodMicroSeconds;
    // The window is clipped to the buffer.
    for (S64 i = s64Index - kTuneHalfWindow; i <= s64Index + static_cast<S64>(kTuneHalfWindow); ++i) {
      if (i < 0 || i >= static_cast<S64>(INLINETEST_SONAR_SAMPLES)) continue;
      const int n = s_au8RawSonarData[i];
      sz += static_cast<size_t>(std::snprintf(pc + sz, INLINETEST_BUFFER_SIZE - sz, i == s64Index ? ">> %d << " : "%d, ", n));
    }
    std::snprintf(pc + sz, INLINETEST_BUFFER_SIZE - sz, "\n\r");
  } else {
    U8 u8Max = 0;
    for (U32 i = INLINETEST_NOISE_SAMPLES; i < INLINETEST_SONAR_SAMPLES; ++i) {
      if (s_au8RawSonarData[i] > u8Max) u8Max = s_au8RawSonarData[i];
    }
    std::snprintf(pc, INLINETEST_BUFFER_SIZE, "%d\n\r", u8Max);
  }
  st().eCurrentTest = TEST_SONAR_TUNING;
}

void T_INLINETEST_vHandleSonarTestKeys(U32 u32Key, BOOLEAN bPress) {
  if (!bPress) return;
  if (st().eTestControl == USER_TEST && u32Key == kMenuKey) {
    st().eTestResult = PASS;
    ++st().u8CurrentBeam;
    T_INLINETEST_vRunUserTest(TESTING_SONAR);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

const U8 *T_INLINETEST_pu8SonarSamplesForTest(void) { return s_au8RawSonarData; }
const U8 *T_INLINETEST_pu8NoiseSamplesForTest(void) { return s_au8RawNoiseData; }
