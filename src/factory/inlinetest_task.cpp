// The factory test task and its line protocol on serial channel 0.
#include "factory/inlinetest_task.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factory/inlinetest_checks.h"
#include "factory/inlinetest_screen.h"
#include "factory/inlinetest_service.h"
#include "factory/inlinetest_sonar.h"
#include "factory/inlinetest_state.h"
#include "factory/inlinetest_tests.h"
#include "kernel/error.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "nmea/uart_task.h"
#include "platform/coproc.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "ui/startup/startup_state.h"
#include "view/view.h"

namespace {

enum RX_STATE : U32 { RX_WAIT_PREFIX = 1, RX_WAIT_COMMAND = 2, RX_WAIT_DATA = 3, RX_WAIT_CR = 4 };

struct COMMAND_ROW {
  TEST_FUNCTION *pFunction;
  U8 u8FunctionCode;
  BOOLEAN bHasData;
};

// The search order is the table order.
const COMMAND_ROW s_tLookupCommand[] = {
    {T_INLINETEST_bWriteDatabaseItem, 'w', TRUE},
    {T_INLINETEST_bReadDatabaseItem, 'r', TRUE},
    {T_INLINETEST_bClearUserInfo, 'c', FALSE},
    {T_INLINETEST_bReturnSoftwareVersion, 'v', FALSE},
    {T_INLINETEST_bResetGps, 'g', FALSE},
    {T_INLINETEST_bHandleScratchNVR, 'e', FALSE},
    {T_INLINETEST_bStopPing, 'S', FALSE},
    {T_INLINETEST_bExitTest, 'x', FALSE},
    {T_INLINETEST_bDisplayMsg, 'd', TRUE},
    {T_INLINETEST_bRunTest, 't', TRUE},
    {T_INLINETEST_bChecksumMaps, 'm', FALSE},
    {T_INLINETEST_bLinuxCommand, 'l', TRUE},
    {T_INLINETEST_bLinuxGPUCheck, 'p', FALSE},
    {T_INLINETEST_bCustomScreen, 'i', TRUE},
    {T_INLINETEST_bReadEfuse, 'f', TRUE},
};
constexpr U32 kCommands = sizeof s_tLookupCommand / sizeof s_tLookupCommand[0];
constexpr U32 kDataMax = INLINETEST_BUFFER_SIZE - 1;

// Slot 6 (index 5) holds the receive queue's semaphore while the task reads channel 0; its 0 ends the list.
SEMA s_wait_list[7] = {SEMA_MBOX_INLINETEST, SEMA_TEST_CONNECT, SEMA_USER_TEST, SEMA_TIMER_SONAR_TEST,
                       SEMA_QUEUE_MSSBCAST_RX, 0, 0};

BOOLEAN s_bInInlineTest = FALSE;
TIMER_INFO *s_ptUpdateTimer = nullptr;

// The receive context, kept between wakes.
RX_STATE s_eRxState = RX_WAIT_PREFIX;
U8 *s_pu8RxBuffer = nullptr;
U32 s_u32RxLength = 0;
U32 s_u32Command = kCommands;

GENERIC_MESSAGE s_shutdownMessage;
GENERIC_MESSAGE s_runSystemMessage;

// The entry's waits for other tasks end on the host after this long, so a unit without them still answers.
constexpr U64 kHostWaitLimitTicks = 60000;

// Sleeps until the condition holds or the limit passes; FALSE (and a log line) when it gave up.
template <typename Condition>
bool waitFor(Condition condition, TICKS sleepTicks, const char *pcWhat) {
  const U64 u64Start = L_CLOCK_qwGetTimeInTicks();
  while (!condition()) {
    if (L_CLOCK_qwGetTimeInTicks() - u64Start >= kHostWaitLimitTicks) {
      log_me("factory test: gave up waiting for %s", pcWhat);
      return false;
    }
    L_CLOCK_Sleep(sleepTicks);
  }
  return true;
}

bool keyExists(const char (&acKey)[5]) { return H_DATABASE_bFetch(FCID(acKey), nullptr, nullptr, nullptr); }

void releaseBuffer() {
  if (s_pu8RxBuffer != nullptr) H_MEMORY_vFree(s_pu8RxBuffer);
  s_pu8RxBuffer = nullptr;
  s_u32RxLength = 0;
  s_eRxState = RX_WAIT_PREFIX;
}

void processCommand() {
  s_tLookupCommand[s_u32Command].pFunction(s_pu8RxBuffer);
  if (s_pu8RxBuffer[0] != '\0') T_INLINETEST_vSendString(s_pu8RxBuffer);
  releaseBuffer();
}

// The first four characters name the key, first character in the lowest byte; FALSE for a shorter field.
bool keyOf(const U8 *pu8Data, FOURCHARID *pKey) {
  if (std::strlen(reinterpret_cast<const char *>(pu8Data)) < 4) return false;
  *pKey = static_cast<FOURCHARID>(pu8Data[0]) | static_cast<FOURCHARID>(pu8Data[1]) << 8 |
          static_cast<FOURCHARID>(pu8Data[2]) << 16 | static_cast<FOURCHARID>(pu8Data[3]) << 24;
  return true;
}

void reply(U8 *pu8Buffer, const char *pcText) {
  std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s", pcText);
}

void shutDownTask(MBOX mbox) {
  s_shutdownMessage.Cmd = CMD_ID_SHUTDOWN;
  L_MBOX_SendWaitTicks(mbox, &s_shutdownMessage, NORMAL_PRIORITY, SEMA_SONAR_SHUTDOWN, 1000);
}

void shutDownConflictingTasks() {
  waitFor([] { return keyExists("TSMG"); }, 1, "the sonar history task");
  for (MBOX mbox : {M_PING, M_PROCESS, M_HISTORY, M_MMC}) shutDownTask(mbox);
  // Holding these makes sure the chart task is inside none of them when it ends.
  const MUTEX aLocks[] = {RES_CHART_CACHE, RES_FS_FOP, RES_NAND_HDWR, RES_MMC_HDWR, RES_CHART_IMAGES, RES_DATABASE};
  for (MUTEX lock : aLocks) L_MUTEX_LockWait(lock);
  const ERC erc = L_TASK_Terminate(CHARTTASK);
  for (int i = 5; i >= 0; --i) L_MUTEX_Unlock(aLocks[i]);
  log_me("factory test: chart task ended (%d)", static_cast<int>(erc));
  s_runSystemMessage.Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_SendWaitTicks(M_ACCESSORY, &s_runSystemMessage, NORMAL_PRIORITY, SEMA_SONAR_SHUTDOWN, 1000);
  waitFor([] { return keyExists("TBAT"); }, 5, "the battery task");
}

void initDisplay() {
  if (!U_VIEW_bRegisterLayer(T_INLINETEST_vDrawTestLayer, IN_LINE_TEST_LAYER, USED_BY_NONE, 0, 0, TRUE, nullptr,
                             nullptr, nullptr)) {
    ERROR_error(__FILE__, __LINE__, "Unable to register IN_LINE_TEST_LAYER");
    U_RESET_vReset();
  }
  DB_DATA_TYPE view{};
  view.u32Val = IN_LINE_TEST_LAYER;
  H_DATABASE_bUpdateValue(FCID("CVEW"), view, P_TESTMODE);
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
}

void handleMailbox() {
  while (void *pvMsg = L_MBOX_Receive(M_INLINETEST)) {
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
    if (pHeader->Cmd == CMD_ID_KEY_CHANGE) {
      L_MUTEX_LockWait(RES_INLINETEST);
      T_INLINETEST_vHandleKeys(static_cast<const MSG_KEY_CHANGE *>(pvMsg));
      L_MUTEX_Unlock(RES_INLINETEST);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
    } else if (pHeader->Cmd == CMD_ID_RUN_SYSTEM) {
      if (H_DATABASE_u32ValidOr(FCID("CCST"), 0) == STATE_BURN_IN) {
        H_INLINETEST_bVerifyMapChecksums(H_INLINETEST_pcMapChecksumList());
      }
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

}  // namespace

void T_INLINETEST_vSendString(const U8 *pu8String) {
  for (const U8 *pu8 = pu8String; *pu8 != '\0'; ++pu8) L_QUEUE_PutWait(Q_TRANSMIT_UART0, pu8);
}

void T_INLINETEST_vGrabRecieveQueue(void) { s_wait_list[5] = SEMA_QUEUE_RX0; }
void T_INLINETEST_vReleaseRecieveQueue(void) { s_wait_list[5] = 0; }
TIMER_INFO *T_INLINETEST_ptUpdateTimer(void) { return s_ptUpdateTimer; }
void T_INLINETEST_vSetUpdateTimerForTest(TIMER_INFO *ptTimer) { s_ptUpdateTimer = ptTimer; }

void T_INLINETEST_vInit(void) {
  INLINETEST_STATE *pState = T_INLINETEST_pState();
  std::snprintf(pState->acStartingTest, INLINETEST_TEXT_SIZE, "%s", "Waiting for Test Command");
  if (H_DATABASE_bUpdateEverythingU32(FCID("TTST"), M_INLINETEST, P_TESTMODE, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Inline Test Task Maibox");
    U_RESET_vReset();
  }
  s_bInInlineTest = FALSE;
  pState->eCurrentTest = WAITING_FOR_TEST;
  L_MUTEX_LockWait(RES_INLINETEST);
  pState->acLastKeyAction[0] = '\0';
  pState->acPrevKeyAction[0] = '\0';
  L_MUTEX_Unlock(RES_INLINETEST);
  U_UART_bRegisterForChannel(0, '?', SEMA_TEST_CONNECT);
  s_ptUpdateTimer = L_TIMER_Allocate();
  if (s_ptUpdateTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "NO TIMERS");
    U_RESET_vReset();
  }
  T_INLINETEST_vLoadPassedTests();
}

void T_INLINETEST_vInitPCTest(void) {
  if (s_bInInlineTest) return;
  s_bInInlineTest = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE);
  waitFor([] { return H_COPROC_bCoprocessorReady() != FALSE; }, 100, "the sonar device");
  U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0xFFFE, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_DIAGNOSTIC);
  U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0x0001, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIAGNOSTIC);
  initDisplay();
  shutDownConflictingTasks();
  L_TASK_SetPriority(UARTTASK, 1);
  T_INLINETEST_pState()->eTestControl = PC_DRIVEN_TEST;
  U_UART_bRegisterForChannel(2, 0, static_cast<SEMA>(-1));
  U_UART_bRegisterForChannel(3, 0, static_cast<SEMA>(-1));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  T_INLINETEST_vGrabRecieveQueue();
  log_me("factory test: test state entered");
  T_INLINETEST_vSendText("#ACK\n\r");
}

void T_INLINETEST_vReceiveCharacter(U8 u8Char) {
  switch (s_eRxState) {
    case RX_WAIT_PREFIX:
      if (u8Char != '#') return;
      s_pu8RxBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(INLINETEST_BUFFER_SIZE));
      s_pu8RxBuffer[0] = '\0';
      s_u32RxLength = 0;
      s_eRxState = RX_WAIT_COMMAND;
      return;
    case RX_WAIT_COMMAND:
      for (s_u32Command = 0; s_u32Command < kCommands; ++s_u32Command) {
        if (s_tLookupCommand[s_u32Command].u8FunctionCode == u8Char) break;
      }
      if (s_u32Command == kCommands) {
        releaseBuffer();
        return;
      }
      s_eRxState = s_tLookupCommand[s_u32Command].bHasData ? RX_WAIT_DATA : RX_WAIT_CR;
      return;
    case RX_WAIT_DATA:
      if (u8Char == '\r' || u8Char == '\n' || s_u32RxLength >= kDataMax) {
        // A full buffer dispatches on the next character, which is lost.
        processCommand();
        return;
      }
      s_pu8RxBuffer[s_u32RxLength++] = u8Char;
      s_pu8RxBuffer[s_u32RxLength] = '\0';
      return;
    case RX_WAIT_CR:
      if (u8Char == '\r' || u8Char == '\n') {
        processCommand();
      } else {
        releaseBuffer();
      }
      return;
  }
  releaseBuffer();
}

BOOLEAN T_INLINETEST_bHandleRX(void) {
  // The receive queues hold 16-bit entries, the character in the low byte.
  U16 u16Entry = 0;
  while (L_QUEUE_Get(Q_RECEIVE_UART0, &u16Entry) == 0) T_INLINETEST_vReceiveCharacter(static_cast<U8>(u16Entry));
  return TRUE;
}

BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8 *pu8Buffer) {
  FOURCHARID key = 0;
  // A field shorter than key and separator has no value to read: nothing is written.
  if (std::strlen(reinterpret_cast<const char *>(pu8Buffer)) < 5 || !keyOf(pu8Buffer, &key)) {
    reply(pu8Buffer, "#NAK\n\r");
    return TRUE;
  }
  const U32 u32Value = static_cast<U32>(std::strtol(reinterpret_cast<const char *>(pu8Buffer) + 5, nullptr, 10));
  H_DATABASE_bUpdateValueU32(key, u32Value, P_TESTMODE);
  U32 u32Read = 0;
  if (H_DATABASE_bFetchU32(key, &u32Read, nullptr, nullptr) && u32Read == u32Value) {
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    reply(pu8Buffer, "#ACK\n\r");
  } else {
    reply(pu8Buffer, "#NAK\n\r");
  }
  return TRUE;
}

BOOLEAN T_INLINETEST_bReadDatabaseItem(U8 *pu8Buffer) {
  FOURCHARID key = 0;
  U32 u32Value = 0;
  if (keyOf(pu8Buffer, &key) && H_DATABASE_bFetchU32(key, &u32Value, nullptr, nullptr)) {
    std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_SIZE, "%d\n\r", static_cast<S32>(u32Value));
  } else {
    reply(pu8Buffer, "#NAK\n\r");
  }
  return TRUE;
}

BOOLEAN T_INLINETEST_bResetGps(U8 *pu8Buffer) {
  reply(pu8Buffer, "GPS Reset\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bStopPing(U8 *pu8Buffer) {
  (void)pu8Buffer;
  L_TIMER_Stop(s_ptUpdateTimer);
  return TRUE;
}

BOOLEAN T_INLINETEST_bExitTest(U8 *pu8Buffer) {
  pu8Buffer[0] = '\0';
  T_INLINETEST_vSendText("#ACK\n\r");
  log_me("factory test: exit");
  H_SHUTDOWN_vShutdown();
}

BOOLEAN T_INLINETEST_bCustomScreen(U8 *pu8Buffer) {
  (void)pu8Buffer;
  return TRUE;
}

BOOLEAN T_INLINETEST_bReadEfuse(U8 *pu8Buffer) {
  (void)pu8Buffer;
  return TRUE;
}

void T_INLINETEST_vMain(void) {
  T_INLINETEST_vInit();
  for (;;) {
    const ERC erc = L_SEMA_WaitMultiple(s_wait_list);
    switch (erc) {
      case SEMA_MBOX_INLINETEST: handleMailbox(); break;
      case SEMA_TEST_CONNECT: T_INLINETEST_vInitPCTest(); break;
      case SEMA_QUEUE_RX0: T_INLINETEST_bHandleRX(); break;
      case SEMA_TIMER_SONAR_TEST: T_INLINETEST_vHandleTimerTick(); break;
      default: break;
    }
  }
}
