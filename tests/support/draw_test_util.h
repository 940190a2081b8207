// Helpers of the drawing tests: where a colour lies in a test bitmap.
#pragma once
#include <algorithm>

#include "golden.h"

// A bounding box; empty when no pixel was found.
struct Extent {
  PIXEL left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
  bool empty() const { return right < left; }
};

// The bounding box of the pixels of one colour in columns xMin to xMax and rows yMin to yMax.
inline Extent extentIn(const TestBitmap &bmp, COLOR c, PIXEL xMin, PIXEL xMax, PIXEL yMin, PIXEL yMax) {
  Extent e;
  for (auto [x, y] : bmp.points(c)) {
    if (x < xMin || x > xMax || y < yMin || y > yMax) continue;
    e.left = std::min(e.left, x), e.right = std::max(e.right, x);
    e.bottom = std::min(e.bottom, y), e.top = std::max(e.top, y);
  }
  return e;
}

// The same over every column, optionally only in rows yMin to yMax.
inline Extent extentOf(const TestBitmap &bmp, COLOR c, PIXEL yMin = -(1 << 20), PIXEL yMax = 1 << 20) {
  return extentIn(bmp, c, -(1 << 20), 1 << 20, yMin, yMax);
}
