// Spot soundings: the depth in the display unit as a whole part and a truncated tenths digit, printed centred on
// the sounding with the tenths in the small font and drying heights underlined.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chartlib/present/plt_present.h"

namespace {

enum : SINT { kMetres = 0, kFeet = 1, kFathoms = 2 };
constexpr DOUBLE kToMetres[3] = {1.0, 0.3048000000012192, 1.8280867578532185};
constexpr DOUBLE kFromMetres[3] = {1.0, 3.280839895, 0.54701999};
// Deeper soundings are printed without tenths.
constexpr DOUBLE kTenthsThreshold[3] = {30.0, 98.42519685, 16.4105997};
constexpr FONTINDEX kWholeFont = 1, kTenthsFont = 0;

SINT unitIndex(SINT unit) { return unit == kFeet || unit == kFathoms ? unit : kMetres; }

}  // namespace

ERRORCODE ConvertSpotSoundings(DOUBLE value, SINT sourceUnit, SINT displayUnit, SINT *whole, SINT *tenths,
                               UCHAR *flags)
{
  const SINT from = unitIndex(sourceUnit), to = unitIndex(displayUnit);
  DOUBLE d = std::fabs(value);
  if (from != to) d = d * kToMetres[from] * kFromMetres[to];
  // Thousandths in 64 bits: the deepest depth word shown in feet passes 2^32.
  const uint64_t t = (uint64_t)(0.5 + d * 1000.0);
  *whole = (SINT)std::min<uint64_t>(t / 1000, INT32_MAX);
  *tenths = (SINT)((t % 1000) / 100);
  *flags = 0;
  if (value < 0) *flags |= PL_SOUNDING_UNDERLINE;
  if (*tenths == 0 || d > kTenthsThreshold[to]) *flags |= PL_SOUNDING_NO_TENTHS;
  return CL_SUCCESS;
}

void PrintSpotSoundings(PLTK_WINDOWINFO *wi, SINT x, SINT y, BOOL underline, SINT whole, SINT tenths)
{
  GR_CONTEXT *gc = plur_GetChartAreaGC(wi);
  char text[16];
  std::snprintf(text, sizeof text, "%d", (int)whole);
  const SINT length = (SINT)std::strlen(text);
  if (CL_IsError(gr_SetFontType(gc, kWholeFont))) return;
  const SINT w = gr_GetFontWidth(kWholeFont), h = gr_GetFontHeight(kWholeFont), desc = gr_GetFontDescender(kWholeFont);
  const SINT width = w * length + (tenths != -1 ? w : 0);
  const SINT x0 = x - width / 2, y0 = y - (h - desc) / 2;
  if (CL_IsError(gr_SetAbsPenPos(gc, x0, y0))) return;
  if (CL_IsError(gr_PrintString(gc, (const UCHAR *)text))) return;
  if (underline) {
    if (CL_IsError(gr_SetAbsPenPos(gc, x0, y0 - 1))) return;
    if (CL_IsError(gr_PrintString(gc, (const UCHAR *)"_"))) return;
  }
  if (tenths != -1) {
    char digit[16];
    std::snprintf(digit, sizeof digit, "%d", (int)tenths);
    if (CL_IsError(gr_SetFontType(gc, kTenthsFont))) return;
    if (CL_IsError(gr_SetAbsPenPos(gc, x0 + w * length, y0 - 2))) return;
    gr_PrintString(gc, (const UCHAR *)digit);
  }
}
