#include "net/source_selection.h"

#include <atomic>
#include <cstring>

#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "n2k/nmea_adaptor.h"
#include "net/ethbcast.h"
#include "net/ethernet_address.h"
#include "net/ethernet_names.h"
#include "net/network_menu.h"
#include "settings/database.h"
#include "sonar/ping_source.h"
#include "sonar/water/water_temp.h"
#include "ui/startup/startup.h"

namespace {

constexpr U32 kMac24 = 0xFFFFFFu;
constexpr U32 kSideAnd360Kind = 16;  // a network sonar of this kind supplies side-looking and 360 sonar only
constexpr U32 kFirstStartDelayMs = 2000;
constexpr U32 kFirstStartTickMs = 1000;
constexpr U32 kSonarTypes = 4;
constexpr U32 kGpsCheck = kSonarTypes;  // index of the GPS check among bCheckActive
enum : U32 { ID_NETWORK_GPS = 4, ID_EXTERNAL_GPS = 6, ID_INTERNAL_GPS = 7, ID_NMEA2K_GPS = 10, ID_AUTO_SELECT = 13 };

const FOURCHARID kTransducerKeys[3] = {FCID("YST1"), FCID("YST2"), FCID("YST3")};

// First-start state; guarded by RES_NET_DIALOG.
U32 s_u32SonarSourceTimeout[kSonarTypes] = {};
U32 s_u32GPSSourceTimeout = 0;
BOOLEAN bCheckActive[kSonarTypes + 1] = {};
TIMER_INFO *s_pSonarDefaultSettingTimer = nullptr;
BOOLEAN s_bSonarDetectTimerActive = FALSE;
BOOLEAN s_bTimerStartAsked = FALSE;
BOOLEAN s_bAssignedTransTemp = FALSE;
BOOLEAN s_bAssignedAuxTemp = FALSE;
std::atomic<BOOLEAN (*)(int)> s_pfSensorProbe{T_TEMP_bIsSensorPresent};

using Lock = NetDialogLock;

bool fetchValidU32(FOURCHARID key, U32 *pu32) { return T_ETHERNET_bFetchValidU32(key, pu32); }

void writeU32(FOURCHARID key, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(key, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void logKey(const char *pcWhat, FOURCHARID key, U32 u32) {
  log_me("[%d]%s: %s %c%c%c%c <- 0x%x\n", __LINE__, "T_ETHERNET_vSaveNetSource", pcWhat, static_cast<char>(key),
         static_cast<char>(key >> 8), static_cast<char>(key >> 16), static_cast<char>(key >> 24), u32);
}

bool validTab(S32 s32Tab) { return s32Tab >= 0 && s32Tab <= static_cast<S32>(NET_GPS_TAB); }

ETH_TAB_MENU_CTRL &tabOf(S32 s32Tab) { return T_ETHERNET_psSetupCtrl()->tabCtrl[s32Tab]; }

void clearDialogFlags(S32 s32Tab) {
  ETH_DIALOG_CTRL *p = T_ETHERNET_psDialogCtrl(static_cast<U32>(s32Tab));
  p->bShown = FALSE;
  p->bConfirmed = FALSE;
}

// Nothing chosen: both keys 0xFFFFFFFF.
void forgetChoice(ETH_TAB_MENU_CTRL &tab) {
  writeU32(tab.fcid, NET_NONE);
  writeU32(tab.info, NET_NONE);
  log_me("[%d]%s: fcid %c%c%c%c updated to 0xFFFFFFFF\n", __LINE__, "T_ETHERNET_bSelectNetSource",
         static_cast<char>(tab.fcid), static_cast<char>(tab.fcid >> 8), static_cast<char>(tab.fcid >> 16),
         static_cast<char>(tab.fcid >> 24));
  tab.u32SelectedValue = NET_NONE;
  tab.pSavedItem = nullptr;
}

void clearMaskBit(const char (&acKey)[5], U32 u32Bit) {
  U32 u32Mask = 0;
  if (fetchValidU32(FCID(acKey), &u32Mask) && (u32Mask & u32Bit) != 0) writeU32(FCID(acKey), u32Mask & ~u32Bit);
}

U32 descriptionWord(const NETSOURCE_ITEM *p) {
  if (p->eModel == NET_MODEL_NMEA2K) return NET_MODEL_NMEA2K << 24 | (p->eCol4Val & 0xFF) << 8 | 8;
  return (p->eModel & 0xFF) << 24 | (p->eCol3Val & 0xFF) << 16 | (p->eCol4Val & 0xFF) << 8 | (p->eType & 0xFF);
}

// 'SGPP' for a GPS entry chosen on the network: this unit's internal or external receiver, or another unit's.
U32 gpsOverrideOf(U32 u32Id) {
  U32 u32Mac = 0;
  if (!fetchValidU32(FCID("SMAC"), &u32Mac) || u32Mac == NET_NONE) return ID_AUTO_SELECT;
  if (u32Id == (u32Mac & kMac24)) return ID_EXTERNAL_GPS;
  if (u32Id == ((u32Mac & kMac24) | 0x01000000u)) return ID_INTERNAL_GPS;
  return ID_NETWORK_GPS;
}

// This unit's entry of a list with that column-3 value, when 'SMAC' is valid.
NETSOURCE_ITEM *ownEntry(U32 u32Tab, U32 u32Col3) {
  U32 u32Mac = 0;
  if (!fetchValidU32(FCID("SMAC"), &u32Mac)) return nullptr;
  return T_ETHERNET_psFindItem(static_cast<U8>(u32Tab), u32Mac & kMac24, u32Col3);
}

// The GPS tab's default: this unit's external receiver when it has one.
void chooseOwnExternalGps() {
  U32 u32External = 0;
  if (!fetchValidU32(FCID("GPSE"), &u32External) || u32External == 0) return;
  NETSOURCE_ITEM *p = ownEntry(NET_GPS_TAB, 0);
  if (p != nullptr) T_ETHERNET_bSelectNetSource(static_cast<S32>(NET_GPS_TAB), p, FALSE);
}

// The ping task's own transducer change takes the same lock, so it cannot write over the switch.
BOOLEAN switchToLocal(U16 u16Type) {
  L_MUTEX_LockWait(RES_SONAR_SHARE);
  const BOOLEAN bDone = T_N_PING_vSwitchToLocalSonar(u16Type);
  L_MUTEX_Unlock(RES_SONAR_SHARE);
  return bDone;
}

void startTimer() {
  if (s_pSonarDefaultSettingTimer == nullptr) s_pSonarDefaultSettingTimer = L_TIMER_Allocate();
  if (s_pSonarDefaultSettingTimer == nullptr ||
      L_TIMER_Start(s_pSonarDefaultSettingTimer, kFirstStartTickMs, kFirstStartTickMs, SEMA_XDUCER_DETECT_FIRSTBOOT) ==
          nullptr) {
    log_me("T_ETHERNET_vHandleNetworkSource: no first-start timer; the first-start choice waits for the next source");
    return;
  }
  s_bSonarDetectTimerActive = TRUE;
}

void firstStartTick() {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  for (U32 n = 0; n <= kSonarTypes; ++n) {
    U32 &rDeadline = n < kSonarTypes ? s_u32SonarSourceTimeout[n] : s_u32GPSSourceTimeout;
    bCheckActive[n] = FALSE;
    if (rDeadline < 2) continue;
    bCheckActive[n] = TRUE;
    if (static_cast<S32>(u32Now - rDeadline) < 0) continue;
    const U32 u32Tab = n < kSonarTypes ? n : NET_GPS_TAB;
    NETSOURCE_MENU *pList = T_ETHERNET_psSourceList(u32Tab);
    if (pList->pHeadItem != nullptr) {
      T_ETHERNET_bSelectNetSource(static_cast<S32>(u32Tab), pList->pHeadItem, FALSE);
      rDeadline = 0;
    }
    bCheckActive[n] = FALSE;
  }
  bool bPending = bCheckActive[kGpsCheck] != FALSE;
  for (U32 n = 0; n < kSonarTypes; ++n) bPending = bPending || bCheckActive[n] != FALSE;
  if (!bPending) T_ETHERNET_vStopFirstStartTimer();
}

}  // namespace

BOOLEAN T_ETHERNET_bSelectNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect, BOOLEAN bUserPressed) {
  if (!validTab(s32Tab) || pSourceToSelect == nullptr) {
    log_me("T_ETHERNET_bSelectNetSource: tab %d or source missing; nothing chosen", static_cast<int>(s32Tab));
    return FALSE;
  }
  U32 u32Mac = NET_NONE;
  fetchValidU32(FCID("SMAC"), &u32Mac);
  Lock lock;
  ETH_TAB_MENU_CTRL &tab = tabOf(s32Tab);
  NETSOURCE_MENU *pList = T_ETHERNET_psSourceList(static_cast<U32>(s32Tab));
  if (pList->pHeadItem == nullptr) {
    log_me("[%d]: T_ETHERNET_bSelectNetSource - pItem NULL!!! -- tab = %d, source = %d\n", __LINE__,
           static_cast<int>(s32Tab), static_cast<int>(pSourceToSelect->eType));
    return FALSE;
  }
  // The entry may be one of the list's own: take what identifies it before the walk changes flags.
  const U32 u32Model = pSourceToSelect->eModel, u32Type = pSourceToSelect->eType, u32Id = pSourceToSelect->id;
  if (u32Type == SONAR_SOURCE_ZP || u32Type == SONAR_SOURCE_ZF) tab.typeData = u32Type;
  const bool bSonarTab = tab.typeData < kSonarTypes;
  NETSOURCE_ITEM *pNew = nullptr, *pCurrent = nullptr;
  bool bToLocal = false, bToNetwork = false;
  U32 u32NetKind = 0, u32NetId = 0;
  for (NETSOURCE_ITEM *p = pList->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->eModel != u32Model || p->eType != u32Type || p->id != u32Id) {
      p->bSelected = FALSE;
    } else if (p->bSelected) {
      pCurrent = p;
    } else {
      p->bSelected = TRUE;
      pNew = p;
      if (!bSonarTab) continue;
      if (p->id == u32Mac) {
        bToLocal = true;
      } else if (!p->bGrayed) {
        bToNetwork = true;
        u32NetKind = p->eCol3Val;
        u32NetId = p->id;
      }
    }
  }
  if (pNew == nullptr) {
    if (!bUserPressed || pCurrent == nullptr) return FALSE;
    clearDialogFlags(s32Tab);
    if (static_cast<U32>(s32Tab) == NET_GPS_TAB) writeU32(FCID("SGPP"), ID_AUTO_SELECT);
    pCurrent->bSelected = FALSE;
    if (bSonarTab) {
      const U32 u32Bit = 1u << tab.typeData;
      if ((pCurrent->id & kMac24) == (u32Mac & kMac24)) {
        clearMaskBit("ELPM", u32Bit);
      } else {
        clearMaskBit("ENPM", u32Bit);
      }
      if (tab.typeData < 3) writeU32(kTransducerKeys[tab.typeData], 0);
    }
    forgetChoice(tab);
    return TRUE;
  }
  if (bToNetwork && u32NetKind == kSideAnd360Kind) return TRUE;
  clearDialogFlags(s32Tab);
  T_ETHERNET_vSaveNetSource(static_cast<U8>(s32Tab));
  T_ETHERNET_psDialogCtrl(static_cast<U32>(s32Tab))->bConfirmed = FALSE;
  if (bToLocal && T_STARTUP_bIsSonarTransducerDetected()) switchToLocal(static_cast<U16>(tab.typeData));
  if (bToNetwork) T_N_PING_vSwitchToNetworkSonar(static_cast<U16>(tab.typeData), u32NetKind, u32NetId);
  if (tab.typeData < 3) {
    const NETSOURCE_ITEM *pSaved = tab.pSavedItem;
    writeU32(kTransducerKeys[tab.typeData], pSaved != nullptr && !pSaved->bGrayed ? pSaved->eCol3Val : 0);
  }
  return TRUE;
}

BOOLEAN T_ETHERNET_bToggleNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect) {
  if (!validTab(s32Tab) || pSourceToSelect == nullptr) return FALSE;
  Lock lock;
  NETSOURCE_MENU *pList = T_ETHERNET_psSourceList(static_cast<U32>(s32Tab));
  if (pList->pHeadItem == nullptr) return FALSE;
  for (NETSOURCE_ITEM *p = pList->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p != pSourceToSelect) p->bSelected = FALSE;
  }
  pSourceToSelect->bSelected = pSourceToSelect->bSelected ? FALSE : TRUE;
  if (pSourceToSelect->bSelected) clearDialogFlags(s32Tab);
  T_ETHERNET_vSaveNetSource(static_cast<U8>(s32Tab));
  return TRUE;
}

void T_ETHERNET_vSaveNetSource(U8 tab) {
  if (tab > NET_GPS_TAB) {
    log_me("T_ETHERNET_vSaveNetSource: tab %u has no keys; nothing saved", static_cast<unsigned>(tab));
    return;
  }
  Lock lock;
  ETH_TAB_MENU_CTRL &ctrl = tabOf(tab);
  NETSOURCE_ITEM *pSel = T_ETHERNET_psSourceList(tab)->pHeadItem;
  while (pSel != nullptr && !pSel->bSelected) pSel = pSel->pNextItem;
  if (pSel == nullptr) {
    writeU32(ctrl.fcid, NET_NONE);
    writeU32(ctrl.info, NET_NONE);
    ctrl.u32SelectedValue = NET_NONE;
    ctrl.pSavedItem = nullptr;
    return;
  }
  const bool bGpsTab = tab == NET_GPS_TAB;
  const bool bN2k = pSel->eModel == NET_MODEL_NMEA2K;
  if (bGpsTab && bN2k) {
    T_ETHERNET_vSaveN2kChoice(pSel);
  } else if (bGpsTab) {
    writeU32(ctrl.fcid, pSel->id);
    U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SGPD"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    writeU32(FCID("SGPP"), gpsOverrideOf(pSel->id));
    T_ETHBCAST_vSwtichGPS();
  } else {
    logKey("Updating", ctrl.fcid, pSel->id);
    writeU32(ctrl.fcid, pSel->id);
  }
  T_ETHERNET_vSaveUnitName(pSel->sourceName, P_NORMAL, static_cast<ETH_SAVED_NAME_PREFIX>(ctrl.namePrefix));
  writeU32(ctrl.info, descriptionWord(pSel));
  ctrl.pSavedItem = pSel;
  ctrl.u32SelectedValue = pSel->id;
  if (bGpsTab && !bN2k) {
    char acOwn[ETH_NAME_LENGTH + 1] = {};
    T_ETHERNET_vGetUnitName(acOwn, THIS_UNIT_NAME);
    if (std::strncmp(acOwn, pSel->sourceName, sizeof acOwn) != 0) writeU32(FCID("SGPP"), ID_NETWORK_GPS);
  }
}

BOOLEAN T_ETHERNET_bSetNetSource(U32 eType, U32 u32Index, U32 u32UniqueID, U32 u32Col3) {
  U32 u32Tab = 0;
  if (eType <= SONAR_SOURCE_360) {
    u32Tab = eType;
  } else if (eType == TEMP_SOURCE && u32Index < NET_TEMP_TABS) {
    u32Tab = NET_FIRST_TEMP_TAB + u32Index;
  } else if (eType == GPS_SOURCE) {
    u32Tab = NET_GPS_TAB;
  } else {
    log_me("T_ETHERNET_bSetNetSource: source type %u slot %u has no tab; nothing chosen", eType, u32Index);
    return FALSE;
  }
  NETSOURCE_ITEM *pFound = nullptr;
  {
    Lock lock;
    pFound = T_ETHERNET_psFindItem(static_cast<U8>(u32Tab), u32UniqueID, u32Col3);
  }
  if (pFound == nullptr) return FALSE;
  return T_ETHERNET_bSelectNetSource(static_cast<S32>(u32Tab), pFound, FALSE);
}

BOOLEAN T_ETHERNET_bSetDefaultLocalSource(U32 eType, U32 u32Index) {
  if (eType <= SONAR_SOURCE_360) return TRUE;
  if (eType == TEMP_SOURCE) {
    if (u32Index >= NET_TEMP_TABS) return FALSE;
    T_ETHERNET_vSetDefaultTemp(static_cast<U8>(NET_FIRST_TEMP_TAB + u32Index));
    return TRUE;
  }
  if (eType == GPS_SOURCE) {
    Lock lock;
    chooseOwnExternalGps();
    return TRUE;
  }
  return FALSE;
}

void T_ETHERNET_vSetDefaultTemp(U8 u8Index) {
  if (u8Index < NET_FIRST_TEMP_TAB || u8Index >= NET_FIRST_TEMP_TAB + NET_TEMP_TABS) return;
  Lock lock;
  const BOOLEAN bTrans = T_ETHERNET_bSensorPresent(0), bAux = T_ETHERNET_bSensorPresent(1);
  if (bTrans && (s_bAssignedTransTemp == s_bAssignedAuxTemp || !bAux)) {
    if (NETSOURCE_ITEM *p = ownEntry(u8Index, 0)) {
      T_ETHERNET_bSelectNetSource(u8Index, p, FALSE);
      // The auxiliary sensor is next again, so that four tabs alternate rather than end on the transducer twice.
      s_bAssignedTransTemp = TRUE;
      s_bAssignedAuxTemp = FALSE;
      return;
    }
  }
  if (bAux) {
    if (NETSOURCE_ITEM *p = ownEntry(u8Index, 1)) {
      T_ETHERNET_bSelectNetSource(u8Index, p, FALSE);
      s_bAssignedAuxTemp = TRUE;
    }
  }
}

void T_ETHERNET_vClearAssignedTemps(void) {
  Lock lock;
  s_bAssignedTransTemp = FALSE;
  s_bAssignedAuxTemp = FALSE;
}

void T_ETHERNET_vHandleNetworkSource(NETSOURCE_ITEM *pSource) {
  if (pSource == nullptr || pSource->bGrayed) return;
  Lock lock;
  const bool bGps = pSource->eType == GPS_SOURCE;
  if (!bGps && pSource->eType >= kSonarTypes) return;
  // The local set-up learns this unit's identifier only after adding its first sources: 'SMAC' tells it then.
  U32 u32Own = T_ETHERNET_u32LocalUniqueID();
  U32 u32Mac = 0;
  if (u32Own == NET_NONE && fetchValidU32(FCID("SMAC"), &u32Mac)) u32Own = u32Mac & kMac24;
  if (pSource->id == u32Own) {
    T_ETHERNET_bSelectNetSource(static_cast<S32>(bGps ? NET_GPS_TAB : pSource->eType), pSource, FALSE);
    return;
  }
  // The deadline is on the free-running tick; the Ethernet task starts its timer on the signal.
  const U32 u32Deadline = H_TICK_u32ReadFreeRunningTimerInMilliSeconds() + kFirstStartDelayMs;
  (bGps ? s_u32GPSSourceTimeout : s_u32SonarSourceTimeout[pSource->eType]) = u32Deadline < 2 ? 2 : u32Deadline;
  if (!s_bSonarDetectTimerActive) {
    s_bTimerStartAsked = TRUE;
    L_SEMA_Signal(SEMA_XDUCER_DETECT_FIRSTBOOT);
  }
}

void T_ETHERNET_vFirstStartSignal(void) {
  Lock lock;
  if (s_bTimerStartAsked && !s_bSonarDetectTimerActive) {
    s_bTimerStartAsked = FALSE;
    startTimer();
    return;
  }
  s_bTimerStartAsked = FALSE;
  if (s_bSonarDetectTimerActive) firstStartTick();
}

void T_ETHERNET_vStopFirstStartTimer(void) {
  Lock lock;
  if (s_pSonarDefaultSettingTimer != nullptr) L_TIMER_Stop(s_pSonarDefaultSettingTimer);
  s_bSonarDetectTimerActive = FALSE;
}

void T_ETHERNET_vReleaseFirstStartTimer(void) {
  Lock lock;
  if (s_pSonarDefaultSettingTimer != nullptr) {
    L_TIMER_Stop(s_pSonarDefaultSettingTimer);
    L_TIMER_Release(s_pSonarDefaultSettingTimer);
    s_pSonarDefaultSettingTimer = nullptr;
  }
  s_bSonarDetectTimerActive = FALSE;
}

BOOLEAN T_ETHERNET_bFirstStartTimerRunning(void) {
  Lock lock;
  return s_bSonarDetectTimerActive;
}

void T_ETHERNET_vSetupNetworkMenus(void) {
  Lock lock;
  if (!T_ETHERNET_bLinkFound()) {
    T_ETHERNET_vRegisterNetworkMenus(FALSE);
    return;
  }
  T_ETHERNET_vSetupLocalSonarSources();
  T_ETHERNET_vSetupLocalTempSources();
  T_ETHERNET_vSetupLocalGPSSources();
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    const ETH_TAB_MENU_CTRL &tab = tabOf(static_cast<S32>(t));
    U32 u32Id = NET_NONE, u32Info = NET_NONE;
    const bool bId = H_DATABASE_bFetchU32(tab.fcid, &u32Id, nullptr, nullptr);
    log_me("[%d]: tab %d, savedID = %X\n", __LINE__, static_cast<int>(t), u32Id);
    const bool bInfo = H_DATABASE_bFetchU32(tab.info, &u32Info, nullptr, nullptr);
    log_me("[%d]: tab %d, itemInfo = %X\n", __LINE__, static_cast<int>(t), u32Info);
    if (bId && bInfo && u32Id != NET_NONE && u32Info != NET_NONE) {
      if ((u32Info & 0xFF) != tab.typeData) {
        log_me("Wrong source at tab - %d Source Type - %d\n", static_cast<int>(t), static_cast<int>(u32Info & 0xFF));
        continue;
      }
      char acName[ETH_NAME_LENGTH + 1] = {};
      T_ETHERNET_vGetUnitName(acName, static_cast<ETH_SAVED_NAME_PREFIX>(tab.namePrefix));
      const U32 u32Col3 = u32Info >> 16 & 0xFF;
      T_ETHERNET_vAddNetSource(acName, u32Info >> 24, u32Col3, u32Info >> 8 & 0xFF, u32Id, u32Info & 0xFF, TRUE);
      if (NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(static_cast<U8>(t), u32Id, u32Col3)) {
        T_ETHERNET_bSelectNetSource(static_cast<S32>(t), p, FALSE);
      } else {
        log_me("[%d]%s: item %X not found\n", __LINE__, "T_ETHERNET_vSetupNetworkMenus", u32Id);
      }
    } else if (t == NET_GPS_TAB) {
      chooseOwnExternalGps();
    }
  }
  T_ETHERNET_vRegisterNetworkMenus(TRUE);
}

void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32ELPM) {
  if (pu32ELPM == nullptr) return;
  U32 u32Result = 0;
  fetchValidU32(FCID("ELPM"), &u32Result);  // what the ping task pings locally now
  for (U32 t = 0; t < 2; ++t) {
    bool bLocal = false;
    {
      Lock lock;
      const ETH_TAB_MENU_CTRL &tab = tabOf(static_cast<S32>(t));
      U32 u32Id = NET_NONE, u32Info = NET_NONE;
      if (H_DATABASE_bFetchU32(tab.fcid, &u32Id, nullptr, nullptr) && u32Id != NET_NONE &&
          H_DATABASE_bFetchU32(tab.info, &u32Info, nullptr, nullptr)) {
        if ((u32Info & 0xFF) == t) {
          const NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(static_cast<U8>(t), u32Id, u32Info >> 16 & 0xFF);
          if (p == nullptr) {
            log_me("[%d]Failed to find sonar source - %d\n", __LINE__, static_cast<int>(t));
          } else {
            bLocal = p->id == T_ETHERNET_u32LocalUniqueID();
          }
        } else {
          log_me("[%d] Wrong source at tab - %d Source Type - %d\n", __LINE__, static_cast<int>(t),
                 static_cast<int>(u32Info & 0xFF));
        }
      } else {
        // Nothing saved: the ping task already keeps its own transducer on the sources it offers. Switching here,
        // while the unit is still starting, would turn sonar views on under the first start's screens.
        log_me("[%d]%s: tab %d has no saved choice; the ping task keeps its own\n", __LINE__,
               "T_ETHERNET_vRestoreSavedSonarSource", static_cast<int>(t));
      }
    }
    if (!bLocal) continue;
    log_me("[%d]%s: call SwitchToLocal(%d)\n", __LINE__, "T_ETHERNET_vRestoreSavedSonarSource", static_cast<int>(t));
    if (switchToLocal(static_cast<U16>(t))) {
      // The switch has just written 'ELPM'.
      U32 u32Local = 0;
      fetchValidU32(FCID("ELPM"), &u32Local);
      u32Result = u32Local | t << 1;
    }
  }
  log_me("T_ETHERNET_vRestoreSavedSonarSource: local ping mask 0x%x", u32Result);
  *pu32ELPM = u32Result;
}

BOOLEAN T_ETHERNET_bSensorPresent(int nSensor) { return s_pfSensorProbe.load()(nSensor); }

void T_ETHERNET_vSetSensorProbeForTest(BOOLEAN (*pfProbe)(int nSensor)) {
  s_pfSensorProbe.store(pfProbe != nullptr ? pfProbe : T_TEMP_bIsSensorPresent);
}

void T_ETHERNET_vResetSelectionForTest(void) {
  T_ETHERNET_vStopFirstStartTimer();
  Lock lock;
  std::memset(s_u32SonarSourceTimeout, 0, sizeof s_u32SonarSourceTimeout);
  s_u32GPSSourceTimeout = 0;
  std::memset(bCheckActive, 0, sizeof bCheckActive);
  s_bTimerStartAsked = FALSE;
  s_bAssignedTransTemp = FALSE;
  s_bAssignedAuxTemp = FALSE;
}
