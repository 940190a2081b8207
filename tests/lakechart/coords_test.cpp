#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"

namespace {

// Runs a tool over lines of input and returns its output lines.
std::vector<std::string> RunTool(const std::string &command, const std::string &input) {
  char acIn[] = "/tmp/lakechart_coords_XXXXXX";
  const int fd = mkstemp(acIn);
  EXPECT_GE(fd, 0);
  {
    std::ofstream out(acIn);
    out << input;
  }
  close(fd);
  std::vector<std::string> lines;
  FILE *pf = popen((command + " < " + acIn).c_str(), "r");
  EXPECT_NE(pf, nullptr) << command;
  if (pf != nullptr) {
    char acLine[256];
    while (std::fgets(acLine, sizeof acLine, pf) != nullptr) lines.emplace_back(acLine);
    EXPECT_EQ(pclose(pf), 0) << command;
  }
  std::remove(acIn);
  return lines;
}

TEST(LakeCoords, FixedPoint) {
  EXPECT_EQ(FxSin(0), 0);
  EXPECT_EQ(FxSin(402), 256);
  EXPECT_EQ(FxSin(-402), -256);
  EXPECT_EQ(FxCos(0), 256);
  EXPECT_EQ(FxCos(804), -256);
  const struct {
    U32 in, out;
  } kRoots[] = {{0, 0}, {2, 16}, {100, 160}, {65536, 4096}, {1000000, 16000}, {0xFFFFFFFFu, 65535u * 16}};
  for (const auto &r : kRoots) EXPECT_EQ(FxSqrt(r.in), r.out) << r.in;
  EXPECT_EQ(LakeRound(2.5), 3);
  EXPECT_EQ(LakeRound(-2.5), -3);
  EXPECT_EQ(LakeRound(-2.4), -2);
}

class LakeGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    NumGrids = 3;
    const double kScales[] = {20, 10, 5};
    for (int i = 0; i < 3; ++i) {
      GridDefs[i] = {i, 1000, 2000, 1000 + 4 * 100, 2000 + 3 * 100, 100, 100, 4, 3, kScales[i]};
    }
    MetersPerPixel = 2.0;
    SetGridVals(1);
  }
  void TearDown() override { NumGrids = 0; }
};

TEST_F(LakeGrid, CellsTruncateTowardZero) {
  EXPECT_EQ(SameDepthFilter, 600);
  EXPECT_EQ(DiffDepthFilter, 96);
  EXPECT_EQ(GridCellID({999, 2050}), 0) << "one metre west of the grid is column 0";
  EXPECT_EQ(GridCellID({1050, 1950}), 0) << "up to a cell south is row 0";
  EXPECT_EQ(GridCellID({899, 2050}), -1);
  EXPECT_EQ(GridCellID({1400, 2050}), -1);
  EXPECT_EQ(GridCellID({1399, 2299}), 11);
  EXPECT_EQ(GridCellRow({1000, 2100}), 0);
  EXPECT_EQ(GridCellRow({1000, 2101}), 1);
  MnMxL b{};
  ASSERT_EQ(GetGridBounds(6, &b), 1);
  EXPECT_EQ(b.minx, 1200);
  EXPECT_EQ(b.maxx, 1300);
  EXPECT_EQ(b.miny, 2100);
  EXPECT_EQ(b.maxy, 2200);
  EXPECT_EQ(GetGridPoint(6).x, 1200);
  EXPECT_TRUE(PointInBound(1300, 2200, &b));
  EXPECT_FALSE(PointInBound(1301, 2200, &b));
  MnMxL inner{1200, 2100, 1250, 2150}, touching{1300, 2200, 1400, 2300};
  EXPECT_TRUE(BoundsInBound(&inner, &b, 0));
  EXPECT_FALSE(BoundsInBound(&touching, &b, 0));
  EXPECT_TRUE(BoundsInBound(&touching, &b, 1));
  InflateMnMxL(&touching, 1);
  EXPECT_EQ(touching.minx, 1299);
  EXPECT_EQ(touching.maxy, 2301);
  GridDefs[2].nCol = 0;
  SetGridVals(2);
  EXPECT_EQ(GridCellID({1000, 2000}), -1);
  EXPECT_EQ(GetGridBounds(0, &b), 0);
}

TEST_F(LakeGrid, ClosestScale) {
  const struct {
    double in, out;
    S32 index;
  } kCases[] = {{25, 25, 0}, {20, 20, 0}, {16, 20, 1}, {15, 10, 1}, {7, 5, 2}, {4, 5, 2}};
  for (const auto &c : kCases) {
    EXPECT_EQ(AdjustToClosestScale(c.in), c.out) << c.in;
    EXPECT_EQ(GetClosestScaleIndex(c.in), c.index) << c.in;
  }
  NumGrids = 0;
  EXPECT_EQ(GetClosestScaleIndex(5), -1);
  EXPECT_EQ(AdjustToClosestScale(7), 7);
}

TEST_F(LakeGrid, PointConversions) {
  QVImageCenter = {100, 50};
  QVImageCenterWorld = {5000, 8000};
  MetersPerPixel = 2.0;
  MetersPerPixel_100000 = 200000;
  const CL_POINT img = WorldPointToImagePoint({5010, 7990});
  EXPECT_EQ(img.x, 105);
  EXPECT_EQ(img.y, 55);
  const DPOINT w = ScreenPointToWorldPoint({105, 55});
  EXPECT_EQ(w.x, 5010);
  EXPECT_EQ(w.y, 7990);
  const MnMxL tile{5000, 7800, 5200, 8000};
  // The tile's north-west corner is the image centre's world point.
  CL_POINT p = TilePointToImagePoint(0, 0, &tile);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
  p = TilePointToImagePoint(5000, 10000, &tile);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 150);
  p = TilePointToImagePoint2(128, 0, &tile, 256, 256);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 150);
  p = TilePointToWorldPoint(5000, 2500, &tile);
  EXPECT_EQ(p.x, 5100);
  EXPECT_EQ(p.y, 7950);
  p = WorldPointToTilePoint({5100.9, 7800.9}, &tile, 256, 256);
  EXPECT_EQ(p.x, 129);
  EXPECT_EQ(p.y, 1);
  const MnMxL tile64{5000 * 64, 7800 * 64, 5200 * 64, 8000 * 64};
  p = TilePointToWorldPoint64(128, 64, &tile64, 256, 256);
  EXPECT_EQ(p.x, 5100 * 64);
  EXPECT_EQ(p.y, 7850 * 64);
  p = WorldPoint64ToTilePoint(p, &tile64, 256, 256);
  EXPECT_EQ(p.x, 128);
  EXPECT_EQ(p.y, 64);
  p = DPOINTtoCL_POINT({-1.5, 1.5});
  EXPECT_EQ(p.x, -2);
  EXPECT_EQ(p.y, 2);
}

TEST(LakeUtm, RoundTripAndHemispheres) {
  double n = 0, e = 0, lat = 0, lon = 0;
  char acZone[4];
  LLtoUTM(WGS84_ELLIPSOID, 45, -95, &n, &e, 15, acZone, 1);
  EXPECT_STREQ(acZone, "15T");
  UTMtoLL(WGS84_ELLIPSOID, n, e, 15, 1, &lat, &lon);
  double e2 = 0, n2 = 0;
  LLtoUTM(WGS84_ELLIPSOID, lat, lon, &n2, &e2, 15, acZone, 1);
  EXPECT_LT(std::hypot(e2 - e, n2 - n), 0.05);
  EXPECT_NEAR(lat, 45, 1e-6);
  EXPECT_NEAR(lon, -95, 1e-6);
  // A southern data set adds the false northing, and takes it off on the way back.
  double nSouth = 0;
  LLtoUTM(WGS84_ELLIPSOID, -30, -93, &nSouth, &e, 15, acZone, 0);
  LLtoUTM(WGS84_ELLIPSOID, -30, -93, &n, &e, 15, acZone, 1);
  EXPECT_DOUBLE_EQ(nSouth - n, 10000000.0);
  EXPECT_STREQ(acZone, "15J");
  UTMtoLL(WGS84_ELLIPSOID, nSouth, e, 15, 0, &lat, &lon);
  EXPECT_NEAR(lat, -30, 1e-6);
  S32 nX = 0, nY = 0;
  s_lUTMZoneHemisphere = 0;
  EXPECT_EQ(GeoToBitmapCoord(-30, -93, 15, &nX, &nY), 0);
  s_lUTMZoneHemisphere = 1;
  EXPECT_EQ(nY, static_cast<S32>(nSouth));
  // A point of zone 16 stays in the data set's zone 15.
  S32 nOwn = 0;
  EXPECT_EQ(Convert_Geodetic_To_UTM(45, -87, 15, &nOwn, acZone, &e, &n, 1), 0);
  EXPECT_EQ(nOwn, 16);
  EXPECT_STREQ(acZone, "16T");
  EXPECT_NEAR(e, 972891.8, 0.05);
  DPOINT pt{-87, 45};
  ConvertLatLontoUTM(&pt, 15, acZone, 1);
  ConvertUTMtoLatLon(&pt, 15, 1);
  EXPECT_NEAR(pt.x, -87, 1e-6);
  EXPECT_NEAR(pt.y, 45, 1e-6);
}

// The series against PROJ within 6 degrees of the central meridian, both hemispheres.
TEST(LakeUtm, SeriesMatchesProj) {
  std::mt19937 rng(130);
  std::uniform_real_distribution<double> dLat(30, 60), dOff(-6, 6);
  std::uniform_int_distribution<int> dZone(1, 60);
  for (const S32 hemisphere : {1, 0}) {
    for (int nZone : {15, dZone(rng), dZone(rng)}) {
      std::ostringstream in;
      std::vector<std::pair<double, double>> points;
      in.precision(12);
      for (int i = 0; i < 700; ++i) {
        const double lat = hemisphere >= 1 ? dLat(rng) : -dLat(rng);
        const double lon = nZone * 6.0 - 183.0 + dOff(rng);
        points.emplace_back(lat, lon);
        in << lon << ' ' << lat << " 0 0\n";
      }
      const std::string cmd = "cct -d 4 +proj=utm +zone=" + std::to_string(nZone) + " +ellps=WGS84" +
                              (hemisphere < 1 ? " +south" : "");
      const auto lines = RunTool(cmd, in.str());
      ASSERT_EQ(lines.size(), points.size()) << cmd;
      double dWorst = 0;
      for (size_t i = 0; i < points.size(); ++i) {
        double e0 = 0, n0 = 0, e = 0, n = 0;
        std::istringstream(lines[i]) >> e0 >> n0;
        char acZone[4];
        LLtoUTM(WGS84_ELLIPSOID, points[i].first, points[i].second, &n, &e, nZone, acZone, hemisphere);
        dWorst = std::max({dWorst, std::fabs(e - e0), std::fabs(n - n0)});
      }
      EXPECT_LT(dWorst, 0.01) << cmd;
    }
  }
  const auto lines = RunTool("cct -d 4 +proj=utm +zone=15 +ellps=WGS84", "-87 45 0 0\n");
  ASSERT_EQ(lines.size(), 1u);
  double e0 = 0;
  std::istringstream(lines[0]) >> e0;
  double e = 0, n = 0;
  LLtoUTM(WGS84_ELLIPSOID, 45, -87, &n, &e, 15, nullptr, 1);
  EXPECT_NEAR(e, e0, 0.01);
}

// The own zone and band against GeographicLib's MGRS, the exceptions of zone 32 and 31 to 37 included; no point on
// an edge of an exception.
TEST(LakeUtm, ZoneTextMatchesGeoConvert) {
  std::mt19937 rng(131);
  std::uniform_real_distribution<double> dLat(-80, 84), dLon(-180, 180), dNorth(56, 84), dEast(0, 42);
  const double kLatEdges[] = {56, 64, 72, 84}, kLonEdges[] = {3, 9, 12, 21, 33, 42};
  std::vector<std::pair<double, double>> points;
  auto onEdge = [&](double lat, double lon) {
    for (double d : kLatEdges)
      if (std::fabs(lat - d) < 1e-6) return true;
    for (double d : kLonEdges)
      if (std::fabs(lon - d) < 1e-6) return true;
    return false;
  };
  for (int i = 0; i < 3000; ++i) {
    const bool bException = i % 2 == 0;
    const double lat = bException ? dNorth(rng) : dLat(rng);
    const double lon = bException ? dEast(rng) : dLon(rng);
    if (lat >= 84 || onEdge(lat, lon)) continue;
    points.emplace_back(lat, lon);
  }
  std::ostringstream in;
  in.precision(12);
  for (const auto &p : points) in << p.first << ' ' << p.second << '\n';
  const auto lines = RunTool("GeoConvert -m", in.str());
  ASSERT_EQ(lines.size(), points.size());
  int nWrong = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    char acZone[4];
    double n = 0, e = 0;
    LLtoUTM(WGS84_ELLIPSOID, points[i].first, points[i].second, &n, &e, 15, acZone, 1);
    std::string expect = lines[i].substr(0, lines[i].find_first_not_of("0123456789") + 1);
    if (expect[0] == '0') expect.erase(0, 1);  // MGRS writes zones below 10 with two digits
    if (expect != acZone && ++nWrong < 10) {
      ADD_FAILURE() << points[i].first << ", " << points[i].second << ": " << acZone << " against " << expect;
    }
  }
  EXPECT_EQ(nWrong, 0);
}

}  // namespace
