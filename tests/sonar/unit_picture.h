// The last screen of a running unit (`CORVAN_SCREENSHOT`, 800 x 480) read back, and texts looked for in it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "draw/fonts.h"
#include "draw/string.h"
#include "golden.h"
#include "platform/png.h"

// Whether the screen shows the text in the font (by default the menu rows' one): somewhere the glyphs' solid
// pixels all have one colour that no pixel around them, within a pixel of the glyphs, has. Only that box
// counts, so a text drawn at the screen's edge with its font cell partly off the screen is found too.
inline bool textShown(const std::vector<COLOR> &screen, const char *pcText,
                      const FONT_DEF *pFont = &corvan_16x17_font_def) {
  const U32 u32W = G_STRING_u32GetWidth(pFont, pcText), u32H = G_STRING_u32GetHeight(pFont);
  constexpr COLOR kInk = 0x0000, kPaper = 0xFFFF;
  TestBitmap text(u32W + 2, u32H + 2, kPaper);
  POINT at = {1, 1};
  G_STRING_vPut(text.p(), kInk, &at, pFont, pcText);
  auto ink = text.points(kInk);
  if (ink.empty()) return false;
  PIXEL x0 = ink[0].first, x1 = x0, y0 = ink[0].second, y1 = y0;
  for (const auto &[x, y] : ink) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  --x0, ++x1, --y0, ++y1;
  std::vector<std::pair<PIXEL, PIXEL>> paper;
  for (const auto &p : text.points(kPaper)) {
    if (p.first >= x0 && p.first <= x1 && p.second >= y0 && p.second <= y1) paper.push_back(p);
  }
  const U32 u32BoxW = static_cast<U32>(x1 - x0 + 1), u32BoxH = static_cast<U32>(y1 - y0 + 1);
  for (U32 y = 0; y + u32BoxH <= 480; ++y) {
    for (U32 x = 0; x + u32BoxW <= 800; ++x) {
      // The bitmap counts its rows from the bottom.
      auto pixel = [&](const std::pair<PIXEL, PIXEL> &p) {
        return screen[(y + static_cast<U32>(y1 - p.second)) * 800 + x + static_cast<U32>(p.first - x0)];
      };
      const COLOR colInk = pixel(ink[0]);
      bool bMatch = true;
      for (size_t i = 1; i < ink.size() && bMatch; ++i) bMatch = pixel(ink[i]) == colInk;
      for (size_t i = 0; i < paper.size() && bMatch; ++i) bMatch = pixel(paper[i]) != colInk;
      if (bMatch) return true;
    }
  }
  return false;
}

// The screenshot's 800 x 480 pixels, top row first; pngcheck, where installed, checks the file.
inline std::vector<COLOR> screen(const std::string &png) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  EXPECT_TRUE(PNG_bReadRgb565(png.c_str(), &pixels, &u32W, &u32H));
  EXPECT_EQ(u32W * u32H, 800u * 480u);
  if (system("command -v pngcheck >/dev/null") == 0) {
    EXPECT_EQ(system(("pngcheck -q " + png).c_str()), 0);
  }
  pixels.resize(800 * 480);
  return pixels;
}

// Columns x0 to x1 (excluded) of the screen with a pixel other than the background in rows y0 to y1 (excluded).
inline size_t echoColumnsIn(const std::vector<COLOR> &pixels, size_t x0, size_t x1, size_t y0, size_t y1,
                            COLOR background) {
  size_t columns = 0;
  for (size_t x = x0; x < x1; ++x) {
    bool bEcho = false;
    for (size_t y = y0; y < y1 && !bEcho; ++y) bEcho = pixels[y * 800 + x] != background;
    columns += bEcho ? 1 : 0;
  }
  return columns;
}
