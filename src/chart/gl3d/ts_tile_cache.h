// The 3-D renderer's OpenGL ES side: the scene around one frame, the hand-over of the combined matrix to the
// textured shader and a cache of 64 terrain tiles, each one texture and two vertex buffers on the GL side,
// evicted least recently drawn first.
#pragma once
#include <GLES2/gl2.h>

#include "chart/gl3d/ts_display.h"
#include "kernel/kernel_defs.h"

constexpr int TS_TILE_CACHE_SIZE = 64;

typedef struct tile_cache {
  i32 tile;      // terrain tile index
  i32 active;    // entry in use
  TICKS tix;     // time of the last draw
  i32 vcount;    // vertices in the buffers
  i32 vertOffsetX, vertOffsetY;  // the display's vertex offset when the vertices were sent
  GLuint vbos[2];                // positions, texture coordinates
  GLuint TexBuffTag;             // texture name
} tsTileCache;

extern tsTileCache g_TileCache[TS_TILE_CACHE_SIZE];

// Loads the shader's matrix from OpenGlMatrix; TRUE when it equals the previous frame's.
BOOLEAN tsDisplay_BeginScene(tsDisplay *m);
void tsDisplay_EndScene(tsDisplay *display);
void tsDisplay_ClearScene(tsDisplay *m);
// RGB565 clear colour.
void tsDisplay_SetClearColor(tsDisplay *m, u32 color);

// The active entry holding the tile, NULL when it is not cached.
tsTileCache *tsDisplay_CheckCache(i32 tile);
// Frees the entries of the listed tiles that are cached (their GL objects stay for the next tiles).
void tsDisplay_KickTiles(tsDisplay *m, const i32 *kickList, i32 kickCount);
// Draws one tile, caching it. vertices: vCount x (x, y, z) in metres x 8, converted to floats in place when
// sent; texture: 512 x 512 RGB565 (uploaded only when the tile is not cached); tcoptr: vCount x (u, v) 16.16.
// reload re-sends the vertices of a cached tile.
void tsDisplay_DrawTile(tsDisplay *m, i32 tile, i32 *vertices, i32 vCount, const u16 *texture, const i32 *tcoptr,
                        i32 reload);
void draw_from_cache(tsTileCache *tcptr);
