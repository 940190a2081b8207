#include "sonar/display/grayscale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "draw/color.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U8 s_u8Sensitivity455KhzLE[21] = {0,  76, 72, 68, 64, 60, 56, 52, 48, 44, 40,
                                            36, 32, 28, 24, 20, 16, 12, 8,  4,  0};
constexpr U8 s_u8Sensitivity455KhzUE[21] = {0,   250, 247, 245, 242, 240, 237, 236, 233, 231, 228,
                                            223, 218, 212, 206, 200, 192, 186, 180, 170, 160};
constexpr U8 s_u8Sensitivity800KhzLE[21] = {0,  38, 36, 34, 32, 30, 28, 26, 24, 22, 20,
                                            18, 16, 14, 12, 10, 8,  6,  4,  2,  0};
constexpr U8 s_u8Sensitivity800KhzUE[21] = {0,   168, 162, 156, 150, 144, 139, 134, 128, 123, 118,
                                            113, 107, 102, 97,  92,  86,  81,  76,  71,  65};

COLOR colour(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

// The table is indexed by a saved setting that can hold any value.
U8 clampSensitivity(U8 u8Sensitivity) { return std::min(u8Sensitivity, GRAYSCALE_SIDESCAN_MAX_SENSITIVITY); }

void plainTable(GRAYSCALE_TABLE *pTable, int lo, int hi) {
  for (int v = 0; v < 256; ++v) {
    U32 u32Entry = 31;
    if (v <= lo) {
      u32Entry = 0;
    } else if (v <= hi) {  // only reached when hi > lo
      u32Entry = static_cast<U32>(1 + (30 * (v - lo)) / (hi - lo));
    }
    pTable->acColor[v] = colour(u32Entry);
  }
}

void whiteLineTable(GRAYSCALE_TABLE *pTable, int lo, int hi, int whiteLine) {
  const int q = lo + (hi - lo) / 4;
  for (int v = 0; v < 256; ++v) {
    U32 u32Entry;
    if (v <= lo) {
      u32Entry = 0;
    } else if (v <= q) {  // q > lo here
      u32Entry = static_cast<U32>(1 + (14 * (v - lo)) / (q - lo));
    } else if (v <= hi) {  // hi > q here
      u32Entry = static_cast<U32>(15 + (16 * (v - q)) / (hi - q));
    } else {
      u32Entry = v < whiteLine ? 31 : GRAYSCALE_WHITE_LINE_ENTRY;
    }
    pTable->acColor[v] = colour(u32Entry);
  }
}

int clip(int A, int S, int s, int D, int a) { return std::max(0, A * (S - s) / D + a) % 256; }

U32 fetchU32(FOURCHARID key, U32 u32Default) {
  U32 u32Value = u32Default;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(key, &u32Value, &bValid, nullptr)) return u32Default;
  return u32Value;
}

}  // namespace

void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment) {
  if (pu8ReturnData == nullptr || pCategorizedData == nullptr || pTable == nullptr) return;
  U32 u32Stop = u32Length;
  if (pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && u32BottomBlackStartIndex != 0 &&
      u32BottomBlackStartIndex < u32Length) {
    u32Stop = u32BottomBlackStartIndex;
  }
  for (U32 i = 0; i < u32Stop; ++i) {
    int v = pu8ReturnData[i];
    if (s8GainAdjustment != 0 && v != 0) v = std::clamp(v + s8GainAdjustment, 0, 255);
    pCategorizedData[i] = pTable->acColor[v];
  }
  const COLOR below = colour(GRAYSCALE_BELOW_BOTTOM_ENTRY);
  for (U32 i = u32Stop; i < u32Length; ++i) pCategorizedData[i] = below;
}

void S_GRAYSCALE_vDownLookingClips(U8 u8Sensitivity, U32 u32TransducerKind, BOOLEAN bFullGainCurve, U8 *pu8Lower,
                                   U8 *pu8Upper) {
  const int s = u8Sensitivity;
  int lo, hi;
  if (u32TransducerKind == 11) {
    lo = clip(36, 20, s, 19, 0);
    hi = clip(24, 20, s, 19, 100);
  } else if (!bFullGainCurve) {
    lo = clip(120, 20, s, 19, 0);
    hi = clip(120, 20, s, 19, 80);
  } else if (u32TransducerKind == 15 || u32TransducerKind == 17 || u32TransducerKind == 18) {
    lo = clip(120, 17, s, 16, -20);
    hi = clip(120, 17, s, 16, 60);
  } else {
    lo = clip(120, 20, s, 19, -20);
    hi = clip(120, 20, s, 19, 60);
  }
  *pu8Lower = static_cast<U8>(lo);
  *pu8Upper = static_cast<U8>(hi);
}

U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity) {
  const U8 s = clampSensitivity(u8Sensitivity);
  return fcidSideViewFreq == FCID("SSF5") ? s_u8Sensitivity800KhzLE[s] : s_u8Sensitivity455KhzLE[s];
}

U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity) {
  const U8 s = clampSensitivity(u8Sensitivity);
  return fcidSideViewFreq == FCID("SSF5") ? s_u8Sensitivity800KhzUE[s] : s_u8Sensitivity455KhzUE[s];
}

void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8EdgeLineLevel, U8) {
  if (pTable == nullptr) return;
  U32 u32Kind = 0;
  FOURCHARID fcidFreq = FCID("SSF4");
  if (fetchU32(FCID("CCST"), 0) == STATE_PLAYBACK) {
    u32Kind = fetchU32(FCID("CPTS"), 0);
    fcidFreq = fetchU32(FCID("CPFS"), 0) > 750000 ? FCID("SSF5") : FCID("SSF4");
  } else {
    u32Kind = fetchU32(FCID("SSTS"), 0);
    fcidFreq = fetchU32(FCID("YSSF"), FCID("SSF4"));
  }
  BOOLEAN bTvg = TRUE;
  if (!H_DATABASE_bFetchBoolean(FCID("YTVG"), &bTvg, nullptr, nullptr)) bTvg = TRUE;
  pTable->ePostProcessMode = ePostProcessMode;
  U8 u8Lower = 0, u8Upper = 0;
  S_GRAYSCALE_vDownLookingClips(u8Sensitivity, u32Kind, bTvg, &u8Lower, &u8Upper);
  if (ePostProcessMode == POST_PROCESS_WHITE_LINE) {
    whiteLineTable(pTable, u8Lower, u8Upper, u8EdgeLineLevel);
  } else if (ePostProcessMode == POST_PROCESS_SIDESCAN) {
    S_GRAYSCALE_vCreateSideScanTable(pTable->acColor, 32, S_GRAYSCALE_pu8GetSSSensitivityLE(fcidFreq, u8Sensitivity),
                                     S_GRAYSCALE_pu8GetSSSensitivityUE(fcidFreq, u8Sensitivity), u8Gamma,
                                     u8Contrast);
  } else {
    plainTable(pTable, u8Lower, u8Upper);
  }
}

void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8EdgeLineLevel) {
  if (pTable == nullptr) return;
  pTable->ePostProcessMode = ePostProcessMode;
  if (ePostProcessMode == POST_PROCESS_WHITE_LINE) {
    whiteLineTable(pTable, u8LowerClip, u8UpperClip, u8EdgeLineLevel);
  } else if (ePostProcessMode == POST_PROCESS_SIDESCAN) {
    S_GRAYSCALE_vCreateSideScanTable(pTable->acColor, 32, u8LowerClip, u8UpperClip, 10, 10);
  } else {
    plainTable(pTable, u8LowerClip, u8UpperClip);
  }
}

void S_GRAYSCALE_vCreateSideScanTable(COLOR *pcolorGrayScaleLookUpTable, U8 u8NumberOfLevels, U8 u8LowerClip,
                                      U8 u8UpperClip, U8 u8Gamma, U8 u8Contrast) {
  if (pcolorGrayScaleLookUpTable == nullptr) return;
  const int L = u8NumberOfLevels, lo = u8LowerClip, hi = u8UpperClip, g = u8Gamma, c = u8Contrast;
  const int first = GRAYSCALE_SIDESCAN_FIRST_ENTRY, weakest = first - 1 + L;
  auto put = [&](int v, int p) {
    if (p < first || p > weakest) p = weakest;
    pcolorGrayScaleLookUpTable[v] = colour(static_cast<U32>(p));
  };
  for (int v = 0; v < 256; ++v) {
    if (v <= lo) put(v, weakest);
    else if (v >= hi) put(v, first);
  }
  if (hi - lo < 2) return;  // no value lies strictly between the clips
  if (g != 10) {
    int b, a;
    if (g < 10) {
      b = ((hi - lo) * (10 - g)) / 36 + (lo + hi) / 2;
      a = (L * (10 - g)) / 36 + L / 2;
    } else {
      b = lo + (hi - lo) / 4 + ((hi - lo) * (20 - g)) / 40;
      a = (L * (20 - g)) / 40 + L / 4;
    }
    for (int v = lo + 1; v < hi; ++v) {
      int p = weakest;
      if (v <= b) {
        if (b > lo) p = first + a + ((L - a) * (b - v)) / (b - lo);
      } else if (hi > b) {
        p = first + (a * (hi - v)) / (hi - b);
      }
      put(v, p);
    }
    return;
  }
  if (c >= 10) {
    const double k = (c - 9) * 0.1, h = (hi - lo) / 2.0;
    const double ymin = std::atan(5 * k * (1 - lo - h) / h);
    const double scale = L / (std::atan(5 * k) - ymin);
    for (int v = lo + 1; v < hi; ++v) {
      const int d = static_cast<int>((std::atan((5 * k / h) * (lo - 1 + h - v)) - ymin) * scale);
      put(v, d >= L ? weakest : d < 0 ? first : first + d);
    }
    return;
  }
  if (c <= 8) {
    const double k = (9 - c) * 0.1, h = L / 2.0;
    const double ymin = std::atan((1 - h) * 5 * k / h);
    const double f = (hi - lo) / (std::atan(5 * k) - ymin);
    std::array<int, 256> t{};
    for (int i = 0; i < L; ++i) t[i] = std::max(0, static_cast<int>(lo + f * (std::atan(((h - i - 1) / h) * 5 * k) - ymin)));
    for (int v = lo + 1; v < hi; ++v) {
      int i = 0;
      while (i < L && v < t[i]) ++i;
      put(v, first + i);
    }
    return;
  }
  for (int v = lo + 1; v < hi; ++v) put(v, first + 1 + ((L - 1) * (hi - v)) / (hi - lo));
}
