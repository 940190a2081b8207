// GPS sharing between units: a server forwards the sentences of its receivers to the clients registered for
// them; a client registers with one server and parses what it receives as the network GPS.
#include <cstdio>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "net/network_dest.h"
#include "net/server_monitor.h"
#include "nmea/nmea_internal.h"
#include "nmea/task_post.h"
#include "ui/info/alarm.h"

namespace {

constexpr U16 kNmeaPort = 50560;
constexpr U32 kMonitorMs = 10000;
constexpr U32 kSendTimeoutMs = 250;
constexpr size_t kSentenceMax = 150;  // what the parser keeps
constexpr U32 kMaxClients = 20;       // the destination list's size

typedef struct {
  U32 registerFlag;
  U32 source;
} NMEA_REQUEST_DATA_TYPE;

const G_DATA_TYPE *const kRequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_NMEA_REQUEST_DATA = {.pTypeId = "DT_NMEA_REQUEST_DATA",
                                          .eDataFormat = G_DF_STRUCT,
                                          .nVersion = 1,
                                          .nSizeofType = sizeof(NMEA_REQUEST_DATA_TYPE),
                                          .DataTypes = kRequestMembers};
// A sentence with its NUL.
const G_DATA_TYPE DT_DATASTR = {.pTypeId = "DT_DATASTR", .eDataFormat = G_DF_STRING, .nSizeofType = 4};

typedef struct {
  BOOLEAN bUsed;
  GPS_SOURCE_ID gpsSourceID;
  BOOLEAN bDiagMode;
} NMEA_CLIENT_DATA_TYPE;

// Client records; a destination entry's user word is the record's index plus one.
NMEA_CLIENT_DATA_TYPE s_aClients[kMaxClients];

bool s_bNetworkSetUp = false;
void *s_pvNetworkDestinations = nullptr;
U32 s_u32SendConsecutiveErrorCount = 0;
BOOLEAN s_bUsingNetworkServer = FALSE;
GMSG_ADDRESS s_sServerAddress;
U32 s_s32ServerMonitorHandle = SERVER_MONITOR_NONE;

NMEA_CLIENT_DATA_TYPE *record(U32 u32User) {
  return u32User >= 1 && u32User <= kMaxClients && s_aClients[u32User - 1].bUsed ? &s_aClients[u32User - 1] : nullptr;
}

U32 allocateRecord(GPS_SOURCE_ID eSource) {
  for (U32 i = 0; i < kMaxClients; ++i) {
    if (!s_aClients[i].bUsed) {
      s_aClients[i] = {TRUE, eSource, FALSE};
      return i + 1;
    }
  }
  return 0;
}

void freeRecord(U32 u32User) {
  if (NMEA_CLIENT_DATA_TYPE *pRecord = record(u32User)) *pRecord = {};
}

bool sameAddress(const GMSG_ADDRESS *pA, const GMSG_ADDRESS *pB) { return GMSG_bAddressEqual(pA, pB) == TRUE; }

// The user word of the first entry of the client's address; 0 when it has none.
U32 T_NMEA_pGetUserDataForGivenClient(const GMSG_ADDRESS *pClientAddress) {
  U32 u32Index = 0, u32User = 0;
  while (const GMSG_ADDRESS *pDestinationAddress = U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &u32Index, &u32User)) {
    const NMEA_CLIENT_DATA_TYPE *pClient = record(u32User);
    log_me("pClientData = (%d,%d)  pClientAddress->uAddr.Socket.u32Address = %08X  pClientAddress->uAddr.Socket.u32Port = "
           "%d   pDestinationAddress->uAddr.Socket.u32Address = %08X pDestinationAddress->uAddr.Socket.u32Port = %d",
           pClient != nullptr ? static_cast<int>(pClient->gpsSourceID) : 0,
           pClient != nullptr ? static_cast<int>(pClient->bDiagMode) : 0,
           pClientAddress->uAddr.SocketAddress.u32Address, static_cast<int>(pClientAddress->uAddr.SocketAddress.u32Port),
           pDestinationAddress->uAddr.SocketAddress.u32Address,
           static_cast<int>(pDestinationAddress->uAddr.SocketAddress.u32Port));
    if (sameAddress(pDestinationAddress, pClientAddress)) return u32User;
  }
  return 0;
}

void removeClient(const GMSG_ADDRESS *pAddress, U32 u32User) {
  U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, pAddress, FALSE, u32User);
  freeRecord(u32User);
}

const GMSG_ADDRESS *sender(const GMSG_INFO *pInfo) {
  return pInfo->pMsgHeader != nullptr ? &pInfo->pMsgHeader->SrcAddress : nullptr;
}

BOOLEAN T_NMEA_bHandleNewDataRequest(MBOX, GMSG_INFO *pInfo, void *, void *) {
  const auto *pRequest = static_cast<const NMEA_REQUEST_DATA_TYPE *>(pInfo->pStructMsg);
  const GMSG_ADDRESS *pFrom = sender(pInfo);
  if (pRequest == nullptr || pFrom == nullptr) {
    log_me("T_NMEA_bHandleNewDataRequest: request without body, ignored");
    return TRUE;
  }
  log_me("T_NMEA_bHandleNewDataRequest: nmeaRequest->registerFlag = %d nmeaRequest->source = %d",
         static_cast<int>(pRequest->registerFlag), static_cast<int>(pRequest->source));
  if (pRequest->registerFlag != 0) {
    const U32 u32User = allocateRecord(static_cast<GPS_SOURCE_ID>(pRequest->source));
    if (u32User == 0) {
      log_me("T_NMEA_bHandleNewDataRequest: no client record left, registration refused");
      return TRUE;
    }
    // A full list refuses the entry: its record goes back, or repeated registrations would use them all up.
    if (!U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, pFrom, TRUE, u32User)) {
      log_me("T_NMEA_bHandleNewDataRequest: destination list full, registration refused");
      freeRecord(u32User);
    }
    return TRUE;
  }
  const U32 u32User = T_NMEA_pGetUserDataForGivenClient(pFrom);
  if (u32User != 0) {
    U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, pFrom, FALSE, u32User);
    freeRecord(u32User);
  } else {
    // One slot per removal: every slot of the address goes.
    while (U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, pFrom, FALSE, NETWORKDEST_ANY_USER_DATA)) {
    }
  }
  return TRUE;
}

BOOLEAN setDetail(GMSG_INFO *pInfo, BOOLEAN bDiag) {
  const GMSG_ADDRESS *pFrom = sender(pInfo);
  if (pFrom == nullptr) return TRUE;
  NMEA_CLIENT_DATA_TYPE *pClient = record(T_NMEA_pGetUserDataForGivenClient(pFrom));
  if (pClient == nullptr) return TRUE;
  log_me(bDiag ? "T_NMEA_bHandleFullGPSData: pClientData = (%d,%d)" : "T_NMEA_bHandleBriefGPSData: pClientData = (%d,%d)",
         static_cast<int>(pClient->gpsSourceID), static_cast<int>(pClient->bDiagMode));
  pClient->bDiagMode = bDiag;
  const PORT_INDEX ePort = T_NMEA_eGetPortIndex(pClient->gpsSourceID);
  const NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort != nullptr && pPort->ePortType == NMEA_PORT_TYPE_SERIAL) T_NMEA_vSetupSentences(ePort, -3);
  return TRUE;
}

BOOLEAN T_NMEA_bHandleDiagGPSData(MBOX, GMSG_INFO *pInfo, void *, void *) { return setDetail(pInfo, TRUE); }
BOOLEAN T_NMEA_bHandleChartGPSData(MBOX, GMSG_INFO *pInfo, void *, void *) { return setDetail(pInfo, FALSE); }
BOOLEAN T_NMEA_bHandleStatusMsg(MBOX, GMSG_INFO *, void *, void *) { return T_NMEA_bHandleStatus(); }

BOOLEAN T_NMEA_bHandleDataRecieve(MBOX, GMSG_INFO *pInfo, void *, void *) {
  U_SERVER_MONITOR_vReceivedMessage(s_s32ServerMonitorHandle);
  const char *pcText = static_cast<const char *>(pInfo->pStructMsg);
  if (pcText == nullptr) return TRUE;
  // Longer than the parser keeps is not a sentence: dropped before it is copied.
  const size_t szLength = strnlen(pcText, kSentenceMax + 1);
  if (szLength > kSentenceMax) {
    log_me("T_NMEA_bHandleDataRecieve: text longer than %u characters dropped", static_cast<unsigned>(kSentenceMax));
    return TRUE;
  }
  char *pcCopy = static_cast<char *>(H_MEMORY_pvMalloc(szLength + 1));
  std::memcpy(pcCopy, pcText, szLength);
  pcCopy[szLength] = '\0';
  auto *pMsg = NMEA_pNewMessage<NETWORK_NMEA_MESSAGE>(CMD_ID_NETWORK_NMEA_MESSAGE);
  pMsg->pcSentence = pcCopy;
  if (L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pcCopy);
    H_MEMORY_vFree(pMsg);
  }
  return TRUE;
}

const GMSG_MAP_INFO s_NMEA_MsgMapInfo[] = {
    {GMSG_ID_NMEA_REQUEST_DATA, T_NMEA_bHandleNewDataRequest, &DT_NMEA_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_NMEA_RECEIVE_DATA, T_NMEA_bHandleDataRecieve, &DT_DATASTR, nullptr, nullptr},
    {GMSG_ID_STATUS, T_NMEA_bHandleStatusMsg, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, T_NMEA_bHandleDiagGPSData, &DT_DATASTR, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_CHART_GPS_DATA, T_NMEA_bHandleChartGPSData, &DT_DATASTR, nullptr, nullptr},
    {GMSG_ID_DEFAULT_UNKNOWN, nullptr, nullptr, nullptr, nullptr},
};

template <typename MSG>
void postSourceSelection(MSG *pMsg) {
  if (L_MBOX_Send(M_SLPCLIENT, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void postLost(U32 u32Reason) {
  auto *pMsg = NMEA_pNewMessage<NETWORK_SERVER_CONNECTION_LOST_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  pMsg->u32SourceEnum = DIA_GPS_SOURCE_LOST;
  pMsg->sServerAddress = s_sServerAddress;
  pMsg->eConnectionLostReason = u32Reason;
  postSourceSelection(pMsg);
}

BOOLEAN sendRequest(U32 u32Register, U32 u32Source) {
  const NMEA_REQUEST_DATA_TYPE request = {u32Register, u32Source};
  return U_GMSG_bSendMsgNoReply(M_NMEA, &s_sServerAddress, GMSG_ID_NMEA_REQUEST_DATA, &DT_NMEA_REQUEST_DATA, &request,
                                0);
}

// A compass found through the old server is forgotten: the next one is identified afresh.
void T_NMEA_vResetCompassAndMenu() {
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), ID_AUTO_SELECT, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  if (NMEA_PORT_INFO *pNetwork = NMEA_pPort(PORT_INDEX_NETWORK_GPS)) pNetwork->eGPSType = GPS_TYPE_DISCONNECTED;
  s_balready_disconnected = TRUE;
  s_bcompassIdentified = FALSE;
  T_NMEA_vSetupNavCompassMenus(FALSE);
}

void T_NMEA_bRegisterForNetworkData(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  const GPS_SOURCE_ID eSource = pMsg->userData == 0 ? ID_EXTERNAL_GPS : ID_INTERNAL_GPS;
  if (s_bUsingNetworkServer) T_NMEA_vUnregisterForNetworkData();
  GMSG_vMakeSocketAddress(&s_sServerAddress, pMsg->ip, pMsg->port);
  if (sendRequest(1, eSource)) {
    s_bUsingNetworkServer = TRUE;
    U_SERVER_MONITOR_vSetServerAddress(s_s32ServerMonitorHandle, &s_sServerAddress);
    U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, TRUE);
    auto *pConnect = NMEA_pNewMessage<NETWORK_SERVER_CONNECT_MESSAGE>(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
    pConnect->sServerAddress = s_sServerAddress;
    pConnect->eService = SERVICE_SEL_GPS;
    postSourceSelection(pConnect);
    log_me("T_NMEA_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply OK!");
    const LAYER_ID eView = U_VIEW_eCurrentView();
    T_NMEA_vRequestGPSMessageDetail(eView == DIAGNOSTIC_GPS_CARTOGRAPHY || eView == IN_LINE_TEST_LAYER ? TRUE : FALSE);
  } else {
    log_me("T_NMEA_bRegisterForNetworkData: U_GMSG_bSendMsgNoReply failed!");
    s_bUsingNetworkServer = FALSE;
    U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
    postLost(CONNECTION_LOST_REG_FAILED);
    log_me("T_NMEA_bHandleServerConnection GPS Registration failed");
  }
  T_NMEA_vResetCompassAndMenu();
}

BOOLEAN T_NMEA_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  if (pMsg->bRegister) {
    T_NMEA_bRegisterForNetworkData(pMsg);
  } else {
    T_NMEA_vUnregisterForNetworkData();
  }
  return TRUE;
}

BOOLEAN T_NMEA_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout) {
  const GMSG_ADDRESS *pAddress = &pMsg->Address;
  if (s_bUsingNetworkServer && sameAddress(pAddress, &s_sServerAddress)) {
    s_bUsingNetworkServer = FALSE;
    U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
    if (bCauseServerMonitorTimeout) {
      log_me("T_NMEA_bHandlePeerDisconnect: GPS server silent, connection lost");
      postLost(CONNECTION_LOST_TIMEOUT);
      U_GMSG_bDisconnect(M_NMEA, &s_sServerAddress);
      return TRUE;
    }
    postLost(CONNECTION_LOST_DISCONNECT);
  } else if (bCauseServerMonitorTimeout) {
    return TRUE;
  }
  const U32 u32User = T_NMEA_pGetUserDataForGivenClient(pAddress);
  log_me("T_NMEA_bHandlePeerDisconnect: Client connection lost!");
  if (u32User != 0) removeClient(pAddress, u32User);
  U_ALARM_bRemovePeer(pAddress);
  return TRUE;
}

}  // namespace

void T_NMEA_SetupNetworkInterface(void) {
  if (s_bNetworkSetUp || !T_ETHERNET_bIsAddressReady()) return;
  s_bNetworkSetUp = true;
  U_GMSG_bRegisterMailbox(M_NMEA, RES_NMEA, SEMA_GMSG_NMEA, s_NMEA_MsgMapInfo, kNmeaPort);
  s_pvNetworkDestinations = U_NETWORKDEST_pvNew();
  if (s_s32ServerMonitorHandle == SERVER_MONITOR_NONE) s_s32ServerMonitorHandle = U_SERVER_MONITOR_u32Allocate();
  U_SERVER_MONITOR_vSetUserName(s_s32ServerMonitorHandle, "T_NMEA");
  U_SERVER_MONITOR_vSetMailbox(s_s32ServerMonitorHandle, M_NMEA);
  U_SERVER_MONITOR_vSetTimeoutInterval(s_s32ServerMonitorHandle, kMonitorMs);
  log_me("NMEA: GPS sharing set up on port %u", static_cast<unsigned>(kNmeaPort));
}

void T_NMEA_vHandleNetworkMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_GMSG_RECEIVE: U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg)); break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      T_NMEA_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), FALSE);
      break;
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_NMEA_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), TRUE);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      T_NMEA_bHandleServerConnection(reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(pMsg));
      break;
    default: break;
  }
}

BOOLEAN T_NMEA_bSendToNetworkDestinations(const char *pSentence, GPS_SOURCE_ID eSourceID) {
  if (s_pvNetworkDestinations == nullptr || pSentence == nullptr) return FALSE;
  char acText[kSentenceMax + 1] = {};
  std::snprintf(acText, sizeof(acText), "%s", pSentence);
  BOOLEAN bAny = FALSE;
  U32 u32Index = 0, u32User = 0;
  while (const GMSG_ADDRESS *pEntry = U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &u32Index, &u32User)) {
    bAny = TRUE;
    const NMEA_CLIENT_DATA_TYPE *pClient = record(u32User);
    if (pClient == nullptr || pClient->gpsSourceID != eSourceID) continue;
    const GMSG_ADDRESS address = *pEntry;
    if (U_GMSG_bSendMsgNoWait(M_NMEA, &address, GMSG_ID_NMEA_RECEIVE_DATA, &DT_DATASTR, acText, 0, kSendTimeoutMs)) {
      s_u32SendConsecutiveErrorCount = 0;
      continue;
    }
    const bool bDrop = s_u32SendConsecutiveErrorCount > 10;
    ++s_u32SendConsecutiveErrorCount;
    if (bDrop) {
      log_me("T_NMEA_bSendToNetworkDestinations: U_GMSG_bSendMsgNoReply failed");
      U_GMSG_bDisconnect(M_NMEA, &address);
      removeClient(&address, u32User);
    }
  }
  return bAny;
}

BOOLEAN T_NMEA_bClientWantsDiagGPSMode(GPS_SOURCE_ID gpsSourceID) {
  if (s_pvNetworkDestinations == nullptr) return FALSE;
  U32 u32Index = 0, u32User = 0;
  while (U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &u32Index, &u32User) != nullptr) {
    const NMEA_CLIENT_DATA_TYPE *pClient = record(u32User);
    if (pClient != nullptr && pClient->gpsSourceID == gpsSourceID && pClient->bDiagMode) return TRUE;
  }
  return FALSE;
}

void T_NMEA_vUnregisterForNetworkData(void) {
  if (!s_bUsingNetworkServer) return;
  if (sendRequest(0, 0)) {
    s_bUsingNetworkServer = FALSE;
  } else {
    log_me("T_NMEA_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!");
  }
  U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
  s_sServerAddress.uAddr.SocketAddress.u32Address = 0;
  s_sServerAddress.uAddr.SocketAddress.u32Port = 0;
  T_NMEA_vResetCompassAndMenu();
}

void T_NMEA_vRequestGPSMessageDetail(BOOLEAN bDiagMode) {
  if (!s_bUsingNetworkServer) return;
  char acEmpty[kSentenceMax + 1] = {};
  if (U_GMSG_bSendMsgNoReply(M_NMEA, &s_sServerAddress,
                             bDiagMode ? GMSG_ID_NMEA_SEND_DIAG_GPS_DATA : GMSG_ID_NMEA_SEND_CHART_GPS_DATA, &DT_DATASTR,
                             acEmpty, 0)) {
    log_me("T_NMEA_vRequestGPSMessageDetail: U_GMSG_bSendMsgNoReply ok!");
  } else {
    log_me("T_NMEA_vRequestGPSMessageDetail: U_GMSG_bSendMsgNoReply failed");
  }
}

// Tests: forget the sharing state of an earlier start of the task.
void NMEA_vResetSharingForTest(void) {
  if (s_pvNetworkDestinations != nullptr) U_NETWORKDEST_pvFree(s_pvNetworkDestinations);
  s_pvNetworkDestinations = nullptr;
  s_bNetworkSetUp = false;
  for (auto &client : s_aClients) client = {};
  s_u32SendConsecutiveErrorCount = 0;
  s_bUsingNetworkServer = FALSE;
  s_sServerAddress = {};
  U_SERVER_MONITOR_vSetActive(s_s32ServerMonitorHandle, FALSE);
}
