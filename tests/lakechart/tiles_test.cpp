#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lake_sample.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/tiles/lake_tiles.h"
#include "test_paths.h"

namespace {

void Put32(std::string &s, U32 v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void Spit(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LakeTilesTest : public LakeFixture {
 protected:
  void TearDown() override {
    GetTRQImageTerminate();
    ClearTileBuffer();
    LakeFixture::TearDown();
  }
  // The whole grid of the level as the image.
  static void WholeLevel(S32 level) {
    SetGridVals(level);
    QVImageBounds = {GridMinX, GridMinY, GridMaxX, GridMaxY};
  }
  // The cells the iteration of the level's sub-file yields, in order; the statuses of failed tiles.
  static std::vector<S32> Iterate(S32 level, U8 letter, std::vector<S32> *pStatuses = nullptr) {
    WholeLevel(level);
    CL_POINT cursor;
    std::vector<S32> cells;
    if (GetTRQImageInit(512, 512, (GridMinX + GridMaxX) / 2, (GridMinY + GridMaxY) / 2, GridDefs[level].dMetersPerPixel,
                        level, letter, 0, 4, 1, 0, 0, &cursor) == 0) {
      return cells;
    }
    WholeLevel(level);
    for (int guard = 0; guard < 100000; ++guard) {
      S32 status = 0;
      ImageTile *p = GetTRQImageTile(&cursor, level, nullptr, &status);
      if (p == nullptr && status == 0) break;
      if (p == nullptr) {
        if (pStatuses != nullptr) pStatuses->push_back(status);
        continue;
      }
      cells.push_back(p->cellId);
      cl_free(p);
    }
    GetTRQImageTerminate();
    return cells;
  }
  // A tile file: runs of records (one per cell), one index node over them, the header 292 bytes before the end.
  static std::string TileFile(const std::vector<std::pair<S32, std::string>> &records, S32 count, S32 w = 256,
                              S32 h = 256, S32 depth = 1, S32 root = -2) {
    std::string out;
    std::vector<std::pair<S32, S32>> keys;
    for (const auto &[cell, payload] : records) {
      keys.emplace_back(cell, static_cast<S32>(out.size()));
      Put32(out, static_cast<U32>(cell));
      Put32(out, static_cast<U32>(payload.size()));
      out += payload;
      Put32(out, 0xFFFFFFFFu);
      Put32(out, 0xFFFFFFFFu);
    }
    const S32 node = static_cast<S32>(out.size());
    for (S32 k = 0; k <= std::max(count, 1) && k <= 64; ++k) {
      Put32(out, static_cast<U32>(k < static_cast<S32>(keys.size()) ? keys[k].first : 0x7FFFFFFF));
      Put32(out, static_cast<U32>(k < static_cast<S32>(keys.size()) && k < count ? keys[k].second : -1));
    }
    for (S32 v : {w, h, count, depth, root == -2 ? node : root, 0}) Put32(out, static_cast<U32>(v));
    out.append(268, '\0');
    return out;
  }
  // The packed tile of a cell of the sample lake at a level of the committed scenario.
  static std::string Payload(S32 cell, std::string *pImage = nullptr) {
    const LAKEGEN_SCENARIO s = LAKE_SAMPLE_scenario();
    const std::string image = LAKEGEN_sTileImage(s, s.levels[6], cell);
    if (pImage != nullptr) *pImage = image;
    return LAKEGEN_sLzo(LAKEGEN_sRunLength(image));
  }
  // A folder with the fixture's data set whose level 1 "A" file is replaced.
  std::string WithLevel1(const std::string &bytes) {
    const std::string folder = Write(Sample());
    Spit(folder + "mn1A.bin", bytes);
    std::string bounds;
    for (S32 v : {490000, 4980000, 490000 + 2 * 8192, 4980000 + 2 * 8192}) Put32(bounds, static_cast<U32>(v));
    Spit(folder + "mn1X.bin", bounds);
    EXPECT_EQ(TRQToQVInit(folder.c_str(), nullptr), 15);
    return folder;
  }
};

TEST_F(LakeTilesTest, RunLengthGroupsAndTheirBounds) {
  struct Case {
    std::vector<int> in;
    S32 destinationSize;
    S32 result;
    std::vector<U8> out;
  } const cases[] = {
      {{3, 10, 11, 12, -2, 7, 0, 9}, 16, 5, {10, 11, 12, 7, 7}},
      {{3, 10, 11, 12, -2, 7, 0, 9}, 5, 5, {10, 11, 12, 7, 7}},
      {{3, 10, 11, 12, -2, 7, 0, 9}, 4, 0, {}},  // the run would pass the destination
      {{3, 10, 11}, 16, 0, {}},                  // a literal cut short
      {{-128, 1}, 128, 128, std::vector<U8>(128, 1)},
      {{-3}, 16, 0, {}},  // a run without its value
  };
  for (const Case &c : cases) {
    std::vector<U8> in(c.in.begin(), c.in.end());
    std::vector<U8> out(static_cast<size_t>(c.destinationSize));  // exact size: ASan sees any overrun
    const S32 n = DeCompressByteArray(in.data(), static_cast<S32>(in.size()), out.data(), c.destinationSize);
    EXPECT_EQ(n, c.result);
    if (n > 0) {
      EXPECT_EQ(std::vector<U8>(out.begin(), out.begin() + n), c.out);
    }
  }
}

TEST_F(LakeTilesTest, GeneratorPayloadsAgreeWithPythonLzoAndDecodeToTheBitmap) {
  if (std::system("/usr/bin/python3 -c 'import lzo' 2>/dev/null") != 0) GTEST_SKIP() << "python3-lzo is missing";
  for (S32 cell : {0, 17 + 32 * 18, 16 + 32 * 19}) {
    std::string image;
    const std::string packed = Payload(cell, &image);
    const std::string rle = LAKEGEN_sRunLength(image);
    const std::string in = (root_ / "rle.bin").string(), out = (root_ / "py.bin").string();
    Spit(in, rle);
    // python-lzo puts a 5-byte header (method, length) before the LZO1X-1 data.
    const std::string script = "import lzo\nd = open('" + in + "', 'rb').read()\nc = lzo.compress(d)\n"
                               "assert lzo.decompress(c) == d\nopen('" + out + "', 'wb').write(c[5:])\n";
    Spit((root_ / "pylzo_check.py").string(), script);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + (root_ / "pylzo_check.py").string()).c_str()), 0);
    EXPECT_EQ(Slurp(out), packed) << "cell " << cell;
    // Decoded into a buffer of exactly the tile's size.
    const S32 size = static_cast<S32>(ImageTileBytes(256, 256)) - IMAGE_TILE_HEAD;
    std::vector<U8> dest(static_cast<size_t>(size));
    ASSERT_EQ(DecompressTile(dest.data(), size, reinterpret_cast<const U8 *>(packed.data()),
                             static_cast<S32>(packed.size())),
              1);
    EXPECT_EQ(std::string(dest.begin(), dest.begin() + static_cast<long>(image.size())), image);
    std::vector<U8> rleOut(rle.size() + 16);
    EXPECT_EQ(DecompressBinaryRecord(rleOut.data(), static_cast<S32>(rleOut.size()),
                                     reinterpret_cast<const U8 *>(packed.data()), static_cast<S32>(packed.size())),
              static_cast<S32>(rle.size()));
  }
}

TEST_F(LakeTilesTest, DamagedPayloadsNeverWriteOutsideTheTile) {
  const std::string packed = Payload(17 + 32 * 18);
  const S32 size = static_cast<S32>(ImageTileBytes(256, 256)) - IMAGE_TILE_HEAD;
  std::vector<U8> dest(static_cast<size_t>(size));
  for (size_t cut : {packed.size() - 1, packed.size() / 2, size_t{3}}) {
    EXPECT_EQ(DecompressTile(dest.data(), size, reinterpret_cast<const U8 *>(packed.data()), static_cast<S32>(cut)), 0)
        << "cut to " << cut;
  }
  // No checksum: a flipped bit decodes to whatever it decodes, within the buffer.
  for (size_t bit = 0; bit < packed.size() * 8; bit += 97) {
    std::string bad = packed;
    bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << bit % 8));
    DecompressTile(dest.data(), size, reinterpret_cast<const U8 *>(bad.data()), static_cast<S32>(bad.size()));
  }
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << "the temporary buffer is freed every time";
}

TEST_F(LakeTilesTest, IterationVisitsThePresentCellsInOrderJumpingOverAbsentOnes) {
  ASSERT_EQ(TRQToQVInit((CORVAN_TEST_DATA + "/sample/Torvalin/").c_str(), nullptr), 15);
  for (S32 level : {6, 7}) {
    const std::vector<S32> cells = Iterate(level, 'A');
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end())) << "west to east, south to north";
    // Each present cell is what a fetch by level and cell finds; absent cells are not fetched.
    std::vector<S32> fetched;
    for (S32 cell = 0; cell < GridDefs[level].nCol * GridDefs[level].nRow; ++cell) {
      S32 status = 0;
      ImageTile *p = GetTRQImageTileFromScaleAndID(level, cell, nullptr, &status, FALSE);
      if (p != nullptr && p->subFile == 'A') fetched.push_back(cell);
      if (p != nullptr) cl_free(p);
    }
    EXPECT_EQ(cells, fetched) << level;
    // The cells before the root's first key are jumped over in one step, not searched one by one.
    WholeLevel(level);
    CL_POINT cursor;
    ASSERT_EQ(GetTRQImageInit(512, 512, (GridMinX + GridMaxX) / 2, (GridMinY + GridMaxY) / 2, 1.0, level, 'A', 0, 4, 1,
                              0, 0, &cursor),
              1);
    WholeLevel(level);
    const U32 u32IndexReads = LAKE_rFileStats().au32TagReads[10];
    S32 status = 0;
    ImageTile *pFirst = GetTRQImageTile(&cursor, level, nullptr, &status);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->cellId, cells.front());
    EXPECT_LE(LAKE_rFileStats().au32TagReads[10] - u32IndexReads, 8u) << cells.front() << " cells before it";
    cl_free(pFirst);
    GetTRQImageTerminate();
  }
  // Forced level 0 draws level 1; a level change empties the read cache's table.
  CL_POINT cursor;
  WholeLevel(1);
  EXPECT_EQ(GetTRQImageInit(64, 64, 500000, 4982950, 1.0, 0, 'A', 0, 4, 1, 0, 0, &cursor), 1);
  EXPECT_EQ(LevUsed, 1);
  EXPECT_EQ(LAKE_s32NumOpenedFiles(), 1);
  GetTRQImageTerminate();
}

TEST_F(LakeTilesTest, SubFileLettersEndWithTheBoundsTable) {
  ASSERT_EQ(TRQToQVInit((CORVAN_TEST_DATA + "/sample/Torvalin/").c_str(), nullptr), 15);
  WholeLevel(6);
  U8 letter = 'A';
  EXPECT_TRUE(ImageBoundsInFileBounds(6, &letter, 0));
  letter = 'B';
  EXPECT_TRUE(ImageBoundsInFileBounds(6, &letter, 0));
  EXPECT_EQ(nSubFiles, 2);
  letter = 'C';
  EXPECT_FALSE(ImageBoundsInFileBounds(6, &letter, 0));
  EXPECT_EQ(letter, MaxSubFileID) << "the caller's loop ends";
  // Sub-file B holds the east of the lake only.
  QVImageBounds = {495904, 4978854, 499000, 4987046};
  letter = 'B';
  EXPECT_FALSE(ImageBoundsInFileBounds(6, &letter, 0));
  EXPECT_FALSE(Iterate(6, 'B').empty());
}

TEST_F(LakeTilesTest, FiveSlotCacheKeepsSlotZeroAndReplacesTheLeastRecentlyUsed) {
  std::vector<ImageTile *> tiles;
  for (S32 cell = 0; cell < 7; ++cell) {
    auto *p = static_cast<ImageTile *>(cl_malloc(ImageTileBytes(1, 1)));
    std::memset(p, 0, sizeof *p);
    p->level = 3;
    p->cellId = cell;
    tiles.push_back(p);
  }
  for (S32 k = 0; k < 5; ++k) AddTileToBuffer(tiles[k]);
  for (S32 k = 0; k < 5; ++k) EXPECT_EQ(pTRQTileBuffer[k], tiles[k]);
  // Slots 1 and 3 used again: 2 and 4 are now the least recently used; slot 0 the oldest of all.
  EXPECT_EQ(GetTileFromBuffer(3, 1), tiles[1]);
  EXPECT_EQ(GetTileFromBuffer(3, 3), tiles[3]);
  EXPECT_EQ(GetTileFromBuffer(3, 9), nullptr);
  AddTileToBuffer(tiles[5]);
  AddTileToBuffer(tiles[6]);
  const std::vector<ImageTile *> want = {tiles[0], tiles[1], tiles[5], tiles[3], tiles[6]};
  EXPECT_EQ(std::vector<ImageTile *>(pTRQTileBuffer, pTRQTileBuffer + 5), want);
  ClearTileBuffer();
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << "replaced tiles were freed";
}

TEST_F(LakeTilesTest, TileFilesFromTheCardAreNotTrusted) {
  const std::string good = Payload(17 + 32 * 18);
  // Grid cells of level 1 in the fixture: 2 x 2.
  struct Case {
    const char *what;
    std::string file;
    std::vector<S32> cells;
    size_t failures;
  } const cases[] = {
      {"a sound file", TileFile({{1, good}, {3, good}}, 4), {1, 3}, 0},
      {"node count 0", TileFile({{1, good}}, 0), {}, 0},
      {"node count 65", TileFile({{1, good}}, 65), {}, 0},
      {"root pointing at itself, deep", TileFile({{0, good}}, 4, 256, 256, 1000, -2), {}, 0},
      {"root outside the file", TileFile({{1, good}}, 4, 256, 256, 1, 1 << 30), {}, 0},
      {"header wider than the tile", TileFile({{1, good}}, 4, 300, 256), {}, 1},
      {"header height negative", TileFile({{1, good}}, 4, 256, -256), {}, 1},
      {"header width of another tile size", TileFile({{1, good}}, 4, 128, 128), {}, 1},
      {"a payload cut short", TileFile({{1, good.substr(0, good.size() / 2)}}, 4), {}, 1},
      {"no file header", std::string(100, '\0'), {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WithLevel1(c.file);
    std::vector<S32> statuses;
    EXPECT_EQ(Iterate(1, 'A', &statuses), c.cells);
    EXPECT_EQ(statuses.size(), c.failures);
    TRQToQVClose();
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
  }
}

TEST_F(LakeTilesTest, AllocationFailuresEndTheIterationAndTheFetchCleanly) {
  ASSERT_EQ(TRQToQVInit((CORVAN_TEST_DATA + "/sample/Torvalin/").c_str(), nullptr), 15);
  const std::vector<S32> whole = Iterate(6, 'A');
  ASSERT_FALSE(whole.empty());
  const U32 u32Free = ClFreeMemorySize();
  for (U32 k = 1; k <= 4; ++k) {
    cl_heap_vFailAllocation(k);
    std::vector<S32> statuses;
    const std::vector<S32> cells = Iterate(6, 'A', &statuses);
    EXPECT_EQ(cells.size() + statuses.size(), whole.size()) << "one tile lost at the failure, " << k;
    S32 status = 0;
    cl_heap_vFailAllocation(k % 2 + 1);
    EXPECT_EQ(GetTRQImageTileFromScaleAndID(6, whole[0], nullptr, &status, TRUE), nullptr);
    EXPECT_NE(status, 0);
    cl_heap_vFailAllocation(0);
    ClearTileBuffer();
    EXPECT_EQ(ClFreeMemorySize(), u32Free) << k;
  }
}

}  // namespace
