// The factory test task: sleeps until a test host sends "?" on serial channel 0, then takes the unit into the
// in-line test state and serves the host's "#" line protocol there.
#pragma once
#include "factory/inlinetest_types.h"
#include "kernel/timer.h"

void T_INLINETEST_vMain(void);

// Puts the string (without its NUL) into serial channel 0's transmit queue, waiting while it is full.
void T_INLINETEST_vSendString(const U8 *pu8String);
inline void T_INLINETEST_vSendText(const char *pcText) {
  T_INLINETEST_vSendString(reinterpret_cast<const U8 *>(pcText));
}
// Serial channel 0's receive queue in the task's wait list, or out of it.
void T_INLINETEST_vGrabRecieveQueue(void);
void T_INLINETEST_vReleaseRecieveQueue(void);
// The task's update timer (NULL before the task's start).
TIMER_INFO *T_INLINETEST_ptUpdateTimer(void);

// Start of the task, the entry into the test state and one pass of the receiver (all run in the task).
void T_INLINETEST_vInit(void);
void T_INLINETEST_vInitPCTest(void);
BOOLEAN T_INLINETEST_bHandleRX(void);
// One received character through the receive state.
void T_INLINETEST_vReceiveCharacter(U8 u8Char);

// The protocol's own handlers (each a TEST_FUNCTION).
BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bReadDatabaseItem(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bResetGps(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bStopPing(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bExitTest(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bCustomScreen(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bReadEfuse(U8 *pu8Buffer);

// Tests: the task's update timer for a test that runs the handlers without the task.
void T_INLINETEST_vSetUpdateTimerForTest(TIMER_INFO *ptTimer);
