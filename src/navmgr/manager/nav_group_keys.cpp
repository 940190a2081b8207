// The group manager's key handler and the return to browse mode.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "accessory/gateway_nav_bulk.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "net/net_messages.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/marks/nav_mark.h"
#include "nav/goto/nav_goto.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/nav_task.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/routes/nav_route_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS kDefaultGroup = SAME22("Default Group");
const ARRAY_OF_STRING_PTRS kSortBy = SAME22("Sort By");
const ARRAY_OF_STRING_PTRS kReverse = SAME22("Reverse");
const ARRAY_OF_STRING_PTRS kOptions = SAME22("Options");
const ARRAY_OF_STRING_PTRS kSave = SAME22("Save");
const ARRAY_OF_STRING_PTRS kEditRoute = SAME22("Edit Route");
const ARRAY_OF_STRING_PTRS kThenSelect = SAME22("then select");
const ARRAY_OF_STRING_PTRS kReorder = SAME22("Up/Down to move waypoint, right arrow to place");
const ARRAY_OF_STRING_PTRS kExitDiscard = SAME22("Exit and Discard?");
const ARRAY_OF_STRING_PTRS kInUse = SAME22("The selected data is in use and cannot be edited");
const ARRAY_OF_STRING_PTRS kWaypoint = SAME22("Waypoint");
const ARRAY_OF_STRING_PTRS kRoute = SAME22("Route");
const ARRAY_OF_STRING_PTRS kTrack = SAME22("Track");
const ARRAY_OF_STRING_PTRS kWendrix = SAME22("Wendrix");
const ARRAY_OF_STRING_PTRS kAddedToGroup = SAME22("added to Group");
const ARRAY_OF_STRING_PTRS kAlreadyInGroup = SAME22("is already in the Group");
const ARRAY_OF_STRING_PTRS kAddedToRoute = SAME22("added to route");
const ARRAY_OF_STRING_PTRS kLastAdded = SAME22("was the last added, please select a different waypoint");
const ARRAY_OF_STRING_PTRS kDeleteWaypoint = SAME22("Delete Waypoint?");
const ARRAY_OF_STRING_PTRS kDeleteRoute = SAME22("Delete Route?");
const ARRAY_OF_STRING_PTRS kDeleteTrack = SAME22("Delete Track?");
const ARRAY_OF_STRING_PTRS kDeleteWendrix = SAME22("Delete Wendrix");

// The edit modes' notes: 64 characters for the group edit, 128 for the route edit; a longer text is cut.
char s_acGroupNote[64];
char s_acRouteNote[128];

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

BOOLEAN isMob(U16 v) {
  const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
  return w != nullptr && w->u8Status == WP_STATUS_MOB;
}

BOOLEAN click(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}
BOOLEAN refuse(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}
BOOLEAN redraw(void) {
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

U16 highlighted(void) {
  const NAV_GROUP_STATE &s = st();
  const U16 h = s.s_u16HighlightIndex;
  return h < NAV_GROUP_PAGE_MAX && h < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[h] : 0xFFFF;
}

void leaveSearchIfSearching(void) {
  if (st().s_GroupMgrMode == MODE_SEARCH) T_NAV_GROUP_vExitSearch(0);
}

const char *kindWord(U16 v) {
  if (NAV_GROUP_bIsWaypointLink(v)) return text(kWaypoint);
  if (NAV_GROUP_bIsRouteLink(v)) return text(kRoute);
  if (NAV_GROUP_bIsOwnTrackLink(v)) return text(kTrack);
  if (NAV_GROUP_bIsWendrixLink(v)) return text(kWendrix);
  return nullptr;
}

void placeReorderedPoint(void) {
  NAV_GROUP_STATE &s = st();
  const ROUTE *r = NAV_GROUP_pRoute(s.s_u16CurrentGroupID);
  if (r == nullptr) return;
  char acName[NAV_GROUP_PATH_CHARS + 1];
  NAV_GROUP_vCopyName(acName, sizeof acName, r->sName, sizeof r->sName);
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s: %s, %s %s", text(kEditRoute), acName,
                text(kThenSelect), text(kSave));
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s %s", text(kSave), acName);
}

void startReorderInstruction(void) {
  NAV_GROUP_STATE &s = st();
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(kReorder));
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s", text(kOptions));
}

// The view task reads the focus under the data lock.
void setInputState(GROUP_MGR_INPUT_STATE eState) {
  NAV_LOCK lock;
  st().s_InputState = eState;
}

BOOLEAN exitKey(void) {
  NAV_GROUP_STATE &s = st();
  if (s.s_InputState == STATE_ITEM_LIST) {
    {
      // The view task draws the texts, the highlight and the focus under the data lock.
      NAV_LOCK lock;
      if (s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) placeReorderedPoint();
      s.s_u16HighlightIndex = 0xFFFF;
      s.s_InputState = STATE_OPTIONS_MENU;
    }
    log_me("group manager: focus on the options bar");
    return click();
  }
  switch (s.s_GroupMgrMode) {
    case MODE_BROWSE:
      T_NAV_GROUP_vExitMainWindow();
      return click();
    case MODE_SEARCH:
      T_NAV_GROUP_vExitSearch(0);
      return click();
    case MODE_EDIT_GROUP:
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      s.s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDiscardChangesConfirm;
      T_NAV_CONF_vSetup(text(kExitDiscard), T_NAV_GROUP_vNavConfYes, nullptr);
      return click();
    default:
      T_NAV_GROUP_vReturnToBrowseState();
      return click();
  }
}

BOOLEAN zoomKey(S32 s32Step) {
  S32 s32Zoom = 0;
  if (!H_DATABASE_bFetchS32(FCID("INCN"), &s32Zoom, nullptr, nullptr)) return refuse();
  if (s32Step < 0 ? s32Zoom <= 8 : s32Zoom > 24) return refuse();
  H_DATABASE_bUpdateValueS32(FCID("INCN"), s32Zoom + s32Step, 2);
  return click();
}

BOOLEAN markKey(void) {
  NAV_GROUP_STATE &s = st();
  leaveSearchIfSearching();
  BOOLEAN bCursorActive = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursorActive, nullptr, nullptr) && bCursorActive) {
    H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
  }
  T_NAV_vHandleMark();
  {
    NAV_LOCK lock;
    s.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_bEnterDirectory(s.s_u16CurrentGroupID, s.s_u16NewMarkedWpUid);
  }
  return click();
}

BOOLEAN gotoKey(void) {
  NAV_GROUP_STATE &s = st();
  const U16 v = highlighted();
  if ((s.s_GroupMgrMode != MODE_BROWSE && s.s_GroupMgrMode != MODE_SEARCH) || !NAV_GROUP_bIsWaypointLink(v)) return refuse();
  T_NAV_vGoToWaypoint(v);
  T_NAV_GROUP_vExitMainWindow();
  return click();
}

// The route shown, reversed and saved (sort bar right on a route).
BOOLEAN reverseRoute(void) {
  NAV_GROUP_STATE &s = st();
  const U32 nRoute = s.s_u16CurrentGroupID & 0x7FF;
  if (T_NAV_bIsRouteActive(nRoute)) {
    T_NAV_vSetNavUINote(&kInUse, nullptr, FALSE);
    return refuse();
  }
  NAV_LOCK lock;
  ROUTE *r = NAV_GROUP_pRoute(s.s_u16CurrentGroupID);
  if (r == nullptr) return refuse();
  std::reverse(s.s_u16ListIDs, s.s_u16ListIDs + s.s_u16ListCount);
  NAV_GROUP_vFillPage();
  T_NAV_bStoreOldRoute(nRoute);
  ROUTE reversed = *r;
  for (U32 i = 0; i < reversed.nCount && i < NAV_ROUTE_POINTS && i < s.s_u16ListCount; ++i) {
    reversed.anWaypoint[i] = s.s_u16ListIDs[i];
  }
  T_NAV_bSaveRoute(nRoute, &reversed, FALSE);
  NAV_bNoteRecordSave(NAV_FILE_ROUTE, static_cast<U16>(nRoute));
  return click();
}

BOOLEAN sortBarCursor(CURSOR_POSITION eDir) {
  NAV_GROUP_STATE &s = st();
  const BOOLEAN bSearch = s.s_GroupMgrMode == MODE_SEARCH;
  const BOOLEAN bRoute = NAV_GROUP_bIsRouteLink(s.s_u16CurrentGroupID);
  switch (eDir) {
    case CURSOR_NORTH: return refuse();
    case CURSOR_SOUTH:
      setInputState(STATE_OPTIONS_MENU);
      return click();
    case CURSOR_EAST:
      if (bRoute) return bSearch ? refuse() : reverseRoute();
      if (s.s_s16SortByMenuSelection > 4 || bSearch) return refuse();
      {
        NAV_LOCK lock;
        ++s.s_s16SortByMenuSelection;
        s.s_SortByOrder = static_cast<SORTBY_ORDER>(s.s_SortByOrder + 1);
        T_NAV_GROUP_vShowItemListSortByOrder();
      }
      return click();
    case CURSOR_WEST:
      if (bRoute || s.s_s16SortByMenuSelection < 1 || s.s_s16SortByMenuSelection > 5 || bSearch) return refuse();
      {
        NAV_LOCK lock;
        --s.s_s16SortByMenuSelection;
        s.s_SortByOrder = static_cast<SORTBY_ORDER>(s.s_SortByOrder - 1);
        T_NAV_GROUP_vShowItemListSortByOrder();
      }
      return click();
    default: return TRUE;
  }
}

// Left: up to the directory that holds the one shown.
BOOLEAN goUp(BOOLEAN bStayInList) {
  NAV_GROUP_STATE &s = st();
  const U16 shown = s.s_u16CurrentGroupID;
  if (!NAV_GROUP_bIsGroupLink(s.s_u16ParentGroupID) && !NAV_GROUP_bIsRouteLink(shown)) return refuse();
  {
    NAV_LOCK lock;
    if (s.s_u16CurrentGroupPathDepth > 0) --s.s_u16CurrentGroupPathDepth;
    s.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_bEnterDirectory(s.s_u16ParentGroupID, shown);
    if (bStayInList) T_NAV_GROUP_vComputeChartScale();
  }
  return click();
}

void multiSelectDone(void) {
  NAV_GROUP_STATE &s = st();
  if (s.s_FuncPtr_MultiSelectDone != nullptr) {
    if (s.s_GroupMultiSelectMode == GROUP_MULTI_SELECT_SETWAYPOINTICON && s.s_u16SelectedCount == 0) {
      T_NAV_GROUP_vSwitchToBrowseMode();
      NAV_LOCK lock;
      s.s_u16SelectedCount = 0;
      s.s_u16HighlightIndex = 0;
      s.s_InputState = STATE_ITEM_LIST;
      T_NAV_GROUP_bEnterDirectory(s.s_u16CurrentGroupID, 0xFFFF);
    } else {
      // The bulk operations and the paste wait with the lock released: they are not called under it.
      s.s_FuncPtr_MultiSelectDone(0);
      if (s.s_GroupMultiSelectMode == GROUP_MULTI_SELECT_DUPLICATE || s.s_GroupMultiSelectMode == GROUP_MULTI_SELECT_MOVE) {
        T_NAV_GROUP_vPasteSelectedItems(0);
      }
    }
    NAV_LOCK lock;
    s.s_FuncPtr_MultiSelectDone = nullptr;
    s.s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
  }
}

BOOLEAN optionsBarRight(void) {
  NAV_GROUP_STATE &s = st();
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  switch (s.s_GroupMgrMode) {
    case MODE_BROWSE: {
      const POINT anchor{static_cast<PIXEL>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, s.s_strLowSelectionBarText)) + 172,
                         453 - 3 * h};
      NAV_GROUP_vOpenOptionsMenu(anchor, T_GATEWAY_NAV_bGatewayFound());
      return click();
    }
    case MODE_EDIT_GROUP:
      T_NAV_GROUP_vSwitchToBrowseMode();
      NAV_GROUP_vEndEditBackups(FALSE);
      return click();
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE: {
      {
        NAV_LOCK lock;
        if (ROUTE *r = NAV_GROUP_pRoute(s.s_u16CurrentEditGroupID)) {
          ROUTE copy = *r;
          const U16 u16Index = s.s_u16CurrentEditGroupID & 0x7FF;
          T_NAV_bSaveRoute(u16Index, &copy, FALSE);
          NAV_bNoteRecordSave(NAV_FILE_ROUTE, u16Index);
        }
      }
      T_NAV_GROUP_vSwitchToBrowseMode();
      NAV_GROUP_vEndEditBackups(TRUE);
      return click();
    }
    case MODE_MULTI_SELECT:
      multiSelectDone();
      return click();
    case MODE_SEARCH:
      T_NAV_GROUP_vExitSearch(0);
      return click();
    case MODE_PASTE:
      T_NAV_GROUP_vPasteSelectedItems(0);
      return click();
    default: return TRUE;  // the settings windows' own modes
  }
}

BOOLEAN optionsBarCursor(CURSOR_POSITION eDir) {
  NAV_GROUP_STATE &s = st();
  switch (eDir) {
    case CURSOR_NORTH:
      setInputState(STATE_SORTBY_MENU);
      return click();
    case CURSOR_SOUTH:
      if (s.s_u16ShowItemsCount == 0) return refuse();
      {
        NAV_LOCK lock;
        if (s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) startReorderInstruction();
        s.s_u16HighlightIndex = 0;
        s.s_InputState = STATE_ITEM_LIST;
        T_NAV_GROUP_vComputeChartScale();
      }
      log_me("group manager: focus on the list");
      return click();
    case CURSOR_WEST:
      if (s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) return refuse();
      return goUp(FALSE);
    case CURSOR_EAST: return optionsBarRight();
    default: return TRUE;
  }
}

// Scroll the page by one item (first row +1 or -1).
void scrollBy(S32 nStep) {
  NAV_GROUP_STATE &s = st();
  s.s_u16FirstShowItemIndexInList = static_cast<U16>(s.s_u16FirstShowItemIndexInList + nStep);
  NAV_GROUP_vFillPage();
}

void searchStep(S32 nStep) {
  NAV_GROUP_STATE &s = st();
  if (s.s_GroupMgrMode != MODE_SEARCH || s.s_InputState != STATE_ITEM_LIST) return;
  S32 n = s.s_u16HighLightSearchResultListIndex + nStep;
  n = std::max<S32>(0, std::min<S32>(n, std::max<S32>(s.s_u16SearchResultListCount - 1, 0)));
  s.s_u16HighLightSearchResultListIndex = static_cast<U16>(n);
  T_NAV_GROUP_vGetRootPath();
}

BOOLEAN listUp(void) {
  NAV_GROUP_STATE &s = st();
  const BOOLEAN bReorder = s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE;
  if (bReorder) T_NAV_GROUP_vRouteEditChangeWaypointOrder(s.s_u16FirstShowItemIndexInList + s.s_u16HighlightIndex, TRUE);
  NAV_LOCK lock;
  if (s.s_u16HighlightIndex > 0 && s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX) {
    --s.s_u16HighlightIndex;
  } else if (s.s_u16FirstShowItemIndexInList > 0) {
    scrollBy(-1);
  } else {
    if (!bReorder) {
      s.s_u16HighlightIndex = 0xFFFF;
      s.s_InputState = STATE_OPTIONS_MENU;
    }
    return click();
  }
  T_NAV_GROUP_vComputeChartScale();
  searchStep(-1);
  return click();
}

BOOLEAN listDown(void) {
  NAV_GROUP_STATE &s = st();
  if (s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
    T_NAV_GROUP_vRouteEditChangeWaypointOrder(s.s_u16FirstShowItemIndexInList + s.s_u16HighlightIndex, FALSE);
  }
  NAV_LOCK lock;
  if (s.s_u16HighlightIndex + 1 < s.s_u16ShowItemsCount) {
    ++s.s_u16HighlightIndex;
  } else if (s.s_u16FirstShowItemIndexInList + s.s_u16ShowItemsCount < s.s_u16ListCount) {
    scrollBy(1);
  } else {
    return refuse();
  }
  T_NAV_GROUP_vComputeChartScale();
  searchStep(1);
  log_me("group manager: row %u of the page highlighted", static_cast<unsigned>(s.s_u16HighlightIndex));
  return click();
}

BOOLEAN editGroupRight(U16 v) {
  NAV_GROUP_STATE &s = st();
  if (NAV_GROUP_bIsGroupLink(v)) {
    NAV_LOCK lock;
    T_NAV_GROUP_vOpenDirectory(0);
    return click();
  }
  if (s.s_u16CurrentGroupID == s.s_u16CurrentEditGroupID) {
    const ARRAY_OF_STRING_PTRS *pQuestion = NAV_GROUP_bIsWaypointLink(v)   ? &kDeleteWaypoint
                                            : NAV_GROUP_bIsRouteLink(v)    ? &kDeleteRoute
                                            : NAV_GROUP_bIsOwnTrackLink(v) ? &kDeleteTrack
                                            : NAV_GROUP_bIsWendrixLink(v)  ? &kDeleteWendrix
                                                                : nullptr;
    if (pQuestion != nullptr) {
      s.s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vRemoveItemConfirm;
      T_NAV_CONF_vSetup(text(*pQuestion), T_NAV_GROUP_vNavConfYes, nullptr);
    }
    return click();
  }
  if ((NAV_GROUP_bIsWaypointLink(v) && !T_NAV_TWR_bIsLocalWaypoint(v)) || isMob(v)) return refuse();
  // The group may gain a converted copy rather than the row's item: the undo list keeps what it gained.
  NAV_GROUP_rBackups().s_u16LinkGainedByAdd = v;
  const BOOLEAN bAdded = T_NAV_GROUP_DATA_bAddLink(s.s_u16CurrentEditGroupID, v);
  if (bAdded) NAV_GROUP_vRecordGroupEditChange(NAV_GROUP_rBackups().s_u16LinkGainedByAdd);
  if (const char *pcKind = kindWord(v)) {
    char acItem[NAV_GROUP_PATH_CHARS + 1], acGroup[NAV_GROUP_PATH_CHARS + 1];
    NAV_GROUP_pcItemName(v, acItem, sizeof acItem);
    NAV_GROUP_pcItemName(s.s_u16CurrentEditGroupID, acGroup, sizeof acGroup);
    std::snprintf(s_acGroupNote, sizeof s_acGroupNote, "%s %s %s %s", pcKind, acItem,
                  text(bAdded ? kAddedToGroup : kAlreadyInGroup), acGroup);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acGroupNote, 2);
  }
  return click();
}

BOOLEAN editRouteRight(U16 v) {
  NAV_GROUP_STATE &s = st();
  if (NAV_GROUP_bIsGroupLink(v) || NAV_GROUP_bIsRouteLink(v)) {
    NAV_LOCK lock;
    T_NAV_GROUP_vOpenDirectory(0);
    return click();
  }
  if (s.s_u16CurrentGroupID == s.s_u16CurrentEditGroupID) {
    if (!NAV_GROUP_bIsWaypointLink(v)) return refuse();
    NAV_GROUP_vOpenRouteEditMenu(s.s_PtItemListRightClickMenu);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return refuse();
  }
  const ROUTE *r = NAV_GROUP_pRoute(s.s_u16CurrentEditGroupID);
  if (!NAV_GROUP_bIsWaypointLink(v) || isMob(v) || r == nullptr || r->nCount >= NAV_ROUTE_POINTS) return refuse();
  T_NAV_bStoreOldRoute(s.s_u16CurrentEditGroupID & 0x7FF);
  const U16 local = T_NAV_TWR_u16CopyLocal(v);
  const BOOLEAN bAdded = T_NAV_GROUP_DATA_bRouteAddLink(s.s_u16CurrentEditGroupID, local);
  char acWaypoint[NAV_GROUP_PATH_CHARS + 1], acRoute[NAV_GROUP_PATH_CHARS + 1];
  if (bAdded) {
    NAV_GROUP_pcItemName(local, acWaypoint, sizeof acWaypoint);
    NAV_GROUP_pcItemName(s.s_u16CurrentEditGroupID, acRoute, sizeof acRoute);
    std::snprintf(s_acRouteNote, sizeof s_acRouteNote, "%s %s %s %s", text(kWaypoint), acWaypoint, text(kAddedToRoute),
                  acRoute);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acRouteNote, 2);
    return click();
  }
  NAV_GROUP_pcItemName(v, acWaypoint, sizeof acWaypoint);
  std::snprintf(s_acRouteNote, sizeof s_acRouteNote, "%s %s %s ", text(kWaypoint), acWaypoint, text(kLastAdded));
  T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(s_acRouteNote, 2);
  return refuse();
}

// Whether the highlighted item (selected in this directory already or not) may toggle in the chosen bulk
// operation; the export-to-autopilot counters follow the toggle.
BOOLEAN multiSelectToggle(U16 v) {
  NAV_GROUP_STATE &s = st();
  const GROUP_MGR_MULTI_SELECT_MODE eMode = s.s_GroupMultiSelectMode;
  if (NAV_GROUP_bIsGroupLink(v) || NAV_GROUP_bIsRouteLink(v)) {
    if (eMode == GROUP_MULTI_SELECT_SETWAYPOINTICON || eMode == GROUP_MULTI_SELECT_EXPORT_TO_VANTREL) {
      NAV_LOCK lock;
      T_NAV_GROUP_vOpenDirectory(0);
      return click();
    }
    NAV_GROUP_vOpenMultiSelectItemMenu(v);
    return click();
  }
  if (NAV_GROUP_bIsWaypointLink(v) && !T_NAV_TWR_bIsLocalWaypoint(v)) return refuse();
  const BOOLEAN bMobRefused = eMode == GROUP_MULTI_SELECT_DUPLICATE || eMode == GROUP_MULTI_SELECT_MOVE ||
                              eMode == GROUP_MULTI_SELECT_SHARE || eMode == GROUP_MULTI_SELECT_LOCK ||
                              eMode == GROUP_MULTI_SELECT_SHOW || eMode == GROUP_MULTI_SELECT_HIDE ||
                              eMode == GROUP_MULTI_SELECT_SETWAYPOINTICON;
  if (isMob(v) && bMobRefused) return refuse();
  if (eMode == GROUP_MULTI_SELECT_SETWAYPOINTICON && (NAV_GROUP_bIsOwnTrackLink(v) || NAV_GROUP_bIsWendrixLink(v))) return refuse();
  if ((eMode == GROUP_MULTI_SELECT_SHARE || eMode == GROUP_MULTI_SELECT_LOCK) && NAV_GROUP_bIsWendrixLink(v)) return refuse();
  if (eMode == GROUP_MULTI_SELECT_EXPORT_TO_VANTREL) {
    if (!NAV_GROUP_bIsWaypointLink(v) && !NAV_GROUP_bIsWendrixLink(v)) return refuse();
    BOOLEAN bSelectedHere = FALSE;
    for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
      bSelectedHere = bSelectedHere || (s.s_u16SelectedIDs[i] == v && s.s_u16SelectedIDParents[i] == s.s_u16CurrentGroupID);
    }
    U16 &nCounter = NAV_GROUP_bIsWaypointLink(v) ? s.s_nWaypointsSelected : s.s_nWendrixsSelected;
    if (!bSelectedHere && nCounter >= 16) return refuse();
    nCounter = static_cast<U16>(bSelectedHere ? nCounter - 1 : nCounter + 1);
  }
  {
    NAV_LOCK lock;
    T_NAV_GROUP_vSelectItem(0);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  return redraw();
}

BOOLEAN listRight(void) {
  NAV_GROUP_STATE &s = st();
  const U16 v = highlighted();
  switch (s.s_GroupMgrMode) {
    case MODE_BROWSE:
      if (!NAV_GROUP_bIsGroupLink(v) && !NAV_GROUP_bIsRouteLink(v) && !NAV_GROUP_bIsOwnTrackLink(v) && !NAV_GROUP_bIsWendrixLink(v) && !NAV_GROUP_bIsWaypointLink(v)) return refuse();
      NAV_GROUP_vOpenItemMenu(v, s.s_PtItemListRightClickMenu);
      return click();
    case MODE_EDIT_GROUP: return editGroupRight(v);
    case MODE_EDIT_ROUTE: return editRouteRight(v);
    case MODE_MULTI_SELECT: return multiSelectToggle(v);
    case MODE_SEARCH:
      NAV_GROUP_vOpenSearchResultMenu(v, s.s_PtItemListRightClickMenu);
      return click();
    case MODE_PASTE:
      if (!NAV_GROUP_bIsGroupLink(v) && !NAV_GROUP_bIsRouteLink(v)) return refuse();
      // A group on the clipboard is no place to paste it into.
      if (NAV_GROUP_bIsGroupLink(v) && s.s_u16SelectedCount > 0 && s.s_u16SelectedIDs[0] == v) return refuse();
      {
        NAV_LOCK lock;
        T_NAV_GROUP_vOpenDirectory(0);
      }
      return click();
    case MODE_WAYPOINTSETTINGS:
      T_NAV_GROUP_vEditWaypointSettingsDiag();
      return redraw();
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      {
        NAV_LOCK lock;
        if (NAV_GROUP_pRoute(s.s_u16CurrentGroupID) != nullptr) {
          placeReorderedPoint();
          s.s_GroupMgrMode = MODE_EDIT_ROUTE;
        }
      }
      return click();
    default: return refuse();
  }
}

BOOLEAN listCursor(CURSOR_POSITION eDir) {
  NAV_GROUP_STATE &s = st();
  switch (eDir) {
    case CURSOR_NORTH: return listUp();
    case CURSOR_SOUTH: return listDown();
    case CURSOR_WEST:
      if (s.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE || s.s_GroupMgrMode == MODE_SEARCH) return refuse();
      return goUp(TRUE);
    case CURSOR_EAST: return listRight();
    default: return TRUE;
  }
}

}  // namespace

BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  NAV_GROUP_STATE &s = st();
  POPUP_ALARMWINDOW *pNote = s.s_pPopupAlarmWindow;
  if (pNote != nullptr && pNote->parent.bActive && pNote->pExitHandleFunc != nullptr) pNote->pExitHandleFunc();
  if (s.s_InputState == STATE_SLEEP) return FALSE;
  POPUP_WINDOW *pPopup = s.s_pPopupWindow;
  if (pPopup != nullptr && pPopup->bActive && pPopup->pKeyHandleFunc != nullptr) {
    const BOOLEAN bTaken = pPopup->pKeyHandleFunc(pPopup, pMsg);
    if (bTaken) L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return bTaken;
  }
  switch (pMsg->key) {
    case KEY_BIT_EXIT: return exitKey();
    case KEY_BIT_ZOOM_IN: return zoomKey(-1);
    case KEY_BIT_ZOOM_OUT: return zoomKey(1);
    case KEY_BIT_MARK: return markKey();
    case KEY_BIT_GOTO: return gotoKey();
    case KEY_BIT_CURSOR: break;
    default: return refuse();
  }
  switch (s.s_InputState) {
    case STATE_SORTBY_MENU: return sortBarCursor(pMsg->cursor);
    case STATE_OPTIONS_MENU: return optionsBarCursor(pMsg->cursor);
    default: return listCursor(pMsg->cursor);
  }
}

void T_NAV_GROUP_vSwitchToBrowseMode(void) {
  NAV_GROUP_STATE &s = st();
  // The default group's path, root first, names added while it stays within 127 characters.
  static U16 s_au16Chain[NAV_WAYPOINT_SLOTS];
  char acPath[128] = "";
  {
    NAV_LOCK lock;
    U32 n = 0;
    for (U16 v = T_NAV_GROUP_DATA_nGetDefaultGroup(); n < NAV_WAYPOINT_SLOTS;) {
      const GROUP_HEADER *p = NAV_GROUP_pGroup(v);
      if (p == nullptr) break;
      s_au16Chain[n++] = v;
      if (p->u16ParentIndex == 0xFFFF) break;
      v = p->u16ParentIndex;
    }
    size_t szUsed = 0;
    for (U32 i = n; i-- > 0;) {
      char acName[NAV_GROUP_PATH_CHARS + 1];
      NAV_GROUP_pcItemName(s_au16Chain[i], acName, sizeof acName);
      const size_t szName = std::strlen(acName) + (szUsed > 0 ? 1 : 0);
      if (szUsed + szName > 127) break;
      std::snprintf(acPath + szUsed, sizeof acPath - szUsed, "%s%s", szUsed > 0 ? "/" : "", acName);
      szUsed += szName;
    }
    // The view task draws the texts under the data lock.
    std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s: %s", text(kDefaultGroup), acPath);
    std::snprintf(s.s_strHighSelectionBarText, sizeof s.s_strHighSelectionBarText, "%s",
                  text(NAV_GROUP_bIsGroupLink(s.s_u16CurrentGroupID) ? kSortBy : kReverse));
    std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s", text(kOptions));
    s.s_GroupMgrMode = MODE_BROWSE;
  }
  T_NAV_vActivateUpdateHideStatus();
}
