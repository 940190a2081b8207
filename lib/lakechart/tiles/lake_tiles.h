// Image and chart-text tiles: the tile files with their tree index, the level choice of an image request, the
// iteration over the cells an image covers, the fetch of one tile by level and cell with its 5-slot cache, the
// LZO and run-length decoding, and the chart-text tiles.
#pragma once
#include <cstdio>

#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"

// A decoded tile: this head, then the decoded bitmap file image at IMAGE_TILE_HEAD bytes from the start.
struct ImageTile {
  S32 width, height;
  S32 reserved;
  S32 colourCount;  // entries the tile is converted and stretched with
  S32 heights[2];
  S32 imageX, imageY, imageWidth, imageHeight;  // north-west corner in image points and the extent
  S32 cellId;
  S32 level;  // 0: an empty slot of the image-tile buffer
  U8 subFile;
  U32 lastUse;
  MnMxL bounds, bounds64;
  S32 cursorX, cursorY;
  S32 leastUsed[2];  // two colour-table entries free for the contour drawing
  U8 palette[1024];  // blue, green, red, flag per entry
  U8 *pPixels;       // bottom row first, inside the bitmap image
};
constexpr S32 IMAGE_TILE_HEAD = 1136;
static_assert(sizeof(ImageTile) <= IMAGE_TILE_HEAD);
constexpr S32 BMP_PIXEL_OFFSET = 1078;
constexpr S32 TILE_FILE_HEADER_FROM_END = 292;
constexpr S32 CTEXT_FILE_HEADER_FROM_END = 288;
constexpr S32 MAX_INDEX_KEYS = 64;
constexpr S32 TRQ_TILE_CACHE_SLOTS = 5;
constexpr S32 TEXT_IN_IMAGE_BYTES = 24576;

// The bytes a tile of that size takes on the heap (x + x mod 4, x = width x height + 2218).
U32 ImageTileBytes(S32 width, S32 height);
inline U8 *ImageTileImage(ImageTile *pTile) { return reinterpret_cast<U8 *>(pTile) + IMAGE_TILE_HEAD; }

struct ChartTextTile {
  S32 cellId;
  U8 subFile;
  S32 nRecords;
  S32 cursorX, cursorY;
  MnMxL bounds;
};
// The tile's records, nRecords x 12 bytes, follow its head.
inline U8 *ChartTextRecords(ChartTextTile *pTile) { return reinterpret_cast<U8 *>(pTile + 1); }
struct ChartTextRecord {
  S16 field[6];
};
void DecodeTextRec(const U8 *pRecord, ChartTextRecord *pOut);

// Render switches and image state of the request (the colours read them too).
extern S32 ShowContourLines, ShowDepthColors, HighlightDepth, HighlightDepthRange;
extern S32 ImageWidth, ImageHeight;
extern S32 LevUsed;
extern FILE *FidIndex;
extern FILE *FidIndexCT;
extern S32 LZOerror;
extern U32 totdecomptime;
extern U32 TilesDecoded;  // a running count, for the benchmarks' figures
extern ImageTile *pTRQTileBuffer[TRQ_TILE_CACHE_SLOTS];
extern U32 lastUse;
extern MnMxL SubFileBounds[32];
extern S32 nSubFiles;
extern U8 *TextInImageBuffer;
extern S32 nTextInImage;

S32 GetTRQImageInit(S32 imageWidth, S32 imageHeight, S32 centreX, S32 centreY, double metresPerPixel, S32 forcedLevel,
                    U8 subFileLetter, S32 unused, S32 wantDepthColors, S32 wantContourLines, S32 highlightDepth,
                    S32 highlightDepthRange, CL_POINT *pCursor);
ImageTile *GetTRQImageTile(CL_POINT *pCursor, S32 level, void *pContour, S32 *pStatus);
ImageTile *GetTRQImageTileFromScaleAndID(S32 level, S32 cellId, void *pContour, S32 *pStatus, BOOLEAN bUseCache);
void GetTRQImageTerminate(void);

S32 GetTRQCTextInit(S32 imageWidth, S32 imageHeight, S32 centreX, S32 centreY, double metresPerPixel,
                    CL_POINT *pCursor, U8 subFileLetter);
ChartTextTile *GetTRQCTextTile(CL_POINT *pCursor);
void GetTRQCTextTerminate(void);

BOOLEAN ImageBoundsInFileBounds(S32 level, U8 *pLetter, S32 unused);

S32 InitLZO(void);
S32 DecompressTile(U8 *pDest, S32 destinationSize, const U8 *pSource, S32 sourceLength);
S32 DeCompressByteArray(const U8 *pSource, S32 sourceLength, U8 *pDest, S32 destinationSize);
S32 DecompressBinaryRecord(U8 *pDest, S32 destinationSize, const U8 *pSource, S32 sourceLength);

void AddTileToBuffer(ImageTile *pTile);
ImageTile *GetTileFromBuffer(S32 level, S32 cellId);
// Frees the 5-slot cache's tiles (the contour following clears it).
void ClearTileBuffer(void);
void AllocateImageTileBuffer(S32 nSlots);
void ClearImageTileBuffer(void);
void AddImageTileToBuffer(ImageTile *pTile);
ImageTile *GetImageTileFromBuffer(S32 level, S32 cellId);
void AddCTextTileToBuffer(ChartTextTile *pTile);
ChartTextTile *GetCTextTileFromBuffer(S32 cellId);

// The contour following's look at every decoded tile (a later part of the library).
void ProcessVantrelCrossingPoints(ImageTile *pTile, void *pContour);
