// The socket layer over the operating system's sockets.
#include "net/gsocket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/reset.h"
#include "platform/clock.h"

namespace {

constexpr U32 kConnectWaitMs = 250;
// Waits look at the unit's clock between short polls, so a test clock decides when they end.
constexpr int kSliceMs = 10;

bool wouldBlock(int nErrno) { return nErrno == EAGAIN || nErrno == EWOULDBLOCK || nErrno == EINTR; }

U64 nowMs() {
  struct timespec t;
  PLATFORM_CLOCK_vNow(&t);
  return static_cast<U64>(t.tv_sec) * 1000u + static_cast<U64>(t.tv_nsec) / 1000000u;
}

void setOption(int nSocket, int nLevel, int nOption) {
  const int nOn = 1;
  setsockopt(nSocket, nLevel, nOption, &nOn, sizeof nOn);
}

BOOLEAN create(GSOCKET *pSocket, U32 u32Address, U32 u32Port, BOOLEAN bListen, S32 nBacklog, BOOLEAN bNonBlocking,
               BOOLEAN bDatagram) {
  const char *pcCreate = bDatagram ? "GSOCKET_bCreateUdp: Error creating socket" : "GSOCKET_bCreate: Error creating socket";
  const char *pcBind = bDatagram ? "GSOCKET_bCreateUdp: Error binding socket" : "GSOCKET_bCreate: Error binding socket";
  struct sockaddr_in sockAddr;
  if (!GSOCKET_bOpenSocket(pSocket, &sockAddr, nullptr, u32Address, u32Port, FALSE, bDatagram)) {
    log_me("%s", pcCreate);
    return FALSE;
  }
  if (bListen) {
    if (bind(pSocket->nSocket, reinterpret_cast<const sockaddr *>(&sockAddr), sizeof sockAddr) != 0 ||
        (!bDatagram && listen(pSocket->nSocket, nBacklog) != 0)) {
      log_me("%s", pcBind);
      close(pSocket->nSocket);
      pSocket->nSocket = -1;
      return FALSE;
    }
  }
  GSOCKET_bSetNonBlocking(pSocket, bNonBlocking);  // a failure is logged; the socket still serves
  pSocket->nBacklog = nBacklog;
  pSocket->bListen = bListen;
  return TRUE;
}

}  // namespace

BOOLEAN GSOCKET_bOpenSocket(GSOCKET *pSocket, struct sockaddr_in *pSockAddr, const char *, U32 u32Address,
                            U32 u32Port, BOOLEAN, BOOLEAN bDatagram) {
  *pSocket = GSOCKET{};
  pSocket->nSocket = socket(AF_INET, (bDatagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (pSocket->nSocket < 0) return FALSE;
  if (!bDatagram) setOption(pSocket->nSocket, SOL_SOCKET, SO_REUSEADDR);
  setOption(pSocket->nSocket, SOL_SOCKET, SO_KEEPALIVE);
  memset(pSockAddr, 0, sizeof *pSockAddr);
  pSockAddr->sin_family = AF_INET;
  pSockAddr->sin_addr.s_addr = u32Address;  // already in the order the socket layer holds it
  pSockAddr->sin_port = htons(static_cast<U16>(u32Port));
  pSocket->Address = {u32Address, u32Port, 0, 0};
  return TRUE;
}

BOOLEAN GSOCKET_bCreate(GSOCKET *pSocket, U32 u32Address, U32 u32Port, BOOLEAN bListen, S32 nBacklog,
                        BOOLEAN bNonBlocking) {
  return create(pSocket, u32Address, u32Port, bListen, nBacklog, bNonBlocking, FALSE);
}

BOOLEAN GSOCKET_bCreateUdp(GSOCKET *pSocket, U32 u32Address, U32 u32Port, BOOLEAN bListen, S32 nBacklog,
                           BOOLEAN bNonBlocking) {
  return create(pSocket, u32Address, u32Port, bListen, nBacklog, bNonBlocking, TRUE);
}

S32 GSOCKET_nWait(const GSOCKET *pSocket, BOOLEAN bWrite, U32 u32Ms, BOOLEAN *pbError) {
  *pbError = FALSE;
  const U64 u64Start = nowMs();
  for (;;) {
    struct pollfd pfd = {pSocket->nSocket, static_cast<short>(bWrite ? POLLOUT : POLLIN), 0};
    const int n = poll(&pfd, 1, kSliceMs);
    if (n < 0 && errno != EINTR) return -1;
    if (n > 0) {
      if ((pfd.revents & POLLNVAL) != 0) return -1;
      // A reader still takes what arrived before the peer went; a writer has nowhere to send.
      if ((pfd.revents & POLLERR) != 0 || (bWrite && (pfd.revents & POLLHUP) != 0)) *pbError = TRUE;
      return 1;
    }
    if (nowMs() - u64Start >= u32Ms) return 0;
  }
}

BOOLEAN GSOCKET_bConnect(GSOCKET *pSocket) {
  if (pSocket->bListen) {
    ERROR_error(__FILE__, __LINE__, "GSOCKET_bConnect: connect on listening socket");
    U_RESET_vReset();
  }
  struct sockaddr_in sockAddr = {};
  sockAddr.sin_family = AF_INET;
  sockAddr.sin_addr.s_addr = pSocket->Address.u32Address;
  sockAddr.sin_port = htons(static_cast<U16>(pSocket->Address.u32Port));
  bool bConnected = connect(pSocket->nSocket, reinterpret_cast<const sockaddr *>(&sockAddr), sizeof sockAddr) == 0;
  if (!bConnected && errno == EINPROGRESS) {
    BOOLEAN bError = FALSE;
    const S32 nWait = GSOCKET_nWait(pSocket, TRUE, kConnectWaitMs, &bError);
    int nSoError = 0;
    socklen_t len = sizeof nSoError;
    bConnected = nWait > 0 && getsockopt(pSocket->nSocket, SOL_SOCKET, SO_ERROR, &nSoError, &len) == 0 &&
                 nSoError == 0;
    if (!bConnected) {
      log_me("GSOCKET_bConnect: select returns ret=%d (errno=%d)\r\n", static_cast<int>(nWait),
             nSoError != 0 ? nSoError : errno);
    }
  }
  if (!bConnected) {
    log_me("GSOCKET_bConnect: socket connect failure");
    GSOCKET_bClose(pSocket);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN GSOCKET_bAccept(GSOCKET *pListen, GSOCKET *pNew, BOOLEAN bNonBlocking) {
  if (!pListen->bListen) {
    ERROR_error(__FILE__, __LINE__, "GSOCKET_bAccept: accept on non-listening socket");
    U_RESET_vReset();
  }
  struct sockaddr_in peer = {};
  socklen_t len = sizeof peer;
  const int nSocket = accept4(pListen->nSocket, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_CLOEXEC);
  if (nSocket < 0) {
    log_me("GSOCKET_bAccept: socket accept failure\n");
    return FALSE;
  }
  *pNew = GSOCKET{};
  pNew->nSocket = nSocket;
  pNew->Address = {peer.sin_addr.s_addr, ntohs(peer.sin_port), 0, 0};
  setOption(nSocket, SOL_SOCKET, SO_KEEPALIVE);
  GSOCKET_bSetNonBlocking(pNew, bNonBlocking);
  return TRUE;
}

BOOLEAN GSOCKET_bClose(GSOCKET *pSocket) {
  const int nSocket = pSocket->nSocket;
  pSocket->nSocket = -1;
  if (nSocket < 0 || close(nSocket) != 0) {
    log_me("GSOCKET_bClose: error closing socket");
    return FALSE;
  }
  return TRUE;
}

BOOLEAN GSOCKET_bSetNonBlocking(GSOCKET *pSocket, BOOLEAN bNonBlocking) {
  const int nFlags = fcntl(pSocket->nSocket, F_GETFL);
  if (nFlags < 0 ||
      fcntl(pSocket->nSocket, F_SETFL, bNonBlocking ? (nFlags | O_NONBLOCK) : (nFlags & ~O_NONBLOCK)) != 0) {
    log_me("GSOCKET_bSetNonBlocking: error setting O_NONBLOCK");
    return FALSE;
  }
  pSocket->bNonBlocking = bNonBlocking;
  return TRUE;
}

BOOLEAN GSOCKET_bSetBroadcastOptions(GSOCKET *pSocket) {
  setOption(pSocket->nSocket, SOL_SOCKET, SO_BROADCAST);
  return TRUE;
}

S32 GSOCKET_nSend(GSOCKET *pSocket, const void *pvData, S32 nLength) {
  const ssize_t n = send(pSocket->nSocket, pvData, static_cast<size_t>(std::max(nLength, 0)), MSG_NOSIGNAL);
  if (n >= 0) return static_cast<S32>(n);
  if (wouldBlock(errno)) return 0;
  log_me("GSOCKET_bSend: socket send failure");
  return -1;
}

S32 GSOCKET_nReceive(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum) {
  const ssize_t n = recv(pSocket->nSocket, pvBuffer, static_cast<size_t>(std::max(nMaximum, 0)), 0);
  if (n >= 0) return static_cast<S32>(n);
  if (wouldBlock(errno)) return 0;
  log_me("GSOCKET_nReceive: socket receive failure");
  return -1;
}

S32 GSOCKET_nReceiveFrom(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum) {
  const ssize_t n = recvfrom(pSocket->nSocket, pvBuffer, static_cast<size_t>(std::max(nMaximum, 0)), 0, nullptr,
                             nullptr);
  if (n >= 0) return static_cast<S32>(n);
  if (wouldBlock(errno)) return 0;
  log_me("GSOCKET_nReceiveFrom: socket receive failure");
  return -1;
}

S32 GSOCKET_nDataAvailable(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum) {
  const ssize_t n = recv(pSocket->nSocket, pvBuffer, static_cast<size_t>(std::max(nMaximum, 0)), MSG_PEEK | MSG_DONTWAIT);
  return n > 0 ? static_cast<S32>(n) : 0;
}

S32 GSOCKET_nDataAvailableUdp(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum) {
  return GSOCKET_nDataAvailable(pSocket, pvBuffer, nMaximum);
}
