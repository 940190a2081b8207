// The layer draw functions of the sonar views and their parts: each takes a consistent copy of the window
// settings, redraws a flagged window from the sample stores, copies the rings into the frame and draws the
// depth scale, depth lines, fish symbols, the live echo strip and the other overlays.
#pragma once
#include "sonar/history/windows.h"
#include "view/view.h"

// Colour-table entries of the sonar frames: label background, depth lines, text and frame lines.
enum { SONAR_COLOR_LABEL = 128, SONAR_COLOR_DEPTH_LINE = 130, SONAR_COLOR_TEXT = 131 };
// Settings that size the drawing, refused above these: the echo strip's width and the number of depth lines.
enum { HISTORY_MAX_STRIP_WIDTH = 400, HISTORY_MAX_DEPTH_LINES = 20 };
// The alpha vector of the label boxes.
constexpr U32 SONAR_LABEL_ALPHA_VECTOR = 0x8C8C56;

// Layer draw functions.
void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawDualBeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawDownAndSidebeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawMegaDigitsScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawComboViewSonarOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// Window 0 for the downrigger view, 480 - y offset rows high and u32Width wide; its displayed depths in whole
// feet.
void T_N_HISTORY_vDrawSonarOverlay(BITMAP *pBitmap, U32 u32Width, U32 *lowerDepth, U32 *upperDepth,
                                   BOOLEAN bExpedite, U32 u32YOffset);
// Three depth lines and the depth scale of a range in metres, in the current depth unit.
void T_N_HISTORY_vDrawSonarSimpleOverlay(BITMAP *pBitmap, U32 u32Width, float fLowerDepth, float fUpperDepth,
                                         U32 u32YOffset);

// Parts of the views.
void vDrawSonarWindow(BITMAP *pBitmap, const SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel,
                      U32 u32Height, UNIT_TYPE unitsDepth, U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale);
void vDrawDepthLines(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                     U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits);
void vDrawDepthScale(BITMAP *pBitmap, U32 u32RightPixel, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height,
                     U32 u32TopOffset, BOOLEAN bManualFlag, BOOLEAN bSuppressDivider);
void vDrawAScopeRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width, U32 u32Height);
void vDrawFlasherRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width, U32 u32Height, BEAM Beam);
void vDrawBottomZoomDepthScale(BITMAP *pBitmap, const SONAR_WINDOW *pZoom, U32 u32RightPixel);
void T_N_HISTORY_vDrawColorIntensityBar(BITMAP *pBitmap);
void T_N_HISTORY_vDrawTemperatureChart(BITMAP *pBitmap, U32 u32RightPixel);

// The label of depth line i of N (0 the deepest) in tenths of a display unit.
U32 HISTORY_u32DepthLineTenths(U32 i, U32 N, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height);
// The text of a depth-line label in tenths: whole units without a decimal point.
void HISTORY_vFormatTenths(U32 u32Tenths, char *pcText, size_t szSize);
// Settings the history task hands the views: the temperature graph, the TVG view's A-scope scale, and the
// scale that the combined overlay leaves out.
void HISTORY_vSetTemperatureOverlay(BOOLEAN bOn);
void HISTORY_vSetTvgView(BOOLEAN bOn);
// The rectangle in which the sonar cursor may move, as the last sonar view drawn set it.
WINDOW_LOCATION HISTORY_CursorWindow(void);
