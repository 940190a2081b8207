// Port-services sites: records by port code, the flags word, name and geographic entries, the two filters.
#include <cmath>

#include "chartlib/port/bp_internal.h"

namespace bp {

ERRORCODE LoadSite(const BPTABLE *t, SINT code, Site *site) {
  // Port codes reach here from callers and from index entries on the card: one outside the site data would
  // read another sub-table as a site.
  if (!InRecords(t->SiteDataTab, code)) return BP_WARN_OUT_OF_TABLE;
  site->record = Record(t->SiteDataTab, code);
  site->block = t->SiteDataTab.BeginOfTabAddr + Rd32(t->ChartId, site->record);
  site->flags = Rd16(t->ChartId, site->block);
  return bp_ConvertSiteQualifier(site->flags, &site->qualifier);
}

ERRORCODE ItemList(const BPTABLE *t, const Site &site, SINT *count) {
  const UINT16 n = Rd16(t->ChartId, site.block + 6);
  if (uint64_t{site.block} + 8 + 6u * n >= t->SiteDataTab.EndOfTabAddr) return BP_WARN_ENTRIES_PAST_TABLE;
  *count = n;
  return CL_SUCCESS;
}

}  // namespace bp

using namespace bp;

namespace {

ERRORCODE Filtered(const BPTABLE *t, const Site &s) {
  return PassesQualifier(t, s.qualifier) ? CL_SUCCESS : BP_WARN_QUALIFIER;
}

// The common frame of the reads by port code: sub-tables, presence bracket, the site, then the filter.
template <class F>
ERRORCODE ReadSite(BPTABLE *t, SINT code, bool nameIndex, bool geoIndex, F read) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab) || (nameIndex && !Present(t->NameIndTab)) || (geoIndex && !Present(t->GeoIndTab)))
    return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    Site s;
    const ERRORCODE e = LoadSite(t, code, &s);
    if (e != CL_SUCCESS) return e;
    read(s);
    return Filtered(t, s);
  });
}

}  // namespace

ERRORCODE bp_GetPortHeaderPos(const BPTABLE *t, SINT code, UINT32 *offset) {
  if (t == nullptr || offset == nullptr) return BP_ERR_NULL_POINTER;
  *offset = static_cast<UINT32>(t->SiteDataTab.recordsize) * static_cast<UINT32>(code - 1) + kHeader;
  return CL_SUCCESS;
}

ERRORCODE bp_ConvertSiteQualifier(UINT16 flags, SITE_QUALIFIER *qualifier) {
  if (qualifier == nullptr) return BP_ERR_NULL_POINTER;
  switch ((flags >> 5) & 0x7F) {
    case 0: *qualifier = PORT; break;
    case 1: *qualifier = POINT_OF_INTEREST; break;
    case 2: *qualifier = TOWN; break;
    case 9: *qualifier = LAKE_POND; break;
    case 17: *qualifier = TIDE_STATION; break;
    case 25: *qualifier = CURRENT_STATION; break;
    case 33: *qualifier = HUT; break;
    case 41: *qualifier = STARTING_POINT; break;
    case 49: *qualifier = RESORT; break;
    case 57: *qualifier = PARK; break;
    default: *qualifier = VOID_QUALIFIER; return BP_ERR_QUALIFIER_CODE;
  }
  return CL_SUCCESS;
}

ERRORCODE bp_CalcPortCode(BPTABLE *t, UINT32 offset, SINT *code, SITE_QUALIFIER *qualifier) {
  if (t == nullptr || code == nullptr) return BP_ERR_NULL_POINTER;
  // Offsets come from index entries on the card; a record size of 0 or an offset inside the header names no site.
  if (t->SiteDataTab.recordsize <= 0 || offset < kHeader) return BP_WARN_OUT_OF_TABLE;
  *code = static_cast<SINT>((offset - kHeader) / static_cast<UINT32>(t->SiteDataTab.recordsize) + 1);
  if (qualifier == nullptr) return CL_SUCCESS;
  Site s;
  const ERRORCODE e = LoadSite(t, *code, &s);
  *qualifier = s.qualifier;
  return e;
}

ERRORCODE bp_GetPortFlag(BPTABLE *t, SINT code, UINT16 *flags) {
  if (t == nullptr || flags == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab)) return BP_WARN_NO_SITE_DATA;
  return Bracketed(t, [&]() -> ERRORCODE {
    Site s;
    const ERRORCODE e = LoadSite(t, code, &s);
    if (e != CL_SUCCESS) return e;
    *flags = s.flags;
    const UINT q = (s.flags >> 5) & 0x7F;
    // Only these three filters are told apart by the flags word here.
    if ((t->SiteQual == POINT_OF_INTEREST && q != 1) || (t->SiteQual == TOWN && q != 2) ||
        (t->SiteQual == PORT && q != 0))
      return BP_WARN_QUALIFIER;
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetSiteQualifier(BPTABLE *t, SINT code, SITE_QUALIFIER *qualifier) {
  if (qualifier == nullptr) return BP_ERR_NULL_POINTER;
  UINT16 flags = 0;
  const ERRORCODE e = bp_GetPortFlag(t, code, &flags);
  if (e != CL_SUCCESS && e != BP_WARN_QUALIFIER) return e;
  const ERRORCODE c = bp_ConvertSiteQualifier(flags, qualifier);
  if (c != CL_SUCCESS) return c;
  return PassesQualifier(t, *qualifier) ? CL_SUCCESS : BP_WARN_QUALIFIER;
}

ERRORCODE bp_GetMainPort(BPTABLE *t, SINT code, SINT *mainPort) {
  if (mainPort == nullptr) return BP_ERR_NULL_POINTER;
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab) || !Present(t->NameIndTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    Site s;
    ERRORCODE e = LoadSite(t, code, &s);
    if (e != CL_SUCCESS) return e;
    const UINT32 entry = t->NameIndTab.BeginOfTabAddr + Rd32(t->ChartId, s.record + 8);
    const UINT32 main = Rd32(t->ChartId, entry + 4);
    if (main == 0) return BP_WARN_MAIN_PORT;
    SINT m = 0;
    if ((e = bp_CalcPortCode(t, main, &m, nullptr)) != CL_SUCCESS) return e;
    *mainPort = m;
    return Filtered(t, s);
  });
}

ERRORCODE bp_SelectSiteByType(BPTABLE *t, SINT code, BOOL *passes) {
  if (t == nullptr || passes == nullptr) return BP_ERR_NULL_POINTER;
  if (t->SiteType == ALL_SITES) {
    *passes = 1;
    return CL_SUCCESS;
  }
  SINT main = 0;
  const ERRORCODE e = bp_GetMainPort(t, code, &main);
  if (CL_IsError(e)) {
    *passes = 0;
    return e;
  }
  if (t->SiteType == PRIMARY_SITES)
    *passes = e == BP_WARN_MAIN_PORT;
  else
    *passes = e == CL_SUCCESS || e == BP_WARN_QUALIFIER;
  return e;
}

ERRORCODE bp_GetPortName(BPTABLE *t, SINT code, char *buffer, SINT size) {
  if (buffer == nullptr) return BP_ERR_NULL_POINTER;
  return ReadSite(t, code, true, false, [&](const Site &s) {
    const UINT32 entry = t->NameIndTab.BeginOfTabAddr + Rd32(t->ChartId, s.record + 8);
    const UINT32 name = t->NameIndTab.BeginOfTabAddr + Rd32(t->ChartId, entry);
    CopyString(t->ChartId, name, t->NameIndTab.EndOfTabAddr, buffer, size);
  });
}

ERRORCODE bp_GetPortCoord(BPTABLE *t, SINT code, POINT *p) {
  if (p == nullptr) return BP_ERR_NULL_POINTER;
  return ReadSite(t, code, false, true, [&](const Site &s) {
    const UINT32 entry = t->GeoIndTab.BeginOfTabAddr + Rd32(t->ChartId, s.record + 4);
    p->x = RdS32(t->ChartId, entry);
    p->y = RdS32(t->ChartId, entry + 4);
  });
}

ERRORCODE bp_GetPortIconCoord(BPTABLE *t, SINT code, POINT *p) {
  if (p == nullptr) return BP_ERR_NULL_POINTER;
  return ReadSite(t, code, false, true, [&](const Site &s) {
    const UINT32 entry = t->GeoIndTab.BeginOfTabAddr + Rd32(t->ChartId, s.record + 4);
    p->x = RdS32(t->ChartId, entry) + RdS16(t->ChartId, s.block + 2);
    p->y = RdS32(t->ChartId, entry + 4) + RdS16(t->ChartId, s.block + 4);
  });
}

ERRORCODE bp_GetPortNumItems(BPTABLE *t, SINT code, SINT *count) {
  if (count == nullptr) return BP_ERR_NULL_POINTER;
  return ReadSite(t, code, false, false, [&](const Site &s) { *count = Rd16(t->ChartId, s.block + 6); });
}

ERRORCODE bp_GetMaxSiteRange(BPTABLE *t, DOUBLE *range, BOOL allSites) {
  if (t == nullptr || range == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    DOUBLE best = 0.0;
    for (SINT code = 1; code <= t->SiteDataTab.nrecords; ++code) {
      Site s;
      const ERRORCODE e = LoadSite(t, code, &s);
      if (e != CL_SUCCESS) return e;
      const int exponent = s.flags & 0x1F;
      if (exponent == 0 || (!allSites && !PassesQualifier(t, s.qualifier))) continue;
      best = std::fmax(best, std::ldexp(1.0, exponent - 4));
    }
    *range = best;
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetMaxIconsRange(BPTABLE *t, DOUBLE *range) { return bp_GetMaxSiteRange(t, range, 0); }
