#include "factory/inlinetest_state.h"

#include <cstdio>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"

namespace {
INLINETEST_STATE initialState() {
  INLINETEST_STATE state{};
  state.eTestControl = PC_DRIVEN_TEST;
  state.eCurrentTest = WAITING_FOR_TEST;
  state.eTestResult = PENDING;
  std::snprintf(state.acStartingTest, sizeof state.acStartingTest, "%s", "Waiting for Test Command");
  return state;
}
INLINETEST_STATE s_state = initialState();
}  // namespace

INLINETEST_STATE *T_INLINETEST_pState(void) { return &s_state; }

void T_INLINETEST_vResetState(void) {
  L_MUTEX_LockWait(RES_INLINETEST);
  s_state = initialState();
  L_MUTEX_Unlock(RES_INLINETEST);
}
