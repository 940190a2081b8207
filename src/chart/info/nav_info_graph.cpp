// The 24-hour graph of a tide or current station: the day's heights, or the speeds and directions in two panels,
// with the hour grid, the station's name, the day and the "now" line.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/info/nav_info_internal.h"
#include "chartlib/tide/tide_interface.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/menu/menu_draw_arrows.h"
#include "util/convert.h"

using namespace nav_info;

namespace {

constexpr U32 kSamples = 100, kDaySamples = 97;
constexpr S32 kLeft = 68, kRight = 452;
constexpr S32 kHourX[5] = {68, 164, 260, 356, 452};

COLOR colour(U32 n) { return gCOLOR_pcolColorTable[n]; }
const FONT_DEF *font11(void) { return std_11x14_font_def_ptr; }

// Nearest, halves to even, as the floating-point unit rounds.
S32 nearest(double d) { return static_cast<S32>(std::lrint(d)); }

void text(BITMAP *pBitmap, S32 x, S32 y, const char *pc, U32 nColour = 131) {
  POINT pt{x, y};
  G_STRING_vPut(pBitmap, colour(nColour), &pt, font11(), pc);
}

S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(font11(), pc)); }

void rightAligned(BITMAP *pBitmap, S32 xRight, S32 y, const char *pc) { text(pBitmap, xRight - width(pc), y, pc); }

void line(BITMAP *pBitmap, S32 x0, S32 y0, S32 x1, S32 y1, U32 nColour = 130) {
  const POINT a{x0, y0}, b{x1, y1};
  G_LINE_vDraw(pBitmap, colour(nColour), &a, &b);
}

void hourLabels(BITMAP *pBitmap, S32 y) {
  S32 nFormat = 0;
  const bool b12 = !fetchS32(FCID("SITF"), &nFormat) || nFormat == 3;
  static const char *const k12[5] = {"12AM", "6AM", "12PM", "6PM", "12AM"};
  static const char *const k24[5] = {"0:00", "6:00", "12:00", "18:00", "0:00"};
  const char *const *labels = b12 ? k12 : k24;
  text(pBitmap, kHourX[0], y, labels[0]);
  for (int i = 1; i < 4; ++i) text(pBitmap, kHourX[i] - width(labels[i]) / 2, y, labels[i]);
  text(pBitmap, 454 - width(labels[4]), y, labels[4]);
}

void grid(BITMAP *pBitmap, S32 yLow, S32 yHigh) {
  line(pBitmap, kLeft, yLow, kRight, yLow);
  line(pBitmap, kLeft, yHigh, kRight, yHigh);
  for (S32 x : kHourX) line(pBitmap, x, yLow, x, yHigh);
}

const char *unitText(UNIT_TYPE eUnit) { return H_DATABASE_pcUnitsString(eUnit, s_Info.nLang); }

// Name, day and arrows above the panels.
void head(BITMAP *pBitmap) {
  G_BMP_vSet(pBitmap, colour(128));
  char acName[45] = "";
  if (s_Info.pPortPagesTable != nullptr) {
    bp_GetPortName(s_Info.pPortPagesTable, s_Info.nSiteCode, acName, sizeof acName);
  }
  // Cut before the character that would reach x 317.
  S32 x = 5;
  size_t n = 0;
  for (; acName[n] != '\0'; ++n) {
    const S32 w = static_cast<S32>(G_FONTS_u32GetWidth(font11(), static_cast<unsigned char>(acName[n])));
    if (x + w >= 317) break;
    x += w;
  }
  acName[n] = '\0';
  text(pBitmap, 5, 156, acName);
  const POINT ptBox{328, 153};
  G_BOX_vDrawRounded(pBitmap, colour(130), &ptBox, 111, 25, 2);
  char acDate[40] = "";
  T_INFO_vFormatTime(static_cast<time_t>(s_Info.nGraphDate), FALSE, FALSE, nullptr, acDate, nullptr);
  text(pBitmap, 328 + (110 - width(acDate)) / 2, 156, acDate);
  U_MENU_vDrawArrowLeft(pBitmap, POINT{325, 154}, 22, colour(131));
  U_MENU_vDrawArrowRight(pBitmap, POINT{441, 154}, 22, colour(131));
}

bool magnetic(void) { return H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC; }

float toMagnetic(float fDirection) {
  float fVariation = 0.0f;
  H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr);
  float f = std::fmod(fDirection - fVariation, 360.0f);
  if (f < 0.0f) f += 360.0f;
  return f;
}

void drawTides(BITMAP *pBitmap, const TIDE *pTides) {
  const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
  float af[kDaySamples];
  for (U32 k = 0; k < kDaySamples; ++k) {
    float f = pTides[k].Intensity;
    if (f > 100.0f || f < -100.0f) f = 0.0f;
    af[k] = static_cast<float>(dGenericConvert(f, U_METRES, eUnit));
  }
  S32 nMin = 0, nMax = 0;
  NAV_INFO_vTideScale(af, kDaySamples, &nMin, &nMax);
  const S32 nRange = nMax - nMin != 0 ? nMax - nMin : 1;
  char ac[40];
  std::snprintf(ac, sizeof ac, "%1d%s", nMin, unitText(eUnit));
  rightAligned(pBitmap, kLeft, 17, ac);
  std::snprintf(ac, sizeof ac, "%1d%s", nMax, unitText(eUnit));
  rightAligned(pBitmap, kLeft, 124, ac);
  grid(pBitmap, 17, 137);
  const S32 yMiddle = nMin < 0 ? 17 + (-nMin) * 120 / nRange : 77;
  line(pBitmap, kLeft, yMiddle, kRight, yMiddle);
  hourLabels(pBitmap, 2);
  for (U32 k = 1; k < kDaySamples; ++k) {
    const S32 y0 = 17 + nearest((af[k - 1] - nMin) * 120.0 / nRange);
    const S32 y1 = 17 + nearest((af[k] - nMin) * 120.0 / nRange);
    line(pBitmap, kLeft + 4 * static_cast<S32>(k - 1), y0, kLeft + 4 * static_cast<S32>(k), y1, 106);
  }
}

void drawCurrents(BITMAP *pBitmap, const CURRENT *pCurrents) {
  const UNIT_TYPE eSpeed = H_DATABASE_CurrentUnits(D_SPEED);
  const UNIT_TYPE eHeading = H_DATABASE_CurrentUnits(D_HEADING);
  float afSpeed[kDaySamples], afDir[kDaySamples];
  for (U32 k = 0; k < kDaySamples; ++k) {
    float fSpeed = pCurrents[k].Intensity, fDir = pCurrents[k].Direction;
    if (fSpeed < 0.0f || fSpeed > 100.0f || fDir < 0.0f || fDir > 360.0f) fSpeed = fDir = 0.0f;
    afSpeed[k] = static_cast<float>(dGenericConvert(fSpeed, U_KNOTS, eSpeed));
    afDir[k] = fDir;
  }
  const S32 nMax = NAV_INFO_nCurrentScale(afSpeed, kDaySamples);
  const S32 nRange = nMax != 0 ? nMax : 1;
  char ac[40];
  std::snprintf(ac, sizeof ac, "0%s", unitText(eSpeed));
  rightAligned(pBitmap, kLeft, 82, ac);
  std::snprintf(ac, sizeof ac, "%d%s", nMax, unitText(eSpeed));
  rightAligned(pBitmap, kLeft, 129, ac);
  grid(pBitmap, 82, 142);
  hourLabels(pBitmap, 67);
  for (U32 k = 1; k < kDaySamples; ++k) {
    const S32 y0 = 82 + nearest(afSpeed[k - 1] * 60.0 / nRange);
    const S32 y1 = 82 + nearest(afSpeed[k] * 60.0 / nRange);
    line(pBitmap, kLeft + 4 * static_cast<S32>(k - 1), y0, kLeft + 4 * static_cast<S32>(k), y1, 106);
  }
  std::snprintf(ac, sizeof ac, "0%s", unitText(eHeading));
  rightAligned(pBitmap, kLeft, 1, ac);
  std::snprintf(ac, sizeof ac, "359%s", unitText(eHeading));
  rightAligned(pBitmap, kLeft, 48, ac);
  grid(pBitmap, 1, 61);
  const bool bMagnetic = magnetic();
  S32 yPrevious = 1;
  for (U32 k = 0; k < kDaySamples; ++k) {
    S32 y = yPrevious;
    if (!(pCurrents[k].Intensity < 0.2f && afDir[k] == 0.0f)) {
      const float fDir = bMagnetic ? toMagnetic(afDir[k]) : afDir[k];
      y = 1 + nearest(fDir / 6.0);
    }
    if (k > 0) line(pBitmap, kLeft + 4 * static_cast<S32>(k - 1), yPrevious, kLeft + 4 * static_cast<S32>(k), y, 106);
    yPrevious = y;
  }
}

}  // namespace

void NAV_INFO_vTideScale(const float *pfValues, U32 nCount, S32 *pnMin, S32 *pnMax) {
  float fMin = 0.0f, fMax = 0.0f;
  for (U32 k = 0; k < nCount; ++k) {
    if (k == 0 || pfValues[k] < fMin) fMin = pfValues[k];
    if (k == 0 || pfValues[k] > fMax) fMax = pfValues[k];
  }
  *pnMax = nearest(fMax + 0.5);
  if (*pnMax < 0) *pnMax = 0;
  *pnMin = nearest(fMin - 0.5);
  if (*pnMin > 0) *pnMin = 0;
}

S32 NAV_INFO_nCurrentScale(const float *pfSpeeds, U32 nCount) {
  float fMax = 0.0f;
  for (U32 k = 0; k < nCount; ++k) {
    if (pfSpeeds[k] > fMax) fMax = pfSpeeds[k];
  }
  return nearest(fMax + 0.5);
}

S32 NAV_INFO_nNowLineX(S32 nSecondsOfDay) { return 2 * (nSecondsOfDay / 450 + 34); }

BOOLEAN T_NAV_INFO_bDrawGraph(void) {
  BITMAP *pBitmap = s_Info.pGraphBitmap;
  if (pBitmap == nullptr || s_Info.pPortPagesTable == nullptr) return FALSE;
  const S32 nOffset = localOffset();
  UT_DATE date = 0;
  UT_TIME time = 0;
  if (ut_time2date(static_cast<ULONG>(s_Info.nGraphDate), &date, &time, nOffset) != 0) return FALSE;
  UT_DATETIME start{};
  if (ut_mkdatetime(&start, date, 0) != 0) return FALSE;
  TIDE aTides[kSamples] = {};
  CURRENT aCurrents[kSamples] = {};
  bool bRead = false;
  const BOOLEAN bTide = s_Info.bGraphIsTideStation;
  const BOOLEAN bCompleted = U_CHART_CACHE_bWithRecovery([&] {
    tc_SetLocalTimeOffset(s_Info.pPortPagesTable, ut_secstotimeofs(nOffset));
    const ULONG nPort = static_cast<ULONG>(s_Info.nSiteCode);
    const ERRORCODE e =
        bTide ? tc_GetTidesByPortCode(s_Info.pPortPagesTable, nPort, start, 25, 5, aTides, kSamples)
              : tc_GetCurrentsByPortCode(s_Info.pPortPagesTable, nPort, start, 25, 5, aCurrents, kSamples);
    bRead = e == 0x80000000u;
  });
  if (!bCompleted || !bRead) return FALSE;
  head(pBitmap);
  if (bTide) {
    drawTides(pBitmap, aTides);
  } else {
    drawCurrents(pBitmap, aCurrents);
  }
  const S32 nLocal = s_Info.nGraphDate + nOffset;
  const S32 nSecondsOfDay = ((nLocal % 86400) + 86400) % 86400;
  const S32 x = NAV_INFO_nNowLineX(nSecondsOfDay);
  if (bTide) {
    line(pBitmap, x, 18, x, 136, 129);
  } else {
    line(pBitmap, x, 83, x, 141, 129);
    line(pBitmap, x, 2, x, 60, 129);
  }
  return TRUE;
}

void T_NAV_INFO_vRedrawGraph(void) {
  tell("T_NAV_INFO_vRedrawGraph");
  lock();
  if (!s_Info.bActive || !s_Info.bGraphPresent) {
    unlock();
    return;
  }
  s_Info.bRetrievingData = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
  s_Info.bRetrievingData = FALSE;
  unlock();
}
