#include "sonar/history/scroll.h"

#include <atomic>

#include "kernel/error.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "settings/database.h"
#include "sonar/analysis/fishid.h"
#include "sonar/history/ring.h"
#include "sonar/history/total_update.h"
#include "sonar/history/windows.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/process/process.h"

namespace {
// Set by the processing task; the view and history tasks read or clear them.
std::atomic<BOOLEAN> s_bEndFill{FALSE};
std::atomic<BOOLEAN> s_bWaitEndFillDone{FALSE};
}  // namespace

BOOLEAN HISTORY_bEndFill(void) { return s_bEndFill; }
std::atomic<BOOLEAN> *HISTORY_pbWaitEndFillDone(void) { return &s_bWaitEndFillDone; }

void T_N_HISTORY_vSetReverseScroll(BOOLEAN bReverseScroll, BOOLEAN bEndFill) {
  const BOOLEAN bReverse = bReverseScroll ? TRUE : FALSE;
  if (bReverse != HISTORY_bRingsReversed()) {
    HISTORY_vSetRingsReversed(bReverse);
    S_FISHID_vSetReverseScroll(bReverse);
    T_N_PROCESS_vClearAllAccumulators();
    vTriggerAllTotalScreenUpdate();
  }
  if (bEndFill && !s_bEndFill) {
    T_N_HISTORY_vPrepareForPlayback();
    H_DATABASE_bUpdateValueU32(FCID("CTCU"), 0, P_NORMAL);
    s_bEndFill = TRUE;
  } else if (!bEndFill && s_bEndFill) {
    vTriggerAllTotalScreenUpdate();
    s_bEndFill = FALSE;
    s_bWaitEndFillDone = FALSE;
  }
}

void T_N_HISTORY_vLookupColumnPingTimeStamps(BOOLEAN bReverseScroll, U32 *pu32TimeStamps) {
  HistoryLock lock(RES_TSU);
  for (BEAM b = 0; b < 4; ++b) {
    const FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
    if (p == nullptr) {
      ERROR_error(__FILE__, __LINE__, "No TSUStore for Beam");
      U_RESET_vReset();
    }
    const U32 u32Column = bReverseScroll ? (p->u32NextFreeColumn + 1) % TSU_STORE_COLUMNS
                                         : (p->u32NextFreeColumn + TSU_STORE_COLUMNS - 1) % TSU_STORE_COLUMNS;
    pu32TimeStamps[b] = p->aTsuStore[u32Column].u32TimeStamp;
  }
}
