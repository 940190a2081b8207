// Whole charts of many layers for the presentation: a sample chart of every kind of feature the presentation
// draws, and a large generated chart of the same kinds for the benchmarks. The one map fills an 800 x 480 image.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart_writer.h"
#include "chartlib/present/plt_present.h"

namespace chart_fixture {

constexpr int32_t kLayeredWidth = 800, kLayeredHeight = 480;  // map pixels, one per image pixel
constexpr int32_t kLayeredMetresPerPixel = 50;
constexpr int32_t kLayeredLeft = -9830000, kLayeredBottom = 5390000;

using Polyline = std::vector<std::pair<int32_t, int32_t>>;  // map pixels, y upward

struct ChartFeature {
  enum Kind { kPoint, kSounding, kLine, kArea } kind = kPoint;
  uint8_t cls = 0;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> attributes;  // by attribute code, any order
  int32_t x = 0, y = 0;          // points and soundings, map pixels
  uint16_t depth = 0;            // soundings: the depth word
  bool groupFollows = false;     // points: more members of the group follow
  std::vector<Polyline> parts;   // lines: polylines; areas: the outer ring, then holes (open: the writer closes them)
};

struct ChartLayer {
  uint8_t code = 0;
  int32_t lower = 0, upper = 0;  // depth limits in tenths
  uint32_t spatial = 0;          // annotation layers: the category
  std::vector<ChartFeature> features;
};

struct LayeredChart {
  std::vector<ChartLayer> layers;  // in drawing order
  std::vector<std::pair<uint16_t, std::string>> texts;
};

// The presence masks of the layer: per class, every attribute any of its features carries.
std::vector<Presence> LayerPresence(const ChartLayer &layer);
// The feature's attribute bytes as written in the layer: in its class's order, unknown where it lacks one.
std::vector<uint8_t> FeatureAttributes(const ChartFeature &feature, const ChartLayer &layer);

// The card image of the chart. Every feature of one class in one layer carries the attributes that any of them
// carries: those a feature lacks are written as unknown.
std::vector<uint8_t> WriteLayeredChart(const LayeredChart &chart);
// The same with the map's lower left corner at (left, bottom) Mercator metres, each of the chart's pixels written
// as fine x fine map pixels of metresPerPixel.
std::vector<uint8_t> WriteLayeredChartAt(const LayeredChart &chart, int32_t left, int32_t bottom,
                                         int32_t metresPerPixel = kLayeredMetresPerPixel, int32_t fine = 1);

// Land and coastline, depth areas 0-2-5-10-20-50 m with contours, a river, roads, a restricted area, a seabed
// area, soundings, buoys and lights with sectors (one buoy with a topmark too, a wreck and a named rock beside
// it), a rock, an annotation, a calling-in point and a panoramic photo.
LayeredChart SampleChart();
// The sample chart's edge between depth band k and k + 1 (0: the coast, the land lying west of it; bands of 0-2,
// 2-5, 5-10, 10-20 and 20-50 m): its x at the map pixel row y.
double SampleChartDepthEdge(int k, double y);
// The sample chart's kinds in numbers: 2,000 depth areas with holes, 20,000 line segments, 5,000 soundings,
// 300 navaid groups and 500 annotations.
LayeredChart LargeChart();

// A map context over the whole map of the chart in the slot, at one image pixel per map pixel.
bool WholeMapContext(int slot, MAPCONTEXT2 *ctx);
// A map context of a view of width x height image pixels from the point (map pixels) at a zoom scaling: 14 is one
// image pixel per map pixel, each step below it doubles the scale.
bool ViewContext(int slot, MAPCONTEXT2 *ctx, int32_t x, int32_t y, SINT scaling, SINT width, SINT height);

// The start-up installation the drawing needs, once: the chart palette, the three fonts, the chart symbols.
void InstallChartDrawing();

// An image with what a drawing pass needs: graphics context, polygon fill, rotation about the centre, and the
// settings of a day chart in metres with every light sector, all chart detail and the nature of the seabed.
struct ChartCanvas {
  ChartCanvas(SINT width, SINT height);
  // Clears the image, switches every layer on and draws them all.
  ERRORCODE Draw(MAPCONTEXT2 *ctx, RESOURCECONTEXT2 *resources, UINT16 background = 0xFFFF);
  SINT width, height;
  std::vector<SINT> words, plane;
  std::unique_ptr<GL_POLYFILL> fill;
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT centre;
  PLTK_WINDOWINFO wi{};
  PLT_CONSTDBASE db{};
  BOOL natureOfSeabed = 1;  // the user's switch, applied after the layers are switched on
};
// Every layer of the map through the layer dispatch, until the end of the layers.
ERRORCODE DrawAllLayers(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *ctx, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *db);

}  // namespace chart_fixture
