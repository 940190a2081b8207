// Object search: the ten-nearest table with continuation passes, point passes, and searches by unique id.
#include "chartlib/info/ch2_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "chartlib/nav/nv_navig.h"
#include "chartlib/reader/ch2_vector.h"

namespace {

constexpr char kValid[] = "VALID";
constexpr DOUBLE kSameDistance = 0.0001;

bool Started(const SEARCHCONTEXT2 *sc) { return std::memcmp(sc->ucValidString, kValid, sizeof kValid) == 0; }

bool IsSounding(UINT16 type) { return type == CH2_FEAT_SOUNDING || type == CH2_FEAT_SOUNDINGS; }
bool IsPlainPoint(UINT16 type) {
  return type == CH2_FEAT_POINT || type == CH2_FEAT_POINTS_TYPED || type == CH2_FEAT_POINTS;
}

// The feature's unique id; false when it carries none.
bool UniqueId(MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc, ULONG *id) {
  ATTRIBUTEINFO2 a{};
  FEATURECONTEXT2 copy = *fc;  // reading an attribute moves the feature's attribute cursor
  if (ch2_GetSpecificAttribute(ctx, &copy, &a, CH2_ATTR_UNIQUE_ID) != CL_SUCCESS) return false;
  *id = a.ucAttributeType == CH2_ATTR_SIGNED ? static_cast<ULONG>(a.uAttributeValue.slSignedInteger)
                                             : a.uAttributeValue.ulUnsignedInteger;
  return true;
}

// A map context for the chart: cleared, with the chart id.
void ClearContext(MAPCONTEXT2 *ctx, SINT chartId) {
  ch2_ClearMapHeader(ctx);
  ch2_ClearMapZoom(ctx);
  ch2_ClearMapView(ctx);
  ch2_ClearChartView(ctx);
  ctx->sMapHeader.iChartDeviceId = chartId;
}

bool MapOverlaps(const MAPHEADER2 &h, SLONG west, SLONG south, SLONG east, SLONG north) {
  const SLONG l = h.slLeftInMercatorMeters, b = h.slBottomInMercatorMeters, r = h.slRightInMercatorMeters,
              t = h.slTopInMercatorMeters;
  return ch2_CheckBoundingBoxesInMeters(l, b, r, t, west, south, east, north) != 0 ||
         ch2_CheckBoundingBoxesInMeters(west, south, east, north, l, b, r, t) != 0;
}

// Calls found(ctx, fc) for every feature of every layer of each map of the chart in the directory (only maps
// overlapping the area when one is given) until it returns true; the result of the first failing read, or
// CL_SUCCESS after found, or CH2_WARN_NO_UNIQUE_ID when the maps are exhausted.
template <class Found>
ERRORCODE EachFeature(SINT chartId, const MAPDIRECTORY2 *dir, const SLONG *area, MAPCONTEXT2 *ctx, Found found) {
  if (dir == nullptr || ctx == nullptr) return CH2_ERR_NO_MAP_DIRECTORY;
  ClearContext(ctx, chartId);
  if (area != nullptr) {
    ctx->sMapView.sLeftBottomInMM = {area[0], area[1]};
    ctx->sMapView.sRightTopInMM = {area[2], area[3]};
  }
  for (SINT m = 0; m < dir->iNumOfMaps && dir->sMapHeader != nullptr; ++m) {
    const MAPHEADER2 &h = dir->sMapHeader[m];
    if (h.iChartDeviceId != chartId) continue;
    if (area != nullptr && !MapOverlaps(h, area[0], area[1], area[2], area[3])) continue;
    ctx->sMapHeader = h;
    LAYERCONTEXT2 lc{};
    for (SINT index = 1;; index = 0) {
      ERRORCODE e = ch2_GetLayer(ctx, &lc, index);
      if (e == CH2_WARN_END_OF_LAYERS) break;
      if (e != CL_SUCCESS) return e;
      FEATURECONTEXT2 fc{};
      for (;;) {
        e = ch2_GetFeature(ctx, &lc, &fc, area != nullptr ? CH2_FEATURE_VIEW_TEST : 0);
        if (e == CH2_WARN_END_OF_FEATURES) break;
        if (e != CL_SUCCESS) return e;
        if (found(ctx, &fc)) return CL_SUCCESS;
      }
    }
  }
  return CH2_WARN_NO_UNIQUE_ID;
}

}  // namespace

SINT ch2_CheckPointAgainstRect(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top) {
  SINT c = 0;
  if (y > top) c += 1;
  if (y < bottom) c += 2;
  if (x > right) c += 4;
  if (x < left) c += 8;
  return c;
}

SINT ch2_CheckPointAgainstRectInMeter(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top) {
  if (right < left) {
    x = nv_AllAround(x);
    left = nv_AllAround(left);
    right = nv_AllAround(right);
  }
  return ch2_CheckPointAgainstRect(x, y, left, bottom, right, top);
}

SINT ch2_CheckBoundingBoxesInMeters(SLONG aw, SLONG as, SLONG ae, SLONG an, SLONG bw, SLONG bs, SLONG be, SLONG bn) {
  const SINT u = ch2_CheckPointAgainstRectInMeter(aw, as, bw, bs, be, bn);
  const SINT w = ch2_CheckPointAgainstRectInMeter(ae, an, bw, bs, be, bn);
  if (u == 0 && w == 0) return 2;
  if ((u & w) != 0) return ae < aw ? 1 : 0;
  return 1;
}

ERRORCODE ch2_InitNearest(SEARCHCONTEXT2 *sc, BOOL first) {
  if (!first) {
    sc->iSameDistNum += CH2_NEAREST;
    sc->fMaxDist = sc->fDistanceTable[CH2_NEAREST - 1];
  } else {
    sc->iSameDistNum = 0;
    sc->fMaxDist = 0;
  }
  sc->iNearestCount = 0;
  sc->iNearestIdx = 0;
  sc->iSameDistIdx = 0;
  return CL_SUCCESS;
}

ERRORCODE ch2_AddNewNearest(SEARCHCONTEXT2 *sc, BOOL first, DOUBLE distance, const FEATURECONTEXT2 *fc) {
  if (!first && sc->iSameDistIdx < sc->iSameDistNum &&
      (distance < sc->fMaxDist || std::fabs(distance - sc->fMaxDist) <= kSameDistance)) {
    ++sc->iSameDistIdx;  // handed out by an earlier pass
    return CL_SUCCESS;
  }
  SINT place = 0;
  while (place < sc->iNearestCount && !(sc->fDistanceTable[place] > distance)) ++place;
  if (place >= CH2_NEAREST) return CL_SUCCESS;
  const SINT last = sc->iNearestCount < CH2_NEAREST ? sc->iNearestCount : CH2_NEAREST - 1;
  for (SINT i = last; i > place; --i) {
    sc->sNearestTable[i] = sc->sNearestTable[i - 1];
    sc->fDistanceTable[i] = sc->fDistanceTable[i - 1];
  }
  sc->sNearestTable[place] = *fc;
  sc->fDistanceTable[place] = distance;
  if (sc->iNearestCount < CH2_NEAREST) ++sc->iNearestCount;
  return CL_SUCCESS;
}

SINT ch2_FeatureMatching(MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc, const SEARCHCRITERIA2 *c) {
  if (c->ucS57Type != 0 && fc->sFeatureRecordInfo.ucS57Type != c->ucS57Type) return 0;
  if (c->ulUNIQID != 0) {
    ULONG id = 0;
    if (!UniqueId(ctx, fc, &id) || id != c->ulUNIQID) return 0;
  }
  const UINT16 type = fc->usRecordTypeOfFeature;
  if (c->usVALFLAG == 0 && IsSounding(type)) return 0;
  if (c->usVALFLAG == 1 && IsPlainPoint(type)) return 0;
  return 1;
}

SINT ch2_LayerMatching(const MAPCONTEXT2 *ctx, UCHAR layerCode, UCHAR wanted, BOOL allLayers) {
  if (wanted != 0 && layerCode != wanted) return 0;
  return allLayers || ch2_IsLayerOn(ctx, layerCode) ? 1 : 0;
}

namespace {

// The find steps shared by points, lines and areas; pass(first) runs one pass.
template <class Pass>
ERRORCODE Find(FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start, bool forceAll, Pass pass) {
  if (out == nullptr || sc == nullptr) return CH2_ERR_SEARCH_NOT_STARTED;
  if (!start && !Started(sc)) return CH2_ERR_SEARCH_NOT_STARTED;
  BOOL first = 1;
  if (start) {
    std::memcpy(sc->ucValidString, kValid, sizeof kValid);
    if (forceAll) sc->sCriteria.usVALFLAG = 0;
  } else {
    if (sc->iNearestIdx < sc->iNearestCount) {
      *out = sc->sNearestTable[sc->iNearestIdx++];
      return CL_SUCCESS;
    }
    if (sc->iNearestCount < CH2_NEAREST) return CH2_WARN_END_OF_FEATURES;
    first = 0;
  }
  const ERRORCODE e = pass(first);
  if (CL_IsError(e)) return e;
  if (sc->iNearestCount == 0) return CH2_WARN_END_OF_FEATURES;
  *out = sc->sNearestTable[0];
  sc->iNearestIdx = 1;
  return e;
}

// Runs feature(lc, fc) for every matching feature of every matching layer of the type; feature returns false to
// end the pass.
template <class Feature>
ERRORCODE EachMatching(MAPCONTEXT2 *ctx, UCHAR type, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL view, BOOL allLayers,
                       Feature feature) {
  LAYERCONTEXT2 lc{};
  for (SINT index = 1;; index = 0) {
    ERRORCODE e = ch2_GetLayer(ctx, &lc, index);
    if (e == CH2_WARN_END_OF_LAYERS) return CL_SUCCESS;
    if (e != CL_SUCCESS) return e;
    const UCHAR code = lc.sLayerInformation.ucLayerCode;
    if (ch2_GetLayerTypeFromLayerCode(code) != type || !ch2_LayerMatching(ctx, code, layer, allLayers)) continue;
    FEATURECONTEXT2 fc{};
    for (;;) {
      e = ch2_GetFeature(ctx, &lc, &fc, view == 1 ? CH2_FEATURE_VIEW_TEST | CH2_FEATURE_ZOOM_TEST : 0);
      if (e == CH2_WARN_END_OF_FEATURES) break;
      if (e != CL_SUCCESS) return e;
      if (!ch2_FeatureMatching(ctx, &fc, &sc->sCriteria)) continue;
      bool more = true;
      e = feature(&lc, &fc, &more);
      if (e != CL_SUCCESS) return e;
      if (!more) return CL_SUCCESS;
    }
  }
}

// The search position in view pixels.
ERRORCODE ViewPosition(MAPCONTEXT2 *ctx, const SEARCHCRITERIA2 &c, POINT *view) {
  const POINT m{c.lLongitudeCoordinates, c.lLatitudeCoordinates};
  POINT px{};
  const ERRORCODE e = ch2_MeterToPixel(ctx, &m, &px);
  if (e != CL_SUCCESS) return e;
  return ch2_RelativePixels(ctx, &px, view);
}

// Reads the feature's geometry part by part: part(points, count) per decoded piece, a new part flagged by start;
// part returns false to stop reading.
template <class Part>
ERRORCODE EachPiece(MAPCONTEXT2 *ctx, LAYERCONTEXT2 *lc, FEATURECONTEXT2 *fc, bool firstPartOnly, Part part) {
  VECTORCONTEXT2 vc{};
  MAPDATA2 md{};
  bool newPart = true;
  for (UINT32 calls = 0; calls < CH2_MAX_CHAIN_STEPS; ++calls) {
    const ERRORCODE e = ch2_GetVector(ctx, lc, fc, &vc, &md);
    if (e != CL_SUCCESS && e != CH2_WARN_BUFFER_FULL && e != CH2_WARN_CONTINUES_PART) return CL_IsError(e) ? e : CL_SUCCESS;
    if (!part(md.iBuf, std::min<SINT>(md.iCount, CH2_MAPDATA_VALUES) / 2, newPart)) return CL_SUCCESS;
    newPart = e == CL_SUCCESS;
    if (e == CL_SUCCESS && (firstPartOnly || lc->usCurrentState == LAYERSTATE_ENDOF_RECORD2)) return CL_SUCCESS;
  }
  return CL_SUCCESS;
}

DOUBLE Hypot(DOUBLE dx, DOUBLE dy) { return std::sqrt(dx * dx + dy * dy); }

// Distance from p to the segment a-b when the foot of the perpendicular, rounded half away from zero, lies within
// the segment's extent; negative when it does not.
DOUBLE FootDistance(POINT p, POINT a, POINT b) {
  const DOUBLE dx = static_cast<DOUBLE>(b.x) - a.x, dy = static_cast<DOUBLE>(b.y) - a.y;
  const DOUBLE len2 = dx * dx + dy * dy;
  if (len2 == 0) return -1;
  const DOUBLE t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  const DOUBLE fx = std::round(a.x + t * dx), fy = std::round(a.y + t * dy);
  if (fx < std::min(a.x, b.x) || fx > std::max(a.x, b.x) || fy < std::min(a.y, b.y) || fy > std::max(a.y, b.y))
    return -1;
  return Hypot(fx - p.x, fy - p.y);
}

}  // namespace

ERRORCODE ch2_SearchPoints(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers) {
  ch2_InitNearest(sc, first);
  const POINT at{sc->sCriteria.lLongitudeCoordinates, sc->sCriteria.lLatitudeCoordinates};
  return EachMatching(ctx, CH2_LAYER_POINT, layer, sc, view, allLayers,
                      [&](LAYERCONTEXT2 *, FEATURECONTEXT2 *fc, bool *) -> ERRORCODE {
                        const POINT p{fc->sFeatureRecordInfo.lLongitudeCoordinates,
                                      fc->sFeatureRecordInfo.lLatitudeCoordinates};
                        DOUBLE d = 0.0;
                        const ERRORCODE e = ch2_LinearDistance(ctx, &p, &at, 1, &d);
                        if (CL_IsError(e)) return e;
                        // Not farther than the limit (0: no limit).
                        if (sc->sCriteria.fMaxDistance == 0 || d <= sc->sCriteria.fMaxDistance)
                          ch2_AddNewNearest(sc, first, d, fc);
                        return CL_SUCCESS;
                      });
}

ERRORCODE ch2_FindPoint(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                        BOOL view, BOOL allLayers) {
  if (ctx == nullptr) return CH2_ERR_SEARCH_NOT_STARTED;
  return Find(out, sc, start, false,
              [&](BOOL first) { return ch2_SearchPoints(ctx, layer, sc, first, view, allLayers); });
}

ERRORCODE ch2_FindLine(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                       BOOL view, BOOL allLayers, SINT mode) {
  if (ctx == nullptr) return CH2_ERR_SEARCH_NOT_STARTED;
  return Find(out, sc, start, true,
              [&](BOOL first) { return ch2_SearchLines(ctx, layer, sc, first, view, allLayers, mode); });
}

ERRORCODE ch2_FindArea(MAPCONTEXT2 *ctx, UCHAR layer, FEATURECONTEXT2 *out, SEARCHCONTEXT2 *sc, BOOL start,
                       BOOL view, BOOL allLayers, SINT mode) {
  if (ctx == nullptr) return CH2_ERR_SEARCH_NOT_STARTED;
  return Find(out, sc, start, true,
              [&](BOOL first) { return ch2_SearchAreas(ctx, layer, sc, first, view, allLayers, mode); });
}

ERRORCODE ch2_SearchLines(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers,
                          SINT mode) {
  ch2_InitNearest(sc, first);
  POINT p{};
  ERRORCODE e = ViewPosition(ctx, sc->sCriteria, &p);
  if (e != CL_SUCCESS) return e;
  return EachMatching(ctx, CH2_LAYER_LINE, layer, sc, view, allLayers, [&](LAYERCONTEXT2 *lc, FEATURECONTEXT2 *fc,
                                                                           bool *) -> ERRORCODE {
    if (mode == 0 && ch2_CheckPointAgainstRect(p.x, p.y, fc->iLowerLeftLonInPixels, fc->iLowerLeftLatInPixels,
                                               fc->iUpperRightLonInPixels, fc->iUpperRightLatInPixels) != 0)
      return CL_SUCCESS;
    DOUBLE best = -1;
    auto offer = [&](DOUBLE d) {
      if (d >= 0 && (best < 0 || d < best)) best = d;
    };
    bool havePrev = false;
    POINT prev{};
    const ERRORCODE r = EachPiece(ctx, lc, fc, true, [&](const SINT *xy, SINT n, bool newPart) {
      if (newPart) havePrev = false;
      if (n < 2 && !havePrev) return true;  // a single point is no line
      for (SINT i = 0; i < n; ++i) {
        const POINT v{xy[2 * i], xy[2 * i + 1]};
        offer(Hypot(static_cast<DOUBLE>(v.x) - p.x, static_cast<DOUBLE>(v.y) - p.y));
        if (mode == 0 && havePrev) offer(FootDistance(p, prev, v));
        prev = v;
        havePrev = true;
      }
      return true;
    });
    if (r != CL_SUCCESS) return r;
    if (best >= 0 && (sc->sCriteria.fMaxDistance == 0 || best <= sc->sCriteria.fMaxDistance))
      ch2_AddNewNearest(sc, first, best, fc);
    return CL_SUCCESS;
  });
}

ERRORCODE ch2_SearchAreas(MAPCONTEXT2 *ctx, UCHAR layer, SEARCHCONTEXT2 *sc, BOOL first, BOOL view, BOOL allLayers,
                          SINT mode) {
  ch2_InitNearest(sc, first);
  POINT p{};
  ERRORCODE e = ViewPosition(ctx, sc->sCriteria, &p);
  if (e != CL_SUCCESS) return e;
  const POINT at{sc->sCriteria.lLongitudeCoordinates, sc->sCriteria.lLatitudeCoordinates};
  return EachMatching(ctx, CH2_LAYER_AREA, layer, sc, view, allLayers, [&](LAYERCONTEXT2 *lc, FEATURECONTEXT2 *fc,
                                                                           bool *more) -> ERRORCODE {
    if (mode == 1) {
      // The point of the feature's box nearest to the position.
      const POINT nearest{std::clamp(p.x, fc->iLowerLeftLonInPixels, fc->iUpperRightLonInPixels),
                          std::clamp(p.y, std::min(fc->iLowerLeftLatInPixels, fc->iUpperRightLatInPixels),
                                     std::max(fc->iLowerLeftLatInPixels, fc->iUpperRightLatInPixels))};
      POINT px{}, m{};
      ERRORCODE r = ch2_AbsolutePixels(ctx, &nearest, &px);
      if (r == CL_SUCCESS) r = ch2_PixelToMeter(ctx, &px, &m);
      if (r != CL_SUCCESS) return r;
      DOUBLE d = 0;
      r = ch2_LinearDistance(ctx, &m, &at, 1, &d);
      if (CL_IsError(r)) return r;
      ch2_AddNewNearest(sc, first, d, fc);
      *more = false;
      return CL_SUCCESS;
    }
    DOUBLE inside = -1.0;
    const ERRORCODE r = ch2_PointInsidePolygon(ctx, lc, fc, p, &inside);
    if (r != CL_SUCCESS) return r;
    if (inside == 0.0) ch2_AddNewNearest(sc, first, 0.0, fc);
    return CL_SUCCESS;
  });
}

ERRORCODE ch2_PointInsidePolygon(MAPCONTEXT2 *ctx, LAYERCONTEXT2 *lc, FEATURECONTEXT2 *fc, POINT p, DOUBLE *out) {
  if (out == nullptr) return CH2_ERR_SEARCH_NOT_STARTED;
  bool inside = false, known = false, outer = true, odd = false, havePrev = false;
  POINT prev{};
  // A finished part decides: the outer ring must hold the position, no hole may.
  auto closePart = [&]() {
    if (outer) {
      inside = odd;
      if (!odd) known = true;
    } else if (odd) {
      inside = false;
      known = true;
    }
    outer = false;
  };
  bool started = false;
  const ERRORCODE e = EachPiece(ctx, lc, fc, false, [&](const SINT *xy, SINT n, bool newPart) {
    if (newPart && started) {
      closePart();
      if (known) return false;
      odd = false;
      havePrev = false;
    }
    started = true;
    for (SINT i = 0; i < n; ++i) {
      const POINT v{xy[2 * i], xy[2 * i + 1]};
      if (havePrev) {
        const bool crosses = (prev.y < p.y && v.y >= p.y) || (v.y < p.y && prev.y >= p.y);
        if (crosses && p.x > prev.x + static_cast<DOUBLE>(p.y - prev.y) * (v.x - prev.x) / (v.y - prev.y)) odd = !odd;
      }
      prev = v;
      havePrev = true;
    }
    return true;
  });
  if (CL_IsError(e)) return e;
  if (started && !known) closePart();
  *out = inside ? 0.0 : -1.0;
  return CL_SUCCESS;
}

ERRORCODE ch2_FindPointByID(SINT chartId, const MAPDIRECTORY2 *dir, ULONG id, MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc) {
  if (fc == nullptr) return CH2_ERR_NO_MAP_DIRECTORY;
  return EachFeature(chartId, dir, nullptr, ctx, [&](MAPCONTEXT2 *m, FEATURECONTEXT2 *f) {
    ULONG have = 0;
    if (!UniqueId(m, f, &have) || have != id) return false;
    *fc = *f;
    return true;
  });
}

ERRORCODE ch2_FindPointByIDInArea(SINT chartId, SLONG west, SLONG south, SLONG east, SLONG north,
                                  const MAPDIRECTORY2 *dir, ULONG id, MAPCONTEXT2 *ctx, FEATURECONTEXT2 *fc) {
  if (fc == nullptr) return CH2_ERR_NO_MAP_DIRECTORY;
  const SLONG area[4] = {west, south, east, north};
  return EachFeature(chartId, dir, area, ctx, [&](MAPCONTEXT2 *m, FEATURECONTEXT2 *f) {
    ULONG have = 0;
    if (!UniqueId(m, f, &have) || have != id) return false;
    *fc = *f;
    return true;
  });
}

ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT chartId, SLONG west, SLONG south, SLONG east, SLONG north,
                                          const MAPDIRECTORY2 *dir, const ULONG *ids, SINT count,
                                          MULTIPLEIDS2 *result) {
  if (result == nullptr || (ids == nullptr && count > 0)) return CH2_ERR_NO_MAP_DIRECTORY;
  const SINT start = static_cast<SINT>(result->ulCount & 0xFFFF);
  // The count carries over between calls; no slot past the tenth is ever written.
  if (start >= CH2_NEAREST) return CH2_WARN_BUFFER_FULL;
  for (SINT i = start; i < CH2_NEAREST; ++i) {
    ClearContext(&result->sMapContext[i], chartId);
    result->sFeatureContext[i] = FEATURECONTEXT2{};
  }
  SINT filled = start;
  bool full = false;
  const SLONG area[4] = {west, south, east, north};
  auto ctx = std::make_unique<MAPCONTEXT2>();
  const ERRORCODE e = EachFeature(chartId, dir, area, ctx.get(), [&](MAPCONTEXT2 *m, FEATURECONTEXT2 *f) {
    ULONG have = 0;
    if (!UniqueId(m, f, &have)) return false;
    bool wanted = false;
    for (SINT k = 0; k < count && !wanted; ++k) wanted = ids[k] == have;
    if (!wanted) return false;
    if (filled >= CH2_NEAREST) {
      full = true;
      return true;
    }
    result->sMapContext[filled] = *m;
    result->sFeatureContext[filled] = *f;
    ++filled;
    return filled >= count + start;
  });
  // Partial finds count too: the slots filled are the ones the count covers.
  result->ulCount = static_cast<UINT32>(filled);
  if (full) return CH2_WARN_BUFFER_FULL;
  if (CL_IsError(e)) return e;
  return filled != 0 ? CL_SUCCESS : CH2_WARN_NO_UNIQUE_ID;
}
