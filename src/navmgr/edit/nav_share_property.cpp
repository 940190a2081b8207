#include "navmgr/edit/nav_share_property.h"

#include "navdata/groups/nav_group_tree.h"
#include "navmgr/manager/nav_group.h"

void T_NAV_GROUP_vOperateShareProperty(BOOLEAN *pbDisabled, U8 *pu8Shared) {
  const U16 dir = NAV_GROUP_rState().s_u16CurrentGroupID;
  if (pu8Shared != nullptr) {
    if (NAV_GROUP_bIsGroupLink(dir)) {
      if (const GROUP_HEADER *g = NAV_GROUP_pGroup(dir)) *pu8Shared = g->bWpNotShared ? 0 : 1;
    } else if (NAV_GROUP_bIsRouteLink(dir)) {
      if (const ROUTE *r = NAV_GROUP_pRoute(dir)) *pu8Shared = r->bRtNotShared ? 0 : 1;
    } else {
      *pu8Shared = 1;
    }
  }
  if (pbDisabled != nullptr) *pbDisabled = dir == T_NAV_GROUP_DATA_nGetRootGroup() ? FALSE : TRUE;
}
