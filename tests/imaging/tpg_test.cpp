// The TPG library: header, prefix and index, tiles decoded at every reduction against djpeg, regions, the
// refusal of card files whose sizes would overrun a buffer, and the metadata section.
#include <gtest/gtest.h>

#include <map>

#include "imaging/picture/iit_tpg.h"
#include "imaging/picture/tpg_decomp.h"
#include "imaging/picture/tpg_metadata.h"
#include "imaging_test_util.h"

using namespace imgtest;

namespace {

// The unit's allocator, counted: blocks still out and the sizes asked for.
struct Counted {
  static std::map<void *, U32> &live() {
    static std::map<void *, U32> m;
    return m;
  }
  static std::vector<U32> &sizes() {
    static std::vector<U32> s;
    return s;
  }
  static void use() {
    static const IitHooks hooks = {
        [](U32 n) {
          void *p = H_MEMORY_pvMalloc(n);
          live()[p] = n;
          sizes().push_back(n);
          return p;
        },
        [](void *p) {
          live().erase(p);
          H_MEMORY_vFree(p);
        },
        [](const char *pcLine) { logLines().emplace_back(pcLine); }};
    useUnitServices();
    iitSetHooks(&hooks);
    sizes().clear();
  }
};

void put32(Bytes &b, size_t at, S32 v) { std::memcpy(b.data() + at, &v, 4); }
S32 get32(const Bytes &b, size_t at) {
  S32 v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class Tpg : public ::testing::Test {
 protected:
  TempDir tmp;
  void SetUp() override { Counted::use(); }
  void TearDown() override {
    TpgClose();
    for (auto [p, n] : Counted::live()) ADD_FAILURE() << n << "-byte block not given back";
  }
  S32 start(const std::string &path) {
    gTpgDecomp = {};
    gTpgDecomp.file = std::fopen(path.c_str(), "rb");
    return Tpg_Decompress_Start(&gTpgDecomp);
  }
  // A copy of a fixture with header or index words changed.
  std::string patched(const std::string &name, const std::vector<std::pair<size_t, S32>> &words,
                      const char *version = nullptr) {
    Bytes b = readFile(data(name));
    for (auto [at, v] : words) put32(b, at, v);
    if (version) std::memcpy(b.data(), version, 8);
    const std::string path = tmp.file("patched.tpg");
    writeFile(path, b);
    return path;
  }
  // djpeg of tile n of tpg_whole.tpg (whole streams) at 1/r.
  Pnm reference(S32 n, S32 r) {
    const Bytes b = readFile(data("tpg_whole.tpg"));
    const size_t e = 52 + static_cast<size_t>(n) * 24;
    const Bytes jpg(b.begin() + get32(b, e + 16), b.begin() + get32(b, e + 16) + get32(b, e + 20));
    const std::string path = tmp.file("tile.jpg");
    writeFile(path, jpg);
    return djpeg("-dct fast -scale 1/" + std::to_string(std::min(r, 8)), path);
  }
};

TEST_F(Tpg, VersionsAreComparedBytewise) {
  const struct {
    const char *version;
    S32 result;
  } cases[] = {{"TPG100a0", 0}, {"TPG200a0", 0}, {"TPG099z9", -9}, {"XPG100a0", -9}};
  for (const auto &c : cases) {
    EXPECT_EQ(start(patched("tpg_1000x600.tpg", {}, c.version)), c.result) << c.version;
    EXPECT_EQ(gTpgDecomp.index != nullptr, c.result == 0);
    TpgClose();
  }
}

TEST_F(Tpg, GridOfA1000By600Picture) {
  ASSERT_EQ(TpgOpen(data("tpg_1000x600.tpg").c_str()), 1);
  TpgInfo info;
  ASSERT_EQ(TpgGetInfo(&info), 1);
  EXPECT_EQ(info.tilesX, 4);
  EXPECT_EQ(info.tilesY, 3);
  EXPECT_EQ(info.depth, 3);
  ItlRect r;
  ASSERT_EQ(Tpg_GetTileRect(&gTpgDecomp, 3, 2, &r), 0);
  EXPECT_EQ(r.left, 768);
  EXPECT_EQ(r.top, 512);
  EXPECT_EQ(r.width, 232);
  EXPECT_EQ(r.height, 88);
  EXPECT_EQ(Tpg_GetTileRect(&gTpgDecomp, 4, 0, &r), -8);
  EXPECT_EQ(Tpg_GetTileRect(&gTpgDecomp, 0, -1, &r), -8);
  EXPECT_EQ(Tpg_TileContainsData(&gTpgDecomp, 3, 2), 1);
  EXPECT_EQ(Tpg_TileContainsData(&gTpgDecomp, 0, 3), 0);
  S32 w, h, ts;
  EXPECT_EQ(Tpg_GetImageInfo(data("tpg_1000x600.tpg").c_str(), &w, &h, &ts), 0);
  EXPECT_EQ(w * 10000 + h, 1000 * 10000 + 600);
  EXPECT_EQ(ts, 256);
  EXPECT_EQ(Tpg_GetImageInfo(tmp.file("none.tpg").c_str(), &w, &h, &ts), -2);
}

// Built-in prefix, shared prefix and whole streams decode alike; every tile at every reduction equals djpeg,
// in a buffer of exactly the decoder's size (16 is decoded at 1/8: the kernels do the rest).
TEST_F(Tpg, TilesEqualDjpegAtEveryReduction) {
  for (const char *name : {"tpg_1000x600.tpg", "tpg_shared.tpg", "tpg_whole.tpg"}) {
    ASSERT_EQ(TpgOpen(data(name).c_str()), 1) << name;
    for (S32 r : {1, 2, 4, 8, 16}) {
      for (S32 n : {0, 3, 9, 11}) {
        const Pnm ref = reference(n, r);
        Bytes out(ref.pixels.size());
        S32 has = 0, outW = 0;
        ASSERT_EQ(Tpg_DecodeTile(&gTpgDecomp, n % 4, n / 4, out.data(), static_cast<U32>(out.size()), r, &has,
                                 &outW),
                  0)
            << name << " tile " << n << " r " << r;
        EXPECT_EQ(has, 1);
        EXPECT_EQ(outW, ref.width);
        EXPECT_TRUE(out == ref.pixels) << name << " tile " << n << " r " << r;
        // One byte less and the decoder refuses without writing.
        Bytes small(out.size() - 1, 0xAB);
        EXPECT_EQ(Tpg_DecodeTile(&gTpgDecomp, n % 4, n / 4, small.data(), static_cast<U32>(small.size()), r, &has),
                  -20);
        EXPECT_EQ(std::count(small.begin(), small.end(), 0xAB), static_cast<long>(small.size()));
      }
    }
    TpgClose();
  }
}

TEST_F(Tpg, Regions) {
  ASSERT_EQ(TpgOpen(data("tpg_1000x600.tpg").c_str()), 1);
  S32 any = 0;
  {  // exactly tile (1, 2): straight into the destination, no scratch image
    Picture dst(256, 256, 3, 0x11);
    const ItlRect region = {256, 512, 256, 256};
    Counted::sizes().clear();
    ASSERT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &region, &dst.image, 1, &any), 0);
    EXPECT_TRUE(Counted::sizes().empty());
    EXPECT_EQ(any, 1);
    const Pnm ref = reference(9, 1);
    EXPECT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), dst.pixels.begin()));
  }
  {  // 512 x 512 at reduction 2: a 128 x 128 scratch image, the four tiles composed
    Picture dst(256, 256, 3);
    const ItlRect region = {0, 0, 512, 512};
    Counted::sizes().clear();
    ASSERT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &region, &dst.image, 2, &any), 0);
    EXPECT_EQ(Counted::sizes(), std::vector<U32>{128 * 128 * 3});
    for (S32 n : {0, 1, 4, 5}) {
      const Pnm ref = reference(n, 2);
      for (S32 y = 0; y < 128; ++y) {
        ASSERT_EQ(std::memcmp(dst.at((n % 4) * 128, (n / 4) * 128 + y), ref.pixels.data() + y * 128 * 3, 128 * 3), 0)
            << "tile " << n << " row " << y;
      }
    }
  }
  {
    Picture dst(300, 256, 3);
    const ItlRect region = {0, 0, 512, 512};
    EXPECT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &region, &dst.image, 2, &any), -8);
  }
  {  // reduction 16: tiles at 1/8, halved by the kernels
    Picture dst(32, 32, 3);
    const ItlRect region = {0, 0, 512, 512};
    ASSERT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &region, &dst.image, 16, &any), 0);
    EXPECT_EQ(any, 1);
  }
  TpgClose();
  ASSERT_EQ(TpgOpen(data("tpg_empty.tpg").c_str()), 1);
  Picture dst(128, 256, 3, 0x5A);
  const ItlRect empty = {256, 0, 256, 512};
  ASSERT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &empty, &dst.image, 2, &any), 0);
  EXPECT_EQ(any, 0);
  EXPECT_EQ(std::count(dst.pixels.begin(), dst.pixels.end(), 0x5A), static_cast<long>(dst.pixels.size()));
  TpgClose();
  gTpgDecomp = {};
  EXPECT_EQ(Tpg_DecodeRegion(&gTpgDecomp, &empty, &dst.image, 2, &any), -6);
}

// Card files whose sizes would overrun a buffer or the allocator are refused at start or per tile.
TEST_F(Tpg, HeaderAndIndexRefusals) {
  const size_t entry11 = 52 + 11 * 24;
  const struct {
    const char *what;
    std::vector<std::pair<size_t, S32>> words;
    S32 start;
    S32 tile11;  // decoding the last tile after a successful start
  } cases[] = {
      {"built-in prefix of 7 bytes", {{44, 7}}, -26, 0},
      {"tile size 0", {{8, 0}}, -26, 0},
      {"no rows", {{32, 0}}, -26, 0},
      {"tile buffer above the largest block", {{8, 600}}, -1, 0},
      {"index above the largest block", {{28, 200}, {32, 200}}, -1, 0},
      {"index past the end of the file", {{36, 90000}}, -26, 0},
      {"shared prefix past the end of the file", {{40, 90000}, {44, 20}}, -26, 0},
      {"tile data larger than the tile buffer", {{entry11 + 20, 256 * 256 * 3}}, 0, -20},
      {"tile data past the end of the file", {{entry11 + 16, 90000}}, 0, -26},
      {"tile rectangle outside the picture", {{entry11 + 0, 900}}, 0, -20},
      {"tile wider than the tile size", {{entry11 + 8, 300}}, 0, -20},
  };
  for (const auto &c : cases) {
    const S32 s = start(patched("tpg_1000x600.tpg", c.words));
    EXPECT_EQ(s, c.start) << c.what;
    if (s != 0) {
      EXPECT_TRUE(!gTpgDecomp.index && !gTpgDecomp.prefix && !gTpgDecomp.tileBuffer) << c.what;
    } else {
      Bytes out(256 * 256 * 3);
      S32 has;
      EXPECT_EQ(Tpg_DecodeTile(&gTpgDecomp, 3, 2, out.data(), static_cast<U32>(out.size()), 1, &has), c.tile11)
          << c.what;
    }
    TpgClose();
  }
}

// The toolkit's reader over caches of 256, 128 and 64 pixels and a load buffer for one 256 tile.
class TpgReader : public Tpg {
 protected:
  ToolkitCaches toolkit;
  void SetUp() override {
    Tpg::SetUp();
    toolkit.start(256 * 256 * 3);
  }
  void TearDown() override {
    toolkit.stop();
    Tpg::TearDown();
  }
};

// 1000 x 600 into 800 x 480: every tile through the 256 cache, equal to djpeg's tiles drawn by the same kernels;
// a second draw decodes nothing (the tile data is spoilt in between).
TEST_F(TpgReader, DrawsThroughTheCacheAndRedrawsFromIt) {
  const std::string path = patched("tpg_1000x600.tpg", {});
  Picture dst(800, 480, 2), ref(800, 480, 2);
  const ItlRect src = {0, 0, 1000, 600}, to = {0, 0, 800, 480};
  const ItlRect srcCopy = src, toCopy = to;
  ASSERT_EQ(ReadTpgImage(path.c_str(), &dst.image, &src, &to), 0);
  EXPECT_EQ(std::memcmp(&src, &srcCopy, sizeof src) + std::memcmp(&to, &toCopy, sizeof to), 0);
  TileCache *cache = iitFindCache(256);
  S32 cached = 0;
  for (S32 n = 0; n < 12; ++n) {
    const Pnm tile = reference(n, 1);
    Picture t16(256, 256, 2);
    ItlImage t24 = {const_cast<U8 *>(tile.pixels.data()), tile.width, tile.height, 3,
                    static_cast<U32>(tile.pixels.size())};
    const ItlRect whole = {0, 0, tile.width, tile.height};
    itlCopyImage(&t24, &t16.image, &whole, &whole, ITL_PLAIN);
    for (S32 i = 0; i < cache->tileCount; ++i) {
      const Tile &c = cache->tiles[i];
      if (c.filename[0] && c.tilePosX == (n % 4) * 256 && c.tilePosY == (n / 4) * 256) {
        ++cached;
        EXPECT_EQ(std::memcmp(c.image.data, t16.pixels.data(), t16.pixels.size()), 0) << "tile " << n;
      }
    }
    // The tile drawn as the walk draws it.
    const S32 x = (n % 4) * 256, y = (n / 4) * 256;
    const S32 x1 = std::min(x + 256, 1000), y1 = std::min(y + 256, 600);
    const ItlRect part = {0, 0, x1 - x, y1 - y};
    const S32 dx0 = iitMapX(x, &src, &to), dy0 = iitMapY(y, &src, &to);
    const ItlRect into = {dx0, dy0, std::min(iitMapX(x1, &src, &to), 800) - dx0,
                          std::min(iitMapY(y1, &src, &to), 480) - dy0};
    itlCopyImage(&t16.image, &ref.image, &part, &into, ITL_NEAREST);
    if (n % 4 == 3) {  // the last column keeps 24 black columns
      for (S32 row = 0; row < y1 - y; ++row) EXPECT_EQ(t16.word(255, row) | t16.word(232, row), 0);
    }
  }
  EXPECT_EQ(cached, 12);
  EXPECT_TRUE(dst.pixels == ref.pixels);
  Bytes b = readFile(path);
  for (size_t i = 52 + 12 * 24; i < b.size(); ++i) b[i] ^= 0x5A;
  writeFile(path, b);
  Picture again(800, 480, 2);
  ASSERT_EQ(ReadTpgImage(path.c_str(), &again.image, &src, &to), 0);
  EXPECT_TRUE(again.pixels == dst.pixels);
}

TEST_F(TpgReader, WholePictureEmptyAndFailingReads) {
  TpgInfo info;
  ASSERT_EQ(ReadTpgInfo(data("tpg_1000x600.tpg").c_str(), &info), 0);
  EXPECT_EQ(ReadTpgInfo(patched("tpg_1000x600.tpg", {}, "XPG100a0").c_str(), &info), -11);
  // Reduction 8: no cache of 32 pixels, the whole picture decoded in one region.
  TileCache *cache = nullptr;
  DecodeScale scale;
  ItlRect aligned;
  const ItlRect src = {0, 0, 1000, 600}, to = {0, 0, 125, 75};
  ReadTpgInfo(data("tpg_1000x600.tpg").c_str(), &info);
  Tpg_GetCacheAndBounds(&info, &src, &to, &cache, &scale, &aligned);
  EXPECT_EQ(scale.factor, 8);
  EXPECT_EQ(cache, nullptr);
  Picture small(125, 75, 2);
  ASSERT_EQ(ReadTpgImage(data("tpg_1000x600.tpg").c_str(), &small.image, &src, &to), 0);
  for (S32 i = 0; i < 3; ++i) EXPECT_EQ(gTileCacheArr[i].firstTile.next->filename[0], 0);  // no tile cached
  EXPECT_NE(std::count(small.pixels.begin(), small.pixels.end(), 0), static_cast<long>(small.pixels.size()));

  const struct {
    const char *what;
    std::string path;
    ItlRect src;
    S32 result;
  } cases[] = {
      {"foreign version", patched("tpg_1000x600.tpg", {}, "TPG099z9"), {0, 0, 1000, 600}, -2},
      {"no file", tmp.file("none.tpg"), {0, 0, 1000, 600}, -2},
      {"all tiles empty", data("tpg_empty.tpg"), {256, 0, 256, 512}, -18},
      {"source wholly outside", data("tpg_1000x600.tpg"), {2000, 0, 100, 100}, -18},
  };
  for (const auto &c : cases) {
    Picture dst(100, 100, 2, 0x77);
    const ItlRect into = {0, 0, 100, 100};
    EXPECT_EQ(ReadTpgImage(c.path.c_str(), &dst.image, &c.src, &into), c.result) << c.what;
    EXPECT_EQ(std::count(dst.pixels.begin(), dst.pixels.end(), 0x77), static_cast<long>(dst.pixels.size()))
        << c.what;
  }
  // A tile that fails after another was drawn: its code; when it is the first: -18.
  const size_t entry1 = 52 + 1 * 24;
  const std::string spoilt = patched("tpg_1000x600.tpg", {{entry1 + 20, 40}});
  Picture dst(512, 256, 2);
  const ItlRect two = {0, 0, 512, 256}, first = {256, 0, 256, 256};
  EXPECT_EQ(ReadTpgImage(spoilt.c_str(), &dst.image, &two, &two), -11);
  EmptyCache(iitFindCache(256));
  EXPECT_EQ(ReadTpgImage(spoilt.c_str(), &dst.image, &first, &first), -18);
}

class Metadata : public Tpg {
 protected:
  TpgMetadataSection s;
  void SetUp() override {
    Tpg::SetUp();
    TpgMetadata_InitMetadataSection(&s);
  }
  void TearDown() override {
    TpgMetadata_ReleaseMetadataSection(&s);
    Tpg::TearDown();
  }
  S32 readFrom(const std::string &path) {
    TpgMetadata_ReleaseMetadataSection(&s);  // reading empties the section without releasing its keys
    FILE *f = std::fopen(path.c_str(), "rb");
    const S32 r = TpgMetadata_Read(f, &s);
    std::fclose(f);
    return r;
  }
};

TEST_F(Metadata, KeysInMemory) {
  const U16 pair[2] = {0x1234, 0x5678};
  ASSERT_EQ(TpgMetadata_AddValue(&s, 5, 2, 2, pair), 0);
  EXPECT_TRUE(Counted::sizes().size() == 1);  // the record only: the value sits inside it
  U16 got = 0;
  ASSERT_EQ(TpgMetadata_GetValue(&s, 5, 1, 1, &got), 0);
  EXPECT_EQ(got, 0x5678);
  const S32 first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
  ASSERT_EQ(TpgMetadata_AddValue(&s, 8, 4, 3, first), 0);
  ASSERT_EQ(TpgMetadata_AddValue(&s, 8, 4, 3, second), 0);
  S32 v[3];
  ASSERT_EQ(TpgMetadata_GetValue(&s, 8, 0, 3, v), 0);
  EXPECT_EQ(v[0], 1);
  ASSERT_EQ(TpgMetadata_RemoveValue(&s, 8), 0);  // the middle key of three
  ASSERT_EQ(TpgMetadata_GetValue(&s, 8, 2, 1, v), 0);
  EXPECT_EQ(v[0], 6);
  EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 2u);
  EXPECT_EQ(s.keys[0]->id, 5);
  EXPECT_EQ(s.keys[1]->id, 8);
  EXPECT_EQ(TpgMetadata_GetValue(&s, 8, 2, 2, v), -8);
  U32 size, count;
  EXPECT_EQ(TpgMetadata_GetKeyInfo(&s, 3, &size, &count), -14);
  EXPECT_EQ(TpgMetadata_RemoveValue(&s, 3), -14);
  while (TpgMetadata_GetKeyCount(&s) < TPG_MAX_KEYS) ASSERT_EQ(TpgMetadata_AddValue(&s, 1, 1, 1, "x"), 0);
  EXPECT_EQ(TpgMetadata_AddValue(&s, 1, 1, 1, "x"), -14);
}

TEST_F(Metadata, ReadWriteAndFileFaults) {
  ASSERT_EQ(readFrom(data("tpg_meta.tpg")), 0);
  ASSERT_EQ(TpgMetadata_GetKeyCount(&s), 2u);
  S32 v[3];
  ASSERT_EQ(TpgMetadata_GetValue(&s, 7, 0, 3, v), 0);
  EXPECT_EQ(v[2], 33);
  U16 w = 0;
  ASSERT_EQ(TpgMetadata_GetValue(&s, 9, 1, 1, &w), 0);
  EXPECT_EQ(w, 0x5678);
  EXPECT_EQ(readFrom(data("tpg_1000x600.tpg")), 0);  // word 10 = 0: no section
  EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 0u);

  const Bytes meta = readFile(data("tpg_meta.tpg"));
  const S32 at = get32(meta, 48);
  const struct {
    const char *what;
    std::vector<std::pair<size_t, S32>> words;
    S32 result;
  } faults[] = {
      {"section past the end", {{48, 100000}}, -11},
      {"version 0099", {{static_cast<size_t>(at), 0x39393030}}, -9},
      {"no keys", {{static_cast<size_t>(at) + 4, 0}}, 0},
      {"more keys than the table", {{static_cast<size_t>(at) + 4, 257}}, -11},
      {"value past the end", {{static_cast<size_t>(at) + 8 + 12, 1000}}, -26},
  };
  for (const auto &f : faults) {
    EXPECT_EQ(readFrom(patched("tpg_meta.tpg", f.words)), f.result) << f.what;
    EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 0u) << f.what;
  }

  // Write into a file without a section: appended at the old end, word 10 set; again: in place; larger: appended.
  const std::string path = patched("tpg_1000x600.tpg", {});
  const long end = static_cast<long>(readFile(path).size());
  auto write = [&]() {
    FILE *f = std::fopen(path.c_str(), "r+b");
    const S32 r = TpgMetadata_Write(f, &s);
    std::fclose(f);
    return r;
  };
  const S32 k[3] = {7, 8, 9};
  ASSERT_EQ(TpgMetadata_AddValue(&s, 4, 4, 3, k), 0);
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(get32(readFile(path), 48), end);
  const size_t once = readFile(path).size();
  ASSERT_EQ(write(), 0);
  EXPECT_EQ(readFile(path).size(), once);
  ASSERT_EQ(TpgMetadata_AddValue(&s, 5, 1, 40, std::string(40, 'z').c_str()), 0);
  ASSERT_EQ(write(), 0);
  const Bytes grown = readFile(path);
  EXPECT_EQ(get32(grown, 48), static_cast<S32>(once));
  ASSERT_EQ(readFrom(path), 0);
  ASSERT_EQ(TpgMetadata_GetKeyCount(&s), 2u);
  char z[40];
  ASSERT_EQ(TpgMetadata_GetValue(&s, 5, 0, 40, z), 0);
  EXPECT_EQ(std::string(z, 40), std::string(40, 'z'));
  // The tiles are untouched.
  ASSERT_EQ(TpgOpen(path.c_str()), 1);
}

}  // namespace
