// The routing tasks between two network namespaces: one-way messages per second with bodies of 1 KiB and
// 200 KiB from a mailbox of this process to the routing peer (tests/net/peer/route_peer.cpp), each send
// waiting for the routing task's write as the unit's senders do; the peer's count of received bodies is
// fetched at the end of each run, so every counted message has arrived through the peer's map. Needs the
// right to make network namespaces; skipped otherwise.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "namespaces.h"
#include "net/interface_double.h"
#include "route_owner.h"
#include "settings/database.h"

namespace {

using namespace route_test;

struct Units {
  std::unique_ptr<NetNamespaces> spaces;
  Child peer{-1};
  std::string sError;
  U32 u32Sent = 0;
};

Units &units() {
  static Units s_units;
  if (s_units.spaces != nullptr) return s_units;
  ETHERNET_DOUBLE_vUseSystemInterfaces();
  H_DATABASE_vEmptyForTest();
  s_units.spaces = std::make_unique<NetNamespaces>();
  NetNamespaces &spaces = *s_units.spaces;
  if (!spaces.ready() || !spaces.address(0, kOwnAddress) || !spaces.address(1, kPeerAddress)) {
    s_units.sError = spaces.error();
    return s_units;
  }
  const std::string sOutput = "/tmp/bench-route-peer-" + std::to_string(getpid());
  s_units.peer.pid = spaces.start(1, {CORVAN_ROUTE_PEER, std::to_string(kPeerPort)}, sOutput);
  std::string sText;
  if (!awaitText(sOutput, "peer: registered 1", s_units.peer.pid, &sText)) {
    s_units.sError = "the routing peer did not start: " + sText;
    return s_units;
  }
  std::remove(sOutput.c_str());
  spaces.in(0, startRouting);
  if (!call([] { return U_GMSG_bRegisterMailbox(kMailbox, RES_NAV, SEMA_GMSG_NAV, s_map, kOwnPort); })) {
    s_units.sError = "the mailbox was not registered";
  }
  return s_units;
}

// The peer's count of bulk bodies taken, asked for after everything sent before.
bool peerCounted(U32 u32Count) {
  const GMSG_ADDRESS to = address(kPeerAddress, kPeerPort);
  if (!call([&] { return U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, &DT_STRING, "count", 0); })) {
    return false;
  }
  Got got;
  return takeText("counted:" + std::to_string(u32Count), &got, 120);
}

void BM_OneWay(benchmark::State &state) {
  Units &u = units();
  if (!u.sError.empty()) {
    state.SkipWithError(u.sError.c_str());
    return;
  }
  const std::string sBody(static_cast<size_t>(state.range(0)) - 1, 'b');  // and its NUL
  const GMSG_ADDRESS to = address(kPeerAddress, kPeerPort);
  // A batch per hand-over to the owner task, whose loop polls for calls.
  constexpr U32 kBatch = 32;
  for (auto _ : state) {
    const BOOLEAN bSent = call([&] {
      for (U32 n = 0; n < kBatch; ++n) {
        if (!U_GMSG_bSendMsgNoReply(kMailbox, &to, GMSG_ID_NMEA_SEND_CHART_GPS_DATA, &DT_STRING, sBody.c_str(), 0)) {
          return FALSE;
        }
      }
      return TRUE;
    });
    if (!bSent) {
      state.SkipWithError("a send failed");
      return;
    }
    u.u32Sent += kBatch;
  }
  if (!peerCounted(u.u32Sent)) state.SkipWithError("the peer did not take every message");
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * state.range(0));
}
BENCHMARK(BM_OneWay)->Arg(1024)->Arg(200 * 1024)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
