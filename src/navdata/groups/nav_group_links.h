// Membership links: items into and out of groups, points into and out of routes, with the live, same-content
// and loop checks.
#pragma once
#include "navdata/records/nav_records.h"

constexpr U32 NAV_GROUP_BODY_TABLE = 750;

// The loop check of one chain walk: the bodies met so far.
typedef enum { NAV_BODY_OK = 0, NAV_BODY_REFUSED = 1, NAV_BODY_FULL = 2 } NAV_BODY_CHECK;
// Starts a walk at its first body (count 1).
void NAV_GROUP_vSeedBodyCheck(U16 u16FirstBody);
// Records the next body: OK, REFUSED (end of chain is OK; not a body, or met before: a loop) or FULL (the table
// has no room; the chain is not cut).
NAV_BODY_CHECK NAV_GROUP_eCheckBody(NAV_DATA_SPACE *pData, U16 groupBody);
BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 groupBody);

BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 nItemUid);
BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 indexGroup, U16 nUidLinkToAdd);
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd);
// Entries already present become 0xFFFF.
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16 *pLinksToAdd, U32 nLinksToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove);
BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove);
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32 *pIndex,
                                             U16 *pLastIndex);
