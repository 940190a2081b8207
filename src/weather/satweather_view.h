// The weather picture of views 105 and 106: the chart background, the screen tiles blended over it, the symbols
// and alert squares, the saved picture, loop playback and the label box; and the point-of-sale picture view.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "view/view.h"

enum : U32 { SATWEATHER_ALPHA_VECTOR = 86u | (140u << 8) | (140u << 16) };
constexpr COLOR SATWEATHER_ALERT_SQUARE_COLOR = 0x98C3;

// Private to mailbox 47: the draw function saw the view centre move; the weather task moves the map area and the
// tiles that left it.
constexpr CMD_ID CMD_ID_SATWEATHER_VIEW_MOVED = static_cast<CMD_ID>(0x2D00);
typedef struct {
  GENERIC_MESSAGE header;
  POINT ptCenterMM;
  S32 s32Width;
  S32 s32MMPerPixel;
  S32 s32PixelsPerMM;
  S32 s32Left, s32Right, s32Top, s32Bottom;  // the visible rectangle
} MSG_SATWEATHER_VIEW_MOVED;

void T_SATWEATHER_vDrawWeatherLinkView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vDrawWeatherSimView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource,
                              WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vDrawSignalStrengthandLabel(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// In the weather task: the map area follows the view centre and live tiles outside it move.
void T_SATWEATHER_vHandleViewMoved(const MSG_SATWEATHER_VIEW_MOVED *pMsg);
// The point-of-sale picture requested from the storage-card task (under mutex 72 held by the caller).
void T_SATWEATHER_vRequestSatWeatherImage(void);

// Pieces of the draw, for tests. The centre pixel of the window (80 right of its centre in view 105).
POINT T_SATWEATHER_ptCenterPixel(WINDOW_SPECIFICATION_POINTER psWindowSpec);
// One RGB565 colour over another, alpha a of 256 kept of the old one.
COLOR T_SATWEATHER_colBlend(COLOR colNew, COLOR colOld, U8 u8Alpha);
// The colour grid and the symbols of a set over a window whose centre pixel shows ptCenterMM.
void T_SATWEATHER_vDrawColorGrid(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 u32Set,
                                 POINT ptCenterMM, POINT ptCenterPixel, S32 s32PixelsPerMM, U8 u8Alpha);
void T_SATWEATHER_vDrawIcons(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, POINT ptCenterMM,
                             POINT ptCenterPixel, S32 s32PixelsPerMM);
// One playback step after a draw.
void T_SATWEATHER_vPlaybackStep(void);
// The tile set the colour grid shows now.
U32 T_SATWEATHER_u32ShownSet(void);
void T_SATWEATHER_vResetViewForTest(void);
