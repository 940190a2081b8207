// The renderer's OpenGL ES tile cache. GL objects of an entry are made on its first use and kept for every
// later tile it holds; nothing is deleted on eviction.
#include "chart/gl3d/ts_tile_cache.h"

#include <cstring>

#include "imaging/terrain/dam_lib.h"
#include "kernel/log.h"
#include "kernel/tick.h"
#include "platform/lcd_gles.h"

tsTileCache g_TileCache[TS_TILE_CACHE_SIZE];

namespace {

float s_afMvp[16];
float s_afPrevMvp[16];  // zero bits at start: the first scene always reports a change

TICKS get_elapsed_ticks(TICKS xticks) {
  return H_TICK_u32ElapsedTime(xticks, H_TICK_u32ReadFreeRunningTimerInSystemTicks());
}

void setFilters(void) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void createTexture(tsTileCache *tcptr, const u16 *txptr) {
  glBindTexture(GL_TEXTURE_2D, tcptr->TexBuffTag);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, TS_TEXTURE_SIZE, TS_TEXTURE_SIZE, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
               txptr);
  setFilters();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Mesh vertices (x, y, z in metres x 8 from the terrain library) become three floats in units of 256 m, in
// the renderer's axis order (x, -z, y), moved by the display's vertex offset.
void convert_like_gdc_does(i32 *vertptr, i32 vertcnt, i32 offsetX, i32 offsetY) {
  for (i32 k = 0; k < vertcnt; k++) {
    i32 *p = vertptr + 3 * static_cast<size_t>(k);
    const i64 x = static_cast<i64>(p[0]) + offsetX / 32;
    const i64 y = static_cast<i64>(p[1]) + offsetY / 32;
    const i64 z = p[2];
    const float f[3] = {static_cast<float>(x * 32) / 65536.0f, static_cast<float>(-z * 32) / 65536.0f,
                        static_cast<float>(y * 32) / 65536.0f};
    std::memcpy(p, f, sizeof(f));
  }
}

void sendVertices(tsDisplay *m, tsTileCache *e, i32 *vertices, i32 vCount, const i32 *tcoptr) {
  if (e->vbos[0] == 0) glGenBuffers(2, e->vbos);
  if (vertices == nullptr || tcoptr == nullptr || vCount < 0) {
    if (vCount != 0) log_me("[%d]%s: tile %d without mesh data (%d vertices)", __LINE__, __func__, e->tile, vCount);
    vCount = 0;
  }
  e->vcount = vCount;
  e->vertOffsetX = m->vertOffsetX;
  e->vertOffsetY = m->vertOffsetY;
  convert_like_gdc_does(vertices, vCount, m->vertOffsetX, m->vertOffsetY);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vCount) * 12, vertices, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vCount) * 8, tcoptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The entry a new tile goes into: the first inactive one, else the one drawn longest ago (evicted).
tsTileCache *chooseEntry(void) {
  if (!g_TileCache[0].active) return &g_TileCache[0];
  tsTileCache *oldest = nullptr;
  TICKS maxAge = 0;
  for (tsTileCache &e : g_TileCache) {
    if (!e.active) return &e;
    const TICKS age = get_elapsed_ticks(e.tix);
    if (oldest == nullptr || age > maxAge) {
      oldest = &e;
      maxAge = age;
    }
  }
  ReleaseTile(oldest->tile);
  oldest->active = 0;
  return oldest;
}

}  // namespace

BOOLEAN tsDisplay_BeginScene(tsDisplay *m) {
  tsMatrix_ToFloat(s_afMvp, &m->OpenGlMatrix);
  // Columns 1 and 2 change sign: y of the renderer points down and its z away from the eye.
  for (int r = 0; r < 4; r++) {
    s_afMvp[4 * r + 1] = -s_afMvp[4 * r + 1];
    s_afMvp[4 * r + 2] = -s_afMvp[4 * r + 2];
  }
  glUseProgram(g_texturedShader.program);
  // GL reads the row-major array as column-major, which turns the row-vector matrix into the column-vector one.
  glUniformMatrix4fv(glGetUniformLocation(g_texturedShader.program, "MVPMatrix"), 1, GL_FALSE, s_afMvp);
  if (std::memcmp(s_afMvp, s_afPrevMvp, sizeof(s_afMvp)) == 0) return TRUE;
  std::memcpy(s_afPrevMvp, s_afMvp, sizeof(s_afMvp));
  return FALSE;
}

void tsDisplay_EndScene(tsDisplay *display) {
  (void)display;
  eglSwapBuffers(gEglDisplay, gEglSurface);
  DD_LCD_vAfterSwap();
}

void tsDisplay_ClearScene(tsDisplay *m) {
  (void)m;
  glClear(GL_COLOR_BUFFER_BIT);
}

void tsDisplay_SetClearColor(tsDisplay *m, u32 color) {
  (void)m;
  glClearColor(static_cast<float>((color >> 11) & 31) / 31.0f, static_cast<float>((color >> 5) & 63) / 63.0f,
               static_cast<float>(color & 31) / 31.0f, 0.0f);
}

tsTileCache *tsDisplay_CheckCache(i32 tile) {
  for (tsTileCache &e : g_TileCache) {
    if (e.active && e.tile == tile) return &e;
  }
  return nullptr;
}

void tsDisplay_KickTiles(tsDisplay *m, const i32 *kickList, i32 kickCount) {
  (void)m;
  if (kickList == nullptr) return;
  for (i32 k = 0; k < kickCount; k++) {
    tsTileCache *e = tsDisplay_CheckCache(kickList[k]);
    if (e == nullptr) continue;
    ReleaseTile(e->tile);
    e->active = 0;
  }
}

void tsDisplay_DrawTile(tsDisplay *m, i32 tile, i32 *vertices, i32 vCount, const u16 *texture, const i32 *tcoptr,
                        i32 reload) {
  tsTileCache *e = tsDisplay_CheckCache(tile);
  if (e == nullptr) {
    e = chooseEntry();
    e->tile = tile;
    e->active = 1;
    if (e->TexBuffTag == 0) glGenTextures(1, &e->TexBuffTag);
    createTexture(e, texture);
    sendVertices(m, e, vertices, vCount, tcoptr);
  } else if (reload != 0) {
    sendVertices(m, e, vertices, vCount, tcoptr);
  }
  e->tix = H_TICK_u32ReadFreeRunningTimerInSystemTicks();
  draw_from_cache(e);
}

void draw_from_cache(tsTileCache *tcptr) {
  glUniform1i(glGetUniformLocation(g_texturedShader.program, "sTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tcptr->TexBuffTag);
  setFilters();
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindBuffer(GL_ARRAY_BUFFER, tcptr->vbos[0]);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, tcptr->vbos[1]);
  glVertexAttribPointer(1, 2, GL_FIXED, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDrawArrays(GL_TRIANGLES, 0, tcptr->vcount);
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
}
