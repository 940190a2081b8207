// Messages from a TCP peer: the input is what arrives on the connection before the peer goes; every whole
// message is read as the routing task reads it, its body rebuilt and released. Every block comes back.
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "fuzz_seeds.h"
#include "kernel/memory.h"
#include "net/gmsg.h"
#include "net/gsocket.h"

namespace {

const G_DATA_TYPE *const kBytes[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_FUZZ_BYTES = {.pTypeId = "DT_FUZZ_BYTES", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                   .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kBytes};
const G_DATA_TYPE *const kTypes[] = {&DT_FUZZ_BYTES, &DT_GMSG_STATUS, &DT_PTR_TO_STRING, &DT_GMSG_ADDRESS};

// Composed messages: without body, a status, a byte body, and two back to back.
std::vector<FuzzSeed> seeds() {
  GMSG_ADDRESS to;
  GMSG_vMakeSocketAddress(&to, 0x0302010A, 50688);
  auto composed = [&](const G_DATA_TYPE *pType, const void *pv) {
    GMSG_INFO msg;
    if (!GMSG_bCompose(&msg, &to, &to, GMSG_ID_STATUS, pType, pv, 0, GMSG_NO_TOKEN, 0, FALSE, 0)) std::exit(1);
    const auto *pu8 = reinterpret_cast<const U8 *>(msg.pMsgHeader);
    FuzzSeed s(pu8, pu8 + sizeof(GMSG_HEADER) + msg.pMsgHeader->u32MsgSize);
    GMSG_bFree(&msg);
    return s;
  };
  const GMSG_STATUS status = {3, 0x00180001, 7};
  static U8 au8[300];
  for (size_t i = 0; i < sizeof au8; ++i) au8[i] = static_cast<U8>(i);
  const G_DYNAMIC_ARRAY bytes = {300, au8};
  FuzzSeed two = composed(&DT_GMSG_STATUS, &status);
  const FuzzSeed bytesMsg = composed(&DT_FUZZ_BYTES, &bytes);
  two.insert(two.end(), bytesMsg.begin(), bytesMsg.end());
  return {composed(nullptr, nullptr), composed(&DT_GMSG_STATUS, &status), bytesMsg, two};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int anFd[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, anFd) != 0) return 0;
  const int nRoom = 1 << 20;
  setsockopt(anFd[1], SOL_SOCKET, SO_SNDBUF, &nRoom, sizeof nRoom);
  // All of it arrives, then the peer goes: no read waits longer than it takes to see that.
  if (size > 0 && send(anFd[1], data, size, MSG_DONTWAIT) != static_cast<ssize_t>(size)) {
    close(anFd[0]);
    close(anFd[1]);
    return 0;
  }
  close(anFd[1]);
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  GSOCKET reader = {};
  reader.nSocket = anFd[0];
  GSOCKET_bSetNonBlocking(&reader, TRUE);
  GMSG_HEADER peeked;
  for (size_t n = 0; GMSG_bMsgAvailable(&reader, &peeked); ++n) {
    GMSG_INFO msg;
    if (!GMSG_bReceiveSocket(&reader, &msg)) break;  // the connection is given up as the routing task does
    if (std::memcmp(msg.pMsgHeader, &peeked, sizeof peeked) != 0) __builtin_trap();
    GMSG_bParse(&msg, kTypes[n % (sizeof kTypes / sizeof kTypes[0])]);
    GMSG_bFree(&msg);
  }
  close(anFd[0]);
  if (H_MEMORY_u32BlocksInUse() != u32Before) __builtin_trap();  // a block kept
  return 0;
}
