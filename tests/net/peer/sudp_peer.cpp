// A segmented-multicast sender that does on request what a sound sender never does: it sends the parts of a
// message in any order, leaves some out, repeats some and writes wrong headers or sizes.
//   sudp_peer ADDRESS PORT STEP...
// sends every STEP's datagrams to ADDRESS:PORT, in order:
//   SEQ:LENGTH:PARTS  message SEQ of LENGTH bytes (byte i is i * 7 + SEQ), cut as the sender cuts it; PARTS is
//                     a '.'-separated list of the parts to send, each a part number with optional changes:
//                     cN the header's part count, lN its message length, sN the datagram's size (filler 0);
//   typed:SEQ:LENGTH:ANNOUNCED  a typed message of LENGTH bytes whose header announces ANNOUNCED body bytes,
//                     all its parts in order;
//   plain:N           one datagram of N bytes.
// Multicast goes out through the interface's address with loop-back off. It says what it sent on its output;
// the exit status is 0 only when every datagram went.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/ethernet_address.h"
#include "net/gmsg.h"
#include "net/gsocket.h"
#include "net/sudp.h"

namespace {

int fail(const std::string &sWhat) {
  std::printf("peer: %s\n", sWhat.c_str());
  return 1;
}

std::vector<std::string> split(const std::string &s, char c) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = s.find(c, from)) != std::string::npos; from = at + 1) parts.push_back(s.substr(from, at - from));
  parts.push_back(s.substr(from));
  return parts;
}

U32 number(const std::string &s) { return static_cast<U32>(std::strtoul(s.c_str(), nullptr, 10)); }

std::vector<U8> message(U32 u32Length, U32 u32Seq) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 7 + u32Seq);
  return m;
}

// Part spec "P[cN][lN][sN]" of the message: the datagram as it is to go out.
std::vector<U8> part(const std::string &sSpec, U32 u32Seq, const std::vector<U8> &m) {
  size_t at = 0;
  const U32 u32Part = static_cast<U32>(std::stoul(sSpec, &at));
  U8 au8[SUDP_DATAGRAM_SIZE];
  T_SUDP_OUT_vMakePart(au8, u32Seq, u32Part, m.data(), static_cast<U32>(m.size()));
  std::vector<U8> d(au8, au8 + sizeof au8);
  while (at < sSpec.size()) {
    const char c = sSpec[at++];
    size_t used = 0;
    const U32 u32 = static_cast<U32>(std::stoul(sSpec.substr(at), &used));
    at += used;
    if (c == 'c') std::memcpy(&d[8], &u32, 4);
    if (c == 'l') std::memcpy(&d[12], &u32, 4);
    if (c == 's') d.resize(u32, 0);
  }
  return d;
}

std::vector<std::vector<U8>> datagrams(const std::string &sStep) {
  const std::vector<std::string> f = split(sStep, ':');
  std::vector<std::vector<U8>> out;
  if (f.size() == 2 && f[0] == "plain") {
    out.push_back(message(number(f[1]), 0));
  } else if (f.size() == 4 && f[0] == "typed") {
    std::vector<U8> m = message(number(f[2]), number(f[1]));
    GMSG_HEADER header = {};
    std::memcpy(&header.u32MsgSignature, "GMSG", 4);
    header.u32MsgSize = number(f[3]);
    if (m.size() >= sizeof header) std::memcpy(m.data(), &header, sizeof header);
    for (U32 p = 0; p * SUDP_PAYLOAD_SIZE < m.size(); ++p) out.push_back(part(std::to_string(p), number(f[1]), m));
  } else if (f.size() == 3) {
    const std::vector<U8> m = message(number(f[1]), number(f[0]));
    for (const std::string &sPart : split(f[2], '.')) out.push_back(part(sPart, number(f[0]), m));
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) return fail("usage: sudp_peer ADDRESS PORT STEP...");
  sockaddr_in dst = {};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<uint16_t>(number(argv[2])));
  if (inet_pton(AF_INET, argv[1], &dst.sin_addr) != 1) return fail("no address");
  const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  U32 u32Own = 0;
  if (nSocket < 0 || !GSOCKET_bGetLocalAddress(&u32Own, T_ETHERNET_pcInterface(0))) return fail("no socket");
  in_addr local = {htonl(u32Own)};
  const U8 u8Loop = 0;
  if (setsockopt(nSocket, IPPROTO_IP, IP_MULTICAST_LOOP, &u8Loop, sizeof u8Loop) != 0 ||
      setsockopt(nSocket, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0) {
    return fail("multicast options refused");
  }
  size_t szSent = 0;
  for (int a = 3; a < argc; ++a) {
    const std::vector<std::vector<U8>> all = datagrams(argv[a]);
    if (all.empty()) return fail(std::string("bad step ") + argv[a]);
    for (const std::vector<U8> &d : all) {
      if (sendto(nSocket, d.data(), d.size(), 0, reinterpret_cast<const sockaddr *>(&dst), sizeof dst) !=
          static_cast<ssize_t>(d.size())) {
        return fail(std::string("not sent: ") + argv[a]);
      }
      ++szSent;
    }
  }
  close(nSocket);
  std::printf("peer: sent %zu datagrams\n", szSent);
  return 0;
}
