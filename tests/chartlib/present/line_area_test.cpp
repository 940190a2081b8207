// Line and area layers: the presentation tables, the depth rules against the selected and safety contours, the
// overlays, night colours, and whole features drawn through the polygon fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "chart_files.h"
#include "attribute_fixture.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/reader/ch2_s57.h"
#include "feature_fixture.h"
#include "raster_fixture.h"

using namespace chart_fixture;

namespace {

enum : UCHAR {
  kDepare = 41, kDepcnt = 42, kDrgare = 46, kObstrn = 96, kResare = 120, kSbdare = 126, kLndrgn = 77,
  kVegatn = 155, kRoaedg = 208, kRectrc = 119, kAdmare = 3,
};
enum : UINT16 {
  kCatobs = 42, kCatlnd = 37, kCatveg = 67, kCatrea = 52, kCattrk = 65, kNatsur = 108, kRestrn = 120,
  kValdco = 138, kCatroa = 158, kJrsdtn = 99,
};

class LineAreaPresentation : public Ch2Features {
 protected:
  // One feature of the class with the attributes (in the class's attribute order), read and ready.
  void Feature(UCHAR cls, std::vector<uint8_t> attrs, std::vector<Presence> present)
  {
    presence = present;
    Open([&](FeatureWriter &f) {
      f.Line(true, {0, 0, 1, 1}, cls, ZoomByte(0, 15), attrs, {});
      f.End();
    });
    ASSERT_EQ(Next(0), CL_SUCCESS);
  }
  LINE_LAYER_DATA Lines(UCHAR layerCode, UCHAR contour = 255, PL_DEPTHUNIT unit = PL_METERS,
                        PL_DISPLAYMODE mode = PL_DISPMODE_DAY)
  {
    LINE_DRAW_INFO info{layerCode, contour, unit, mode};
    LINE_LAYER_DATA d;
    std::memset(&d, 0xAB, sizeof d);
    EXPECT_EQ(pl_ProcessLineData(&ctx, &fc, &info, &d), CL_SUCCESS);
    return d;
  }
  AREA_LAYER_DATA Areas(AREA_DRAW_INFO info)
  {
    AREA_LAYER_DATA d;
    EXPECT_EQ(pl_ProcessAreaData(&ctx, &fc, &info, &d), CL_SUCCESS);
    return d;
  }
  static AREA_DRAW_INFO Info(UCHAR code, PL_DISPLAYMODE mode = PL_DISPMODE_DAY)
  {
    AREA_DRAW_INFO info{};
    info.ucLayerCode = code;
    info.DepthUnit = PL_METERS;
    info.DispMode = mode;
    info.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
    return info;
  }
};

TEST_F(LineAreaPresentation, DepthContourAgainstTheSelectedContour)
{
  struct Case {
    const char *what;
    UCHAR contour;
    PL_DEPTHUNIT unit;
    bool valdco;
    bool drawn;
  };
  const Case cases[] = {
      {"selected 20 m", 20, PL_METERS, true, true},   {"selected 19 m", 19, PL_METERS, true, false},
      {"selected 66 ft is 20 m", 66, PL_FEET, true, true}, {"selected 65 ft is 19 m", 65, PL_FEET, true, false},
      {"every contour", 255, PL_METERS, true, true},  {"no depth, every contour", 255, PL_METERS, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Feature(kDepcnt, c.valdco ? value(kValdco, 200) : std::vector<uint8_t>{},
            {presenceOf(kDepcnt, c.valdco ? std::vector<UINT16>{kValdco} : std::vector<UINT16>{})});
    const LINE_LAYER_DATA d = Lines(37, c.contour, c.unit);
    ASSERT_EQ(d.NumOfLines, c.drawn ? 1 : 0);
    if (c.drawn) {
      EXPECT_EQ(d.LineData[0].LineColor, 8u);
      EXPECT_EQ(d.LineData[0].PixelSize, 1);
      EXPECT_EQ(Lines(37, c.contour, c.unit, PL_DISPMODE_NIGHT).LineData[0].LineColor, 15u);
    }
  }
}

TEST_F(LineAreaPresentation, RoadsByCategoryAndZoom)
{
  struct Case {
    int catroa;  // -1: none
    SINT zoom;
    std::vector<std::vector<int>> lines;  // colour, size
  };
  const Case cases[] = {
      {1, 10, {{4, 2}}},           {1, 9, {{4, 4}, {15, 2}}}, {3, 9, {{0, 2}, {9, 1}}},
      {2, 9, {{9, 3}, {11, 2}}},   {-1, 9, {{0, 1}}},          {-1, 10, {{0, 2}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "catroa " << c.catroa << " zoom " << c.zoom);
    Feature(kRoaedg, c.catroa < 0 ? std::vector<uint8_t>{} : value(kCatroa, c.catroa),
            {presenceOf(kRoaedg, c.catroa < 0 ? std::vector<UINT16>{} : std::vector<UINT16>{kCatroa})});
    ctx.sChartView.iZoomLevel = c.zoom;
    const LINE_LAYER_DATA d = Lines(121);
    ASSERT_EQ(d.NumOfLines, c.lines.size());
    for (size_t i = 0; i < c.lines.size(); i++) {
      EXPECT_EQ(d.LineData[i].LineColor, (WL_COLOR)c.lines[i][0]);
      EXPECT_EQ(d.LineData[i].PixelSize, c.lines[i][1]);
      EXPECT_EQ(d.LineData[i].LineType, 0);
    }
  }
}

TEST_F(LineAreaPresentation, DefaultRowsAndNightColours)
{
  Feature(kRectrc, {}, {});
  EXPECT_EQ(Lines(149).LineData[0].LineType, 0);  // a track without category is of type 1
  Feature(1, {}, {});
  struct Case {
    UCHAR code;
    PL_DISPLAYMODE mode;
    int lines;
    WL_COLOR colour;
    UCHAR type;
  };
  const Case cases[] = {
      {141, PL_DISPMODE_DAY, 0, 0, 0},    {61, PL_DISPMODE_DAY, 1, 0, 0},   {61, PL_DISPMODE_NIGHT, 1, 15, 0},
      {93, PL_DISPMODE_NIGHT, 1, 15, 2}, {121, PL_DISPMODE_NIGHT, 1, 0, 0}, {109, PL_DISPMODE_DAY, 1, 0, 254},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.code));
    const LINE_LAYER_DATA d = Lines(c.code, 255, PL_METERS, c.mode);
    ASSERT_EQ(d.NumOfLines, c.lines);
    if (c.lines) {
      EXPECT_EQ(d.LineData[0].LineColor, c.colour);
      EXPECT_EQ(d.LineData[0].LineType, c.type);
    }
  }
  EXPECT_EQ(plt_GetAreaLayerColor(62), 3u);
  EXPECT_EQ(plt_GetAreaLayerColor(138), 8u);
}

TEST_F(LineAreaPresentation, DepthAreasAgainstTheSafetyContour)
{
  Feature(kDepare, {}, {});
  constexpr SLONG kNone = 0x7FFFFFFE;
  struct Case {
    SLONG lower, upper;
    UCHAR safety;
    PL_DISPLAYMODE mode;
    WL_COLOR colour;
  };
  const Case cases[] = {
      {-20, 0, 10, PL_DISPMODE_DAY, 2},      {-20, 0, 0, PL_DISPMODE_DAY, 2},
      {0, 50, 0, PL_DISPMODE_DAY, 15},       {150, 300, 0, PL_DISPMODE_DAY, 15},
      {0, 50, 10, PL_DISPMODE_DAY, 6},       {20, 150, 10, PL_DISPMODE_DAY, 14},
      {150, 300, 10, PL_DISPMODE_DAY, 15},   {150, 300, 10, PL_DISPMODE_NIGHT, 0},
      {kNone, 300, 10, PL_DISPMODE_DAY, 6},  {20, kNone, 10, PL_DISPMODE_DAY, 6},
      {20, 90, 10, PL_DISPMODE_DAY, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << "-" << c.upper << " safety " << int(c.safety));
    AREA_DRAW_INFO info = Info(38, c.mode);
    info.slLimitLower = c.lower;
    info.slLimitUpper = c.upper;
    info.ucUnitOfMeasure = 2;
    info.ucSafetyContour = c.safety;
    const AREA_LAYER_DATA d = Areas(info);
    EXPECT_EQ(d.DrawStyle, PL_DRAW_FILL);
    ASSERT_EQ(d.NumOfAreas, 1);
    EXPECT_EQ(d.AreaData[0].AreaColor, c.colour);
  }
  // 10 m shown in feet is 32 ft: a layer in feet from 20 to 33.0 ft reaches past it.
  AREA_DRAW_INFO feet = Info(38);
  feet.slLimitLower = 200;
  feet.slLimitUpper = 330;
  feet.ucUnitOfMeasure = 3;
  feet.ucSafetyContour = 10;
  EXPECT_EQ(Areas(feet).AreaData[0].AreaColor, 14u);
}

TEST_F(LineAreaPresentation, ClassRulesAndOverlays)
{
  // Restrictions of fifteen values would append past the record's ten fills: the rest is dropped.
  Feature(kResare, concat({AttributeWriter().List({4, 14}).Data(), AttributeWriter().List(std::vector<uint8_t>(20, 1)).Data()}),
          {presenceOf(kResare, {kCatrea, kRestrn})});
  AREA_LAYER_DATA d = Areas(Info(118));
  EXPECT_EQ(d.NumOfAreas, PL_MAX_AREAS);
  EXPECT_EQ(d.DrawStyle, PL_DRAW_FILL_OUTLINE);
  for (SINT i = 0; i < PL_MAX_AREAS; i++) {
    EXPECT_EQ(d.AreaData[i].AreaColor, 13u);
    EXPECT_EQ(d.AreaData[i].AreaPttrnType, 5);
    EXPECT_EQ(d.AreaData[i].AreaPttrnNdx, 3);
  }

  Feature(kResare, concat({AttributeWriter().List({4, 14, 9}).Data(), AttributeWriter().List({7, 11}).Data()}),
          {presenceOf(kResare, {kCatrea, kRestrn})});
  d = Areas(Info(118));
  ASSERT_EQ(d.NumOfAreas, 5);
  const int indexes[] = {5, 4, 9, 8, 7};
  for (int i = 0; i < 5; i++) EXPECT_EQ(d.AreaData[i].AreaPttrnNdx, indexes[i]) << i;
  EXPECT_EQ(d.AreaData[0].AreaColor, 9u);

  // Land regions and vegetation by their category lists.
  Feature(kLndrgn, AttributeWriter().List({2, 12}).Data(), {presenceOf(kLndrgn, {kCatlnd})});
  d = Areas(Info(62));
  ASSERT_EQ(d.NumOfAreas, 3);
  EXPECT_EQ(d.AreaData[0].AreaColor, 0x800007FFu);
  EXPECT_EQ(d.AreaData[2].AreaPttrnNdx, 14);
  Feature(kLndrgn, AttributeWriter().List({11}).Data(), {presenceOf(kLndrgn, {kCatlnd})});
  d = Areas(Info(62));
  EXPECT_EQ(d.DrawStyle, PL_DRAW_OUTLINE);
  EXPECT_EQ(d.BorderData[0].PixelSize, 5);
  Feature(kVegatn, AttributeWriter().List({20, 4}).Data(), {presenceOf(kVegatn, {kCatveg})});
  d = Areas(Info(166));
  ASSERT_EQ(d.NumOfAreas, 3);
  EXPECT_EQ(d.AreaData[1].AreaColor, 0x80004E80u);

  // Jurisdiction 2 outlines an admin area in dashes; at night its border of colour 0 is drawn in 15.
  Feature(kAdmare, value(kJrsdtn, 2), {presenceOf(kAdmare, {kJrsdtn})});
  d = Areas(Info(10, PL_DISPMODE_NIGHT));
  EXPECT_EQ(d.DrawStyle, PL_DRAW_OUTLINE);
  EXPECT_EQ(d.BorderData[0].LineColor, 15u);
  EXPECT_EQ(d.BorderData[0].LineType, 254);

  // A flooded-timber obstruction without the chart's texts keeps the default outline.
  Feature(kObstrn, value(kCatobs, 6), {presenceOf(kObstrn, {kCatobs})});
  d = Areas(Info(94));
  EXPECT_EQ(d.DrawStyle, PL_DRAW_OUTLINE);
  EXPECT_EQ(d.NumOfAreas, 0);
}

TEST_F(LineAreaPresentation, TimberObstructionByTheChartText)
{
  constexpr UINT16 kInform = 98;
  texts = {{20, "FLOODED TIMBER"}, {21, "SUBMERGED TIMBER"}, {22, "FLOODED"}};
  struct Case {
    UINT16 text;
    int fills;
    UCHAR index;
  };
  for (const Case &c : {Case{20, 1, 1}, Case{21, 1, 2}, Case{22, 0, 0}}) {
    SCOPED_TRACE(c.text);
    Feature(kObstrn, concat({value(kCatobs, 6), value(kInform, c.text)}), {presenceOf(kObstrn, {kCatobs, kInform})});
    LoadTexts();
    AREA_DRAW_INFO info = Info(94);
    info.pResources = &resources;
    const AREA_LAYER_DATA d = Areas(info);
    ASSERT_EQ(d.NumOfAreas, c.fills);
    if (c.fills == 0) continue;
    EXPECT_EQ(d.AreaData[0].AreaPttrnType, 3);
    EXPECT_EQ(d.AreaData[0].AreaPttrnNdx, c.index);
    ASSERT_EQ(d.NumOfLines, 1);
    EXPECT_EQ(d.BorderData[0].LineType, 2);
  }
}

TEST_F(LineAreaPresentation, SeabedByTheTwoFlags)
{
  struct Case {
    BOOL creek, nature;
    UCHAR natsur;
    SINT style, areas;
    WL_COLOR middle;
  };
  const Case cases[] = {
      {0, 0, 4, PL_DRAW_NOTHING, 0, 0},      {1, 0, 4, PL_DRAW_NOTHING, 0, 0},
      {1, 0, 6, PL_DRAW_FILL_OUTLINE, 3, 9}, {0, 1, 6, PL_DRAW_NOTHING, 0, 0},
      {0, 1, 4, PL_DRAW_FILL_OUTLINE, 3, 11}, {0, 1, 9, PL_DRAW_FILL_OUTLINE, 3, 0x80008400u},
      {0, 1, 2, PL_DRAW_OUTLINE, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "creek " << c.creek << " nature " << c.nature << " natsur " << int(c.natsur));
    Feature(kSbdare, AttributeWriter().List({c.natsur, 1}).Data(), {presenceOf(kSbdare, {kNatsur})});
    pl_CreekBedsOn(c.creek);
    pl_NatureOfSeabedOn(c.nature);
    const AREA_LAYER_DATA d = Areas(Info(86));
    EXPECT_EQ(d.DrawStyle, c.style);
    ASSERT_EQ(d.NumOfAreas, c.areas);
    if (c.areas) {
      EXPECT_EQ(d.AreaData[1].AreaColor, c.middle);
    }
  }
  pl_CreekBedsOn(1);
  pl_NatureOfSeabedOn(0);
}

// ---- Whole features drawn into an image ----

constexpr SINT kSize = 120;

class LineAreaDrawing : public Ch2Features {
 protected:
  void SetUp() override
  {
    ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CL_SUCCESS);
    plane.resize((size_t)((kSize + 31) / 32) * kSize);
    ASSERT_EQ(gr_PolyFillInit(fill.get(), kSize, kSize, plane.data()), CL_SUCCESS);
    gr_ResetRotationContext(&rot);
    pltr_InitWL(&wi, &img.gc, &rot, &centre, &centre);
    db.pPolyFillDescr = fill.get();
    db.DepthUnit = PL_METERS;
    db.ChartDetail = PL_DETAILED;
    db.ucSafetyContour = 10;
    db.ucDepthContour = 255;
    db.DispMode = PL_DISPMODE_DAY;
  }
  // Rings in view pixels of the image, each closed by repeating its first point.
  uint32_t Ring(FeatureWriter &f, std::vector<std::pair<int32_t, int32_t>> pts)
  {
    const int32_t ox = (int32_t)ctx.sChartView.ulViewOrigX, oy = (int32_t)ctx.sChartView.ulViewOrigY;
    for (auto &p : pts) p = {p.first + ox, p.second + oy};
    pts.push_back(pts.front());
    return CH2_POINTER_NEW_PART | f.Block((uint16_t)pts[0].first, (uint16_t)pts[0].second, EncodeMoves(pts));
  }
  ERRORCODE DrawArea(UCHAR layerCode_, UCHAR cls, std::vector<std::vector<std::pair<int32_t, int32_t>>> rings)
  {
    presence = {};
    layerCode = layerCode_;
    layerLower = 0;
    layerUpper = 50;
    Open([](FeatureWriter &) {});  // the view origin, for the rings
    const uint16_t x0 = (uint16_t)ctx.sChartView.ulViewOrigX, y0 = (uint16_t)ctx.sChartView.ulViewOrigY;
    Open([&](FeatureWriter &f) {
      std::vector<uint32_t> pointers;
      for (auto &r : rings) pointers.push_back(Ring(f, r));
      // The blocks lie in front of the feature, which the layer starts with.
      firstFeature = f.Line(true, {x0, y0, (uint16_t)(x0 + kSize), (uint16_t)(y0 + kSize)}, cls, ZoomByte(0, 15), {},
                            pointers);
      f.End();
    });
    return pltr_DrawAreaLayer(&wi, &db, &ctx, nullptr, &lc, &drg);
  }
  RasterImage img{kSize, kSize};
  std::vector<SINT> plane;
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  GP_ROTCONTEXT rot{};
  POINT centre{60, 60};
  PLTK_WINDOWINFO wi{};
  PLT_CONSTDBASE db{};
  BOOL drg = 7;
};

std::vector<std::pair<int32_t, int32_t>> circle(int n, double r)
{
  std::vector<std::pair<int32_t, int32_t>> pts;
  for (int i = 0; i < n; i++) {
    const double a = 2 * M_PI * i / n;
    pts.push_back({(int32_t)std::lround(60 + r * std::cos(a)), (int32_t)std::lround(60 + r * std::sin(a))});
  }
  return pts;
}

TEST_F(LineAreaDrawing, LongRingWithHoleFillsWhole)
{
  // A ring of 150 points comes in three pieces; its hole is a square.
  ASSERT_EQ(DrawArea(38, kDepare, {circle(150, 50), {{50, 50}, {70, 50}, {70, 70}, {50, 70}}}), CL_SUCCESS);
  EXPECT_EQ(drg, 0);
  const UINT16 shallow = rasterTestPalette()[6];
  auto at = [&](SINT x, SINT y) { return img.at(x, kSize - 1 - y); };
  EXPECT_EQ(at(60, 60), RasterImage::kBackground);  // the hole
  EXPECT_EQ(at(2, 2), RasterImage::kBackground);
  for (int i = 0; i < 36; i++) {
    const double a = 2 * M_PI * i / 36;
    const SINT x = (SINT)std::lround(60 + 35 * std::cos(a)), y = (SINT)std::lround(60 + 35 * std::sin(a));
    EXPECT_EQ(at(x, y), shallow) << x << "," << y;
  }
}

TEST_F(LineAreaDrawing, DredgedAreaFilledNeverOutlined)
{
  const std::vector<std::pair<int32_t, int32_t>> square{{20, 20}, {100, 20}, {100, 100}, {20, 100}};
  // Outline-only layer: the dredged area is skipped but still found.
  ASSERT_EQ(DrawArea(118, kDrgare, {square}), CL_SUCCESS);
  EXPECT_EQ(drg, 1);
  EXPECT_TRUE(img.drawn().empty());
  // The depth layer fills it and draws no border over the fill.
  ASSERT_EQ(DrawArea(38, kDrgare, {square}), CL_SUCCESS);
  EXPECT_EQ(drg, 1);
  const UINT16 shallow = rasterTestPalette()[6];
  const PixelSet filled = img.drawn(), inSquare = pixelRange(20, 100, kSize - 1 - 100, kSize - 1 - 20);
  for (const Pixel &p : pixelRange(21, 99, kSize - 100, kSize - 1 - 21)) EXPECT_TRUE(filled.count(p));
  for (const Pixel &p : filled) {
    EXPECT_TRUE(inSquare.count(p));
    EXPECT_EQ(img.at(p.first, p.second), shallow);
  }
  // The outlines alone, for the pass over dredged areas: border 0 with type 4 over the edge.
  img.clear();
  BOOL end = 0;
  ASSERT_EQ(pltr_DrawDrgArea(&wi, &ctx, &db, 1, &end), CH2_WARN_END_OF_FEATURES);
  const PixelSet outline = img.drawn();
  EXPECT_FALSE(outline.empty());
  for (const Pixel &p : outline) EXPECT_TRUE(p.first == 20 || p.first == 100 || p.second == 19 || p.second == 99);
}

BOOL stopAtOnce() { return 1; }

TEST_F(LineAreaDrawing, CheckpointStopsAfterTheFeature)
{
  wi.pCheckpointFunction = stopAtOnce;
  // The cancel comes from the polygon fill, which asks the same checkpoint while it scans.
  const ERRORCODE res = DrawArea(38, kDepare, {{{20, 20}, {100, 20}, {100, 100}, {20, 100}}});
  EXPECT_TRUE(res == PL_ERR_CANCELLED || res == GR_ERR_CANCELLED) << std::hex << res;
  wi.pCheckpointFunction = nullptr;
  // An outline-only layer has no fill to ask: the checkpoint after the feature stops the layer.
  wi.pCheckpointFunction = stopAtOnce;
  EXPECT_EQ(DrawArea(118, kResare, {{{20, 20}, {100, 20}, {100, 100}, {20, 100}}}), PL_ERR_CANCELLED);
  EXPECT_FALSE(img.drawn().empty());  // drawn before the stop
}

TEST_F(LineAreaDrawing, LayerNotDrawnReadsNoFeature)
{
  presence = {};
  Open([&](FeatureWriter &f) {
    f.Line(false, {0, 0, 1, 1}, 1, ZoomByte(0, 15), {}, {});
    f.End();
  });
  const LAYERCONTEXT2 before = lc;
  ASSERT_EQ(pltr_DrawLineLayer(&wi, &db, &ctx, &lc), CL_SUCCESS);  // the layer of id 140
  EXPECT_EQ(std::memcmp(&before, &lc, sizeof lc), 0);
}

// ---- Spot soundings ----

TEST(SpotSoundings, Conversion)
{
  struct Case {
    double value;
    SINT from, to;
    SINT whole, tenths;
    UCHAR flags;
  };
  const Case cases[] = {
      {12.34, 0, 0, 12, 3, 0},
      {12.0, 0, 0, 12, 0, PL_SOUNDING_NO_TENTHS},
      {45.67, 0, 0, 45, 6, PL_SOUNDING_NO_TENTHS},
      {45.67, 0, 1, 149, 8, PL_SOUNDING_NO_TENTHS},
      {-1.2, 0, 0, 1, 2, PL_SOUNDING_UNDERLINE},
      {10.0, 2, 1, 59, 9, 0},
      {12.39, 0, 0, 12, 3, 0},  // tenths truncated, not rounded
      // The deepest depth word in fathoms, shown in feet, is past 2^32 thousandths.
      {819200.0, 2, 1, 4913283, 0, PL_SOUNDING_NO_TENTHS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    SINT whole = -1, tenths = -1;
    UCHAR flags = 0xFF;
    EXPECT_EQ(ConvertSpotSoundings(c.value, c.from, c.to, &whole, &tenths, &flags), CL_SUCCESS);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(tenths, c.tenths);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST(SpotSoundings, PrintedCentredWithSmallTenthsAndUnderline)
{
  RasterImage img(80, 40), expected(80, 40);
  FONT fonts[2];
  fnt_INIT_Daravazos06x09(&fonts[0]);
  fnt_INIT_Daravazos06x11(&fonts[1]);
  ASSERT_EQ(gr_AddFont(&fonts[0], 0), CL_SUCCESS);
  ASSERT_EQ(gr_AddFont(&fonts[1], 1), CL_SUCCESS);
  const SINT w = gr_GetFontWidth(1), h = gr_GetFontHeight(1), desc = gr_GetFontDescender(1);
  GP_ROTCONTEXT rot{};
  POINT c{0, 0};
  PLTK_WINDOWINFO wi;
  pltr_InitWL(&wi, &img.gc, &rot, &c, &c);
  gr_SetColor(&img.gc, 0);
  gr_SetColor(&expected.gc, 0);
  PrintSpotSoundings(&wi, 40, 20, 1, 12, 3);
  const SINT x0 = 40 - 3 * w / 2, y0 = 20 - (h - desc) / 2;
  auto print = [&](FONTINDEX font, SINT x, SINT y, const char *text) {
    gr_SetFontType(&expected.gc, font);
    gr_SetAbsPenPos(&expected.gc, x, y);
    gr_PrintString(&expected.gc, (const UCHAR *)text);
  };
  print(1, x0, y0, "12");
  print(1, x0, y0 - 1, "_");
  print(0, x0 + 2 * w, y0 - 2, "3");
  EXPECT_FALSE(img.drawn().empty());
  EXPECT_EQ(img.words, expected.words);

  // Without tenths the number is centred on its own width.
  img.clear();
  expected.clear();
  PrintSpotSoundings(&wi, 40, 20, 0, 12, -1);
  print(1, 40 - w, y0, "12");
  EXPECT_EQ(img.words, expected.words);
}

}  // namespace
