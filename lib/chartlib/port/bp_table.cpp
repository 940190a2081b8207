// Port-services table: opening, presence, sub-table directory, languages, icon sets, texts and standard icons.
#include <algorithm>
#include <cstring>

#include "chartlib/port/bp_internal.h"

namespace bp {

void CopyString(SINT chart, UINT32 at, UINT32 limit, char *buffer, SINT size) {
  if (buffer == nullptr || size <= 0) return;
  SINT n = 0;
  while (n < size - 1 && at < limit) {
    const char c = static_cast<char>(Rd8(chart, at++));
    buffer[n++] = c;
    if (c == '\0') break;
  }
  buffer[n] = '\0';  // n < size
  buffer[size - 1] = '\0';
}

ERRORCODE CopyIcon(const BPTABLE *t, UINT32 record, BP_ICON *icon) {
  const SINT size = t->IconDataTab.recordsize;
  // The record size comes from the card: a record that cannot hold its code, or more bytes than the icon
  // holds, is refused before anything is written.
  if (size < 2 || static_cast<UINT32>(size - 2) > BP_ICON_CAPACITY) return BP_WARN_ENTRIES_PAST_TABLE;
  icon->IconCode = Rd16(t->ChartId, record);
  icon->Length = static_cast<UINT32>(size - 2);
  CHART_CONTEXT c{t->ChartId, record + 2};
  ch_ReadBlock(&c, icon->Length, icon->Data);
  return CL_SUCCESS;
}

}  // namespace bp

using namespace bp;

namespace {

INFOTABLE *DescriptorOf(BPTABLE *t, UINT kind) {
  switch (kind) {
    case BP_KIND_LANGUAGES: return &t->LangTab;
    case BP_KIND_ICON_SETS: return &t->IconTab;
    case BP_KIND_GROUPS: return &t->GroupTab;
    case BP_KIND_ITEMS: return &t->ItemTab;
    case BP_KIND_GEO_INDEX: return &t->GeoIndTab;
    case BP_KIND_NAME_INDEX: return &t->NameIndTab;
    case BP_KIND_SITE_DATA: return &t->SiteDataTab;
    case BP_KIND_ITEM_MAP: return &t->ItemToTableTab;
    case BP_KIND_COMMON_DATA: return &t->CommonDataTab;
    case BP_KIND_TIDE_DATA: return &t->TideStationDataTab;
    case BP_KIND_CURRENT_DATA: return &t->CurrentStationDataTab;
    case BP_KIND_EXTENDED_DATA: return &t->Bp2Xf2DataTab;
    case BP_KIND_FILE_NAMES: return &t->ExternalFileNameDataTab;
    case BP_KIND_FIELD_DESCRIPTIONS: return &t->FieldDescriptiveTab;
    default: return nullptr;  // kinds 3 and 5 are selected later; others are skipped
  }
}

void ClearSubTables(BPTABLE *t) {
  for (INFOTABLE *s : {&t->LangTab, &t->IconTab, &t->ItemTab, &t->GroupTab, &t->GeoIndTab, &t->NameIndTab,
                       &t->SiteDataTab, &t->TokenTab, &t->IconDataTab, &t->ItemToTableTab, &t->CommonDataTab,
                       &t->TideStationDataTab, &t->CurrentStationDataTab, &t->Bp2Xf2DataTab,
                       &t->ExternalFileNameDataTab, &t->FieldDescriptiveTab})
    *s = INFOTABLE{};
}

// Table base of the table's format; BP_WARN_BAD_HEAD for a format-1 head that does not hold one.
ERRORCODE TableBase(const BPTABLE *t, SINT chart, UINT32 *base) {
  if (t->ucChartFormat == BP_FORMAT_CHART_HEAD) {
    const UINT16 head = Rd16(chart, 0);
    const UINT32 b = Rd32(chart, 54);
    if (head != BP_HEAD_SIZE || b < BP_HEAD_SIZE) return BP_WARN_BAD_HEAD;
    *base = b;
    return CL_SUCCESS;
  }
  *base = t->ulBPTableAddress;
  return CL_SUCCESS;
}

// Address of the directory count: past the head extension only for a marked format-3 table.
UINT32 DirectoryCountAt(const BPTABLE *t, SINT chart, UINT32 base) {
  if (t->ucChartFormat == BP_FORMAT_OWN_FILE) {
    const UINT16 extension = Rd16(chart, base);
    if (Rd32(chart, base + 4) == BP_TABLE_MARKER) return base + 10 + extension;
  }
  return base + 10;
}

void ReadHeader(SINT chart, UINT32 at, INFOTABLE *s) {
  const UINT32 length = Rd32(chart, at);
  s->BeginOfTabAddr = at;
  s->EndOfTabAddr = static_cast<UINT32>(std::min<uint64_t>(uint64_t{at} + length, 0xFFFFFFFFu));
  s->recordsize = Rd16(chart, at + 8);
  s->nrecords = Rd16(chart, at + 10);
}

// Selects the sub-table (texts or icons) a directory record points to: the first record with the code. The
// selection stays as it was when no record has the code.
ERRORCODE SelectByCode(BPTABLE *t, const INFOTABLE &dir, UINT code, INFOTABLE *selected, ERRORCODE notFound) {
  if (!Present(dir)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    for (SINT n = 1; n <= dir.nrecords; ++n) {
      const UINT32 r = Record(dir, n);
      if (Rd16(t->ChartId, r) != code) continue;
      INFOTABLE chosen{};
      ReadHeader(t->ChartId, t->BPDirTab.BeginOfTabAddr + Rd32(t->ChartId, r + 2), &chosen);
      *selected = chosen;
      return CL_SUCCESS;
    }
    return notFound;
  });
}

}  // namespace

ERRORCODE bp_ResetBPTable(BPTABLE *t) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  t->ChartId = -1;
  t->SiteQual = VOID_QUALIFIER;
  t->SiteType = ALL_SITES;
  t->WalkNameInd = WALKINFOTABLE{};
  t->BPDirTab = INFOTABLE{};
  ClearSubTables(t);
  t->ulBPTableAddress = 0;
  t->HarmonicInfoTable.LocalTimeOffset = 0;
  t->HarmonicInfoTable.MagneticVariation = 0;
  t->ucChartFormat = BP_FORMAT_IN_CHART;
  return CL_SUCCESS;
}

ERRORCODE bp_SetPortPagesStatus(BPTABLE *t, UCHAR format, UINT32 address) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  t->ucChartFormat = format;
  t->ulBPTableAddress = address;
  return CL_SUCCESS;
}

UCHAR bp_GetChartFormat(const BPTABLE *t) { return t->ucChartFormat; }

ERRORCODE bp_ChartPresence(const BPTABLE *t, SINT chartId) {
  switch (t->ucChartFormat) {
    case BP_FORMAT_OWN_FILE: return CL_SUCCESS;
    case BP_FORMAT_CHART_HEAD:
      if (Rd16(chartId, 4) == BP_HEAD_MARKER_LOW && Rd16(chartId, 6) == BP_HEAD_MARKER_HIGH) return CL_SUCCESS;
      return BP_WARN_NOT_PRESENT;
    case BP_FORMAT_IN_CHART:
      return Rd32(chartId, 4) == BP_TABLE_MARKER ? CL_SUCCESS : BP_WARN_NOT_PRESENT;
    default: return BP_WARN_NOT_PRESENT;
  }
}

ERRORCODE bp_ReadBPTableAddr(BPTABLE *t, SINT chartId) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  ERRORCODE p = bp_ChartPresence(t, chartId);
  if (p != CL_SUCCESS) return p;
  UINT32 base = 0;
  ERRORCODE r = TableBase(t, chartId, &base);
  if (r == CL_SUCCESS) {
    t->ChartId = chartId;
    t->BPDirTab = INFOTABLE{};
    t->BPDirTab.BeginOfTabAddr = base;
    t->WalkNameInd = WALKINFOTABLE{};
    ClearSubTables(t);
    t->SiteQual = PORT;
    const UINT32 countAt = DirectoryCountAt(t, chartId, base);
    const UINT16 entries = Rd16(chartId, countAt);
    if (entries <= 8) {
      r = BP_ERR_DIRECTORY;
    } else {
      UINT seen = 0;  // bit k: kind k met
      for (UINT i = 0; i < entries; ++i) {
        const UINT32 at = base + Rd32(chartId, countAt + 2 + 4 * i);
        const UINT16 kind = Rd16(chartId, at + 4);
        if (kind >= BP_KIND_LANGUAGES && kind <= BP_KIND_SITE_DATA) seen |= 1u << kind;
        if (INFOTABLE *s = DescriptorOf(t, kind)) ReadHeader(chartId, at, s);
      }
      const UINT required = 0x7FCu;  // kinds 2 to 10
      r = (seen & required) == required ? CL_SUCCESS : BP_ERR_DIRECTORY;
    }
  }
  p = bp_ChartPresence(t, chartId);
  return p != CL_SUCCESS ? p : r;
}

ERRORCODE bp_GetTableAddr(BPTABLE *t, UINT kind, UINT32 *address, SINT chartId) {
  if (t == nullptr || address == nullptr) return BP_ERR_NULL_POINTER;
  ERRORCODE p = bp_ChartPresence(t, chartId);
  if (p != CL_SUCCESS) return p;
  UINT32 base = 0;
  ERRORCODE r = TableBase(t, chartId, &base);
  if (r == CL_SUCCESS) {
    const UINT32 countAt = DirectoryCountAt(t, chartId, base);
    const UINT16 entries = Rd16(chartId, countAt);
    r = BP_ERR_NO_TABLE;
    for (UINT i = 0; entries > 8 && i < entries; ++i) {
      const UINT32 at = base + Rd32(chartId, countAt + 2 + 4 * i);
      if (Rd16(chartId, at + 4) == kind) {
        *address = at;
        r = CL_SUCCESS;
        break;
      }
    }
  }
  p = bp_ChartPresence(t, chartId);
  return p != CL_SUCCESS ? p : r;
}

ERRORCODE bp_SetLanguage(BPTABLE *t, UINT language) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return SelectByCode(t, t->LangTab, language, &t->TokenTab, BP_WARN_NO_LANGUAGE);
}

ERRORCODE bp_SetGrphMode(BPTABLE *t, UINT mode) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return SelectByCode(t, t->IconTab, mode, &t->IconDataTab, BP_WARN_NO_ICON_SET);
}

ERRORCODE bp_GetSupportedLanguage(BPTABLE *t, BUFFER *list, SINT max) {
  if (t == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->LangTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    const INFOTABLE &lang = t->LangTab;
    list->Count = 0;
    SINT cells = 0;
    for (SINT n = 1; n <= lang.nrecords; ++n) {
      if (list->Count >= max) return BP_WARN_MAX_REACHED;
      const UINT32 r = Record(lang, n);
      const UINT32 name = lang.BeginOfTabAddr + Rd16(t->ChartId, r + 6);
      // The name's length first: a language goes in whole or not at all, and never past the 512 cells.
      UINT32 end = name;
      while (end < lang.EndOfTabAddr && Rd8(t->ChartId, end) != 0) ++end;
      if (end >= lang.EndOfTabAddr) return BP_WARN_ENTRIES_PAST_TABLE;
      const UINT32 needed = 1 + (end - name) + 1;
      if (static_cast<UINT32>(cells) + needed > static_cast<UINT32>(BP_BUFFER_CELLS)) return BP_WARN_MAX_REACHED;
      list->Buff[cells++] = Rd16(t->ChartId, r);
      for (UINT32 a = name; a <= end; ++a) list->Buff[cells++] = Rd8(t->ChartId, a);
      ++list->Count;
    }
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetSupportedGrphMode(BPTABLE *t, SINT *list, SINT max) {
  if (t == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->IconTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    const INFOTABLE &sets = t->IconTab;
    list[0] = 0;
    for (SINT n = 1; n <= sets.nrecords; ++n) {
      if (list[0] >= max) return BP_WARN_MAX_REACHED;
      list[1 + list[0]++] = Rd16(t->ChartId, Record(sets, n));
    }
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetStandardIcon(BPTABLE *t, UINT code, BP_ICON *icon) {
  if (t == nullptr || icon == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->IconDataTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    for (SINT n = 1; n <= t->IconDataTab.nrecords; ++n) {
      const UINT32 r = Record(t->IconDataTab, n);
      if (Rd16(t->ChartId, r) == code) return CopyIcon(t, r, icon);
    }
    return BP_WARN_NO_ICON;
  });
}
