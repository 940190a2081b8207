#include "accessory/acc_task.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

#include "accessory/acc_inventory.h"
#include "accessory/u_accessory.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "platform/idle.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr FOURCHARID kTAUX = FCID("TAUX"), kSVAC = FCID("SVAC"), kCCST = FCID("CCST"), kSLNG = FCID("SLNG");
constexpr U32 kStartupSweeps = 5;
constexpr U32 kStartupGapMs = 200;
constexpr U32 kSweepGapMs = 15000;
constexpr U32 kMissesBeforeOffline = 3;  // the fourth miss in a row
constexpr U32 kRepliesBeforeNoDriver = 3;
constexpr U32 kIdentRegisters = 14;
constexpr U32 kIdentReplyBytes = 36;
constexpr U32 kAttentionReplyBytes = 10;
constexpr U32 kPollBufferBytes = 256;

const ARRAY_OF_STRING_PTRS Accessory_connected = SAME22("Accessory {XXXXXX} Connected");
const ARRAY_OF_STRING_PTRS Accessory_Disconnected = SAME22("Accessory {XXXXXX} Disconnected");
const ARRAY_OF_STRING_PTRS Accessory_not_supported = SAME22("Accessory {XXXXXX} not supported. Update Unit Software.");
const ARRAY_OF_STRING_PTRS Accessory_Test = SAME22("Accessory Test");

struct STATE {
  UNIT_STATUS aUnits[ACC_FIRST_POLLED + 1] = {};
  TIMER_INFO *pTimer = nullptr;
  U32 u32StartupSweeps = 0;
  bool bPolling = false;
  bool bShutDown = false;
  bool bDiagnostic = false;
  BOOLEAN bSavedSvac = FALSE;
  bool bPollOutstanding = false;
  U32 u32Polled = 0;  // the address of the outstanding poll
  MBOX mboxBus = 0;
  bool bNoteLayer = false;
  U32 u32NoteShownMs = 0;
  U32 u32NoteClock = 0;
  bool bNoteClockRunning = false;
};
STATE s;
// The table and the notes are written by this task and by link drivers and read by the view task.
std::recursive_mutex s_mutex;
std::list<std::string> s_notes;

// Read by tests from their own thread.
std::atomic<U32> s_u32Sweeps{0};
std::atomic<bool> s_bSetUp{false};
std::atomic<bool> s_bPollingSeen{false};
MSG_SEND_2_ACCESSORY s_pollMsg;
U8 s_au8PollTx[kPollBufferBytes];
U8 s_au8PollRx[kPollBufferBytes];

FOURCHARID addressKey(char c0, char c1, U32 u32Address) {
  const char acKey[5] = {c0, c1, static_cast<char>('0' + u32Address / 10 % 10), static_cast<char>('0' + u32Address % 10), 0};
  return static_cast<U32>(static_cast<U8>(acKey[0])) | static_cast<U32>(static_cast<U8>(acKey[1])) << 8 |
         static_cast<U32>(static_cast<U8>(acKey[2])) << 16 | static_cast<U32>(static_cast<U8>(acKey[3])) << 24;
}

void initTable() {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  for (U32 i = 0; i <= ACC_FIRST_POLLED; ++i) {
    s.aUnits[i] = UNIT_STATUS{};
    s.aUnits[i].address = i;
    s.aUnits[i].unitStatus = CONNECT_STARTUP_OFFLINE;
  }
}

// The driver's mailbox under "XX" + address, stored in the entry; FALSE (and 0 stored) without one.
bool findDriver(UNIT_STATUS *pUnit) {
  U32 u32Mailbox = 0;
  BOOLEAN bValid = FALSE;
  const bool bFound = H_DATABASE_bFetchU32(addressKey('X', 'X', pUnit->address), &u32Mailbox, &bValid, nullptr) &&
                      bValid && u32Mailbox != 0;
  pUnit->mailbox = bFound ? static_cast<MBOX>(u32Mailbox) : 0;
  return bFound;
}

void saveIdentification(UNIT_STATUS *pUnit, const U8 *pu8Reply) {
  pUnit->unittype = U_ACCESSORY_vExtractRegister(pu8Reply, REG_UNIT_TYPE);
  pUnit->versionHardware = U_ACCESSORY_vExtractRegister(pu8Reply, REG_HARDWARE_VERSION);
  pUnit->versionSoftware = U_ACCESSORY_vExtractRegister(pu8Reply, REG_SOFTWARE_VERSION);
  std::memcpy(pUnit->nameASCII, pu8Reply + 3 + 2 * REG_ASCII_ID_START, ASCII_ID_LENGTH);
}

void sendUnitConnectStatus(const UNIT_STATUS &unit, BOOLEAN bState) {
  if (unit.mailbox != 0) {
    auto *pMsg = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pMsg->header.Cmd = CMD_ID_UNIT_FOUND;
    pMsg->state = bState;
    pMsg->unittype = unit.unittype;
    pMsg->versionHardware = unit.versionHardware;
    pMsg->versionSoftware = unit.versionSoftware;
    if (L_MBOX_Send(unit.mailbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
  }
  H_DATABASE_bUpdateEverythingBoolean(addressKey('A', 'C', unit.address), bState, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
  log_me("accessory %u %s", static_cast<unsigned>(unit.address), bState ? "online" : "offline");
}

void sendAttention(const UNIT_STATUS &unit, U16 u16Code) {
  if (unit.mailbox == 0) return;
  auto *pMsg = static_cast<MSG_ATTENTION *>(H_MEMORY_pvCalloc(1, sizeof(MSG_ATTENTION)));
  pMsg->header.Cmd = CMD_ID_ATTENTION;
  pMsg->accessory_code = u16Code;
  if (L_MBOX_Send(unit.mailbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
}

void poll(U32 u32Address) {
  const bool bOnline = s.aUnits[u32Address].unitStatus == CONNECT_ONLINE;
  s_pollMsg = MSG_SEND_2_ACCESSORY{};
  s_au8PollTx[0] = static_cast<U8>(u32Address);
  s_au8PollTx[1] = 3;
  s_au8PollTx[2] = 0;
  s_au8PollTx[3] = bOnline ? REG_ATTENTION : REG_UNIT_TYPE;
  s_au8PollTx[4] = 0;
  s_au8PollTx[5] = bOnline ? 1 : kIdentRegisters;
  s_pollMsg.header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  s_pollMsg.pu8Transmit = s_au8PollTx;
  s_pollMsg.u32TxCount = ACC_READ_REQUEST_BYTES;
  s_pollMsg.pu8Receive = s_au8PollRx;
  s_pollMsg.u32RxCount = bOnline ? kAttentionReplyBytes : kIdentReplyBytes;
  s_pollMsg.error = ERROR_NO_ERROR;
  s_pollMsg.replyMailbox = M_ACC_REPLY;
  s_pollMsg.private1 = bOnline ? MESSAGE_ATTENTION_POLL : MESSAGE_ONLINE_POLL;
  s.u32Polled = u32Address;
  s.bPollOutstanding = true;
  if (s.mboxBus == 0) s.mboxBus = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  if (L_MBOX_Send(s.mboxBus, &s_pollMsg, LOW_PRIORITY, 0) != lsSUCCESS) {
    log_me("accessory poll of %u not sent", static_cast<unsigned>(u32Address));
    s.bPollOutstanding = false;
  }
}

void failedPoll(UNIT_STATUS *pUnit, bool bIdentification) {
  if (!bIdentification) {
    if (++pUnit->u32OfflineCount > kMissesBeforeOffline) {
      pUnit->unitStatus = CONNECT_OFFLINE;
      sendUnitConnectStatus(*pUnit, FALSE);
      T_ACC_vAddMessage(MESSAGE_OFFLINE, pUnit->address);
    }
    return;
  }
  switch (pUnit->unitStatus) {
    case CONNECT_STARTUP_OFFLINE:
    case CONNECT_STARTUP_ONLINE_NO_DRIVER:
      ++pUnit->u32OfflineCount;
      pUnit->u32NoDriverCount = 0;
      if (pUnit->u32OfflineCount > kMissesBeforeOffline) pUnit->unitStatus = CONNECT_OFFLINE;
      break;
    case CONNECT_NO_DRIVER:
      ++pUnit->u32OfflineCount;
      pUnit->u32NoDriverCount = 0;
      if (pUnit->u32OfflineCount > kMissesBeforeOffline) {
        T_ACC_vAddMessage(MESSAGE_OFFLINE, pUnit->address);
        pUnit->unitStatus = CONNECT_OFFLINE;
      }
      break;
    default:  // offline stays offline; a unit behind the link box is left to its driver
      break;
  }
}

void goodIdentification(UNIT_STATUS *pUnit, const U8 *pu8Reply) {
  switch (pUnit->unitStatus) {
    case CONNECT_STARTUP_OFFLINE:
      pUnit->u32OfflineCount = 0;
      if (findDriver(pUnit)) {
        pUnit->u32NoDriverCount = 0;
        saveIdentification(pUnit, pu8Reply);
        pUnit->unitStatus = CONNECT_ONLINE;
        sendUnitConnectStatus(*pUnit, TRUE);
      } else {
        pUnit->u32NoDriverCount = 1;
        pUnit->unitStatus = CONNECT_STARTUP_ONLINE_NO_DRIVER;
      }
      break;
    case CONNECT_STARTUP_ONLINE_NO_DRIVER:
      pUnit->u32OfflineCount = 0;
      saveIdentification(pUnit, pu8Reply);
      if (findDriver(pUnit)) {
        pUnit->u32NoDriverCount = 0;
        pUnit->unitStatus = CONNECT_ONLINE;
        sendUnitConnectStatus(*pUnit, TRUE);
      } else if (++pUnit->u32NoDriverCount > kRepliesBeforeNoDriver) {
        T_ACC_vAddMessage(MESSAGE_NO_DRIVER, pUnit->address);
        pUnit->unitStatus = CONNECT_NO_DRIVER;
      }
      break;
    case CONNECT_NO_DRIVER:
      pUnit->u32OfflineCount = 0;
      break;
    case CONNECT_OFFLINE:
      pUnit->u32OfflineCount = 0;
      saveIdentification(pUnit, pu8Reply);
      if (findDriver(pUnit)) {
        pUnit->unitStatus = CONNECT_ONLINE;
        sendUnitConnectStatus(*pUnit, TRUE);
        T_ACC_vAddMessage(MESSAGE_ONLINE, pUnit->address);
      } else {
        T_ACC_vAddMessage(MESSAGE_NO_DRIVER, pUnit->address);
        pUnit->unitStatus = CONNECT_NO_DRIVER;
      }
      break;
    default:
      break;
  }
}

void handleReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg != &s_pollMsg) {
    log_me("accessory task: a reply that is not its poll dropped");
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  s.bPollOutstanding = false;
  if (s.bShutDown) return;
  const U32 u32Address = s.u32Polled;
  const bool bAnswered = pMsg->error == ERROR_NO_ERROR;
  const bool bException = bAnswered && (s_au8PollRx[1] & 0x80) != 0;
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    UNIT_STATUS *pUnit = &s.aUnits[u32Address];
    if (pMsg->private1 == MESSAGE_ATTENTION_POLL) {
      if (!bAnswered) {
        failedPoll(pUnit, false);
      } else {
        // An exception still shows the unit is there, but its bytes hold no attention word.
        pUnit->u32OfflineCount = 0;
        const U16 u16Code = bException ? 0 : U_ACCESSORY_vExtractRegister(s_au8PollRx, 0);
        if (u16Code != 0) sendAttention(*pUnit, u16Code);
      }
    } else {
      // An exception frame carries no identification: it counts as a failed poll.
      if (!bAnswered || bException) {
        failedPoll(pUnit, true);
      } else {
        goodIdentification(pUnit, s_au8PollRx);
      }
    }
  }
  if (u32Address > 1) {
    poll(u32Address - 1);
  } else if (s.bPolling) {
    const bool bStartup = s.u32StartupSweeps > 0;
    if (bStartup) --s.u32StartupSweeps;
    L_TIMER_Start(s.pTimer, bStartup ? kStartupGapMs : kSweepGapMs, 0, SEMA_TIMER_ACC);
  }
  if (u32Address == 1) ++s_u32Sweeps;
}

void startPolling() {
  if (s.bPolling) return;
  s.bPolling = true;
  s.u32StartupSweeps = kStartupSweeps;
  L_TIMER_Start(s.pTimer, kStartupGapMs, 0, SEMA_TIMER_ACC);
  s_bPollingSeen = true;
  H_ACCPOWER_vPowerOn();
}

void stopPolling() {
  s.bPolling = false;
  s_bPollingSeen = false;
  L_TIMER_Stop(s.pTimer);
  L_SEMA_SetPending(SEMA_TIMER_ACC);
  H_ACCPOWER_vPowerOff();
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (pMsg->FourCharId == kCCST) {
    if (pMsg->dbValue.u32Val == STATE_PC_CONNECT) {
      if (s.bPolling) stopPolling();
    } else {
      startPolling();
    }
  } else if (pMsg->FourCharId == kSLNG) {
    ACC_INVENTORY_vSort();
  }
}

void run() {
  U32 u32State = 0;
  H_DATABASE_bFetchU32(kCCST, &u32State, nullptr, nullptr);
  if (u32State == STATE_DIAGNOSTIC) {
    s.bDiagnostic = true;
    H_DATABASE_bFetchBoolean(kSVAC, &s.bSavedSvac, nullptr, nullptr);
    H_DATABASE_bUpdateValueBoolean(kSVAC, TRUE, P_NORMAL);
  }
  ACC_INVENTORY_vAddAllSupported();
  H_DATABASE_bRegisterForDataWithConditions(kCCST, M_ACCESSORY, TRUE, FALSE, FALSE);
  if (u32State != STATE_PC_CONNECT) startPolling();
}

void shutDown() {
  L_TIMER_Stop(s.pTimer);
  L_SEMA_SetPending(SEMA_TIMER_ACC);
  s.bPolling = false;
  s_bPollingSeen = false;
  if (s.bDiagnostic) H_DATABASE_bUpdateValueBoolean(kSVAC, s.bSavedSvac, P_NORMAL);
  H_ACCPOWER_vPowerOff();
  s.bShutDown = true;
}

void setUp(bool bViews) {
  s_bSetUp = false;
  s = STATE{};
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    s_notes.clear();
  }
  if (H_DATABASE_bUpdateEverythingU32(kTAUX, M_ACCESSORY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Accessory Communications Task Maibox");
    U_RESET_vReset();
  }
  s.pTimer = L_TIMER_Allocate();
  if (s.pTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "NO TIMER");
    U_RESET_vReset();
  }
  initTable();
  H_ACCPOWER_vPowerOn();
  L_MBOX_DefineSema(M_ACC_REPLY, SEMA_ACC_REPLY);
  DB_DATA_TYPE svac{};
  svac.u32Val = FALSE;
  const DB_ATTRIBUTES svacAttributes = {D_UNKNOWN, Accessory_Test, DB_NO_TIMEOUT};
  H_DATABASE_vReadOrSetDefault(kSVAC, &svac, P_NORMAL, &svacAttributes);
  if (bViews) ACC_INVENTORY_vRegisterView();
  ACC_INVENTORY_vBuild(false);
  H_DATABASE_bRegisterForDataWithConditions(kSLNG, M_ACCESSORY, TRUE, FALSE, FALSE);
  s_bSetUp = true;
}

// Replaces "{...}" with the unit's name, up to 12 characters.
std::string noteText(ACC_NOTE_KIND eKind, const char *pcName) {
  const ARRAY_OF_STRING_PTRS &text = eKind == MESSAGE_ONLINE    ? Accessory_connected
                                     : eKind == MESSAGE_OFFLINE ? Accessory_Disconnected
                                                                : Accessory_not_supported;
  std::string sText = text[nCurrentLanguage()];
  const size_t szOpen = sText.find('{');
  const size_t szClose = sText.find('}', szOpen == std::string::npos ? 0 : szOpen);
  if (szOpen != std::string::npos && szClose != std::string::npos) {
    sText.replace(szOpen, szClose - szOpen + 1, std::string(pcName, strnlen(pcName, ASCII_ID_LENGTH)));
  }
  if (sText.size() >= ACC_NOTE_CHARS) sText.resize(ACC_NOTE_CHARS - 1);
  return sText;
}

}  // namespace

void T_ACC_vAddMessage(ACC_NOTE_KIND eKind, U32 u32Address) {
  if (u32Address < 1 || u32Address > ACC_FIRST_POLLED) return;
  bool bRegister = false;
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    s_notes.push_back(noteText(eKind, s.aUnits[u32Address].nameASCII));
    bRegister = !s.bNoteLayer;
    s.bNoteLayer = true;
  }
  if (bRegister) {
    U_VIEW_bRegisterLayer(T_ACC_vDrawNote, ACCESSORY_COMM_NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ACC_vDrawNote(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  std::string sText;
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (s_notes.empty()) {
      s.bNoteClockRunning = false;
      return;
    }
    // The time a note has been drawn adds up from one draw to the next.
    if (s.bNoteClockRunning) {
      s.u32NoteShownMs += L_TIMER_GetElapsed(&s.u32NoteClock);
    } else {
      L_TIMER_GetElapsed(&s.u32NoteClock);
      s.u32NoteShownMs = 0;
      s.bNoteClockRunning = true;
    }
    if (s.u32NoteShownMs >= ACC_NOTE_SHOWN_MS) {
      s_notes.pop_front();
      s.bNoteClockRunning = false;
      return;
    }
    sText = s_notes.front();
  }
  const S32 s32Width = pWindow->drawWindow.s32ClipRight - pWindow->drawWindow.s32ClipLeft + 1;
  U_DIALOG_vDrawDialog(pBitmap, sText.c_str(), std_16x17_font_def_ptr, 0, static_cast<U16>(std::max(s32Width - 190, 40)),
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

std::string T_ACC_sFirstNoteForTest(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  return s_notes.empty() ? std::string() : s_notes.front();
}

U32 T_ACC_u32NotesForTest(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  return static_cast<U32>(s_notes.size());
}

void T_ACC_vAddGatewayAccessory(BOOLEAN bOnOffLine, const char *acAccName, U32 u32Index) {
  if (u32Index < 1 || u32Index > ACC_FIRST_POLLED) {
    log_me("accessory behind the link at address %u refused", static_cast<unsigned>(u32Index));
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    UNIT_STATUS *pUnit = &s.aUnits[u32Index];
    if (bOnOffLine) {
      pUnit->unitStatus = CONNECT_GATEWAY;
      std::memset(pUnit->nameASCII, 0, sizeof(pUnit->nameASCII));
      if (acAccName != nullptr) std::strncpy(pUnit->nameASCII, acAccName, ASCII_ID_LENGTH);
    } else {
      pUnit->unitStatus = CONNECT_OFFLINE;
    }
  }
  T_ACC_vAddMessage(bOnOffLine ? MESSAGE_ONLINE : MESSAGE_OFFLINE, u32Index);
}

UNIT_STATUS T_ACC_GetUnitStatus(U32 u32Address) {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  if (u32Address < 1 || u32Address > ACC_FIRST_POLLED) return UNIT_STATUS{};
  return s.aUnits[u32Address];
}

void T_ACC_vHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SEND_2_ACCESSORY) {
    handleReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
    return;  // the poll message is this task's own
  }
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN: shutDown(); break;
    case CMD_ID_NEW_DATA:
      if (!s.bShutDown) handleNewData(static_cast<MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS: ACC_INVENTORY_vBuild(true); break;
    case CMD_ID_RUN_SYSTEM: run(); break;
    case CMD_ID_UNIT_RESET: {
      const U32 u32Address = static_cast<MSG_UNIT_RESET *>(pvMsg)->unitID;
      if (u32Address >= 1 && u32Address <= ACC_FIRST_POLLED) {
        T_ACC_vAddMessage(MESSAGE_OFFLINE, u32Address);
        std::lock_guard<std::recursive_mutex> lock(s_mutex);
        s.aUnits[u32Address].unitStatus = CONNECT_OFFLINE;
      } else {
        log_me("accessory reset notice for address %u ignored", static_cast<unsigned>(u32Address));
      }
      break;
    }
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_ACC_vHandleTimer(void) {
  // A sweep still running when the timer fires would put a second poll on the bus.
  if (s.bShutDown || !s.bPolling || s.bPollOutstanding) return;
  poll(ACC_FIRST_POLLED);
}

BOOLEAN T_ACC_bRunningForTest(void) { return s_bSetUp ? TRUE : FALSE; }
BOOLEAN T_ACC_bPollingForTest(void) { return s_bPollingSeen ? TRUE : FALSE; }
U32 T_ACC_u32SweepsForTest(void) { return s_u32Sweeps.load(); }
U32 T_ACC_u32MsToNextSweepForTest(void) { return L_TIMER_GetRemaining(s.pTimer); }

void T_ACC_vMain(void) {
  setUp(true);
  static const SEMA kWaitList[] = {SEMA_MBOX_ACC, SEMA_TIMER_ACC, SEMA_ACC_REPLY, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_ACC) T_ACC_vHandleTimer();
    while (void *pvMsg = L_MBOX_Receive(M_ACC_REPLY)) T_ACC_vHandleMessage(pvMsg);
    while (void *pvMsg = L_MBOX_Receive(M_ACCESSORY)) T_ACC_vHandleMessage(pvMsg);
  }
}
