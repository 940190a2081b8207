// Polygon fill: edges scan-converted by the even-odd rule into a one-bit plane, whose set bits are then drawn
// as spans of a graphics context; the inverse mask keeps what no area covered.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "chartlib/raster/gl_pixel.h"

namespace {

constexpr GL_BOUNDINGBOX kEmptyBox = {-1, -1, -1, -1};
constexpr SINT kPollEvery = 64;

bool isEmpty(const GL_BOUNDINGBOX &b) { return b.xmin == -1 && b.ymin == -1 && b.xmax == -1 && b.ymax == -1; }

// x in 1/1024 pixel to a whole pixel, truncating like the division it is.
inline SINT toPixel(SINT x) { return (SINT)(((int64_t)x + 512) / 1024); }

// Modular: far-off vertices must not make the scan undefined.
inline SINT wrapAdd(SINT a, SINT b) { return (SINT)((UINT32)a + (UINT32)b); }

void swapEdges(GL_EDGESTABLE &t, SINT i, SINT j)
{
  std::swap(t.ymin[i], t.ymin[j]);
  std::swap(t.ymax[i], t.ymax[j]);
  std::swap(t.xval[i], t.xval[j]);
  std::swap(t.invslope[i], t.invslope[j]);
}

// Max-heap over key[0..n) built by sifting each element up.
void gr_MakeHeap(GL_EDGESTABLE &t, SINT *key, SINT n)
{
  for (SINT i = 1; i < n; i++) {
    SINT c = i;
    while (c > 0) {
      const SINT p = (c - 1) / 2;
      if (key[p] >= key[c]) break;
      swapEdges(t, p, c);
      c = p;
    }
  }
}

// In-place heap sort of the parallel arrays by key, ascending; with a cancel test it is asked every 64
// extractions.
bool heapSort(GL_EDGESTABLE &t, SINT *key, SINT n, GL_CANCELTEST cancel)
{
  gr_MakeHeap(t, key, n);
  SINT extracted = 0;
  for (SINT end = n - 1; end > 0; end--) {
    swapEdges(t, 0, end);
    SINT p = 0;
    for (;;) {
      const SINT l = 2 * p + 1, r = l + 1;
      if (l >= end) break;
      const SINT c = (r < end && key[r] > key[l]) ? r : l;
      if (key[p] >= key[c]) break;
      swapEdges(t, p, c);
      p = c;
    }
    if (++extracted % kPollEvery == 0 && cancel != nullptr && cancel()) return false;
  }
  return true;
}

// Bits a .. b - 1 of one plane row flipped.
void invertBits(SINT *row, SINT a, SINT b)
{
  UINT32 *w = reinterpret_cast<UINT32 *>(row);
  SINT wa = a >> 5;
  const SINT wb = (b - 1) >> 5;
  const UINT32 first = ~0u << (a & 31);
  const UINT32 last = ~0u >> (31 - ((b - 1) & 31));
  if (wa == wb) {
    w[wa] ^= first & last;
    return;
  }
  w[wa++] ^= first;
  for (; wa < wb; wa++) w[wa] = ~w[wa];
  w[wb] ^= last;
}

SINT *planeRow(const GL_POLYFILLCTX &c, SINT k) { return c.vsptr + (ptrdiff_t)k * c.scrdim.rowsize; }

// Spans left uncut: the caller's box promised they lie inside. The plane's bounds still hold against a wrong
// promise.
void gr_ScanLine(GL_POLYFILL &pf, SINT n, SINT k)
{
  if (k < 0 || k >= pf.polyctx.pixdim.ph) return;
  SINT *row = planeRow(pf.polyctx, k);
  for (SINT i = 0; i + 1 < n; i += 2) {
    const SINT a = std::max(toPixel(pf.edgestable.xval[i]), (SINT)0);
    const SINT b = std::min(toPixel(pf.edgestable.xval[i + 1]), pf.polyctx.pixdim.pw);
    if (a < b) invertBits(row, a, b);
  }
}

// Spans cut to the plane; with build, the clip box grows over what was touched.
void gr_ScanAndClipLine(GL_POLYFILL &pf, SINT n, SINT k, bool build)
{
  const GL_BOUNDINGBOX &s = pf.polyctx.scrbox;
  if (k < s.ymin || k > s.ymax) return;
  GL_BOUNDINGBOX &clip = pf.polyctx.clipbox;
  if (build) {
    clip.ymin = std::min(clip.ymin, k);
    clip.ymax = std::max(clip.ymax, k);
  }
  SINT *row = planeRow(pf.polyctx, k);
  for (SINT i = 0; i + 1 < n; i += 2) {
    SINT a = toPixel(pf.edgestable.xval[i]), b = toPixel(pf.edgestable.xval[i + 1]);
    if (a > s.xmax || b < s.xmin) continue;
    a = std::max(a, s.xmin);
    b = std::min(b, s.xmax);
    if (build) {
      clip.xmin = std::min(clip.xmin, a);
      clip.xmax = std::max(clip.xmax, b);
    }
    if (a < b) invertBits(row, a, b);
  }
}

void gr_ScanLineAndBuildClipBox(GL_POLYFILL &pf, SINT n, SINT k) { gr_ScanAndClipLine(pf, n, k, true); }

void resetCounts(GL_POLYFILL &pf)
{
  pf.gtblnoedges = 0;
  pf.gtblfirstentry = 0;
  pf.atblnoedges = 0;
}

// Set bits of a plane within box (and the context's clip, on whole words) drawn as spans.
ERRORCODE transfer(const GL_POLYFILLCTX &c, const SINT *plane, const GL_BOUNDINGBOX &box, GR_CONTEXT *gc,
                   UINT32 colour, GL_CANCELTEST cancel)
{
  if (gc->ptrnattrib.status && !gl_PatternReady(gc)) {
    return gl_NotInstalled(GL_TABLE_PATTERN, gc->ptrnattrib.type);
  }
  const GL_COLOUR saved = gc->colour;
  const ERRORCODE set = gr_SetColor(gc, colour);
  if (CL_IsError(set)) {
    return set;
  }
  void (*span)(GR_CONTEXT *, SINT, SINT, SINT) = gc->ptrnattrib.status ? gf_HorLineWithPattern : gf_HorLine;
  // Never past the plane or the image, whatever box the caller left behind.
  const SINT r0 = std::max({box.ymin, gc->cliporig.py, (SINT)0});
  const SINT r1 = std::min({box.ymax, gc->cliplim.py, c.scrdim.nrows - 1, gc->pixdim.ph - 1});
  const SINT w0 = std::max({box.xmin, gc->cliporig.px, (SINT)0}) / 32;
  const SINT w1 = std::min(std::min(box.xmax, gc->cliplim.px) / 32, c.scrdim.rowsize - 1);
  const SINT width = gc->pixdim.pw;
  auto draw = [&](SINT x, SINT r, SINT end) {
    end = std::min(end, width);
    if (end > x) span(gc, x, r, end - x);
  };
  UINT32 examined = 0;
  for (SINT r = r0; r <= r1; r++) {
    const UINT32 *row = reinterpret_cast<const UINT32 *>(plane + (ptrdiff_t)r * c.scrdim.rowsize);
    SINT start = -1;
    for (SINT wi = w0; wi <= w1; wi++) {
      const UINT32 word = row[wi];
      const SINT base = wi * 32;
      if (word == 0xFFFFFFFFu) {
        if (start < 0) start = base;
      } else if (word == 0) {
        if (start >= 0) draw(start, r, base);
        start = -1;
      } else {
        // Run by run rather than bit by bit: the edges of a fill are where most mixed words are.
        SINT b = 0;
        while (b < 32) {
          if (start < 0) {
            const UINT32 rest = word >> b;
            if (rest == 0) break;
            b += std::countr_zero(rest);
            start = base + b;
          }
          // Shifted-in zeros read as ones here, so a run that reaches the word's end goes on in the next word.
          const SINT n = std::countr_zero(~(word >> b));
          if (b + n >= 32) break;
          b += n;
          draw(start, r, base + b);
          start = -1;
        }
      }
      if (++examined % kPollEvery == 0 && cancel != nullptr && cancel()) return GR_ERR_CANCELLED;
    }
    if (start >= 0) draw(start, r, (w1 + 1) * 32);
  }
  gc->colour = saved;
  return CL_SUCCESS;
}

} // namespace

ERRORCODE gr_PolyFillInit(GL_POLYFILL_PTR pPolyFill, SINT width, SINT height, VSCREENPTR plane)
{
  if (width <= 0 || height <= 0) {
    return GR_WARN_NOTHING;
  }
  GL_POLYFILLCTX &c = pPolyFill->polyctx;
  c.vsptr = plane;
  c.npix = 32;
  c.pixdim = {width, height};
  c.scrbox = {0, 0, width - 1, height - 1};
  c.scrdim = {(width + 31) / 32, height};
  c.nbytes = (UINT32)c.scrdim.rowsize * (UINT32)height * 4u;
  std::fill(plane, plane + (ptrdiff_t)c.scrdim.rowsize * height, 0);
  c.clipbox = kEmptyBox;
  resetCounts(*pPolyFill);
  pPolyFill->status = GL_POLYFILL_SKIP;
  return CL_SUCCESS;
}

ERRORCODE gr_PolyFillStart(GL_POLYFILL_PTR pPolyFill, const GL_BOUNDINGBOX *pBox, SINT clear)
{
  GL_POLYFILL &pf = *pPolyFill;
  GL_POLYFILLCTX &c = pf.polyctx;
  if (clear == 1 && !isEmpty(c.clipbox)) {
    const SINT w0 = std::max(c.clipbox.xmin / 32, (SINT)0);
    const SINT w1 = std::min(c.clipbox.xmax / 32, c.scrdim.rowsize - 1);
    for (SINT r = std::max(c.clipbox.ymin, (SINT)0); r <= std::min(c.clipbox.ymax, c.scrdim.nrows - 1); r++) {
      SINT *row = planeRow(c, r);
      for (SINT w = w0; w <= w1; w++) row[w] = 0;
    }
    c.clipbox = kEmptyBox;
  }
  resetCounts(pf);
  const GL_BOUNDINGBOX &s = c.scrbox;
  if (pBox != nullptr) {
    auto outcode = [&](SINT x, SINT r) {
      return (r > s.ymax ? 1 : 0) | (r < s.ymin ? 2 : 0) | (x > s.xmax ? 4 : 0) | (x < s.xmin ? 8 : 0);
    };
    const int o1 = outcode(pBox->xmin, pBox->ymin), o2 = outcode(pBox->xmax, pBox->ymax);
    if (o1 == 0 && o2 == 0) {
      pf.status = GL_POLYFILL_NOCLIP;
      c.clipbox = *pBox;
    } else if (o1 & o2) {
      pf.status = GL_POLYFILL_SKIP;
      c.clipbox = kEmptyBox;
    } else {
      pf.status = GL_POLYFILL_CLIPPED;
      c.clipbox = {std::max(pBox->xmin, s.xmin), std::max(pBox->ymin, s.ymin), std::min(pBox->xmax, s.xmax),
                   std::min(pBox->ymax, s.ymax)};
    }
  } else {
    pf.status = GL_POLYFILL_USECLIP;
    c.clipbox = {s.xmax, s.ymax, s.xmin, s.ymin};
  }
  return CL_SUCCESS;
}

ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL_PTR pPolyFill, const PIXELPOS *pVertices, SINT nVertices)
{
  GL_POLYFILL &pf = *pPolyFill;
  if ((int64_t)pf.gtblnoedges + nVertices >= GL_EDGESTABLE_SIZE) {
    return GR_ERR_EDGE_TABLE_FULL;
  }
  if (nVertices < 2 || pf.status == GL_POLYFILL_SKIP) {
    return CL_SUCCESS;
  }
  const SINT h = pf.polyctx.pixdim.ph;
  for (SINT i = 0; i + 1 < nVertices; i++) {
    PIXELPOS u = pVertices[i], l = pVertices[i + 1];
    SINT ru = h - 1 - u.py, rl = h - 1 - l.py;
    if (ru == rl) {
      continue;
    }
    if (ru > rl) {
      std::swap(u, l);
      std::swap(ru, rl);
    }
    const SINT e = pf.gtblnoedges++;
    pf.edgestable.ymin[e] = ru;
    pf.edgestable.ymax[e] = rl;
    pf.edgestable.xval[e] = (SINT)((int64_t)u.px * 1024);
    pf.edgestable.invslope[e] = (SINT)(((int64_t)l.px - u.px) * 1024 / ((int64_t)rl - ru));
  }
  return CL_SUCCESS;
}

ERRORCODE gr_PolyFillProcess(GL_POLYFILL_PTR pPolyFill, GL_CANCELTEST cancel)
{
  GL_POLYFILL &pf = *pPolyFill;
  GL_EDGESTABLE &t = pf.edgestable;
  if (pf.gtblnoedges == 0) {
    resetCounts(pf);
    return GR_WARN_NOTHING;
  }
  const GL_POLYFILL_STATUS status = pf.status;
  if (!heapSort(t, t.ymin, pf.gtblnoedges, cancel)) {
    return GR_ERR_CANCELLED;
  }
  pf.gtblfirstentry = 0;
  pf.atblnoedges = 0;
  SINT k = t.ymin[0];
  for (;;) {
    // Entering edges move down to the end of the active table; it never overtakes the first waiting edge.
    while (pf.gtblfirstentry < pf.gtblnoedges && t.ymin[pf.gtblfirstentry] == k) {
      const SINT from = pf.gtblfirstentry++, to = pf.atblnoedges++;
      if (from != to) swapEdges(t, from, to);
    }
    SINT kept = 0;
    for (SINT i = 0; i < pf.atblnoedges; i++) {
      if (t.ymax[i] == k) continue;
      if (kept != i) swapEdges(t, kept, i);
      kept++;
    }
    pf.atblnoedges = kept;
    heapSort(t, t.xval, kept, nullptr);
    if (status == GL_POLYFILL_NOCLIP) {
      gr_ScanLine(pf, kept, k);
    } else if (status == GL_POLYFILL_CLIPPED) {
      gr_ScanAndClipLine(pf, kept, k, false);
    } else {
      gr_ScanLineAndBuildClipBox(pf, kept, k);
    }
    for (SINT i = 0; i < kept; i++) t.xval[i] = wrapAdd(t.xval[i], t.invslope[i]);
    if (cancel != nullptr && cancel()) {
      return GR_ERR_CANCELLED;
    }
    if (kept == 0) {
      resetCounts(pf);
      return CL_SUCCESS;
    }
    k++;
  }
}

ERRORCODE gr_PolyFillDraw(GL_POLYFILL_PTR pPolyFill, GR_CONTEXT *gc, UINT32 colour, GL_CANCELTEST cancel)
{
  const GL_POLYFILL &pf = *pPolyFill;
  const GL_BOUNDINGBOX &b = pf.polyctx.clipbox;
  if (pf.status == GL_POLYFILL_SKIP ||
      (pf.status == GL_POLYFILL_USECLIP && (b.xmin > b.xmax || b.ymin > b.ymax))) {
    return GR_WARN_NOTHING;
  }
  return transfer(pf.polyctx, pf.polyctx.vsptr, b, gc, colour, cancel);
}

ERRORCODE gr_PolyFillClearInverseMask(GL_POLYFILL_PTR pPolyFill)
{
  const GL_POLYFILLCTX &c = pPolyFill->polyctx;
  if (pPolyFill->inversefillmask != nullptr) {
    std::fill(pPolyFill->inversefillmask, pPolyFill->inversefillmask + (ptrdiff_t)c.scrdim.rowsize * c.scrdim.nrows,
              (SINT)-1);
  }
  return CL_SUCCESS;
}

ERRORCODE gr_PolyFillAddToInverseMask(GL_POLYFILL_PTR pPolyFill)
{
  const GL_POLYFILLCTX &c = pPolyFill->polyctx;
  SINT *mask = pPolyFill->inversefillmask;
  if (mask == nullptr || isEmpty(c.clipbox)) {
    return CL_SUCCESS;
  }
  const SINT w0 = std::max(c.clipbox.xmin / 32, (SINT)0);
  const SINT w1 = std::min(c.clipbox.xmax / 32, c.scrdim.rowsize - 1);
  const SINT r1 = std::min(c.clipbox.ymax, c.scrdim.nrows - 1);
  for (SINT r = 0; r <= r1; r++) {
    const ptrdiff_t at = (ptrdiff_t)r * c.scrdim.rowsize;
    for (SINT w = w0; w <= w1; w++) mask[at + w] &= ~c.vsptr[at + w];
  }
  return CL_SUCCESS;
}

ERRORCODE gr_PolyFillDrawInverseMask(GL_POLYFILL_PTR pPolyFill, GR_CONTEXT *gc, UINT32 colour,
                                     GL_CANCELTEST cancel)
{
  if (pPolyFill->inversefillmask == nullptr) {
    return CL_SUCCESS;
  }
  return transfer(pPolyFill->polyctx, pPolyFill->inversefillmask, pPolyFill->polyctx.scrbox, gc, colour, cancel);
}
