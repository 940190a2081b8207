// The JPEG 2000 reader: pictures it refuses, tiles through the caches and the whole-picture path against
// opj_decompress, the room before the file's bytes, and the decoder's callbacks.
#include <gtest/gtest.h>

#include "imaging/picture/iit_jp2.h"
#include "imaging/picture/iit_toolkit.h"
#include "imaging_test_util.h"

using namespace imgtest;

namespace {

class Jp2 : public ::testing::Test {
 protected:
  ToolkitCaches toolkit;
  TempDir tmp;
  void SetUp() override {
    useUnitServices();
    // The decoder's working blocks on the heap, counted: the unit's partitions hold too few blocks of 16 to 70 KB
    // for it.
    static const IitHooks hooks = {[](U32 n) -> void * {
                                     if (++allocations() > allocationsAllowed()) return nullptr;
                                     ++blocksOut();
                                     return std::malloc(n);
                                   },
                                   [](void *p) {
                                     --blocksOut();
                                     std::free(p);
                                   },
                                   [](const char *pcLine) { logLines().emplace_back(pcLine); }};
    iitSetHooks(&hooks);
    logLines().clear();
    toolkit.start(3 << 20);
    allocationsAllowed() = 1 << 30;
    blocksOut() = 0;  // the cache array stays out until the caches are released
  }
  static S32 &allocations() {
    static S32 n = 0;
    return n;
  }
  static S32 &allocationsAllowed() {
    static S32 n = 1 << 30;
    return n;
  }
  static S32 &blocksOut() {
    static S32 n = 0;
    return n;
  }
  void TearDown() override {
    EXPECT_EQ(gLwHandle, nullptr);
    EXPECT_EQ(blocksOut(), 0) << "decoder blocks not given back";
    if (HasFailure()) {
      for (const std::string &l : logLines()) ADD_FAILURE() << l;
    }
  }
  // opj_decompress of the fixture, discarding that many resolution levels, as 16-bit pixels.
  Picture reference(const std::string &name, S32 levels) {
    const std::string out = tmp.file("ref.ppm");
    EXPECT_EQ(std::system(("opj_decompress -i '" + data(name) + "' -o '" + out + "' -r " + std::to_string(levels) +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    Bytes b = readFile(out);
    if (b.size() > 3 && b[3] == '#') {  // opj_decompress names itself in a comment line
      b.erase(b.begin() + 3, std::find(b.begin() + 3, b.end(), '\n') + 1);
    }
    const Pnm p = parsePnm(b);
    EXPECT_GT(p.width, 0) << name;
    Picture pic(p.width, p.height, 2);
    const ItlImage p24 = {const_cast<U8 *>(p.pixels.data()), p.width, p.height, 3, static_cast<U32>(p.pixels.size())};
    itlCopyImage(&p24, &pic.image, nullptr, nullptr, ITL_PLAIN);
    return pic;
  }
  S32 read(const std::string &name, Picture &dst) {
    const ItlRect to = {0, 0, dst.image.width, dst.image.height};
    ImageInfo info = {};
    EXPECT_EQ(iitGetImageInfo(data(name).c_str(), &info), 0);
    const ItlRect src = {0, 0, info.width, info.height};
    return ReadJP2Image(data(name).c_str(), &dst.image, &src, &to);
  }
  static S32 cachedTiles(S32 ts) {
    const TileCache *c = iitFindCache(ts);
    S32 n = 0;
    for (S32 i = 0; i < c->tileCount; ++i) n += c->tiles[i].filename[0] != 0;
    return n;
  }
};

TEST_F(Jp2, PicturesThatCannotBeDrawn) {
  ImageInfo info = {1, 2, 3};
  ASSERT_EQ(iitGetImageInfo(data("jp2_1000x600.jp2").c_str(), &info), 0);
  EXPECT_EQ(info.width * 10000 + info.height * 10 + info.depth, 1000 * 10000 + 600 * 10 + 3);
  const struct {
    const char *name;
    S32 info;  // iitGetImageInfo's code
  } cases[] = {{"jp2_16bit.jp2", -11}, {"jp2_signed.jp2", -11}, {"jp2_palette.jp2", -11}, {"jp2_cmyk.jp2", -11},
               {"jp2_grey.jp2", -11},  {"jp2_rgba.jp2", -11},   {"grey_160x120.jpg.jp2", -2}};
  for (const auto &c : cases) {
    Picture dst(80, 60, 2, 0x33);
    const ItlRect src = {0, 0, 160, 120}, to = {0, 0, 80, 60};
    EXPECT_EQ(ReadJP2Image(data(c.name).c_str(), &dst.image, &src, &to), -3) << c.name;
    EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b == 0x33; })) << c.name;
    ImageInfo untouched = {7, 7, 7};
    EXPECT_EQ(iitGetImageInfo(data(c.name).c_str(), &untouched), c.info) << c.name;
    EXPECT_EQ(untouched.width, 7) << c.name;
  }
}

// 1024 x 1024 untiled at a quarter: reduction 4, one tile of the 256 cache, equal to opj_decompress -r 2; the redraw
// decodes nothing (the load buffer's front, where decodes land, stays as it was set).
TEST_F(Jp2, UntiledSquarePictureAtAQuarterGoesThroughTheCache) {
  Picture dst(256, 256, 2);
  ASSERT_EQ(read("jp2_1024.jp2", dst), 0);
  EXPECT_EQ(cachedTiles(256), 1);
  EXPECT_EQ(cachedTiles(128) + cachedTiles(64), 0);
  EXPECT_TRUE(dst.pixels == reference("jp2_1024.jp2", 2).pixels);
  std::fill(toolkit.load.begin(), toolkit.load.begin() + 256 * 256 * 3, 0xA5);
  Picture again(256, 256, 2);
  ASSERT_EQ(read("jp2_1024.jp2", again), 0);
  EXPECT_TRUE(again.pixels == dst.pixels);
  EXPECT_TRUE(std::all_of(toolkit.load.begin(), toolkit.load.begin() + 256 * 256 * 3, [](U8 b) { return b == 0xA5; }));
}

TEST_F(Jp2, TiledPictureDrawsTileByTile) {
  Picture dst(512, 512, 2);
  ASSERT_EQ(read("jp2_tiled_512.jp2", dst), 0);
  EXPECT_EQ(cachedTiles(256), 4);
  EXPECT_TRUE(dst.pixels == reference("jp2_tiled_512.jp2", 0).pixels);
}

// Tiles of different width and height: one region decode at the reduction, drawn by the kernels.
TEST_F(Jp2, UntiledOblongPictureTakesTheWholePicturePath) {
  Picture dst(500, 300, 2);
  ASSERT_EQ(read("jp2_1000x600.jp2", dst), 0);
  EXPECT_EQ(cachedTiles(256) + cachedTiles(128) + cachedTiles(64), 0);
  EXPECT_TRUE(dst.pixels == reference("jp2_1000x600.jp2", 1).pixels);
}

TEST_F(Jp2, LoadBufferLimits) {
  const std::string path = data("jp2_1000x600.jp2");
  const S32 fileBytes = static_cast<S32>(readFile(path).size());
  Picture dst(1000, 600, 2);
  const ItlRect whole = {0, 0, 1000, 600};
  // The file itself larger than the buffer.
  gIITLoadBufferSize = fileBytes - 1;
  EXPECT_EQ(ReadJP2Image(path.c_str(), &dst.image, &whole, &whole), -3);
  ImageInfo info;
  EXPECT_EQ(iitGetImageInfo(path.c_str(), &info), -2);
  // The decoded area fits the buffer but not the room before the file's bytes.
  gIITLoadBufferSize = 1000 * 600 * 3 + fileBytes - 1;
  EXPECT_EQ(ReadJP2Image(path.c_str(), &dst.image, &whole, &whole), -17);
  EXPECT_EQ(gIITLoadBufferSize, 1000 * 600 * 3 + fileBytes - 1);
  gIITLoadBufferSize += 1;
  EXPECT_EQ(ReadJP2Image(path.c_str(), &dst.image, &whole, &whole), 0);
  EXPECT_TRUE(dst.pixels == reference("jp2_1000x600.jp2", 0).pixels);
}

// A decoder that fails mid-picture (its allocations refused from the middle of the read on): the read reports it
// although the tiles before it were drawn; the next read takes those from the cache and decodes the rest.
TEST_F(Jp2, AFailingTileIsReported) {
  const std::string path = data("jp2_tiled_512.jp2");
  const ItlRect whole = {0, 0, 512, 512};
  Picture dst(512, 512, 2);
  allocations() = 0;
  ASSERT_EQ(ReadJP2Image(path.c_str(), &dst.image, &whole, &whole), 0);
  const S32 all = allocations();
  EmptyCache(iitFindCache(256));
  Picture part(512, 512, 2);
  allocationsAllowed() = all / 2;
  allocations() = 0;
  EXPECT_EQ(ReadJP2Image(path.c_str(), &part.image, &whole, &whole), -11);
  const S32 cached = cachedTiles(256);
  EXPECT_GE(cached, 1);
  EXPECT_LT(cached, 4);
  allocationsAllowed() = 1 << 30;
  Picture again(512, 512, 2);
  EXPECT_EQ(ReadJP2Image(path.c_str(), &again.image, &whole, &whole), 0);
  for (S32 y = 0; y < 256; ++y) {
    ASSERT_EQ(std::memcmp(again.at(0, y), dst.at(0, y), 256 * 2), 0) << "first tile, row " << y;
  }
}

TEST_F(Jp2, Callbacks) {
  // Reads past the end are zero-filled and counted short.
  const U8 bytes[4] = {1, 2, 3, 4};
  JwMemInput in = {4, bytes};
  U8 out[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(Jw_Decomp_MemRead(out, 1, 3, &in), 3u);
  EXPECT_EQ(Jw_Decomp_MemRead(out, 2, 6, &in), 2u);
  EXPECT_EQ(out[0] * 100000 + out[1] * 10000 + out[2] * 1000 + out[3] * 100 + out[5], 3 * 100000 + 4 * 10000);
  EXPECT_EQ(Jw_Decomp_MemRead(out, 4, 1, &in), 0u);
  EXPECT_EQ(Jw_Decomp_MemRead(out, 0, 1, nullptr), 0u);
  // Lines are written only inside the target.
  U8 px[2 * 3 * 3] = {};
  JwLineTarget t = {3, 2, 3, px};
  const U8 s[3] = {7, 8, 9};
  EXPECT_EQ(Jw_Decomp_Write(s, 1, 1, 0, 3, &t), 0);
  EXPECT_EQ(px[3 * 3 + 1] + px[4 * 3 + 1] + px[5 * 3 + 1], 24);
  const struct {
    S16 channel;
    U32 row, column, count;
  } outside[] = {{3, 0, 0, 1}, {-1, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 1, 3}, {0, 0, 0xFFFFFFFFu, 2}};
  for (const auto &o : outside) EXPECT_NE(Jw_Decomp_Write(s, o.channel, o.row, o.column, o.count, &t), 0);
  EXPECT_EQ(Jw_Decomp_Write(s, 0, 0, 0, 1, nullptr), -3);
  EXPECT_EQ(std::count(std::begin(px), std::end(px), 0), 18 - 3);
  // Requests above the unit's largest block are refused, not passed on.
  EXPECT_EQ(Jw_Malloc(IIT_MAX_BLOCK + 1, nullptr), nullptr);
  void *p = Jw_Malloc(64, nullptr);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(Jw_Free(p, nullptr), 0);
}

}  // namespace
