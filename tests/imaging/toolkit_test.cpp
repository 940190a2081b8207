// The toolkit's interface: types by extension, the rectangles left alone, start and stop, the threshold and the
// allocation of iitGetImage.
#include <gtest/gtest.h>

#include "imaging/picture/iit_toolkit.h"
#include "imaging_test_util.h"

using namespace imgtest;

namespace {

class Toolkit : public ::testing::Test {
 protected:
  ToolkitCaches toolkit;
  TempDir tmp;
  void SetUp() override {
    useHeapServices();
    toolkit.start(3 << 20);
  }
  // A copy of a fixture under another name.
  std::string copy(const std::string &fixture, const std::string &name) {
    writeFile(tmp.file(name), readFile(data(fixture)));
    return tmp.file(name);
  }
};

TEST_F(Toolkit, TypesByExtension) {
  const struct {
    const char *path;
    S32 type;
  } cases[] = {{"a.JPG", 1}, {"b.jpeg", 1}, {"c.G1", 1}, {"d/e.Jp2", 2}, {"f.g2", 2}, {"g.TPG", 3},
               {"x.tpg.png", 0}, {"png", 0}, {"noext", 0}, {"dir.jpg/file", 0}, {"a.", 0}};
  for (const auto &c : cases) EXPECT_EQ(TypeFromExtension(c.path), c.type) << c.path;
  Picture dst(16, 16, 2);
  const ItlRect r = {0, 0, 16, 16};
  ImageInfo info;
  for (const char *p : {"noext", "photo.png"}) {
    EXPECT_EQ(iitReadImage(p, &dst.image, &r, &r), -3) << p;
    EXPECT_EQ(iitGetImageInfo(p, &info), -3) << p;
  }
}

// Each kind read through the interface in upper case; a source wholly outside: JPEG and JPEG 2000 0, TPG -18;
// the caller's rectangles never change.
TEST_F(Toolkit, ReadsOfEachKind) {
  const struct {
    const char *fixture, *name;
    S32 width, height, outside;
  } cases[] = {{"colour_640x480.jpg", "A.JPG", 640, 480, 0},
               {"jp2_1000x600.jp2", "B.JP2", 1000, 600, 0},
               {"tpg_1000x600.tpg", "C.TPG", 1000, 600, -18}};
  for (const auto &c : cases) {
    const std::string path = copy(c.fixture, c.name);
    ImageInfo info = {};
    ASSERT_EQ(iitGetImageInfo(path.c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.width * 100000 + info.height * 10 + info.depth, c.width * 100000 + c.height * 10 + 3) << c.name;
    Picture dst(c.width / 2, c.height / 2, 2), untouched(c.width / 2, c.height / 2, 2);
    const ItlRect src = {0, 0, c.width, c.height}, to = {0, 0, c.width / 2, c.height / 2};
    ItlRect s = src, t = to;
    EXPECT_EQ(iitReadImage(path.c_str(), &dst.image, &s, &t), 0) << c.name;
    EXPECT_EQ(std::memcmp(&s, &src, sizeof s) + std::memcmp(&t, &to, sizeof t), 0) << c.name;
    EXPECT_FALSE(dst.pixels == untouched.pixels) << c.name;
    const ItlRect away = {c.width + 10, 0, 50, 50};
    EXPECT_EQ(iitReadImage(path.c_str(), &untouched.image, &away, &to), c.outside) << c.name;
    EXPECT_TRUE(std::all_of(untouched.pixels.begin(), untouched.pixels.end(), [](U8 b) { return b == 0; }));
  }
  // Not a TPG version: -11 from the information, -2 from a read.
  const std::string bad = copy("tpg_1000x600.tpg", "bad.tpg");
  Bytes b = readFile(bad);
  std::memcpy(b.data(), "XPG100a0", 8);
  writeFile(bad, b);
  ImageInfo info = {};
  EXPECT_EQ(iitGetImageInfo(bad.c_str(), &info), -11);
  Picture dst(100, 100, 2);
  const ItlRect r = {0, 0, 100, 100};
  EXPECT_EQ(iitReadImage(bad.c_str(), &dst.image, &r, &r), -2);
}

TEST_F(Toolkit, StartStopThresholdAndMethod) {
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(2.5f), -1.0f);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.0f), 1.3f);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(0.99f), -1.0f);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.3f), 1.0f);
  EXPECT_EQ(iitSetInterpolationMethod(ITL_BILINEAR), ITL_NEAREST);
  // A null load buffer stops the toolkit; method and threshold stay.
  EXPECT_EQ(iitInitToolkit(nullptr, 1000, 0, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(gIITLoadBuffer, nullptr);
  EXPECT_EQ(gIITLoadBufferSize, 0);
  EXPECT_EQ(gTileCacheArrCount, 0);
  EXPECT_EQ(iitSetInterpolationMethod(ITL_NEAREST), ITL_BILINEAR);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.3f), 1.3f);
  // Stopped, nothing decodes.
  Picture dst(320, 240, 2);
  const ItlRect src = {0, 0, 640, 480}, to = {0, 0, 320, 240};
  EXPECT_NE(iitReadImage(data("colour_640x480.jpg").c_str(), &dst.image, &src, &to), 0);
}

TEST_F(Toolkit, GetImageAllocatesOnlyWhatItReturns) {
  const S32 before = heapBlocks();
  const ItlRect src = {0, 0, 640, 480};
  EXPECT_EQ(iitGetImage("picture.png", &src, 64, 48, 2), nullptr);
  EXPECT_EQ(iitGetImage(data("missing.jpg").c_str(), &src, 64, 48, 2), nullptr);
  EXPECT_EQ(iitGetImage(data("colour_640x480.jpg").c_str(), &src, 1000, 1000, 3), nullptr) << "above one block";
  EXPECT_EQ(heapBlocks(), before);
  ItlImage *img = iitGetImage(data("colour_640x480.jpg").c_str(), &src, 64, 48, 2);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width * 10000 + img->height * 10 + img->depth, 64 * 10000 + 48 * 10 + 2);
  Picture ref(64, 48, 2);
  const ItlRect to = {0, 0, 64, 48};
  ASSERT_EQ(iitReadImage(data("colour_640x480.jpg").c_str(), &ref.image, &src, &to), 0);
  EXPECT_EQ(std::memcmp(img->data, ref.pixels.data(), ref.pixels.size()), 0);
  iit_vFree(img->data);
  iit_vFree(img);
  EXPECT_EQ(heapBlocks(), before);
}

}  // namespace
