// Stand-in declarations of the picture readers that later work writes; each ends as its failure path does.
#pragma once
#include "card/mmc.h"
#include "view/capture.h"

void T_MMC_vReadBMP16(char *pFileName, BITMAP *pBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID);
void T_MMC_vReadWeatherBMP(BITMAP *pBitmap);
void T_MMC_vReadTorvalinBMP(BITMAP *pBitmap);
