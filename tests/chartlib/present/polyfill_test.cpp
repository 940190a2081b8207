// Polygon fill: edges, even-odd scan conversion into the bit plane, the clip cases, cancellation, the transfer to
// a graphics context and the inverse mask.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "chartlib/raster/gp_gl.h"
#include "raster_fixture.h"

namespace {

using Cells = std::set<std::pair<SINT, SINT>>;  // column, plane row

struct Plane {
  SINT w, h;
  std::vector<SINT> words;
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  Plane(SINT width, SINT height) : w(width), h(height), words((size_t)((width + 31) / 32) * height, 0x5A5A5A5A)
  {
    EXPECT_EQ(gr_PolyFillInit(fill.get(), w, h, words.data()), CL_SUCCESS);
  }
  bool bit(const std::vector<SINT> &p, SINT x, SINT r) const
  {
    return ((UINT32)p[(size_t)r * ((w + 31) / 32) + x / 32] >> (x % 32)) & 1u;
  }
  Cells set(const std::vector<SINT> &p) const
  {
    Cells s;
    for (SINT r = 0; r < h; r++)
      for (SINT x = 0; x < w; x++)
        if (bit(p, x, r)) s.insert({x, r});
    return s;
  }
  Cells set() const { return set(words); }
  ERRORCODE ring(std::vector<PIXELPOS> v) { return gr_PolyFillAddVertices(fill.get(), v.data(), (SINT)v.size()); }
};

Cells box(SINT x0, SINT x1, SINT r0, SINT r1)
{
  Cells s;
  for (SINT r = r0; r <= r1; r++)
    for (SINT x = x0; x <= x1; x++) s.insert({x, r});
  return s;
}

Cells minus(Cells a, const Cells &b)
{
  for (const auto &c : b) a.erase(c);
  return a;
}

Cells symmetricDifference(const Cells &a, const Cells &b)
{
  Cells out = minus(a, b), rest = minus(b, a);
  out.insert(rest.begin(), rest.end());
  return out;
}

std::vector<PIXELPOS> square(SINT x, SINT y, SINT size)
{
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
}

BOOL never() { return 0; }
BOOL always() { return 1; }

TEST(PolyFill, ScanConversionTable)
{
  struct Case {
    const char *what;
    std::vector<std::vector<PIXELPOS>> rings;
    SINT edges;
    Cells expected;
  };
  const Cells sq = box(0, 9, 89, 98);  // logical y 10 down to 1; y 0 stays clear
  const Case cases[] = {
      {"the square of the plane: its flat edges dropped", {square(0, 0, 10)}, 2, sq},
      {"three vertices: two edges, nothing closed", {{{0, 0}, {10, 0}, {10, 10}}}, 1, {}},
      {"triangle closed by repeating the first vertex",
       {{{0, 0}, {10, 0}, {0, 10}, {0, 0}}},
       2,
       [] {
         Cells c;
         for (SINT r = 90; r <= 98; r++)  // x from 0 to the hypotenuse at the row; the apex row is empty
           for (SINT x = 0; x < r - 89; x++) c.insert({x, r});
         return c;
       }()},
      {"overlapping squares leave their overlap clear", {square(0, 0, 10), square(5, 5, 10)}, 4,
       symmetricDifference(box(0, 9, 89, 98), box(5, 14, 84, 93))},
      {"a ring inside a ring is a hole", {square(0, 0, 20), square(5, 5, 10)}, 4,
       minus(box(0, 19, 79, 98), box(5, 14, 84, 93))},
      {"areas far apart vertically: only the upper one", {square(0, 0, 10), square(0, 50, 10)}, 4,
       box(0, 9, 39, 48)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Plane p(100, 100);
    ASSERT_EQ(gr_PolyFillStart(p.fill.get(), nullptr, 1), CL_SUCCESS);
    for (const auto &r : c.rings) ASSERT_EQ(p.ring(r), CL_SUCCESS);
    EXPECT_EQ(p.fill->gtblnoedges, c.edges);
    EXPECT_EQ(gr_PolyFillProcess(p.fill.get(), never), c.edges ? CL_SUCCESS : GR_WARN_NOTHING);
    EXPECT_EQ(p.set(), c.expected);
    EXPECT_EQ(p.fill->gtblnoedges, 0);
  }
}

TEST(PolyFill, EdgesKeepSubPixelSteps)
{
  Plane p(100, 100);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  // (3, 10) to (0, 0): upper vertex row 89; x 3 in 1/1024, slope -3/10 truncated toward zero; flat edge dropped.
  ASSERT_EQ(p.ring({{3, 10}, {0, 0}, {7, 0}}), CL_SUCCESS);
  ASSERT_EQ(p.fill->gtblnoedges, 1);
  const GL_EDGESTABLE &t = p.fill->edgestable;
  EXPECT_EQ(t.ymin[0], 89);
  EXPECT_EQ(t.ymax[0], 99);
  EXPECT_EQ(t.xval[0], 3072);
  EXPECT_EQ(t.invslope[0], -307);
}

TEST(PolyFill, ClipStatusesAndEmptyResults)
{
  Plane p(100, 100);
  const GL_BOUNDINGBOX outside{200, 10, 300, 20}, inside{10, 10, 20, 20}, across{10, 40, 150, 60};
  struct Case {
    const GL_BOUNDINGBOX *box;
    GL_POLYFILL_STATUS status;
    GL_BOUNDINGBOX clip;
  };
  const Case cases[] = {
      {&outside, GL_POLYFILL_SKIP, {-1, -1, -1, -1}},
      {&inside, GL_POLYFILL_NOCLIP, inside},
      {&across, GL_POLYFILL_CLIPPED, {10, 40, 99, 60}},
      {nullptr, GL_POLYFILL_USECLIP, {99, 99, 0, 0}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(gr_PolyFillStart(p.fill.get(), c.box, 1), CL_SUCCESS);
    EXPECT_EQ(p.fill->status, c.status);
    EXPECT_EQ(p.fill->polyctx.clipbox.xmin, c.clip.xmin);
    EXPECT_EQ(p.fill->polyctx.clipbox.ymin, c.clip.ymin);
    EXPECT_EQ(p.fill->polyctx.clipbox.xmax, c.clip.xmax);
    EXPECT_EQ(p.fill->polyctx.clipbox.ymax, c.clip.ymax);
  }
  // Wholly outside: nothing is collected and there is nothing to draw.
  RasterImage img(100, 100);
  gr_PolyFillStart(p.fill.get(), &outside, 1);
  EXPECT_EQ(p.ring(square(200, 80, 10)), CL_SUCCESS);
  EXPECT_EQ(p.fill->gtblnoedges, 0);
  EXPECT_EQ(gr_PolyFillProcess(p.fill.get(), never), GR_WARN_NOTHING);
  EXPECT_EQ(gr_PolyFillDraw(p.fill.get(), &img.gc, 1, never), GR_WARN_NOTHING);
  EXPECT_TRUE(img.drawn().empty());
  // A plane without width or height.
  std::vector<SINT> one(1, 0x77);
  GL_POLYFILL &f = *p.fill;
  EXPECT_EQ(gr_PolyFillInit(&f, 0, 10, one.data()), GR_WARN_NOTHING);
  EXPECT_EQ(gr_PolyFillInit(&f, 10, 0, one.data()), GR_WARN_NOTHING);
  EXPECT_EQ(one[0], 0x77);
}

TEST(PolyFill, CutPolygonLeavesTheLastColumnClear)
{
  Plane p(100, 100);
  const GL_BOUNDINGBOX sticksOut{10, 39, 150, 59};  // device rows of logical y 60 .. 40
  gr_PolyFillStart(p.fill.get(), &sticksOut, 1);
  ASSERT_EQ(p.fill->status, GL_POLYFILL_CLIPPED);
  // logical y 60 .. 41 are rows 39 .. 58
  ASSERT_EQ(p.ring({{10, 40}, {150, 40}, {150, 60}, {10, 60}, {10, 40}}), CL_SUCCESS);
  ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
  EXPECT_EQ(p.set(), box(10, 98, 39, 58));
  // The next Start with clear wipes it.
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  EXPECT_TRUE(p.set().empty());
}

TEST(PolyFill, ImmediateCancelStopsAfterTheFirstRow)
{
  Plane p(100, 100);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  p.ring(square(0, 0, 10));
  EXPECT_EQ(gr_PolyFillProcess(p.fill.get(), always), GR_ERR_CANCELLED);
  EXPECT_EQ(p.set(), box(0, 9, 89, 89));
  RasterImage img(100, 100);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  p.ring(square(0, 0, 90));  // 90 columns: 3 words a row in the built box; the transfer stops at the 64th
  ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
  img.gc.colour = 0x4321;
  EXPECT_EQ(gr_PolyFillDraw(p.fill.get(), &img.gc, 2, always), GR_ERR_CANCELLED);
  EXPECT_EQ(img.gc.colour, rasterTestPalette()[2]);  // the new colour stays on cancel
  EXPECT_EQ(img.drawn().size(), 21u * 90u);          // 21 whole rows; the run open in the 22nd is not drawn
}

TEST(PolyFill, OverflowKeepsEarlierRings)
{
  Plane p(100, 100);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  p.ring(square(0, 0, 10));
  std::vector<PIXELPOS> huge(GL_EDGESTABLE_SIZE - 2, PIXELPOS{1, 1});
  EXPECT_EQ(p.ring(huge), GR_ERR_EDGE_TABLE_FULL);
  EXPECT_EQ(p.fill->gtblnoedges, 2);
  ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
  EXPECT_EQ(p.set(), box(0, 9, 89, 98));
}

TEST(PolyFill, DrawAppliesTheContextClipOnWholeWordsAndRestoresTheColour)
{
  Plane p(100, 60);
  RasterImage img(100, 60);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  p.ring(square(5, 5, 80));  // rows 0..54 after the cut at the top
  ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
  gr_SetClipArea(&img.gc, 40, 50, 10, 10);  // columns 40..49, rows 0..9 (logical 50..59 cut to the image)
  img.gc.colour = 0x4321;
  ASSERT_EQ(gr_PolyFillDraw(p.fill.get(), &img.gc, 3, never), CL_SUCCESS);
  EXPECT_EQ(img.gc.colour, 0x4321);
  // Words 1 (32..63) of rows 0..9: whole words horizontally, the fill's own columns 5..84.
  EXPECT_EQ(img.drawn(), pixelRange(32, 63, 0, 9));
}

TEST(PolyFill, InverseMaskIsClearWhereAreasWereFilled)
{
  Plane p(100, 100);
  std::vector<SINT> mask(p.words.size(), 0);
  p.fill->inversefillmask = mask.data();
  gr_PolyFillClearInverseMask(p.fill.get());
  Cells filled;
  for (const auto &sq : {square(2, 2, 20), square(60, 50, 30)}) {
    gr_PolyFillStart(p.fill.get(), nullptr, 1);
    p.ring(sq);
    ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
    const Cells now = p.set();
    filled.insert(now.begin(), now.end());
    gr_PolyFillAddToInverseMask(p.fill.get());
  }
  EXPECT_EQ(p.set(mask), minus(box(0, 99, 0, 99), filled));
  RasterImage img(100, 100);
  ASSERT_EQ(gr_PolyFillDrawInverseMask(p.fill.get(), &img.gc, 4, never), CL_SUCCESS);
  PixelSet expected;
  for (const auto &c : minus(box(0, 99, 0, 99), filled)) expected.insert({c.first, c.second});
  EXPECT_EQ(img.drawn(), expected);
  // Without a mask nothing is drawn.
  p.fill->inversefillmask = nullptr;
  RasterImage none(100, 100);
  EXPECT_EQ(gr_PolyFillDrawInverseMask(p.fill.get(), &none.gc, 4, never), CL_SUCCESS);
  EXPECT_TRUE(none.drawn().empty());
}

TEST(PolyFill, PatternSpansAndFarOffVerticesStayInsideThePlane)
{
  static const UCHAR kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  gr_InitPattern(kChecker, 0, 8, 8, 8);
  Plane p(64, 64);
  RasterImage img(64, 64);
  gr_PolyFillStart(p.fill.get(), nullptr, 1);
  // Vertices far beyond the plane on every side.
  p.ring({{-5000000, -5000000}, {5000000, -4000000}, {60, 5000000}, {-5000000, -5000000}});
  ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
  gr_SetPatternType(&img.gc, 0);
  gr_SetPatternIndex(&img.gc, 0);
  gr_SetPatternStatus(&img.gc, 1);
  ASSERT_EQ(gr_PolyFillDraw(p.fill.get(), &img.gc, 5, never), CL_SUCCESS);
  const PixelSet d = img.drawn();
  EXPECT_FALSE(d.empty());
  for (const auto &px : d) EXPECT_EQ((px.first + px.second) % 2, 0) << px.first << "," << px.second;

  // A box that promises the vertices lie inside, broken: the spans still stay within the plane's rows and words.
  Plane q(40, 20);
  const GL_BOUNDINGBOX small{0, 0, 10, 10};
  gr_PolyFillStart(q.fill.get(), &small, 1);
  ASSERT_EQ(q.fill->status, GL_POLYFILL_NOCLIP);
  q.ring({{-100, -30}, {200, -30}, {200, 60}, {-100, 60}, {-100, -30}});
  ASSERT_EQ(gr_PolyFillProcess(q.fill.get(), never), CL_SUCCESS);
  EXPECT_EQ(q.set(), box(0, 39, 0, 19));
}

// A fill in a palette colour before the palette, or with an area pattern before its table, draws nothing.
TEST(PolyFill, DrawRefusesAColourOrPatternNotInstalled)
{
  struct Case {
    const char *what;
    bool palette;
    PTTRNTYPE pattern;  // 0: no pattern
  };
  gr_InitPattern(nullptr, 47, 0, 0, 0);
  const Case cases[] = {{"palette", false, 0}, {"pattern table", true, 47}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Plane p(64, 32);
    RasterImage img(64, 32);
    gr_PolyFillStart(p.fill.get(), nullptr, 1);
    p.ring(square(2, 2, 20));
    ASSERT_EQ(gr_PolyFillProcess(p.fill.get(), never), CL_SUCCESS);
    if (c.pattern != 0) {
      gr_SetPatternType(&img.gc, c.pattern);
      gr_SetPatternStatus(&img.gc, 1);
    }
    if (!c.palette) gr_SetColorPalette(nullptr);
    img.gc.colour = 0x4321;
    EXPECT_EQ(gr_PolyFillDraw(p.fill.get(), &img.gc, 3, never), GR_ERR_NOT_INSTALLED);
    EXPECT_EQ(img.gc.colour, 0x4321);
    EXPECT_TRUE(img.drawn().empty());
    gr_SetColorPalette(rasterTestPalette());
  }
}

}  // namespace
