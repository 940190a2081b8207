// Writes whole charts of many layers: layer records first (their first-feature addresses known once the
// features are placed behind the map data), then each layer's features with one presence mask per class.
#include "layered_chart.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "chart_files.h"
#include "chartlib/reader/ch2_s57.h"
#include "chartlib/reader/ch2_vector.h"
#include "draw/color.h"

namespace chart_fixture {

namespace {

enum : uint8_t {
  kBoycar = 11, kBoylat = 14, kCoalne = 29, kDepare = 41, kDepcnt = 42, kLights = 71, kLndare = 74, kRdocal = 117,
  kResare = 120, kRivers = 122, kSbdare = 126, kSoundg = 136, kUwtroc = 154, kWrecks = 159, kAnnota = 201,
  kTopmar = 143, kRoaedg = 208, kPanpho = 215,
};
enum : uint16_t {
  kBoyshp = 2, kCatcam = 11, kCatrea = 52, kColour = 72, kComcha = 74, kLitvis = 102, kNatsur = 108,
  kObjnam = 109, kOrient = 110, kRestrn = 120, kSectr1 = 122, kSectr2 = 123, kTopshp = 135, kTrafic = 136, kValdco = 138,
  kWatlev = 151, kCatroa = 158, kDspcnt = 164, kSubcat = 199, kCatwrk = 70,
};

// The map's lower left corner and the size of a map pixel in Mercator metres while a chart is written, and the
// written map pixels across one of the chart's.
int32_t s_left = kLayeredLeft, s_bottom = kLayeredBottom, s_metres = kLayeredMetresPerPixel, s_fine = 1;

MapSpec LayeredMap() {
  MapSpec m;
  m.left = s_left;
  m.bottom = s_bottom;
  m.right = s_left + kLayeredWidth * s_fine * s_metres;
  m.top = s_bottom + kLayeredHeight * s_fine * s_metres;
  m.resolutionX = static_cast<uint32_t>(kLayeredWidth * s_fine);
  m.resolutionY = static_cast<uint32_t>(kLayeredHeight * s_fine);
  return m;
}

std::vector<uint8_t> Encoded(uint16_t code, int64_t v) {
  return AttributeWriter().Value(static_cast<char>(ch2_GetAttributeStorageType(code)), v).Data();
}
std::vector<uint8_t> Listed(std::vector<uint8_t> values) { return AttributeWriter().List(values).Data(); }

// Presence masks per class: every attribute any feature of the class carries in this layer.
std::map<uint8_t, std::set<uint16_t>> CarriedCodes(const ChartLayer &layer) {
  std::map<uint8_t, std::set<uint16_t>> carried;
  for (const ChartFeature &f : layer.features) {
    std::set<uint16_t> &codes = carried[f.cls];
    for (const auto &a : f.attributes) codes.insert(a.first);
  }
  return carried;
}

std::vector<Presence> PresenceOf(const std::map<uint8_t, std::set<uint16_t>> &carried) {
  std::vector<Presence> out;
  for (const auto &[cls, codes] : carried) {
    Presence p{cls, 0, 0};
    for (uint16_t code : codes) {
      const SINT pos = ch2_PositionOfAttributeInList(cls, code);
      if (pos < 0) continue;
      if (pos < 32) p.mask1 |= 1u << (31 - pos);
      else p.mask2 |= 1u << (63 - pos);
    }
    out.push_back(p);
  }
  return out;
}

// The feature's attributes in the order of its class's list, unknown where it lacks one its class carries.
std::vector<uint8_t> AttributeBytes(const ChartFeature &f, const std::set<uint16_t> &carried) {
  std::vector<uint16_t> codes;
  for (uint16_t c : carried) {
    if (ch2_PositionOfAttributeInList(f.cls, c) >= 0) codes.push_back(c);
  }
  std::sort(codes.begin(), codes.end(), [&](uint16_t a, uint16_t b) {
    return ch2_PositionOfAttributeInList(f.cls, a) < ch2_PositionOfAttributeInList(f.cls, b);
  });
  std::vector<uint8_t> out;
  for (uint16_t code : codes) {
    auto it = std::find_if(f.attributes.begin(), f.attributes.end(), [code](const auto &a) { return a.first == code; });
    const std::vector<uint8_t> bytes =
        it != f.attributes.end() ? it->second
                                 : AttributeWriter().Marker(static_cast<char>(ch2_GetAttributeStorageType(code)), true).Data();
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

int32_t MetresX(int32_t px) { return s_left + px * s_fine * s_metres; }
int32_t MetresY(int32_t py) { return s_bottom + py * s_fine * s_metres; }

// The coordinate blocks of a line or area feature, written in front of the layer's records: their pointers and
// the box they span.
struct Placed {
  std::vector<uint32_t> pointers;
  PixelBox box{0, 0, 0, 0};
};
Placed WriteBlocks(FeatureWriter &w, const ChartFeature &f) {
  Placed out;
  if (f.kind == ChartFeature::kPoint || f.kind == ChartFeature::kSounding) return out;
  const int32_t width = kLayeredWidth * s_fine, height = kLayeredHeight * s_fine;
  int32_t x1 = width, y1 = height, x2 = 0, y2 = 0;
  for (Polyline part : f.parts) {
    if (f.kind == ChartFeature::kArea) part.push_back(part.front());  // rings are written closed
    for (auto &p : part) {
      p.first = std::clamp(p.first * s_fine, 0, width - 1);
      p.second = std::clamp(p.second * s_fine, 0, height - 1);
      x1 = std::min(x1, p.first), y1 = std::min(y1, p.second), x2 = std::max(x2, p.first), y2 = std::max(y2, p.second);
    }
    out.pointers.push_back(CH2_POINTER_NEW_PART | w.Block(static_cast<uint16_t>(part[0].first),
                                                          static_cast<uint16_t>(part[0].second), EncodeMoves(part)));
  }
  out.box = {static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2), static_cast<uint16_t>(y2)};
  return out;
}

uint32_t WriteRecord(FeatureWriter &w, const ChartFeature &f, const std::set<uint16_t> &carried, const Placed &placed) {
  const std::vector<uint8_t> attributes = AttributeBytes(f, carried);
  const uint8_t zoom = ZoomByte(0, 15);
  switch (f.kind) {
    case ChartFeature::kPoint:
      return w.Point(f.cls, zoom, attributes, MetresX(f.x), MetresY(f.y), f.groupFollows);
    case ChartFeature::kSounding:
      return w.Sounding(f.cls, zoom, attributes, f.depth, MetresX(f.x), MetresY(f.y));
    default:
      return w.Line(f.kind == ChartFeature::kArea, placed.box, f.cls, zoom, attributes, placed.pointers);
  }
}

}  // namespace

std::vector<Presence> LayerPresence(const ChartLayer &layer) { return PresenceOf(CarriedCodes(layer)); }

std::vector<uint8_t> FeatureAttributes(const ChartFeature &feature, const ChartLayer &layer) {
  return AttributeBytes(feature, CarriedCodes(layer).at(feature.cls));
}

namespace {

ChartSpec SpecOf(const LayeredChart &chart, const std::vector<uint32_t> &first) {
  ChartSpec spec;
  MapSpec map = LayeredMap();
  for (size_t i = 0; i < chart.layers.size(); ++i) {
    const ChartLayer &l = chart.layers[i];
    LayerSpec s = Layer(l.code, l.lower, l.upper, 0);
    s.firstFeature = first.empty() ? 0 : first[i];
    s.spatial = l.spatial;
    s.presence = PresenceOf(CarriedCodes(l));
    map.layers.push_back(s);
  }
  spec.maps = {map};
  spec.texts = chart.texts;
  return spec;
}

// ---- The sample chart's shapes, in map pixels ----

double Coast(double y) { return 180 + 40 * std::sin(y / 60.0) + 15 * std::sin(y / 23.0); }
// The edge between depth band k and k + 1 (0: the coast).
double DepthEdge(int k, double y) {
  static const double kOffsets[] = {0, 50, 120, 220, 360};
  return k == 0 ? Coast(y) : Coast(y) + kOffsets[k] + 8 * std::sin(y / 37.0 + k);
}

}  // namespace

double SampleChartDepthEdge(int k, double y) { return DepthEdge(k, y); }

namespace {

Polyline EdgeUp(int k, double x0 = 0) {
  Polyline p;
  for (int y = 0; y <= kLayeredHeight - 1; y += 8) p.push_back({static_cast<int32_t>(k < 0 ? x0 : DepthEdge(k, y)), y});
  if (p.back().second != kLayeredHeight - 1) p.push_back({static_cast<int32_t>(k < 0 ? x0 : DepthEdge(k, kLayeredHeight - 1)), kLayeredHeight - 1});
  return p;
}

// The ring between two edges (-1: the map's side).
Polyline Band(int left, int right) {
  Polyline ring = EdgeUp(left, 0);
  Polyline up = EdgeUp(right, kLayeredWidth - 1);
  ring.insert(ring.end(), up.rbegin(), up.rend());
  return ring;
}

Polyline Circle(int32_t cx, int32_t cy, int32_t r, int n) {
  Polyline p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * i / n;
    p.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(a))), cy + static_cast<int32_t>(std::lround(r * std::sin(a)))});
  }
  return p;
}

Polyline Wavy(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double amplitude, int steps) {
  Polyline p;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double nx = -(y1 - y0), ny = x1 - x0, len = std::hypot(nx, ny);
    const double off = amplitude * std::sin(t * 3 * 3.14159265358979);
    p.push_back({static_cast<int32_t>(x0 + t * (x1 - x0) + off * nx / len), static_cast<int32_t>(y0 + t * (y1 - y0) + off * ny / len)});
  }
  return p;
}

ChartFeature Area(uint8_t cls, std::vector<Polyline> rings, std::vector<std::pair<uint16_t, std::vector<uint8_t>>> a = {}) {
  ChartFeature f;
  f.kind = ChartFeature::kArea;
  f.cls = cls;
  f.parts = std::move(rings);
  f.attributes = std::move(a);
  return f;
}
ChartFeature LineOf(uint8_t cls, std::vector<Polyline> lines, std::vector<std::pair<uint16_t, std::vector<uint8_t>>> a = {}) {
  ChartFeature f = Area(cls, std::move(lines), std::move(a));
  f.kind = ChartFeature::kLine;
  return f;
}
ChartFeature PointOf(uint8_t cls, int32_t x, int32_t y, std::vector<std::pair<uint16_t, std::vector<uint8_t>>> a = {},
                     bool groupFollows = false) {
  ChartFeature f;
  f.cls = cls;
  f.x = x;
  f.y = y;
  f.attributes = std::move(a);
  f.groupFollows = groupFollows;
  return f;
}
ChartFeature SoundingOf(int32_t x, int32_t y, int16_t tenths) {
  ChartFeature f;
  f.kind = ChartFeature::kSounding;
  f.cls = kSoundg;
  f.x = x;
  f.y = y;
  f.depth = DepthWord(0, tenths);
  return f;
}

std::vector<uint8_t> DisplayControl(uint8_t justification, int8_t dx, int8_t dy) {
  std::vector<AttributeWriter::DisplayEntry> entries(16, {255, 0, 0, 0});
  entries[0] = {justification, 0, dx, dy};
  return AttributeWriter().Display(entries).Data();
}

// A lateral buoy with a light of a sector, as one group.
void BuoyWithSectorLight(ChartLayer &navaids, int32_t x, int32_t y, uint8_t colour, int from, int to) {
  navaids.features.push_back(PointOf(kBoylat, x, y, {{kColour, Listed({colour})}, {kBoyshp, Encoded(kBoyshp, 1)}}, true));
  navaids.features.push_back(PointOf(kLights, x, y,
                                     {{kColour, Listed({colour})}, {kSectr1, Encoded(kSectr1, from * 100)},
                                      {kSectr2, Encoded(kSectr2, to * 100)}}));
}

ChartLayer Depths(int32_t lower, int32_t upper) {
  ChartLayer l;
  l.code = 38;
  l.lower = lower;
  l.upper = upper;
  return l;
}

}  // namespace

std::vector<uint8_t> WriteLayeredChart(const LayeredChart &chart) {
  // The header part does not depend on the first-feature addresses: write it, place the features behind it,
  // then write it again with their addresses.
  const std::vector<uint8_t> header = BuildChart(SpecOf(chart, {}));
  ChartWriter w(header);
  FeatureWriter f(w);
  std::vector<uint32_t> first;
  for (const ChartLayer &l : chart.layers) {
    const auto carried = CarriedCodes(l);
    // The records of a layer follow one another: its coordinate blocks go in front of them.
    std::vector<Placed> placed;
    for (const ChartFeature &feature : l.features) placed.push_back(WriteBlocks(f, feature));
    uint32_t firstOfLayer = 0;
    for (size_t i = 0; i < l.features.size(); ++i) {
      const uint32_t at = WriteRecord(f, l.features[i], carried.at(l.features[i].cls), placed[i]);
      if (i == 0) firstOfLayer = at;
    }
    const uint32_t end = f.End();
    first.push_back(l.features.empty() ? end : firstOfLayer);
  }
  std::vector<uint8_t> image = BuildChart(SpecOf(chart, first));
  image.insert(image.end(), w.Data().begin() + static_cast<std::ptrdiff_t>(header.size()), w.Data().end());
  return image;
}

std::vector<uint8_t> WriteLayeredChartAt(const LayeredChart &chart, int32_t left, int32_t bottom,
                                         int32_t metresPerPixel, int32_t fine) {
  s_left = left, s_bottom = bottom, s_metres = metresPerPixel, s_fine = fine;
  std::vector<uint8_t> image = WriteLayeredChart(chart);
  s_left = kLayeredLeft, s_bottom = kLayeredBottom, s_metres = kLayeredMetresPerPixel, s_fine = 1;
  return image;
}

LayeredChart SampleChart() {
  LayeredChart c;
  c.texts = {{20, "CORVAN BAY"}, {21, "VHF 12"}, {22, "SEAL ROCK"}};

  ChartLayer land{62, 0, 0, 0, {}};
  Polyline island = Band(-1, 0);
  land.features.push_back(Area(kLndare, {island}));
  ChartLayer drying = Depths(-10, 0);
  {
    Polyline ring = EdgeUp(0);
    Polyline out;
    for (auto p : EdgeUp(0)) out.push_back({p.first + 12, p.second});
    ring.insert(ring.end(), out.rbegin(), out.rend());
    drying.features.push_back(Area(kDepare, {ring}));
  }
  // Bands of 0-2, 2-5, 5-10, 10-20 and 20-50 m; the 10-20 m band holds a shoal of 5-10 m as a hole.
  const int32_t limits[] = {0, 20, 50, 100, 200, 500};
  std::vector<ChartLayer> bands;
  const Polyline shoal = Circle(static_cast<int32_t>(Coast(360) + 290), 360, 24, 20);
  for (int k = 0; k < 5; ++k) {
    ChartLayer band = Depths(limits[k], limits[k + 1]);
    std::vector<Polyline> rings = {Band(k, k + 1 <= 4 ? k + 1 : -1)};
    if (k == 3) rings.push_back(shoal);
    band.features.push_back(Area(kDepare, rings));
    if (k == 2) band.features.push_back(Area(kDepare, {shoal}));
    bands.push_back(band);
  }
  ChartLayer river{174, 0, 0, 0, {}};
  {
    Polyline bank = Wavy(10, 250, static_cast<int32_t>(Coast(300)) + 2, 300, 12, 24);
    Polyline other;
    for (auto p : bank) other.push_back({p.first, p.second + 6});
    bank.insert(bank.end(), other.rbegin(), other.rend());
    river.features.push_back(Area(kRivers, {bank}));
  }
  ChartLayer seabed{86, 0, 0, 0, {Area(kSbdare, {Circle(680, 120, 50, 24)}, {{kNatsur, Listed({4})}})}};
  ChartLayer restricted{118, 0, 0, 0,
                        {Area(kResare, {{{560, 300}, {720, 300}, {740, 420}, {570, 440}}},
                              {{kCatrea, Listed({4, 14})}, {kRestrn, Listed({7, 11})}})}};
  ChartLayer coastline{61, 0, 0, 0, {LineOf(kCoalne, {EdgeUp(0)})}};
  ChartLayer contours{37, 0, 0, 0, {}};
  for (int k = 1; k <= 4; ++k) {
    contours.features.push_back(LineOf(kDepcnt, {EdgeUp(k)}, {{kValdco, Encoded(kValdco, limits[k])}}));
  }
  contours.features.push_back(LineOf(kDepcnt, {[&] {
                                       Polyline p = shoal;
                                       p.push_back(p.front());
                                       return p;
                                     }()},
                                     {{kValdco, Encoded(kValdco, 100)}}));
  ChartLayer roads{121, 0, 0, 0,
                   {LineOf(kRoaedg, {Wavy(12, 40, 120, 440, 18, 30)}, {{kCatroa, Encoded(kCatroa, 1)}}),
                    LineOf(kRoaedg, {Wavy(20, 420, 130, 110, 10, 20)}, {{kCatroa, Encoded(kCatroa, 3)}})}};

  ChartLayer soundings{140, 0, 0, 0, {}};
  const struct {
    int32_t x, y;
    int16_t tenths;
  } kSoundings[] = {{205, 60, -12}, {250, 200, 14}, {300, 420, 37}, {360, 110, 78}, {430, 260, 123},
                    {470, 400, 168}, {540, 180, 249}, {620, 240, 354}, {700, 330, 457}, {760, 60, 412}};
  for (const auto &s : kSoundings) soundings.features.push_back(SoundingOf(s.x, s.y, s.tenths));

  ChartLayer navaids{88, 0, 0, 0, {}};
  // A lateral buoy carrying a light and a topmark, one group, with a wreck and a named rock beside it: close
  // enough that the information window at the buoy describes all three.
  BuoyWithSectorLight(navaids, 420, 150, 4, 200, 340);
  navaids.features.back().groupFollows = true;
  navaids.features.push_back(PointOf(kTopmar, 420, 150, {{kColour, Listed({4})}, {kTopshp, Encoded(kTopshp, 3)}}));
  navaids.features.push_back(PointOf(kBoycar, 520, 430,
                                     {{kColour, Listed({2, 6})}, {kBoyshp, Encoded(kBoyshp, 4)}, {kCatcam, Encoded(kCatcam, 1)}}));
  // A light on the headland with two overlapping sectors; the wider one seen only at times (dashed).
  navaids.features.push_back(PointOf(kLights, 150, 330,
                                     {{kColour, Listed({3})}, {kSectr1, Encoded(kSectr1, 0)}, {kSectr2, Encoded(kSectr2, 9000)}},
                                     true));
  navaids.features.push_back(PointOf(kLights, 150, 330,
                                     {{kColour, Listed({4})}, {kSectr1, Encoded(kSectr1, 4500)}, {kSectr2, Encoded(kSectr2, 30000)},
                                      {kLitvis, Listed({3})}}));
  ChartLayer wrecks{176, 0, 0, 0, {PointOf(kWrecks, 422, 150, {{kCatwrk, Encoded(kCatwrk, 2)}})}};
  ChartLayer rocks{124, 0, 0, 0,
                   {PointOf(kUwtroc, 560, 110, {{kWatlev, Encoded(kWatlev, 3)}}),
                    PointOf(kUwtroc, 418, 150, {{kObjnam, Encoded(kObjnam, 22)}, {kWatlev, Encoded(kWatlev, 3)}})}};
  ChartLayer annotations{16, 0, 0, 208,
                         {PointOf(kAnnota, 330, 250,
                                  {{kObjnam, Encoded(kObjnam, 20)}, {kSubcat, Encoded(kSubcat, 1)},
                                   {kDspcnt, DisplayControl(1, 0, -16)}})}};
  ChartLayer routes{148, 0, 0, 0,
                    {PointOf(kRdocal, 480, 330,
                             {{kTrafic, Encoded(kTrafic, 3)}, {kOrient, Encoded(kOrient, 4500)}, {kComcha, Encoded(kComcha, 21)}})}};
  ChartLayer photos{184, 0, 0, 0, {PointOf(kPanpho, 90, 200, {{kOrient, Encoded(kOrient, 10000)}})}};

  c.layers = {land, drying};
  c.layers.insert(c.layers.end(), bands.begin(), bands.end());
  for (const ChartLayer &l : {river, seabed, restricted, coastline, contours, roads, soundings, navaids, wrecks,
                              rocks, annotations, routes, photos}) {
    c.layers.push_back(l);
  }
  return c;
}

LayeredChart LargeChart() {
  LayeredChart c = SampleChart();
  std::mt19937 rng(48);
  auto at = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto layer = [&](uint8_t code, int32_t lower = 0) -> ChartLayer & {
    for (ChartLayer &l : c.layers) {
      if (l.code == code && l.lower == lower) return l;
    }
    return c.layers.front();
  };
  // 2,000 depth areas with holes, 400 in each band.
  const int32_t lowers[] = {0, 20, 50, 100, 200};
  for (int i = 0; i < 2000; ++i) {
    const int32_t x = at(0, kLayeredWidth - 61), y = at(0, kLayeredHeight - 61), s = at(20, 60);
    layer(38, lowers[i % 5]).features.push_back(
        Area(kDepare, {{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}},
                       {{x + s / 3, y + s / 3}, {x + 2 * s / 3, y + s / 3}, {x + s / 2, y + 2 * s / 3}}}));
  }
  // 20,000 segments: 200 contours of 101 points.
  for (int i = 0; i < 200; ++i) {
    Polyline p{{at(0, kLayeredWidth - 1), at(0, kLayeredHeight - 1)}};
    for (int k = 0; k < 100; ++k) {
      p.push_back({std::clamp(p.back().first + at(-7, 7), 0, kLayeredWidth - 1),
                   std::clamp(p.back().second + at(-7, 7), 0, kLayeredHeight - 1)});
    }
    layer(37).features.push_back(LineOf(kDepcnt, {p}, {{kValdco, Encoded(kValdco, lowers[i % 5] + 20)}}));
  }
  for (int i = 0; i < 5000; ++i) {
    layer(140).features.push_back(SoundingOf(at(0, kLayeredWidth - 1), at(0, kLayeredHeight - 1), static_cast<int16_t>(at(-20, 600))));
  }
  for (int i = 0; i < 300; ++i) {
    const int from = at(0, 359);
    BuoyWithSectorLight(layer(88), at(0, kLayeredWidth - 1), at(0, kLayeredHeight - 1), i % 2 ? 3 : 4, from, (from + at(10, 200)) % 360);
  }
  for (int i = 0; i < 500; ++i) {
    layer(16).features.push_back(PointOf(kAnnota, at(0, kLayeredWidth - 1), at(0, kLayeredHeight - 1),
                                         {{kObjnam, Encoded(kObjnam, 20 + i % 2)}, {kSubcat, Encoded(kSubcat, 1 + i % 3)},
                                          {kDspcnt, DisplayControl(static_cast<uint8_t>(i % 12), 0, -16)}}));
  }
  return c;
}

bool ViewContext(int slot, MAPCONTEXT2 *ctx, int32_t x, int32_t y, SINT scaling, SINT width, SINT height) {
  if (!MapContextFor(slot, 0, ctx)) return false;
  // Metres of one image pixel at this scaling.
  const double metres = kLayeredMetresPerPixel * std::ldexp(1.0, scaling - 14);
  const int32_t west = MetresX(x), south = MetresY(y);
  ctx->sMapView.sLeftBottomInMM = {west, south};
  ctx->sMapView.sRightTopInMM = {west + static_cast<int32_t>(width * metres), south + static_cast<int32_t>(height * metres)};
  POINT lb{west, south}, px{};
  ch2_MeterToPixel(ctx, &lb, &px);
  ctx->sMapView.sPointScreenOrg = px;
  ctx->sMapView.fRange = 0.25;  // a large view: the large symbols
  ctx->sMapZoom.iScaling = scaling;  // map units are map pixels shifted by 14
  ctx->sChartView.iScaling = 0;
  ctx->sChartView.iZoomLevel = 5;
  ctx->sChartView.ulViewOrigX = static_cast<UINT32>(px.x) >> scaling;
  ctx->sChartView.ulViewOrigY = static_cast<UINT32>(px.y) >> scaling;
  ctx->sVideoSize = {width, height};
  return true;
}

bool WholeMapContext(int slot, MAPCONTEXT2 *ctx) {
  return ViewContext(slot, ctx, 0, 0, 14, kLayeredWidth, kLayeredHeight);
}

void InstallChartDrawing() {
  static FONT fonts[3];
  static const bool installed = [] {
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    fnt_INIT_Daravazos06x09(&fonts[0]);
    fnt_INIT_Daravazos06x11(&fonts[1]);
    fnt_INIT_Daravazos09x15(&fonts[2]);
    for (SINT i = 0; i < 3; i++) gr_AddFont(&fonts[i], i);
    return !CL_IsError(plt_InstallPatternsAndBitmaps());
  }();
  (void)installed;
  gr_SetColorPalette(gCOLOR_pcolColorTable + 148);  // a test may have set its own since
}

ChartCanvas::ChartCanvas(SINT w, SINT h)
    : width(w), height(h), words(static_cast<size_t>((w + 1) / 2) * h), plane(static_cast<size_t>(w + 31) / 32 * h),
      fill(std::make_unique<GL_POLYFILL>()), centre{w / 2, h / 2} {
  InstallChartDrawing();
  gr_InitGC(&gc, w, h, words.data());
  gr_SetBitmapDirection(&gc, 0);
  gr_PolyFillInit(fill.get(), w, h, plane.data());
  gr_ResetRotationContext(&rot);
  pltr_InitWL(&wi, &gc, &rot, &centre, &centre);
  db.DepthUnit = PL_METERS;
  db.ucDepthContour = 255;
  db.ucSafetyContour = 10;
  db.pRotateInfo = &rot;
  db.pPolyFillDescr = fill.get();
  db.LightSectorsOn = PL_TOGGLE_ON;
  db.PresentationType = PL_TOGGLE_INT;
  db.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
  db.DispMode = PL_DISPMODE_DAY;
  db.ChartDetail = PL_DETAILED;
}

ERRORCODE ChartCanvas::Draw(MAPCONTEXT2 *ctx, RESOURCECONTEXT2 *resources, UINT16 background) {
  for (SINT &w : words) w = static_cast<SINT>(background | static_cast<UINT32>(background) << 16);
  const ERRORCODE res = plt_SetLayerOnOff(&wi, ctx, 2, nullptr, nullptr);
  if (CL_IsError(res)) return res;
  pl_NatureOfSeabedOn(natureOfSeabed);
  return DrawAllLayers(&wi, ctx, resources, &db);
}

ERRORCODE DrawAllLayers(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *ctx, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *db) {
  PL_DRAW_FLAGS flags{};
  for (SINT selector = 1;; selector = 2) {
    const ERRORCODE res = pltr_DrawLayer(wi, ctx, resources, db, selector, &flags);
    if (res == CH2_WARN_END_OF_LAYERS) return CL_SUCCESS;
    if (CL_IsError(res)) return res;
  }
}

}  // namespace chart_fixture
