// Writes port-services tables in the card layout for tests: the head, the sub-table directory and every
// sub-table, standing alone (a port-services file), behind a 58-byte chart head, or inside a chart image
// through its port-services directory. Offsets are laid out the writer's own way; only the layout is shared.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace chart_fixture {

struct PortLanguage {
  uint16_t code = 1;
  std::string name;
  std::vector<std::string> texts;  // text n is texts[n - 1]
};

struct PortIcon {
  uint16_t code = 0;
  std::vector<uint8_t> bytes;
};

struct PortIconSet {
  uint16_t code = 1;
  std::vector<PortIcon> icons;
  int32_t recordSize = -1;  // -1: 2 + the longest icon
};

// An item or group record.
struct PortService {
  uint16_t icon = 0;
  uint16_t text = 0;
  uint16_t parent = 0;  // group code, 0 at the top level
};

struct PortItemEntry {
  uint16_t item = 0;
  uint32_t offset = 0;  // record offset in the item's data sub-table, 0 none
};

// Flags word of a site: icon-range exponent and site-qualifier code.
inline uint16_t SiteFlags(uint16_t qualifierCode, uint16_t exponent = 0) {
  return static_cast<uint16_t>((qualifierCode & 0x7F) << 5 | (exponent & 0x1F));
}
enum : uint16_t { kQualPort = 0, kQualPoi = 1, kQualTown = 2, kQualLake = 9, kQualTide = 17, kQualCurrent = 25 };

struct PortSite {
  std::string name;
  uint16_t flags = 0;
  int32_t x = 0, y = 0;
  int16_t iconDx = 0, iconDy = 0;
  int mainPort = 0;  // port code of the site's main port, 0: a main port itself
  std::vector<PortItemEntry> items;
  int32_t itemCountOverride = -1;  // an item count that lies about the list
};

// One record of a data sub-table and its block.
struct PortDataRecord {
  uint16_t format = 0;
  uint16_t first = 0;   // first header value (a station's reference item)
  uint32_t second = 0;  // second header value (a station's reference position)
  std::vector<uint8_t> data;
  int32_t declaredLength = -1;  // -1: data.size(); longer is padded with zeros
};

struct PortDataTable {
  uint16_t kind = 13;
  uint16_t recordSize = 6;
  std::vector<PortDataRecord> records;
};
// Offset of record k (from 0) of a data sub-table: what a site's item entry holds.
inline uint32_t DataRecordOffset(const PortDataTable &t, size_t k) {
  return 12 + static_cast<uint32_t>(k) * t.recordSize;
}

// A harmonic tide station's data: time meridian in minutes, mean level and (amplitude, phase) pairs, floats
// little-endian, as the tide library reads them.
std::vector<uint8_t> HarmonicTideData(int16_t meridian, float z0, const std::vector<std::pair<float, float>> &pairs);
// The first data sub-table of a kind's record k, with the item entry a site lists for it.
inline PortItemEntry EntryFor(uint16_t item, const PortDataTable &t, size_t k) {
  return {item, DataRecordOffset(t, k)};
}

struct PortCommon {
  uint16_t key = 0;
  std::vector<uint8_t> bytes;
};

// A sub-table of a given kind and raw records, for duplicate and unknown kinds.
struct PortRawTable {
  uint16_t kind = 0;
  uint16_t recordSize = 0;
  uint16_t records = 0;
  std::vector<uint8_t> body;
};

struct PortTableSpec {
  std::vector<PortLanguage> languages{{1, "English", {"Fuel"}}};
  std::vector<PortIconSet> iconSets{{1, {{1, {0xAA, 0xBB}}}, -1}};
  std::vector<PortService> groups, items;
  std::vector<PortSite> sites;
  bool itemMap = false;
  std::vector<std::pair<uint16_t, uint16_t>> map;  // (service number, item id)
  bool commonData = false;
  std::vector<PortCommon> common;
  std::vector<PortDataTable> dataTables;
  std::vector<PortRawTable> raw;    // listed after the others
  std::vector<uint16_t> omitKinds;  // kinds left out of the directory and the image
  // Head: a marked head (format 3) carries the marker at 4 and the extension after it.
  bool marker = false;
  uint16_t firstWord = 0;  // the word at the table base when not marked
  std::vector<uint8_t> headExtension;
};

struct PortTableLayout {
  uint32_t base = 0;
  std::map<uint16_t, uint32_t> kind;  // header address of the last sub-table of each kind
  std::vector<uint32_t> texts;        // header address of each language's text sub-table
  std::vector<uint32_t> iconData;     // header address of each icon set's icon-data sub-table
  std::vector<uint32_t> siteBlocks;   // address of each site's data block
  uint32_t directoryCount = 0;        // address of the directory count
};

// The table's bytes for a table base of base (the bytes start at base).
std::vector<uint8_t> PortTable(const PortTableSpec &spec, uint32_t base, PortTableLayout *layout = nullptr);
// A port-services file holding the table at base (zeros in front).
std::vector<uint8_t> PortFileImage(const PortTableSpec &spec, uint32_t base = 0, PortTableLayout *layout = nullptr);
// A chart file with the 58-byte head (format 1): head word 58, markers at 4 and 6, the table base at 54.
std::vector<uint8_t> PortHeadImage(const PortTableSpec &spec, PortTableLayout *layout = nullptr);
// A chart image whose port-services directory lists the table behind it (format 2); *address: the table base.
std::vector<uint8_t> PortChartImage(const PortTableSpec &spec, uint32_t *address, PortTableLayout *layout = nullptr);

}  // namespace chart_fixture
