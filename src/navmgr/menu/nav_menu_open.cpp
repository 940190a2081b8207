// Which menu opens in which context, with the conditional items re-linked at each opening.
#include "accessory/gateway_nav_bulk.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_task.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/menu/nav_menu_trees.h"
#include "settings/database.h"

namespace {

POPUP_MENU_WINDOW s_OptionsWindow, s_ItemWindow, s_SearchWindow, s_RouteEditWindow, s_MultiSelectWindow;

BOOLEAN setting(const char (&pcKey)[5]) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(pcKey), &b, nullptr, nullptr) && b ? TRUE : FALSE;
}

void relinkOptions(void) {
  const BOOLEAN bNavigation = U_NAV_VANTREL_bIsVantrelNavigationEnabled();
  s_MenuSelectMultipleAndSetWaypointIcon.next = bNavigation ? &s_MenuSelectMultipleAndSetExportToVantrel : nullptr;
  if (!U_NAV_VANTREL_bIsVantrelConnectedBefore()) {
    s_MenuNewRoute.next = nullptr;
    s_MenuSetAsDefault.next = nullptr;
    return;
  }
  const BOOLEAN bRecording = T_VANTREL_bIsWendrixRecordActive();
  s_MenuNewRoute.next = !bRecording && !setting("IPNO") ? &s_MenuNewWendrix : nullptr;
  GROUP_MGR_MENU_ITEM *pStop = bRecording ? &s_MenuStopWendrixRecording : nullptr;
  if (setting("IPNE") && setting("CTRE")) {
    s_MenuSetAsDefault.next = &s_MenuBackTrack;
    s_MenuBackTrack.next = pStop;
  } else {
    s_MenuSetAsDefault.next = pStop;
  }
}

}  // namespace

void NAV_GROUP_vOpenOptionsMenu(POINT ptAnchor, BOOLEAN bSharedTree) {
  if (bSharedTree) {
    NAV_MENU_vOpen(&s_OptionsWindow, &s_MenuNewShared, ptAnchor, FALSE);
    return;
  }
  relinkOptions();
  NAV_MENU_vOpen(&s_OptionsWindow, &s_MenuNew, ptAnchor, FALSE);
}

void NAV_GROUP_vOpenItemMenu(U16 u16Link, POINT ptAnchor) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  GROUP_MGR_MENU_ITEM *pMenu = nullptr;
  if (NAV_GROUP_bIsGroupLink(u16Link)) {
    pMenu = s_GroupMenu;
  } else if (NAV_GROUP_bIsWaypointLink(u16Link)) {
    if (NAV_GROUP_bIsRouteLink(s.s_u16CurrentGroupID)) {
      pMenu = s_RouteWaypointMenu;
    } else {
      pMenu = T_NAV_TWR_bIsLocalWaypoint(u16Link) ? s_WaypointMenu : s_PeerWaypointMenu;
    }
  } else if (NAV_GROUP_bIsRouteLink(u16Link)) {
    pMenu = s_RouteMenu;
  } else if (NAV_GROUP_bIsOwnTrackLink(u16Link)) {
    pMenu = s_TrackMenu;
  } else if (NAV_GROUP_bIsWendrixLink(u16Link)) {
    s_WendrixMenuEdit.next = U_NAV_VANTREL_bIsVantrelNavigationEnabled() ? &s_WendrixMenu[1] : &s_WendrixMenu[3];
    pMenu = s_WendrixMenu;
  }
  if (pMenu == nullptr) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  NAV_MENU_vOpen(&s_ItemWindow, pMenu, ptAnchor, TRUE);
}

void NAV_GROUP_vOpenSearchResultMenu(U16, POINT ptAnchor) {
  NAV_MENU_vOpen(&s_SearchWindow, s_SearchMenu, ptAnchor, TRUE);
}

void NAV_GROUP_vOpenRouteEditMenu(POINT ptAnchor) {
  NAV_MENU_vOpen(&s_RouteEditWindow, s_RouteEditMenu, ptAnchor, TRUE);
}

void NAV_GROUP_vOpenMultiSelectItemMenu(U16 u16Link) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  const BOOLEAN bSelected = T_NAV_GROUP_bItemSelected(u16Link, s.s_u16CurrentGroupID, s.s_u16ParentGroupID);
  GROUP_MGR_MENU_ITEM *pOpenAndToggle = bSelected ? s_MenuMSBOpenDeselect : s_MenuMSBOpenSelect;
  GROUP_MGR_MENU_ITEM *pMenu = pOpenAndToggle;
  switch (s.s_GroupMultiSelectMode) {
    case GROUP_MULTI_SELECT_SHARE:
    case GROUP_MULTI_SELECT_LOCK:
      pMenu = bSelected ? s_MenuMSBDeselectForShareOrLock : s_MenuMSBSelectForShareOrLock;
      break;
    case GROUP_MULTI_SELECT_DUPLICATE:
      pMenu = NAV_GROUP_bIsRouteLink(u16Link) ? pOpenAndToggle : s_MenuMSBOpenForDuplicate;
      break;
    case GROUP_MULTI_SELECT_SETWAYPOINTICON:
      pMenu = NAV_GROUP_bIsWaypointLink(u16Link) ? pOpenAndToggle : s_MenuMSBOpenForDuplicate;
      break;
    default: break;
  }
  NAV_MENU_vOpen(&s_MultiSelectWindow, pMenu, s.s_PtItemListRightClickMenu, TRUE);
}
