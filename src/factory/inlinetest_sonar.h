// The sonar beam test (test 7) and the sonar tuning test (test 21): single pings through the coprocessor without
// the sonar tasks.
#pragma once
#include "factory/inlinetest_types.h"
#include "sonar/coproc_tx.h"

constexpr U32 INLINETEST_SONAR_SAMPLES = 4096;
constexpr U32 INLINETEST_NOISE_SAMPLES = 50;
constexpr U32 INLINETEST_SAMPLE_PERIOD_US = 26;

// One ping of the coprocessor beam with the limits of the current beam's row; fills both sample buffers.
void T_INLINETEST_vPingForSonarTestData(BEAM beam);
// Test 7 and test 21 (the buffer holds the data field, the reply is left there).
void T_INLINETEST_vStartSonarTest(U8 *pu8Buffer);
void T_INLINETEST_vRunSonarTuneTest(U8 *pu8Buffer);
// A tick of test 7: ping, then check or report.
void T_INLINETEST_HandleTestSonarBeam(void);
void T_INLINETEST_vCheckSonarTestResults(void);
// A key press during test 7.
void T_INLINETEST_vHandleSonarTestKeys(U32 u32Key, BOOLEAN bPress);

// Tests: the last ping's sample buffers.
const U8 *T_INLINETEST_pu8SonarSamplesForTest(void);
const U8 *T_INLINETEST_pu8NoiseSamplesForTest(void);
