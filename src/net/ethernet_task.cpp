#include "net/ethernet_task.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "net/ethbcast.h"
#include "net/ethernet_address.h"
#include "net/ethernet_ifile.h"
#include "net/ethernet_names.h"
#include "net/netsource_lists.h"
#include "net/network_menu.h"
#include "net/source_questions.h"
#include "net/source_selection.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/editors/ipedit.h"

namespace {

constexpr U32 kMac24 = 0xFFFFFFu;

TIMER_INFO *s_pEthernetTickTimer = nullptr;

const ARRAY_OF_STRING_PTRS kAlarmTexts[] = {
    SAME22("DHCP Error"),     SAME22("IP Address Conflict"),       SAME22("MAC Address Conflict"),
    SAME22("IP Setup Error"), SAME22("Ethernet Connection Fault"), SAME22("Fatal Ethernet Error"),
};

using Lock = NetDialogLock;

bool fetchValidTrue(FOURCHARID key) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(key, &b, &bValid, nullptr) && bValid && b;
}

void writeU32(FOURCHARID key, U32 u32, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingU32(key, u32, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void writeBoolean(FOURCHARID key, BOOLEAN b, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingBoolean(key, b, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void watch(FOURCHARID key) { H_DATABASE_bRegisterForDataWithConditions(key, M_ETHERNET, TRUE, FALSE, FALSE); }

void deriveMac() {
  BOOLEAN bMacValid = FALSE, bSerialValid = FALSE, bDateValid = FALSE, bFromSerials = FALSE;
  U32 u32Mac = 0, u32Serial = 0, u32Date = 0;
  const bool bMacRead = H_DATABASE_bFetchU32(FCID("SMAC"), &u32Mac, &bMacValid, nullptr);
  const bool bSerialRead = H_DATABASE_bFetchU32(FCID("SENU"), &u32Serial, &bSerialValid, nullptr);
  const bool bDateRead = H_DATABASE_bFetchU32(FCID("SEDU"), &u32Date, &bDateValid, nullptr);
  U32 u32New = u32Mac;
  const BOOLEAN bWrite = T_ETHERNET_bMacFromSerials(bMacRead && bMacValid, u32Mac, bSerialRead && bSerialValid, u32Serial,
                                                    bDateRead && bDateValid, u32Date, &u32New, &bFromSerials);
  // A host run on a network of its own has no serial numbers: its address gives it a MAC of its own.
  const U32 u32Address = T_ETHERNET_u32ConfiguredAddress();
  if (!bFromSerials && u32Address != 0) {
    u32New = T_ETHERNET_u32AddressMac(u32Address);
    writeU32(FCID("SMAC"), u32New, P_NORMAL);
    log_me("T_ETHERNET_vInitialize: no serial numbers; MAC 0x%06x from the address", u32New);
    return;
  }
  if (bWrite) writeU32(FCID("SMAC"), u32New, bFromSerials ? P_NORMAL : P_DEFAULT_SETTING);
}

// The interface file again, with the stored address set-up and this unit's MAC.
void rewriteInterfaceFile(const char *pcAddress, const char *pcMask, const char *pcGateway) {
  char acMac[18] = {};
  T_STARTUP_EDIT_vFormatMACAddress(acMac);
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(fetchValidTrue(FCID("SIPD")), pcAddress, pcMask, pcGateway, acMac);
}

void rewriteStoredInterfaceFile() {
  char acAddress[16] = {}, acMask[16] = {}, acGateway[16] = {};
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPA"), acAddress);
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPM"), acMask);
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPG"), acGateway);
  rewriteInterfaceFile(acAddress, acMask, acGateway);
}

bool noSavedChoice(FOURCHARID key) {
  U32 u32 = NET_NONE;
  return !H_DATABASE_bFetchU32(key, &u32, nullptr, nullptr) || u32 == NET_NONE;
}

void handleNotice(const MESSAGE_NEW_DATA *p) {
  const FOURCHARID k = p->FourCharId;
  const bool bLinked = T_ETHERNET_bLinkFound() != FALSE;
  if (k == FCID("SMAC")) {
    rewriteStoredInterfaceFile();
  } else if (k == FCID("IFTS") || k == FCID("IFTA")) {
    if (!bLinked) return;
    Lock lock;
    T_ETHERNET_vSetupLocalTempSources();
    const S8 s8Tabs = T_ETHERNET_psSetupCtrl()->numTempTabs;
    for (S8 s = 0; s < s8Tabs && s < static_cast<S8>(NET_TEMP_TABS); ++s) {
      const U8 u8Tab = static_cast<U8>(NET_FIRST_TEMP_TAB + static_cast<U32>(s));
      if (noSavedChoice(T_ETHERNET_psSetupCtrl()->tabCtrl[u8Tab].fcid)) T_ETHERNET_vSetDefaultTemp(u8Tab);
    }
  } else if (k == FCID("ITXD") || k == FCID("SSEN") || k == FCID("SSTS")) {
    // 'SSTS' too: choosing a transducer by hand changes only that key, and its sources follow the kind.
    if (bLinked) T_ETHERNET_vSetupLocalSonarSources();
  } else if (k == FCID("GPSE") || k == FCID("GPSI")) {
    if (!bLinked) return;
    Lock lock;
    T_ETHERNET_vSetupLocalGPSSources();
    if (noSavedChoice(FCID("SNGP"))) T_ETHERNET_bSetDefaultLocalSource(GPS_SOURCE, 0);
  } else if (k == FCID("SLNG")) {
    T_ETHERNET_vRetextNetSources();
  }
}

ALARM_PRIORITY alarmOfEvent(U32 eEvent) {
  switch (eEvent) {
    case ETHERNET_EVENT_DHCP_ERROR: return DHCP_ERROR_ALARM;
    case ETHERNET_EVENT_IP_CONFLICT: return IP_ADDRESS_CONFLICT_ALARM;
    case ETHERNET_EVENT_MAC_CONFLICT: return MAC_ADDRESS_CONFLICT_ALARM;
    case ETHERNET_EVENT_SETUP_ERROR: return IP_SETUP_ERROR_ALARM;
    case ETHERNET_EVENT_CONNECTION_FAULT: return ETHERNET_CONNECTION_FAULT_ALARM;
    default: return FATAL_ETHERNET_ERROR_ALARM;
  }
}

void handleEvent(U32 eEvent) {
  log_me("T_ETHERNET_vMain: Ethernet event %u", eEvent);
  switch (eEvent) {
    case ETHERNET_EVENT_DHCP_UP:
      T_ETHERNET_vInterfaceUp();
      break;
    case ETHERNET_EVENT_DHCP_DOWN: {
      T_ETHERNET_vRemoveInterface();
      BOOLEAN bDynamic = FALSE, bValid = FALSE;
      if (H_DATABASE_bFetchBoolean(FCID("SIPD"), &bDynamic, &bValid, nullptr) && bValid && !bDynamic) {
        T_ETHERNET_vInterfaceUp();
      }
      break;
    }
    case ETHERNET_EVENT_ADDRESS_READY:
      T_ETHERNET_vAddressReady(TRUE);
      break;
    case ETHERNET_EVENT_ADDRESS_DOWN:
    case ETHERNET_EVENT_NETLINK_DOWN:
      T_ETHERNET_vAddressReady(FALSE);
      break;
    case ETHERNET_EVENT_DHCP_ERROR:
    case ETHERNET_EVENT_IP_CONFLICT:
    case ETHERNET_EVENT_MAC_CONFLICT:
    case ETHERNET_EVENT_SETUP_ERROR:
    case ETHERNET_EVENT_FATAL_ERROR:
      T_ETHERNET_vRemoveInterface();
      T_ETHERNET_vAlarm(alarmOfEvent(eEvent));
      break;
    case ETHERNET_EVENT_CONNECTION_FAULT:
      T_ETHERNET_vAlarm(ETHERNET_CONNECTION_FAULT_ALARM);
      break;
    case ETHERNET_EVENT_NETLINK_UP:
      break;
    default:
      log_me("T_ETHERNET_vMain: Ethernet event %u unknown; ignored", eEvent);
      break;
  }
}

void shutDown() {
  if (s_pEthernetTickTimer != nullptr) {
    L_TIMER_Stop(s_pEthernetTickTimer);
    L_TIMER_Release(s_pEthernetTickTimer);
    s_pEthernetTickTimer = nullptr;
  }
  T_ETHERNET_vReleaseFirstStartTimer();
}

}  // namespace

BOOLEAN T_ETHERNET_bMacFromSerials(BOOLEAN bMacValid, U32 u32Mac, BOOLEAN bSerialValid, U32 u32Serial,
                                   BOOLEAN bDateValid, U32 u32Date, U32 *pu32Mac, BOOLEAN *pbFromSerials) {
  *pbFromSerials = FALSE;
  if (bMacValid && u32Mac != 1) return FALSE;
  if (bMacValid && bSerialValid && bDateValid && u32Serial != 0 && u32Serial != 1 && u32Serial != NET_NONE &&
      u32Date != 0 && u32Date != NET_NONE) {
    *pu32Mac = (u32Serial & 0xFFFF) | (u32Date & 0xFF) << 16;
    *pbFromSerials = TRUE;
    return TRUE;
  }
  *pu32Mac = 0;
  return TRUE;
}

U32 T_ETHERNET_u32AddressMac(U32 u32Address) {
  return (u32Address >> 8 & 0xFF) << 16 | (u32Address >> 16 & 0xFF) << 8 | u32Address >> 24;
}

const char *T_ETHERNET_pcAlarmText(ALARM_PRIORITY ePriority) {
  const S32 s32Row = ePriority >= DHCP_ERROR_ALARM && ePriority <= ETHERNET_CONNECTION_FAULT_ALARM
                         ? ePriority - DHCP_ERROR_ALARM
                         : FATAL_ETHERNET_ERROR_ALARM - DHCP_ERROR_ALARM;
  return kAlarmTexts[s32Row][nCurrentLanguage()];
}

void T_ETHERNET_vAlarm(ALARM_PRIORITY ePriority) {
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) {
    log_me("T_ETHERNET_vAlarm: no memory; alarm %d not raised", static_cast<int>(ePriority));
    return;
  }
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = ePriority;
  pMsg->pMessageString = T_ETHERNET_pcAlarmText(ePriority);
  pMsg->InitialToneID = TONE_GENERAL_ALERT;
  if (L_MBOX_Send(M_ALARM, pMsg, 3, 0) != 0) {
    log_me("T_ETHERNET_vAlarm: the alarm task did not take alarm %d", static_cast<int>(ePriority));
    H_MEMORY_vFree(pMsg);
  }
}

void T_ETHERNET_vSetDefaults(BOOLEAN bForceFactoryDefaults) {
  Lock lock;
  const U32 u32Force = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  T_ETHERNET_vSetDefaultUnitName();
  writeBoolean(FCID("SFEF"), FALSE, u32Force);
  T_ETHERNET_vSetLinkFound(fetchValidTrue(FCID("SFEF")) ? TRUE : FALSE);
  writeU32(FCID("ITMC"), 0, P_NORMAL);
  writeBoolean(FCID("SEND"), TRUE, u32Force);
  T_ETHERNET_vSetSourceTabDefaults();
  T_ETHERNET_vResetQuestions();
  T_ETHERNET_vResetNetworkMenu();
  T_ETHERNET_vRemoveAllNetSources();
  if (bForceFactoryDefaults) {
    for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
      ETH_TAB_MENU_CTRL &tab = T_ETHERNET_psSetupCtrl()->tabCtrl[t];
      writeU32(tab.fcid, NET_NONE, P_NORMAL);
      writeU32(tab.info, NET_NONE, P_NORMAL);
      tab.u32SelectedValue = NET_NONE;
    }
  }
  if (T_ETHERNET_bLinkFound() || T_ETHERNET_bIsAddressReady()) {
    T_ETHERNET_vSetLinkFound(TRUE);
    T_ETHERNET_vMarkNetworkFound();
  }
  T_ETHERNET_vSetupNetworkMenus();
  T_ETHBCAST_vRestoreDefault();
  if (bForceFactoryDefaults) writeBoolean(FCID("SGPD"), FALSE, P_NORMAL);
}

void T_ETHERNET_vInitialize(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TETH"), M_ETHERNET, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error("./Working/SOURCE/t_ethernet", 799, "Somebody else registered the Ethernet Task Maibox");
    U_RESET_vReset();
  }
  s_pEthernetTickTimer = L_TIMER_Allocate();
  for (const FOURCHARID key : {FCID("IELK"), FCID("IEIF"), FCID("IERD"), FCID("SSET")}) {
    writeBoolean(key, FALSE, P_DEFAULT_SETTING);
  }
  T_ETHERNET_vDefineKeys();
  watch(FCID("SMAC"));
  deriveMac();
  writeU32(FCID("SIPD"), 1, P_DEFAULT_SETTING);
  for (const FOURCHARID key : {FCID("SIPA"), FCID("SIPM"), FCID("SIPG")}) writeU32(key, 0, P_DEFAULT_SETTING);
  L_SEMA_Wait(SEMA_TEMP_INIT);
  for (const FOURCHARID key : {FCID("GPSE"), FCID("GPSI"), FCID("ITXD"), FCID("SSEN"), FCID("SSTS"), FCID("IFTS"),
                               FCID("IFTA"), FCID("SLNG")}) {
    watch(key);
  }
  T_ETHERNET_vSetDefaults(FALSE);
  // A host run turns "Share Waypoints" on whatever was saved with CORVAN_SHARE_WAYPOINTS=1.
  if (const char *pc = std::getenv("CORVAN_SHARE_WAYPOINTS"); pc != nullptr && std::strcmp(pc, "1") == 0) {
    writeBoolean(FCID("SEND"), TRUE, P_NORMAL);
    log_me("T_ETHERNET_vInitialize: waypoint sharing on (CORVAN_SHARE_WAYPOINTS)");
  }
}

void T_ETHERNET_vHandleMessage(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      shutDown();
      break;
    case CMD_ID_NEW_DATA:
      handleNotice(static_cast<const MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      writeU32(FCID("SNID"), 0, P_NORMAL);
      T_ETHERNET_vFirstStart();
      T_ETHERNET_vSetDefaults(TRUE);
      break;
    case CMD_ID_ETHERNET_EVENT:
      handleEvent(static_cast<const MSG_ETHERNET_EVENT *>(pvMsg)->eEvent);
      break;
    case CMD_ID_SAVE_IP_SETUP: {
      const auto *p = static_cast<const MSG_SAVE_IP_SETUP *>(pvMsg);
      char acAddress[IPA_TEXT_SIZE], acMask[IPA_TEXT_SIZE], acGateway[IPA_TEXT_SIZE];
      // The texts come from another task: bounded copies, never read past the message.
      std::snprintf(acAddress, sizeof acAddress, "%.*s", static_cast<int>(IPA_TEXT_SIZE - 1), p->sIPAddress);
      std::snprintf(acMask, sizeof acMask, "%.*s", static_cast<int>(IPA_TEXT_SIZE - 1), p->sSubnetMask);
      std::snprintf(acGateway, sizeof acGateway, "%.*s", static_cast<int>(IPA_TEXT_SIZE - 1), p->sDefaultGateway);
      rewriteInterfaceFile(acAddress, acMask, acGateway);
      break;
    }
    case CMD_ID_KEY_CHANGE:
      T_ETHERNET_vHandleKeys(static_cast<const MSG_KEY_CHANGE *>(pvMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_ETHERNET_vMain(void) {
  T_ETHERNET_vInitialize();
  const SEMA aWait[] = {SEMA_MBOX_ETHERNET, SEMA_XDUCER_DETECT_FIRSTBOOT, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(aWait) == SEMA_XDUCER_DETECT_FIRSTBOOT) T_ETHERNET_vFirstStartSignal();
    while (void *pvMsg = L_MBOX_Receive(M_ETHERNET)) T_ETHERNET_vHandleMessage(pvMsg);
  }
}
