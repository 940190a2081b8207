// Register requests and replies, the bus clients' reply handling and the accessory firmware download.
#include "accessory/u_accessory.h"

#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "settings/database.h"

namespace {

constexpr TICKS kClientRetryTicks = 20;
constexpr TICKS kDownloadRetryTicks = 250;
constexpr TICKS kProgramModeTicks = 2000;
constexpr TICKS kMailboxPollTicks = 8;
constexpr U32 kDownloadRetries = 2;
constexpr U16 kLastRecordBit = 0x8000;
constexpr U16 kProgramModeRegister = 5;
constexpr U16 kProgramModeValue = 2;
constexpr U16 kRecordRegister = 16;

void putBig16(U8 *pu8At, U16 u16Value) {
  pu8At[0] = static_cast<U8>(u16Value >> 8);
  pu8At[1] = static_cast<U8>(u16Value & 0xFF);
}
U16 getBig16(const U8 *pu8At) { return static_cast<U16>((pu8At[0] << 8) | pu8At[1]); }

U8 *registerAt(U8 *pu8Buffer, int nRegisterIndex) {
  return pu8Buffer + ACC_WRITE_HEADER_BYTES + 2 * nRegisterIndex;
}

MSG_SEND_2_ACCESSORY *newMessage(void) {
  return static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
}

}  // namespace

// ---- Requests and replies ----

U8 *U_ACCESSORY_pu8GetTxMessageBuffer(int nWriteRegisterCount, MBOX mboxDestination) {
  if (nWriteRegisterCount < 0 || nWriteRegisterCount > ACC_MAX_WRITE_REGISTERS) {
    log_me("accessory write of %d registers refused (at most %d)", nWriteRegisterCount, ACC_MAX_WRITE_REGISTERS);
    return nullptr;
  }
  auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(2 * nWriteRegisterCount + 7)));
  pu8Buffer[0] = static_cast<U8>(mboxDestination);
  pu8Buffer[1] = 16;
  putBig16(pu8Buffer + 4, static_cast<U16>(nWriteRegisterCount));
  pu8Buffer[6] = static_cast<U8>(2 * nWriteRegisterCount);
  return pu8Buffer;
}

void U_ACCESSORY_vInsertRegister(U8 *pu8Buffer, int nRegisterIndex, U16 u16Value) {
  putBig16(registerAt(pu8Buffer, nRegisterIndex), u16Value);
}

void U_ACCESSORY_vInsertRegister32(U8 *pu8Buffer, int nRegisterIndex, U32 u32Value) {
  U_ACCESSORY_vInsertRegister(pu8Buffer, nRegisterIndex, static_cast<U16>(u32Value >> 16));
  U_ACCESSORY_vInsertRegister(pu8Buffer, nRegisterIndex + 1, static_cast<U16>(u32Value & 0xFFFF));
}

void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Buffer, int nRegisterIndex, const float *pfValue) {
  U32 u32Bits;
  std::memcpy(&u32Bits, pfValue, sizeof(u32Bits));
  U_ACCESSORY_vInsertRegister32(pu8Buffer, nRegisterIndex, u32Bits);
}

void U_ACCESSORY_vStuffBuffer(U8 *pu8Dest, const U8 *pu8Source, int nStart, int nCount,
                              DESTINATION_ENDIAN_MODE eEndian) {
  U8 *pu8At = registerAt(pu8Dest, nStart);
  for (int i = 0; i < nCount; ++i) {
    const U8 u8First = pu8Source[2 * i];
    const U8 u8Second = pu8Source[2 * i + 1];
    const bool bSwap = eEndian != DESTINATION_BIG_ENDIAN;
    pu8At[2 * i] = bSwap ? u8Second : u8First;
    pu8At[2 * i + 1] = bSwap ? u8First : u8Second;
  }
}

U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Buffer, int nRegisterIndex) {
  return getBig16(pu8Buffer + 3 + 2 * nRegisterIndex);
}

U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Buffer, int nRegisterIndex) {
  return (static_cast<U32>(U_ACCESSORY_vExtractRegister(pu8Buffer, nRegisterIndex)) << 16) |
         U_ACCESSORY_vExtractRegister(pu8Buffer, nRegisterIndex + 1);
}

float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Buffer, int nRegisterIndex) {
  const U32 u32Bits = U_ACCESSORY_vExtractRegister32(pu8Buffer, nRegisterIndex);
  float fValue;
  std::memcpy(&fValue, &u32Bits, sizeof(fValue));
  return fValue;
}

BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg) {
  return pMsg->error == ERROR_NO_ERROR && (pMsg->pu8Receive[1] & 0x80) == 0 ? TRUE : FALSE;
}

U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length) {
  U32 u32Sum = 0;
  for (U32 i = 0; i < u32Length; ++i) u32Sum += pu8Data[i];
  return 0u - u32Sum;
}

// ---- Senders ----

void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxDestination, MBOX mboxReply) {
  pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  pMsg->replyMailbox = mboxReply;
  pMsg->error = ERROR_NO_ERROR;
  L_MBOX_Send(mboxDestination, pMsg, NORMAL_PRIORITY, 0);
}

void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, int nReadRegisterCount, U8 u8Destination) {
  if (nReadRegisterCount < 1 || nReadRegisterCount > ACC_MAX_READ_REGISTERS) {
    log_me("accessory read of %d registers refused (1 to %d)", nReadRegisterCount, ACC_MAX_READ_REGISTERS);
    return;
  }
  const U32 u32Size = static_cast<U32>(2 * nReadRegisterCount + 7);
  auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMalloc(u32Size));
  pu8Buffer[0] = u8Destination;
  pu8Buffer[1] = 3;
  putBig16(pu8Buffer + 2, u16StartRegister);
  putBig16(pu8Buffer + 4, static_cast<U16>(nReadRegisterCount));
  MSG_SEND_2_ACCESSORY *pMsg = newMessage();
  pMsg->pu8Transmit = pu8Buffer;
  pMsg->pu8Receive = pu8Buffer;
  pMsg->u32TxCount = ACC_READ_REQUEST_BYTES;
  pMsg->u32RxCount = u32Size;
  pMsg->private1 = u32Response1;
  pMsg->private2 = u32Response2;
  U_ACCESSORY_vSend2Accessory(pMsg, mboxDestination, mboxReply);
}

void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Buffer, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply) {
  if (pu8Buffer == nullptr) {
    log_me("accessory write without a request dropped");
    return;
  }
  MSG_SEND_2_ACCESSORY *pMsg = newMessage();
  pMsg->pu8Transmit = pu8Buffer;
  pMsg->pu8Receive = pu8Buffer;
  pMsg->u32TxCount = pu8Buffer[6] + 7u;
  pMsg->u32RxCount = pMsg->u32TxCount;
  pMsg->private1 = u32Response1;
  pMsg->private2 = u32Response2;
  U_ACCESSORY_vSend2Accessory(pMsg, mboxDestination, mboxReply);
}

MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void) {
  MBOX mbox = 0;
  while (H_DATABASE_bFetchMailbox(FCID("TACC"), &mbox) != TRUE) L_CLOCK_Sleep(kMailboxPollTicks);
  return mbox;
}

// ---- The client pattern ----

const ACC_CLIENT_RULES ACC_RULES_DOWNRIGGER = {2, false, false};
const ACC_CLIENT_RULES ACC_RULES_GATEWAY = {2, true, true};
const ACC_CLIENT_RULES ACC_RULES_GATEWAY_NAV = {4, true, true};
const ACC_CLIENT_RULES ACC_RULES_SATWEATHER = {2, true, true};

void U_ACCESSORY_vReleaseReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->pu8Transmit != nullptr && pMsg->pu8Transmit != pMsg->pu8Receive) H_MEMORY_vFree(pMsg->pu8Transmit);
  if (pMsg->pu8Receive != nullptr) H_MEMORY_vFree(pMsg->pu8Receive);
  H_MEMORY_vDumpMail(pMsg);
}

namespace {

enum class Outcome { Good, Retry, Fail };

// A time-out or overrun leaves the request's own bytes in the buffer and a failed LRC any byte there: only a
// correct exception frame says busy.
bool isBusy(const MSG_SEND_2_ACCESSORY *pMsg) {
  return pMsg->error == ERROR_NO_ERROR && (pMsg->pu8Receive[1] & 0x80) != 0 && pMsg->pu8Receive[2] == SLAVE_BUSY;
}

Outcome judgeReply(const ACC_CLIENT_RULES *pRules, const MSG_SEND_2_ACCESSORY *pMsg, U32 *pu32RetryCount) {
  if (U_ACCESSORY_bTransmitGood(pMsg)) {
    *pu32RetryCount = 0;
    return Outcome::Good;
  }
  if (pRules->bBusyRetry && isBusy(pMsg)) return Outcome::Retry;
  const bool bFinal = pMsg->error == ERROR_NO_ERROR &&
                      (pMsg->pu8Receive[2] == ERROR_ILLEGAL_DATA_ADDRESS || pMsg->pu8Receive[2] == ERROR_ILLEGAL_DATA_VALUE);
  if (!bFinal && ++*pu32RetryCount <= pRules->u32RetryLimit) return Outcome::Retry;
  *pu32RetryCount = 0;
  return Outcome::Fail;
}

void call(TX_FUNCTION pfn, U32 u32Parameter) {
  if (pfn != nullptr) pfn(u32Parameter);
}

}  // namespace

BOOLEAN U_ACCESSORY_bHandleResponse(const ACC_CLIENT_RULES *pRules, MSG_SEND_2_ACCESSORY *pMsg,
                                    TX_FUNCTION pfnRetry, U32 u32RetryParameter, U32 *pu32RetryCount,
                                    TX_FUNCTION pfnFollowOn, U32 u32FollowOnParameter, TX_FUNCTION pfnError,
                                    U32 u32ErrorParameter) {
  BOOLEAN bResult = TRUE;
  switch (judgeReply(pRules, pMsg, pu32RetryCount)) {
    case Outcome::Good:
      call(pfnFollowOn, u32FollowOnParameter);
      break;
    case Outcome::Retry:
      L_CLOCK_Sleep(kClientRetryTicks);
      call(pfnRetry, u32RetryParameter);
      break;
    case Outcome::Fail:
      if (pfnError != nullptr) {
        L_CLOCK_Sleep(kClientRetryTicks);
        pfnError(u32ErrorParameter);
      }
      bResult = FALSE;
      break;
  }
  if (pRules->bReleasesReply) U_ACCESSORY_vReleaseReply(pMsg);
  return bResult;
}

// ---- Firmware download ----

namespace {

// The request of the download's current step, sent to the bus task.
void sendStep(ACCESSORY_CODE_UPDATE *pCtl) {
  U8 *pu8Buffer = nullptr;
  switch (pCtl->eInternalStatus) {
    case SENDING_SWITCH_TO_PROGRAM_MODE:
      pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(1, pCtl->u8AccessoryAddress);
      putBig16(pu8Buffer + 2, kProgramModeRegister);
      U_ACCESSORY_vInsertRegister(pu8Buffer, 0, kProgramModeValue);
      break;
    case SENDING_RECORD_0:
      pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(33, pCtl->u8AccessoryAddress);
      putBig16(pu8Buffer + 2, kRecordRegister);
      U_ACCESSORY_vInsertRegister(pu8Buffer, 0, 0);
      U_ACCESSORY_vInsertRegister32(pu8Buffer, 1, pCtl->u32FirstWord);
      U_ACCESSORY_vStuffBuffer(pu8Buffer, pCtl->pu8Current, 3, ACC_RECORD0_IMAGE_BYTES / 2, pCtl->eEndian);
      break;
    case SENDING_DATA:
    case SENDING_LAST_RECORD: {
      // An odd final byte goes out in a word padded with 0 rather than being lost.
      const U32 u32Bytes = pCtl->u32LastTransmitSize;
      const int nWords = static_cast<int>((u32Bytes + 1) / 2);
      U8 au8Words[ACC_RECORD_IMAGE_BYTES] = {};
      std::memcpy(au8Words, pCtl->pu8Current, u32Bytes);
      pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nWords + 1, pCtl->u8AccessoryAddress);
      putBig16(pu8Buffer + 2, kRecordRegister);
      const bool bLast = pCtl->eInternalStatus == SENDING_LAST_RECORD;
      U_ACCESSORY_vInsertRegister(pu8Buffer, 0, static_cast<U16>(pCtl->u16Sequence | (bLast ? kLastRecordBit : 0)));
      U_ACCESSORY_vStuffBuffer(pu8Buffer, au8Words, 1, nWords, pCtl->eEndian);
      break;
    }
  }
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, pCtl->u32ResponseCode1, 0, pCtl->mboxAccComm, pCtl->mboxHost);
}

void sendNextRecord(ACCESSORY_CODE_UPDATE *pCtl) {
  pCtl->u32RetryCount = kDownloadRetries;
  if (pCtl->u32BytesLeft > ACC_RECORD_IMAGE_BYTES) {
    pCtl->u32LastTransmitSize = ACC_RECORD_IMAGE_BYTES;
  } else {
    pCtl->u32LastTransmitSize = pCtl->u32BytesLeft;
    pCtl->eInternalStatus = SENDING_LAST_RECORD;
  }
  sendStep(pCtl);
}

}  // namespace

void *U_ACCESSORY_pvStartCodeDownload(U8 u8AccessoryAddress, const U8 *pu8Program, U32 u32CodeSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode1, DESTINATION_ENDIAN_MODE eEndian) {
  if (pu8Program == nullptr || u32CodeSize < ACC_RECORD0_IMAGE_BYTES) {
    log_me("accessory %u: firmware image of %u bytes refused (at least %d)", static_cast<unsigned>(u8AccessoryAddress),
           static_cast<unsigned>(u32CodeSize), ACC_RECORD0_IMAGE_BYTES);
    return nullptr;
  }
  auto *pCtl = static_cast<ACCESSORY_CODE_UPDATE *>(H_MEMORY_pvCalloc(1, sizeof(ACCESSORY_CODE_UPDATE)));
  pCtl->mboxAccComm = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  pCtl->mboxHost = mboxHost;
  pCtl->pu8CodeStart = pu8Program;
  pCtl->pu8Current = pu8Program;
  pCtl->u32FirstWord =
      eEndian == DESTINATION_LITTLE_ENDIAN ? (u32FirstWord << 16) | (u32FirstWord >> 16) : u32FirstWord;
  pCtl->eInternalStatus = SENDING_SWITCH_TO_PROGRAM_MODE;
  pCtl->u32ImageSize = u32CodeSize;
  pCtl->u32BytesLeft = u32CodeSize;
  pCtl->u8AccessoryAddress = u8AccessoryAddress;
  pCtl->u32RetryCount = kDownloadRetries;
  pCtl->u32ResponseCode1 = u32ResponseCode1;
  pCtl->eEndian = eEndian;
  sendStep(pCtl);
  return pCtl;
}

E_STATUS U_ACCESSORY_eProcessProgramming(void *psControlIn, MSG_SEND_2_ACCESSORY *pMsg) {
  const bool bGood = U_ACCESSORY_bTransmitGood(pMsg) == TRUE;
  U_ACCESSORY_vReleaseReply(pMsg);
  auto *pCtl = static_cast<ACCESSORY_CODE_UPDATE *>(psControlIn);
  if (pCtl == nullptr) return DOWNLOAD_FAIL;
  E_STATUS eResult = DOWNLOAD_RUNNING;
  if (!bGood) {
    if (pCtl->u32RetryCount == 0 || pCtl->eInternalStatus < SENDING_SWITCH_TO_PROGRAM_MODE ||
        pCtl->eInternalStatus > SENDING_LAST_RECORD) {
      eResult = DOWNLOAD_FAIL;
    } else {
      --pCtl->u32RetryCount;
      L_CLOCK_Sleep(kDownloadRetryTicks);
      sendStep(pCtl);
    }
  } else {
    switch (pCtl->eInternalStatus) {
      case SENDING_SWITCH_TO_PROGRAM_MODE:
        L_CLOCK_Sleep(kProgramModeTicks);
        pCtl->u32RetryCount = kDownloadRetries;
        pCtl->eInternalStatus = SENDING_RECORD_0;
        pCtl->u16Sequence = 0;
        pCtl->pu8Current = pCtl->pu8CodeStart;
        pCtl->u32BytesLeft = pCtl->u32ImageSize;
        pCtl->u32LastTransmitSize = ACC_RECORD0_IMAGE_BYTES;
        sendStep(pCtl);
        break;
      case SENDING_RECORD_0:
      case SENDING_DATA:
        ++pCtl->u16Sequence;
        pCtl->pu8Current += pCtl->u32LastTransmitSize;
        pCtl->u32BytesLeft -= pCtl->u32LastTransmitSize;
        pCtl->eInternalStatus = SENDING_DATA;
        sendNextRecord(pCtl);
        break;
      case SENDING_LAST_RECORD:
        eResult = DOWNLOAD_SUCCESS;
        break;
      default:
        eResult = DOWNLOAD_FAIL;
        break;
    }
  }
  if (eResult != DOWNLOAD_RUNNING) H_MEMORY_vFree(pCtl);
  return eResult;
}
