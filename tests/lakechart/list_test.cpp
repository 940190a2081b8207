#include <cstring>
#include <fstream>
#include <string>

#include "lake_fixture.h"
#include "lakechart/lake_instance.h"
#include "lakechart/dataset/lake_list.h"

namespace {

class LakeListTest : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    Write(Sample());
  }
  // Opens the data set with that lake list (none when null).
  ClInstance Open(const char *pcList, size_t size = std::string::npos) {
    if (pcList != nullptr) {
      std::ofstream out(root_ / "Torvalin" / "lakelist.txt", std::ios::binary);
      out.write(pcList, static_cast<std::streamsize>(size != std::string::npos ? size : std::strlen(pcList)));
    }
    ClInstance h = ClCreateInstance((root_.string() + "/").c_str());
    EXPECT_NE(h, nullptr);
    return h;
  }
  void Close(ClInstance h) {
    ClDestroyInstance(h);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
  }
  static S32 Loaded(ClInstance h) { return static_cast<CL_INSTANCE *>(h)->nLakeListLoaded; }
};

TEST_F(LakeListTest, NamesAreCapitalisedWordByWord) {
  struct Case {
    const char *in, *out;
  } const cases[] = {{"LAKE OF THE WOODS", "Lake Of The Woods"}, {"2nd lake", "2Nd Lake"}, {"o'brien", "O'brien"},
                     {"  mille\tlacs", "  Mille\tLacs"}, {"", ""}};
  for (const Case &c : cases) {
    std::string s = c.in;
    ClCapitaliseName(s.data());
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST_F(LakeListTest, LakesAreReadColumnByColumn) {
  ClInstance h = Open(
      "Name\tCounty\tLat\tLon\tW\tH\tAcres\tType\n"
      "LAKE OF THE WOODS\tLake\t49.0\t-94.9\t90000\t80000\t950400\tQD7\n"
      "alder pond\t\tPolk\t\t45.25\t-93.5\t800\t600\t42\tN\r\n"
      "last\tCass\t46\t-94\t1\t2\t3\tQD",
      std::string::npos);
  ASSERT_EQ(ClLakeListGetNumberOfRecords(h), 3);
  EXPECT_STREQ(ClLakeListGetLakeName(h, 0), "Lake Of The Woods");
  EXPECT_STREQ(ClLakeListGetCountyName(h, 0), "Lake");
  EXPECT_DOUBLE_EQ(ClLakeListGetLatitude(h, 0), 49.0);
  EXPECT_DOUBLE_EQ(ClLakeListGetLongitude(h, 0), -94.9);
  EXPECT_DOUBLE_EQ(ClLakeListGetWidthInMeters(h, 0), 90000);
  EXPECT_DOUBLE_EQ(ClLakeListGetHeightInMeters(h, 0), 80000);
  EXPECT_DOUBLE_EQ(ClLakeListGetAcres(h, 0), 950400);
  EXPECT_TRUE(ClLakeListIsHiDef(h, 0));
  EXPECT_STREQ(ClLakeListGetType(h, 0), "Hi-Def Detrivo");
  // Runs of separators count as one.
  EXPECT_STREQ(ClLakeListGetLakeName(h, 1), "Alder Pond");
  EXPECT_STREQ(ClLakeListGetCountyName(h, 1), "Polk");
  EXPECT_DOUBLE_EQ(ClLakeListGetAcres(h, 1), 42);
  EXPECT_FALSE(ClLakeListIsHiDef(h, 1));
  // The last line has no newline and still gives its lake.
  EXPECT_STREQ(ClLakeListGetLakeName(h, 2), "Last");
  EXPECT_TRUE(ClLakeListIsHiDef(h, 2));
  for (S32 n : {-1, 3}) {
    EXPECT_FALSE(ClLakeListIsRecordValid(h, n)) << n;
    EXPECT_EQ(ClLakeListGetLakeName(h, n), nullptr) << n;
    EXPECT_EQ(ClLakeListGetCountyName(h, n), nullptr) << n;
    EXPECT_EQ(ClLakeListGetType(h, n), nullptr) << n;
    EXPECT_EQ(ClLakeListGetAcres(h, n), 0) << n;
    EXPECT_EQ(ClLakeListGetLatitude(h, n), 0) << n;
    EXPECT_FALSE(ClLakeListIsHiDef(h, n)) << n;
  }
  EXPECT_STREQ(ClLakeListGetHiDefCode(), "HD");
  // A re-path reads the list again without keeping the old one.
  EXPECT_EQ(ClCreatePath(h, (root_.string() + "/").c_str(), 0, 0), 1);
  EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 3);
  Close(h);
}

TEST_F(LakeListTest, EmptyHeadingOnlyTruncatedAndMissingLists) {
  struct Case {
    const char *name, *text;
    S32 loaded, lakes;
  } const cases[] = {
      {"missing", nullptr, 0, 0},
      {"empty", "", 1, 0},
      {"heading only", "Name\tCounty", 1, 0},
      {"heading with LF", "Name\tCounty\n", 1, 0},
      {"truncated", "h\na\tb\t1\t2\t3\t4\t5\tQD\nc\td\t1\n", 1, 1},
  };
  for (const Case &c : cases) {
    std::filesystem::remove(root_ / "Torvalin" / "lakelist.txt");
    ClInstance h = Open(c.text);
    EXPECT_EQ(Loaded(h), c.loaded) << c.name;
    EXPECT_EQ(ClLakeListGetNumberOfRecords(h), c.lakes) << c.name;
    EXPECT_FALSE(ClLakeListIsRecordValid(h, c.lakes)) << c.name;
    Close(h);
  }
  EXPECT_EQ(ClLakeListGetNumberOfRecords(nullptr), 0);
  EXPECT_EQ(ClLakeListGetLakeName(nullptr, 0), nullptr);
}

// A failed allocation leaves an instance without lakes and gives back everything.
TEST_F(LakeListTest, AllocationFailuresLeaveNoLakes) {
  const char *pcList = "h\na\tb\t1\t2\t3\t4\t5\tQD\n";
  ClInstance h = Open(pcList);
  ASSERT_EQ(ClLakeListGetNumberOfRecords(h), 1);
  for (U32 k = 1; k <= 2; ++k) {
    cl_heap_vFailAllocation(k);
    EXPECT_EQ(ClLakeListLoad(static_cast<CL_INSTANCE *>(h)), 0) << k;
    EXPECT_FALSE(cl_heap_bFailurePending()) << k;
    EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 0) << k;
    EXPECT_EQ(ClLakeListGetLakeName(h, 0), nullptr) << k;
  }
  cl_heap_vFailAllocation(0);
  EXPECT_EQ(ClLakeListLoad(static_cast<CL_INSTANCE *>(h)), 1);
  // An empty file allocates nothing.
  std::ofstream(root_ / "Torvalin" / "lakelist.txt", std::ios::trunc).close();
  cl_heap_vFailAllocation(1);
  EXPECT_EQ(ClLakeListLoad(static_cast<CL_INSTANCE *>(h)), 1);
  EXPECT_TRUE(cl_heap_bFailurePending());
  cl_heap_vFailAllocation(0);
  Close(h);
}

}  // namespace
