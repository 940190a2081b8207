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
};

// Writes the files under folder (which ends in "/"); false with a reason on the standard error.
bool LAKEGEN_bWrite(const LAKEGEN_SCENARIO &scenario, const std::string &folder);
// Reads a scenario text; false with a reason in *pError.
bool LAKEGEN_bParse(const std::string &text, LAKEGEN_SCENARIO *pScenario, std::string *pError);
