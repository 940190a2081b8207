#include "navdata/cards/nav_card_copy.h"

#include <cstring>

WAYPOINT NAV_CARD_tWaypointCopy(const WAYPOINT &source, bool bKeepShare) {
  WAYPOINT copy{};
  copy.u8Status = source.u8Status == WP_STATUS_MOB ? WP_STATUS_MOB : WP_STATUS_NORMAL;
  copy.bHide = source.bHide;
  copy.bWpNotShared = bKeepShare ? source.bWpNotShared : 0;
  copy.u8Icon = source.u8Icon;
  copy.u16Depth = source.u16Depth;
  copy.u32DateTime = source.u32DateTime;
  copy.pt = source.pt;
  std::memcpy(copy.sName, source.sName, sizeof copy.sName);
  return copy;
}

GROUP_HEADER NAV_CARD_tGroupCopy(const GROUP_HEADER &source, U16 u16Parent, bool bKeepShare) {
  GROUP_HEADER header{};
  header.u8Status = WP_STATUS_GROUP_HEADER;
  header.bHide = source.bHide;
  header.bWpNotShared = bKeepShare ? source.bWpNotShared : 0;
  header.u8Icon = source.u8Icon;
  header.u32DateTime = source.u32DateTime;
  std::memcpy(header.sName, source.sName, sizeof header.sName);
  header.u16ParentIndex = u16Parent;
  header.u16FirstBodyIndex = NAV_LINK_NONE;
  return header;
}
