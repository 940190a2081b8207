#include "imaging/picture/iit_jpeg.h"

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"

using namespace jpeg_glue;

FILE *gJpgFileStream = nullptr;

namespace {

// The file variants: the file is open only for the one call, in gJpgFileStream, and closed on every exit.
int withFile(const char *path, JpegDesc *desc, Check check, int scaleNum, int scaleDenom, bool bInfoOnly) {
  CloseJPGFile();
  gJpgFileStream = path ? std::fopen(path, "rb") : nullptr;
  if (!gJpgFileStream) return 0;
  const int r = bInfoOnly ? readInfo(gJpgFileStream, desc, path)
                          : decode({gJpgFileStream, path, check, Settings::kToolkit, scaleNum, scaleDenom}, desc);
  CloseJPGFile();
  return r;
}

}  // namespace

void iit_jpeg_mem_src(j_decompress_ptr cinfo, MemSource *src, const void *data, size_t length) {
  attachMemSource(cinfo, src, data, length);
}

int JpegGetFileInfo(const char *path, JpegDesc *desc) { return withFile(path, desc, Check::kAll, 0, 0, true); }

int JpegFileDecompress(const char *path, JpegDesc *desc) { return withFile(path, desc, Check::kAll, 0, 0, false); }

int JpegFileDecompressScale(const char *path, JpegDesc *desc, S32 scaleNum, S32 scaleDenom) {
  return withFile(path, desc, Check::kDepth, scaleNum, scaleDenom, false);
}

int JpegMemGetInfo(JpegDesc *desc) { return readInfo(nullptr, desc, "JPEG in memory"); }

int JpegMemDecompress(JpegDesc *desc) {
  return decode({nullptr, "JPEG in memory", Check::kAll, Settings::kToolkit, 0, 0}, desc);
}

int JpegMemDecompressScale(JpegDesc *desc, S32 scaleNum, S32 scaleDenom) {
  return decode({nullptr, "JPEG in memory", Check::kAll, Settings::kToolkit, scaleNum, scaleDenom}, desc);
}

S32 ReadJPGInfo(const char *path, JpegDesc *desc) { return JpegGetFileInfo(path, desc) ? 0 : eIitError_open; }

void CloseJPGFile(void) {
  if (gJpgFileStream) std::fclose(gJpgFileStream);
  gJpgFileStream = nullptr;
}

S32 ReadJPGImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  JpegDesc desc = {};
  if (!JpegGetFileInfo(path, &desc)) return eIitError_jpeg;
  const unsigned long long ullBytes = static_cast<unsigned long long>(desc.width) * desc.height * desc.depth;
  const bool bFits = gIITLoadBuffer && ullBytes <= static_cast<unsigned long long>(gIITLoadBufferSize);
  // The kernels' fixed point takes sides below 8,192 pixels: a larger picture cannot be drawn, which is a failure
  // and not an empty drawing.
  if (desc.width >= ITL_MAX_SIDE || desc.height >= ITL_MAX_SIDE) {
    iit_vLog("%s: %d x %d JPEG picture too large to draw", path, desc.width, desc.height);
    return bFits ? eIitError_decode : eIitError_buffer;
  }
  const ItlImage picture = {nullptr, desc.width, desc.height, desc.depth, 0};
  ItlRect sr = srcRect ? *srcRect : ItlRect{0, 0, desc.width, desc.height};
  ItlRect dr = dstRect ? *dstRect : ItlRect{0, 0, dst->width, dst->height};
  if (!itlCheckRects(&picture, dst, &sr, &dr)) return 0;
  // Only colour pictures have kernels: a grey (or four-component) one would draw nothing while reporting success.
  if (desc.depth != 3) {
    iit_vLog("%s: JPEG picture of %d components cannot be drawn", path, desc.depth);
    return eIitError_decode;
  }
  if (!bFits) return eIitError_buffer;
  desc.output = gIITLoadBuffer;
  desc.outputCapacity = static_cast<U32>(gIITLoadBufferSize);
  if (!JpegFileDecompress(path, &desc)) return eIitError_decode;
  const ItlImage load = {gIITLoadBuffer, desc.width, desc.height, desc.depth, static_cast<U32>(ullBytes)};
  itlCopyImage(&load, dst, &sr, &dr, gIITInterpMethod);
  return 0;
}
