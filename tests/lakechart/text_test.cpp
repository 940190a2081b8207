#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "test_paths.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/lake_instance.h"
#include "lakechart/draw/lake_text.h"

namespace {

struct Glyph {
  S32 code, width, height;
  U8 ink = 0;  // every pixel of the glyph: 0 ink, else background
};

void Le32(std::string *ps, S32 v) {
  for (int i = 0; i < 4; ++i) ps->push_back(static_cast<char>(static_cast<U32>(v) >> (8 * i) & 0xFF));
}

// A font file: length, count, records (offset from the file's start), pixels.
std::string FontFile(const std::vector<Glyph> &glyphs, S32 badOffsetOf = -1) {
  std::string records, pixels;
  const S32 start = 16 * static_cast<S32>(glyphs.size()) + 8;
  for (const Glyph &g : glyphs) {
    Le32(&records, g.code);
    Le32(&records, g.code == badOffsetOf ? 1 << 20 : start + static_cast<S32>(pixels.size()));
    Le32(&records, g.width);
    Le32(&records, g.height);
    pixels.append(static_cast<size_t>(g.width * g.height), static_cast<char>(g.ink));
  }
  std::string body;
  Le32(&body, static_cast<S32>(glyphs.size()));
  body += records + pixels;
  std::string file;
  Le32(&file, static_cast<S32>(body.size()));
  return file + body;
}

class LakeTextTest : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    std::memset(&instance_, 0, sizeof instance_);
    std::snprintf(instance_.acFolder, sizeof instance_.acFolder, "%s/", root_.c_str());
    std::memset(&images_, 0, sizeof images_);
  }
  void TearDown() override {
    TextImagesDestroy(&images_);
    BmDestroy(&bitmap_);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);
    LakeFixture::TearDown();
  }
  void File(const std::string &name, const std::string &bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // Size 18: digits of 5 x 10 all ink, a fallback of 3 x 10 and the given glyphs; size 12: a '1' of 2 x 4.
  void Fonts(std::vector<Glyph> extra = {}) {
    std::vector<Glyph> g;
    for (S32 d = '0'; d <= '9'; ++d) g.push_back({d, 5, 10});
    g.push_back({0, 3, 10});
    g.insert(g.end(), extra.begin(), extra.end());
    File("font18.bin", FontFile(g));
    File("fonts.txt", "18 ,font18.bin\n12,font12.bin");
    File("font12.bin", FontFile({{'1', 2, 4}}));
  }
  void Canvas(S32 w = 100, S32 h = 480) {
    ClPalette palette;
    PaletteClear(&palette);
    S32 first = 0;
    PaletteColorAdd(&palette, 0x123456, &first);  // index 0 is what a full palette draws with
    PaletteColorAdd(&palette, 0xFFFFFF, &background_);
    ASSERT_EQ(BmCreate(&bitmap_, w, h, &palette), 1);
    BmClear(&bitmap_, static_cast<U8>(background_));
  }
  U8 At(S32 x, S32 yFromTop) const {
    return bitmap_.pPixels[static_cast<size_t>(bitmap_.iHeight - 1 - yFromTop) * bitmap_.iWidth + x];
  }
  // Rows (from the top) and columns holding a pixel of that index.
  void Extent(U8 index, S32 *pTop, S32 *pBottom, S32 *pLeft, S32 *pRight) const {
    *pTop = *pLeft = 1 << 30;
    *pBottom = *pRight = -1;
    for (S32 y = 0; y < bitmap_.iHeight; ++y) {
      for (S32 x = 0; x < bitmap_.iWidth; ++x) {
        if (At(x, y) != index) continue;
        *pTop = std::min(*pTop, y);
        *pBottom = std::max(*pBottom, y);
        *pLeft = std::min(*pLeft, x);
        *pRight = std::max(*pRight, x);
      }
    }
  }
  S32 Count(U8 index) const {
    S32 n = 0;
    for (S32 i = 0; i < bitmap_.iWidth * bitmap_.iHeight; ++i) n += bitmap_.pPixels[i] == index;
    return n;
  }
  void Render(const char *pcText, S32 x, S32 y, U32 colour, U32 outline = 0, S32 angle = 0) {
    TextRender(&images_, &bitmap_, pcText, static_cast<S32>(std::strlen(pcText)), TRUE, x, y, angle, 0, colour,
               outline);
  }
  S32 Index(U32 colour) {
    S32 index = -1;
    PaletteColorAdd(&bitmap_.palette, colour, &index);
    return index;
  }

  CL_INSTANCE instance_;
  TextImages images_;
  ClIndexedBitmap bitmap_{};
  S32 background_ = 0;
};

TEST_F(LakeTextTest, FontListLinesAndTheirFaults) {
  File("font18.bin", FontFile({{'1', 5, 10}}));
  static const std::string kLongName = "18," + std::string(200, 'f');
  struct Case {
    const char *name, *list;
    S32 result, fonts;
  } const cases[] = {
      {"blank before comma, no final LF", "18 ,font18.bin", clError_Success, 1},
      {"no blank", "18,font18.bin", clError_Success, 1},
      {"final LF and CR", "14 ,font14.bin\r\n18 , font18.bin\r\n", clError_Success, 2},
      {"no name", "18 ,\n", clError_FontFileInvalid, 0},
      {"no number", "font18.bin\n", clError_FontFileInvalid, 0},
      {"empty line between", "14,a\n\n18,font18.bin", clError_FontFileInvalid, 0},
      {"empty", "", clError_FontFileEmpty, 0},
      {"size not listed", "14,font14.bin", clError_FontFileMissing, 0},
      {"listed file missing", "18,none.bin", clError_FontFileIo, 0},
      // A name longer than the entry holds is cut, and that file is then not found.
      {"long name", kLongName.c_str(), clError_FontFileIo, 0},
  };
  for (const Case &c : cases) {
    File("fonts.txt", c.list);
    EXPECT_EQ(TextImagesInit(&images_, &instance_, 18), c.result) << c.name;
    EXPECT_EQ(images_.nFonts, c.fonts) << c.name;
    EXPECT_EQ(TextImagesAreValid(&images_), c.result == clError_Success) << c.name;
    TextImagesDestroy(&images_);
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << c.name;
  }
  std::filesystem::remove(root_ / "fonts.txt");
  EXPECT_EQ(TextImagesInit(&images_, &instance_, 18), clError_FontFileIo);
  EXPECT_FALSE(TextImagesAreValid(nullptr));
}

TEST_F(LakeTextTest, SizesLoadOnceAndAnUnlistedSizeLeavesNoFont) {
  Fonts();
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  const U32 u32Opens = LAKE_rFileStats().u32Opens;
  EXPECT_EQ(TextChangeFontSize(&images_, instance_.acFolder, 18), clError_Success);
  EXPECT_EQ(TextChangeFontSize(&images_, instance_.acFolder, 18 + 256), clError_Success) << "compared as a byte";
  EXPECT_EQ(LAKE_rFileStats().u32Opens, u32Opens);
  EXPECT_EQ(TextChangeFontSize(&images_, instance_.acFolder, 12), clError_Success);
  EXPECT_EQ(images_.aSlots[TextGlyphSlot('1')].nWidth, 2);
  EXPECT_EQ(images_.aSlots[TextGlyphSlot('2')].nWidth, 0) << "the old glyphs went";
  EXPECT_EQ(TextChangeFontSize(&images_, instance_.acFolder, 16), clError_FontFileMissing);
  EXPECT_FALSE(TextImagesAreValid(&images_));
  EXPECT_EQ(TextChangeFontSize(&images_, instance_.acFolder, 18), clError_Success);
  EXPECT_TRUE(TextImagesAreValid(&images_));
}

TEST_F(LakeTextTest, FontFilesFromTheCardAreNotTrusted) {
  File("fonts.txt", "18,font18.bin");
  // A glyph whose pixels lie outside the file is dropped; the others stay.
  File("font18.bin", FontFile({{'1', 5, 10}, {'2', 5, 10}}, '2'));
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  EXPECT_EQ(images_.aSlots[TextGlyphSlot('1')].nWidth, 5);
  EXPECT_EQ(images_.aSlots[TextGlyphSlot('2')].nWidth, 0);
  TextImagesDestroy(&images_);
  // Too big a glyph (its pixels run past the block), a count whose records overrun the length, a cut file.
  std::string big = FontFile({{'1', 5, 10}});
  big[20] = 11;  // height 11: 55 pixels from a block of 50
  std::string count = FontFile({{'1', 5, 10}});
  count[4] = 9;
  std::string cut = FontFile({{'1', 5, 10}});
  cut.resize(cut.size() - 1);
  const std::string files[] = {big, count, cut, std::string("\x02\0\0\0", 4)};
  for (const std::string &bytes : files) {
    File("font18.bin", bytes);
    const S32 nResult = TextImagesInit(&images_, &instance_, 18);
    if (&bytes == &files[0]) {
      EXPECT_EQ(nResult, clError_Success);
      EXPECT_EQ(images_.aSlots[TextGlyphSlot('1')].nWidth, 0);
    } else {
      EXPECT_EQ(nResult, clError_FontFileIo);
    }
    TextImagesDestroy(&images_);
  }
}

TEST_F(LakeTextTest, AllocationFailuresEndInTheirResultWithNothingKept) {
  Fonts();
  for (U32 k = 1;; ++k) {
    cl_heap_vFailAllocation(k);
    const S32 nResult = TextImagesInit(&images_, &instance_, 18);
    const bool bFailed = !cl_heap_bFailurePending();
    cl_heap_vFailAllocation(0);
    if (!bFailed) {
      EXPECT_EQ(nResult, clError_Success);
      EXPECT_EQ(k, 5u) << "text, list, file, pixels";
      break;
    }
    EXPECT_TRUE(nResult == clError_TextMemAlloc || nResult == clError_MemAlloc) << k << " " << nResult;
    EXPECT_FALSE(TextImagesAreValid(&images_)) << k;
    EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_) << k;
  }
}

TEST_F(LakeTextTest, SlotsFallbackAndMissingGlyphs) {
  Fonts({{127, 4, 10}, {'A', 7, 10, 1}});
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  EXPECT_EQ(images_.aSlots[97].nCode, 127) << "character 127 has a slot of its own";
  EXPECT_EQ(images_.aSlots[TEXT_FALLBACK_SLOT].nWidth, 3);
  Canvas();
  const U32 kRed = 0x0000FF;
  // Code 200 draws the fallback glyph (3 x 10), 'x' has no glyph and adds nothing.
  Render("\xC8x", 50, 100, kRed);
  S32 top, bottom, left, right;
  const auto red = static_cast<U8>(Index(kRed));
  Extent(red, &top, &bottom, &left, &right);
  EXPECT_EQ(right - left + 1, 3);
  EXPECT_EQ(Count(red), 30);
  // A glyph without ink takes room and draws nothing.
  BmClear(&bitmap_, static_cast<U8>(background_));
  Render("A1", 50, 100, kRed);
  Extent(red, &top, &bottom, &left, &right);
  EXPECT_EQ(left, 50 - 6 + 7);
  EXPECT_EQ(Count(red), 50);
}

TEST_F(LakeTextTest, LinesStackDownFromTheCentreAndAnOutlineRingsThem) {
  Fonts();
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  Canvas();
  const U32 kText = 0x00FF00, kOutline = 0x000001;
  // Rows count up from the bottom: y 100 is row 380, the 20-row block lies on rows 370..389 (from the top 90..109),
  // the first line on the upper ten.
  Render("12\n3", 50, 100, kText);
  const auto text = static_cast<U8>(Index(kText));
  S32 top, bottom, left, right;
  Extent(text, &top, &bottom, &left, &right);
  EXPECT_EQ(top, 90);
  EXPECT_EQ(bottom, 109);
  EXPECT_EQ(left, 45);
  EXPECT_EQ(right, 54);
  for (S32 y = 90; y < 110; ++y) EXPECT_EQ(At(53, y) == text, y < 100) << y;
  EXPECT_EQ(Count(text), 150);
  BmClear(&bitmap_, static_cast<U8>(background_));
  Render("1", 50, 100, kText, kOutline);
  const auto ring = static_cast<U8>(Index(kOutline));
  S32 oTop, oBottom, oLeft, oRight;
  Extent(text, &top, &bottom, &left, &right);
  Extent(ring, &oTop, &oBottom, &oLeft, &oRight);
  EXPECT_EQ(oTop, top - 1);
  EXPECT_EQ(oBottom, bottom + 1);
  EXPECT_EQ(oLeft, left - 1);
  EXPECT_EQ(oRight, right + 1);
  EXPECT_EQ(Count(text), 50) << "the text is drawn over its outline";
  // Text over the edges is clipped, upright or turned.
  for (S32 angle : {0, 45}) {
    BmClear(&bitmap_, static_cast<U8>(background_));
    Render("1234\n5678", 1, 479, kText, kOutline, angle);
    Render("1234", 99, 2, kText, kOutline, angle);
    EXPECT_GT(Count(text), 0) << angle;
  }
}

TEST_F(LakeTextTest, AFullPaletteDrawsWithIndexZeroAndTurnedTextHasNoHoles) {
  Fonts();
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  Canvas();
  for (U32 k = 1; PaletteCount(&bitmap_.palette) < 256; ++k) Index(k);
  Render("1", 50, 100, 0xABCDEF);
  EXPECT_EQ(Count(0), 50);
  // A 5 x 10 block turned by 30 degrees stays one solid shape of at least its area.
  BmClear(&bitmap_, static_cast<U8>(background_));
  Render("1", 50, 100, 0xFFFFFF - 1, 0, 30);
  const S32 n = Count(0);
  EXPECT_GE(n, 50);
  EXPECT_LE(n, 50 * 4);
  S32 top, bottom, left, right;
  Extent(0, &top, &bottom, &left, &right);
  for (S32 y = top + 2; y <= bottom - 2; ++y) {
    S32 first = -1, last = -1;
    for (S32 x = left; x <= right; ++x) {
      if (At(x, y) == 0) last = x, first = first < 0 ? x : first;
    }
    for (S32 x = first; x <= last; ++x) EXPECT_EQ(At(x, y), 0) << x << "," << y;
  }
}

// The generator's fonts in the committed sample: every size draws its digits, the fallback exists and 127 has none.
TEST_F(LakeTextTest, TheSampleFontsDrawDepthLabels) {
  std::snprintf(instance_.acFolder, sizeof instance_.acFolder, "%s/sample/Torvalin/", CORVAN_TEST_DATA.c_str());
  ASSERT_EQ(TextImagesInit(&images_, &instance_, 18), clError_Success);
  EXPECT_EQ(images_.nFonts, 3);
  EXPECT_GT(images_.aSlots[TEXT_FALLBACK_SLOT].nWidth, 0);
  EXPECT_EQ(images_.aSlots[TextGlyphSlot('\x7F')].nWidth, 0);
  Canvas(200, 60);
  S32 previous = 0;
  for (S32 size : {14, 16, 18}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(TextChangeFontSize(&images_, instance_.acFolder, size), clError_Success);
    const S32 height = images_.aSlots[TextGlyphSlot('1')].nHeight;
    EXPECT_GT(height, previous);
    previous = height;
    BmClear(&bitmap_, static_cast<U8>(background_));
    Render("10 feet", 100, 30, 0x0000FF);
    S32 top, bottom, left, right;
    Extent(static_cast<U8>(Index(0x0000FF)), &top, &bottom, &left, &right);
    EXPECT_LT(bottom - top, height);
    EXPECT_GT(right - left, 4 * size / 2) << "seven characters side by side";
  }
}

}  // namespace
