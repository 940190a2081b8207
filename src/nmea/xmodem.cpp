// XMODEM-CRC: the sender waits for the receiver's 'C' and sends 1024-byte STX blocks, each up to 10 times, then
// EOT; the receiver asks with 'C' and takes SOH and STX blocks. The channel's queues are read and written
// directly; waits poll them on the kernel clock.
#include "nmea/xmodem.h"

#include <algorithm>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "util/crc16.h"

namespace {

constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, SUB = 0x1A, CRC_REQUEST = 'C';
constexpr S32 kBlockBytes = 1024;
constexpr U32 kStartMs = 120000, kCharacterMs = 1000, kRetryPauseMs = 100, kBlockGapMs = 5000;
constexpr int kReceiveErrors = 10;  // more in a row abort the reception
// The queues are polled this often: fine against the 1 s character time-outs, and at 115,200 baud the transmit
// queue (128 characters) lasts longer than a poll.
constexpr TICKS kPollTicks = 10;
constexpr int kAttempts = 10;

enum XMODEM_STAT {
  XMODEM_ABORT = 1,
  XMODEM_RETRY = 2,
  XMODEM_TIMEOUT = 3,
  XMODEM_STX = 4,
  XMODEM_SOH = 5,
  XMODEM_EOT = 6,
  XMODEM_CRC_ERROR = 7,
  XMODEM_OVERFLOW = 8,
  XMODEM_OK = 9,
};

struct CHANNEL_QUEUES {
  QUEUE tx, rx;
};
constexpr CHANNEL_QUEUES s_queues[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};

U8 s_u8Port = 0;
U8 *s_pu8Buffer = nullptr;
S32 s_s32BytesRemainingInBuffer = 0;
TRANSMIT_BLOCK_FUNCTION s_pfnTransmitBlock = nullptr;
RECEIVE_BLOCK_FUNCTION s_pfnReceiveBlock = nullptr;
void *s_pParam = nullptr;

bool expired(U64 u64StartMs, U32 u32TimeoutMs) { return L_CLOCK_qwGetTimeInMillis() - u64StartMs >= u32TimeoutMs; }

XMODEM_STAT U_XMODEM_eReceiveCharacter(U8 *pu8Character, U32 u32TimeoutMs) {
  const U64 u64Start = L_CLOCK_qwGetTimeInMillis();
  for (;;) {
    U16 u16Entry = 0;  // a receive entry holds the character in its low byte
    if (L_QUEUE_Get(s_queues[s_u8Port].rx, &u16Entry) == lsSUCCESS) {
      *pu8Character = static_cast<U8>(u16Entry);
      return XMODEM_OK;
    }
    if (expired(u64Start, u32TimeoutMs)) return XMODEM_TIMEOUT;
    L_CLOCK_Sleep(kPollTicks);
  }
}

XMODEM_STAT U_XMODEM_eTransmitCharacter(U8 u8Character, U32 u32TimeoutMs) {
  const U64 u64Start = L_CLOCK_qwGetTimeInMillis();
  while (L_QUEUE_Put(s_queues[s_u8Port].tx, &u8Character) != lsSUCCESS) {
    if (expired(u64Start, u32TimeoutMs)) return XMODEM_TIMEOUT;
    L_CLOCK_Sleep(kPollTicks);
  }
  return XMODEM_OK;
}

XMODEM_STAT U_XMODEM_eFetchAndCompareCharacter(U8 u8Expected) {
  for (int i = 0; i < kAttempts; ++i) {
    U8 u8Character = 0;
    if (U_XMODEM_eReceiveCharacter(&u8Character, kCharacterMs) != XMODEM_OK) continue;
    if (u8Character == u8Expected) return XMODEM_OK;
    if (u8Character == CAN) return XMODEM_ABORT;
  }
  return XMODEM_RETRY;
}

// Empties the receive queue; false when the receiver cancelled meanwhile.
bool discardInput() {
  U16 u16Entry = 0;
  while (L_QUEUE_Get(s_queues[s_u8Port].rx, &u16Entry) == lsSUCCESS) {
    if (static_cast<U8>(u16Entry) == CAN) return false;
  }
  return true;
}

// STX, the number and its complement, 1024 bytes (the data, then SUB), the CRC high byte first.
XMODEM_STAT sendBlock(U8 u8Block) {
  U8 au8Frame[3 + kBlockBytes + 2];
  au8Frame[0] = STX;
  au8Frame[1] = u8Block;
  au8Frame[2] = static_cast<U8>(255 - u8Block);
  const S32 s32Data = std::clamp<S32>(s_s32BytesRemainingInBuffer, 0, kBlockBytes);
  if (s32Data > 0) std::memcpy(au8Frame + 3, s_pu8Buffer, static_cast<size_t>(s32Data));
  std::memset(au8Frame + 3 + s32Data, SUB, static_cast<size_t>(kBlockBytes - s32Data));
  U16 u16Crc = 0;
  for (S32 i = 0; i < kBlockBytes; ++i) u16Crc = U_CRC16_u16CrcByte(au8Frame[3 + i], u16Crc);
  u16Crc = U_CRC16_u16CrcByte(0, U_CRC16_u16CrcByte(0, u16Crc));
  au8Frame[3 + kBlockBytes] = static_cast<U8>(u16Crc >> 8);
  au8Frame[4 + kBlockBytes] = static_cast<U8>(u16Crc);
  for (U8 u8 : au8Frame) {
    if (U_XMODEM_eTransmitCharacter(u8, kCharacterMs) != XMODEM_OK) return XMODEM_TIMEOUT;
  }
  return XMODEM_OK;
}

bool transmit() {
  for (U8 u8Character = 0; u8Character != CRC_REQUEST;) {
    if (U_XMODEM_eReceiveCharacter(&u8Character, kStartMs) != XMODEM_OK) {
      log_me("XMODEM: no receiver asked for the transfer");
      return false;
    }
  }
  // Without a callback an empty buffer sends no block.
  bool bData = s_pfnTransmitBlock != nullptr || s_s32BytesRemainingInBuffer > 0;
  for (U8 u8Block = 1; bData; ++u8Block) {
    if (s_pfnTransmitBlock != nullptr) {
      s_s32BytesRemainingInBuffer = static_cast<S32>(s_pfnTransmitBlock(s_pu8Buffer, s_pParam));
      if (s_s32BytesRemainingInBuffer == 0) break;
    }
    XMODEM_STAT eStat = XMODEM_RETRY;
    for (int nAttempt = 0; nAttempt < kAttempts && eStat != XMODEM_OK; ++nAttempt) {
      if (nAttempt > 0) L_CLOCK_Sleep(kRetryPauseMs);
      if (!discardInput()) return false;
      eStat = sendBlock(u8Block);
      if (eStat == XMODEM_OK) eStat = U_XMODEM_eFetchAndCompareCharacter(ACK);
      if (eStat == XMODEM_ABORT) {
        log_me("XMODEM: the receiver cancelled block %u", static_cast<unsigned>(u8Block));
        return false;
      }
    }
    if (eStat != XMODEM_OK) {
      log_me("XMODEM: block %u not acknowledged in %d attempts", static_cast<unsigned>(u8Block), kAttempts);
      return false;
    }
    if (s_pfnTransmitBlock == nullptr) {
      s_pu8Buffer += kBlockBytes;
      s_s32BytesRemainingInBuffer -= kBlockBytes;
      bData = s_s32BytesRemainingInBuffer > 0;
    }
  }
  U8 u8Answer = 0;
  // A receiver may first make sure that the line stays quiet after the EOT (lrzsz waits a second), so its answer
  // is given as long as a block's.
  if (!discardInput() || U_XMODEM_eTransmitCharacter(EOT, kCharacterMs) != XMODEM_OK) {
    log_me("XMODEM: cancelled before the end of transmission");
    return false;
  }
  if (U_XMODEM_eReceiveCharacter(&u8Answer, kCharacterMs * kAttempts) != XMODEM_OK) {
    log_me("XMODEM: no answer to the end of transmission");
    return false;
  }
  if (u8Answer == ACK) return true;
  if (u8Answer != NAK || !discardInput() || U_XMODEM_eTransmitCharacter(EOT, kCharacterMs) != XMODEM_OK ||
      U_XMODEM_eFetchAndCompareCharacter(ACK) != XMODEM_OK) {
    log_me("XMODEM: end of transmission not acknowledged (first answer 0x%02X)", static_cast<unsigned>(u8Answer));
    return false;
  }
  return true;
}

void U_XMODEM_vAbortReceive() {
  for (int i = 0; i < 8; ++i) U_XMODEM_eTransmitCharacter(CAN, kCharacterMs);
}

// The sender's first EOT: NAK, then a second EOT is acknowledged; a CAN or ten silent seconds abort, and the sender
// has ended all the same. Anything else after it (the sender's next block above all) shows that the EOT was a
// stray byte inside the transfer: the data is not whole, and the transfer fails.
bool endOfTransmission() {
  U_XMODEM_eTransmitCharacter(NAK, kCharacterMs);
  for (int i = 0; i < kAttempts; ++i) {
    U8 u8Character = 0;
    if (U_XMODEM_eReceiveCharacter(&u8Character, kCharacterMs) != XMODEM_OK) continue;
    if (u8Character == EOT) {
      U_XMODEM_eTransmitCharacter(ACK, kCharacterMs);
      return true;
    }
    if (u8Character == CAN) break;
    log_me("XMODEM: 0x%02X after the end of transmission; the transfer is not whole", static_cast<unsigned>(u8Character));
    U_XMODEM_vAbortReceive();
    return false;
  }
  U_XMODEM_vAbortReceive();
  return true;
}

// A block's header character: its data size; 0 for anything else.
S32 blockSize(U8 u8Header) { return u8Header == SOH ? 128 : u8Header == STX ? kBlockBytes : 0; }

bool receive(S32 *ps32Received) {
  const U64 u64Start = L_CLOCK_qwGetTimeInMillis();
  S32 s32Block = 0;
  while (s32Block == 0) {
    if (expired(u64Start, kStartMs)) {
      log_me("XMODEM: no sender in %u s", static_cast<unsigned>(kStartMs / 1000));
      return false;
    }
    if (U_XMODEM_eTransmitCharacter(CRC_REQUEST, kCharacterMs) != XMODEM_OK) return false;
    U8 u8Character = 0;
    if (U_XMODEM_eReceiveCharacter(&u8Character, kCharacterMs) != XMODEM_OK) continue;
    s32Block = blockSize(u8Character);
    if (u8Character == EOT) return endOfTransmission();
    if (u8Character == CAN && U_XMODEM_eReceiveCharacter(&u8Character, kCharacterMs) == XMODEM_OK &&
        u8Character == CAN) {
      return false;
    }
  }
  U8 u8Expected = 1;
  bool bAnyStored = false;  // block numbers wrap, so "before block 1" is not told by the number
  int nErrors = 0;
  for (;;) {
    U8 u8Number = 0, u8Complement = 0;
    bool bRead = U_XMODEM_eReceiveCharacter(&u8Number, kCharacterMs) == XMODEM_OK &&
                 U_XMODEM_eReceiveCharacter(&u8Complement, kCharacterMs) == XMODEM_OK;
    // The previous block again (the sender missed its ACK): acknowledged, its data not kept twice.
    const bool bRepeat = bAnyStored && u8Number == static_cast<U8>(u8Expected - 1);
    const bool bNumbered =
        bRead && u8Complement == static_cast<U8>(255 - u8Number) && (u8Number == u8Expected || bRepeat);
    const bool bStore = bNumbered && !bRepeat;
    if (bStore && s_s32BytesRemainingInBuffer <= 0) {
      U_XMODEM_vAbortReceive();
      return false;
    }
    // A badly numbered block is read all the same, so that its data is not taken for headers.
    U16 u16Crc = 0;
    for (S32 i = 0; i < s32Block && bRead; ++i) {
      U8 u8 = 0;
      bRead = U_XMODEM_eReceiveCharacter(&u8, kCharacterMs) == XMODEM_OK;
      u16Crc = U_CRC16_u16CrcByte(u8, u16Crc);
      if (!bStore || !bRead) continue;
      if (i >= s_s32BytesRemainingInBuffer) {
        log_me("XMODEM: block %u does not fit the buffer", static_cast<unsigned>(u8Number));
        U_XMODEM_vAbortReceive();
        return false;
      }
      s_pu8Buffer[i] = u8;
    }
    U8 u8High = 0, u8Low = 0;
    u16Crc = U_CRC16_u16CrcByte(0, U_CRC16_u16CrcByte(0, u16Crc));
    bRead = bRead && U_XMODEM_eReceiveCharacter(&u8High, kCharacterMs) == XMODEM_OK &&
            U_XMODEM_eReceiveCharacter(&u8Low, kCharacterMs) == XMODEM_OK;
    const bool bGood = bNumbered && bRead && u16Crc == static_cast<U16>(u8High << 8 | u8Low);
    if (bGood) {
      if (bStore) {
        if (s_pfnReceiveBlock != nullptr) {
          s_pfnReceiveBlock(static_cast<U32>(s32Block), s_pu8Buffer, s_pParam);
          *ps32Received = s32Block;
        } else {
          s_pu8Buffer += s32Block;
          *ps32Received += s32Block;
          s_s32BytesRemainingInBuffer -= s32Block;
        }
        ++u8Expected;
        bAnyStored = true;
      }
      U_XMODEM_eTransmitCharacter(ACK, kCharacterMs);
      nErrors = 0;
    } else {
      U_XMODEM_eTransmitCharacter(NAK, kCharacterMs);
      if (++nErrors > kReceiveErrors) {
        log_me("XMODEM: block %u failed %d times", static_cast<unsigned>(u8Expected), nErrors);
        U_XMODEM_vAbortReceive();
        return false;
      }
    }
    for (s32Block = 0; s32Block == 0;) {
      U8 u8Character = 0;
      if (U_XMODEM_eReceiveCharacter(&u8Character, kBlockGapMs) != XMODEM_OK) return false;
      s32Block = blockSize(u8Character);
      if (u8Character == EOT) return endOfTransmission();
      if (u8Character == CAN &&
          (U_XMODEM_eReceiveCharacter(&u8Character, kBlockGapMs) != XMODEM_OK || u8Character == CAN)) {
        return false;
      }
    }
  }
}

}  // namespace

BOOLEAN U_XMODEM_bTransmit(U8 u8Port, char *pcBuffer, S32 s32SizeOfBufferBytes, TRANSMIT_BLOCK_FUNCTION pfnBlock,
                           void *pParam) {
  if (u8Port > 3 || pcBuffer == nullptr) return FALSE;
  L_MUTEX_LockWait(RES_XMODEM);
  s_u8Port = u8Port;
  s_pu8Buffer = reinterpret_cast<U8 *>(pcBuffer);
  s_s32BytesRemainingInBuffer = s32SizeOfBufferBytes;
  s_pfnTransmitBlock = pfnBlock;
  s_pParam = pParam;
  const bool bDone = transmit();
  L_MUTEX_Unlock(RES_XMODEM);
  return bDone ? TRUE : FALSE;
}

BOOLEAN U_XMODEM_bReceive(U8 u8Port, char *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION pfnBlock,
                          void *pParam) {
  if (u8Port > 3 || pcBuffer == nullptr || ps32SizeOfBufferBytes == nullptr) return FALSE;
  L_MUTEX_LockWait(RES_XMODEM);
  s_u8Port = u8Port;
  s_pu8Buffer = reinterpret_cast<U8 *>(pcBuffer);
  s_s32BytesRemainingInBuffer = *ps32SizeOfBufferBytes;
  s_pfnReceiveBlock = pfnBlock;
  s_pParam = pParam;
  S32 s32Received = 0;
  const bool bDone = receive(&s32Received);
  L_MUTEX_Unlock(RES_XMODEM);
  *ps32SizeOfBufferBytes = s32Received;
  if (pfnBlock != nullptr) pfnBlock(0, nullptr, pParam);
  return bDone ? TRUE : FALSE;
}
