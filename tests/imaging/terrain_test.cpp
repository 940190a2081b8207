// The terrain library's first layers: path strings, the block cache and load buffer, the codecs, the tile header
// and block loading from tile files written by data/make_terrain_fixtures.py.
#include <dirent.h>
#include <zlib.h>

#include <cstdlib>

#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/lstring.h"
#include "imaging_test_util.h"
#include "terrain_fuzz_entry.h"
#include "terrain_tile_setup.h"
#include "terrain_hooks.h"

using namespace imgtest;
using namespace terraintest;

namespace {

std::string terrainData() { return data("terrain"); }

// Byte i of block n as the fixture generator writes it.
U8 patternByte(S32 n, size_t i) { return i % 2 ? static_cast<U8>((n * 37 + static_cast<S32>(i / 2)) & 0xFF) : static_cast<U8>(n); }

bool isPattern(const U8 *p, S32 n, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (p[i] != patternByte(n, i)) return false;
  }
  return true;
}

class Terrain : public ::testing::Test {
 protected:
  std::vector<U8> memory = std::vector<U8>(16 * 256);
  void SetUp() override {
    Counted::use();
    DatasetMgr_DatasetMgr(&gDatasetMgr);
  }
  void TearDown() override {
    DatasetMgr_CloseDataset(&gDatasetMgr);
    ReleaseBlockCache();
    SetLoadBlockCallback(DoLoadBlock);
    useUnitServices();
  }
  // Tile n of A.DDS (or of S.DDS), loaded by the dataset manager.
  DamTile *tileFrom(S32 n, const char *dataset = "A.DDS") {
    DamTile *t = openAndLoad(terrainData() + "/" + dataset, n);
    EXPECT_NE(t, nullptr) << n;
    return t;
  }
  void cache(S32 count) { ASSERT_EQ(InitBlockCache(count, 256, memory.data()), count * 256); }
  const U8 *blockData(const DamTile &t, S32 b) { return gBlockCache.blocks[t.blockSlot[b]].data; }
};

TEST_F(Terrain, PathStrings) {
  struct Split {
    const char *path, *folder, *name, *extension;
  };
  const Split cases[] = {{"D/E/a.x", "D/E/", "a.x", "x"}, {"a.x", "", "a.x", "x"}, {"a.b.x", "", "a.b.x", "x"},
                         {"abc.", "", "abc.", ""},        {"abc", "", "abc", ""},     {"D/E/", "D/E/", "", ""}};
  for (const Split &c : cases) {
    SCOPED_TRACE(c.path);
    LString path, folder, name, ext;
    LString_LString2(&path, c.path);
    LString_LString(&folder);
    LString_LString2(&name, "old");
    LString_LString2(&ext, "old");
    LString_SplitFilePath(&path, &folder, &name);
    LString_GetExtension(&path, &ext);
    EXPECT_STREQ(LString_StrPtr(&folder), c.folder);
    EXPECT_STREQ(LString_StrPtr(&name), c.name);
    EXPECT_STREQ(LString_StrPtr(&ext), c.extension);
    for (LString *s : {&path, &folder, &name, &ext}) LString_Destructor(s);
  }
  LString s, empty, part;
  LString_LString2(&s, "abcdef");
  LString_LString(&empty);
  LString_LString(&part);
  EXPECT_EQ(LString_IsEqualString(&s, "ABCdef"), 1);
  EXPECT_EQ(LString_IsEqualString(&s, "abcde"), 0);
  EXPECT_EQ(LString_IsEqualString(&empty, ""), 0);
  EXPECT_EQ(LString_Length(&empty), 0);
  EXPECT_EQ(LString_OffsetCharEnd(&s, 'c'), 3);
  EXPECT_EQ(LString_OffsetCharEnd(&empty, 'c'), 0);
  LString_CopyChars(&s, 3, 99, &part);
  EXPECT_STREQ(LString_StrPtr(&part), "cdef");
  LString_CopyChars(&empty, 1, 5, &part);  // an empty source leaves the destination alone
  EXPECT_STREQ(LString_StrPtr(&part), "cdef");
  LString_SetNullStr(&part);
  EXPECT_STREQ(LString_StrPtr(&part), "");
  LString_Set(&part, "xyz");
  EXPECT_EQ(LString_Length(&part), 3);
  for (LString *p : {&s, &empty, &part}) LString_Destructor(p);
  EXPECT_EQ(Counted::allocs(), Counted::frees());
}

TEST_F(Terrain, BlockCacheFourBlocks) {
  cache(4);
  const int allocsAfterSetUp = Counted::allocs();
  EXPECT_EQ(gBlockCache.listCount, 0);
  EXPECT_EQ(gBlockCache.usedCount, 0);
  for (S32 i = 0; i < 4; ++i) EXPECT_EQ(gBlockCache.freeIds[i], i);

  BeginNewRefinement();
  EXPECT_EQ(GetLoadedBlocks(), 1);  // the marker
  BeginNewRefinement();
  EXPECT_EQ(GetLoadedBlocks(), 1);
  EXPECT_EQ(gBlockCache.head.next, &gBlockCache.passMarker);

  static int s_calls;
  s_calls = 0;
  SetLoadBlockCallback([](S32, S32) -> S32 {
    ++s_calls;
    return 0;
  });
  DamTile tile{};
  for (S16 &slot : tile.blockSlot) slot = -1;
  tile.blockCount = 8;
  for (S32 b = 0; b < 4; ++b) {
    EXPECT_EQ(DamTile_LoadBlock(&tile, b), 0);
    EXPECT_EQ(tile.blockSlot[b], b);
  }
  EXPECT_EQ(DamTile_LoadBlock(&tile, 0), 0);  // still loading: not asked again
  EXPECT_EQ(s_calls, 4);
  EXPECT_EQ(BlockCache_Acquire(&tile, 4), &gNullBlock);
  EXPECT_EQ(DamTile_LoadBlock(&tile, 4), DAM_ERR_NO_BLOCK);
  EXPECT_EQ(tile.blockSlot[4], -1);
  EXPECT_EQ(DamTile_LoadBlock(&tile, 8), DAM_ERR_RANGE);
  EXPECT_EQ(s_calls, 4);

  // Block 0 used in the new pass; 3, 2 and 1 lie behind the marker, 1 least recently used.
  BeginNewRefinement();
  BlockCache_Touch(&gBlockCache.blocks[0]);
  EXPECT_EQ(GetLoadedBlocks(), 5);
  EXPECT_EQ(DiscardUnusedBlocks(0), 0);
  EXPECT_EQ(DiscardUnusedBlocks(2), 2);
  EXPECT_EQ(tile.blockSlot[1], -1);
  EXPECT_EQ(tile.blockSlot[2], -1);
  EXPECT_EQ(tile.blockSlot[3], 3);
  EXPECT_EQ(gBlockCache.usedCount, 2);
  EXPECT_EQ(DamTile_LoadBlock(&tile, 6), 0);
  EXPECT_EQ(tile.blockSlot[6], 2);  // the id released last is taken first
  EXPECT_EQ(DiscardUnusedBlocks(-1), 1);  // all behind the marker: block 3
  DamTile_DiscardAllBlocks(&tile);
  EXPECT_EQ(gBlockCache.usedCount, 0);
  EXPECT_EQ(GetLoadedBlocks(), 1);
  EXPECT_EQ(Counted::allocs(), allocsAfterSetUp);
}

TEST_F(Terrain, BlockCacheAndLoadBufferSetUp) {
  for (S32 count : {0, -1, 32767}) EXPECT_EQ(InitBlockCache(count, 16, nullptr), 0) << count;
  // The blocks fit the allocator's largest block, their descriptors do not: nothing stays allocated.
  EXPECT_EQ(InitBlockCache(32766, 16, nullptr), 0);
  EXPECT_EQ(Counted::allocs(), Counted::frees());
  EXPECT_EQ(gBlockCache.blocks, nullptr);

  EXPECT_EQ(InitBlockCache(4, 64, nullptr), 256);
  EXPECT_EQ(gBlockCache.ownsMemory, 1);
  EXPECT_EQ(gBlockCache.blocks[3].data, gBlockCache.blockMemory + 192);
  ReleaseBlockCache();
  EXPECT_EQ(Counted::allocs(), Counted::frees());
  EXPECT_EQ(gBlockCache.blockMemory, nullptr);

  U8 buffer[100];
  EXPECT_EQ(InitLoadBuffer(100, buffer), 1);
  EXPECT_EQ(gOwnsLoadBuffer, 0);
  ReleaseLoadBuffer();
  EXPECT_EQ(gLoadBuffer, nullptr);
  EXPECT_EQ(InitLoadBuffer(1000, nullptr), 1);
  EXPECT_EQ(gOwnsLoadBuffer, 1);
  EXPECT_EQ(gLoadBufferSize, 1000);
  ReleaseLoadBuffer();
  EXPECT_EQ(Counted::allocs(), Counted::frees());
  EXPECT_EQ(InitLoadBuffer(IIT_MAX_BLOCK + 1, nullptr), 0);
  EXPECT_EQ(gLoadBufferSize, 0);
}

TEST_F(Terrain, ZipperRoundTripsWithPythonZlib) {
  DamTile *t = tileFrom(kT0003);
  ASSERT_NE(t, nullptr);
  const Bytes file = readFile(terrainData() + "/T0003.dam");
  // Python's zlib block 1 (200 bytes) inflates here.
  Bytes out(256);
  U32 n = 256;
  const S32 first = t->blockOffsets[1];
  ASSERT_EQ(Zipper_DecodeData(file.data() + first, static_cast<U32>(t->blockOffsets[2] - first), out.data(), &n),
            Z_OK);
  EXPECT_EQ(n, 200u);
  EXPECT_TRUE(isPattern(out.data(), 1, 200));
  n = 100;
  EXPECT_EQ(Zipper_DecodeData(file.data() + first, static_cast<U32>(t->blockOffsets[2] - first), out.data(), &n),
            Z_BUF_ERROR);

  // Ours inflates in Python.
  Bytes in(3000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<U8>(i * i / 7);
  Bytes z(4000);
  U32 zn = static_cast<U32>(z.size());
  ASSERT_EQ(Zipper_EncodeData(in.data(), static_cast<U32>(in.size()), z.data(), &zn, 9), Z_OK);
  z.resize(zn);
  TempDir tmp;
  writeFile(tmp.file("z"), z);
  EXPECT_EQ(run("/usr/bin/python3 -c \"import sys,zlib; sys.stdout.buffer.write(zlib.decompress(open('" +
                tmp.file("z") + "','rb').read()))\""),
            in);
}

TEST_F(Terrain, JpegTextures) {
  const Bytes jpg = readFile(terrainData() + "/texture_64.jpg");
  JpegParams p = {};
  p.input = const_cast<U8 *>(jpg.data());
  p.inputSize = static_cast<S32>(jpg.size());
  ASSERT_EQ(JpegGetInfo(&p), 1);
  EXPECT_EQ(p.width, 64);
  EXPECT_EQ(p.height, 64);
  EXPECT_EQ(p.components, 3);

  // Half size, as djpeg decodes it.
  Bytes out(32 * 32 * 3 + 16, 0xAA);
  p.width = p.height = 32;
  p.output = out.data();
  p.outputSize = 32 * 32 * 3;
  ASSERT_EQ(JpegDecompress(&p), 1);
  const Pnm ref = djpeg("-dct fast -scale 1/2", terrainData() + "/texture_64.jpg");
  ASSERT_EQ(ref.width, 32);
  EXPECT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), out.begin()));
  EXPECT_EQ(out[32 * 32 * 3], 0xAA);

  struct Refusal {
    S32 width, components, outputSize;
    const char *why;
  };
  const Refusal refusals[] = {{32, 1, 32 * 32 * 3, "a 3-channel stream into a 1-component record"},
                              {32, 3, 32 * 32 * 3 - 1, "an output smaller than asked for"},
                              {20, 3, 20 * 20 * 3, "20/64 rounds up to 3/8: 24 wide"}};
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.why);
    std::fill(out.begin(), out.end(), 0xAA);
    p.width = p.height = r.width;
    p.components = r.components;
    p.outputSize = r.outputSize;
    EXPECT_EQ(JpegDecompress(&p), 0);
    EXPECT_TRUE(std::all_of(out.begin() + r.outputSize, out.end(), [](U8 b) { return b == 0xAA; }));
    if (r.components == 1) {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](U8 b) { return b == 0xAA; }));
    }
  }

  // Cut short: the fake end marker completes it.
  const Bytes cut = readFile(terrainData() + "/texture_64_cut.jpg");
  Bytes full(64 * 64 * 3);
  JpegParams c = {64, 64, 3, 0, const_cast<U8 *>(cut.data()), static_cast<S32>(cut.size()), full.data(),
                  static_cast<S32>(full.size()), 0};
  EXPECT_EQ(JpegDecompress(&c), 1);

  // A corrupt stream returns 0 with a log line and the program goes on.
  Bytes bad = jpg;
  std::fill(bad.begin() + 20, bad.begin() + 200, 0xFF);
  c.input = bad.data();
  c.inputSize = static_cast<S32>(bad.size());
  logLines().clear();
  EXPECT_EQ(JpegDecompress(&c), 0);
  EXPECT_FALSE(logLines().empty());
}

TEST_F(Terrain, JpegCompressDecodesLikeCjpeg) {
  TempDir tmp;
  const Bytes rgb = readFile(terrainData() + "/pixels_48x40.rgb");
  for (S32 quality : {30, 85}) {
    SCOPED_TRACE(quality);
    Bytes out(20000);
    JpegParams p = {48, 40, 3, quality, const_cast<U8 *>(rgb.data()), static_cast<S32>(rgb.size()), out.data(),
                    static_cast<S32>(out.size()), 0};
    ASSERT_EQ(JpegCompress(&p), 1);
    out.resize(static_cast<size_t>(p.outputUsed));
    writeFile(tmp.file("ours.jpg"), out);
    std::system(("cjpeg -dct float -optimize -baseline -quality " + std::to_string(quality) + " '" + terrainData() +
                 "/pixels_48x40.ppm' > '" + tmp.file("ref.jpg") + "'").c_str());
    const Pnm ours = djpeg("", tmp.file("ours.jpg")), ref = djpeg("", tmp.file("ref.jpg"));
    ASSERT_FALSE(ref.pixels.empty());
    EXPECT_EQ(ours.pixels, ref.pixels);
  }
  Bytes tiny(10);
  JpegParams full = {48, 40, 3, 80, const_cast<U8 *>(rgb.data()), 0, tiny.data(), 10, 0};
  EXPECT_EQ(JpegCompress(&full), 0);
  JpegParams two = {48, 40, 2, 80, const_cast<U8 *>(rgb.data()), 0, tiny.data(), 10, 0};
  EXPECT_EQ(JpegCompress(&two), 0);
  JpegParams none = {0, 40, 3, 80, const_cast<U8 *>(rgb.data()), 0, tiny.data(), 10, 0};
  EXPECT_EQ(JpegCompress(&none), 0);
}

TEST_F(Terrain, JpxCallbacks) {
  Bytes src(100);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<U8>(i + 1);
  JpxDecompInput in = {100, src.data()};
  Bytes dst(20, 0xEE);
  EXPECT_EQ(Jpx_Decomp_Read(dst.data(), 90, 20, &in), 10u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(dst[i], i < 10 ? 91 + i : 0) << i;
  EXPECT_EQ(Jpx_Decomp_Read(dst.data(), 100, 5, &in), 0u);
  EXPECT_EQ(Jpx_Decomp_Read(dst.data(), 0, 5, nullptr), 0u);

  Bytes pixels(4 * 4 * 3 + 8, 0);
  JpxDecompOutput out = {pixels.data(), 4, 4, 3};
  const U8 samples[4] = {1, 2, 3, 4};
  EXPECT_EQ(Jpx_Decomp_Write(samples, 1, 2, 0, 4, &out), 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const U8 want = i == 25 ? 1 : i == 28 ? 2 : i == 31 ? 3 : i == 34 ? 4 : 0;
    EXPECT_EQ(pixels[i], want) << i;
  }
  struct Outside {
    S16 channel;
    U32 row, column, count;
  };
  for (const Outside &o : {Outside{3, 0, 0, 1}, Outside{-1, 0, 0, 1}, Outside{0, 4, 0, 1}, Outside{0, 0, 1, 4},
                           Outside{0, 0, 5, 0}}) {
    std::fill(pixels.begin(), pixels.end(), 0);
    EXPECT_NE(Jpx_Decomp_Write(samples, o.channel, o.row, o.column, o.count, &out), 0);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](U8 b) { return b == 0; }));
  }
  EXPECT_EQ(Jpx_Decomp_Write(samples, 0, 0, 0, 1, nullptr), -3);
  EXPECT_EQ(Jpx_Malloc(IIT_MAX_BLOCK + 1, nullptr), nullptr);
  void *p = Jpx_Malloc(64, nullptr);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(Jpx_Free(p, nullptr), 0);
}

TEST_F(Terrain, Jpeg2000Textures) {
  const Bytes j2k = readFile(terrainData() + "/texture_512.j2k");
  S32 w = 0, h = 0;
  ASSERT_EQ(Jp2_DecodeImage(j2k.data(), static_cast<U32>(j2k.size()), &w, &h), 1);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  Bytes px(256 * 256 * 3 + 64, 0xAA);
  ASSERT_EQ(Jp2_GetImage(px.data(), 2), 1);
  // Rows of 256: red follows the column, green the row (the fixture holds x / 2 and y / 2 at full size).
  for (S32 y : {0, 37, 200, 255}) {
    for (S32 x : {0, 90, 255}) {
      const U8 *p = px.data() + (static_cast<size_t>(y) * 256 + x) * 3;
      EXPECT_NEAR(p[0], x, 12) << x << "," << y;
      EXPECT_NEAR(p[1], y, 12) << x << "," << y;
      EXPECT_NEAR(p[2], 128, 12);
    }
  }
  EXPECT_TRUE(std::all_of(px.end() - 64, px.end(), [](U8 b) { return b == 0xAA; }));
  EXPECT_EQ(Jp2_GetImage(px.data(), 1), 0);  // the handle is gone

  // Taller than wide: the width x width buffer ends the decode, not the memory after it.
  const Bytes tall = readFile(terrainData() + "/tall_32x64.j2k");
  ASSERT_EQ(Jp2_DecodeImage(tall.data(), static_cast<U32>(tall.size()), &w, &h), 1);
  EXPECT_EQ(h, 64);
  Bytes sq(32 * 32 * 3 + 64, 0xAA);
  EXPECT_EQ(Jp2_GetImage(sq.data(), 1), 0);
  EXPECT_TRUE(std::all_of(sq.end() - 64, sq.end(), [](U8 b) { return b == 0xAA; }));

  EXPECT_EQ(Jp2_DecodeImage(j2k.data(), 40, &w, &h), 0);  // cut inside the main header
  EXPECT_EQ(Counted::allocs(), Counted::frees());
}

TEST_F(Terrain, TileHeader) {
  DamTileHeader h;
  ASSERT_EQ(DamTile_ReadTileHeader((terrainData() + "/T0001.dam").c_str(), 0, &h), 0);
  EXPECT_EQ(h.words[0], 0xA0u);
  EXPECT_EQ(h.zMin, -12.5);
  EXPECT_EQ(h.zMax, 340.25);
  EXPECT_EQ(h.corners[3].y, 60);
  EXPECT_EQ(h.corners[2].z, 3.0f);
  EXPECT_EQ(h.gridSize, 65);
  EXPECT_EQ(h.levels, 12);
  EXPECT_EQ(h.cornerNormals[3], 4);
  EXPECT_EQ(h.tree0Blocks, 2);
  EXPECT_EQ(h.tree1Blocks, 1);
  EXPECT_EQ(h.blockTable, 192u);
  EXPECT_EQ(h.blockSize, 256);
  EXPECT_EQ(h.blockFlags, DAM_BLOCKS_FIXED);
  EXPECT_EQ(h.stageCount, 2);
  EXPECT_EQ(h.hmapMax, 99.0f);

  DamTileHeader kept;
  std::memset(&kept, 0x5A, sizeof kept);
  DamTileHeader same = kept;
  EXPECT_EQ(DamTile_ReadTileHeader((terrainData() + "/D_short.dam").c_str(), 0, &kept), -2);
  EXPECT_EQ(std::memcmp(&kept, &same, sizeof kept), 0);
  EXPECT_FALSE(logLines().empty());
  EXPECT_EQ(DamTile_ReadTileHeader((terrainData() + "/absent.dam").c_str(), 0, &kept), -2);
  EXPECT_EQ(DamTile_ReadTileHeader((terrainData() + "/T0001.dam").c_str(), 1000, &kept), -2);
}

TEST_F(Terrain, TileFileNames) {
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/A.DDS").c_str()), 1);
  std::strcpy(gDatasetMgr.dataPath, "D/");
  char path[DAM_PATH_BYTES];
  U32 offset = 99;
  ASSERT_EQ(DatasetMgr_GetTileFileInfo(&gDatasetMgr, kT0001, path, &offset), 1);
  EXPECT_STREQ(path, "D/T0001.dam");
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&gDatasetMgr, kT0001), -1);
  EXPECT_EQ(DatasetMgr_GetTileFileInfo(&gDatasetMgr, gDatasetMgr.tileCount, path, &offset), 0);
  std::memset(gDatasetMgr.dataPath, 'd', sizeof gDatasetMgr.dataPath - 1);
  EXPECT_EQ(DatasetMgr_GetTileFileInfo(&gDatasetMgr, kT0001, path, &offset), 0);

  // Super-tiles: the name has no terminator in the table.
  ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (terrainData() + "/S.DDS").c_str()), 1);
  std::strcpy(gDatasetMgr.dataPath, "D/");
  ASSERT_EQ(DatasetMgr_GetTileFileInfo(&gDatasetMgr, 0, path, &offset), 1);
  EXPECT_STREQ(path, "D/S0000007.tdm");
  EXPECT_EQ(offset, 1000u);
  ASSERT_EQ(DatasetMgr_GetTileFileInfo(&gDatasetMgr, 2, path, &offset), 1);
  EXPECT_STREQ(path, "D/SMESH001.tdm");
  EXPECT_EQ(offset, 1242u);
  EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&gDatasetMgr, 2), 1);
}

TEST_F(Terrain, BlocksOfEveryKind) {
  cache(16);
  struct Kind {
    S32 tile;
    const char *dataset;
    std::vector<size_t> lengths;
  };
  const Kind kinds[] = {{kT0001, "A.DDS", {256, 256, 256}},
                        {kT0002, "A.DDS", {256, 100, 7}},
                        {kT0003, "A.DDS", {256, 200, 33, 120}},
                        {0, "S.DDS", {256, 200, 33, 120}}};
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.tile);
    DamTile *t = tileFrom(k.tile, k.dataset);
    ASSERT_NE(t, nullptr);
    if (k.tile == kT0001) {
      EXPECT_EQ(t->blockOrigin, 256);  // v, not P = 192
    }
    const int files = openFiles();
    for (S32 b = 0; b < static_cast<S32>(k.lengths.size()); ++b) {
      ASSERT_EQ(DamTile_LoadBlock(t, b), 0) << b;
      EXPECT_EQ(gBlockCache.blocks[t->blockSlot[b]].state, 3);
      EXPECT_TRUE(isPattern(blockData(*t, b), b, k.lengths[static_cast<size_t>(b)])) << b;
    }
    EXPECT_EQ(openFiles(), files);
    EXPECT_EQ(t->loadedBlocks, static_cast<S32>(k.lengths.size()));
    EXPECT_EQ(DatasetMgr_GetTileLoadedBlocks(&gDatasetMgr, k.tile), static_cast<S32>(k.lengths.size()));
    DatasetMgr_DiscardAllTileBlocks(&gDatasetMgr, k.tile);
    EXPECT_EQ(t->loadedBlocks, 0);
    EXPECT_EQ(gBlockCache.usedCount, 0);
  }
}

TEST_F(Terrain, BlockFailures) {
  cache(2);
  DamTile *t = tileFrom(kT0003);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DoLoadBlock(kT0002, 0), DAM_ERR_NOT_LOADED);
  EXPECT_EQ(DamTile_LoadBlock(t, 4), DAM_ERR_RANGE);
  EXPECT_EQ(DamTile_LoadBlock(t, 0), 0);
  EXPECT_EQ(DamTile_LoadBlock(t, 1), 0);
  EXPECT_EQ(DamTile_LoadBlock(t, 2), DAM_ERR_NO_BLOCK);  // every descriptor in use
  EXPECT_EQ(t->blockSlot[2], -1);
  DamTile_DiscardAllBlocks(t);

  std::strcpy(gDatasetMgr.tileInfo[kT0003].name, "T9999");
  logLines().clear();
  EXPECT_EQ(DamTile_LoadBlock(t, 0), DAM_ERR_OPEN);
  EXPECT_EQ(gBlockCache.blocks[t->blockSlot[0]].state, 2);  // failed: kept until released
  EXPECT_EQ(DamTile_LoadBlock(t, 0), 0);                    // loading: not read again
  EXPECT_EQ(logLines().size(), 1u);
  DamTile_DiscardAllBlocks(t);
  EXPECT_EQ(gBlockCache.usedCount, 0);
  EXPECT_EQ(t->loadedBlocks, 0);

  struct Damaged {
    S32 tile, block, code;
  };
  const Damaged damaged[] = {{kDFixedCut, 1, DAM_ERR_READ}, {kDPast, 1, DAM_ERR_READ},
                             {kDBack, 0, DAM_ERR_READ},     {kDHuge, 0, DAM_ERR_READ},
                             {kDPlainBig, 0, DAM_ERR_READ}, {kDInflate, 0, Z_DATA_ERROR}};
  for (const Damaged &d : damaged) {
    SCOPED_TRACE(d.tile);
    DamTile *bad = tileFrom(d.tile);
    ASSERT_NE(bad, nullptr);
    logLines().clear();
    const int files = openFiles();
    for (S32 b = 0; b < d.block; ++b) EXPECT_EQ(DamTile_LoadBlock(bad, b), 0);
    EXPECT_EQ(DamTile_LoadBlock(bad, d.block), d.code);
    EXPECT_EQ(openFiles(), files);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, d.tile), 1);
    EXPECT_EQ(gBlockCache.usedCount, 0);
  }
}

TEST_F(Terrain, StagesRestoreTheCallback) {
  cache(8);
  static int s_calls;
  s_calls = 0;
  const DamLoadBlockFn mine = [](S32, S32) -> S32 {
    ++s_calls;
    return 0;
  };
  SetLoadBlockCallback(mine);
  DamTile *t = tileFrom(kT0003);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DoLoadStage(kT0003, 2), DAM_ERR_RANGE);
  EXPECT_EQ(DoLoadStage(kT0003, -1), DAM_ERR_RANGE);
  EXPECT_EQ(DoLoadStage(kT0002, 0), DAM_ERR_NOT_LOADED);
  ASSERT_EQ(DoLoadStage(kT0003, 1), 0);  // tree 1: block 3
  EXPECT_NE(t->blockSlot[3], -1);
  EXPECT_EQ(t->blockSlot[0], -1);
  EXPECT_TRUE(isPattern(blockData(*t, 3), 3, 120));
  ASSERT_EQ(DatasetMgr_LoadTileStage(&gDatasetMgr, kT0003, 0), 1);  // tree 0: blocks 0 to 2
  EXPECT_EQ(t->loadedBlocks, 4);
  EXPECT_EQ(s_calls, 0);
  EXPECT_EQ(SetLoadBlockCallback(mine), mine);
  DamTile_DiscardAllBlocks(t);

  DamTile *bad = tileFrom(kDPast);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(DoLoadStage(kDPast, 0), DAM_ERR_READ);  // block 1 runs past the end
  EXPECT_EQ(DatasetMgr_LoadTileStage(&gDatasetMgr, kDPast, 0), 0);
  EXPECT_EQ(SetLoadBlockCallback(mine), mine);
  EXPECT_EQ(bad->loadedBlocks, 1);
  DamTile_DiscardAllBlocks(bad);
  EXPECT_EQ(gBlockCache.usedCount, 0);
}

TEST_F(Terrain, DamagedFilesThroughTheFuzzEntry) {
  // Every tile fixture behind a one-tile dataset, every fuzz seed and every cut of one either loads or is refused
  // with a code; the cache ends whole.
  TempDir tmp;
  const Bytes seed = readFile(data("terrain_fuzz") + "/flat");
  const U32 headerLength = seed[0] | seed[1] << 8 | seed[2] << 16 | static_cast<U32>(seed[3]) << 24;
  const Bytes datasetPart(seed.begin(), seed.begin() + 4 + headerLength);
  DIR *d = opendir(terrainData().c_str());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  while (dirent *e = readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > 4 && (n.substr(n.size() - 4) == ".dam" || n.substr(n.size() - 4) == ".tdm")) names.push_back(n);
  }
  closedir(d);
  ASSERT_GE(names.size(), 15u);
  for (const std::string &n : names) {
    Bytes input = datasetPart;
    const Bytes file = readFile(terrainData() + "/" + n);
    input.insert(input.end(), file.begin(), file.end());
    EXPECT_TRUE(terrainfuzz::LoadOne(input.data(), input.size(), tmp.path)) << n;
  }
  for (const char *name : {"flat", "bump", "zlib", "fixed", "super"}) {
    const Bytes good = readFile(data("terrain_fuzz") + "/" + name);
    for (size_t cut = 0; cut < good.size(); cut += 5) {
      EXPECT_TRUE(terrainfuzz::LoadOne(good.data(), cut, tmp.path)) << name << " " << cut;
    }
    // Lying counts and offsets: every word of the dataset and of the tile header set to large values.
    for (size_t at = 4; at + 4 <= good.size() && at < 4 + headerLength + 192; at += 2) {
      for (U32 lie : {0xFFFFFFFFu, 0x7FFFu, 0x4000u}) {
        Bytes bad = good;
        std::memcpy(bad.data() + at, &lie, 4);
        EXPECT_TRUE(terrainfuzz::LoadOne(bad.data(), bad.size(), tmp.path)) << name << " " << at << " " << lie;
      }
    }
  }
  ReleaseBlockCache();
}

}  // namespace
