#include "n2k/n2k_views.h"

#include <cstdio>
#include <cstring>

#include "draw/color.h"
#include "draw/icon_data.h"
#include "n2k/n2k_data.h"
#include "n2k/readout_slots.h"

UNIT_TYPE CMarunNMEA2KDataView::localUnit[DI_MAX] = {};

namespace {

constexpr FONT_JUSTFIED R = RIGHT_JUSTFIED, C = CENTER_JUSTFIED, L = LEFT_JUSTFIED;

constexpr tGAUGE_TEXT text(U32 tf, U32 tx, U32 ty, FONT_JUSTFIED tj, U32 uf, U32 ux, U32 uy, FONT_JUSTFIED uj,
                           U32 df, U32 dx, U32 dy, FONT_JUSTFIED dj, float fAdd = 0) {
  return {tf, tx, ty, tj, 0, uf, ux, uy, uj, 0, df, dx, dy, dj, 0, fAdd, 0, 0, 0, 0};
}
constexpr t_TEXT label(U32 x, U32 y) { return {18, x, y, C, 0}; }

constexpr GAUGEPROPERTYMARK kArcMark = {340, 220, 16, 4, 16, 0, -1};
constexpr GAUGEPROPERTYMARK kBarMark = {344, 220, 16, 4, 16, 0, -1};
constexpr GAUGEPROPERTYMARK kCompassMark = {90, 360, 24, 3, 24, 0, -1};
constexpr GAUGEPROPERTYMARK kTachMark = {16, 148, 14, 2, 14, 0, -1};

GAUGEPROPERTY arc(S32 x, S32 y) { return {kArcMark, {19, FALSE}, {{x, y}, 90, 120, 0}, {}, {}, {123, 120, 300}}; }
GAUGEPROPERTY compass(S32 x) {
  return {kCompassMark, {19, TRUE}, {{x, 447}, 90, 120, 0}, {nullptr, &n2k_tick_major, &n2k_tick_minor, nullptr},
          {}, {121, 118, 0}};
}
GAUGEPROPERTY bar(S32 x, S32 s32Max) {
  return {kBarMark, {20, FALSE}, {{x, 436}, 110, 148, 0}, {}, {s32Max, s32Max, 0, 0}, {154, 156, 271}};
}
GAUGEPROPERTY tach(U32 u32Tick, S32 s32Major, S32 s32Minor, float fFill) {
  return {kTachMark, {32, FALSE}, {{400, 320}, 250, u32Tick, 0}, {}, {7, 7, 0, 0}, {s32Major, s32Minor, fFill}};
}

// ---- gauge view

tGAUGE_TEXT sCMarunGaugeViewTextLayout[10] = {
    text(20, 3, 25, L, 20, 186, 29, R, 63, 186, 108, R),     text(20, 3, 142, L, 20, 186, 146, R, 63, 186, 230, R),
    text(20, 3, 265, L, 20, 186, 269, R, 63, 186, 353, R),   text(20, 3, 387, L, 20, 186, 391, R, 63, 186, 476, R),
    text(14, 344, 96, C, 14, 344, 151, C, 32, 344, 133, C),  text(14, 641, 96, C, 14, 641, 151, C, 32, 641, 133, C),
    text(14, 344, 255, C, 14, 344, 310, C, 32, 344, 292, C), text(14, 641, 255, C, 14, 641, 310, C, 32, 641, 292, C),
    text(14, 344, 419, C, 14, 344, 477, C, 32, 344, 456, C), text(14, 641, 419, C, 14, 641, 477, C, 32, 641, 456, C),
};
t_TEXT sCMarunViewTextLayout[54] = {};
GAUGEPROPERTY sCMarunGaugeViewGaugeLayout[10] = {
    {}, {}, {}, {}, arc(345, 122), arc(642, 122), arc(345, 282), arc(642, 282), compass(345), compass(642),
};

// ---- engine views

tGAUGE_TEXT sCMarunEngineDynamicTextLayout[8] = {
    text(14, 136, 37, L, 14, 236, 37, R, 0, 0, 0, C),         text(14, 580, 37, L, 14, 680, 37, R, 0, 0, 0, C),
    text(11, 130, 410, C, 14, 130, 475, C, 32, 130, 450, C),  text(16, 264, 379, L, 16, 391, 384, R, 41, 394, 440, R),
    text(16, 405, 379, L, 16, 526, 383, R, 41, 529, 440, R),  text(11, 670, 410, C, 14, 670, 475, C, 32, 670, 450, C),
    text(20, 400, 185, C, 20, 400, 305, C, 41, 330, 283, C),  text(20, 400, 185, C, 20, 400, 305, C, 41, 470, 283, C),
};
tGAUGE_TEXT sCMarunOneEngineDynamicTextLayout[7] = {
    sCMarunEngineDynamicTextLayout[0], sCMarunEngineDynamicTextLayout[1], sCMarunEngineDynamicTextLayout[2],
    sCMarunEngineDynamicTextLayout[3], sCMarunEngineDynamicTextLayout[4], sCMarunEngineDynamicTextLayout[5],
    text(20, 400, 185, C, 20, 400, 305, C, 64, 400, 274, C),
};
constexpr t_TEXT kBarLabels[10] = {label(55, 274),  label(66, 222),  label(84, 170),  label(114, 117), label(155, 65),
                                   label(746, 274), label(734, 222), label(715, 170), label(684, 117), label(640, 65)};
struct Labels {
  t_TEXT a[32];
  Labels() : a() {
    for (U32 k = 0; k < 10; ++k) a[10 + k] = kBarLabels[k];
  }
};
Labels sCMarunEngineStaticTextLayout, sCMarunOneEngineStaticTextLayout;

GAUGEPROPERTY sCMarunEngineViewLayout[8] = {
    bar(162, 40), bar(480, 16), arc(130, 433), {}, {}, arc(670, 433), tach(300, 313, 312, 2.2f),
    tach(302, 0, 0, 1.5f),
};
GAUGEPROPERTY sCMarunOneEngineViewLayout[7] = {
    bar(162, 40), bar(480, 16), arc(130, 433), {}, {}, arc(670, 433), tach(300, 313, 312, 2.2f),
};

// ---- data view

struct DataLayout {
  tGAUGE_TEXT a[9];
  DataLayout() : a() {
    const U32 tx[3] = {4, 271, 538}, ux[3] = {262, 529, 797};
    const U32 ty[3] = {28, 186, 348}, uy[3] = {34, 192, 355}, vy[3] = {152, 312, 472};
    for (U32 k = 0; k < 9; ++k) {
      const U32 row = k / 3, col = k % 3;
      a[k] = text(24, tx[col], ty[row], L, 24, ux[col], uy[row], R, 64, ux[col], vy[row], R,
                  k < 2 ? 0.107f : 0.106f);
    }
  }
};
DataLayout sCMarunDataGaugeTextLayout;

// Every colour field takes colour-table entry 32, once.
void vSetColours() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  const COLOR col = gCOLOR_pcolColorTable[N2K_TEXT_COLOR_ENTRY];
  auto paint = [col](tGAUGE_TEXT *p, U32 n) {
    for (U32 k = 0; k < n; ++k) p[k].tColor = p[k].uColor = p[k].dColor = col;
  };
  auto paintLabels = [col](t_TEXT *p, U32 n) {
    for (U32 k = 0; k < n; ++k) p[k].tColor = col;
  };
  paint(sCMarunGaugeViewTextLayout, 10);
  paint(sCMarunEngineDynamicTextLayout, 8);
  paint(sCMarunOneEngineDynamicTextLayout, 7);
  paint(sCMarunDataGaugeTextLayout.a, 9);
  paintLabels(sCMarunViewTextLayout, 54);
  paintLabels(sCMarunEngineStaticTextLayout.a, 32);
  paintLabels(sCMarunOneEngineStaticTextLayout.a, 32);
}

CNMEA2kData *pDict() { return CNMEA2kData::pGetInstance(); }

// Each slot whose data key holds a valid id takes that id.
void vReadSlots(CView &view, U32 u32Layer) {
  const READOUTFCID *pTable = N2K_pGetReadoutFcid(u32Layer);
  if (pTable == nullptr) return;
  for (U32 k = 0; k < view.m_u32DataWndCnt; ++k) {
    U32 u32Id = 0;
    if (H_DATABASE_bFetchValidU32(pTable[k].DataFCID, &u32Id)) view.SetSource(static_cast<DATA_ID>(u32Id), k);
  }
}

bool bFloatValue(CView &view, U32 u32Slot, float *pf) {
  DB_DATA_TYPE raw = *view.GetData(u32Slot);
  return pDict()->bGetValue(view.m_DataId[u32Slot], raw, pf) != FALSE;
}

// The slot's value as its data type asks, or "---" at the configured height.
void vDrawReadoutValue(CView &view, CDigitalWnd &wnd, BITMAP *pBmp, U32 u32Slot) {
  const DATA_ID id = view.m_DataId[u32Slot];
  DB_DATA_TYPE v = *view.GetData(u32Slot);
  U32 u32Type = D_UNKNOWN;
  if (pDict()->bGetValue(id, &v) && pDict()->bGetDataType(id, &u32Type)) {
    wnd.DrawValue(pBmp, &v, static_cast<DATA_TYPE>(u32Type), u32Slot, id);
  } else {
    wnd.DrawValue(pBmp, "---", u32Slot);
  }
}

struct Texts {
  char acTitle[CNMEA2kData::UNIT_TEXT_SIZE] = {};
  char acUnit[CNMEA2kData::UNIT_TEXT_SIZE] = {};
  bool bTitle = false, bUnit = false;
  explicit Texts(DATA_ID id)
      : bTitle(pDict()->bGetName(id, acTitle) != FALSE), bUnit(pDict()->bGetUnit(id, acUnit) != FALSE) {}
};

// Title and unit at their configured heights (a long centred title narrowed).
void vDrawConfiguredTexts(CView &view, CDigitalWnd &wnd, BITMAP *pBmp, U32 u32Slot) {
  const Texts t(view.m_DataId[u32Slot]);
  if (t.bTitle) wnd.DrawTitle(pBmp, t.acTitle, u32Slot);
  if (t.bUnit) wnd.DrawUnit(pBmp, t.acUnit, u32Slot);
}

// Title and unit at the heights that make both fit between their anchors.
void vDrawFittedTexts(CView &view, CDigitalWnd &wnd, BITMAP *pBmp, U32 u32Slot) {
  const Texts t(view.m_DataId[u32Slot]);
  U32 u32T = 0, u32U = 0;
  wnd.CalcFontSize(u32Slot, t.acTitle, t.acUnit, &u32T, &u32U);
  if (t.bTitle) wnd.DrawTitle(pBmp, t.acTitle, u32Slot, u32T);
  if (t.bUnit) wnd.DrawUnit(pBmp, t.acUnit, u32Slot, u32U);
}

void vPutImage(BITMAP *pBmp, const IMAGE &img, S32 x, S32 y) {
  const POINT pt = {x, y};
  G_IMAGE_vPut(pBmp, &img, &pt);
}
void vPutImage32(BITMAP *pBmp, const IMAGE32 &img, S32 x, S32 y) {
  const POINT pt = {x, y};
  G_IMAGE32_vPut(pBmp, &img, &pt);
}

}  // namespace

// ---- gauge view

CMarunNMEA2KGaugeView::CMarunNMEA2KGaugeView() : CView(N2K_GAUGE_VIEW_LAYER) {
  vSetColours();
  m_u32DataWndCnt = s_u32GaugeViewSlotNum;
  m_DigitalGauge.Initialize(sCMarunGaugeViewGaugeLayout, 10);
  vReadSlots(*this, N2K_GAUGE_VIEW_LAYER);
  bNeedDrawStaticPart = TRUE;
}

BOOLEAN CMarunNMEA2KGaugeView::SetSource(DATA_ID id, U32 u32Slot) {
  if (u32Slot > 9) return FALSE;
  m_DigitalGauge.SetSourceFromCSV(id, u32Slot);
  return CDataSource::SetSource(id, u32Slot);
}

void CMarunNMEA2KGaugeView::UpdateDataSource() {
  vReadSlots(*this, N2K_GAUGE_VIEW_LAYER);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CMarunNMEA2KGaugeView::vAdjustDIRange() {
  for (U32 k = 0; k < m_u32DataWndCnt; ++k) m_DigitalGauge.SetSourceFromCSV(m_DataId[k], k);
}

void CMarunNMEA2KGaugeView::vSetRedrawStaticPart() {
  bNeedDrawStaticPart = TRUE;
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CMarunNMEA2KGaugeView::Draw(BITMAP *pBmp, int, int) {
  if (!m_DigitalWnd.CreateFlag()) m_DigitalWnd.Initiaze(sCMarunGaugeViewTextLayout, 10, sCMarunViewTextLayout, 54);
  vPutImage(pBmp, n2k_gauge_background, 0, 0);
  for (U32 k = 4; k <= 9; ++k) {
    vDrawConfiguredTexts(*this, m_DigitalWnd, pBmp, k);
    vDrawReadoutValue(*this, m_DigitalWnd, pBmp, k);
    if (k >= 8) {
      float f = 0;
      if (!bFloatValue(*this, k, &f)) f = 0;
      m_DigitalGauge.DrawFixedPointer(pBmp, k, f);
    }
  }
  for (U32 k = 4; k <= 7; ++k) {
    float f = 0;
    if (bFloatValue(*this, k, &f)) m_DigitalGauge.DrawDynamicFill(pBmp, &n2k_gauge_arc_fill, k, f);
  }
  for (U32 k = 4; k <= 7; ++k) m_DigitalGauge.DrawText(pBmp, k);
  vPutImage32(pBmp, n2k_gauge_overlay, 0, 0);
  for (U32 k = 0; k <= 3; ++k) {
    vDrawFittedTexts(*this, m_DigitalWnd, pBmp, k);
    vDrawReadoutValue(*this, m_DigitalWnd, pBmp, k);
  }
}

// ---- engine views

struct CN2KEngineViewBase::Layout {
  U32 u32Layer;
  tGAUGE_TEXT *pText;
  U32 u32TextCount;
  t_TEXT *pLabels;
  GAUGEPROPERTY *pGauges;
  U32 u32GaugeCount;
  const IMAGE32 *pOverlay;
  struct Tach {
    const IMAGE32 *pFill;
    const IMAGE32 *pNeedle;
    S32 s32Radius;
    float fScale;  // the two-engine dial reads thousands
    S32 s32NudgeX, s32NudgeY;
  } aTach[2];
  U32 u32TachCount;
  POINT aWarning[2];  // check engine, over-temperature
  U32 u32WarningCount;
};

namespace {

const CN2KEngineViewBase::Layout kEngineLayout = {
    N2K_ENGINE_VIEW_LAYER,
    sCMarunEngineDynamicTextLayout,
    8,
    sCMarunEngineStaticTextLayout.a,
    sCMarunEngineViewLayout,
    8,
    &n2k_engine_overlay,
    {{&n2k_port_tach_fill, &n2k_port_needle, 179, 0.001f, 0, 4},
     {&n2k_starboard_tach_fill, &n2k_starboard_needle, 101, 0.001f, -8, 10}},
    2,
    {{353, 254}, {414, 254}},
    2};
const CN2KEngineViewBase::Layout kOneEngineLayout = {N2K_ONE_ENGINE_VIEW_LAYER,
                                                     sCMarunOneEngineDynamicTextLayout,
                                                     7,
                                                     sCMarunOneEngineStaticTextLayout.a,
                                                     sCMarunOneEngineViewLayout,
                                                     7,
                                                     &n2k_one_engine_overlay,
                                                     {{&n2k_one_tach_fill, &n2k_one_needle, 10, 1.0f, 0, 10}, {}},
                                                     1,
                                                     {{493, 222}, {}},
                                                     1};

const char *const kPercentLabels[5] = {"E", "1/4", "1/2", "3/4", "F"};
constexpr float kBarBase = 0.072f;  // the empty part at the foot of the bar artwork

}  // namespace

CN2KEngineViewBase::CN2KEngineViewBase(const Layout &layout) : CView(layout.u32Layer), m_Layout(layout) {
  vSetColours();
}

CMarunNMEA2KEngineView::CMarunNMEA2KEngineView() : CView(N2K_ENGINE_VIEW_LAYER), CN2KEngineViewBase(kEngineLayout) {
  m_u32DataWndCnt = s_u32EngineViewSlotNum;
  m_DigitalGauge.Initialize(sCMarunEngineViewLayout, 8);
  vReadSlots(*this, N2K_ENGINE_VIEW_LAYER);
}

CMarunNMEA2KOneEngineView::CMarunNMEA2KOneEngineView()
    : CView(N2K_ONE_ENGINE_VIEW_LAYER), CN2KEngineViewBase(kOneEngineLayout) {
  m_u32DataWndCnt = s_u32OneEngineViewSlotNum;
  vReadSlots(*this, N2K_ONE_ENGINE_VIEW_LAYER);
  m_DigitalGauge.Initialize(sCMarunOneEngineViewLayout, 7);
}

BOOLEAN CN2KEngineViewBase::SetSource(DATA_ID id, U32 u32Slot) {
  if (m_Layout.u32TachCount == 1) {
    // One engine: every record below 7 takes the dictionary range, the tachometer's too.
    if (u32Slot > 6) return FALSE;
    m_DigitalGauge.Initialize(m_Layout.pGauges, m_Layout.u32GaugeCount);
    m_DigitalGauge.SetSourceFromCSV(id, u32Slot);
  } else {
    if (u32Slot <= 5) m_DigitalGauge.SetSourceFromCSV(id, u32Slot);
    m_DigitalGauge.Initialize(m_Layout.pGauges, m_Layout.u32GaugeCount);
  }
  return CDataSource::SetSource(id, u32Slot);
}

void CN2KEngineViewBase::UpdateDataSource() {
  vReadSlots(*this, m_Layout.u32Layer);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CN2KEngineViewBase::vAdjustDIRange() {
  for (U32 k = 0; k < m_u32DataWndCnt; ++k) m_DigitalGauge.SetSourceFromCSV(m_DataId[k], k);
}

void CN2KEngineViewBase::bIsDataTypePercent(DATA_ID id, U8 &bPercent) {
  bPercent = id == DI_TOTAL_FUEL_LEVEL || (id >= DI_TANK_FUEL0_LEVEL && id <= DI_TANK_FUEL3_LEVEL) ||
                     id == DI_HUMIDITY_OUTSIDE
                 ? 1
                 : 0;
}

void CN2KEngineViewBase::vDrawBars(BITMAP *pBmp) {
  const struct {
    const IMAGE32 *pFill;
    S32 x;
  } kBars[2] = {{&n2k_bar_left_fill, 4}, {&n2k_bar_right_fill, 585}};
  for (U32 k = 0; k < 2; ++k) {
    float f = 0;
    if (!bFloatValue(*this, k, &f)) continue;
    const GAUGEPROPERTYRANGE &r = m_Layout.pGauges[k].range;
    const float fShare =
        r.s32MaxTrueValue > r.s32MinTrueValue ? (f - r.s32MinTrueValue) / (r.s32MaxTrueValue - r.s32MinTrueValue) : 0;
    const POINT pt = {kBars[k].x, 198};
    G_IMAGE32_PART_vPutNew(pBmp, kBars[k].pFill, &pt, 1.0f, fShare + kBarBase);
  }
}

void CN2KEngineViewBase::vDrawBarLabels(BITMAP *pBmp) {
  for (U32 step = 0; step < 5; ++step) {
    for (U32 k = 0; k < 2; ++k) {
      U8 bPercent = 0;
      bIsDataTypePercent(m_DataId[k], bPercent);
      char ac[16];
      if (bPercent) {
        std::snprintf(ac, sizeof ac, "%s", kPercentLabels[step]);
      } else {
        const GAUGEPROPERTYRANGE &r = m_Layout.pGauges[k].range;
        const S64 lo = r.s32MinTrueValue, hi = r.s32MaxTrueValue;
        std::snprintf(ac, sizeof ac, "%d", static_cast<int>(lo + step * (hi - lo) / 4));
      }
      m_DigitalWnd.DrawText(pBmp, ac, 10 + 5 * k + step);
    }
  }
}

void CN2KEngineViewBase::vDrawTachometers(BITMAP *pBmp) {
  for (U32 t = 0; t < m_Layout.u32TachCount; ++t) {
    const Layout::Tach &tach = m_Layout.aTach[t];
    const U32 u32Slot = 6 + t;
    float f = 0;
    if (!bFloatValue(*this, u32Slot, &f)) {
      m_DigitalWnd.DrawValue(pBmp, "---", u32Slot);
      continue;
    }
    m_DigitalGauge.DrawDynamicFill(pBmp, tach.pFill, u32Slot, f * tach.fScale, tach.s32NudgeX, tach.s32NudgeY);
    m_DigitalGauge.DrawOnlyFloatPointer(pBmp, tach.pNeedle, tach.s32Radius, u32Slot, f * tach.fScale);
    m_DigitalWnd.DrawValue(pBmp, static_cast<U32>(f < 0 ? 0 : f), u32Slot);
  }
}

void CN2KEngineViewBase::Draw(BITMAP *pBmp, int, int) {
  if (!m_DigitalWnd.CreateFlag()) m_DigitalWnd.Initiaze(m_Layout.pText, m_Layout.u32TextCount, m_Layout.pLabels, 32);
  if (!m_DigitalGauge.CreateFlag()) m_DigitalGauge.Initialize(m_Layout.pGauges, m_Layout.u32GaugeCount);
  vPutImage(pBmp, n2k_engine_background, 0, 0);
  for (U32 k = 0; k <= 5; ++k) {
    if (k == 3 || k == 4) vDrawFittedTexts(*this, m_DigitalWnd, pBmp, k);
    if (k == 2 || k == 5) vDrawConfiguredTexts(*this, m_DigitalWnd, pBmp, k);
    float f = 0;
    if (k >= 2) {
      vDrawReadoutValue(*this, m_DigitalWnd, pBmp, k);
    } else if (bFloatValue(*this, k, &f)) {
      vDrawBars(pBmp);
    } else {
      m_DigitalWnd.DrawValue(pBmp, "---", k);
    }
  }
  for (U32 k : {2u, 5u}) {
    float f = 0;
    if (bFloatValue(*this, k, &f)) m_DigitalGauge.DrawDynamicFill(pBmp, &n2k_engine_arc_fill, k, f);
    m_DigitalGauge.DrawText(pBmp, k);
  }
  vDrawTachometers(pBmp);
  vPutImage32(pBmp, *m_Layout.pOverlay, 0, 0);
  const DATA_ID kWarnings[2] = {DI_CHECK_ENGINE, DI_ENGINE_OVER_TEMPERATORE};
  for (U32 w = 0; w < m_Layout.u32WarningCount; ++w) {
    if (GetData1(kWarnings[w])->u32Val == 1) {
      vPutImage32(pBmp, n2k_warning, m_Layout.aWarning[w].x, m_Layout.aWarning[w].y);
    }
  }
  vDrawConfiguredTexts(*this, m_DigitalWnd, pBmp, 0);
  vDrawConfiguredTexts(*this, m_DigitalWnd, pBmp, 1);
  vDrawBarLabels(pBmp);
}

// ---- data view

CMarunNMEA2KDataView::CMarunNMEA2KDataView() : CView(N2K_DATA_VIEW_LAYER) {
  vSetColours();
  m_u32DataWndCnt = s_u32DataViewSlotNum;
  for (UNIT_TYPE &u : localUnit) u = static_cast<UNIT_TYPE>(0);
  m_DigitalWnd.Initiaze(sCMarunDataGaugeTextLayout.a, 9, nullptr, 0);
  bNeedDrawStaticPart = TRUE;
  vReadSlots(*this, N2K_DATA_VIEW_LAYER);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

BOOLEAN CMarunNMEA2KDataView::SetSource(DATA_ID id, U32 u32Slot) {
  if (u32Slot < 16) {
    char ac[CNMEA2kData::UNIT_TEXT_SIZE];
    if (pDict()->bGetName(id, ac)) std::snprintf(s_TitleArray[u32Slot], sizeof s_TitleArray[0], "%s", ac);
    if (pDict()->bGetUnit(id, ac)) std::snprintf(s_UnitArray[u32Slot], sizeof s_UnitArray[0], "%s", ac);
  }
  return CDataSource::SetSource(id, u32Slot);
}

void CMarunNMEA2KDataView::UpdateDataSource() {
  bNeedDrawStaticPart = TRUE;
  vReadSlots(*this, N2K_DATA_VIEW_LAYER);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CMarunNMEA2KDataView::vAdjustDIRange() {
  for (U32 k = 0; k < m_u32DataWndCnt; ++k) m_DigitalGauge.SetSourceFromCSV(m_DataId[k], k);
}

void CMarunNMEA2KDataView::vSetRedrawStaticPart() {
  for (U32 k = 0; k < m_u32DataWndCnt; ++k) {
    pDict()->bGetName(m_DataId[k], s_TitleArray[k]);
    pDict()->bGetUnit(m_DataId[k], s_UnitArray[k]);
  }
  m_DigitalWnd.RecalcTUVFontSizeEnable();
  bNeedDrawStaticPart = TRUE;
}

BOOLEAN CMarunNMEA2KDataView::bSetupSrcFixBuf(U32 u32Slot) {
  BITMAP *pStatic = CDigitalWnd::pScreenBitmap;
  if (pStatic == nullptr || u32Slot >= m_u32DataWndCnt) return FALSE;
  U32 u32T = 0, u32U = 0;
  m_DigitalWnd.CalcFontSize(u32Slot, s_TitleArray[u32Slot], s_UnitArray[u32Slot], &u32T, &u32U);
  m_DigitalWnd.DrawTitle(pStatic, s_TitleArray[u32Slot], u32Slot, u32T);
  m_DigitalWnd.DrawUnit(pStatic, s_UnitArray[u32Slot], u32Slot, u32U);
  if (s_UnitArray[u32Slot][0] != '\0') {
    m_DigitalWnd.DrawUnitSpacer(pStatic, nullptr, &n2k_unit_spacer, s_UnitArray[u32Slot], u32Slot, u32U, 0);
  }
  return TRUE;
}

void CMarunNMEA2KDataView::Draw(BITMAP *pBmp, int, int) {
  if (CDigitalWnd::pScreenBitmap == nullptr) {
    // Another digital window's end took the shared bitmap with it: make it again and redraw the static part.
    m_DigitalWnd.Initiaze(sCMarunDataGaugeTextLayout.a, 9, nullptr, 0);
    bNeedDrawStaticPart = TRUE;
  }
  BITMAP *pStatic = CDigitalWnd::pScreenBitmap;
  if (pStatic == nullptr) return;
  if (bNeedDrawStaticPart) {
    vPutImage(pStatic, n2k_data_background, 0, 0);
    for (U32 k = 0; k < m_u32DataWndCnt; ++k) bSetupSrcFixBuf(k);
    bNeedDrawStaticPart = FALSE;
  }
  const U32 u32W = std::min<U32>(N2K_SCREEN_WIDTH, pBmp->pixels_wide);
  for (PIXEL y = 0; y < static_cast<PIXEL>(N2K_SCREEN_HEIGHT) && y < pBmp->pixels_high; ++y) {
    std::memcpy(G_BITMAP_pcolPixels(pBmp) + G_BITMAP_szIndex(pBmp, 0, y),
                G_BITMAP_pcolPixels(pStatic) + G_BITMAP_szIndex(pStatic, 0, y), u32W * sizeof(COLOR));
  }
  for (U32 k = 0; k < m_u32DataWndCnt; ++k) {
    const DATA_ID id = m_DataId[k];
    if (id < DI_MAX && CNMEA2kData::m_CurrentUnit[id] != localUnit[id]) {
      pDict()->bGetUnit(id, s_UnitArray[k]);
      localUnit[id] = CNMEA2kData::m_CurrentUnit[id];
      bNeedDrawStaticPart = TRUE;
    }
    vDrawReadoutValue(*this, m_DigitalWnd, pBmp, k);
  }
}
