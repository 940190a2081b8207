// Helpers shared by the drawing tests: bitmaps over test memory and golden pictures.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "view/buffers.h"
#include "platform/png.h"
#include "test_paths.h"

// A bitmap over its own vector, filled with one colour.
struct TestBitmap {
    std::vector<U32> vWords;
    BITMAP bitmap{};
    TestBitmap(U32 u32Width, U32 u32Height, COLOR colorFill = 0)
        : vWords(((u32Width + 1) & ~1u) * ((u32Height + 1) & ~1u) / 2 + 1)
    {
        G_BUFFERS_pCreateBitmap(u32Width, u32Height, &bitmap, vWords.data());
        std::fill_n(reinterpret_cast<COLOR *>(vWords.data()), vWords.size() * 2, colorFill);
    }
    BITMAP *p() { return &bitmap; }
    COLOR at(PIXEL x, PIXEL y) const { return G_BITMAP_pcolPixels(&bitmap)[G_BITMAP_szIndex(&bitmap, x, y)]; }
    // The logical points holding colour c.
    std::vector<std::pair<PIXEL, PIXEL>> points(COLOR c) const
    {
        std::vector<std::pair<PIXEL, PIXEL>> v;
        for (PIXEL y = 0; y < bitmap.pixels_high; y++) {
            for (PIXEL x = 0; x < bitmap.pixels_wide; x++) {
                if (at(x, y) == c) {
                    v.emplace_back(x, y);
                }
            }
        }
        return v;
    }
};

// CORVAN_TEST_DATA/NAME.png, the golden picture of that name.
inline std::string sGoldenPath(const char *szName) { return std::string(CORVAN_TEST_DATA) + "/" + szName + ".png"; }

// Compares width x height pixels (rows u32Stride apart, top row first in memory) with CORVAN_TEST_DATA/NAME.png
// pixel for pixel. CORVAN_UPDATE_GOLDEN=1 rewrites the file instead (only on purpose, after checking the
// picture). bLogicalY reports a difference in the bitmaps' logical coordinates (y up) instead of rows.
inline void vExpectGoldenPixels(const COLOR *pcol, U32 w, U32 h, U32 u32Stride, const char *szName,
                                bool bLogicalY = false)
{
    const std::string sPath = sGoldenPath(szName);
    const char *szUpdate = std::getenv("CORVAN_UPDATE_GOLDEN");
    if (szUpdate != nullptr && *szUpdate == '1') {
        ASSERT_TRUE(PNG_bWriteRgb565(sPath.c_str(), pcol, w, h, u32Stride));
        return;
    }
    std::vector<COLOR> vGolden;
    U32 gw = 0, gh = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sPath.c_str(), &vGolden, &gw, &gh)) << sPath;
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    for (U32 y = 0; y < h; y++) {
        for (U32 x = 0; x < w; x++) {
            const COLOR got = pcol[y * u32Stride + x];
            if (got != vGolden[y * w + x]) {
                const std::string sActual = std::string(szName) + ".actual.png";
                PNG_bWriteRgb565(sActual.c_str(), pcol, w, h, u32Stride);
                FAIL() << szName << ": first difference at " << (bLogicalY ? "logical " : "") << "(" << x << ", "
                       << (bLogicalY ? h - 1 - y : y) << "): got 0x" << std::hex << got << ", golden 0x"
                       << vGolden[y * w + x] << "; picture in " << sActual;
            }
        }
    }
}

// Whether width x height pixels (rows u32Stride apart) equal CORVAN_TEST_DATA/NAME.png; false when it cannot be
// read. Records no failure: for waiting until a running unit shows the picture.
inline bool bMatchesGoldenPixels(const COLOR *pcol, U32 w, U32 h, U32 u32Stride, const char *szName)
{
    std::vector<COLOR> vGolden;
    U32 gw = 0, gh = 0;
    if (!PNG_bReadRgb565(sGoldenPath(szName).c_str(), &vGolden, &gw, &gh) || gw != w || gh != h) {
        return false;
    }
    for (U32 y = 0; y < h; y++) {
        if (!std::equal(pcol + y * u32Stride, pcol + y * u32Stride + w, vGolden.begin() + y * w)) return false;
    }
    return true;
}

// Compares the bitmap with tests/graphics/data/NAME.png pixel for pixel (see vExpectGoldenPixels).
inline void vExpectGolden(const BITMAP *pBitmap, const char *szName)
{
    vExpectGoldenPixels(G_BITMAP_pcolPixels(pBitmap), (U32)pBitmap->pixels_wide, (U32)pBitmap->pixels_high,
                        pBitmap->__u32PixelWidthOfBuffer, szName, true);
}
