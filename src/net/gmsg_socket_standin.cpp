// Stand-in transport of the typed message layer over TCP between units on loopback addresses. A frame is the
// message id, the sender's address and port, the body's length and the body as the serialiser wrote it, all
// numbers little-endian; a peer's frame is never trusted beyond its stated length and the size limit.
#include "net/gmsg_socket_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "kernel/log.h"
#include "kernel/memory.h"

namespace {

constexpr U32 kMagic = 0x47534D47;
constexpr U32 kHeaderBytes = 20;
constexpr U32 kMaxBody = 262144;  // the largest body the serialiser may write

std::mutex s_mutex;
std::map<std::pair<U32, U32>, int> s_connections;  // (address, port) → connected socket

sockaddr_in socketAddress(U32 u32Address, U32 u32Port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(u32Port));
  const U8 au8[4] = {static_cast<U8>(u32Address), static_cast<U8>(u32Address >> 8), static_cast<U8>(u32Address >> 16),
                     static_cast<U8>(u32Address >> 24)};
  std::memcpy(&sa.sin_addr.s_addr, au8, 4);
  return sa;
}

void put32(std::vector<U8> &au8, U32 u) {
  for (int i = 0; i < 4; ++i) au8.push_back(static_cast<U8>(u >> (8 * i)));
}
U32 get32(const U8 *pu8) {
  return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
         static_cast<U32>(pu8[3]) << 24;
}

bool readAll(int nFd, U8 *pu8, size_t szLength) {
  while (szLength > 0) {
    const ssize_t n = read(nFd, pu8, szLength);
    if (n <= 0) return false;
    pu8 += n;
    szLength -= static_cast<size_t>(n);
  }
  return true;
}

const G_DATA_TYPE *typeOf(MBOX Mailbox, GMSG_ID_TYPE eMsgId) {
  for (const GMSG_MAP_INFO *pRow = GMSG_STANDIN_pMap(Mailbox); pRow != nullptr && pRow->MsgIdType != 0; ++pRow) {
    if (pRow->MsgIdType == eMsgId) return pRow->pDataType;
  }
  return nullptr;
}

void readFrames(MBOX Mailbox, int nFd) {
  GMSG_ADDRESS peer = {};
  bool bKnown = false;
  for (;;) {
    U8 au8Header[kHeaderBytes];
    if (!readAll(nFd, au8Header, sizeof au8Header)) break;
    const U32 u32Length = get32(au8Header + 16);
    if (get32(au8Header) != kMagic || u32Length > kMaxBody) {
      log_me("network stand-in: malformed frame on port of mailbox %d, connection closed", Mailbox);
      break;
    }
    std::vector<U8> au8Body(u32Length);
    if (u32Length > 0 && !readAll(nFd, au8Body.data(), u32Length)) break;
    const auto eMsgId = static_cast<GMSG_ID_TYPE>(get32(au8Header + 4));
    GMSG_vMakeSocketAddress(&peer, get32(au8Header + 8), get32(au8Header + 12));
    bKnown = true;
    auto *pMsg = static_cast<MSG_GMSG_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_RECEIVE)));
    pMsg->header.Cmd = CMD_ID_GMSG_RECEIVE;
    pMsg->Mailbox = Mailbox;
    pMsg->MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER)));
    pMsg->MsgInfo.pMsgHeader->u32MsgId = eMsgId;
    pMsg->MsgInfo.pMsgHeader->u32MsgSize = u32Length;
    pMsg->MsgInfo.pMsgHeader->SrcAddress = peer;
    pMsg->MsgInfo.pStructMsg = GMSG_STANDIN_pvRebuild(typeOf(Mailbox, eMsgId), au8Body);
    pMsg->MsgInfo.bReceived = TRUE;
    if (L_MBOX_Send(Mailbox, pMsg, 3, 0) != 0) {
      const G_DATA_TYPE *pType = typeOf(Mailbox, eMsgId);
      if (pType != nullptr && pMsg->MsgInfo.pStructMsg != nullptr) {
        pType->pfDeallocate(pMsg->MsgInfo.pStructMsg, TRUE, pType);
      }
      H_MEMORY_vFree(pMsg->MsgInfo.pMsgHeader);
      H_MEMORY_vFree(pMsg);
    }
  }
  close(nFd);
  if (bKnown) GMSG_STANDIN_vInjectDisconnect(Mailbox, CMD_ID_GMSG_DISCONNECT, &peer);
}

}  // namespace

U32 GMSG_SOCKET_u32ConfiguredAddress(void) {
  // Read once: the address does not change while the unit runs.
  static const U32 s_u32Configured = [] {
    const char *pcAddress = std::getenv("CORVAN_NET_ADDRESS");
    in_addr addr = {};
    if (pcAddress == nullptr) return U32{0};
    if (inet_pton(AF_INET, pcAddress, &addr) != 1) {
      log_me("network stand-in: CORVAN_NET_ADDRESS '%s' is not an IPv4 address; messages are only recorded", pcAddress);
      return U32{0};
    }
    U8 au8[4];
    std::memcpy(au8, &addr.s_addr, 4);
    return get32(au8);
  }();
  return s_u32Configured;
}

void GMSG_SOCKET_vListen(MBOX Mailbox, U16 u16Port) {
  const U32 u32Address = GMSG_SOCKET_u32ConfiguredAddress();
  if (u32Address == 0) return;
  const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int nOn = 1;
  setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  const sockaddr_in sa = socketAddress(u32Address, u16Port);
  if (nFd < 0 || bind(nFd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 || listen(nFd, 8) != 0) {
    log_me("network stand-in: cannot listen on port %u for mailbox %d", static_cast<unsigned>(u16Port), Mailbox);
    if (nFd >= 0) close(nFd);
    return;
  }
  log_me("network stand-in: mailbox %d listens on %u.%u.%u.%u:%u", Mailbox, u32Address & 0xFF, u32Address >> 8 & 0xFF,
         u32Address >> 16 & 0xFF, u32Address >> 24, static_cast<unsigned>(u16Port));
  std::thread([Mailbox, nFd] {
    for (;;) {
      const int nPeer = accept4(nFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (nPeer < 0) continue;
      std::thread(readFrames, Mailbox, nPeer).detach();
    }
  }).detach();
}

BOOLEAN GMSG_SOCKET_bSend(const GMSG_ADDRESS *pDst, U16 u16SrcPort, GMSG_ID_TYPE eMsgId,
                          const std::vector<U8> &au8Body) {
  const U32 u32Own = GMSG_SOCKET_u32ConfiguredAddress();
  if (u32Own == 0 || pDst == nullptr || pDst->MsgAddressType != 0) return FALSE;
  std::vector<U8> au8Frame;
  const U32 u32Id = eMsgId;
  for (U32 u : {kMagic, u32Id, u32Own, static_cast<U32>(u16SrcPort), static_cast<U32>(au8Body.size())}) {
    put32(au8Frame, u);
  }
  au8Frame.insert(au8Frame.end(), au8Body.begin(), au8Body.end());
  const std::pair<U32, U32> key = {pDst->uAddr.SocketAddress.u32Address, pDst->uAddr.SocketAddress.u32Port};
  std::lock_guard<std::mutex> lock(s_mutex);
  // A cached connection the peer has closed fails once; a fresh one is tried then.
  for (int nTry = 0; nTry < 2; ++nTry) {
    auto it = s_connections.find(key);
    if (it == s_connections.end()) {
      const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in own = socketAddress(u32Own, 0), peer = socketAddress(key.first, key.second);
      if (nFd < 0 || bind(nFd, reinterpret_cast<const sockaddr *>(&own), sizeof own) != 0 ||
          connect(nFd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        if (nFd >= 0) close(nFd);
        return FALSE;
      }
      it = s_connections.emplace(key, nFd).first;
    }
    if (send(it->second, au8Frame.data(), au8Frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(au8Frame.size())) {
      return TRUE;
    }
    close(it->second);
    s_connections.erase(it);
  }
  return FALSE;
}

void GMSG_SOCKET_vDisconnect(const GMSG_ADDRESS *pAddress) {
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_connections.find({pAddress->uAddr.SocketAddress.u32Address, pAddress->uAddr.SocketAddress.u32Port});
  if (it == s_connections.end()) return;
  close(it->second);
  s_connections.erase(it);
}
