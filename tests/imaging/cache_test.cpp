// Tile caches in caller memory, the tile fetch, the decoding scale and the tile walk of tiled reading.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "imaging/picture/iit_tiled.h"
#include "imaging_test_util.h"

using namespace imgtest;

namespace {

// A caller's cache block, aligned as the tile records need.
struct Block {
  std::unique_ptr<std::max_align_t[]> mem;
  Block(S32 size, S32 count)
      : mem(new std::max_align_t[IIT_CACHE_BLOCK_BYTES(size, count) / sizeof(std::max_align_t) + 1]) {}
  void *get() { return mem.get(); }
};

// Loads that report which tile they were asked for; a load can fail or hold no data.
struct Loader {
  std::vector<std::pair<S32, S32>> calls;
  S32 result = 0;
  bool pixels = true;
  S32 x = 0, y = 0;
  static S32 decode(void *pv, ItlImage *pLoad, S32 *pbPixels) {
    auto *l = static_cast<Loader *>(pv);
    l->calls.push_back({l->x, l->y});
    std::memset(pLoad->data, 0x40 + static_cast<int>(l->calls.size()), pLoad->imageSize);
    *pbPixels = l->pixels;
    return l->result;
  }
};

class Caches : public ::testing::Test {
 protected:
  std::vector<U8> load = std::vector<U8>(64 * 64 * 3);
  void SetUp() override {
    useUnitServices();
    gIITLoadBuffer = load.data();
    gIITLoadBufferSize = static_cast<S32>(load.size());
    gIITInterpMethod = ITL_NEAREST;
    gIITResamplingThresh = 0.65f;
  }
  void TearDown() override {
    ReleaseAllTileCaches();
    gIITLoadBuffer = nullptr;
    gIITLoadBufferSize = 0;
  }
  // The index of the tile handed out for (path, x, y), or -1 with the code.
  S32 fetch(TileCache &c, Loader &l, const char *path, S32 x, S32 y, S32 *pCode = nullptr) {
    l.x = x;
    l.y = y;
    const ItlImage *img = nullptr;
    const S32 r = iitFetchTile(&c, path, x, y, c.tileSize, c.tileSize, 3, Loader::decode, &l, &img);
    if (pCode) *pCode = r;
    if (!img) return -1;
    for (S32 i = 0; i < c.tileCount; ++i) {
      if (&c.tiles[i].image == img) return i;
    }
    return -2;
  }
  static std::vector<S32> order(const TileCache &c) {
    std::vector<S32> v;
    for (const Tile *t = c.firstTile.next; t != &c.lastTile; t = t->next) v.push_back(static_cast<S32>(t - c.tiles));
    return v;
  }
};

TEST_F(Caches, MissesTakeFreeTilesThenTheLeastRecentlyUsed) {
  Block b(16, 3);
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 16, 3, b.get()), 0);
  EXPECT_EQ(order(c), (std::vector<S32>{2, 1, 0}));
  Loader l;
  struct Step {
    const char *path;
    S32 x, y, tile;
    size_t loads;  // decodes so far
  };
  const Step kSteps[] = {
      {"a.tpg", 0, 0, 0, 1}, {"a.tpg", 1, 0, 1, 2}, {"a.tpg", 2, 0, 2, 3},  // free tiles in order
      {"a.tpg", 0, 0, 0, 3},                                                 // hit
      {"a.tpg", 3, 0, 1, 4},                                                 // LRU is (1, 0) in tile 1
      {"b.tpg", 0, 0, 2, 5},                                                 // other picture, same place
      {"A.tpg", 0, 0, 0, 6},                                                 // keys are case-sensitive
      {"a.tpg", 3, 0, 1, 6},
  };
  for (const Step &s : kSteps) {
    SCOPED_TRACE(testing::Message() << s.path << " " << s.x << "," << s.y);
    EXPECT_EQ(fetch(c, l, s.path, s.x, s.y), s.tile);
    EXPECT_EQ(l.calls.size(), s.loads);
  }
  // A hit on the first tile leaves the list alone.
  const std::vector<S32> before = order(c);
  EXPECT_EQ(fetch(c, l, "a.tpg", 3, 0), before[0]);
  EXPECT_EQ(order(c), before);
}

TEST_F(Caches, DecodedTilesAreConvertedAndPaddedBlack) {
  Block b(16, 1);
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 16, 1, b.get()), 0);
  Loader l;
  const ItlImage *img = nullptr;
  ASSERT_EQ(iitFetchTile(&c, "edge.tpg", 0, 0, 10, 5, 3, Loader::decode, &l, &img), 0);
  ASSERT_NE(img, nullptr);
  const U16 *p = static_cast<const U16 *>(img->data);
  EXPECT_EQ(p[0], rgb565(0x41, 0x41, 0x41));
  EXPECT_EQ(p[4 * 16 + 9], rgb565(0x41, 0x41, 0x41));
  EXPECT_EQ(p[4 * 16 + 10], 0);
  EXPECT_EQ(p[5 * 16], 0);
}

TEST_F(Caches, EmptyCacheForgetsPicturesButKeepsTheOrder) {
  Block b(16, 2);
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 16, 2, b.get()), 0);
  Loader l;
  EXPECT_EQ(fetch(c, l, "a.tpg", 0, 0), 0);
  EXPECT_EQ(fetch(c, l, "a.tpg", 1, 0), 1);
  EmptyCache(&c);
  EXPECT_EQ(fetch(c, l, "a.tpg", 1, 0), 0);  // a miss, into the least recently used tile
  EXPECT_EQ(l.calls.size(), 3u);
}

TEST_F(Caches, FailedOrEmptyTilesGoBackUnchanged) {
  Block b(16, 3);
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 16, 3, b.get()), 0);
  Loader l;
  fetch(c, l, "a.tpg", 0, 0);
  const std::vector<S32> before = order(c);
  const Tile lastBefore = c.tiles[before.back()];
  S32 code = 0;
  l.result = eIitError_decode;
  EXPECT_EQ(fetch(c, l, "a.tpg", 5, 5, &code), -1);
  EXPECT_EQ(code, eIitError_decode);
  EXPECT_EQ(order(c), before);
  EXPECT_EQ(std::memcmp(c.tiles[before.back()].filename, lastBefore.filename, IIT_PATH_BYTES), 0);
  l.result = 0;
  l.pixels = false;  // a tile without data: nothing handed out, no failure
  EXPECT_EQ(fetch(c, l, "a.tpg", 5, 5, &code), -1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(order(c), before);
  gIITLoadBufferSize = 16 * 16 * 3 - 1;  // the tile does not fit the load buffer
  l.pixels = true;
  EXPECT_EQ(fetch(c, l, "a.tpg", 5, 5, &code), -1);
  EXPECT_EQ(code, eIitError_buffer);
  EXPECT_EQ(order(c), before);
  const std::string longPath(IIT_PATH_BYTES, 'p');  // 260 bytes do not fit the record with its terminator
  gIITLoadBufferSize = static_cast<S32>(load.size());
  EXPECT_EQ(fetch(c, l, longPath.c_str(), 0, 0, &code), -1);
  EXPECT_EQ(code, eIitError_param);
  EXPECT_EQ(fetch(c, l, longPath.substr(1).c_str(), 0, 0, &code), before.back());
}

TEST_F(Caches, SetUpResizeAndReleaseAllocateOnlyTheArray) {
  Block b0(32, 4), b1(16, 8), b2(16, 5);
  const S32 sizes[2] = {32, 16}, counts[2] = {4, 8};
  void *const mem[2] = {b0.get(), b1.get()};
  const U32 blocksBefore = H_MEMORY_u32BlocksInUse();
  const U64 allocsBefore = H_MEMORY_u64AllocationCount();
  ASSERT_EQ(InitTileCaches(sizes, counts, mem, 2), 0);
  EXPECT_EQ(H_MEMORY_u64AllocationCount() - allocsBefore, 1u);
  EXPECT_EQ(gTileCacheArrCount, 2);
  Loader l;
  TileCache &c = *iitFindCache(16);
  for (S32 i = 0; i < 20; ++i) fetch(c, l, "a.tpg", i % 11, 0);  // 11 places over 8 tiles: every fetch misses
  EXPECT_EQ(l.calls.size(), 20u);
  EXPECT_EQ(iitResizeCache(16, 8, nullptr), 0);  // the current count: tiles kept
  EXPECT_GE(fetch(c, l, "a.tpg", 8, 0), 0);
  EXPECT_EQ(l.calls.size(), 20u);
  struct Case {
    S32 size, count;
    S32 result;
  };
  const Case kCases[] = {{16, 0, eIitError_param}, {16, 1001, eIitError_param}, {64, 4, eIitError_param},
                         {16, 5, 0}};
  for (const Case &k : kCases) EXPECT_EQ(iitResizeCache(k.size, k.count, b2.get()), k.result) << k.count;
  EXPECT_EQ(iitFindCache(16)->tileCount, 5);
  EXPECT_EQ(iitEmptyCache(16), 0);
  EXPECT_EQ(iitEmptyCache(64), eIitError_param);
  EXPECT_EQ(H_MEMORY_u64AllocationCount() - allocsBefore, 1u);  // nothing after set-up
  ReleaseAllTileCaches();
  ReleaseAllTileCaches();
  EXPECT_EQ(gTileCacheArr, nullptr);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), blocksBefore);
  EXPECT_EQ(iitEmptyCache(16), eIitError_param);
  // A failing cache undoes the whole set-up.
  const S32 badCounts[2] = {4, 1001};
  EXPECT_EQ(InitTileCaches(sizes, badCounts, mem, 2), eIitError_param);
  EXPECT_EQ(gTileCacheArrCount, 0);
  EXPECT_EQ(gTileCacheArr, nullptr);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), blocksBefore);
}

TEST_F(Caches, BubbleSortOrdersByDescendingKey) {
  S32 keys[] = {3, 9, 1, 9, 4}, values[] = {0, 1, 2, 3, 4};
  BubbleSort(keys, values, 5);
  EXPECT_EQ(std::vector<S32>(keys, keys + 5), (std::vector<S32>{9, 9, 4, 3, 1}));
  EXPECT_EQ(std::vector<S32>(values, values + 5), (std::vector<S32>{1, 3, 4, 0, 2}));
}

TEST_F(Caches, DecodingScale) {
  struct Case {
    ItlRect src, dst;
    S32 factor, shift;
    float ratio;
  };
  const Case kCases[] = {
      {{0, 0, 1024, 1024}, {0, 0, 256, 256}, 4, 2, 0.25f},
      {{0, 0, 1000, 1000}, {0, 0, 400, 400}, 2, 1, 0.4f},
      {{0, 0, 1000, 1000}, {0, 0, 1200, 300}, 1, 0, 1.0f},  // larger in one direction
      {{0, 0, 1000, 1000}, {0, 0, 700, 700}, 1, 0, 0.7f},
  };
  for (const Case &c : kCases) {
    const DecodeScale d = iitDecodeScale(&c.src, &c.dst);
    EXPECT_EQ(d.factor, c.factor) << c.dst.width;
    EXPECT_EQ(d.shift, c.shift);
    EXPECT_FLOAT_EQ(std::max(d.ratioX, d.ratioY), c.ratio);
    // What the kernels still scale: between the stored threshold and twice it, or 1.
    EXPECT_FLOAT_EQ(std::max(d.ratioX, d.ratioY) * static_cast<float>(d.factor),
                    c.ratio * static_cast<float>(c.factor));
  }
}

TEST_F(Caches, TileWideningAndDestinationMapping) {
  struct Case {
    ItlRect src, dst;
    S32 ts;
    ItlRect widened;
    S32 x, mappedX;
  };
  const Case kCases[] = {
      {{10, 20, 100, 50}, {0, 0, 100, 50}, 64, {0, 0, 128, 128}, 64, 54},   // equal width: offset
      {{64, 64, 64, 64}, {0, 0, 32, 32}, 64, {64, 64, 64, 64}, 96, 16},     // halved
      {{0, 0, 129, 10}, {3, 0, 43, 10}, 64, {0, 0, 192, 64}, 129, 46},      // a third, rounded half up
  };
  for (const Case &c : kCases) {
    const ItlRect w = iitWidenToTiles(&c.src, c.ts);
    EXPECT_EQ(std::memcmp(&w, &c.widened, sizeof w), 0) << w.left << " " << w.top << " " << w.width << " " << w.height;
    EXPECT_EQ(iitMapX(c.x, &c.src, &c.dst), c.mappedX);
  }
}

// A synthetic tiled picture whose pixels are a function of their position: the tile walk at scale 1 draws
// exactly what one plain copy of the whole picture draws, from cached tiles the second time.
struct Synthetic {
  Picture full{100, 70, 3};
  int decodes = 0;
  static S32 decode(void *pv, const ItlRect *area, const DecodeScale *scale, ItlImage *load, S32 *pbPixels) {
    auto *s = static_cast<Synthetic *>(pv);
    ++s->decodes;
    const ItlRect part = *area;
    const ItlRect to = {0, 0, load->width, load->height};
    itlCopyImage(&s->full.image, load, &part, &to, scale->factor == 1 ? ITL_PLAIN : ITL_NEAREST);
    *pbPixels = 1;
    return 0;
  }
};

TEST_F(Caches, TiledReadDrawsThroughTheCacheOrTheWholePicture) {
  Synthetic pic;
  scribble(pic.full, 17);
  Block b(32, 12);
  const S32 sizes[1] = {32}, counts[1] = {12};
  void *const mem[1] = {b.get()};
  ASSERT_EQ(InitTileCaches(sizes, counts, mem, 1), 0);
  const IitTiledPicture tp = {"syn.tpg", 100, 70, 3, 32, Synthetic::decode, &pic, 0};
  Picture dst(60, 40, 2, 0xEE), expect(60, 40, 2, 0xEE);
  const ItlRect src = {30, 20, 50, 30}, to = {5, 4, 50, 30};
  ASSERT_EQ(iitReadTiled(&tp, &dst.image, &src, &to), 0);
  itlCopyImage(&pic.full.image, &expect.image, &src, &to, ITL_PLAIN);
  EXPECT_EQ(dst.pixels, expect.pixels);
  EXPECT_EQ(pic.decodes, 6);  // tiles at x 0, 32, 64 (widened) and y 0, 32 of the 100 x 70 picture
  ASSERT_EQ(iitReadTiled(&tp, &dst.image, &src, &to), 0);
  EXPECT_EQ(pic.decodes, 6);
  // Halved: the reduced tile size (16) has no cache, so the whole area is decoded at once into the load buffer.
  Picture small(25, 15, 2, 0xEE);
  const ItlRect half = {0, 0, 25, 15};
  ASSERT_EQ(iitReadTiled(&tp, &small.image, &src, &half), 0);
  EXPECT_EQ(pic.decodes, 7);
  gIITLoadBufferSize = 25 * 15 * 3 - 1;
  EXPECT_EQ(iitReadTiled(&tp, &small.image, &src, &half), eIitError_buffer);
  ReleaseAllTileCaches();  // while the block is still there
}

}  // namespace
