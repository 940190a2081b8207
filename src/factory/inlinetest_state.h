// The factory test's state that the test screen shows and the commands change. The test task owns it; the draw
// function reads it under RES_INLINETEST, and the task changes it under the same mutex or in single words.
#pragma once
#include "factory/inlinetest_params.h"
#include "factory/inlinetest_types.h"

typedef struct {
  TEST_CONTROL eTestControl;
  TEST_TYPE eCurrentTest;
  TEST_RESULT eTestResult;
  U32 u32DisplayValue;          // measured value, or the card slot of the card tests
  S32 s32DisplayNextColor;      // display test colour counter
  S32 s32backlightLevelCount;   // backlight test
  TESTING_KEY eCurrentKey;      // keypad test step
  U8 u8CurrentBeam;             // sonar tests' beam (row of aBeamOrder, entry of aBeamData)
  U8 u8CurrentSlot;
  V3_TEST_PARAMETERS testParams;
  SONAR_DISPLAY_DATA sonarCurrentDisplayData;
  char acStartingTest[INLINETEST_TEXT_SIZE];  // the status line
  char acLastKeyAction[INLINETEST_TEXT_SIZE];
  char acPrevKeyAction[INLINETEST_TEXT_SIZE];
} INLINETEST_STATE;

// The one state of the process.
INLINETEST_STATE *T_INLINETEST_pState(void);
// Back to the start: host-driven, no test, "Waiting for Test Command", empty key texts.
void T_INLINETEST_vResetState(void);
