// The item information panel below the window's chart, and the creation text of the editors.
#include <cstdio>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/nav_waypoint_icons.h"
#include "nav/u_nav.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/manager/nav_group.h"
#include "settings/language.h"
#include "ui/info/format.h"

namespace {

enum : U32 { kInk = 32, kFrame = 130 };

const ARRAY_OF_STRING_PTRS kCreated = SAME22("Created");
const ARRAY_OF_STRING_PTRS kLong = SAME22("Long.");
const ARRAY_OF_STRING_PTRS kLat = SAME22("Lat.");
const ARRAY_OF_STRING_PTRS kIconCat = SAME22("Icon Cat.");
const ARRAY_OF_STRING_PTRS kName = SAME22("Name");
const ARRAY_OF_STRING_PTRS kHint1 = SAME22("Select An Item To");
const ARRAY_OF_STRING_PTRS kHint2 = SAME22("View Information");
const ARRAY_OF_STRING_PTRS kCategories[8] = {SAME22("All"),      SAME22("Environment"), SAME22("Fish"),
                                             SAME22("Recreation"), SAME22("Navigation"), SAME22("Supplies"),
                                             SAME22("Alerts"),   SAME22("Geometry")};

// The category tables, in the order that decides an icon listed twice.
const U8 kEnvironment[] = {4, 27, 12, 13, 64, 39, 57, 41, 62, 11, 44, 61, 68, 45, 50, 43};
const U8 kFish[] = {3, 32, 53, 67, 63, 56, 60, 49, 48};
const U8 kRecreation[] = {8, 15, 55, 33, 69, 65, 54};
const U8 kNavigation[] = {6, 7, 20, 70, 5, 1, 17, 18, 19, 36, 35, 38, 47, 34, 29, 28, 71};
const U8 kSupplies[] = {16, 10, 14, 25, 26};
const U8 kAlerts[] = {9, 11, 51, 52, 30, 58};
const U8 kGeometry[] = {0, 21, 2, 40, 22, 23, 24};

char s_acCreateText[64];

const FONT_DEF *font() { return std_11x14_font_def_ptr; }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

template <size_t N>
bool listed(const U8 (&table)[N], U32 u32Icon) {
  for (U8 u : table) {
    if (u == u32Icon) return true;
  }
  return false;
}

U32 category(U32 u32Icon) {
  if (listed(kEnvironment, u32Icon)) return 1;
  if (listed(kFish, u32Icon)) return 2;
  if (listed(kRecreation, u32Icon)) return 3;
  if (listed(kNavigation, u32Icon)) return 4;
  if (listed(kSupplies, u32Icon)) return 5;
  if (listed(kAlerts, u32Icon)) return 6;
  if (listed(kGeometry, u32Icon)) return 7;
  return 0;
}

void put(BITMAP *pBitmap, S32 x, S32 y, const char *pc) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, color(kInk), &at, font(), pc);
}

void boldBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h) {
  const POINT a{x, y}, b{x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, color(kFrame), &a, static_cast<U32>(w), static_cast<U32>(h), 3);
  G_BOX_vDrawRounded(pBitmap, color(kFrame), &b, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 3);
}

struct Layout {
  S32 X, W, h, gap, S, pitch, base, b, P;
  S32 y(S32 n) const { return base + n * pitch; }
  S32 yT() const { return base + 2 * pitch + S; }
  S32 yA() const { return base + 3 * pitch + S + gap; }
  S32 yB() const { return base + 4 * pitch + S + gap; }
};

// Frame, then the layout when the panel has room for the rows.
bool frame(BITMAP *pBitmap, const POINT *pAnchor, U32 nWidth, U32 nHeight, Layout *pL) {
  const S32 W = static_cast<S32>(nWidth), H = static_cast<S32>(nHeight), h = static_cast<S32>(G_STRING_u32GetHeight(font()));
  boldBox(pBitmap, pAnchor->x, pAnchor->y, W, H);
  if (H - 4 < 6 * h + 36) return false;
  const S32 R = H - (6 * h + 40);
  Layout &l = *pL;
  l.X = pAnchor->x, l.W = W, l.h = h;
  l.gap = R / 7;
  l.S = h + R % 7 + 6;
  l.pitch = h + l.gap + 6;
  l.base = h + l.gap + 14;
  l.b = W * 32 / 100;
  l.P = (W * 68 / 100 - 5) / 2 - l.S / 2;
  return true;
}

void textRow(BITMAP *pBitmap, const Layout &l, S32 y, const char *pcLabel, const char *pcValue, bool bCreation = false) {
  put(pBitmap, l.X + 8, y + 8, pcLabel);
  boldBox(pBitmap, l.X + l.b, y, l.W - l.b - (bCreation ? 3 : 5), l.h + 6);
  put(pBitmap, l.X + l.b + 6, y + 8, pcValue);
}

void iconBox(BITMAP *pBitmap, const Layout &l, S32 k, S32 y, const ICON *pIcon) {
  const S32 x = l.X + l.b + k * l.P;
  boldBox(pBitmap, x, y, l.S, l.S);
  if (pIcon == nullptr) return;
  const POINT at{x + (l.S - static_cast<S32>(G_ICON_u32GetWidth(pIcon))) / 2,
                 y + (l.S - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2};
  G_ICON_vPut(pBitmap, pIcon, &at);
}

void createdRow(BITMAP *pBitmap, const Layout &l, S32 y, U32 u32DateTime) {
  char acTime[32] = "", acDate[32] = "", acValue[64];
  T_INFO_vFormatTime(u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(acValue, sizeof acValue, "%s %s", acTime, acDate);
  textRow(pBitmap, l, y, text(kCreated), acValue, true);
}

void nameRow(BITMAP *pBitmap, const Layout &l, const char *pcField, size_t szField) {
  char acName[NAV_GROUP_PATH_CHARS + 1];
  NAV_GROUP_vCopyName(acName, sizeof acName, pcField, szField);
  textRow(pBitmap, l, l.yB(), text(kName), acName);
}

void stateIcons(BITMAP *pBitmap, const Layout &l, S32 y, const ICON *pKind, bool bNotShared, bool bHide) {
  iconBox(pBitmap, l, 0, y, pKind);
  iconBox(pBitmap, l, 1, y, bNotShared ? &wpt_mngmnt_lock_icon : &wpt_mngmnt_check);
  iconBox(pBitmap, l, 2, y, bHide ? &wpt_mngmnt_not_visible_icon : &wpt_mngmnt_visible_icon);
}

void waypointForm(BITMAP *pBitmap, const POINT *pAnchor, U32 nWidth, U32 nHeight, const WAYPOINT &w) {
  Layout l;
  if (!frame(pBitmap, pAnchor, nWidth, nHeight, &l)) return;
  createdRow(pBitmap, l, l.y(0), w.u32DateTime);
  POSITION pos{};
  nv_MeterToDegr(&w.pt, &pos);
  U32 u32Format = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  char acLon[40] = "", acLat[40] = "";
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, static_cast<NAV_FORMAT_ENUM>(u32Format), nCurrentLanguage(), IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, static_cast<NAV_FORMAT_ENUM>(u32Format), nCurrentLanguage(), IPS_SPACE);
  textRow(pBitmap, l, l.y(1), text(kLong), acLon);
  textRow(pBitmap, l, l.y(2), text(kLat), acLat);
  // A number past the table (from a card or a peer) shows an empty box.
  stateIcons(pBitmap, l, l.y(3), w.u8Icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[w.u8Icon] : nullptr, w.bWpNotShared, w.bHide);
  textRow(pBitmap, l, l.yA(), text(kIconCat), text(kCategories[category(w.u8Icon)]));
  nameRow(pBitmap, l, w.sName, sizeof w.sName);
}

void containerForm(BITMAP *pBitmap, const POINT *pAnchor, U32 nWidth, U32 nHeight, const ICON *pKind, bool bNotShared,
                   bool bHide, U32 u32DateTime, const char *pcName, size_t szName) {
  Layout l;
  if (!frame(pBitmap, pAnchor, nWidth, nHeight, &l)) return;
  createdRow(pBitmap, l, l.y(3), u32DateTime);
  stateIcons(pBitmap, l, l.y(4), pKind, bNotShared, bHide);
  nameRow(pBitmap, l, pcName, szName);
}

void pathForm(BITMAP *pBitmap, const POINT *pAnchor, U32 nWidth, U32 nHeight, bool bVisible, U32 u32DateTime,
              const char *pcName, size_t szName) {
  Layout l;
  if (!frame(pBitmap, pAnchor, nWidth, nHeight, &l)) return;
  iconBox(pBitmap, l, 0, l.yT(), bVisible ? &wpt_mngmnt_visible_icon : &wpt_mngmnt_not_visible_icon);
  createdRow(pBitmap, l, l.yA(), u32DateTime);
  nameRow(pBitmap, l, pcName, szName);
}

}  // namespace

const char *T_NAV_GROUP_sGetCreateTimeText(U32 u32DateTime) {
  char acTime[32] = "", acDate[32] = "";
  T_INFO_vFormatTime(u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(s_acCreateText, sizeof s_acCreateText, "%s: %s %s", text(kCreated), acTime, acDate);
  return s_acCreateText;
}

void T_NAV_GROUP_vDrawItemInfo(BITMAP *pBitmap, const POINT *pptAnchor, U32 nWidth, U32 nHeight) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  if (s.s_InputState != STATE_ITEM_LIST) {
    const S32 X = pptAnchor->x, Y = pptAnchor->y, W = static_cast<S32>(nWidth), H = static_cast<S32>(nHeight);
    const S32 h = static_cast<S32>(G_STRING_u32GetHeight(font()));
    boldBox(pBitmap, X, Y, W, H);
    const char *pc1 = text(kHint1), *pc2 = text(kHint2);
    put(pBitmap, X + (W - static_cast<S32>(G_STRING_u32GetWidth(font(), pc1))) / 2, Y + H / 2 + 9, pc1);
    put(pBitmap, X + (W - static_cast<S32>(G_STRING_u32GetWidth(font(), pc2))) / 2, Y + H / 2 - h, pc2);
    return;
  }
  const U16 hRow = s.s_u16HighlightIndex;
  const U16 v = hRow < NAV_GROUP_PAGE_MAX && hRow < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[hRow] : 0xFFFF;
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) {
    containerForm(pBitmap, pptAnchor, nWidth, nHeight, &wpt_mngmnt_group_icon, g->bWpNotShared, g->bHide, g->u32DateTime,
                  g->sName, sizeof g->sName);
  } else if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
    waypointForm(pBitmap, pptAnchor, nWidth, nHeight, *w);
  } else if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
    containerForm(pBitmap, pptAnchor, nWidth, nHeight, &wpt_mngmnt_route_icon, r->bRtNotShared, r->bHide, r->u32DateTime,
                  r->sName, sizeof r->sName);
  } else if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) {
    pathForm(pBitmap, pptAnchor, nWidth, nHeight, T_NAV_bGetTrackVisibility(v & 0x3F), t->u32DateTime, t->sName,
             sizeof t->sName);
  } else if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) {
    pathForm(pBitmap, pptAnchor, nWidth, nHeight, p->u32Visible != 0, p->u32DateTime, p->sName, sizeof p->sName);
  }
}
