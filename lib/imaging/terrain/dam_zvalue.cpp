// Height queries: the finest stored triangle under a point, whatever the camera, and the height, water depth and
// normal interpolated on it.
#include <cmath>

#include "imaging/terrain/dam_tree.h"

namespace {

typedef __int128 I128;

struct Query {
  S32 point[3];  // grid units x 8; the height is filled on the way
  damFixed *height, *waterDepth;
  float *normal;
  S32 *face;
};

void faceOf(const DamNode *n, bool bSide, DamFace *f) {
  // (M, A, B) on B's side, else (M, C, A).
  const S32 xs[3] = {n->splitX, bSide ? n->apexX : n->rightX, bSide ? n->leftX : n->apexX};
  const S32 ys[3] = {n->splitY, bSide ? n->apexY : n->rightY, bSide ? n->leftY : n->apexY};
  const damFixed zs[3] = {n->splitZ, bSide ? n->apexZ : n->rightZ, bSide ? n->leftZ : n->apexZ};
  const damFixed ws[3] = {n->splitWater, bSide ? n->apexWater : n->rightWater, bSide ? n->leftWater : n->apexWater};
  const U16 ns[3] = {n->splitNormal, bSide ? n->apexNormal : n->rightNormal, bSide ? n->leftNormal : n->apexNormal};
  for (int i = 0; i < 3; ++i) {
    f->x[i] = xs[i];
    f->y[i] = ys[i];
    f->z[i] = zs[i];
    f->water[i] = ws[i];
    f->normal[i] = ns[i];
  }
}

S32 descend(DamNode *n, Query &q) {
  const I128 px = q.point[0], py = q.point[1];
  const I128 s = (px - 8 * static_cast<I128>(n->apexX)) * 8 *
                     (static_cast<I128>(n->leftY) + n->rightY - 2 * static_cast<I128>(n->apexY)) -
                 (py - 8 * static_cast<I128>(n->apexY)) * 8 *
                     (static_cast<I128>(n->leftX) + n->rightX - 2 * static_cast<I128>(n->apexX));
  const bool bSide = s > 7;
  const S32 side = bSide != ((n->level & 1) != 0) ? 0 : 1;
  const U8 *record = nullptr, *end = nullptr;
  if (!DamNode_ChildRecord(n, side, true, false, &record, &end)) return 0;
  DamTree *tree = n->tree;
  if (record && tree->depth + 1 < DAM_NODE_STACK) {
    DamNode *child = &tree->nodes[tree->depth + 1];
    if (DamNode_InitBlockNode(child, n, side, record, end)) {
      ++tree->depth;
      const S32 r = descend(child, q);
      --tree->depth;
      if (r) return r;
    }
  }
  DamFace f;
  faceOf(n, bSide, &f);
  const damFixed z = DamNode_GetFaceValue(&f, q.point, q.waterDepth);
  q.point[2] = z;
  if (q.normal) DamNode_GetFaceNormal(&f, q.point, q.normal);
  if (q.face) {
    for (int i = 0; i < 3; ++i) {
      q.face[3 * i] = static_cast<S32>(static_cast<U32>(f.x[i]) * 8u);
      q.face[3 * i + 1] = static_cast<S32>(static_cast<U32>(f.y[i]) * 8u);
      q.face[3 * i + 2] = f.z[i];
    }
  }
  if (q.height) *q.height = z;
  return 1;
}

// Barycentric weights (times the doubled area v) of p in the plan of (a, b); false when the plan is degenerate.
bool weights(const double a[3], const double b[3], double pa, double pb, double w[3]) {
  const double v = (b[2] - b[0]) * (a[1] - a[0]) - (a[2] - a[0]) * (b[1] - b[0]);
  if (v == 0) return false;
  w[1] = (pa - a[0]) * (b[2] - b[0]) - (pb - b[0]) * (a[2] - a[0]);
  w[2] = (pb - b[0]) * (a[1] - a[0]) - (pa - a[0]) * (b[1] - b[0]);
  w[0] = v - w[1] - w[2];
  return true;
}

}  // namespace

S32 DamNode_Contains(const DamNode *n, const S32 point[2]) {
  const S64 xs[3] = {n->apexX, n->leftX, n->rightX}, ys[3] = {n->apexY, n->leftY, n->rightY};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const I128 cross = (static_cast<I128>(point[0]) - 8 * xs[i]) * (ys[j] - ys[i]) -
                       static_cast<I128>(xs[j] - xs[i]) * (static_cast<I128>(point[1]) - 8 * ys[i]);
    if (cross > 0) return 0;
  }
  return 1;
}

damFixed DamNode_GetFaceValue(const DamFace *f, const S32 point[2], damFixed *waterDepth) {
  const float x0 = static_cast<float>(f->x[0]), y0 = static_cast<float>(f->y[0]);
  const float x1 = static_cast<float>(f->x[1]), y1 = static_cast<float>(f->y[1]);
  const float x2 = static_cast<float>(f->x[2]), y2 = static_cast<float>(f->y[2]);
  const float px = static_cast<float>(point[0]) / 8.0f, py = static_cast<float>(point[1]) / 8.0f;
  const float v = (y2 - y0) * (x1 - x0) - (x2 - x0) * (y1 - y0);
  auto plane = [&](const damFixed *values) {
    const float z0 = DamFixed_ToFloat(values[0]), z1 = DamFixed_ToFloat(values[1]), z2 = DamFixed_ToFloat(values[2]);
    const float o = (y1 - y0) * (z2 - z0) - (y2 - y0) * (z1 - z0);
    const float q = (x2 - x0) * (z1 - z0) - (x1 - x0) * (z2 - z0);
    return DamFixed_FromFloat(z0 - (o * (px - x0) + q * (py - y0)) / v);
  };
  const damFixed z = v == 0 ? 0 : plane(f->z);
  if (waterDepth) {
    const damFixed *w = f->water;
    S64 depth = 0;
    if (w[0] == w[1] && w[1] == w[2]) {
      depth = z < w[0] ? static_cast<S64>(w[0]) - z : 0;
    } else if (v != 0) {
      const S64 level = plane(w);
      depth = level > z ? level - z : 0;
    }
    *waterDepth = depth > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<damFixed>(depth);
  }
  return z;
}

void DamNode_GetFaceNormal(const DamFace *f, const S32 point[3], float *normal) {
  const double xs[3] = {static_cast<double>(f->x[0]), static_cast<double>(f->x[1]), static_cast<double>(f->x[2])};
  const double ys[3] = {static_cast<double>(f->y[0]), static_cast<double>(f->y[1]), static_cast<double>(f->y[2])};
  const double zs[3] = {f->z[0] / 8.0, f->z[1] / 8.0, f->z[2] / 8.0};
  const double px = point[0] / 8.0, py = point[1] / 8.0, pz = point[2] / 8.0;
  double w[3];
  if (!weights(xs, ys, px, py, w) && !weights(ys, zs, py, pz, w) && !weights(xs, zs, px, pz, w)) return;
  double n[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const float *e = DamTile_sNormTable[f->normal[i]];
    for (int c = 0; c < 3; ++c) n[c] += w[i] * e[c];
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int c = 0; c < 3; ++c) normal[c] = static_cast<float>(length == 0 || length == 1 ? n[c] : n[c] / length);
}

S32 DamTree_GetMeshValue(DamTree *tree, S32 x, S32 y, damFixed *height, damFixed *waterDepth, float *normal,
                         S32 *face) {
  DamNode *root = DamTree_StartWalk(tree, true, true);
  if (!root) return 0;
  const S32 point[2] = {x, y};
  if (!DamNode_Contains(root, point)) return 0;
  Query q = {{x, y, 0}, height, waterDepth, normal, face};
  descend(root, q);
  return 1;
}
