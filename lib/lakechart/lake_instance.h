// The instance behind a ClInstance handle: the data set's folder, the chart image with its palette, the zone of
// the open data set and the lake list. One data set is open at a time; the callers serialise every call.
#pragma once
#include "corvan/types.h"
#include "lakechart/lake_lib.h"
#include "lakechart/draw/lake_text.h"

// An 8-bit library image: its palette, its size and width x height pixels from the library heap, bottom row first.
struct ClIndexedBitmap {
  ClPalette palette;
  S32 iWidth;
  S32 iHeight;
  U8 *pPixels;
};

struct CL_INSTANCE {
  char acFolder[128];  // root folder + "Torvalin/"
  ClIndexedBitmap image;
  S32 bImageValid;         // 1 after a successful build
  S32 nOriginX, nOriginY;  // world point of the image's corner, of the last render
  double dLastScale[2];    // corrected metres per pixel of the last render
  ClRenderChartParams lastParams;  // with the corrected scale and the effective rotation
  S32 nLastRotation;
  S32 nZone;               // 0: no data set open
  S32 nLakeListLoaded;
  S32 nLakes;
  char *pcLakeText;
  void *pLakes;
  TextImages text;  // the data set's fonts, loaded for each render
};

// The longest root folder taken: the folder text with "Torvalin/" and the final zero fills 128 characters.
constexpr size_t CL_MAX_ROOT_CHARS = 118;

// Forms root + "Torvalin/" (a null root gives "Torvalin/"); false (logged) for a root over 118 characters.
bool ClFormFolder(const char *pcRoot, char (&acFolder)[128]);

// 1 when the data set's lake list was read, 0 when it is missing.
S32 ClLakeListLoad(CL_INSTANCE *pInstance);
