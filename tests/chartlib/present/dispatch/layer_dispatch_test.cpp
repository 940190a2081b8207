// Layer dispatch with recording drawers in place of the layer drawers, and layer and group switching.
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
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, RESOURCECONTEXT2 *, LAYERCONTEXT2 *l,
                             BOOL *drg)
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

}  // namespace
