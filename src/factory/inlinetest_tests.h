// The numbered factory tests of command "t", what keys and timer ticks do during them, and the on-unit sequence.
#pragma once
#include "factory/inlinetest_types.h"
#include "ui/keys/keyboard.h"

// "t": runs the test the data names; its reply is left in the buffer. Always TRUE.
BOOLEAN T_INLINETEST_bRunTest(U8 *pu8Buffer);
void T_INLINETEST_vRunTestsPassed(U8 *pu8Buffer);
void T_INLINETEST_vRunTestsFailed(U8 *pu8Buffer);
void T_INLINETEST_vRunNandMapTest(U8 *pu8Buffer, const char *pcHeader);
void T_INLINETEST_vRunEthernetTest(U8 *pu8Buffer, const char *pcResult);
// One step of the on-unit sequence, from the test given upward.
void T_INLINETEST_vRunUserTest(TEST_TYPE eTest);
// A pod test's result text to the host (no line end).
void T_INLINETEST_vMSSTestResults(U32 u32Result, U32 u32Position);

// The data field split at "," into at most 16 fields; the current test becomes the first. Entry 0 of the result
// is the first parameter; absent ones read 0 (NULL). Both write NULs into the buffer.
const S32 *scan_ints(U8 *pu8Buffer);
char *const *scan_strs(U8 *pu8Buffer);

// A pass of the current test: host-driven, 'STTP' gets its bit and no test is current; on-unit, the next test.
void T_INLINETEST_vRecordPass(void);
// The passed-tests mask from the store (0 when none), at the task's start.
void T_INLINETEST_vLoadPassedTests(void);
U32 T_INLINETEST_u32PassedTests(void);

// A key message (the caller holds RES_INLINETEST) and a tick of the update timer, by the current test.
void T_INLINETEST_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_INLINETEST_vHandleTimerTick(void);
