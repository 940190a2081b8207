// What the older navigation dialogs share inside the data manager: the open state, the picker record, the two
// list buffers, and opening and closing. Callers hold RES_NAV_EDIT unless a function says otherwise.
#pragma once
#include "navdata/lists/nav_sorted_lists.h"
#include "navmgr/nav_edit.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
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
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "nav/u_nav.h"
#include "settings/language.h"

typedef enum : U32 {
  NAV_LAKELIST_SORT_BY_A_F = 0,
  NAV_LAKELIST_SORT_BY_G_L = 1,
  NAV_LAKELIST_SORT_BY_M_R = 2,
  NAV_LAKELIST_SORT_BY_S_Z = 3,
  NAV_LAKELIST_SORT_BY_HI_DEF = 4,
  NAV_LAKELIST_SORT_BY_SIZEOFLIST = 5,
} NAV_LAKELIST_SORT_ORDER;

typedef void NAV_SELECT_CALLBACK(U16 u16Link);

// The waypoint and lake-list picker (state 5).
typedef struct {
  S32 nPosition;  // -1: the sort row above the list
  S32 nTop;
  U16 *au16SortedIndexes;
  U32 nCount;
  NAV_WPT_SORT_ORDER eSortBy;
  NAV_LAKELIST_SORT_ORDER eSortByLakeList;
  NAV_FORMAT_ENUM ePosFormat;
  U32 nLang;
  NAV_SELECT_CALLBACK *pSelect;
  const ARRAY_OF_STRING_PTRS *pConfirmation;
} NAV_WPT_SEL;

constexpr U32 NAV_EDIT_SORTED_LINKS = 12000;
constexpr U32 NAV_EDIT_RESERVED_WORDS = 24001;
constexpr MBOX NAV_EDIT_KEY_OWNER = M_NAV;

struct NAV_EDIT_SHARED {
  NAV_EDIT_STATE eState = NAV_EDIT_NONE;
  const ARRAY_OF_STRING_PTRS *pTitle = nullptr;
  BOOLEAN bLakeListMode = FALSE;
  NAV_WPT_SEL WptSel{};
};

NAV_EDIT_SHARED &NAV_EDIT_rShared(void);
// The shared list buffers: 12,000 item links and 24,001 words.
U16 *NAV_EDIT_pu16SortedIndexes(void);
U32 *NAV_EDIT_pu32ReservedBuffer(void);

// Sets the state and title, registers the navigation task's keys and the dialog layer (pfnDraw: the layer's
// draw function). Registration results are ignored: the dialog is open either way.
void NAV_EDIT_vOpen(NAV_EDIT_STATE eState, const ARRAY_OF_STRING_PTRS *pTitle, DRAW_FUNCTION *pfnDraw);
// Closes the open dialog: keys and layer are released once, however often it is called.
void NAV_EDIT_vClose(void);

// The lakes of the open lake chart whose name fits the order, sorted by name; at most 12,000.
void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U32 *pnCount, U16 *pu16Lakes);
