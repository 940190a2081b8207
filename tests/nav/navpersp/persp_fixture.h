// The navigation drawing fixture over a highway view: the boat at the reference point, the view's scale and
// heading chosen per test, the 3-D view stack empty.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "../navdraw/draw_fixture.h"
#include "chart/chart3d/chart3d_core.h"
#include "chart/persp/chart_perspective.h"
#include "nav/persp/nav_persp.h"
#include "nav/track.h"
#include "nav/u_nav.h"

// Colours of their own for the names of waypoints of status 1 (and 3) and 2, while it lives.
class WaypointColours {
 public:
  WaypointColours(COLOR normal, COLOR temporary) : m_saved{gCOLOR_pcolColorTable[98], gCOLOR_pcolColorTable[99]} {
    gCOLOR_pcolColorTable[98] = normal;
    gCOLOR_pcolColorTable[99] = temporary;
  }
  ~WaypointColours() {
    gCOLOR_pcolColorTable[98] = m_saved[0];
    gCOLOR_pcolColorTable[99] = m_saved[1];
  }

 private:
  COLOR m_saved[2];
};

class PerspTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    T_CHART_3D_vResetViewStack();
    highway(18, 0.0f);
  }
  void TearDown() override {
    T_CHART_3D_vResetViewStack();
    NavDrawTest::TearDown();
  }
  // The highway view at a scale, looking along a heading (the boat heads the same way).
  void highway(S32 nScale, float fHeading) {
    m_nvi.nChartScale = nScale;
    m_nvi.fHeading = fHeading;
    m_nvi.fBoatHeading = fHeading;
    gr_ResetRotationContext(&m_nvi.RotContext);
    gr_SetRotationAngle(&m_nvi.RotContext, fHeading);
    T_CHART_vCalculateHighwayParameters(&m_nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
    m_nvi.nHorizonMM = 4 * m_nvi.nEyeOffsetMM;
  }
  // A ground point at an offset (metres east and north) from the reference point.
  static POINT at(S32 x, S32 y) { return {kCentre.x + x, kCentre.y + y}; }
  // Where a point relative to the reference point lands on the screen.
  POINT pixel(POINT rel, S32 nAltitude = 0) const {
    U_NAV_vConvertMMToHighwayViewPixel(&rel, nAltitude, &m_nvi.RotContext, &m_nvi.CenterOffset, m_nvi.nPixelsPerMMM,
                                       m_nvi.nEyeOffsetMM);
    return rel;
  }
  // The painted pixels' bounding box: left, bottom, right, top (all -1 when nothing is painted).
  std::array<S32, 4> box() const {
    std::array<S32, 4> b{-1, -1, -1, -1};
    for (S32 y = 0; y < 480; ++y) {
      for (S32 x = 0; x < 800; ++x) {
        if (m_bitmap.at(x, y) == kSea) continue;
        if (b[0] < 0) b = {x, y, x, y};
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
      }
    }
    return b;
  }
  // Whether a pixel within d of p has colour c.
  bool colourNear(POINT p, COLOR c, S32 d = 1) const {
    for (S32 y = p.y - d; y <= p.y + d; ++y) {
      for (S32 x = p.x - d; x <= p.x + d; ++x) {
        if (x >= 0 && x < 800 && y >= 0 && y < 480 && m_bitmap.at(x, y) == c) return true;
      }
    }
    return false;
  }
  size_t count(COLOR c) const { return m_bitmap.points(c).size(); }
  // The columns holding colour c, left to right.
  std::vector<S32> columns(COLOR c) const {
    std::vector<S32> a;
    for (S32 x = 0; x < 800; ++x) {
      for (S32 y = 0; y < 480; ++y) {
        if (m_bitmap.at(x, y) != c) continue;
        a.push_back(x);
        break;
      }
    }
    return a;
  }
  // Whether any pixel within d of p is not the sea.
  bool paintedNear(POINT p, S32 d = 1) const {
    for (S32 y = p.y - d; y <= p.y + d; ++y) {
      for (S32 x = p.x - d; x <= p.x + d; ++x) {
        if (x >= 0 && x < 800 && y >= 0 && y < 480 && m_bitmap.at(x, y) != kSea) return true;
      }
    }
    return false;
  }
  static std::unique_ptr<TRACK> track() {
    auto p = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&p->sHeader);
    return p;
  }
  static COLOR chart(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }
};
