// The thin socket layer under the message envelope: TCP and UDP sockets over IPv4, non-blocking by choice,
// with the counts of bytes moved (0 when the socket would block, which is never an error).
#pragma once
#include <netinet/in.h>

#include "corvan/types.h"
#include "net/gmsg.h"

typedef struct GSOCKET {
  int nSocket;              // the operating system's descriptor, -1 when closed
  GSOCKET_ADDRESS Address;  // listening: the local address and port; connected: the peer's
  S32 nBacklog;
  BOOLEAN bListen;
  BOOLEAN bNonBlocking;
} GSOCKET;

// Address reuse and keep-alive on; with bListen bound and listening with the backlog.
BOOLEAN GSOCKET_bCreate(GSOCKET *pSocket, U32 u32Address, U32 u32Port, BOOLEAN bListen, S32 nBacklog,
                        BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bCreateUdp(GSOCKET *pSocket, U32 u32Address, U32 u32Port, BOOLEAN bListen, S32 nBacklog,
                           BOOLEAN bNonBlocking);
// The opening step of the two above: the socket, its options and the address record.
BOOLEAN GSOCKET_bOpenSocket(GSOCKET *pSocket, struct sockaddr_in *pSockAddr, const char *pcHost, U32 u32Address,
                            U32 u32Port, BOOLEAN bLinger, BOOLEAN bDatagram);
// Connects to the recorded address, waiting up to 250 ms for a connection in progress; FALSE with the socket
// closed. A listening socket is a fatal error.
BOOLEAN GSOCKET_bConnect(GSOCKET *pSocket);
// One connection; the new socket holds the peer's address. Accepting on a non-listening socket is fatal.
BOOLEAN GSOCKET_bAccept(GSOCKET *pListen, GSOCKET *pNew, BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bClose(GSOCKET *pSocket);
BOOLEAN GSOCKET_bSetNonBlocking(GSOCKET *pSocket, BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bSetBroadcastOptions(GSOCKET *pSocket);
// Bytes moved; 0 when the socket would block; -1 on other errors (logged).
S32 GSOCKET_nSend(GSOCKET *pSocket, const void *pvData, S32 nLength);
S32 GSOCKET_nReceive(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum);
// One datagram (cut at nMaximum), the sender not recorded.
S32 GSOCKET_nReceiveFrom(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum);
// What could be read now, peeked without removing it and without waiting.
S32 GSOCKET_nDataAvailable(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum);
S32 GSOCKET_nDataAvailableUdp(GSOCKET *pSocket, void *pvBuffer, S32 nMaximum);

// Waits until the socket can be read (or written) or shows an error, at most u32Ms by the unit's clock:
// 1 ready, 0 timed out, -1 the wait failed; *pbError is set when the socket shows an error.
S32 GSOCKET_nWait(const GSOCKET *pSocket, BOOLEAN bWrite, U32 u32Ms, BOOLEAN *pbError);
