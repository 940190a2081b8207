// Writes a lake-chart data set folder ("Torvalin/") from a scenario: set-up, level table, tuning and depth
// symbols. Written from the file layouts alone, apart from the reader, so that a mistake in one shows in the other.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LAKEGEN_LEVEL {
  int32_t id = 0, minX = 0, minY = 0, maxX = 0, maxY = 0, width = 0, height = 0, cols = 0, rows = 0;
  double metresPerPixel = 0;
  bool aFile = true;  // whether the level's first sub-file exists
};

// A point object at world (x, y): class (negative: kind 13), extended-text flag, text id and inline text.
struct LAKEGEN_POINT {
  int32_t x = 0, y = 0, cls = 0, extended = 0, textId = 0;
  std::string text;
};
// A highway shield at world (x, y): its shield number (a bitmap "sh<number>a.bmp" or "b.bmp") and its text.
struct LAKEGEN_SHIELD {
  int32_t x = 0, y = 0, number = 0;
  std::string text;
};
// A city or lake name at world (x, y).
struct LAKEGEN_NAME {
  bool lake = false;
  int32_t x = 0, y = 0, population = 0;
  std::string text;
};

struct LAKEGEN_SCENARIO {
  int32_t zone = 15;
  int32_t maxDepthLayer = 0;
  std::string prefix = "mn";
  char maxSubFile = 'A';
  std::string name;  // up to 12 characters
  // Bytes after the 24-byte header: 0 to 3 say nothing of the hemisphere, 4 hold it, 5 or more hold one
  // skipped byte and then it.
  int tailBytes = 4;
  int32_t hemisphere = 1;
  std::vector<LAKEGEN_LEVEL> levels;
  int32_t levelCount = -1;  // the stored count; -1: the number of levels
  uint32_t markers[2] = {0, 0};
  bool hasTuning = false;
  std::string tuning;
  bool hasSymbols2 = false, hasSymbols = false;
  int16_t symMin = 0, symMax = -1;
  std::vector<int16_t> symbols2;  // pairs, for "symls2.bin"
  std::vector<uint8_t> symbols;   // pairs, for "symlst.bin"
  // Image tiles: the sample lake drawn into every level with a file, when a lake centre is given.
  bool hasLake = false;
  int32_t lakeX = 0, lakeY = 0;  // centre, on a seam of every level
  int32_t keysPerNode = 4;       // index keys per node, at most 64
  bool hasSubFileB = false;      // cells whose centre lies in the box go to sub-file "B"
  int32_t subB[4] = {0, 0, 0, 0};
  int32_t coverLevel = -1;  // that level's tiles only where they meet the box
  int32_t cover[4] = {0, 0, 0, 0};
  bool unterminated = false;  // the last record run of each tile file without its negative length
  // Objects, names and texts: their files use the cells of the object level.
  bool hasObjects = false;
  int32_t objectLevel = 6;
  std::vector<LAKEGEN_POINT> points;
  std::vector<LAKEGEN_NAME> names;
  // "<prefix><id>S.bin" of every level with cells: point records of class -number (kind 13) with the inline text.
  std::vector<LAKEGEN_SHIELD> shieldRecords;
  std::map<int32_t, std::string> texts;                  // "text.bin" by id
  std::vector<std::pair<int32_t, std::string>> classes;  // "objlst.txt"
  bool unterminatedObjects = false;  // the object and text files' last run without its negative length
  std::vector<std::string> lakeList;  // "lakelist.txt" lines after the heading, columns split by '|'
  std::vector<int32_t> fontSizes;     // "fonts.txt" and one "font%d.bin" per size, from DejaVu Sans
  std::vector<int32_t> symbolClasses;  // a symbol bitmap "<prefix><class>.bmp" for each
  std::vector<int32_t> shields;        // shield bitmaps "sh<number>a.bmp" and "sh<number>b.bmp" for each
  int32_t contourLabelLevel = -1;      // "<prefix>ctextA.bin" on that level's cells: depth labels on the contours
  int32_t shoreContourSymbol = -1;     // the water pixels along the land carry a contour of this depth symbol
};

// A bitmap font file of the data set: glyphs for the characters 32..126 and a fallback ('?' under code 0), rows
// bottom-up, 0 ink and 255 background. Empty when FreeType cannot render the face.
std::string LAKEGEN_sFontFile(int32_t size);

// The uncompressed 8-bit bitmap file image (54-byte header, 256 RGBQUAD entries, rows bottom-up) of a cell of the
// sample lake.
std::string LAKEGEN_sTileImage(const LAKEGEN_SCENARIO &scenario, const LAKEGEN_LEVEL &level, int32_t cell);
// An 8-bit bitmap file image of a symbol: white around a filled diamond of that colour (red, green, blue).
std::string LAKEGEN_sSymbolImage(int width, int height, uint32_t rgb);

// The run-length code of the tile files (runs and literals) and the LZO1X step after it.
std::string LAKEGEN_sRunLength(const std::string &bytes);
std::string LAKEGEN_sLzo(const std::string &bytes);

// Writes the files under folder (which ends in "/"); false with a reason on the standard error.
bool LAKEGEN_bWrite(const LAKEGEN_SCENARIO &scenario, const std::string &folder);
// Reads a scenario text; false with a reason in *pError.
bool LAKEGEN_bParse(const std::string &text, LAKEGEN_SCENARIO *pScenario, std::string *pError);
