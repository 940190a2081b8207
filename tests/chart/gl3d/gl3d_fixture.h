// A display of the 3-D renderer over test surfaces, with the 3-D chart's camera or a flat projection of
// constant w, and a double-precision evaluation (GLM) of its combined matrix.
#pragma once
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "chart/gl3d/ts_display.h"

struct Gl3dDisplay {
  std::unique_ptr<tsDisplay> display = std::make_unique<tsDisplay>();
  std::vector<u32> front = std::vector<u32>(TS_SURFACE_STRIDE * TS_MAX_HEIGHT / 2 + 64, 0);
  std::vector<u32> back = std::vector<u32>(TS_SURFACE_STRIDE * TS_MAX_HEIGHT / 2 + 64, 0);
  tsDisplay *m = display.get();

  Gl3dDisplay() { tsDisplay_Init(m, 800, 480, front.data(), back.data(), nullptr); }

  // Yaw, pitch, field of view and planes of the 3-D chart (near 0.1 x 65,536 point units: 25.6 m); the eye at
  // (x, y, height) in metres x 256.
  void camera(i32 yaw, i32 eyeX, i32 eyeY, i32 eyeHeight) {
    tsMatrix proj, cam;
    tsMatrix_SetFOV(&proj, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
    const i32 pitch = 245396;
    const i32 center[3] = {-eyeX, eyeHeight, -eyeY};
    tsMatrix_Set(&cam, yaw, pitch, 0, center);
    load(proj, cam);
  }
  // Clip x = the row vector's x, y = its forward component, z = w / 2 and w constant (in front of the eye,
  // inside the far plane), so screen positions follow the vertices linearly.
  void flat(i64 w) {
    tsMatrix proj, id;
    tsMatrix_Identity(&proj);
    tsMatrix_Identity(&id);
    proj.m[2][1] = 0x10000;
    proj.m[2][2] = 0;
    proj.m[3][2] = w / 2;
    proj.m[3][3] = w;
    load(proj, id);
  }
  void load(const tsMatrix &proj, const tsMatrix &modelView) {
    tsDisplay_MatrixMode(m, TS_PROJECTION);
    tsDisplay_LoadMatrixx(m, &proj);
    tsDisplay_MatrixMode(m, TS_MODELVIEW);
    tsDisplay_LoadMatrixx(m, &modelView);
    tsDisplay_CombineMatrices(m);
  }
  u16 *pixels(u32 *buffer) const { return reinterpret_cast<u16 *>(buffer); }
  u16 at(const u32 *buffer, int x, int y, int stride = TS_SURFACE_STRIDE) const {
    return reinterpret_cast<const u16 *>(buffer)[y * stride + x];
  }
  // The combined matrix in double precision, for row vectors (x, -height, forward, 1) in metres x 256.
  glm::dmat4 referenceMatrix() const {
    glm::dmat4 c(0.0);
    for (int i = 0; i < 4; i++) {
      for (int k = 0; k < 4; k++) c[i][k] = static_cast<double>(m->Combine.m[i][k]) / (i < 3 ? 65536.0 : 1.0);
    }
    return c;
  }
  // Screen position in double precision of a world point (metres x 256), unclamped; false behind the eye.
  bool reference(double x, double y, double z, double *sx, double *sy) const {
    const glm::dvec4 clip = referenceMatrix() * glm::dvec4(x, -z, y, 1.0);
    if (clip.w <= 0) return false;
    *sx = clip.x / clip.w * m->ViewScaleX + m->ViewScaleX;
    *sy = clip.y / clip.w * m->ViewScaleY + m->ViewScaleY;
    return true;
  }
};
