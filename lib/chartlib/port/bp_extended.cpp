// Extended port data: pictures tagged with S-57 codes and the sites' external file names.
#include <algorithm>
#include <cstring>

#include "chartlib/port/bp_internal.h"

using namespace bp;

namespace {

constexpr UINT32 kGroupHead = 6, kEntity = 6;
constexpr size_t kMaxFileName = 126;

ERRORCODE ExtendedStart(BPTABLE *t, SINT port, UINT32 *start, UINT32 *end) {
  UINT item = 0;
  ERRORCODE e = bp_GetItemId(t, BP_SERVICE_EXTENDED_DATA, &item);
  if (e != CL_SUCCESS) return e;
  ULONG position = 0;
  e = bp_CheckPortDataService(t, static_cast<ULONG>(port), item, &position);
  if (e != CL_SUCCESS && e != BP_WARN_ZERO_POSITION) return e;
  if (position == 0) return BP_WARN_NO_EXTENDED_DATA;
  UINT32 table = 0;
  if ((e = bp_GetServiceTableAddr(t, item, &table)) != CL_SUCCESS) return e;
  const uint64_t size = Rd16(t->ChartId, table + 8), count = Rd16(t->ChartId, table + 10);
  const uint64_t records = kHeader + size * count;
  if (position < kHeader || position >= records) return BP_WARN_OUT_OF_TABLE;
  const uint64_t tableEnd = uint64_t{table} + Rd32(t->ChartId, table);
  *start = table + Rd32(t->ChartId, table + position);
  // A site's data runs to the next site's start; the last runs to 4 bytes before the end of the sub-table.
  const uint64_t stop = position + size < records ? uint64_t{table} + Rd32(t->ChartId, table + position + size)
                                                  : tableEnd - std::min<uint64_t>(tableEnd, 4);
  *end = static_cast<UINT32>(std::min<uint64_t>(stop, tableEnd));
  return CL_SUCCESS;
}

UINT32 GroupCount(const BPTABLE *t, UINT32 group) { return Rd32(t->ChartId, group); }
bool GroupFits(const XF2_SECTION_CONTEXT &c, UINT32 group) { return uint64_t{group} + kGroupHead <= c.uEndHandle; }
UINT32 NextGroup(const BPTABLE *t, UINT32 group) {
  return static_cast<UINT32>(
      std::min<uint64_t>(uint64_t{group} + kGroupHead + uint64_t{kEntity} * GroupCount(t, group), 0xFFFFFFFFu));
}
void EnterGroup(const BPTABLE *t, XF2_SECTION_CONTEXT *c, UINT32 group) {
  c->uFirstHandle = group;
  c->uNextHandle = group + kGroupHead;
  c->uNextEntityIndex = 0;
  c->uLastS57Code = Rd16(t->ChartId, group + 4) & 0xFF;
}

// Is this item entry's item tied to the file-name sub-table?
bool FileEntry(BPTABLE *t, UINT32 entry) {
  UINT32 table = 0;
  return bp_GetServiceTableAddr(t, Rd16(t->ChartId, entry), &table) == CL_SUCCESS &&
         table == t->ExternalFileNameDataTab.BeginOfTabAddr && table != 0;
}

// The first file entry from entry on, before end; end when none.
UINT32 NextFileEntry(BPTABLE *t, UINT32 entry, UINT32 end) {
  for (; entry < end; entry += 6)
    if (FileEntry(t, entry)) return entry;
  return end;
}

}  // namespace

ERRORCODE bp_GetExtFileName(BPTABLE *t, UINT32 value, char *name, BOOL byOffset) {
  if (t == nullptr || name == nullptr) return BP_ERR_NULL_POINTER;
  ERRORCODE e = bp_ItemToDataPresence(t);
  if (e != CL_SUCCESS) return e;
  const INFOTABLE &f = t->ExternalFileNameDataTab;
  if (!Present(f)) return BP_ERR_NO_TABLE;
  UINT32 record = 0;
  if (byOffset) {
    if (uint64_t{f.BeginOfTabAddr} + value + 4 > f.EndOfTabAddr) return BP_WARN_ENTRIES_PAST_TABLE;
    record = f.BeginOfTabAddr + value;
  } else {
    if (value == 0 || !InRecords(f, static_cast<SINT>(std::min<UINT32>(value, 0x7FFFFFFF))))
      return BP_WARN_OUT_OF_TABLE;
    record = Record(f, static_cast<SINT>(value));
  }
  const uint64_t at = uint64_t{f.BeginOfTabAddr} + Rd32(t->ChartId, record);
  char buffer[BP_FILE_NAME_SIZE + 1];
  size_t n = 0;
  for (; n < sizeof buffer - 1 && at + n < f.EndOfTabAddr; ++n) {
    buffer[n] = static_cast<char>(Rd8(t->ChartId, static_cast<UINT32>(at + n)));
    if (buffer[n] == 0) break;
  }
  if (n > kMaxFileName) return BP_ERR_FILE_NAME_LENGTH;
  // A name that runs into the end of the sub-table has no terminator on the card.
  if (at + n >= f.EndOfTabAddr) return BP_WARN_ENTRIES_PAST_TABLE;
  std::memcpy(name, buffer, n);
  name[n] = 0;
  return CL_SUCCESS;
}

ERRORCODE bp_GetXF2ServiceData(BPTABLE *t, SINT port, UINT s57, BOOL first, SERVICEDATA_INFO *info) {
  if (t == nullptr || info == nullptr) return BP_ERR_NULL_POINTER;
  XF2_SECTION_CONTEXT c = info->ServiceContext;
  const UINT code = s57 & 0xFF;
  if (first) {
    UINT32 start = 0, end = 0;
    const ERRORCODE e = ExtendedStart(t, port, &start, &end);
    if (e != CL_SUCCESS) return e;
    c.uEndHandle = end;
    EnterGroup(t, &c, start);
    if (code != 0) {
      while (GroupFits(c, c.uFirstHandle) && c.uLastS57Code != code) EnterGroup(t, &c, NextGroup(t, c.uFirstHandle));
      if (!GroupFits(c, c.uFirstHandle)) {
        info->ServiceData.uNoOfEntites = 0;
        info->ServiceContext = c;
        return BP_WARN_ZERO_POSITION;
      }
    }
  }
  SERVICE_DATA &d = info->ServiceData;
  UINT32 filled = 0;
  while (filled < BP_XF2_PER_CALL && GroupFits(c, c.uFirstHandle)) {
    if (c.uNextEntityIndex >= GroupCount(t, c.uFirstHandle)) {
      const UINT32 next = NextGroup(t, c.uFirstHandle);
      // With a code only the group found is delivered.
      if (code != 0 || !GroupFits(c, next)) {
        c.uFirstHandle = c.uEndHandle;
        break;
      }
      EnterGroup(t, &c, next);
      continue;
    }
    // Entities come from the card: one reaching past the site's data ends it.
    if (uint64_t{c.uNextHandle} + kEntity > c.uEndHandle) {
      c.uFirstHandle = c.uEndHandle;
      break;
    }
    XF2DATA &x = d.XF2Data[filled];
    const ERRORCODE e = bp_GetExtFileName(t, Rd16(t->ChartId, c.uNextHandle), x.FileName, 0);
    if (e != CL_SUCCESS) {
      d.uNoOfEntites = filled;
      return e;
    }
    x.S57Code = static_cast<UCHAR>(c.uLastS57Code);
    x.UniqueID = Rd32(t->ChartId, c.uNextHandle + 2);
    c.uNextHandle += kEntity;
    ++c.uNextEntityIndex;
    ++filled;
  }
  d.uNoOfEntites = filled;
  info->ServiceContext = c;
  if (filled == BP_XF2_PER_CALL) return BP_WARN_MAX_REACHED;
  if (filled > 0) return CL_SUCCESS;
  return first ? BP_WARN_ZERO_POSITION : BP_WARN_END_OF_LISTING;
}

ERRORCODE bp_GetExternFileName(BPTABLE *t, SINT port, BOOL first, EXTERNALFILENAME_INFO *info) {
  if (t == nullptr || info == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab)) return BP_ERR_NO_TABLE;
  SECTION_CONTEXT c = info->ServiceContext;
  if (first) {
    info->ExtFileName[0] = 0;
    Site s;
    ERRORCODE e = LoadSite(t, port, &s);
    if (e != CL_SUCCESS) return e;
    SINT n = 0;
    if ((e = ItemList(t, s, &n)) != CL_SUCCESS) return e;
    c.uFirstHandle = c.uNextHandle = s.block + 8;
    c.uEndHandle = s.block + 8 + 6 * static_cast<UINT32>(n);
  }
  const UINT32 entry = NextFileEntry(t, std::max(c.uNextHandle, c.uFirstHandle), c.uEndHandle);
  if (entry >= c.uEndHandle) {
    c.uNextHandle = c.uEndHandle;
    info->ServiceContext = c;
    info->ExtFileName[0] = 0;
    return first ? BP_WARN_NO_SERVICES : BP_WARN_END_OF_LISTING;
  }
  const ERRORCODE e = bp_GetExtFileName(t, Rd32(t->ChartId, entry + 2), info->ExtFileName, 1);
  if (e != CL_SUCCESS) return e;
  c.uNextHandle = NextFileEntry(t, entry + 6, c.uEndHandle);
  info->ServiceContext = c;
  return c.uNextHandle < c.uEndHandle ? BP_WARN_MAX_REACHED : CL_SUCCESS;
}
