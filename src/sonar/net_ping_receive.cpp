#include "sonar/net_ping_receive.h"

#include <sched.h>

#include <cstdio>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "net/server_monitor.h"
#include "net/slp_client.h"
#include "settings/database.h"
#include "sonar/ping_descriptor.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_plan.h"
#include "sonar/ping_server.h"
#include "sonar/ping_state.h"
#include "sonar/transducer.h"
#include "ui/info/alarm.h"
#include "ui/startup/startup.h"

namespace {

constexpr U32 kRequestSampleLimit = PING_MAX_SAMPLES;
constexpr U32 kSendTimeoutMs = 500;
constexpr TICKS kPoolWaitTicks = 20;
constexpr U32 kNoSource = 0xFFFFFFFFu;

const FOURCHARID kClassKeys[NUMBER_OF_SONAR_SOURCES] = {FCID("SN2D"), FCID("SNZP"), FCID("SNZF"), FCID("S360")};
const FOURCHARID kTransducerKeys[NUMBER_OF_SONAR_SOURCES] = {FCID("YST1"), FCID("YST2"), FCID("YST3"),
                                                              FCID("YST4")};

U32 s_u32LastUpdateTick[NUMBER_OF_SONAR_SOURCES];
U32 u32Counter = 0;
BOOLEAN s_bSonarEnabled = TRUE;

S32 classOfKey(U32 u32UserData) {
  for (U32 n = 0; n < NUMBER_OF_SONAR_SOURCES; ++n) {
    if (kClassKeys[n] == u32UserData) return static_cast<S32>(n);
  }
  return -1;
}

BOOLEAN fetchValidU32(FOURCHARID Id, U32 *pu32Value) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(Id, pu32Value, &bValid, nullptr) && bValid;
}

void writeU32(FOURCHARID Id, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(Id, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// A mask bit of class n set or cleared; the mask is written only when it changes, since the ping task's source
// switching writes the same masks.
void setMaskBit(FOURCHARID Id, U16 n, bool bSet) {
  U32 u32Old = 0;
  fetchValidU32(Id, &u32Old);
  U32 u32New = u32Old;
  if (bSet) {
    S_TRANSDUCER_vSetElementBit(&u32New, static_cast<NET_SOURCE_TYPE>(n));
  } else {
    S_TRANSDUCER_vUnsetElementBit(&u32New, static_cast<NET_SOURCE_TYPE>(n));
  }
  if (u32New != u32Old) writeU32(Id, u32New);
}

template <typename T>
void post(MBOX mbox, T *pMsg) {
  if (L_MBOX_Send(mbox, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

template <typename T>
T *newMessage(CMD_ID eCmd) {
  auto *pMsg = static_cast<T *>(H_MEMORY_pvCalloc(1, sizeof(T)));
  pMsg->header.Cmd = eCmd;
  return pMsg;
}

U32 localTransducer() {
  U32 u32Detected = 0, u32Kind = 0;
  if (fetchValidU32(FCID("ITXD"), &u32Detected) && u32Detected != 0 && u32Detected != 0xFFFFFFFF) {
    fetchValidU32(FCID("SSTS"), &u32Kind);
  }
  return u32Kind;
}

void writeClassTransducer(U16 n) {
  writeU32(kTransducerKeys[n], n == SONAR_SOURCE_360 ? 16 : localTransducer());
}

void dropDatagram(MSG_SUDP_IN_RECEIVE *pMsg) {
  H_MEMORY_vFree(pMsg->cpMessageBody);
  pMsg->cpMessageBody = nullptr;
  sched_yield();
}

// 239.X.c.d: X 0 is the 2-D class, 2 the down-looking class (side beams included), 4 the 360 class.
S32 classOfGroup(const char *pcGroup) {
  unsigned a = 0, x = 0;
  if (std::sscanf(pcGroup, "%u.%u.", &a, &x) != 2 || a != 239) return -1;
  if (x == 0) return SONAR_SOURCE_2D;
  if (x == 2) return SONAR_SOURCE_ZP;
  if (x == 4) return SONAR_SOURCE_360;
  return -1;
}

void reportDepth() {
  GMSG_ADDRESS server{};
  U_PING_vGetServerAddress(&server, SONAR_SOURCE_2D);
  sonarPingDepthType depth{};
  depth.fActualDepthToPing = fLocalFindDepthToPing(&depth.fActualDepthToListen);
  if (server.uAddr.SocketAddress.u32Address == 0) return;
  U_GMSG_bSendMsgNoWait(M_PING, &server, GMSG_ID_SONAR_PING_DEPTH_DATA, &DT_SONAR_PING_DEPTH, &depth, 0,
                        kSendTimeoutMs);
}

void returnToPool(PING_DESCRIPTOR *pPing) {
  if (L_QUEUE_PutWaitTicks(Q_PING, &pPing, kPoolWaitTicks) != 0) {
    log_me("T_NET_PING_RECEIVE: ping buffer not returned to the pool");
  }
}

bool beamSupported(const PING_DESCRIPTOR &ping) {
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  switch (ping.u32TransmitFrequencyHertz) {
    case 83000:
      return (u32Beams & 0x2) != 0;
    case 50000:
      return (u32Beams & 0x4) != 0;
    case 455000:
      return (u32Beams & 0x8) != 0;
    default:
      return true;
  }
}

void handleDatagram(MSG_SUDP_IN_RECEIVE *pMsg) {
  const S32 s32Class = classOfGroup(pMsg->mcastAddress);
  if (s32Class < 0) return dropDatagram(pMsg);
  const U16 n = static_cast<U16>(s32Class);
  const NETWORK_CLIENT_STATE eState = U_PING_eGetNetworkClientState(n);
  if (eState == NETWORK_CLIENT_STATE_REGISTER) {
    GMSG_ADDRESS server{};
    U_PING_vGetServerAddress(&server, n);
    writeU32(kTransducerKeys[n], T_SLP_CLIENT_u32GetTransducerFromServerIP(server.uAddr.SocketAddress.u32Address,
                                                                           server.uAddr.SocketAddress.u32Port, n));
    return dropDatagram(pMsg);
  }
  if (eState != NETWORK_CLIENT_STATE_CONNECTED) return dropDatagram(pMsg);
  const S32 s32Monitor = U_PING_s32GetServerMonitorHandle(n);
  if (s32Monitor >= 0) U_SERVER_MONITOR_vReceivedMessage(static_cast<U32>(s32Monitor));
  s_u32LastUpdateTick[n] = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (n == SONAR_SOURCE_2D && u32Counter++ > 10) {
    u32Counter = 0;
    reportDepth();
  }
  if (U_PING_eGetSystemState() == STATE_PLAYBACK) return dropDatagram(pMsg);
  // A body too short for the descriptor image, or announcing more samples than it carries, is not a ping.
  if (pMsg->cpMessageBody == nullptr || pMsg->u32MessageLength < PING_IMAGE_SIZE) {
    log_me("T_NET_PING_RECEIVE: datagram of %u bytes is shorter than a ping, dropped", pMsg->u32MessageLength);
    return dropDatagram(pMsg);
  }
  const auto *pu8Body = reinterpret_cast<const U8 *>(pMsg->cpMessageBody);
  U32 u32Samples = 0;
  std::memcpy(&u32Samples, pu8Body + PINGIMG_SAMPLES, sizeof u32Samples);
  if (u32Samples > kRequestSampleLimit || u32Samples > pMsg->u32MessageLength - PING_IMAGE_SIZE) {
    log_me("T_NET_PING_RECEIVE: ping of %u samples in %u bytes dropped", u32Samples, pMsg->u32MessageLength);
    return dropDatagram(pMsg);
  }
  PING_DESCRIPTOR *pPing = nullptr;
  if (L_QUEUE_GetWaitTicks(Q_PING, &pPing, kPoolWaitTicks) != 0 || pPing == nullptr) {
    log_me("T_NET_PING_RECEIVE: no ping buffer free, datagram dropped");
    return dropDatagram(pMsg);
  }
  S_PING_vReadImage(pu8Body, pPing);
  std::memcpy(pPing->pu8RawSonarData, pu8Body + PING_IMAGE_SIZE, u32Samples);
  H_MEMORY_vFree(pMsg->cpMessageBody);
  pMsg->cpMessageBody = nullptr;
  // Beam 4, the blended window, has no state of its own in processing.
  if (pPing->Beam > 3 || (n == SONAR_SOURCE_2D && !beamSupported(*pPing))) {
    returnToPool(pPing);
    sched_yield();
    return;
  }
  // Simulated fish of the peer's simulator are no fish of this unit.
  pPing->bSimulated = FALSE;
  std::memset(&pPing->SimulatedFishList, 0, sizeof pPing->SimulatedFishList);
  auto *pOut = newMessage<PING_MESSAGE>(CMD_ID_SONAR_PROCESS_PING);
  pOut->pReturnDescriptor = pPing;
  if (L_MBOX_Send(M_PROCESS, pOut, 3, 0) != 0) {
    H_MEMORY_vFree(pOut);
    returnToPool(pPing);
  }
}

}  // namespace

BOOLEAN T_NET_PING_RECEIVE_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData) {
  const S32 s32Class = classOfKey(u32UserData);
  if (u32ServerIP == 0 || s32Class < 0) return FALSE;
  const U16 n = static_cast<U16>(s32Class);
  GMSG_ADDRESS target{};
  GMSG_vMakeSocketAddress(&target, u32ServerIP, u32ServerPort);
  const sonarRequestDataType request = {0, 0, n};
  if (!U_GMSG_bSendMsgNoWaitAsync(M_PING, &target, GMSG_ID_SONAR_REQUEST_DATA, &DT_SONAR_REQUEST_DATA, &request, 0,
                                  kSendTimeoutMs)) {
    log_me("T_NET_PING_RECEIVE_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!");
    return FALSE;
  }
  log_me("T_NET_PING_RECEIVE_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply OK!");
  GMSG_ADDRESS server{};
  U_PING_vGetServerAddress(&server, n);
  if (server.uAddr.SocketAddress.u32Address == u32ServerIP) {
    U_ALARM_bRemovePeer(&server);
    const S32 s32Monitor = U_PING_s32GetServerMonitorHandle(n);
    if (s32Monitor >= 0) U_SERVER_MONITOR_vSetActive(static_cast<U32>(s32Monitor), FALSE);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
    server.uAddr.SocketAddress.u32Address = 0;
    server.uAddr.SocketAddress.u32Port = 0;
    U_PING_vSetServerAddress(server, n);
  }
  return TRUE;
}

BOOLEAN T_NET_PING_RECEIVE_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  BOOLEAN bResult = TRUE;
  if (!pMsg->bRegister) {
    bResult = T_NET_PING_RECEIVE_vUnregisterForNetworkData(pMsg->ip, pMsg->port, pMsg->userData);
    if (!bResult) return FALSE;
  } else {
    const S32 s32Class = classOfKey(pMsg->userData);
    if (s32Class < 0) return FALSE;
    const U16 n = static_cast<U16>(s32Class);
    GMSG_ADDRESS current{};
    U_PING_vGetServerAddress(&current, n);
    if (current.uAddr.SocketAddress.u32Address != 0) {
      T_NET_PING_RECEIVE_vUnregisterForNetworkData(current.uAddr.SocketAddress.u32Address,
                                                   current.uAddr.SocketAddress.u32Port, pMsg->userData);
    }
    GMSG_ADDRESS server{};
    GMSG_vMakeSocketAddress(&server, pMsg->ip, pMsg->port);
    const sonarRequestDataType request = {1, kRequestSampleLimit, n};
    if (!U_GMSG_bSendMsgNoWaitAsync(M_PING, &server, GMSG_ID_SONAR_REQUEST_DATA, &DT_SONAR_REQUEST_DATA, &request,
                                    0, kSendTimeoutMs)) {
      auto *pLost =
          newMessage<NETWORK_SERVER_CONNECTION_LOST_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
      pLost->u32SourceEnum = DIA_SONAR_2D_SOURCE_LOST + n;
      pLost->sServerAddress = server;
      pLost->eConnectionLostReason = CONNECTION_LOST_REG_FAILED;
      post(M_SLPCLIENT, pLost);
      log_me("T_NET_PING_RECEIVE_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply failed! from %08X", pMsg->ip);
      return FALSE;
    }
    U_PING_vSetServerAddress(server, n);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, n);
    auto *pSuccess = newMessage<NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE>(
        CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE);
    pSuccess->eServiceSel = SERVICE_SEL_SONAR_2D + n;
    pSuccess->sServerAddress = server;
    pSuccess->eConnectionSuccessReason = CONNECTION_SUCCESS_REG_SUCCESS;
    post(M_SLPCLIENT, pSuccess);
    log_me("T_NET_PING_RECEIVE_bRegisterForNetworkData: registered for data source %d from %08X",
           static_cast<int>(n), pMsg->ip);
  }
  T_NET_PING_RECEIVE_vSetSonarViewEnable();
  const S32 s32Class = classOfKey(pMsg->userData);
  if (s32Class == SONAR_SOURCE_2D || s32Class == SONAR_SOURCE_ZP) {
    U32 u32Source = kNoSource;
    if (!fetchValidU32(kClassKeys[s32Class], &u32Source)) u32Source = kNoSource;
    T_NET_PING_RECEIVE_vUpdateSonarSource(u32Source, static_cast<U16>(s32Class));
  } else if (s32Class == SONAR_SOURCE_ZF) {
    U32 u32Source = kNoSource;
    if (!H_DATABASE_bFetchU32(kClassKeys[s32Class], &u32Source, nullptr, nullptr)) u32Source = kNoSource;
    T_NET_PING_RECEIVE_vUpdateSonarSource(u32Source, SONAR_SOURCE_ZF);
  }
  return bResult;
}

void T_NET_PING_RECEIVE_vSetSonarViewEnable(void) {
  BOOLEAN bFound = FALSE, bValid = FALSE;
  const bool bNetwork = H_DATABASE_bFetchBoolean(FCID("SFEF"), &bFound, &bValid, nullptr) && bValid && bFound;
  U32 u32Detected = 0;
  BOOLEAN bSonarOn = TRUE;
  const bool bSonarOff = H_DATABASE_bFetchBoolean(FCID("SSEN"), &bSonarOn, nullptr, nullptr) && !bSonarOn;
  const bool bNoTransducer = !fetchValidU32(FCID("ITXD"), &u32Detected) || u32Detected == 0 ||
                             u32Detected == 0xFFFFFFFF || bSonarOff;
  const bool bLocalClass = U_PING_eGetNetworkClientState(SONAR_SOURCE_2D) == NETWORK_CLIENT_STATE_LOCAL ||
                           U_PING_eGetNetworkClientState(SONAR_SOURCE_ZP) == NETWORK_CLIENT_STATE_LOCAL;
  const bool bOff = !U_PING_bGetPlayback() && bNetwork && bNoTransducer && bLocalClass;
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), bOff ? FALSE : TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
}

void T_NET_PING_RECEIVE_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType) {
  log_me("[%d]%s: u32SonarSource=[%X],u16SourceType=[%u]", __LINE__, __func__, u32SonarSource,
         static_cast<unsigned>(u16SourceType));
  U32 u32Mac = 0;
  if (u16SourceType >= NUMBER_OF_SONAR_SOURCES || !fetchValidU32(FCID("SMAC"), &u32Mac)) return;
  const U16 n = u16SourceType;
  const bool bNone = (u32SonarSource & 0xFFFFFFu) == 0xFFFFFFu;
  const bool bOwn = !bNone && (u32SonarSource & 0xFFFFFFu) == (u32Mac & 0xFFFFFFu);
  const NETWORK_CLIENT_STATE eState = U_PING_eGetNetworkClientState(n);
  switch (eState) {
    case NETWORK_CLIENT_STATE_INIT:
      T_N_PING_vUpdateLocalDatabaseItems(n);
      if (bOwn && T_STARTUP_bIsSonarTransducerDetected()) {
        writeClassTransducer(n);
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, n);
      } else {
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
      }
      break;
    case NETWORK_CLIENT_STATE_LOCAL:
      if (bNone || !T_STARTUP_bIsSonarTransducerDetected()) {
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
      } else if (bOwn) {
        setMaskBit(FCID("ELPM"), n, true);
        setMaskBit(FCID("ENPM"), n, false);
      } else {
        setMaskBit(FCID("ELPM"), n, false);
        setMaskBit(FCID("ENPM"), n, false);
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, n);
      }
      break;
    case NETWORK_CLIENT_STATE_CONNECTED:
    case NETWORK_CLIENT_STATE_DISCONNECTED:
      if (!bOwn) {
        log_me("[%d]%s: NETWORK_CLIENT_CONNECTED/DISCONNECTED (%d)", __LINE__, __func__, static_cast<int>(eState));
        break;
      }
      writeClassTransducer(n);
      {
        U32 u32Elements = 0;
        fetchValidU32(FCID("SSES"), &u32Elements);
        setMaskBit(FCID("ELPM"), n, S_TRANSDUCER_u32GetElementBit(u32Elements, static_cast<NET_SOURCE_TYPE>(n)) != 0);
      }
      setMaskBit(FCID("ENPM"), n, false);
      T_N_PING_vUpdateLocalDatabaseItems(n);
      U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, n);
      break;
    default:
      break;
  }
}

U32 T_NET_PING_RECEIVE_u32LastUpdateTick(U8 u8Source) {
  return u8Source < NUMBER_OF_SONAR_SOURCES ? s_u32LastUpdateTick[u8Source] : 0;
}

void T_NET_PING_RECEIVE_vHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_SUDP_IN_RECEIVE) handleDatagram(static_cast<MSG_SUDP_IN_RECEIVE *>(pvMsg));
}

void T_NET_PING_RECEIVE_vMain(void) {
  BOOLEAN bEnabled = TRUE;
  if (H_DATABASE_bFetchBoolean(FCID("SSEN"), &bEnabled, nullptr, nullptr)) s_bSonarEnabled = bEnabled;
  L_MUTEX_LockWait(RES_SONAR_SHARE);
  U_PING_vInitServerAddress();
  L_MUTEX_Unlock(RES_SONAR_SHARE);
  const ERC erPriority = L_TASK_GetPriority(NETPINGRECEIVETASK);
  if (erPriority > 5) L_TASK_SetPriority(NETPINGRECEIVETASK, static_cast<PRIORITY>(erPriority - 5));
  log_me("network ping receiver running");
  const SEMA aWait[] = {SEMA_MBOX_NETPING_RECEIVE, 0};
  for (;;) {
    L_SEMA_WaitMultiple(aWait);
    while (void *pvMsg = L_MBOX_Receive(M_NETPING)) {
      T_NET_PING_RECEIVE_vHandleMessage(pvMsg);
      H_MEMORY_vDumpMail(pvMsg);
    }
  }
}

void T_NET_PING_RECEIVE_vResetForTest(void) {
  for (U32 &u32 : s_u32LastUpdateTick) u32 = 0;
  u32Counter = 0;
}
