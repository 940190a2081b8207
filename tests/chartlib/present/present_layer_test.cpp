// Layer presentation: dispatch by layer type with recording drawers, layer and group switching, the user chart
// detail decision, and the shared geometry, unit and tool operations.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "chart_files.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/reader/ch2_s57.h"
#include "feature_fixture.h"
#include "raster_fixture.h"

using namespace chart_fixture;

namespace {

// What the drawers were handed: (layer type drawn, layer code).
std::vector<std::pair<int, int>> g_drawn;
ERRORCODE g_drawerResult = CL_SUCCESS;

}  // namespace

// Recording drawers in place of the layer drawers.
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, RESOURCECONTEXT2 *, LAYERCONTEXT2 *l)
{
  g_drawn.push_back({0, l->sLayerInformation.ucLayerCode});
  return g_drawerResult;
}
ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, LAYERCONTEXT2 *l)
{
  g_drawn.push_back({1, l->sLayerInformation.ucLayerCode});
  return g_drawerResult;
}
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, LAYERCONTEXT2 *l, BOOL *drg)
{
  g_drawn.push_back({2, l->sLayerInformation.ucLayerCode});
  *drg = 1;
  return g_drawerResult;
}

namespace {

std::vector<int> g_seenCodes;
void recordCode(PLTK_WINDOWINFO *, UCHAR code) { g_seenCodes.push_back(code); }

class PresentLayers : public ::testing::Test {
 protected:
  void Open(const std::vector<uint8_t> &codes)
  {
    ChartSpec spec;
    MapSpec m = FixtureMap();
    for (uint8_t c : codes) m.layers.push_back(Layer(c));
    spec.maps = {m};
    files.OpenImage(0, BuildChart(spec));
    ASSERT_TRUE(MapContextFor(0, 0, &map));
    pltr_InitWL(&wi, nullptr, nullptr, nullptr, nullptr);
    wi.LayerCodeCallback = recordCode;
    ch2_SetAllLayersOn(&map);
    g_drawn.clear();
    g_seenCodes.clear();
    g_drawerResult = CL_SUCCESS;
  }
  ChartFiles files;
  MAPCONTEXT2 map{};
  PLTK_WINDOWINFO wi{};
  PLT_CONSTDBASE db{};
  PL_DRAW_FLAGS flags{};
};

TEST_F(PresentLayers, DispatchByTypeAndRedrawFlags)
{
  Open({140, 55, 78, 61, 62, 66, 63, 69});
  ch2_SetLayerOff(&map, 69);
  struct Step {
    UCHAR type;
    BOOL redraw;
  };
  // Group and Metadata are never drawn but their type is recorded; a layer switched off likewise.
  const Step steps[] = {{0, 0}, {3, 0}, {2, 0}, {1, 1}, {2, 1}, {2, 0}, {3, 1}, {1, 0}};
  SINT selector = 1;
  for (const Step &s : steps) {
    ASSERT_EQ(pltr_DrawLayer(&wi, &map, nullptr, &db, selector, &flags), CL_SUCCESS);
    selector = 0;
    EXPECT_EQ(flags.ucLayerType, s.type);
    EXPECT_EQ(flags.bRequiredRedraw, s.redraw);
  }
  EXPECT_EQ(pltr_DrawLayer(&wi, &map, nullptr, &db, 0, &flags), CH2_WARN_END_OF_LAYERS);
  EXPECT_EQ(flags.bRequiredRedraw, 1);
  EXPECT_EQ(g_drawn, (std::vector<std::pair<int, int>>{{0, 140}, {1, 61}, {2, 62}, {2, 66}}));
  EXPECT_EQ(g_seenCodes, (std::vector<int>{140, 61, 62, 66, 63}));
  EXPECT_EQ(flags.bDrgAreaFound, 1);
}

TEST_F(PresentLayers, DrawerErrorEndsThePass)
{
  Open({61});
  g_drawerResult = PL_ERR_CANCELLED;
  EXPECT_EQ(pltr_DrawLayer(&wi, &map, nullptr, &db, 1, &flags), PL_ERR_CANCELLED);
}

TEST_F(PresentLayers, LayerAndGroupSwitching)
{
  Open({140, 61, 62});
  const UCHAR groupsA[] = {1, 4, 0xFF}, groupsB[] = {40, 7, 0xFF}, empty[] = {0xFF};
  const UCHAR layersA[] = {61, 62, 0}, noLayer[] = {0};
  const UCHAR *groups[] = {groupsA, groupsB, empty, nullptr};
  const UCHAR *layers[] = {layersA, noLayer, nullptr};
  const UCHAR *emptyGroups[] = {empty, nullptr};
  const UCHAR *emptyLayers[] = {noLayer, nullptr};

  pl_CreekBedsOn(0);
  pl_NatureOfSeabedOn(1);
  plt_SetLayerOnOff(&wi, &map, 2, groups, layers);  // mode 2 switches everything on whatever the lists
  for (BOOL on : wi.pltGroupOn) EXPECT_EQ(on, 1);
  EXPECT_EQ(pl_AreCreekBedsOn(), 1);
  EXPECT_EQ(pl_IsNatureOfSeabedOn(), 0);
  EXPECT_TRUE(ch2_IsLayerOn(&map, 140));

  plt_SetLayerOnOff(&wi, &map, 3, groups, layers);
  for (SINT g = 0; g < PL_GROUPS; g++) EXPECT_EQ(wi.pltGroupOn[g], g == 1 || g == 4 || g == 7) << g;
  EXPECT_FALSE(ch2_IsLayerOn(&map, 140));
  EXPECT_TRUE(ch2_IsLayerOn(&map, 61));
  EXPECT_TRUE(ch2_IsLayerOn(&map, 62));

  plt_SetLayerOnOff(&wi, &map, 3, emptyGroups, emptyLayers);
  for (BOOL on : wi.pltGroupOn) EXPECT_EQ(on, 0);
  for (UCHAR code : {140, 61, 62}) EXPECT_FALSE(ch2_IsLayerOn(&map, code));

  pl_SetDryingLinesOn(&wi);
  EXPECT_EQ(wi.pltGroupOn[4], 1);
}

// ---- User chart detail ----

constexpr UCHAR kAchare = 1, kDepcnt = 42, kObstrn = 96, kWrecks = 159, kHulkes = 66, kCblsub = 26, kFairwy = 52;
constexpr UINT16 kRestrn = 120, kValdco = 138, kValsou = 143;

Presence presenceOf(UCHAR cls, UINT16 code)
{
  const SINT p = ch2_PositionOfAttributeInList(cls, code);
  EXPECT_GE(p, 0) << "class " << int(cls) << " attribute " << code;
  return {cls, p < 32 ? 1u << (31 - p) : 0u, p >= 32 ? 1u << (63 - p) : 0u};
}

class PresentDetail : public Ch2Features {
 protected:
  // One line feature of the class with the attribute data; the decision under PL_USER with only group g on.
  BOOL Decide(UCHAR layerCode, UCHAR cls, std::vector<uint8_t> attrs, SINT groupOn, PL_CHARTDETAIL detail = PL_USER)
  {
    presence = {presenceOf(kAchare, kRestrn), presenceOf(kDepcnt, kValdco), presenceOf(kObstrn, kValsou),
                presenceOf(kWrecks, kValsou)};
    Open([&](FeatureWriter &f) {
      f.Line(false, {0, 0, 1, 1}, cls, ZoomByte(0, 15), attrs, {});
      f.End();
    });
    EXPECT_EQ(Next(0), CL_SUCCESS);
    PLTK_WINDOWINFO wi;
    pltr_InitWL(&wi, nullptr, nullptr, nullptr, nullptr);
    if (groupOn >= 0) wi.pltGroupOn[groupOn] = 1;
    BOOL draw = 7;
    EXPECT_EQ(pl_ProcessUserChartDetail(&ctx, &fc, layerCode, detail, &wi, &draw), CL_SUCCESS);
    return draw;
  }
};

std::vector<uint8_t> depth(UINT16 code, double metres)
{
  SINT16 divisor = 1;
  UCHAR unit[2];
  ch2_GetAttributeDetailsFromAttributeCode(code, &divisor, unit);
  return AttributeWriter().Value((char)ch2_GetAttributeStorageType(code), (int64_t)(metres * divisor + 0.5)).Data();
}

TEST_F(PresentDetail, DecisionTable)
{
  struct Case {
    const char *what;
    UCHAR code, cls;
    std::vector<uint8_t> attrs;
    SINT group;  // the only group on, or -1
    BOOL drawn;
    PL_CHARTDETAIL detail = PL_USER;
  };
  const Case cases[] = {
      {"detailed draws everything", 113, kFairwy, {}, -1, 1, PL_DETAILED},
      {"drying line follows group 4", 37, kDepcnt, depth(kValdco, 0.0), 4, 1},
      {"drying line without group 4", 37, kDepcnt, depth(kValdco, 0.0), 20, 0},
      {"contour 0.5 always", 37, kDepcnt, depth(kValdco, 0.5), -1, 1},
      {"contour without VALDCO never", 37, kDepcnt, {}, 4, 0},
      {"obstruction 50.0 follows group 1", 125, kObstrn, depth(kValsou, 50.0), 1, 1},
      {"obstruction 50.0 not group 20", 125, kObstrn, depth(kValsou, 50.0), 20, 0},
      {"obstruction 50.1 follows group 20", 125, kObstrn, depth(kValsou, 50.1), 20, 1},
      {"obstruction 50.1 not group 1", 125, kObstrn, depth(kValsou, 50.1), 1, 0},
      {"wreck without VALSOU: a danger of unknown depth", 177, kWrecks, {}, 1, 1},
      {"hulk always", 125, kHulkes, {}, -1, 1},
      {"anchorage prohibited: group 14", 12, kAchare, AttributeWriter().List({3, 1}).Data(), 14, 1},
      {"anchorage other restriction: group 13", 12, kAchare, AttributeWriter().List({3}).Data(), 13, 1},
      {"anchorage other restriction: not 14", 12, kAchare, AttributeWriter().List({3}).Data(), 14, 0},
      {"submarine cable: group 20", 25, kCblsub, {}, 20, 1},
      {"other cable: group 6", 25, kObstrn, {}, 6, 1},
      {"fairway: group 3", 148, kFairwy, {}, 3, 1},
      {"relief 113: never", 113, kFairwy, {}, 20, 0},
      {"spot soundings: group 0", 140, kFairwy, {}, 0, 1},
      {"a class test failing stays group 20", 32, kObstrn, {}, 20, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decide(c.code, c.cls, c.attrs, c.group, c.detail), c.drawn);
  }
}

// ---- View range, rotation, depth units, tools and line buffers ----

TEST(PresentGeometry, ViewRangeSnaps)
{
  MAPCONTEXT2 map{};
  const std::pair<double, double> cases[] = {{0.04, 1.0 / 32}, {0.09, 1.0 / 16}, {0.9, 1.0}, {1.07, 1.0},
                                             {1.5, 2.0},       {0.7, 1.0},       {0.14, 1.0 / 8}, {0.3, 0.25}};
  for (const auto &c : cases) {
    map.sMapView.fRange = c.first;
    DOUBLE r = -1;
    EXPECT_EQ(ctk2r_GetViewRange(&map, &r), CL_SUCCESS);
    EXPECT_DOUBLE_EQ(r, c.second) << c.first;
  }
  map.sMapHeader.iMapId = -1;
  DOUBLE untouched = 5.0;
  EXPECT_EQ(ctk2r_GetViewRange(&map, &untouched), CH2_ERR_NO_MAP);
  EXPECT_EQ(untouched, 5.0);
}

TEST(PresentGeometry, DepthConversionFractions)
{
  struct Case {
    SINT value, target, source, result;
    ERRORCODE code;
  };
  const Case cases[] = {
      {100, 3, PL_METERS, 328, CL_SUCCESS},      {-100, 3, PL_METERS, -328, CL_SUCCESS},
      {10, 3, PL_FATHOMS, 59, CL_SUCCESS},       {100, 4, PL_METERS, 54, CL_SUCCESS},
      {100, 2, PL_FEET, 30, CL_SUCCESS},         {100, 4, PL_FEET, 16, CL_SUCCESS},
      {10, 2, PL_FATHOMS, 18, CL_SUCCESS},       {77, 2, PL_METERS, 77, CL_SUCCESS},
      {77, 1, PL_METERS, 77, PL_ERR_DEPTH_UNITS}, {77, 3, 4, 77, PL_ERR_DEPTH_UNITS},
      // deep enough that 32-bit products would wrap
      {1000000, 3, PL_METERS, 3280273, CL_SUCCESS},
  };
  for (const Case &c : cases) {
    SINT v = c.value;
    EXPECT_EQ(pl_ConvertDepthValue(&v, c.target, c.source), c.code) << c.value;
    EXPECT_EQ(v, c.result) << c.value << " " << c.target << " " << c.source;
  }
}

TEST(PresentGeometry, RotationIntoTheChartArea)
{
  GP_ROTCONTEXT rot{};
  gr_SetRotationAngle(&rot, 90.0);
  POINT rel{100, 100}, pix{400, 240};
  PLTK_WINDOWINFO wi;
  pltr_InitWL(&wi, nullptr, &rot, &rel, &pix);
  POINT out{};
  const POINT in{110, 100};
  plr_RotatePointOnChartArea(&wi, &in, 0, &out);
  EXPECT_EQ(out.x, 410);
  EXPECT_EQ(out.y, 240);
  plr_RotatePointOnChartArea(&wi, &in, 1, &out);
  SINT rx, ry;
  gr_RotatePoint(&rot, 10, 0, &rx, &ry);
  EXPECT_EQ(out.x, 400 + rx);
  EXPECT_EQ(out.y, 240 + ry);

  SINT pts[4] = {110, 100, 100, 120};
  plr_RotateVectorialData(&wi, &rot, pts, 2, 0);  // moved, not turned
  EXPECT_EQ((std::vector<SINT>(pts, pts + 4)), (std::vector<SINT>{410, 240, 400, 260}));
  // North up with coinciding centres: untouched.
  GP_ROTCONTEXT none{};
  gr_SetRotationAngle(&none, 0.0);
  POINT same{400, 240};
  pltr_InitWL(&wi, nullptr, &none, &same, &pix);
  SINT keep[2] = {1, 2};
  plr_RotateVectorialData(&wi, &none, keep, 1, 1);
  EXPECT_EQ(keep[0], 1);
  EXPECT_EQ(keep[1], 2);
}

TEST(PresentGeometry, ToolSetUpAndLineBuffers)
{
  RasterImage img(40, 40);
  GR_CONTEXT *gc = &img.gc;
  struct Case {
    SINT size;
    PTTRNTYPE type;
    PTTRNTABLENDX index;
    DRAWING_TOOL tool;
    BOOL pattern;
  };
  const Case cases[] = {{1, 0, 0, STD_PEN, 0}, {2, 0, 3, BRUSH, 1}, {1, 1, 0, STD_PEN, 1}, {1, 1, 99, STD_PEN, 0}};
  for (const Case &c : cases) {
    ASSERT_EQ(plu_PrepareWLForDrawing(gc, 16, c.size, 5, c.type, c.index), CL_SUCCESS);
    EXPECT_EQ(gc->mode, 16);
    EXPECT_EQ(gc->DrTool, c.tool);
    EXPECT_EQ(gc->PixelSize, c.size);
    EXPECT_EQ(gc->ptrnattrib.status, c.pattern);
    EXPECT_EQ(gc->ptrnattrib.type, c.type);
    EXPECT_EQ(gc->ptrnattrib.index, c.index);
  }
  plu_ResetWL(gc);
  EXPECT_EQ(gc->mode, 0);
  EXPECT_EQ(gc->DrTool, STD_PEN);
  EXPECT_EQ(gc->PixelSize, 1);
  EXPECT_EQ(gc->ptrnattrib.status, 0);

  // One point: nothing drawn, the pattern switched off.
  gr_SetPatternStatus(gc, 1);
  MAPDATA2 one{2, {5, 5}};
  EXPECT_EQ(plur_DrawLineBuffer(gc, &one), CL_SUCCESS);
  EXPECT_TRUE(img.drawn().empty());
  EXPECT_EQ(gc->ptrnattrib.status, 0);
  // Three points joined; an odd count or one past the buffer reads whole points only.
  MAPDATA2 three{7, {0, 0, 10, 0, 10, 10, 99}};
  gr_SetColor(gc, 2);
  EXPECT_EQ(plur_DrawLineBuffer(gc, &three), CL_SUCCESS);
  PixelSet expected = pixelRange(0, 10, 39, 39);
  const PixelSet up = pixelRange(10, 10, 30, 39);  // a line stops before its end point
  expected.insert(up.begin(), up.end());
  EXPECT_EQ(img.drawn(), expected);
  MAPDATA2 past{};
  past.iCount = 1000;
  EXPECT_EQ(plur_DrawLineBuffer(gc, &past), CL_SUCCESS);
}

}  // namespace
