// The picture toolkit's kernels and JPEG decoding. Peers in the same run: a plain floating-point rotation and
// scaling (what the fixed-point kernels replace) and libjpeg decoding into memory directly with its own memory
// source and the same settings (what the wrapper adds: its source, checks and error manager).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "imaging/picture/iit_jpeg.h"
#include "imaging/picture/itl_kernels.h"
#include "imaging/picture/tpg_jpeg.h"

namespace {

struct Buffer {
  std::vector<U8> bytes;
  ItlImage image;
  Buffer(S32 w, S32 h, S32 depth) : bytes(static_cast<size_t>(w) * h * depth) {
    U32 seed = 99;
    for (U8 &b : bytes) b = static_cast<U8>((seed = seed * 1103515245u + 12345u) >> 16);
    image = {bytes.data(), w, h, depth, static_cast<U32>(bytes.size())};
  }
};

void BM_RotateImage(benchmark::State &state) {
  itlInit();
  Buffer src(1280, 1280, 2), dst(800, 480, 2);
  for (auto _ : state) {
    itlRotateImage(&src.image, &dst.image, 640, 640, 400, 240, 33.0f, static_cast<S32>(state.range(0)));
    benchmark::DoNotOptimize(dst.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 480);
  state.SetLabel(state.range(0) ? "bilinear" : "nearest");
}
BENCHMARK(BM_RotateImage)->Arg(0)->Arg(1);

// The peer: the same nearest rotation in double precision per pixel.
void BM_RotateFloatPeer(benchmark::State &state) {
  Buffer src(1280, 1280, 2), dst(800, 480, 2);
  const double a = 33.0 * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const U16 *in = reinterpret_cast<const U16 *>(src.bytes.data());
  U16 *out = reinterpret_cast<U16 *>(dst.bytes.data());
  for (auto _ : state) {
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 800; ++x) {
        const double dx = x - 400, dy = y - 240;
        const long sx = std::lround(640 + c * dx - s * dy), sy = std::lround(640 + s * dx + c * dy);
        if (sx >= 0 && sy >= 0 && sx < 1280 && sy < 1280) out[y * 800 + x] = in[sy * 1280 + sx];
      }
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_RotateFloatPeer);

void BM_CopyImage24to16(benchmark::State &state) {
  itlInit();
  Buffer src(1024, 1024, 3), dst(800, 480, 2);
  for (auto _ : state) {
    itlCopyImage(&src.image, &dst.image, nullptr, nullptr, static_cast<S32>(state.range(0)));
    benchmark::DoNotOptimize(dst.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 480);
  state.SetLabel(state.range(0) ? "bilinear" : "nearest");
}
BENCHMARK(BM_CopyImage24to16)->Arg(1)->Arg(0);

// The peer: bilinear 24 to 16 in single precision per pixel.
void BM_CopyFloatPeer(benchmark::State &state) {
  Buffer src(1024, 1024, 3), dst(800, 480, 2);
  U16 *out = reinterpret_cast<U16 *>(dst.bytes.data());
  const float sx = 1024.0f / 800.0f, sy = 1024.0f / 480.0f;
  for (auto _ : state) {
    for (int y = 0; y < 480; ++y) {
      const float fy = y * sy;
      const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, 1023);
      const float wy = fy - y0;
      for (int x = 0; x < 800; ++x) {
        const float fx = x * sx;
        const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, 1023);
        const float wx = fx - x0;
        float c[3];
        for (int k = 0; k < 3; ++k) {
          auto p = [&](int xx, int yy) { return static_cast<float>(src.bytes[(yy * 1024 + xx) * 3 + k]); };
          c[k] = (p(x0, y0) * (1 - wx) + p(x1, y0) * wx) * (1 - wy) + (p(x0, y1) * (1 - wx) + p(x1, y1) * wx) * wy;
        }
        out[y * 800 + x] = static_cast<U16>((static_cast<int>(c[0]) >> 3) << 11 | (static_cast<int>(c[1]) >> 2) << 5 |
                                            static_cast<int>(c[2]) >> 3);
      }
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_CopyFloatPeer);

// A 640 x 480 colour picture coded once by the tile encoder.
const std::vector<U8> &picture() {
  static std::vector<U8> jpeg = [] {
    Buffer rgb(640, 480, 3);
    for (size_t i = 0; i < rgb.bytes.size(); ++i) rgb.bytes[i] = static_cast<U8>((rgb.bytes[i] & 0x1F) + (i / 1920) / 2);
    std::vector<U8> out(640 * 480 * 3);
    JpegDesc d = {640, 480, 3, 85, rgb.bytes.data(), 0, out.data(), static_cast<U32>(out.size()), 0};
    if (!TJpegCompress(&d)) std::abort();
    out.resize(d.outputLength);
    return out;
  }();
  return jpeg;
}

void BM_JpegMemDecompress(benchmark::State &state) {
  const std::vector<U8> &jpeg = picture();
  std::vector<U8> out(640 * 480 * 3);
  JpegDesc d = {640, 480, 3, 0, jpeg.data(), static_cast<U32>(jpeg.size()), out.data(), static_cast<U32>(out.size()), 0};
  for (auto _ : state) {
    if (!JpegMemDecompress(&d)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_JpegMemDecompress);

// The peer: libjpeg with its own memory source, same DCT, upsampling and smoothing, rows straight into memory.
void BM_LibjpegDirect(benchmark::State &state) {
  const std::vector<U8> &jpeg = picture();
  std::vector<U8> out(640 * 480 * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * 640 * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_LibjpegDirect);

}  // namespace
