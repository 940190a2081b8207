#include "sonar/history/sonar_draw.h"

#include <algorithm>
#include <cstdio>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/line.h"
#include "draw/string.h"
#include "draw/icon_data.h"
#include "kernel/log.h"
#include "settings/database.h"
#include "settings/language.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/color_table.h"
#include "sonar/history/sonar_draw_internal.h"
#include "sonar/history/scroll.h"
#include "sonar/history/total_update.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/process/process.h"
#include "sonar/transducer.h"
#include "ui/info/readout.h"
#include "util/convert.h"

namespace {

const ARRAY_OF_STRING_PTRS Left = SAME22("Left");
const ARRAY_OF_STRING_PTRS Right = SAME22("Right");
const ARRAY_OF_STRING_PTRS L = SAME22("L");
const ARRAY_OF_STRING_PTRS R = SAME22("R");
const ARRAY_OF_STRING_PTRS Bottom_Lock = SAME22("Bottom Lock");
const char *const ZoomLevelList[6] = {"2x", "4x", "6x", "8x", "10x", "12x"};

LAYER_ID s_eDrawingView = UNKNOWN_VIEW;
WINDOW_LOCATION CursorWindow = {0, 479, 799, 0};  // under RES_S_INFO: drawn here, read by the cursor
BOOLEAN s_bSonarDoNotDisplayScale = FALSE;

// A consistent copy of the window settings, taken under RES_S_INFO.
struct Frame {
  SONAR_VIEW_INFO s;
  LAYER_ID eView;
  BOOLEAN bExpedited;
};

Frame frame(const WINDOW_SPECIFICATION *pSpec, U32 u32Windows) {
  Frame f;
  f.eView = pSpec->currentLayer;
  f.bExpedited = pSpec->bExpedited;
  HistoryLock lock(RES_S_INFO);
  vVerifyAndUpdateWindowSettings(f.eView);
  {
    HistoryLock rings(RES_HISTORY);  // the copy takes the rings' fields along; drawing uses the live rings
    f.s = SonarViewInfo;
  }
  if (!f.bExpedited) {
    for (U32 n = 0; n < SONAR_WINDOWS; ++n) {
      if (u32Windows & (1u << n)) SonarViewInfo.Window[n].bTriggerTotalScreenUpdate = FALSE;
    }
  }
  s_eDrawingView = f.eView;
  return f;
}

// A flagged window is redrawn from the stores over the width it will show (never for an expedited request).
void vUpdate(const Frame &f, U32 n, U32 u32Width, U32 u32Height) {
  const SONAR_WINDOW &w = f.s.Window[n];
  if (f.bExpedited || !w.bTriggerTotalScreenUpdate) return;
  const BOOLEAN bBottomLock = f.eView == SONAR_ZOOM_VIEW_PRIORITY && n == 1 ? f.s.bBottomLockZoom : FALSE;
  vTotalScreenUpdate(&w, u32Height, u32Width, static_cast<POST_PROCESS_MODE>(f.s.BottomView), bBottomLock);
}

void vSetCursorWindow(const Frame &f, SPLIT_WINDOW_TYPE eSide, const WINDOW_LOCATION &area) {
  if (!T_N_HISTORY_bIsMyCursorView(f.eView, eSide)) return;
  HistoryLock lock(RES_S_INFO);
  CursorWindow = area;
}

// The echo strip's width; a stored width that leaves the sonar no room is refused.
U32 u32StripWidth(const Frame &f) {
  if (f.s.RTSBeam >= 4) return 0;
  if (f.s.u32RTSWidth > HISTORY_MAX_STRIP_WIDTH) {
    log_me("echo strip width %u is above %u: no strip drawn", f.s.u32RTSWidth, HISTORY_MAX_STRIP_WIDTH);
    return 0;
  }
  return f.s.u32RTSWidth;
}

// The live echo strip at x, u32Width wide and u32Height rows from the top, over window 0's samples.
void vDrawStrip(BITMAP *pBitmap, const Frame &f, U32 x, U32 u32Width, U32 u32Height, bool bFullScreen) {
  U8 au8[HISTORY_MAX_ROWS] = {};
  const SONAR_WINDOW &w = f.s.Window[0];
  const U32 n = std::min<U32>(u32Height, 480);
  if (bFullScreen && HISTORY_bEndFill()) {
    // Nothing live while the stores are being filled.
  } else if (bFullScreen && HISTORY_bRingsReversed()) {
    HistoryLock tsu(RES_TSU);
    const FULL_SCREEN_TSU *p = HISTORY_pTsuStore(f.s.RTSBeam);
    HISTORY_vResampleStored(p->aTsuStore[p->u32NextFreeColumn], &w, n, FALSE, 0, au8);
  } else {
    T_N_PROCESS_vGetRtsDataForDisplay(f.s.RTSBeam, au8, w.u32UpperSample,
                                      w.u32LowerSample - std::min(w.u32LowerSample, w.u32UpperSample), n);
  }
  if (u32Width == 100) {
    vDrawAScopeRTS(pBitmap, au8, x, u32Width, n);
  } else {
    vDrawFlasherRTS(pBitmap, au8, x, u32Width, n, f.s.RTSBeam);
  }
}

void vDrawFish(BITMAP *pBitmap, const SONAR_WINDOW &w, S32 s32Oldest, S32 s32Newest, S32 s32Bottom, S32 s32Top,
               UNIT_TYPE units, BOOLEAN bSlanted = FALSE) {
  const COLOR c = HISTORY_colour(SONAR_COLOR_TEXT);
  auto one = [&](BEAM b) {
    S_FISHID_vDrawStandardFishHistory(pBitmap, HISTORY_pFishHistory(b), s32Oldest, s32Newest, s32Bottom, s32Top,
                                      w.u32UpperSample, w.u32LowerSample, units, c, bSlanted);
  };
  if (w.Beam == BLENDED_BEAM) {
    one(0);
    one(1);
  } else if (w.Beam < SONAR_BEAMS) {
    one(w.Beam);
  }
}

U32 u32InfoWidth(S32 y0, S32 y1) { return static_cast<U32>(std::max<S32>(T_INFO_nBoxWidth_SonarView(y0, y1), 0)); }

const FONT_DEF *pSmall() { return std_11x14_font_def_ptr; }
const FONT_DEF *pLarge() { return f15x21_font_def_ptr; }

void vLine(BITMAP *pBitmap, S32 x0, S32 y0, S32 x1, S32 y1, U32 u32Colour) {
  const POINT a{x0, y0}, b{x1, y1};
  G_LINE_vDraw(pBitmap, HISTORY_colour(u32Colour), &a, &b);
}

// Three lines side by side (label, text, label colours), vertical over y0..y1 or horizontal over x0..x1.
void vDivider(BITMAP *pBitmap, S32 x, S32 y0, S32 y1) {
  vLine(pBitmap, x, y0, x, y1, SONAR_COLOR_LABEL);
  vLine(pBitmap, x + 1, y0, x + 1, y1, SONAR_COLOR_TEXT);
  vLine(pBitmap, x + 2, y0, x + 2, y1, SONAR_COLOR_LABEL);
}

void vDrawSlantedPane(BITMAP *pBitmap, const SONAR_WINDOW &w, S32 s32Right) {
  const SONAR_HISTORY &h = w.ScreenHistory;
  if (h.pBmp == nullptr) return;
  HistoryLock lock(h.Resource);
  const U32 u32Ring = static_cast<U32>(h.pBmp->pixels_wide);
  const U32 u32Rows = std::min<U32>(268, static_cast<U32>(h.pBmp->pixels_high));
  const U32 u32Next = HISTORY_pLiveRing(&h)->u16NextFreeColumn;
  for (U32 k = 0; k < 210; ++k) {
    if (T_VIEW_bViewUpdateCancelled()) return;
    const U32 c = (u32Next + 2 * u32Ring - 1 - k) % u32Ring;
    const S32 x = s32Right - static_cast<S32>(k);
    for (U32 r = 0; r < u32Rows; ++r) {
      const S32 y = 477 - static_cast<S32>(k + r);
      if (y < 0) break;
      G_BITMAP_pcolPixels(pBitmap)[G_BITMAP_szIndex(pBitmap, x, y)] = HISTORY_rPixel(h.pBmp, c, r);
    }
  }
  vLine(pBitmap, s32Right + 1, 479, s32Right + 1, 211, SONAR_COLOR_DEPTH_LINE);
  vLine(pBitmap, s32Right + 1, 479, s32Right - 210, 268, SONAR_COLOR_DEPTH_LINE);
  vLine(pBitmap, s32Right + 1, 211, s32Right - 210, 0, SONAR_COLOR_TEXT);
  vLine(pBitmap, s32Right - 210, 268, s32Right - 210, 0, SONAR_COLOR_TEXT);
}

bool bSameDigits(const SONAR_WINDOW &a, const SONAR_WINDOW &b) {
  return a.u32UpperDigits == b.u32UpperDigits && a.u32LowerDigits == b.u32LowerDigits;
}

}  // namespace

LAYER_ID HISTORY_eDrawingView(void) { return s_eDrawingView; }
WINDOW_LOCATION HISTORY_CursorWindow(void) {
  HistoryLock lock(RES_S_INFO);
  return CursorWindow;
}

void vDrawSonarWindow(BITMAP *pBitmap, const SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel,
                      U32 u32Height, UNIT_TYPE unitsDepth, U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale) {
  if (pWindow->ScreenHistory.pBmp == nullptr || u32RightPixel < u32LeftPixel) return;
  // Only the window's rows: a ring holds background below them, which must not cover what lies under a
  // window lower than the frame.
  BITMAP top = *pBitmap;
  const PIXEL h = std::min<PIXEL>(static_cast<PIXEL>(u32Height), pBitmap->pixels_high_full_screen);
  top.pixels_high = top.pixels_high_full_screen = h;
  const PIXEL below = pBitmap->pixels_high_full_screen - h;  // logical rows under the window
  top.s32ClipTop -= below;
  top.s32ClipBottom = std::max<S32>(0, top.s32ClipBottom - below);
  vCopyHistoryToBitmap(&top, &pWindow->ScreenHistory, u32RightPixel - u32LeftPixel + 1, u32RightPixel);
  if (bFishID) {
    vDrawFish(pBitmap, *pWindow, static_cast<S32>(u32LeftPixel), static_cast<S32>(u32RightPixel),
              480 - static_cast<S32>(u32Height), 479, unitsDepth);
  }
  if (s_bSonarDoNotDisplayScale) return;
  vDrawDepthLines(pBitmap, u32DepthLines, u32LeftPixel, u32RightPixel, u32Height, 0, pWindow->u32UpperDigits,
                  pWindow->u32LowerDigits);
  if (bDrawScale) {
    vDrawDepthScale(pBitmap, u32RightPixel + 3 > 798 ? 799 : u32RightPixel + 3, pWindow->u32UpperDigits,
                    pWindow->u32LowerDigits, u32Height, 0, pWindow->bManualDepthRange, FALSE);
  }
}

void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 1);
  const U32 u32Edge = f.s.bColorIntensityBar ? 765 : 799;
  const U32 u32Strip = u32StripWidth(f);
  const U32 u32Right = u32Strip ? u32Edge - u32Strip - 3 : u32Edge;
  vSetCursorWindow(f, psWindowSpec->drawWindowType, WINDOW_LOCATION{0, 479, static_cast<S32>(u32Right), 0});
  vUpdate(f, 0, u32Right + 1, 480);
  vDrawSonarWindow(pBitmap, &f.s.Window[0], 0, u32Right, 480, f.s.unitsDepth, f.s.u32DepthLines, f.s.bFishID, TRUE);
  if (f.s.bColorIntensityBar) T_N_HISTORY_vDrawColorIntensityBar(pBitmap);
  if (u32Strip) vDrawStrip(pBitmap, f, u32Edge - u32Strip + 1, u32Strip, 480, true);
  T_N_HISTORY_vDrawTemperatureChart(pBitmap, u32Right);
}

void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 1);
  const WINDOW_LOCATION &clip = psWindowSpec->drawWindow;
  if (clip.s32ClipRight < clip.s32ClipLeft) return;
  const U32 u32Left = static_cast<U32>(clip.s32ClipLeft), u32Edge = static_cast<U32>(clip.s32ClipRight);
  const U32 u32Strip = u32StripWidth(f);
  const U32 u32Right = u32Strip && u32Edge >= u32Left + u32Strip + 3 ? u32Edge - u32Strip - 3 : u32Edge;
  if (psWindowSpec->drawWindowType == SPLIT_FULL_WINDOW || psWindowSpec->drawWindowType == psWindowSpec->activeWindow) {
    vSetCursorWindow(f, psWindowSpec->drawWindowType, clip);
  }
  vUpdate(f, 0, u32Right - u32Left + 1, 480);
  vDrawSonarWindow(pBitmap, &f.s.Window[0], u32Left, u32Right, 480, f.s.unitsDepth, 0, f.s.bFishID, TRUE);
  if (u32Right != u32Edge) vDrawStrip(pBitmap, f, u32Edge - u32Strip + 1, u32Strip, 480, false);
  vDrawDepthLines(pBitmap, f.s.u32DepthLines, u32Left, u32Edge, 480, 0, f.s.Window[0].u32UpperDigits,
                  f.s.Window[0].u32LowerDigits);
}

void T_N_HISTORY_vDrawMegaDigitsScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 1);
  const U32 u32Strip = u32StripWidth(f);
  const U32 u32Right = u32Strip ? 796 - u32Strip : 799;
  vSetCursorWindow(f, psWindowSpec->drawWindowType, WINDOW_LOCATION{0, 479, static_cast<S32>(u32Right), 0});
  vUpdate(f, 0, u32Right + 1, 480);
  vDrawSonarWindow(pBitmap, &f.s.Window[0], 0, u32Right, 480, f.s.unitsDepth, f.s.u32DepthLines, f.s.bFishID, TRUE);
  if (u32Strip) vDrawStrip(pBitmap, f, 800 - u32Strip, u32Strip, 480, false);
}

void T_N_HISTORY_vDrawDualBeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 3);
  vSetCursorWindow(f, psWindowSpec->drawWindowType, WINDOW_LOCATION{160, 479, 799, 0});
  vUpdate(f, 1, 318, 480);
  vUpdate(f, 0, 319, 480);
  vDrawSonarWindow(pBitmap, &f.s.Window[1], 160, 477, 480, f.s.unitsDepth, 0, f.s.bFishID, TRUE);
  vDrawSonarWindow(pBitmap, &f.s.Window[0], 481, 799, 480, f.s.unitsDepth, 0, f.s.bFishID, TRUE);
  vDrawDepthLines(pBitmap, f.s.u32DepthLines, 160, 799, 480, 0, f.s.Window[0].u32UpperDigits,
                  f.s.Window[0].u32LowerDigits);
  U32 u32Transducer = 0;
  H_DATABASE_bFetchU32(FCID("YST1"), &u32Transducer, nullptr, nullptr);
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsToDisplay(static_cast<U8>(std::min<U32>(u32Transducer, 255)));
  const COLOR c = T_N_HISTORY_colorFrequencyIndicator();
  POINT at{161, 1};
  G_STRING_vPut(pBitmap, c, &at, pSmall(), (u32Beams & 2) ? "83kHz" : (u32Beams & 4) ? "50kHz" : "455kHz");
  at = POINT{482, 1};
  G_STRING_vPut(pBitmap, c, &at, pSmall(), "200kHz");
  HISTORY_vFillLeftColumn(pBitmap);
}

void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 3);
  const SONAR_WINDOW &w0 = f.s.Window[0], &w1 = f.s.Window[1];
  const U32 W = std::min<U32>(HISTORY_u32UnzoomedWidth(), 790);
  const U32 u32ZoomRight = 796 - W;
  vSetCursorWindow(f, psWindowSpec->drawWindowType, WINDOW_LOCATION{0, 479, static_cast<S32>(u32ZoomRight), 0});
  vUpdate(f, 0, W, 480);
  vUpdate(f, 1, 797 - W, 480);
  const bool bLock = f.s.bBottomLockZoom;
  vDrawSonarWindow(pBitmap, &w0, 800 - W, 799, 480, f.s.unitsDepth, 0, bLock ? FALSE : f.s.bFishID, FALSE);
  if (w1.ScreenHistory.pBmp != nullptr) vCopyHistoryToBitmap(pBitmap, &w1.ScreenHistory, 797 - W, u32ZoomRight);
  if (f.s.bFishID) {
    if (bLock) {
      const BEAM b = w1.Beam == BLENDED_BEAM ? 1 : w1.Beam;
      if (HISTORY_pTsuStore(b) != nullptr) {
        S_FISHID_vDrawBottomLockFishHistory(pBitmap, HISTORY_pFishHistory(b), HISTORY_pTsuStore(b), 0,
                                            static_cast<S32>(u32ZoomRight), 480, w1.u32UpperSample,
                                            w1.u32LowerSample, f.s.unitsDepth, HISTORY_colour(SONAR_COLOR_TEXT));
      }
    } else {
      vDrawFish(pBitmap, w1, 0, static_cast<S32>(u32ZoomRight), 0, 479, f.s.unitsDepth);
    }
  }
  if (!bLock) {
    const U32 u32Span = w0.u32LowerDigits > w0.u32UpperDigits ? w0.u32LowerDigits - w0.u32UpperDigits : 1;
    const S32 y = static_cast<S32>((w0.u32LowerDigits - std::min(w1.u32LowerDigits, w0.u32LowerDigits)) * 480 / u32Span);
    const S32 h = static_cast<S32>((w1.u32LowerDigits - std::min(w1.u32UpperDigits, w1.u32LowerDigits)) * 480 / u32Span);
    static const U32 kColours[4] = {SONAR_COLOR_LABEL, SONAR_COLOR_DEPTH_LINE, SONAR_COLOR_DEPTH_LINE,
                                    SONAR_COLOR_LABEL};
    static const U32 kRadii[4] = {5, 5, 3, 3};
    for (S32 i = 0; i < 4; ++i) {
      const S32 s32Wide = static_cast<S32>(W) + 1 - 2 * i, s32High = h - 2 * i;
      if (s32Wide <= 0 || s32High <= 0) break;
      const POINT at{799 - static_cast<S32>(W) + i, y + i};
      G_BOX_vDrawRounded(pBitmap, HISTORY_colour(kColours[i]), &at, static_cast<U32>(s32Wide),
                         static_cast<U32>(s32High), kRadii[i]);
    }
    vDrawDepthScale(pBitmap, 799 - W, w1.u32UpperDigits, w1.u32LowerDigits, 480, 0, FALSE, TRUE);
    vDrawDepthScale(pBitmap, 799, w0.u32UpperDigits, w0.u32LowerDigits, 480, 0, w0.bManualDepthRange, FALSE);
    const char *pcLevel = ZoomLevelList[HISTORY_u32ZoomLevel(f.s.u32ZoomLevel)];
    HISTORY_vTextBox(pBitmap, pLarge(), pcLevel, static_cast<S32>(u32InfoWidth(457, 479)), 457, 23);
    // Each new level text once: a headless run's account of what the zoom view shows.
    static const char *s_pcLevelLogged = nullptr;
    if (pcLevel != s_pcLevelLogged) {
      s_pcLevelLogged = pcLevel;
      log_me("zoom view: level %s drawn", pcLevel);
    }
    return;
  }
  // The band around the newest stored bottom (the oldest in reverse scroll) on the unzoomed picture.
  const BEAM b = w1.Beam == BLENDED_BEAM ? 1 : w1.Beam;
  const FULL_SCREEN_TSU *pStore = HISTORY_pTsuStore(b);
  if (pStore != nullptr && w0.u32LowerSample > w0.u32UpperSample) {
    U32 D;
    {
      HistoryLock tsu(RES_TSU);
      const U32 c = HISTORY_bRingsReversed() ? (pStore->u32NextFreeColumn + 1) % TSU_STORE_COLUMNS
                                             : (pStore->u32NextFreeColumn + TSU_STORE_COLUMNS - 1) % TSU_STORE_COLUMNS;
      D = pStore->aTsuStore[c].u32SmoothedDepthInSamples;
    }
    const U32 u32Span = w0.u32LowerSample - w0.u32UpperSample;
    auto row = [&](U32 s) {
      const U32 c = std::min(std::max(s, w0.u32UpperSample), w0.u32LowerSample);
      return static_cast<S32>(static_cast<U64>(w0.u32LowerSample - c) * 480 / u32Span);
    };
    const S32 yTop = std::min(row(D >= w1.u32UpperSample ? D - w1.u32UpperSample : 0), 479);
    const S32 yBottom = std::min(row(D + w1.u32LowerSample), yTop);
    const POINT bar{795, yBottom};
    G_BOX_vDrawFilled(pBitmap, HISTORY_colour(SONAR_COLOR_LABEL), &bar, 5, static_cast<U32>(yTop - yBottom + 1));
    const POINT line{796, yBottom};
    G_BOX_vDrawFilled(pBitmap, HISTORY_colour(SONAR_COLOR_TEXT), &line, 3, static_cast<U32>(yTop - yBottom + 1));
    for (S32 y : {yBottom, yTop - 3}) {
      const POINT box{786, y};
      G_BOX_vDrawFilled(pBitmap, HISTORY_colour(SONAR_COLOR_LABEL), &box, 14, 4);
      const POINT tick{787, y + 1};
      G_BOX_vDrawFilled(pBitmap, HISTORY_colour(SONAR_COLOR_TEXT), &tick, 12, 2);
    }
  }
  vDrawBottomZoomDepthScale(pBitmap, &w1, u32ZoomRight);
  vDrawDepthScale(pBitmap, 799, w0.u32UpperDigits, w0.u32LowerDigits, 480, 0, w0.bManualDepthRange, FALSE);
  HISTORY_vTextBox(pBitmap, std_16x17_font_def_ptr, Bottom_Lock[nCurrentLanguage()],
                   static_cast<S32>(u32InfoWidth(461, 479)), 461, 19);
}

void T_N_HISTORY_vDrawDownAndSidebeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 7);
  const SONAR_WINDOW &w0 = f.s.Window[0], &w1 = f.s.Window[1], &w2 = f.s.Window[2];
  const UNIT_TYPE u = f.s.unitsDepth;
  const QUAD_LAYOUT eLayout = f.s.eQuadLayout;
  static const U32 kDownWidth[4] = {640, 640, 372, 210}, kSideWidth[4] = {238, 320, 211, 210};
  const U32 q = std::min<U32>(eLayout, 3);
  vUpdate(f, 0, kDownWidth[q], w0.u32HistoryHeight);
  vUpdate(f, 1, kSideWidth[q], w1.u32HistoryHeight);
  vUpdate(f, 2, kSideWidth[q], w2.u32HistoryHeight);
  vSetCursorWindow(f, psWindowSpec->drawWindowType, WINDOW_LOCATION{160, 479, 799, 0});
  if (eLayout == QUAD_LAYOUT_THREE_FLAT) {
    const bool bShared = bSameDigits(w0, w2);
    const U32 u32Lines = bShared ? 0 : f.s.u32DepthLines;
    vDrawSonarWindow(pBitmap, &w1, 160, 370, 480, u, u32Lines, f.s.bFishID, bShared ? FALSE : TRUE);
    vDrawSonarWindow(pBitmap, &w0, 374, 745, 480, u, u32Lines, f.s.bFishID, bShared ? FALSE : TRUE);
    vDrawSonarWindow(pBitmap, &w2, 749, 799, 480, u, u32Lines, f.s.bFishID, TRUE);
    vDivider(pBitmap, 371, 0, 479);
    vDivider(pBitmap, 746, 0, 479);
    if (bShared) vDrawDepthLines(pBitmap, f.s.u32DepthLines, 160, 799, 480, 0, w2.u32UpperDigits, w2.u32LowerDigits);
  } else if (eLayout == QUAD_LAYOUT_THREE_SLANTED) {
    const POINT at{0, 0};
    G_BOX_vDrawFilled(pBitmap, T_N_HISTORY_colorBackground(), &at, 800, 480);
    const SONAR_WINDOW *apPane[3] = {&w2, &w0, &w1};
    const S32 as32Right[3] = {798, 585, 372};
    for (int i = 0; i < 3; ++i) {
      vDrawSlantedPane(pBitmap, *apPane[i], as32Right[i]);
      if (f.s.bFishID) vDrawFish(pBitmap, *apPane[i], as32Right[i] - 209, as32Right[i], 212, 478, u, TRUE);
    }
    vDrawDepthScale(pBitmap, 798, w2.u32UpperDigits, w2.u32LowerDigits, 269, 0, w2.bManualDepthRange, TRUE);
    if (!bSameDigits(w0, w2)) {
      vDrawDepthScale(pBitmap, 585, w0.u32UpperDigits, w0.u32LowerDigits, 269, 0, w0.bManualDepthRange, TRUE);
      vDrawDepthScale(pBitmap, 372, w1.u32UpperDigits, w1.u32LowerDigits, 269, 0, w1.bManualDepthRange, TRUE);
    }
  } else {
    const bool bVertical = eLayout == QUAD_LAYOUT_VERTICAL;
    vDrawSonarWindow(pBitmap, &w0, 160, 799, w0.u32HistoryHeight, u, f.s.u32DepthLines, f.s.bFishID, TRUE);
    const POINT leftDeep{160, 0}, leftYoung{bVertical ? 477 : 479, 237};
    const POINT rightDeep{799, 0}, rightYoung{482, 237};
    vCopyHistoryToBitmapGeneric(pBitmap, &w1, &leftDeep, &leftYoung);
    vCopyHistoryToBitmapGeneric(pBitmap, &w2, &rightDeep, &rightYoung);
    if (f.s.bFishID) {
      if (bVertical) {
        S_FISHID_vDrawVerticalFishHistory(HISTORY_pFishHistory(w1.Beam), pBitmap, &leftDeep, &leftYoung,
                                          w1.u32LowerSample, u, FALSE);
        S_FISHID_vDrawVerticalFishHistory(HISTORY_pFishHistory(w2.Beam), pBitmap, &rightDeep, &rightYoung,
                                          w2.u32LowerSample, u, FALSE);
      } else {
        vDrawFish(pBitmap, w1, 160, 479, 0, 237, u);
        vDrawFish(pBitmap, w2, 799, 482, 0, 237, u);
      }
    }
    vLine(pBitmap, 478, 0, 478, 237, SONAR_COLOR_LABEL);
    vLine(pBitmap, 479, 0, 479, 237, SONAR_COLOR_TEXT);
    vLine(pBitmap, 480, 0, 480, 237, SONAR_COLOR_TEXT);
    vLine(pBitmap, 481, 0, 481, 237, SONAR_COLOR_LABEL);
    vLine(pBitmap, 0, 240, 799, 240, SONAR_COLOR_LABEL);
    vLine(pBitmap, 0, 239, 799, 239, SONAR_COLOR_TEXT);
    vLine(pBitmap, 0, 238, 799, 238, SONAR_COLOR_LABEL);
    char ac[16];
    std::snprintf(ac, sizeof ac, "%u", w2.u32LowerDigits);
    const S32 s32Wide = static_cast<S32>(G_STRING_u32GetWidth(pLarge(), ac));
    HISTORY_vTextBox(pBitmap, pLarge(), ac, bVertical ? 799 - s32Wide : 480 - s32Wide / 2, 0, 23);
    const U32 lang = nCurrentLanguage();
    const char *pcLeft = bVertical ? L[lang] : Left[lang], *pcRight = bVertical ? R[lang] : Right[lang];
    HISTORY_vTextBox(pBitmap, pSmall(), pcLeft, 160, 223, 16);
    HISTORY_vTextBox(pBitmap, pSmall(), pcRight, 799 - static_cast<S32>(G_STRING_u32GetWidth(pSmall(), pcRight)), 223,
                     16);
    if (bVertical) {
      const POINT icon{480 - static_cast<S32>(G_ICON_u32GetWidth(&SonarSideView_icon)) / 2,
                       249 - static_cast<S32>(G_ICON_u32GetHeight(&SonarSideView_icon))};
      G_ICON_vPut(pBitmap, &SonarSideView_icon, &icon);
    } else {
      std::snprintf(ac, sizeof ac, "%u", w2.u32UpperDigits);
      HISTORY_vTextBox(pBitmap, pLarge(), ac, 480 - static_cast<S32>(G_STRING_u32GetWidth(pLarge(), ac)) / 2, 216,
                       23);
    }
  }
  HISTORY_vFillLeftColumn(pBitmap);
}

void T_N_HISTORY_vDrawComboViewSonarOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const Frame f = frame(psWindowSpec, 1);
  U32 u32BoxWidth = 400, u32BoxHeight = 480;
  H_DATABASE_bFetchU32(FCID("CSCW"), &u32BoxWidth, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("CSCH"), &u32BoxHeight, nullptr, nullptr);
  u32BoxWidth = std::clamp<U32>(u32BoxWidth, 1, 800);
  u32BoxHeight = std::clamp<U32>(u32BoxHeight, 1, 480);
  const U32 u32Strip = u32StripWidth(f);
  s_bSonarDoNotDisplayScale = u32BoxWidth == 133 && u32Strip == 66 ? TRUE : FALSE;
  if (u32Strip + 4 < u32BoxWidth) {
    const U32 u32Right = u32Strip ? 796 - u32Strip : 799;
    vUpdate(f, 0, u32Strip ? u32BoxWidth - u32Strip - 4 : u32BoxWidth, u32BoxHeight);
    vDrawSonarWindow(pBitmap, &f.s.Window[0], 800 - u32BoxWidth, u32Right, u32BoxHeight, f.s.unitsDepth,
                     f.s.u32DepthLines, f.s.bFishID, TRUE);
  }
  if (u32Strip) vDrawStrip(pBitmap, f, 800 - u32Strip, u32Strip, u32BoxHeight, false);
  if (u32Strip + 4 >= u32BoxWidth || s_bSonarDoNotDisplayScale) {
    const SONAR_WINDOW &w = f.s.Window[0];
    vDrawDepthLines(pBitmap, f.s.u32DepthLines, 800 - u32BoxWidth, 799, u32BoxHeight, 0, w.u32UpperDigits,
                    w.u32LowerDigits);
    vDrawDepthScale(pBitmap, 799, w.u32UpperDigits, w.u32LowerDigits, u32BoxHeight, 0, w.bManualDepthRange, FALSE);
    if (s_bSonarDoNotDisplayScale) {
      vLine(pBitmap, 798 - static_cast<S32>(u32Strip), 480 - static_cast<S32>(u32BoxHeight),
            798 - static_cast<S32>(u32Strip), 479, SONAR_COLOR_TEXT);
    }
  }
  s_bSonarDoNotDisplayScale = FALSE;
}

void T_N_HISTORY_vDrawSonarOverlay(BITMAP *pBitmap, U32 u32Width, U32 *lowerDepth, U32 *upperDepth,
                                   BOOLEAN bExpedite, U32 u32YOffset) {
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = DOWNRIGGER_VIEW_PRIORITY;
  spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.bExpedited = bExpedite;
  const Frame f = frame(&spec, 1);
  const U32 u32Height = 480 - std::min<U32>(u32YOffset, 479);
  const U32 u32Right = std::clamp<U32>(u32Width, 1, 800) - 1;
  vUpdate(f, 0, u32Right + 1, u32Height);
  vDrawSonarWindow(pBitmap, &f.s.Window[0], 0, u32Right, u32Height, f.s.unitsDepth, f.s.u32DepthLines, f.s.bFishID,
                   TRUE);
  auto feet = [](float fMetres) {
    const double d = dConvertFromInternal(fMetres, D_DEPTH, U_FEET) + 0.5;
    return d > 0.0 ? static_cast<U32>(d) : 0u;
  };
  if (lowerDepth != nullptr) *lowerDepth = feet(f.s.Window[0].fLowerDisplayedMetres);
  if (upperDepth != nullptr) *upperDepth = feet(f.s.Window[0].fUpperDisplayedMetres);
}

void T_N_HISTORY_vDrawSonarSimpleOverlay(BITMAP *pBitmap, U32 u32Width, float fLowerDepth, float fUpperDepth,
                                         U32 u32YOffset) {
  UNIT_TYPE units;
  {
    HistoryLock lock(RES_S_INFO);
    units = SonarViewInfo.unitsDepth;
  }
  auto digits = [&](float fMetres) {
    const double d = dConvertFromInternal(fMetres, D_DEPTH, units) + 0.5;
    return d > 0.0 ? static_cast<U32>(d) : 0u;
  };
  const U32 u32Height = 480 - std::min<U32>(u32YOffset, 479);
  const U32 u32Right = std::clamp<U32>(u32Width, 1, 800) - 1;
  vDrawDepthLines(pBitmap, 3, 0, u32Right, u32Height, 0, digits(fUpperDepth), digits(fLowerDepth));
  vDrawDepthScale(pBitmap, u32Right, digits(fUpperDepth), digits(fLowerDepth), u32Height, 0, FALSE, FALSE);
}
