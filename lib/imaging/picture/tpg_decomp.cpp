#include "imaging/picture/tpg_decomp.h"

#include <algorithm>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"
#include "imaging/picture/jpeg_glue.h"

TpgDecomp gTpgDecomp = {};

namespace {

// The start of every JFIF stream: start of image and the first bytes of the application segment.
const U8 gCommonHeader[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};
const char kOldestVersion[8] = {'T', 'P', 'G', '1', '0', '0', 'a', '0'};

U64 tileBufferSize(const TpgDecomp *d) { return static_cast<U64>(d->tileSize) * d->tileSize * 3; }

S32 fail(TpgDecomp *d, S32 code) {
  Tpg_Decompress_End(d);
  return code;
}

bool readAt(FILE *f, long offset, void *buf, size_t n) {
  return f && offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

const S32 *entryOf(const TpgDecomp *d, S32 column, S32 row) {
  if (!d->index || column < 0 || row < 0 || column >= d->tilesX || row >= d->tilesY) return nullptr;
  return d->index + (static_cast<size_t>(row) * d->tilesX + column) * TPG_ENTRY_WORDS;
}

S32 ceilDiv(S32 a, S32 b) { return (a + b - 1) / b; }

}  // namespace

S32 iitReadLong(const U8 **ppCursor) {
  const U8 *p = *ppCursor;
  *ppCursor += 4;
  return static_cast<S32>(static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
                          static_cast<U32>(p[3]) << 24);
}

S32 Tpg_Decompress_Start(TpgDecomp *d) {
  U8 header[TPG_HEADER_SIZE];
  if (!readAt(d->file, 0, header, sizeof header)) return fail(d, eIitError_read);
  const U8 *p = header + 8;
  S32 w[11];
  for (S32 &word : w) word = iitReadLong(&p);
  if (std::memcmp(header, "TPG", 3) != 0 || std::memcmp(header, kOldestVersion, 8) < 0) {
    return fail(d, eIitError_version);
  }
  d->tileSize = w[0];
  d->width = w[3];
  d->height = w[4];
  d->tilesX = w[5];
  d->tilesY = w[6];
  d->prefixSize = w[9];
  // Sizes from the card file are trusted only as far as no buffer or block is overrun by them.
  if (d->tileSize <= 0 || d->tilesX <= 0 || d->tilesY <= 0 || w[9] < 0 || (w[8] == 0 && w[9] != 0 && w[9] != 10)) {
    iit_vLog("TPG header refused: tile size %d, %d x %d tiles, prefix %d bytes at %d", w[0], w[5], w[6], w[9], w[8]);
    return fail(d, eIitError_read);
  }
  const U64 indexBytes = static_cast<U64>(d->tilesX) * d->tilesY * TPG_ENTRY_SIZE;
  if (tileBufferSize(d) > IIT_MAX_BLOCK || indexBytes > IIT_MAX_BLOCK ||
      static_cast<U64>(d->prefixSize) > tileBufferSize(d)) {
    iit_vLog("TPG header asks for blocks too large: tile size %d, %d x %d tiles, prefix %d bytes", w[0], w[5], w[6],
             w[9]);
    return fail(d, eIitError_noMemory);
  }
  if (d->prefixSize > 0) {
    d->prefix = static_cast<U8 *>(iit_pvMalloc(static_cast<U32>(d->prefixSize)));
    if (!d->prefix) return fail(d, eIitError_noMemory);
    if (w[8] == 0) {
      std::memcpy(d->prefix, gCommonHeader, sizeof gCommonHeader);
    } else if (!readAt(d->file, w[8], d->prefix, static_cast<size_t>(d->prefixSize))) {
      return fail(d, eIitError_read);
    }
  }
  d->index = static_cast<S32 *>(iit_pvMalloc(static_cast<U32>(indexBytes)));
  d->tileBuffer = static_cast<U8 *>(iit_pvMalloc(static_cast<U32>(tileBufferSize(d))));
  U8 *raw = static_cast<U8 *>(iit_pvMalloc(static_cast<U32>(indexBytes)));
  if (!d->index || !d->tileBuffer || !raw) {
    iit_vFree(raw);
    return fail(d, eIitError_noMemory);
  }
  if (!readAt(d->file, w[7], raw, static_cast<size_t>(indexBytes))) {
    iit_vFree(raw);
    return fail(d, eIitError_read);
  }
  const U8 *q = raw;
  for (U64 i = 0; i < indexBytes / 4; ++i) d->index[i] = iitReadLong(&q);
  iit_vFree(raw);
  return eIitError_none;
}

void Tpg_Decompress_End(TpgDecomp *d) {
  iit_vFree(d->index);
  iit_vFree(d->tileBuffer);
  iit_vFree(d->prefix);
  d->index = nullptr;
  d->tileBuffer = nullptr;
  d->prefix = nullptr;
}

S32 Tpg_GetTileRect(const TpgDecomp *d, S32 column, S32 row, ItlRect *rect) {
  const S32 *e = entryOf(d, column, row);
  if (!e) return eIitError_param;
  itlSetRect(rect, e[TPG_X], e[TPG_Y], e[TPG_W], e[TPG_H]);
  return eIitError_none;
}

S32 Tpg_TileContainsData(const TpgDecomp *d, S32 column, S32 row) {
  const S32 *e = entryOf(d, column, row);
  return e && e[TPG_SIZE] != 0 ? 1 : 0;
}

S32 Tpg_DecodeTile(TpgDecomp *d, S32 column, S32 row, void *output, U32 outputCapacity, S32 reduction,
                   S32 *hasData, S32 *pOutWidth) {
  *hasData = 0;
  const S32 *e = entryOf(d, column, row);
  if (!e || !d->tileBuffer) return eIitError_param;
  if (e[TPG_SIZE] == 0) return eIitError_none;
  const bool bInside = e[TPG_X] >= 0 && e[TPG_Y] >= 0 && e[TPG_W] > 0 && e[TPG_H] > 0 && e[TPG_W] <= d->tileSize &&
                       e[TPG_H] <= d->tileSize && e[TPG_X] <= d->width - e[TPG_W] &&
                       e[TPG_Y] <= d->height - e[TPG_H];
  const U64 total = static_cast<U64>(static_cast<U32>(e[TPG_SIZE])) + static_cast<U32>(d->prefixSize);
  if (!bInside || e[TPG_SIZE] < 0 || total > tileBufferSize(d)) {
    iit_vLog("TPG tile %d,%d refused: %d x %d at %d,%d, %d bytes", column, row, e[TPG_W], e[TPG_H], e[TPG_X],
             e[TPG_Y], e[TPG_SIZE]);
    return eIitError_jpeg;
  }
  if (d->prefixSize > 0) std::memcpy(d->tileBuffer, d->prefix, static_cast<size_t>(d->prefixSize));
  if (!readAt(d->file, e[TPG_OFFSET], d->tileBuffer + d->prefixSize, static_cast<size_t>(e[TPG_SIZE]))) {
    return eIitError_read;
  }
  const S32 r = std::clamp(reduction, 1, TPG_MAX_TILE_REDUCTION);
  JpegDesc desc = {};
  desc.width = e[TPG_W];
  desc.height = e[TPG_H];
  desc.depth = 3;
  desc.data = d->tileBuffer;
  desc.dataLength = static_cast<U32>(total);
  desc.output = output;
  desc.outputCapacity = outputCapacity;
  unsigned outW = 0;
  jpeg_glue::Decode job{nullptr, "TPG tile", jpeg_glue::Check::kScaled, jpeg_glue::Settings::kTile, 1, r};
  job.pOutWidth = &outW;
  if (!jpeg_glue::decode(job, &desc)) return eIitError_jpeg;
  if (pOutWidth) *pOutWidth = static_cast<S32>(outW);
  *hasData = 1;
  return eIitError_none;
}

S32 Tpg_DecodeRegion(TpgDecomp *d, const ItlRect *region, ItlImage *dst, S32 reduction, S32 *anyData) {
  *anyData = 0;
  if (!d->file || !d->index) return eIitError_notOpen;
  if (reduction < 1) reduction = 1;
  if (region->width <= 0 || region->height <= 0 || region->width != reduction * dst->width ||
      region->height != reduction * dst->height) {
    return eIitError_param;
  }
  const S32 ts = d->tileSize;
  const S32 c0 = region->left / ts, r0 = region->top / ts;
  const S32 c1 = (region->left + region->width - 1) / ts, r1 = (region->top + region->height - 1) / ts;
  const S32 tileRed = std::min(reduction, TPG_MAX_TILE_REDUCTION);
  const U32 dstCapacity = static_cast<U32>(dst->width) * dst->height * 3;
  // A whole tile decoded at the destination's size goes straight in.
  if (c0 == c1 && r0 == r1 && region->width == ts && region->height == ts && tileRed == reduction &&
      ts % reduction == 0) {
    S32 has = 0;
    const S32 status = Tpg_DecodeTile(d, c0, r0, dst->data, dstCapacity, reduction, &has);
    *anyData = has;
    return status;
  }
  ItlImage scratch;
  const S32 side = ceilDiv(ts, tileRed);  // rows as the decoder writes them, rounded up
  if (!itlAllocateImage(&scratch, side, side, 3, 0)) return eIitError_noMemory;
  for (S32 row = r0; row <= r1; ++row) {
    for (S32 col = c0; col <= c1; ++col) {
      S32 has = 0, outW = 0;
      const S32 status = Tpg_DecodeTile(d, col, row, scratch.data, scratch.imageSize, reduction, &has, &outW);
      if (status != eIitError_none) {
        itlDeallocateImage(&scratch);
        return status;
      }
      *anyData |= has;
      ItlRect entry, meet;
      Tpg_GetTileRect(d, col, row, &entry);
      if (!has || !itlRectIntersect(&entry, region, &meet)) continue;
      ItlImage tile = scratch;
      tile.width = outW;
      tile.height = ceilDiv(entry.height, tileRed);
      ItlRect from, to;
      itlSetRect(&from, meet.left / tileRed - entry.left / tileRed, meet.top / tileRed - entry.top / tileRed,
                 meet.width / tileRed, meet.height / tileRed);
      itlSetRect(&to, meet.left / reduction - region->left / reduction, meet.top / reduction - region->top / reduction,
                 meet.width / reduction, meet.height / reduction);
      if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) continue;
      itlCopyImage(&tile, dst, &from, &to, tileRed == reduction ? ITL_PLAIN : gIITInterpMethod);
    }
  }
  itlDeallocateImage(&scratch);
  return eIitError_none;
}

S32 Tpg_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize) {
  FILE *f = std::fopen(path, "rb");
  if (!f) return eIitError_open;
  U8 header[TPG_HEADER_SIZE];
  const bool bRead = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  if (!bRead) return eIitError_read;
  const U8 *p = header + 8;
  *tileSize = iitReadLong(&p);
  p = header + 20;
  *width = iitReadLong(&p);
  *height = iitReadLong(&p);
  return eIitError_none;
}

S32 TpgOpen(const char *path) {
  gTpgDecomp.index = nullptr;
  gTpgDecomp.tileBuffer = nullptr;
  gTpgDecomp.prefix = nullptr;
  gTpgDecomp.file = std::fopen(path, "rb");
  if (!gTpgDecomp.file) return 0;
  if (Tpg_Decompress_Start(&gTpgDecomp) != eIitError_none) {
    TpgClose();
    return 0;
  }
  return 1;
}

S32 TpgClose(void) {
  Tpg_Decompress_End(&gTpgDecomp);
  S32 result = 0;
  if (gTpgDecomp.file) result = std::fclose(gTpgDecomp.file);
  gTpgDecomp.file = nullptr;
  return result;
}

S32 TpgGetInfo(TpgInfo *info) {
  if (!gTpgDecomp.file || !gTpgDecomp.index) return 0;
  *info = {gTpgDecomp.width, gTpgDecomp.height, 3, gTpgDecomp.tileSize, gTpgDecomp.tilesX, gTpgDecomp.tilesY};
  return 1;
}

S32 TpgDecompress(ItlImage *dst, const ItlRect *region, S32 reduction, S32 *anyData) {
  return Tpg_DecodeRegion(&gTpgDecomp, region, dst, reduction, anyData) == eIitError_none ? 1 : 0;
}
