// Port-services table: formats and heads, the directory, languages, icon sets, texts, icons, presence checks.
#include <cstring>
#include <string>

#include "port_fixture.h"

namespace chart_fixture {
namespace {

using Table = PortFixture;

PortTableSpec TwoLanguages() {
  PortTableSpec s;
  s.languages = {{1, "English", {"Fuel", "Water"}}, {3, "Francais", {"Carburant", "Eau"}}};
  s.iconSets = {{1, {{7, {1, 2, 3}}, {9, {4, 5, 6}}}, -1}, {2, {{7, {9}}}, -1}};
  return s;
}

TEST_F(Table, DirectoryNeedsNineEntriesAndEveryRequiredKind) {
  struct Case {
    const char *what;
    std::vector<uint16_t> omit;
    std::vector<PortRawTable> raw;
    ERRORCODE want;
    bool languagesRead;
  };
  const Case cases[] = {
      {"kinds 2 to 10", {}, {}, CL_SUCCESS, true},
      {"exactly 8 entries", {5}, {}, BP_ERR_DIRECTORY, false},
      {"9 entries without kind 5", {5}, {{30, 2, 0, {}}}, BP_ERR_DIRECTORY, true},
      {"9 entries without kind 3", {3}, {{99, 2, 0, {}}}, BP_ERR_DIRECTORY, true},
  };
  for (const Case &c : cases) {
    PortTableSpec s;
    s.omitKinds = c.omit;
    s.raw = c.raw;
    EXPECT_EQ(Open(s), c.want) << c.what;
    EXPECT_EQ(table->LangTab.BeginOfTabAddr != 0, c.languagesRead) << c.what;
    EXPECT_EQ(table->SiteQual, PORT) << c.what;
  }
}

TEST_F(Table, HeadsOfTheThreeFormats) {
  PortTableSpec plain;
  plain.firstWord = 0xFFFF;  // not an extension length without the marker
  PortTableSpec marked;
  marked.marker = true;
  marked.headExtension = {1, 2, 3, 4, 5, 6, 7};

  files.OpenImage(0, PortFileImage(plain, 100));
  EXPECT_EQ(OpenAs(BP_FORMAT_OWN_FILE, 100), CL_SUCCESS);
  EXPECT_EQ(table->BPDirTab.BeginOfTabAddr, 100u);
  files.OpenImage(0, PortFileImage(marked, 0, &layout));
  EXPECT_EQ(OpenAs(BP_FORMAT_OWN_FILE, 0), CL_SUCCESS);
  EXPECT_EQ(layout.directoryCount, 17u);

  files.OpenImage(0, PortHeadImage(plain));
  EXPECT_EQ(OpenAs(BP_FORMAT_CHART_HEAD, 0), CL_SUCCESS);
  EXPECT_EQ(table->BPDirTab.BeginOfTabAddr, 58u);
  files.Poke(0, 0, 57);
  EXPECT_EQ(OpenAs(BP_FORMAT_CHART_HEAD, 0), BP_WARN_BAD_HEAD);
  files.Poke(0, 0, 58);
  files.Poke(0, 54, 57);
  EXPECT_EQ(OpenAs(BP_FORMAT_CHART_HEAD, 0), BP_WARN_BAD_HEAD);
  files.Poke(0, 6, 0);
  EXPECT_EQ(OpenAs(BP_FORMAT_CHART_HEAD, 0), BP_WARN_NOT_PRESENT);

  uint32_t address = 0;
  files.OpenImage(0, PortChartImage(plain, &address));
  EXPECT_EQ(OpenAs(BP_FORMAT_IN_CHART, address), CL_SUCCESS);
  UINT32 found = 0;
  EXPECT_EQ(bp_GetTableAddr(table.get(), BP_KIND_SITE_DATA, &found, 0), CL_SUCCESS);
  EXPECT_EQ(found, table->SiteDataTab.BeginOfTabAddr);
  EXPECT_EQ(bp_GetTableAddr(table.get(), 40, &found, 0), BP_ERR_NO_TABLE);
  files.OpenImage(0, PortFileImage(plain));  // no chart marker
  EXPECT_EQ(OpenAs(BP_FORMAT_IN_CHART, 0), BP_WARN_NOT_PRESENT);
}

TEST_F(Table, ResetAndASecondCardLeaveNothingOfTheFirst) {
  PortTableSpec first = TwoLanguages();
  first.itemMap = first.commonData = true;
  first.raw = {{15, 4, 0, {}}, {16, 4, 0, {}}, {17, 4, 0, {}}, {6, 6, 0, {}}};  // a second groups table wins
  ASSERT_EQ(Open(first), CL_SUCCESS);
  EXPECT_EQ(table->GroupTab.BeginOfTabAddr, layout.kind[6]);
  EXPECT_NE(table->FieldDescriptiveTab.BeginOfTabAddr, 0u);
  EXPECT_NE(table->TokenTab.BeginOfTabAddr, 0u);

  files.OpenImage(1, PortFileImage(PortTableSpec()));
  ASSERT_EQ(bp_ReadBPTableAddr(table.get(), 1), CL_SUCCESS);
  for (const INFOTABLE *s : {&table->TokenTab, &table->IconDataTab, &table->ItemToTableTab, &table->CommonDataTab,
                             &table->Bp2Xf2DataTab, &table->ExternalFileNameDataTab, &table->FieldDescriptiveTab}) {
    EXPECT_EQ(s->BeginOfTabAddr, 0u);
    EXPECT_EQ(s->nrecords, 0);
  }

  table->HarmonicInfoTable.LocalTimeOffset = 3600;
  bp_ResetBPTable(table.get());
  EXPECT_EQ(table->ChartId, -1);
  EXPECT_EQ(table->SiteType, ALL_SITES);
  EXPECT_EQ(bp_GetChartFormat(table.get()), BP_FORMAT_IN_CHART);
  EXPECT_EQ(table->LangTab.BeginOfTabAddr, 0u);
  EXPECT_EQ(table->HarmonicInfoTable.LocalTimeOffset, 0);
}

TEST_F(Table, LanguagesAndTexts) {
  ASSERT_EQ(Open(TwoLanguages()), CL_SUCCESS);
  char text[32];
  ASSERT_EQ(bp_SetLanguage(table.get(), 3), CL_SUCCESS);
  EXPECT_EQ(bp_GetTokenStringById(table.get(), 2, text, sizeof text), CL_SUCCESS);
  EXPECT_STREQ(text, "Eau");
  const INFOTABLE kept = table->TokenTab;
  EXPECT_EQ(bp_SetLanguage(table.get(), 4), BP_WARN_NO_LANGUAGE);
  EXPECT_EQ(std::memcmp(&kept, &table->TokenTab, sizeof kept), 0);

  struct Case {
    SINT id, size;
    ERRORCODE want;
    const char *text;
  };
  for (const Case &c : {Case{1, 1, CL_SUCCESS, ""}, Case{1, 5, CL_SUCCESS, "Carb"}, Case{1, 32, CL_SUCCESS, "Carburant"},
                        Case{0, 32, BP_WARN_OUT_OF_TABLE, ""}, Case{3, 32, BP_WARN_OUT_OF_TABLE, ""}}) {
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(bp_GetTokenStringById(table.get(), c.id, text, c.size), c.want) << c.id << "/" << c.size;
    EXPECT_STREQ(text, c.text) << c.id << "/" << c.size;
  }

  BUFFER list{};
  EXPECT_EQ(bp_GetSupportedLanguage(table.get(), &list, 1), BP_WARN_MAX_REACHED);
  EXPECT_EQ(list.Count, 1);
  EXPECT_EQ(bp_GetSupportedLanguage(table.get(), &list, 8), CL_SUCCESS);
  ASSERT_EQ(list.Count, 2);
  std::string cells;
  for (int i = 0; i < 19; ++i) cells += list.Buff[i] < 32 ? static_cast<char>('0' + list.Buff[i]) : list.Buff[i];
  EXPECT_EQ(cells, std::string("1English03Francais0"));
}

TEST_F(Table, LongLanguageNamesStopAtTheLastCell) {
  PortTableSpec s;
  s.languages = {{1, std::string(300, 'a'), {"x"}}, {2, std::string(300, 'b'), {"y"}}};
  ASSERT_EQ(Open(s), CL_SUCCESS);
  auto list = std::make_unique<BUFFER>();  // on the heap alone, so a write past it is caught
  EXPECT_EQ(bp_GetSupportedLanguage(table.get(), list.get(), 10), BP_WARN_MAX_REACHED);
  EXPECT_EQ(list->Count, 1);
  EXPECT_EQ(list->Buff[301], 0);
}

TEST_F(Table, IconSetsAndStandardIcons) {
  ASSERT_EQ(Open(TwoLanguages()), CL_SUCCESS);
  SINT sets[4] = {};
  EXPECT_EQ(bp_GetSupportedGrphMode(table.get(), sets, 1), BP_WARN_MAX_REACHED);
  EXPECT_EQ(bp_GetSupportedGrphMode(table.get(), sets, 3), CL_SUCCESS);
  EXPECT_EQ(sets[0], 2);
  EXPECT_EQ(sets[2], 2);

  auto icon = std::make_unique<BP_ICON>();
  EXPECT_EQ(bp_GetStandardIcon(table.get(), 9, icon.get()), CL_SUCCESS);
  EXPECT_EQ(icon->IconCode, 9u);
  EXPECT_EQ(icon->Length, 3u);
  EXPECT_EQ(icon->Data[2], 6);
  EXPECT_EQ(bp_GetStandardIcon(table.get(), 8, icon.get()), BP_WARN_NO_ICON);
  EXPECT_EQ(bp_SetGrphMode(table.get(), 5), BP_WARN_NO_ICON_SET);
  ASSERT_EQ(bp_SetGrphMode(table.get(), 2), CL_SUCCESS);
  EXPECT_EQ(bp_GetStandardIcon(table.get(), 7, icon.get()), CL_SUCCESS);
  EXPECT_EQ(icon->Data[0], 9);
}

TEST_F(Table, IconRecordsTheIconCannotHoldAreRefused) {
  for (int32_t size : {0, 1, static_cast<int32_t>(BP_ICON_CAPACITY) + 3}) {
    PortTableSpec s;
    s.iconSets = {{1, {{4, {1, 2}}}, size}};
    ASSERT_EQ(Open(s), CL_SUCCESS);
    auto icon = std::make_unique<BP_ICON>();
    icon->Length = 77;
    // A record of size 0 reads the code 0 from what follows it.
    const ERRORCODE e = bp_GetStandardIcon(table.get(), size == 0 ? 0 : 4, icon.get());
    EXPECT_EQ(e, BP_WARN_ENTRIES_PAST_TABLE) << size;
    EXPECT_EQ(icon->Length, 77u) << size;
  }
}

TEST_F(Table, ACardExchangedDuringAnOperationIsReported) {
  PortTableSpec s = TwoLanguages();
  uint32_t address = 0;
  files.OpenImage(0, PortChartImage(s, &address));
  ASSERT_EQ(OpenAs(BP_FORMAT_IN_CHART, address), CL_SUCCESS);
  int marks = 0;
  // The second look at the marker's block is the closing check or a read between the two checks.
  files.beforeBlock = [&](int, uint32_t block) {
    if (block == 0 && ++marks == 2) files.Poke(0, 4, 0);
  };
  auto icon = std::make_unique<BP_ICON>();
  EXPECT_EQ(bp_GetStandardIcon(table.get(), 9, icon.get()), BP_WARN_NOT_PRESENT);
  files.beforeBlock = nullptr;
  icon->Length = 5;
  EXPECT_EQ(bp_GetStandardIcon(table.get(), 9, icon.get()), BP_WARN_NOT_PRESENT);
  EXPECT_EQ(icon->Length, 5u);  // the first check failed: nothing read
}

}  // namespace
}  // namespace chart_fixture
