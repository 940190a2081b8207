#include "nav/wendrix/nav_wendrix_cursor.h"

#include <cstdio>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_uid.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "nav/goto/nav_goto.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/render/nav_draw.h"
#include "nav/wendrix/nav_wendrix_draw.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navmgr/edit/nav_track_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"
#include "view/view.h"

const ARRAY_OF_STRING_PTRS Wendrix_Menu = SAME22("Wendrix");
const ARRAY_OF_STRING_PTRS Move_Wendrix = SAME22("Move Wendrix");
const ARRAY_OF_STRING_PTRS Copy_Wendrix = SAME22("Copy Wendrix");

namespace {

constexpr U32 kNoWendrix = 0xFFFF;
constexpr U32 kNameBytes = sizeof(WENDRIX_HEADER::sName);

const ARRAY_OF_STRING_PTRS Move_Item = SAME22("Move");
const ARRAY_OF_STRING_PTRS Copy_Item = SAME22("Copy");
const ARRAY_OF_STRING_PTRS Direction_Item = SAME22("Direction");
const ARRAY_OF_STRING_PTRS Distance_Item = SAME22("Distance");
const ARRAY_OF_STRING_PTRS Wendrix_In_Use = SAME22("This Wendrix is in use and cannot be deleted");
const ARRAY_OF_STRING_PTRS Wendrix_Edit_In_Use = SAME22("The selected data is in use and cannot be edited");

const MENU_LIMITS kDirectionLimits[] = {{U_NONE, -180.0f, 180.0f, 5.0f}};
const MENU_LIMITS kDistanceLimits[] = {
    {U_FEET, 0.0f, 300.0f, 1.0f},
    {U_METRES, 0.0f, 91.0f, 1.0f},
    {U_FATHOMS, 0.0f, 50.0f, 1.0f},
    {U_NONE, 0.0f, 10.0f, 1.0f},
};

// The quick menu as last built: up to six entries.
MENU_TITLE s_apTitles[6];
MENU_FUNCTION s_apfnActions[6];
BOOLEAN s_abConfirm[6];

void goodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void badClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

bool fetchTrue(FOURCHARID fcid) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, &bValid, nullptr) && bValid && b;
}

U32 cursorWendrix(void) {
  U32 u32 = kNoWendrix;
  if (!H_DATABASE_bFetchU32(FCID("ICIT"), &u32, nullptr, nullptr)) return kNoWendrix;
  return u32;
}

// A stored path with points; nullptr for none.
WENDRIX *storedWendrix(U32 n) {
  if (n >= NAV_WENDRIXS) return nullptr;
  WENDRIX *p = T_NAV_pGetWendrix(n);
  return p != nullptr && p->tHeader.nCount > 0 ? p : nullptr;
}

void menuViewAndSplit(LAYER_ID *pView, SPLIT_WINDOW_TYPE *pSplit) {
  S32 s32View = 0, s32Split = SPLIT_FULL_WINDOW;
  H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  if (s32View != CHART_VIEW_PRIORITY) H_DATABASE_bFetchS32(FCID("CVAS"), &s32Split, nullptr, nullptr);
  *pView = s32View;
  *pSplit = s32Split;
}

void putFloat(const char (&acKey)[5], float f, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}

// Stops following the sliders, sets them back and drops the preview.
void endMoveCopy(void) {
  NAV_TASK_STATE &s = NAV_state();
  H_DATABASE_vUnregisterMailbox(FCID("IPID"), M_NAV);
  H_DATABASE_vUnregisterMailbox(FCID("IPIO"), M_NAV);
  putFloat("IPID", 0.0f, D_FLOAT);
  putFloat("IPIO", 3.0f, D_DISTANCE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  s.tMoveCopyWndx.tHeader.u32Visible = 0;
  s.tMoveCopyWndx.tHeader.nCount = 0;
  s.u32MoveCopyWndxId = kNoWendrix;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

bool nameTaken(const char *pcName) {
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    const WENDRIX *p = T_NAV_pGetWendrix(i);
    if (p != nullptr && p->tHeader.nCount > 0 && std::strncmp(p->tHeader.sName, pcName, kNameBytes) == 0) {
      return true;
    }
  }
  return false;
}

// "QW%04d" with the first free number from 'SIID' (1 when missing), wrapping after 9999; 'SIID' keeps it.
void nameCopy(WENDRIX *pCopy) {
  U32 u32Id = 1;
  if (!H_DATABASE_bFetchU32(FCID("SIID"), &u32Id, nullptr, nullptr) || u32Id == 0 || u32Id > 9999) u32Id = 1;
  char acName[16] = {};
  for (U32 nTries = 0; nTries < 9999; ++nTries) {
    std::snprintf(acName, sizeof acName, "QW%04u", u32Id);
    if (!nameTaken(acName)) break;
    u32Id = u32Id >= 9999 ? 1 : u32Id + 1;
  }
  std::memset(pCopy->tHeader.sName, 0, kNameBytes);
  std::memcpy(pCopy->tHeader.sName, acName, std::strlen(acName));
  H_DATABASE_bUpdateEverythingU32(FCID("SIID"), u32Id, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void showMoveCopyMenu(MENU_TITLE pTitle, MENU_PRIORITY ePriority, MENU_FUNCTION pfnAction) {
  U_MENU_vClearMenus();
  T_NAV_vInitMoveCopyWendrix();
  U_MENU_bRegisterFloatingMenu(pTitle, nullptr, T_NAV_vResetMoveCopyWendrix, FALSE, nullptr);
  U_MENU_bRegisterFloatingMenuSliderItem(pTitle, &Direction_Item, nullptr, MENU_MOVECOPY_WENDRIX_DIRECTION,
                                         FCID("IPID"), kDirectionLimits, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterFloatingMenuSliderItem(pTitle, &Distance_Item, nullptr, MENU_MOVECOPY_WENDRIX_DISTANCE,
                                         FCID("IPIO"), kDistanceLimits, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(pTitle, pTitle, nullptr, FALSE, FALSE, ePriority, pfnAction, FALSE,
                                            M_BASIC);
  U_MENU_ActivateFloatingMenu(pTitle);
}

}  // namespace

bool NAV_WENDRIX_bSameAsNavigated(const WENDRIX *pStored) {
  const ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  const WENDRIX *pNav = nav.pWendrix;
  if (pStored == nullptr || pNav == nullptr || nav.eWndxType != WENDRIX_TYPE_REGULAR) return false;
  const U32 n = pStored->tHeader.nCount;
  if (n != pNav->tHeader.nCount || n > NAV_WENDRIX_POINTS) return false;
  // Names fill their 12 bytes without a terminator.
  if (std::memcmp(pStored->tHeader.sName, pNav->tHeader.sName, kNameBytes) != 0) return false;
  for (U32 i = 0; i < n; ++i) {
    if (pStored->aTrackPoints[i].x != pNav->aTrackPoints[i].x || pStored->aTrackPoints[i].y != pNav->aTrackPoints[i].y) {
      return false;
    }
  }
  return true;
}

BOOLEAN T_NAV_VANTREL_bIsWendrixUnderNavigation(U32 u32WndxId) {
  if (u32WndxId >= NAV_WENDRIXS) return FALSE;
  return NAV_WENDRIX_bSameAsNavigated(T_NAV_pGetWendrix(u32WndxId)) ? TRUE : FALSE;
}

void T_NAV_vUpdateCursorWendrix(U32 nCursorWendrix) {
  H_DATABASE_bUpdateEverythingU32(FCID("ICIT"), nCursorWendrix, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  menuViewAndSplit(&view, &split);
  if (nCursorWendrix == kNoWendrix) {
    U_MENU_bUnregisterHotMenuItem(&Wendrix_Menu, view, split);
    return;
  }
  U32 n = 0;
  s_apTitles[n] = &Edit;
  s_apfnActions[n] = T_NAV_vEditCursorWendrix;
  s_abConfirm[n++] = FALSE;
  s_apTitles[n] = &Delete;
  s_apfnActions[n] = T_NAV_vDeleteCursorWendrix;
  s_abConfirm[n++] = TRUE;
  if (fetchTrue(FCID("IPNE"))) {
    s_apTitles[n] = &Navigate_to_Start;
    s_apfnActions[n] = T_NAV_vNavigateToStartCursorWendrix;
    s_abConfirm[n++] = FALSE;
    s_apTitles[n] = &Navigate_to_End;
    s_apfnActions[n] = T_NAV_vNavigateToEndCursorWendrix;
    s_abConfirm[n++] = FALSE;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  const bool bNavigated = T_NAV_VANTREL_bIsWendrixUnderNavigation(nCursorWendrix) != FALSE;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (!bNavigated) {
    s_apTitles[n] = &Move_Item;
    s_apfnActions[n] = T_NAV_vShowMoveCursorWendrixMenu;
    s_abConfirm[n++] = FALSE;
    s_apTitles[n] = &Copy_Item;
    s_apfnActions[n] = T_NAV_vShowCopyCursorWendrixMenu;
    s_abConfirm[n++] = FALSE;
  }
  U_MENU_bRegisterHotActionListMenu(&Wendrix_Menu, nullptr, MENU_MARK, s_apTitles, s_apfnActions, n, M_BASIC, view,
                                    split, FCID("ICIT"), s_abConfirm);
}

U16 T_NAV_nNearByCursorWendrix(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  if (eView == BIRDS_EYE_VIEW_PRIORITY ||
      (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && eSplit == SPLIT_LEFT_WINDOW)) {
    return kNoWendrix;
  }
  S32 s32Lat = 0, s32Lon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32Lat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &s32Lon, nullptr, nullptr)) {
    return kNoWendrix;
  }
  const U32 u32Cursor = cursorWendrix();
  if (u32Cursor != kNoWendrix) return static_cast<U16>(u32Cursor);
  // A missing or non-positive scale finds nothing rather than dividing by it.
  S32 s32Scale = 0;
  const FOURCHARID fcidScale =
      T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_VIEW) ? FCID("IWPM") : FCID("ICPM");
  if (!H_DATABASE_bFetchS32(fcidScale, &s32Scale, nullptr, nullptr) || s32Scale <= 0) return kNoWendrix;
  S32 s32Side = 10485760 / s32Scale;
  if (s32Side < 5) s32Side = 5;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 u16Found = T_NAV_nFindNearbyWendrix(s32Lon, s32Lat, s32Side, s32Side);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return u16Found;
}

void T_NAV_vNavigateToCursorWendrix(BOOLEAN bStart) {
  const U32 n = cursorWendrix();
  if (n == kNoWendrix) {
    badClick();
    return;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_vSetWendrixClosest(n);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(n)) {
    U_VANTREL_vFollowWendrix(n, bStart);
    goodClick();
  } else {
    T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
    badClick();
  }
}

void T_NAV_vNavigateToStartCursorWendrix(void) { T_NAV_vNavigateToCursorWendrix(TRUE); }
void T_NAV_vNavigateToEndCursorWendrix(void) { T_NAV_vNavigateToCursorWendrix(FALSE); }

void T_NAV_vGoToCursorWendrix_NavToStart(void) {
  U_MENU_vClearMenus();
  T_NAV_vNavigateToCursorWendrix(TRUE);
}

void T_NAV_vGoToCursorWendrix_NavToEnd(void) {
  U_MENU_vClearMenus();
  T_NAV_vNavigateToCursorWendrix(FALSE);
}

void T_NAV_vEditCursorWendrix(void) {
  const U32 n = cursorWendrix();
  if (n == kNoWendrix) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const bool bNavigated = T_NAV_VANTREL_bIsWendrixUnderNavigation(n) != FALSE;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bNavigated) {
    T_NAV_vSetNavUINote(&Wendrix_Edit_In_Use, nullptr, FALSE);
    badClick();
    return;
  }
  T_NAV_GROUP_vEditSelectedWendrix_Setup(n, FALSE);
  goodClick();
}

void T_NAV_vDeleteCursorWendrix(void) {
  const U32 n = cursorWendrix();
  if (n == kNoWendrix) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (T_NAV_VANTREL_bIsWendrixUnderNavigation(n)) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vSetNavUINote(&Wendrix_In_Use, nullptr, FALSE);
    badClick();
    return;
  }
  WENDRIX *pWendrix = T_NAV_pGetWendrix(n);
  if (pWendrix != nullptr) U_VANTREL_vDeleteWendrix(pWendrix);
  T_NAV_bDeleteWendrix(n, FALSE);
  if (n < NAV_WENDRIXS) {
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(),
                                             static_cast<U16>(NAV_LINK_WENDRIX + n));
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vUpdateCursorWendrix(kNoWendrix);
  goodClick();
}

void T_NAV_vInitMoveCopyWendrix(void) {
  NAV_TASK_STATE &s = NAV_state();
  const U32 n = cursorWendrix();
  L_MUTEX_LockWait(RES_NAV_DATA);
  s.u32MoveCopyWndxId = n;
  const WENDRIX *pSource = n < NAV_WENDRIXS ? T_NAV_pGetWendrix(n) : nullptr;
  if (pSource != nullptr) {
    s.tMoveCopyWndx = *pSource;
  } else {
    std::memset(&s.tMoveCopyWndx, 0, sizeof s.tMoveCopyWndx);
  }
  std::memset(s.tMoveCopyWndx.tHeader.sName, 0, kNameBytes);
  L_MUTEX_Unlock(RES_NAV_DATA);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPID"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPIO"), M_NAV, TRUE, FALSE, FALSE);
  putFloat("IPID", 0.0f, D_FLOAT);
  putFloat("IPIO", 3.0f, D_DISTANCE);
}

void T_NAV_vResetMoveCopyWendrix(void) { endMoveCopy(); }

void T_NAV_vShowMoveCursorWendrixMenu(void) {
  showMoveCopyMenu(&Move_Wendrix, MENU_MOVE_WENDRIX, T_NAV_vMoveCursorWendrix);
}

void T_NAV_vShowCopyCursorWendrixMenu(void) {
  showMoveCopyMenu(&Copy_Wendrix, MENU_COPY_WENDRIX, T_NAV_vCopyCursorWendrix);
}

void T_NAV_vCopyCursorWendrix(void) {
  NAV_TASK_STATE &s = NAV_state();
  U_MENU_vClearMenus();
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (s.u32MoveCopyWndxId < NAV_WENDRIXS && s.tMoveCopyWndx.tHeader.nCount > 0) {
    nameCopy(&s.tMoveCopyWndx);
    T_NAV_VANTREL_vCalculateLLURPoints(&s.tMoveCopyWndx);
    U_VANTREL_COMMON_vGenerateWendrixUID(&s.tMoveCopyWndx);
    NAV_bNoteRecordSave(NAV_FILE_WENDRIX, T_NAV_u16SaveWendrixFromVantrel(&s.tMoveCopyWndx));
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  endMoveCopy();
  T_NAV_vUpdateCursorWendrix(kNoWendrix);
}

void T_NAV_vMoveCursorWendrix(void) {
  NAV_TASK_STATE &s = NAV_state();
  U_MENU_vClearMenus();
  L_MUTEX_LockWait(RES_NAV_DATA);
  char acName[kNameBytes] = {};
  WENDRIX *pSource = s.u32MoveCopyWndxId < NAV_WENDRIXS ? T_NAV_pGetWendrix(s.u32MoveCopyWndxId) : nullptr;
  if (pSource != nullptr && pSource->tHeader.nCount > 0) {
    std::memcpy(acName, pSource->tHeader.sName, kNameBytes);
    U_VANTREL_vDeleteWendrix(pSource);
    T_NAV_bDeleteWendrix(s.u32MoveCopyWndxId, FALSE);
  }
  if (s.tMoveCopyWndx.tHeader.nCount > 0) {
    std::memcpy(s.tMoveCopyWndx.tHeader.sName, acName, kNameBytes);
    T_NAV_VANTREL_vCalculateLLURPoints(&s.tMoveCopyWndx);
    NAV_bNoteRecordSave(NAV_FILE_WENDRIX, T_NAV_u16SaveWendrixFromVantrel(&s.tMoveCopyWndx));
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  endMoveCopy();
  T_NAV_vUpdateCursorWendrix(kNoWendrix);
}

void T_NAV_vRenderCurosrWendrix(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const U32 n = cursorWendrix();
  const WENDRIX *pWendrix = storedWendrix(n);
  if (pWendrix == nullptr) return;
  POINT pt = pWendrix->aTrackPoints[0];
  T_NAV_vRenderWendrixIcon(pNVI, &wendrixStart_icon, &pt, bRadar);
  const POINT ptRel = NAV_DRAW_ptRelative(pWendrix->aTrackPoints[0], pNVI);
  if (!NAV_DRAW_bInside(ptRel, NAV_DRAW_s32ScreenLimit(pNVI, bRadar))) return;
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  if (pFont == nullptr) return;
  char acName[kNameBytes + 1] = {};
  std::memcpy(acName, pWendrix->tHeader.sName, kNameBytes);
  // pt is the icon's lower-left corner.
  const POINT box{pt.x + static_cast<S32>(G_ICON_u32GetWidth(&wendrixStart_icon)) + 1,
                  pt.y + static_cast<S32>(G_ICON_u32GetHeight(&wendrixStart_icon)) / 2 - 8};
  G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[100], &box, G_STRING_u32GetWidth(pFont, acName) + 1, 19);
  POINT anchor{box.x, box.y + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
  G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[bRadar ? 35 : 101], &anchor, pFont, acName);
}
