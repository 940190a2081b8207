// The picture readers: PNG files of the one form they accept, the Sub filter, the BMP fallback, stale requests,
// and the built-in pictures with their placement.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "card/mmc_pictures.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel/memory.h"
#include "run_apart.h"
#include "snapshot_fixture.h"
#include "view/view.h"

TEST_RUN_APART(PictureTest);

namespace {

void put32(std::vector<U8> &v, U32 u) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<U8>(u >> (8 * i)));
}

void chunk(std::vector<U8> &v, const char *pcType, const std::vector<U8> &data) {
  put32(v, static_cast<U32>(data.size()));
  const size_t szType = v.size();
  v.insert(v.end(), pcType, pcType + 4);
  v.insert(v.end(), data.begin(), data.end());
  put32(v, static_cast<U32>(crc32(0, &v[szType], static_cast<uInt>(4 + data.size()))));
}

struct PngSpec {
  U32 u32Width = 800, u32Height = 480;
  U8 u8ColourType = 2;
  size_t szChunk = 0;       // IDAT pieces of this size (0: one chunk)
  bool bAncillary = false;  // a tEXt chunk and an empty IDAT between the pieces
};

// rows: the filtered rows, each 2,401 bytes with its filter byte.
std::vector<U8> makePng(const std::vector<U8> &rows, const PngSpec &spec = {}) {
  std::vector<U8> v = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<U8> ihdr;
  put32(ihdr, spec.u32Width);
  put32(ihdr, spec.u32Height);
  ihdr.insert(ihdr.end(), {8, spec.u8ColourType, 0, 0, 0});
  chunk(v, "IHDR", ihdr);
  std::vector<U8> z(compressBound(static_cast<uLong>(rows.size())));
  uLongf ul = z.size();
  compress2(z.data(), &ul, rows.data(), static_cast<uLong>(rows.size()), 6);
  z.resize(ul);
  const size_t szPiece = spec.szChunk != 0 ? spec.szChunk : z.size();
  for (size_t pos = 0; pos < z.size(); pos += szPiece) {
    chunk(v, "IDAT", std::vector<U8>(z.begin() + pos, z.begin() + std::min(z.size(), pos + szPiece)));
    if (spec.bAncillary) {
      chunk(v, "tEXt", {'a', 0, 'b'});
      chunk(v, "IDAT", {});
    }
  }
  chunk(v, "IEND", {});
  return v;
}

// Rows of a picture whose pixel (x, y) is (x, y, x ^ y) in its low bytes, filter 0.
std::vector<U8> patternRows() {
  std::vector<U8> rows;
  for (U32 y = 0; y < 480; ++y) {
    rows.push_back(0);
    for (U32 x = 0; x < 800; ++x) rows.insert(rows.end(), {static_cast<U8>(x), static_cast<U8>(y), static_cast<U8>(x ^ y)});
  }
  return rows;
}

COLOR rgb(U8 r, U8 g, U8 b) { return static_cast<COLOR>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

char *newName(const std::string &s) {
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(s.size() + 1)));
  std::memcpy(pc, s.c_str(), s.size() + 1);
  return pc;
}

class PictureTest : public SnapshotTest {
 protected:
  void TearDown() override {
    T_MMC_vSetBuiltInPicturesForTest(nullptr, 0, nullptr, 0);
    SnapshotTest::TearDown();
  }
  static COLOR cleared() { return gCOLOR_pcolColorTable[34]; }
  // Reads the card file into a fresh 800 x 480 bitmap filled with 0x0101, held by its owner unless bHeld is false
  // (given back before the picture was decoded).
  static SAVE_STATUS read(const std::string &sPath, TestBitmap *pScreen, U32 u32Request = 1, U32 u32Latest = 1,
                          bool bHeld = true) {
    T_VIEW_vHoldPictureForTest(pScreen->p(), bHeld ? TRUE : FALSE);
    T_MMC_vReadBMP16(newName(sPath), pScreen->p(), u32Request, &u32Latest);
    T_VIEW_vHoldPictureForTest(pScreen->p(), FALSE);
    return T_MMC_eGetStatus();
  }
  static bool allCleared(const TestBitmap &screen) {
    for (PIXEL y = 0; y < 480; ++y)
      for (PIXEL x = 0; x < 800; ++x)
        if (screen.at(x, y) != gCOLOR_pcolColorTable[34]) return false;
    return true;
  }
  static bool isPattern(const TestBitmap &screen) {
    for (PIXEL y = 0; y < 480; ++y)
      for (PIXEL x = 0; x < 800; ++x)
        if (screen.at(x, 479 - y) != rgb(static_cast<U8>(x), static_cast<U8>(y), static_cast<U8>(x ^ y))) return false;
    return true;
  }
};

TEST_F(PictureTest, OnlyTheOneFormIsDrawnWhateverItsChunking) {
  const std::vector<U8> rows = patternRows();
  struct Case {
    const char *pcName;
    PngSpec spec;
    SAVE_STATUS eStatus;
  } aCases[] = {
      {"one IDAT", {}, SUCCESS},
      {"many IDAT pieces with ancillary chunks between", {800, 480, 2, 777, true}, SUCCESS},
      {"800 x 479", {800, 479, 2, 0, false}, FAILURE},
      {"colour type 6", {800, 480, 6, 0, false}, FAILURE},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    writeBytes(card("pic.PNG"), makePng(rows, c.spec));
    TestBitmap screen(800, 480, 0x0101);
    EXPECT_EQ(read(card("pic.PNG"), &screen), c.eStatus);
    EXPECT_EQ(c.eStatus == SUCCESS ? isPattern(screen) : allCleared(screen), true);
  }
  // A stream cut short of its 480th row fails.
  std::vector<U8> cut = makePng(rows);
  cut.resize(cut.size() / 2);
  writeBytes(card("pic.PNG"), cut);
  TestBitmap screen(800, 480, 0x0101);
  EXPECT_EQ(read(card("pic.PNG"), &screen), FAILURE);
}

TEST_F(PictureTest, SubRowsAreReconstructedAndOtherFiltersDrawnAsTheyStand) {
  std::vector<U8> rows(480 * 2401, 0);
  const U8 au8Sub[] = {1, 0x10, 0x20, 0x30, 0x01, 0x02, 0x03};
  std::memcpy(&rows[0], au8Sub, sizeof au8Sub);
  const U8 au8Up[] = {2, 0x40, 0x50, 0x60};
  std::memcpy(&rows[2401], au8Up, sizeof au8Up);
  writeBytes(card("pic.PNG"), makePng(rows));
  TestBitmap screen(800, 480, 0x0101);
  ASSERT_EQ(read(card("pic.PNG"), &screen), SUCCESS);
  EXPECT_EQ(screen.at(0, 479), rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(screen.at(1, 479), rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(screen.at(2, 479), rgb(0x11, 0x22, 0x33));  // zeros after: each byte repeats the one three before
  EXPECT_EQ(screen.at(0, 478), rgb(0x40, 0x50, 0x60));
  EXPECT_EQ(screen.at(1, 478), 0);
}

TEST_F(PictureTest, ASnapshotReadsBackPixelForPixel) {
  insertAndStart();
  StridedFrame frame;
  frame.fillBusy();
  snapshot(&frame.bitmap);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS);
  TestBitmap screen(800, 480, 0x0101);
  ASSERT_EQ(read(card("SNAPSHOT/S00001.PNG"), &screen), SUCCESS);
  U32 u32Differences = 0;
  for (U32 r = 0; r < 480; ++r)
    for (U32 c = 0; c < 800; ++c) u32Differences += screen.at(static_cast<PIXEL>(c), static_cast<PIXEL>(479 - r)) != frame.at(r, c);
  EXPECT_EQ(u32Differences, 0u);
}

std::vector<U8> bmp(size_t szExtra) {
  std::vector<U8> v(54, 0);
  v[0] = 'B', v[1] = 'M';
  for (U32 r = 0; r < 480; ++r) {
    for (U32 x = 0; x < 800; ++x) v.insert(v.end(), {static_cast<U8>(x), static_cast<U8>(r), 0x80});  // B, G, R
  }
  v.insert(v.end(), szExtra, 0);
  return v;
}

TEST_F(PictureTest, BmpFallbackDrawsBottomRowFirstAndNeedsItsExactSize) {
  ASSERT_EQ(bmp(0).size(), 1152054u);
  writeBytes(card("IMAGES/S00012.BMP"), bmp(0));
  TestBitmap screen(800, 480, 0x0101);
  EXPECT_EQ(read(card("IMAGES/S00012.PNG"), &screen), SUCCESS);
  // The file's first row is the bottom row.
  EXPECT_EQ(screen.at(5, 0), rgb(0x80, 0, 5));
  EXPECT_EQ(screen.at(5, 479), rgb(0x80, 479 & 0xFF, 5));

  writeBytes(card("IMAGES/S00012.BMP"), bmp(1));
  TestBitmap longer(800, 480, 0x0101);
  EXPECT_EQ(read(card("IMAGES/S00012.PNG"), &longer), FAILURE);
  EXPECT_TRUE(allCleared(longer));

  TestBitmap missing(800, 480, 0x0101);
  EXPECT_EQ(read(card("IMAGES/S00013.PNG"), &missing), FAILURE);
  // Only the file name is cut at its dot.
  writeBytes(card("a.b/S00014.BMP"), bmp(0));
  TestBitmap dotted(800, 480, 0x0101);
  EXPECT_EQ(read(card("a.b/S00014.PNG"), &dotted), SUCCESS);
}

TEST_F(PictureTest, OnlyTheLatestRequestOfABitmapStillHeldDraws) {
  writeBytes(card("pic.PNG"), makePng(patternRows()));
  TestBitmap screen(800, 480, 0x0101);
  // The view has asked again before the first request is served.
  EXPECT_EQ(read(card("pic.PNG"), &screen, 1, 2), SUCCESS);
  EXPECT_EQ(screen.at(0, 0), 0x0101);
  // The owner gave the page back (it may be a frame being drawn by now): nothing is written into it.
  EXPECT_EQ(read(card("pic.PNG"), &screen, 2, 2, false), SUCCESS);
  EXPECT_EQ(screen.at(0, 0), 0x0101);
  EXPECT_EQ(screen.at(799, 479), 0x0101);
  EXPECT_EQ(read(card("pic.PNG"), &screen, 2, 2), SUCCESS);
  EXPECT_TRUE(isPattern(screen));
}

TEST_F(PictureTest, BuiltInPicturesDecodeAndTheLakeChartIsPlacedByTheBitmapSize) {
  // The program's own pictures.
  TestBitmap weather(800, 480, 0x0101);
  T_MMC_vReadWeatherBMP(weather.p());
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  std::vector<U8> copy(static_cast<size_t>(U_MMC_nSatWeatherImageSize()));
  int nPos = 0;
  EXPECT_EQ(U_MMC_nWeatherImageRead(copy.data(), static_cast<int>(copy.size()) + 10, &nPos), U_MMC_nSatWeatherImageSize());
  EXPECT_EQ(U_MMC_nWeatherImageRead(copy.data(), 10, &nPos), 0);
  EXPECT_EQ(std::memcmp(copy.data(), "\x89PNG", 4), 0);
  TestBitmap lake(800, 480, 0x0101);
  T_MMC_vReadTorvalinBMP(lake.p());
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);

  // A picture whose top-left pixel alone is white shows where it lands.
  std::vector<U8> rows(480 * 2401, 0);
  rows[1] = rows[2] = rows[3] = 0xFF;
  const std::vector<U8> png = makePng(rows);
  T_MMC_vSetBuiltInPicturesForTest(png.data(), static_cast<int>(png.size()), png.data(), static_cast<int>(png.size()));
  const struct {
    S32 w, h;
    PIXEL x, y;  // the white pixel: picture column 0 at x0, row 0 at y0 + 479
  } aCases[] = {{834, 623, 34, 143 + 479}, {835, 624, 35, 144 + 479}, {800, 480, 0, 479}};
  for (const auto &c : aCases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    TestBitmap screen(static_cast<U32>(c.w), static_cast<U32>(c.h), 0x0101);
    T_MMC_vReadTorvalinBMP(screen.p());
    EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
    EXPECT_EQ(screen.at(c.x, c.y), 0xFFFF);
    EXPECT_EQ(screen.at(c.x + 1, c.y), 0);
  }
  // A cut array fails without reading past it; an empty one only clears.
  T_MMC_vSetBuiltInPicturesForTest(png.data(), static_cast<int>(png.size()) - 20, png.data(), 0);
  TestBitmap cut(800, 480, 0x0101);
  T_MMC_vReadWeatherBMP(cut.p());
  EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
  TestBitmap empty(800, 480, 0x0101);
  T_MMC_vReadTorvalinBMP(empty.p());
  EXPECT_TRUE(allCleared(empty));
}

}  // namespace
