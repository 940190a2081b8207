#include "imaging/picture/iit_toolkit.h"

#include <cstring>
#include <strings.h>

#include "imaging/picture/iit_jp2.h"
#include "imaging/picture/iit_jpeg.h"
#include "imaging/picture/iit_state.h"
#include "imaging/picture/iit_tpg.h"
#include "imaging/picture/itl_kernels.h"

S32 TypeFromExtension(const char *path) {
  const char *dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot) return IIT_TYPE_NONE;
  static const struct {
    const char *ext;
    S32 type;
  } types[] = {{"g1", IIT_TYPE_JPEG}, {"jpeg", IIT_TYPE_JPEG}, {"jpg", IIT_TYPE_JPEG},
               {"g2", IIT_TYPE_JP2},  {"jp2", IIT_TYPE_JP2},   {"tpg", IIT_TYPE_TPG}};
  for (const auto &t : types) {
    if (strcasecmp(dot + 1, t.ext) == 0) return t.type;
  }
  return IIT_TYPE_NONE;
}

S32 iitInitToolkit(void *loadBuffer, S32 bufferSize, S32 cacheCount, const S32 *tileSizes, const S32 *tileCounts,
                   void *const *cacheMemory) {
  itlInit();
  gIITLoadBuffer = static_cast<unsigned char *>(loadBuffer);
  if (!loadBuffer) {
    iitShutdown();
    return eIitError_noMemory;
  }
  gIITLoadBufferSize = bufferSize > 0 ? bufferSize : 0;
  return InitTileCaches(tileSizes, tileCounts, cacheMemory, cacheCount);
}

void iitShutdown(void) {
  gIITLoadBuffer = nullptr;
  gIITLoadBufferSize = 0;
  ReleaseAllTileCaches();
}

S32 iitReadImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  const ItlRect src = *srcRect, to = *dstRect;  // the readers work on copies
  switch (TypeFromExtension(path)) {
  case IIT_TYPE_JPEG: return ReadJPGImage(path, dst, &src, &to);
  case IIT_TYPE_JP2: return ReadJP2Image(path, dst, &src, &to);
  case IIT_TYPE_TPG: return ReadTpgImage(path, dst, &src, &to);
  default: return eIitError_type;
  }
}

S32 iitGetImageInfo(const char *path, ImageInfo *info) {
  S32 r = eIitError_type;
  ImageInfo got = {0, 0, 0};
  switch (TypeFromExtension(path)) {
  case IIT_TYPE_JPEG: {
    JpegDesc desc = {};
    r = ReadJPGInfo(path, &desc);
    got = {desc.width, desc.height, desc.depth};
    break;
  }
  case IIT_TYPE_JP2: {
    JwInfo jw = {};
    r = ReadJP2Info(path, &jw);
    got = {jw.width, jw.height, jw.components};
    break;
  }
  case IIT_TYPE_TPG: {
    TpgInfo tpg = {};
    r = ReadTpgInfo(path, &tpg);
    got = {tpg.width, tpg.height, 3};
    break;
  }
  default: break;
  }
  if (r == eIitError_none) *info = got;
  return r;
}

ItlImage *iitGetImage(const char *path, const ItlRect *srcRect, S32 width, S32 height, S32 depth) {
  if (TypeFromExtension(path) == IIT_TYPE_NONE) return nullptr;
  auto *img = static_cast<ItlImage *>(iit_pvMalloc(sizeof(ItlImage)));
  if (!img) return nullptr;
  // The pixel block is checked against the allocator's largest block before it is asked for.
  if (!itlAllocateImage(img, width, height, depth, 1)) {
    iit_vFree(img);
    return nullptr;
  }
  const ItlRect to = {0, 0, width, height};
  if (iitReadImage(path, img, srcRect, &to) == eIitError_none) return img;
  itlDeallocateImage(img);
  iit_vFree(img);
  return nullptr;
}

void iitForceFileClose(void) {
  TpgClose();
  JwFileClose();
  CloseJPGFile();
}

float iitSetResamplingThreshold(float threshold) {
  if (!(threshold >= 1.0f && threshold <= 2.0f)) return -1.0f;
  const float previous = gIITResamplingThresh * 2.0f;
  gIITResamplingThresh = threshold * 0.5f;
  return previous;
}

S32 iitSetInterpolationMethod(S32 method) {
  const S32 previous = gIITInterpMethod;
  gIITInterpMethod = method;
  return previous;
}
