// Fresh settings for the history tests: sound at 1,463 m/s, the first system palette, metres, no windows.
#pragma once
#include <functional>
#include <string>

#include "kernel/memory.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "sonar/history/history_task.h"
#include "sonar/history/color_table.h"
#include "sonar/history/windows.h"
#include "sonar/process/process.h"
#include "ui/keys/keyboard.h"
#include "util/convert.h"

inline void HISTORY_TEST_vFreshSettings() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  g_u32SpeedOfSoundInWater = 1463;
  T_N_HISTORY_vSet2DColorTable(PALETTE1);
  SonarViewInfo = SONAR_VIEW_INFO{};
  HISTORY_vResetRangeTrackingForTest();
  SonarViewInfo.unitsDepth = U_METRES;
}

// A setting as the task reads it (0xDEAD or -1 when missing).
inline U32 HISTORY_TEST_u32(const char (&acKey)[5]) {
  U32 u32 = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
  return u32;
}
inline float HISTORY_TEST_f(const char (&acKey)[5]) {
  float f = -1.0f;
  H_DATABASE_bFetchFloat(FCID(acKey), &f, nullptr, nullptr);
  return f;
}

// A key press handed to the history task as its loop hands it.
inline void HISTORY_TEST_vKey(U32 u32Key, U32 u32Count = 1, CURSOR_POSITION eDirection = CURSOR_ILLEGAL) {
  auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
  pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
  pMsg->key = u32Key;
  pMsg->state = KEY_DOWN;
  pMsg->count = u32Count;
  pMsg->cursor = eDirection;
  T_N_HISTORY_bHandleMessage(pMsg);
}

// The key click a call gave: "good", "bad", "goodbad" or "none".
inline std::string HISTORY_TEST_sClick(const std::function<void()> &fnDo) {
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  fnDo();
  std::string s;
  if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -lsSEMA_DONE) s += "good";
  if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -lsSEMA_DONE) s += "bad";
  return s.empty() ? "none" : s;
}
