// The accessory bus task and its frame codec.
#include "accessory/acc_comm.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "accessory/u_accessory.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nmea/uart_task.h"
#include "platform/devices.h"
#include "settings/database.h"
#include "util/hex.h"

namespace {

constexpr U8 kChannel = 1;
constexpr TICKS kReplyTicks = 40;  // between deliveries of characters
constexpr TICKS kGapTicks = 5;     // after every result but a time-out

int s_nFd = -1;
char s_acTransmit[ACC_COMM_FRAME_CHARS];
ACC_COMM_RECEIVER s_tReceiver = {RECEIVING_HEADER, {}, 0, 0, 0, 0, false, ERROR_NO_ERROR};
std::atomic<bool> s_bRunning{false};
std::atomic<U32> s_u32Transactions{0};

int hexValue(U8 u8Char) {
  if (u8Char >= '0' && u8Char <= '9') return u8Char - '0';
  if (u8Char >= 'A' && u8Char <= 'F') return u8Char - 'A' + 10;
  if (u8Char >= 'a' && u8Char <= 'f') return u8Char - 'a' + 10;
  return -1;
}

void store(ACC_COMM_RECEIVER *pRx, U8 u8Char) {
  if (pRx->u32Count >= sizeof(pRx->acBuffer)) {  // cannot happen within the frame's bounds; drop the frame
    pRx->state = RECEIVING_HEADER;
    return;
  }
  pRx->acBuffer[pRx->u32Count++] = static_cast<char>(u8Char);
}

[[noreturn]] void fatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

void setUpPort(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TACC"), static_cast<U32>(M_ACC_COMM), P_NORMAL, D_MAILBOX, nullptr,
                                      DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the Accessory Communications Task Maibox");
  }
  U_UART_bAllocateChannel(kChannel);
  char acDevice[] = "/dev/ttyS0";
  acDevice[sizeof(acDevice) - 2] += 1;
  if (s_nFd >= 0) close(s_nFd);  // a restarted task opens the port anew
  s_nFd = PLATFORM_ptSerial()->nOpen(kChannel, acDevice, false);
  if (s_nFd < 0) fatal("No Accessory port");
  struct termios tSettings {};
  if (tcgetattr(s_nFd, &tSettings) == 0) {
    tSettings.c_iflag = 0;
    tSettings.c_oflag = 0;
    tSettings.c_lflag = 0;
    tSettings.c_cflag = (tSettings.c_cflag & CBAUD) | CS8 | CREAD | CLOCAL;
    cfsetispeed(&tSettings, B115200);
    cfsetospeed(&tSettings, B115200);
    tcsetattr(s_nFd, TCSANOW, &tSettings);
  }
  U8 u8Drive = 1;
  if (PLATFORM_ptSerial()->nBusDrive(s_nFd, &u8Drive) < 0) fatal("t_acc_comm error on ioctl");
}

void reply(MSG_SEND_2_ACCESSORY *pMsg) {
  s_u32Transactions.fetch_add(1);
  L_MBOX_Send(pMsg->replyMailbox, pMsg, NORMAL_PRIORITY, 0);
}

// One request: sent, answered, returned. FALSE when it ended in a time-out (no gap follows).
bool transact(MSG_SEND_2_ACCESSORY *pMsg) {
  // The reply may overwrite the request, and with it the address it is judged against.
  const U8 u8Address = pMsg->u32TxCount > 0 ? pMsg->pu8Transmit[0] : 0;
  const U32 u32Chars = ACC_COMM_u32FormatFrame(pMsg->pu8Transmit, pMsg->u32TxCount, s_acTransmit);
  (void)PLATFORM_ptSerial()->nWrite(s_nFd, s_acTransmit, u32Chars);
  for (;;) {
    if (L_SEMA_WaitTicks(SEMA_QUEUE_RX1, kReplyTicks) != 0) {
      pMsg->error = ERROR_TIMEOUT;
      reply(pMsg);
      return false;
    }
    s_tReceiver.bComplete = false;
    U16 u16Entry = 0;
    while (L_QUEUE_Get(Q_RECEIVE_UART1, &u16Entry) == 0) {
      ACC_COMM_vReceive(&s_tReceiver, static_cast<U8>(u16Entry & 0xFF));
    }
    if (!s_tReceiver.bComplete) continue;
    if (ACC_COMM_eJudge(&s_tReceiver, u8Address, pMsg) == ACC_COMM_LISTEN) continue;
    reply(pMsg);
    return true;
  }
}

}  // namespace

void ACC_COMM_vResetReceiver(ACC_COMM_RECEIVER *pRx) {
  std::memset(pRx, 0, sizeof(*pRx));
  pRx->state = RECEIVING_HEADER;
  pRx->error = ERROR_NO_ERROR;
}

void ACC_COMM_vReceive(ACC_COMM_RECEIVER *pRx, U8 u8Char) {
  if (u8Char == ':') {
    pRx->u32Count = 0;
    pRx->state = RECEIVING_UNIT_ID_1;
    return;
  }
  const int nDigit = hexValue(u8Char);
  if (pRx->state == RECEIVING_HEADER) return;
  if (pRx->state < RECEIVING_HEADER || pRx->state > RECEIVING_TRAILER_2) {
    if (nDigit >= 0) {
      pRx->error = ERROR_INTERNAL_ERROR;
      pRx->bComplete = true;
    }
    pRx->state = RECEIVING_HEADER;
    return;
  }
  if (pRx->state == RECEIVING_TRAILER_1) {
    if (u8Char == '\r') {
      store(pRx, u8Char);
      if (pRx->state == RECEIVING_TRAILER_1) pRx->state = RECEIVING_TRAILER_2;
    } else {
      pRx->state = RECEIVING_HEADER;
    }
    return;
  }
  if (pRx->state == RECEIVING_TRAILER_2) {
    if (u8Char == '\n') {
      pRx->error = ERROR_NO_ERROR;
      pRx->bComplete = true;
    }
    pRx->state = RECEIVING_HEADER;
    return;
  }
  if (nDigit < 0) {  // CR, LF or anything else inside the frame drops it
    pRx->state = RECEIVING_HEADER;
    return;
  }
  const int nState = pRx->state;
  store(pRx, u8Char);
  if (pRx->state == RECEIVING_HEADER) return;
  const U32 u32Digit = static_cast<U32>(nDigit);
  switch (nState) {
    case RECEIVING_UNIT_ID_1:
      pRx->u32Unit = u32Digit;
      pRx->state = RECEIVING_UNIT_ID_2;
      break;
    case RECEIVING_UNIT_ID_2:
      pRx->u32Unit = pRx->u32Unit * 16 + u32Digit;
      pRx->state = RECEIVING_RESPONSE_CODE_1;
      break;
    case RECEIVING_RESPONSE_CODE_1:
      pRx->u32Code = u32Digit;
      pRx->state = RECEIVING_RESPONSE_CODE_2;
      break;
    case RECEIVING_RESPONSE_CODE_2:
      pRx->u32Code = (pRx->u32Code * 16 + u32Digit) & 0xFF;
      if (pRx->u32Code == 3) {
        pRx->state = RECEIVING_REGISTER_COUNT_1;
      } else if (pRx->u32Code == 16) {
        pRx->u32Expected = 8;
        pRx->state = RECEIVING_DATA;
      } else if ((pRx->u32Code & 0x80) != 0) {
        pRx->u32Expected = 2;
        pRx->state = RECEIVING_DATA;
      } else {
        pRx->state = RECEIVING_HEADER;
      }
      break;
    case RECEIVING_REGISTER_COUNT_1:
      pRx->u32Expected = u32Digit;
      pRx->state = RECEIVING_REGISTER_COUNT_2;
      break;
    case RECEIVING_REGISTER_COUNT_2:
      pRx->u32Expected = (pRx->u32Expected * 16 + u32Digit) * 2;
      pRx->state = pRx->u32Expected >= 1 && pRx->u32Expected <= 500 ? RECEIVING_DATA : RECEIVING_HEADER;
      break;
    case RECEIVING_DATA:
      if (--pRx->u32Expected == 0) pRx->state = RECEIVING_LRC_1;
      break;
    case RECEIVING_LRC_1:
      pRx->state = RECEIVING_LRC_2;
      break;
    case RECEIVING_LRC_2:
      pRx->state = RECEIVING_TRAILER_1;
      break;
    default:
      break;
  }
}

ACC_COMM_VERDICT ACC_COMM_eJudge(const ACC_COMM_RECEIVER *pRx, U8 u8Address, MSG_SEND_2_ACCESSORY *pMsg) {
  if (pRx->error != ERROR_NO_ERROR) {
    pMsg->error = pRx->error;
    return ACC_COMM_RETURN;
  }
  U32 u32Chars = 0;
  while (u32Chars < pRx->u32Count && pRx->acBuffer[u32Chars] != '\r') ++u32Chars;
  const U32 u32Bytes = u32Chars / 2;
  if (u32Bytes > pMsg->u32RxCount) {
    pMsg->error = ERROR_OVERRUN_ON_CONVERT;
    return ACC_COMM_RETURN;
  }
  U_HEX_v2Hex(pRx->acBuffer, pMsg->pu8Receive, u32Bytes);
  if (u32Bytes == 0 || pMsg->pu8Receive[0] == 0 || pMsg->pu8Receive[0] != u8Address) {
    pMsg->error = ERROR_BAD_ID;
    return ACC_COMM_LISTEN;
  }
  pMsg->error = (U_ACCESSORY_u32CalculateLRC(pMsg->pu8Receive, u32Bytes) & 0xFF) == 0 ? ERROR_NO_ERROR : ERROR_LRC;
  return ACC_COMM_RETURN;
}

U32 ACC_COMM_u32FormatFrame(const U8 *pu8Bytes, U32 u32Count, char *pcFrame) {
  if (u32Count > ACC_COMM_MAX_REQUEST) {
    log_me("accessory request of %u bytes cut to %u", static_cast<unsigned>(u32Count),
           static_cast<unsigned>(ACC_COMM_MAX_REQUEST));
    u32Count = ACC_COMM_MAX_REQUEST;
  }
  U32 u32Chars = 0;
  pcFrame[u32Chars++] = ':';
  U_HEX_v2ASCII(pu8Bytes, pcFrame + u32Chars, u32Count);
  u32Chars += 2 * u32Count;
  const U8 u8Lrc = static_cast<U8>(U_ACCESSORY_u32CalculateLRC(pu8Bytes, u32Count) & 0xFF);
  U_HEX_v2ASCII(&u8Lrc, pcFrame + u32Chars, 1);
  u32Chars += 2;
  pcFrame[u32Chars++] = '\r';
  pcFrame[u32Chars++] = '\n';
  return u32Chars;
}

void T_ACC_COMM_vMain(void) {
  s_bRunning = false;
  L_MBOX_DefineSema(M_ACC_COMM, SEMA_MBOX_ACC_COMM);
  setUpPort();
  s_bRunning = true;
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_ACC_COMM);
    while (void *pvMsg = L_MBOX_Receive(M_ACC_COMM)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
      if (pHeader->Cmd == CMD_ID_SEND_2_ACCESSORY) {
        if (transact(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg))) L_CLOCK_Sleep(kGapTicks);
      } else {
        if (pHeader->Cmd == CMD_ID_SHUTDOWN) U_UART_bReleaseChannel(kChannel, FALSE);
        H_MEMORY_vDumpMail(pvMsg);
      }
    }
  }
}

BOOLEAN T_ACC_COMM_bRunningForTest(void) { return s_bRunning ? TRUE : FALSE; }
U32 T_ACC_COMM_u32TransactionsForTest(void) { return s_u32Transactions.load(); }
