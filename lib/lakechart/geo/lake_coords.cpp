// UTM by the series of the USGS map-projection manual; everything is projected into the data set's one zone.
#include "lakechart/geo/lake_coords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lakechart/dataset/lake_dataset.h"

S32 GridMinX, GridMinY, GridMaxX, GridMaxY, GridWidth, GridHeight, nGridCol, nGridRow;
S32 SameDepthFilter, DiffDepthFilter;
CL_POINT QVImageCenter;
CL_POINT QVImageCenterWorld;
CL_POINT QVImageCenterWorld_100;
double MetersPerPixel = 1.0;
S32 MetersPerPixel_100000 = 100000;
MnMxL QVImageBounds;
MnMxL GridCellBounds;

namespace {

struct Ellipsoid {
  const char *pcName;
  double dRadius;
  double dEccSquared;
};

const Ellipsoid kEllipsoids[24] = {
    {"Placeholder", -1, 0},
    {"Airy", 6377563, 0.00667054},
    {"Australian National", 6378160, 0.006694542},
    {"Bessel 1841", 6377397, 0.006674372},
    {"Bessel 1841 (Nambia)", 6377484, 0.006674372},
    {"Clarke 1866", 6378206, 0.006768658},
    {"Clarke 1880", 6378249, 0.006803511},
    {"Everest", 6377276, 0.006637847},
    {"Fischer 1960 (Mercury)", 6378166, 0.006693422},
    {"Fischer 1968", 6378150, 0.006693422},
    {"GRS 1967", 6378160, 0.006694605},
    {"GRS 1980", 6378137, 0.00669438},
    {"Helmert 1906", 6378200, 0.006693422},
    {"Hough", 6378270, 0.00672267},
    {"International", 6378388, 0.00672267},
    {"Krassovsky", 6378245, 0.006693422},
    {"Modified Airy", 6377340, 0.00667054},
    {"Modified Everest", 6377304, 0.006637847},
    {"Modified Fischer 1960", 6378155, 0.006693422},
    {"South American 1969", 6378160, 0.006694542},
    {"WGS 60", 6378165, 0.006693422},
    {"WGS 66", 6378145, 0.006694542},
    {"WGS-72", 6378135, 0.006694318},
    {"WGS-84", 6378137, 0.00669438},
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kK0 = 0.9996;
constexpr double kFalseNorthing = 10000000.0;

const Ellipsoid &EllipsoidAt(int n) { return kEllipsoids[n >= 1 && n < 24 ? n : WGS84_ELLIPSOID]; }

S32 OwnZone(double lat, double lon) {
  S32 zone = static_cast<S32>((lon + 180) / 6) + 1;
  if (lat >= 56.0 && lat < 64.0 && lon >= 3.0 && lon < 12.0) zone = 32;
  if (lat >= 72.0 && lat < 84.0) {
    if (lon >= 0.0 && lon < 9.0) zone = 31;
    else if (lon >= 9.0 && lon < 21.0) zone = 33;
    else if (lon >= 21.0 && lon < 33.0) zone = 35;
    else if (lon >= 33.0 && lon < 42.0) zone = 37;
  }
  return zone;
}

double CentralMeridian(S32 zone) { return zone * 6.0 - 183.0; }

// Forward series without the zone text.
void Forward(const Ellipsoid &e, double lat, double lon, S32 zone, S32 hemisphere, double *pE, double *pN) {
  const double a = e.dRadius;
  const double e2 = e.dEccSquared;
  const double ep2 = e2 / (1 - e2);
  const double phi = lat * kDegToRad;
  const double lambda0 = CentralMeridian(zone) * kDegToRad;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
  const double N = a / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double T = tanPhi * tanPhi;
  const double C = ep2 * cosPhi * cosPhi;
  const double A = cosPhi * (lon * kDegToRad - lambda0);
  const double M = a * ((1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256) * phi -
                        (3 * e2 / 8 + 3 * e2 * e2 / 32 + 45 * e2 * e2 * e2 / 1024) * std::sin(2 * phi) +
                        (15 * e2 * e2 / 256 + 45 * e2 * e2 * e2 / 1024) * std::sin(4 * phi) -
                        (35 * e2 * e2 * e2 / 3072) * std::sin(6 * phi));
  *pE = kK0 * N *
            (A + (1 - T + C) * A * A * A / 6 +
             (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A * A * A * A * A / 120) +
        500000.0;
  double n = kK0 * (M + N * tanPhi *
                            (A * A / 2 + (5 - T + 9 * C + 4 * C * C) * A * A * A * A / 24 +
                             (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A * A * A * A * A * A / 720));
  if (hemisphere < 1) n += kFalseNorthing;
  *pN = n;
}

double NormaliseLongitude(double lon) {
  return (lon + 180) - std::trunc((lon + 180) / 360) * 360 - 180;
}

}  // namespace

S32 LakeRound(double d) { return static_cast<S32>(d >= 0 ? d + 0.5 : d - 0.5); }

char UTMLetterDesignator(double lat) {
  static const char kBands[] = "CDEFGHJKLMNPQRSTUVWX";
  if (lat < -80.0 || lat > 84.0) return 'Z';
  if (lat >= 72.0) return 'X';
  return kBands[static_cast<int>((lat + 80.0) / 8.0)];
}

void LLtoUTM(int ellipsoid, double lat, double lon, double *pNorthing, double *pEasting, S32 zone, char *pcZoneText,
             S32 hemisphere) {
  const double lonN = NormaliseLongitude(lon);
  if (pcZoneText != nullptr) {
    // Zones run 1..60: two digits and the band letter fill the 4 bytes.
    const unsigned uZone = static_cast<unsigned>(OwnZone(lat, lonN)) % 100u;
    std::snprintf(pcZoneText, 4, "%u%c", uZone, UTMLetterDesignator(lat));
  }
  Forward(EllipsoidAt(ellipsoid), lat, lonN, zone, hemisphere, pEasting, pNorthing);
}

void UTMtoLL(int ellipsoid, double northing, double easting, S32 zone, S32 hemisphere, double *pLat, double *pLon) {
  const Ellipsoid &e = EllipsoidAt(ellipsoid);
  const double a = e.dRadius;
  const double e2 = e.dEccSquared;
  const double ep2 = e2 / (1 - e2);
  const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
  const double x = easting - 500000.0;
  const double y = hemisphere < 1 ? northing - kFalseNorthing : northing;
  const double lon0 = CentralMeridian(zone);
  const double M = y / kK0;
  const double mu = M / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu) +
                      (21 * e1 * e1 / 16 - 55 * e1 * e1 * e1 * e1 / 32) * std::sin(4 * mu) +
                      (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), tan1 = std::tan(phi1);
  const double N1 = a / std::sqrt(1 - e2 * sin1 * sin1);
  const double T1 = tan1 * tan1;
  const double C1 = ep2 * cos1 * cos1;
  const double R1 = a * (1 - e2) / std::pow(1 - e2 * sin1 * sin1, 1.5);
  const double D = x / (N1 * kK0);
  double lat = phi1 - (N1 * tan1 / R1) *
                          (D * D / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D * D * D * D / 24 +
                           (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D * D * D * D * D *
                               D / 720);
  lat *= kRadToDeg;
  double lon = (D - (1 + 2 * T1 + C1) * D * D * D / 6 +
                (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D * D * D * D * D / 120) /
               cos1;
  lon = lon0 + lon * kRadToDeg;
  *pLat = lat;
  *pLon = lon;
  // Refine only a plausible estimate.
  if (std::fabs(lon - lon0) > 60.0) return;
  if ((hemisphere >= 1 && lat < -45.0) || (hemisphere < 1 && lat > 45.0)) return;
  if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return;
  double dEdLat = 0, dNdLat = 0, dEdLon = 0, dNdLon = 0;
  for (int nCorrection = 0;; ++nCorrection) {
    double E, N;
    Forward(e, lat, lon, zone, hemisphere, &E, &N);
    const double dE = easting - E, dN = northing - N;
    if (dE * dE + dN * dN < 0.0025 || nCorrection == 3) break;
    if (nCorrection == 0) {
      double E1, N1b, E2, N2;
      Forward(e, lat + 0.001, lon, zone, hemisphere, &E1, &N1b);
      Forward(e, lat, lon + 0.001, zone, hemisphere, &E2, &N2);
      dEdLat = E1 - E;
      dNdLat = N1b - N;
      dEdLon = E2 - E;
      dNdLon = N2 - N;
    }
    const double det = dEdLat * dNdLon - dEdLon * dNdLat;
    if (det == 0) break;
    lat += 0.001 * (dE * dNdLon - dEdLon * dN) / det;
    lon += 0.001 * (dEdLat * dN - dE * dNdLat) / det;
  }
  *pLat = lat;
  *pLon = lon;
}

S32 Convert_Geodetic_To_UTM(double lat, double lon, S32 zone, S32 *pOwnZone, char *pcZoneText, double *pEasting,
                            double *pNorthing, S32 hemisphere) {
  char acText[4] = {};
  char *pcText = pcZoneText != nullptr ? pcZoneText : acText;
  LLtoUTM(WGS84_ELLIPSOID, lat, lon, pNorthing, pEasting, zone, pcText, hemisphere);
  if (pOwnZone != nullptr) *pOwnZone = static_cast<S32>(std::atoi(pcText));
  return 0;
}

void ConvertLatLontoUTM(DPOINT *pPt, S32 zone, char *pcZoneText, S32 hemisphere) {
  double e, n;
  Convert_Geodetic_To_UTM(pPt->y, pPt->x, zone, nullptr, pcZoneText, &e, &n, hemisphere);
  pPt->x = e;
  pPt->y = n;
}

void ConvertUTMtoLatLon(DPOINT *pPt, S32 zone, S32 hemisphere) {
  double lat, lon;
  UTMtoLL(WGS84_ELLIPSOID, pPt->y, pPt->x, zone, hemisphere, &lat, &lon);
  pPt->x = lon;
  pPt->y = lat;
}

S32 GeoToBitmapCoord(double lat, double lon, S32 zone, S32 *pX, S32 *pY) {
  double e, n;
  Convert_Geodetic_To_UTM(lat, lon, zone, nullptr, nullptr, &e, &n, s_lUTMZoneHemisphere);
  *pX = static_cast<S32>(e);
  *pY = static_cast<S32>(n);
  return 0;
}

void SetGridVals(S32 level) {
  if (level < 0 || level >= MAX_GRID_DEFS) return;
  const GridDef &g = GridDefs[level];
  GridMinX = g.minX;
  GridMinY = g.minY;
  GridMaxX = g.maxX;
  GridMaxY = g.maxY;
  GridWidth = g.width;
  GridHeight = g.height;
  nGridCol = g.nCol;
  nGridRow = g.nRow;
  SameDepthFilter = static_cast<S32>(SameDepthFilterBase * MetersPerPixel);
  DiffDepthFilter = static_cast<S32>(DiffDepthFilterBase * MetersPerPixel);
}

S32 GridCellID(CL_POINT pt) {
  if (GridWidth == 0 || GridHeight == 0) return -1;
  const S32 col = (pt.x - GridMinX) / GridWidth;
  const S32 row = (pt.y - GridMinY) / GridHeight;
  if (col >= nGridCol || row >= nGridRow || col < 0 || row < 0) return -1;
  return col + nGridCol * row;
}

S32 GridCellRow(CL_POINT pt) { return GridHeight == 0 ? 0 : (pt.y - GridMinY - 1) / GridHeight; }

S32 GetGridBounds(S32 id, MnMxL *pBounds) {
  if (nGridCol <= 0) return 0;
  pBounds->minx = GridMinX + (id % nGridCol) * GridWidth;
  pBounds->maxx = pBounds->minx + GridWidth;
  pBounds->miny = GridMinY + (id / nGridCol) * GridHeight;
  pBounds->maxy = pBounds->miny + GridHeight;
  return 1;
}

CL_POINT GetGridPoint(S32 id) {
  if (nGridCol <= 0) return {0, 0};
  return {GridMinX + (id % nGridCol) * GridWidth, GridMinY + (id / nGridCol) * GridHeight};
}

BOOLEAN PointInBound(S32 x, S32 y, const MnMxL *pB) {
  return x >= pB->minx && x <= pB->maxx && y >= pB->miny && y <= pB->maxy ? TRUE : FALSE;
}

BOOLEAN BoundsInBound(const MnMxL *pA, const MnMxL *pB, S32 mode) {
  if (mode == 0) {
    return pA->minx >= pB->minx && pA->maxx <= pB->maxx && pA->miny >= pB->miny && pA->maxy <= pB->maxy ? TRUE
                                                                                                       : FALSE;
  }
  if (mode == 1) {
    return pA->minx <= pB->maxx && pA->maxx >= pB->minx && pA->miny <= pB->maxy && pA->maxy >= pB->miny ? TRUE
                                                                                                       : FALSE;
  }
  return TRUE;
}

void InflateMnMxL(MnMxL *pB, S32 d) {
  pB->minx -= d;
  pB->miny -= d;
  pB->maxx += d;
  pB->maxy += d;
}

CL_POINT WorldPointToImagePoint(CL_POINT w) {
  const CL_POINT &c = QVImageCenter;
  const CL_POINT &cw = QVImageCenterWorld;
  return {c.x - static_cast<S32>((cw.x - w.x) / MetersPerPixel),
          c.y + static_cast<S32>((cw.y - w.y) / MetersPerPixel)};
}

CL_POINT WorldPointToScreenPoint(CL_POINT w) { return WorldPointToImagePoint(w); }

DPOINT ScreenPointToWorldPoint(CL_POINT p) {
  return {QVImageCenterWorld.x - (QVImageCenter.x - p.x) * MetersPerPixel,
          QVImageCenterWorld.y + (QVImageCenter.y - p.y) * MetersPerPixel};
}

CL_POINT TilePointToImagePoint(S32 a, S32 b, const MnMxL *t) {
  // Centimetres and 1/100,000 m per pixel, 64-bit so that a far point cannot overflow.
  const S64 mpp = MetersPerPixel_100000 != 0 ? MetersPerPixel_100000 : 1;
  const S64 x100 = static_cast<S64>(t->minx) * 100 + static_cast<S64>(t->maxx - t->minx) * a / 100 -
                   static_cast<S64>(QVImageCenterWorld.x) * 100;
  const S64 y100 = static_cast<S64>(QVImageCenterWorld.y) * 100 + static_cast<S64>(t->maxy - t->miny) * b / 100 -
                   static_cast<S64>(t->maxy) * 100;
  return {static_cast<S32>(x100 * 1000 / mpp + QVImageCenter.x), static_cast<S32>(y100 * 1000 / mpp + QVImageCenter.y)};
}

CL_POINT TilePointToImagePoint2(S32 a, S32 b, const MnMxL *t, S32 width, S32 height) {
  const DPOINT w = TilePointToWorldPoint2(a, b, t, width, height);
  return {LakeRound((w.x - QVImageCenterWorld.x) / MetersPerPixel + QVImageCenter.x),
          LakeRound((QVImageCenterWorld.y - w.y) / MetersPerPixel + QVImageCenter.y)};
}

CL_POINT TilePointToWorldPoint(S32 a, S32 b, const MnMxL *t) {
  return {t->minx + (t->maxx - t->minx) * (a / 10) / 1000, t->miny + ((10000 - b) / 10) * (t->maxy - t->miny) / 1000};
}

DPOINT TilePointToWorldPoint2(double a, double b, const MnMxL *t, S32 width, S32 height) {
  return {t->minx + a * (t->maxx - t->minx) / width, t->miny + b * (t->maxy - t->miny) / height};
}

CL_POINT TilePointToWorldPoint64(double a, double b, const MnMxL *t64, S32 width, S32 height) {
  return DPOINTtoCL_POINT(TilePointToWorldPoint2(a, b, t64, width, height));
}

CL_POINT WorldPoint64ToTilePoint(CL_POINT w64, const MnMxL *t64, S32 width, S32 height) {
  const S64 dx = t64->maxx - t64->minx, dy = t64->maxy - t64->miny;
  return {dx == 0 ? 0 : static_cast<S32>((static_cast<S64>(w64.x) - t64->minx) * width / dx),
          dy == 0 ? 0 : static_cast<S32>((static_cast<S64>(w64.y) - t64->miny) * height / dy)};
}

CL_POINT WorldPointToTilePoint(DPOINT w, const MnMxL *t, S32 width, S32 height) {
  return {static_cast<S32>((w.x - t->minx) * width / (t->maxx - t->minx)),
          static_cast<S32>((w.y - t->miny) * height / (t->maxy - t->miny))};
}

CL_POINT DPOINTtoCL_POINT(DPOINT pt) { return {LakeRound(pt.x), LakeRound(pt.y)}; }
DPOINT CL_POINTtoDPOINT(CL_POINT pt) { return {static_cast<double>(pt.x), static_cast<double>(pt.y)}; }

S32 GetClosestScaleIndex(double mpp) {
  if (NumGrids <= 0) return -1;
  for (S32 i = 0; i < NumGrids && i < MAX_GRID_DEFS; ++i) {
    if (GridDefs[i].dMetersPerPixel <= mpp) return i;
  }
  return NumGrids - 1;
}

double AdjustToClosestScale(double mpp) {
  // Without levels there is nothing to snap to.
  if (NumGrids <= 0 || NumGrids > MAX_GRID_DEFS) return mpp;
  if (mpp >= GridDefs[0].dMetersPerPixel) return mpp;
  for (S32 k = 1; k < NumGrids; ++k) {
    const double dFine = GridDefs[k].dMetersPerPixel;
    if (dFine <= mpp) {
      const double dCoarse = GridDefs[k - 1].dMetersPerPixel;
      return mpp - dFine <= dCoarse - mpp ? dFine : dCoarse;
    }
  }
  return GridDefs[NumGrids - 1].dMetersPerPixel;
}

namespace {
struct SinTable {
  S32 a[512];
  SinTable() {
    for (int k = 0; k < 512; ++k) a[k] = static_cast<S32>(256.0 * std::sin(2.0 * kPi * k / 512.0));
  }
};
const SinTable &Table() {
  static const SinTable table;
  return table;
}
S32 SinIndex(S16 angle) {
  const S64 t = static_cast<S64>(angle) * 65536 * 42735993 / (S64{1} << 35);
  S64 index = t >= 0 ? t / 256 : -((-t + 255) / 256);
  index %= 512;
  if (index < 0) index += 512;
  return static_cast<S32>(index);
}
}  // namespace

S32 FxSin(S16 angle) { return Table().a[SinIndex(angle)]; }
S32 FxCos(S16 angle) { return Table().a[(SinIndex(angle) + 128) % 512]; }

U32 FxSqrt(U32 x) {
  U32 root = 0;
  U32 bit = 1u << 30;
  while (bit > x) bit >>= 2;
  while (bit != 0) {
    if (x >= root + bit) {
      x -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root * 16;
}
