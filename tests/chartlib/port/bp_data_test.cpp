// Service data: the item-to-table map, data records and blocks, common data and the copies out of them.
#include <cstring>
#include <string>
#include <vector>

#include "chartlib/tide/tide_load.h"
#include "port_fixture.h"

namespace chart_fixture {
namespace {

struct Data : PortFixture {
  PortDataTable tides{13, 6, {}};
  std::vector<uint8_t> station = HarmonicTideData(-300, 1.5f, {{1.25f, 90.0f}, {0.5f, -180.0f}});
  void SetUp() override {
    tides.records = {{0x10, 0, 0, {1, 2, 3, 4}, -1}, {0x04, 13, 777, station, -1}, {0, 0, 0, std::vector<uint8_t>(2000, 9), -1}};
    spec.items = std::vector<PortService>(4);
    spec.itemMap = true;
    spec.map = {{13, 3}, {14, 4}};
    spec.commonData = true;
    spec.common = {{0, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}}, {5, {'h', 'e', 'l', 'l', 'o'}}};
    spec.dataTables = {tides};
    spec.sites = {{"Tide", SiteFlags(kQualTide), 0, 0, 0, 0, 0, {{2, 0}, EntryFor(3, tides, 1)}, -1},
                  {"Zero", SiteFlags(kQualTide), 0, 0, 0, 0, 0, {{3, 0}}, -1},
                  {"Port", SiteFlags(kQualPort), 0, 0, 0, 0, 0, {EntryFor(3, tides, 0)}, -1},
                  {"Long", SiteFlags(kQualTide), 0, 0, 0, 0, 0, {{3, 12}}, 400}};
    ASSERT_EQ(Open(spec), CL_SUCCESS);
    table->SiteQual = TIDE_STATION;
  }
  PortTableSpec spec;
  UC_BUFFER buffer{};
};

TEST_F(Data, TheMapTiesServiceNumbersToItems) {
  UINT item = 0;
  EXPECT_EQ(bp_GetItemId(table.get(), 13, &item), CL_SUCCESS);
  EXPECT_EQ(item, 3u);
  EXPECT_EQ(bp_GetItemId(table.get(), 15, &item), BP_WARN_ITEM_NOT_LISTED);
  UINT32 at = 0;
  EXPECT_EQ(bp_GetServiceTableAddr(table.get(), 3, &at), CL_SUCCESS);
  EXPECT_EQ(at, layout.kind[13]);
  EXPECT_EQ(bp_GetServiceTableAddr(table.get(), 4, &at), BP_ERR_NO_TABLE);  // mapped, but no current data
  EXPECT_EQ(bp_GetServiceTableAddr(table.get(), 2, &at), BP_WARN_NO_COMMON_KEY);
}

TEST_F(Data, SitesListTheirRecords) {
  struct Case {
    ULONG code;
    ERRORCODE want;
    ULONG position;
  };
  for (const Case &c : {Case{1, CL_SUCCESS, DataRecordOffset(tides, 1)}, Case{2, BP_WARN_ZERO_POSITION, 0},
                        Case{3, BP_WARN_QUALIFIER, 12}, Case{4, BP_WARN_ENTRIES_PAST_TABLE, 0},
                        Case{5, BP_WARN_OUT_OF_TABLE, 0}}) {
    ULONG position = 99;
    EXPECT_EQ(bp_CheckPortDataService(table.get(), c.code, 3, &position), c.want) << c.code;
    if (c.want != BP_WARN_OUT_OF_TABLE) {
      EXPECT_EQ(position, c.position) << c.code;
    }
  }
  ULONG position = 99;
  EXPECT_EQ(bp_CheckPortDataService(table.get(), 1, 4, &position), CL_SUCCESS);  // not offered
  EXPECT_EQ(position, 0u);
}

TEST_F(Data, RecordOffsetsAndBlocks) {
  struct Case {
    ULONG position;
    ERRORCODE want;
    UINT16 format;
    ULONG length;
  };
  for (const Case &c : {Case{12, CL_SUCCESS, 0x10, 4}, Case{18, CL_SUCCESS, 0x04, 52}, Case{11, BP_WARN_OUT_OF_TABLE, 0, 0},
                        Case{12 + 6 * 3, BP_WARN_OUT_OF_TABLE, 0, 0}}) {
    UINT16 format = 0;
    ULONG length = 0, second = 0;
    UINT first = 0;
    EXPECT_EQ(bp_GetPortServiceDataInfo(table.get(), 3, c.position, &format, &length, &first, &second), c.want)
        << c.position;
    EXPECT_EQ(format, c.format) << c.position;
    EXPECT_EQ(length, c.length) << c.position;
  }
  UINT16 format = 0;
  ULONG length = 0, second = 0;
  UINT first = 0;
  ASSERT_EQ(bp_GetPortServiceDataInfo(table.get(), 3, 18, &format, &length, &first, &second), CL_SUCCESS);
  EXPECT_EQ(first, 13u);
  EXPECT_EQ(second, 777u);
}

TEST_F(Data, CopiesIntoTheCallersBuffer) {
  ULONG length = 0;
  ASSERT_EQ(bp_GetPortServiceData(table.get(), 3, 18, &length, &buffer, UC_BUFFER_SIZE), CL_SUCCESS);
  EXPECT_EQ(length, station.size());
  ASSERT_EQ(buffer.Count, static_cast<SINT>(station.size()));
  EXPECT_EQ(std::vector<uint8_t>(buffer.Buff, buffer.Buff + buffer.Count), station);

  struct Case {
    ULONG start, max;
    SINT count;
    UCHAR first;
  };
  for (const Case &c : {Case{2, 10, 2, 3}, Case{4, 10, 0, 0}, Case{9, 10, 0, 0}, Case{1, 2, 2, 2}}) {
    ULONG offset = c.start;
    buffer.Buff[0] = 0;
    EXPECT_EQ(bp_GetPortServiceDataOffset(table.get(), 3, 12, &offset, &buffer, c.max), CL_SUCCESS);
    EXPECT_EQ(offset, 4u) << c.start;  // the data length, whatever was copied
    EXPECT_EQ(buffer.Count, c.count) << c.start;
    EXPECT_EQ(buffer.Buff[0], c.first) << c.start;
  }
  // A maximum beyond the buffer is held to the buffer.
  auto alone = std::make_unique<UC_BUFFER>();
  EXPECT_EQ(bp_GetPortServiceData(table.get(), 3, 24, &length, alone.get(), 5000), CL_SUCCESS);
  EXPECT_EQ(length, 2000u);
  EXPECT_EQ(alone->Count, UC_BUFFER_SIZE);
}

TEST_F(Data, CommonData) {
  EXPECT_EQ(bp_GetCommonData(table.get(), 5, &buffer, 100), CL_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer.Buff), buffer.Count), "hello");
  EXPECT_EQ(bp_GetCommonData(table.get(), 5, &buffer, 2), CL_SUCCESS);
  EXPECT_EQ(buffer.Count, 2);
  EXPECT_EQ(bp_GetnCommonData(table.get(), 5, 2, 100, &buffer), CL_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer.Buff), buffer.Count), "llo");
  EXPECT_EQ(bp_GetnCommonData(table.get(), 5, 5, 100, &buffer), CL_SUCCESS);
  EXPECT_EQ(buffer.Count, 0);
  EXPECT_EQ(bp_GetCommonData(table.get(), 6, &buffer, 100), BP_WARN_NO_COMMON_KEY);

  // The harmonic constants of the tide library come from key 0.
  ASSERT_EQ(tc_GetGlobalCommonConstituents(table.get()), CL_SUCCESS);
  EXPECT_EQ(table->HarmonicInfoTable.first_year, 1);
  EXPECT_EQ(table->HarmonicInfoTable.max_cst, 3);

  spec.itemMap = false;
  ASSERT_EQ(Open(spec), CL_SUCCESS);
  EXPECT_NE(table->CommonDataTab.BeginOfTabAddr, 0u);
  EXPECT_EQ(bp_GetCommonData(table.get(), 5, &buffer, 100), BP_WARN_NO_ITEM_MAP);
  UINT item = 0;
  EXPECT_EQ(bp_GetItemId(table.get(), 13, &item), BP_WARN_NO_ITEM_MAP);
}

}  // namespace
}  // namespace chart_fixture
