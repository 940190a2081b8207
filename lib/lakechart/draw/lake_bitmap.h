// 8-bit library bitmaps and their palettes: create, load from an 8-bit BMP, the rotated copy into a caller's
// buffer and the stretch copies that carry a tile's or an icon's colours into an image's palette.
#pragma once
#include "corvan/types.h"
#include "lakechart/lake_instance.h"

// A palette keeps its colour count in the first two bytes of its head (little-endian).
S32 PaletteCount(const ClPalette *pPalette);
void PaletteSetCount(ClPalette *pPalette, S32 nCount);

// Packed colour: red in the low byte, then green, then blue.
constexpr U32 ClPackColor(U32 r, U32 g, U32 b) { return r | g << 8 | b << 16; }

// Per source index the destination index, and which source indexes are mapped.
struct ClColorMap {
  U8 au8Index[256];
  U8 au8Mapped[32];
};

void BmInit(ClIndexedBitmap *pBitmap);
S32 BmCreate(ClIndexedBitmap *pBitmap, S32 width, S32 height, const ClPalette *pPalette);
void BmDestroy(ClIndexedBitmap *pBitmap);
void BmClear(ClIndexedBitmap *pBitmap, U8 u8Index);
BOOLEAN BmIsValid(const ClIndexedBitmap *pBitmap);
// clError_Success, clError_FileIo (also for a file that is not an uncompressed 8-bit image of sane size) or
// clError_MemAlloc.
S32 BmLoad(ClIndexedBitmap *pBitmap, const char *pcPath);
// The bitmap turned by angle degrees about (centreX, centreY) into the buffer; pixels from outside the bitmap keep
// what the buffer held.
void BmRotateCopy(const ClIndexedBitmap *pBitmap, S32 centreX, S32 centreY, S32 angle, U8 *pBuffer, S32 bufferWidth,
                  S32 bufferHeight);

void PaletteClear(ClPalette *pPalette);
void PaletteCopy(ClPalette *pDest, const ClPalette *pSource);
void PaletteCopyFromRgbQuad(ClPalette *pPalette, const U8 *pEntries, S32 n);
void PaletteCopyToRgbQuad(U8 *pEntries, S32 n, const ClPalette *pPalette);
S32 PaletteColorAdd(ClPalette *pPalette, U32 u32Color, S32 *pIndex);
void PaletteMapInit(ClColorMap *pMap);
S32 PaletteColorIndexGet(ClPalette *pPalette, ClColorMap *pMap, U32 u32Color, S32 nSource, S32 *pIndex);

// Rectangles: (x, y) of the top-left corner, y counted from the top of the image; both images bottom-up.
S32 TransparentStretchQVBits(ClIndexedBitmap *pDest, S32 destX, S32 destY, S32 destWidth, S32 destHeight, S32 srcX,
                             S32 srcY, S32 srcWidth, S32 srcHeight, const U8 *pSrcPixels, S32 srcRows,
                             S32 srcColumns, S32 usage, const U8 *pSrcColourTable, S32 transparent,
                             U32 transparentColour);
S32 StretchQVBits(CL_INSTANCE *pInstance, S32 destX, S32 destY, S32 destWidth, S32 destHeight, S32 srcX, S32 srcY,
                  S32 srcWidth, S32 srcHeight, const U8 *pSrcPixels, S32 srcRows, S32 srcColumns, S32 usage,
                  const U8 *pSrcColourTable);
