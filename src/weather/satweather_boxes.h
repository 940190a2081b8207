// What the weather task draws around the weather picture: the two legends, the two readout boxes, the receiver
// alert box, the weather-alert banner and the title box; and the advisory texts. The draw functions run in the
// view task and only read the task's state.
#pragma once
#include "draw/bitmap.h"
#include "ui/info/navbox.h"
#include "view/view.h"

enum { SATWEATHER_READOUT_BOX_WIDTH = 156, SATWEATHER_READOUT_BOX_HEIGHT = 94, SATWEATHER_BANNER_CHARS = 49 };

// Layers 264 and 265: the current legend along the bottom from x 160, the forecast legend at the right edge.
void T_SATWEATHER_vDrawCurrentLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vDrawForecastLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Layer 257: the readout boxes as the chart views place them.
void T_SATWEATHER_vDrawWeatherInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The readout boxes of 'BWLC' and 'BWLF', 156 x 94 with their lower-left corner at ppt.
void T_SATWEATHER_vRenderSatWeatherCurrentInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void T_SATWEATHER_vRenderSatWeatherForecastInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
// Layer 286: the receiver's alert in the title box; layer 287: the "Weather Alert: %s" banner.
void T_SATWEATHER_vDrawSatAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vDrawWarningAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// A rounded box with the title, centred right of x 160 near the top; a title too wide for the 16 x 17 font
// takes the 11 x 14 font.
void T_SATWEATHER_vDrawTitleBox(BITMAP *pBitmap, const char *pcTitle);
// The advisory type's text (the high byte of a weather word); "Unknown Advisory" for a type without one.
const char *T_SATWEATHER_pGetAdvisoryText(U32 u32WarningType);
// The receiver alert's text: empty for a value without one.
const char *T_SATWEATHER_pcSatAlertText(U32 u32Alert);
// The banner's text for the advisory type, at most SATWEATHER_BANNER_CHARS characters.
void T_SATWEATHER_vFormatWarningBanner(U32 u32WarningType, char acText[SATWEATHER_BANNER_CHARS + 1]);
