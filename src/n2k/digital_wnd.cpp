#include "n2k/digital_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "draw/color.h"
#include "draw/truetype.h"
#include "n2k/gui.h"
#include "n2k/n2k_data.h"
#include "nav/u_nav.h"
#include "navdata/records/nav_records.h"
#include "net/ethbcast.h"
#include "ui/startup/startup_state.h"
#include "view/buffers.h"

BITMAP *CDigitalWnd::pScreenBitmap = nullptr;
U8 CDigitalWnd::u8AMPMState = 0;

namespace {

BITMAP s_ScreenBitmap;
U32 *s_pu32ScreenWords = nullptr;

constexpr S32 kSecondsPerDay = 86400;

const char *pcOrEmpty(const char *pc) { return pc != nullptr ? pc : ""; }

U32 u32Width(const char *pc, U32 u32Height) {
  return G_TRUETYPE_u32GetWidth(pcOrEmpty(pc), u32Height, N2K_TEXT_STYLE);
}
U32 u32FixedWidth(const char *pc, U32 u32Height) {
  return G_TRUETYPE_u32GetWidthNumWidthFixed(pcOrEmpty(pc), u32Height, N2K_TEXT_STYLE);
}

// The left edge of a text of width w against anchor x.
S32 s32Left(FONT_JUSTFIED j, U32 u32X, U32 u32W) {
  const S32 x = static_cast<S32>(u32X), w = static_cast<S32>(u32W);
  return j == RIGHT_JUSTFIED ? x - w : j == CENTER_JUSTFIED ? x - w / 2 : x;
}
S32 s32DrawY(U32 u32LayoutY) { return static_cast<S32>(N2K_SCREEN_HEIGHT) - static_cast<S32>(u32LayoutY); }

void vPut(BITMAP *pBmp, const char *pc, FONT_JUSTFIED j, U32 u32X, S32 s32Y, COLOR col, U32 u32Height) {
  if (pc == nullptr || u32Height == 0) return;
  const POINT pt = {s32Left(j, u32X, u32Width(pc, u32Height)), s32Y};
  G_TRUETYPE_vPut(pBmp, pc, &pt, col, u32Height, N2K_TEXT_STYLE);
}
void vPutFixed(BITMAP *pBmp, const char *pc, FONT_JUSTFIED j, U32 u32X, S32 s32Y, COLOR col, U32 u32Height) {
  if (pc == nullptr || u32Height == 0) return;
  const POINT pt = {s32Left(j, u32X, u32FixedWidth(pc, u32Height)), s32Y};
  G_TRUETYPE_vPutNumWidthFixed(pBmp, pc, &pt, col, u32Height, N2K_TEXT_STYLE);
}

// 'SLTZ' minutes and an hour for 'SDST', only when both can be read.
S64 s64LocalOffset() {
  S32 s32Zone = 0;
  BOOLEAN bDst = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, nullptr, nullptr)) return 0;
  if (!H_DATABASE_bFetchBoolean(FCID("SDST"), &bDst, nullptr, nullptr)) return 0;
  return static_cast<S64>(s32Zone) * 60 + (bDst ? 3600 : 0);
}

U32 u32SettingOr(FOURCHARID key, U32 u32Missing) {
  U32 u = u32Missing;
  return H_DATABASE_bFetchU32(key, &u, nullptr, nullptr) ? u : u32Missing;
}

void vFormatDate(S64 s64Seconds, char *pc, U32 u32Size) {
  // Calendar arithmetic by gmtime: every day of the range, leap years' 1 January included.
  const time_t t = static_cast<time_t>(s64Seconds);
  struct tm tmDay = {};
  if (gmtime_r(&t, &tmDay) == nullptr) {
    std::snprintf(pc, u32Size, "---");
    return;
  }
  const int d = tmDay.tm_mday, m = tmDay.tm_mon + 1, y = (tmDay.tm_year + 1900) % 100;
  switch (u32SettingOr(FCID("SIDF"), F_MMDDYY)) {
    case F_DDMMYY: std::snprintf(pc, u32Size, "%02d/%02d/%2d", d, m, y); break;
    case F_YYMMDD: std::snprintf(pc, u32Size, "%02d/%02d/%2d", y, m, d); break;
    default: std::snprintf(pc, u32Size, "%02d/%02d/%2d", m, d, y); break;
  }
}

void vFormatTimeOfDay(S64 s64Seconds, char *pc, U32 u32Size) {
  const S64 s = ((s64Seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  int h = static_cast<int>(s / 3600), m = static_cast<int>(s % 3600 / 60);
  const U32 u32Format = u32SettingOr(FCID("SITF"), F_24HOUR);
  if (u32Format == F_12HOUR) {
    const U8 u8Half = h >= 12 ? 2 : 1;
    // The static morning/afternoon marker must be redrawn once the half changes.
    if (CDigitalWnd::u8AMPMState != 0 && CDigitalWnd::u8AMPMState != u8Half) GUI_vSetRedrawStaticPart();
    CDigitalWnd::u8AMPMState = u8Half;
    if (h > 12) h -= 12;
  } else if (u32Format != F_24HOUR) {
    h = 0;
    m = 0;
  }
  std::snprintf(pc, u32Size, "%d:%02d", h, m);
}

}  // namespace

CDigitalWnd::~CDigitalWnd() {
  m_pGaugeTextArray = nullptr;
  m_pTextArray = nullptr;
  if (pScreenBitmap != nullptr) {
    // The pixels are ours, not the bitmap allocator's: G_BUFFERS_vFreeBitmap would free a block it never gave.
    delete[] s_pu32ScreenWords;
    s_pu32ScreenWords = nullptr;
    pScreenBitmap = nullptr;
  }
}

void CDigitalWnd::Initiaze(tGAUGE_TEXT *pTable, U32 u32Count, t_TEXT *pLabels, U32 u32LabelCount) {
  if (pTable == nullptr && pLabels == nullptr) return;
  m_pGaugeTextArray = pTable;
  m_u32TotalCount = pTable != nullptr ? u32Count : 0;
  m_pTextArray = pLabels;
  m_u32TotalTextCount = pLabels != nullptr ? u32LabelCount : 0;
  RecalcTUVFontSizeEnable();
  if (pScreenBitmap == nullptr) {
    s_pu32ScreenWords = new U32[N2K_SCREEN_WIDTH * N2K_SCREEN_HEIGHT / 2]();
    pScreenBitmap = G_BUFFERS_pCreateBitmap(N2K_SCREEN_WIDTH, N2K_SCREEN_HEIGHT, &s_ScreenBitmap, s_pu32ScreenWords);
  }
  m_bCreated = TRUE;
}

void CDigitalWnd::RecalcTUVFontSizeEnable() {
  for (U32 k = 0; k < m_u32TotalCount; ++k) {
    tGAUGE_TEXT &t = m_pGaugeTextArray[k];
    t.u32tfontreal = t.u32ufontreal = t.u32dfontreal = t.u32dvalstrcnt = 0;
  }
}

tGAUGE_TEXT *CDigitalWnd::pSlot(U32 u32Index) const {
  return m_pGaugeTextArray != nullptr && u32Index < m_u32TotalCount ? &m_pGaugeTextArray[u32Index] : nullptr;
}

void CDigitalWnd::CalcFontSize(U32 u32Index, const char *pcTitle, const char *pcUnit, U32 *pu32TitleSize,
                               U32 *pu32UnitSize) {
  tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr) return;
  if (p->u32tfontreal == 0 && p->u32ufontreal == 0) {
    U32 t = p->u32tfont, u = p->u32ufont;
    const U32 u32Box = p->u32ux - p->u32tx - 5;  // unsigned on purpose: a reversed box never shrinks
    while (u32Width(pcTitle, t) + u32Width(pcUnit, u) > u32Box && t > 1 && u > 1) {
      --t;
      --u;
    }
    p->u32tfontreal = t;
    p->u32ufontreal = u;
  }
  if (pu32TitleSize != nullptr) *pu32TitleSize = p->u32tfontreal;
  if (pu32UnitSize != nullptr) *pu32UnitSize = p->u32ufontreal;
}

void CDigitalWnd::CalcFontSize(U32 u32Index, const char *pcValue) {
  tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr) return;
  const U32 u32Len = static_cast<U32>(std::strlen(pcOrEmpty(pcValue)));
  if (p->u32dfontreal != 0 && p->u32dfontreal <= p->u32dfont && u32Len == p->u32dvalstrcnt) return;
  p->u32dvalstrcnt = u32Len;
  U32 h = p->u32dfont;
  if (p->tJustified != CENTER_JUSTFIED) {
    const bool bNarrowBox = p->u32tx == 792 || p->u32tx == 8 || p->u32tx == 665;
    const U32 u32Box = bNarrowBox ? 110 : p->u32ux - p->u32tx;
    while (h > 2 && u32FixedWidth(pcValue, h) > u32Box) h -= 2;
  }
  p->u32dfontreal = h;
}

void CDigitalWnd::DrawTitle(BITMAP *pBmp, const char *pcText, U32 u32Index, U32 u32Height) {
  if (const tGAUGE_TEXT *p = pSlot(u32Index)) {
    vPut(pBmp, pcText, p->tJustified, p->u32tx, s32DrawY(p->u32ty), p->tColor, u32Height);
  }
}

void CDigitalWnd::DrawUnit(BITMAP *pBmp, const char *pcText, U32 u32Index, U32 u32Height) {
  if (const tGAUGE_TEXT *p = pSlot(u32Index)) {
    vPut(pBmp, pcText, p->uJustified, p->u32ux, s32DrawY(p->u32uy), p->uColor, u32Height);
  }
}

U32 CDigitalWnd::u32TitleHeight(U32 u32Index, const char *pcText) const {
  const tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr || pcText == nullptr) return 0;
  U32 h = p->u32tfont;
  if (p->tJustified == CENTER_JUSTFIED && std::strlen(pcText) > 5) {
    while (h > 1 && u32Width(pcText, h) > 77) --h;
  }
  return h;
}

void CDigitalWnd::DrawTitle(BITMAP *pBmp, const char *pcText, U32 u32Index) {
  DrawTitle(pBmp, pcText, u32Index, u32TitleHeight(u32Index, pcText));
}

void CDigitalWnd::DrawUnit(BITMAP *pBmp, const char *pcText, U32 u32Index) {
  if (const tGAUGE_TEXT *p = pSlot(u32Index)) DrawUnit(pBmp, pcText, u32Index, p->u32ufont);
}

void CDigitalWnd::DrawText(BITMAP *pBmp, const char *pcText, U32 u32Index) {
  if (m_pTextArray == nullptr || u32Index >= m_u32TotalTextCount) return;
  const t_TEXT &t = m_pTextArray[u32Index];
  vPut(pBmp, pcText, t.tJustified, t.u32tx, s32DrawY(t.u32ty), t.tColor, t.u32tfont);
}

void CDigitalWnd::DrawValue(BITMAP *pBmp, const char *pcText, U32 u32Index) {
  if (const tGAUGE_TEXT *p = pSlot(u32Index)) {
    vPut(pBmp, pcText, p->dJustified, p->u32dx, s32DrawY(p->u32dy), p->dColor, p->u32dfont);
  }
}

void CDigitalWnd::DrawValue(BITMAP *pBmp, const char *pcText, U32, U32 u32Index) {
  const tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr || pcText == nullptr) return;
  CalcFontSize(u32Index, pcText);
  vPutFixed(pBmp, pcText, p->dJustified, p->u32dx, s32DrawY(p->u32dy), p->dColor, p->u32dfontreal);
}

void CDigitalWnd::DrawValue(BITMAP *pBmp, U32 u32Value, U32 u32Index) {
  char ac[16];
  std::snprintf(ac, sizeof ac, "%d", static_cast<int>(u32Value));
  DrawValue(pBmp, ac, 0u, u32Index);
}

void CDigitalWnd::DrawValue(BITMAP *pBmp, float fValue, U32 u32Index) {
  char ac[48];
  std::snprintf(ac, sizeof ac, "%0.1f", fValue);
  DrawValue(pBmp, ac, 0u, u32Index);
}

void CDigitalWnd::vFormatValue(const DB_DATA_TYPE *pData, DATA_TYPE eType, DATA_ID id, char *pc, U32 u32Size) {
  if (u32Size == 0) return;
  pc[0] = '\0';
  if (pData == nullptr) return;
  const U32 u = pData->u32Val;
  const float f = pData->fVal;
  // Whole numbers of floats too big for an int are bounded rather than undefined.
  auto whole = [](float v) { return static_cast<int>(std::clamp(v, -2147483648.0f, 2147483520.0f)); };
  switch (eType) {
    case D_DATETIME: vFormatDate(static_cast<S64>(u) + s64LocalOffset(), pc, u32Size); return;
    case D_TIME:
      if (id == DI_ENGINE_HOURS || id == DI_ENGINE_HOURS1) {
        std::snprintf(pc, u32Size, "%d:%02d", static_cast<int>(u / 3600), static_cast<int>(u % 3600 / 60));
      } else {
        vFormatTimeOfDay(static_cast<S64>(u) + (id == DI_UTC_TIME ? 0 : s64LocalOffset()), pc, u32Size);
      }
      return;
    case D_LONG_TIME: {
      S64 s = static_cast<S64>(u) + s64LocalOffset();
      if (s < 0) s = 0;
      std::snprintf(pc, u32Size, "%d:%02d:%02d", static_cast<int>(s / kSecondsPerDay % 256),
                    static_cast<int>(s % kSecondsPerDay / 3600), static_cast<int>(s % 3600 / 60));
      return;
    }
    case D_SIGNED32:
    case D_UNSIGNED32: std::snprintf(pc, u32Size, "%d", static_cast<int>(u)); return;
    default: break;
  }
  if (id == DI_NEXT_WAYPOINT_DISPLAY_OF_WPT_NAME) {
    NAV_LOCK lock;
    const WAYPOINT *pWpt = T_NAV_pGetWaypoint(u & 0xFFFF);
    if (pWpt != nullptr) {
      std::snprintf(pc, u32Size, "%.*s", static_cast<int>(sizeof pWpt->sName), pWpt->sName);
    }
  } else if (id == DI_NEXT_WAYPOINT_NUMBER) {
    std::snprintf(pc, u32Size, "%d", static_cast<int>(u));
  } else if (id >= DI_ENGINE0_RPM && id <= DI_ENGINE3_RPM) {
    std::snprintf(pc, u32Size, "%d", whole(f));
  } else if (id == DI_BAROMETRIC_PRESSURE) {
    if (u32SettingOr(FCID("SUPN"), 0) == U_PSI) {
      std::snprintf(pc, u32Size, "%0.2f", f);
    } else {
      std::snprintf(pc, u32Size, "%d", whole(f));
    }
  } else {
    std::snprintf(pc, u32Size, "%0.1f", f);
  }
}

void CDigitalWnd::DrawValue(BITMAP *pBmp, const DB_DATA_TYPE *pData, DATA_TYPE eType, U32 u32Index, DATA_ID id) {
  tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr || pData == nullptr) return;
  if (eType == D_POINTER || eType == D_POSITION_LAT || eType == D_POSITION_LON) {
    if (id != DI_POSITION_1) return;
    float fLat = 0, fLon = 0;
    if (!T_ETHBCAST_bFetctNMEA2kPosition(&fLat, &fLon)) {
      DrawValue(pBmp, "---", u32Index);
      return;
    }
    const U32 u32State = u32SettingOr(FCID("CCST"), STATE_NORMAL_RUN);
    const NAV_FORMAT_ENUM eFormat =
        u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE
            ? F_DD_DDDDD
            : static_cast<NAV_FORMAT_ENUM>(u32SettingOr(FCID("SIPF"), F_DD_MM_MMM));
    char acLat[32] = {}, acLon[32] = {};
    U_NAV_vFormatPosition(D_POSITION_LAT, fLat, acLat, eFormat, 0, IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, fLon, acLon, eFormat, 0, IPS_SPACE);
    if (p->u32dfontreal == 0) CalcFontSize(u32Index, std::strlen(acLat) > std::strlen(acLon) ? acLat : acLon);
    DrawPositionValue(pBmp, acLat, acLon, p->u32dfontreal, u32Index);
    return;
  }
  char ac[64];
  vFormatValue(pData, eType, id, ac, sizeof ac);
  DrawValue(pBmp, ac, 0u, u32Index);
}

void CDigitalWnd::DrawPositionValue(BITMAP *pBmp, const char *pcLat, const char *pcLon, U32 u32Height,
                                    U32 u32Index) {
  const tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr) return;
  const S32 y = s32DrawY(p->u32dy);
  vPutFixed(pBmp, pcLat, p->dJustified, p->u32dx, y + static_cast<S32>(u32Height) + 10, p->dColor, u32Height);
  vPutFixed(pBmp, pcLon, p->dJustified, p->u32dx, y, p->dColor, u32Height);
}

void CDigitalWnd::DrawUnitSpacer(BITMAP *pBmp, const IMAGE32 *pSpacer32, const IMAGE *pSpacer16,
                                 const char *pcUnit, U32 u32Index, U32 u32UnitHeight, S32 s32ExtraY) {
  const tGAUGE_TEXT *p = pSlot(u32Index);
  if (p == nullptr) return;
  const S32 y = s32DrawY(p->u32uy) + s32ExtraY;
  S32 x = s32Left(p->uJustified, p->u32ux, u32Width(pcUnit, u32UnitHeight));
  if (pSpacer32 != nullptr && pSpacer32->s32Height > 0) {
    x -= 3 + pSpacer32->s32Width;
    const POINT pt = {x, y};
    G_IMAGE32_PART_vPutNew(pBmp, pSpacer32, &pt, 1.0f,
                           static_cast<float>(p->u32ufont) / pSpacer32->s32Height + p->fAdditionalUnitLenPercent);
  }
  if (pSpacer16 != nullptr && pSpacer16->s32Height > 0) {
    x -= 3 + pSpacer16->s32Width;
    const POINT pt = {x, y};
    G_IMAGE_PART_vPutNew(pBmp, pSpacer16, &pt, 1.0f,
                         static_cast<float>(p->u32ufont) / pSpacer16->s32Height + p->fAdditionalUnitLenPercent);
  }
}

// ---- the analogue gauges

namespace {

constexpr double kPi = 3.14159265358979323846;

// Images turn by 5π/2 + d·θ: an upright image points to the left at θ = 0.
double dImageAngle(const GAUGEPROPERTY &g, float fTheta) {
  return 5.0 * kPi / 2.0 + g.mark.s32RotationDirection * fTheta * kPi / 180.0;
}
POINT ptCentre(const GAUGEPROPERTY &g) {
  return {g.radius.CirclePoint.x, static_cast<S32>(N2K_SCREEN_HEIGHT) - g.radius.CirclePoint.y};
}
POINT ptOnDial(const GAUGEPROPERTY &g, float fTheta, double r) {
  const double a = fTheta * kPi / 180.0;
  const POINT c = ptCentre(g);
  return {c.x - static_cast<S32>(std::trunc(r * std::cos(a))),
          c.y - g.mark.s32RotationDirection * static_cast<S32>(std::trunc(r * std::sin(a)))};
}
float fStepAngle(const GAUGEPROPERTY &g, U32 i) {
  return g.mark.u32TotalGrid == 0 ? 0.0f : i * g.mark.fTotalAngle / g.mark.u32TotalGrid;
}
bool bMajor(const GAUGEPROPERTY &g, U32 i) { return g.mark.u32MinorGrid == 0 || i % g.mark.u32MinorGrid == 0; }

float fClamped(const GAUGEPROPERTY &g, float v) {
  const float lo = static_cast<float>(g.range.s32MinTrueValue), hi = static_cast<float>(g.range.s32MaxTrueValue);
  if (std::isnan(v)) return lo;
  return std::max(lo, std::min(v, std::max(lo, hi)));
}
// The share of the dial the value covers, 0..1 (0 for an empty range).
float fShare(const GAUGEPROPERTY &g, float v) {
  const S32 lo = g.range.s32MinTrueValue, hi = g.range.s32MaxTrueValue;
  if (hi <= lo) return 0.0f;
  return (fClamped(g, v) - lo) / static_cast<float>(hi - lo);
}

void vPutRotated(BITMAP *pBmp, const IMAGE32 *pImg, const GAUGEPROPERTY &g, float fTheta, S32 s32CentreY) {
  if (pImg == nullptr || pImg->data == nullptr) return;
  const POINT anchor = ptCentre(g);
  const POINT centre = {pImg->s32Width / 2, s32CentreY};
  G_IMAGE32_vPutRotated(pBmp, pImg, &anchor, &centre, dImageAngle(g, fTheta));
}

}  // namespace

void CDigitalGauge::Initialize(GAUGEPROPERTY *pTable, U32 u32Count) {
  if (pTable == nullptr) return;
  m_pGaugeProgertyArray = pTable;
  m_u32TotalCount = u32Count;
  m_bCreated = TRUE;
}

GAUGEPROPERTY *CDigitalGauge::pRecord(U32 u32Index) const {
  return m_pGaugeProgertyArray != nullptr && u32Index < m_u32TotalCount ? &m_pGaugeProgertyArray[u32Index]
                                                                         : nullptr;
}

void CDigitalGauge::SetSourceFromCSV(DATA_ID id, U32 u32Index) {
  GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr) return;
  S32 s32Max = 0, s32Min = 0;
  if (!CNMEA2kData::pGetInstance()->bGetMax(id, &s32Max)) s32Max = 0;
  if (!CNMEA2kData::pGetInstance()->bGetMin(id, &s32Min)) s32Min = 0;
  g->range.s32MaxScaleValue = g->range.s32MaxTrueValue = s32Max;
  g->range.s32MinScaleValue = g->range.s32MinTrueValue = s32Min;
}

float CDigitalGauge::fValueAngle(const GAUGEPROPERTY &g, float fValue) {
  return g.mark.fStartAngle + fShare(g, fValue) * g.mark.fTotalAngle;
}

float CDigitalGauge::fTurnedScaleStart(const GAUGEPROPERTY &g, float fValue) {
  const float fStart = g.mark.fStartAngle;
  const float f = fShare(g, fValue) * g.mark.fTotalAngle;
  return f < fStart ? fStart - f : fStart + 360.0f - f;
}

void CDigitalGauge::DrawMark(BITMAP *pBmp, U32 u32Index) {
  const GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr) return;
  for (U32 i = g->mark.u32FirstGridNum; i <= g->mark.u32LastGridNum && g->mark.u32TotalGrid != 0; ++i) {
    const float fStep = fStepAngle(*g, i);
    const float fTheta = g->mark.fStartAngle + fStep;
    if (!bMajor(*g, i)) {
      const IMAGE32 *p = g->pointer.Image32Minor;
      if (p != nullptr) vPutRotated(pBmp, p, *g, fTheta, static_cast<S32>(0.75 * p->s32Height) - g->moreinfo.s32MinorTickRadius);
    } else if (fStep < 360.0f) {
      const IMAGE32 *p = g->pointer.Image32Major;
      if (p != nullptr) vPutRotated(pBmp, p, *g, fTheta, static_cast<S32>(0.75 * p->s32Height) - g->moreinfo.s32MajorTickRadius);
    }
  }
}

void CDigitalGauge::DrawText(BITMAP *pBmp, U32 u32Index) {
  const GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr || g->mark.u32TotalGrid == 0) return;
  const COLOR col = gCOLOR_pcolColorTable[N2K_TEXT_COLOR_ENTRY];
  const U32 h = g->text.u32FontSize;
  for (U32 i = g->mark.u32FirstGridNum; i <= g->mark.u32LastGridNum; ++i) {
    const float fStep = fStepAngle(*g, i);
    if (!bMajor(*g, i) || fStep >= 360.0f) continue;
    const S64 lo = g->range.s32MinScaleValue, hi = g->range.s32MaxScaleValue;
    char ac[16];
    std::snprintf(ac, sizeof ac, "%d", static_cast<int>(lo + ((hi - lo) * i) / g->mark.u32TotalGrid));
    const U32 w = G_TRUETYPE_u32GetWidth(ac, h, N2K_TEXT_STYLE);
    const float fTheta = g->mark.fStartAngle + fStep;
    const POINT pt = ptOnDial(*g, fTheta, g->radius.u32TextRadius);
    if (g->text.bRotation) {
      const POINT centre = {static_cast<S32>(w / 2), static_cast<S32>(h / 2)};
      G_TRUETYPE_vPutRotated(pBmp, ac, &pt, &centre, dImageAngle(*g, fTheta), col, h, N2K_TEXT_STYLE);
    } else {
      const POINT at = {pt.x - static_cast<S32>(w / 2), pt.y - static_cast<S32>(h / 2)};
      G_TRUETYPE_vPut(pBmp, ac, &at, col, h, N2K_TEXT_STYLE);
    }
  }
}

void CDigitalGauge::DrawFixedPointer(BITMAP *pBmp, U32 u32Index, float fValue) {
  GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr) return;
  const float fStart = g->mark.fStartAngle;
  g->mark.fStartAngle = fTurnedScaleStart(*g, fValue);
  DrawMark(pBmp, u32Index);
  DrawText(pBmp, u32Index);
  g->mark.fStartAngle = fStart;
  const IMAGE32 *p32 = g->pointer.Image32Pointer;
  const IMAGE *p16 = g->pointer.Image24Pointer;
  const S32 w = p32 != nullptr ? p32->s32Width : p16 != nullptr ? p16->s32Width : 0;
  const POINT pt = {g->radius.CirclePoint.x - w / 2, static_cast<S32>(N2K_SCREEN_HEIGHT) -
                                                          static_cast<S32>(g->radius.u32PointerRadius) -
                                                          g->radius.CirclePoint.y};
  if (p16 != nullptr) G_IMAGE_vPut(pBmp, p16, &pt);
  if (p32 != nullptr) G_IMAGE32_vPut(pBmp, p32, &pt);
}

void CDigitalGauge::DrawFloatPointer(BITMAP *pBmp, U32 u32Index, float fValue) {
  const GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr) return;
  DrawOnlyFloatPointer(pBmp, g->pointer.Image32Pointer, 0, u32Index, fValue);
  DrawMark(pBmp, u32Index);
  DrawText(pBmp, u32Index);
}

void CDigitalGauge::DrawOnlyFloatPointer(BITMAP *pBmp, const IMAGE32 *pNeedle, U32 u32Index, float fValue) {
  DrawOnlyFloatPointer(pBmp, pNeedle, 0, u32Index, fValue);
}

void CDigitalGauge::DrawOnlyFloatPointer(BITMAP *pBmp, const IMAGE32 *pNeedle, S32 s32Radius, U32 u32Index,
                                         float fValue) {
  const GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr) return;
  vPutRotated(pBmp, pNeedle, *g, fValueAngle(*g, fValue), -s32Radius);
}

void CDigitalGauge::DrawDynamicFill(BITMAP *pBmp, const IMAGE32 *pFill, U32 u32Index, float fValue, S32 s32NudgeX,
                                    S32 s32NudgeY) {
  const GAUGEPROPERTY *g = pRecord(u32Index);
  if (g == nullptr || pFill == nullptr) return;
  const S32 W = pFill->s32Width, H = pFill->s32Height;
  POINT c = ptCentre(*g);
  const POINT ll = {c.x - W / 2 + s32NudgeX, c.y + W / 2 - H + s32NudgeY};
  const float fFrom = g->moreinfo.fFillStartAngle > 0 ? g->moreinfo.fFillStartAngle : g->mark.fStartAngle;
  G_IMAGE32_vPutCondition(pBmp, pFill, &ll, static_cast<U32>(W / 2), fFrom, fValueAngle(*g, fValue), &c,
                          g->mark.s32RotationDirection);
}
