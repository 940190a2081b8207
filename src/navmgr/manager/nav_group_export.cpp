// Exports of the multi-select selection. The card export hands the card task its own copy of the chosen links,
// made before the export command is sent, so a later selection cannot change what is exported.
#include "navmgr/manager/nav_group_export.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "accessory/gateway.h"
#include "accessory/gateway_nav_bulk.h"
#include "autopilot/vantrel_request.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS kOverwriteVantrel = SAME22("Overwrite current data on Vantrel with selected data?");
const ARRAY_OF_STRING_PTRS kNewWaypointIcon = SAME22("New Waypoint Icon");
const ARRAY_OF_STRING_PTRS kIconCategory = SAME22("Icon Category");
const ARRAY_OF_STRING_PTRS kIcon = SAME22("Icon");
const ARRAY_OF_STRING_PTRS kSave = SAME22("Save");

constexpr U8 MOB_ICON = 30;
constexpr U32 kExportMax = 3000;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

// The export selection the card task takes once (at most 3000 links).
std::mutex s_exportLock;
std::vector<U16> s_aExportSelection;

WAYPOINT_ICON s_WaypointIcon;
char s_acCategory[2], s_acIcon[2];
EDIT_FIELD s_aIconFields[4];
POPUP_EDIT_WINDOW s_IconWindow;

void backToBrowse(void) {
  NAV_GROUP_STATE &s = st();
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_u16SelectedCount = 0;
  s.s_u16HighlightIndex = 0;
  s.s_InputState = STATE_ITEM_LIST;
  NAV_LOCK lock;
  T_NAV_GROUP_bEnterDirectory(s.s_u16CurrentGroupID, 0xFFFF);
}

// A link that names a recorded path: its index, else -1.
S32 wendrixIndexOf(U16 v) { return (v & 0xCE00) == 0x4C00 && (v & 0x1FF) < NAV_WENDRIXS ? (v & 0x3F) : -1; }

}  // namespace

void T_NAV_GROUP_vExportSelectedItems(U32) {
  T_NAV_CONF_vSetup(text(Export_All_Nav_Data), T_NAV_GROUP_vDoExportSelectedItems,
                    T_NAV_GROUP_vCancelExportSelectedItems);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vDoExportSelectedItems(void) {
  NAV_GROUP_STATE &s = st();
  const U32 nCount = std::min<U32>(std::min<U32>(s.s_u16SelectedCount, NAV_GROUP_LIST_MAX), kExportMax);
  NAV_GROUP_vSetExportSelection(std::vector<U16>(s.s_u16SelectedIDs, s.s_u16SelectedIDs + nCount));
  T_NAV_vExportSelectNavData();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  backToBrowse();
}

void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  std::vector<U16> links;
  {
    std::lock_guard<std::mutex> guard(s_exportLock);
    links.swap(s_aExportSelection);
  }
  const size_t nCount = std::min<size_t>(links.size(), kExportMax);
  pSelection->SelectedExportCount = static_cast<U16>(nCount);
  std::copy(links.begin(), links.begin() + static_cast<long>(nCount), pSelection->SelectedExportIDs);
}

void NAV_GROUP_vSetExportSelection(const std::vector<U16> &links) {
  std::lock_guard<std::mutex> guard(s_exportLock);
  s_aExportSelection.assign(links.begin(), links.begin() + static_cast<long>(std::min<size_t>(links.size(), kExportMax)));
}

void T_NAV_GROUP_vExportSelectedItemsToVantrel(U32) {
  T_NAV_CONF_vSetup(text(kOverwriteVantrel), T_NAV_GROUP_vDoExportSelectedItemsToVantrel,
                    T_NAV_GROUP_vCancelExportSelectedItemsToVantrel);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vDoExportSelectedItemsToVantrel(void) {
  NAV_GROUP_STATE &s = st();
  const U32 nSelected = std::min<U32>(s.s_u16SelectedCount, NAV_GROUP_LIST_MAX);
  const U32 nBytes = std::max<U32>(nSelected, 1) * sizeof(U16);
  auto *pu16Waypoints = static_cast<U16 *>(H_MEMORY_pvMalloc(nBytes));
  auto *pu16Wendrixs = static_cast<U16 *>(H_MEMORY_pvMalloc(nBytes));
  U16 nWaypoints = 0, nWendrixs = 0;
  U32 i = 0;
  if (pu16Waypoints != nullptr && pu16Wendrixs != nullptr) {
    for (; i < nSelected; ++i) {
      const U16 v = s.s_u16SelectedIDs[i];
      if (NAV_GROUP_bIsWaypointLink(v)) {
        pu16Waypoints[nWaypoints++] = v;
      } else if (const S32 nIndex = wendrixIndexOf(v); nIndex >= 0) {
        pu16Wendrixs[nWendrixs++] = static_cast<U16>(nIndex);
      } else {
        break;
      }
    }
  }
  // An entry of another kind ends the walk: what is left must not be reported as sent.
  const bool bMatch = pu16Waypoints != nullptr && pu16Wendrixs != nullptr && i == nSelected &&
                      nWaypoints == s.s_nWaypointsSelected && nWendrixs == s.s_nWendrixsSelected;
  if (bMatch) {
    U_VANTREL_vExportToVantrel(nWaypoints, pu16Waypoints, nWendrixs, pu16Wendrixs);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else {
    log_me("Selection List doesn't match the counters");
    H_MEMORY_vFree(pu16Waypoints);
    H_MEMORY_vFree(pu16Wendrixs);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  backToBrowse();
}

void T_NAV_GROUP_vSetWaypointIconForSelectedItems(U32) {
  s_acCategory[0] = 0;
  s_acIcon[0] = 0;
  s_WaypointIcon.u8WaypointIconUsed = static_cast<U8>(ICONCATEGORY_DEFAULT_ARRAY[0]);
  s_aIconFields[0] = {&kIconCategory, 0, EDIT_TYPE_STRING_LIST, 1, s_acCategory, "L", 0, FALSE,
                      T_NAV_GROUP_vEditIconCategoryChange, s_StringListIconCategory, ICONCATEGORY_COUNT, FALSE};
  s_aIconFields[1] = {&kIcon, -1, EDIT_TYPE_ICON_ARRAY, 1, s_acIcon, "A", 0, FALSE, nullptr,
                      ICONCATEGORY_DEFAULT_ARRAY, 72, FALSE};
  s_aIconFields[2] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  s_aIconFields[3] = EDIT_FIELD{};
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  NAV_EDITWIN_vOpenEditor(&s_IconWindow, {&kNewWaypointIcon, 4 * (h + 15), s_aIconFields, nullptr,
                                          T_NAV_GROUP_bEditWindowHandleKeys, nullptr, T_NAV_GROUP_vUpdateEditWaypointIcon,
                                          T_NAV_GROUP_vSaveWaypointIconForMultiSelect, &s_WaypointIcon, 0xFFFF, FALSE});
  s_IconWindow.pCancelFunc = T_NAV_GROUP_vCancelWaypointIconForMultiSelect;
}

void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U16) {
  const U8 u8Icon = *static_cast<const U8 *>(pData);
  NAV_GROUP_STATE &s = st();
  {
    NAV_LOCK lock;
    for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
      const U16 v = s.s_u16SelectedIDs[i];
      const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
      if (w == nullptr || w->u8Icon == MOB_ICON) continue;
      WAYPOINT copy = *w;
      copy.u8Icon = u8Icon;
      if (!T_GATEWAY_bLocalSupportGroupNavData() && !copy.bWpNotShared) U_RAVENDOR_u16SendWayPointEdit(v, &copy);
      T_NAV_vSaveWaypoint(v, &copy, FALSE, FALSE);
    }
  }
  backToBrowse();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

POPUP_EDIT_WINDOW &NAV_GROUP_rMultiSelectIconWindow(void) { return s_IconWindow; }
