// Port-services searches: the filters and the name walk, name, secondary-site, area and nearest-site searches,
// service tests and counts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "chartlib/port/bp_internal.h"
#include "chartlib/util/ut_string.h"

using namespace bp;

namespace {

constexpr SINT kMaxNameText = 50;
constexpr DOUBLE kRhumbCeiling = 10800.0;
constexpr DOUBLE kWorld = 40076600.0;
constexpr DOUBLE kHalfWorld = 20038300.0;

SINT Capped(SINT max) { return std::clamp<SINT>(max, 0, BP_BUFFER_CELLS); }

// Name-index entry idx (from 0) and the port code of its site.
UINT32 NameEntry(const BPTABLE *t, SINT idx) { return Record(t->NameIndTab, idx + 1); }
SINT NameCount(const BPTABLE *t) { return std::max<SINT>(t->NameIndTab.nrecords, 0); }

ERRORCODE SiteOf(const BPTABLE *t, UINT32 siteOffset, SINT *code, Site *site) {
  ERRORCODE e = bp_CalcPortCode(const_cast<BPTABLE *>(t), siteOffset, code, nullptr);
  if (e != CL_SUCCESS) return e;
  return LoadSite(t, *code, site);
}

// Qualifier filter, then the main-port filter when asked for.
ERRORCODE SitePasses(BPTABLE *t, UINT32 siteOffset, bool mainFilter, bool *passes, SINT *code, Site *site) {
  *passes = false;
  ERRORCODE e = SiteOf(t, siteOffset, code, site);
  if (e != CL_SUCCESS) return e;
  if (!PassesQualifier(t, site->qualifier)) return CL_SUCCESS;
  if (!mainFilter) {
    *passes = true;
    return CL_SUCCESS;
  }
  BOOL byType = 0;
  e = bp_SelectSiteByType(t, *code, &byType);
  if (CL_IsError(e)) return e;
  *passes = byType != 0;
  return CL_SUCCESS;
}

ERRORCODE EntryPasses(BPTABLE *t, SINT idx, bool *passes, SINT *code) {
  Site s;
  return SitePasses(t, Rd32(t->ChartId, NameEntry(t, idx) + 8), true, passes, code, &s);
}

// The site's item list: its codes, or 0x1000C when it would reach the end of the site data.
ERRORCODE ItemCodes(const BPTABLE *t, UINT32 siteRecord, std::vector<UINT16> *codes) {
  Site s;
  s.record = siteRecord;
  s.block = t->SiteDataTab.BeginOfTabAddr + Rd32(t->ChartId, siteRecord);
  SINT n = 0;
  const ERRORCODE e = ItemList(t, s, &n);
  if (e != CL_SUCCESS) return e;
  codes->clear();
  for (SINT i = 0; i < n; ++i) codes->push_back(Rd16(t->ChartId, s.block + 8 + 6 * static_cast<UINT32>(i)));
  return CL_SUCCESS;
}

ERRORCODE Offers(BPTABLE *t, UINT32 siteRecord, SINT type, SINT code, BOOL *offers) {
  return type == BP_SERV_ITEM ? bp_PortSupportItem(t, siteRecord, code, offers)
                              : bp_PortSupportGroup(t, siteRecord, code, offers);
}

ERRORCODE NeedNameIndex(const BPTABLE *t) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Present(t->SiteDataTab) && Present(t->NameIndTab) ? CL_SUCCESS : BP_WARN_NO_SITE_DATA;
}
ERRORCODE NeedGeoIndex(const BPTABLE *t) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Present(t->SiteDataTab) && Present(t->GeoIndTab) ? CL_SUCCESS : BP_WARN_NO_SITE_DATA;
}

// Moves the codes stored from the back of the list to its front.
void ToFront(BUFFER *list, SINT max) {
  std::memmove(list->Buff, list->Buff + (max - list->Count), sizeof(SINT) * static_cast<size_t>(list->Count));
}

// One page of the walk, optionally only sites offering a service.
ERRORCODE Page(BPTABLE *t, WALKINFOTABLE *w, SINT mode, bool service, SINT type, SINT code, BUFFER *list,
               SINT max) {
  ERRORCODE e = NeedNameIndex(t);
  if (e != CL_SUCCESS) return e;
  if (list == nullptr) return BP_ERR_NULL_POINTER;
  list->Count = 0;
  max = Capped(max);
  return Bracketed(t, [&]() -> ERRORCODE {
    if (mode < 0 || mode > 3) return CL_SUCCESS;
    const bool down = mode == 0 || mode == 2;
    ERRORCODE r = CL_SUCCESS;
    if (mode == 0 || mode == 1) {
      w->NextIdx = w->FirstIdx;
      w->PrevIdx = w->LastIdx;
    } else if (mode == 2) {
      r = bp_SetNamePrevIdx(t, w->NextIdx, w);
    } else {
      r = bp_SetNameNextIdx(t, w->PrevIdx, w);
    }
    if (r != CL_SUCCESS) return r;
    const SINT n = NameCount(t);
    SINT idx = down ? w->NextIdx : w->PrevIdx;
    SINT last = idx;
    for (; idx >= 0 && idx < n && list->Count < max; idx += down ? 1 : -1) {
      last = idx;
      bool passes = false;
      SINT port = 0;
      if ((r = EntryPasses(t, idx, &passes, &port)) != CL_SUCCESS) return r;
      if (passes && service) {
        BOOL offers = 0;
        if ((r = Offers(t, Rd32(t->ChartId, NameEntry(t, idx) + 8) + t->SiteDataTab.BeginOfTabAddr, type, code,
                        &offers)) != CL_SUCCESS)
          return r;
        passes = offers != 0;
      }
      if (!passes) continue;
      if (down)
        list->Buff[list->Count++] = port;
      else
        list->Buff[max - 1 - list->Count++] = port;
    }
    if (down) {
      r = bp_SetNameNextIdx(t, last, w);
    } else {
      r = bp_SetNamePrevIdx(t, last, w);
      ToFront(list, max);
    }
    if (r != CL_SUCCESS) return r;
    return list->Count == 0 ? BP_WARN_NAME_NOT_FOUND : CL_SUCCESS;
  });
}

// Reads the first len bytes of an entry's name (zero-padded) into out.
void EntryName(const BPTABLE *t, SINT idx, char *out, SINT len) {
  const UINT32 at = t->NameIndTab.BeginOfTabAddr + Rd32(t->ChartId, NameEntry(t, idx));
  CopyString(t->ChartId, at, t->NameIndTab.EndOfTabAddr, out, len + 1);
}

// The name scan over entries [first, end): bisection, the byte-exact step (back when scanning down, forward when
// scanning up), then the run of names that begin with the text. *stop receives the first entry not examined
// (below first when scanning up ends there); *firstMatch the first entry appended, -1 for none.
ERRORCODE ScanNames(BPTABLE *t, const char *text, BOOL single, SINT first, SINT end, bool up, BUFFER *list,
                    SINT max, SINT *stop, SINT *firstMatch) {
  *firstMatch = -1;
  *stop = up ? end - 1 : first;
  const SINT len = static_cast<SINT>(std::strlen(text));
  char name[kMaxNameText + 1];
  char found[kMaxNameText + 1];
  SINT start;
  if (len == 0) {
    start = up ? end - 1 : first;
  } else {
    if (end <= first) return BP_WARN_NAME_NOT_FOUND;
    SINT low = 0, high = end - first - 1, hit = -1;
    while (low <= high) {
      const SINT mid = (low + high + 1) / 2;
      EntryName(t, first + mid, name, len);
      const SINT c = ut_strnicmp(text, name, len);
      if (c == 0) {
        hit = first + mid;
        break;
      }
      if (c < 0)
        high = mid - 1;
      else
        low = mid + 1;
    }
    if (hit < 0) return BP_WARN_NAME_NOT_FOUND;
    EntryName(t, hit, found, len);
    start = hit;
    for (SINT next = hit + (up ? 1 : -1); next >= first && next < end; next += up ? 1 : -1) {
      EntryName(t, next, name, len);
      if (std::memcmp(name, found, static_cast<size_t>(len)) != 0) break;
      start = next;
    }
  }
  SINT idx = start;
  for (; idx >= first && idx < end; idx += up ? -1 : 1) {
    EntryName(t, idx, name, len);
    if (ut_strnicmp(text, name, len) != 0) break;
    bool passes = false;
    SINT port = 0;
    const ERRORCODE e = EntryPasses(t, idx, &passes, &port);
    if (e != CL_SUCCESS) {
      *stop = idx;
      return e;
    }
    if (passes) {
      if (*firstMatch < 0) *firstMatch = idx;
      if (up)
        list->Buff[max - 1 - list->Count++] = port;
      else
        list->Buff[list->Count++] = port;
      if (list->Count >= max) {
        *stop = idx + (up ? -1 : 1);
        return BP_WARN_MAX_REACHED;
      }
    }
    if (single) {
      idx += up ? -1 : 1;
      break;
    }
  }
  *stop = idx;
  return list->Count == 0 ? BP_WARN_QUALIFIER : CL_SUCCESS;
}

SINT IndexOf(const BPTABLE *t, UINT32 address) {
  const UINT32 base = Record(t->NameIndTab, 1);
  const SINT size = std::max<SINT>(t->NameIndTab.recordsize, 1);
  if (address <= base) return 0;
  return std::min<SINT>(static_cast<SINT>((address - base) / static_cast<UINT32>(size)), NameCount(t));
}

// Geographic-index entry idx (from 0).
UINT32 GeoEntry(const BPTABLE *t, SINT idx) { return Record(t->GeoIndTab, idx + 1); }
SINT GeoCount(const BPTABLE *t) { return std::max<SINT>(t->GeoIndTab.nrecords, 0); }
SINT GeoIndexOf(const BPTABLE *t, UINT32 address) {
  const UINT32 base = Record(t->GeoIndTab, 1);
  const SINT size = std::max<SINT>(t->GeoIndTab.recordsize, 1);
  if (address <= base) return 0;
  return static_cast<SINT>((address - base) / static_cast<UINT32>(size));
}

// First entry whose x is not below x (count when none), by bisection over the x-sorted index.
SINT FirstAtOrAbove(const BPTABLE *t, SLONG x) {
  SINT low = 0, high = GeoCount(t);
  while (low < high) {
    const SINT mid = (low + high) / 2;
    if (RdS32(t->ChartId, GeoEntry(t, mid)) < x)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}
// Last entry whose x is not above x (-1 when none).
SINT LastAtOrBelow(const BPTABLE *t, SLONG x) {
  SINT low = 0, high = GeoCount(t);
  while (low < high) {
    const SINT mid = (low + high) / 2;
    if (RdS32(t->ChartId, GeoEntry(t, mid)) <= x)
      low = mid + 1;
    else
      high = mid;
  }
  return low - 1;
}

// The run of entries whose x lies in the area's x range, as first and last index (first above last: the run
// wraps across the meridian).
ERRORCODE FindRange(const BPTABLE *t, const BP_AREA &a, SINT *first, SINT *last) {
  const SINT n = GeoCount(t);
  if (n == 0) return BP_WARN_NO_X_RANGE;
  const SINT lo = FirstAtOrAbove(t, a.x1), hi = LastAtOrBelow(t, a.x2);
  if (a.x1 <= a.x2) {
    if (lo > hi) return BP_WARN_NO_X_RANGE;
    *first = lo;
    *last = hi;
    return CL_SUCCESS;
  }
  // Across the meridian: every entry east of x1 and every entry west of x2.
  if (lo == n && hi < 0) return BP_WARN_NO_X_RANGE;
  if (lo == hi + 1) {  // both sides together hold every entry
    *first = 0;
    *last = n - 1;
  } else {
    *first = lo == n ? 0 : lo;
    *last = hi < 0 ? n - 1 : hi;
  }
  return CL_SUCCESS;
}

DOUBLE PlanarDistance(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
  DOUBLE dx = static_cast<DOUBLE>(x2) - x1;
  if (((x1 < 0) != (x2 < 0)) && std::abs(dx) > kHalfWorld) dx = NV_CIRCUMFERENCE - std::abs(dx);
  const DOUBLE dy = static_cast<DOUBLE>(y2) - y1;
  return dx * dx + dy * dy;
}

// The N nearest sites; service type below 0 means no service test.
ERRORCODE Nearest(BPTABLE *t, SLONG x, SLONG y, bool planar, bool service, SINT type, SINT code, BUFFER *list,
                  SINT n) {
  ERRORCODE e = NeedGeoIndex(t);
  if (e != CL_SUCCESS) return e;
  if (list == nullptr) return BP_ERR_NULL_POINTER;
  list->Count = 0;
  n = Capped(n);
  return Bracketed(t, [&]() -> ERRORCODE {
    const DOUBLE ceiling = planar ? kWorld * kWorld : kRhumbCeiling;
    std::vector<DOUBLE> dist(static_cast<size_t>(n), ceiling);
    std::vector<SINT> codes(static_cast<size_t>(n), 0);
    SINT inserted = 0;
    const POINT from{x, y};
    for (SINT i = 0; i < GeoCount(t) && n > 0; ++i) {
      const UINT32 entry = GeoEntry(t, i);
      const UINT32 siteOffset = Rd32(t->ChartId, entry + 8);
      if (service) {
        BOOL offers = 0;
        ERRORCODE r = Offers(t, t->SiteDataTab.BeginOfTabAddr + siteOffset, type, code, &offers);
        if (r != CL_SUCCESS) return r;
        if (!offers) continue;
      }
      bool passes = false;
      SINT port = 0;
      Site s;
      ERRORCODE r = SitePasses(t, siteOffset, false, &passes, &port, &s);
      if (r != CL_SUCCESS) return r;
      if (!passes) continue;
      const POINT to{RdS32(t->ChartId, entry), RdS32(t->ChartId, entry + 4)};
      DOUBLE d = 0.0;
      if (planar) {
        d = PlanarDistance(from.x, from.y, to.x, to.y);
      } else if (CL_IsError(r = bp_LinearDistance(&from, &to, &d))) {
        return r;
      }
      if (!(d < dist.back())) continue;
      if (!service) {
        BOOL byType = 0;
        r = bp_SelectSiteByType(t, port, &byType);
        if (CL_IsError(r)) return r;
        if (!byType) continue;
      }
      const size_t at = static_cast<size_t>(std::upper_bound(dist.begin(), dist.end(), d) - dist.begin());
      dist.insert(dist.begin() + static_cast<std::ptrdiff_t>(at), d);
      codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(at), port);
      dist.pop_back();
      codes.pop_back();
      ++inserted;
    }
    if (inserted == 0) return BP_WARN_NOTHING_FOUND;
    list->Count = std::min(n, inserted);
    std::copy(codes.begin(), codes.begin() + list->Count, list->Buff);
    return CL_SUCCESS;
  });
}

}  // namespace

namespace {

// The first entry that passes, from idx on in steps of step while inside the index; -1 when none does.
ERRORCODE FirstPassing(BPTABLE *t, SINT idx, SINT step, SINT *found) {
  *found = -1;
  for (; idx >= 0 && idx < NameCount(t); idx += step) {
    bool passes = false;
    SINT code = 0;
    const ERRORCODE e = EntryPasses(t, idx, &passes, &code);
    if (e != CL_SUCCESS) return e;
    if (passes) {
      *found = idx;
      break;
    }
  }
  return CL_SUCCESS;
}

}  // namespace

ERRORCODE bp_SetNamePrevIdx(BPTABLE *t, SINT start, WALKINFOTABLE *w) {
  if (t == nullptr || w == nullptr) return BP_ERR_NULL_POINTER;
  SINT found = -1;
  const ERRORCODE e = FirstPassing(t, std::min(start, NameCount(t)) - 1, -1, &found);
  if (e == CL_SUCCESS) w->PrevIdx = found >= 0 ? found : w->LastIdx;  // none: the walk wraps around
  return e;
}

ERRORCODE bp_SetNameNextIdx(BPTABLE *t, SINT start, WALKINFOTABLE *w) {
  if (t == nullptr || w == nullptr) return BP_ERR_NULL_POINTER;
  SINT found = -1;
  const ERRORCODE e = FirstPassing(t, std::max(start, -1) + 1, 1, &found);
  if (e == CL_SUCCESS) w->NextIdx = found >= 0 ? found : w->FirstIdx;
  return e;
}

namespace {

ERRORCODE PlaceWalk(BPTABLE *t, WALKINFOTABLE *w) {
  ERRORCODE e = bp_SetNamePrevIdx(t, NameCount(t), w);
  if (e != CL_SUCCESS) return e;
  w->LastIdx = w->PrevIdx;
  if (w->LastIdx <= 0) return e;
  e = bp_SetNameNextIdx(t, -1, w);
  if (e == CL_SUCCESS) w->FirstIdx = w->NextIdx;
  return e;
}

ERRORCODE SetFilters(BPTABLE *t, UINT qualifier, UINT siteType, WALKINFOTABLE *walk, bool clear) {
  ERRORCODE e = NeedNameIndex(t);
  if (e != CL_SUCCESS) return e;
  if ((e = bp_ChartPresence(t, t->ChartId)) != CL_SUCCESS) return e;
  t->SiteQual = static_cast<SITE_QUALIFIER>(qualifier);
  t->SiteType = static_cast<SITE_TYPE>(siteType);
  if (clear) *walk = WALKINFOTABLE{};
  return PlaceWalk(t, walk);
}

}  // namespace

ERRORCODE bp_SetSiteFilters(BPTABLE *t, UINT qualifier, UINT siteType, WALKINFOTABLE *walk) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return SetFilters(t, qualifier, siteType, walk != nullptr ? walk : &t->WalkNameInd, walk != nullptr);
}

ERRORCODE bp_SetFilterQualifier(BPTABLE *t, UINT qualifier) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return SetFilters(t, qualifier, t->SiteType, &t->WalkNameInd, true);
}

ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE *t, SINT mode, BUFFER *list, SINT max) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Page(t, &t->WalkNameInd, mode, false, 0, 0, list, max);
}

ERRORCODE bp_GetAllPortCodesByService(BPTABLE *t, SINT mode, SINT serviceType, SINT serviceCode, BUFFER *list,
                                      SINT max) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Page(t, &t->WalkNameInd, mode, true, serviceType, serviceCode, list, max);
}

ERRORCODE bp_GetPortCodesByName(BPTABLE *t, const char *name, BOOL single, BP_NAME_CURSOR *cursor, BOOL restart,
                                BUFFER *list, SINT max) {
  ERRORCODE e = NeedNameIndex(t);
  if (e != CL_SUCCESS) return e;
  if (name == nullptr || cursor == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  if (restart) *cursor = {NameEntry(t, 0), NameEntry(t, NameCount(t))};
  list->Count = 0;
  max = Capped(max);
  return Bracketed(t, [&]() -> ERRORCODE {
    if (std::strlen(name) > static_cast<size_t>(kMaxNameText)) return BP_WARN_NAME_NOT_FOUND;
    SINT stop = 0, firstMatch = -1;
    const ERRORCODE r = ScanNames(t, name, single, IndexOf(t, cursor->First), IndexOf(t, cursor->End), false, list,
                                  std::max<SINT>(max, 1), &stop, &firstMatch);
    if (r == BP_WARN_NAME_NOT_FOUND || CL_IsError(r)) return r;
    cursor->First = NameEntry(t, stop);
    return r;
  });
}

ERRORCODE bp_GetSiteCodesByName(BPTABLE *t, const char *name, BOOL single, WALKINFOTABLE *w, SINT mode,
                                BUFFER *list, SINT max) {
  ERRORCODE e = NeedNameIndex(t);
  if (e != CL_SUCCESS) return e;
  if (name == nullptr || w == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  list->Count = 0;
  max = std::max<SINT>(Capped(max), 1);
  return Bracketed(t, [&]() -> ERRORCODE {
    if (std::strlen(name) > static_cast<size_t>(kMaxNameText)) return BP_WARN_NAME_NOT_FOUND;
    const SINT n = NameCount(t);
    SINT first = 0, end = n;
    ERRORCODE r = CL_SUCCESS;
    if (mode == 2) {
      r = bp_SetNamePrevIdx(t, w->NextIdx, w);
      first = std::clamp<SINT>(w->NextIdx, 0, n);
    } else if (mode == 3) {
      r = bp_SetNameNextIdx(t, w->PrevIdx, w);
      end = std::clamp<SINT>(w->PrevIdx + 1, 0, n);
    } else {
      w->NextIdx = w->FirstIdx;
      w->PrevIdx = w->LastIdx;
    }
    if (r != CL_SUCCESS) return r;
    const bool up = mode == 1 || mode == 3;
    SINT stop = up ? end - 1 : first, firstMatch = -1;
    r = ScanNames(t, name, single, first, end, up, list, max, &stop, &firstMatch);
    if (CL_IsError(r)) return r;
    if (up) ToFront(list, max);
    // Reposition the walk from where the scan stopped; the scan's own result is not returned.
    if (!up) {
      r = bp_SetNameNextIdx(t, stop - 1, w);
      if (r == CL_SUCCESS && mode == 0 && firstMatch >= 0) r = bp_SetNamePrevIdx(t, firstMatch, w);
    } else {
      r = bp_SetNamePrevIdx(t, stop + 1, w);
      if (r == CL_SUCCESS && mode == 1 && firstMatch < 0) r = bp_SetNameNextIdx(t, stop, w);
    }
    return r;
  });
}

ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(BPTABLE *t, SINT mainPort, BP_NAME_CURSOR *cursor, BOOL restart,
                                                 BUFFER *list, SINT max) {
  ERRORCODE e = NeedNameIndex(t);
  if (e != CL_SUCCESS) return e;
  if (cursor == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  if (restart) *cursor = {NameEntry(t, 0), NameEntry(t, NameCount(t))};
  list->Count = 0;
  max = std::max<SINT>(Capped(max), 1);
  return Bracketed(t, [&]() -> ERRORCODE {
    for (SINT idx = IndexOf(t, cursor->First); idx < NameCount(t); ++idx) {
      const UINT32 entry = NameEntry(t, idx);
      if (Rd32(t->ChartId, entry + 4) == 0) continue;
      SINT code = 0;
      Site s;
      ERRORCODE r = SiteOf(t, Rd32(t->ChartId, entry + 8), &code, &s);
      if (r != CL_SUCCESS) return r;
      if (!PassesQualifier(t, s.qualifier)) continue;
      SINT main = 0;
      r = bp_GetMainPort(t, code, &main);
      if (CL_IsError(r)) return r;
      if (r != CL_SUCCESS || main != mainPort) continue;
      list->Buff[list->Count++] = code;
      if (list->Count >= max) {
        cursor->First = NameEntry(t, idx + 1);
        return BP_WARN_MAX_REACHED;
      }
    }
    cursor->First = NameEntry(t, NameCount(t));
    return list->Count == 0 ? BP_WARN_NOTHING_FOUND : CL_SUCCESS;
  });
}

ERRORCODE bp_GetPortCodesByArea(BPTABLE *t, const BP_AREA *area, BOOL first, BP_AREA_CURSOR *cursor, BUFFER *list,
                                SINT max) {
  ERRORCODE e = NeedGeoIndex(t);
  if (e != CL_SUCCESS) return e;
  if (area == nullptr || cursor == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  max = std::max<SINT>(Capped(max), 1);
  return Bracketed(t, [&]() -> ERRORCODE {
    const BP_AREA a = *area;  // the caller's area is never changed
    const SINT n = GeoCount(t);
    SINT from = 0, last = 0;
    if (first) {
      const ERRORCODE r = FindRange(t, a, &from, &last);
      if (r != CL_SUCCESS) return r;
      *cursor = {GeoEntry(t, from), GeoEntry(t, last)};
    } else {
      from = GeoIndexOf(t, cursor->First);
      last = std::min(GeoIndexOf(t, cursor->Last), n - 1);
    }
    list->Count = 0;
    // A wrapped run reads to the end of the index, then from its start.
    bool wrapped = from > last + 1;
    SINT idx = from;
    while (wrapped || idx <= last) {
      if (idx >= n) {
        if (!wrapped) break;
        wrapped = false;
        idx = 0;
        continue;
      }
      const UINT32 entry = GeoEntry(t, idx);
      const SLONG y = RdS32(t->ChartId, entry + 4);
      ++idx;
      if (y < a.y1 || y > a.y2) continue;
      bool passes = false;
      SINT code = 0;
      Site s;
      const ERRORCODE r = SitePasses(t, Rd32(t->ChartId, entry + 8), true, &passes, &code, &s);
      if (r != CL_SUCCESS) return r;
      if (!passes) continue;
      list->Buff[list->Count++] = code;
      if (list->Count >= max) {
        cursor->First = GeoEntry(t, wrapped && idx >= n ? 0 : idx);
        return BP_WARN_MAX_REACHED;
      }
    }
    cursor->First = GeoEntry(t, last + 1);
    return list->Count == 0 ? BP_WARN_NO_SITE_IN_AREA : CL_SUCCESS;
  });
}

ERRORCODE bp_GetClosestPortCodes(BPTABLE *t, SLONG x, SLONG y, BUFFER *list, SINT n) {
  return Nearest(t, x, y, false, false, 0, 0, list, n);
}
ERRORCODE bp_SmartGetClosestPortCodes(BPTABLE *t, SLONG x, SLONG y, BUFFER *list, SINT n) {
  return Nearest(t, x, y, true, false, 0, 0, list, n);
}
ERRORCODE bp_GetPortCodesByService(BPTABLE *t, SLONG x, SLONG y, SINT type, SINT code, BUFFER *list, SINT n) {
  return Nearest(t, x, y, false, true, type, code, list, n);
}
ERRORCODE bp_SmartGetPortCodesByService(BPTABLE *t, SLONG x, SLONG y, SINT type, SINT code, BUFFER *list,
                                        SINT n) {
  return Nearest(t, x, y, true, true, type, code, list, n);
}

ERRORCODE bp_CheckSitesForService(BPTABLE *t, SINT type, SINT code) {
  ERRORCODE e = NeedGeoIndex(t);
  if (e != CL_SUCCESS) return e;
  if ((e = bp_ChartPresence(t, t->ChartId)) != CL_SUCCESS) return e;
  for (SINT i = 0; i < GeoCount(t); ++i) {
    const UINT32 siteOffset = Rd32(t->ChartId, GeoEntry(t, i) + 8);
    SINT port = 0;
    Site s;
    if ((e = SiteOf(t, siteOffset, &port, &s)) != CL_SUCCESS) return e;
    if (!PassesQualifier(t, s.qualifier)) continue;
    BOOL offers = 0;
    if ((e = Offers(t, s.record, type, code, &offers)) != CL_SUCCESS) return e;
    if (offers) return CL_SUCCESS;
  }
  return BP_WARN_NOTHING_FOUND;
}

ERRORCODE bp_GetPortsNumber(BPTABLE *t, SINT *count) {
  if (t == nullptr || count == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab)) return BP_WARN_NO_SITE_DATA;
  return Bracketed(t, [&]() -> ERRORCODE {
    SINT n = 0;
    for (SINT code = 1; code <= t->SiteDataTab.nrecords; ++code) {
      bool passes = false;
      SINT port = 0;
      Site s;
      const ERRORCODE e =
          SitePasses(t, Record(t->SiteDataTab, code) - t->SiteDataTab.BeginOfTabAddr, true, &passes, &port, &s);
      if (e != CL_SUCCESS) return e;
      n += passes ? 1 : 0;
    }
    *count = n;
    return CL_SUCCESS;
  });
}

ERRORCODE bp_LinearDistance(const POINT *a, const POINT *b, DOUBLE *distance) {
  if (distance != nullptr) *distance = 0.0;
  if (a == nullptr || b == nullptr || distance == nullptr) return BP_ERR_NULL_POINTER;
  DOUBLE course = 0.0;
  POSITION pa{}, pb{};
  ERRORCODE first = CL_SUCCESS;
  auto note = [&](ERRORCODE e) {
    if (first == CL_SUCCESS && e != CL_SUCCESS) first = e;
  };
  note(nv_RouteAngle(a, b, &course));
  note(nv_MeterToDegr(a, &pa));
  note(nv_MeterToDegr(b, &pb));
  if (CL_IsError(first)) return first;
  note(nv_CalcDistance(&pa, &pb, course, distance));
  return first;
}

ERRORCODE bp_PortSupportItem(BPTABLE *t, UINT32 siteRecord, SINT item, BOOL *offers) {
  if (t == nullptr || offers == nullptr) return BP_ERR_NULL_POINTER;
  *offers = 0;
  std::vector<UINT16> codes;
  const ERRORCODE e = ItemCodes(t, siteRecord, &codes);
  if (e != CL_SUCCESS) return e;
  *offers = std::find(codes.begin(), codes.end(), static_cast<UINT16>(item)) != codes.end();
  return CL_SUCCESS;
}

ERRORCODE bp_PortSupportGroup(BPTABLE *t, UINT32 siteRecord, SINT group, BOOL *offers) {
  if (t == nullptr || offers == nullptr) return BP_ERR_NULL_POINTER;
  *offers = 0;
  std::vector<UINT16> codes;
  const ERRORCODE e = ItemCodes(t, siteRecord, &codes);
  if (e != CL_SUCCESS) return e;
  for (UINT16 c : codes) {
    // Item codes come from the card: one outside the item records has no parent.
    if (!InRecords(t->ItemTab, c)) continue;
    if (Rd16(t->ChartId, Record(t->ItemTab, c) + 4) == static_cast<UINT16>(group)) {
      *offers = 1;
      break;
    }
  }
  return CL_SUCCESS;
}
