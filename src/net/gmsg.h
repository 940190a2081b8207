// The typed message envelope: peer addresses, the 72-byte header that leads every message on a TCP
// connection and every composed message in memory, the tokens that pair a reply with its request, composing
// a message with its body behind the header, adopting an assembled one, and releasing what a message owns.
#pragma once
#include <stddef.h>

#include "corvan/types.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"

typedef struct {
  U32 u32Address;  // IPv4 address, first octet in the lowest byte
  U32 u32Port;     // a plain number
  U32 u32Unused1;
  U32 u32Unused2;
} GSOCKET_ADDRESS;

typedef enum : U32 { GMSG_ADDRESS_SOCKET = 0, GMSG_ADDRESS_QUEUE = 1 } GMSG_ADDRESS_TYPE;

// A queue name of at most 15 characters and its NUL; only service discovery uses it.
typedef struct {
  char acName[16];
} QUEUE_ADDRESS;

typedef union {
  GSOCKET_ADDRESS SocketAddress;
  QUEUE_ADDRESS QueueAddress;
} GMSG_ADDRESS_U;

typedef struct {
  U32 MsgAddressType;  // GMSG_ADDRESS_TYPE
  GMSG_ADDRESS_U uAddr;
} GMSG_ADDRESS;

typedef struct {
  U32 u32MsgSignature;  // "GMSG"
  U32 u32MsgId;         // GMSG_ID_TYPE
  U32 u32MsgFlags;      // GMSG_FLAG_*
  U32 u32MsgSize;       // body bytes behind the header
  GMSG_ADDRESS SrcAddress;
  GMSG_ADDRESS DstAddress;
  U64 u64Token;         // the sender's, copied into a reply
  U64 u64ReplyToken;    // a request's fresh token; in a reply the request's; all ones when none
} GMSG_HEADER;

// The header travels as it lies in memory: the fields must sit where the wire has them.
static_assert(sizeof(GSOCKET_ADDRESS) == 16 && sizeof(GMSG_ADDRESS) == 20);
static_assert(sizeof(GMSG_HEADER) == 72 && offsetof(GMSG_HEADER, SrcAddress) == 16 &&
              offsetof(GMSG_HEADER, DstAddress) == 36 && offsetof(GMSG_HEADER, u64Token) == 56 &&
              offsetof(GMSG_HEADER, u64ReplyToken) == 64);

constexpr U32 GMSG_SIGNATURE = 0x47534D47u;  // the bytes "GMSG"
enum : U32 { GMSG_FLAG_REQUEST = 1, GMSG_FLAG_REPLY = 2 };
constexpr U64 GMSG_NO_TOKEN = ~U64{0};

extern const G_DATA_TYPE DT_GSOCKET_ADDRESS;
extern const G_DATA_TYPE DT_GMSG_ADDRESS;

// A socket address with the two unused words 0.
void GMSG_vMakeSocketAddress(GMSG_ADDRESS *pAddress, U32 u32Address, U32 u32Port);
// Equal only as socket addresses with the same IPv4 address and port; other types never compare equal.
BOOLEAN GMSG_bAddressEqual(const GMSG_ADDRESS *pA, const GMSG_ADDRESS *pB);

// A message in memory (never sent as such).
typedef struct {
  GMSG_HEADER *pMsgHeader;       // one block: the header, then the body
  const G_DATA_TYPE *pDataType;  // the body's descriptor, or none
  void *pRawMsg;                 // the body inside the block, or none
  void *pStructMsg;              // sending: the caller's datum; received: the rebuilt one, owned by the message
  const G_DATA_TYPE *pRequestDataType;  // a matched reply: the request's descriptor and datum, owned
  void *pRequestMsg;
  BOOLEAN bReceived;
  BOOLEAN bReply;
  U32 u32UdpLength;    // a datagram send: the raw bytes at pStructMsg
  U32 u32TimeoutInMs;  // per wait of a send, 0 for 5 s
} GMSG_INFO;

// Message blocks start at this size and grow fourfold up to the largest; the largest body fits behind a
// header in the largest block.
constexpr U32 GMSG_BLOCK_FIRST = 4096;
constexpr U32 GMSG_BLOCK_LARGEST = 262144;
constexpr U32 GMSG_BODY_LARGEST = GMSG_BLOCK_LARGEST - sizeof(GMSG_HEADER);

// Builds a message ready to send: header, body serialised behind it (not for a datagram send, whose
// u32UdpLength raw bytes stay at pvDatum), destination and tokens. A request takes the next reply token of
// the process. FALSE (logged, nothing kept) only when the body cannot be serialised.
BOOLEAN GMSG_bCompose(GMSG_INFO *pMsg, const GMSG_ADDRESS *pSrcAddress, const GMSG_ADDRESS *pDstAddress,
                      GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType, const void *pvDatum, U64 u64Token,
                      U64 u64ReplyToken, U32 u32Flags, BOOLEAN bDatagram, U32 u32DatagramLength);
// The halves of composing for callers that fill the rest of the header themselves: the header (token all
// ones, reply token left to the caller) and the body.
BOOLEAN GMSG_bCreate(GMSG_INFO *pMsg, const GMSG_ADDRESS *pSrcAddress, GMSG_ID_TYPE eMsgId,
                     const G_DATA_TYPE *pDataType, const void *pvDatum, U32 u32Flags);
BOOLEAN GMSG_bSerialize(GMSG_INFO *pMsg);
// Sets the destination and u64Token.
BOOLEAN GMSG_bAddress(GMSG_INFO *pMsg, const GMSG_ADDRESS *pDstAddress, U64 u64Token);
// Rebuilds pStructMsg from the body with the descriptor; a body that does not hold it leaves none (logged).
BOOLEAN GMSG_bParse(GMSG_INFO *pMsg, const G_DATA_TYPE *pDataType);
// Takes over a block (allocator memory) that holds a whole message; FALSE, the block freed, when it does not
// begin with the signature or is shorter than its header says.
BOOLEAN GMSG_bReceiveSocketAdapter(void *pvMessage, U32 u32Length, GMSG_INFO *pMsg);
// Releases what the message owns: a received message's rebuilt datum and matched request, and the block.
BOOLEAN GMSG_bFree(GMSG_INFO *pMsg);

// Messages over sockets (the socket layer is in net/gsocket.h).
typedef struct GSOCKET GSOCKET;
// Writes header and body to a TCP connection in pieces of 32 KiB, each after a wait for writability of at most
// u32TimeoutInMs (5 s when 0). With bFreeAfter the message and the record itself are freed either way.
BOOLEAN GMSG_bSendSocket(GMSG_INFO *pMsg, GSOCKET *pSocket, BOOLEAN bFreeAfter);
// Reads one whole message from a TCP connection into a new block; each piece of the body is waited for at most
// 5 s. A size beyond the largest body fails before anything is allocated for it. FALSE leaves no block.
BOOLEAN GMSG_bReceiveSocket(GSOCKET *pSocket, GMSG_INFO *pMsg);
// One datagram as a message without header: identifier GMSG_ID_RADAR_RECEIVE_DATA, cut at GMSG_DATAGRAM_LARGEST.
BOOLEAN GMSG_bReceiveUDPSocket(GSOCKET *pSocket, GMSG_INFO *pMsg);
// Raw bytes as one datagram to the destination's address and port; nothing is sent for length 0.
BOOLEAN GMSG_bSendSocketUDP(GSOCKET *pSocket, const void *pvData, U32 u32Length, const GMSG_ADDRESS *pDstAddress);
// TRUE when a whole header can be peeked now (copied to pHeader when given).
BOOLEAN GMSG_bMsgAvailable(GSOCKET *pSocket, GMSG_HEADER *pHeader);
// TRUE when a datagram of a byte or more waits (its first byte copied to pu8Buffer when given).
BOOLEAN GMSG_bMsgAvailableUdp(GSOCKET *pSocket, U8 *pu8Buffer);
BOOLEAN GMSG_bMsgAvailableAll(GSOCKET *pSocket, void *pvBuffer, BOOLEAN bDatagram);
// A non-blocking TCP socket connected to the destination's address and port.
BOOLEAN GMSG_bNewSocket(GSOCKET *pSocket, const GMSG_ADDRESS *pDstAddress);

constexpr U32 GMSG_DATAGRAM_LARGEST = GMSG_BLOCK_FIRST - sizeof(GMSG_HEADER);
constexpr U32 GMSG_PIECE = 0x8000;          // bytes moved per wait
constexpr U32 GMSG_WAIT_DEFAULT_MS = 5000;  // a send's wait when none is given, and every wait of a receive
