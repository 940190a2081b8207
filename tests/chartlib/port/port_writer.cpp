// Port-services table writer for tests.
#include "port_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "../chart_writer.h"

namespace chart_fixture {

namespace {

constexpr uint32_t kMarker = 0x081273ABu;

struct SubTable {
  uint16_t kind;
  Bytes bytes;  // header included
};

// A sub-table of fixed-size records followed by a heap; header length covers both.
SubTable Make(uint16_t kind, uint16_t recordSize, uint16_t count, const Bytes &records, const Bytes &heap) {
  Bytes b;
  b.U32(12 + records.Size() + heap.Size()).U16(kind).U16(0).U16(recordSize).U16(count);
  b.Append(records.Data()).Append(heap.Data());
  return {kind, b};
}

// Strings in a heap that follows count records of size bytes; returns each string's offset from the header.
std::vector<uint32_t> Heap(const std::vector<std::string> &strings, uint32_t recordsEnd, Bytes *heap) {
  std::vector<uint32_t> at;
  for (const std::string &s : strings) {
    at.push_back(recordsEnd + heap->Size());
    for (char c : s) heap->U8(static_cast<uint8_t>(c));
    heap->U8(0);
  }
  return at;
}

SubTable Texts(const PortLanguage &l) {
  Bytes records, heap;
  const uint32_t end = 12 + 2 * static_cast<uint32_t>(l.texts.size());
  for (uint32_t at : Heap(l.texts, end, &heap)) records.U16(at);
  return Make(3, 2, static_cast<uint16_t>(l.texts.size()), records, heap);
}

SubTable Icons(const PortIconSet &s) {
  size_t longest = 0;
  for (const PortIcon &i : s.icons) longest = std::max(longest, i.bytes.size());
  const uint16_t size = static_cast<uint16_t>(s.recordSize >= 0 ? s.recordSize : 2 + longest);
  Bytes records;
  for (const PortIcon &i : s.icons) {
    Bytes r;
    r.U16(i.code).Append(i.bytes);
    while (r.Size() < size) r.U8(0);
    std::vector<uint8_t> d = r.Data();
    d.resize(size);
    records.Append(d);
  }
  Bytes tail;
  tail.Zeros(4);  // records never end the sub-table, whatever size a test gives them
  return Make(5, size, static_cast<uint16_t>(s.icons.size()), records, tail);
}

SubTable Services(uint16_t kind, const std::vector<PortService> &list) {
  Bytes records;
  for (const PortService &s : list) records.U16(s.icon).U16(s.text).U16(s.parent);
  return Make(kind, 6, static_cast<uint16_t>(list.size()), records, Bytes());
}

std::string Upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

uint32_t SiteRecord(size_t k) { return 12 + 12 * static_cast<uint32_t>(k); }

// Name index (sorted without regard to case), geographic index (sorted by x) and site data.
void Sites(const PortTableSpec &spec, std::vector<SubTable> *out, std::vector<uint32_t> *blocks) {
  const size_t n = spec.sites.size();
  std::vector<size_t> byName(n), byX(n);
  std::iota(byName.begin(), byName.end(), 0);
  std::iota(byX.begin(), byX.end(), 0);
  std::stable_sort(byName.begin(), byName.end(),
                   [&](size_t a, size_t b) { return Upper(spec.sites[a].name) < Upper(spec.sites[b].name); });
  std::stable_sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return spec.sites[a].x < spec.sites[b].x; });
  std::vector<uint32_t> nameEntry(n), geoEntry(n);

  Bytes names, nameHeap;
  std::vector<std::string> sorted;
  for (size_t i : byName) sorted.push_back(spec.sites[i].name);
  const std::vector<uint32_t> nameAt = Heap(sorted, 12 + 12 * static_cast<uint32_t>(n), &nameHeap);
  for (size_t r = 0; r < n; ++r) {
    const size_t k = byName[r];
    nameEntry[k] = 12 + 12 * static_cast<uint32_t>(r);
    const int main = spec.sites[k].mainPort;
    names.U32(nameAt[r]).U32(main > 0 ? SiteRecord(main - 1) : 0).U32(SiteRecord(k));
  }
  Bytes geo;
  for (size_t r = 0; r < n; ++r) {
    const size_t k = byX[r];
    geoEntry[k] = 12 + 12 * static_cast<uint32_t>(r);
    geo.S32(spec.sites[k].x).S32(spec.sites[k].y).U32(SiteRecord(k));
  }
  Bytes records, data;
  const uint32_t dataStart = 12 + 12 * static_cast<uint32_t>(n);
  for (size_t k = 0; k < n; ++k) {
    const PortSite &s = spec.sites[k];
    const uint32_t block = dataStart + data.Size();
    blocks->push_back(block);
    records.U32(block).U32(geoEntry[k]).U32(nameEntry[k]);
    const uint16_t count =
        static_cast<uint16_t>(s.itemCountOverride >= 0 ? s.itemCountOverride : static_cast<int32_t>(s.items.size()));
    data.U16(s.flags).U16(static_cast<uint16_t>(s.iconDx)).U16(static_cast<uint16_t>(s.iconDy)).U16(count);
    for (const PortItemEntry &e : s.items) data.U16(e.item).U32(e.offset);
  }
  data.Zeros(2);  // the last item list ends before the end of the site data
  out->push_back(Make(8, 12, static_cast<uint16_t>(n), geo, Bytes()));
  out->push_back(Make(9, 12, static_cast<uint16_t>(n), names, nameHeap));
  out->push_back(Make(10, 12, static_cast<uint16_t>(n), records, data));
}

SubTable Data(const PortDataTable &t) {
  Bytes records, blocks;
  const uint32_t start = 12 + static_cast<uint32_t>(t.records.size()) * t.recordSize;
  for (const PortDataRecord &r : t.records) {
    Bytes rec;
    rec.U16(r.format).U32(start + blocks.Size());
    std::vector<uint8_t> d = rec.Data();
    d.resize(t.recordSize);
    records.Append(d);
    const uint32_t length =
        r.declaredLength >= 0 ? static_cast<uint32_t>(r.declaredLength) : static_cast<uint32_t>(r.data.size());
    blocks.U16(r.first).U32(r.second).U16(length).Append(r.data);
    if (length > r.data.size()) blocks.Zeros(length - static_cast<uint32_t>(r.data.size()));
  }
  return Make(t.kind, t.recordSize, static_cast<uint16_t>(t.records.size()), records, blocks);
}

// The sub-tables in directory order; B-relative offsets from textAt and iconAt (zeros on the first pass).
std::vector<SubTable> SubTables(const PortTableSpec &spec, const std::vector<uint32_t> &textAt,
                                const std::vector<uint32_t> &iconAt, std::vector<uint32_t> *blocks) {
  std::vector<SubTable> out;
  {
    Bytes records, heap;
    std::vector<std::string> names;
    for (const PortLanguage &l : spec.languages) names.push_back(l.name);
    const std::vector<uint32_t> nameAt = Heap(names, 12 + 8 * static_cast<uint32_t>(names.size()), &heap);
    for (size_t i = 0; i < spec.languages.size(); ++i)
      records.U16(spec.languages[i].code).U32(i < textAt.size() ? textAt[i] : 0).U16(nameAt[i]);
    out.push_back(Make(2, 8, static_cast<uint16_t>(names.size()), records, heap));
  }
  for (const PortLanguage &l : spec.languages) out.push_back(Texts(l));
  {
    Bytes records;
    for (size_t i = 0; i < spec.iconSets.size(); ++i)
      records.U16(spec.iconSets[i].code).U32(i < iconAt.size() ? iconAt[i] : 0);
    out.push_back(Make(4, 6, static_cast<uint16_t>(spec.iconSets.size()), records, Bytes()));
  }
  for (const PortIconSet &s : spec.iconSets) out.push_back(Icons(s));
  out.push_back(Services(6, spec.groups));
  out.push_back(Services(7, spec.items));
  Sites(spec, &out, blocks);
  if (spec.itemMap) {
    Bytes records;
    for (auto [service, item] : spec.map) records.U16(service).U16(item);
    out.push_back(Make(11, 4, static_cast<uint16_t>(spec.map.size()), records, Bytes()));
  }
  if (spec.commonData) {
    Bytes records, heap;
    const uint32_t end = 12 + 8 * static_cast<uint32_t>(spec.common.size());
    for (const PortCommon &c : spec.common) {
      records.U16(c.key).U16(static_cast<uint16_t>(c.bytes.size())).U32(end + heap.Size());
      heap.Append(c.bytes);
    }
    out.push_back(Make(12, 8, static_cast<uint16_t>(spec.common.size()), records, heap));
  }
  for (const PortDataTable &t : spec.dataTables) out.push_back(Data(t));
  for (const PortRawTable &r : spec.raw) {
    Bytes body;
    body.Append(r.body);
    out.push_back(Make(r.kind, r.recordSize, r.records, body, Bytes()));
  }
  std::vector<SubTable> kept;
  for (SubTable &s : out)
    if (std::find(spec.omitKinds.begin(), spec.omitKinds.end(), s.kind) == spec.omitKinds.end())
      kept.push_back(std::move(s));
  return kept;
}

}  // namespace

std::vector<uint8_t> HarmonicTideData(int16_t meridian, float z0, const std::vector<std::pair<float, float>> &pairs) {
  Bytes b;
  auto f32 = [&b](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    b.U32(v);
  };
  b.U16(0).U16(static_cast<uint16_t>(meridian)).Zeros(12);
  for (int i = 0; i < 4; ++i) f32(0.0f);
  f32(z0);
  for (auto [amplitude, phase] : pairs) {
    f32(amplitude);
    f32(phase);
  }
  return b.Data();
}

std::vector<uint8_t> PortTable(const PortTableSpec &spec, uint32_t base, PortTableLayout *layout) {
  PortTableLayout local;
  PortTableLayout &out = layout ? *layout : local;
  out = PortTableLayout{};
  out.base = base;
  const uint32_t extension = spec.marker ? static_cast<uint32_t>(spec.headExtension.size()) : 0;
  std::vector<uint32_t> textAt, iconAt, blocks;
  std::vector<SubTable> subs = SubTables(spec, textAt, iconAt, &blocks);
  const uint32_t directoryEnd = 12 + extension + 4 * static_cast<uint32_t>(subs.size());
  // Offsets from B of every sub-table, then the second pass with the cross references filled in.
  std::vector<uint32_t> offsets;
  uint32_t at = directoryEnd;
  for (const SubTable &s : subs) {
    offsets.push_back(at);
    if (s.kind == 3) textAt.push_back(at);
    if (s.kind == 5) iconAt.push_back(at);
    at += s.bytes.Size();
  }
  blocks.clear();
  subs = SubTables(spec, textAt, iconAt, &blocks);

  Bytes b;
  if (spec.marker) {
    b.U16(extension).U16(0).U32(kMarker).Append(spec.headExtension);
  } else {
    b.U16(spec.firstWord).U16(0).U32(0);
  }
  b.U16(0);
  out.directoryCount = base + b.Size();
  b.U16(static_cast<uint32_t>(subs.size()));
  for (uint32_t o : offsets) b.U32(o);
  for (size_t i = 0; i < subs.size(); ++i) {
    const uint32_t header = base + offsets[i];
    out.kind[subs[i].kind] = header;
    if (subs[i].kind == 3) out.texts.push_back(header);
    if (subs[i].kind == 5) out.iconData.push_back(header);
    if (subs[i].kind == 10)
      for (uint32_t block : blocks) out.siteBlocks.push_back(header + block);
    b.Append(subs[i].bytes.Data());
  }
  return b.Data();
}

std::vector<uint8_t> PortFileImage(const PortTableSpec &spec, uint32_t base, PortTableLayout *layout) {
  std::vector<uint8_t> image(base, 0);
  const std::vector<uint8_t> table = PortTable(spec, base, layout);
  image.insert(image.end(), table.begin(), table.end());
  return image;
}

std::vector<uint8_t> PortHeadImage(const PortTableSpec &spec, PortTableLayout *layout) {
  Bytes head;
  head.U16(58).U16(0).U16(0x9753).U16(0x8642).Zeros(46).U32(58);
  std::vector<uint8_t> image = head.Data();
  const std::vector<uint8_t> table = PortTable(spec, 58, layout);
  image.insert(image.end(), table.begin(), table.end());
  return image;
}

std::vector<uint8_t> PortChartImage(const PortTableSpec &spec, uint32_t *address, PortTableLayout *layout) {
  ChartSpec chart;
  chart.portDirectory = true;
  chart.portTables = {0};
  const uint32_t base = static_cast<uint32_t>(BuildChart(chart).size());
  chart.portTables = {base};
  std::vector<uint8_t> image = BuildChart(chart);
  const std::vector<uint8_t> table = PortTable(spec, base, layout);
  image.insert(image.end(), table.begin(), table.end());
  if (address) *address = base;
  return image;
}

}  // namespace chart_fixture
