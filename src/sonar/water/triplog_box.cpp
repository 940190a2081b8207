// The trip-log readout box: trip time above, distance and average speed side by side below.
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "sonar/water/water_speed.h"
#include "ui/info/info.h"
#include "ui/info/info_internal.h"

namespace {

constexpr S32 kBoxWidth = 156;
constexpr S32 kBoxHeight = 94;

void divider(BITMAP *pBitmap, S32 x, S32 y, U32 u32Width, U32 u32Height) {
  const POINT pt{x, y};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[INFO_COLOR_SEPARATOR], &pt, u32Width, u32Height);
}

}  // namespace

void IBRF_vRenderTripLogInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  if (!H_DATABASE_bFetch(FCID("ISPD"), nullptr, nullptr, nullptr)) return;
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, kBoxWidth, kBoxHeight, x, y,
                      INFO_bRadarInfoView() ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  divider(pBitmap, x + 4, y + 59, 148, 2);
  const POINT ptIcon{x + 4, y + 90 - triplog_icon.nHeight};
  G_ICON_vPut(pBitmap, &triplog_icon, &ptIcon);
  T_INFO_nDrawInfoBox(pBitmap, kBoxWidth, 33, x, y + 61, FCID("STLT"), f15x21_font_def_ptr, f15x21_font_def_ptr,
                      IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  divider(pBitmap, x + 77, y + 4, 2, 55);
  T_INFO_nDrawInfoBox(pBitmap, 77, 59, x, y, FCID("STLD"), f15x21_font_def_ptr, std_16x17_font_def_ptr, IBS_NONE,
                      INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
  T_INFO_nDrawInfoBox(pBitmap, 77, 59, x + 79, y, FCID("ITLS"), f15x21_font_def_ptr, std_16x17_font_def_ptr,
                      IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}
