#include "nav/keys/nav_key_registration.h"

#include "nav/overlay/nav_view_predicates.h"
#include "ui/keys/keyboard.h"

namespace {

constexpr U32 kZoomKeys = KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;
constexpr U32 kAllKeys = kZoomKeys | KEY_BIT_INFO | KEY_BIT_CURSOR;

BOOLEAN s_bKeysRegistered = FALSE;

}  // namespace

void T_NAV_vCheckKeyRegistration(S32 s32View, S32 s32Split) {
  const BOOLEAN bNavView = T_NAV_bIsMyView(s32View, s32Split);
  if (bNavView && !s_bKeysRegistered) {
    // The zoom keys report the release too: a held zoom key acts differently from a press.
    U_KEYBOARD_bRegisterKeys(M_NAV, kZoomKeys, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_INFO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    s_bKeysRegistered = TRUE;
  } else if (!bNavView && s_bKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_NAV, kAllKeys);
    s_bKeysRegistered = FALSE;
  }
}

void NAV_KEYREG_vResetForTest(void) { s_bKeysRegistered = FALSE; }
BOOLEAN NAV_KEYREG_bRegistered(void) { return s_bKeysRegistered; }
