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

// cos and sin of i/512 turn, x 64, rounded half away from zero. Built once by InitCosSinTables.
extern S32 cosTable[512];
extern S32 sinTable[512];
void InitCosSinTables(void);

// Half angles (1/512 turn) and focal length from degrees and the screen width; ignored unless both angles lie
// strictly between 0 and 170. The planes keep the old angles until the direction is set again.
void DamCamera_SetFieldOfView(DamCamera *camera, float horizontal, float vertical, S32 screenWidth);
// The direction x 64 (d), the horizontal right vector x 64 (r) and the up vector (u) of a view direction.
void DamCamera_ViewBasis(float x, float y, float z, S32 d[3], S32 r[2], S32 u[3]);
// Stores the direction and rebuilds the four planes.
void DamCamera_SetViewDirection(DamCamera *camera, float x, float y, float z);
void DamCamera_SetLightDir(DamCamera *camera, float x, float y, float z);
// Visibility of tiles and super-tiles of gDatasetMgr. maxDistance (damFixed) 0 or less: no distance limit.
// A tile or super-tile outside the tables is not visible.
S32 DamCamera_TileIsInViewFrustum(DamCamera *camera, S32 tile, damFixed maxDistance);
S32 DamCamera_SuperTileIsInViewFrustum(DamCamera *camera, S32 superTile, damFixed maxDistance);
// A box given by its centre (dataset coordinates), half width and height term; 0 when flag or halfWidth is 0.
S32 DamCamera_BoxIsInViewFrustum(DamCamera *camera, const DF_Point3d *centre, S32 halfWidth, S32 flag,
                                 S32 halfHeight, damFixed maxDistance);
// The visible tiles in index order (pruned by super-tiles when the dataset has them), at most capacity.
S32 DamCamera_GetTilesInViewFrustum(DamCamera *camera, damFixed maxDistance, S32 *list, S32 capacity);
