// Judging the running unit's screenshots: pixels by column and row from the top, drawings stamped from their
// drawer, texts in the waypoint labels' font.
#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../sonar/unit_picture.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "nav/render/nav_draw.h"

constexpr int kW = 800, kH = 480;

struct Pixel {
  int x, y;  // column, row from the top
};

// A picture's pixels by column and row from the top.
class Screen {
 public:
  explicit Screen(std::vector<COLOR> pixels) : m_pixels(std::move(pixels)) {}
  COLOR at(int x, int y) const {
    return x < 0 || y < 0 || x >= kW || y >= kH ? static_cast<COLOR>(~0u) : m_pixels[static_cast<size_t>(y) * kW + x];
  }
  std::vector<Pixel> all(COLOR c) const {
    std::vector<Pixel> v;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (at(x, y) == c) v.push_back({x, y});
      }
    }
    return v;
  }
  // Whether colour c lies within r pixels of (x, y).
  bool near(COLOR c, double x, double y, int r) const {
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (at(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy) == c) return true;
      }
    }
    return false;
  }

 private:
  std::vector<COLOR> m_pixels;
};

// A drawing made on a blank bitmap by fnDraw(bitmap, origin): its pixels as offsets (column, row down) from the
// origin, with their colours. Pixels that come out the same over two different fills are the drawing's own.
struct Stamp {
  std::vector<std::pair<Pixel, COLOR>> ink;
  template <typename F>
  explicit Stamp(F fnDraw) {
    constexpr int kSide = 120;
    TestBitmap a(kSide, kSide, 0x0841), b(kSide, kSide, 0xF7BE);
    POINT origin{kSide / 2, kSide / 2};
    fnDraw(a.p(), origin);
    fnDraw(b.p(), origin);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if (a.at(x, y) == b.at(x, y)) ink.push_back({{x - origin.x, origin.y - y}, a.at(x, y)});
      }
    }
  }
  // The share of the drawing's pixels the screen shows with the origin at (x, y).
  double match(const Screen &screen, int x, int y) const {
    size_t n = 0;
    for (const auto &[p, c] : ink) n += screen.at(x + p.x, y + p.y) == c;
    return ink.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(ink.size());
  }
  // Every origin within the box where at least the share of the drawing shows.
  std::vector<Pixel> find(const Screen &screen, double dShare, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) const {
    std::vector<Pixel> v;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (match(screen, x, y) >= dShare) v.push_back({x, y});
      }
    }
    return v;
  }
};

// Where the text shows in the colour, in the waypoint labels' 11 x 14 font: its anchor points (the pen position
// G_STRING_vPut starts from, in rows from the top). The glyphs' pixels all have the colour and none of the pixels
// around them within their box has it.
inline std::vector<Pixel> textIn(const Screen &screen, const char *pcText, COLOR c) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load() != nullptr ? std_11x14_font_def_ptr.load()
                                                                    : &corvan_11x14_font_def;
  constexpr COLOR kInk = 0x0000, kPaper = 0xFFFF;
  TestBitmap text(200, 60, kPaper);
  const POINT at{20, 20};
  POINT pen = at;
  G_STRING_vPut(text.p(), kInk, &pen, pFont, pcText);
  std::vector<Pixel> ink, paper;
  int x0 = 200, y0 = 60, x1 = 0, y1 = 0;
  for (const auto &[x, y] : text.points(kInk)) {
    ink.push_back({x - at.x, at.y - y});
    x0 = std::min(x0, x - at.x), x1 = std::max(x1, x - at.x), y0 = std::min(y0, at.y - y), y1 = std::max(y1, at.y - y);
  }
  for (int y = y0 - 1; y <= y1 + 1; ++y) {
    for (int x = x0 - 1; x <= x1 + 1; ++x) {
      if (std::none_of(ink.begin(), ink.end(), [&](const Pixel &p) { return p.x == x && p.y == y; })) {
        paper.push_back({x, y});
      }
    }
  }
  std::vector<Pixel> found;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool bMatch = !ink.empty();
      for (size_t i = 0; i < ink.size() && bMatch; ++i) bMatch = screen.at(x + ink[i].x, y + ink[i].y) == c;
      for (size_t i = 0; i < paper.size() && bMatch; ++i) bMatch = screen.at(x + paper[i].x, y + paper[i].y) != c;
      if (bMatch) found.push_back({x, y});
    }
  }
  return found;
}

inline COLOR chartColour(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }

// Keeps the unit's screenshot in the working directory under the name when the test fails, however it ends.
struct KeepShotOnFailure {
  std::string sShot, sKept;
  ~KeepShotOnFailure() {
    std::error_code ignored;
    if (::testing::Test::HasFailure() && std::filesystem::exists(sShot, ignored)) {
      std::filesystem::copy_file(sShot, sKept, std::filesystem::copy_options::overwrite_existing, ignored);
    }
  }
};
