// The radar readout boxes in the lower corners of the radar window: gain and orientation, ring interval and
// range, and the two EBL/VRM markers; their widths, layout, frames and number formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "radar/radar_internal.h"
#include "ui/info/info.h"

namespace {

const ARRAY_OF_STRING_PTRS Gain_Label = SAME22("Gain");
const ARRAY_OF_STRING_PTRS Ring_Label = SAME22("Ring");
const ARRAY_OF_STRING_PTRS Radar_Label = SAME22("Radar");
const ARRAY_OF_STRING_PTRS VRM_Label = SAME22("VRM");
const ARRAY_OF_STRING_PTRS EBL_Label = SAME22("EBL");
const ARRAY_OF_STRING_PTRS Up_Label = SAME22("Up");

constexpr U32 kMinWidth = 133;
constexpr S32 kLowerHeight = 49;

const FONT_DEF *font(void) { return std_11x14_font_def_ptr.load(); }
S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(font(), pc)); }
const char *units(void) { return H_DATABASE_pcUnitsString(U_NAUT_MILES_FT, nCurrentLanguage()); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

U32 lineWidth(const char *pcLabel, const char *pcNumber, const char *pcValue) {
  const S32 w = width(pcLabel) + width(pcNumber) + width(":") + width(pcValue) + width(units()) + 18;
  return std::max<U32>(static_cast<U32>(w), kMinWidth);
}

void put(BITMAP *pBitmap, S32 x, S32 y, const char *pc) {
  POINT p{x, y};
  G_STRING_vPut(pBitmap, RADAR_colTable(32), &p, font(), pc);
}

void fill(BITMAP *pBitmap, U32 u32Index, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(pBitmap, RADAR_colTable(u32Index), &p, w, h);
}

// The frame and data area of a box; an upper box sits on a lower one and has no bottom lines.
void frame(BITMAP *pBitmap, S32 x, S32 y, U32 w, bool bUpper, bool bGreyTop, COLOR colData) {
  const U32 h = bUpper ? 45 : 49;
  fill(pBitmap, 35, x, y, 1, h);
  fill(pBitmap, 35, x + static_cast<S32>(w) - 1, y, 1, h);
  fill(pBitmap, 32, x + 1, y, 3, h);
  fill(pBitmap, 32, x + static_cast<S32>(w) - 4, y, 3, h);
  const S32 s32DataY = bUpper ? y : y + 4;
  if (!bUpper) {
    fill(pBitmap, 35, x, y, w, 1);
    fill(pBitmap, 32, x + 1, y + 1, w - 2, 3);
  }
  POINT p{x + 4, s32DataY};
  G_BOX_vDrawFilled(pBitmap, colData, &p, w - 8, bGreyTop ? 45 : 41);
  const S32 s32Top = y + static_cast<S32>(h);
  if (bGreyTop) {
    fill(pBitmap, 33, x, s32Top - 2, w, 2);
  } else {
    fill(pBitmap, 32, x + 1, s32Top - 4, w - 2, 3);
    fill(pBitmap, 35, x, s32Top - 1, w, 1);
  }
}

// "label number:" at the left, "value units" right-aligned 7 pixels inside the right edge.
void labelled(BITMAP *pBitmap, S32 x, S32 y, U32 w, const ARRAY_OF_STRING_PTRS &label, const char *pcNumber,
              const char *pcValue, const char *pcUnits) {
  T_INFO_vDrawText(pBitmap, x + 7, y, &label, font(), nCurrentLanguage());
  S32 tx = x + 7 + width(text(label));
  if (pcNumber != nullptr) {
    put(pBitmap, tx, y, pcNumber);
    tx += width(pcNumber);
  }
  put(pBitmap, tx, y, ":");
  const S32 s32Right = x + static_cast<S32>(w) - 7;
  if (pcUnits != nullptr) put(pBitmap, s32Right - width(pcUnits), y, pcUnits);
  put(pBitmap, s32Right - width(pcUnits != nullptr ? pcUnits : "") - width(pcValue), y, pcValue);
}

struct Texts {
  char acRange[16], acRing[16], acVrm[2][16], acEbl[2][16];
};

void gainBox(BITMAP *pBitmap, S32 x, S32 y, U32 w, bool bUpper, bool bGrey) {
  frame(pBitmap, x, y, w, bUpper, bGrey, s_u32EblVrmColor[0]);
  const S32 y1 = y + (bUpper ? 3 : 7);
  const S32 y2 = y + 42 - static_cast<S32>(G_FONTS_u32GetCoreHeight(font())) - (bUpper ? 4 : 0);
  U32 u32Gain = 0;
  RADAR_bFetchU32("CRGN", &u32Gain);
  char ac[16];
  std::snprintf(ac, sizeof ac, " %u", u32Gain);
  labelled(pBitmap, x, y1, w, Gain_Label, nullptr, ac, nullptr);
  const char *pcLetter = g_radar.eRadarOrientation == RADAR_NORTHUP  ? "N"
                         : g_radar.eRadarOrientation == RADAR_HEADUP ? "H"
                                                                     : "C";
  put(pBitmap, x + 7, y2, pcLetter);
  T_INFO_vDrawText(pBitmap, x + 7 + width(pcLetter) + 5, y2, &Up_Label, font(), nCurrentLanguage());
}

void rangeBox(BITMAP *pBitmap, S32 x, S32 y, U32 w, bool bGrey, const Texts &t) {
  frame(pBitmap, x, y, w, false, bGrey, s_u32EblVrmColor[1]);
  labelled(pBitmap, x, y + 7, w, Ring_Label, nullptr, t.acRing, units());
  labelled(pBitmap, x, y + 42 - static_cast<S32>(G_FONTS_u32GetCoreHeight(font())), w, Radar_Label, nullptr, t.acRange,
           units());
}

void eblVrmBox(BITMAP *pBitmap, U32 i, S32 x, S32 y, U32 w, bool bUpper, bool bGrey, const Texts &t) {
  frame(pBitmap, x, y, w, bUpper, bGrey, s_u32EblVrmColor[i]);
  const char *pcNumber = i == 0 ? "1" : "2";
  const S32 y1 = y + (bUpper ? 3 : 7);
  const S32 y2 = y + 42 - static_cast<S32>(G_FONTS_u32GetCoreHeight(font())) - (bUpper ? 4 : 0);
  labelled(pBitmap, x, y1, w, VRM_Label, pcNumber, t.acVrm[i], units());
  T_INFO_vDrawText(pBitmap, x + 7, y2, &EBL_Label, font(), nCurrentLanguage());
  S32 tx = x + 7 + width(text(EBL_Label));
  put(pBitmap, tx, y2, pcNumber);
  tx += width(pcNumber);
  put(pBitmap, tx, y2, ":");
  const ICON *pIcon = i == 0 ? &RadarEbl1_icon : &RadarEbl2_icon;
  const S32 s32IconX = x + static_cast<S32>(w) - 7 - static_cast<S32>(G_ICON_u32GetWidth(pIcon));
  POINT p{s32IconX, y2};
  G_ICON_vPut(pBitmap, pIcon, &p);
  put(pBitmap, s32IconX - 2 - width(t.acEbl[i]), y2, t.acEbl[i]);
}

}  // namespace

void T_RADAR_vFormatRangeValue(float fRange, char *pcOut, size_t szOut) {
  const char *pcFormat = fRange == 0.125f                    ? "%.3f"
                         : fRange == 0.25f || fRange == 0.75f ? "%.2f"
                         : fRange == 0.5f || fRange == 1.5f   ? "%.1f"
                                                              : "%.0f";
  std::snprintf(pcOut, szOut, pcFormat, fRange);
}

void T_RADAR_vFormatRingInterval(float fInterval, char *pcOut, size_t szOut) {
  const char *pcFormat = fInterval <= 0.125f                        ? "%.3f"
                         : fInterval == 0.25f || fInterval == 0.75f ? "%.2f"
                         : fInterval == 0.5f || fInterval == 1.5f   ? "%.1f"
                         : fInterval == std::floor(fInterval)       ? "%.0f"
                                                                    : "%.3f";
  std::snprintf(pcOut, szOut, pcFormat, fInterval);
}

void T_RADAR_vFormatVrm(float fVrm, char *pcOut, size_t szOut) {
  std::snprintf(pcOut, szOut, fVrm <= 10.0f ? "%.3f" : "%.0f", fVrm);
}

void T_RADAR_vFormatEbl(float fEbl, char *pcOut, size_t szOut) {
  float f = std::fmod(fEbl + 360.0f, 360.0f);
  if (f > 359.5f) f = 0.0f;
  std::snprintf(pcOut, szOut, "%.0f\xBA", f);
}

U32 T_RADAR_vDrawReadoutInfoBox(BITMAP *pBitmap, S32, S32 s32YPos) {
  const S32 y = s32YPos == -1 ? 0 : s32YPos;
  BOOLEAN bValid = FALSE;
  U32 u32Gain = 0;
  const bool bGain = H_DATABASE_bFetchU32(FCID("CRGN"), &u32Gain, &bValid, nullptr) && bValid;
  const bool bRange = g_radar.fRadarRangeInterval != 0.0f;
  const bool bVrm1 = g_radar.fVrm[0] != RADAR_NONE;
  const bool bVrm2 = g_radar.fVrm[1] != RADAR_NONE;

  Texts t{};
  T_RADAR_vFormatRangeValue(g_radar.fRadarRangeInNM, t.acRange, sizeof t.acRange);
  T_RADAR_vFormatRingInterval(g_radar.fRadarRangeInterval, t.acRing, sizeof t.acRing);
  for (U32 i = 0; i < 2; ++i) {
    T_RADAR_vFormatVrm(g_radar.fVrm[i], t.acVrm[i], sizeof t.acVrm[i]);
    T_RADAR_vFormatEbl(g_radar.fEbl[i], t.acEbl[i], sizeof t.acEbl[i]);
  }
  const U32 wRange = lineWidth(text(Radar_Label), "", t.acRange);
  const U32 wRing = lineWidth(text(Ring_Label), "", t.acRing);
  const U32 wVrm1 = lineWidth(text(VRM_Label), "1", t.acVrm[0]);
  const U32 wVrm2 = lineWidth(text(VRM_Label), "2", t.acVrm[1]);
  const U32 wLeft = bVrm1 ? wVrm1 : kMinWidth;
  const U32 wRight = bRange && bVrm2 ? std::max({wRange, wRing, wVrm2})
                     : bRange        ? std::max(wRange, wRing)
                     : bVrm2         ? wVrm2
                                     : kMinWidth;

  S32 xLeft = 159;
  if (U_VIEW_eCurrentView() == RADAR_PLUS_CHART_VIEW_PRIORITY) {
    U32 u32Split = 40;
    RADAR_bFetchU32("SZRC", &u32Split);
    xLeft = static_cast<S32>(u32Split) * 640 / 100 + 162;
  }
  U32 u32LeftHeight = 0;
  if (bGain && bVrm1) {
    gainBox(pBitmap, xLeft, y, wLeft, false, true);
    eblVrmBox(pBitmap, 0, xLeft, y + kLowerHeight, wLeft, true, g_radar.bShowTopGrayBorder, t);
    u32LeftHeight = 94;
  } else if (bGain) {
    gainBox(pBitmap, xLeft, y, wLeft, false, g_radar.bShowTopGrayBorder);
    u32LeftHeight = 49;
  } else if (bVrm1) {
    eblVrmBox(pBitmap, 0, xLeft, y, wLeft, false, g_radar.bShowTopGrayBorder, t);
    u32LeftHeight = 49;
  }
  const S32 xRight = SCREEN_PIXELS_WIDE - static_cast<S32>(wRight);
  if (bRange && bVrm2) {
    rangeBox(pBitmap, xRight, y, wRight, true, t);
    eblVrmBox(pBitmap, 1, xRight, y + kLowerHeight, wRight, true, false, t);
  } else if (bRange) {
    rangeBox(pBitmap, xRight, y, wRight, false, t);
  } else if (bVrm2) {
    eblVrmBox(pBitmap, 1, xRight, y, wRight, false, false, t);
  }
  return u32LeftHeight;
}
