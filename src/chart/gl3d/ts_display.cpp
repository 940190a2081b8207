// The renderer's display state: set-up, matrix stacks, point projection, inverse projection of the ground,
// the vertex transform and the buffers.
#include "chart/gl3d/ts_display.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "chart/gl3d/ts_display_internal.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "platform/lcd_gles.h"

tsDisplay *g_CurDisplay = nullptr;

namespace {

bool sizeFits(i32 width, i32 height) {
  return width >= 1 && width <= TS_MAX_WIDTH && height >= 1 && height <= TS_MAX_HEIGHT;
}

// Top of the selected stack, NULL in any mode but model-view and projection.
tsMatrix *top(tsDisplay *m) {
  if (m->MatrixMode == TS_MODELVIEW) return &m->ModelView[m->MVStackPtr];
  if (m->MatrixMode == TS_PROJECTION) return &m->Projection[m->ProjStackPtr];
  return nullptr;
}

// Ceiling of (screen * 65,536 - trans) / scale, the normalised coordinate of a screen row or column.
i64 normalised(i32 screen, i32 scale, i32 trans) {
  return (static_cast<i64>(scale) + static_cast<i64>(screen) * 65536 - trans - 1) / scale;
}

i64 mul16(i64 a, i64 b) { return tsMul64(a, b) >> 16; }

}  // namespace

void tsDisplay_SetParams(tsDisplay *m, i32 width, i32 height) {
  m->Width = width;
  m->Height = height;
  m->DispSize = width * height;
  m->RenderPitch = width * 2;
  m->ViewScaleX = width >> 1;
  m->ViewScaleY = height >> 1;
  m->ViewTransX = (width >> 1) << 16;
  m->ViewTransY = (height >> 1) << 16;
}

void tsDisplay_InitWithoutGraphics(tsDisplay *m, i32 width, i32 height, u32 *front, u32 *back, void *param) {
  (void)param;
  std::memset(static_cast<void *>(m), 0, sizeof(*m));
  if (!sizeFits(width, height)) {
    log_me("[%d]%s: render size %d x %d outside 1..%d x 1..%d, limited", __LINE__, __func__, width, height,
           TS_MAX_WIDTH, TS_MAX_HEIGHT);
    width = width < 1 ? 1 : (width > TS_MAX_WIDTH ? TS_MAX_WIDTH : width);
    height = height < 1 ? 1 : (height > TS_MAX_HEIGHT ? TS_MAX_HEIGHT : height);
  }
  m->FrontBuffer = front;
  m->BackBuffer = m->RenderSurface = back;
  tsDisplay_SetParams(m, width, height);
  m->RenderMode = tsRM_FLAT;
  m->MinScan = TS_MAX_HEIGHT;
}

void tsDisplay_PrepareGraphics(tsDisplay *m) {
  if (m->GraphicsPrepared) return;
  m->GraphicsPrepared = TRUE;
  DD_LCD_vInitGraphicsLib();
  glViewport(0, 0, m->Width, m->Height);
  // Tiles are painted in the order they are drawn: culling, no depth test.
  glEnable(GL_CULL_FACE);
}

void tsDisplay_Init(tsDisplay *m, i32 width, i32 height, u32 *front, u32 *back, void *param) {
  tsDisplay_InitWithoutGraphics(m, width, height, front, back, param);
  tsDisplay_PrepareGraphics(m);
}

void tsDisplay_Resize(tsDisplay *m, i32 width, i32 height) {
  if (!sizeFits(width, height)) {
    log_me("[%d]%s: render size %d x %d outside 1..%d x 1..%d, kept %d x %d", __LINE__, __func__, width, height,
           TS_MAX_WIDTH, TS_MAX_HEIGHT, m->Width, m->Height);
    return;
  }
  tsDisplay_SetParams(m, width, height);
  glViewport(0, 0, width, height);
}

void tsDisplay_MatrixMode(tsDisplay *m, i32 mode) { m->MatrixMode = mode; }

void tsDisplay_LoadIdentity(tsDisplay *m) {
  if (tsMatrix *t = top(m)) tsMatrix_Identity(t);
}

void tsDisplay_LoadMatrixx(tsDisplay *m, const tsMatrix *matrix) {
  if (tsMatrix *t = top(m)) *t = *matrix;
}

void tsDisplay_PushMatrix(tsDisplay *m) {
  if (m->MatrixMode != TS_MODELVIEW && m->MatrixMode != TS_PROJECTION) return;
  const bool bModelView = m->MatrixMode == TS_MODELVIEW;
  i32 &ptr = bModelView ? m->MVStackPtr : m->ProjStackPtr;
  tsMatrix *stack = bModelView ? m->ModelView : m->Projection;
  if (ptr > TS_STACK_DEPTH - 3) {
    m->Error = bModelView ? TS_ERR_MVStackOverflow : TS_ERR_ProjStackOverflow;
    return;
  }
  stack[ptr + 1] = stack[ptr];
  ptr++;
}

void tsDisplay_PopMatrix(tsDisplay *m) {
  if (m->MatrixMode != TS_MODELVIEW && m->MatrixMode != TS_PROJECTION) return;
  const bool bModelView = m->MatrixMode == TS_MODELVIEW;
  i32 &ptr = bModelView ? m->MVStackPtr : m->ProjStackPtr;
  if (ptr < 1) {
    m->Error = bModelView ? TS_ERR_MVStackUnderflow : TS_ERR_ProjStackUnderflow;
    return;
  }
  ptr--;
}

void tsDisplay_Translatex(tsDisplay *m, i32 x, i32 y, i32 z) {
  tsMatrix *t = top(m);
  if (t == nullptr) return;
  tsMatrix tr;
  tsMatrix_Identity(&tr);
  tsMatrix_Translatex(&tr, x, y, z);
  tsMatrix_Multiply(t, t, &tr);
}

void tsDisplay_Perspective(tsDisplay *m, float fov, float aspect, float znear, float zfar) {
  tsMatrix *t = top(m);
  if (t == nullptr) return;
  tsMatrix p;
  tsMatrix_SetFOV(&p, fov, aspect, znear, zfar);
  tsMatrix_Multiply(t, t, &p);
}

void tsDisplay_Rotatex(tsDisplay *m, i32 amount, i32 x, i32 y, i32 z) {
  (void)m;
  (void)amount;
  (void)x;
  (void)y;
  (void)z;
}

void tsDisplay_CombineMatrices(tsDisplay *m) {
  tsMatrix_Multiply(&m->Combine, &m->Projection[m->ProjStackPtr], &m->ModelView[m->MVStackPtr]);
}

void tsDisplay_VertexPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr) {
  m->VertexSize = size;
  m->VertexType = type;
  m->VertexStride = stride;
  m->VertexArray = ptr;
}

void tsDisplay_ColorPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr) {
  m->ColorSize = size;
  m->ColorType = type;
  m->ColorStride = stride;
  m->ColorArray = ptr;
}

void tsDisplay_TexCoordPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr) {
  m->TexCoordSize = size;
  m->TexCoordType = type;
  m->TexCoordStride = stride;
  m->TexCoordArray = ptr;
}

void tsDisplay_SetVertexBuffers(tsDisplay *m, tsTVertex *trans, tsVertex *screen, i32 count) {
  if (m->OwnTVerts) H_MEMORY_vFree(m->TVerts);
  if (m->OwnSVerts) H_MEMORY_vFree(m->SVerts);
  m->TVerts = trans;
  m->SVerts = screen;
  m->TVertCount = m->SVertCount = (trans != nullptr && screen != nullptr && count > 0) ? count : 0;
  m->OwnTVerts = m->OwnSVerts = FALSE;
}

void tsDisplay_Enable(tsDisplay *m, u32 state) { m->GeneralState |= state; }
void tsDisplay_Disable(tsDisplay *m, u32 state) { m->GeneralState &= ~state; }

void tsDisplay_ClearColorx(tsDisplay *m, i32 color, i32 alpha) {
  (void)m;
  (void)color;
  (void)alpha;
}

void tsDisplay_SetColor(tsDisplay *m, u32 color) { m->CurColor = color; }
void tsDisplay_SetTexture(tsDisplay *m, u16 *texture) { m->CurTexturePtr = texture; }

TS_CLIP4 tsDisplay_Transform(const tsDisplay *m, i64 vx, i64 vy, i64 vz) {
  const i64(*c)[4] = m->Combine.m;
  TS_CLIP4 out;
  i64 *dst[4] = {&out.x, &out.y, &out.z, &out.w};
  for (int k = 0; k < 4; k++) {
    const i64 sum = tsAdd64(tsAdd64(tsMul64(vx, c[0][k]), tsMul64(vy, c[1][k])), tsMul64(vz, c[2][k]));
    *dst[k] = tsAdd64(sum >> 16, c[3][k]);
  }
  return out;
}

u32 tsDisplay_Outcode(const TS_CLIP4 &p) {
  u32 code = 0;
  if (p.x < -p.w) code |= TS_CLIP_XMIN;
  if (p.x > p.w) code |= TS_CLIP_XMAX;
  if (p.y < -p.w) code |= TS_CLIP_YMIN;
  if (p.y > p.w) code |= TS_CLIP_YMAX;
  if (p.z < 0) code |= TS_CLIP_NEAR;
  if (p.z > p.w) code |= TS_CLIP_FAR;
  if (p.w == 0) code |= TS_CLIP_W0;
  return code;
}

i32 tsDisplay_ProjectPoint(tsDisplay *m, i32 x, i32 y, i32 z, i32 *sx, i32 *sy) {
  TS_CLIP4 p = tsDisplay_Transform(m, x, -static_cast<i64>(z), y);
  if (p.w == 0) return 0;
  // Onto the frustum's border; behind the eye (w < 0) this puts the point on the border too.
  if (p.x < -p.w) p.x = -p.w;
  if (p.x > p.w) p.x = p.w;
  if (p.y < -p.w) p.y = -p.w;
  if (p.y > p.w) p.y = p.w;
  const i64 r = (static_cast<i64>(1) << 32) / p.w;
  const i64 nx = tsMul64(p.x, r) >> 16;
  const i64 ny = tsMul64(p.y, r) >> 16;
  *sx = static_cast<i32>((nx * m->ViewScaleX + m->ViewTransX + 0x8000) >> 16);
  *sy = static_cast<i32>((ny * m->ViewScaleY + m->ViewTransY + 0x8000) >> 16);
  return 1;
}

i32 tsDisplay_ClipCheck(tsDisplay *m, i32 x, i32 y, i32 z, u32 clipCheck) {
  const TS_CLIP4 p = tsDisplay_Transform(m, x, -static_cast<i64>(z), y);
  return p.w != 0 && (tsDisplay_Outcode(p) & clipCheck) == 0 ? 1 : 0;
}

void tsDisplay_CalcZ(tsDisplay *m, i32 screenY, i32 x, i32 y, i32 *z) {
  const i64(*c)[4] = m->Combine.m;
  const i64 h = normalised(screenY, m->ViewScaleY, m->ViewTransY);
  const i64 Y = -static_cast<i64>(y);
  const i64 num = mul16(x, c[0][1]) + mul16(Y, c[1][1]) + c[3][1] - mul16(h, c[3][3]) - mul16(mul16(Y, h), c[1][3]) -
                  mul16(mul16(x, h), c[0][3]);
  const i64 den = mul16(h, c[2][3]) - c[2][1];
  if (den == 0) {
    // The row runs parallel to the ground: no point of it lies on the ground.
    log_me("[%d]%s: screen row %d is parallel to the ground", __LINE__, __func__, screenY);
    *z = 0;
    return;
  }
  *z = static_cast<i32>(tsMul64(num, 65536) / den);
}

void tsDisplay_CalcX(tsDisplay *m, i32 screenX, i32 *x, i32 y, i32 z) {
  const i64(*c)[4] = m->Combine.m;
  const i64 l = normalised(screenX, m->ViewScaleX, m->ViewTransX);
  const i64 Y = -static_cast<i64>(y);
  const i64 num = c[3][0] + mul16(Y, c[1][0]) + mul16(z, c[2][0]) - mul16(l, c[3][3]) - mul16(mul16(z, l), c[2][3]) -
                  mul16(mul16(Y, l), c[1][3]);
  const i64 den = mul16(l, c[0][3]) - c[0][0];
  if (den == 0) {
    log_me("[%d]%s: screen column %d is parallel to the ground", __LINE__, __func__, screenX);
    *x = 0;
    return;
  }
  *x = static_cast<i32>(tsMul64(num, 65536) / den);
}

namespace {

// Makes room for n vertices in a buffer, taking a bigger one from the allocator when needed.
template <typename T>
bool grow(T **ppBuffer, i32 *pCount, BOOLEAN *pOwn, i32 n) {
  if (*pCount >= n) return true;
  const U64 bytes = static_cast<U64>(n) * sizeof(T);
  if (bytes > H_MEMORY_MAX_BLOCK) return false;
  T *fresh = static_cast<T *>(H_MEMORY_pvMalloc(static_cast<U32>(bytes)));
  if (fresh == nullptr) return false;
  if (*pOwn) H_MEMORY_vFree(*ppBuffer);
  *ppBuffer = fresh;
  *pCount = n;
  *pOwn = TRUE;
  return true;
}

}  // namespace

i32 tsDisplay_ProcessVertices(tsDisplay *m, i32 startVertex, i32 endVertex) {
  const i32 n = endVertex - startVertex;
  if (startVertex < 0 || n <= 0 || m->VertexArray == nullptr) {
    log_me("[%d]%s: no vertices %d..%d%s", __LINE__, __func__, startVertex, endVertex,
           m->VertexArray == nullptr ? " (no vertex array)" : "");
    return 0;
  }
  if (!grow(&m->TVerts, &m->TVertCount, &m->OwnTVerts, n) || !grow(&m->SVerts, &m->SVertCount, &m->OwnSVerts, n)) {
    log_me("[%d]%s: %d vertices do not fit a block", __LINE__, __func__, n);
    return 0;
  }
  const bool bFlat = m->RenderMode == tsRM_FLAT;
  u32 u32And = TS_CLIP_ALL;
  for (i32 k = 0; k < n; k++) {
    const i32 *pv = m->VertexArray + 3 * static_cast<size_t>(startVertex + k);
    const i64 vx = static_cast<i64>(pv[0]) * 32;
    const i64 vy = bFlat ? 0 : -static_cast<i64>(pv[2]) * 32;
    const i64 vz = static_cast<i64>(pv[1]) * 32;
    const TS_CLIP4 p = tsDisplay_Transform(m, vx, vy, vz);
    const u32 code = tsDisplay_Outcode(p);
    u32And &= code;
    tsTVertex &t = m->TVerts[k];
    tsVertex &s = m->SVerts[k];
    t.x = static_cast<i32>(p.x);
    t.y = static_cast<i32>(p.y);
    t.z = static_cast<i32>(p.z);
    t.w = static_cast<i32>(p.w);
    t.clip = static_cast<i32>(code);
    s.x = s.y = 0;
    s.w = t.w;
    s.iw = 0;
    if (code == 0) {
      const i64 r = (static_cast<i64>(1) << 32) / p.w;
      s.x = static_cast<i32>((tsMul64(p.x, r) >> 16) * m->ViewScaleX + m->ViewTransX);
      s.y = static_cast<i32>((tsMul64(p.y, r) >> 16) * m->ViewScaleY + m->ViewTransY);
      s.iw = static_cast<i32>(r);
    }
    i32 u = 0;
    i32 v = 0;
    if (m->TexCoordArray != nullptr) {
      const i32 *pt = m->TexCoordArray + 2 * static_cast<size_t>(startVertex + k);
      u = pt[0];
      v = pt[1];
    }
    t.u = s.u = u;
    t.v = s.v = static_cast<i32>(0xFFFFu - static_cast<u32>(v));
  }
  return u32And == 0 ? 1 : 0;
}

void tsDisplay_DrawColorKey(tsDisplay *m) {
  if (m->BackBuffer == nullptr) return;
  u16 *p = reinterpret_cast<u16 *>(m->BackBuffer);
  const size_t n = static_cast<size_t>(m->Height) * TS_SURFACE_STRIDE;
  for (size_t i = 0; i < n; i++) p[i] = TS_COLOR_KEY;
}

void tsDisplay_SwapBuffers(tsDisplay *m) {
  u32 *front = m->FrontBuffer;
  m->FrontBuffer = m->BackBuffer;
  m->BackBuffer = front;
  m->RenderSurface = m->BackBuffer;
}
