#include "net/source_questions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/log.h"
#include "net/netsource_lists.h"
#include "net/network_menu.h"
#include "net/source_selection.h"
#include "settings/language.h"
#include "ui/startup/startup.h"

namespace {

constexpr U32 kMac24 = 0xFFFFFFu;
constexpr U32 kKinds = 19;  // entry 0 holds no question

struct Kind {
  int nTab;
  ARRAY_OF_STRING_PTRS text;
};
const Kind kKindTable[kKinds] = {
    {-1, SAME22("")},
    {0, SAME22("2D Sonar Source not found.")},
    {1, SAME22("Advanced Sonar Source not found.")},
    {2, SAME22("Advanced Sonar Source not found.")},
    {3, SAME22("360 Sonar Source not found.")},
    {8, SAME22("GPS Source not found.")},
    {4, SAME22("TEMP1 Source not found.")},
    {5, SAME22("TEMP2 Source not found.")},
    {6, SAME22("TEMP3 Source not found.")},
    {7, SAME22("TEMP4 Source not found.")},
    {0, SAME22("2D Sonar Source lost.")},
    {1, SAME22("Advanced Sonar Source lost.")},
    {2, SAME22("Advanced Sonar Source lost.")},
    {3, SAME22("360 Sonar Source lost.")},
    {8, SAME22("GPS Source lost.")},
    {4, SAME22("TEMP1 Source lost.")},
    {5, SAME22("TEMP2 Source lost.")},
    {6, SAME22("TEMP3 Source lost.")},
    {7, SAME22("TEMP4 Source lost.")},
};
const ARRAY_OF_STRING_PTRS kLocal = SAME22("Switch to Local?");
const ARRAY_OF_STRING_PTRS kTurnOff = SAME22("Turn Off");
const ARRAY_OF_STRING_PTRS kSwitchTo = SAME22("Switch to #?");
const ARRAY_OF_STRING_PTRS kDifferent = SAME22("Switch to a different source?");

U32 s_eNetDialogState = NET_DIALOG_HIDDEN;  // guarded by RES_NET_DIALOG

void copyText(char *pcTo, size_t szSize, const std::string &s) { std::snprintf(pcTo, szSize, "%s", s.c_str()); }

NETSOURCE_ITEM *firstUsable(U32 u32Tab) {
  NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem;
  while (p != nullptr && p->bGrayed) p = p->pNextItem;
  return p;
}

// Greys the lost unit's entries of the tab's type in every tab of that type.
void greyLostUnit(U32 u32Tab, U32 u32Lost) {
  for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem; p != nullptr; p = p->pNextItem) {
    if (!p->bGrayed && (p->id & kMac24) == (u32Lost & kMac24)) T_ETHERNET_vDeleteNetSource(p->id, p->eCol3Val, p->eType);
  }
}

// The offered source and the question: this unit's own, the only other one, several or none.
void chooseQuestion(U32 u32Tab, ETH_DIALOG_CTRL *pSlot) {
  const U32 u32Lang = nCurrentLanguage();
  U32 u32Mac = 0, u32Count = 0;
  bool bLocal = false;
  // The entry offered: named in the question, so never this unit's own sonar that was passed over.
  const NETSOURCE_ITEM *pOffered = nullptr;
  if (T_ETHERNET_bFetchValidU32(FCID("SMAC"), &u32Mac)) {
    for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(u32Tab)->pHeadItem; p != nullptr; p = p->pNextItem) {
      if (p->bGrayed) continue;
      const bool bOwn = (p->id & kMac24) == (u32Mac & kMac24);
      // This unit's sonar without a transducer offers nothing.
      if (bOwn && u32Tab <= 2 && !T_STARTUP_bIsSonarTransducerDetected()) continue;
      pSlot->u32UniqueID = p->id;
      pSlot->u32Col3Value = p->eCol3Val;
      if (bOwn) {
        bLocal = true;
        break;
      }
      pOffered = p;
      ++u32Count;
    }
    if (!bLocal && u32Count != 1) {
      pSlot->u32UniqueID = NET_NONE;
      pSlot->u32Col3Value = 0;
    }
  }
  if (bLocal) {
    copyText(pSlot->sText2, sizeof pSlot->sText2, kLocal[u32Lang]);
  } else if (u32Count == 0) {
    copyText(pSlot->sText2, sizeof pSlot->sText2, kTurnOff[u32Lang]);
    *T_ETHERNET_pbNoSourceActive(u32Tab) = TRUE;
  } else if (u32Count == 1) {
    std::string s = kSwitchTo[u32Lang];
    const size_t szHash = s.find('#');
    if (szHash != std::string::npos && pOffered != nullptr) s.replace(szHash, 1, pOffered->sourceName);
    copyText(pSlot->sText2, sizeof pSlot->sText2, s);
  } else {
    copyText(pSlot->sText2, sizeof pSlot->sText2, kDifferent[u32Lang]);
  }
}

bool anyShown() {
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    if (T_ETHERNET_psDialogCtrl(t)->bShown) return true;
  }
  return false;
}

}  // namespace

void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress) {
  NetDialogLock lock;
  log_me("[%d]: T_ETHERNET_vShowDialog - message %d, faulted mac = %d\n", __LINE__, static_cast<int>(eDialogType),
         static_cast<int>(u32FaultedMacAddress));
  if (eDialogType == 0 || eDialogType >= kKinds) return;
  const U32 u32Tab = static_cast<U32>(kKindTable[eDialogType].nTab);
  ETH_DIALOG_CTRL *pSlot = T_ETHERNET_psDialogCtrl(u32Tab);
  copyText(pSlot->sText1, sizeof pSlot->sText1, kKindTable[eDialogType].text[nCurrentLanguage()]);
  if (u32FaultedMacAddress != NET_NONE) greyLostUnit(u32Tab, u32FaultedMacAddress);
  chooseQuestion(u32Tab, pSlot);
  if (!pSlot->bConfirmed) pSlot->bShown = TRUE;
  if (s_eNetDialogState == NET_DIALOG_HIDDEN && pSlot->bShown) {
    s_eNetDialogState = NET_DIALOG_SHOWN;
    T_ETHERNET_vShowQuestionBox(TRUE);
  }
}

void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost) {
  if (eDialogEnumLost == 0 || eDialogEnumLost >= kKinds) return;
  NetDialogLock lock;
  ETH_DIALOG_CTRL *pSlot = T_ETHERNET_psDialogCtrl(static_cast<U32>(kKindTable[eDialogEnumLost].nTab));
  pSlot->bShown = FALSE;
  pSlot->bConfirmed = FALSE;
  if (s_eNetDialogState == NET_DIALOG_SHOWN && !anyShown()) {
    s_eNetDialogState = NET_DIALOG_HIDDEN;
    T_ETHERNET_vShowQuestionBox(FALSE);
  }
}

void T_ETHERNET_vHandleNetworkDialog(BOOLEAN bResp) {
  bool bOpenMenu = false;
  {
    NetDialogLock lock;
    for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
      ETH_DIALOG_CTRL *pSlot = T_ETHERNET_psDialogCtrl(t);
      if (!pSlot->bShown) continue;
      if (bResp && pSlot->u32UniqueID == NET_NONE) {
        if (NETSOURCE_ITEM *p = firstUsable(t)) {
          T_ETHERNET_bSelectNetSource(static_cast<S32>(t), p, FALSE);
          bOpenMenu = true;
        }
      } else if (bResp) {
        NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(static_cast<U8>(t), pSlot->u32UniqueID, pSlot->u32Col3Value);
        if (p != nullptr) {
          T_ETHERNET_bSelectNetSource(static_cast<S32>(t), p, FALSE);
        } else {
          bOpenMenu = true;
        }
      }
      // Set after the choice, which clears the flags of its tab.
      pSlot->bConfirmed = TRUE;
      pSlot->bShown = FALSE;
      break;
    }
    if (!anyShown() && s_eNetDialogState == NET_DIALOG_SHOWN) {
      s_eNetDialogState = NET_DIALOG_HIDDEN;
      T_ETHERNET_vShowQuestionBox(FALSE);
    }
  }
  if (bOpenMenu) T_ETHERNET_vNetworkSourceSetup();
}

const ETH_DIALOG_CTRL *T_ETHERNET_psShownQuestion(void) {
  NetDialogLock lock;
  if (s_eNetDialogState != NET_DIALOG_SHOWN) return nullptr;
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    if (T_ETHERNET_psDialogCtrl(t)->bShown) return T_ETHERNET_psDialogCtrl(t);
  }
  return nullptr;
}

void T_ETHERNET_vHideQuestionBox(void) {
  NetDialogLock lock;
  s_eNetDialogState = NET_DIALOG_HIDDEN;
  T_ETHERNET_vShowQuestionBox(FALSE);
}

U32 T_ETHERNET_eNetDialogState(void) {
  NetDialogLock lock;
  return s_eNetDialogState;
}

void T_ETHERNET_vResetQuestions(void) {
  NetDialogLock lock;
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    ETH_DIALOG_CTRL *pSlot = T_ETHERNET_psDialogCtrl(t);
    pSlot->bShown = FALSE;
    pSlot->bConfirmed = FALSE;
  }
  const bool bWasShown = s_eNetDialogState == NET_DIALOG_SHOWN;
  s_eNetDialogState = NET_DIALOG_HIDDEN;
  if (bWasShown) T_ETHERNET_vShowQuestionBox(FALSE);
}
