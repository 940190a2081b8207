#include "navmgr/edit/nav_wpt_settings.h"

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/marks/nav_mark.h"
#include "nav/nav_task.h"
#include "nav/nav_titles.h"
#include "navmgr/edit/nav_icon_category.h"
#include "settings/database.h"

namespace {

const ARRAY_OF_STRING_PTRS kIconCategory = SAME22("Icon Category"), kDefaultIcon = SAME22("Default waypoint icon"),
                           kNewWaypointIcon = SAME22("New Waypoint Icon"), kIcon = SAME22("Icon"),
                           kSave = SAME22("Save"), kDefault = SAME22("Default"), kSelect = SAME22("Select");
const ARRAY_OF_STRING_PTRS *const s_StringListDefaultSelect[2] = {&kDefault, &kSelect};
constexpr U32 kKeysButCursor = 0xFFEF;

U8 s_u8DefaultWaypointIcon = 0;
BOOLEAN s_bTurnOnSelectionForMark = FALSE;
POINT posSavedBeforeMark = {0, 0};

WAYPOINT_SETTINGS s_Settings;
char s_acSetCategory[2], s_acSetIcon[2], s_acSetSelect[2];
EDIT_FIELD s_SettingsFields[5];
POPUP_EDIT_WINDOW s_SettingsWindow;

WAYPOINT_ICON s_Icon;
char s_acPickCategory[2], s_acPickIcon[2];
EDIT_FIELD s_PickerFields[4];
POPUP_EDIT_WINDOW s_PickerWindow;

S32 smallHeight(void) { return static_cast<S32>(NAV_GROUP_u32FontHeight()); }

// 'SWDI' by its low byte; missing or invalid: 0, written back. FALSE when it had to be repaired.
BOOLEAN readDefaultIcon(void) {
  U32 u32Icon = 0;
  if (H_DATABASE_bFetchValidU32(FCID("SWDI"), &u32Icon)) {
    s_u8DefaultWaypointIcon = static_cast<U8>(u32Icon & 0xFF);
    return TRUE;
  }
  s_u8DefaultWaypointIcon = 0;
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), 0, P_NORMAL);
  return FALSE;
}

void enterManagerState(void) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_WAYPOINTSETTINGS;
}

void fillCategoryAndIcon(EDIT_FIELD *f, char *pcCategory, char *pcIcon, const ARRAY_OF_STRING_PTRS *pIconLabel,
                         S16 s16Percent) {
  pcCategory[0] = ICONCATEGORY_DEFAULT;
  pcIcon[0] = static_cast<char>(NAV_ICONCAT_u8IndexOf(ICONCATEGORY_DEFAULT_ARRAY, 72, s_u8DefaultWaypointIcon));
  f[0] = {&kIconCategory, 0, EDIT_TYPE_STRING_LIST, 1, pcCategory, "L", s16Percent, FALSE,
          T_NAV_GROUP_vEditIconCategoryChange, s_StringListIconCategory, ICONCATEGORY_COUNT, FALSE};
  f[1] = {pIconLabel, -1, EDIT_TYPE_ICON_ARRAY, 1, pcIcon, "A", s16Percent, FALSE, nullptr,
          ICONCATEGORY_DEFAULT_ARRAY, 72, FALSE};
}

U8 chosenIcon(const EDIT_FIELD &f) {
  const U8 u8Index = static_cast<U8>(f.value_string[0]);
  return u8Index < f.nDisplayList ? static_cast<U8>(static_cast<const U16 *>(f.pDisplayList)[u8Index]) : 0;
}

}  // namespace

POPUP_EDIT_WINDOW &NAV_WPTSET_rSettingsWindow(void) { return s_SettingsWindow; }
POPUP_EDIT_WINDOW &NAV_WPTSET_rPickerWindow(void) { return s_PickerWindow; }
POINT NAV_WPTSET_ptSavedBeforeMark(void) { return posSavedBeforeMark; }

void NAV_WPTSET_vRegisterDialog(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vWaypointSettingsRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
}

void T_NAV_GROUP_vWaypointSettings_Setup(void) {
  NAV_WPTSET_vRegisterDialog();
  enterManagerState();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_NAV_GROUP_vEditWaypointSettingsDiag();
}

void T_NAV_GROUP_vEditWaypointSettingsDiag(void) {
  const BOOLEAN bIconKnown = readDefaultIcon();
  BOOLEAN bSelect = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("STOS"), &bSelect, nullptr, nullptr) || !bIconKnown) {
    bSelect = FALSE;
    H_DATABASE_bUpdateValueBoolean(FCID("STOS"), FALSE, P_NORMAL);
  }
  s_bTurnOnSelectionForMark = bSelect ? TRUE : FALSE;
  fillCategoryAndIcon(s_SettingsFields, s_acSetCategory, s_acSetIcon, &kDefaultIcon, -1);
  s_acSetSelect[0] = static_cast<char>(s_bTurnOnSelectionForMark ? 1 : 0);
  s_SettingsFields[2] = {&kNewWaypointIcon, -1, EDIT_TYPE_STRING_LIST, 1, s_acSetSelect, "L", -1, FALSE, nullptr,
                         s_StringListDefaultSelect, 2, FALSE};
  s_SettingsFields[3] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  s_SettingsFields[4] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&s_SettingsWindow,
                          {&Waypoint_Settings, 4 * smallHeight() + 114, s_SettingsFields, nullptr,
                           T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys, NAV_EDITWIN_vExitDialogDestroy,
                           T_NAV_GROUP_vUpdateEditWaypointSettings, T_NAV_GROUP_vSaveWaypointSettings, &s_Settings,
                           0xFFFF, TRUE});
}

BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg) {
  T_NAV_GROUP_bEditWindowHandleKeys(pWin, pMsg);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pWindow) {
  auto *p = static_cast<WAYPOINT_SETTINGS *>(pWindow->pData);
  p->u8DefaultWaypointIcon = chosenIcon(pWindow->pEditFields[1]);
  p->s_bTurnOnSelection = pWindow->pEditFields[2].value_string[0] != 0 ? TRUE : FALSE;
  return TRUE;
}

void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U16) {
  const auto *p = static_cast<const WAYPOINT_SETTINGS *>(pData);
  s_u8DefaultWaypointIcon = p->u8DefaultWaypointIcon;
  s_bTurnOnSelectionForMark = p->s_bTurnOnSelection;
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), s_u8DefaultWaypointIcon, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("STOS"), s_bTurnOnSelectionForMark, P_NORMAL);
  log_me("waypoint settings saved: icon %u, %s on MARK", static_cast<unsigned>(s_u8DefaultWaypointIcon),
         s_bTurnOnSelectionForMark ? "select" : "default");
  T_NAV_vActivateUpdateHideStatus();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vSelectWaypointIconForMark(void) {
  posSavedBeforeMark = POINT{0, 0};
  if (!T_NAV_vGetPosBeforeMark(&posSavedBeforeMark)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  NAV_WPTSET_vRegisterDialog();
  enterManagerState();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  readDefaultIcon();
  fillCategoryAndIcon(s_PickerFields, s_acPickCategory, s_acPickIcon, &kIcon, 60);
  s_PickerFields[2] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  s_PickerFields[3] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&s_PickerWindow, {&kNewWaypointIcon, 4 * (smallHeight() + 15), s_PickerFields, nullptr,
                                            T_NAV_GROUP_bEditWindowHandleKeys, NAV_EDITWIN_vExitDialogDestroy,
                                            T_NAV_GROUP_vUpdateEditWaypointIcon, T_NAV_GROUP_vSaveWaypointIcon,
                                            &s_Icon, 0xFFFF, FALSE});
  s_bMarkFlag = TRUE;
}

BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pWindow) {
  EDIT_FIELD *f = pWindow->pEditFields;
  for (; f->name != nullptr && f->type != EDIT_TYPE_ICON_ARRAY; ++f) {
  }
  if (f->name != nullptr) static_cast<WAYPOINT_ICON *>(pWindow->pData)->u8WaypointIconUsed = chosenIcon(*f);
  return TRUE;
}

void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U16) {
  const auto *p = static_cast<const WAYPOINT_ICON *>(pData);
  T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, p->u8WaypointIconUsed, &posSavedBeforeMark, nullptr);
  posSavedBeforeMark = POINT{0, 0};
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  // The nav task moves the window's fields under the data lock.
  NAV_LOCK lock;
  T_NAV_GROUP_vDrawPopups(pBitmap);
}
