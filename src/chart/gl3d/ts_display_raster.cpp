// The renderer's software drawing: clipped line strips into RenderSurface and perspective-textured
// quadrilaterals into BackBuffer. Integer arithmetic only; nothing is allocated while drawing.
#include <cstring>

#include "chart/gl3d/ts_display.h"
#include "chart/gl3d/ts_display_internal.h"
#include "kernel/log.h"

namespace {

constexpr i64 kOne = 65536;

// (a * (65,536 - t) + b * t) >> 16, wide enough for projected coordinates far outside the window.
i64 lerp16(i64 a, i64 b, i64 t) {
  return static_cast<i64>((static_cast<__int128>(a) * (kOne - t) + static_cast<__int128>(b) * t) >> 16);
}

// (a << 16) / b without overflow; b is never 0 here.
i64 ratio16(i64 a, i64 b) { return static_cast<i64>((static_cast<__int128>(a) << 16) / b); }

// The clip vertex at t (16.16) from a to b; its outcode is left to the caller.
tsTVertex lerpClip(const tsTVertex &a, const tsTVertex &b, i64 t) {
  tsTVertex c;
  c.x = static_cast<i32>(lerp16(a.x, b.x, t));
  c.y = static_cast<i32>(lerp16(a.y, b.y, t));
  c.z = static_cast<i32>(lerp16(a.z, b.z, t));
  c.w = static_cast<i32>(lerp16(a.w, b.w, t));
  c.u = static_cast<i32>(lerp16(a.u, b.u, t));
  c.v = static_cast<i32>(lerp16(a.v, b.v, t));
  c.color = 0;
  c.clip = 0;
  return c;
}

i64 reciprocal(i64 w) { return (static_cast<i64>(1) << 32) / w; }

bool indexOk(const tsDisplay *m, i32 index) { return index >= 0 && index < m->TVertCount && index < m->SVertCount; }

// One end of a segment in normalised screen coordinates (-65,536..65,536 inside).
struct SegEnd {
  i64 nx, ny, w, iw, u, v;
  u32 code;
};

u32 sideCode(i64 nx, i64 ny) {
  u32 code = 0;
  if (nx < -kOne) code |= TS_CLIP_XMIN;
  if (nx > kOne) code |= TS_CLIP_XMAX;
  if (ny < -kOne) code |= TS_CLIP_YMIN;
  if (ny > kOne) code |= TS_CLIP_YMAX;
  return code;
}

// Cuts the end `out` back to the plane nx or ny = plane, moving along the segment from `in`.
void cutToPlane(SegEnd *out, const SegEnd &in, bool bX, i64 plane) {
  const i64 cIn = bX ? in.nx : in.ny;
  const i64 cOut = bX ? out->nx : out->ny;
  const i64 t = ratio16(plane - cIn, cOut - cIn);
  if (bX) {
    out->nx = plane;
    out->ny = lerp16(in.ny, out->ny, t);
  } else {
    out->ny = plane;
    out->nx = lerp16(in.nx, out->nx, t);
  }
  out->w = lerp16(in.w, out->w, t);
  out->u = lerp16(in.u, out->u, t);
  out->v = lerp16(in.v, out->v, t);
  out->code = sideCode(out->nx, out->ny);
  // Exactly on the plane counts as inside.
  out->code &= bX ? ~(TS_CLIP_XMIN | TS_CLIP_XMAX) : ~(TS_CLIP_YMIN | TS_CLIP_YMAX);
}

// The segment clipper of the line strips: near plane in clip space, then projection, then the four sides.
// False when nothing of the segment remains.
bool clipSegment(tsDisplay *m, i32 a, i32 b, tsVertex *s0, tsVertex *s1) {
  tsTVertex *c = m->ClipTVerts;
  c[0] = m->TVerts[a];
  c[1] = m->TVerts[b];
  const bool bNear0 = c[0].z < 0, bNear1 = c[1].z < 0;
  if (bNear0 != bNear1) {
    const tsTVertex &in = bNear0 ? c[1] : c[0];
    tsTVertex &out = bNear0 ? c[0] : c[1];
    out = lerpClip(in, out, ratio16(in.z, static_cast<i64>(in.z) - out.z));
    out.z = 0;
  }
  SegEnd e[2];
  for (int k = 0; k < 2; k++) {
    if (c[k].w == 0) return false;
    const i64 r = reciprocal(c[k].w);
    e[k].nx = tsMul64(c[k].x, r) >> 16;
    e[k].ny = tsMul64(c[k].y, r) >> 16;
    e[k].w = c[k].w;
    e[k].iw = r;
    e[k].u = c[k].u;
    e[k].v = c[k].v;
    e[k].code = sideCode(e[k].nx, e[k].ny);
  }
  struct Plane {
    u32 bit;
    bool bX;
    i64 value;
  } const planes[] = {{TS_CLIP_XMIN, true, -kOne},
                      {TS_CLIP_XMAX, true, kOne},
                      {TS_CLIP_YMIN, false, -kOne},
                      {TS_CLIP_YMAX, false, kOne}};
  for (const Plane &p : planes) {
    if ((e[0].code & e[1].code) != 0) return false;
    for (int k = 0; k < 2; k++) {
      if ((e[k].code & p.bit) != 0) cutToPlane(&e[k], e[1 - k], p.bX, p.value);
    }
  }
  if ((e[0].code & e[1].code) != 0) return false;
  tsVertex *s[2] = {s0, s1};
  for (int k = 0; k < 2; k++) {
    s[k]->x = static_cast<i32>(e[k].nx * m->ViewScaleX + m->ViewTransX);
    s[k]->y = static_cast<i32>(e[k].ny * m->ViewScaleY + m->ViewTransY);
    s[k]->w = static_cast<i32>(e[k].w);
    s[k]->iw = static_cast<i32>(e[k].iw);
    s[k]->u = static_cast<i32>(e[k].u);
    s[k]->v = static_cast<i32>(e[k].v);
  }
  return true;
}

i32 limit(i32 value, i32 top) { return value < 0 ? 0 : (value > top ? top : value); }

}  // namespace

void tsDisplay_DrawLine(tsDisplay *m, const tsVertex *v0, const tsVertex *v1, u32 color) {
  if (m->RenderSurface == nullptr) return;
  u16 *surface = reinterpret_cast<u16 *>(m->RenderSurface);
  i32 x = limit(v0->x >> 16, m->Width - 1), y = limit(v0->y >> 16, m->Height - 1);
  const i32 x1 = limit(v1->x >> 16, m->Width - 1), y1 = limit(v1->y >> 16, m->Height - 1);
  const i32 dx = x1 > x ? x1 - x : x - x1, dy = y1 > y ? y1 - y : y - y1;
  const i32 sx = x1 > x ? 1 : -1, sy = y1 > y ? 1 : -1;
  const bool bXMajor = dx >= dy;
  const i32 major = bXMajor ? dx : dy, minor = bXMajor ? dy : dx;
  i32 e = 2 * minor - major;
  for (i32 i = 0; i < major; i++) {
    surface[static_cast<size_t>(y) * TS_SURFACE_STRIDE + x] = static_cast<u16>(color);
    if (e > 0) {
      if (bXMajor) {
        y += sy;
      } else {
        x += sx;
      }
      e -= 2 * major;
    }
    e += 2 * minor;
    if (bXMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
}

void tsDisplay_DrawLineStrip(tsDisplay *m, i32 count, const i32 *indices) {
  if (indices == nullptr) return;
  for (i32 k = 0; k < count; k++) {
    const i32 a = indices[k], b = indices[k + 1];
    if (!indexOk(m, a) || !indexOk(m, b)) {
      log_me("[%d]%s: segment %d-%d outside the %d processed vertices", __LINE__, __func__, a, b, m->TVertCount);
      continue;
    }
    const u32 ca = static_cast<u32>(m->TVerts[a].clip), cb = static_cast<u32>(m->TVerts[b].clip);
    if ((ca & cb) != 0 || ((ca | cb) & TS_CLIP_W0) != 0) continue;
    if (((ca | cb) & (TS_CLIP_ALL & ~TS_CLIP_W0)) == 0) {
      tsDisplay_DrawLine(m, &m->SVerts[a], &m->SVerts[b], m->CurColor);
      continue;
    }
    if (clipSegment(m, a, b, &m->ClipVerts[0], &m->ClipVerts[1])) {
      tsDisplay_DrawLine(m, &m->ClipVerts[0], &m->ClipVerts[1], m->CurColor);
    }
  }
}

i32 tsDisplay_CalcScans(tsDisplay *m, const tsVertex *vtx0, const tsVertex *vtx1) {
  const tsVertex *a = vtx0->y <= vtx1->y ? vtx0 : vtx1;
  const tsVertex *b = a == vtx0 ? vtx1 : vtx0;
  i32 first = static_cast<i32>((static_cast<i64>(a->y) + 0xFFFF) >> 16);
  if (first < 0) first = 0;
  i32 end = static_cast<i32>((static_cast<i64>(b->y) + 0xFFFF) >> 16);
  if (end > m->Height) end = m->Height;
  if (first >= end) return 1;
  if (first < m->MinScan) m->MinScan = first;
  if (end > m->MaxScan) m->MaxScan = end;
  const i64 dy = static_cast<i64>(b->y) - a->y;  // > 0: the edge crosses a row
  const i64 pre = static_cast<i64>(first) * kOne - a->y;
  // Edge values at the first row and their steps per row. An edge over one row only may have a tiny dy, so the
  // first row's values are interpolated directly and the steps kept in range.
  auto start = [&](i64 v0, i64 v1, i64 *pStep) {
    const __int128 step = (static_cast<__int128>(v1 - v0) << 16) / dy;
    *pStep = step > INT64_MAX / 4 ? INT64_MAX / 4 : (step < INT64_MIN / 4 ? INT64_MIN / 4 : static_cast<i64>(step));
    return v0 + static_cast<i64>(static_cast<__int128>(v1 - v0) * pre / dy);
  };
  const i64 az = static_cast<i64>(static_cast<u32>(a->iw)) << 24, bz = static_cast<i64>(static_cast<u32>(b->iw)) << 24;
  const i64 auw = (static_cast<i64>(a->u) * static_cast<u32>(a->iw)) >> 8;
  const i64 avw = (static_cast<i64>(a->v) * static_cast<u32>(a->iw)) >> 8;
  const i64 buw = (static_cast<i64>(b->u) * static_cast<u32>(b->iw)) >> 8;
  const i64 bvw = (static_cast<i64>(b->v) * static_cast<u32>(b->iw)) >> 8;
  i64 gx, gz, gu, gv;
  i64 x = start(a->x, b->x, &gx);
  i64 z = start(az, bz, &gz);
  i64 uw = start(auw, buw, &gu);
  i64 vw = start(avw, bvw, &gv);
  const i64 xMax = static_cast<i64>(m->Width) * kOne;
  for (i32 row = first; row < end; row++) {
    if (x < 0) x = 0;
    if (x > xMax) x = xMax;
    tsScanInfo &s = m->Scans[row];
    s.z1 = z;
    if (s.points++ == 0) {
      s.x1 = s.x2 = static_cast<i32>(x);
      s.u1 = s.u2 = uw;
      s.v1 = s.v2 = vw;
    } else if (x < s.x1) {
      s.x1 = static_cast<i32>(x);
      s.u1 = uw;
      s.v1 = vw;
    } else {
      s.x2 = static_cast<i32>(x);
      s.u2 = uw;
      s.v2 = vw;
    }
    x += gx;
    z += gz;
    uw += gu;
    vw += gv;
  }
  return 1;
}

void tsDisplay_DrawScans(tsDisplay *m) {
  if (m->MinScan < 0) m->MinScan = 0;
  if (m->MaxScan > m->Height) m->MaxScan = m->Height;
  const u16 *tex = m->CurTexturePtr;
  u16 *buffer = reinterpret_cast<u16 *>(m->BackBuffer);
  for (i32 row = m->MinScan; row < m->MaxScan; row++) {
    tsScanInfo &s = m->Scans[row];
    if (s.points >= 2 && s.z1 > 0 && tex != nullptr && buffer != nullptr) {
      const i32 xs = static_cast<i32>((static_cast<i64>(s.x1) + 0xFFFF) >> 16);
      const i32 xe = static_cast<i32>((static_cast<i64>(s.x2) + 0xFFFF) >> 16);
      if (xe > xs) {
        const i64 f = (static_cast<i64>(1) << 56) / s.z1;
        const i64 tu1 = tsMul64(s.u1, f) >> 16, tv1 = tsMul64(s.v1, f) >> 16;
        const i64 tu2 = tsMul64(s.u2, f) >> 16, tv2 = tsMul64(s.v2, f) >> 16;
        const i64 inv = (static_cast<i64>(1) << 32) / (static_cast<i64>(s.x2) - s.x1);
        const i64 du = tsMul64(tu2 - tu1, inv) >> 16, dv = tsMul64(tv2 - tv1, inv) >> 16;
        const i64 pre = static_cast<i64>(xs) * kOne - s.x1;
        i64 tu = tu1 + (tsMul64(pre, du) >> 16), tv = tv1 + (tsMul64(pre, dv) >> 16);
        u16 *p = buffer + static_cast<size_t>(row) * m->Width + xs;
        auto texel = [&]() {
          const u16 c = tex[tsTexelIndex(static_cast<u32>(tu >> 15) & 511, static_cast<u32>(tv >> 15) & 511)];
          tu += du;
          tv += dv;
          return c;
        };
        i32 n = xe - xs;
        if (n >= 3) {
          // Two pixels per 32-bit word once the row position is even.
          if ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
            *p++ = texel();
            n--;
          }
          for (; n >= 2; n -= 2, p += 2) {
            const u16 pair[2] = {texel(), texel()};
            std::memcpy(p, pair, sizeof(pair));
          }
        }
        while (n-- > 0) *p++ = texel();
      }
    }
    s.points = 0;
  }
}

namespace {

// Signed distance of a clip vertex to the plane of one outcode bit (>= 0 inside).
i64 distance(const tsTVertex &v, u32 bit) {
  switch (bit) {
    case TS_CLIP_NEAR:
      return v.z;
    case TS_CLIP_XMIN:
      return static_cast<i64>(v.x) + v.w;
    case TS_CLIP_XMAX:
      return static_cast<i64>(v.w) - v.x;
    case TS_CLIP_YMIN:
      return static_cast<i64>(v.y) + v.w;
    default:
      return static_cast<i64>(v.w) - v.y;
  }
}

u32 clipCode(const tsTVertex &v) {
  const TS_CLIP4 p = {v.x, v.y, v.z, v.w};
  return tsDisplay_Outcode(p);
}

constexpr i32 kPassCapacity = 24;

// The polygon clipper in homogeneous clip space: z = 0, x = -w, x = w, y = -w, y = w in turn. The polygon's
// vertices are in ClipTVerts, listed by ClipIndices[0..*pCount-1]; the result replaces the list.
bool clipPolygon(tsDisplay *m, i32 *pCount, i32 *pUsed) {
  static const u32 kPlanes[] = {TS_CLIP_NEAR, TS_CLIP_XMIN, TS_CLIP_XMAX, TS_CLIP_YMIN, TS_CLIP_YMAX};
  i32 *in = m->ClipIndices;
  i32 *out = m->ClipIndices + kPassCapacity;
  i32 n = *pCount;
  for (const u32 bit : kPlanes) {
    u32 all = 0;
    for (i32 k = 0; k < n; k++) all |= static_cast<u32>(m->ClipTVerts[in[k]].clip);
    if ((all & bit) == 0) continue;
    i32 n2 = 0;
    for (i32 k = 0; k < n; k++) {
      const tsTVertex &a = m->ClipTVerts[in[k]];
      const tsTVertex &b = m->ClipTVerts[in[(k + 1) % n]];
      const i64 da = distance(a, bit), db = distance(b, bit);
      if (da >= 0) {
        if (n2 >= kPassCapacity) return false;
        out[n2++] = in[k];
      }
      if ((da < 0) != (db < 0)) {
        if (n2 >= kPassCapacity || *pUsed >= TS_CLIP_SPACE) return false;
        tsTVertex &c = m->ClipTVerts[*pUsed];
        c = lerpClip(a, b, ratio16(da, da - db));
        switch (bit) {  // exactly on the plane
          case TS_CLIP_NEAR:
            c.z = 0;
            break;
          case TS_CLIP_XMIN:
            c.x = -c.w;
            break;
          case TS_CLIP_XMAX:
            c.x = c.w;
            break;
          case TS_CLIP_YMIN:
            c.y = -c.w;
            break;
          default:
            c.y = c.w;
            break;
        }
        c.clip = static_cast<i32>(clipCode(c));
        out[n2++] = (*pUsed)++;
      }
    }
    std::memcpy(m->ClipIndices, out, sizeof(i32) * static_cast<size_t>(n2));
    n = n2;
    if (n < 3) break;
  }
  *pCount = n;
  return true;
}

void fillPolygon(tsDisplay *m, const tsVertex *const *v, i32 n) {
  m->MinScan = TS_MAX_HEIGHT;
  m->MaxScan = 0;
  for (i32 k = 0; k < n; k++) tsDisplay_CalcScans(m, v[k], v[(k + 1) % n]);
  tsDisplay_DrawScans(m);
}

}  // namespace

void tsDisplay_DrawTextureQuad(tsDisplay *m, i32 count, const i32 *indices) {
  if (indices == nullptr || m->CurTexturePtr == nullptr || m->BackBuffer == nullptr) return;
  for (i32 q = 0; q + 4 <= count; q += 4) {
    const i32 *idx = indices + q;
    u32 all = TS_CLIP_ALL, any = 0;
    bool bOk = true;
    for (int k = 0; k < 4; k++) {
      if (!indexOk(m, idx[k])) {
        log_me("[%d]%s: corner %d outside the %d processed vertices", __LINE__, __func__, idx[k], m->TVertCount);
        bOk = false;
        break;
      }
      const u32 code = static_cast<u32>(m->TVerts[idx[k]].clip);
      all &= code;
      any |= code;
    }
    if (!bOk || all != 0 || (any & TS_CLIP_W0) != 0) continue;
    if (any == 0) {
      const tsVertex *corners[4] = {&m->SVerts[idx[0]], &m->SVerts[idx[1]], &m->SVerts[idx[2]], &m->SVerts[idx[3]]};
      fillPolygon(m, corners, 4);
      continue;
    }
    for (int k = 0; k < 4; k++) {
      m->ClipTVerts[k] = m->TVerts[idx[k]];
      m->ClipIndices[k] = k;
    }
    i32 n = 4, used = 4;
    if (!clipPolygon(m, &n, &used) || n < 3) continue;
    const tsVertex *corners[kPassCapacity];
    bool bProjected = true;
    for (i32 k = 0; k < n; k++) {
      const tsTVertex &c = m->ClipTVerts[m->ClipIndices[k]];
      if (c.w == 0) {
        bProjected = false;
        break;
      }
      const i64 r = reciprocal(c.w);
      tsVertex &s = m->ClipVerts[k];
      s.x = static_cast<i32>((tsMul64(c.x, r) >> 16) * m->ViewScaleX + m->ViewTransX);
      s.y = static_cast<i32>((tsMul64(c.y, r) >> 16) * m->ViewScaleY + m->ViewTransY);
      s.w = c.w;
      s.iw = static_cast<i32>(r);
      s.u = c.u;
      s.v = c.v;
      s.color = 0;
      corners[k] = &s;
    }
    if (bProjected) fillPolygon(m, corners, n);
  }
}
