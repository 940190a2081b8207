// Shared reads and checks of the port-services library.
#pragma once
#include "chartlib/bp_services.h"
#include "chartlib/reader/ch2_read.h"

namespace bp {

inline UINT16 Rd16(SINT chart, UINT32 at) {
  CHART_CONTEXT c{chart, at};
  return static_cast<UINT16>(ch_ReadWord(&c));
}
inline SINT16 RdS16(SINT chart, UINT32 at) { return static_cast<SINT16>(Rd16(chart, at)); }
inline UINT32 Rd32(SINT chart, UINT32 at) {
  CHART_CONTEXT c{chart, at};
  return ch_GetChUDblWord(&c);
}
inline SLONG RdS32(SINT chart, UINT32 at) {
  CHART_CONTEXT c{chart, at};
  return ch_GetChSDblWord(&c);
}
inline UCHAR Rd8(SINT chart, UINT32 at) {
  CHART_CONTEXT c{chart, at};
  return static_cast<UCHAR>(ch_ReadByte(&c));
}

constexpr UINT32 kHeader = 12;  // sub-table header ahead of the records

inline bool Present(const INFOTABLE &s) { return s.BeginOfTabAddr != 0; }
// Address of record n (from 1) of a sub-table.
inline UINT32 Record(const INFOTABLE &s, SINT n) {
  return s.BeginOfTabAddr + kHeader + static_cast<UINT32>(n - 1) * static_cast<UINT32>(s.recordsize);
}
inline bool InRecords(const INFOTABLE &s, SINT n) { return n >= 1 && n <= s.nrecords; }

// Runs body between the two presence checks: a failing first check returns at once, a failing closing check
// replaces the body's result.
template <class F>
ERRORCODE Bracketed(const BPTABLE *t, F body) {
  ERRORCODE p = bp_ChartPresence(t, t->ChartId);
  if (p != CL_SUCCESS) return p;
  const ERRORCODE r = body();
  p = bp_ChartPresence(t, t->ChartId);
  return p != CL_SUCCESS ? p : r;
}

// Copies a zero-terminated card string at address into buffer (size bytes) up to the terminator, the end of
// the buffer or the limit address; the last byte of the buffer is always 0.
void CopyString(SINT chart, UINT32 at, UINT32 limit, char *buffer, SINT size);

// A site by port code: its record, data block, flags word and qualifier.
struct Site {
  UINT32 record = 0;  // address
  UINT32 block = 0;   // address
  UINT16 flags = 0;
  SITE_QUALIFIER qualifier = VOID_QUALIFIER;
};
// Reads the site of a port code (the site data must be present); 0x10009 for a code outside the site data,
// 0x1000A for an unknown qualifier code.
ERRORCODE LoadSite(const BPTABLE *t, SINT code, Site *site);
inline bool PassesQualifier(const BPTABLE *t, SITE_QUALIFIER q) {
  return t->SiteQual == GENERIC_SITE || t->SiteQual == q;
}
// Checks that the site's item list ends before the end of the site data; *count receives its length.
ERRORCODE ItemList(const BPTABLE *t, const Site &site, SINT *count);

// Copies an icon-data record (the selected icon set) into icon.
ERRORCODE CopyIcon(const BPTABLE *t, UINT32 record, BP_ICON *icon);

}  // namespace bp
