// The network temperature stream. As a server this unit sends each new local reading to the units registered
// for that sensor; as a client it registers with up to four other units, one per network temperature slot,
// watches each through a server monitor and tells the source selection of connections and losses.
#include "sonar/water/temp_stream.h"

#include <cmath>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "net/network_dest.h"
#include "net/server_monitor.h"
#include "sonar/water/water_temp_internal.h"
#include "ui/info/alarm.h"

namespace {

constexpr U32 kSlots = 4;
constexpr U16 kTempPort = 50624;
constexpr U32 kMonitorTimeoutMs = 60000;
constexpr U32 kSendTimeoutMs = 500;
constexpr U32 kAnyUserData = 0xFFFFFFFFu;

const G_DATA_TYPE *const s_apRequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_apDataMembers[] = {&DT_UNSIGNED32, &DT_FLOAT, nullptr};

BOOLEAN s_bSetupDone = FALSE;
U32 s_u32SendConsecutiveErrorCount = 0;
BOOLEAN usingNetworkServer[kSlots];
GMSG_ADDRESS ServerAddress[kSlots];
S32 s_s32ServerMonitorHandle[kSlots] = {-1, -1, -1, -1};
void *networkDestinations = nullptr;

const char *const s_apcMonitorNames[kSlots] = {"T_Temp-1", "T_Temp-2", "T_Temp-3", "T_Temp-4"};

void setMonitorActive(U32 n, BOOLEAN bActive) {
  if (s_s32ServerMonitorHandle[n] >= 0) U_SERVER_MONITOR_vSetActive(static_cast<U32>(s_s32ServerMonitorHandle[n]), bActive);
}

template <typename T>
T *newMessage(CMD_ID eCmd) {
  auto *pMsg = static_cast<T *>(H_MEMORY_pvCalloc(1, sizeof(T)));
  pMsg->header.Cmd = eCmd;
  return pMsg;
}

void postToSourceSelection(void *pvMsg) {
  if (L_MBOX_Send(M_SLPCLIENT, pvMsg, 3, 0) != 0) H_MEMORY_vFree(pvMsg);
}

void postLost(U32 n, const GMSG_ADDRESS &address, U32 u32Reason) {
  auto *pLost = newMessage<NETWORK_SERVER_CONNECTION_LOST_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  pLost->u32SourceEnum = DIA_TEMP1_SOURCE_LOST + n;
  pLost->sServerAddress = address;
  pLost->eConnectionLostReason = u32Reason;
  postToSourceSelection(pLost);
}

// Registering waits for the send; unregistering only posts it, without a send time-out.
BOOLEAN sendRequest(U32 n, U32 u32RegisterFlag, U32 u32UserData) {
  const tempRequestDataType request = {u32RegisterFlag, u32UserData};
  if (u32RegisterFlag != 0) {
    return U_GMSG_bSendMsgNoReply(M_WTEMP, &ServerAddress[n], GMSG_ID_TEMP_REQUEST_DATA, &DT_TEMP_REQUEST_DATA,
                                  &request, 0);
  }
  return U_GMSG_bSendMsgNoWait(M_WTEMP, &ServerAddress[n], GMSG_ID_TEMP_REQUEST_DATA, &DT_TEMP_REQUEST_DATA,
                               &request, 0, 0);
}

void registerForNetworkData(U32 u32Ip, U32 u32Port, U32 u32UserData) {
  const U32 n = (u32UserData >> 6) & 3u;
  if (usingNetworkServer[n]) T_TEMP_vUnregisterForNetworkData(u32UserData);
  GMSG_vMakeSocketAddress(&ServerAddress[n], u32Ip, u32Port);
  if (!sendRequest(n, 1, u32UserData)) {
    log_me("T_TEMP_bRegisterForNetworkData: dest address %x U_GMSG_bSendMsgNoReply failed!", u32Ip);
    usingNetworkServer[n] = FALSE;
    setMonitorActive(n, FALSE);
    postLost(n, ServerAddress[n], CONNECTION_LOST_REG_FAILED);
    return;
  }
  log_me("T_TEMP_bRegisterForNetworkData: dest address %x U_GMSG_bSendMsgNoReply OK!", u32Ip);
  usingNetworkServer[n] = TRUE;
  if (s_s32ServerMonitorHandle[n] >= 0) {
    U_SERVER_MONITOR_vSetServerAddress(static_cast<U32>(s_s32ServerMonitorHandle[n]), &ServerAddress[n]);
  }
  setMonitorActive(n, TRUE);
  auto *pConnect = newMessage<NETWORK_SERVER_CONNECT_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
  pConnect->sServerAddress = ServerAddress[n];
  pConnect->eService = SERVICE_SEL_TEMP1 + n;
  postToSourceSelection(pConnect);
}

void handleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  if (pMsg->bRegister) {
    registerForNetworkData(pMsg->ip, pMsg->port, pMsg->userData);
  } else {
    T_TEMP_vUnregisterForNetworkData(pMsg->userData);
  }
}

}  // namespace

const G_DATA_TYPE DT_TEMP_REQUEST_DATA = {.pTypeId = "DT_TEMP_REQUEST_DATA",
                                          .eDataFormat = G_DF_STRUCT,
                                          .nVersion = 1,
                                          .nSizeofType = static_cast<S32>(sizeof(tempRequestDataType)),
                                          .DataTypes = s_apRequestMembers};
const G_DATA_TYPE DT_TEMP_NETWORK_DATA = {.pTypeId = "DT_TEMP_NETWORK_DATA",
                                          .eDataFormat = G_DF_STRUCT,
                                          .nVersion = 1,
                                          .nSizeofType = static_cast<S32>(sizeof(tempNetworkDataType)),
                                          .DataTypes = s_apDataMembers};

namespace {
const GMSG_MAP_INFO s_TEMP_MsgMapInfo[] = {
    {GMSG_ID_TEMP_REQUEST_DATA, T_TEMP_bHandleNewDataRequest, &DT_TEMP_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_TEMP_RECEIVE_DATA, T_TEMP_bHandleDataRecieve, &DT_TEMP_NETWORK_DATA, nullptr, nullptr},
    {GMSG_ID_STATUS, T_TEMP_bHandleNiceMessageAboutSomethingInThePast, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_DEFAULT_UNKNOWN, nullptr, nullptr, nullptr, nullptr},
};
}  // namespace

void T_TEMP_SetupNetworkInterface(void) {
  if (s_bSetupDone || !T_ETHERNET_bIsAddressReady()) return;
  U_GMSG_bRegisterMailbox(M_WTEMP, RES_TEMP, SEMA_GMSG_TEMP, s_TEMP_MsgMapInfo, kTempPort);
  networkDestinations = U_NETWORKDEST_pvNew();
  for (U32 n = 0; n < kSlots; ++n) {
    const U32 u32Handle = U_SERVER_MONITOR_u32Allocate();
    s_s32ServerMonitorHandle[n] = u32Handle == SERVER_MONITOR_NONE ? -1 : static_cast<S32>(u32Handle);
    if (u32Handle == SERVER_MONITOR_NONE) continue;
    U_SERVER_MONITOR_vSetUserName(u32Handle, s_apcMonitorNames[n]);
    U_SERVER_MONITOR_vSetMailbox(u32Handle, M_WTEMP);
    U_SERVER_MONITOR_vSetTimeoutInterval(u32Handle, kMonitorTimeoutMs);
  }
  s_bSetupDone = TRUE;
}

BOOLEAN T_TEMP_bSendToNetworkDestinations(U32 u32Sensor, const TEMP_SENSOR_CONTROL *psSlot) {
  if (networkDestinations == nullptr) return FALSE;
  BOOLEAN bAny = FALSE;
  U32 u32Index = 0;
  U32 u32UserData = 0;
  while (GMSG_ADDRESS *pDest = U_NETWORKDEST_gapNext(networkDestinations, &u32Index, &u32UserData)) {
    if ((u32UserData & 1u) != (u32Sensor & 1u)) continue;
    const tempNetworkDataType data = {u32UserData, psSlot->fTemperature};
    if (U_GMSG_bSendMsgNoWait(M_WTEMP, pDest, GMSG_ID_TEMP_RECEIVE_DATA, &DT_TEMP_NETWORK_DATA, &data, 0,
                              kSendTimeoutMs)) {
      s_u32SendConsecutiveErrorCount = 0;
      bAny = TRUE;
      continue;
    }
    if (s_u32SendConsecutiveErrorCount++ > 10) {
      log_me("T_TEMP_bSendToNetworkDestinations: calling U_GMSG_bDisconnect.");
      const GMSG_ADDRESS dest = *pDest;
      U_GMSG_bDisconnect(M_WTEMP, &dest);
      // One slot per removal: every slot of the address goes.
      while (U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &dest, FALSE, kAnyUserData)) {
      }
    }
  }
  return bAny;
}

BOOLEAN T_TEMP_bHandleNewDataRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *request = static_cast<const tempRequestDataType *>(pMsgInfo->pStructMsg);
  if (request == nullptr || pMsgInfo->pMsgHeader == nullptr) {
    log_me("T_TEMP_bHandleNewDataRequest: request without a readable body dropped");
    return TRUE;
  }
  log_me("T_TEMP_bHandleNewDataRequest: request->registerFlag = %d request->u32UserData = %08x",
         static_cast<int>(request->registerFlag), request->u32UserData);
  U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &pMsgInfo->pMsgHeader->SrcAddress,
                                            request->registerFlag != 0 ? TRUE : FALSE, request->u32UserData);
  return TRUE;
}

BOOLEAN T_TEMP_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *data = static_cast<const tempNetworkDataType *>(pMsgInfo->pStructMsg);
  if (data == nullptr) {
    log_me("T_TEMP_bHandleDataRecieve: data without a readable body dropped");
    return TRUE;
  }
  if (data->u32UserData >= 256) {
    log_me("T_TEMP_bHandleDataRecieve: arrayIndex out of range!");
    return TRUE;
  }
  const U32 n = data->u32UserData / 64;
  if (s_s32ServerMonitorHandle[n] >= 0) U_SERVER_MONITOR_vReceivedMessage(static_cast<U32>(s_s32ServerMonitorHandle[n]));
  const int nSlot = static_cast<int>(SENSOR_TEMP1 + n);
  // A peer's value outside the publishable range (a NaN included) is neither published nor alarmed on.
  if (!(data->fTempCelsius > -20.0f && data->fTempCelsius < 80.0f)) {
    log_me("T_TEMP_bHandleDataRecieve: temperature %f of slot %u not taken", static_cast<double>(data->fTempCelsius), n);
    return TRUE;
  }
  TEMP_SENSOR_CONTROL &s = WTEMP_mutableSlot(nSlot);
  s.fTemperature = data->fTempCelsius;
  s.bSensorFound = TRUE;
  WTEMP_vUpdateDatabaseNormal(nSlot);
  return TRUE;
}

BOOLEAN T_TEMP_bHandleNiceMessageAboutSomethingInThePast(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *MsgStatus = static_cast<const GMSG_STATUS *>(pMsgInfo->pStructMsg);
  if (MsgStatus == nullptr) return TRUE;
  log_me("T_TEMP_bHandleNiceMessageAboutSomethingInThePast: MsgStatus->u32MsgId = %d MsgStatus->u32MsgStatus = %d "
         "MsgStatus->u64Token = %llu",
         static_cast<int>(MsgStatus->u32MsgId), static_cast<int>(MsgStatus->u32MsgStatus),
         static_cast<unsigned long long>(MsgStatus->u64Token));
  return TRUE;
}

BOOLEAN T_TEMP_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout) {
  for (U32 n = 0; n < kSlots; ++n) {
    if (!usingNetworkServer[n] || !GMSG_bAddressEqual(&ServerAddress[n], &pMsg->Address)) continue;
    usingNetworkServer[n] = FALSE;
    setMonitorActive(n, FALSE);
    postLost(n, pMsg->Address, bCauseServerMonitorTimeout ? CONNECTION_LOST_TIMEOUT : CONNECTION_LOST_DISCONNECT);
    if (bCauseServerMonitorTimeout) U_GMSG_bDisconnect(M_WTEMP, &pMsg->Address);
  }
  if (bCauseServerMonitorTimeout) return TRUE;
  log_me("T_TEMP_bHandlePeerDisconnect: Client connection lost!");
  // One slot per removal: every entry the peer registered goes.
  while (U_NETWORKDEST_bRegisterNetworkDestination(networkDestinations, &pMsg->Address, FALSE, kAnyUserData)) {
  }
  U_ALARM_bRemovePeer(&pMsg->Address);
  return TRUE;
}

void T_TEMP_vUnregisterForNetworkData(U32 u32UserData) {
  const U32 n = (u32UserData >> 6) & 3u;
  if (!usingNetworkServer[n]) return;
  if (sendRequest(n, 0, u32UserData)) {
    log_me("T_TEMP_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply OK!");
    usingNetworkServer[n] = FALSE;
  } else {
    log_me("T_TEMP_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!");
  }
  setMonitorActive(n, FALSE);
}

void T_TEMP_vUnregisterForAllNetworkData(void) {
  for (U32 n = 0; n < kSlots; ++n) T_TEMP_vUnregisterForNetworkData(n * 64);
}

void T_TEMP_vHandleStreamCommand(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      T_TEMP_bHandlePeerDisconnect(static_cast<const MSG_GMSG_DISCONNECT *>(pvMsg), FALSE);
      break;
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_TEMP_bHandlePeerDisconnect(static_cast<const MSG_GMSG_DISCONNECT *>(pvMsg), TRUE);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      handleServerConnection(static_cast<const NETWORK_REGISTER_4DATA_MESSAGE *>(pvMsg));
      break;
    default:
      break;
  }
}

void T_TEMP_vResetStreamForTest(void) {
  s_bSetupDone = FALSE;
  s_u32SendConsecutiveErrorCount = 0;
  for (U32 n = 0; n < kSlots; ++n) {
    usingNetworkServer[n] = FALSE;
    ServerAddress[n] = GMSG_ADDRESS{};
    if (s_s32ServerMonitorHandle[n] >= 0) SERVER_MONITOR_vReleaseForTest(static_cast<U32>(s_s32ServerMonitorHandle[n]));
    s_s32ServerMonitorHandle[n] = -1;
  }
  U_NETWORKDEST_pvFree(networkDestinations);
  networkDestinations = nullptr;
}
