// Shared between the renderer's files: the clip-space transform in 64 bits and the outcode.
#pragma once
#include "chart/gl3d/ts_display.h"

typedef struct {
  i64 x, y, z, w;
} TS_CLIP4;

// Clip coordinates of the row vector (vx, vy, vz, 1) under Combine.
TS_CLIP4 tsDisplay_Transform(const tsDisplay *m, i64 vx, i64 vy, i64 vz);
u32 tsDisplay_Outcode(const TS_CLIP4 &p);
