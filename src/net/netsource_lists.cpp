#include "net/netsource_lists.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "n2k/nmea2k_source.h"
#include "n2k/nmea_adaptor.h"
#include "net/ethbcast.h"
#include "net/ethernet_names.h"
#include "net/source_questions.h"
#include "net/source_selection.h"
#include "net/slp_client.h"
#include "net/source_connections.h"
#include "nmea/nmea_task.h"
#include "settings/database.h"
#include "settings/language.h"
#include "sonar/water/water_temp.h"
#include "ui/startup/startup.h"

namespace {

const ARRAY_OF_STRING_PTRS kTextNone = SAME22("None");
const ARRAY_OF_STRING_PTRS kTextTransducer = SAME22("Transducer");
const ARRAY_OF_STRING_PTRS kTextAuxTemperature = SAME22("Aux. Temperature");
const ARRAY_OF_STRING_PTRS kTextInternal = SAME22("Int.");
const ARRAY_OF_STRING_PTRS kTextExternal = SAME22("Ext.");
const ARRAY_OF_STRING_PTRS kTextFix = SAME22("Fix");

constexpr U32 kMac24 = 0xFFFFFFu;
constexpr U32 kSsfbGps = 0x10;
constexpr U32 kTempSlotShift = 30;

struct TabRow {
  FOURCHARID fcid, info;
  U32 type;
};
const TabRow kTabs[NET_TAB_COUNT] = {
    {FCID("SN2D"), FCID("S0NS"), SONAR_SOURCE_2D}, {FCID("SNZP"), FCID("S1NS"), SONAR_SOURCE_ZP},
    {FCID("SNZF"), FCID("S2NS"), SONAR_SOURCE_ZF}, {FCID("S360"), FCID("S3NS"), SONAR_SOURCE_360},
    {FCID("SNT1"), FCID("ST1D"), TEMP_SOURCE},     {FCID("SNT2"), FCID("ST2D"), TEMP_SOURCE},
    {FCID("SNT3"), FCID("ST3D"), TEMP_SOURCE},     {FCID("SNT4"), FCID("ST4D"), TEMP_SOURCE},
    {FCID("SNGP"), FCID("SDNG"), GPS_SOURCE},      {0, 0, STATUS_SOURCE},
};
// The sixteen keys of the saved NMEA 2000 GPS description (there is no 'SNNE').
const FOURCHARID kSavedN2kKeys[16] = {FCID("SNN0"), FCID("SNN1"), FCID("SNN2"), FCID("SNN3"), FCID("SNN4"),
                                      FCID("SNN5"), FCID("SNN6"), FCID("SNN7"), FCID("SNN8"), FCID("SNN9"),
                                      FCID("SNNA"), FCID("SNNB"), FCID("SNNC"), FCID("SNND"), FCID("SNNF"),
                                      FCID("SNNG")};

// The tabs as the defaults leave them: lists added to before the Ethernet task starts land in the right tabs.
ETH_NET_SETUP_MENU_CTRL defaultSetup() {
  ETH_NET_SETUP_MENU_CTRL c = {};
  for (U32 n = 0; n < NET_TAB_COUNT; ++n) {
    c.tabCtrl[n] = ETH_TAB_MENU_CTRL{kTabs[n].fcid, kTabs[n].info, n, kTabs[n].type, NET_NONE, nullptr,
                                     static_cast<BOOLEAN>(n == NET_STATUS_TAB ? TRUE : FALSE)};
  }
  c.eEthMenuState = ETH_MENU_NONE;
  c.activeTab = static_cast<S8>(NET_STATUS_TAB);
  return c;
}
ETH_NET_SETUP_MENU_CTRL s_ethNetSetupCtrl = defaultSetup();
NETSOURCE_MENU s_sourceLists[NET_TAB_COUNT] = {};
ETH_DIALOG_CTRL s_DialogCtrl[NET_GPS_TAB + 1] = {};
BOOLEAN s_bNoSourceActive[NET_GPS_TAB + 1] = {};
U32 s_u32LocalUniqueID = NET_NONE;
U8 NMEA2k_device_num = 0;
// The previous NMEA 2000 status call: neither value at first, so that the first call acts.
int s_nPreviousN2kStatus = -1;
const U32 s_u32FirstBootSonarSourceMask[4] = {0x1, 0x2, 0x4, 0x8};

using Lock = NetDialogLock;

bool fetchValidU32(FOURCHARID key, U32 *pu32) { return T_ETHERNET_bFetchValidU32(key, pu32); }

bool fetchValidTrue(FOURCHARID key) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(key, &b, &bValid, nullptr) && bValid && b;
}

void copyText(char *pcTo, size_t szSize, const char *pcFrom) {
  std::strncpy(pcTo, pcFrom != nullptr ? pcFrom : "", szSize - 1);
  pcTo[szSize - 1] = '\0';
}

// The column texts of an entry by its type and values, in the current language.
void setColumnTexts(NETSOURCE_ITEM *p) {
  const U32 u32Lang = nCurrentLanguage();
  if (p->eModel == NET_MODEL_NMEA2K) {
    copyText(p->col3Str, sizeof p->col3Str, "NMEA2K");
    copyText(p->col4Str, sizeof p->col4Str, kTextFix[u32Lang]);
  } else if (p->eType <= SONAR_SOURCE_360) {
    const U8 u8Kind = static_cast<U8>(p->eCol3Val);
    copyText(p->col3Str, sizeof p->col3Str, (*S_TRANSDUCER_pasGetTransducerName(u8Kind))[u32Lang]);
    copyText(p->col4Str, sizeof p->col4Str,
             p->eCol4Val == 0 ? kTextNone[u32Lang]
                              : S_TRANSDUCER_pbyteGetFrequencyString(u8Kind, static_cast<U8>(p->eType)));
  } else if (p->eType == TEMP_SOURCE) {
    copyText(p->col3Str, sizeof p->col3Str, (p->eCol3Val == 0 ? kTextTransducer : kTextAuxTemperature)[u32Lang]);
    p->col4Str[0] = '\0';
  } else if (p->eType == GPS_SOURCE) {
    copyText(p->col3Str, sizeof p->col3Str, (p->eCol3Val == 1 ? kTextInternal : kTextExternal)[u32Lang]);
    copyText(p->col4Str, sizeof p->col4Str, (*T_NMEA_pFixTypeFromEnum(static_cast<GPSFixType>(p->eCol4Val)))[u32Lang]);
  }
}

// The saved NMEA 2000 GPS description equals these 64 bytes, and 'SGPD' says one is chosen.
bool isSavedN2kGps(const char *pcInfo) {
  if (!fetchValidTrue(FCID("SGPD"))) return false;
  for (U32 k = 0; k < 16; ++k) {
    U32 u32 = 0;
    if (!H_DATABASE_bFetchU32(kSavedN2kKeys[k], &u32, nullptr, nullptr)) return false;
    for (U32 b = 0; b < 4; ++b) {
      if (static_cast<U8>(pcInfo[k * 4 + b]) != static_cast<U8>(u32 >> (8 * b))) return false;
    }
  }
  return true;
}

// Fills an NMEA 2000 GPS entry from its description; FALSE (logged) when the description is malformed.
bool fillN2kEntry(NETSOURCE_ITEM *p, const char *pcInfo, U32 col3Val, U32 col4Val, U32 eType) {
  if (col3Val == 0 || eType == INVALID_SOURCE) return false;
  int nLine2 = -1, nLine2End = -1, n = 0;
  bool bEnded = false;
  for (; n < 64; ++n) {
    if (pcInfo[n] == '\0') {
      bEnded = true;
      break;
    }
    if (pcInfo[n] == '\n') {
      if (nLine2 < 0) {
        nLine2 = n + 1;
      } else if (nLine2End < 0) {
        nLine2End = n;
      }
    }
  }
  if (nLine2 < 0 || nLine2End < 0 || !bEnded) {
    log_me("Wrong source: %d,%d,%d\n", nLine2, nLine2End, n);
    return false;
  }
  const int nModel = nLine2End - nLine2 < 12 ? nLine2End - nLine2 : 12;
  std::memcpy(p->modelStr, pcInfo + nLine2, static_cast<size_t>(nModel));
  p->modelStr[nModel] = '\0';
  const char *pcLine3 = pcInfo + nLine2End + 1;
  copyText(p->sourceName, sizeof p->sourceName, pcLine3);  // 12 characters of line 3
  std::memcpy(p->nmea2kSourceInfo, pcInfo, sizeof p->nmea2kSourceInfo);
  p->eModel = p->eCol3Val = NET_MODEL_NMEA2K;
  p->eCol4Val = col4Val;
  p->eType = GPS_SOURCE;
  p->bGrayed = FALSE;
  setColumnTexts(p);
  const U32 u32Serial = std::isdigit(static_cast<unsigned char>(*pcLine3)) ? static_cast<U32>(std::strtoul(pcLine3, nullptr, 10)) : 0;
  T_ETHBCAST_vAddGPSinfo(p->nmea2kSourceInfo, u32Serial, static_cast<U8>(col4Val));
  p->bSelected = isSavedN2kGps(p->nmea2kSourceInfo) ? TRUE : FALSE;
  return true;
}

ETH_ITEM_MATCH compareContents(const NETSOURCE_ITEM *pNew, const NETSOURCE_ITEM *pOld) {
  const bool bSame = std::strncmp(pNew->sourceName, pOld->sourceName, 13) == 0 &&
                     std::strncmp(pNew->col4Str, pOld->col4Str, 20) == 0 &&
                     (pNew->eType != GPS_SOURCE || pNew->eCol4Val == pOld->eCol4Val);
  return bSame ? ETH_DUPLICATE : ETH_REPLACEMENT;
}

ETH_ITEM_MATCH matchEntry(const NETSOURCE_ITEM *pNew, NETSOURCE_ITEM *pList, NETSOURCE_ITEM **ppFound) {
  for (NETSOURCE_ITEM *p = pList; p != nullptr; p = p->pNextItem) {
    if ((p->id & kMac24) != (pNew->id & kMac24)) continue;
    ETH_ITEM_MATCH eMatch = ETH_DIFFERENT;
    if (pNew->eType == TEMP_SOURCE || pNew->eType == GPS_SOURCE || pNew->eType != p->eType) {
      if (pNew->eCol3Val == p->eCol3Val) eMatch = compareContents(pNew, p);
    } else {
      eMatch = pNew->eCol3Val != p->eCol3Val ? ETH_REPLACEMENT : compareContents(pNew, p);
    }
    if (eMatch != ETH_DIFFERENT) {
      *ppFound = p;
      return eMatch;
    }
  }
  return ETH_DIFFERENT;
}

bool comesBefore(const NETSOURCE_ITEM *pNew, const NETSOURCE_ITEM *p) {
  const int n = std::memcmp(pNew->sourceName, p->sourceName, 13);
  return n < 0 || (n == 0 && pNew->eCol3Val > p->eCol3Val);
}

// Before the first entry it comes before (a smaller name, or the same name with a larger column-3 value), else
// at the tail: equal names stay in the order of the column-3 values wherever the new entry's name already stands.
void insertOrdered(NETSOURCE_MENU *pList, NETSOURCE_ITEM *pNew) {
  NETSOURCE_ITEM *p = pList->pHeadItem;
  while (p != nullptr && !comesBefore(pNew, p)) p = p->pNextItem;
  if (p == nullptr) {
    pNew->pPrevItem = pList->pTailItem;
    if (pList->pTailItem != nullptr) pList->pTailItem->pNextItem = pNew;
    pList->pTailItem = pNew;
    if (pList->pHeadItem == nullptr) pList->pHeadItem = pNew;
    return;
  }
  pNew->pNextItem = p;
  pNew->pPrevItem = p->pPrevItem;
  if (p->pPrevItem != nullptr) {
    p->pPrevItem->pNextItem = pNew;
  } else {
    pList->pHeadItem = pNew;
  }
  p->pPrevItem = pNew;
}

// The tab's not-found question once more when the last one offered nothing (sonar and GPS tabs).
void raiseNotFoundAgain(U32 eType) {
  U32 u32Slot = 0;
  U32 eDialog = 0;
  if (eType <= SONAR_SOURCE_360) {
    u32Slot = eType;
    eDialog = eType + 1;
  } else if (eType == GPS_SOURCE) {
    u32Slot = NET_GPS_TAB;
    eDialog = DIA_GPS_SOURCE_NOT_FOUND;
  } else {
    return;
  }
  if (!s_bNoSourceActive[u32Slot]) return;
  s_DialogCtrl[u32Slot].bConfirmed = FALSE;
  T_ETHERNET_vShowDialog(eDialog, NET_NONE);
  s_bNoSourceActive[u32Slot] = FALSE;
}

void clearDialog(U32 u32Tab) {
  if (u32Tab > NET_GPS_TAB) return;
  s_DialogCtrl[u32Tab].bShown = FALSE;
  s_DialogCtrl[u32Tab].bConfirmed = FALSE;
}

bool savedChoiceInSlot(U32 k) {
  U32 u32Id = NET_NONE, u32Info = NET_NONE;
  return H_DATABASE_bFetchU32(kTabs[NET_FIRST_TEMP_TAB + k].fcid, &u32Id, nullptr, nullptr) && u32Id != NET_NONE &&
         H_DATABASE_bFetchU32(kTabs[NET_FIRST_TEMP_TAB + k].info, &u32Info, nullptr, nullptr) && u32Info != NET_NONE;
}

void recountTempTabs() {
  U32 n = s_sourceLists[NET_FIRST_TEMP_TAB].numMenuItems;
  U32 m = 0;
  for (U32 k = 0; k < NET_TEMP_TABS; ++k) {
    if (savedChoiceInSlot(k)) m = k + 1;
  }
  if (m > n) n = m;
  if (n > NET_TEMP_TABS) n = NET_TEMP_TABS;
  if (static_cast<U32>(s_ethNetSetupCtrl.numTempTabs) < n) s_ethNetSetupCtrl.numTempTabs = static_cast<S8>(n);
  for (U32 k = 0; k < static_cast<U32>(s_ethNetSetupCtrl.numTempTabs); ++k) {
    ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[NET_FIRST_TEMP_TAB + k];
    if (!tab.bActive && !savedChoiceInSlot(k)) T_ETHERNET_vSetDefaultTemp(static_cast<U8>(NET_FIRST_TEMP_TAB + k));
    tab.bActive = TRUE;
  }
  H_DATABASE_bUpdateEverythingU32(FCID("ITMC"), static_cast<U32>(s_ethNetSetupCtrl.numTempTabs), P_NORMAL, D_UNKNOWN,
                                  nullptr, DB_NO_TIMEOUT);
}

// Uses 'SSFB' bit u32Bit for a first-start choice of the new entry; the bit is then cleared.
void firstStartChoice(U32 u32Bit, NETSOURCE_ITEM *pNew) {
  U32 u32Mask = 0;
  if (!fetchValidU32(FCID("SSFB"), &u32Mask) || (u32Mask & u32Bit) == 0) return;
  T_ETHERNET_vHandleNetworkSource(pNew);
  H_DATABASE_bUpdateEverythingU32(FCID("SSFB"), u32Mask & ~u32Bit, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

}  // namespace

void T_ETHERNET_vSaveN2kChoice(const NETSOURCE_ITEM *p) {
  for (U32 k = 0; k < 16; ++k) {
    U32 u32 = 0;
    for (U32 b = 0; b < 4; ++b) u32 |= static_cast<U32>(static_cast<U8>(p->nmea2kSourceInfo[k * 4 + b])) << (8 * b);
    H_DATABASE_bUpdateEverythingU32(kSavedN2kKeys[k], u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  NMEA2kSource_vSelectNMEA2kGPS(p->nmea2kSourceInfo, TRUE);
  T_ETHBCAST_vSwtichGPS();
  U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SGPD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), 10, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);  // ID_NMEA2K_GPS
}

namespace {

// Greys the first entry of list u32Tab with that identifier (24 bits), column-3 value and type.
void greyFirst(U32 u32Tab, U32 u32Id, U32 u32Col3, U32 eType) {
  for (NETSOURCE_ITEM *p = s_sourceLists[u32Tab].pHeadItem; p != nullptr; p = p->pNextItem) {
    if ((p->id & kMac24) == (u32Id & kMac24) && p->eCol3Val == u32Col3 && p->eType == eType) {
      p->bGrayed = TRUE;
      return;
    }
  }
}

void freeList(NETSOURCE_MENU *pList) {
  for (NETSOURCE_ITEM *p = pList->pHeadItem; p != nullptr;) {
    NETSOURCE_ITEM *pNext = p->pNextItem;
    H_MEMORY_vFree(p);
    p = pNext;
  }
  *pList = NETSOURCE_MENU{};
}

}  // namespace

NetDialogLock::NetDialogLock() { L_MUTEX_LockWait(RES_NET_DIALOG); }
NetDialogLock::~NetDialogLock() { L_MUTEX_Unlock(RES_NET_DIALOG); }

bool T_ETHERNET_bFetchValidU32(FOURCHARID key, U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, pu32, &bValid, nullptr) && bValid;
}

ETH_NET_SETUP_MENU_CTRL *T_ETHERNET_psSetupCtrl(void) { return &s_ethNetSetupCtrl; }
NETSOURCE_MENU *T_ETHERNET_psSourceList(U32 u32Tab) { return u32Tab < NET_TAB_COUNT ? &s_sourceLists[u32Tab] : nullptr; }
ETH_DIALOG_CTRL *T_ETHERNET_psDialogCtrl(U32 u32Tab) { return u32Tab <= NET_GPS_TAB ? &s_DialogCtrl[u32Tab] : nullptr; }
BOOLEAN *T_ETHERNET_pbNoSourceActive(U32 u32Tab) { return u32Tab <= NET_GPS_TAB ? &s_bNoSourceActive[u32Tab] : nullptr; }
U32 T_ETHERNET_u32LocalUniqueID(void) { return s_u32LocalUniqueID; }

int T_ETHERNET_nTabOfKey(FOURCHARID u32fcid) {
  for (U32 n = 0; n <= NET_GPS_TAB; ++n) {
    if (kTabs[n].fcid == u32fcid) return static_cast<int>(n);
  }
  return -1;
}

void T_ETHERNET_vSetSourceTabDefaults(void) {
  Lock lock;
  for (NETSOURCE_MENU &list : s_sourceLists) freeList(&list);
  const ETH_NET_SETUP_MENU_CTRL defaults = defaultSetup();
  for (U32 n = 0; n < NET_TAB_COUNT; ++n) s_ethNetSetupCtrl.tabCtrl[n] = defaults.tabCtrl[n];
  s_ethNetSetupCtrl.activeTab = defaults.activeTab;
  s_ethNetSetupCtrl.numTempTabs = 0;
}

void T_ETHERNET_vAddNetSource(const char *name, U32 modelName, U32 col3Val, U32 col4Val, U32 u32UniqueID, U32 eType,
                              BOOLEAN bSaved) {
  Lock lock;
  NETSOURCE_ITEM *pInserted = nullptr;
  NETSOURCE_ITEM *pSavedN2k = nullptr;
  U32 u32Own = NET_NONE;
  const bool bOwnKnown = fetchValidU32(FCID("SMAC"), &u32Own);
  for (U32 t = 0; t < NET_STATUS_TAB; ++t) {
    ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[t];
    if (tab.typeData != eType) continue;
    auto *pNew = static_cast<NETSOURCE_ITEM *>(H_MEMORY_pvCalloc(1, sizeof(NETSOURCE_ITEM)));
    if (modelName == NET_MODEL_NMEA2K) {
      if (!fillN2kEntry(pNew, name, col3Val, col4Val, eType)) {
        H_MEMORY_vFree(pNew);
        return;
      }
    } else {
      if (bOwnKnown && (u32UniqueID & kMac24) == (u32Own & kMac24)) {
        T_ETHERNET_vGetUnitName(pNew->sourceName, THIS_UNIT_NAME);
      } else {
        copyText(pNew->sourceName, sizeof pNew->sourceName, name);
      }
      pNew->eModel = modelName > 70 ? NET_NAME_ENUM_UNKNOWN : modelName;
      copyText(pNew->modelStr, sizeof pNew->modelStr, T_ETHERNET_vGetModelFromEnum(pNew->eModel));
      pNew->eCol3Val = col3Val;
      pNew->eCol4Val = col4Val;
      pNew->id = u32UniqueID;
      pNew->eType = eType;
      pNew->bGrayed = bSaved;
      setColumnTexts(pNew);
    }
    if (eType == TEMP_SOURCE) pNew->id = (pNew->id & ~(3u << kTempSlotShift)) | (t - NET_FIRST_TEMP_TAB) << kTempSlotShift;
    NETSOURCE_ITEM *pFound = nullptr;
    const ETH_ITEM_MATCH eMatch =
        modelName == NET_MODEL_NMEA2K ? ETH_DIFFERENT : matchEntry(pNew, s_sourceLists[t].pHeadItem, &pFound);
    if (eMatch == ETH_DUPLICATE) {
      if (pFound->bGrayed && !bSaved) {
        pFound->bGrayed = FALSE;
        raiseNotFoundAgain(eType);
      }
      if (!pFound->bGrayed && pFound->bSelected) clearDialog(t);
      H_MEMORY_vFree(pNew);
    } else if (eMatch == ETH_REPLACEMENT) {
      const bool bWasGreyed = pFound->bGrayed;
      NETSOURCE_ITEM *pNext = pFound->pNextItem, *pPrev = pFound->pPrevItem;
      const BOOLEAN bSelected = pFound->bSelected;
      *pFound = *pNew;
      pFound->pNextItem = pNext;
      pFound->pPrevItem = pPrev;
      pFound->bSelected = bSelected;
      if (bSelected && !pFound->bGrayed) T_ETHERNET_vSaveNetSource(static_cast<U8>(t));
      const bool bOtherUnitsSonar = eType <= SONAR_SOURCE_ZF && (pFound->id & kMac24) != (u32Own & kMac24);
      if (bOtherUnitsSonar && bWasGreyed && bSelected) {
        log_me("T_ETHERNET_vAddNetSource: the chosen unit %s changed its transducer to %u\n", pFound->sourceName,
               pFound->eCol3Val);
      } else {
        raiseNotFoundAgain(eType);
      }
      if (bSelected && !pFound->bGrayed) clearDialog(t);
      H_MEMORY_vFree(pNew);
    } else {
      insertOrdered(&s_sourceLists[t], pNew);
      ++s_sourceLists[t].numMenuItems;
      if (modelName == NET_MODEL_NMEA2K) {
        pNew->id = 0xFF00u + NMEA2k_device_num++;
        if (pNew->bSelected) pSavedN2k = pNew;
      }
      pInserted = pNew;
    }
  }
  if (pSavedN2k != nullptr) T_ETHERNET_vSaveN2kChoice(pSavedN2k);
  if (pInserted != nullptr) {
    if (eType <= SONAR_SOURCE_360) {
      firstStartChoice(s_u32FirstBootSonarSourceMask[eType], pInserted);
      if (pInserted->id == s_u32LocalUniqueID && !T_STARTUP_bIsSonarTransducerDetected()) pInserted->bGrayed = TRUE;
      raiseNotFoundAgain(eType);
    } else if (eType == GPS_SOURCE) {
      firstStartChoice(kSsfbGps, pInserted);
      raiseNotFoundAgain(eType);
    } else if (eType == TEMP_SOURCE) {
      recountTempTabs();
    }
  }
  T_ETHERNET_vUpdateNetworkSourceTabs(eType);
}

void T_ETHERNET_vDeleteNetSource(U32 uniqueId, U32 intExt, U32 eType) {
  Lock lock;
  for (U32 t = 0; t < NET_STATUS_TAB; ++t) {
    if (s_ethNetSetupCtrl.tabCtrl[t].typeData == eType) greyFirst(t, uniqueId, intExt, eType);
  }
  T_ETHERNET_vUpdateNetworkSourceTabs(eType);
}

void T_ETHERNET_vNetsourceConnected(U32 u32fcid, U32 u32Mac) {
  const int nTab = T_ETHERNET_nTabOfKey(u32fcid);
  if (nTab < 0) return;
  Lock lock;
  const U32 u32Id = u32Mac == NET_NONE ? s_u32LocalUniqueID : u32Mac;
  for (NETSOURCE_ITEM *p = s_sourceLists[nTab].pHeadItem; p != nullptr; p = p->pNextItem) {
    if ((p->id & kMac24) == (u32Id & kMac24)) p->bGrayed = FALSE;
  }
}

void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8col4) {
  Lock lock;
  const int nNow = bConnected ? 1 : 0;
  if (nNow == s_nPreviousN2kStatus) return;
  s_nPreviousN2kStatus = nNow;
  for (NETSOURCE_ITEM *p = s_sourceLists[NET_GPS_TAB].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->eModel != NET_MODEL_NMEA2K || (u8col4 != 255 && p->eCol4Val != u8col4)) continue;
    if (bConnected) {
      if (p->bSelected) U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
      p->bGrayed = FALSE;
    } else {
      p->bGrayed = TRUE;
      if (p->bSelected) U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
    }
  }
}

NETSOURCE_ITEM *T_ETHERNET_psFindItem(U8 u8Index, U32 u32Id, U32 eCol3Val) {
  if (u8Index >= NET_TAB_COUNT) return nullptr;
  Lock lock;
  for (NETSOURCE_ITEM *p = s_sourceLists[u8Index].pHeadItem; p != nullptr; p = p->pNextItem) {
    if ((p->id & kMac24) == (u32Id & kMac24) && (p->eType <= SONAR_SOURCE_360 || p->eCol3Val == eCol3Val)) return p;
  }
  return nullptr;
}

void T_ETHERNET_vUpdateNetworkSourceTabs(U32 eType) {
  Lock lock;
  const U32 u32List = eType == GPS_SOURCE ? NET_GPS_TAB : eType;
  if (u32List >= NET_TAB_COUNT) return;
  U32 u32Count = 0;
  for (NETSOURCE_ITEM *p = s_sourceLists[u32List].pHeadItem; p != nullptr && u32Count < 4; p = p->pNextItem) ++u32Count;
  ETH_TAB_MENU_CTRL *aTabs = s_ethNetSetupCtrl.tabCtrl;
  auto showStatusIfInactive = [&] {
    const S8 s8Shown = s_ethNetSetupCtrl.activeTab;
    if (s8Shown >= 0 && s8Shown < static_cast<S8>(NET_TAB_COUNT) && !aTabs[s8Shown].bActive) {
      s_ethNetSetupCtrl.activeTab = static_cast<S8>(NET_STATUS_TAB);
    }
  };
  const BOOLEAN bAny = u32Count > 0 ? TRUE : FALSE;
  switch (eType) {
    case SONAR_SOURCE_2D: aTabs[0].bActive = bAny; break;
    case SONAR_SOURCE_ZP: aTabs[1].bActive = bAny; break;
    case GPS_SOURCE: aTabs[NET_GPS_TAB].bActive = bAny; break;
    case TEMP_SOURCE:
      for (U32 k = 0; k < NET_TEMP_TABS; ++k) aTabs[NET_FIRST_TEMP_TAB + k].bActive = k < u32Count ? TRUE : FALSE;
      break;
    default: return;  // side-looking and 360 change nothing
  }
  showStatusIfInactive();
}

void T_ETHERNET_vRemoveAllNetSources(void) {
  Lock lock;
  if (s_ethNetSetupCtrl.eEthMenuState == ETH_MENU_NONE) {
    for (U32 n = 0; n < NET_STATUS_TAB; ++n) {
      freeList(&s_sourceLists[n]);
      s_ethNetSetupCtrl.tabCtrl[n].u32SelectedValue = NET_NONE;
      s_ethNetSetupCtrl.tabCtrl[n].pSavedItem = nullptr;
    }
  }
  s_ethNetSetupCtrl.numTempTabs = 0;
}

void T_ETHERNET_vSetupLocalSonarSources(void) {
  Lock lock;
  char acName[ETH_NAME_LENGTH + 1] = {};
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  const U32 u32Model = T_SLP_CLIENT_u32GetDeviceModelNameEnum();
  U32 u32Txd = 0, u32Kind = 0, u32Mac = 0;
  const bool bKind = fetchValidU32(FCID("SSTS"), &u32Kind);
  const bool bMac = fetchValidU32(FCID("SMAC"), &u32Mac);
  if (fetchValidTrue(FCID("SSEN")) && fetchValidU32(FCID("ITXD"), &u32Txd) && u32Txd == 1 && bKind && bMac) {
    const U32 u32Sources = S_TRANSDUCER_u32GetSonarSources(static_cast<U8>(u32Kind));
    if ((u32Sources & 0x1) != 0) {
      T_ETHERNET_vAddNetSource(acName, u32Model, u32Kind, u32Kind, u32Mac & kMac24, SONAR_SOURCE_2D, FALSE);
    }
    if ((u32Sources & 0x2) != 0) {
      T_ETHERNET_vAddNetSource(acName, u32Model, u32Kind, u32Kind, u32Mac & kMac24, SONAR_SOURCE_ZP, FALSE);
    }
  } else {
    for (U32 eType : {static_cast<U32>(SONAR_SOURCE_2D), static_cast<U32>(SONAR_SOURCE_ZP)}) {
      for (U32 t = 0; t < NET_STATUS_TAB; ++t) {
        if (s_ethNetSetupCtrl.tabCtrl[t].typeData == eType) greyFirst(t, u32Mac, u32Kind, eType);
      }
      T_ETHERNET_vUpdateNetworkSourceTabs(eType);
    }
  }
  if (bMac) s_u32LocalUniqueID = u32Mac & kMac24;
}

void T_ETHERNET_vSetupLocalGPSSources(void) {
  Lock lock;
  U32 u32Mac = 0, u32External = 0;
  if (!fetchValidU32(FCID("SMAC"), &u32Mac)) return;
  if (fetchValidU32(FCID("GPSE"), &u32External) && u32External != 0) {
    char acName[ETH_NAME_LENGTH + 1] = {};
    T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
    T_ETHERNET_vAddNetSource(acName, T_SLP_CLIENT_u32GetDeviceModelNameEnum(), 0, T_NMEA_u32GetExternalIPFI(),
                             u32Mac & kMac24, GPS_SOURCE, FALSE);
  } else {
    greyFirst(NET_GPS_TAB, u32Mac, 0, GPS_SOURCE);
    T_ETHERNET_vUpdateNetworkSourceTabs(GPS_SOURCE);
  }
}

void T_ETHERNET_vSetupLocalTempSources(void) {
  Lock lock;
  T_ETHERNET_vClearAssignedTemps();
  U32 u32Mac = 0;
  if (!fetchValidU32(FCID("SMAC"), &u32Mac)) return;
  char acName[ETH_NAME_LENGTH + 1] = {};
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  const U32 u32Model = T_SLP_CLIENT_u32GetDeviceModelNameEnum();
  if (T_ETHERNET_bSensorPresent(0)) {
    T_ETHERNET_vAddNetSource(acName, u32Model, 0, 0, u32Mac & kMac24, TEMP_SOURCE, FALSE);
  } else {
    T_ETHERNET_vDeleteNetSource(u32Mac & kMac24, 0, TEMP_SOURCE);
  }
  if (T_ETHERNET_bSensorPresent(1)) {
    T_ETHERNET_vAddNetSource(acName, u32Model, 1, 0, (u32Mac & kMac24) | 1u << 24, TEMP_SOURCE, FALSE);
  } else {
    for (U32 t = NET_FIRST_TEMP_TAB; t < NET_FIRST_TEMP_TAB + NET_TEMP_TABS; ++t) greyFirst(t, u32Mac, 1, TEMP_SOURCE);
    T_ETHERNET_vUpdateNetworkSourceTabs(TEMP_SOURCE);
  }
}

void T_ETHERNET_vRetextNetSources(void) {
  Lock lock;
  for (NETSOURCE_MENU &list : s_sourceLists) {
    for (NETSOURCE_ITEM *p = list.pHeadItem; p != nullptr; p = p->pNextItem) setColumnTexts(p);
  }
}

U32 T_ETHERNET_u32CopyList(U32 u32Tab, NETSOURCE_ITEM *pOut, U32 u32Max) {
  if (u32Tab >= NET_TAB_COUNT) return 0;
  Lock lock;
  U32 n = 0;
  for (NETSOURCE_ITEM *p = s_sourceLists[u32Tab].pHeadItem; p != nullptr && n < u32Max; p = p->pNextItem) pOut[n++] = *p;
  return n;
}

void T_ETHERNET_vResetSourcesForTest(void) {
  T_ETHERNET_vSetSourceTabDefaults();
  Lock lock;
  s_ethNetSetupCtrl.eEthMenuState = ETH_MENU_NONE;
  std::memset(s_DialogCtrl, 0, sizeof s_DialogCtrl);
  std::memset(s_bNoSourceActive, 0, sizeof s_bNoSourceActive);
  s_u32LocalUniqueID = NET_NONE;
  NMEA2k_device_num = 0;
  s_nPreviousN2kStatus = -1;
}
