// The data set's bitmap fonts ("fonts.txt" and one glyph file per size) and text drawing into 8-bit library
// bitmaps: centred on a point, at any angle, in a palette colour, optionally with a one-pixel outline.
#pragma once
#include "corvan/types.h"

struct CL_INSTANCE;
struct ClIndexedBitmap;

// Slot 0 unused, slot 1 the fallback glyph, slots 2..97 the characters 32..127.
constexpr S32 TEXT_GLYPH_SLOTS = 98;
constexpr S32 TEXT_FALLBACK_SLOT = 1;

struct CL_FONT_ENTRY {
  S32 nSize;
  char acFile[128];
};

struct CL_GLYPH_SLOT {
  S32 nCode;
  U32 u32Offset;  // into the glyph pixels
  S32 nWidth;
  S32 nHeight;
};

struct TextImages {
  CL_FONT_ENTRY *pFonts;
  S32 nFonts;
  U8 u8CurrentSize;
  U8 *pGlyphPixels;  // one byte per pixel, rows bottom-up, 0 is ink; null when no font is loaded
  U32 u32PixelBytes;
  CL_GLYPH_SLOT aSlots[TEXT_GLYPH_SLOTS];
};

// Reads the instance's "fonts.txt" and loads the starting size. On failure nothing stays allocated.
S32 TextImagesInit(TextImages *pImages, const CL_INSTANCE *pInstance, S32 size);
// Loads the font of that size from the folder unless it is loaded; the old glyphs go first.
S32 TextChangeFontSize(TextImages *pImages, const char *pcFolder, S32 size);
BOOLEAN TextImagesAreValid(const TextImages *pImages);
void TextImagesDestroy(TextImages *pImages);
// The slot a character is drawn with.
S32 TextGlyphSlot(char c);
// Draws the text with y counted from the top edge; colours are packed with red in the low byte, outline 0 none.
void TextRender(TextImages *pImages, ClIndexedBitmap *pBitmap, const char *pcText, S32 length, BOOLEAN bCentred,
                S32 x, S32 y, S32 angle, S32 unused, U32 u32Colour, U32 u32Outline);
// Puts the glyphs down line by line below startRow (rows bottom-up), turned by angle degrees about the pivot.
void DrawText(const TextImages *pImages, S32 pivotX, S32 pivotRow, ClIndexedBitmap *pBitmap, S32 angle, S32 startX,
              S32 startRow, const char *pcText, S32 length, U8 u8Index);
