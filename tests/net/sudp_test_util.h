// What the segmented-multicast tests share: registration messages as a client task posts them, and the
// emptying of mailboxes that deliveries reach.
#pragma once
#include <algorithm>
#include <cstring>

#include "kernel/memory.h"
#include "net/sudp.h"

// A (un)registration for the receiver (allocator memory; the receiver disposes of it).
inline MSG_SUDP_IN_REGISTER *sudpRegistration(U32 u32Do, U32 u32Port, const char *pcGroup, U32 u32MultiPacket,
                                              U32 u32Raw, MBOX mailbox) {
  auto *pReg = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_REGISTER)));
  pReg->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  pReg->doRegister = u32Do;
  pReg->port = u32Port;
  pReg->mailBox = static_cast<U32>(mailbox);
  pReg->isRaw = u32Raw;
  pReg->isMultiPacket = u32MultiPacket;
  std::memcpy(pReg->mcastAddress, pcGroup, std::min(std::strlen(pcGroup), sizeof pReg->mcastAddress));
  return pReg;
}

// Disposes of every message in the mailbox, with the message block a delivery carries.
inline void drainSudpMail(MBOX mbox) {
  while (void *pv = L_MBOX_Receive(mbox)) {
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pHeader->Cmd == CMD_ID_SUDP_IN_RECEIVE) H_MEMORY_vFree(static_cast<MSG_SUDP_IN_RECEIVE *>(pv)->cpMessageBody);
    if (pHeader->Cmd == CMD_ID_GMSG_NEW_MESSAGE_EXT) {
      H_MEMORY_vFree(static_cast<MSG_GMSG_NEW_MESSAGE_EXT *>(pv)->cpMessageBody);
    }
    H_MEMORY_vDumpMail(pv);
  }
}
