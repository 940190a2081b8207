// Depth labels, the distance filter and the name list, drawn into a small bitmap with the sample's fonts.
#include <cstring>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/lake_instance.h"
#include "lakechart/draw/lake_post.h"
#include "lakechart/tiles/lake_tiles.h"
#include "test_paths.h"

namespace {

constexpr S32 kX = 500000, kY = 4982950;

class LakePostTest : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    h_ = ClCreateInstance((CORVAN_TEST_DATA + "/sample/").c_str());
    ASSERT_NE(h_, nullptr);
    p_ = static_cast<CL_INSTANCE *>(h_);
    ASSERT_EQ(TextImagesInit(&p_->text, p_, 18), clError_Success);
    p_->dLastScale[0] = 1;
    ctx_.pInstance = p_;
    PaletteClear(&ctx_.output.palette);
    S32 k = 0;
    PaletteColorAdd(&ctx_.output.palette, 0x404040, &k);
    ctx_.output.iWidth = 200;
    ctx_.output.iHeight = 200;
    ctx_.centreX = kX;
    ctx_.centreY = kY;
    BmInit(&ctx_.symbol);
    QVImageBounds = {kX - 100, kY - 100, kX + 100, kY + 100};
    TextInImageBuffer = static_cast<U8 *>(cl_malloc(TEXT_IN_IMAGE_BYTES));
    nTextInImage = 0;
    DepthOffset = 0;
    isMetricEncoded = FALSE;
    Clear();
  }
  void TearDown() override {
    cl_free(TextInImageBuffer);
    TextInImageBuffer = nullptr;
    BmDestroy(&ctx_.symbol);
    TextImagesDestroy(&p_->text);
    ClDestroyInstance(h_);
    DepthOffset = 0;
    isMetricEncoded = FALSE;
    LakeFixture::TearDown();
  }
  void Clear() {
    pixels_.assign(200 * 200, 0);
    ctx_.output.pPixels = pixels_.data();
  }
  // The pixels a drawing changed.
  std::vector<bool> Mask() const {
    std::vector<bool> m(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) m[i] = pixels_[i] != 0;
    return m;
  }
  bool Drawn() const { return std::count(pixels_.begin(), pixels_.end(), 0) != static_cast<long>(pixels_.size()); }
  // The mask of a plain text drawn where the label goes.
  std::vector<bool> TextMask(const char *pcText) {
    Clear();
    QVDisplayTextChar(&ctx_, pcText, static_cast<S32>(std::strlen(pcText)), kX, kY, 0, 18, 0, 0xFF);
    std::vector<bool> m = Mask();
    EXPECT_TRUE(Drawn()) << pcText;
    Clear();
    return m;
  }
  ClInstance h_ = nullptr;
  CL_INSTANCE *p_ = nullptr;
  PostRotationContext ctx_ = {};
  std::vector<U8> pixels_;
};

TEST_F(LakePostTest, DepthLabelsShowTheDepthWithTheOffsetAndInMetresOnMetricCharts) {
  struct Case {
    const char *stored;
    S32 offset;
    BOOLEAN metric;
    const char *shown;  // null: nothing drawn
  } const cases[] = {
      {"12", 0, FALSE, "12"}, {"12", -3, FALSE, "9"}, {"0", 0, FALSE, nullptr}, {"3", -3, FALSE, nullptr},
      {"12345678", 0, FALSE, nullptr}, {"10", 0, TRUE, "2.5"}, {"9", 0, TRUE, "2.25"}, {"8", 0, TRUE, "2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    Clear();
    const std::vector<bool> expected = c.shown != nullptr ? TextMask(c.shown) : std::vector<bool>(pixels_.size());
    DepthOffset = c.offset;
    isMetricEncoded = c.metric;
    DisplayTextChar(&ctx_, c.stored, static_cast<S32>(std::strlen(c.stored)), kX, kY, 0, 18, TRUE);
    EXPECT_EQ(Mask(), expected);
  }
}

TEST_F(LakePostTest, NearbyLabelsAreFilteredBySameOrOtherDepth) {
  SameDepthFilter = 300;
  DiffDepthFilter = 48;
  EXPECT_EQ(FilterNearbyText(10, kX, kY), 0);
  EXPECT_EQ(FilterNearbyText(10, kX + 100, kY + 100), 1) << "same depth 200 m away";
  EXPECT_EQ(FilterNearbyText(20, kX - 100, kY - 100), 0) << "another depth 200 m away";
  EXPECT_EQ(FilterNearbyText(20, kX - 90, kY - 100), 1) << "another depth within 48 m";
  EXPECT_EQ(FilterNearbyText(30, kX + 101, kY), 1) << "outside the image";
  // A label turned upside down by the shore is flipped to read upright; the filter applies unless exempt.
  DisplayTextChar(&ctx_, "10", 2, kX + 50, kY, 0, 18, FALSE);
  EXPECT_FALSE(Drawn());
  DisplayTextChar(&ctx_, "10", 2, kX + 50, kY, 1800, 18, TRUE);
  const std::vector<bool> flipped = Mask();
  Clear();
  DisplayTextChar(&ctx_, "10", 2, kX + 50, kY, 0, 18, TRUE);
  EXPECT_EQ(Mask(), flipped);
}

TEST_F(LakePostTest, NamesCompeteForRoomByPriority) {
  std::vector<NameOnScreen> list(3);
  NamesOnScreenBuffer = list.data();
  nNamesOnScreen = 0;
  MaxNamesOnScreen = 3;
  MinDistBetweenShields = 100;
  const MnMxL box = NameBox(kX, kY, 6, 14, 1);
  EXPECT_EQ(RoomForNameOnScreen("Marina", 6, 0, 0, 14, 0, 0xFFFFFF, &box), 1);
  EXPECT_EQ(RoomForNameOnScreen("Dock", 4, 0, 0, 14, 0, 0xFFFFFF, &box), 0) << "a chart text replaces nothing";
  EXPECT_STREQ(list[0].acText, "Marina");
  EXPECT_EQ(RoomForNameOnScreen("Sample Lake", 11, 0, 5000, 14, 0xFF, 0xFFFFFF, &box), 0);
  EXPECT_STREQ(list[0].acText, "Sample Lake") << "a more important name takes the place";
  EXPECT_EQ(list[0].priority, 5000);
  // The same name again within 100 m of room on each side is not repeated; farther away it is.
  const MnMxL near = NameBox(kX + 250, kY, 11, 14, 1), far = NameBox(kX + 400, kY, 11, 14, 1);
  EXPECT_EQ(RoomForNameOnScreen("Sample Lake", 11, 0, 5000, 14, 0xFF, 0xFFFFFF, &near), 0);
  EXPECT_EQ(RoomForNameOnScreen("Sample Lake", 11, 0, 5000, 14, 0xFF, 0xFFFFFF, &far), 1);
  const MnMxL other = NameBox(kX, kY + 1000, 4, 14, 1), last = NameBox(kX, kY - 1000, 4, 14, 1);
  EXPECT_EQ(RoomForNameOnScreen("Cove", 4, 0, 0, 14, 0, 0, &other), 1);
  EXPECT_EQ(RoomForNameOnScreen("Bay", 3, 0, 0, 14, 0, 0, &last), 0) << "the list is full";
  NamesOnScreenBuffer = nullptr;
  nNamesOnScreen = 0;
}

TEST_F(LakePostTest, ShieldsDrawTheirBitmapFirstWithTheirColourRules) {
  const U32 kRed = 0x0000FF, kBlack = 0;
  struct Case {
    const char *text;
    S32 shield;
    const char *bitmap;
    U32 textColour;  // the colour the text is drawn in
    bool outline;
  } const cases[] = {
      {"35", 5001, "sh5001a.bmp", 0xFFFFFF, false},
      {"135", 5001, "sh5001b.bmp", 0xFFFFFF, false},
      {"35", 5002, "sh5002a.bmp", kRed, false},
      {"35", 0, "", kRed, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.shield));
    Clear();
    PaletteSetCount(&ctx_.output.palette, 1);
    std::vector<NameOnScreen> list(1);
    NamesOnScreenBuffer = list.data();
    MaxNamesOnScreen = 1;
    nNamesOnScreen = 0;
    const MnMxL box = NameBox(kX, kY, 3, 14, 1);
    ASSERT_EQ(RoomForNameOnScreen(c.text, static_cast<S32>(std::strlen(c.text)), c.shield, 0, 14, kRed, kBlack + 0x00FF00,
                                  &box),
              1);
    DrawNamesOnScreen(&ctx_);
    NamesOnScreenBuffer = nullptr;
    nNamesOnScreen = 0;
    const std::string file = ctx_.acSymbolFile;
    EXPECT_EQ(file.substr(file.size() >= std::strlen(c.bitmap) ? file.size() - std::strlen(c.bitmap) : 0),
              c.bitmap);
    EXPECT_EQ(ctx_.nSymbolError, 0);
    bool bText = false, bOutline = false;
    for (U8 px : pixels_) {
      const U32 rgb = ctx_.output.palette.rgb[px][0] | ctx_.output.palette.rgb[px][1] << 8 |
                      static_cast<U32>(ctx_.output.palette.rgb[px][2]) << 16;
      bText |= px != 0 && rgb == c.textColour;
      bOutline |= px != 0 && rgb == 0x00FF00;
    }
    EXPECT_TRUE(bText);
    EXPECT_EQ(bOutline, c.outline);
  }
}

}  // namespace
