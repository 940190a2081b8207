// The sample chart drawn whole through the layer dispatch, as the chart display draws a chart image: by day
// north-up, at night turned 30 degrees course-up, and in feet with a safety contour of 33 ft; each frame compared
// with its golden picture. The chart file itself is the sample card's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart_files.h"
#include "layered_chart.h"
#include "raster_fixture.h"
#include "test_paths.h"

using namespace chart_fixture;

namespace {

const std::string &kSampleCard = TEST_sourcePath("assets/cards/chart/DARAVAZO/CHARTS/CORVAN.NV2");

struct Frame {
  const char *golden;
  PL_DISPLAYMODE mode;
  double turnDegrees;
  PL_DEPTHUNIT unit;
  UCHAR safetyContour;
};

class SampleChartFrames : public ::testing::TestWithParam<Frame> {};

TEST_P(SampleChartFrames, MatchTheirGoldenPictures)
{
  const Frame &frame = GetParam();
  ChartFiles files;
  files.OpenImage(0, WriteLayeredChart(SampleChart()));
  MAPCONTEXT2 ctx{};
  ASSERT_TRUE(WholeMapContext(0, &ctx));
  auto resources = std::make_unique<RESOURCECONTEXT2>();
  UINT32 languages = 0;
  ASSERT_EQ(ch2_LoadLanguageDirectory(0, resources.get(), &languages), CL_SUCCESS);
  ASSERT_EQ(ch2_LoadTextResourceTable(resources.get()), CL_SUCCESS);

  ChartCanvas canvas(kLayeredWidth, kLayeredHeight);
  gr_SetRotationAngle(&canvas.rot, frame.turnDegrees);
  canvas.db.DepthUnit = frame.unit;
  canvas.db.ucSafetyContour = frame.safetyContour;
  canvas.db.DispMode = frame.mode;
  ASSERT_EQ(canvas.Draw(&ctx, resources.get()), CL_SUCCESS);
  RasterImage img(kLayeredWidth, kLayeredHeight);
  img.words = canvas.words;
  expectRasterGolden(img, frame.golden);
}

INSTANTIATE_TEST_SUITE_P(Frames, SampleChartFrames,
                         ::testing::Values(Frame{"chart_day_north_up", PL_DISPMODE_DAY, 0, PL_METERS, 10},
                                           Frame{"chart_night_course_up", PL_DISPMODE_NIGHT, 30, PL_METERS, 10},
                                           Frame{"chart_feet_safety_33", PL_DISPMODE_DAY, 0, PL_FEET, 33}),
                         [](const auto &info) { return std::string(info.param.golden); });

// The sample card's chart is the chart these frames draw; CORVAN_UPDATE_GOLDEN=1 writes it anew.
TEST(SampleChart, CardFileIsTheGeneratedChart)
{
  const std::vector<uint8_t> image = WriteLayeredChart(SampleChart());
  const char *update = std::getenv("CORVAN_UPDATE_GOLDEN");
  if (update != nullptr && *update == '1') {
    ASSERT_TRUE(WriteFile(kSampleCard, image));
  }
  std::ifstream in(kSampleCard, std::ios::binary);
  ASSERT_TRUE(in) << kSampleCard;
  const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, image);
}

}  // namespace
