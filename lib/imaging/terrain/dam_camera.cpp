#include "imaging/terrain/dam_camera.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/terrain/dataset_mgr.h"

DamCamera gDamCamera = {};
S32 cosTable[512];
S32 sinTable[512];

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

void InitCosSinTables(void) {
  static bool built = false;
  if (built) return;
  for (int i = 0; i < 512; ++i) {
    const double a = i * 2.0 * M_PI / 512.0;
    cosTable[i] = static_cast<S32>(std::lround(std::cos(a) * 64.0));
    sinTable[i] = static_cast<S32>(std::lround(std::sin(a) * 64.0));
  }
  built = true;
}

void DamCamera_SetFieldOfView(DamCamera *c, float h, float v, S32 w) {
  if (!(h > 0.0f && h < 170.0f && v > 0.0f && v < 170.0f)) return;
  c->vHalfAngle = static_cast<S32>(std::lroundf(v * 0.7111111f)) % 512;
  c->hHalfAngle = static_cast<S32>(std::lroundf(h * 0.7111111f)) % 512;
  c->focalLength = DamFixed_FromFloat(static_cast<float>(w) / std::tan(h * 0.008726646f));
}

namespace {

S32 round64(float v) { return static_cast<S32>(std::lroundf(v * 64.0f)); }

// Divides by the length unless it is 0 or 1.
void normalise(float *x, float *y, float *z) {
  const float length = std::sqrt(*x * *x + *y * *y + *z * *z);
  if (length == 0.0f || length == 1.0f) return;
  *x /= length;
  *y /= length;
  *z /= length;
}

}  // namespace

void DamCamera_ViewBasis(float x, float y, float z, S32 d[3], S32 r[2], S32 u[3]) {
  normalise(&x, &y, &z);
  d[0] = round64(x);
  d[1] = round64(y);
  d[2] = round64(z);
  float rx = -1.0f, ry = 0.0f;  // looking straight up or down
  if (x != 0.0f || y != 0.0f) {
    const float h = std::sqrt(x * x + y * y);
    rx = y / h;
    ry = -x / h;
  }
  r[0] = round64(rx);
  r[1] = round64(ry);
  u[0] = (d[2] * r[1]) >> 6;
  u[1] = (-(d[2] * r[0])) >> 6;
  u[2] = (d[1] * r[0] - d[0] * r[1]) >> 6;
}

void DamCamera_SetViewDirection(DamCamera *c, float x, float y, float z) {
  InitCosSinTables();
  S32 d[3], r[2], u[3];
  DamCamera_ViewBasis(x, y, z, d, r, u);
  c->dirX = d[0];
  c->dirY = d[1];
  c->dirZ = d[2];
  const S32 sh = sinTable[c->hHalfAngle & 511], ch = cosTable[c->hHalfAngle & 511];
  const S32 sv = sinTable[c->vHalfAngle & 511], cv = cosTable[c->vHalfAngle & 511];
  const S32 planes[4][3] = {
      {(-sh * d[0] - ch * r[0]) >> 8, (-sh * d[1] - ch * r[1]) >> 8, (-sh * d[2]) >> 8},
      {(ch * r[0] - sh * d[0]) >> 8, (ch * r[1] - sh * d[1]) >> 8, (-sh * d[2]) >> 8},
      {(cv * u[0] - sv * d[0]) >> 8, (cv * u[1] - sv * d[1]) >> 8, (cv * u[2] - sv * d[2]) >> 8},
      {(-sv * d[0] - cv * u[0]) >> 8, (-sv * d[1] - cv * u[1]) >> 8, (-sv * d[2] - cv * u[2]) >> 8},
  };
  std::memcpy(c->planes, planes, sizeof planes);
}

void DamCamera_SetLightDir(DamCamera *c, float x, float y, float z) {
  normalise(&x, &y, &z);
  c->lightX = x;
  c->lightY = y;
  c->lightZ = z;
}

namespace {

// Centre relative to the eye and radius r. Sums run in 64 bits so that boxes from extreme file values cannot
// overflow into a false "visible".
S32 centreVisible(const DamCamera *c, S64 cx, S64 cy, S64 cz, S64 r, damFixed maxDistance, bool limit) {
  const S64 t = (r * 91) >> 2;
  for (const auto &n : c->planes) {
    if (n[0] * cx + n[1] * cy + n[2] * cz > t) return 0;
  }
  if (limit && std::llabs(cx) + std::llabs(cy) + std::llabs(cz) - ((r * 91) >> 6) > maxDistance) return 0;
  return 1;
}

S64 radius(S64 a, S64 b) { return a + 128 * (b * b / a); }

S32 fixVisible(const DamCamera *c, const TileFixInfo &f, damFixed maxDistance) {
  const S64 a = (static_cast<S64>(f.east) - f.west) >> 1;
  // North - south is taken unsigned: only a box less than two units high is refused here.
  if (a == 0 || (static_cast<U32>(f.north - f.south) >> 1) == 0) return 0;
  const S64 e = c->verticalExaggeration;
  const S64 b = (e * (static_cast<S64>(f.maxHeight) - f.minHeight)) >> 8;
  const S64 cx = ((static_cast<S64>(f.east) + f.west) >> 1) - c->posX;
  const S64 cy = ((static_cast<S64>(f.north) + f.south) >> 1) - c->posY;
  const S64 cz = ((e * (static_cast<S64>(f.maxHeight) + f.minHeight)) >> 4) - c->posZ;
  return centreVisible(c, cx, cy, cz, radius(a, b), maxDistance, maxDistance >= 1);
}

}  // namespace

S32 DamCamera_TileIsInViewFrustum(DamCamera *c, S32 n, damFixed maxDistance) {
  DatasetMgr *mgr = &gDatasetMgr;
  if (n < 0 || n >= mgr->tileCount) return 0;
  if (!mgr->tileFix[n].ready) DatasetMgr_InitTileInfoFix(mgr, n);
  return fixVisible(c, mgr->tileFix[n], maxDistance);
}

S32 DamCamera_SuperTileIsInViewFrustum(DamCamera *c, S32 n, damFixed maxDistance) {
  DatasetMgr *mgr = &gDatasetMgr;
  if (n < 0 || n >= mgr->superTileCount) return 0;
  if (!mgr->superTileFix[n].ready) DatasetMgr_InitSupertileInfoFix(mgr, n);
  return fixVisible(c, mgr->superTileFix[n], maxDistance);
}

S32 DamCamera_BoxIsInViewFrustum(DamCamera *c, const DF_Point3d *centre, S32 a, S32 flag, S32 b,
                                 damFixed maxDistance) {
  if (flag == 0 || a == 0) return 0;
  return centreVisible(c, static_cast<S64>(centre->x) - c->posX, static_cast<S64>(centre->y) - c->posY,
                       static_cast<S64>(centre->z) - c->posZ, radius(a, b), maxDistance, maxDistance > 0);
}

S32 DamCamera_GetTilesInViewFrustum(DamCamera *c, damFixed maxDistance, S32 *list, S32 capacity) {
  DatasetMgr *mgr = &gDatasetMgr;
  S32 count = 0;
  if (capacity <= 0 || mgr->tileCount <= 0) return 0;
  if (mgr->superTileCount == 0) {
    for (S32 n = 0; n < mgr->tileCount && count < capacity; ++n) {
      if (DamCamera_TileIsInViewFrustum(c, n, maxDistance)) list[count++] = n;
    }
    return count;
  }
  for (S32 s = 0; s < mgr->superTileCount && count < capacity; ++s) {
    if (!DamCamera_SuperTileIsInViewFrustum(c, s, maxDistance)) continue;
    const SuperTileInfo &info = mgr->superTiles[s];
    const S64 first = static_cast<S64>(info.firstTileBase) + info.firstTileOffset;
    for (S64 n = first; n < first + info.tileCount && count < capacity; ++n) {
      if (n < mgr->tileCount && DamCamera_TileIsInViewFrustum(c, static_cast<S32>(n), maxDistance)) {
        list[count++] = static_cast<S32>(n);
      }
    }
  }
  return count;
}
