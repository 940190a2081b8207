#include "imaging/picture/iit_tiled.h"

#include <algorithm>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"

DecodeScale iitDecodeScale(const ItlRect *srcRect, const ItlRect *dstRect) {
  DecodeScale d = {1, 0, 1.0f, 1.0f};
  float r = 1.0f;
  if (dstRect->width < srcRect->width && dstRect->height < srcRect->height) {
    d.ratioX = static_cast<float>(dstRect->width) / static_cast<float>(srcRect->width);
    d.ratioY = static_cast<float>(dstRect->height) / static_cast<float>(srcRect->height);
    r = std::max(d.ratioX, d.ratioY);
  }
  // A factor that would reduce a side below one pixel is of no use; 2^30 also bounds a zero threshold.
  while (r < gIITResamplingThresh && d.shift < 30) {
    d.factor <<= 1;
    ++d.shift;
    r *= 2.0f;
  }
  return d;
}

ItlRect iitWidenToTiles(const ItlRect *srcRect, S32 ts) {
  const S32 left = ts * (srcRect->left / ts), top = ts * (srcRect->top / ts);
  return {left, top, ts + ts * ((srcRect->left + srcRect->width - 1) / ts) - left,
          ts + ts * ((srcRect->top + srcRect->height - 1) / ts) - top};
}

namespace {

S32 mapSpan(S32 v, S32 srcPos, S32 srcLen, S32 dstPos, S32 dstLen) {
  if (srcLen == dstLen) return dstPos + v - srcPos;
  const float s = static_cast<float>(dstLen) / static_cast<float>(srcLen);
  const float o = static_cast<float>(dstPos) - s * static_cast<float>(srcPos);
  return static_cast<S32>(o + 0.5f + static_cast<float>(v) * s);
}

S32 decodeWhole(const IitTiledPicture *pic, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect,
                const DecodeScale *scale, S32 *pDrawn) {
  const S32 w = srcRect->width >> scale->shift, h = srcRect->height >> scale->shift;
  const unsigned long long ullBytes = static_cast<unsigned long long>(w) * h * static_cast<unsigned>(pic->depth);
  if (w < 1 || h < 1) return 0;
  if (!gIITLoadBuffer || pic->depth < 1 || ullBytes > static_cast<unsigned long long>(gIITLoadBufferSize)) {
    return eIitError_buffer;
  }
  ItlImage load = {gIITLoadBuffer, w, h, pic->depth, static_cast<U32>(ullBytes)};
  S32 bPixels = 0;
  const S32 r = pic->pfDecodeArea(pic->pvContext, srcRect, scale, &load, &bPixels);
  if (r != 0 || !bPixels) return r;
  itlCopyImage(&load, dst, nullptr, dstRect, gIITInterpMethod);
  *pDrawn = 1;
  return 0;
}

struct TileJob {
  const IitTiledPicture *pic;
  const DecodeScale *scale;
  ItlRect area;  // full resolution
};

S32 decodeTile(void *pv, ItlImage *pLoad, S32 *pbPixels) {
  const TileJob *j = static_cast<const TileJob *>(pv);
  return j->pic->pfDecodeArea(j->pic->pvContext, &j->area, j->scale, pLoad, pbPixels);
}

}  // namespace

S32 iitMapX(S32 x, const ItlRect *s, const ItlRect *d) { return mapSpan(x, s->left, s->width, d->left, d->width); }
S32 iitMapY(S32 y, const ItlRect *s, const ItlRect *d) { return mapSpan(y, s->top, s->height, d->top, d->height); }

S32 iitReadTiled(const IitTiledPicture *pic, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect,
                 S32 *pDrawn) {
  S32 drawn = 0;
  if (!pDrawn) pDrawn = &drawn;
  *pDrawn = 0;
  const DecodeScale scale = iitDecodeScale(srcRect, dstRect);
  const S32 ts = pic->tileSize;
  TileCache *cache = ts > 0 ? iitFindCache(ts >> scale.shift) : nullptr;
  if (!cache) return decodeWhole(pic, dst, srcRect, dstRect, &scale, pDrawn);
  const ItlRect walk = iitWidenToTiles(srcRect, ts);
  const S32 srcRight = srcRect->left + srcRect->width, srcBottom = srcRect->top + srcRect->height;
  S32 failure = 0;
  for (S32 y = walk.top; y < walk.top + walk.height; y += ts) {
    for (S32 x = walk.left; x < walk.left + walk.width; x += ts) {
      TileJob job = {pic, &scale, {x, y, std::min(x + ts, pic->width) - x, std::min(y + ts, pic->height) - y}};
      // An edge sliver that the reduction leaves without a whole pixel shows nothing.
      if ((job.area.width >> scale.shift) < 1 || (job.area.height >> scale.shift) < 1) continue;
      const ItlImage *pTile = nullptr;
      const S32 r = iitFetchTile(cache, pic->path, x >> scale.shift, y >> scale.shift, job.area.width >> scale.shift,
                                 job.area.height >> scale.shift, pic->depth, decodeTile, &job, &pTile);
      if (r != 0 && !pic->bGoOnAfterFailure) return r;
      if (r != 0) {
        if (failure == 0) failure = r;
        break;
      }
      if (!pTile) continue;  // a tile without data
      const S32 vx0 = std::max(x, srcRect->left), vy0 = std::max(y, srcRect->top);
      const S32 vx1 = std::min(x + ts, srcRight), vy1 = std::min(y + ts, srcBottom);
      const S32 dx0 = iitMapX(vx0, srcRect, dstRect), dy0 = iitMapY(vy0, srcRect, dstRect);
      const S32 dx1 = std::min(iitMapX(vx1, srcRect, dstRect), dst->width);
      const S32 dy1 = std::min(iitMapY(vy1, srcRect, dstRect), dst->height);
      const ItlRect part = {(vx0 - x) >> scale.shift, (vy0 - y) >> scale.shift, (vx1 - vx0) >> scale.shift,
                            (vy1 - vy0) >> scale.shift};
      const ItlRect to = {dx0, dy0, dx1 - dx0, dy1 - dy0};
      itlCopyImage(pTile, dst, &part, &to, gIITInterpMethod);
      ++*pDrawn;
    }
  }
  return failure;
}
