// Stand-in of the segmented UDP multicast until the unit networking is built: a stream message goes out in
// 1,040-byte datagrams (a 16-byte header of sequence number, part number, part count and message length, then
// up to 1,024 payload bytes) through the unit's configured address, and the groups a mailbox joins are received,
// reassembled and delivered as CMD_ID_SUDP_IN_RECEIVE.
#pragma once
#include <vector>

#include "corvan/types.h"
#include "kernel/mbox.h"

constexpr U32 SUDP_HEADER_SIZE = 16;
constexpr U32 SUDP_PAYLOAD_SIZE = 1024;
constexpr U32 SUDP_DATAGRAM_SIZE = SUDP_HEADER_SIZE + SUDP_PAYLOAD_SIZE;

// The datagrams of one message (none for an empty one).
std::vector<std::vector<U8>> SUDP_STANDIN_cut(U32 u32Sequence, const U8 *pu8Message, U32 u32Length);

// Puts the parts of one message together again. Parts are counted, not checked off; a datagram of another
// message drops the one being assembled; only part 0 starts a message.
class SudpAssembler {
 public:
  // TRUE when this datagram completed a message, which is moved into message.
  bool take(const U8 *pu8Datagram, size_t szLength, std::vector<U8> *pMessage);

 private:
  bool m_bReading = false;
  U32 m_u32Sequence = 0;
  U32 m_u32Count = 0;
  U32 m_u32Parts = 0;
  U32 m_u32Size = 0;
  std::vector<U8> m_au8Buffer;
};

// Sends a message to the group (first octet in the lowest byte) and port; FALSE when the unit has no configured
// address or the socket refuses.
BOOLEAN SUDP_STANDIN_bSend(U32 u32Group, U32 u32Port, const U8 *pu8Message, U32 u32Length);
