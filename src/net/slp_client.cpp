// The service-discovery client task: registration of this unit's services, the discovery cycle, the client
// monitor, the radar-master role and the network edges, and the lookups other tasks make in the directory.
#include "net/slp_client.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "net/ethernet_address.h"
#include "net/ethernet_names.h"
#include "net/ethernet_task.h"
#include "net/source_selection.h"
#include "net/server_monitor.h"
#include "net/service.h"
#include "net/source_connections.h"
#include "nmea/nmea_task.h"
#include "settings/database.h"
#include "slp/slp.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_server.h"
#include "sonar/transducer.h"
#include "sonar/water/water_temp.h"
#include "ui/editors/ipedit.h"

const char *const serviceNames[SERVICE_COUNT] = {"sonar2DStream", "sonarZPStream", "sonarZFStream",
                                                 "sonar360Stream", "gpsStream",     "temperatureStream",
                                                 "navigation",    "client",        "radarMaster"};
const char *const serviceNamesFull[SERVICE_COUNT] = {
    "service:sonar2DStream", "service:sonarZPStream",     "service:sonarZFStream",
    "service:sonar360Stream", "service:gpsStream",        "service:temperatureStream",
    "service:navigation",     "service:client",           "service:radarMaster"};
const U32 servicePorts[SERVICE_COUNT] = {50688, 50688, 50688, 50688, 50560, 50624, 50816, 49152, 50112};

namespace {

constexpr U32 kPollMs = 1000;
constexpr U32 kRefreshMs = 15000;
constexpr U32 kClientTimeoutMs = 40000;
constexpr U32 kClientSlots = 10;
constexpr U32 kClientsMonitored = 9;  // the tenth slot stays empty
constexpr U32 kNone = 0xFFFFFFFFu;
constexpr U32 kRadarClientMailbox = 64;  // M_RADAR_CLIENT
constexpr U32 kGpsRow = 4;

typedef enum : U32 { STATE_ALLOCATE_DIRECTORY = 0, STATE_SEARCH = 1, STATE_FINISH = 2 } FSMStatesType;

typedef struct {
  GMSG_ADDRESS gaClientAddress;
  BOOLEAN bActive;
  U32 u32LastUpdatedTime;
} CLIENT_MONITOR_TYPE;

const char *const kRowTerms[9] = {
    "(service=sonar2DStream)",     "(service=sonarZPStream)",     "(service=sonarZFStream)",
    "(service=sonar360Stream)",    "(service=gpsStream)",         "(service=temperatureStream)",
    "(service=temperatureStream)", "(service=temperatureStream)", "(service=temperatureStream)"};

SERVICE_HANDLE s_hServiceHandle = nullptr;
BOOLEAN s_bAddressSeen = FALSE;  // the first ready tick has passed
BOOLEAN networkIsUp = FALSE;
BOOLEAN s_bAddressReadySent = FALSE;
BOOLEAN servicesRegistered = FALSE;
BOOLEAN bReregister = FALSE;
U32 u32LastRegistrationTime = 0;
BOOLEAN s_bRadarMasterRegistered = FALSE;
BOOLEAN s_bNavigationSharingEnabled = FALSE;
BOOLEAN s_abSonarRegistered[4] = {};
BOOLEAN s_bGpsExternalRegistered = FALSE, s_bGpsInternalRegistered = FALSE;
BOOLEAN s_abTemperatureRegistered[2] = {};
BOOLEAN s_bNavigationRegistered = FALSE;

FSMStatesType s_eState = STATE_ALLOCATE_DIRECTORY;
ServiceDirectoryType s_pNewDirectory = nullptr;
U32 s_u32ServiceIndex = 0;
U32 s_u32ItemsFound = 0;

CLIENT_MONITOR_TYPE s_aClientMonitorList[kClientSlots] = {};
U32 s_u32ClientsUsed = 0;

const char *s_pcRadarInterface = "eth0:serv";
TIMER_INFO *s_pPollTimer = nullptr;
// A host run announces and searches only when it is on a network of its own (CORVAN_NET_ADDRESS): a simulator
// on a machine's real network stays silent there.
bool s_bDiscoveryOff = false;

U32 now() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

U32 fetchU32(FOURCHARID key, U32 u32Default, BOOLEAN *pbGood = nullptr) {
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  const BOOLEAN bGood = H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr) && bValid;
  if (pbGood != nullptr) *pbGood = bGood;
  return bGood ? u32 : u32Default;
}

// "%d.%d.%d.%d" of an address in socket byte order.
void dotted(U32 u32Address, char (&ac)[16]) {
  std::snprintf(ac, sizeof ac, "%u.%u.%u.%u", u32Address & 0xFF, u32Address >> 8 & 0xFF, u32Address >> 16 & 0xFF,
                u32Address >> 24);
}

// A peer's address text into a 16-byte field: at most 15 characters, always ended.
void copyAddressText(char *pcTo, const char *pcFrom) {
  std::strncpy(pcTo, pcFrom, 15);
  pcTo[15] = '\0';
}

void multicastText(U32 u32Source, char (&ac)[16]) {
  U32 u32Group = 0;
  T_ETHERNET_vGetMulticastIpAddress(u32Source, &u32Group);
  dotted(u32Group, ac);
}

struct Identity {
  char acName[ETH_NAME_LENGTH + 1];
  char acMac[24];
};
Identity identity() {
  Identity id{};
  T_ETHERNET_vGetUnitName(id.acName, THIS_UNIT_NAME);
  T_STARTUP_EDIT_vFormatMACAddress(id.acMac);
  return id;
}

BOOLEAN T_SLP_CLIENT_register(MyServiceTypes eKind, const char *pcInstance, const char *pcAttributes) {
  if (!networkIsUp) return FALSE;
  U32 u32Host = 0;
  if (!GSOCKET_bGetUnitAddress(&u32Host)) return FALSE;
  GMSG_ADDRESS address;
  GMSG_vMakeSocketAddress(&address, htonl(u32Host), servicePorts[eKind]);
  if (!SERVICE_bRegister(s_hServiceHandle, serviceNames[eKind], pcInstance, &address, pcAttributes)) {
    log_me("T_SLP_CLIENT_register: SERVICE_bRegister failed. attributeString = %s\n", pcAttributes);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN T_SLP_CLIENT_deregister(MyServiceTypes eKind, const char *pcInstance) {
  U32 u32Host = 0;
  GMSG_ADDRESS address;
  GMSG_vMakeSocketAddress(&address, GSOCKET_bGetUnitAddress(&u32Host) ? htonl(u32Host) : 0, servicePorts[eKind]);
  if (s_hServiceHandle == nullptr || u32Host == 0 ||
      !SERVICE_bUnregister(s_hServiceHandle, serviceNames[eKind], pcInstance, &address)) {
    log_me("T_SLP_CLIENT_deregister: SERVICE_bUnregister failed.\n");
    return FALSE;
  }
  return TRUE;
}

// The own attribute text of the "client" and "navigation" services.
void unitText(char (&ac)[128]) {
  const Identity id = identity();
  std::snprintf(ac, sizeof ac, "(unitname=%s), (unitmodel=%d), (macaddress=%s)", id.acName,
                static_cast<int>(eModelNetworkName), id.acMac);
}

BOOLEAN T_SLP_CLIENT_registerClientService() {
  char ac[128];
  unitText(ac);
  T_SLP_CLIENT_register(SERVICE_CLIENT, "base", ac);
  return TRUE;
}

BOOLEAN T_SLP_CLIENT_registerRadarService() {
  BOOLEAN bGood = FALSE;
  const U32 u32State = fetchU32(FCID("CCST"), 0, &bGood);
  const char *pcState = "Unknown";
  if (bGood) {
    if (u32State == 3) {
      pcState = "Normal";
    } else if (u32State == 4 || u32State == 6) {
      pcState = "Simulation";
    } else {
      return FALSE;
    }
  }
  const Identity id = identity();
  char acGroup[16];
  multicastText(RADAR_SOURCE, acGroup);
  char ac[192];
  std::snprintf(ac, sizeof ac, "(unitname=%s),(unitmodel=%d),(macaddress=%s),(multicastaddress=%s),(unitState=%s)",
                id.acName, static_cast<int>(eModelNetworkName), id.acMac, acGroup, pcState);
  return T_SLP_CLIENT_register(SERVICE_RADAR_MASTER, "base", ac);
}

// One member of the sonar family: source index 0 2-D, 1 down-looking, 2 side-looking, 3 360.
BOOLEAN registerSonar(U32 u32Source, const char *pcFunction) {
  const U32 u32Bit = 1u << u32Source;
  const auto eKind = static_cast<MyServiceTypes>(SERVICE_SONAR_2D + u32Source);
  BOOLEAN bEnabled = FALSE, bValid = FALSE;
  const BOOLEAN bPresent = H_DATABASE_bFetchBoolean(FCID("SSEN"), &bEnabled, &bValid, nullptr) && bValid &&
                           bEnabled && fetchU32(FCID("ITXD"), kNone) != kNone;
  if (bPresent) {
    U32 u32Transducer = 0;
    if (!H_DATABASE_bFetchU32(FCID("SSTS"), &u32Transducer, nullptr, nullptr)) {
      log_me("%s: H_DATABASE_bFetchU32 for SSTS failed!\n", pcFunction);
    }
    const U8 u8Transducer = static_cast<U8>(u32Transducer);
    if ((S_TRANSDUCER_u32GetSonarSources(u8Transducer) & u32Bit) != 0) {
      const Identity id = identity();
      char acGroup[16];
      multicastText(u32Source, acGroup);
      char ac[256];
      std::snprintf(ac, sizeof ac,
                    "(unitname=%s),(unitmodel=%d),(transducer=%d),(transducer-beams=%u),(macaddress=%s),"
                    "(supported-beams=%u),(multicastaddress=%s)",
                    id.acName, static_cast<int>(eModelNetworkName), static_cast<int>(u32Transducer),
                    S_TRANSDUCER_u32GetBeamsForTransducerAndSource(u8Transducer, static_cast<U16>(u32Source)) & 0xFF,
                    id.acMac, S_TRANSDUCER_u32GetBeamsSupportedByModel(), acGroup);
      s_abSonarRegistered[u32Source] = T_SLP_CLIENT_register(eKind, "base", ac);
      return s_abSonarRegistered[u32Source];
    }
  }
  if (s_abSonarRegistered[u32Source]) {
    T_SLP_CLIENT_deregister(eKind, "base");
    s_abSonarRegistered[u32Source] = FALSE;
  }
  return TRUE;
}

U32 fixType(U32 u32Indicator) { return u32Indicator == 0 ? 1 : u32Indicator == 1 ? 5 : 4; }

// Registers while bWanted, else deregisters once.
void follow(BOOLEAN bWanted, BOOLEAN *pbRegistered, MyServiceTypes eKind, const char *pcInstance, const char *pcAttrs) {
  if (bWanted) {
    *pbRegistered = T_SLP_CLIENT_register(eKind, pcInstance, pcAttrs);
  } else if (*pbRegistered) {
    T_SLP_CLIENT_deregister(eKind, pcInstance);
    *pbRegistered = FALSE;
  }
}

BOOLEAN T_SLP_CLIENT_registerGPSService() {
  const U32 u32Selected = fetchU32(FCID("SNGP"), kNone);
  BOOLEAN bMac = FALSE;
  const U32 u32Mac = fetchU32(FCID("SMAC"), 0, &bMac);
  const U32 u32External = fetchU32(FCID("GPSE"), 0);
  const U32 u32Internal = fetchU32(FCID("GPSI"), 0);
  const Identity id = identity();
  char ac[160];
  const char *pcFormat = "(unitname=%s),(unitmodel=%d),(macaddress=%s),(type=%d),(fix=%d)";
  std::snprintf(ac, sizeof ac, pcFormat, id.acName, static_cast<int>(eModelNetworkName), id.acMac, 0,
                static_cast<int>(fixType(T_NMEA_u32GetExternalIPFI())));
  follow(u32External != 0 && T_SLP_CLIENT_bIsLocalSourceAvailable(kGpsRow), &s_bGpsExternalRegistered, SERVICE_GPS,
         "base", ac);
  std::snprintf(ac, sizeof ac, pcFormat, id.acName, static_cast<int>(eModelNetworkName), id.acMac, 1,
                static_cast<int>(fixType(T_NMEA_u32GetInternalIPFI())));
  follow(u32Internal != 0, &s_bGpsInternalRegistered, SERVICE_GPS, "aux", ac);
  if (bMac && u32Selected != kNone && (u32Selected & 0xFFFFFFu) == (u32Mac & 0xFFFFFFu) && u32Selected >> 24 == 0 &&
      u32Internal != 0 && u32External == 0) {
    T_ETHERNET_bSetNetSource(GPS_SOURCE, 0, u32Selected, 1);
    log_me("T_SLP_CLIENT_registerGPSService: Switching to INTERNAL GPS\n");
  }
  return TRUE;
}

BOOLEAN T_SLP_CLIENT_registerTemperatureService() {
  const Identity id = identity();
  for (int n = 0; n < 2; ++n) {
    char ac[128];
    std::snprintf(ac, sizeof ac, "(unitname=%s), (unitmodel=%d), (macaddress=%s), (source=%d)", id.acName,
                  static_cast<int>(eModelNetworkName), id.acMac, n);
    follow(T_TEMP_bIsSensorPresent(n) && networkIsUp, &s_abTemperatureRegistered[n], SERVICE_TEMPERATURE,
           n == 0 ? "base" : "aux", ac);
  }
  return TRUE;
}

BOOLEAN T_SLP_CLIENT_registerNavigationService() {
  char ac[128];
  unitText(ac);
  if (s_bNavigationSharingEnabled && networkIsUp) {
    s_bNavigationRegistered = T_SLP_CLIENT_register(SERVICE_NAVIGATION, "base", ac);
  } else if (!s_bNavigationSharingEnabled && s_bNavigationRegistered) {
    T_SLP_CLIENT_deregister(SERVICE_NAVIGATION, "base");
    s_bNavigationRegistered = FALSE;
  }
  return TRUE;
}

// ---- discovery cycle ----

void resetDiscovery() {
  U_SERVICE_DIRECTORY_vFree(s_pNewDirectory);
  s_pNewDirectory = nullptr;
  s_eState = STATE_ALLOCATE_DIRECTORY;
}

void searchKind() {
  SERVICE_SEARCH_INFO info{};
  if (SERVICE_bSearch(s_hServiceHandle, &info, serviceNamesFull[s_u32ServiceIndex], nullptr, 0, nullptr,
                      SERVICE_SEARCH_GLOBAL)) {
    for (S32 i = 0; i < info.nCount; ++i) {
      char *pcList = nullptr;
      if (SERVICE_bGetAttributes(s_hServiceHandle, &info.ServiceInfoArray[i], nullptr, &pcList) && pcList != nullptr) {
        U_SERVICE_DIRECTORY_bAddElement(s_pNewDirectory, pcList);
        ++s_u32ItemsFound;
      }
    }
    SERVICE_bFreeSearchInfo(&info);
  }
  if (++s_u32ServiceIndex >= SERVICE_COUNT) s_eState = STATE_FINISH;
}

void finishCycle() {
  if (s_u32ItemsFound > 0) {
    ServiceDirectoryType pOld = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
    if (pOld != nullptr) {
      ServiceDirectoryType pVanished = U_SERVICE_DIRECTORY_pcSetDifference(pOld, s_pNewDirectory);
      ServiceDirectoryType pAppeared = U_SERVICE_DIRECTORY_pcSetDifference(s_pNewDirectory, pOld);
      T_SLP_CLIENT_vUpdateMenus(pVanished, FALSE);
      T_SLP_CLIENT_vUpdateMenus(pAppeared, TRUE);
      U_SERVICE_DIRECTORY_vFree(pVanished);
      U_SERVICE_DIRECTORY_vFree(pAppeared);
      U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pOld);
    } else {
      T_SLP_CLIENT_vUpdateMenus(s_pNewDirectory, TRUE);
    }
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(s_pNewDirectory);
    s_pNewDirectory = nullptr;
  } else {
    log_me("T_SLP_CLIENT_updateServicesFSM: no services found.\n");
    U_SERVICE_DIRECTORY_vFree(s_pNewDirectory);
    s_pNewDirectory = nullptr;
  }
  s_eState = STATE_ALLOCATE_DIRECTORY;
}

void T_SLP_CLIENT_updateServicesFSM() {
  switch (s_eState) {
    case STATE_ALLOCATE_DIRECTORY:
      s_pNewDirectory = U_SERVICE_DIRECTORY_pNew();
      if (s_pNewDirectory == nullptr) {
        log_me("T_SLP_CLIENT_updateServicesFSM: U_SERVICE_DIRECTORY_pNew failed!\n");
        return;
      }
      s_u32ItemsFound = 0;
      s_u32ServiceIndex = 0;
      s_eState = STATE_SEARCH;
      searchKind();
      return;
    case STATE_SEARCH:
      searchKind();
      return;
    case STATE_FINISH:
      finishCycle();
      return;
  }
}

// ---- registration and discovery ----

BOOLEAN radarInterfaceAddress(U32 *pu32Host) { return GSOCKET_bGetLocalAddress(pu32Host, s_pcRadarInterface); }

void registerAll() {
  registerSonar(0, "T_SLP_CLIENT_registerSonar2DService");
  registerSonar(1, "T_SLP_CLIENT_registerSonarZPService");
  registerSonar(2, "T_SLP_CLIENT_registerSonarZFService");
  BOOLEAN bComplete = registerSonar(3, "T_SLP_CLIENT_registerSonar360Service");
  bComplete = T_SLP_CLIENT_registerGPSService() && bComplete;
  bComplete = T_SLP_CLIENT_registerTemperatureService() && bComplete;
  bComplete = T_SLP_CLIENT_registerNavigationService() && bComplete;
  bComplete = T_SLP_CLIENT_registerClientService() && bComplete;
  U32 u32Host = 0;
  if (!s_bRadarMasterRegistered && radarInterfaceAddress(&u32Host)) {
    s_bRadarMasterRegistered = T_SLP_CLIENT_registerRadarService();
    bComplete = s_bRadarMasterRegistered && bComplete;
  }
  if (bComplete) {
    servicesRegistered = TRUE;
    u32LastRegistrationTime = now();
  }
  bReregister = FALSE;
}

// FALSE when the tick is to end (no handle).
bool registrationAndDiscovery() {
  if (s_bDiscoveryOff) return true;
  if (s_hServiceHandle == nullptr) {
    s_hServiceHandle = SERVICE_hOpenServiceHandle();
    if (s_hServiceHandle == nullptr) return false;
  }
  if (bReregister || !servicesRegistered) registerAll();
  if (servicesRegistered) {
    T_SLP_CLIENT_updateServicesFSM();
    for (U32 r = 0; r < 9; ++r) T_SLP_CLIENT_bManageNetworkConnection(r);
    if (T_NMEA_u32GetExternalDataTimeout() <= 12) T_SLP_CLIENT_vSetLocalSourceAvailable(kGpsRow, TRUE);
  }
  if (!bReregister && now() - u32LastRegistrationTime > kRefreshMs) {
    for (U32 r = 0; r < 4; ++r) T_SLP_CLIENT_vSetLocalSourceAvailable(r, TRUE);
    const BOOLEAN bSensor = T_TEMP_bIsSensorPresent(0) || T_TEMP_bIsSensorPresent(1);
    for (U32 r = 5; r < 9; ++r) T_SLP_CLIENT_vSetLocalSourceAvailable(r, bSensor);
    bReregister = TRUE;
  }
  return true;
}

// ---- network edges ----

void sendBare(MBOX mailbox, CMD_ID eCmd, U32 u32Size) {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, u32Size));
  if (pMsg == nullptr) return;
  pMsg->Cmd = eCmd;
  if (L_MBOX_Send(mailbox, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

void networkEdge() {
  const BOOLEAN bReady = T_ETHERNET_bIsAddressReady();
  if (!networkIsUp && bReady) {
    log_me("T_SLP_CLIENT_vMain: Network back up\n");
    networkIsUp = TRUE;
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
    if (!s_bAddressReadySent) {
      auto *pEvent = static_cast<MSG_ETHERNET_EVENT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_ETHERNET_EVENT)));
      if (pEvent != nullptr) {
        pEvent->header.Cmd = CMD_ID_ETHERNET_EVENT;
        pEvent->eEvent = ETHERNET_EVENT_ADDRESS_READY;
        if (L_MBOX_Send(M_ETHERNET, pEvent, 3, 0) != 0) {
          H_MEMORY_vFree(pEvent);
        } else {
          s_bAddressReadySent = TRUE;
        }
      }
    }
    T_N_PING_vSetClientLost(FALSE);
  } else if (networkIsUp && !bReady) {
    log_me("T_SLP_CLIENT_vMain: Network went down\n");
    networkIsUp = FALSE;
    resetDiscovery();
    s_bAddressReadySent = FALSE;
    sendBare(M_SUDPIN, CMD_ID_SUDP_IN_MULTICAST_RESET, sizeof(GENERIC_MESSAGE));
  }
}

// ---- client monitor ----

void updateClientTimes() {
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return;
  ServiceDirectoryType pClients = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pGlobal, "(service=client)");
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(pClients); ++i) {
    U32 u32Ip = 0, u32Port = 0;
    if (!T_SLP_CLIENT_bGetServerFromMACFromItem(U_SERVICE_DIRECTORY_u32GetItem(pClients, i), 0, &u32Ip, &u32Port)) {
      continue;
    }
    GMSG_ADDRESS address;
    GMSG_vMakeSocketAddress(&address, u32Ip, u32Port);
    U32 n = 0;
    while (n < s_u32ClientsUsed && !GMSG_bAddressEqual(&s_aClientMonitorList[n].gaClientAddress, &address)) ++n;
    if (n == s_u32ClientsUsed) {
      if (s_u32ClientsUsed >= kClientsMonitored) {
        log_me("T_SLP_CLIENT_vUpdateClientTime too namy clients\n");
        continue;
      }
      s_aClientMonitorList[n].gaClientAddress = address;
      ++s_u32ClientsUsed;
    }
    s_aClientMonitorList[n].bActive = TRUE;
    s_aClientMonitorList[n].u32LastUpdatedTime = now();
  }
  U_SERVICE_DIRECTORY_vFree(pClients);
}

// FALSE when a message could not be allocated; the ones after it are not sent.
bool sendClientDisconnect(const GMSG_ADDRESS &address) {
  log_me("T_SLP_CLIENT_vSendClientDisconnectMessage client %x\n", address.uAddr.SocketAddress.u32Address);
  const struct {
    MBOX mailbox;
    const char *pcFailure;
  } targets[] = {{M_PING, "T_SLP_CLIENT_vSendClientDisconnectMessage Ping malloc failed"},
                 {M_WTEMP, "T_SLP_CLIENT_vSendClientDisconnectMessage Temp malloc failed"},
                 {M_NMEA, "T_SLP_CLIENT_vSendClientDisconnectMessage NMEA malloc failed"}};
  for (const auto &t : targets) {
    auto *pMsg = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GMSG_DISCONNECT)));
    if (pMsg == nullptr) {
      log_me("%s", t.pcFailure);
      return false;
    }
    pMsg->header.Cmd = CMD_ID_CLIENT_MONITOR_TIMEOUT;
    pMsg->Mailbox = t.mailbox;
    pMsg->Address = address;
    if (t.mailbox == M_PING) {
      log_me("[%d]: send %d source disconnect for addr %08X port %d\n", __LINE__, CMD_ID_CLIENT_MONITOR_TIMEOUT,
             address.uAddr.SocketAddress.u32Address, static_cast<int>(address.uAddr.SocketAddress.u32Port));
    }
    if (L_MBOX_Send(t.mailbox, pMsg, 3, 0) != 0) H_MEMORY_vFree(pMsg);
  }
  return true;
}

void checkClientTimeouts() {
  for (U32 n = 0; n < s_u32ClientsUsed; ++n) {
    CLIENT_MONITOR_TYPE &c = s_aClientMonitorList[n];
    if (!c.bActive || now() - c.u32LastUpdatedTime <= kClientTimeoutMs) continue;
    log_me("T_SLP_CLIENT_vCheckForClientTimeouts: Timeout! s_aClientMonitorList[%d] address = %x \n",
           static_cast<int>(n), c.gaClientAddress.uAddr.SocketAddress.u32Address);
    if (!sendClientDisconnect(c.gaClientAddress)) continue;
    c.bActive = FALSE;
    log_me("T_SLP_CLIENT_vSendClientDisconnectMessage done");
    if (!T_N_PING_bActiveClients()) T_N_PING_vReset2DAdvClients();
  }
}

// ---- radar-master role ----

void followRadarRole() {
  if (s_bDiscoveryOff) return;
  U32 u32Host = 0;
  const BOOLEAN bAddress = radarInterfaceAddress(&u32Host);
  if (!bAddress && s_bRadarMasterRegistered) {
    log_me("T_SLP_CLIENT_vMain: RadarMaster SLP registration removed\n");
    T_SLP_CLIENT_deregister(SERVICE_RADAR_MASTER, "base");
    s_bRadarMasterRegistered = FALSE;
  } else if (bAddress && !s_bRadarMasterRegistered) {
    s_bRadarMasterRegistered = T_SLP_CLIENT_registerRadarService();
  }
}

void unregisterAllServices() {
  for (U32 k = 0; k < SERVICE_COUNT; ++k) {
    T_SLP_CLIENT_deregister(static_cast<MyServiceTypes>(k), "base");
    T_SLP_CLIENT_deregister(static_cast<MyServiceTypes>(k), "aux");
  }
}

void shutDown() {
  if (servicesRegistered && T_ETHERNET_bIsAddressReady()) unregisterAllServices();
  if (s_hServiceHandle != nullptr) SERVICE_vCloseServiceHandle(s_hServiceHandle);
  s_hServiceHandle = nullptr;
  if (s_pPollTimer != nullptr) {
    L_TIMER_Stop(s_pPollTimer);
    L_TIMER_Release(s_pPollTimer);
    s_pPollTimer = nullptr;
  }
}

// The layer logs through the unit's log; CORVAN_SLP_PORT moves it off 427 for runs without the right to bind that.
void setUpServiceLocation() {
  static const SLPHooks hooks = {[](const char *pcLine) { log_me("%s", pcLine); }, nullptr, nullptr};
  SLPSetHooks(&hooks);
  if (const char *pcPort = std::getenv("CORVAN_SLP_PORT")) {
    char *pcEnd = nullptr;
    const unsigned long ulPort = std::strtoul(pcPort, &pcEnd, 10);
    if (pcEnd != pcPort && *pcEnd == '\0' && ulPort > 0 && ulPort <= 65535) {
      SLPSetPort(static_cast<unsigned short>(ulPort));
    } else {
      log_me("T_SLP_CLIENT_vMain: CORVAN_SLP_PORT '%s' is no UDP port; 427 is used", pcPort);
    }
  }
  if (std::getenv("CORVAN_NET_ADDRESS") == nullptr) {
    s_bDiscoveryOff = true;
    log_me("T_SLP_CLIENT_vMain: no CORVAN_NET_ADDRESS: services are neither announced nor searched");
  }
}

}  // namespace

// ---- the task ----

void T_SLP_CLIENT_vStartUp(void) {
  H_DATABASE_bUpdateEverythingU32(FCID("TSLC"), M_SLPCLIENT, 2, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  BOOLEAN bSend = FALSE, bValid = FALSE;
  s_bNavigationSharingEnabled = H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) && bValid && bSend;
  for (FOURCHARID key : {FCID("SN2D"), FCID("SNZP"), FCID("SNZF"), FCID("S360"), FCID("SNGP"), FCID("SNT1"),
                         FCID("SNT2"), FCID("SNT3"), FCID("SNT4"), FCID("SMAC"), FCID("SEND")}) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_SLPCLIENT, TRUE, FALSE, FALSE);
  }
  // The network GPS choice and the internal receiver's presence have no other owner: none and absent.
  for (const auto &[key, u32Default] : {std::pair<FOURCHARID, U32>{FCID("SNGP"), kNone}, {FCID("GPSI"), 0}}) {
    U32 u32 = 0;
    if (!H_DATABASE_bFetchU32(key, &u32, nullptr, nullptr)) {
      H_DATABASE_bUpdateEverythingU32(key, u32Default, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
  T_SLP_CLIENT_vLoadSourceSelection();
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}

void T_SLP_CLIENT_vPollTick(void) {
  if (!s_bAddressSeen) {
    s_bAddressSeen = T_ETHERNET_bIsAddressReady();
    return;
  }
  T_SLP_CLIENT_vCheckForPeersAndWarn();
  networkEdge();
  if (!registrationAndDiscovery()) return;
  U_SERVER_MONITOR_vCheckForTimeouts();
  updateClientTimes();
  checkClientTimeouts();
  followRadarRole();
}

void T_SLP_CLIENT_vHandleMessage(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      shutDown();
      break;
    case CMD_ID_NEW_DATA: {
      const auto *p = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
      const FOURCHARID k = p->FourCharId;
      log_me("[%d]%s: fcid = %c%c%c%c\n", __LINE__, "T_SLP_CLIENT_vMain", static_cast<char>(k),
             static_cast<char>(k >> 8), static_cast<char>(k >> 16), static_cast<char>(k >> 24));
      T_SLP_CLIENT_vHandleSourceMessage(pvMsg);
      break;
    }
    case CMD_ID_RESET_POS:
      T_SLP_CLIENT_vLoadSourceSelection();
      U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
      break;
    case CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE:
    case CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE:
    case CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE:
      T_SLP_CLIENT_vHandleSourceMessage(pvMsg);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_SLP_CLIENT_vMain(void) {
  setUpServiceLocation();
  T_SLP_CLIENT_vStartUp();
  s_pPollTimer = L_TIMER_Allocate();
  if (s_pPollTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "No timers available");
    U_RESET_vReset();
  }
  L_TIMER_Start(s_pPollTimer, kPollMs, kPollMs, SEMA_SLPCLIENT_POLL);
  const SEMA aWait[] = {SEMA_MBOX_SLPCLIENT, SEMA_SLPCLIENT_POLL, 0};
  bool bShutDown = false;
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(aWait);
    if (sema == SEMA_SLPCLIENT_POLL && !bShutDown) T_SLP_CLIENT_vPollTick();
    while (void *pvMsg = L_MBOX_Receive(M_SLPCLIENT)) {
      if (bShutDown) {
        H_MEMORY_vDumpMail(pvMsg);
        continue;
      }
      bShutDown = static_cast<const GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_SHUTDOWN;
      T_SLP_CLIENT_vHandleMessage(pvMsg);
    }
  }
}

void T_SLP_CLIENT_vResetForTest(void) {
  if (s_hServiceHandle != nullptr) SERVICE_vCloseServiceHandle(s_hServiceHandle);
  s_hServiceHandle = nullptr;
  resetDiscovery();
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
  s_bAddressSeen = networkIsUp = s_bAddressReadySent = servicesRegistered = bReregister = FALSE;
  u32LastRegistrationTime = 0;
  s_bRadarMasterRegistered = s_bNavigationSharingEnabled = FALSE;
  for (BOOLEAN &b : s_abSonarRegistered) b = FALSE;
  s_bGpsExternalRegistered = s_bGpsInternalRegistered = s_bNavigationRegistered = FALSE;
  for (BOOLEAN &b : s_abTemperatureRegistered) b = FALSE;
  std::memset(s_aClientMonitorList, 0, sizeof s_aClientMonitorList);
  s_u32ClientsUsed = 0;
  s_pcRadarInterface = "eth0:serv";
}

void T_SLP_CLIENT_vSetRadarInterfaceForTest(const char *pcInterface) { s_pcRadarInterface = pcInterface; }

void T_SLP_CLIENT_vSetNavigationSharing(BOOLEAN bEnabled) {
  if (bEnabled == s_bNavigationSharingEnabled) return;
  s_bNavigationSharingEnabled = bEnabled;
  bReregister = TRUE;
}

BOOLEAN T_SLP_CLIENT_bIsNavigationSharingOn(void) { return s_bNavigationSharingEnabled; }

BOOLEAN T_SLP_CLIENT_bIsNetworkUp(void) { return networkIsUp; }

void T_SLP_CLIENT_vSetNetworkUpForTest(BOOLEAN bUp) { networkIsUp = bUp; }

// ---- functions of other tasks ----

BOOLEAN T_SLP_CLIENT_bIsRadarMaster(U32 *pu32IPAddress) {
  U32 u32Host = 0;
  if (!radarInterfaceAddress(&u32Host)) return FALSE;
  *pu32IPAddress = htonl(u32Host);
  return TRUE;
}

BOOLEAN T_SLP_CLIENT_bFindRadarMasterService(char *pServerIp, char *pMulticastIp, U32 *pu32RadarMasterState) {
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) return FALSE;
  ServiceDirectoryType pMasters = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pGlobal, "(service=radarMaster)");
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  const char *pcItem = U_SERVICE_DIRECTORY_u32GetItem(pMasters, 0);
  if (pcItem == nullptr) return FALSE;
  const struct {
    const char *pcName;
    char *pcTo;
    const char *pcFailure;
  } addresses[] = {
      {"multicastaddress", pMulticastIp,
       "T_SLP_CLIENT_bFindRadarMasterService: SERVICE_bParseAttribute multicastaddress failed!\n"},
      {"address", pServerIp, "T_SLP_CLIENT_bFindRadarMasterService: SERVICE_bParseAttribute address failed!\n"}};
  for (const auto &a : addresses) {
    char *pcValue = nullptr;
    if (SERVICE_bParseAttribute(pcItem, a.pcName, &pcValue)) {
      copyAddressText(a.pcTo, pcValue);
      SERVICE_bFreeAttribute(pcValue);
    } else {
      log_me("%s", a.pcFailure);
      copyAddressText(a.pcTo, "0.0.0.0");
    }
  }
  char *pcState = nullptr;
  BOOLEAN bFound = SERVICE_bParseAttribute(pcItem, "unitState", &pcState);
  if (bFound) {
    *pu32RadarMasterState = std::strncmp(pcState, "Normal", 6) == 0 ? 3 : 4;
    SERVICE_bFreeAttribute(pcState);
  } else {
    log_me("T_SLP_CLIENT_bFindRadarMasterService: SERVICE_bParseAttribute unutState failed!\n");
  }
  U_SERVICE_DIRECTORY_vFree(pMasters);
  return bFound;
}

BOOLEAN T_SLP_CLIENT_bRegisterForRadarMulticast(const char *pMulticastAddress, U32 u32Port, BOOLEAN bRegister) {
  auto *pReg = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_REGISTER)));
  if (pReg == nullptr) return FALSE;
  pReg->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  pReg->doRegister = bRegister ? 1 : 0;
  pReg->port = u32Port;
  pReg->mailBox = kRadarClientMailbox;
  pReg->isRaw = 1;
  pReg->isMultiPacket = 1;
  copyAddressText(pReg->mcastAddress, pMulticastAddress);
  if (L_MBOX_Send(M_SUDPIN, pReg, 3, 0) != 0) H_MEMORY_vFree(pReg);
  return TRUE;
}

const char *T_SLP_CLIENT_pcRowServiceTerm(U32 u32MapIndex) { return u32MapIndex < 9 ? kRowTerms[u32MapIndex] : nullptr; }

namespace {

// The value of one attribute of the services of a row at an address and port, the last match counting.
U32 rowAttribute(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex, const char *pcAttribute, const char *pcFunction) {
  if (u32MapIndex >= 9) return 0;
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) {
    log_me("%s: U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory failed!\n", pcFunction);
    return 0;
  }
  char acAddress[16], acAddressTerm[32], acPortTerm[24];
  dotted(u32ServerIP, acAddress);
  std::snprintf(acAddressTerm, sizeof acAddressTerm, "(address=%s)", acAddress);
  std::snprintf(acPortTerm, sizeof acPortTerm, "(port=%d)", static_cast<int>(u32ServerPort));
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(
      pGlobal, kRowTerms[u32MapIndex], acAddressTerm, acPortTerm, static_cast<const char *>(nullptr));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  if (pMatch == nullptr) {
    log_me("%s: U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes failed!\n", pcFunction);
    return 0;
  }
  U32 u32Value = 0;
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(pMatch); ++i) {
    char *pcValue = nullptr;
    if (SERVICE_bParseAttribute(U_SERVICE_DIRECTORY_u32GetItem(pMatch, i), pcAttribute, &pcValue)) {
      u32Value = static_cast<U32>(std::strtoul(pcValue, nullptr, 10));
      SERVICE_bFreeAttribute(pcValue);
    } else {
      log_me("%s: SERVICE_bParseAttribute %s failed!\n", pcFunction, pcAttribute);
      u32Value = 0;
    }
  }
  U_SERVICE_DIRECTORY_vFree(pMatch);
  return u32Value;
}

}  // namespace

U32 T_SLP_CLIENT_u32GetTransducerFromServerIP(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex) {
  return rowAttribute(u32ServerIP, u32ServerPort, u32MapIndex, "transducer",
                      "T_SLP_CLIENT_u32GetTransducerFromServerIP");
}

U32 T_SLP_CLIENT_u32GetSupportedBeams(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex) {
  return rowAttribute(u32ServerIP, u32ServerPort, u32MapIndex, "transducer-beams", "T_SLP_CLIENT_bGetSupportedBeams");
}

U32 T_SLP_CLIENT_u32GetMACFromAddress(U32 u32IpAddress) {
  ServiceDirectoryType pGlobal = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  if (pGlobal == nullptr) {
    log_me("T_SLP_CLIENT_u32GetMACFromAddress: U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory failed!\n");
    return kNone;
  }
  char acAddress[16], acTerm[32];
  dotted(u32IpAddress, acAddress);
  std::snprintf(acTerm, sizeof acTerm, "(address=%s)", acAddress);
  ServiceDirectoryType pMatch = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pGlobal, acTerm);
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(pGlobal);
  U32 u32Mac = kNone;
  char *pcMac = nullptr;
  const char *pcItem = U_SERVICE_DIRECTORY_u32GetItem(pMatch, 0);
  if (pcItem != nullptr && SERVICE_bParseAttribute(pcItem, "macaddress", &pcMac)) {
    unsigned au[6] = {};
    if (std::sscanf(pcMac, "%2x:%2x:%2x:%2x:%2x:%2x", &au[0], &au[1], &au[2], &au[3], &au[4], &au[5]) == 6) {
      u32Mac = au[3] << 16 | au[4] << 8 | au[5];
    }
    SERVICE_bFreeAttribute(pcMac);
  }
  U_SERVICE_DIRECTORY_vFree(pMatch);
  return u32Mac;
}

U32 T_SLP_CLIENT_u32GetDeviceModelNameEnum(void) { return eModelNetworkName; }

U32 T_SLP_CLIENT_u32GetSweepingMac(void) { return kSweepingMac; }
