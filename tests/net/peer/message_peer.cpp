// One end of a typed message between two processes, each in a network namespace of a test, over the real
// message layer:
//   message_peer send ADDRESS PORT COUNT: composes the table of COUNT waypoints as a slice from this end's
//     interface address and sends it over TCP to ADDRESS:PORT;
//   message_peer receive ADDRESS PORT COUNT FILE: listens on ADDRESS:PORT, reads one whole message, writes it
//     (header and body) to FILE and rebuilds the body, which must equal the table of COUNT waypoints.
// Each says what it did on its output; the exit status is 0 only when all of it went well.
#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/memory.h"
#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gsocket.h"
#include "waypoint_table.h"

namespace {

constexpr U32 kHangMs = 60000;  // only bounds a hang

// An address of the socket layer (first octet in the lowest byte) from its dotted text; 0 when it is none.
U32 socketWord(const char *pcAddress) {
  in_addr addr = {};
  return inet_pton(AF_INET, pcAddress, &addr) == 1 ? addr.s_addr : 0;
}

int fail(const char *pcWhat) {
  std::printf("peer: %s\n", pcWhat);
  return 1;
}

int send(U32 u32To, U32 u32Port, U32 u32Count) {
  // The source is this end's own address, as the interface carries it.
  U32 u32Own = 0;
  if (!GSOCKET_bGetLocalAddress(&u32Own, T_ETHERNET_pcInterface(0))) return fail("no address on the interface");
  GMSG_ADDRESS src, dst;
  GMSG_vMakeSocketAddress(&src, htonl(u32Own), u32Port);
  GMSG_vMakeSocketAddress(&dst, u32To, u32Port);
  const WaypointTable table(u32Count);
  GMSG_INFO msg;
  if (!GMSG_bCompose(&msg, &src, &dst, GMSG_ID_NAV_RECEIVE_DATA, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &table.slice, 0,
                     GMSG_NO_TOKEN, 0, FALSE, 0)) {
    return fail("the table was not composed");
  }
  const U32 u32Size = msg.pMsgHeader->u32MsgSize;
  GSOCKET socket;
  if (!GMSG_bNewSocket(&socket, &dst)) {
    GMSG_bFree(&msg);
    return fail("no connection");
  }
  msg.u32TimeoutInMs = kHangMs;
  const BOOLEAN bSent = GMSG_bSendSocket(&msg, &socket, FALSE);
  GMSG_bFree(&msg);
  GSOCKET_bClose(&socket);
  if (!bSent) return fail("the message was not sent");
  std::printf("peer: sent %u body bytes\n", static_cast<unsigned>(u32Size));
  return 0;
}

bool equalSlices(const DYNAMIC_WAYPOINT_ARRAY_SLICE &a, const DYNAMIC_WAYPOINT_ARRAY_SLICE &b) {
  return a.eOperation == b.eOperation && a.nStartIndex == b.nStartIndex && a.nCount == b.nCount &&
         a.daWaypoints.nCount == b.daWaypoints.nCount && a.daWaypoints.nCount > 0 &&
         a.daWaypoints.pvElements != nullptr && b.daWaypoints.pvElements != nullptr &&
         std::memcmp(a.daWaypoints.pvElements, b.daWaypoints.pvElements,
                     static_cast<size_t>(a.daWaypoints.nCount) * NAV_WAYPOINT_BYTES) == 0;
}

int receive(U32 u32Own, U32 u32Port, U32 u32Count, const char *pcFile) {
  GSOCKET listener, peer;
  if (!GSOCKET_bCreate(&listener, u32Own, u32Port, TRUE, 1, TRUE)) return fail("cannot listen");
  std::printf("peer: listening\n");
  std::fflush(stdout);
  BOOLEAN bError = FALSE;
  if (GSOCKET_nWait(&listener, FALSE, kHangMs, &bError) != 1 || !GSOCKET_bAccept(&listener, &peer, TRUE)) {
    return fail("no connection came");
  }
  GSOCKET_bClose(&listener);
  // The routing task reads only once a whole header is there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (!GMSG_bMsgAvailable(&peer, nullptr) && std::chrono::steady_clock::now() < deadline) {
    GSOCKET_nWait(&peer, FALSE, 100, &bError);
  }
  GMSG_INFO msg;
  if (!GMSG_bReceiveSocket(&peer, &msg)) return fail("no whole message");
  GSOCKET_bClose(&peer);
  const U32 u32Size = msg.pMsgHeader->u32MsgSize;
  FILE *pFile = std::fopen(pcFile, "wb");
  const bool bWritten = pFile != nullptr && std::fwrite(msg.pMsgHeader, 1, sizeof(GMSG_HEADER) + u32Size, pFile) ==
                                                sizeof(GMSG_HEADER) + u32Size;
  if (pFile != nullptr) std::fclose(pFile);
  GMSG_bParse(&msg, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE);
  const WaypointTable table(u32Count);
  const bool bEqual = msg.pStructMsg != nullptr &&
                      equalSlices(*static_cast<const DYNAMIC_WAYPOINT_ARRAY_SLICE *>(msg.pStructMsg), table.slice);
  GMSG_bFree(&msg);
  if (!bWritten) return fail("the message was not written to its file");
  std::printf("peer: received %u body bytes, rebuilt %s\n", static_cast<unsigned>(u32Size),
              bEqual ? "equal" : "different");
  return bEqual ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string sMode = argc > 1 ? argv[1] : "";
  const U32 u32Address = argc > 2 ? socketWord(argv[2]) : 0;
  const U32 u32Port = argc > 3 ? static_cast<U32>(std::strtoul(argv[3], nullptr, 10)) : 0;
  const U32 u32Count = argc > 4 ? static_cast<U32>(std::strtoul(argv[4], nullptr, 10)) : 0;
  if (u32Address == 0 || u32Port == 0 || u32Port > 65535 || u32Count == 0 || u32Count > NAV_WAYPOINT_SLOTS) {
    return fail("usage: message_peer send ADDRESS PORT COUNT | receive ADDRESS PORT COUNT FILE");
  }
  if (sMode == "send" && argc == 5) return send(u32Address, u32Port, u32Count);
  if (sMode == "receive" && argc == 6) return receive(u32Address, u32Port, u32Count, argv[5]);
  return fail("usage: message_peer send ADDRESS PORT COUNT | receive ADDRESS PORT COUNT FILE");
}
