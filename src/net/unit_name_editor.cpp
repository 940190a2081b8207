#include "net/unit_name_editor.h"

#include <cstring>

#include "kernel/log.h"
#include "navmgr/nav_alphabet.h"
#include "net/netsource_lists.h"
#include "net/network_menu.h"
#include "net/network_menu_draw.h"
#include "net/source_selection.h"
#include "settings/language.h"

namespace {

constexpr S32 kLast = static_cast<S32>(ETH_NAME_LENGTH) - 1;
constexpr U32 kMac24 = 0xFFFFFFu;

ETH_UNIT_NAME_MENU_CTRL s_UnitNameMenuCtrl = {};

ETH_NET_SETUP_MENU_CTRL &ctrl() { return *T_ETHERNET_psSetupCtrl(); }

void writeBoolean(FOURCHARID key, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(key, b, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// The stored name, and this unit's own entries of every list renamed (chosen ones saved again).
void save() {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  e.bConfirm = FALSE;
  e.bNameChanged = FALSE;
  // A character set past the end of a shorter name: the gap becomes spaces, or the name would end before it.
  S32 nLast = kLast;
  while (nLast >= 0 && e.sName[nLast] == '\0') --nLast;
  for (S32 n = 0; n < nLast; ++n) {
    if (e.sName[n] == '\0') e.sName[n] = ' ';
  }
  writeBoolean(FCID("SSET"), TRUE);
  T_ETHERNET_vSaveUnitName(e.sName, P_NORMAL, THIS_UNIT_NAME);
  log_me("T_ETHERNET unit name: saved \"%s\"", e.sName);
  U32 u32Mac = 0;
  if (!T_ETHERNET_bFetchValidU32(FCID("SMAC"), &u32Mac)) return;
  char acName[ETH_NAME_LENGTH + 1] = {};
  T_ETHERNET_vGetUnitName(acName, THIS_UNIT_NAME);
  for (U32 t = 0; t <= NET_GPS_TAB; ++t) {
    for (NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(t)->pHeadItem; p != nullptr; p = p->pNextItem) {
      // Bits 24 and up tell this unit's sensors apart; NMEA 2000 entries number their own devices.
      if ((p->id & kMac24) != (u32Mac & kMac24) || p->eModel == NET_MODEL_NMEA2K) continue;
      std::memcpy(p->sourceName, acName, ETH_NAME_LENGTH);
      p->sourceName[ETH_NAME_LENGTH] = '\0';
      if (p->bSelected) T_ETHERNET_vSaveNetSource(static_cast<U8>(t));
    }
  }
}

void discard() {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  std::memcpy(e.sName, e.sSavedName, ETH_NAME_LENGTH);
  e.bNameChanged = FALSE;
  e.bConfirm = FALSE;
}

// Exit in states 1 and 2: a changed name asks first.
bool leave() {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  if (e.bNameChanged) {
    ctrl().eEthMenuState = UNIT_EDIT_SAVE;
    e.bConfirm = TRUE;
  } else {
    T_ETHERNET_vRemoveEthMenus();
  }
  return true;
}

bool step(bool bUp) {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  char &c = e.sName[e.nPosition];
  c = bUp ? T_NAV_cNextCharInAlphabet(e.nLang, c) : T_NAV_cPrevCharInAlphabet(e.nLang, c);
  e.bNameChanged = TRUE;
  return true;
}

bool noneKey(const MSG_KEY_CHANGE &k) {
  if (k.key == KEY_BIT_EXIT) return leave();
  if (k.key != KEY_BIT_CURSOR) return false;
  if (k.cursor == CURSOR_SOUTH) {
    ctrl().eEthMenuState = UNIT_EDIT_SAVE;
    return true;
  }
  if (k.cursor == CURSOR_EAST) {
    s_UnitNameMenuCtrl.nPosition = 0;
    ctrl().eEthMenuState = UNIT_EDIT_NAME;
    return true;
  }
  return false;
}

bool nameKey(const MSG_KEY_CHANGE &k) {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  if (k.key == KEY_BIT_EXIT) return leave();
  if (k.key != KEY_BIT_CURSOR) return false;
  switch (k.cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
      return step(k.cursor == CURSOR_NORTH);
    case CURSOR_EAST:
      if (++e.nPosition > kLast) {
        e.nPosition = 0;
        ctrl().eEthMenuState = UNIT_EDIT_SAVE;
      }
      return true;
    case CURSOR_WEST:
      if (--e.nPosition < 0) {
        e.nPosition = 0;
        ctrl().eEthMenuState = UNIT_EDIT_NONE;
      }
      return true;
    default:
      return false;
  }
}

bool saveKey(const MSG_KEY_CHANGE &k) {
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  if (k.key == KEY_BIT_EXIT) {
    if (e.bConfirm) return false;
    return leave();
  }
  if (k.key != KEY_BIT_CURSOR) return false;
  switch (k.cursor) {
    case CURSOR_NORTH:
      if (e.bConfirm) return false;  // the question is answered left or right
      ctrl().eEthMenuState = UNIT_EDIT_NONE;
      return true;
    case CURSOR_EAST:
      ctrl().eEthMenuState = UNIT_EDIT_NONE;
      if (e.bNameChanged) save();
      e.bConfirm = FALSE;
      T_ETHERNET_vRemoveEthMenus();
      return true;
    case CURSOR_WEST:
      if (!e.bConfirm) return false;
      discard();
      T_ETHERNET_vRemoveEthMenus();
      return true;
    default:
      return false;
  }
}

}  // namespace

void T_ETHERNET_vUnitNameSetup(void) {
  NetDialogLock lock;
  if (ctrl().eEthMenuState != ETH_MENU_NONE) return;
  ETH_UNIT_NAME_MENU_CTRL &e = s_UnitNameMenuCtrl;
  std::memset(e.sName, 0, sizeof e.sName);
  std::memset(e.sSavedName, 0, sizeof e.sSavedName);
  T_ETHERNET_vGetUnitName(e.sSavedName, THIS_UNIT_NAME);
  std::memcpy(e.sName, e.sSavedName, ETH_NAME_LENGTH);
  ctrl().eEthMenuState = UNIT_EDIT_NONE;
  e.nPosition = 0;
  e.bConfirm = FALSE;
  e.bNameChanged = FALSE;
  e.nLang = nCurrentLanguage();
  T_ETHERNET_vUpdateKeyRegistration();
  U_VIEW_bRegisterLayer(T_ETHERNET_vDrawEditUnitName, ETHERNET_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  log_me("T_ETHERNET_vUnitNameSetup: the unit-name editor is open on \"%s\"", e.sSavedName);
  T_ETHERNET_vKeyClick(TRUE);
}

BOOLEAN T_ETHERNET_bUnitNameKey(const MSG_KEY_CHANGE &k) {
  NetDialogLock lock;
  switch (ctrl().eEthMenuState) {
    case UNIT_EDIT_NONE: return noneKey(k) ? TRUE : FALSE;
    case UNIT_EDIT_NAME: return nameKey(k) ? TRUE : FALSE;
    case UNIT_EDIT_SAVE: return saveKey(k) ? TRUE : FALSE;
    default: return FALSE;
  }
}

const ETH_UNIT_NAME_MENU_CTRL *T_ETHERNET_psUnitNameCtrl(void) { return &s_UnitNameMenuCtrl; }
