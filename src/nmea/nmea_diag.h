// The GPS diagnostic page (view 153): sky chart with the satellites' signals, fix, position, time, GPS source and
// the memory cards. It only reads settings items; everything is re-read at every draw.
#pragma once
#include "corvan/point.h"
#include "draw/fonts.h"
#include "view/view.h"

// One satellite to draw; at most 20.
typedef struct {
  U8 nSatNum;
  U8 nElevation;
  U16 nAzimuth;
  U8 nSNR;
  U8 bUsed;
  S16 nAngle;  // where its label sits on the label circle
} SAT_INFO;

constexpr int NMEA_DIAG_MAX_SATS = 20;

void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_NMEA_vDrawSkyChart(BITMAP *pBitmap, S32 nCenterX, S32 nCenterY, U32 nLang);
const char *T_NMEA_pGetGPSSourceText(U32 GPSSource);
void T_NMEA_vDrawMMCCardInfo(BITMAP *pBitmap, POINT pt, int nDeviceIdx, U32 u32TextOffset, U32 u32ValueOffset,
                             const FONT_DEF *pTextFont, const FONT_DEF *pValueFont, const FONT_DEF *pAltFont,
                             U32 nLang);

// The closest angles below and above a label at nAngle that a neighbouring label may take.
U16 T_NMEA_u16LowerLimit(int nAngle);
U16 T_NMEA_u16UpperLimit(int nAngle);
// The satellites of the slot items in azimuth order (a number met twice replaces its entry), labels placed.
int T_NMEA_nReadSatellites(SAT_INFO *pSats);
// Places the labels of the n satellites (in azimuth order).
void T_NMEA_vPlaceLabels(SAT_INFO *pSats, int n);
// Free and total space of a card, in GB, MB or KB.
void T_NMEA_vFormatCardSpace(U32 u32FreeKB, U32 u32TotalKB, char *pcText, size_t szSize);
// The label point of an angle and a satellite's dot, relative to the chart's centre.
POINT T_NMEA_ptLabelPoint(int nAngle);
POINT T_NMEA_ptSatellitePoint(const SAT_INFO &sat);
