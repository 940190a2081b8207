// The group manager's sort orders and the distances of items from the boat.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navmgr/manager/nav_group.h"
#include "settings/language.h"

namespace {

constexpr float kNoPointDistance = 40075004.0f;
constexpr U32 kMaxGroups = NAV_WAYPOINT_SLOTS;

// One sort record; the name is copied within its field so an unterminated stored name never runs on.
struct CMP_DATA {
  union {
    const char *pBuff;
    U8 u8Buff;
    U32 u32Buff;
    float fBuff;
  } puff;
  U16 u16ListIDs;
};

CMP_DATA s_CmpDataList[NAV_GROUP_LIST_MAX];
char s_acNames[NAV_GROUP_LIST_MAX][NAV_GROUP_PATH_CHARS + 1];

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }

const CMP_DATA &rec(const void *p) { return *static_cast<const CMP_DATA *>(p); }

int cmpA2Z(const void *x, const void *y) { return std::strcmp(rec(x).puff.pBuff, rec(y).puff.pBuff) <= 0 ? -1 : 1; }

int lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

int cmpZ2A(const void *x, const void *y) {
  const auto *a = reinterpret_cast<const unsigned char *>(rec(x).puff.pBuff);
  const auto *b = reinterpret_cast<const unsigned char *>(rec(y).puff.pBuff);
  while (*a != 0 && *a == *b) ++a, ++b;
  int d;
  if (*a != *b && lowerAscii(*a) == lowerAscii(*b)) {
    d = *a - *b;
  } else {
    d = lowerAscii(*a) - lowerAscii(*b);
  }
  return d > 0 ? -1 : 1;
}

int cmpNewest(const void *x, const void *y) {
  const U32 a = rec(x).puff.u32Buff, b = rec(y).puff.u32Buff;
  return a == b ? 0 : (a < b ? 1 : -1);
}
int cmpOldest(const void *x, const void *y) {
  const U32 a = rec(x).puff.u32Buff, b = rec(y).puff.u32Buff;
  return a == b ? 0 : (a > b ? 1 : -1);
}
int cmpDistance(const void *x, const void *y) {
  const float a = rec(x).puff.fBuff, b = rec(y).puff.fBuff;
  return a == b ? 0 : (a > b ? 1 : -1);
}
int cmpIcon(const void *x, const void *y) {
  const U32 a = rec(x).puff.u32Buff, b = rec(y).puff.u32Buff;
  return a == b ? 0 : (a < b ? 1 : -1);
}

U32 iconKey(U16 v) {
  if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) return w->u8Icon;
  if (NAV_GROUP_pGroup(v) != nullptr) return 200;
  if (NAV_GROUP_pRoute(v) != nullptr) return 201;
  if (NAV_GROUP_pOwnTrack(v) != nullptr) return 202;
  if (NAV_GROUP_pWendrix(v) != nullptr) return 203;
  return 0;
}

U32 dateKey(U16 v) {
  if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) return w->u32DateTime;
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) return g->u32DateTime;
  if (const ROUTE *r = NAV_GROUP_pRoute(v)) return r->u32DateTime;
  if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) return t->u32DateTime;
  if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) return p->u32DateTime;
  return 0;
}

float waypointDistance(U16 v) {
  POINT pt{0, 0};
  T_NAV_vCopyWaypointPoint(v, &pt);
  float f = 0.0f;
  T_NAV_GROUP_vCalDistance(pt, &f);
  return f;
}

float distanceKey(U16 v) {
  if (NAV_GROUP_pWaypoint(v) != nullptr) return waypointDistance(v);
  if (NAV_GROUP_pGroup(v) != nullptr) {
    float f = 0.0f;
    T_NAV_GROUP_vCalGroupDistance(v, &f);
    return f;
  }
  if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
    float fMin = kNoPointDistance;
    for (U32 i = 0; i < r->nCount && i < NAV_ROUTE_POINTS; ++i) {
      if (NAV_GROUP_pWaypoint(r->anWaypoint[i]) != nullptr) fMin = std::min(fMin, waypointDistance(r->anWaypoint[i]));
    }
    return fMin;
  }
  if (NAV_GROUP_pWendrix(v) != nullptr) {
    const U32 nIndex = v & 0x3F;
    T_NAV_vSetWendrixClosest(nIndex);
    const WENDRIX *p = T_NAV_pGetWendrix(nIndex);
    const U32 nPoint = p->tHeader.u32ClosestTP;
    float f = 0.0f;
    if (nPoint < NAV_WENDRIX_POINTS && nPoint < p->tHeader.nCount) T_NAV_GROUP_vCalDistance(p->aTrackPoints[nPoint], &f);
    return f;
  }
  return 0.0f;
}

// Groups entered by the running group distance: each is counted once, so a group inside itself ends.
U16 s_au16DistanceGroups[kMaxGroups];
U32 s_nDistanceGroups = 0;

float groupDistance(U16 group) {
  if (std::find(s_au16DistanceGroups, s_au16DistanceGroups + s_nDistanceGroups, group) !=
      s_au16DistanceGroups + s_nDistanceGroups) {
    return 0.0f;
  }
  if (s_nDistanceGroups < kMaxGroups) s_au16DistanceGroups[s_nDistanceGroups++] = group;
  float fMax = 0.0f;
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(group);
  U16 body = pHeader->u16FirstBodyIndex;
  for (U32 n = 0; body != 0xFFFF && n < kMaxGroups; ++n) {
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    for (U16 v : pBody->tBody.u16Item) {
      if (NAV_GROUP_pWaypoint(v) != nullptr) {
        fMax = std::max(fMax, waypointDistance(v));
      } else if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
        for (U32 i = 0; i < r->nCount && i < NAV_ROUTE_POINTS; ++i) {
          if (NAV_GROUP_pWaypoint(r->anWaypoint[i]) != nullptr) fMax = std::max(fMax, waypointDistance(r->anWaypoint[i]));
        }
      } else if (NAV_GROUP_pGroup(v) != nullptr) {
        fMax = std::max(fMax, groupDistance(v));
      }
    }
    if (pBody->tBody.u16NextIndex == body) break;
    body = pBody->tBody.u16NextIndex;
  }
  return fMax;
}

const char *nameKey(U32 i, U16 v) {
  NAV_GROUP_pcItemName(v, s_acNames[i], sizeof s_acNames[i]);
  return s_acNames[i];
}

}  // namespace

void T_NAV_GROUP_vCalDistance(POINT ptWaypointMM, float *pfDistance) {
  S32 x = 0, y = 0;
  POINT boat{0, 0};
  if (H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr) && H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr)) {
    boat = POINT{x, y};
  }
  DOUBLE course = 0.0, dNm = 0.0;
  POSITION from{}, to{};
  nv_RouteAngle(&boat, &ptWaypointMM, &course);
  nv_MeterToDegr(&boat, &from);
  nv_MeterToDegr(&ptWaypointMM, &to);
  nv_CalcDistance(&from, &to, course, &dNm);
  U32 u32Unit = 3;
  H_DATABASE_bFetchU32(FCID("SUDS"), &u32Unit, nullptr, nullptr);
  if (u32Unit == U_KM) {
    dNm *= 1.852;
  } else if (u32Unit == U_STAT_MILES) {
    dNm = dNm * 1.852 / 1.609;
  }
  *pfDistance = static_cast<float>(dNm);
}

void T_NAV_GROUP_vCalGroupDistance(U16 indexGroup, float *pfDistance) {
  if (NAV_GROUP_pGroup(indexGroup) == nullptr) return;
  s_nDistanceGroups = 0;
  *pfDistance = groupDistance(indexGroup);
}

void T_NAV_GROUP_vSortByOrder(SORTBY_ORDER eOrder) {
  NAV_GROUP_STATE &s = st();
  const U32 n = s.s_u16ListCount;
  for (U32 i = 0; i < n; ++i) {
    const U16 v = s.s_u16ListIDs[i];
    CMP_DATA &r = s_CmpDataList[i];
    r.u16ListIDs = v;
    switch (eOrder) {
      case SORTBY_NEWEST:
      case SORTBY_OLDEST: r.puff.u32Buff = dateKey(v); break;
      case SORTBY_DISTANCE: r.puff.fBuff = distanceKey(v); break;
      case SORTBY_ICON: r.puff.u32Buff = iconKey(v); break;
      default: r.puff.pBuff = nameKey(i, v); break;
    }
  }
  int (*pfnCmp)(const void *, const void *) = cmpA2Z;
  switch (eOrder) {
    case SORTBY_ZTOA: pfnCmp = cmpZ2A; break;
    case SORTBY_NEWEST: pfnCmp = cmpNewest; break;
    case SORTBY_OLDEST: pfnCmp = cmpOldest; break;
    case SORTBY_DISTANCE: pfnCmp = cmpDistance; break;
    case SORTBY_ICON: pfnCmp = cmpIcon; break;
    default: break;
  }
  std::qsort(s_CmpDataList, n, sizeof(CMP_DATA), pfnCmp);
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  U32 nOut = 0;
  for (U32 i = 0; i < n; ++i) {
    const U16 v = s_CmpDataList[i].u16ListIDs;
    if (v == u16Root || (NAV_bIsGroupLink(u16Root) && v == (u16Root & 0x3FFF))) continue;
    s.s_u16ListIDs[nOut++] = v;
  }
  for (U32 i = nOut; i < n; ++i) s.s_u16ListIDs[i] = 0xFFFF;
  s.s_u16ListCount = static_cast<U16>(nOut);
  std::memset(s_CmpDataList, 0, sizeof s_CmpDataList);
  if (eOrder != SORTBY_ICON) return;
  // Names ascending within each run of one icon code.
  char acCurrent[NAV_GROUP_PATH_CHARS + 1], acOther[NAV_GROUP_PATH_CHARS + 1];
  for (U32 i = 0; i < nOut; ++i) {
    const U32 u32Icon = iconKey(s.s_u16ListIDs[i]);
    NAV_GROUP_pcItemName(s.s_u16ListIDs[i], acCurrent, sizeof acCurrent);
    for (U32 j = i + 1; j < nOut; ++j) {
      if (iconKey(s.s_u16ListIDs[j]) != u32Icon) continue;
      NAV_GROUP_pcItemName(s.s_u16ListIDs[j], acOther, sizeof acOther);
      if (std::strcmp(acOther, acCurrent) < 0) {
        std::swap(s.s_u16ListIDs[i], s.s_u16ListIDs[j]);
        std::memcpy(acCurrent, acOther, sizeof acCurrent);
      }
    }
  }
}

void T_NAV_GROUP_vShowItemListSortByOrder(void) {
  NAV_GROUP_STATE &s = st();
  T_NAV_GROUP_vSortByOrder(s.s_SortByOrder);
  s.s_u16FirstShowItemIndexInList = 0;
  NAV_GROUP_vFillPage();
  s.s_u16HighlightIndex = 0xFFFF;
}

const char *NAV_GROUP_pcSortLabel(S32 s32Order) {
  static const ARRAY_OF_STRING_PTRS kLabels[6] = {SAME22("A to Z"), SAME22("Z to A"), SAME22("Newest"),
                                                  SAME22("Oldest"), SAME22("Distance"), SAME22("Icon")};
  return s32Order >= 0 && s32Order < 6 ? kLabels[s32Order][nCurrentLanguage()] : "";
}
