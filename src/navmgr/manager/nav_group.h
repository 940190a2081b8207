// The group manager: the full-screen window in which the stored groups, waypoints, routes, tracks and recorded
// paths are browsed. It runs inside the navigation task; the view task draws it through layer 276.
#pragma once
#include <string>
#include <utility>

#include "corvan/types.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "draw/bitmap.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"

enum GROUP_MGR_INPUT_STATE : U32 {
  STATE_SLEEP = 0,
  STATE_ITEM_LIST = 1,
  STATE_OPTIONS_MENU = 2,
  STATE_SORTBY_MENU = 3,
};

enum GROUP_MGR_MODE : U32 {
  MODE_INVALID = 0,
  MODE_BROWSE = 1,
  MODE_EDIT_GROUP = 2,
  MODE_EDIT_ROUTE = 3,
  MODE_MULTI_SELECT = 4,
  MODE_SEARCH = 5,
  MODE_PASTE = 6,
  MODE_WAYPOINTSETTINGS = 7,
  MODE_REORDER_WAYPOINT_IN_ROUTE = 8,
  MODE_WENDRIX_SETTINGS = 9,
};

enum GROUP_MGR_MULTI_SELECT_MODE : U32 {
  GROUP_MULTI_SELECT_INVALID = 0,
  GROUP_MULTI_SELECT_DELETE = 1,
  GROUP_MULTI_SELECT_EXPORT = 2,
  GROUP_MULTI_SELECT_DUPLICATE = 3,
  GROUP_MULTI_SELECT_MOVE = 4,
  GROUP_MULTI_SELECT_SHARE = 5,
  GROUP_MULTI_SELECT_LOCK = 6,
  GROUP_MULTI_SELECT_SHOW = 7,
  GROUP_MULTI_SELECT_HIDE = 8,
  GROUP_MULTI_SELECT_SETWAYPOINTICON = 9,
  GROUP_MULTI_SELECT_EXPORT_TO_VANTREL = 10,
};

enum SORTBY_ORDER : S32 {
  SORTBY_ATOZ = 0,
  SORTBY_ZTOA = 1,
  SORTBY_NEWEST = 2,
  SORTBY_OLDEST = 3,
  SORTBY_DISTANCE = 4,
  SORTBY_ICON = 5,
};

enum : U32 {
  NAV_GROUP_LIST_MAX = 3150,
  NAV_GROUP_PAGE_MAX = 32,
  NAV_GROUP_PATH_NAMES = 16,
  NAV_GROUP_PATH_CHARS = 20,
};

struct POPUP_WINDOW;
typedef void POPUP_DRAW_FUNCTION(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
typedef BOOLEAN POPUP_KEY_FUNCTION(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pMsg);
typedef void POPUP_DESTROY_FUNCTION(POPUP_WINDOW *pPopup);

// The head of every popup record over the list.
struct POPUP_WINDOW {
  const ARRAY_OF_STRING_PTRS *strTitle;
  BOOLEAN bActive;
  POINT ptAnchor;
  S32 nWidth, nHeight;
  const ARRAY_OF_STRING_PTRS *ppStrFooter;
  POPUP_DRAW_FUNCTION *pDrawFunc;
  POPUP_KEY_FUNCTION *pKeyHandleFunc;
  POPUP_DESTROY_FUNCTION *pDestoryFunc;
  void *pData;
};

// The timed note.
struct POPUP_ALARMWINDOW {
  POPUP_WINDOW parent;
  const char *pStrMessage;
  U32 nUINoteCountdown;
  BOOLEAN (*pExitHandleFunc)(void);
};

typedef void NAV_GROUP_STEP(void);
typedef void NAV_GROUP_ACTION(U32 u32Ignored);

// The manager's state: one record, shared by the manager's modules.
struct NAV_GROUP_STATE {
  NAV_GROUP_STATE();
  GROUP_MGR_INPUT_STATE s_InputState = STATE_SLEEP;
  GROUP_MGR_MODE s_GroupMgrMode = MODE_INVALID;
  GROUP_MGR_MULTI_SELECT_MODE s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
  NAV_GROUP_ACTION *s_FuncPtr_MultiSelectDone = nullptr;
  NAV_GROUP_STEP *s_FuncPtr_NavConf_Yes = nullptr;
  NAV_GROUP_STEP *s_FuncPtr_NavConf_No = nullptr;
  U16 s_u16CurrentGroupID = 0xFFFF;
  U16 s_u16ParentGroupID = 0xFFFF;
  U16 s_u16CurrentEditGroupID = 0xFFFF;
  char s_strGroupPath[NAV_GROUP_PATH_NAMES][NAV_GROUP_PATH_CHARS] = {};
  U16 s_u16CurrentGroupPathDepth = 0;
  U16 s_u16ListIDs[NAV_GROUP_LIST_MAX];
  U16 s_u16ListCount = 0;
  U16 s_u16CurrentParentID[NAV_GROUP_LIST_MAX];
  U16 s_u16CurrentGrandParentID[NAV_GROUP_LIST_MAX];
  U16 s_u16MaxShowItems = 10;
  U16 s_u16FirstShowItemIndexInList = 0;
  U16 s_u16ShowItemIDs[NAV_GROUP_PAGE_MAX];
  U16 s_u16ShowItemsCount = 0;
  U16 s_u16ShowCurrentParentID[NAV_GROUP_LIST_MAX];
  U16 s_u16HighlightIndex = 0xFFFF;
  U16 s_u16NewMarkedWpUid = 0xFFFF;
  char s_strHighSelectionBarText[64] = {};
  char s_strLowSelectionBarText[64] = {};
  char s_strInstructionText[256] = {};
  SORTBY_ORDER s_SortByOrder = SORTBY_ATOZ;
  S16 s_s16SortByMenuSelection = 0;
  U16 s_u16SelectedIDs[NAV_GROUP_LIST_MAX];
  U16 s_u16SelectedIDParents[NAV_GROUP_LIST_MAX];
  U16 s_u16SelectedIDGrandparents[NAV_GROUP_LIST_MAX];
  U16 s_u16SelectedCount = 0;
  BOOLEAN s_bCutSelectedItems = FALSE;  // the clipboard's entries are moved (TRUE) or duplicated
  BOOLEAN s_bSelectedWaypointInRoute[50] = {};
  U16 s_nWaypointsSelected = 0, s_nWendrixsSelected = 0;
  U16 s_u16ShowGroupListIDs[NAV_GROUP_LIST_MAX];
  U16 s_u16ShowGroupListCount = 0;
  U16 s_u16ItemsToDisplayOnChart[NAV_GROUP_LIST_MAX + 1];
  POINT positionChartCenter = {0, 0};
  POINT s_PtItemListRightClickMenu = {0, 0};
  U16 s_u16SearchResultListCount = 0;
  U16 s_u16HighLightSearchResultListIndex = 0;
  POPUP_WINDOW *volatile s_pPopupWindow = nullptr;
  POPUP_ALARMWINDOW *volatile s_pPopupAlarmWindow = nullptr;
  U32 s_u32NavTimerCount = 0;
  BOOLEAN s_bNoteFirstTick = FALSE;
  // Link changes of the group edit, oldest first: an addition as the link, a removal with bit 31 set.
  U32 s_GroupEditUndoList[NAV_GROUP_LIST_MAX];
  U32 s_u32GroupEditUndoListCount = 0;
};

NAV_GROUP_STATE &NAV_GROUP_rState(void);
// Tests: everything back to the state at start-up.
void NAV_GROUP_vResetState(void);
// Tests: the note shown (text and countdown; empty when none), closed.
std::pair<std::string, U32> NAV_GROUP_TakeNote(void);

// Opening, drawing, closing and the small queries.
void T_NAV_GROUP_vSetup(void);
void T_NAV_GROUP_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// The note and the popup window over the bitmap; the caller holds the data lock (NAV_LOCK).
void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_NAV_GROUP_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
void T_NAV_vHandleUpdateNAVUITimer(void);
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, U32 u32Countdown);
void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *pcText, U32 u32Countdown);
BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void);
void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
void T_NAV_GROUP_vExitMainWindow(void);
void T_NAV_GROUP_vReset(U32 u32Priority);
void T_NAV_GROUP_vShutdown(void);
void T_NAV_GROUP_vExitDialog(void);
BOOLEAN T_NAV_GROUP_vWindowExist(void);
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);
void T_NAV_GROUP_vSetCurrentHighlight(U16 link);
void T_NAV_GROUP_vNavConfYes(void);
void T_NAV_GROUP_vNavConfNo(void);

// Directory, listing and selection.
BOOLEAN T_NAV_GROUP_bEnterDirectory(U16 dir, U16 child);
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 group, U16 child);
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 route, U16 child);
void T_NAV_GROUP_vOpenDirectory(U32 u32Ignored);
void T_NAV_GROUP_vGenerateGroupPath(U16 group);
void T_NAV_GROUP_vGetRootPath(void);
void T_NAV_GROUP_vRefreshDirectory(void);
void T_NAV_GROUP_vRefreshData(void);
void T_NAV_GROUP_vReturnToBrowseState(void);
void T_NAV_GROUP_vSelectItem(U32 u32Ignored);
BOOLEAN T_NAV_GROUP_bItemSelected(U16 item, U16 parent, U16 grandparent);
void T_NAV_GROUP_vShowGroupList(U16 group);
BOOLEAN T_NAV_GROUP_bIsValidAllParentGroup(U16 u16GroupId);
// The page: rows from the first row on, copied from the list.
void NAV_GROUP_vFillPage(void);
// The parent of a group link by its header (0xFFFF when the slot is no group header).
U16 NAV_GROUP_u16ParentOf(U16 group);
// Kinds of links within the tables' ranges.
inline BOOLEAN NAV_GROUP_bIsGroupLink(U16 v) { return NAV_bIsGroupLink(v) && NAV_nGroupLinkSlot(v) < NAV_WAYPOINT_SLOTS; }
inline BOOLEAN NAV_GROUP_bIsWaypointLink(U16 v) { return (v & 0xC000) == 0 && (v & 0x0FFF) < NAV_WAYPOINT_SLOTS; }
inline BOOLEAN NAV_GROUP_bIsRouteLink(U16 v) { return NAV_bIsRouteLink(v) && (v & 0x7FF) < NAV_ROUTES; }
inline BOOLEAN NAV_GROUP_bIsOwnTrackLink(U16 v) {
  return NAV_bIsLocalTrackLink(v, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (v & 0x3F) < NAV_TRACKS;
}
inline BOOLEAN NAV_GROUP_bIsWendrixLink(U16 v) { return NAV_bIsWendrixLink(v) && (v & 0x1FF) < NAV_WENDRIXS; }
// The records behind links, nullptr when the link is of another kind, out of range or its record is gone.
WAYPOINT *NAV_GROUP_pWaypoint(U16 link);
GROUP_HEADER *NAV_GROUP_pGroup(U16 link);
ROUTE *NAV_GROUP_pRoute(U16 link);
TRACK_HEADER *NAV_GROUP_pOwnTrack(U16 link);
WENDRIX_HEADER *NAV_GROUP_pWendrix(U16 link);
// A stored name read within its field and terminated.
void NAV_GROUP_vCopyName(char *pcOut, size_t szOut, const char *pcField, size_t szField);
// The name and kind word of an item link ("" when none); the result lives until the next call in this task.
const char *NAV_GROUP_pcItemName(U16 link, char *pcOut, size_t szOut);

// Sorting and distances.
void T_NAV_GROUP_vSortByOrder(SORTBY_ORDER eOrder);
void T_NAV_GROUP_vShowItemListSortByOrder(void);
void T_NAV_GROUP_vCalDistance(POINT ptWaypointMM, float *pfDistance);
void T_NAV_GROUP_vCalGroupDistance(U16 indexGroup, float *pfDistance);
const char *NAV_GROUP_pcSortLabel(S32 s32Order);

// Drawing.
void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_NAV_GROUP_vComputeChartScale(void);
void T_NAV_GROUP_vComputeCenterPosition(POINT *pCentre, POINT *pMin, POINT *pMax);
void T_NAV_GROUP_vDrawItemInfo(BITMAP *pBitmap, const POINT *pptAnchor, U32 nWidth, U32 nHeight);
const char *T_NAV_GROUP_sGetCreateTimeText(U32 u32DateTime);
// Height of the manager's small font.
U32 NAV_GROUP_u32FontHeight(void);

// Keys.
void T_NAV_GROUP_vSwitchToBrowseMode(void);
