// The radar server's client service; it runs in the radar server task, which alone touches the client list.
#include "radar/radar_server_client.h"

#include <arpa/inet.h>

#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"
#include "net/network_dest.h"
#include "radar/radar.h"
#include "radar/radar_protocol.h"

namespace {

const G_DATA_TYPE *const kSettingMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_BOOLEAN, nullptr};
const G_DATA_TYPE *const kRequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};

// One record more than the list holds: a registration prepares its record before the list can refuse it.
radarClientData s_aRecords[RADAR_CLIENTS + 1];
bool s_abUsed[RADAR_CLIENTS + 1];
void *s_pvClients = nullptr;
U32 s_u32Group = 0;

// A list entry's user word: the record's index plus one, 0 for none.
radarClientData *record(U32 u32User) {
  return u32User >= 1 && u32User <= RADAR_CLIENTS + 1 && s_abUsed[u32User - 1] ? &s_aRecords[u32User - 1] : nullptr;
}

U32 newRecord(U32 u32Mac) {
  for (U32 i = 0; i <= RADAR_CLIENTS; ++i) {
    if (!s_abUsed[i]) {
      s_abUsed[i] = true;
      s_aRecords[i].u32MacAddress = u32Mac;
      return i + 1;
    }
  }
  return 0;
}

void freeRecord(U32 u32User) {
  if (record(u32User) != nullptr) s_abUsed[u32User - 1] = false;
}

bool anyClient() {
  U32 u32Index = 0, u32User = 0;
  return s_pvClients != nullptr && U_NETWORKDEST_gapNext(s_pvClients, &u32Index, &u32User) != nullptr;
}

const char *dotted(U32 u32NetworkOrder, char (&ac)[16]) {
  in_addr a;
  a.s_addr = u32NetworkOrder;
  return inet_ntop(AF_INET, &a, ac, sizeof ac) != nullptr ? ac : "?";
}

// A new client's synchronisation, in the order the clients expect.
void sendAllTo(const GMSG_ADDRESS *pClient) {
  static const FOURCHARID kHead[] = {FCID("CRSE"), FCID("SRMC"), FCID("CRXM"), FCID("CRXT"),
                                     FCID("SRIR"), FCID("SRHA"), FCID("SRPP"), FCID("CRSC")};
  static const FOURCHARID kMiddle[] = {FCID("SRFC"), FCID("CRRG"), FCID("SRRI"), FCID("SRCT"), FCID("SRFT"),
                                       FCID("SRSB"), FCID("SRSE"), FCID("SRTR"), FCID("SRTP"), FCID("SRTD"),
                                       FCID("SRMB"), FCID("CRGN")};
  auto send = [pClient](FOURCHARID key) {
    T_RADAR_SERVER_vSendSettingsToNetworkDestination(pClient, key, T_RADAR_SERVER_HeldValue(key));
  };
  for (FOURCHARID key : kHead) send(key);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) send(U_RADAR_TableKey('S', i));
  for (FOURCHARID key : kMiddle) send(key);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) send(U_RADAR_TableKey('G', i));
}

}  // namespace

const G_DATA_TYPE DT_RADAR_SETTING_CHANGE = {.pTypeId = "DT_RADAR_SETTING_CHANGE",
                                             .eDataFormat = G_DF_STRUCT,
                                             .nVersion = 1,
                                             .nSizeofType = sizeof(RADAR_SETTING_CHANGE),
                                             .DataTypes = kSettingMembers};
const G_DATA_TYPE DT_RADAR_REQUEST_DATA = {.pTypeId = "DT_RADAR_REQUEST_DATA",
                                           .eDataFormat = G_DF_STRUCT,
                                           .nVersion = 1,
                                           .nSizeofType = sizeof(radarRequestDataType),
                                           .DataTypes = kRequestMembers};

FOURCHARID U_RADAR_TableKey(char cTable, U32 u32Index) {
  const char ac[5] = {'S', cTable, static_cast<char>('0' + u32Index / 10), static_cast<char>('0' + u32Index % 10), 0};
  return FCID(ac);
}

void U_RADAR_vWriteDefaults(BOOLEAN bFactory, const U32 *pu32Gain, const U32 *pu32Stc) {
  const U32 u32Priority = bFactory ? P_NORMAL : P_DEFAULT_SETTING;
  auto u32 = [u32Priority](FOURCHARID key, U32 v) {
    H_DATABASE_bUpdateEverythingU32(key, v, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  };
  auto f = [u32Priority](FOURCHARID key, float v) {
    H_DATABASE_bUpdateEverythingFloat(key, v, u32Priority, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  };
  static const struct {
    FOURCHARID key;
    U32 u32Value;
  } kKeys[] = {{FCID("CRXM"), 0}, {FCID("CRXT"), 0}, {FCID("SRTR"), 30}, {FCID("SRTP"), 30},  {FCID("SRTD"), 166},
               {FCID("SRMB"), 221}, {FCID("CRGN"), 128}, {FCID("SRHA"), 0}, {FCID("CRAT"), 0}, {FCID("CRMT"), 0},
               {FCID("SRCT"), 0}, {FCID("SRFT"), 0}, {FCID("SRSB"), 0}, {FCID("SRSE"), 0}, {FCID("SRIR"), 0},
               {FCID("CRSC"), 128}, {FCID("SRFC"), 0}, {FCID("SRRI"), 0}, {FCID("SRMC"), 0}, {FCID("IRDR"), 0}};
  for (const auto &k : kKeys) u32(k.key, k.u32Value);
  f(FCID("SRPP"), 0.0f);
  f(FCID("CRRG"), 0.125f);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    u32(U_RADAR_TableKey('G', i), pu32Gain[i]);
    u32(U_RADAR_TableKey('S', i), pu32Stc[i]);
  }
}

int U_RADAR_nTableIndex(FOURCHARID key, char cTable) {
  if ((key & 0xFFFF) != (U_RADAR_TableKey(cTable, 0) & 0xFFFF)) return -1;
  const int i = static_cast<int>((key >> 16 & 0xFF) - '0') * 10 + static_cast<int>((key >> 24 & 0xFF) - '0');
  return i >= 0 && i < static_cast<int>(RADAR_RANGE_COUNT) ? i : -1;
}

void U_RADAR_vKeyText(FOURCHARID key, char (&ac)[5]) {
  for (int i = 0; i < 4; ++i) ac[i] = static_cast<char>(key >> (8 * i));
  ac[4] = 0;
}

void U_RADAR_vRegisterForSettings(MBOX Mailbox) {
  static const FOURCHARID kNotified[] = {
      FCID("CVEW"), FCID("CRXM"), FCID("CRXT"), FCID("SRTR"), FCID("SRTP"), FCID("SRTD"), FCID("SRMB"),
      FCID("CRGN"), FCID("SRHA"), FCID("CRAT"), FCID("CRMT"), FCID("SRCT"), FCID("SRFT"), FCID("SRSB"),
      FCID("SRSE"), FCID("SRPP"), FCID("SRIR"), FCID("CRSC"), FCID("SRFC"), FCID("CRRG")};
  for (FOURCHARID key : kNotified) {
    // The sector limits come in pairs: a repeated value still completes one.
    const BOOLEAN bEveryWrite = key == FCID("SRSB") || key == FCID("SRSE");
    H_DATABASE_bRegisterForDataWithConditions(key, Mailbox, TRUE, FALSE, bEveryWrite);
  }
}

bool U_RADAR_bFloatSetting(FOURCHARID key) { return key == FCID("CRRG") || key == FCID("SRPP"); }

BOOLEAN T_RADAR_SERVER_bRegisterNetworkDestination(void *pvList, const GMSG_ADDRESS *pAddress, BOOLEAN bRegister,
                                                   U32 u32MacAddress) {
  if (pvList == nullptr || pAddress == nullptr) return FALSE;
  BOOLEAN bRemoved = FALSE;
  U32 u32Index = 0, u32User = 0;
  while (GMSG_ADDRESS *pEntry = U_NETWORKDEST_gapNext(pvList, &u32Index, &u32User)) {
    const radarClientData *pRecord = record(u32User);
    if (GMSG_bAddressEqual(pEntry, pAddress) || (pRecord != nullptr && pRecord->u32MacAddress == u32MacAddress)) {
      const GMSG_ADDRESS old = *pEntry;
      bRemoved = U_NETWORKDEST_bRegisterNetworkDestination(pvList, &old, FALSE, u32User);
      freeRecord(u32User);
      break;
    }
  }
  if (!bRegister) return bRemoved;
  const U32 u32NewUser = newRecord(u32MacAddress);
  if (u32NewUser == 0) log_me(" T_RADAR_SERVER_bRegisterNetworkDestination: H_MEMORY_pvMalloc failed!\n");
  if (!U_NETWORKDEST_bRegisterNetworkDestination(pvList, pAddress, TRUE, u32NewUser)) {
    log_me("T_RADAR_SERVER_bRegisterNetworkDestination: client list full, no settings will follow");
    freeRecord(u32NewUser);
  }
  return TRUE;
}

void T_RADAR_SERVER_vSendSettingsToNetworkDestination(const GMSG_ADDRESS *pClient, FOURCHARID key,
                                                      RADAR_SETTING_VALUE value) {
  RADAR_SETTING_CHANGE change = {CMD_ID_RADAR_SETTING_CHANGE, key, value, TRUE};
  GMSG_ADDRESS to;
  GMSG_vMakeSocketAddress(&to, pClient->uAddr.SocketAddress.u32Address, RADAR_CLIENT_TCP_PORT);
  const BOOLEAN bSent = U_GMSG_bSendMsgNoReply(M_RADAR_SERVER_TCP, &to, GMSG_ID_RADAR_SETTING_CHANGE,
                                               &DT_RADAR_SETTING_CHANGE, &change, 0);
  char acKey[5], acIp[16];
  U_RADAR_vKeyText(key, acKey);
  if (U_RADAR_bFloatSetting(key)) {
    log_me("Radar server: %s %f to %s %s", acKey, static_cast<double>(value.fVal), dotted(to.uAddr.SocketAddress.u32Address, acIp),
           bSent ? "sent" : "not sent");
  } else {
    log_me("Radar server: %s %u to %s %s", acKey, static_cast<unsigned>(value.u32Val),
           dotted(to.uAddr.SocketAddress.u32Address, acIp), bSent ? "sent" : "not sent");
  }
}

void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID key) {
  if (!anyClient()) return;
  const RADAR_SETTING_VALUE value = T_RADAR_SERVER_HeldValue(key);
  U32 u32Index = 0, u32User = 0;
  // A failed send to one client does not keep the others from theirs.
  while (const GMSG_ADDRESS *pClient = U_NETWORKDEST_gapNext(s_pvClients, &u32Index, &u32User)) {
    T_RADAR_SERVER_vSendSettingsToNetworkDestination(pClient, key, value);
  }
}

void T_RADAR_SERVER_vSendRadarMessageMulticast(const U8 *pu8Data, U32 u32Length) {
  if (!anyClient() || pu8Data == nullptr || u32Length == 0) return;
  auto *pu8Copy = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(u32Length));
  if (pu8Copy == nullptr) {
    log_me("T_RADAR_SERVER_vSendRadarMessageMulticast no mem");
    return;
  }
  std::memcpy(pu8Copy, pu8Data, u32Length);
  GMSG_ADDRESS group;
  GMSG_vMakeSocketAddress(&group, s_u32Group, RADAR_MULTICAST_PORT);
  const GMSG_ALT_TRANSPORT alt = {TRUE, u32Length, 1};
  // The sender owns the copy once it has taken it.
  if (!U_GMSG_bSendMsgNoReplyAlt(M_RADAR_SERVER, &group, GMSG_ID_RADAR_DATA, nullptr, pu8Copy, 0, &alt)) {
    H_MEMORY_vFree(pu8Copy);
  }
}

BOOLEAN T_RADAR_SERVER_bHandleNewRegisterRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pRequest = static_cast<const radarRequestDataType *>(pMsgInfo->pStructMsg);
  if (pRequest == nullptr || pMsgInfo->pMsgHeader == nullptr) {
    log_me("T_RADAR_SERVER_bHandleNewRegisterRequest: request without body, ignored");
    return TRUE;
  }
  const GMSG_ADDRESS from = pMsgInfo->pMsgHeader->SrcAddress;
  char acIp[16];
  log_me("T_RADAR_SERVER_bHandleNewRegisterRequest: flag %u from %s MAC %08X",
         static_cast<unsigned>(pRequest->registerFlag), dotted(from.uAddr.SocketAddress.u32Address, acIp),
         static_cast<unsigned>(pRequest->u32MacAddress));
  if (pRequest->registerFlag != 0) {
    T_RADAR_SERVER_bRegisterNetworkDestination(s_pvClients, &from, TRUE, pRequest->u32MacAddress);
    sendAllTo(&from);
  } else {
    T_RADAR_SERVER_bRegisterNetworkDestination(s_pvClients, &from, FALSE, 0xFFFFFFFF);
  }
  return TRUE;
}

BOOLEAN T_RADAR_SERVER_bHandleSettingChange(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pChange = static_cast<const RADAR_SETTING_CHANGE *>(pMsgInfo->pStructMsg);
  if (pChange == nullptr) {
    log_me("T_RADAR_SERVER_bHandleSettingChange: change without body, ignored");
    return TRUE;
  }
  const FOURCHARID key = pChange->FourCharId;
  const RADAR_SETTING_VALUE v = pChange->dbValue;
  char acKey[5];
  U_RADAR_vKeyText(key, acKey);
  log_me("T_RADAR_SERVER_bHandleSettingChange: %s %u", acKey, static_cast<unsigned>(v.u32Val));
  if (U_RADAR_bFloatSetting(key)) {
    H_DATABASE_bUpdateValueFloat(key, v.fVal, P_NORMAL);
  } else if (key == FCID("CRXM")) {
    if (v.u32Val == 1) {
      T_RADAR_vToggleStartTransmission();
    } else {
      T_RADAR_vToggleStopTransmission();
    }
  } else if (key == FCID("CRXT")) {
    if (v.u32Val == 1) T_RADAR_vToggleTimedTransmission();
  } else {
    H_DATABASE_bUpdateValueU32(key, v.u32Val, P_NORMAL);
  }
  return TRUE;
}

void T_RADAR_SERVER_vCreateClientList(U32 u32Group) {
  s_u32Group = u32Group;
  if (s_pvClients == nullptr) s_pvClients = U_NETWORKDEST_pvNew();
}

void T_RADAR_SERVER_vFreeClientList(void) {
  U_NETWORKDEST_pvFree(s_pvClients);
  s_pvClients = nullptr;
  std::memset(s_abUsed, 0, sizeof s_abUsed);
}

void *T_RADAR_SERVER_pvClientListForTest(void) { return s_pvClients; }
