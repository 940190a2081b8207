// Contour following. A contour line is a chain of pixels of one colour-table entry; walks repaint what they pass
// (entry A or B, the tile's two reserved entries) so that the ring search never finds its way back.
#include "lakechart/contour/ftc_contour.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/dataset/lake_objects.h"
#include "lakechart/lake_services.h"

FTCHandle *VantrelCreateSelectionImage = nullptr;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTraceBounds = 200000;
constexpr S32 kClosedPixels = 9;
constexpr S32 kAhead = 4;

S32 s_nLastMode = 0;
FTCHandle *s_pWorking = nullptr;  // the handle whose marks freshly decoded tiles get back during a pick or trace

// The handles given out and not cleared: a caller's stale handle (its heap gone with the data set) is never used.
constexpr S32 kMaxHandles = 32;
FTCHandle *s_apLive[kMaxHandles] = {};

bool Register(FTCHandle *h) {
  for (FTCHandle *&p : s_apLive) {
    if (p == nullptr) {
      p = h;
      return true;
    }
  }
  LAKE_vLog("Lake chart: no room for another contour handle");
  return false;
}

FTCHandle *Live(const void *pHandle) {
  if (pHandle == nullptr) return nullptr;
  for (FTCHandle *p : s_apLive) {
    if (p == pHandle) return p;
  }
  return nullptr;
}

void FreeHandle(FTCHandle *h);

const S32 *const kRingX[] = {xoff1, xoff2, xoff3, xoff4, xoff5};
const S32 *const kRingY[] = {yoff1, yoff2, yoff3, yoff4, yoff5};

U32 Rgb(const U8 *e) { return static_cast<U32>(e[0]) | static_cast<U32>(e[1]) << 8 | static_cast<U32>(e[2]) << 16; }

// The first entry of the tile's colour table with the contour's colour; -1 none.
S32 ContourEntry(const ImageTile *t, U32 colour) {
  for (S32 k = 0; k < 256; ++k) {
    if (Rgb(t->palette + 4 * k) == (colour & 0xFFFFFF)) return k;
  }
  return -1;
}
U8 &Pixel(ImageTile *t, S32 x, S32 y) { return t->pPixels[static_cast<size_t>(y) * t->width + x]; }
bool Inside(const ImageTile *t, S32 x, S32 y) { return x >= 0 && y >= 0 && x < t->width && y < t->height; }
U8 Mark(const ImageTile *t, S32 which) { return static_cast<U8>(t->leastUsed[which]); }

DPOINT PixelWorld(const ImageTile *t, S32 x, S32 y) {
  return TilePointToWorldPoint2(x + 0.5, y + 0.5, &t->bounds, t->width, t->height);
}
CL_POINT WorldPixel(const ImageTile *t, DPOINT w) {
  return {static_cast<S32>(std::floor((w.x - t->bounds.minx) * t->width / (t->bounds.maxx - t->bounds.minx))),
          static_cast<S32>(std::floor((w.y - t->bounds.miny) * t->height / (t->bounds.maxy - t->bounds.miny)))};
}

ImageTile *Tile(S32 level, S32 cell) {
  S32 status = 0;
  return GetTRQImageTileFromScaleAndID(level, cell, s_pWorking, &status, TRUE);
}

// The cell dx columns east and dy rows north; -1 outside the level's grid.
S32 Neighbour(S32 level, S32 cell, S32 dx, S32 dy) {
  const S32 cols = GridDefs[level].nCol, rows = GridDefs[level].nRow;
  if (cols <= 0) return -1;
  const S32 c = cell % cols + dx, r = cell / cols + dy;
  if (c < 0 || r < 0 || c >= cols || r >= rows) return -1;
  return c + r * cols;
}

// The point (dx, dy) of (x, y) wraps into the neighbouring tile with that tile's own size.
S32 Side(S32 v, S32 size) { return v < 0 ? -1 : v >= size ? 1 : 0; }
S32 Wrap(S32 v, S32 side, S32 oldSize, S32 newSize) { return side < 0 ? newSize + v : side > 0 ? v - oldSize : v; }

void AddListPoint(FTCHandle *h, DPOINT w) {
  if (h->pList == nullptr || h->listCount >= h->listCapacity) return;
  h->pList[h->listCount++] = DPOINTtoCL_POINT(w);
}

struct Walker {
  FTCHandle *h;
  S32 level, cell, x, y;
  S32 which;  // 0 entry A, 1 entry B
  bool bTileChange;
  bool bPickBounds;
};

// Paints the current pixel and its eight neighbours of the contour, a neighbour across a border in its own tile.
void SetSurroundingPixels(const Walker &w) {
  ImageTile *t = Tile(w.level, w.cell);
  if (t == nullptr) return;
  const S32 e = ContourEntry(t, w.h->contourColour);
  Pixel(t, w.x, w.y) = Mark(t, w.which);
  const S32 width = t->width, height = t->height;
  for (S32 k = 0; k < 8; ++k) {
    const S32 nx = w.x + xoff1[k], ny = w.y + yoff1[k];
    if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
      ImageTile *cur = Tile(w.level, w.cell);
      if (cur != nullptr && Pixel(cur, nx, ny) == e) Pixel(cur, nx, ny) = Mark(cur, w.which);
      continue;
    }
    const S32 sx = Side(nx, width), sy = Side(ny, height);
    const S32 nc = Neighbour(w.level, w.cell, sx, sy);
    if (nc < 0) continue;
    ImageTile *n = Tile(w.level, nc);
    if (n == nullptr) continue;
    const S32 wx = Wrap(nx, sx, width, n->width), wy = Wrap(ny, sy, height, n->height);
    const S32 ne = ContourEntry(n, w.h->contourColour);
    if (Inside(n, wx, wy) && ne >= 0 && Pixel(n, wx, wy) == ne) Pixel(n, wx, wy) = Mark(n, w.which);
  }
}

bool GoToNextPoint(Walker *w, S32 cx, S32 cy) {
  ImageTile *t = Tile(w->level, w->cell);
  if (t == nullptr) return false;
  if (Inside(t, cx, cy)) {
    const S32 e = ContourEntry(t, w->h->contourColour);
    if (e < 0 || Pixel(t, cx, cy) != e) return false;
    w->x = cx;
    w->y = cy;
    return true;
  }
  if (!w->bTileChange) return false;
  if (w->bPickBounds) {
    const CL_POINT p = DPOINTtoCL_POINT(PixelWorld(t, cx, cy));
    if (!PointInBound(p.x, p.y, &QVImageBounds)) return false;
  }
  if (w->h->listCount + 2 > w->h->listCapacity) return false;
  const S32 sx = Side(cx, t->width), sy = Side(cy, t->height);
  const S32 nc = Neighbour(w->level, w->cell, sx, sy);
  if (nc < 0) return false;
  const DPOINT last = PixelWorld(t, w->x, w->y);
  const S32 oldW = t->width, oldH = t->height;
  ImageTile *n = Tile(w->level, nc);
  if (n == nullptr) return false;
  const S32 wx = Wrap(cx, sx, oldW, n->width), wy = Wrap(cy, sy, oldH, n->height);
  const S32 ne = ContourEntry(n, w->h->contourColour);
  if (!Inside(n, wx, wy) || ne < 0 || Pixel(n, wx, wy) != ne) return false;
  AddListPoint(w->h, last);
  AddListPoint(w->h, PixelWorld(n, wx, wy));
  w->cell = nc;
  w->x = wx;
  w->y = wy;
  return true;
}

bool s_bGap = false;

// The nearest contour pixel in rings 1 to 5 that GoToNextPoint accepts becomes the current one.
bool GetNextDepthPixel(Walker *w) {
  const S32 x = w->x, y = w->y;
  for (S32 ring = 0; ring < 5; ++ring) {
    for (S32 k = 0; k < 8 * (ring + 1); ++k) {
      if (GoToNextPoint(w, x + kRingX[ring][k], y + kRingY[ring][k])) return true;
    }
  }
  if (w->bTileChange) s_bGap = true;
  return false;
}

DPOINT WalkerWorld(const Walker &w) {
  ImageTile *t = Tile(w.level, w.cell);
  return t != nullptr ? PixelWorld(t, w.x, w.y) : DPOINT{0, 0};
}

struct DirectionResult {
  S32 steps;
  DPOINT end, quarter;
  bool bQuarter;
};

// Walks one direction from the picked pixel, recording its first steps; maxSteps 0: until the contour ends.
DirectionResult TraceDirection(FTCHandle *h, S32 which, S32 maxSteps, S32 quarterStep) {
  Walker w{h, h->level, h->cell, h->pixel.x, h->pixel.y, which, true, true};
  DirectionResult r{0, {0, 0}, {0, 0}, false};
  h->nFirst[which] = 0;
  for (;;) {
    SetSurroundingPixels(w);
    const DPOINT here = WalkerWorld(w);
    r.end = here;
    if (r.steps < FTC_FIRST_STEPS) {
      ImageTile *t = Tile(w.level, w.cell);
      const S32 e = t != nullptr ? ContourEntry(t, h->contourColour) : 0;
      h->first[which][r.steps] = {w.x, w.y, w.cell, static_cast<U8>(e)};
      h->nFirst[which] = r.steps + 1;
      h->seven[which] = here;
    }
    if (quarterStep > 0 && r.steps == quarterStep) {
      r.quarter = here;
      r.bQuarter = true;
    }
    if (maxSteps > 0 && r.steps >= maxSteps) break;
    if (!GetNextDepthPixel(&w)) break;
    ++r.steps;
  }
  return r;
}

// The pick's last part: azimuths, user and deeper sides.
void PickSides(FTCHandle *h) {
  const double scale = MAX_CONTOURTEXT_SCALE;
  for (S32 d = 0; d < 2; ++d) {
    h->azimuth[d] = GetAZMInDegrees(h->start, h->seven[d]);
    const double heading = getazmd(h->start, h->seven[d]);
    h->user[d] = DeltaAZ(heading, getazmd(h->start, h->picked)) >= 0 ? -1 : 1;
    DPOINT right, left;
    dnewpt(&right, h->seven[d], heading - kPi / 2, 2 * scale);
    dnewpt(&left, h->seven[d], heading + kPi / 2, 2 * scale);
    h->deeper[d] = GetDepthAtPoint(right.x, right.y) < GetDepthAtPoint(left.x, left.y) ? -1 : 1;
    // The pick's safety depth is 0: only a contour of depth 0 takes its deeper side as the user's.
    if (h->depth <= 0) h->user[d] = h->deeper[d];
  }
}

S32 Pick(FTCHandle *h, double workScale) {
  const double radius = 1 + workScale * h->pickReach;
  const MnMxL saved = QVImageBounds;
  const CL_POINT p = DPOINTtoCL_POINT(h->picked);
  ClEnumText *pEnum = nullptr;
  bool bFound = false;
  if (TRQBeginEnumObjectsText(p.x, p.y, radius, workScale, &pEnum) != 0) {
    char ac[64];
    if (TRQEnumNextObjectText(pEnum, ac, sizeof ac - 1) != 0 && pEnum->depthState == 1) {
      bFound = true;
      h->level = pEnum->depthLevel;
      h->cell = pEnum->depthCell;
      h->pixel = {pEnum->depthColumn, pEnum->depthRow};
      h->contourColour = pEnum->depthEntry & 0xFFFFFF;
      h->depth = pEnum->depthLo;
    }
    // Point texts after the depth are read out, never taken for it.
    while (TRQEnumNextObjectText(pEnum, ac, sizeof ac - 1) != 0) {
    }
  }
  TRQEndEnumObjectsText(pEnum);
  QVImageBounds = saved;
  if (!bFound) return 0;
  SetGridVals(h->level);
  // The walk may leave the picked tile by one tile each way.
  GetGridBounds(h->cell, &QVImageBounds);
  InflateMnMxL(&QVImageBounds, GridWidth);
  ImageTile *t = Tile(h->level, h->cell);
  if (t == nullptr || !Inside(t, h->pixel.x, h->pixel.y)) return 0;
  h->start = PixelWorld(t, h->pixel.x, h->pixel.y);
  h->listCount = 0;
  AddListPoint(h, h->start);
  const double scale = GridDefs[h->level].dMetersPerPixel;
  DirectionResult r1 = TraceDirection(h, 0, 0, 0);
  const S32 near = static_cast<S32>((std::fabs(r1.end.x - h->start.x) + std::fabs(r1.end.y - h->start.y)) / scale);
  const S32 full = r1.steps;
  h->closed = r1.steps >= 2 && near <= kClosedPixels ? 1 : 0;
  if (h->closed != 0) {
    // Half way round from fresh tiles, keeping the quarter point and where the halves meet.
    h->listCount = 0;
    ClearTileBuffer();
    // The start tile is decoded before the start joins the list: its stop mark would end the walk at once.
    Tile(h->level, h->cell);
    AddListPoint(h, h->start);
    r1 = TraceDirection(h, 0, full / 2, full / 4);
    h->closing = DPOINTtoCL_POINT(r1.end);
    h->hasClosing = 1;
    if (r1.bQuarter) AddListPoint(h, r1.quarter);
  }
  h->split = h->listCount;
  AddListPoint(h, h->start);
  const DirectionResult r2 = TraceDirection(h, 1, 0, h->closed != 0 ? full / 4 : 0);
  if (h->closed != 0) {
    if (r2.bQuarter) AddListPoint(h, r2.quarter);
    AddListPoint(h, CL_POINTtoDPOINT(h->pList[0]));
  }
  PickSides(h);
  h->busy = 0;
  h->mode = FTC_SELECTION;
  return 1;
}

S32 Trace(FTCHandle *h) {
  SetGridVals(h->level);
  const double scale = GridDefs[h->level].dMetersPerPixel;
  const CL_POINT s = DPOINTtoCL_POINT(h->start);
  const S32 b = static_cast<S32>(kTraceBounds);
  QVImageBounds = {s.x - b, s.y - b, s.x + b, s.y + b};
  FtcTrack &tr = h->track;
  if (tr.pTraced == nullptr || tr.nMaxTrackPoints <= 0) return 0;
  tr.nTraced = 0;
  tr.pTraced[tr.nTraced++] = h->start;
  const S32 which = h->direction == 2 ? 1 : 0;
  const S32 q = static_cast<S32>((h->spacing / scale) / 3);
  Walker w{h, h->level, h->cell, h->pixel.x, h->pixel.y, 0, true, false};
  // The first steps of the chosen direction are replayed, so the trace leaves the start that way.
  S32 since = 0;
  for (S32 k = 0; k < h->nFirst[which]; ++k) {
    const FtcStep &st = h->first[which][k];
    if (st.cell != w.cell) {
      AddListPoint(h, WalkerWorld(w));
      w.cell = st.cell;
      w.x = st.x;
      w.y = st.y;
      AddListPoint(h, WalkerWorld(w));
    }
    w.x = st.x;
    w.y = st.y;
    SetSurroundingPixels(w);
    ++since;
  }
  double sum = 0;
  const double limit = tr.nMaxTrackPoints * h->spacing;
  while (GetNextDepthPixel(&w)) {
    SetSurroundingPixels(w);
    if (++since <= q) continue;
    const DPOINT here = WalkerWorld(w);
    const double d = distpd(tr.pTraced[tr.nTraced - 1], here);
    if (d < h->spacing) continue;
    tr.pTraced[tr.nTraced++] = here;
    sum += d;
    since = 0;
    if (tr.nTraced >= tr.nMaxTrackPoints || (limit > 1 && sum >= limit)) break;
  }
  AddListPoint(h, WalkerWorld(w));
  if (tr.nTraced > 2) {
    h->trackEnd = tr.pTraced[tr.nTraced - 1];
    h->beforeEnd = tr.pTraced[tr.nTraced - 2];
    h->closed = distpd(h->trackEnd, h->start) <= 2 * h->spacing ? 1 : 0;
  } else {
    h->closed = 0;
  }
  h->mode = FTC_HIGHLIGHT;
  return 1;
}

// Modes 5 to 8: the contour pixel at the new start, its two first-step ways, and the direction to go.
S32 Restart(FTCHandle *h) {
  SetGridVals(h->level);
  if (h->mode == FTC_REVERSE) h->track.dOffset = -h->track.dOffset;
  const S32 cell = GridCellID(DPOINTtoCL_POINT(h->start));
  if (cell < 0) return 0;
  const CL_POINT s = DPOINTtoCL_POINT(h->start);
  const S32 b = static_cast<S32>(kTraceBounds);
  QVImageBounds = {s.x - b, s.y - b, s.x + b, s.y + b};
  ImageTile *t = Tile(h->level, cell);
  if (t == nullptr) return 0;
  const S32 e = ContourEntry(t, h->contourColour);
  const CL_POINT p = WorldPixel(t, h->start);
  bool bFound = false;
  if (e >= 0 && Inside(t, p.x, p.y) && Pixel(t, p.x, p.y) == e) {
    h->pixel = p;
    bFound = true;
  }
  for (S32 ring = 0; ring < 5 && !bFound && e >= 0; ++ring) {
    for (S32 k = 0; k < 8 * (ring + 1) && !bFound; ++k) {
      const S32 x = p.x + kRingX[ring][k], y = p.y + kRingY[ring][k];
      if (Inside(t, x, y) && Pixel(t, x, y) == e) {
        h->pixel = {x, y};
        bFound = true;
      }
    }
  }
  if (!bFound) return 0;
  h->cell = cell;
  h->start = PixelWorld(t, h->pixel.x, h->pixel.y);
  h->listCount = 0;
  TraceDirection(h, 0, FTC_FIRST_STEPS, 0);
  TraceDirection(h, 1, FTC_FIRST_STEPS, 0);
  h->listCount = 0;
  const double d1 = distpd(h->seven[0], h->beforeEnd), d2 = distpd(h->seven[1], h->beforeEnd);
  const bool bAway = h->mode == FTC_EXTEND || h->mode == FTC_CONTINUE_REVERSED;
  h->direction = bAway ? (d1 < d2 ? 2 : 1) : (d1 > d2 ? 2 : 1);
  h->mode = FTC_TRACE;
  ClearTileBuffer();
  s_nLastMode = FTC_TRACE;
  AddListPoint(h, h->start);
  return Trace(h);
}

void FreeTrackBuffers(FTCHandle *h) {
  for (void *p : {static_cast<void *>(h->track.pTraced), static_cast<void *>(h->track.pOffset),
                  static_cast<void *>(h->pTrackPoints), static_cast<void *>(h->pDepths),
                  static_cast<void *>(h->pDepthOut)}) {
    if (p != nullptr) cl_free(p);
  }
  h->track.pTraced = h->track.pOffset = nullptr;
  h->track.nTraced = h->track.nOffset = 0;
  h->pTrackPoints = h->pDepths = h->pDepthOut = nullptr;
  h->trackCount = 0;
}

DPOINT *NewTraced(FTCHandle *h) {
  if (h->track.nMaxTrackPoints <= 0) return nullptr;
  h->track.pTraced = static_cast<DPOINT *>(cl_malloc(static_cast<U32>(h->track.nMaxTrackPoints) * sizeof(DPOINT)));
  h->track.nTraced = 0;
  return h->track.pTraced;
}

// Runs the handle's command at the work level with the lake-level offset out of the way.
S32 RunCommand(FTCHandle *h) {
  const S32 level = FtcLevelNearest(0.5);
  if (level < 0) return 0;
  const S32 savedOffset = DepthOffset;
  const MnMxL savedBounds = QVImageBounds;
  DepthOffset = 0;
  // Tiles buffered by an earlier pick or trace carry its repainted pixels: every walk starts from fresh ones.
  ClearTileBuffer();
  s_nLastMode = h->mode;
  s_pWorking = h;
  s_bGap = false;
  const S32 n = ProcessVantrelCommand(h, GridDefs[level].dMetersPerPixel);
  s_pWorking = nullptr;
  DepthOffset = savedOffset;
  QVImageBounds = savedBounds;
  return n;
}

// The offset, de-looped, smoothed and resampled track in millionths of a degree, and its depths when asked.
bool FinishTrack(FTCHandle *h, bool bDepths) {
  FtcTrack &tr = h->track;
  if (OffsetTrackPoints(&tr) == 0) return false;
  const S32 n = ReSampleToOriginalSpacing(tr.nOffset, &tr.pOffset, tr.nMaxTrackPoints);
  if (n < 0) return false;
  tr.nOffset = n;
  if (n == 0) return true;
  h->pTrackPoints = static_cast<S32 *>(cl_malloc(static_cast<U32>(2 * n) * sizeof(S32)));
  if (h->pTrackPoints == nullptr) return false;
  if (bDepths) {
    h->pDepths = static_cast<S32 *>(cl_malloc(static_cast<U32>(n) * sizeof(S32)));
    if (h->pDepths == nullptr) return false;
    const S32 saved = DepthOffset;
    DepthOffset = 0;
    for (S32 k = 0; k < n; ++k) h->pDepths[k] = static_cast<S32>(GetDepthAtPoint(tr.pOffset[k].x, tr.pOffset[k].y) * 10);
    DepthOffset = saved;
  }
  for (S32 k = 0; k < n; ++k) {
    DPOINT pt = tr.pOffset[k];
    ConvertUTMtoLatLon(&pt, UTMZone, s_lUTMZoneHemisphere);
    h->pTrackPoints[2 * k] = static_cast<S32>(pt.x * 1000000);
    h->pTrackPoints[2 * k + 1] = static_cast<S32>(pt.y * 1000000);
  }
  h->trackCount = n;
  return true;
}

bool Valid(S32 i) { return i >= 0 && i < NumGrids && i < MAX_GRID_DEFS && GridDefsValid[i] != 0; }

}  // namespace

S32 FtcLevelNearest(double m) {
  const S32 n = NumGrids < MAX_GRID_DEFS ? NumGrids : MAX_GRID_DEFS;
  if (UTMZone == 0 || n <= 0) return -1;
  bool bAny = false;
  for (S32 i = 0; i < n; ++i) bAny = bAny || Valid(i);
  const auto ok = [&](S32 i) { return bAny ? Valid(i) : i >= 1 || n == 1; };
  S32 previous = -1, last = -1;
  for (S32 i = 0; i < n; ++i) {
    if (!ok(i)) continue;
    last = i;
    if (GridDefs[i].dMetersPerPixel <= m) {
      if (previous >= 0 && GridDefs[previous].dMetersPerPixel - m < m - GridDefs[i].dMetersPerPixel) return previous;
      return i;
    }
    previous = i;
  }
  return last;
}

S32 ProcessVantrelCommand(FTCHandle *h, double workScale) {
  if (h == nullptr) return 0;
  if (h->mode != s_nLastMode) {
    // Buffered tiles carry the marks of the old mode.
    ClearTileBuffer();
    s_nLastMode = h->mode;
  }
  switch (h->mode) {
    case FTC_PICK:
      return Pick(h, workScale);
    case FTC_TRACE:
      return Trace(h);
    case FTC_EXTEND:
    case FTC_REVERSE:
    case FTC_CONTINUE:
    case FTC_CONTINUE_REVERSED:
      return Restart(h);
    default:
      return 0;
  }
}

void *TRQVantrelInit(double easting, double northing, double viewScale, S32 maxTrackPoints, double spacing,
                     char *pcDepthText, S32 *pnDepth, S32 *pnAzimuths, S32 *pnDeeper, S32 *pnUser) {
  if (UTMZone == 0) return nullptr;
  auto *h = static_cast<FTCHandle *>(cl_malloc(sizeof(FTCHandle)));
  if (h == nullptr) return nullptr;
  std::memset(static_cast<void *>(h), 0, sizeof *h);
  h->pList = static_cast<CL_POINT *>(cl_malloc(FTC_LIST_CAPACITY * sizeof(CL_POINT)));
  if (h->pList == nullptr || !Register(h)) {
    if (h->pList != nullptr) cl_free(h->pList);
    cl_free(h);
    return nullptr;
  }
  h->listCapacity = FTC_LIST_CAPACITY;
  h->mode = FTC_PICK;
  h->busy = 1;
  h->picked = {easting, northing};
  h->start = h->picked;
  h->pickReach = static_cast<S32>(2 * viewScale);
  h->track.nMaxTrackPoints = maxTrackPoints > 0 ? maxTrackPoints : 0;
  h->spacing = spacing;
  h->workLevel = FtcLevelNearest(0.5);
  if (RunCommand(h) == 0 || h->busy != 0 || h->depth + DepthOffset < 0) {
    TRQVantrelClear(h);
    return nullptr;
  }
  if (isMetricEncoded) {
    char ac[16];
    QuarterMetresText(h->depth + DepthOffset, ac, sizeof ac);
    std::snprintf(h->depthText, sizeof h->depthText, "%s m", ac);
  } else {
    std::snprintf(h->depthText, sizeof h->depthText, "%d feet", h->depth + DepthOffset);
  }
  if (pcDepthText != nullptr) std::memcpy(pcDepthText, h->depthText, sizeof h->depthText);
  if (pnDepth != nullptr) *pnDepth = h->depth;
  for (S32 d = 0; d < 2; ++d) {
    if (pnAzimuths != nullptr) pnAzimuths[d] = h->azimuth[d];
    if (pnDeeper != nullptr) pnDeeper[d] = h->deeper[d];
    if (pnUser != nullptr) pnUser[d] = h->user[d];
  }
  return h;
}

FTCHandle *CloneVantrel(const FTCHandle *p) {
  if (p == nullptr) return nullptr;
  auto *h = static_cast<FTCHandle *>(cl_malloc(sizeof(FTCHandle)));
  if (h == nullptr) return nullptr;
  std::memcpy(static_cast<void *>(h), p, sizeof *h);
  h->pList = static_cast<CL_POINT *>(cl_malloc(FTC_LIST_CAPACITY * sizeof(CL_POINT)));
  h->listCount = 0;
  h->listCapacity = FTC_LIST_CAPACITY;
  h->track.pTraced = h->track.pOffset = nullptr;
  h->track.nTraced = h->track.nOffset = 0;
  h->pTrackPoints = h->pDepths = h->pDepthOut = nullptr;
  h->trackCount = 0;
  if (h->pList == nullptr || !Register(h)) {
    if (h->pList != nullptr) cl_free(h->pList);
    cl_free(h);
    return nullptr;
  }
  return h;
}

void *TRQVantrelRequestTrack(void *pHandle, S32 nKind, double dLongitude, const FtcRequest *pRequest) {
  const FTCHandle *h = Live(pHandle);
  if (h == nullptr || nKind < 1 || nKind > 7) return nullptr;
  VantrelCreateSelectionImage = nullptr;
  const bool bTraced = h->track.pTraced != nullptr && h->track.nTraced > 0;
  if (nKind >= 5 && !bTraced) return nullptr;
  FTCHandle *n = CloneVantrel(h);
  if (n == nullptr) return nullptr;
  if (pRequest != nullptr && nKind != 3 && nKind != 4) {
    n->track.dOffset = pRequest->offset;
    n->track.nLoopWindow = pRequest->loopWindow;
    n->track.nSmoothing = pRequest->smoothing;
  }
  bool ok = true;
  if (nKind == 5) {
    ok = NewTraced(n) != nullptr;
    if (ok) {
      std::memcpy(n->pList, h->pList, static_cast<size_t>(h->listCount) * sizeof(CL_POINT));
      n->listCount = h->listCount;
      const S32 count = h->track.nTraced < n->track.nMaxTrackPoints ? h->track.nTraced : n->track.nMaxTrackPoints;
      std::memcpy(n->track.pTraced, h->track.pTraced, static_cast<size_t>(count) * sizeof(DPOINT));
      n->track.nTraced = count;
    }
  } else {
    ok = NewTraced(n) != nullptr;
    if (ok && (nKind == 1 || nKind == 2)) {
      n->mode = FTC_TRACE;
      n->direction = nKind;
      AddListPoint(n, n->start);
    } else if (ok && (nKind == 3 || nKind == 4)) {
      n->mode = nKind == 3 ? FTC_EXTEND : FTC_REVERSE;
      n->start = h->trackEnd;
      n->beforeEnd = h->beforeEnd;
    } else if (ok) {
      DPOINT at{dLongitude, pRequest != nullptr ? pRequest->latitude : 0};
      char acZone[8];
      ConvertLatLontoUTM(&at, UTMZone, acZone, s_lUTMZoneHemisphere);
      const DPOINT *pt = h->track.pTraced;
      S32 best = 0;
      for (S32 k = 1; k < h->track.nTraced; ++k) {
        if (distpd(pt[k], at) < distpd(pt[best], at)) best = k;
      }
      // The point before becomes a point a few pixels ahead along the old track.
      const double scale = n->level >= 0 && n->level < MAX_GRID_DEFS ? GridDefs[n->level].dMetersPerPixel : 0.5;
      const double az = best + 1 < h->track.nTraced ? getazmd(pt[best], pt[best + 1])
                        : best > 0                 ? getazmd(pt[best - 1], pt[best])
                                                   : 0;
      n->start = pt[best];
      dnewpt(&n->beforeEnd, pt[best], az, kAhead * scale);
      n->mode = nKind == 6 ? FTC_CONTINUE : FTC_CONTINUE_REVERSED;
    }
    if (ok) ok = RunCommand(n) != 0;
  }
  if (ok) ok = FinishTrack(n, pRequest == nullptr || pRequest->wantDepths != 0);
  if (!ok) {
    TRQVantrelClear(n);
    return nullptr;
  }
  return n;
}

S32 TRQVantrelEnableSelectionImage(void *pHandle, const U8 *pColours, S32 width, S32 dashed) {
  FTCHandle *h = Live(pHandle);
  if (h == nullptr) return 0;
  h->mode = FTC_SELECTION;
  if (pColours != nullptr) {
    std::memcpy(h->colourA, pColours, 4);
    std::memcpy(h->colourB, pColours + 4, 4);
  }
  h->markWidth = width;
  h->dashed = dashed;
  VantrelCreateSelectionImage = h;
  return 1;
}

void TRQVantrelEnableSelectedContourHighlight(void *pHandle, U32 u32Colour, S32 width) {
  FTCHandle *h = Live(pHandle);
  VantrelCreateSelectionImage = h;
  if (h == nullptr) return;
  h->mode = FTC_HIGHLIGHT;
  for (S32 k = 0; k < 4; ++k) h->colourA[k] = static_cast<U8>(u32Colour >> (8 * k));
  h->markWidth = width;
  h->highlight = 1;
}

const S32 *GetFTCTrack(void *pHandle, S32 *pnCount) {
  const FTCHandle *h = Live(pHandle);
  if (pnCount != nullptr) *pnCount = h != nullptr ? h->trackCount : 0;
  return h != nullptr ? h->pTrackPoints : nullptr;
}

const S32 *GetFTCTrackDepths(void *pHandle, S32 *pnCount) {
  FTCHandle *h = Live(pHandle);
  if (pnCount != nullptr) *pnCount = 0;
  if (h == nullptr || h->pDepths == nullptr || h->trackCount <= 0) return nullptr;
  if (h->pDepthOut == nullptr) {
    h->pDepthOut = static_cast<S32 *>(cl_malloc(static_cast<U32>(h->trackCount) * sizeof(S32)));
    if (h->pDepthOut == nullptr) return nullptr;
  }
  for (S32 k = 0; k < h->trackCount; ++k) {
    const S32 v = h->pDepths[k] + 10 * DepthOffset;
    h->pDepthOut[k] = v < 0 ? 0 : v;
  }
  if (pnCount != nullptr) *pnCount = h->trackCount;
  return h->pDepthOut;
}

void TRQVantrelClear(void *pHandle) {
  FTCHandle *h = Live(pHandle);
  if (h != nullptr) FreeHandle(h);
}

void ReleaseVantrelHandles(void) {
  for (FTCHandle *p : s_apLive) {
    if (p != nullptr) FreeHandle(p);
  }
}

namespace {
void FreeHandle(FTCHandle *h) {
  for (FTCHandle *&p : s_apLive) {
    if (p == h) p = nullptr;
  }
  if (VantrelCreateSelectionImage == h) VantrelCreateSelectionImage = nullptr;
  if (s_pWorking == h) s_pWorking = nullptr;
  FreeTrackBuffers(h);
  if (h->pList != nullptr) cl_free(h->pList);
  cl_free(h);
}
}  // namespace

S32 IsFTCTrackContinuous(const void *pHandle) {
  const FTCHandle *h = Live(pHandle);
  return h != nullptr ? h->closed : 0;
}

BOOLEAN IsFTCCompatible(void) { return UTMZone != 0 && isFTCChip ? TRUE : FALSE; }

BOOLEAN IsMappelinMetric(void) { return UTMZone != 0 && isMetricEncoded ? TRUE : FALSE; }

void ClearVantrelTileBuffer(void) {
  ClearTileBuffer();
  s_nLastMode = 0;
}

double GetDepthAtPoint(double easting, double northing) {
  const S32 level = FtcLevelNearest(1.0);
  if (level < 0) return 0;
  const double scale = GridDefs[level].dMetersPerPixel;
  const MnMxL saved = QVImageBounds;
  ClEnumText *pEnum = nullptr;
  double depth = 0;
  const CL_POINT p = DPOINTtoCL_POINT({easting, northing});
  if (TRQBeginEnumObjectsText(p.x, p.y, scale, scale, &pEnum) != 0) {
    char ac[64];
    // Only the first text can be the depth; the numbers are the data set's, without the offset.
    if (TRQEnumNextObjectText(pEnum, ac, sizeof ac - 1) != 0) {
      if (pEnum->depthState == 1) depth = pEnum->depthLo;
      else if (pEnum->depthState == 2) depth = (pEnum->depthLo + pEnum->depthHi) / 2.0;
    }
  }
  TRQEndEnumObjectsText(pEnum);
  QVImageBounds = saved;
  return depth;
}

void FixTopAndRightEdge(ImageTile *t, U8 ce, U8 entryA) {
  const S32 level = t->level;
  for (S32 side = 0; side < 2; ++side) {
    const S32 nc = Neighbour(level, t->cellId, side == 1 ? 1 : 0, side == 0 ? 1 : 0);
    if (nc < 0) continue;
    S32 status = 0;
    ImageTile *n = GetTRQImageTileFromScaleAndID(level, nc, nullptr, &status, FALSE);
    if (n == nullptr) continue;
    const S32 count = side == 0 ? t->width : t->height;
    const S32 ne = ContourEntry(n, Rgb(t->palette + 4 * ce));
    for (S32 k = 1; k + 1 < count && ne >= 0; ++k) {
      // Top row against the bottom row above; right column against the left column of the right-hand tile.
      const S32 x = side == 0 ? k : t->width - 1, y = side == 0 ? t->height - 1 : k;
      const S32 px = side == 0 ? x - 1 : x, py = side == 0 ? y : y - 1;
      const S32 qx = side == 0 ? x + 1 : x, qy = side == 0 ? y : y + 1;
      const S32 ox = side == 0 ? k : 0, oy = side == 0 ? 0 : k;
      if (Pixel(t, x, y) == ce && Pixel(t, px, py) == ce && Pixel(t, qx, qy) == ce && Inside(n, ox, oy) &&
          Pixel(n, ox, oy) == ne) {
        Pixel(t, x, y) = entryA;
      }
    }
    cl_free(n);
  }
  SetGridVals(level);
}

void ProcessVantrelCrossingPoints(ImageTile *t, void *pContour) {
  auto *h = static_cast<FTCHandle *>(pContour);
  if (h == nullptr || t == nullptr) return;
  if (h->mode == FTC_HIGHLIGHT && h->highlight == 0) return;
  std::memcpy(t->palette + 4 * t->leastUsed[0], h->colourA, 4);
  std::memcpy(t->palette + 4 * t->leastUsed[1], h->colourB, 4);
  const S32 ce = ContourEntry(t, h->contourColour);
  if (ce < 0) return;
  const U8 a = Mark(t, 0), b = Mark(t, 1);
  if (h->mode == FTC_PICK || h->mode == FTC_TRACE) FixTopAndRightEdge(t, static_cast<U8>(ce), a);
  S32 width = h->mode == FTC_TRACE ? 0 : h->markWidth;
  const size_t n = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
  U8 *pCopy = width != 0 ? static_cast<U8 *>(cl_malloc(static_cast<U32>(n))) : nullptr;
  if (pCopy == nullptr) width = 0;
  else std::memcpy(pCopy, t->pPixels, n);
  const auto at = [&](CL_POINT w) { return WorldPixel(t, CL_POINTtoDPOINT(w)); };
  // Stops: the ends of the list (and a selection's closing point) end every walk that reaches them. Not while the
  // pick walks: its start, kept in whole metres, may fall into the neighbouring tile, whose dot would then cover
  // the pixels the second direction starts on.
  if (h->listCount > 0 && h->mode != FTC_PICK) {
    for (const CL_POINT &w : {h->pList[0], h->pList[h->listCount - 1]}) {
      const CL_POINT p = at(w);
      if (Inside(t, p.x, p.y)) SetWidePoint(t->pPixels, p.x, p.y, a, 5, t);
    }
    const CL_POINT c = at(h->closing);
    if (h->mode == FTC_SELECTION && h->hasClosing != 0 && Inside(t, c.x, c.y)) SetWidePoint(t->pPixels, c.x, c.y, a, 3, t);
  }
  const CL_POINT split = h->split < h->listCount ? at(h->pList[h->split]) : CL_POINT{-1, -1};
  S32 counter = 0;
  for (S32 pass = h->mode == FTC_SELECTION ? 2 : 1; pass > 0; --pass) {
    for (S32 i = 0; i + 1 < h->listCount; ++i) {
      CL_POINT p = at(h->pList[i]);
      if (!Inside(t, p.x, p.y)) continue;
      const bool bB = h->mode == FTC_SELECTION && i >= h->split;
      const U8 entry = bB ? b : a;
      while (Pixel(t, p.x, p.y) == ce) {
        Pixel(t, p.x, p.y) = entry;
        if (pCopy != nullptr) {
          pCopy[static_cast<size_t>(p.y) * t->width + p.x] = entry;
          const bool bDot = !(bB && h->dashed != 0) || (counter & 8) != 0;
          if (bB) ++counter;
          if (bDot) SetWidePoint(pCopy, p.x, p.y, entry, width, t);
        }
        if (h->mode == FTC_SELECTION && p.x == split.x && p.y == split.y) break;
        bool bNext = false;
        for (S32 ring = 0; ring < 5 && !bNext; ++ring) {
          for (S32 k = 0; k < 8 * (ring + 1) && !bNext; ++k) {
            const S32 x = p.x + kRingX[ring][k], y = p.y + kRingY[ring][k];
            if (Inside(t, x, y) && Pixel(t, x, y) == ce) {
              p = {x, y};
              bNext = true;
            }
          }
        }
        if (!bNext) break;
      }
    }
  }
  if (pCopy != nullptr) {
    std::memcpy(t->pPixels, pCopy, n);
    cl_free(pCopy);
  }
}
