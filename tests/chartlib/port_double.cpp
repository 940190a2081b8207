#include "port_double.h"

#include <algorithm>
#include <cctype>

#include "chartlib/tide/tide_load.h"
#include "port/port_writer.h"

using namespace chart_fixture;

namespace {

constexpr uint16_t kRecordSize = 16;  // one data record per position, in each data sub-table

uint16_t QualifierCode(UINT q) {
  switch (q) {
    case POINT_OF_INTEREST: return 1;
    case LAKE_POND: return 9;
    case TOWN: return 2;
    case TIDE_STATION: return 17;
    case CURRENT_STATION: return 25;
    case HUT: return 33;
    case STARTING_POINT: return 41;
    case RESORT: return 49;
    case PARK: return 57;
    default: return 0;
  }
}

bool passes(const BPTABLE *t, UINT qualifier) { return t->SiteQual == GENERIC_SITE || t->SiteQual == qualifier; }

}  // namespace

PortDouble &PortDouble::get() {
  static PortDouble d;
  return d;
}

void PortDouble::reset() {
  files_.reset();  // gives up the read callbacks before the next owner takes them
  records.clear();
  ports_.clear();
  common_.clear();
  tables_.clear();
  next_position_ = 12;
  files_ = std::make_unique<ChartFiles>();
  sync();
}

ULONG PortDouble::add_record(UINT item_id, const StationRecord &r) {
  const ULONG position = next_position_;
  next_position_ += kRecordSize;
  records[{item_id, position}] = r;
  sync();
  return position;
}

void PortDouble::attach(BPTABLE *t) {
  bp_ResetBPTable(t);
  bp_SetPortPagesStatus(t, BP_FORMAT_OWN_FILE, 0);
  bp_ReadBPTableAddr(t, kSlot);
  tables_.push_back(t);
}

void PortDouble::sync() {
  if (!files_) return;
  PortTableSpec spec;
  spec.items.resize(CURRENT_ITEM);
  spec.itemMap = true;
  spec.map = {{BP_ITEM_TIDE_DATA, TIDE_ITEM}, {BP_ITEM_CURRENT_DATA, CURRENT_ITEM}};
  spec.commonData = true;
  if (!common_.empty()) spec.common = {{static_cast<uint16_t>(BP_COMMON_HARMONIC_KEY), common_}};
  // Positions are shared by both items: each data sub-table holds a record at every position, empty where the
  // position belongs to the other item.
  const size_t slots = (next_position_ - 12) / kRecordSize;
  for (auto [kind, item] : {std::pair{BP_ITEM_TIDE_DATA, TIDE_ITEM}, {BP_ITEM_CURRENT_DATA, CURRENT_ITEM}}) {
    PortDataTable t{static_cast<uint16_t>(kind), kRecordSize, std::vector<PortDataRecord>(slots)};
    for (auto &[key, r] : records) {
      if (key.first != item) continue;
      PortDataRecord &d = t.records[(key.second - 12) / kRecordSize];
      d.format = r.format;
      d.first = static_cast<uint16_t>(r.reference_item);
      d.second = r.reference_position;
      d.data = r.data;
      if (r.declared_length) d.declaredLength = static_cast<int32_t>(r.declared_length);
    }
    spec.dataTables.push_back(t);
  }
  // Port codes are site record numbers: codes the model skips are ports with no services.
  const ULONG last = ports_.empty() ? 0 : ports_.rbegin()->first;
  spec.sites.resize(last);
  for (auto &[code, port] : ports_) {
    PortSite &s = spec.sites[code - 1];
    s.name = port.name;
    s.flags = SiteFlags(QualifierCode(port.qualifier));
    for (auto [item, position] : port.services)
      s.items.push_back({static_cast<uint16_t>(item), static_cast<uint32_t>(position)});
  }
  files_->OpenImage(kSlot, PortFileImage(spec));
  for (BPTABLE *t : tables_) {
    const SITE_QUALIFIER filter = t->SiteQual;
    bp_ReadBPTableAddr(t, kSlot);
    t->SiteQual = filter;
  }
}

ERRORCODE bp_SetFilterQualifier(BPTABLE *t, UINT qualifier) {
  t->SiteQual = static_cast<SITE_QUALIFIER>(qualifier);
  return CL_SUCCESS;
}

ERRORCODE bp_GetPortCodesByName(BPTABLE *t, const char *text, SINT, void *, BOOL, UC_BUFFER *b, SINT) {
  auto &d = PortDouble::get();
  const std::string want(text);
  if (want.size() > 50) return BP_WARN_NAME_NOT_FOUND;
  auto upper = [](std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // The name index is sorted by name; the first name that begins with the text is the only one examined.
  std::vector<std::pair<std::string, ULONG>> index;
  for (auto &[code, port] : d.ports_) index.push_back({upper(port.name), code});
  std::stable_sort(index.begin(), index.end(), [](auto &a, auto &b2) { return a.first < b2.first; });
  for (auto &[name, code] : index) {
    if (name.compare(0, want.size(), upper(want)) != 0) continue;
    if (!passes(t, d.ports_[code].qualifier)) return BP_WARN_QUALIFIER;
    std::memcpy(b->Buff, &code, sizeof(ULONG));
    b->Count = 1;
    return CL_SUCCESS;
  }
  return BP_WARN_NAME_NOT_FOUND;
}
