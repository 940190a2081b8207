// The 3-D chart's fixed-point renderer: a display state with model-view and projection stacks, vertex arrays
// transformed to clip space with outcodes, point projection, inverse projection of the ground, and software
// lines and textured quadrilaterals into 16-bit RGB565 surfaces. The terrain itself goes through OpenGL ES
// from the same matrices (ts_tile_cache.h).
#pragma once
#include "chart/gl3d/ts_matrix.h"
#include "corvan/types.h"

// Results recorded in tsDisplay::Error.
constexpr i32 TS_OK = 0;
constexpr i32 TS_ERR = INT32_MIN;
constexpr i32 TS_ERR_MVStackOverflow = INT32_MIN + 1;
constexpr i32 TS_ERR_ProjStackOverflow = INT32_MIN + 2;
constexpr i32 TS_ERR_MVStackUnderflow = INT32_MIN + 3;
constexpr i32 TS_ERR_ProjStackUnderflow = INT32_MIN + 4;
constexpr i32 TS_ERR_NoAvailableTextures = INT32_MIN + 5;  // defined, never reported

enum : i32 { TS_MODELVIEW = 0, TS_PROJECTION = 1, TS_TEXTURE = 2 };
enum : i32 { tsRM_FULL = 0, tsRM_FLAT = 1 };
enum : i32 { TS_BYTE = 0, TS_UNSIGNED_BYTE = 1, TS_SHORT = 2, TS_UNSIGNED_SHORT = 3, TS_FLOAT = 4, TS_FIXED = 5 };

// Outcode bits.
enum : u32 {
  TS_CLIP_YMIN = 1,   // y < -w
  TS_CLIP_YMAX = 2,   // y > w
  TS_CLIP_XMIN = 4,   // x < -w
  TS_CLIP_XMAX = 8,   // x > w
  TS_CLIP_NEAR = 16,  // z < 0: in front of the eye
  TS_CLIP_FAR = 32,   // z > w
  TS_CLIP_W0 = 64,    // w = 0
  TS_CLIP_ALL = 127,
};

// The surfaces of this renderer: 800 pixels a row at most, 480 rows.
constexpr i32 TS_MAX_WIDTH = 800;
constexpr i32 TS_MAX_HEIGHT = 480;
constexpr i32 TS_SURFACE_STRIDE = 800;
constexpr i32 TS_STACK_DEPTH = 16;
constexpr i32 TS_CLIP_SPACE = 72;
constexpr u16 TS_COLOR_KEY = 0x8401;
// The scan filler's texture: 512 x 512 RGB565 texels stored in 16 x 16 blocks.
constexpr i32 TS_TEXTURE_SIZE = 512;

// Index of texel (u, v) in a texture stored in 16 x 16 blocks.
inline u32 tsTexelIndex(u32 u, u32 v) { return ((v >> 4) << 13) | ((u >> 4) << 8) | ((v & 15) << 4) | (u & 15); }

typedef struct {
  i32 x, y, z, w;  // clip space
  i32 u, v;        // 16.16 texture coordinates
  i32 color;       // not written
  i32 clip;        // outcode
} tsTVertex;

typedef struct {
  i32 x, y;  // 16.16 pixels
  i32 w;     // clip w
  i32 iw;    // 2^32 / w
  i32 u, v;
  i32 color;  // not written
} tsVertex;

typedef struct _tsScan {
  i32 points;  // edge crossings on this row
  i32 x1;      // 16.16 left crossing
  i64 z1;      // 1/w of the last crossing times 2^24
  i64 u1, v1;  // u/w and v/w at the left crossing (64 bits: close to the eye they pass 2^31)
  i32 x2;
  i64 u2, v2;
} tsScanInfo;

typedef struct {
  i32 Width, Height;
  i32 DispSize;
  i32 RenderPitch;
  u32 ClientState;
  u32 GeneralState;
  i32 Error;
  i32 RenderMode;
  u32 CurColor;
  u32 ClearColor;
  i32 *VertexArray;
  i32 VertexSize, VertexStride, VertexType;
  i32 *ColorArray;
  i32 ColorSize, ColorStride, ColorType;
  i32 *TexCoordArray;
  i32 TexCoordSize, TexCoordStride, TexCoordType;
  tsTVertex *TVerts;
  i32 TVertCount;
  tsVertex *SVerts;
  i32 SVertCount;
  tsTVertex ClipTVerts[TS_CLIP_SPACE];
  tsVertex ClipVerts[TS_CLIP_SPACE];
  i32 ClipIndices[TS_CLIP_SPACE];
  i32 MatrixMode;
  i32 MVStackPtr, ProjStackPtr;
  BOOLEAN UpdateOpenGlMatrix;
  tsMatrix OpenGlMatrix;
  i32 vertOffsetX, vertOffsetY;
  tsMatrix Combine;
  tsMatrix ModelView[TS_STACK_DEPTH];
  tsMatrix Projection[TS_STACK_DEPTH];
  i32 CameraX, CameraY, CameraZ;
  u32 *BackBuffer, *FrontBuffer, *RenderSurface;
  i32 ViewScaleX, ViewScaleY;
  i32 ViewTransX, ViewTransY;
  u16 *Texture[128];
  u16 *CurTexturePtr;
  i32 WireFrame, NoClipping;
  tsScanInfo Scans[TS_MAX_HEIGHT];
  i32 MinScan, MaxScan;
  // Whether TVerts and SVerts came from the allocator here (released when they grow) or from the caller.
  BOOLEAN OwnTVerts, OwnSVerts;
  // The graphics library was set up for this display (tsDisplay_PrepareGraphics).
  BOOLEAN GraphicsPrepared;
} tsDisplay;

// The display the 3-D chart task draws with.
extern tsDisplay *g_CurDisplay;

void tsDisplay_Init(tsDisplay *m, i32 width, i32 height, u32 *front, u32 *back, void *param);
// tsDisplay_Init without the graphics library: a unit that never shows a 3-D view never loads it.
void tsDisplay_InitWithoutGraphics(tsDisplay *m, i32 width, i32 height, u32 *front, u32 *back, void *param);
// Sets up the graphics library for the display once, on the calling thread (tsDisplay_Init's second half).
void tsDisplay_PrepareGraphics(tsDisplay *m);
void tsDisplay_Resize(tsDisplay *m, i32 width, i32 height);
void tsDisplay_SetParams(tsDisplay *m, i32 width, i32 height);

void tsDisplay_MatrixMode(tsDisplay *m, i32 mode);
void tsDisplay_LoadIdentity(tsDisplay *m);
void tsDisplay_LoadMatrixx(tsDisplay *m, const tsMatrix *matrix);
void tsDisplay_PushMatrix(tsDisplay *m);
void tsDisplay_PopMatrix(tsDisplay *m);
void tsDisplay_Translatex(tsDisplay *m, i32 x, i32 y, i32 z);
void tsDisplay_Perspective(tsDisplay *m, float fov, float aspect, float znear, float zfar);
void tsDisplay_Rotatex(tsDisplay *m, i32 amount, i32 x, i32 y, i32 z);
void tsDisplay_CombineMatrices(tsDisplay *m);

void tsDisplay_VertexPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr);
void tsDisplay_ColorPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr);
void tsDisplay_TexCoordPointer(tsDisplay *m, i32 size, i32 type, i32 stride, i32 *ptr);
// Storage of the caller for count transformed and screen vertices; it stays the caller's.
void tsDisplay_SetVertexBuffers(tsDisplay *m, tsTVertex *trans, tsVertex *screen, i32 count);
void tsDisplay_Enable(tsDisplay *m, u32 state);
void tsDisplay_Disable(tsDisplay *m, u32 state);
void tsDisplay_ClearColorx(tsDisplay *m, i32 color, i32 alpha);
// The colour of the software lines (RGB565 in the low 16 bits).
void tsDisplay_SetColor(tsDisplay *m, u32 color);
// The scan filler's texture: 512 x 512 texels in 16 x 16 blocks, or NULL (quadrilaterals then draw nothing).
void tsDisplay_SetTexture(tsDisplay *m, u16 *texture);

// Screen position (rounded, y down) of a world point in metres x 256 (x east, y forward, z up); 0 when w is 0.
// A point outside the frustum lands on its border.
i32 tsDisplay_ProjectPoint(tsDisplay *m, i32 x, i32 y, i32 z, i32 *sx, i32 *sy);
// 1 when the point's w is not 0 and none of the masked outcode bits is set.
i32 tsDisplay_ClipCheck(tsDisplay *m, i32 x, i32 y, i32 z, u32 clipCheck);
// Forward coordinate of the point with the given x and height y that projects onto screen row screenY.
void tsDisplay_CalcZ(tsDisplay *m, i32 screenY, i32 x, i32 y, i32 *z);
// x of the point with height y at forward distance z that projects onto screen column screenX.
void tsDisplay_CalcX(tsDisplay *m, i32 screenX, i32 *x, i32 y, i32 z);

// Transforms vertices start..end-1 (three words each, metres x 8) into entries 0.. of TVerts and SVerts;
// 0 when one plane rejects them all.
i32 tsDisplay_ProcessVertices(tsDisplay *m, i32 startVertex, i32 endVertex);
// count segments indices[k] -> indices[k+1] of the processed vertices into RenderSurface.
void tsDisplay_DrawLineStrip(tsDisplay *m, i32 count, const i32 *indices);
// count / 4 textured quadrilaterals of the processed vertices into BackBuffer.
void tsDisplay_DrawTextureQuad(tsDisplay *m, i32 count, const i32 *indices);
i32 tsDisplay_CalcScans(tsDisplay *m, const tsVertex *vtx0, const tsVertex *vtx1);
void tsDisplay_DrawScans(tsDisplay *m);
void tsDisplay_DrawLine(tsDisplay *m, const tsVertex *v0, const tsVertex *v1, u32 color);
void tsDisplay_DrawColorKey(tsDisplay *m);
void tsDisplay_SwapBuffers(tsDisplay *m);
