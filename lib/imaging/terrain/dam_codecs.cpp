#include "imaging/terrain/dam_codecs.h"

#include <zlib.h>

#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/jpeg_glue.h"
#include "imaging/picture/tpg_jpeg.h"
#include "jp2/jp2_decoder.h"

JpxDecompInput gJpxDecompInput = {0, nullptr};
JpxDecompOutput gJpxDecompOutput = {nullptr, 0, 0, 0};

namespace {
JP2_Decomp_Handle s_jpxHandle = nullptr;

JpegDesc descOf(const JpegParams *p) {
  JpegDesc d = {};
  d.width = p->width;
  d.height = p->height;
  d.depth = p->components;
  d.quality = p->quality;
  d.data = p->input;
  d.dataLength = p->inputSize > 0 ? static_cast<U32>(p->inputSize) : 0;
  d.output = p->output;
  d.outputCapacity = p->outputSize > 0 ? static_cast<U32>(p->outputSize) : 0;
  return d;
}

void endJpx() {
  if (s_jpxHandle) JP2_Decompress_End(s_jpxHandle);
  s_jpxHandle = nullptr;
}
}  // namespace

S32 Zipper_DecodeData(const U8 *src, U32 srcLength, U8 *dst, U32 *dstLength) {
  uLongf n = *dstLength;
  const int status = uncompress(dst, &n, src, srcLength);
  *dstLength = static_cast<U32>(n);
  return status;
}

S32 Zipper_EncodeData(const U8 *src, U32 srcLength, U8 *dst, U32 *dstLength, S16 level) {
  uLongf n = *dstLength;
  const int status = compress2(dst, &n, src, srcLength, level);
  *dstLength = static_cast<U32>(n);
  return status;
}

S32 JpegGetInfo(JpegParams *p) {
  JpegDesc d = descOf(p);
  const int ok = jpeg_glue::readInfo(nullptr, &d, "Terrain texture");
  p->width = d.width;
  p->height = d.height;
  p->components = d.depth;
  return ok;
}

S32 JpegDecompress(JpegParams *p) {
  if (!p->output || p->width <= 0 || p->height <= 0 || p->components <= 0) return 0;
  const U64 wanted = static_cast<U64>(p->width) * static_cast<U64>(p->height) * static_cast<U64>(p->components);
  if (p->outputSize < 0 || static_cast<U64>(p->outputSize) < wanted) return 0;
  JpegDesc info = descOf(p);
  if (!jpeg_glue::readInfo(nullptr, &info, "Terrain texture") || info.width <= 0) return 0;
  if (info.depth != p->components) return 0;
  // The library rounds the scale up to the next eighth: only a picture within the requested size may be written,
  // so the capacity handed on is that size.
  JpegDesc d = descOf(p);
  d.outputCapacity = static_cast<U32>(wanted);
  unsigned outWidth = 0, outHeight = 0;
  const jpeg_glue::Decode job = {nullptr, "Terrain texture", jpeg_glue::Check::kScaled,
                                 jpeg_glue::Settings::kToolkit, p->width, info.width, &outWidth, &outHeight};
  if (!jpeg_glue::decode(job, &d)) return 0;
  if (outWidth > static_cast<unsigned>(p->width)) {
    iit_vLog("Terrain texture: scaled to %u wide, %d asked for", outWidth, p->width);
    return 0;
  }
  return 1;
}

S32 JpegCompress(JpegParams *p) {
  p->outputUsed = 0;
  if (p->width <= 0 || p->height <= 0 || (p->components != 1 && p->components != 3)) return 0;
  JpegDesc d = descOf(p);
  if (!TJpegCompress(&d)) return 0;
  p->outputUsed = static_cast<S32>(d.outputLength);
  return 1;
}

void *Jpx_Malloc(U32 size, void *) { return iit_pvMalloc(size); }

S32 Jpx_Free(void *block, void *) {
  iit_vFree(block);
  return 0;
}

U32 Jpx_Decomp_Read(U8 *dst, U32 offset, U32 length, void *source) {
  const auto *in = static_cast<const JpxDecompInput *>(source);
  if (!in || !in->data || !dst || offset >= in->size) return 0;
  if (length <= in->size - offset) {
    std::memcpy(dst, in->data + offset, length);
    return length;
  }
  const U32 n = in->size - offset;
  std::memset(dst, 0, length);
  std::memcpy(dst, in->data + offset, n);
  return n;
}

S32 Jpx_Decomp_Write(const void *samples, S16 channel, U32 row, U32 column, U32 count, void *output) {
  const auto *out = static_cast<const JpxDecompOutput *>(output);
  if (!out) return -3;
  // The decoder says where; the caller's buffer says how much: a line outside it stops the decode.
  if (!out->pixels || channel < 0 || channel >= out->components || row >= static_cast<U32>(out->height) ||
      column > static_cast<U32>(out->width) || count > static_cast<U32>(out->width) - column) {
    return -3;
  }
  const auto *s = static_cast<const U8 *>(samples);
  const size_t step = static_cast<size_t>(out->components);
  U8 *to = out->pixels + (static_cast<size_t>(out->width) * row + column) * step + static_cast<size_t>(channel);
  for (U32 k = 0; k < count; ++k) to[k * step] = s[k];
  return 0;
}

S32 Jp2_DecodeImage(const U8 *data, U32 size, S32 *width, S32 *height) {
  endJpx();  // one handle at a time
  gJpxDecompInput = {size, data};
  JP2_Property_Value w = 0, h = 0, c = 0;
  if (JP2_Decompress_Start(&s_jpxHandle, Jpx_Malloc, nullptr, Jpx_Free, nullptr, Jpx_Decomp_Read,
                           &gJpxDecompInput) != 0 ||
      JP2_Decompress_GetProp(s_jpxHandle, 3, &c, 0, 0) != 0 || JP2_Decompress_GetProp(s_jpxHandle, 2, &h, 0, 0) != 0 ||
      JP2_Decompress_GetProp(s_jpxHandle, 1, &w, 0, 0) != 0 || c == 0 || c > 4 || w == 0 || h == 0 ||
      w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
    iit_vLog("Terrain texture: JPEG 2000 stream refused");
    endJpx();
    return 0;
  }
  gJpxDecompOutput = {nullptr, static_cast<S32>(w), static_cast<S32>(h), static_cast<S32>(c)};
  *width = static_cast<S32>(w);
  *height = static_cast<S32>(h);
  return 1;
}

void Jp2_EndImage(void) { endJpx(); }

S32 Jp2_GetImage(U8 *pixels, S32 reduction) {
  if (!s_jpxHandle) return 0;
  JpxDecompOutput &out = gJpxDecompOutput;
  out.pixels = pixels;
  bool ok = reduction >= 1;
  if (ok && reduction != 1) {
    ok = JP2_Decompress_SetProp(s_jpxHandle, 23, static_cast<JP2_Property_Value>(reduction)) == 0;
    out.width = static_cast<S32>((static_cast<S64>(out.width) + reduction - 1) / reduction);
    out.height = static_cast<S32>((static_cast<S64>(out.height) + reduction - 1) / reduction);
  }
  // The caller's buffer holds width x width pixels: a taller picture stops where the buffer ends.
  if (out.height > out.width) out.height = out.width;
  ok = ok && JP2_Decompress_SetProp(s_jpxHandle, 51, reinterpret_cast<JP2_Property_Value>(&out)) == 0 &&
       JP2_Decompress_SetProp(s_jpxHandle, 50, reinterpret_cast<JP2_Property_Value>(&Jpx_Decomp_Write)) == 0 &&
       JP2_Decompress_Image(s_jpxHandle) == 0;
  if (!ok) iit_vLog("Terrain texture: JPEG 2000 decoding failed");
  endJpx();
  out.pixels = nullptr;
  return ok ? 1 : 0;
}
