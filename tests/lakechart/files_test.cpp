#include <cstring>
#include <fstream>

#include "lake_fixture.h"
#include "test_paths.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"

namespace {

class LakeFilesTest : public LakeFixture {};

TEST_F(LakeFilesTest, TheSampleOpensWithItsLevels) {
  const std::string folder = Write(Sample());
  char acName[13] = {};
  ASSERT_EQ(TRQToQVInit(folder.c_str(), acName), 15);
  EXPECT_STREQ(acName, "SAMPLE LAKES");
  EXPECT_EQ(UTMZone, 15);
  EXPECT_EQ(NumGrids, 9);
  EXPECT_EQ(GridDefs[3].dMetersPerPixel, 8.0);
  EXPECT_EQ(GridDefs[3].maxX, 490000 + 2 * 2048);
  EXPECT_EQ(GridDefs[8].nRow, 2);
  EXPECT_EQ(GridDefsValid[0], 0);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(GridDefsValid[i], 1) << i;
  EXPECT_STREQ(MapPrefix, "mn");
  EXPECT_EQ(MaxSubFileID, 'A');
}

// The committed sample lake: its centre is 45 N 93 W, its level 0 has no image data.
TEST_F(LakeFilesTest, TheCommittedSampleOpens) {
  const std::string folder = CORVAN_TEST_DATA + "/sample/Torvalin/";
  char acName[13] = {};
  ASSERT_EQ(TRQToQVInit(folder.c_str(), acName), 15);
  EXPECT_STREQ(acName, "SAMPLE LAKES");
  ASSERT_EQ(NumGrids, 9);
  EXPECT_EQ(GridDefsValid[0], 0);
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(GridDefsValid[i], 1) << i;
    EXPECT_EQ(GridDefs[i].dMetersPerPixel, 64.0 / (1 << i)) << i;
    EXPECT_EQ(GridDefs[i].width, 256 * GridDefs[i].dMetersPerPixel) << i;
  }
  EXPECT_TRUE(isFTCChip);
  EXPECT_EQ(maxsym, 10) << "five depth areas and four contours of the sample lake";
  S32 nX = 0, nY = 0;
  GeoToBitmapCoord(45, -93, UTMZone, &nX, &nY);
  SetGridVals(8);
  const S32 id = GridCellID({nX, nY});
  EXPECT_EQ(id, 64 + 128 * 64) << "the centre cell of the finest level";
  EXPECT_DOUBLE_EQ(AdjustToClosestScale(0.3), 0.25);
  EXPECT_DOUBLE_EQ(AdjustToClosestScale(0.1), 0.25);
}

TEST_F(LakeFilesTest, SetupTailGivesTheHemisphere) {
  const struct {
    int tail;
    S32 expect;
  } kCases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, -3}, {5, -3}, {9, -3}};
  for (const auto &c : kCases) {
    LAKEGEN_SCENARIO s = Sample();
    s.tailBytes = c.tail;
    s.hemisphere = -3;
    const std::string folder = Write(s);
    s_lUTMZoneHemisphere = 7;
    ASSERT_EQ(TRQToQVInit(folder.c_str(), nullptr), 15) << c.tail;
    EXPECT_EQ(TrqQv_lGetUtmZoneHemisphere(), c.expect) << c.tail;
    EXPECT_EQ(std::filesystem::file_size(folder + "setup.bin"), 24u + c.tail);
  }
}

TEST_F(LakeFilesTest, DamagedSetsAreRefusedAndSaySo) {
  LAKEGEN_SCENARIO zero = Sample();
  zero.zone = 0;
  EXPECT_EQ(TRQToQVInit(Write(zero).c_str(), nullptr), 0);
  EXPECT_TRUE(Logged("UTM zone 0"));
  for (const S32 nCount : {0, 19, 1000}) {
    LAKEGEN_SCENARIO s = Sample();
    s.levelCount = nCount;
    Lines().clear();
    EXPECT_EQ(TRQToQVInit(Write(s).c_str(), nullptr), 0) << nCount;
    EXPECT_TRUE(Logged("levels, not 1 to 18")) << nCount;
  }
  LAKEGEN_SCENARIO shortTable = Sample();
  shortTable.levelCount = 12;
  EXPECT_EQ(TRQToQVInit(Write(shortTable).c_str(), nullptr), 0);
  EXPECT_TRUE(Logged("ends inside level 9"));
  // A one-byte set-up and a missing level table.
  const std::string folder = Write(Sample());
  std::filesystem::resize_file(folder + "setup.bin", 1);
  EXPECT_EQ(TRQToQVInit(folder.c_str(), nullptr), 0);
  EXPECT_TRUE(Logged("fewer than its 24-byte header"));
  const std::string other = Write(Sample(), "other");
  std::filesystem::remove(other + "mngrddef.bin");
  EXPECT_EQ(TRQToQVInit(other.c_str(), nullptr), 0);
  EXPECT_TRUE(Logged("mngrddef.bin missing"));
  EXPECT_EQ(TRQToQVInit((root_ / "none/").c_str(), nullptr), 0);
  EXPECT_EQ(UTMZone, 0);
}

TEST_F(LakeFilesTest, MarkerWordsInEitherOrder) {
  const struct {
    U32 a, b;
    BOOLEAN ftc, metric;
  } kCases[] = {{0x8C1B3C, 0x7F73E4C3, TRUE, TRUE},
                {0x7F73E4C3, 0x8C1B3C, TRUE, TRUE},
                {0x8C1B3C, 0x12345678, TRUE, FALSE},
                {0x12345678, 0x7F73E4C3, FALSE, TRUE},
                {0x12345678, 0, FALSE, FALSE}};
  for (const auto &c : kCases) {
    LAKEGEN_SCENARIO s = Sample();
    s.markers[0] = c.a;
    s.markers[1] = c.b;
    ASSERT_EQ(TRQToQVInit(Write(s).c_str(), nullptr), 15);
    EXPECT_EQ(isFTCChip, c.ftc) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(isMetricEncoded, c.metric) << std::hex << c.a << " " << c.b;
  }
}

TEST_F(LakeFilesTest, TuningValuesPersistAndImageBufTakesEffectNextOpen) {
  LAKEGEN_SCENARIO s = Sample();
  s.hasTuning = true;
  s.tuning = "CITYTS= 18\nHDC=236 0 5\nLAKETC=0 0 255\nIMAGEBUF=3\nCITYTS=40\nMXCTTS=-4\n";
  const S32 nContourText = MAX_CONTOURTEXT_SCALE;
  ASSERT_EQ(TRQToQVInit(Write(s).c_str(), nullptr), 15);
  EXPECT_EQ(CityTextSize, 18) << "the first occurrence counts";
  EXPECT_EQ(HazardDepthColor, 0x00EC0005u);
  EXPECT_EQ(LakeTextColor, 0xFF0000u);
  EXPECT_EQ(MAX_CONTOURTEXT_SCALE, nContourText);
  EXPECT_TRUE(Logged("MXCTTS=-4 out of range"));
  EXPECT_EQ(nImageTileSlots, 0) << "read after the tile buffer was sized";
  // A data set without a tuning file keeps the values, and now gets its tile buffer.
  ASSERT_EQ(TRQToQVInit(Write(Sample(), "plain").c_str(), nullptr), 15);
  EXPECT_EQ(CityTextSize, 18);
  EXPECT_EQ(nImageTileSlots, 3);
  ASSERT_NE(pImageTileBuffer, nullptr);
  EXPECT_LE(ClFreeMemorySize(), u32FreeAtStart_ - 3 * 67756);
  TRQToQVClose();
  TRQToQVClose();
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
  // No room for the buffer: no slots, the open still succeeds.
  MAXBUFFEREDIMAGETILES = 1000;
  ASSERT_EQ(TRQToQVInit(Write(Sample(), "plain").c_str(), nullptr), 15);
  EXPECT_EQ(nImageTileSlots, 0);
  CityTextSize = 16;
  HazardDepthColor = 0x00EC0005u;
  LakeTextColor = 0xFF0000u;
  MAXBUFFEREDIMAGETILES = 0;
}

TEST_F(LakeFilesTest, SymbolTablesFallBackWhenDamaged) {
  LAKEGEN_SCENARIO s = Sample();
  s.hasSymbols2 = s.hasSymbols = true;
  s.symMin = 5;
  s.symMax = 6;
  s.symbols2 = {10, 20, 30, 0};
  s.symbols = {1, 2, 3, 4};
  ASSERT_EQ(TRQToQVInit(Write(s).c_str(), nullptr), 15);
  EXPECT_EQ(minsym, 5);
  EXPECT_EQ(maxsym, 6);
  EXPECT_EQ(SymDep[1][0], 30);
  // A wide table with more than 4,096 symbols: the narrow one instead.
  LAKEGEN_SCENARIO bad = s;
  bad.symMin = -2000;
  bad.symMax = 3000;
  const std::string badFolder = Write(bad, "bad");
  LAKEGEN_SCENARIO narrow = s;
  narrow.hasSymbols2 = false;
  Write(narrow, "bad");  // the narrow table with a sound range beside the bad wide one
  ASSERT_EQ(TRQToQVInit(badFolder.c_str(), nullptr), 15);
  EXPECT_TRUE(Logged("holds symbols -2000 to 3000"));
  EXPECT_EQ(SymDep[1][0], 3);
  EXPECT_EQ(SymDep[1][1], 4);
  // Both damaged (no symbols at all in the narrow one): as neither present, and the open still succeeds.
  LAKEGEN_SCENARIO both = bad;
  both.symMax = -2001;
  ASSERT_EQ(TRQToQVInit(Write(both, "both").c_str(), nullptr), 15);
  EXPECT_TRUE(Logged("holds symbols -2000 to -2001"));
  EXPECT_FALSE(LoadQVSymList((root_ / "both/").c_str()));
  EXPECT_FALSE(LoadQVSymList((root_ / "none/").c_str()));
}

TEST_F(LakeFilesTest, CardName) {
  LAKEGEN_SCENARIO s = Sample();
  s.name = "TWELVE CHARS";
  const std::string folder = Write(s);
  char ac[20];
  std::memset(ac, 'x', sizeof ac);
  EXPECT_EQ(TRQGetCardName(folder.c_str(), ac, 11), 1);
  EXPECT_STREQ(ac, "TWELVE CHA");
  EXPECT_EQ(TRQGetCardName(folder.c_str(), ac, 20), 1);
  EXPECT_STREQ(ac, "TWELVE CHARS");
  std::memset(ac, 'x', sizeof ac);
  EXPECT_EQ(TRQGetCardName((root_ / "none/").c_str(), ac, 11), 0);
  EXPECT_STREQ(ac, "");
}

// A data set's worth of numbered files for the cache.
std::string WriteFiles(const std::filesystem::path &dir, int n) {
  std::filesystem::create_directories(dir);
  for (int i = 0; i < n; ++i) {
    std::ofstream out(dir / ("File" + std::to_string(i) + ".bin"), std::ios::binary);
    for (int k = 0; k < 64; ++k) out.put(static_cast<char>(i + k));
  }
  return dir.string() + "/";
}

TEST_F(LakeFilesTest, ReadCacheServesRepeatsFromMemory) {
  const std::string dir = WriteFiles(root_ / "files", 40);
  ASSERT_EQ(TRQToQVInit(Write(Sample()).c_str(), nullptr), 15);
  const LAKE_FILE_STATS before = LAKE_rFileStats();
  FILE *pf = db_fopen2((dir + "File3.bin").c_str(), "rb");
  ASSERT_NE(pf, nullptr);
  const S32 nFile = LAKE_s32CurrentOpenFile();
  ASSERT_GE(nFile, 0);
  EXPECT_EQ(db_fseek(pf, 0, SEEK_END), 0);
  EXPECT_EQ(db_ftell(pf), 64);
  EXPECT_EQ(db_fseek(pf, -4, SEEK_END), 0);
  EXPECT_EQ(cl_freadS32(pf), static_cast<S32>(0x4241403F)) << "little-endian, at 60";
  EXPECT_EQ(cl_freadS16(pf), 0) << "a short read leaves zeros";
  db_fseek(pf, 10, SEEK_SET);
  U8 auc[8];
  EXPECT_EQ(db_fread(auc, 1, 8, pf), 8u);
  EXPECT_EQ(auc[0], 13);
  // The real file is elsewhere now; the same (file, position, length) comes from memory.
  std::fseek(pf, 0, SEEK_SET);
  db_fseek(pf, 10, SEEK_SET);
  std::memset(auc, 0, sizeof auc);
  EXPECT_EQ(db_fread(auc, 1, 8, pf), 8u);
  EXPECT_EQ(auc[7], 20);
  const LAKE_FILE_STATS &after = LAKE_rFileStats();
  EXPECT_EQ(after.u32CacheHits - before.u32CacheHits, 1u);
  EXPECT_EQ(after.u32BytesFromCache - before.u32BytesFromCache, 8u);
  EXPECT_EQ(after.au32TagReads[1] - before.au32TagReads[1], 2u);
  EXPECT_EQ(db_fclose(pf), 0);
  EXPECT_EQ(LAKE_s32CurrentOpenFile(), -1);
  // The key drops the extension and the case, and is cut to 9 characters.
  pf = db_fopen2((dir + "FILE3.txt").c_str(), "rb");
  EXPECT_EQ(pf, nullptr);
  EXPECT_EQ(LAKE_s32CurrentOpenFile(), -1);
  pf = db_fopen2((dir + "File3.bin").c_str(), "rb");
  EXPECT_EQ(LAKE_s32CurrentOpenFile(), nFile);
  db_fclose(pf);
}

TEST_F(LakeFilesTest, The33rdFileEmptiesTheTable) {
  const std::string dir = WriteFiles(root_ / "files", 40);
  ASSERT_EQ(TRQToQVInit(Write(Sample()).c_str(), nullptr), 15);
  while (LAKE_s32NumOpenedFiles() < 32) {
    FILE *pf = db_fopen2((dir + "File" + std::to_string(LAKE_s32NumOpenedFiles()) + ".bin").c_str(), "rb");
    ASSERT_NE(pf, nullptr);
    U8 auc[4];
    db_fread(auc, 0, 4, pf);
    db_fclose(pf);
  }
  FILE *pf = db_fopen2((dir + "File39.bin").c_str(), "rb");
  ASSERT_NE(pf, nullptr);
  EXPECT_EQ(LAKE_s32CurrentOpenFile(), 0);
  EXPECT_EQ(LAKE_s32NumOpenedFiles(), 1);
  db_fclose(pf);
}

TEST_F(LakeFilesTest, SmallOrNoCacheReadsDirectly) {
  const std::string dir = WriteFiles(root_ / "files", 2);
  // A record longer than the whole cache is read from the file, not written past the buffer.
  READ_BUFFER_SIZE = 16;
  ASSERT_EQ(TRQToQVInit(Write(Sample()).c_str(), nullptr), 15);
  FILE *pf = db_fopen2((dir + "File1.bin").c_str(), "rb");
  ASSERT_NE(pf, nullptr);
  ASSERT_GE(LAKE_s32CurrentOpenFile(), 0);
  db_fseek(pf, 4, SEEK_SET);
  U8 auc[40];
  EXPECT_EQ(db_fread(auc, 0, 40, pf), 40u);
  EXPECT_EQ(auc[0], 5);
  EXPECT_EQ(auc[39], 44);
  EXPECT_EQ(db_ftell(pf), 44);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(db_fread(auc, 0, 6, pf), 6u);  // fills and empties the small cache
  EXPECT_EQ(auc[5], 62);
  EXPECT_EQ(db_ftell(pf), 62);
  EXPECT_EQ(db_fread(auc, 0, 6, pf), 2u) << "the file's end";
  db_fclose(pf);
  // "READBUF=0": every file read directly.
  LAKEGEN_SCENARIO off = Sample();
  off.hasTuning = true;
  off.tuning = "READBUF=0\n";
  ASSERT_EQ(TRQToQVInit(Write(off, "off").c_str(), nullptr), 15);
  ASSERT_EQ(TRQToQVInit(Write(Sample(), "plain").c_str(), nullptr), 15);
  pf = db_fopen2((dir + "File1.bin").c_str(), "rb");
  EXPECT_EQ(LAKE_s32CurrentOpenFile(), -1);
  const U32 u32Hits = LAKE_rFileStats().u32CacheHits;
  for (int n = 0; n < 2; ++n) {
    db_fseek(pf, 0, SEEK_SET);
    EXPECT_EQ(db_fread(auc, 0, 8, pf), 8u);
  }
  EXPECT_EQ(LAKE_rFileStats().u32CacheHits, u32Hits);
  db_fclose(pf);
  // No memory for the cache: off until a tuning file turns it on again.
  READ_BUFFER_SIZE = 8 << 20;
  ASSERT_EQ(TRQToQVInit(Write(Sample(), "plain").c_str(), nullptr), 15);
  pf = db_fopen2((dir + "File1.bin").c_str(), "rb");
  EXPECT_EQ(READ_BUFFER_SIZE, 0);
  EXPECT_TRUE(Logged("no memory for a read cache"));
  db_fclose(pf);
  READ_BUFFER_SIZE = 1048576;
}

}  // namespace

namespace {

// Every allocation of the open failing in turn: the open still succeeds with what it could not get given up
// (read cache off, no tile slots, tuning values kept), the name still reads, and the close gives everything back.
TEST_F(LakeFilesTest, EachFailedAllocationGivesTheFailureResult) {
  LAKEGEN_SCENARIO s = Sample();
  s.hasTuning = true;
  s.tuning = "IMAGEBUF=2\nCITYTS=16\n";
  s.hasSymbols2 = true;
  s.symMin = 1;
  s.symMax = 1;
  s.symbols2 = {7, 0};
  const std::string folder = Write(s);
  ASSERT_EQ(TRQToQVInit(folder.c_str(), nullptr), 15);  // sizes the tile buffer for the sweep
  TRQToQVClose();
  for (U32 k = 1;; ++k) {
    READ_BUFFER_SIZE = 1048576;
    MAXBUFFEREDIMAGETILES = 2;
    cl_heap_vFailAllocation(k);
    char acName[13] = {};
    ASSERT_EQ(TRQToQVInit(folder.c_str(), acName), 15) << k;
    EXPECT_STREQ(acName, "SAMPLE LAKES") << k;
    EXPECT_EQ(SymDep[0][0], 7) << k;
    char ac[11];
    EXPECT_EQ(TRQGetCardName(folder.c_str(), ac, sizeof ac), 1);
    const bool bFailed = READ_BUFFER_SIZE == 0 || nImageTileSlots == 0 || Logged("tuning values kept");
    TRQToQVClose();
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << k;
    cl_heap_vFailAllocation(0);
    Lines().clear();
    if (!bFailed) {
      EXPECT_GE(k, 5u) << "tile buffer, tuning text, cache index and cache buffer each failed once";
      break;
    }
    ASSERT_LT(k, 10u);
  }
  MAXBUFFEREDIMAGETILES = 0;
}

}  // namespace
