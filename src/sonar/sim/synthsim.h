// The sonar simulator: plays the recorded file pair "SONARSIM/200_83.IDX" (big-endian 32-bit offsets) and
// "SONARSIM/200_83.SON" (big-endian ping records) of the data directory in a loop, one recorded ping per call,
// stamped with the live position; called without a descriptor it answers the depth of a built-in profile that
// repeats every 144 seconds.
#pragma once
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"

constexpr U32 SYNTHSIM_MAX_SAMPLES = 55000;
constexpr U32 SYNTHSIM_RECORD_HEADER = 23;  // bytes before the samples of a record
constexpr U32 SYNTHSIM_PROFILE_COUNTS = 7200;

// With a descriptor: fills it with the next recorded ping and returns 0; fills nothing when the files cannot be
// opened or no record reads. Without: advances the profile clock and returns the depth in metres.
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pPing);
// The profile's depth (metres) at a ping count 0-7200.
float S_SYNTHSIM_fProfileDepth(U32 u32Count);

// Tests: files closed and the profile clock at count 0 from now; the count itself.
void S_SYNTHSIM_vResetForTest(void);
void S_SYNTHSIM_vSetCounterForTest(U32 u32Count);
U32 S_SYNTHSIM_u32CounterForTest(void);
