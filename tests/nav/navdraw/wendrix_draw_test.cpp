// Recorded paths on the chart and radar: box rejection, colours and styles, start and end icons with the name,
// the move-copy dashes and direction arrow, going to a path (its joining index from the motor bounded), contour
// following and recording.
#include <cstring>
#include <ostream>
#include <vector>

#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw_fixture.h"
#include "kernel/memory.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "nav/wendrix/nav_wendrix_draw.h"

bool operator==(const POINT &a, const POINT &b) { return a.x == b.x && a.y == b.y; }
std::ostream &operator<<(std::ostream &os, const POINT &p) { return os << "(" << p.x << "," << p.y << ")"; }

namespace {

std::vector<std::vector<POINT>> s_polylines;

class WendrixDrawTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    NAV_u32InstallChartIcons();  // the dashes
    NAV_ALARM_vResetForTest();
    s_polylines.clear();
    NAV_DRAW_vSetPolyLineObserverForTest(
        [](const POINT *ppt, S32 n, const NAV_VIEW_INFO *, BOOLEAN) { s_polylines.emplace_back(ppt, ppt + n); });
  }
  void TearDown() override {
    NAV_DRAW_vSetPolyLineObserverForTest(nullptr);
    NavDrawTest::TearDown();
  }
  // A path through offsets from the centre (metres, a pixel each) with its box.
  static void makePath(WENDRIX *p, const char *pcName, const std::vector<POINT> &rel, U32 u32Style = 0,
                       U32 u32Colour = 5) {
    std::memset(p, 0, sizeof *p);
    std::memcpy(p->tHeader.sName, pcName, strnlen(pcName, sizeof p->tHeader.sName));
    p->tHeader.nCount = static_cast<U32>(rel.size());
    p->tHeader.u32Style = u32Style;
    p->tHeader.u32Color = u32Colour;
    p->tHeader.u32Visible = 1;
    POINT lo{INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < rel.size(); ++i) {
      const POINT pt{kCentre.x + rel[i].x, kCentre.y + rel[i].y};
      p->aTrackPoints[i] = pt;
      lo = {std::min(lo.x, pt.x), std::min(lo.y, pt.y)};
      hi = {std::max(hi.x, pt.x), std::max(hi.y, pt.y)};
    }
    p->tHeader.ptLowerLeft = lo;
    p->tHeader.ptUpperRight = hi;
  }
  // The icon as drawn centred on the pixel of a relative position.
  static POINT iconCorner(const ICON *pIcon, POINT rel) {
    return {400 + rel.x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 1,
            240 + rel.y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
  }
  // Every pixel of the icon's picture is where the bitmap has it.
  bool iconAt(const ICON *pIcon, POINT corner) {
    TestBitmap ref{800, 480, kSea};
    G_ICON_vPut(ref.p(), pIcon, &corner);
    bool bAny = false;
    for (S32 y = 0; y < 480; ++y) {
      for (S32 x = 0; x < 800; ++x) {
        if (ref.at(x, y) == kSea) continue;
        bAny = true;
        if (m_bitmap.at(x, y) != ref.at(x, y)) return false;
      }
    }
    return bAny;
  }
  size_t count(COLOR c, S32 x0, S32 y0, S32 w, S32 h) const {
    size_t n = 0;
    for (S32 y = y0; y < y0 + h; ++y) {
      for (S32 x = x0; x < x0 + w; ++x) n += m_bitmap.at(x, y) == c ? 1 : 0;
    }
    return n;
  }
  WENDRIX m_path{};
};

TEST_F(WendrixDrawTest, APathBeyondTheWindowBoxIsMarkedAndNotDrawn) {
  const S32 W = NAV_DRAW_s32WindowLimit(&m_nvi, FALSE);
  struct {
    POINT a, b;
    bool bShown;
  } cases[] = {
      {{W + 1, 0}, {W + 50, 10}, false},       // lower-left beyond W
      {{-W - 50, 0}, {-W - 1, 10}, false},     // upper-right below -W
      {{0, W + 1}, {10, W + 9}, false},
      {{0, -W - 9}, {10, -W - 1}, false},
      {{-200, -20}, {200, 20}, true},
      {{W - 10, 0}, {W + 400, 0}, true},  // reaches into the box
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y);
    clear();
    s_polylines.clear();
    makePath(&m_path, "BOX", {c.a, c.b});
    m_path.tHeader.u32DisplayedOnChart = c.bShown ? 0 : 1;
    T_NAV_vRenderWendrix(&m_path, &m_nvi, FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(m_path.tHeader.u32DisplayedOnChart, c.bShown ? 1u : 0u);
    EXPECT_EQ(s_polylines.size(), c.bShown ? 1u : 0u);
  }
}

TEST_F(WendrixDrawTest, OffsetArrowFollowsTheDirection) {
  struct {
    float fDirection;
    U32 u32Arrow;
  } cases[] = {{7.9f, 37}, {-7.0f, 35}, {200.0f, 72}, {-200.0f, 0}, {0.0f, 36}, {180.0f, 72}, {-180.0f, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fDirection);
    clear();
    putFloat("IPID", c.fDirection);
    T_NAV_vRenderMoveCopyWendrixOffsetArrow(&m_nvi, FALSE);
    const ICON *pArrow = NAV_WENDRIX_pOffsetArrow(c.u32Arrow);
    EXPECT_TRUE(iconAt(pArrow, iconCorner(pArrow, {0, 0})));
  }
  // Entries 0 and 72 are the same picture, 36 points north.
  EXPECT_EQ(NAV_WENDRIX_pOffsetArrow(0), NAV_WENDRIX_pOffsetArrow(72));
  EXPECT_EQ(NAV_WENDRIX_pOffsetArrow(36), &WendrixOffsetArrow_360);
  EXPECT_EQ(NAV_WENDRIX_pOffsetArrow(73), nullptr);
}

TEST_F(WendrixDrawTest, StartIconAndNameOnlyWhenTheStartIsOnScreen) {
  // Colour index 23 is beyond the autopilot's table: entry 0.
  makePath(&m_path, "TWELVECHARSX", {{-100, -50}, {100, -50}, {150, 60}}, 0, 23);
  T_NAV_vRenderWendrix(&m_path, &m_nvi, FALSE, TRUE, TRUE, FALSE);
  EXPECT_TRUE(iconAt(&wendrixStart_icon, iconCorner(&wendrixStart_icon, {-100, -50})));
  EXPECT_TRUE(iconAt(&wendrixEnd_icon, iconCorner(&wendrixEnd_icon, {150, 60})));
  EXPECT_EQ(m_bitmap.at(0 + 400, 240 - 50), COLOR_vGetVantrelColorDef(0));
  // The name right of the icon.
  const POINT corner = iconCorner(&wendrixStart_icon, {-100, -50});
  EXPECT_GT(count(gCOLOR_pcolColorTable[101], corner.x + static_cast<S32>(G_ICON_u32GetWidth(&wendrixStart_icon)) + 1,
                  corner.y - 10, 120, 30),
            0u);
  // The start far off the screen: no icon and no name, the rest of the path still drawn.
  clear();
  const S32 L = NAV_DRAW_s32ScreenLimit(&m_nvi, FALSE);
  makePath(&m_path, "OFFSTART", {{-L - 10, -50}, {100, -50}, {150, 60}}, 0, 5);
  T_NAV_vRenderWendrix(&m_path, &m_nvi, FALSE, TRUE, TRUE, FALSE);
  EXPECT_EQ(m_bitmap.at(400, 240 - 50), COLOR_vGetVantrelColorDef(5));
  EXPECT_TRUE(iconAt(&wendrixEnd_icon, iconCorner(&wendrixEnd_icon, {150, 60})));
  const std::vector<U32> withStart(m_bitmap.vWords);
  clear();
  T_NAV_vRenderWendrix(&m_path, &m_nvi, FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(m_bitmap.vWords, withStart) << "neither start icon nor name";
}

TEST_F(WendrixDrawTest, RecordingWithoutAFixStillDrawsThePath) {
  auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
  makePath(p, "REC", {{-100, 0}, {0, 0}}, 1, 17);
  NAV_TASK_STATE &s = NAV_state();
  s.tNavWndxData.pWendrix = p;
  s.tNavWndxData.eWndxType = WENDRIX_TYPE_RECORDING;
  // The frames tell the user nothing: the update raises the error once per loss of the fix.
  for (int i = 0; i < 30; ++i) T_NAV_VANTREL_vRenderRecordingWendrix(&m_nvi, FALSE);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
  ASSERT_EQ(s_polylines.size(), 30u);
  EXPECT_TRUE(iconAt(&wendrixStart_icon, iconCorner(&wendrixStart_icon, {-100, 0})));
  // With a fix: first the line from the last point to the boat, then the path.
  NAV_ALARM_vResetForTest();
  clear();
  s_polylines.clear();
  putS32("ILAT", kCentre.y + 100);
  putS32("ILON", kCentre.x + 50);
  T_NAV_VANTREL_vRenderRecordingWendrix(&m_nvi, FALSE);
  ASSERT_EQ(s_polylines.size(), 2u);
  EXPECT_EQ(s_polylines[0], (std::vector<POINT>{{0, 0}, {50, 100}}));
  EXPECT_EQ(m_bitmap.at(400 + 25, 240 + 50), COLOR_vGetVantrelColorDef(17));
  NAV_vDropHeldWendrix();
}

// The joining index comes from the motor: only an index below the count joins the path.
TEST_F(WendrixDrawTest, GoingToAPathJoinsOnlyAPointOfIt) {
  const U16 u16Join = putWaypointNear(0, 1, {0, -150}, "J", WP_STATUS_TEMPORARY);
  struct {
    bool bToStart;
    U32 u32Closest;
    std::vector<std::vector<POINT>> lines;  // after the path itself
  } cases[] = {
      {true, 0, {{{0, -150}, {-100, 0}}, {{-100, 0}}}},
      {true, 1, {{{0, -150}, {0, 50}}, {{-100, 0}, {0, 50}}}},
      {false, 1, {{{0, -150}, {0, 50}}, {{0, 50}, {100, 0}}}},
      {false, 2, {{{0, -150}, {100, 0}}, {{100, 0}}}},
      {true, 3, {}},
      {false, 0xFFFF, {}},
      {true, 400, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bToStart << " " << c.u32Closest);
    clear();
    s_polylines.clear();
    auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    makePath(p, "GOTO", {{-100, 0}, {0, 50}, {100, 0}}, 0, 3);
    NAV_TASK_STATE &s = NAV_state();
    s.tNavWndxData.pWendrix = p;
    s.tNavWndxData.eWndxType = WENDRIX_TYPE_REGULAR;
    s.tNavWndxData.u16wpt = u16Join;
    s.tNavWndxData.bToStart = c.bToStart ? TRUE : FALSE;
    s.tNavWndxData.u32ClosestTP = c.u32Closest;
    T_NAV_vRenderRouteToWendrix(&m_nvi, FALSE);
    ASSERT_EQ(s_polylines.size(), 1 + c.lines.size());
    EXPECT_EQ(s_polylines[0].size(), 3u);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(s_polylines[1 + i], c.lines[i]) << i;
    // The icons again over the joined part.
    EXPECT_TRUE(iconAt(&wendrixStart_icon, iconCorner(&wendrixStart_icon, {-100, 0})));
    EXPECT_TRUE(iconAt(&wendrixEnd_icon, iconCorner(&wendrixEnd_icon, {100, 0})));
    NAV_vDropHeldWendrix();
    s.tNavWndxData.u16wpt = 0xFFFF;
  }
}

TEST_F(WendrixDrawTest, ContourLineFromTheSegmentStartOnlyWithAValidBoat) {
  auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
  makePath(p, "CONTOUR WNDX", {{-100, 0}, {100, 0}}, 1, 19);
  NAV_TASK_STATE &s = NAV_state();
  s.tNavWndxData.pWendrix = p;
  s.tNavWndxData.eWndxType = WENDRIX_TYPE_FTC;
  s.tNavWndxData.u32ClosestTP = 1;
  s.tNavWndxData.ptBoatAtFTCSegStart = {kCentre.x, kCentre.y - 100};
  for (const bool bValid : {false, true}) {
    s_polylines.clear();
    s.tNavWndxData.bValidBoatPos = bValid ? TRUE : FALSE;
    T_NAV_VANTREL_vRenderFTCWendrix(&m_nvi, FALSE);
    ASSERT_EQ(s_polylines.size(), bValid ? 2u : 1u);
    if (bValid) {
      EXPECT_EQ(s_polylines[0], (std::vector<POINT>{{0, -100}, {100, 0}}));
    }
  }
  NAV_vDropHeldWendrix();
}

// Pictures: stored paths thin and wide with their icons and names, a copy under way with the source dashed and its
// arrow, going to a path, contour following and recording; on the chart and the radar scale.
TEST_F(WendrixDrawTest, Pictures) {
  struct Scene {
    const char *pcName;
    BOOLEAN bRadar;
  } scenes[] = {{"wendrix_chart", FALSE}, {"wendrix_radar", TRUE}};
  for (const Scene &scene : scenes) {
    SCOPED_TRACE(scene.pcName);
    clear();
    NAV_TASK_STATE &s = NAV_state();
    WENDRIX thin{}, wide{};
    makePath(&thin, "THIN", {{-350, 150}, {-250, 180}, {-150, 140}}, 0, 2);
    makePath(&wide, "WIDE", {{-350, 60}, {-250, 90}, {-150, 50}}, 1, 7);
    T_NAV_vRenderWendrix(&thin, &m_nvi, scene.bRadar, TRUE, TRUE, FALSE);
    T_NAV_vRenderWendrix(&wide, &m_nvi, scene.bRadar, TRUE, TRUE, FALSE);
    // A copy under way: the source dashed, the copy wide in its own colour, and the arrow at 45 degrees.
    WENDRIX source{};
    makePath(&source, "SRC", {{50, 150}, {150, 190}, {250, 150}}, 1, 9);
    makePath(&s.tMoveCopyWndx, "", {{90, 110}, {190, 150}, {290, 110}}, 1, 9);
    putFloat("IPID", 45.0f);
    T_NAV_vRenderWendrix(&source, &m_nvi, scene.bRadar, TRUE, TRUE, TRUE);
    T_NAV_vRenderWendrix(&s.tMoveCopyWndx, &m_nvi, scene.bRadar, TRUE, TRUE, FALSE);
    T_NAV_vRenderMoveCopyWendrixOffsetArrow(&m_nvi, scene.bRadar);
    s.tMoveCopyWndx.tHeader.nCount = 0;
    // Going to a path toward its start, joined at point 1.
    const U16 u16Join = putWaypointNear(0, 1, {-300, -60}, "J", WP_STATUS_TEMPORARY);
    auto *pGoto = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    makePath(pGoto, "GOTO", {{-350, -150}, {-250, -120}, {-150, -160}, {-60, -130}}, 0, 4);
    s.tNavWndxData = ST_NAV_WENDRIX_DATA{pGoto, TRUE, u16Join, 1, WENDRIX_TYPE_REGULAR, FALSE, {}};
    T_NAV_vRenderRouteToWendrix(&m_nvi, scene.bRadar);
    NAV_vDropHeldWendrix();
    // Contour following from the segment start.
    auto *pFtc = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    makePath(pFtc, "CONTOUR WNDX", {{50, -60}, {150, -40}, {250, -70}, {330, -50}}, 1, 19);
    s.tNavWndxData = ST_NAV_WENDRIX_DATA{pFtc, FALSE, 0xFFFF, 2, WENDRIX_TYPE_FTC, TRUE, {kCentre.x + 100, kCentre.y - 120}};
    T_NAV_VANTREL_vRenderFTCWendrix(&m_nvi, scene.bRadar);
    NAV_vDropHeldWendrix();
    // Recording with a fix: the line to the boat.
    auto *pRec = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    makePath(pRec, "", {{50, -200}, {150, -180}, {220, -210}}, 1, 17);
    s.tNavWndxData = ST_NAV_WENDRIX_DATA{pRec, FALSE, 0xFFFF, 0xFFFF, WENDRIX_TYPE_RECORDING, FALSE, {}};
    putS32("ILAT", kCentre.y - 170);
    putS32("ILON", kCentre.x + 300);
    T_NAV_VANTREL_vRenderRecordingWendrix(&m_nvi, scene.bRadar);
    NAV_vDropHeldWendrix();
    s.tNavWndxData.u16wpt = 0xFFFF;
    golden(scene.pcName);
  }
}

}  // namespace

namespace {

// The cursor's path label: the start icon, then the box of entry 100 one pixel wider than the name, the name on it.
TEST_F(WendrixDrawTest, CursorPathLabel) {
  WENDRIX &w = NAV_pWendrixTable()[4];
  makePath(&w, "LABELLEDPATH", {{-120, -40}, {60, 30}, {200, -10}}, 1, 6);
  putU32("ICIT", 4);
  for (const BOOLEAN bRadar : {FALSE, TRUE}) {
    clear();
    T_NAV_vRenderCurosrWendrix(&m_nvi, bRadar);
    const POINT corner = iconCorner(&wendrixStart_icon, {-120, -40});
    EXPECT_TRUE(iconAt(&wendrixStart_icon, corner));
    const S32 x = corner.x + static_cast<S32>(G_ICON_u32GetWidth(&wendrixStart_icon)) + 1;
    const S32 y = corner.y + static_cast<S32>(G_ICON_u32GetHeight(&wendrixStart_icon)) / 2 - 8;
    EXPECT_EQ(m_bitmap.at(x, y), gCOLOR_pcolColorTable[100]);
    EXPECT_EQ(m_bitmap.at(x, y + 18), gCOLOR_pcolColorTable[100]);
    EXPECT_NE(m_bitmap.at(x, y + 19), gCOLOR_pcolColorTable[100]);
    EXPECT_GT(count(gCOLOR_pcolColorTable[bRadar ? 35 : 101], x, y, 200, 19), 0u);
    golden(bRadar ? "wendrix_label_radar" : "wendrix_label_chart");
  }
  putU32("ICIT", 0xFFFF);
  clear();
  T_NAV_vRenderCurosrWendrix(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  w = WENDRIX{};
}

}  // namespace
