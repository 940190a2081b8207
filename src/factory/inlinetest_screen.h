// The factory test's screen: one full-screen layer (IN_LINE_TEST_LAYER) that shows the prompt, measurement or
// status of the test in progress on a white page.
#pragma once
#include "draw/bitmap.h"
#include "view/view.h"

// The layer's draw function (the window is not used); holds RES_INLINETEST for its whole run.
void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// Parts of the draw function; the caller holds RES_INLINETEST.
void T_INLINETEST_vDisplayMMC_TestResults(BITMAP *pBitmap);
void T_INLINETEST_vDisplayKeypad_TestResults(BITMAP *pBitmap);
void T_INLINETEST_vDrawDisplayTestScreen(BITMAP *pBitmap);
void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pcText);
void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pcPrompt, const char *pcLastKey,
                                  const char *pcPrevKey);
// One of the sonar page's eight lines (1 at the top).
void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pcText, U32 u32Line);
