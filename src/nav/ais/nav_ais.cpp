#include "nav/ais/nav_ais.h"

#include <cmath>
#include <cstdio>

#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/render/nav_draw.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navmgr/dialogs/nav_ais_list.h"
#include "navmgr/dialogs/nav_cpa_limits.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"

namespace {

const ICON *const s_apIcons[NAV_AIS_FAMILIES][3][9] = {
    {{&dredge_boat_0, &dredge_boat_10, &dredge_boat_20, &dredge_boat_30, &dredge_boat_40, &dredge_boat_50, &dredge_boat_60, &dredge_boat_70, &dredge_boat_80},
     {&dredge_boat_grey0, &dredge_boat_grey10, &dredge_boat_grey20, &dredge_boat_grey30, &dredge_boat_grey40, &dredge_boat_grey50, &dredge_boat_grey60, &dredge_boat_grey70, &dredge_boat_grey80},
     {&dredge_boat_red0, &dredge_boat_red10, &dredge_boat_red20, &dredge_boat_red30, &dredge_boat_red40, &dredge_boat_red50, &dredge_boat_red60, &dredge_boat_red70, &dredge_boat_red80}},
    {{&cargo_boat_0, &cargo_boat_10, &cargo_boat_20, &cargo_boat_30, &cargo_boat_40, &cargo_boat_50, &cargo_boat_60, &cargo_boat_70, &cargo_boat_80},
     {&cargo_boat_grey0, &cargo_boat_grey10, &cargo_boat_grey20, &cargo_boat_grey30, &cargo_boat_grey40, &cargo_boat_grey50, &cargo_boat_grey60, &cargo_boat_grey70, &cargo_boat_grey80},
     {&cargo_boat_red0, &cargo_boat_red10, &cargo_boat_red20, &cargo_boat_red30, &cargo_boat_red40, &cargo_boat_red50, &cargo_boat_red60, &cargo_boat_red70, &cargo_boat_red80}},
    {{&passenger_boat_0, &passenger_boat_10, &passenger_boat_20, &passenger_boat_30, &passenger_boat_40, &passenger_boat_50, &passenger_boat_60, &passenger_boat_70, &passenger_boat_80},
     {&passenger_boat_grey0, &passenger_boat_grey10, &passenger_boat_grey20, &passenger_boat_grey30, &passenger_boat_grey40, &passenger_boat_grey50, &passenger_boat_grey60, &passenger_boat_grey70, &passenger_boat_grey80},
     {&passenger_boat_red0, &passenger_boat_red10, &passenger_boat_red20, &passenger_boat_red30, &passenger_boat_red40, &passenger_boat_red50, &passenger_boat_red60, &passenger_boat_red70, &passenger_boat_red80}},
    {{&tug_boat_0, &tug_boat_10, &tug_boat_20, &tug_boat_30, &tug_boat_40, &tug_boat_50, &tug_boat_60, &tug_boat_70, &tug_boat_80},
     {&tug_boat_grey0, &tug_boat_grey10, &tug_boat_grey20, &tug_boat_grey30, &tug_boat_grey40, &tug_boat_grey50, &tug_boat_grey60, &tug_boat_grey70, &tug_boat_grey80},
     {&tug_boat_red0, &tug_boat_red10, &tug_boat_red20, &tug_boat_red30, &tug_boat_red40, &tug_boat_red50, &tug_boat_red60, &tug_boat_red70, &tug_boat_red80}},
    {{&law_boat_0, &law_boat_10, &law_boat_20, &law_boat_30, &law_boat_40, &law_boat_50, &law_boat_60, &law_boat_70, &law_boat_80},
     {&law_boat_grey0, &law_boat_grey10, &law_boat_grey20, &law_boat_grey30, &law_boat_grey40, &law_boat_grey50, &law_boat_grey60, &law_boat_grey70, &law_boat_grey80},
     {&law_boat_red0, &law_boat_red10, &law_boat_red20, &law_boat_red30, &law_boat_red40, &law_boat_red50, &law_boat_red60, &law_boat_red70, &law_boat_red80}},
    {{&tow_boat_0, &tow_boat_10, &tow_boat_20, &tow_boat_30, &tow_boat_40, &tow_boat_50, &tow_boat_60, &tow_boat_70, &tow_boat_80},
     {&tow_boat_grey0, &tow_boat_grey10, &tow_boat_grey20, &tow_boat_grey30, &tow_boat_grey40, &tow_boat_grey50, &tow_boat_grey60, &tow_boat_grey70, &tow_boat_grey80},
     {&tow_boat_red0, &tow_boat_red10, &tow_boat_red20, &tow_boat_red30, &tow_boat_red40, &tow_boat_red50, &tow_boat_red60, &tow_boat_red70, &tow_boat_red80}},
    {{&sail_boat_0, &sail_boat_10, &sail_boat_20, &sail_boat_30, &sail_boat_40, &sail_boat_50, &sail_boat_60, &sail_boat_70, &sail_boat_80},
     {&sail_boat_grey0, &sail_boat_grey10, &sail_boat_grey20, &sail_boat_grey30, &sail_boat_grey40, &sail_boat_grey50, &sail_boat_grey60, &sail_boat_grey70, &sail_boat_grey80},
     {&sail_boat_red0, &sail_boat_red10, &sail_boat_red20, &sail_boat_red30, &sail_boat_red40, &sail_boat_red50, &sail_boat_red60, &sail_boat_red70, &sail_boat_red80}},
    {{&unknown_boat_0, &unknown_boat_10, &unknown_boat_20, &unknown_boat_30, &unknown_boat_40, &unknown_boat_50, &unknown_boat_60, &unknown_boat_70, &unknown_boat_80},
     {&unknown_boat_grey0, &unknown_boat_grey10, &unknown_boat_grey20, &unknown_boat_grey30, &unknown_boat_grey40, &unknown_boat_grey50, &unknown_boat_grey60, &unknown_boat_grey70, &unknown_boat_grey80},
     {&unknown_boat_red0, &unknown_boat_red10, &unknown_boat_red20, &unknown_boat_red30, &unknown_boat_red40, &unknown_boat_red50, &unknown_boat_red60, &unknown_boat_red70, &unknown_boat_red80}},
};

constexpr U32 kGreyAfterSeconds = 659;
constexpr double kMetresPerSecondPerKnot = 0.5144444;
constexpr double kMetresPerMinutePerKnot = 30.866666;  // 1,852 / 60
constexpr U32 kCourseColour = 0;   // chart colours
constexpr U32 kApproachColour = 9;
constexpr U32 kLabelColour = 101;  // colour-table entry

NAV_AIS_OBSERVER s_pfnObserver = nullptr;

S32 mod360(S64 n) { return static_cast<S32>(((n % 360) + 360) % 360); }

// Metres along the ground to pixels: ((((nPixelsPerMMM x m) + 512) >> 10) x S + 0x80000) >> 20, in 64 bits
// (close scales pass 32), limited to 2L; a negative length also becomes 2L.
S64 groundPixels(const NAV_VIEW_INFO *pNVI, S64 nMetres, S64 nLimit) {
  const S64 S = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
  const S64 G = ((((static_cast<S64>(pNVI->nPixelsPerMMM) * nMetres) + 512) >> 10) * S + 0x80000) >> 20;
  return G > nLimit || G < 0 ? nLimit : G;
}

// P + G (sin c, cos c) with 16.16 products rounded.
POINT along(POINT P, S64 G, S32 c) {
  return {static_cast<S32>(P.x + ((G * U_NAV_nIntSin(c) + 0x8000) >> 16)),
          static_cast<S32>(P.y + ((G * U_NAV_nIntCos(c) + 0x8000) >> 16))};
}

void putCentred(BITMAP *pBitmap, const ICON *pIcon, POINT pt) {
  const POINT corner{pt.x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2,
                     pt.y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
  G_ICON_vPut(pBitmap, pIcon, &corner);
}

// A line from a of length G in direction c, clipped to the square [lo, hi], with the icon centred on its end.
void lineWithEnd(NAV_VIEW_INFO *pNVI, POINT a, S64 G, S32 c, S32 lo, S32 hi, U32 u32Colour, const ICON *pEnd) {
  POINT b = along(a, G, c);
  U_NAV_vClipLineToBox(&a, &b, lo, hi);
  NAV_DRAW_vRestorePen(pNVI);
  NAV_DRAW_vChartColour(pNVI, u32Colour);
  NAV_DRAW_vLine(pNVI, a, b);
  putCentred(pNVI->pBitmap, pEnd, b);
}

}  // namespace

NAV_AIS_FAMILY NAV_AIS_eFamily(U32 t) {
  if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || t == 54 || (t >= 56 && t <= 59)) {
    return NAV_AIS_DREDGE;
  }
  if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return NAV_AIS_CARGO;
  if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return NAV_AIS_PASSENGER;
  if (t == 50 || t == 52) return NAV_AIS_TUG;
  if (t == 35 || t == 55) return NAV_AIS_LAW;
  if (t == 31 || t == 32) return NAV_AIS_TOW;
  if (t == 36) return NAV_AIS_SAIL;
  return NAV_AIS_UNKNOWN;
}

NAV_AIS_FORM NAV_AIS_eForm(const ais_DeviceInfo *pAisInfo) {
  if (pAisInfo->bAisAlarmActive) return NAV_AIS_RED;
  U32 u32Now = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) || !bValid) return NAV_AIS_NORMAL;
  // A clock set back before the last receive does not age the target.
  if (static_cast<S64>(u32Now) < static_cast<S64>(pAisInfo->ReceiveLastTime)) return NAV_AIS_NORMAL;
  const U32 u32Age = H_TICK_u32ElapsedTime(static_cast<U32>(pAisInfo->ReceiveLastTime), u32Now);
  return u32Age > kGreyAfterSeconds ? NAV_AIS_GREY : NAV_AIS_NORMAL;
}

const ICON *NAV_AIS_pIcon(NAV_AIS_FAMILY eFamily, NAV_AIS_FORM eForm, U32 u32Direction) {
  if (eFamily >= NAV_AIS_FAMILIES || u32Direction > 8) return nullptr;
  return s_apIcons[eFamily][eForm][u32Direction];
}

void NAV_AIS_vSetObserverForTest(NAV_AIS_OBSERVER pfnObserver) { s_pfnObserver = pfnObserver; }

void T_NAV_vRenderAIS(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pAisInfo == nullptr) return;
  if (s_pfnObserver != nullptr) {
    char ac[64];
    std::snprintf(ac, sizeof ac, "T_NAV_vRenderAIS %lu %d", static_cast<unsigned long>(pAisInfo->aisInfo.MMSI), bRadar);
    s_pfnObserver(ac);
  }
  if (pNVI->pBitmap == nullptr) return;
  const aisTargetINFO &info = pAisInfo->aisInfo;
  const NAV_AIS_FORM eForm = NAV_AIS_eForm(pAisInfo);
  const NAV_AIS_FAMILY eFamily = NAV_AIS_eFamily(info.ShipType);
  const POSITION pos{info.Latitude, info.Longitude};
  POINT ptMM{};
  if (CL_IsError(nv_DegrToMeter(&pos, &ptMM))) return;
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
  POINT P = NAV_DRAW_ptRelative(ptMM, pNVI);
  if (!NAV_DRAW_bInside(P, L)) return;
  NAV_DRAW_vToPixel(&P, pNVI, bRadar);
  const S64 nLimit = 2 * static_cast<S64>(L);
  BITMAP *pBitmap = pNVI->pBitmap;

  const ICON *pIcon = nullptr;
  if (info.validityFlag[COG_FLAG_INDEX]) {
    const double dRelative = std::fmod(std::fmod(info.Cog - pNVI->nChartRotation, 360.0) + 360.0, 360.0);
    const S32 n = static_cast<S32>(std::floor(std::fmod(dRelative + 5.0, 360.0) / 10.0)) % 36;
    const S32 q = n / 9;
    pIcon = s_apIcons[eFamily][eForm][n - 9 * q];
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    const POINT aOffset[4] = {{1 - w / 2, -h / 2}, {-h / 2, w / 2 - 1}, {w / 2 - 1, h / 2}, {h / 2 - 1, -w / 2}};
    const POINT anchor{P.x + aOffset[q].x, P.y + aOffset[q].y};
    G_ICON_vPutRotated(pBitmap, pIcon, &anchor, static_cast<G_ICON_ROTATION>(q));
    const S32 c = mod360(std::llround(dRelative));
    const U32 t = H_DATABASE_u32ValidOr(FCID("STCL"), 300);
    if (t != 0) {
      const S64 nMetres = static_cast<S64>(std::floor(kMetresPerSecondPerKnot * info.Sog * t));
      lineWithEnd(pNVI, P, groundPixels(pNVI, nMetres, nLimit), c, -800, 800, kCourseColour, &AIS_circle);
    } else {
      putCentred(pBitmap, &AIS_circle, P);
    }
    if (pAisInfo->bAisAlarmActive) {
      S64 G = 0;
      if (info.TCPA > 0) {
        const S64 nMetres = static_cast<S64>(std::floor(info.TCPA * info.Sog * kMetresPerMinutePerKnot));
        G = groundPixels(pNVI, nMetres, nLimit);
      }
      lineWithEnd(pNVI, P, G, c, 0, 1600, kApproachColour, &red_x_icon);
    }
  } else {
    pIcon = s_apIcons[eFamily][eForm][0];
    const POINT corner{P.x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 - 1,
                       P.y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
    G_ICON_vPut(pBitmap, pIcon, &corner);
  }

  if (pAisInfo->bAisAlarmActive) {
    POINT B = NAV_DRAW_ptRelative(pNVI->ptBoatMM, pNVI);
    if (NAV_DRAW_bInside(B, L)) {
      NAV_DRAW_vToPixel(&B, pNVI, bRadar);
      const double dKnots = H_DATABASE_fValidOr(FCID("ISOG"), 0.0f) * 3600.0 / 1852.0;
      S64 G = 0;
      if (info.TCPA > 0 && dKnots >= 0.25) {
        const S64 nMetres = static_cast<S64>(std::floor(info.TCPA * kMetresPerMinutePerKnot * dKnots));
        G = groundPixels(pNVI, nMetres, nLimit);
      }
      const S32 h = mod360(std::llround(static_cast<double>(pNVI->fBoatHeading) - pNVI->nChartRotation));
      lineWithEnd(pNVI, B, G, h, 0, 1600, kApproachColour, &red_x_icon);
    }
  }
  NAV_DRAW_vRestorePen(pNVI);

  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (H_DATABASE_u32ValidOr(FCID("SLBL"), 1) != 0 && pNVI->nChartScale <= 17 && pFont != nullptr) {
    char acLabel[24];
    std::snprintf(acLabel, sizeof acLabel, "%ld", static_cast<long>(info.MMSI));
    POINT anchor{P.x + static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 1, P.y - 7};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[kLabelColour], &anchor, pFont, acLabel);
  }
}

void T_NAV_vDrawRadarAisOverlay(NAV_VIEW_INFO *pNVI) {
  if (H_DATABASE_u32ValidOr(FCID("SAIS"), 0) == 0) return;
  L_MUTEX_LockWait(RES_AIS_DATA);
  ais_DeviceInfo *pTarget = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pTarget); ++i) T_NAV_vRenderAIS(pTarget, pNVI, TRUE);
  L_MUTEX_Unlock(RES_AIS_DATA);
}

void T_NAV_vAisTargetList(void) {
  L_SEMA_Signal(T_NAV_vAisTargetListSetup() ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void T_NAV_vAisCPALimit(void) {
  T_NAV_EDIT_vAisLimitsSetUp();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
