// Depth colours: a tile's colour table of depth codes, water fills and ordinary colours turned into display
// colours by the render options, and the palette and pixel helpers of the contour drawing.
#pragma once
#include "corvan/types.h"
#include "lakechart/tiles/lake_tiles.h"

// Colour-table entries as little-endian words: blue in the low byte, then green, red and the flag.
constexpr U32 StandardResColorIn = 0x0000F0F0;
constexpr U32 DetrivoColorIn = 0x000080FB;
constexpr U32 HighlightDepthColor = 0x0008F300;
constexpr U32 PlainWaterColor = 0x00B4B4FF;
constexpr U32 ContourLineColor = 0x00000000;
constexpr U32 OverlayTransparentColor = 0x00FF00FF;
constexpr U32 NeverTransparentColor = 0x00FF7C52;  // RGB 255, 124, 82

extern S32 ShowHazardAreas, HazardDepth, DepthOffset, DepthFactor;
extern U32 g_eLayerType;
extern BOOLEAN g_bRenderingOverlay;

extern const S32 xoff1[8], yoff1[8];
extern const S32 xoff2[16], yoff2[16];
extern const S32 xoff3[24], yoff3[24];
extern const S32 xoff4[32], yoff4[32];
extern const S32 xoff5[40], yoff5[40];

S32 ConvertQuorvalentColors(S32 count, U8 *pColourTable);
U32 DepthColor(S32 first, S32 second, S32 highlightDepth, S32 highlightRange, S32 depthColors);
U32 ColorOfDepth(S32 depth);
S32 GetLeastUsedPaletteEntry(ImageTile *pTile);
S32 GetPaletteIndexForColor(U32 u32Colour, const ImageTile *pTile);
void SetWidePoint(U8 *pPixels, S32 x, S32 y, U8 value, S32 width, const ImageTile *pTile);
BOOLEAN IsPixelValue(S32 x, S32 y, U8 value, const ImageTile *pTile);
// 0 nothing to say, 1 text written, 2 a contour-line pixel; the text takes at most nText characters.
S32 GetTileElevAtPoint(S32 x, S32 y, const ImageTile *pTile, U32 *pColour, char *pcText, S32 nText);
