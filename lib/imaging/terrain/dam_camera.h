// The terrain library's camera: eye, view, frustum planes and the tolerances that drive mesh refinement. The
// library keeps one, gDamCamera.
#pragma once
#include "imaging/terrain/dam_tile.h"

typedef struct {
  damFixed posX, posY, posZ;  // eye in dataset coordinates
  damFixed relX, relY, relZ;  // eye relative to the tile being refined
  S32 dirX, dirY, dirZ;       // unit view direction x 64
  S32 hHalfAngle, vHalfAngle; // 1/512 turn
  S32 planes[4][3];           // outward normals: left, right, top, bottom; zero until a direction is set
  damFixed verticalExaggeration;
  damFixed screenError;  // pixels
  damFixed focalLength;  // pixels
  float lightX, lightY, lightZ;
  float lightWeight;
  S32 w3dScale;  // 256 = 1.0
} DamCamera;

extern DamCamera gDamCamera;

void DamCamera_DamCamera(DamCamera *camera);
