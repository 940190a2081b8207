// Service data: the item-to-table map, per-site data records and blocks, and the common data.
#include <algorithm>

#include "chartlib/port/bp_internal.h"

using namespace bp;

namespace {

// Never more than the copy buffer holds, whatever the caller asks for.
ULONG Capped(ULONG max) { return std::min<ULONG>(max, UC_BUFFER_SIZE); }

ERRORCODE CopyBytes(SINT chart, UINT32 from, ULONG n, UC_BUFFER *buffer) {
  CHART_CONTEXT c{chart, from};
  ch_ReadBlock(&c, n, buffer->Buff);
  buffer->Count = static_cast<SINT>(n);
  return CL_SUCCESS;
}

struct Block {
  UINT16 format = 0;
  UINT32 at = 0;  // address of the block head
};

// Finds the data record at offset position of the item's data sub-table and its block.
ERRORCODE FindBlock(BPTABLE *t, UINT item, ULONG position, Block *b) {
  UINT32 table = 0;
  ERRORCODE e = bp_GetServiceTableAddr(t, item, &table);
  if (e != CL_SUCCESS) return e;
  return Bracketed(t, [&]() -> ERRORCODE {
    const uint64_t size = Rd16(t->ChartId, table + 8);
    const uint64_t count = Rd16(t->ChartId, table + 10);
    if (position < kHeader || position >= kHeader + size * count) return BP_WARN_OUT_OF_TABLE;
    b->format = Rd16(t->ChartId, table + position);
    b->at = table + Rd32(t->ChartId, table + position + 2);
    return CL_SUCCESS;
  });
}

// The first map record whose field at offset (0 service number, 2 item id) holds value; 0 when none does.
UINT32 MapRecord(const BPTABLE *t, UINT32 offset, UINT value) {
  for (SINT n = 1; n <= t->ItemToTableTab.nrecords; ++n) {
    const UINT32 r = Record(t->ItemToTableTab, n);
    if (Rd16(t->ChartId, r + offset) == value) return r;
  }
  return 0;
}

// The first common-data entry of key: its length and the address of its bytes.
ERRORCODE FindCommon(BPTABLE *t, UINT key, UINT32 *length, UINT32 *at) {
  const INFOTABLE &c = t->CommonDataTab;
  for (SINT n = 1; n <= c.nrecords; ++n) {
    const UINT32 r = Record(c, n);
    if (Rd16(t->ChartId, r) != key) continue;
    *length = Rd16(t->ChartId, r + 2);
    *at = c.BeginOfTabAddr + Rd32(t->ChartId, r + 4);
    return CL_SUCCESS;
  }
  return BP_WARN_NO_COMMON_KEY;
}

}  // namespace

ERRORCODE bp_ItemToDataPresence(const BPTABLE *t) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Present(t->ItemToTableTab) ? CL_SUCCESS : BP_WARN_NO_ITEM_MAP;
}

ERRORCODE bp_GetItemId(BPTABLE *t, UINT service, UINT *item_id) {
  if (t == nullptr || item_id == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
  return Bracketed(t, [&]() -> ERRORCODE {
    const UINT32 r = MapRecord(t, 0, service);
    if (r == 0) return BP_WARN_ITEM_NOT_LISTED;
    *item_id = Rd16(t->ChartId, r + 2);
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetServiceTableAddr(BPTABLE *t, UINT item_id, UINT32 *address) {
  if (t == nullptr || address == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
  return Bracketed(t, [&]() -> ERRORCODE {
    const UINT32 r = MapRecord(t, 2, item_id);
    if (r == 0) return BP_WARN_NO_COMMON_KEY;
    return bp_GetTableAddr(t, Rd16(t->ChartId, r), address, t->ChartId);
  });
}

ERRORCODE bp_CheckPortDataService(BPTABLE *t, ULONG port_code, UINT item_id, ULONG *position) {
  if (t == nullptr || position == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
  if (!Present(t->SiteDataTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    *position = 0;
    Site s;
    ERRORCODE e = LoadSite(t, static_cast<SINT>(std::min<ULONG>(port_code, 0x7FFFFFFF)), &s);
    if (e != CL_SUCCESS) return e;
    SINT items = 0;
    if ((e = ItemList(t, s, &items)) != CL_SUCCESS) return e;
    for (SINT i = 0; i < items; ++i) {
      const UINT32 entry = s.block + 8 + 6 * static_cast<UINT32>(i);
      if (Rd16(t->ChartId, entry) != item_id) continue;
      *position = Rd32(t->ChartId, entry + 2);
      if (*position == 0) return BP_WARN_ZERO_POSITION;
      break;
    }
    return PassesQualifier(t, s.qualifier) ? CL_SUCCESS : BP_WARN_QUALIFIER;
  });
}

ERRORCODE bp_GetPortServiceDataInfo(BPTABLE *t, UINT item_id, ULONG position, UINT16 *format, ULONG *length,
                                    UINT *reference_item, ULONG *reference_position) {
  if (t == nullptr || format == nullptr || length == nullptr || reference_item == nullptr ||
      reference_position == nullptr)
    return BP_ERR_NULL_POINTER;
  Block b;
  const ERRORCODE e = FindBlock(t, item_id, position, &b);
  if (e != CL_SUCCESS) return e;
  return Bracketed(t, [&]() -> ERRORCODE {
    *format = b.format;
    *reference_item = Rd16(t->ChartId, b.at);
    *reference_position = Rd32(t->ChartId, b.at + 2);
    *length = Rd16(t->ChartId, b.at + 6);
    return CL_SUCCESS;
  });
}

ERRORCODE bp_GetPortServiceDataOffset(BPTABLE *t, UINT item_id, ULONG position, ULONG *offset, UC_BUFFER *buffer,
                                      ULONG max) {
  if (t == nullptr || offset == nullptr || buffer == nullptr) return BP_ERR_NULL_POINTER;
  Block b;
  const ERRORCODE e = FindBlock(t, item_id, position, &b);
  if (e != CL_SUCCESS) return e;
  return Bracketed(t, [&]() -> ERRORCODE {
    const ULONG start = *offset;
    const ULONG length = Rd16(t->ChartId, b.at + 6);
    *offset = length;
    const ULONG n = start < length ? std::min(length - start, Capped(max)) : 0;
    return CopyBytes(t->ChartId, b.at + 8 + start, n, buffer);
  });
}

ERRORCODE bp_GetPortServiceData(BPTABLE *t, UINT item_id, ULONG position, ULONG *length, UC_BUFFER *buffer,
                                ULONG max) {
  if (length == nullptr) return BP_ERR_NULL_POINTER;
  *length = 0;
  return bp_GetPortServiceDataOffset(t, item_id, position, length, buffer, max);
}

ERRORCODE bp_GetnCommonData(BPTABLE *t, UINT key, ULONG start, ULONG max, UC_BUFFER *buffer) {
  if (t == nullptr || buffer == nullptr) return BP_ERR_NULL_POINTER;
  // The common data is written with the map: without it the table has none.
  if (!Present(t->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
  return Bracketed(t, [&]() -> ERRORCODE {
    UINT32 length = 0, at = 0;
    const ERRORCODE e = FindCommon(t, key, &length, &at);
    if (e != CL_SUCCESS) return e;
    const ULONG n = start < length ? std::min<ULONG>(length - start, Capped(max)) : 0;
    return CopyBytes(t->ChartId, at + start, n, buffer);
  });
}

ERRORCODE bp_GetCommonData(BPTABLE *t, UINT key, UC_BUFFER *buffer, ULONG max) {
  return bp_GetnCommonData(t, key, 0, max, buffer);
}
