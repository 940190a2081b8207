// Stand-ins of the picture toolkit's entry points (photo reads) and of the weather chart's view predicate, until
// imagery and satellite weather are written; the real headers replace this one.
#pragma once
#include <string>

#include "corvan/types.h"
#include "imaging/picture/iit_types.h"
#include "imaging/picture/itl_kernels.h"
#include "view/view.h"

// 0 with the size, -3 for an unknown extension, -2 when the file cannot be opened. The stand-in knows the size of
// the files the tests describe only; any other picture counts as unreadable.
int iitGetImageInfo(const char *pcPath, ImageInfo *pInfo);
// Reads the source rectangle of the picture file, scaled, into the destination rectangle of the image; 0, or
// a negative code (-1 the file cannot be opened, -2 a bad rectangle or image); the destination is clipped to the
// image. The stand-in does not decode pictures: it fills the destination with the file's colour.
int iitReadImage(const char *pcPath, ItlImage *pImage, const ItlRect *pSrc, const ItlRect *pDst);
// Starts the toolkit with the caller's load buffer and tile caches (cacheCount caches of tileCounts[n] tiles of
// tileSizes[n] pixels a side); 0. The stand-in reads pictures without them.
int iitInitToolkit(void *pvLoadBuffer, U32 u32LoadBufferSize, int nCacheCount, const int *pnTileSizes,
                   const int *pnTileCounts, void *const *ppvCaches);
void iitShutdown(void);
// The weather chart view: never shown until satellite weather is written.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView);

// Tests: the colour a file's reads fill with (by its name without folders); otherwise one made from the name.
void IMAGERY_STANDIN_vSetColour(const std::string &sFileName, U16 u16Colour);
void IMAGERY_STANDIN_vSetImageInfo(const std::string &sFileName, S32 nWidth, S32 nHeight);
void IMAGERY_STANDIN_vReset(void);
U32 IMAGERY_STANDIN_u32TakeReads(void);
