// Additional typed fields of a site: field lists, value sections and the values' encodings.
#include <algorithm>
#include <cstring>
#include <memory>

#include "chartlib/port/bp_internal.h"
#include "chartlib/util/ut_string.h"

using namespace bp;

namespace {

constexpr UINT kFirstFieldService = 256;
constexpr UCHAR kScaleBits = 0x60, kEncodingBits = 0x9F;

struct Descriptor {
  UCHAR type = 0, kind = 0;
  UINT16 text = 0;
  UCHAR count = 0;     // enumeration texts
  UINT32 texts = 0;    // address of the enumeration's text numbers
  UINT32 next = 0;     // the descriptor after this one
};

bool IsEnumeration(UCHAR type) { return type == 0; }

Descriptor ReadDescriptor(const BPTABLE *t, UINT32 at) {
  Descriptor d;
  d.type = Rd8(t->ChartId, at);
  d.kind = Rd8(t->ChartId, at + 1);
  d.text = Rd16(t->ChartId, at + 2);
  d.count = IsEnumeration(d.type) ? Rd8(t->ChartId, at + 4) : 0;
  d.texts = at + 5;
  d.next = at + 5 + 2u * d.count;
  return d;
}

// Field-description record l (from 1) whose service number is service; 0 when none.
SINT FieldList(const BPTABLE *t, UINT service) {
  const INFOTABLE &f = t->FieldDescriptiveTab;
  for (SINT l = 1; l <= f.nrecords; ++l)
    if (Rd32(t->ChartId, Record(f, l)) == service) return l;
  return 0;
}

// Finds the site's next additional-data section from the cursor's next map record on.
ERRORCODE FillSectionContext(BPTABLE *t, SINT port, OTHERDATA_INFO *info) {
  if (!Present(t->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
  if (!Present(t->FieldDescriptiveTab)) return BP_ERR_NO_TABLE;
  for (SINT r = std::max<SINT>(info->uNextMapRecord, 1); r <= t->ItemToTableTab.nrecords; ++r) {
    const UINT service = Rd16(t->ChartId, Record(t->ItemToTableTab, r));
    const SINT l = service >= kFirstFieldService ? FieldList(t, service) : 0;
    if (l == 0) continue;
    UINT item = 0;
    ERRORCODE e = bp_GetItemId(t, service, &item);
    if (e != CL_SUCCESS) return e;
    ULONG position = 0;
    e = bp_CheckPortDataService(t, static_cast<ULONG>(port), item, &position);
    if (e != CL_SUCCESS) continue;
    info->uNextMapRecord = static_cast<UINT16>(r + 1);
    if (position == 0) {
      info->FieldSection.uNextHandle = BP_SECTION_DONE;
      return BP_WARN_ZERO_POSITION;
    }
    UINT32 table = 0;
    if ((e = bp_GetServiceTableAddr(t, item, &table)) != CL_SUCCESS) return e;
    const uint64_t size = Rd16(t->ChartId, table + 8), count = Rd16(t->ChartId, table + 10);
    if (position < kHeader || position >= kHeader + size * count) return BP_WARN_OUT_OF_TABLE;
    const UINT32 tableEnd = table + Rd32(t->ChartId, table);
    SECTION_CONTEXT &v = info->ValueSection;
    v.uFirstHandle = v.uNextHandle = table + Rd32(t->ChartId, table + static_cast<UINT32>(position));
    v.uEndHandle = std::min(tableEnd, table + Rd32(t->ChartId, table + static_cast<UINT32>(position) + 4));
    const INFOTABLE &f = t->FieldDescriptiveTab;
    SECTION_CONTEXT &d = info->FieldSection;
    d.uFirstHandle = d.uNextHandle = f.BeginOfTabAddr + Rd32(t->ChartId, Record(f, l) + 4);
    d.uEndHandle = l < f.nrecords ? f.BeginOfTabAddr + Rd32(t->ChartId, Record(f, l + 1) + 4) : f.EndOfTabAddr;
    d.uEndHandle = std::min(d.uEndHandle, f.EndOfTabAddr);
    d.uNextHandle += 2;  // the field list's leading word is not read
    return CL_SUCCESS;
  }
  info->uNextMapRecord = static_cast<UINT16>(std::max<SINT>(t->ItemToTableTab.nrecords + 1, 1));
  return BP_WARN_END_OF_LISTING;
}

bool HasDescriptor(const BPTABLE *t, const SECTION_CONTEXT &d) {
  return d.uNextHandle != BP_SECTION_DONE && d.uNextHandle < d.uEndHandle &&
         uint64_t{d.uNextHandle} + 8 < t->FieldDescriptiveTab.EndOfTabAddr;
}

// Bytes a value of (type, kind) takes at at, scaled kinds like their unscaled kind; 0 for encodings not known.
UINT32 ValueSize(const BPTABLE *t, UCHAR type, UCHAR kind, UINT32 at) {
  const UCHAR k = kind & kEncodingBits;
  const UINT32 count = Rd8(t->ChartId, at);
  switch (type) {
    case 0: return k == 0 ? 1 : k == 128 ? 1 + count : 0;
    case 1: return k == 0 || k == 6 ? 1 + count : k == 1 ? 2 : 0;
    case 2:
    case 4:
      if (k == 1 || (type == 2 && k == 3)) return 2;
      if (k == 2 || (type == 2 && k == 4)) return 4;
      if (k == 129 || (type == 2 && k == 131)) return 1 + 2 * count;
      if (k == 130 || (type == 2 && k == 132)) return 1 + 4 * count;
      return 0;
    default: return 0;
  }
}

ERRORCODE Text(BPTABLE *t, UINT16 id, char *out) {
  return bp_GetTokenStringById(t, id, out, 128);
}

// Reads the value of descriptor d at the value section's next value into o.
ERRORCODE FillAttributeValue(BPTABLE *t, const Descriptor &d, SECTION_CONTEXT *v, OTHERDATA *o) {
  const UINT32 size = ValueSize(t, d.type, d.kind, v->uNextHandle);
  if (size == 0) return BP_ERR_STORAGE_TYPE;
  // Values come from the card: one reaching past the site's value stream is not read.
  if (uint64_t{v->uNextHandle} + size > v->uEndHandle) return BP_WARN_ENTRIES_PAST_TABLE;
  const UINT32 at = v->uNextHandle;
  const UCHAR k = d.kind & kEncodingBits, scale = d.kind & kScaleBits;
  ERRORCODE r = BP_WARN_MAX_REACHED;
  o->NoOfAttributeValues = 1;
  auto marked = [&](uint64_t raw, uint64_t notGiven) {
    if (raw == notGiven) r = BP_WARN_NO_EXTENDED_DATA;
    if (raw == notGiven - 1) r = BP_WARN_UNDETERMINED;
  };
  if (d.type == 0 && k == 0) {
    const UCHAR idx = Rd8(t->ChartId, at);
    if (idx == 0 || idx > d.count) return BP_WARN_OUT_OF_TABLE;
    o->AttributeType = ATTRIB_STRING;
    const ERRORCODE e = Text(t, Rd16(t->ChartId, d.texts + 2u * (idx - 1)), o->AttribValue.String);
    if (e != CL_SUCCESS) return e;
  } else if (d.type == 1 && (k == 0 || k == 6)) {
    // Cut to the 127 characters String holds, with its terminator.
    const UINT32 n = std::min<UINT32>(Rd8(t->ChartId, at), sizeof o->AttribValue.String - 1);
    CHART_CONTEXT c{t->ChartId, at + 1};
    ch_ReadBlock(&c, n, reinterpret_cast<UCHAR *>(o->AttribValue.String));
    o->AttribValue.String[n] = 0;
    o->AttributeType = ATTRIB_STRING;
  } else if (d.type == 1 && k == 1) {
    const UINT16 id = Rd16(t->ChartId, at);
    o->AttributeType = ATTRIB_STRING;
    marked(id, 0xFFFF);
    if (r == BP_WARN_MAX_REACHED) {
      const ERRORCODE e = Text(t, id, o->AttribValue.String);
      if (e != CL_SUCCESS) return e;
    }
  } else if ((d.type == 2 || d.type == 4) && k >= 1 && k <= 4 && !(d.type == 4 && k > 2)) {
    const bool wide = k == 2 || k == 4;
    const UINT32 raw = wide ? Rd32(t->ChartId, at) : Rd16(t->ChartId, at);
    if (d.type == 2 && scale != 0) {
      o->AttributeType = ATTRIB_FLOAT;
      o->AttribValue.Float = static_cast<FLOAT>(raw) / scale;
    } else {
      o->AttributeType = d.type == 4 ? ATTRIB_IDNUMBER : (k == 1 || k == 2) ? ATTRIB_UNSIGNED : ATTRIB_INTEGER;
      const uint64_t notGiven = k == 1 ? 0xFFFF : k == 2 ? 0xFFFFFFFFu : k == 3 ? 0x7FFF : 0x7FFFFFFF;
      marked(raw, notGiven);
      // A 16-bit integer is delivered as its 16 bits, 0 to 65535.
      if (o->AttributeType == ATTRIB_INTEGER)
        o->AttribValue.SignedInteger = static_cast<SLONG>(raw);
      else
        o->AttribValue.UnSignedInteger = raw;
    }
  } else {
    return BP_ERR_STORAGE_TYPE;
  }
  v->uNextHandle += size;
  return r;
}

// Sets up the first section of a site; a cursor of its own for each search.
ERRORCODE FirstSection(BPTABLE *t, SINT port, OTHERDATA_INFO *c) {
  c->uNextMapRecord = 1;
  c->FieldSection = {0, 0, 0};
  return FillSectionContext(t, port, c);
}

bool Delivered(ERRORCODE r) {
  return r == BP_WARN_MAX_REACHED || r == BP_WARN_NO_EXTENDED_DATA || r == BP_WARN_UNDETERMINED;
}

ERRORCODE FillOtherDataInfo(BPTABLE *t, SINT port, OTHERDATA_INFO *info) {
  OTHERDATA_INFO c = *info;
  for (;;) {
    if (c.FieldSection.uNextHandle == BP_SECTION_DONE) return BP_WARN_END_OF_LISTING;
    if (!HasDescriptor(t, c.FieldSection)) {
      // An empty field list: on to the next section.
      const ERRORCODE e = FillSectionContext(t, port, &c);
      if (e == CL_SUCCESS) continue;
      c.FieldSection.uNextHandle = BP_SECTION_DONE;
      *info = c;
      return BP_WARN_END_OF_LISTING;
    }
    const Descriptor d = ReadDescriptor(t, c.FieldSection.uNextHandle);
    ERRORCODE e = Text(t, d.text, c.OtherData.AttributeName);
    if (e != CL_SUCCESS) return e;
    const ERRORCODE r = FillAttributeValue(t, d, &c.ValueSection, &c.OtherData);
    if (!Delivered(r)) return r;
    c.FieldSection.uNextHandle = d.next;
    if (!HasDescriptor(t, c.FieldSection)) {
      e = FillSectionContext(t, port, &c);
      if (e != CL_SUCCESS) c.FieldSection.uNextHandle = BP_SECTION_DONE;
      *info = c;
      if (e == CL_SUCCESS) return r;
      return r == BP_WARN_MAX_REACHED ? CL_SUCCESS : r;
    }
    *info = c;
    return r;
  }
}

}  // namespace

ERRORCODE bp_GetOtherData(BPTABLE *t, SINT port, BOOL first, OTHERDATA_INFO *info) {
  if (t == nullptr || info == nullptr) return BP_ERR_NULL_POINTER;
  if (first) {
    OTHERDATA_INFO c = *info;
    const ERRORCODE e = FirstSection(t, port, &c);
    *info = c;
    if (e != CL_SUCCESS) return e;
  }
  return FillOtherDataInfo(t, port, info);
}

ERRORCODE bp_GetOtherDataByName(BPTABLE *t, SINT port, const char *name, OTHERDATA *out) {
  if (t == nullptr || name == nullptr || out == nullptr) return BP_ERR_NULL_POINTER;
  auto c = std::make_unique<OTHERDATA_INFO>();
  ERRORCODE e = FirstSection(t, port, c.get());
  if (e != CL_SUCCESS) return e == BP_WARN_END_OF_LISTING ? BP_WARN_ZERO_POSITION : e;
  for (;;) {
    if (!HasDescriptor(t, c->FieldSection)) {
      e = FillSectionContext(t, port, c.get());
      if (e == CL_SUCCESS) continue;
      return BP_WARN_ZERO_POSITION;
    }
    const Descriptor d = ReadDescriptor(t, c->FieldSection.uNextHandle);
    // Field names are matched in language 1, whatever language the unit shows.
    const INFOTABLE selected = t->TokenTab;
    if ((e = bp_SetLanguage(t, 1)) != CL_SUCCESS) return e;
    char field[128] = "";
    e = Text(t, d.text, field);
    t->TokenTab = selected;
    if (e != CL_SUCCESS) return e;
    if (ut_strcmp(field, name) != 0) {
      const UINT32 size = ValueSize(t, d.type, d.kind, c->ValueSection.uNextHandle);
      if (size == 0) return BP_ERR_STORAGE_TYPE;
      c->ValueSection.uNextHandle += size;
      c->FieldSection.uNextHandle = d.next;
      continue;
    }
    if ((e = Text(t, d.text, c->OtherData.AttributeName)) != CL_SUCCESS) return e;
    const ERRORCODE r = FillAttributeValue(t, d, &c->ValueSection, &c->OtherData);
    *out = c->OtherData;
    return r == BP_WARN_MAX_REACHED ? CL_SUCCESS : r;
  }
}
