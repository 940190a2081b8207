#include "net/network_menu.h"

#include "kernel/log.h"
#include "kernel/sema.h"
#include "net/network_menu_draw.h"
#include "net/source_questions.h"
#include "net/source_selection.h"
#include "net/unit_name_editor.h"
#include "ui/menu/menu.h"
#include "draw/icon_data.h"

namespace {

constexpr U32 kKeysButCursor = 0xFFEF, kKeyCursor = KEY_BIT_CURSOR;
constexpr U8 kStatusTotalItems = 8;  // rows the status page scrolls over
constexpr U8 kVisibleRows = 6;

const ARRAY_OF_STRING_PTRS Network = SAME22("Network");
const ARRAY_OF_STRING_PTRS Unit_Name = SAME22("Unit Name");
const ARRAY_OF_STRING_PTRS Network_Source_Setup = SAME22("Network Source Setup");
const ARRAY_OF_STRING_PTRS Share_Waypoints = SAME22("Share Waypoints");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off"), On_Text = SAME22("On");
const MENU_TITLE kShareChoices[] = {&Off_Text, &On_Text};
const U32 kShareValues[] = {0, 1};

NETSOURCE_ITEM *s_pActiveItem = nullptr;
U8 s_u8StatusTopItem = 0;
BOOLEAN s_bKeysRegistered = FALSE;

using Lock = NetDialogLock;

ETH_NET_SETUP_MENU_CTRL &ctrl() { return *T_ETHERNET_psSetupCtrl(); }
U32 shownTab() { return static_cast<U32>(ctrl().activeTab); }
NETSOURCE_ITEM *head(U32 u32Tab) { return T_ETHERNET_psSourceList(u32Tab)->pHeadItem; }

// The highlight only ever names an entry of the shown list: entries freed elsewhere must not be reached.
NETSOURCE_ITEM *activeItem() {
  for (NETSOURCE_ITEM *p = head(shownTab()); p != nullptr; p = p->pNextItem) {
    if (p == s_pActiveItem) return p;
  }
  s_pActiveItem = head(shownTab());
  return s_pActiveItem;
}

void showTab(U32 u32Tab) {
  ctrl().activeTab = static_cast<S8>(u32Tab);
  s_pActiveItem = head(u32Tab);
}

// The next (or previous) active tab; the status tab is always active, so the search ends.
void stepTab(bool bRight) {
  U32 t = shownTab();
  do {
    t = bRight ? (t + 1) % NET_TAB_COUNT : (t + NET_TAB_COUNT - 1) % NET_TAB_COUNT;
  } while (t != NET_STATUS_TAB && !ctrl().tabCtrl[t].bActive);
  showTab(t);
}

// Choosing the highlighted entry: a temperature entry toggles, any other is chosen or un-chosen by the user.
bool actOnEntry() {
  NETSOURCE_ITEM *p = activeItem();
  if (p == nullptr) return false;
  const U32 t = shownTab();
  if (t >= NET_FIRST_TEMP_TAB && t < NET_FIRST_TEMP_TAB + NET_TEMP_TABS) {
    return T_ETHERNET_bToggleNetSource(static_cast<S32>(t), p) != FALSE;
  }
  return T_ETHERNET_bSelectNetSource(static_cast<S32>(t), p, TRUE) != FALSE;
}

bool tabSelectKey(const MSG_KEY_CHANGE &k) {
  const bool bStatus = shownTab() == NET_STATUS_TAB;
  if (k.key == KEY_BIT_EXIT) {
    T_ETHERNET_vRemoveEthMenus();
    return true;
  }
  if (k.key != KEY_BIT_CURSOR) return false;
  switch (k.cursor) {
    case CURSOR_NORTH:
      if (!bStatus || s_u8StatusTopItem == 0) return false;
      --s_u8StatusTopItem;
      return true;
    case CURSOR_SOUTH:
      if (activeItem() != nullptr) {
        ctrl().eEthMenuState = NET_SOURCE_SELECT;
        return true;
      }
      if (!bStatus || s_u8StatusTopItem + kVisibleRows >= kStatusTotalItems) return false;
      ++s_u8StatusTopItem;
      return true;
    case CURSOR_EAST:
    case CURSOR_WEST:
      stepTab(k.cursor == CURSOR_EAST);
      return true;
    default:
      return false;
  }
}

bool sourceSelectKey(const MSG_KEY_CHANGE &k) {
  NETSOURCE_ITEM *p = activeItem();
  if (k.key == KEY_BIT_EXIT) {
    ctrl().eEthMenuState = TAB_SELECT;
    s_pActiveItem = head(shownTab());
    return true;
  }
  if (k.key == KEY_BIT_INFO) return actOnEntry();
  if (k.key != KEY_BIT_CURSOR || p == nullptr) return false;
  switch (k.cursor) {
    case CURSOR_NORTH:
      if (p->pPrevItem != nullptr) {
        s_pActiveItem = p->pPrevItem;
      } else {
        ctrl().eEthMenuState = TAB_SELECT;
      }
      return true;
    case CURSOR_SOUTH:
      if (p->pNextItem == nullptr) return false;
      s_pActiveItem = p->pNextItem;
      return true;
    case CURSOR_EAST:
      return actOnEntry();
    default:
      return false;
  }
}

// The question on screen takes the keys first; INFO still acts on the source menu's highlighted entry.
bool questionKey(const MSG_KEY_CHANGE &k, bool *pbHandled) {
  *pbHandled = true;
  if (k.key == KEY_BIT_EXIT) {
    T_ETHERNET_vHandleNetworkDialog(FALSE);
    return true;
  }
  if (k.key == KEY_BIT_CURSOR) {
    if (k.cursor == CURSOR_EAST || k.cursor == CURSOR_WEST) {
      T_ETHERNET_vHandleNetworkDialog(k.cursor == CURSOR_EAST ? TRUE : FALSE);
      return true;
    }
    return false;
  }
  *pbHandled = false;
  return false;
}

}  // namespace

void T_ETHERNET_vKeyClick(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bNetworkEnable) {
  if (bNetworkEnable) {
    U_MENU_bRegisterTab(&Network, NETWORK_TAB_PRIORITY, &NetworkTab_icon, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&Unit_Name, &Network, MENU_UNIT_NAME, T_ETHERNET_vUnitNameSetup, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&Network_Source_Setup, &Network, MENU_NETWORK_SOURCE_SETUP,
                                   T_ETHERNET_vNetworkSourceSetup, FALSE, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&Share_Waypoints, &Network, MENU_SHARE_NAVIGATION_DATA, FCID("SEND"), 2,
                                     kShareChoices, kShareValues, M_BASIC);
    log_me("T_ETHERNET_vRegisterNetworkMenus: the Network tab registered");
    return;
  }
  for (MENU_TITLE pItem : {&Unit_Name, &Network_Source_Setup, &Share_Waypoints}) {
    U_MENU_bUnregisterMainMenuItem(pItem, &Network);
  }
  U_MENU_bUnregisterTab(&Network);
}

void T_ETHERNET_vUpdateKeyRegistration(void) {
  Lock lock;
  const bool bNeeded =
      ctrl().eEthMenuState != ETH_MENU_NONE || T_ETHERNET_eNetDialogState() == NET_DIALOG_SHOWN;
  if (bNeeded && !s_bKeysRegistered) {
    U_KEYBOARD_bRegisterKeys(M_ETHERNET, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    U_KEYBOARD_bRegisterKeys(M_ETHERNET, kKeyCursor, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    s_bKeysRegistered = TRUE;
  } else if (!bNeeded && s_bKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_ETHERNET, kKeysButCursor);
    U_KEYBOARD_bUnregisterKeys(M_ETHERNET, kKeyCursor);
    s_bKeysRegistered = FALSE;
  }
}

void T_ETHERNET_vNetworkSourceSetup(void) {
  Lock lock;
  if (ctrl().eEthMenuState != ETH_MENU_NONE) return;
  ctrl().eEthMenuState = TAB_SELECT;
  T_ETHERNET_vUpdateKeyRegistration();
  U_VIEW_bRegisterLayer(T_ETHERNET_vDrawNetSourceMenu, ETHERNET_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  showTab(NET_STATUS_TAB);
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    U32 u32Saved = 0;
    if (H_DATABASE_bFetchU32(ctrl().tabCtrl[t].fcid, &u32Saved, nullptr, nullptr) && u32Saved != 0x00FFFFFFu) {
      ctrl().tabCtrl[t].u32SelectedValue = u32Saved;
    }
  }
  log_me("T_ETHERNET_vNetworkSourceSetup: the network source menu is open");
  T_ETHERNET_vKeyClick(TRUE);
}

void T_ETHERNET_vRemoveEthMenus(void) {
  Lock lock;
  const bool bOpen = ctrl().eEthMenuState != ETH_MENU_NONE;
  ctrl().eEthMenuState = ETH_MENU_NONE;
  T_ETHERNET_vUpdateKeyRegistration();
  if (bOpen) {
    U_VIEW_bUnRegisterLayer(ETHERNET_MENU_LAYER);
    log_me("T_ETHERNET_vRemoveEthMenus: the network menu is closed");
  }
}

void T_ETHERNET_vResetNetworkMenu(void) {
  Lock lock;
  T_ETHERNET_vRemoveEthMenus();
  showTab(NET_STATUS_TAB);
  s_u8StatusTopItem = 0;
}

void T_ETHERNET_vShowQuestionBox(BOOLEAN bShow) {
  Lock lock;
  T_ETHERNET_vUpdateKeyRegistration();
  if (bShow) {
    U_VIEW_bRegisterLayer(T_ETHERNET_vDrawDialogMenu, ETHERNET_CONFIRM_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
  } else {
    U_VIEW_bUnRegisterLayer(ETHERNET_CONFIRM_LAYER);
  }
}

void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *pKey) {
  const MSG_KEY_CHANGE &k = *pKey;
  Lock lock;
  bool bGood = false;
  bool bHandled = false;
  if (T_ETHERNET_eNetDialogState() == NET_DIALOG_SHOWN) bGood = questionKey(k, &bHandled);
  if (!bHandled) {
    const U32 eState = ctrl().eEthMenuState;
    if (eState >= UNIT_EDIT_NONE && eState <= UNIT_EDIT_SAVE) {
      if (T_ETHERNET_eNetDialogState() == NET_DIALOG_SHOWN) {
        bGood = false;  // the question owns the keys
      } else {
        bGood = T_ETHERNET_bUnitNameKey(k) != FALSE;
      }
    } else if (eState == TAB_SELECT) {
      bGood = tabSelectKey(k);
    } else if (eState == NET_SOURCE_SELECT) {
      bGood = sourceSelectKey(k);
    } else if (k.key == KEY_BIT_EXIT) {
      T_ETHERNET_vRemoveEthMenus();
      bGood = true;
    }
  }
  if (bGood || k.state == KEY_DOWN) T_ETHERNET_vKeyClick(bGood ? TRUE : FALSE);
}

NETSOURCE_ITEM *T_ETHERNET_psActiveItem(void) {
  Lock lock;
  return shownTab() < NET_TAB_COUNT ? activeItem() : nullptr;
}

U8 T_ETHERNET_u8StatusTopItem(void) {
  Lock lock;
  return s_u8StatusTopItem;
}

BOOLEAN T_ETHERNET_bKeysRegistered(void) {
  Lock lock;
  return s_bKeysRegistered;
}
