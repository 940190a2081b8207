#include "imaging/terrain/dam_camera.h"

#include <cstring>

DamCamera gDamCamera = {};

void DamCamera_DamCamera(DamCamera *c) {
  std::memset(c, 0, sizeof *c);
  c->posZ = 2000;  // 250 m
  c->dirY = 64;
  c->hHalfAngle = 43;
  c->vHalfAngle = 21;
  c->verticalExaggeration = 64;
  c->screenError = 24;
  c->focalLength = 4800;
  c->lightX = 0.57735026f;
  c->lightY = -0.57735026f;
  c->lightZ = 0.57735026f;
  c->lightWeight = 0.25f;
  c->w3dScale = 256;
}
