#include "imaging/picture/iit_jp2.h"

#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"

JP2_Decomp_Handle gLwHandle = nullptr;
JwMemInput gDecompMemInput = {0, nullptr};
FILE *gDecompInput = nullptr;

namespace {

enum { PROP_WIDTH = 1, PROP_HEIGHT = 2, PROP_COMPONENTS = 3, PROP_PRECISION = 4, PROP_SIGNED = 5,
       PROP_TILE_WIDTH = 6, PROP_TILE_HEIGHT = 7, PROP_TILES = 8, PROP_COLOUR_SPACE = 20, PROP_REDUCTION = 23,
       PROP_OUTPUT = 50, PROP_OUTPUT_PARAM = 51 };

void endHandle() {
  if (gLwHandle) JP2_Decompress_End(gLwHandle);
  gLwHandle = nullptr;
}

// Size of an open file, or -1.
long fileSize(FILE *f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long n = std::ftell(f);
  return std::fseek(f, 0, SEEK_SET) == 0 ? n : -1;
}

// The file's bytes into the end of the load buffer: 1, or 0 when it cannot be read whole or does not fit.
S32 loadFile(const char *path) {
  gDecompMemInput = {0, nullptr};
  gLwHandle = nullptr;
  FILE *f = std::fopen(path, "rb");
  if (!f) return 0;
  const long n = fileSize(f);
  if (n <= 0 || !gIITLoadBuffer || n > gIITLoadBufferSize) {
    if (n > gIITLoadBufferSize) iit_vLog("%s: JPEG 2000 file of %ld bytes larger than the load buffer", path, n);
    std::fclose(f);
    return 0;
  }
  unsigned char *p = gIITLoadBuffer + (gIITLoadBufferSize - n);
  const size_t got = std::fread(p, 1, static_cast<size_t>(n), f);
  std::fclose(f);
  if (got != static_cast<size_t>(n)) return 0;
  gDecompMemInput = {static_cast<U32>(n), p};
  return 1;
}

S32 startMem() {
  if (JP2_Decompress_Start(&gLwHandle, Jw_Malloc, nullptr, Jw_Free, nullptr, Jw_Decomp_MemRead, &gDecompMemInput) ==
      0) {
    return 1;
  }
  endHandle();
  return 0;
}

// The file's bytes hold the end of the load buffer during a read: every decode sees only the room before them.
class FileInBuffer {
 public:
  FileInBuffer() : m_s32Size(gIITLoadBufferSize) { gIITLoadBufferSize -= static_cast<S32>(gDecompMemInput.size); }
  ~FileInBuffer() {
    gIITLoadBufferSize = m_s32Size;
    JwMemClose();
  }
  FileInBuffer(const FileInBuffer &) = delete;
  FileInBuffer &operator=(const FileInBuffer &) = delete;

 private:
  S32 m_s32Size;
};

// The area reduced by the factor into the load image: a region of the reduced grid the load image's size.
S32 decodeArea(void *, const ItlRect *area, const DecodeScale *scale, ItlImage *load, S32 *pbPixels) {
  const ItlRect region = {area->left >> scale->shift, area->top >> scale->shift, load->width, load->height};
  if (!JwDecompress(load, &region, scale->factor)) return eIitError_decode;
  *pbPixels = 1;
  return eIitError_none;
}

}  // namespace

S32 JwMemOpen(const char *path) { return loadFile(path) && startMem(); }

void JwMemClose(void) { endHandle(); }

S32 JwFileOpen(const char *path) {
  JwFileClose();
  gDecompInput = std::fopen(path, "rb");
  if (!gDecompInput) return 0;
  if (JP2_Decompress_Start(&gLwHandle, Jw_Malloc, nullptr, Jw_Free, nullptr, Jw_Decomp_Read, gDecompInput) == 0) {
    return 1;
  }
  JwFileClose();
  return 0;
}

S32 JwFileClose(void) {
  endHandle();
  S32 r = 0;
  if (gDecompInput) r = std::fclose(gDecompInput);
  gDecompInput = nullptr;
  return r;
}

S32 JwGetInfo(JwInfo *info) {
  const S32 props[] = {PROP_WIDTH,  PROP_HEIGHT, PROP_COMPONENTS, PROP_PRECISION,
                       PROP_SIGNED, PROP_COLOUR_SPACE, PROP_TILES};
  S32 *fields[] = {&info->width,  &info->height, &info->components, &info->precision,
                   &info->isSigned, &info->colourSpace, &info->numTiles};
  JP2_Property_Value v = 0;
  bool ok = gLwHandle != nullptr;
  for (size_t i = 0; ok && i < sizeof props / sizeof props[0]; ++i) {
    ok = JP2_Decompress_GetProp(gLwHandle, props[i], &v, 0, 0) == 0;
    *fields[i] = static_cast<S32>(v);
  }
  if (ok && info->numTiles == 0) {
    info->numTiles = 1;
    info->tileWidth = info->width;
    info->tileHeight = info->height;
  } else if (ok) {
    v = 0;
    JP2_Decompress_GetProp(gLwHandle, PROP_TILE_WIDTH, &v, 0, 0);  // a bad handle fails the height read as well
    info->tileWidth = static_cast<S32>(v);
    ok = JP2_Decompress_GetProp(gLwHandle, PROP_TILE_HEIGHT, &v, 0, 0) == 0;
    info->tileHeight = static_cast<S32>(v);
  }
  if (!ok) endHandle();
  return ok ? 1 : 0;
}

S32 JwCompatible(const JwInfo *info) {
  // Only three 8-bit channels have kernels; a grey or four-component picture would draw nothing.
  return info->precision == 8 && info->isSigned != 1 && info->components == 3 &&
         (info->colourSpace == 10 || info->colourSpace == 20);
}

S32 JwDecompress(ItlImage *target, const ItlRect *region, S32 reduction) {
  if (!gLwHandle) return 0;
  JwLineTarget line = {target->width, target->height, target->depth, static_cast<unsigned char *>(target->data)};
  S32 r = JP2_Decompress_SetProp(gLwHandle, PROP_OUTPUT_PARAM, reinterpret_cast<JP2_Property_Value>(&line));
  if (r == 0) {
    r = JP2_Decompress_SetProp(gLwHandle, PROP_OUTPUT, reinterpret_cast<JP2_Property_Value>(&Jw_Decomp_Write));
  }
  if (r == 0) r = JP2_Decompress_SetProp(gLwHandle, PROP_REDUCTION, static_cast<JP2_Property_Value>(reduction));
  if (r == 0) {
    r = JP2_Decompress_Region(gLwHandle, static_cast<U32>(region->left),
                              static_cast<U32>(region->left + region->width), static_cast<U32>(region->top),
                              static_cast<U32>(region->top + region->height));
  }
  if (r == 0) return 1;
  iit_vLog("JPEG 2000 region %d,%d %dx%d at 1/%d not decoded (%d)", region->left, region->top, region->width,
           region->height, reduction, r);
  endHandle();
  return 0;
}

void *Jw_Malloc(U32 size, void *) {
  void *p = iit_pvMalloc(size);
  if (!p) iit_vLog("JPEG 2000 decoder: %u bytes not allocated", size);
  return p;
}

S32 Jw_Free(void *block, void *) {
  iit_vFree(block);
  return 0;
}

U32 Jw_Decomp_Read(U8 *dest, U32 offset, U32 count, void *input) {
  FILE *f = static_cast<FILE *>(input);
  if (!f || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return static_cast<U32>(std::fread(dest, 1, count, f));
}

U32 Jw_Decomp_MemRead(U8 *dest, U32 offset, U32 count, void *input) {
  const auto *in = static_cast<const JwMemInput *>(input);
  if (!in || !in->data || offset >= in->size) return 0;
  if (count <= in->size - offset) {
    std::memcpy(dest, in->data + offset, count);
    return count;
  }
  const U32 n = in->size - offset;
  std::memset(dest, 0, count);
  std::memcpy(dest, in->data + offset, n);
  return n;
}

S32 Jw_Decomp_Write(const void *samples, S16 channel, U32 row, U32 column, U32 count, void *target) {
  const auto *t = static_cast<const JwLineTarget *>(target);
  if (!t) return -3;
  // A line outside the target stops the decode rather than writing past the image.
  if (channel < 0 || channel >= t->depth || row >= static_cast<U32>(t->height) ||
      static_cast<U64>(column) + count > static_cast<U64>(t->width)) {
    return -1;
  }
  const auto *s = static_cast<const U8 *>(samples);
  unsigned char *p = t->data + (static_cast<size_t>(row) * t->width + column) * t->depth + channel;
  for (U32 i = 0; i < count; ++i, p += t->depth) *p = s[i];
  return 0;
}

S32 ReadJP2Info(const char *path, JwInfo *info) {
  if (!loadFile(path)) return eIitError_open;
  const S32 ok = startMem() && JwGetInfo(info) && JwCompatible(info);
  JwMemClose();
  return ok ? eIitError_none : eIitError_decode;
}

void GetCacheAndBounds(const JwInfo *info, const ItlRect *srcRect, const ItlRect *dstRect, TileCache **ppCache,
                       DecodeScale *scale, ItlRect *aligned) {
  *scale = iitDecodeScale(srcRect, dstRect);
  *ppCache = nullptr;
  if (info->numTiles == 0 || info->tileWidth != info->tileHeight || info->tileWidth == 0) return;
  *ppCache = iitFindCache(info->tileWidth >> scale->shift);
  if (*ppCache) *aligned = iitWidenToTiles(srcRect, info->tileWidth);
}

S32 ReadJP2Image(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  if (!JwMemOpen(path)) return eIitError_type;
  FileInBuffer file;
  JwInfo info = {};
  if (!JwGetInfo(&info) || !JwCompatible(&info)) {
    iit_vLog("%s: JPEG 2000 picture of %d components, %d bits, colour space %d cannot be drawn", path,
             info.components, info.precision, info.colourSpace);
    return eIitError_type;
  }
  const ItlImage whole = {nullptr, info.width, info.height, info.components, 0};
  ItlRect src = *srcRect, to = *dstRect;
  if (!itlCheckRects(&whole, dst, &src, &to)) return eIitError_none;
  // Tiles that are not square go the whole-picture way.
  const S32 ts = info.numTiles != 0 && info.tileWidth == info.tileHeight ? info.tileWidth : 0;
  const IitTiledPicture pic = {path, info.width, info.height, info.components, ts, decodeArea, nullptr, 1};
  const S32 r = iitReadTiled(&pic, dst, &src, &to);
  if (r != eIitError_none) iit_vLog("%s: JPEG 2000 picture not drawn whole (%d)", path, r);
  return r;
}
