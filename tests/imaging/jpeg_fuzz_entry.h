// One fuzz input through the memory decoders of the toolkit and of the tile codec: information, whole, scaled.
// True when every call kept to its 1/0 convention.
#pragma once
#include <cstdlib>
#include <vector>

#include "imaging/picture/iit_jpeg.h"
#include "imaging/picture/tpg_jpeg.h"

namespace jpegfuzz {

// Headers may claim pictures of 65,535 x 65,535; buffers beyond this are not offered (the decoders refuse them).
constexpr unsigned long long kLargest = 16u << 20;

inline bool DecodeOne(const U8 *data, size_t size) {
  JpegDesc d = {};
  d.data = data;
  d.dataLength = static_cast<U32>(size);
  const int info = JpegMemGetInfo(&d);
  if (info != 0 && info != 1) return false;
  if (TJpegGetInfo(&d) != info) return false;
  if (!info || d.width <= 0 || d.height <= 0 || d.depth <= 0) return true;
  const unsigned long long full = static_cast<unsigned long long>(d.width) * d.height * d.depth;
  if (full > kLargest) return true;
  std::vector<U8> out(full);
  d.output = out.data();
  d.outputCapacity = static_cast<U32>(full);
  const int r[4] = {JpegMemDecompress(&d), JpegMemDecompressScale(&d, 1, 4), TJpegDecompress(&d),
                    TJpegDecompressScale(&d, 3, 8)};
  for (int v : r) {
    if (v != 0 && v != 1) return false;
  }
  return true;
}

}  // namespace jpegfuzz
