// 8-bit chart pictures as RGB PNG files: index -> palette -> RGB, the bitmap's bottom row last. Golden files are
// compared pixel for pixel and rewritten only with CORVAN_UPDATE_GOLDEN=1.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lakechart/lake_lib.h"
#include "test_paths.h"

inline std::vector<U8> LAKE_PNG_vRgb(const ClBitmap &b, const ClPalette &pal) {
  std::vector<U8> rgb;
  for (S32 y = b.iHeight - 1; y >= 0; --y) {
    for (S32 x = 0; x < b.iWidth; ++x) {
      const U8 *c = pal.rgb[b.pData[static_cast<size_t>(y) * b.iWidth + x]];
      rgb.insert(rgb.end(), c, c + 3);
    }
  }
  return rgb;
}

inline bool LAKE_PNG_bWrite(const std::string &path, const std::vector<U8> &rgb, S32 w, S32 h) {
  FILE *pf = std::fopen(path.c_str(), "wb");
  if (pf == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(pf);
    return false;
  }
  png_init_io(png, pf);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (S32 y = 0; y < h; ++y) png_write_row(png, rgb.data() + static_cast<size_t>(y) * w * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(pf) == 0;
}

inline bool LAKE_PNG_bRead(const std::string &path, std::vector<U8> *pRgb, S32 *pW, S32 *pH) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  pRgb->resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pRgb->data(), 0, nullptr) == 0) return false;
  *pW = static_cast<S32>(image.width);
  *pH = static_cast<S32>(image.height);
  return true;
}

// Compares the bitmap through the palette with CORVAN_TEST_DATA/NAME.png.
inline void LAKE_PNG_vExpectGolden(const ClBitmap &b, const ClPalette &pal, const std::string &name) {
  const std::string path = CORVAN_TEST_DATA + "/" + name + ".png";
  const std::vector<U8> rgb = LAKE_PNG_vRgb(b, pal);
  const char *pcUpdate = std::getenv("CORVAN_UPDATE_GOLDEN");
  if (pcUpdate != nullptr && *pcUpdate == '1') {
    ASSERT_TRUE(LAKE_PNG_bWrite(path, rgb, b.iWidth, b.iHeight)) << path;
    return;
  }
  std::vector<U8> golden;
  S32 w = 0, h = 0;
  ASSERT_TRUE(LAKE_PNG_bRead(path, &golden, &w, &h)) << path;
  ASSERT_EQ(w, b.iWidth);
  ASSERT_EQ(h, b.iHeight);
  for (size_t k = 0; k < rgb.size(); ++k) {
    ASSERT_EQ(rgb[k], golden[k]) << name << ": pixel " << k / 3 % w << ", " << k / 3 / w << " (from the top)";
  }
}
