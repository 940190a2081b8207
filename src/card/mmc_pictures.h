// Picture readers of the card task: an 800 x 480 RGB PNG (or a 24-bit BMP) from a card, and the two built-in
// demonstration pictures, drawn into bitmaps that other tasks lend.
#pragma once
#include "card/mmc.h"

// Draws a card picture; pFileName (an H_MEMORY block) is released. Only the latest request draws.
void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID);
void T_MMC_vReadWeatherBMP(BITMAP *pImageBitmap);
void T_MMC_vReadTorvalinBMP(BITMAP *pImageBitmap);

// The built-in arrays: up to nSize bytes from *nCurrentPos on (advanced); 0 at the end.
int U_MMC_nWeatherImageRead(void *pBuffer, int nSize, int *nCurrentPos);
int U_MMC_nTorvalinImageRead(void *pBuffer, int nSize, int *nCurrentPos);
int U_MMC_nSatWeatherImageSize(void);
int U_MMC_nTorvalinImageSize(void);

// Tests: the built-in arrays replaced (NULL: the program's own).
void T_MMC_vSetBuiltInPicturesForTest(const U8 *pu8Weather, int nWeather, const U8 *pu8Torvalin, int nTorvalin);
