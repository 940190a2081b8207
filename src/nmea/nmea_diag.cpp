// The GPS diagnostic page. Coordinates grow upward from the bottom row.
#include "nmea/nmea_diag.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "card/mmc.h"
#include "draw/box.h"
#include "draw/circle.h"
#include "draw/color.h"
#include "draw/line.h"
#include "draw/string.h"
#include "n2k/nmea_adaptor.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/u_nav.h"
#include "nmea/nmea_internal.h"
#include "settings/database.h"
#include "nmea/nmea_parse.h"
#include "ui/info/format.h"
#include "ui/info/info.h"
#include "ui/menu/dialog.h"
#include "util/convert.h"

namespace {

constexpr U32 kFill = 128, kUnusedBar = 129, kRings = 130, kText = 131;
constexpr S32 kLabelRadius = 128;
constexpr S32 kCenterX = 373, kCenterY = 301;

const ARRAY_OF_STRING_PTRS GPS_Diagnostic_View = SAME22("GPS Diagnostic View");
const ARRAY_OF_STRING_PTRS Fix_Type = SAME22("Fix Type");
const ARRAY_OF_STRING_PTRS HDOP_Text = SAME22("HDOP");
const ARRAY_OF_STRING_PTRS Est_Pos_Error = SAME22("Est Pos Error");
const ARRAY_OF_STRING_PTRS Altitude_Text = SAME22("Altitude");
const ARRAY_OF_STRING_PTRS Speed_Text = SAME22("Speed");
const ARRAY_OF_STRING_PTRS COG_Text = SAME22("COG");
const ARRAY_OF_STRING_PTRS SD_Card = SAME22("SD Card");
const ARRAY_OF_STRING_PTRS MMC_Card = SAME22("MMC Card");
const ARRAY_OF_STRING_PTRS HCSD_Card = SAME22("HCSD Card");
const ARRAY_OF_STRING_PTRS Bad_Sentences = SAME22("Bad sentences");
const ARRAY_OF_STRING_PTRS Chart_Card = SAME22("Chart Card");
const ARRAY_OF_STRING_PTRS NORTH_Text = SAME22("NORTH");
const ARRAY_OF_STRING_PTRS SOUTH_Text = SAME22("SOUTH");
const ARRAY_OF_STRING_PTRS EAST_Text = SAME22("EAST");
const ARRAY_OF_STRING_PTRS WEST_Text = SAME22("WEST");

COLOR color(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

// Two label frames (64 x 18) on the label circle keep clear of each other, with room for their outlines, when
// their centres lie 68.5 pixels apart across or 25 up or down; between those the clear zone's corners are
// elliptic arcs from 8 across and 20 up, since a frame's rounded corner lets a neighbour come closer diagonally.
bool labelsClear(double dDx, double dDy) {
  constexpr double kAcross = 68.5, kUp = 25.0, kCornerX = 8.0, kCornerY = 20.0;
  dDx = std::fabs(dDx);
  dDy = std::fabs(dDy);
  if (dDx >= kAcross || dDy >= kUp) return true;
  if (dDx <= kCornerX || dDy <= kCornerY) return false;
  const double dX = (dDx - kCornerX) / (kAcross - kCornerX), dY = (dDy - kCornerY) / (kUp - kCornerY);
  return dX * dX + dY * dY >= 1.0;
}

struct LIMITS {
  std::array<U16, 360> lower{}, upper{};
};

LIMITS deriveLimits(void) {
  LIMITS limits;
  auto clear = [](int a, int b) {
    const double dA = a * M_PI / 180.0, dB = b * M_PI / 180.0;
    return labelsClear(kLabelRadius * (std::sin(dA) - std::sin(dB)), kLabelRadius * (std::cos(dA) - std::cos(dB)));
  };
  for (int a = 0; a < 360; ++a) {
    int d = 1;
    while (d < 180 && !clear(a, (a + d) % 360)) ++d;
    limits.upper[static_cast<size_t>(a)] = static_cast<U16>((a + d) % 360);
    d = 1;
    while (d < 180 && !clear(a, (a + 360 - d) % 360)) ++d;
    limits.lower[static_cast<size_t>(a)] = static_cast<U16>((a + 360 - d) % 360);
  }
  return limits;
}

const LIMITS &limits(void) {
  static const LIMITS s_limits = deriveLimits();
  return s_limits;
}

int normalise(int n) { return ((n % 360) + 360) % 360; }
// Signed difference a - b in -179..180.
int headingDiff(int a, int b) {
  int d = normalise(a - b);
  return d > 180 ? d - 360 : d;
}

// Moves label i toward its azimuth by at most nWanted degrees (signed), within its neighbours' limits.
void moveLabel(SAT_INFO *pSats, int n, int i, int nWanted) {
  SAT_INFO &sat = pSats[i];
  if (nWanted > 0) {
    const int nRoom = headingDiff(T_NMEA_u16LowerLimit(pSats[(i + 1) % n].nAngle), sat.nAngle);
    if (nRoom > 0) sat.nAngle = static_cast<S16>(normalise(sat.nAngle + std::min(nWanted, nRoom)));
  } else if (nWanted < 0) {
    const int nRoom = headingDiff(sat.nAngle, T_NMEA_u16UpperLimit(pSats[(i + n - 1) % n].nAngle));
    if (nRoom > 0) sat.nAngle = static_cast<S16>(normalise(sat.nAngle - std::min(-nWanted, nRoom)));
  }
}

int deviation(const SAT_INFO &sat) { return headingDiff(sat.nAzimuth, sat.nAngle); }

void pull(SAT_INFO *pSats, int n, bool bLastToFirst) {
  for (int k = 0; k < n; ++k) {
    const int i = bLastToFirst ? n - 1 - k : k;
    moveLabel(pSats, n, i, deviation(pSats[i]));
  }
}

// Two labels pressing on each other with deviations of one sign share the difference: each moves half of it.
void balance(SAT_INFO *pSats, int n) {
  for (int i = 0; i < n; ++i) {
    SAT_INFO &a = pSats[i];
    SAT_INFO &b = pSats[(i + 1) % n];
    if (a.nAngle != T_NMEA_u16LowerLimit(b.nAngle) && b.nAngle != T_NMEA_u16UpperLimit(a.nAngle)) continue;
    const int da = deviation(a), db = deviation(b);
    if (da > 0 && db > 0 && da > db) {
      const int nHalf = (da - db) / 2;
      moveLabel(pSats, n, (i + 1) % n, nHalf);
      moveLabel(pSats, n, i, nHalf);
    } else if (da < 0 && db < 0 && db < da) {
      const int nHalf = (db - da) / 2;
      moveLabel(pSats, n, i, nHalf);
      moveLabel(pSats, n, (i + 1) % n, nHalf);
    }
  }
}

S32 roundedHalfDoubled(S64 s64Product) {
  // The product carries 16 fraction bits; halved and rounded, then doubled, so dots fall on even pixels.
  return static_cast<S32>(((s64Product + 65536) >> 17) * 2);
}

void putText(BITMAP *pBitmap, S32 x, S32 y, const FONT_DEF *pFont, U32 u32Color, const char *pcText) {
  POINT at = {x, y};
  G_STRING_vPut(pBitmap, color(u32Color), &at, pFont, pcText);
}
void putRight(BITMAP *pBitmap, S32 xEnd, S32 y, const FONT_DEF *pFont, U32 u32Color, const char *pcText) {
  putText(pBitmap, xEnd - static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText)), y, pFont, u32Color, pcText);
}

// Whether the bitmap face has every character of the text (the large faces hold digits and signs only).
bool showsAll(const FONT_DEF *pFont, const char *pcText) {
  if (pFont->ppCharDesc == nullptr) return true;
  for (const char *pc = pcText; *pc != '\0'; ++pc) {
    if (pFont->ppCharDesc[static_cast<unsigned char>(*pc)] == nullptr) return false;
  }
  return true;
}

bool fetchShown(FOURCHARID key, DB_DATA_TYPE *pValue, DB_ATTRIBUTES *pAttributes = nullptr) {
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetch(key, pValue, &bValid, pAttributes)) return false;
  return bValid || T_INFO_bBlinkState();  // invalid values blink
}

void drawTimeBox(BITMAP *pBitmap, U32) {
  T_INFO_vDrawInfoBar(pBitmap, 426, 40, 160, 0, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  DB_DATA_TYPE value{};
  if (!fetchShown(FCID("IDTM"), &value)) return;
  U32 u32Format = 3;
  H_DATABASE_bFetchU32(FCID("SITF"), &u32Format, nullptr, nullptr);
  char acTime[INFO_TIME_TEXT_SIZE] = "", acDate[INFO_TIME_TEXT_SIZE] = "";
  T_INFO_vFormatTime(static_cast<time_t>(value.u32Val), TRUE, u32Format == 3, acTime, acDate, nullptr);
  const FONT_DEF *pBig = f18x32_font_def_ptr, *pSmall = std_16x17_font_def_ptr;
  putText(pBitmap, 174, 4, pBig, kText, acDate);
  S32 xEnd = 572;
  const size_t szLength = std::strlen(acTime);
  if (u32Format == 3 && szLength > 2) {
    const char *pcMark = acTime + szLength - 2;
    putRight(pBitmap, xEnd, 19, pSmall, kText, pcMark);
    xEnd -= static_cast<S32>(G_STRING_u32GetWidth(pSmall, pcMark));
    acTime[szLength - 2] = '\0';
  }
  putRight(pBitmap, xEnd, 4, pBig, kText, acTime);
}

void drawPositionBox(BITMAP *pBitmap, U32 nLang) {
  T_INFO_vDrawInfoBar(pBitmap, 426, 78, 160, 37, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  DB_DATA_TYPE lat{}, lon{};
  if (!fetchShown(FCID("ILTD"), &lat) || !fetchShown(FCID("ILND"), &lon)) return;
  U32 u32Format = 6;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  const FONT_DEF *pBig = f18x32_font_def_ptr, *pSmall = std_16x17_font_def_ptr;
  struct {
    DATA_TYPE type;
    double dValue;
    const ARRAY_OF_STRING_PTRS *pPlus, *pMinus;
    S32 yLabel, yValue;
  } const rows[] = {{D_POSITION_LAT, lat.fVal, &NORTH_Text, &SOUTH_Text, 87, 79},
                    {D_POSITION_LON, lon.fVal, &EAST_Text, &WEST_Text, 49, 41}};
  for (const auto &row : rows) {
    putText(pBitmap, 174, row.yLabel, pSmall, kText, (row.dValue < 0 ? *row.pMinus : *row.pPlus)[nLang]);
    char acValue[48] = "";
    U_NAV_vFormatPosition(row.type, row.dValue, acValue, static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_NO_SPACE);
    putRight(pBitmap, 576, row.yValue, pBig, kText, acValue + 1);  // without its hemisphere letter
  }
}

void drawSourceBox(BITMAP *pBitmap, U32 nLang) {
  T_INFO_vDrawInfoBar(pBitmap, 426, 40, 160, 112, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  // Sentences dropped for a wrong checksum or a bad field, once there are any.
  if (const U32 u32Bad = T_NMEA_u32BadSentences()) {
    char acBad[48];
    std::snprintf(acBad, sizeof acBad, "%s %u", Bad_Sentences[nLang], static_cast<unsigned>(u32Bad));
    putRight(pBitmap, 576, 124, std_11x14_font_def_ptr, kText, acBad);
  }
  U32 u32Source = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("CGPS"), &u32Source, &bValid, nullptr)) return;
  if (!bValid && !T_INFO_bBlinkState()) return;
  if (T_NMEA_bNMEA2kGPSAlive() && U_NMEA_Adaptor_bNMEA2kGPSSelected()) u32Source = 10;
  putText(pBitmap, 174, 124, std_16x17_font_def_ptr, kText, T_NMEA_pGetGPSSourceText(u32Source));
}

// The value and unit of a right-hand row, or false when its item cannot be fetched.
bool rowValue(FOURCHARID key, U32 nLang, char *pcValue, size_t szSize, const char **ppcUnits) {
  DB_DATA_TYPE value{};
  DB_ATTRIBUTES attributes{};
  if (!fetchShown(key, &value, &attributes)) return false;
  const double d = value.fVal;
  const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(attributes.DataType);
  *ppcUnits = H_DATABASE_pcUnitsString(eUnits, nLang);
  if (key == FCID("IHDP")) {
    std::snprintf(pcValue, szSize, "%6.2f", d);
    *ppcUnits = "";
  } else if (key == FCID("IEPE")) {
    UNIT_TYPE eShown = H_DATABASE_CurrentUnits(D_DISTANCE);
    T_INFO_vFormatDistance(d, &eShown, pcValue);
    *ppcUnits = H_DATABASE_pcUnitsString(eShown, nLang);
  } else if (key == FCID("IALT")) {
    std::snprintf(pcValue, szSize, "%.0f", dConvertFromInternal(d, D_ALTITUDE, eUnits));
  } else if (key == FCID("ISPD")) {
    std::snprintf(pcValue, szSize, "%6.1f", dConvertFromInternal(d, D_SPEED, eUnits));
  } else {
    double dHeading = d;
    float fVariation = 0.0f;
    if (eUnits == U_DEG_MAGNETIC && H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr)) {
      dHeading = std::fmod(360.0 + d - fVariation, 360.0);
    }
    std::snprintf(pcValue, szSize, "%03.0f", dHeading);
  }
  if (*ppcUnits == nullptr) *ppcUnits = "";
  return true;
}

void drawRightColumn(BITMAP *pBitmap, U32 nLang) {
  const S32 s32H = pBitmap->pixels_high;
  const FONT_DEF *pLabel = std_16x17_font_def_ptr, *pValue = f18x32_font_def_ptr;
  struct {
    S32 y;
    const ARRAY_OF_STRING_PTRS *pLabel;
    FOURCHARID key;
  } const rows[] = {{s32H - 145, &HDOP_Text, FCID("IHDP")},   {s32H - 201, &Est_Pos_Error, FCID("IEPE")},
                    {s32H - 257, &Altitude_Text, FCID("IALT")}, {s32H - 313, &Speed_Text, FCID("ISPD")},
                    {s32H - 369, &COG_Text, FCID("IHDG")}};
  T_INFO_vDrawInfoBar(pBitmap, 217, 59, 583, s32H - 89, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  putText(pBitmap, 603, s32H - 89 + 36, pLabel, kText, Fix_Type[nLang]);
  putRight(pBitmap, 777, s32H - 89 + 10, pLabel, kText, (*T_NMEA_pFixType())[nLang]);
  for (const auto &row : rows) {
    T_INFO_vDrawInfoBar(pBitmap, 217, 59, 583, row.y, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
    putText(pBitmap, 603, row.y + 36, pLabel, kText, (*row.pLabel)[nLang]);
    char acValue[64] = "";
    const char *pcUnits = "";
    if (!rowValue(row.key, nLang, acValue, sizeof acValue, &pcUnits)) continue;
    putRight(pBitmap, 777, row.y + 10, pLabel, kText, pcUnits);
    const S32 s32Units = static_cast<S32>(G_STRING_u32GetWidth(pLabel, pcUnits));
    const S32 s32End = 777 - s32Units - (s32Units > 0 ? 3 : 0);
    // The tall digits reach up to the label's line: where they would stand under the label, the value takes the
    // label's font, which stays below it.
    const S32 s32LabelEnd = 603 + static_cast<S32>(G_STRING_u32GetWidth(pLabel, (*row.pLabel)[nLang]));
    const char *pcShown = acValue + std::strspn(acValue, " ");  // the padding of "%6.1f" draws nothing
    const bool bClear = s32End - static_cast<S32>(G_STRING_u32GetWidth(pValue, pcShown)) > s32LabelEnd + 4;
    putRight(pBitmap, s32End, row.y + 10, bClear ? pValue : pLabel, kText, pcShown);
  }
  const POINT card0 = {583, s32H - 425}, card1 = {583, 0};
  T_NMEA_vDrawMMCCardInfo(pBitmap, card0, 0, 20, 23, pLabel, pValue, pLabel, nLang);
  T_NMEA_vDrawMMCCardInfo(pBitmap, card1, 1, 20, 23, pLabel, pValue, pLabel, nLang);
}

}  // namespace

U16 T_NMEA_u16LowerLimit(int nAngle) { return limits().lower[static_cast<size_t>(normalise(nAngle))]; }
U16 T_NMEA_u16UpperLimit(int nAngle) { return limits().upper[static_cast<size_t>(normalise(nAngle))]; }

void T_NMEA_vPlaceLabels(SAT_INFO *pSats, int n) {
  for (int i = 0; i < n; ++i) pSats[i].nAngle = static_cast<S16>(360 * i / n);
  if (n < 5) return;
  pull(pSats, n, true);
  pull(pSats, n, false);
  balance(pSats, n);
  pull(pSats, n, true);
}

int T_NMEA_nReadSatellites(SAT_INFO *pSats) {
  int n = 0;
  for (int i = 0; i < NMEA_DIAG_MAX_SATS; ++i) {
    const char c = i < 9 ? static_cast<char>('1' + i) : static_cast<char>('A' + (i - 9));
    const FOURCHARID key = (FCID("ISA1") & 0x00FFFFFFu) | static_cast<U32>(static_cast<U8>(c)) << 24;
    U32 u32Word = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(key, &u32Word, &bValid, nullptr) || !bValid || u32Word == 0) continue;
    SAT_INFO sat = {static_cast<U8>(u32Word & 0x7F), static_cast<U8>(u32Word >> 8 & 0x7F),
                    static_cast<U16>(u32Word >> 15 & 0x1FF), static_cast<U8>(u32Word >> 24 & 0x7F),
                    static_cast<U8>(u32Word >> 31), 0};
    int nAt = -1;
    for (int j = 0; j < n; ++j) {
      if (pSats[j].nSatNum == sat.nSatNum) nAt = j;
    }
    if (nAt >= 0) {  // the later entry replaces the earlier one
      for (int j = nAt; j + 1 < n; ++j) pSats[j] = pSats[j + 1];
      --n;
    }
    int nPlace = n;
    while (nPlace > 0 && pSats[nPlace - 1].nAzimuth > sat.nAzimuth) {
      pSats[nPlace] = pSats[nPlace - 1];
      --nPlace;
    }
    pSats[nPlace] = sat;
    ++n;
  }
  T_NMEA_vPlaceLabels(pSats, n);
  return n;
}

POINT T_NMEA_ptLabelPoint(int nAngle) {
  return {static_cast<S32>((static_cast<S64>(kLabelRadius) * U_NAV_nIntSin(nAngle) + 32768) >> 16),
          static_cast<S32>((static_cast<S64>(kLabelRadius) * U_NAV_nIntCos(nAngle) + 32768) >> 16)};
}

POINT T_NMEA_ptSatellitePoint(const SAT_INFO &sat) {
  const S64 s64Radius = 90 - static_cast<S64>(sat.nElevation);
  return {roundedHalfDoubled(s64Radius * U_NAV_nIntSin(sat.nAzimuth)),
          roundedHalfDoubled(s64Radius * U_NAV_nIntCos(sat.nAzimuth))};
}

void T_NMEA_vDrawSkyChart(BITMAP *pBitmap, S32 nCenterX, S32 nCenterY, U32) {
  SAT_INFO aSats[NMEA_DIAG_MAX_SATS];
  const int n = T_NMEA_nReadSatellites(aSats);
  const POINT center = {nCenterX, nCenterY};
  for (U32 u32Diameter : {58u, 118u, 178u}) G_CIRCLE_vDraw(pBitmap, color(kRings), &center, u32Diameter);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  struct {
    const char *pcLetter;
    S32 dx, dy;
  } const letters[] = {{"N", 0, 80}, {"S", 0, -96}, {"E", 88, -8}, {"W", -88, -8}};
  for (const auto &letter : letters) {
    const S32 s32W = static_cast<S32>(G_STRING_u32GetWidth(pFont, letter.pcLetter));
    const POINT box = {nCenterX + letter.dx - (s32W + 4) / 2, nCenterY + letter.dy};
    G_BOX_vDrawFilled(pBitmap, color(kFill), &box, static_cast<U32>(s32W + 4), 16);
    putText(pBitmap, box.x + 2, box.y + 1, pFont, kRings, letter.pcLetter);
  }
  for (int i = 0; i < n; ++i) {
    const SAT_INFO &sat = aSats[i];
    const U32 u32Ink = sat.bUsed ? kText : kRings, u32Bar = sat.bUsed ? kRings : kUnusedBar;
    const POINT dotOffset = T_NMEA_ptSatellitePoint(sat), labelOffset = T_NMEA_ptLabelPoint(sat.nAngle);
    const POINT dot = {nCenterX + dotOffset.x, nCenterY + dotOffset.y};
    const POINT label = {nCenterX + labelOffset.x, nCenterY + labelOffset.y};
    G_CIRCLE_vDrawFilled(pBitmap, color(u32Ink), &dot, 10);
    G_LINE_vDraw(pBitmap, color(u32Ink), &dot, &label);
    const POINT fill = {label.x - 31, label.y - 8}, frame = {label.x - 32, label.y - 9};
    G_BOX_vDrawRoundedFilled(pBitmap, color(kFill), &fill, 62, 16, 6);
    G_BOX_vDrawRounded(pBitmap, color(u32Ink), &frame, 64, 18, 6);
    char acNumber[8];
    std::snprintf(acNumber, sizeof acNumber, "%d", sat.nSatNum);
    putText(pBitmap, label.x - 28, label.y - 7, pFont, u32Ink, acNumber);
    const U32 u32BarWidth = sat.nSNR < 48 ? 2u * (sat.nSNR / 4u) : 24u;
    if (u32BarWidth > 0) {
      const POINT bar = {label.x + 4, label.y - 7};
      G_BOX_vDrawFilled(pBitmap, color(u32Bar), &bar, u32BarWidth, 14);
    }
  }
}

const char *T_NMEA_pGetGPSSourceText(U32 GPSSource) {
  switch (GPSSource) {
    case 4: return "Ethernet GPS";
    case 5: return "Ravendor GPS";
    case 6:
    case 11:
    case 12: return "External GPS";
    case 7: return "Internal GPS";
    case 8: return "Remote External GPS";
    case 9: return "Remote Internal GPS";
    case 10: return "NMEA2K GPS";
    default: return "Auto";
  }
}

void T_NMEA_vFormatCardSpace(U32 u32FreeKB, U32 u32TotalKB, char *pcText, size_t szSize) {
  if (u32TotalKB > 1048575) {
    std::snprintf(pcText, szSize, "%.2f/%.1fGB", u32FreeKB / 1048576.0, u32TotalKB / 1048576.0);
  } else if (u32TotalKB > 102399) {
    std::snprintf(pcText, szSize, "%.0f/%.0fMB", u32FreeKB / 1024.0, u32TotalKB / 1024.0);
  } else if (u32TotalKB < 1025) {
    std::snprintf(pcText, szSize, "%d/%dKB", static_cast<int>(u32FreeKB), static_cast<int>(u32TotalKB));
  } else {
    std::snprintf(pcText, szSize, "%.1f/%.1fMB", u32FreeKB / 1024.0, u32TotalKB / 1024.0);
  }
}

void T_NMEA_vDrawMMCCardInfo(BITMAP *pBitmap, POINT pt, int nDeviceIdx, U32 u32TextOffset, U32 u32ValueOffset,
                             const FONT_DEF *pTextFont, const FONT_DEF *pValueFont, const FONT_DEF *pAltFont,
                             U32 nLang) {
  constexpr S32 kBoxWidth = 217;
  const S32 s32Height = nDeviceIdx == 0 ? 59 : pBitmap->pixels_high - 422;
  T_INFO_vDrawInfoBar(pBitmap, kBoxWidth, s32Height, pt.x, pt.y, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  const ARRAY_OF_STRING_PTRS *pLabel = &SD_Card;
  char acValue[64] = "";
  BOOLEAN bPresent = FALSE, bValid = FALSE;
  void *pvName = nullptr;
  BOOLEAN bNameValid = FALSE;
  const bool bHasCard = H_DATABASE_bFetchBoolean(nDeviceIdx == 0 ? FCID("CSD0") : FCID("CSD1"), &bPresent, &bValid,
                                                 nullptr) &&
                        bValid && bPresent;
  if (!bHasCard) {
    // no card: the label alone
  } else if (H_DATABASE_bFetchVoidPointer(nDeviceIdx == 0 ? FCID("CCHA") : FCID("CCH1"), &pvName, &bNameValid,
                                          nullptr) &&
             bNameValid && pvName != nullptr && static_cast<const char *>(pvName)[0] != '\0') {
    pLabel = &Chart_Card;
    std::snprintf(acValue, sizeof acValue, "%s", static_cast<const char *>(pvName));
  } else {
    static const ARRAY_OF_STRING_PTRS *const kLabels[] = {&SD_Card, &SD_Card,   &MMC_Card,  &SD_Card,
                                                          &HCSD_Card, &SD_Card, &Chart_Card};
    const int nSlot = T_MMC_vFindMMCSlot(nDeviceIdx);
    const int nType = static_cast<int>(T_MMC_eReadMMCCardType(nSlot));
    if (nType >= 0 && nType < 7) pLabel = kLabels[nType];
    VOL_INFO info{};
    if (nType >= 2 && nType <= 4 && T_MMC_bGetVolumeInfoFromDeviceIndex(nSlot, &info)) {
      T_NMEA_vFormatCardSpace(info.u32FreeKB, info.u32TotalKB, acValue, sizeof acValue);
    }
  }
  putText(pBitmap, pt.x + static_cast<S32>(u32TextOffset), pt.y + 36, pTextFont, kText, (*pLabel)[nLang]);
  if (acValue[0] == '\0') return;
  // A value the value face cannot show ("GB", a chart card's name) takes the alternative face, as one that is
  // too wide does.
  const S32 s32Room = kBoxWidth - static_cast<S32>(u32ValueOffset) - 3;
  const bool bFits =
      showsAll(pValueFont, acValue) && static_cast<S32>(G_STRING_u32GetWidth(pValueFont, acValue)) < s32Room;
  const FONT_DEF *pFont = bFits ? pValueFont : pAltFont;
  putRight(pBitmap, pt.x + kBoxWidth - static_cast<S32>(u32ValueOffset), pt.y + 10, pFont, kText, acValue);
}

void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U32 nLang = nCurrentLanguage();
  const S32 s32W = pBitmap->pixels_wide, s32H = pBitmap->pixels_high;
  const POINT origin = {0, 0};
  G_BOX_vDrawFilled(pBitmap, color(kFill), &origin, static_cast<U32>(s32W), static_cast<U32>(s32H));
  const POINT top = {160, s32H - 1};
  const S32 s32Title = static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, GPS_Diagnostic_View[nLang],
                                                                     std_16x17_font_def_ptr, 0, JUSTIFICATION_CENTER,
                                                                     JUSTIFICATION_TOP, &top, 640, color(kFill),
                                                                     color(kText)));
  drawTimeBox(pBitmap, nLang);
  drawPositionBox(pBitmap, nLang);
  drawSourceBox(pBitmap, nLang);
  const S32 s32SkyTop = s32H - std::min<S32>(30, s32Title);
  T_INFO_vDrawInfoBar(pBitmap, 426, s32SkyTop - 149, 160, 149, IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER);
  T_NMEA_vDrawSkyChart(pBitmap, kCenterX, kCenterY, nLang);
  drawRightColumn(pBitmap, nLang);
}
