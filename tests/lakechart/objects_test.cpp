#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_sample.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/lake_instance.h"
#include "lakechart/dataset/lake_objects.h"

namespace {

constexpr S32 kLakeX = 500000, kLakeY = 4982950;
constexpr S32 kObjectsX = 500200, kObjectsY = 4982800;  // the buoy and rock, in the 10-15 foot area

class LakeObjectsTest : public LakeFixture {
 protected:
  // Opens the sample (or the scenario) as the chart display does.
  void Open(const LAKEGEN_SCENARIO *pScenario = nullptr) {
    h_ = ClCreateInstance(SampleRoot(pScenario).c_str());
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    ClDestroyInstance(h_);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
    LakeFixture::TearDown();
  }
  // Every text at the world point with the display's radius of 25 pixels, through the library's calls.
  std::vector<std::string> Texts(S32 x, S32 y, double metresPerPixel, S32 size = 513, bool bMayFail = false) {
    DPOINT pt{static_cast<double>(x), static_cast<double>(y)};
    ConvertUTMtoLatLon(&pt, 15, 1);
    ClEnumHandle hEnum = ClBeginEnumObjectsText(h_, pt.y, pt.x, 25 * metresPerPixel);
    EXPECT_TRUE(hEnum != nullptr || bMayFail);
    std::vector<std::string> texts;
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    while (ClEnumNextObjectText(hEnum, buffer.data(), size) != 0) {
      EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "written past its size";
      texts.emplace_back(buffer.data());
      if (texts.size() > 20) break;
    }
    ClEndEnumObjectsText(hEnum);
    return texts;
  }
  // The first text found going south from the lake's middle with that text, the metres south; -1 none.
  S32 SouthTo(const std::string &text, double metresPerPixel) {
    for (S32 d = 180; d <= 300; ++d) {
      const std::vector<std::string> t = Texts(kLakeX, kLakeY - d, metresPerPixel);
      if (!t.empty() && t[0] == text) return d;
    }
    return -1;
  }

  ClInstance h_ = nullptr;
};

TEST_F(LakeObjectsTest, DepthThenTheKindThreeObjectsByClassName) {
  Open();
  // The object with a text, the one of kind 13 and the one with an inline text are not listed; the class without a
  // name is passed over.
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 1), (std::vector<std::string>{"10 to 15 feet ", "Buoy", "Rock\tSubmerged"}));
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 0.5), (std::vector<std::string>{"10 to 15 feet ", "Buoy", "Rock\tSubmerged"}));
  // The finest level covers only the island: no depth there, and no coarser level is asked.
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 0.25), (std::vector<std::string>{"Buoy", "Rock\tSubmerged"}));
  // Outside every depth cell the objects come at once.
  EXPECT_EQ(Texts(497000, 4980000, 1), (std::vector<std::string>{"Buoy"}));
  // At a contour the depth is the contour's.
  const S32 d = SouthTo("10 feet ", 0.5);
  EXPECT_GT(d, 0);
  EXPECT_EQ(Texts(kLakeX, kLakeY - 200, 0.5), (std::vector<std::string>{"10 to 15 feet "}));
  // Far from any object or depth: nothing.
  EXPECT_TRUE(Texts(493000, 4976000, 1).empty());
}

TEST_F(LakeObjectsTest, CoarseLevelsGiveTheMostImportantLakeNameOnce) {
  Open();
  EXPECT_EQ(Texts(kLakeX, kLakeY, 40), (std::vector<std::string>{"SAMPLE LAKE"})) << "the first of equals";
  EXPECT_EQ(Texts(498400, 4981800, 40), (std::vector<std::string>{"Mill Pond"}));
  EXPECT_TRUE(Texts(493000, 4976000, 40).empty());
}

TEST_F(LakeObjectsTest, TextsAreCutToTheCallersBuffer) {
  Open();
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 1, 1), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 1, 4), (std::vector<std::string>{"10 ", "Buo", "Roc"}));
  EXPECT_EQ(Texts(kLakeX, kLakeY, 40, 5), (std::vector<std::string>{"SAMP"}));
  EXPECT_EQ(ClBeginEnumObjectsText(nullptr, 45, -93, 25), nullptr);
  EXPECT_EQ(ClEnumNextObjectText(nullptr, nullptr, 0), 0);
  ClEndEnumObjectsText(nullptr);
}

TEST_F(LakeObjectsTest, ObjectsNamesAndTextsDirectly) {
  Open();
  ObjectEnum *pEnum = nullptr;
  ASSERT_EQ(TRQBeginEnumObjects(kObjectsX, kObjectsY, 30, 1, OBJECT_KIND_TEXT_POINT, &pEnum), 1);
  WantExtendedText = TRUE;
  std::vector<std::string> texts;
  TRQObject *p = nullptr;
  while (TRQEnumNextObject(pEnum, &p) != 0) {
    EXPECT_EQ(p->kind, OBJECT_KIND_TEXT_POINT);
    EXPECT_NEAR(p->x, kObjectsX, 30);
    texts.emplace_back(p->acText, static_cast<size_t>(p->textLength));
    cl_free(p);
  }
  TRQEndEnumObjects(pEnum);
  EXPECT_EQ(texts, (std::vector<std::string>{"Marina\tFuel", "Rock Pile"}));
  // Kind 13 is looked for in the level's shield file, not among the points.
  ASSERT_EQ(TRQBeginEnumObjects(kObjectsX, kObjectsY, 30, 1, OBJECT_KIND_CLASS_POINT, &pEnum), 1);
  EXPECT_EQ(TRQEnumNextObject(pEnum, &p), 0);
  TRQEndEnumObjects(pEnum);
  ASSERT_EQ(TRQBeginEnumObjects(kLakeX, kLakeY, 3000, 1, OBJECT_KIND_CITY, &pEnum), 1);
  ASSERT_EQ(TRQEnumNextName(pEnum, &p), 1);
  EXPECT_STREQ(p->acText, "Corvanville");
  EXPECT_EQ(p->population, 20000);
  cl_free(p);
  EXPECT_EQ(TRQEnumNextName(pEnum, &p), 0);
  TRQEndEnumObjects(pEnum);
  // Names stop per cell at the limit and below the least population.
  struct Limit {
    S32 names, population;
    std::vector<std::string> want;
  } const limits[] = {{1, 0, {"Mill Pond", "SAMPLE LAKE"}}, {0x7FFFFFFF, 200, {"SAMPLE LAKE", "OTHER LAKE"}}};
  for (const Limit &c : limits) {
    MaxNamesPerTile = c.names;
    MinPopulation = c.population;
    ASSERT_EQ(TRQBeginEnumObjects(kLakeX, kLakeY, 3000, 1, OBJECT_KIND_LAKE_NAME, &pEnum), 1);
    std::vector<std::string> names;
    while (TRQEnumNextName(pEnum, &p) != 0) {
      names.emplace_back(p->acText);
      cl_free(p);
    }
    TRQEndEnumObjects(pEnum);
    EXPECT_EQ(names, c.want) << c.names << " " << c.population;
  }
  MaxNamesPerTile = 0x7FFFFFFF;
  MinPopulation = 0;
  char ac[8];
  EXPECT_EQ(TRQGetObjectNameFromID(7, ac, sizeof ac), 1);
  EXPECT_STREQ(ac, "Rock\tSu");
  EXPECT_EQ(TRQGetObjectNameFromID(99, ac, sizeof ac), 0);
}

TEST_F(LakeObjectsTest, FilesWithoutTheirLastRunEndStillEndTheWalk) {
  LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario("unterminatedobjects\n");
  Open(&s);
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 1), (std::vector<std::string>{"10 to 15 feet ", "Buoy", "Rock\tSubmerged"}));
  EXPECT_EQ(Texts(kLakeX, kLakeY, 40), (std::vector<std::string>{"SAMPLE LAKE"}));
}

TEST_F(LakeObjectsTest, AMetricDataSetSaysMetres) {
  LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario("markers 8C1B3C 7F73E4C3\n");
  Open(&s);
  EXPECT_EQ(Texts(kObjectsX, kObjectsY, 1)[0], "2.5 to 3.75 m ");
  EXPECT_GT(SouthTo("2.5 m ", 0.5), 0);
  struct Case {
    S32 q;
    const char *text;
  } const cases[] = {{10, "2.5"}, {9, "2.25"}, {8, "2"}, {15, "3.75"}, {0, "0"}, {-3, "-0.75"}};
  for (const Case &c : cases) {
    char ac[16];
    QuarterMetresText(c.q, ac, sizeof ac);
    EXPECT_STREQ(ac, c.text) << c.q;
  }
}

TEST_F(LakeObjectsTest, AllocationFailuresEndTheEnumerationCleanly) {
  Open();
  const U32 u32Free = ClFreeMemorySize();
  for (U32 k = 1; k < 400; ++k) {
    cl_heap_vFailAllocation(k);
    const std::vector<std::string> t = Texts(kObjectsX, kObjectsY, 1, 513, true);
    const bool bFailed = !cl_heap_bFailurePending();
    cl_heap_vFailAllocation(0);
    EXPECT_EQ(ClFreeMemorySize(), u32Free) << k;
    if (!bFailed) {
      EXPECT_EQ(t, (std::vector<std::string>{"10 to 15 feet ", "Buoy", "Rock\tSubmerged"}));
      break;
    }
    EXPECT_LE(t.size(), 3u) << k;
  }
}

}  // namespace

namespace {

TEST_F(LakeObjectsTest, ShieldsComeFromTheShieldFileOfTheScalesLevel) {
  Open();
  struct Case {
    double metresPerPixel;
    S32 levelId;  // the first level at most that fine, 800 at the coarsest
  } const cases[] = {{1, 6}, {0.25, 8}, {20, 2}, {5000, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.metresPerPixel);
    ObjectEnum *pEnum = nullptr;
    ASSERT_EQ(TRQBeginEnumObjects(502800, 4985000, 100, c.metresPerPixel, OBJECT_KIND_CLASS_POINT, &pEnum), 1);
    EXPECT_EQ(GridDefs[pEnum->level].id, c.levelId);
    TRQObject *pObject = nullptr;
    ASSERT_EQ(TRQEnumNextObject(pEnum, &pObject), 1);
    S32 x = 0, y = 0, shield = 0;
    char ac[8] = {};
    EXPECT_EQ(TRQGetHighwayShieldData(pObject, &x, &y, &shield, ac, sizeof ac - 1), 2);
    EXPECT_EQ(shield, 5001);
    EXPECT_STREQ(ac, "35");
    // Positions are whole thousandths of the cell.
    EXPECT_LE(std::abs(x - 502800) + std::abs(y - 4985000), 2 * GridDefs[pEnum->level].width / 1000 + 2);
    EXPECT_EQ(TRQGetNavaidData(pObject, &x, &y, &shield), FALSE) << "a shield is no navigation aid";
    cl_free(pObject);
    EXPECT_EQ(TRQEnumNextObject(pEnum, &pObject), 0) << "the other shield is 5.8 km west";
    TRQEndEnumObjects(pEnum);
  }
  // A point of kind 3 is no shield.
  ObjectEnum *pEnum = nullptr;
  ASSERT_EQ(TRQBeginEnumObjects(kObjectsX, kObjectsY, 10, 1, OBJECT_KIND_POINT, &pEnum), 1);
  TRQObject *pObject = nullptr;
  ASSERT_EQ(TRQEnumNextObject(pEnum, &pObject), 1);
  S32 x = 0, y = 0, shield = -1;
  char ac[8] = {};
  EXPECT_EQ(TRQGetHighwayShieldData(pObject, &x, &y, &shield, ac, 7), 0);
  EXPECT_EQ(shield, -1);
  cl_free(pObject);
  TRQEndEnumObjects(pEnum);
}

}  // namespace
