// Stand-in of the segmented UDP tasks over the unit's configured loopback address. The receive task keeps one
// socket and reader thread per joined group; the sender sends from the calling task.
#include "net/sudp_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task_table.h"
#include "net/gmsg_socket_standin.h"
#include "net/gmsg_standin.h"

namespace {

void put32(U8 *pu8, U32 u) {
  for (int i = 0; i < 4; ++i) pu8[i] = static_cast<U8>(u >> (8 * i));
}
U32 get32(const U8 *pu8) {
  return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
         static_cast<U32>(pu8[3]) << 24;
}

in_addr inAddr(U32 u32Address) {
  in_addr a = {};
  const U8 au8[4] = {static_cast<U8>(u32Address), static_cast<U8>(u32Address >> 8), static_cast<U8>(u32Address >> 16),
                     static_cast<U8>(u32Address >> 24)};
  std::memcpy(&a.s_addr, au8, 4);
  return a;
}

std::mutex s_sendMutex;
int s_nSendSocket = -1;
U32 s_u32Sequence = 0;

// One joined group: its socket, closed by the reader thread when it ends.
struct Slot {
  std::string sGroup;
  U32 u32Port;
  MBOX mailbox;
  int nFd;
};
std::mutex s_slotMutex;
std::vector<std::shared_ptr<Slot>> s_slots;

void deliver(const Slot &slot, std::vector<U8> &message) {
  auto *pBody = static_cast<char *>(H_MEMORY_pvMallocNoWait(std::max<size_t>(message.size(), 1)));
  auto *pMsg = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_RECEIVE)));
  if (pBody == nullptr) {
    log_me("T_SUDP_IN_vSendRaw no memory!!");
    H_MEMORY_vFree(pMsg);
    return;
  }
  std::memcpy(pBody, message.data(), message.size());
  pMsg->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
  pMsg->cpMessageBody = pBody;
  pMsg->u32MessageLength = static_cast<U32>(message.size());
  pMsg->u32Port = slot.u32Port;
  std::snprintf(pMsg->mcastAddress, sizeof pMsg->mcastAddress, "%s", slot.sGroup.c_str());
  if (L_MBOX_Send(slot.mailbox, pMsg, 3, 0) != 0) {
    H_MEMORY_vFree(pBody);
    H_MEMORY_vFree(pMsg);
  }
}

void readSlot(std::shared_ptr<Slot> pSlot) {
  SudpAssembler assembler;
  std::vector<U8> au8(SUDP_DATAGRAM_SIZE + 64);
  std::vector<U8> message;
  for (;;) {
    const ssize_t n = recv(pSlot->nFd, au8.data(), au8.size(), 0);
    if (n <= 0) break;
    if (static_cast<U32>(n) != SUDP_DATAGRAM_SIZE) {
      log_me("sudpReceive: got wrong sized packet. n = %d\n", static_cast<int>(n));
      continue;
    }
    if (assembler.take(au8.data(), static_cast<size_t>(n), &message)) deliver(*pSlot, message);
  }
  close(pSlot->nFd);
}

void join(const MSG_SUDP_IN_REGISTER &reg) {
  const U32 u32Own = GMSG_SOCKET_u32ConfiguredAddress();
  in_addr group = {};
  char acGroup[17] = {};
  std::memcpy(acGroup, reg.mcastAddress, sizeof reg.mcastAddress);
  if (u32Own == 0 || inet_pton(AF_INET, acGroup, &group) != 1) {
    log_me("T_SUDP_IN: group '%s' not joined (no unit address or not an address)", acGroup);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(s_slotMutex);
    for (const auto &p : s_slots) {
      if (p->sGroup == acGroup) return;
    }
  }
  const int nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int nOn = 1;
  setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(reg.port));
  sa.sin_addr = group;  // bound to the group: other groups on the port stay out
  ip_mreq mreq = {};
  mreq.imr_multiaddr = group;
  mreq.imr_interface = inAddr(u32Own);
  if (nFd < 0 || bind(nFd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 ||
      setsockopt(nFd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
    log_me("ERROR T_SUDP_IN_s32CreateUDPReceiveSocket %u (group %s)", reg.port, acGroup);
    if (nFd >= 0) close(nFd);
    return;
  }
  auto pSlot = std::make_shared<Slot>(Slot{acGroup, reg.port, static_cast<MBOX>(reg.mailBox), nFd});
  {
    std::lock_guard<std::mutex> lock(s_slotMutex);
    s_slots.push_back(pSlot);
  }
  log_me("T_SUDP_IN_s32AddMulticastMembership %s port %u for mailbox %u", acGroup, reg.port, reg.mailBox);
  std::thread(readSlot, pSlot).detach();
}

void leave(const MSG_SUDP_IN_REGISTER &reg) {
  char acGroup[17] = {};
  std::memcpy(acGroup, reg.mcastAddress, sizeof reg.mcastAddress);
  std::lock_guard<std::mutex> lock(s_slotMutex);
  auto it = std::find_if(s_slots.begin(), s_slots.end(), [&](const auto &p) { return p->sGroup == acGroup; });
  if (it == s_slots.end()) {
    it = std::find_if(s_slots.begin(), s_slots.end(), [&](const auto &p) { return p->u32Port == reg.port; });
  }
  if (it == s_slots.end()) return;
  log_me("T_SUDP_IN_s32DropMulticastMembership %s", (*it)->sGroup.c_str());
  shutdown((*it)->nFd, SHUT_RDWR);  // the reader ends and closes the socket
  s_slots.erase(it);
}

}  // namespace

std::vector<std::vector<U8>> SUDP_STANDIN_cut(U32 u32Sequence, const U8 *pu8Message, U32 u32Length) {
  std::vector<std::vector<U8>> parts;
  const U32 u32Parts = (u32Length + SUDP_PAYLOAD_SIZE - 1) / SUDP_PAYLOAD_SIZE;
  for (U32 p = 0; p < u32Parts; ++p) {
    std::vector<U8> datagram(SUDP_DATAGRAM_SIZE, 0);
    put32(&datagram[0], u32Sequence);
    put32(&datagram[4], p);
    put32(&datagram[8], u32Parts);
    put32(&datagram[12], u32Length);
    const U32 u32Bytes = std::min(SUDP_PAYLOAD_SIZE, u32Length - p * SUDP_PAYLOAD_SIZE);
    std::memcpy(&datagram[SUDP_HEADER_SIZE], pu8Message + p * SUDP_PAYLOAD_SIZE, u32Bytes);
    parts.push_back(std::move(datagram));
  }
  return parts;
}

bool SudpAssembler::take(const U8 *pu8Datagram, size_t szLength, std::vector<U8> *pMessage) {
  if (szLength != SUDP_DATAGRAM_SIZE) return false;
  const U32 u32Sequence = get32(pu8Datagram), u32Part = get32(pu8Datagram + 4);
  const U32 u32Parts = get32(pu8Datagram + 8), u32Size = get32(pu8Datagram + 12);
  if (m_bReading && u32Sequence != m_u32Sequence) {
    log_me("sudpReceive: sequence mismatch!!\n");
    m_bReading = false;
  }
  if (!m_bReading) {
    // A header whose length does not fit its part count starts nothing.
    if (u32Part != 0 || u32Parts == 0 || u32Size > u32Parts * SUDP_PAYLOAD_SIZE ||
        u32Size <= (u32Parts - 1) * SUDP_PAYLOAD_SIZE) {
      return false;
    }
    m_bReading = true;
    m_u32Sequence = u32Sequence;
    m_u32Parts = u32Parts;
    m_u32Size = u32Size;
    m_u32Count = 0;
    m_au8Buffer.assign(static_cast<size_t>(u32Parts) * SUDP_PAYLOAD_SIZE, 0);
  }
  if (u32Part >= m_u32Parts) {
    log_me("sudpReceive: messagePartSequenceNumber >= messageTotalPartsCount!\n");
    m_bReading = false;
    return false;
  }
  std::memcpy(&m_au8Buffer[static_cast<size_t>(u32Part) * SUDP_PAYLOAD_SIZE], pu8Datagram + SUDP_HEADER_SIZE,
              SUDP_PAYLOAD_SIZE);
  if (++m_u32Count < m_u32Parts) return false;
  m_bReading = false;
  m_au8Buffer.resize(m_u32Size);
  *pMessage = std::move(m_au8Buffer);
  m_au8Buffer.clear();
  return true;
}

BOOLEAN SUDP_STANDIN_bSend(U32 u32Group, U32 u32Port, const U8 *pu8Message, U32 u32Length) {
  const U32 u32Own = GMSG_SOCKET_u32ConfiguredAddress();
  if (u32Own == 0) return FALSE;
  std::lock_guard<std::mutex> lock(s_sendMutex);
  if (s_nSendSocket < 0) {
    const int nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in own = {};
    own.sin_family = AF_INET;
    own.sin_addr = inAddr(u32Own);
    const in_addr interface = inAddr(u32Own);
    const U8 u8Loop = 0;  // a unit does not take its own streams
    if (nFd < 0 || bind(nFd, reinterpret_cast<const sockaddr *>(&own), sizeof own) != 0 ||
        setsockopt(nFd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface) != 0 ||
        setsockopt(nFd, IPPROTO_IP, IP_MULTICAST_LOOP, &u8Loop, sizeof u8Loop) != 0) {
      log_me("T_SUDP_OUT_vMain: Error IP_MULTICAST_IF\n");
      if (nFd >= 0) close(nFd);
      return FALSE;
    }
    s_nSendSocket = nFd;
  }
  sockaddr_in dst = {};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<uint16_t>(u32Port));
  dst.sin_addr = inAddr(u32Group);
  for (const std::vector<U8> &datagram : SUDP_STANDIN_cut(s_u32Sequence++, pu8Message, u32Length)) {
    if (sendto(s_nSendSocket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&dst),
               sizeof dst) != static_cast<ssize_t>(datagram.size())) {
      return FALSE;
    }
  }
  return TRUE;
}

// The receive task: joins and leaves groups as mailboxes ask.
void T_SUDP_IN_vMain(void) {
  log_me("stand-in running");
  const SEMA aWait[] = {SEMA_MBOX_SUDPIN, 0};
  for (;;) {
    L_SEMA_WaitMultiple(aWait);
    while (void *pvMsg = L_MBOX_Receive(M_SUDPIN)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
      if (pHeader->Cmd == CMD_ID_SUDP_IN_REGISTER) {
        const auto *pReg = static_cast<const MSG_SUDP_IN_REGISTER *>(pvMsg);
        if (pReg->doRegister != 0) {
          join(*pReg);
        } else {
          leave(*pReg);
        }
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
  }
}
