// Point layers: the symbol rules by layer and class, navaid groups and their light icons, the light sectors, and
// whole point layers drawn with annotations, soundings and the group limit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "attribute_fixture.h"
#include "chart_writer.h"
#include "chartlib/present/plt_point.h"
#include "chartlib/present/plt_symbols.h"
#include "feature_fixture.h"
#include "layered_chart.h"
#include "raster_fixture.h"
#include "s57_catalogue.h"

using namespace chart_fixture;

namespace {

enum : UCHAR {
  kBoylat = 14, kLights = 71, kLndmrk = 76, kPylons = 108, kRdocal = 117, kSbdare = 126, kWrecks = 159,
  kUwtroc = 154, kAnnota = 201, kPanpho = 215, kBuisgl = 19,
};
enum : UINT16 {
  kCatlit = 35, kCatlmk = 36, kCatwrk = 70, kColour = 72, kFunctn = 89, kLitvis = 102, kNatsur = 108,
  kObjnam = 109, kOrient = 110, kSectr1 = 122, kSectr2 = 123, kTrafic = 136, kValnmr = 142, kWatlev = 151,
  kDspcnt = 164, kSubcat = 199,
};
constexpr int32_t kMidX = (kViewWest + kViewEast) / 2, kMidY = (kBottom + kTop) / 2;
constexpr double kDegree = 3.14159265358979 / 180;

// A point feature at the middle of the view, unless placed.
struct PointFeature {
  UCHAR cls;
  std::vector<std::pair<UINT16, std::vector<uint8_t>>> attributes;
  bool groupFollows = false;
};

class PointLayer : public Ch2Features {
 protected:
  // A point layer of the code holding the features.
  void Write(UCHAR code, std::vector<PointFeature> features)
  {
    layerCode = code;
    ChartLayer layer;
    for (const PointFeature &p : features) {
      ChartFeature f;
      f.cls = p.cls;
      f.attributes = p.attributes;
      f.groupFollows = p.groupFollows;
      layer.features.push_back(f);
    }
    presence = LayerPresence(layer);
    Open([&](FeatureWriter &f) {
      for (const ChartFeature &p : layer.features) {
        f.Point(p.cls, ZoomByte(0, 15), FeatureAttributes(p, layer), kMidX, kMidY, p.groupFollows);
      }
      f.End();
    });
    ctx.sMapView.fRange = 0.25;  // a large view
    db.PresentationType = PL_TOGGLE_INT;
    db.DispMode = PL_DISPMODE_DAY;
    db.LightSectorsOn = PL_TOGGLE_ON;
    db.ChartDetail = PL_DETAILED;
    db.pRotateInfo = &rot;
    pl_ClearLightGroupData(&lights);
    pl_ClearNavaidGroupData(&navaids);
  }
  // The presentation of the next feature.
  POINT_LAYER_DATA Next(UINT32 category = 0)
  {
    POINT_LAYER_DATA d;
    std::memset(&d, 0xAB, sizeof d);
    EXPECT_EQ(Ch2Features::Next(3), CL_SUCCESS);
    EXPECT_EQ(plr_ProcessPointLayer(nullptr, &db, &ctx, &resources, &fc, layerCode, 0, &d, &navaids, &lights, category),
              CL_SUCCESS);
    return d;
  }
  PLT_CONSTDBASE db{};
  GP_ROTCONTEXT rot{};
  LIGHT_GROUPDATA lights;
  NAVAID_GROUPDATA navaids;
};

std::string iconName(const GBITMAPID &icon)
{
  return icon.type == 255 || icon.ndx == 255 ? "none" : std::to_string(icon.type) + "/" + std::to_string(icon.ndx);
}

TEST_F(PointLayer, SymbolRulesByLayerAndClass)
{
  texts = {{20, "NORTH HEAD"}, {21, "CH 16"}};
  struct Case {
    const char *what;
    UCHAR code;
    PointFeature feature;
    PL_PRESENTATION presentation;
    double turnDegrees;
    UINT32 category;
    const char *icon;
    const char *text;
  };
  const Case cases[] = {
      {"annotation of no category", 16, {kAnnota, {{kObjnam, value(kObjnam, 20)}, {kSubcat, value(kSubcat, 1)}}},
       PL_TOGGLE_INT, 0, 0, "none", "NORTH HEAD"},
      {"annotation of category 208", 16, {kAnnota, {{kSubcat, value(kSubcat, 1)}}}, PL_TOGGLE_INT, 0, 208, "55/40", ""},
      {"pylon, INT", 32, {kPylons, {}}, PL_TOGGLE_INT, 0, 0, "55/17", ""},
      {"pylon, US", 32, {kPylons, {}}, PL_TOGGLE_US, 0, 0, "55/9", ""},
      {"landmark category 1", 64, {kLndmrk, {{kCatlmk, list({1})}}}, PL_TOGGLE_INT, 0, 0, "53/152", ""},
      {"tower, function 20", 64, {kLndmrk, {{kCatlmk, list({17})}, {kFunctn, list({20})}}}, PL_TOGGLE_INT, 0, 0,
       "55/4", ""},
      {"tower, function 30", 64, {kLndmrk, {{kCatlmk, list({17})}, {kFunctn, list({30})}}}, PL_TOGGLE_INT, 0, 0,
       "55/46", ""},
      {"tower, function 33", 64, {kLndmrk, {{kCatlmk, list({17})}, {kFunctn, list({33})}}}, PL_TOGGLE_INT, 0, 0,
       "55/47", ""},
      {"tower, no function", 64, {kLndmrk, {{kCatlmk, list({17})}}}, PL_TOGGLE_INT, 0, 0, "55/47", ""},
      {"office building, function 35", 64, {kBuisgl, {{kFunctn, list({35})}}}, PL_TOGGLE_INT, 0, 0, "55/43", ""},
      {"calling-in point, one-way at 350", 148,
       {kRdocal, {{kTrafic, value(kTrafic, 3)}, {kOrient, value(kOrient, 35000)}}}, PL_TOGGLE_INT, 0, 0, "59/16", ""},
      {"calling-in point, two-way at 200", 148,
       {kRdocal, {{kTrafic, value(kTrafic, 4)}, {kOrient, value(kOrient, 20000)}}}, PL_TOGGLE_INT, 0, 0, "59/17", ""},
      // The card stores ORIENT unsigned: a direction past the circle stands for the ones out of range.
      {"calling-in point, one-way at 365", 148,
       {kRdocal, {{kTrafic, value(kTrafic, 3)}, {kOrient, value(kOrient, 36500)}}}, PL_TOGGLE_INT, 0, 0, "none", ""},
      {"calling-in point, no traffic", 148, {kRdocal, {{kOrient, value(kOrient, 9000)}}}, PL_TOGGLE_INT, 0, 0,
       "59/0", ""},
      {"panoramic photo at 10", 184, {kPanpho, {{kOrient, value(kOrient, 1000)}}}, PL_TOGGLE_INT, 0, 0, "65/0", ""},
      {"panoramic photo at 100", 184, {kPanpho, {{kOrient, value(kOrient, 10000)}}}, PL_TOGGLE_INT, 0, 0, "65/4", ""},
      {"panoramic photo at 100, chart turned 90", 184, {kPanpho, {{kOrient, value(kOrient, 10000)}}}, PL_TOGGLE_INT,
       90, 0, "65/0", ""},
      {"seabed of sand", 84, {kSbdare, {{kNatsur, list({4, 1})}}}, PL_TOGGLE_INT, 0, 0, "none", "S"},
      {"seabed of clay", 84, {kSbdare, {{kNatsur, list({2})}}}, PL_TOGGLE_INT, 0, 0, "none", "Cy"},
      {"wreck without category", 176, {kWrecks, {}}, PL_TOGGLE_INT, 0, 0, "58/6", ""},
      {"wreck of category 2", 176, {kWrecks, {{kCatwrk, value(kCatwrk, 2)}}}, PL_TOGGLE_INT, 0, 0, "58/7", ""},
      {"rock without water level", 124, {kUwtroc, {}}, PL_TOGGLE_INT, 0, 0, "58/2", ""},
      {"rock awash", 124, {kUwtroc, {{kWatlev, value(kWatlev, 5)}}}, PL_TOGGLE_INT, 0, 0, "58/5", ""},
      {"building layer, default row", 20, {kBuisgl, {}}, PL_TOGGLE_INT, 0, 0, "55/2", ""},
      {"layer without a drawn row", 24, {kBuisgl, {}}, PL_TOGGLE_INT, 0, 0, "none", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.code, {c.feature});
    LoadTexts();
    db.PresentationType = c.presentation;
    gr_ResetRotationContext(&rot);
    rot.AngleRad = c.turnDegrees * kDegree;
    const POINT_LAYER_DATA d = Next(c.category);
    EXPECT_EQ(iconName(d.Icon), c.icon);
    EXPECT_STREQ(d.Text, c.text);
    const POINT hot = pl_IconHotSpot(d.Icon);
    EXPECT_EQ(d.HotSpot.x, hot.x);
    EXPECT_EQ(d.HotSpot.y, hot.y);
  }
  // Wrecks and rocks in small views take the small table; by night their own pictures.
  Write(176, {{kWrecks, {{kCatwrk, value(kCatwrk, 2)}}}});
  ctx.sMapView.fRange = 1.0;
  db.DispMode = PL_DISPMODE_NIGHT;
  EXPECT_EQ(iconName(Next().Icon), "56/11");
}

// The enumeration values the symbol rules test mean what the S-57 catalogue says, joined by acronym; the seabed
// abbreviations stand for the catalogue's meanings.
TEST_F(PointLayer, RuleValuesAgreeWithTheCatalogue)
{
  const auto attributes = ReadCsv("s57attributes.csv"), values = ReadCsv("s57expectedinput.csv");
  ASSERT_FALSE(attributes.empty() || values.empty()) << "gdal-data's S-57 catalogue is missing";
  std::map<std::string, int> codeOf;
  for (const auto &r : attributes) codeOf[r.at(2)] = std::stoi(r.at(0));
  std::map<std::pair<int, std::string>, int> valueOf;  // (catalogue code, meaning) -> value
  std::map<std::pair<int, int>, std::string> meaningOf;
  for (const auto &r : values) {
    valueOf[{std::stoi(r.at(0)), r.at(2)}] = std::stoi(r.at(1));
    meaningOf[{std::stoi(r.at(0)), std::stoi(r.at(1))}] = r.at(2);
  }
  const struct {
    const char *acronym;
    int value;
    const char *meaning;
  } kValues[] = {
      {"COLOUR", 3, "red"},  {"COLOUR", 4, "green"}, {"CATCAM", 1, "north cardinal mark"},
      {"CATCAM", 2, "east cardinal mark"}, {"CATCAM", 3, "south cardinal mark"}, {"CATCAM", 4, "west cardinal mark"},
      {"TRAFIC", 3, "one-way"}, {"TRAFIC", 4, "two-way"},
  };
  for (const auto &v : kValues) {
    SCOPED_TRACE(v.acronym);
    ASSERT_TRUE(codeOf.count(v.acronym));
    EXPECT_EQ(meaningOf[std::make_pair(codeOf[v.acronym], v.value)], v.meaning) << v.value;
  }
  const struct {
    const char *meaning, *abbreviation;
  } kSeabed[] = {{"mud", "M"},    {"clay", "Cy"},   {"silt", "Si"},    {"sand", "S"},    {"stone", "St"},
                 {"gravel", "G"}, {"pebbles", "P"}, {"cobbles", "Cb"}, {"rock", "R"},    {"lava", "R"},
                 {"boulder", "R"}, {"coral", "Co"}, {"shells", "Sh"}};
  const int natsur = codeOf.at("NATSUR");
  for (const auto &s : kSeabed) {
    SCOPED_TRACE(s.meaning);
    ASSERT_TRUE(valueOf.count({natsur, s.meaning}));
    Write(84, {{kSbdare, {{kNatsur, list({(uint8_t)valueOf[{natsur, s.meaning}]})}}}});
    EXPECT_STREQ(Next().Text, s.abbreviation);
  }
}

TEST_F(PointLayer, NavaidGroupsChooseLightIconsFromTheMembersBefore)
{
  const PointFeature greenLight{kLights, {{kColour, list({4})}}};
  const PointFeature rangedGreenLight{kLights, {{kColour, list({4})}, {kValnmr, value(kValnmr, 100)}}};
  Write(88, {
                {kBoylat, {{kColour, list({4})}}, true}, greenLight,          // buoy, then its light
                {rangedGreenLight.cls, rangedGreenLight.attributes, true},  // light, then its buoy
                {kBoylat, {{kColour, list({4})}}},
                {kLights, {{kColour, list({3})}, {kCatlit, list({9})}}},  // a light of category 9 alone
                {kLights, {{kColour, list({4})}, {kValnmr, value(kValnmr, 200)}}},  // ranged 20 NM
            });
  EXPECT_EQ(iconName(Next().Icon), "53/79");  // green pillar buoy
  EXPECT_EQ(iconName(Next().Icon), "57/3");
  EXPECT_EQ(navaids.iIndex, -1);  // the group ended: both records cleared
  EXPECT_EQ(lights.iIndex, -1);
  EXPECT_EQ(iconName(Next().Icon), "64/19");
  EXPECT_EQ(lights.iIndex, 0);
  EXPECT_EQ(iconName(Next().Icon), "53/79");
  EXPECT_EQ(iconName(Next().Icon), "57/9");
  EXPECT_EQ(iconName(Next().Icon), "64/15");
}

// Object information: no default icons, the hot spots of the table last selected, and a closed group cleared.
TEST_F(PointLayer, ObjectInformationUsesNoDefaultsAndClearsAClosedGroup)
{
  POINT_LAYER_DATA d;
  Write(20, {{kBuisgl, {}}});
  ASSERT_EQ(Ch2Features::Next(3), CL_SUCCESS);
  ASSERT_EQ(plr_GetPointData(nullptr, &db, &ctx, &resources, &fc, 20, 1, &d, &navaids, &lights, 0), CL_SUCCESS);
  EXPECT_EQ(iconName(d.Icon), "none");

  Write(16, {{kAnnota, {{kSubcat, value(kSubcat, 1)}}}});
  ASSERT_EQ(Ch2Features::Next(3), CL_SUCCESS);
  for (SINT selector : {1, 0}) {
    SCOPED_TRACE(selector);
    ASSERT_EQ(plr_ProcessPointLayer(nullptr, &db, &ctx, &resources, &fc, 16, selector, &d, &navaids, &lights, 208),
              CL_SUCCESS);
    const SINT(*table)[2] = selector == 0 ? Pivot_Table_Point_PLTK : Pivot_Table_Point_ObjInfo;
    ASSERT_EQ(plr_GetPointData(nullptr, &db, &ctx, &resources, &fc, 16, 1, &d, &navaids, &lights, 208), CL_SUCCESS);
    EXPECT_EQ(iconName(d.Icon), "55/40");
    EXPECT_EQ(d.HotSpot.x, table[40][0]);
    EXPECT_EQ(d.HotSpot.y, table[40][1]);
  }

  Write(88, {{kBoylat, {{kColour, list({4})}}, true}, {kLights, {{kColour, list({4})}}}});
  ASSERT_EQ(Ch2Features::Next(3), CL_SUCCESS);
  ASSERT_EQ(plr_GetPointData(nullptr, &db, &ctx, &resources, &fc, 88, 1, &d, &navaids, &lights, 0), CL_SUCCESS);
  EXPECT_EQ(navaids.iIndex, 0);
  ASSERT_EQ(Ch2Features::Next(3), CL_SUCCESS);
  ASSERT_EQ(plr_GetPointData(nullptr, &db, &ctx, &resources, &fc, 88, 1, &d, &navaids, &lights, 0), CL_SUCCESS);
  EXPECT_EQ(iconName(d.Icon), "57/3");
  EXPECT_EQ(navaids.iIndex, -1);
  EXPECT_EQ(lights.iIndex, -1);
}

TEST(NavaidIcons, ChoosersByPresentationClassAndPattern)
{
  struct Case {
    const char *what;
    PL_PRESENTATION presentation;
    UCHAR cls;
    std::vector<ULONG> colours;
    ULONG boyshp, bcnshp, catcam, topshp;
    double range;
    const char *icon;
  };
  const Case cases[] = {
      {"cardinal buoy, north, pillar", PL_TOGGLE_INT, 11, {2, 6}, 4, 255, 1, 255, 0.25, "53/86"},
      {"cardinal buoy, west, conical, small", PL_TOGGLE_INT, 11, {6, 2, 6}, 1, 255, 4, 255, 1.0, "60/68"},
      {"cardinal buoy, east, can, colours short", PL_TOGGLE_INT, 11, {2, 6, 2, 6}, 2, 255, 2, 255, 0.25, "53/88"},
      {"cardinal buoy, no colours, barrel", PL_TOGGLE_INT, 11, {}, 6, 255, 255, 255, 0.25, "53/24"},
      {"lateral buoy, red can", PL_TOGGLE_INT, 14, {3}, 2, 255, 255, 255, 0.25, "53/38"},
      {"lateral buoy, green-red-green conical, small", PL_TOGGLE_INT, 14, {4, 3, 4}, 1, 255, 255, 255, 1.0, "60/62"},
      {"safe-water buoy, spherical", PL_TOGGLE_INT, 15, {3, 1}, 3, 255, 255, 255, 0.25, "53/101"},
      {"special buoy, yellow barrel", PL_TOGGLE_INT, 16, {6}, 6, 255, 255, 255, 0.25, "53/27"},
      {"lateral beacon, red-green", PL_TOGGLE_INT, 7, {3, 4}, 255, 255, 255, 255, 0.25, "53/15"},
      {"cardinal beacon, south by quadrant", PL_TOGGLE_INT, 5, {6, 2}, 255, 7, 3, 255, 0.25, "53/10"},
      {"beacon tower without colours, small", PL_TOGGLE_INT, 8, {}, 255, 3, 255, 255, 1.0, "60/19"},
      {"topmark, red cone up", PL_TOGGLE_INT, 143, {3}, 255, 255, 255, 1, 0.25, "53/176"},
      {"topmark, cone up, small", PL_TOGGLE_INT, 143, {2}, 255, 255, 255, 1, 1.0, "60/140"},
      {"topmark under US, cone up", PL_TOGGLE_US, 143, {2}, 255, 255, 255, 1, 0.25, "none"},
      {"US lateral buoy, red-green", PL_TOGGLE_US, 14, {3, 4}, 255, 255, 255, 255, 1.0, "53/149"},
      {"US cardinal buoy", PL_TOGGLE_US, 11, {2, 6}, 255, 255, 1, 255, 1.0, "60/77"},
      {"US lateral beacon, other colours", PL_TOGGLE_US, 7, {6}, 255, 255, 255, 255, 0.25, "none"},
      {"fog signal", PL_TOGGLE_INT, 56, {}, 255, 255, 255, 255, 1.0, "53/156"},
      {"radar station, no category", PL_TOGGLE_INT, 112, {}, 255, 255, 255, 255, 0.25, "55/10"},
      {"unlisted class", PL_TOGGLE_INT, 10, {}, 255, 255, 255, 255, 0.25, "55/17"},
      {"other presentation", PL_PRESENTATION_BEGIN, 14, {3}, 2, 255, 255, 255, 0.25, "none"},
  };
  MAPCONTEXT2 map{};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    map.sMapView.fRange = c.range;
    NAVAID_GROUPDATA g;
    pl_ClearNavaidGroupData(&g);
    NAVAID_DATA &d = g.sNavaidData[0];
    for (size_t i = 0; i < c.colours.size(); i++) d.ulColour[i] = c.colours[i];
    d.iNoInList = (SINT)c.colours.size();
    d.ulBoyshp = c.boyshp, d.ulBcnshp = c.bcnshp, d.ulCatcam = c.catcam, d.ulTopshp = c.topshp;
    POINT hot{-1, -1};
    EXPECT_EQ(iconName(pl_UnpackIcon(pl_ProcessNavaidBitmaps(&map, c.cls, &d, &hot, c.presentation))), c.icon);
  }
}

TEST(NavaidIcons, LightChooser)
{
  struct Case {
    const char *what;
    PL_PRESENTATION presentation;
    UCHAR parent;
    ULONG colour, catlit;
    double valnmr, range;
    SINT mode;
    const char *icon;
  };
  const Case cases[] = {
      {"INT on a structure, green, large", PL_TOGGLE_INT, 16, 4, 255, 0, 0.25, 0, "57/3"},
      {"INT on a structure, yellow, small", PL_TOGGLE_INT, 16, 6, 255, 0, 1.0, 0, "64/3"},
      {"INT on a structure, mode 1 counts small", PL_TOGGLE_INT, 16, 3, 255, 0, 0.25, 1, "64/1"},
      {"INT category 8", PL_TOGGLE_INT, 0, 4, 8, 0, 0.25, 0, "57/0"},
      {"INT category 9, green", PL_TOGGLE_INT, 0, 4, 9, 20, 0.25, 0, "57/9"},
      {"INT category 9, red, small", PL_TOGGLE_INT, 0, 3, 9, 0, 1.0, 0, "57/9"},
      {"INT on a structure comes first", PL_TOGGLE_INT, 16, 4, 9, 0, 0.25, 0, "57/3"},
      {"INT ranged 15, red, small", PL_TOGGLE_INT, 0, 3, 255, 15, 1.0, 0, "64/6"},
      {"INT below 15, white, small", PL_TOGGLE_INT, 0, 1, 255, 14.9, 1.0, 0, "64/21"},
      {"US on a buoy, red", PL_TOGGLE_US, 16, 3, 255, 0, 1.0, 0, "57/11"},
      {"US category 9", PL_TOGGLE_US, 16, 3, 9, 0, 1.0, 0, "57/9"},
      {"US fixed, green, large", PL_TOGGLE_US, 0, 4, 255, 0, 0.25, 0, "57/3"},
  };
  MAPCONTEXT2 map{};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    map.sMapView.fRange = c.range;
    LIGHT_GROUPDATA g;
    pl_ClearLightGroupData(&g);
    LIGHT_DATA &l = g.sLightData[0];
    l.ulColour[0] = c.colour;
    l.ulCatlit[0] = c.catlit;
    l.fValnmr = c.valnmr;
    POINT hot{-1, -1};
    EXPECT_EQ(iconName(pl_UnpackIcon(pl_ProcessLightBitmaps(&map, c.parent, &l, &hot, c.presentation, c.mode))), c.icon);
  }
  map.sMapHeader.iMapId = -1;  // no view range: no icon
  LIGHT_DATA l{};
  EXPECT_EQ(pl_ProcessLightBitmaps(&map, 0, &l, nullptr, PL_TOGGLE_INT, 0), PL_NO_ICON);
}

// Whole layers drawn into an image of the fixture's view.
class PointDrawing : public PointLayer {
 protected:
  static constexpr SINT kW = 341, kH = 1024;
  void SetUp() override
  {
    static FONT fonts[3];
    fnt_INIT_Daravazos06x09(&fonts[0]);
    fnt_INIT_Daravazos06x11(&fonts[1]);
    fnt_INIT_Daravazos09x15(&fonts[2]);
    for (SINT i = 0; i < 3; i++) ASSERT_EQ(gr_AddFont(&fonts[i], i), CL_SUCCESS);
    ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CL_SUCCESS);
    gr_ResetRotationContext(&rot);
    pltr_InitWL(&wi, &img.gc, &rot, &centre, &centre);
    for (BOOL &on : wi.pltGroupOn) on = 1;
  }
  ERRORCODE Draw() { return pltr_DrawPointLayer(&wi, &db, &ctx, &resources, &lc); }
  // Where a feature at (kMidX, kMidY) lands.
  POINT Middle()
  {
    EXPECT_EQ(Ch2Features::Next(3), CL_SUCCESS);
    const POINT p{fc.sFeatureRecordInfo.lxViewCoordinates, fc.sFeatureRecordInfo.lyViewCoordinates};
    EXPECT_EQ(ch2_GetLayer(&ctx, &lc, 1), CL_SUCCESS);
    return p;
  }
  // Drawn pixels of the palette colour farther than `beyond` from the point, with their largest distance.
  int Count(UINT16 colour, POINT at, double beyond, double *farthest = nullptr)
  {
    int n = 0;
    double most = 0;
    for (SINT r = 0; r < kH; r++) {
      for (SINT x = 0; x < kW; x++) {
        const double d = std::hypot(x - at.x, (kH - 1 - r) - at.y);
        if (img.at(x, r) == colour && d > beyond) n++, most = std::max(most, d);
      }
    }
    if (farthest) *farthest = most;
    return n;
  }
  RasterImage img{kW, kH};
  POINT centre{0, 0};
  PLTK_WINDOWINFO wi{};
};

TEST_F(PointDrawing, LightSectorsByOverlapAndVisibility)
{
  const UINT16 red = rasterTestPalette()[9], green = rasterTestPalette()[10], yellow = rasterTestPalette()[11];
  auto sector = [](ULONG colour, int from, int to) {
    return PointFeature{kLights,
                        {{kColour, list({(uint8_t)colour})}, {kSectr1, value(kSectr1, from * 100)},
                         {kSectr2, value(kSectr2, to * 100)}},
                        true};
  };
  std::vector<PointFeature> group = {sector(3, 0, 90), sector(4, 45, 300), sector(6, 120, 120)};
  group.back().groupFollows = false;
  Write(88, group);
  const POINT at = Middle();
  ASSERT_EQ(Draw(), CL_SUCCESS);
  double farthest = 0;
  EXPECT_GT(Count(red, at, 40, &farthest), 50);
  EXPECT_NEAR(farthest, 90, 3);  // narrower, inside a wider sector; the pen is 2 pixels wide
  EXPECT_GT(Count(green, at, 40, &farthest), 50);
  EXPECT_NEAR(farthest, 60, 3);
  EXPECT_EQ(Count(yellow, at, 34), 0);  // equal limits: a circle of radius 30
  EXPECT_GT(Count(yellow, at, 28.5) - Count(yellow, at, 31.5), 120);

  img.clear();
  Write(88, group);
  db.LightSectorsOn = PL_TOGGLE_OFF;
  ASSERT_EQ(Draw(), CL_SUCCESS);
  EXPECT_EQ(Count(red, at, 40) + Count(green, at, 40) + Count(yellow, at, 34), 0);
}

TEST_F(PointDrawing, ThirtyFirstLightEndsTheLayer)
{
  std::vector<PointFeature> group(31, PointFeature{kLights, {{kColour, list({1})}}, true});
  Write(88, group);
  EXPECT_EQ(Draw(), PL_ERR_GROUP_FULL);
  group.pop_back();
  group.back().groupFollows = false;
  Write(88, group);
  EXPECT_EQ(Draw(), CL_SUCCESS);
}

TEST_F(PointDrawing, AnnotationTextOnlyWithADisplayControlEntry)
{
  texts = {{20, "HARBOUR"}};
  // One entry per zoom level of the feature (0-15): the first, then repeats. Justification 2; bit 4 hides the text.
  auto display = [](uint8_t first) {
    std::vector<AttributeWriter::DisplayEntry> entries(16, {255, 0, 0, 0});
    entries[0] = {first, 0, 0, 0};
    return AttributeWriter().Display(entries).Data();
  };
  // The picture of a category-208 annotation of sub-category 1 (icon 40) at the highest zoom.
  auto draw = [&](int first, PL_DISPLAYMODE mode) {
    std::vector<std::pair<UINT16, std::vector<uint8_t>>> attrs = {{kObjnam, value(kObjnam, 20)},
                                                                  {kSubcat, value(kSubcat, 1)}};
    if (first >= 0) attrs.push_back({kDspcnt, display((uint8_t)first)});
    Write(16, {{kAnnota, attrs}});
    LoadTexts();
    db.DispMode = mode;
    lc.sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation = 208;
    ctx.sChartView.iZoomLevel = 15;  // entry 0
    img.clear();
    EXPECT_EQ(Draw(), CL_SUCCESS);
    return img.words;
  };
  for (PL_DISPLAYMODE mode : {PL_DISPMODE_DAY, PL_DISPMODE_NIGHT}) {
    SCOPED_TRACE(mode);
    const std::vector<SINT> none = draw(-1, mode), hidden = draw(0x12, mode), shown = draw(0x02, mode);
    EXPECT_EQ(none, hidden);  // the icon alone
    EXPECT_FALSE(img.drawn().empty());
    ASSERT_NE(shown, hidden);
    // What the text adds is in colour 15 by day and 0 at night.
    const UINT16 text = rasterTestPalette()[mode == PL_DISPMODE_DAY ? 15 : 0];
    RasterImage before(kW, kH);
    before.words = hidden;
    for (SINT r = 0; r < kH; r++) {
      for (SINT x = 0; x < kW; x++) {
        if (img.at(x, r) != before.at(x, r)) {
          ASSERT_EQ(img.at(x, r), text) << x << "," << r;
        }
      }
    }
  }
}

TEST_F(PointDrawing, DetailedChartSkipsSoundingsWhileTheirGroupIsOff)
{
  db.ChartDetail = PL_DETAILED;
  for (UCHAR code : {(UCHAR)140, (UCHAR)176}) {
    SCOPED_TRACE(int(code));
    Write(code, {{(UCHAR)(code == 140 ? 136 : kWrecks), {}}});
    ctx.sMapView.fRange = 0.25;
    wi.pltGroupOn[0] = 0;
    img.clear();
    ASSERT_EQ(Draw(), CL_SUCCESS);
    EXPECT_EQ(img.drawn().empty(), code == 140);
  }
}

}  // namespace
