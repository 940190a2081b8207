// Writes a lake-chart data set folder ("Torvalin/") from a scenario: set-up, level table, tuning and depth
// symbols. Written from the file layouts alone, apart from the reader, so that a mistake in one shows in the other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LAKEGEN_LEVEL {
  int32_t id = 0, minX = 0, minY = 0, maxX = 0, maxY = 0, width = 0, height = 0, cols = 0, rows = 0;
  double metresPerPixel = 0;
  bool aFile = true;  // whether the level's first sub-file exists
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
};

// The uncompressed 8-bit bitmap file image (54-byte header, 256 RGBQUAD entries, rows bottom-up) of a cell of the
// sample lake.
std::string LAKEGEN_sTileImage(const LAKEGEN_SCENARIO &scenario, const LAKEGEN_LEVEL &level, int32_t cell);
// The run-length code of the tile files (runs and literals) and the LZO1X step after it.
std::string LAKEGEN_sRunLength(const std::string &bytes);
std::string LAKEGEN_sLzo(const std::string &bytes);

// Writes the files under folder (which ends in "/"); false with a reason on the standard error.
bool LAKEGEN_bWrite(const LAKEGEN_SCENARIO &scenario, const std::string &folder);
// Reads a scenario text; false with a reason in *pError.
bool LAKEGEN_bParse(const std::string &text, LAKEGEN_SCENARIO *pScenario, std::string *pError);
