#include "imaging/terrain/dam_texture.h"

#include <cstdio>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/dataset_mgr.h"

U8 gHeightColorMap[256][3] = {};

namespace {

U8 s_validityStaging[DAM_VALIDITY_STAGING_BYTES];

FILE *openTileFile(const DamTile *tile, U32 *base) {
  char path[DAM_PATH_BYTES];
  if (!DatasetMgr_GetTileFileInfo(&gDatasetMgr, tile->tileIndex, path, base)) return nullptr;
  FILE *f = std::fopen(path, "rb");
  if (!f) iit_vLog("Terrain tile %d: %s does not open", tile->tileIndex, path);
  return f;
}

bool readAt(FILE *f, U64 at, U8 *dst, U32 length) {
  return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(dst, 1, length, f) == length;
}

// Sizes come from the tile file: what does not fit the load buffer is refused before anything is read.
bool fitsLoadBuffer(const DamTile *tile, U64 bytes) {
  if (gLoadBuffer && bytes <= static_cast<U64>(gLoadBufferSize)) return true;
  iit_vLog("Terrain tile %d: texture of %llu bytes exceeds the load buffer", tile->tileIndex,
           static_cast<unsigned long long>(bytes));
  return false;
}

// One image of w x w pixels, `components` bytes each, into out. JPEG 2000 pictures larger than the texture are
// read at the reduction that brings them to its width; one that still does not fit is refused.
bool decode(const DamImageRef &ref, const U8 *src, U32 length, S32 w, S32 components, U8 *out) {
  if (ref.codec == 2) {
    JpegParams p = {};
    p.width = w;
    p.height = w;
    p.components = components;
    p.input = const_cast<U8 *>(src);
    p.inputSize = static_cast<S32>(length);
    p.output = out;
    p.outputSize = w * w * components;
    return JpegDecompress(&p) != 0;
  }
  if (ref.codec != 1) return false;
  S32 iw = 0, ih = 0;
  if (!Jp2_DecodeImage(src, length, &iw, &ih)) return false;
  const S32 reduction = iw == w ? 1 : iw / w;
  if (reduction < 1 || (iw + reduction - 1) / reduction > w || gJpxDecompOutput.components != components) {
    iit_vLog("Terrain texture: JPEG 2000 picture %dx%d of %d components does not fit a %d-pixel texture of %d", iw,
             ih, gJpxDecompOutput.components, w, components);
    Jp2_EndImage();
    return false;
  }
  return Jp2_GetImage(out, reduction) != 0;
}

// The texture's pixel count, 0 when it cannot hold a picture (no buffer, no width, or beyond 32-bit sizes).
U64 texturePixels(const DamTexture *t) {
  if (!t->image || t->width <= 0) return 0;
  const U64 n = static_cast<U64>(t->width) * static_cast<U64>(t->width);
  return n * 4 > 0x7FFFFFFFu ? 0 : n;
}

S32 readSingle(DamTile *tile, const DamImageRef &ref, S32 bytesPerPixel, DamTexture *t) {
  if (ref.codec == 0 || t->bytesPerPixel != bytesPerPixel || texturePixels(t) == 0) return 0;
  U32 base = 0;
  FILE *f = openTileFile(tile, &base);
  if (!f) return 0;
  if (!fitsLoadBuffer(tile, ref.length)) {
    std::fclose(f);
    return 0;
  }
  const bool read = readAt(f, static_cast<U64>(base) + ref.offset, gLoadBuffer, ref.length);
  std::fclose(f);
  if (!read) iit_vLog("Terrain tile %d: texture cut short", tile->tileIndex);
  return read && decode(ref, gLoadBuffer, ref.length, t->width, bytesPerPixel, t->image) ? 1 : 0;
}

U32 cellCount(const DamTile *tile) {
  const U32 side = tile->gridSize >= 2 ? tile->gridSize - 1u : 0u;
  return side * side;
}

S32 dropValidity(DamTile *tile, S32 code, const char *why) {
  iit_vLog("Terrain tile %d: validity map %s", tile->tileIndex, why);
  DamTile_ReleaseValidityMap(tile);
  return code;
}

bool cellBit(const DamTile *tile, U32 i) { return (tile->validityMap[i >> 3] & (0x80u >> (i & 7))) != 0; }

}  // namespace

S32 DamTile_GetTextureInfo(const DamTile *tile, S32 type, DamTextureInfo *info) {
  if (type < DAM_TEXTURE_RGB || type > DAM_TEXTURE_COMPOSITE) return 0;
  *info = {};
  const DamImageRef *ref = type == DAM_TEXTURE_SHADE ? &tile->shading
                           : type == DAM_TEXTURE_RGB ? &tile->rgbTexture
                                                     : &tile->heightMap;
  info->present = ref->codec != 0 && (type != DAM_TEXTURE_COMPOSITE || tile->shading.codec != 0);
  info->bytesPerPixel = type == DAM_TEXTURE_RGB || type == DAM_TEXTURE_COMPOSITE ? 3 : 1;
  info->size = ref->size;
  return 1;
}

S32 DamTile_ReadRGBTexture(DamTile *tile, DamTexture *t) { return readSingle(tile, tile->rgbTexture, 3, t); }
S32 DamTile_ReadHeightMap(DamTile *tile, DamTexture *t) { return readSingle(tile, tile->heightMap, 1, t); }
S32 DamTile_ReadShading(DamTile *tile, DamTexture *t) { return readSingle(tile, tile->shading, 1, t); }

S32 DamTile_ReadCompositeTexture(DamTile *tile, DamTexture *t) {
  const DamImageRef &h = tile->heightMap, &s = tile->shading;
  if (h.codec == 0 || s.codec == 0 || t->bytesPerPixel != 3) return 0;
  const U64 plane = texturePixels(t);
  if (plane == 0 && t->width != 0) return 0;
  U32 base = 0;
  FILE *f = openTileFile(tile, &base);
  if (!f) return 0;
  // Both streams and both decoded planes share the load buffer; the sum of file lengths is taken in 64 bits.
  if (!fitsLoadBuffer(tile, static_cast<U64>(h.length) + s.length + 2 * plane)) {
    std::fclose(f);
    return 0;
  }
  const bool read = readAt(f, static_cast<U64>(base) + h.offset, gLoadBuffer, h.length) &&
                    readAt(f, static_cast<U64>(base) + s.offset, gLoadBuffer + h.length, s.length);
  std::fclose(f);
  if (!read) {
    iit_vLog("Terrain tile %d: texture cut short", tile->tileIndex);
    return 0;
  }
  if (plane == 0) return 1;
  U8 *heights = gLoadBuffer + h.length + s.length;
  U8 *shades = heights + plane;
  if (!decode(h, gLoadBuffer, h.length, t->width, 1, heights) ||
      !decode(s, gLoadBuffer + h.length, s.length, t->width, 1, shades)) {
    return 0;
  }
  for (U64 i = 0; i < plane; ++i) {
    const U8 *c = gHeightColorMap[255 - heights[i]];
    const U32 weight = shades[i] + 1u;
    for (int k = 0; k < 3; ++k) t->image[3 * i + k] = static_cast<U8>((((c[k] * weight) >> 7) + 1) >> 1);
  }
  return 1;
}

S32 DamTile_ReadTexture(DamTile *tile, S32 type, DamTexture *t) {
  switch (type) {
    case DAM_TEXTURE_RGB: return DamTile_ReadRGBTexture(tile, t);
    case DAM_TEXTURE_HEIGHT: return DamTile_ReadHeightMap(tile, t);
    case DAM_TEXTURE_SHADE: return DamTile_ReadShading(tile, t);
    case DAM_TEXTURE_COMPOSITE: return DamTile_ReadCompositeTexture(tile, t);
    default: return 0;
  }
}

S32 DamTile_LoadValidityMap(DamTile *tile) {
  if (tile->validityOffset == 0 || tile->validityMap) return 0;
  // Rounded up: with a cell count not a multiple of 8 the last bits share a byte.
  const U32 cells = cellCount(tile);
  const U32 bytes = (cells + 7) / 8;
  if (bytes == 0) return dropValidity(tile, DAM_ERR_HEADER, "on a grid without cells");
  tile->validityMap = static_cast<U8 *>(iit_pvMalloc(bytes));
  if (!tile->validityMap) return dropValidity(tile, DAM_ERR_HEADER, "finds no memory");
  std::memset(tile->validityMap, 0, bytes);
  if (tile->validityLength > DAM_VALIDITY_STAGING_BYTES) return dropValidity(tile, DAM_ERR_VALIDITY_LONG, "too long");
  U32 base = 0;
  FILE *f = openTileFile(tile, &base);
  if (!f) return dropValidity(tile, DAM_ERR_FILE, "not readable");
  const bool read = readAt(f, static_cast<U64>(base) + tile->validityOffset, s_validityStaging, tile->validityLength);
  std::fclose(f);
  U32 produced = bytes;
  if (!read || Zipper_DecodeData(s_validityStaging, tile->validityLength, tile->validityMap, &produced) != 0 ||
      produced < cells / 8) {
    return dropValidity(tile, DAM_ERR_HEADER, "does not inflate");
  }
  return 0;
}

S32 DamTile_GetValidityMap(DamTile *tile, DamTexture *t) {
  if (tile->validityOffset == 0 || DamTile_LoadValidityMap(tile) != 0) return 0;
  const S32 side = tile->gridSize - 1;
  if (t->width != side || t->height != t->width || !t->image) return 0;
  const S32 bpp = t->bytesPerPixel;
  if (bpp < 1 || bpp > 3) return 1;
  const U32 cells = cellCount(tile);
  U8 *out = t->image;
  for (U32 i = 0; i < cells; ++i, out += bpp) std::memset(out, cellBit(tile, i) ? 0xFF : 0x00, static_cast<size_t>(bpp));
  return 1;
}

S32 DamTile_IsValidPoint(DamTile *tile, S32 x, S32 y) {
  if (tile->validityOffset == 0) return 1;
  if (DamTile_LoadValidityMap(tile) != 0) return 0;
  const S32 side = tile->gridSize - 1;
  if (x < 0 || y < 0 || x >= side || y >= side) return 0;
  return cellBit(tile, static_cast<U32>(x) + static_cast<U32>(y) * static_cast<U32>(side)) ? 1 : 0;
}

void DamTile_ReleaseValidityMap(DamTile *tile) {
  iit_vFree(tile->validityMap);
  tile->validityMap = nullptr;
}
