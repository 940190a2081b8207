#include "imaging/picture/iit_tpg.h"

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"

namespace {

// Decodes a full-resolution area reduced by the factor into the load image; the region is the load image's size
// times the factor, as the decompressor requires.
S32 decodeArea(void *, const ItlRect *area, const DecodeScale *scale, ItlImage *load, S32 *pbPixels) {
  const ItlRect region = {(area->left >> scale->shift) << scale->shift, (area->top >> scale->shift) << scale->shift,
                          load->width * scale->factor, load->height * scale->factor};
  S32 any = 0;
  if (!TpgDecompress(load, &region, scale->factor, &any)) return eIitError_decode;
  *pbPixels = any;
  return eIitError_none;
}

struct TileArea {
  ItlRect area;
  DecodeScale scale;
};

S32 decodeTile(void *pv, ItlImage *load, S32 *pbPixels) {
  const auto *t = static_cast<const TileArea *>(pv);
  return decodeArea(nullptr, &t->area, &t->scale, load, pbPixels);
}

}  // namespace

S32 ReadTpgInfo(const char *path, TpgInfo *info) {
  if (!TpgOpen(path)) return eIitError_decode;
  const S32 ok = TpgGetInfo(info);
  TpgClose();
  return ok ? eIitError_none : eIitError_decode;
}

void Tpg_GetCacheAndBounds(const TpgInfo *info, const ItlRect *srcRect, const ItlRect *dstRect, TileCache **ppCache,
                           DecodeScale *scale, ItlRect *aligned) {
  *scale = iitDecodeScale(srcRect, dstRect);
  *ppCache = nullptr;
  if (info->tileSize == 0) return;
  *ppCache = iitFindCache(info->tileSize >> scale->shift);
  if (*ppCache) *aligned = iitWidenToTiles(srcRect, info->tileSize);
}

S32 LoadTpgTile(TileCache *cache, const char *path, const TpgInfo *info, const S32 *factor, S32 x, S32 y, S32 width,
                S32 height, const ItlImage **ppImage) {
  TileArea t = {{x * *factor, y * *factor, width * *factor, height * *factor}, {*factor, 0, 1.0f, 1.0f}};
  while ((1 << t.scale.shift) < *factor) ++t.scale.shift;
  return iitFetchTile(cache, path, x, y, width, height, info->depth, decodeTile, &t, ppImage);
}

S32 ReadTpgImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  if (!TpgOpen(path)) return eIitError_open;
  TpgInfo info;
  if (!TpgGetInfo(&info)) {
    TpgClose();
    return eIitError_noPixels;
  }
  ItlImage whole = {nullptr, info.width, info.height, 3, 0};
  ItlRect src = *srcRect, to = *dstRect;  // the caller's rectangles stay as they were
  if (!itlCheckRects(&whole, dst, &src, &to)) {
    TpgClose();
    return eIitError_noPixels;
  }
  const IitTiledPicture pic = {path, info.width, info.height, 3, info.tileSize, decodeArea, nullptr, 0};
  S32 drawn = 0;
  const S32 r = iitReadTiled(&pic, dst, &src, &to, &drawn);
  TpgClose();
  if (r != eIitError_none) return drawn ? r : eIitError_noPixels;
  return drawn ? eIitError_none : eIitError_noPixels;
}
