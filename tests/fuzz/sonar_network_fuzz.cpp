// The sonar server's message bodies from network peers: a run of messages (map row, sender, length, body), each
// handed to the ping task's handler as the message service does; the first byte sets each source's client state.
#include <cstring>

#include "fuzz_seeds.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "ping_test_util.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/ping_descriptor.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_server.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/ping_task.h"

namespace {

constexpr U32 kPeers[] = {0x0500000A, 0x0600000A, 0x0700000A, 0x0800000A, 0x0900000A};
constexpr U32 kOwnAddress = 0x0302A8C0;

size_t rows() {
  size_t n = 0;
  while (T_N_PING_pMessageMap()[n].MsgIdType != 0) ++n;
  return n;
}

// A ping body as the message service rebuilds it: the descriptor's image, then the samples, in one block.
void *pingBody(const std::vector<U8> &au8Body) {
  std::vector<U8> au8Image(PING_IMAGE_SIZE, 0);
  if (!au8Body.empty()) std::memcpy(au8Image.data(), au8Body.data(), std::min<size_t>(au8Body.size(), PING_IMAGE_SIZE));
  const size_t szSamples = au8Body.size() > PING_IMAGE_SIZE ? au8Body.size() - PING_IMAGE_SIZE : 0;
  auto *pBody = static_cast<sonarPingBodyType *>(
      H_MEMORY_pvCalloc(1, static_cast<U32>(sizeof(sonarPingBodyType) + szSamples + 1)));
  S_PING_vReadImage(au8Image.data(), &pBody->Ping);
  pBody->Ping.pu8RawSonarData = nullptr;
  pBody->Ping.pu8TvgdData = nullptr;
  auto *pu8Samples = reinterpret_cast<U8 *>(pBody + 1);
  if (szSamples > 0) std::memcpy(pu8Samples, au8Body.data() + PING_IMAGE_SIZE, szSamples);
  pBody->u32SampleArrayCount = static_cast<U32>(szSamples);
  pBody->pu8Samples = pu8Samples;
  return pBody;
}

// Any other body rebuilt by its descriptor, as the message service does; NULL when it does not hold one.
void *rebuilt(const G_DATA_TYPE *pType, const std::vector<U8> &au8Body) {
  if (pType == nullptr) return nullptr;
  void *pv = nullptr;
  S32 nRemaining = static_cast<S32>(au8Body.size()), nRead = 0;
  if (pType->pfDeserialize(&pv, au8Body.data(), &nRemaining, &nRead, pType) >= 0) return pv;
  if (pv != nullptr) pType->pfDeallocate(pv, TRUE, pType);
  return nullptr;
}

void deliver(size_t szRow, U32 u32Peer, const std::vector<U8> &au8Body) {
  const GMSG_MAP_INFO &row = T_N_PING_pMessageMap()[szRow];
  MSG_GMSG_RECEIVE msg = {};
  msg.Mailbox = M_PING;
  msg.MsgInfo.pMsgHeader = static_cast<GMSG_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(GMSG_HEADER)));
  msg.MsgInfo.pMsgHeader->u32MsgId = row.MsgIdType;
  msg.MsgInfo.pMsgHeader->u32MsgSize = static_cast<U32>(au8Body.size());
  GMSG_vMakeSocketAddress(&msg.MsgInfo.pMsgHeader->SrcAddress, u32Peer, SONAR_SERVER_PORT);
  msg.MsgInfo.pStructMsg = row.MsgIdType == GMSG_ID_SONAR_RECEIVE_DATA ? pingBody(au8Body)
                                                                      : rebuilt(row.pDataType, au8Body);
  msg.MsgInfo.bReceived = TRUE;
  U_GMSG_bHandleReceive(&msg);
}

void drain() {
  while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) PING_TEST_vReturnMessage(pvMsg);
  for (MBOX m : {M_SLPCLIENT, M_SUDPIN, M_ALARM, M_PING}) {
    while (void *pv = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(pv);
  }
  takeSent();
  GMSG_ADDRESS drop[8];
  while (GMSG_DOUBLE_u32TakeDisconnects(drop, 8) != 0) {
  }
}

// What the tests send: a client's registration, control changes of three kinds, a ping depth, a transducer
// notice and a typed ping of 500 samples from a server.
std::vector<FuzzSeed> seeds() {
  auto message = [](size_t szRow, uint8_t u8Peer, const FuzzSeed &body) {
    FuzzSeed m = {static_cast<uint8_t>(szRow), u8Peer};
    FUZZ_vPut16(m, static_cast<uint16_t>(body.size()));
    m.insert(m.end(), body.begin(), body.end());
    return m;
  };
  auto serialised = [](GMSG_ID_TYPE id, const G_DATA_TYPE *pType, const void *pvBody) {
    GMSG_ADDRESS to;
    GMSG_vMakeSocketAddress(&to, kPeers[0], SONAR_SERVER_PORT);
    takeSent();
    U_GMSG_bSendMsgNoReply(M_PING, &to, id, pType, pvBody, 0);
    GMSG_DOUBLE_SENT sent[1];
    return GMSG_DOUBLE_u32TakeSent(sent, 1) == 1 ? FuzzSeed(sent[0].whole.begin(), sent[0].whole.end()) : FuzzSeed();
  };
  auto rowOf = [](GMSG_ID_TYPE id) {
    size_t n = 0;
    while (T_N_PING_pMessageMap()[n].MsgIdType != id) ++n;
    return n;
  };
  const sonarRequestDataType request = {1, 55000, 0};
  const controlChangeType changes[] = {
      {FCID("YSLD"), 0x41200000u, 0}, {FCID("YDPO"), 0x3F800000u, 1}, {FCID("YSDA"), 2, 0}};
  const sonarPingDepthType depth = {10.0f, 20.0f};
  const sonarTransducerChangeType transducer = {3, 7};
  PING_DESCRIPTOR ping = {};
  ping.Beam = 1;
  ping.u32NumberOfSamples = 500;
  ping.bIsLocal = TRUE;
  FuzzSeed image(PING_IMAGE_SIZE, 0);
  S_PING_vWriteImage(&ping, image.data());
  image.resize(PING_IMAGE_SIZE + 500, 7);

  FuzzSeed registration = {0x55};
  const FuzzSeed r = message(rowOf(GMSG_ID_SONAR_REQUEST_DATA), 0,
                             serialised(GMSG_ID_SONAR_REQUEST_DATA, &DT_SONAR_REQUEST_DATA, &request));
  registration.insert(registration.end(), r.begin(), r.end());
  std::vector<FuzzSeed> out = {registration};
  for (const controlChangeType &c : changes) {
    FuzzSeed s = registration;
    const FuzzSeed m = message(rowOf(GMSG_ID_SONAR_CONTROL_CHANGE), c.advise ? 4 : 0,
                               serialised(GMSG_ID_SONAR_CONTROL_CHANGE, &DT_CONTROL_CHANGE, &c));
    s.insert(s.end(), m.begin(), m.end());
    out.push_back(s);
  }
  FuzzSeed s = {0xFF};
  for (const FuzzSeed &m :
       {message(rowOf(GMSG_ID_SONAR_PING_DEPTH_DATA), 1,
                serialised(GMSG_ID_SONAR_PING_DEPTH_DATA, &DT_SONAR_PING_DEPTH, &depth)),
        message(rowOf(GMSG_ID_SONAR_TRANSDUCER_CHANGE), 4,
                serialised(GMSG_ID_SONAR_TRANSDUCER_CHANGE, &DT_SONAR_TRANSDUCER_CHANGE, &transducer)),
        message(rowOf(GMSG_ID_SONAR_RECEIVE_DATA), 4, image)}) {
    s.insert(s.end(), m.begin(), m.end());
  }
  out.push_back(s);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull);
  setenv("TZ", "UTC", 1);
  H_DATABASE_vInit();
  PING_TEST_vFreshPingTask();
  T_N_PING_vCreateNetworkDestinations();
  GMSG_DOUBLE_vSetAddress(kOwnAddress);
  U_GMSG_bRegisterMailbox(M_PING, RES_PING, SEMA_GMSG_PING, T_N_PING_pMessageMap(), SONAR_SERVER_PORT);
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzReader in(data, size);
  PING_TEST_vFreshSonarState();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const uint8_t u8States = in.u8();
  for (U16 n = 0; n < NUMBER_OF_SONAR_SOURCES; ++n) {
    U_PING_vSetNetworkClientState(static_cast<NETWORK_CLIENT_STATE>(NETWORK_CLIENT_STATE_INIT + (u8States >> (2 * n) & 3)), n);
    GMSG_ADDRESS server;
    GMSG_vMakeSocketAddress(&server, kPeers[4], SONAR_SERVER_PORT);
    U_PING_vSetServerAddress(server, n);
  }
  const size_t szRows = rows();
  while (in.left() > 0) {
    const size_t szRow = in.u8() % szRows;
    const U32 u32Peer = kPeers[in.u8() % 5];
    const size_t szLength = std::min<size_t>(in.u16(), in.left());
    const std::vector<U8> au8Body(in.rest(), in.rest() + szLength);
    in.skip(szLength);
    deliver(szRow, u32Peer, au8Body);
    drain();
  }
  // Every client and registration gone, as after the peers left.
  L_MUTEX_LockWait(RES_SONAR_SHARE);
  for (U32 u32Peer : kPeers) {
    T_N_PING_vSetClientLost(TRUE);
    GMSG_ADDRESS addr;
    GMSG_vMakeSocketAddress(&addr, u32Peer, SONAR_SERVER_PORT);
    T_N_PING_bRegisterNetworkDestination(T_N_PING_pvNetworkDestinations(), &addr, FALSE, 0);
  }
  T_N_PING_vDeleteAllClients();
  L_MUTEX_Unlock(RES_SONAR_SHARE);
  drain();
  if (L_QUEUE_Inquire(Q_PING) != static_cast<ERC>(PING_POOL_SIZE)) __builtin_trap();  // a descriptor lost
  return 0;
}
