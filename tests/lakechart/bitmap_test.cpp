#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/draw/lake_bitmap.h"

namespace {

class LakeBitmapTest : public LakeFixture {
 protected:
  static std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Spit(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static void Put32(std::string &s, size_t at, U32 v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  }
  std::vector<U8> Pixels(const ClIndexedBitmap &b) const {
    return {b.pPixels, b.pPixels + static_cast<size_t>(b.iWidth) * b.iHeight};
  }
};

// Row r from the top of a w x h picture, pixel i: a pattern that differs per row and column.
U8 Pattern(int i, int r) { return static_cast<U8>((i * 3 + r * 5) % 7); }

TEST_F(LakeBitmapTest, LoadsPillowBitmapsAndAHandMadeTopDownOne) {
  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "python3-pil is missing";
  // Odd widths make Pillow pad the rows.
  struct Case {
    int w, h;
  } const cases[] = {{5, 3}, {8, 4}, {13, 7}};
  for (const Case &c : cases) {
    const std::string bmp = (root_ / ("p" + std::to_string(c.w) + ".bmp")).string();
    const std::string script =
        "from PIL import Image\n"
        "w, h = " + std::to_string(c.w) + ", " + std::to_string(c.h) + "\n"
        "im = Image.new('P', (w, h))\n"
        "im.putpalette([v for k in range(7) for v in (k * 30, 255 - k * 20, k * 7)])\n"
        "im.putdata([(i * 3 + r * 5) % 7 for r in range(h) for i in range(w)])\n"
        "im.save('" + bmp + "')\n";
    Spit((root_ / "make.py").string(), script);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + (root_ / "make.py").string()).c_str()), 0);
    ClIndexedBitmap b;
    ASSERT_EQ(BmLoad(&b, bmp.c_str()), clError_Success) << c.w;
    ASSERT_EQ(b.iWidth, c.w);
    ASSERT_EQ(b.iHeight, c.h);
    std::vector<U8> want;
    for (int row = 0; row < c.h; ++row) {
      for (int i = 0; i < c.w; ++i) want.push_back(Pattern(i, c.h - 1 - row));  // bottom row first
    }
    EXPECT_EQ(Pixels(b), want) << c.w;
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(b.palette.rgb[k][0], k * 30);
      EXPECT_EQ(b.palette.rgb[k][1], 255 - k * 20);
      EXPECT_EQ(b.palette.rgb[k][2], k * 7);
    }
    // The same image stored top-down (negative height, rows reversed) and with colours-used 0.
    std::string bytes = Slurp(bmp);
    const U32 offset = static_cast<U8>(bytes[10]) | static_cast<U8>(bytes[11]) << 8;
    const size_t row = (static_cast<size_t>(c.w) + 3) / 4 * 4;
    // Colours-used 0 needs the whole 256-entry table: 1,024 bytes, the pixels behind it.
    std::string flipped = bytes.substr(0, offset);
    flipped.resize(54 + 1024, '\0');
    for (int r = c.h - 1; r >= 0; --r) flipped += bytes.substr(offset + r * row, row);
    Put32(flipped, 10, 54 + 1024);
    Put32(flipped, 22, static_cast<U32>(-c.h));
    Put32(flipped, 46, 0);
    const std::string top = (root_ / "top.bmp").string();
    Spit(top, flipped);
    ClIndexedBitmap t;
    ASSERT_EQ(BmLoad(&t, top.c_str()), clError_Success);
    EXPECT_EQ(Pixels(t), want) << "top-down rows end bottom-up";
    EXPECT_EQ(PaletteCount(&t.palette), 256) << "colours-used 0 means 256";
    BmDestroy(&b);
    BmDestroy(&t);
  }
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
}

TEST_F(LakeBitmapTest, HeadersFromTheCardAreCheckedBeforeAnyAllocation) {
  // A valid 4 x 2 image, then the same with one header field spoiled.
  std::string good(54 + 1024 + 8, '\0');
  good[0] = 'B';
  good[1] = 'M';
  Put32(good, 10, 54 + 1024);
  Put32(good, 14, 40);
  Put32(good, 18, 4);
  Put32(good, 22, 2);
  good[26] = 1;
  good[28] = 8;
  struct Case {
    size_t at;
    U32 value;  // little-endian 32-bit field value
    S32 result;
  } const cases[] = {
      {18, 0, clError_FileIo},                         // width 0
      {18, 0xFFFFFFFFu, clError_FileIo},               // width -1
      {22, 0, clError_FileIo},                         // height 0
      {22, 0x80000000u, clError_FileIo},               // |INT_MIN| rows: beyond 32 bits
      {28, 24, clError_FileIo},                        // 24 bits per pixel
      {30, 1, clError_FileIo},                         // compressed
      {18, 0x10000, clError_FileIo},                   // 65,536 x 65,536: beyond 32 bits
      {22, 0x7FFF, clError_MemAlloc},                  // 32,767 x 32,767: fits 32 bits, not the heap
      {10, 0xFFFFFFF0u, clError_FileIo},               // pixels past the end
  };
  const std::string path = (root_ / "b.bmp").string();
  for (const Case &c : cases) {
    std::string bytes = good;
    if (c.at == 28) bytes[28] = static_cast<char>(c.value), bytes[29] = 0;
    else Put32(bytes, c.at, c.value);
    if (c.at == 18 && c.value == 0x10000) Put32(bytes, 22, 0x10000);
    if (c.at == 22 && c.value == 0x7FFF) Put32(bytes, 18, 0x7FFF);
    Spit(path, bytes);
    ClIndexedBitmap b;
    EXPECT_EQ(BmLoad(&b, path.c_str()), c.result) << c.at << " " << c.value;
    EXPECT_FALSE(BmIsValid(&b));
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << "nothing kept";
  }
  Spit(path, good.substr(0, 54 + 1024 + 5));
  ClIndexedBitmap b;
  EXPECT_EQ(BmLoad(&b, path.c_str()), clError_FileIo) << "short rows";
  EXPECT_EQ(BmLoad(&b, (root_ / "none.bmp").c_str()), clError_FileIo);
  Spit(path, good);
  cl_heap_vFailAllocation(1);
  EXPECT_EQ(BmLoad(&b, path.c_str()), clError_MemAlloc);
  EXPECT_EQ(BmLoad(&b, path.c_str()), clError_Success);
  BmDestroy(&b);
}

TEST_F(LakeBitmapTest, PaletteGrowsAsColoursAreMetUpTo256) {
  ClPalette p;
  PaletteClear(&p);
  S32 k = -1;
  for (U32 c = 0; c < 256; ++c) {
    ASSERT_EQ(PaletteColorAdd(&p, ClPackColor(c, 255 - c, 7), &k), 1);
    ASSERT_EQ(k, static_cast<S32>(c));
  }
  EXPECT_EQ(PaletteColorAdd(&p, ClPackColor(5, 250, 7), &k), 1);
  EXPECT_EQ(k, 5) << "an equal colour is found, the palette does not grow";
  EXPECT_EQ(PaletteCount(&p), 256);
  EXPECT_EQ(PaletteColorAdd(&p, ClPackColor(1, 2, 3), &k), 0) << "the 257th distinct colour";
  EXPECT_EQ(p.rgb[3][0], 3) << "red is the packed colour's low byte";
  U8 quads[8];
  PaletteCopyToRgbQuad(quads, 2, &p);
  EXPECT_EQ(std::vector<U8>(quads, quads + 8), (std::vector<U8>{7, 255, 0, 0, 7, 254, 1, 0}));
  // A full palette leaves a pixel whose colour it cannot take as it was.
  ClColorMap map;
  PaletteMapInit(&map);
  EXPECT_EQ(PaletteColorIndexGet(&p, &map, ClPackColor(1, 2, 3), 9, &k), 0);
  EXPECT_EQ(PaletteColorIndexGet(&p, &map, ClPackColor(9, 246, 7), 9, &k), 1);
  EXPECT_EQ(k, 9);
  EXPECT_EQ(PaletteColorIndexGet(&p, &map, ClPackColor(1, 2, 3), 9, &k), 1) << "the map remembers index 9";
  EXPECT_EQ(k, 9);
}

TEST_F(LakeBitmapTest, RotateCopyAtAngleZeroCopiesTheWindowAndKeepsOutsidePixels) {
  ClIndexedBitmap b;
  ASSERT_EQ(BmCreate(&b, 6, 4, nullptr), 1);
  for (int k = 0; k < 24; ++k) b.pPixels[k] = static_cast<U8>(k + 1);
  std::vector<U8> buf(8 * 6, 0xAA);
  BmRotateCopy(&b, 3, 2, 0, buf.data(), 8, 6);
  // Buffer (i, j) shows bitmap (i - 1, j - 1); the border lies outside the bitmap and keeps 0xAA.
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 8; ++i) {
      const bool bInside = i >= 1 && i <= 6 && j >= 1 && j <= 4;
      EXPECT_EQ(buf[j * 8 + i], bInside ? b.pPixels[(j - 1) * 6 + i - 1] : 0xAA) << i << "," << j;
    }
  }
  // A half turn about the centre pixel mirrors both ways.
  std::vector<U8> half(6 * 4, 0);
  BmRotateCopy(&b, 3, 2, 180, half.data(), 6, 4);
  EXPECT_EQ(half[1 * 6 + 3], b.pPixels[3 * 6 + 3]) << "(3, 1) from (3, 3)";
  EXPECT_EQ(half[2 * 6 + 3], b.pPixels[2 * 6 + 3]) << "the centre stays";
  BmDestroy(&b);
}

TEST_F(LakeBitmapTest, StretchesMapColoursAndSkipExactlyTheTransparentOnes) {
  ClIndexedBitmap d;
  ASSERT_EQ(BmCreate(&d, 8, 6, nullptr), 1);
  BmClear(&d, 0);
  S32 k;
  PaletteColorAdd(&d.palette, ClPackColor(64, 64, 64), &k);
  // A 4 x 3 source with its own table: entry n is (n * 40, 0, 255 - n), entry 2 is magenta.
  U8 table[1024] = {};
  for (int n = 0; n < 4; ++n) {
    table[4 * n] = static_cast<U8>(255 - n);
    table[4 * n + 2] = static_cast<U8>(n * 40);
  }
  table[8] = 255, table[9] = 0, table[10] = 255;
  const U8 src[12] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};  // bottom row first
  struct Case {
    S32 transparent;
    S32 destX, destY, destW, destH;
  } const cases[] = {{0, 2, 1, 4, 3}, {1, 2, 1, 4, 3}, {0, -1, 0, 4, 3}};
  for (const Case &c : cases) {
    BmClear(&d, 0);
    TransparentStretchQVBits(&d, c.destX, c.destY, c.destW, c.destH, 0, 0, 4, 3, src, 3, 4, 0, table, c.transparent,
                             0x00FF00FF);
    for (int row = 0; row < 3; ++row) {      // source rows from the top
      for (int col = 0; col < 4; ++col) {
        const int x = c.destX + col, y = 6 - 1 - (c.destY + row);  // destination bottom-up row
        if (x < 0) continue;
        const U8 s = src[(2 - row) * 4 + col];
        const U8 *rgb = d.palette.rgb[d.pPixels[y * 8 + x]];
        if (c.transparent != 0 && s == 2) {
          EXPECT_EQ(d.pPixels[y * 8 + x], 0) << "skipped";
        } else {
          EXPECT_EQ(rgb[0], table[4 * s + 2]) << col << "," << row;
          EXPECT_EQ(rgb[2], table[4 * s]) << col << "," << row;
        }
      }
    }
  }
  // Shrinking four columns into two lands every other source column.
  BmClear(&d, 0);
  TransparentStretchQVBits(&d, 0, 0, 2, 3, 0, 0, 4, 3, src, 3, 4, 0, table, 0, 0);
  EXPECT_NE(d.pPixels[5 * 8 + 0], 0);
  EXPECT_EQ(d.pPixels[5 * 8 + 2], 0) << "nothing beyond the destination rectangle";
  BmDestroy(&d);
}

}  // namespace
