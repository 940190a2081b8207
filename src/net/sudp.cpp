// The segmented sender (task 56) and receiver (task 55). Each task owns its sockets and slots; no lock.
#include "net/sudp.h"

#include <arpa/inet.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "kernel/tick.h"
#include "net/ethernet_address.h"

namespace {

constexpr U32 kPollMs = 100;
constexpr int kMaxDrops = 32;  // bounds the leaving of a group before it is joined anew

void put32(U8 *pu8, U32 u) {
  for (int i = 0; i < 4; ++i) pu8[i] = static_cast<U8>(u >> (8 * i));
}
U32 get32(const U8 *pu8) {
  return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
         static_cast<U32>(pu8[3]) << 24;
}

// The unit's address on its interface, else on the alias; network byte order.
BOOLEAN localAddress(in_addr *pAddress) {
  U32 u32 = 0;
  if (!GSOCKET_bGetUnitAddress(&u32)) {
    log_me("Can't get local address!!!!\n");
    return FALSE;
  }
  pAddress->s_addr = htonl(u32);
  return TRUE;
}

// ---- sender ----

int s_nOutSocket = -1;
U32 s_u32Sequence = 0;

sockaddr_in destination(U32 u32Address, U32 u32Port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(u32Port));
  sa.sin_addr.s_addr = u32Address;  // already in the order the socket layer holds it
  return sa;
}

// ---- receiver ----

sudpReceiverContextType s_aSlots[SUDP_RECEIVE_SLOTS];
in_addr s_localAddress = {};

// Free from the start: no slot holds a socket before the task has run.
const bool s_bSlotsFree = [] {
  for (sudpReceiverContextType &slot : s_aSlots) {
    slot.readSocket = -1;
    std::snprintf(slot.mcastAddress, sizeof slot.mcastAddress, "%s", "0.0.0.0");
    slot.s32Registered = -1;
  }
  return true;
}();

// The group text of a registration or slot, terminated.
void groupText(const char (&acGroup)[16], char (&acText)[17]) {
  std::memcpy(acText, acGroup, sizeof acGroup);
  acText[16] = '\0';
}
bool isGroup(const char (&acGroup)[16]) { return acGroup[0] != '0' && acGroup[0] != '\0'; }
bool sameGroup(const sudpReceiverContextType &slot, const char (&acGroup)[16]) {
  return slot.readSocket >= 0 && isGroup(acGroup) && std::strncmp(slot.mcastAddress, acGroup, 16) == 0;
}

void dropMessage(sudpReceiverContextType *pSlot) {
  H_MEMORY_vFree(pSlot->messageBuffer);
  pSlot->messageBuffer = nullptr;
  pSlot->state = SUDP_RECEIVE_WAIT_START;
  pSlot->packetCount = 0;
}

BOOLEAN groupRequest(const sudpReceiverContextType &slot, int nOption) {
  char acGroup[17];
  groupText(slot.mcastAddress, acGroup);
  ip_mreq mreq = {};
  if (inet_pton(AF_INET, acGroup, &mreq.imr_multiaddr) != 1) return FALSE;
  mreq.imr_interface = s_localAddress;
  return setsockopt(slot.readSocket, IPPROTO_IP, nOption, &mreq, sizeof mreq) == 0 ? TRUE : FALSE;
}

void leaveGroup(const sudpReceiverContextType &slot) {
  if (slot.readSocket < 0 || !isGroup(slot.mcastAddress)) return;
  char acGroup[17];
  groupText(slot.mcastAddress, acGroup);
  for (int n = 0; n < kMaxDrops && groupRequest(slot, IP_DROP_MEMBERSHIP); ++n) {
    log_me("T_SUDP_IN_s32DropMulticastMembership %s", acGroup);
  }
}

// Part 0 starts a message; its count must be what its length needs, within the largest message.
bool startMessage(sudpReceiverContextType *pSlot, const U8 *pu8Datagram, const char *pcAllocationFailure) {
  const U32 u32Sequence = get32(pu8Datagram), u32Parts = get32(pu8Datagram + 8), u32Size = get32(pu8Datagram + 12);
  pSlot->state = SUDP_RECEIVE_WAIT_START;
  if (u32Size == 0 || u32Size > SUDP_MAX_PARTS * SUDP_PAYLOAD_SIZE ||
      u32Parts != (u32Size + SUDP_PAYLOAD_SIZE - 1) / SUDP_PAYLOAD_SIZE) {
    log_me("sudpReceive: part 0 of message %u announces %u parts for %u bytes; dropped\n", u32Sequence, u32Parts,
           u32Size);
    return false;
  }
  pSlot->messageBuffer = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(u32Parts * SUDP_PAYLOAD_SIZE));
  if (pSlot->messageBuffer == nullptr) {
    log_me("%s", pcAllocationFailure);
    return false;
  }
  pSlot->state = SUDP_RECEIVE_READ_MESSAGE;
  pSlot->currentMessageSequenceNumber = u32Sequence;
  pSlot->thisMessageSequenceNumber = u32Sequence;
  pSlot->messagePartSequenceNumber = 0;
  pSlot->messageTotalPartsCount = u32Parts;
  pSlot->messageTotalSize = u32Size;
  pSlot->packetCount = 0;
  std::fill(std::begin(pSlot->au32PartsIn), std::end(pSlot->au32PartsIn), 0u);
  return true;
}

// Stores a part of the message being assembled once; the whole message when this was its last missing part.
U8 *storePart(sudpReceiverContextType *pSlot, U32 u32Part, const U8 *pu8Datagram, U32 *pu32Length) {
  U32 &u32Word = pSlot->au32PartsIn[u32Part / 32];
  const U32 u32Bit = 1u << (u32Part % 32);
  if ((u32Word & u32Bit) != 0) {
    log_me("sudpReceive: part %u of message %u again; ignored\n", u32Part, pSlot->currentMessageSequenceNumber);
    return nullptr;
  }
  u32Word |= u32Bit;
  std::memcpy(pSlot->messageBuffer + static_cast<size_t>(u32Part) * SUDP_PAYLOAD_SIZE, pu8Datagram + SUDP_HEADER_SIZE,
              SUDP_PAYLOAD_SIZE);
  if (++pSlot->packetCount < pSlot->messageTotalPartsCount) return nullptr;
  U8 *pu8Message = pSlot->messageBuffer;
  pSlot->messageBuffer = nullptr;
  pSlot->state = SUDP_RECEIVE_WAIT_START;
  *pu32Length = pSlot->messageTotalSize;
  return pu8Message;
}

S32 createSocket(U32 u32Port) {
  const int nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int nOn = 1, nOff = 0;
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(u32Port));
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  // Several units on one host share the port; a socket takes only the groups it joined itself.
  const int nResult = nFd < 0 ? -1
                      : setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn) != 0 ||
                              setsockopt(nFd, IPPROTO_IP, IP_MULTICAST_ALL, &nOff, sizeof nOff) != 0
                          ? -1
                          : bind(nFd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
  if (nResult != 0) {
    log_me("ERROR T_SUDP_IN_s32CreateUDPReceiveSocket %d %d\n", static_cast<int>(u32Port), nResult);
    if (nFd >= 0) close(nFd);
    return -1;
  }
  return nFd;
}

void registerSlot(const MSG_SUDP_IN_REGISTER &reg) {
  for (sudpReceiverContextType &slot : s_aSlots) {
    if (!sameGroup(slot, reg.mcastAddress)) continue;
    if (slot.s32Registered != 0) slot.s32Registered = T_SUDP_IN_s32AddMulticastMembership(&slot, slot.mcastAddress);
    return;
  }
  for (sudpReceiverContextType &slot : s_aSlots) {
    if (slot.readSocket >= 0 && slot.port == reg.port) {
      leaveGroup(slot);
      T_SUDP_IN_vInitializeSlot(&slot);
      break;
    }
  }
  sudpReceiverContextType *pSlot = std::find_if(std::begin(s_aSlots), std::end(s_aSlots),
                                                [](const sudpReceiverContextType &s) { return s.readSocket < 0; });
  if (pSlot == std::end(s_aSlots)) return;
  const int nFd = createSocket(reg.port);
  if (nFd < 0) return;
  pSlot->readSocket = nFd;
  pSlot->port = reg.port;
  pSlot->isRaw = reg.isRaw;
  pSlot->isMultiPacket = reg.isMultiPacket;
  pSlot->mailBox = reg.mailBox;
  std::memcpy(pSlot->mcastAddress, reg.mcastAddress, sizeof pSlot->mcastAddress);
  pSlot->s32Registered = isGroup(pSlot->mcastAddress) ? T_SUDP_IN_s32AddMulticastMembership(pSlot, pSlot->mcastAddress)
                                                      : -1;
}

void unregisterSlot(const MSG_SUDP_IN_REGISTER &reg) {
  sudpReceiverContextType *pSlot = std::find_if(std::begin(s_aSlots), std::end(s_aSlots),
                                                [&](const sudpReceiverContextType &s) { return sameGroup(s, reg.mcastAddress); });
  if (pSlot == std::end(s_aSlots)) {
    pSlot = std::find_if(std::begin(s_aSlots), std::end(s_aSlots),
                         [&](const sudpReceiverContextType &s) { return s.readSocket >= 0 && s.port == reg.port; });
  }
  if (pSlot == std::end(s_aSlots)) return;
  leaveGroup(*pSlot);
  T_SUDP_IN_vInitializeSlot(pSlot);
}

// Posts a delivery that carries the message block; without memory for it, or when the post fails, the block
// is freed.
template <typename T, typename F>
void post(MBOX mbox, U8 *pu8Message, F fill) {
  auto *pMsg = static_cast<T *>(H_MEMORY_pvMallocNoWait(sizeof(T)));
  if (pMsg == nullptr) {
    log_me("T_SUDP_IN_vSendRaw no memory!!");
    H_MEMORY_vFree(pu8Message);
    return;
  }
  std::memset(pMsg, 0, sizeof *pMsg);
  fill(pMsg);
  if (L_MBOX_Send(mbox, pMsg, 3, 0) != 0) {
    H_MEMORY_vFree(pu8Message);
    H_MEMORY_vFree(pMsg);
  }
}

// Takes every datagram waiting on the slot's socket.
void drain(sudpReceiverContextType *pSlot) {
  auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(SUDP_RECEIVE_BUFFER));
  if (pu8Buffer == nullptr) return;
  for (;;) {
    const ssize_t n = recv(pSlot->readSocket, pu8Buffer, SUDP_RECEIVE_BUFFER, MSG_DONTWAIT | MSG_TRUNC);
    if (n <= 0) break;
    // A longer datagram than the buffer keeps its true length: a multi-part slot drops it by its size.
    if (pSlot->isMultiPacket != 0) {
      T_SUDP_IN_vReceive(pSlot, pu8Buffer, static_cast<U32>(n));
    } else {
      T_SUDP_IN_vReceive(pSlot, pu8Buffer, std::min(static_cast<U32>(n), SUDP_RECEIVE_BUFFER));
    }
  }
  H_MEMORY_vFree(pu8Buffer);
}

}  // namespace

// ---- sender ----

void T_SUDP_OUT_vMakePart(U8 (&au8Datagram)[SUDP_DATAGRAM_SIZE], U32 u32Sequence, U32 u32Part,
                          const U8 *pu8Message, U32 u32Length) {
  const U32 u32Parts = (u32Length + SUDP_PAYLOAD_SIZE - 1) / SUDP_PAYLOAD_SIZE;
  put32(&au8Datagram[0], u32Sequence);
  put32(&au8Datagram[4], u32Part);
  put32(&au8Datagram[8], u32Parts);
  put32(&au8Datagram[12], u32Length);
  const U32 u32From = u32Part * SUDP_PAYLOAD_SIZE;
  const U32 u32Bytes = u32From < u32Length ? std::min(SUDP_PAYLOAD_SIZE, u32Length - u32From) : 0;
  if (u32Bytes != 0) std::memcpy(&au8Datagram[SUDP_HEADER_SIZE], pu8Message + u32From, u32Bytes);
  std::memset(&au8Datagram[SUDP_HEADER_SIZE + u32Bytes], 0, SUDP_PAYLOAD_SIZE - u32Bytes);
}

S32 T_SUDP_OUT_s32SudpSend(const U8 *pu8Message, U32 u32Length, U32 u32Sequence, int nSocket,
                           const sockaddr_in *pDestination) {
  const U32 u32Parts = (u32Length + SUDP_PAYLOAD_SIZE - 1) / SUDP_PAYLOAD_SIZE;
  U8 au8Datagram[SUDP_DATAGRAM_SIZE];
  for (U32 p = 0; p < u32Parts; ++p) {
    T_SUDP_OUT_vMakePart(au8Datagram, u32Sequence, p, pu8Message, u32Length);
    if (sendto(nSocket, au8Datagram, sizeof au8Datagram, 0, reinterpret_cast<const sockaddr *>(pDestination),
               sizeof *pDestination) != static_cast<ssize_t>(sizeof au8Datagram)) {
      log_me("T_SUDP_OUT_s32SudpSend: part %u of message %u not sent", p, u32Sequence);
      return -1;
    }
  }
  return 0;
}

BOOLEAN T_SUDP_OUT_bHandleMail(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SHUTDOWN) {
    H_MEMORY_vDumpMail(pvMsg);
    return FALSE;
  }
  if (pHeader->Cmd == CMD_ID_SUDP_OUT_SEND) {
    auto *pSend = static_cast<MSG_SUDP_OUT_SEND *>(pvMsg);
    const sockaddr_in dst = destination(pSend->u32Address, pSend->u32Port);
    if (pSend->u32MultiPacket != 0) {
      if (pSend->u32MessageLength != 0) {
        T_SUDP_OUT_s32SudpSend(pSend->ucpMessage, pSend->u32MessageLength, s_u32Sequence++, s_nOutSocket, &dst);
      }
    } else if (sendto(s_nOutSocket, pSend->ucpMessage, pSend->u32MessageLength, 0,
                      reinterpret_cast<const sockaddr *>(&dst), sizeof dst) < 0) {
      log_me("T_SUDP_OUT_vMain: datagram of %u bytes not sent", pSend->u32MessageLength);
    }
    H_MEMORY_vFree(pSend->ucpMessage);
  }
  H_MEMORY_vDumpMail(pvMsg);
  return TRUE;
}

void T_SUDP_OUT_vOpen(void) {
  if (s_nOutSocket >= 0) close(s_nOutSocket);
  s_nOutSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  in_addr local = {};
  localAddress(&local);
  const U8 u8Loop = 0;  // the unit does not take its own streams
  if (setsockopt(s_nOutSocket, IPPROTO_IP, IP_MULTICAST_LOOP, &u8Loop, sizeof u8Loop) != 0) {
    log_me("T_SUDP_OUT_vMain: Error IP_MULTICAST_LOOP\n");
  }
  if (setsockopt(s_nOutSocket, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0) {
    log_me("T_SUDP_OUT_vMain: Error IP_MULTICAST_IF\n");
  }
}

void T_SUDP_OUT_vMain(void) {
  while (!T_ETHERNET_bIsAddressReady()) L_CLOCK_Sleep(kPollMs);
  T_SUDP_OUT_vOpen();
  const SEMA aWait[] = {SEMA_MBOX_SUDPOUT, 0};
  for (;;) {
    L_SEMA_WaitMultiple(aWait);
    while (void *pvMsg = L_MBOX_Receive(M_SUDPOUT)) {
      if (!T_SUDP_OUT_bHandleMail(pvMsg)) {
        for (;;) L_CLOCK_Sleep(60000);
      }
    }
  }
}

// ---- receiver ----

U8 *T_SUDP_IN_pu8TakePart(sudpReceiverContextType *pSlot, const U8 *pu8Datagram, U32 u32Length, U32 *pu32Length) {
  if (u32Length != SUDP_DATAGRAM_SIZE) {
    log_me("sudpReceive: got wrong sized packet. n = %d\n", static_cast<int>(u32Length));
    return nullptr;
  }
  const U32 u32Sequence = get32(pu8Datagram), u32Part = get32(pu8Datagram + 4);
  const U32 u32Parts = get32(pu8Datagram + 8), u32Size = get32(pu8Datagram + 12);
  if (pSlot->state != SUDP_RECEIVE_READ_MESSAGE) {
    if (u32Part != 0) return nullptr;
    if (!startMessage(pSlot, pu8Datagram, "sudpReceive: malloc failed!\n")) return nullptr;
    return storePart(pSlot, 0, pu8Datagram, pu32Length);
  }
  if (u32Sequence != pSlot->currentMessageSequenceNumber) {
    log_me("sudpReceive: sequence mismatch!!\n");
    dropMessage(pSlot);
    if (u32Part != 0) return nullptr;
    if (!startMessage(pSlot, pu8Datagram, "sudpReceive: re-malloc failed!\n")) return nullptr;
    return storePart(pSlot, 0, pu8Datagram, pu32Length);
  }
  // A later part must describe the message part 0 began, or it could write past the buffer.
  if (u32Parts != pSlot->messageTotalPartsCount || u32Size != pSlot->messageTotalSize) {
    log_me("sudpReceive: part %u of message %u announces %u parts for %u bytes, part 0 %u for %u; dropped\n", u32Part,
           u32Sequence, u32Parts, u32Size, pSlot->messageTotalPartsCount, pSlot->messageTotalSize);
    dropMessage(pSlot);
    return nullptr;
  }
  pSlot->thisMessageSequenceNumber = u32Sequence;
  pSlot->messagePartSequenceNumber = u32Part;
  if (u32Part >= pSlot->messageTotalPartsCount) {
    log_me("sudpReceive: messagePartSequenceNumber >= messageTotalPartsCount!\n");
    dropMessage(pSlot);
    return nullptr;
  }
  return storePart(pSlot, u32Part, pu8Datagram, pu32Length);
}

void T_SUDP_IN_vReceive(sudpReceiverContextType *pSlot, const U8 *pu8Datagram, U32 u32Length) {
  if (pSlot->isMultiPacket == 0) {
    auto *pu8Own = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(std::max(u32Length, 1u)));
    if (pu8Own == nullptr) {
      log_me("T_SUDP_IN_vSendRaw no memory!!");
      return;
    }
    std::memcpy(pu8Own, pu8Datagram, u32Length);
    T_SUDP_IN_vSendToClient(pSlot, pu8Own, u32Length);
    return;
  }
  U32 u32MessageLength = 0;
  if (U8 *pu8Message = T_SUDP_IN_pu8TakePart(pSlot, pu8Datagram, u32Length, &u32MessageLength)) {
    T_SUDP_IN_vSendToClient(pSlot, pu8Message, u32MessageLength);
  }
}

void T_SUDP_IN_vSendToClient(sudpReceiverContextType *pSlot, U8 *pu8Message, U32 u32Length) {
  if (pSlot->isRaw != 0) {
    post<MSG_SUDP_IN_RECEIVE>(static_cast<MBOX>(pSlot->mailBox), pu8Message, [&](MSG_SUDP_IN_RECEIVE *pMsg) {
      pMsg->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
      pMsg->cpMessageBody = reinterpret_cast<char *>(pu8Message);
      pMsg->u32MessageLength = u32Length;
      pMsg->u32Port = pSlot->port;
      std::memcpy(pMsg->mcastAddress, pSlot->mcastAddress, sizeof pMsg->mcastAddress);
    });
    return;
  }
  post<MSG_GMSG_NEW_MESSAGE_EXT>(M_GMSG, pu8Message, [&](MSG_GMSG_NEW_MESSAGE_EXT *pMsg) {
    pMsg->header.Cmd = CMD_ID_GMSG_NEW_MESSAGE_EXT;
    pMsg->Mailbox = pSlot->mailBox;
    pMsg->cpMessageBody = reinterpret_cast<char *>(pu8Message);
    pMsg->u32MessageLength = u32Length;
    pMsg->bIsRaw = FALSE;
  });
}

S32 T_SUDP_IN_s32AddMulticastMembership(sudpReceiverContextType *pSlot, const char *pcGroup) {
  char acGroup[17] = {};
  std::memcpy(acGroup, pcGroup, 16);
  log_me("T_SUDP_IN_s32AddMulticastMembership %s", acGroup);
  leaveGroup(*pSlot);
  log_me("T_SUDP_IN_s32AddMulticastMembership adding ... %s port %u for mailbox %u", acGroup, pSlot->port,
         pSlot->mailBox);
  if (!groupRequest(*pSlot, IP_ADD_MEMBERSHIP)) {
    log_me("T_SUDP_IN_s32AddMulticastMembership: group %s not joined", acGroup);
    return -1;
  }
  return 0;
}

void T_SUDP_IN_vInitializeSlot(sudpReceiverContextType *pSlot) {
  if (pSlot->readSocket >= 0) close(pSlot->readSocket);
  H_MEMORY_vFree(pSlot->messageBuffer);
  *pSlot = sudpReceiverContextType{};
  pSlot->readSocket = -1;
  std::snprintf(pSlot->mcastAddress, sizeof pSlot->mcastAddress, "%s", "0.0.0.0");
  pSlot->s32Registered = -1;
}

void T_SUDP_IN_vHandleMail(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SUDP_IN_REGISTER) {
    const auto *pReg = static_cast<const MSG_SUDP_IN_REGISTER *>(pvMsg);
    if (pReg->doRegister != 0) {
      registerSlot(*pReg);
    } else {
      unregisterSlot(*pReg);
    }
  } else if (pHeader->Cmd == CMD_ID_SUDP_IN_MULTICAST_RESET) {
    for (sudpReceiverContextType &slot : s_aSlots) slot.s32Registered = -1;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_SUDP_IN_vRound(void) {
  if (!T_ETHERNET_bIsAddressReady()) {
    L_CLOCK_Sleep(kPollMs);
  } else {
    fd_set readSet;
    FD_ZERO(&readSet);
    int nMax = -1;
    for (sudpReceiverContextType &slot : s_aSlots) {
      if (slot.readSocket < 0) continue;
      FD_SET(slot.readSocket, &readSet);
      nMax = std::max(nMax, slot.readSocket);
      if (slot.s32Registered == -1 && isGroup(slot.mcastAddress)) {
        slot.s32Registered = T_SUDP_IN_s32AddMulticastMembership(&slot, slot.mcastAddress);
      }
    }
    if (nMax < 0) {
      L_CLOCK_Sleep(kPollMs);
    } else {
      timeval wait = {0, static_cast<suseconds_t>(kPollMs * 1000)};
      if (select(nMax + 1, &readSet, nullptr, nullptr, &wait) > 0) {
        for (sudpReceiverContextType &slot : s_aSlots) {
          if (slot.readSocket >= 0 && FD_ISSET(slot.readSocket, &readSet)) drain(&slot);
        }
      }
    }
  }
  if (void *pvMsg = L_MBOX_Receive(M_SUDPIN)) T_SUDP_IN_vHandleMail(pvMsg);
}

sudpReceiverContextType *T_SUDP_IN_pSlotForTest(U32 u32Slot) {
  return u32Slot < SUDP_RECEIVE_SLOTS ? &s_aSlots[u32Slot] : nullptr;
}

void T_SUDP_IN_vResetForTest(void) {
  for (sudpReceiverContextType &slot : s_aSlots) {
    leaveGroup(slot);
    T_SUDP_IN_vInitializeSlot(&slot);
  }
  localAddress(&s_localAddress);
}

void T_SUDP_IN_vMain(void) {
  while (!T_ETHERNET_bIsAddressReady()) L_CLOCK_Sleep(kPollMs);
  (void)s_bSlotsFree;
  for (sudpReceiverContextType &slot : s_aSlots) T_SUDP_IN_vInitializeSlot(&slot);
  localAddress(&s_localAddress);
  for (;;) T_SUDP_IN_vRound();
}
