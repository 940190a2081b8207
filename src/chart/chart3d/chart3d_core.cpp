// The 3-D chart task's dataset choice, colour map and view stack.
#include "chart/chart3d/chart3d_core.h"

#include <cstring>

#include "chart/gl3d/ts_display.h"
#include "chart/chart3d/chart3d_display.h"
#include "kernel/error.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/task.h"
#include "settings/database.h"

const ELEVATION_MAP s_ElevationMap[CHART_3D_ELEVATION_ENTRIES] = {
    {{17, 82, 97}, 0},     {{46, 115, 135}, 42},  {{76, 169, 196}, 84}, {{78, 203, 236}, 127},
    {{255, 244, 89}, 129}, {{255, 244, 89}, 255}, {{255, 255, 255}, 255},
};

namespace {

constexpr S32 kStackEntries = 4;
constexpr S32 kMatrixProjection = TS_PROJECTION, kMatrixModelView = TS_MODELVIEW;

NAV_VIEW_INFO s_NVI;
NAV_VIEW_INFO *s_NVIStack[kStackEntries] = {&s_NVI, nullptr, nullptr, nullptr};
S32 s_nNVIStackPtr = 0;

int channel(int c0, int c1, int h, int i0, int n) { return c0 + ((n >> 1) + (h - i0) * (c1 - c0)) / n; }

// The stack and the renderer's matrices belong to the 3-D chart task; other tasks work on copies.
void checkOwner(void) {
  if (L_TASK_GetID(0) != CHART3DTASK) {
    ERROR_error(__FILE__, __LINE__, "3D view stack used outside the Chart 3D Task");
    U_RESET_vReset();
  }
}

bool strictlyInside(const BOX_BOUNDS &b, POINT pt) {
  return b.s32West < pt.x && pt.x < b.s32East && b.s32South < pt.y && pt.y < b.s32North;
}

}  // namespace

void T_CHART_3D_vCreateColorMap(COLOR *colorMap, const ELEVATION_MAP *elevationMap) {
  int i = 0;
  for (int h = 0; h < 256; ++h) {
    while (i + 1 < CHART_3D_ELEVATION_ENTRIES - 1 && h >= elevationMap[i + 1].u8Index) ++i;
    const ELEVATION_MAP &a = elevationMap[i], &b = elevationMap[i + 1];
    const int n = b.u8Index - a.u8Index;
    int r = a.u8tColor.r, g = a.u8tColor.g, bl = a.u8tColor.b;
    if (n != 0) {
      r = channel(a.u8tColor.r, b.u8tColor.r, h, a.u8Index, n);
      g = channel(a.u8tColor.g, b.u8tColor.g, h, a.u8Index, n);
      bl = channel(a.u8tColor.b, b.u8tColor.b, h, a.u8Index, n);
    }
    colorMap[h * 256] = 0;
    for (int s = 1; s < 256; ++s) {
      colorMap[h * 256 + s] = static_cast<COLOR>(((r * s + 255) & 0xF800) | (((g * s + 255) >> 10) << 5) |
                                                 ((bl * s + 255) >> 11));
    }
  }
}

S32 T_CHART_3D_nChooseDataset(const CHART_3D_DIR_ENTRY *pDirectory, U32 u32Entries, S32 nCurrent,
                              POINT ptCenterMM) {
  if (nCurrent >= 0 && static_cast<U32>(nCurrent) < u32Entries &&
      strictlyInside(pDirectory[nCurrent].sChartBounds, ptCenterMM)) {
    return nCurrent;
  }
  for (U32 n = 0; n < u32Entries; ++n) {
    if (strictlyInside(pDirectory[n].sChartBounds, ptCenterMM)) return static_cast<S32>(n);
  }
  return -1;
}

void T_CHART_3D_vResetViewStack(void) {
  while (s_nNVIStackPtr > 0) H_MEMORY_vFree(s_NVIStack[s_nNVIStackPtr--]);
  s_NVI = NAV_VIEW_INFO{};
  s_NVI.bSummitRender = TRUE;
  s_NVIStack[0] = &s_NVI;
}

NAV_VIEW_INFO *T_CHART_3D_pTopView(void) { return s_NVIStack[s_nNVIStackPtr]; }

void T_CHART_3D_vCheckViewOwner(void) { checkOwner(); }

NAV_VIEW_INFO *T_CHART_3D_pPush3DView(void) {
  checkOwner();
  if (s_nNVIStackPtr > 2) {
    ERROR_error(__FILE__, __LINE__, "3D View Stack Overflow");
    U_RESET_vReset();
  }
  tsDisplay *pDisplay = T_CHART_3D_pDisplay();
  tsDisplay_MatrixMode(pDisplay, kMatrixProjection);
  tsDisplay_PushMatrix(pDisplay);
  tsDisplay_MatrixMode(pDisplay, kMatrixModelView);
  tsDisplay_PushMatrix(pDisplay);
  auto *pCopy = static_cast<NAV_VIEW_INFO *>(H_MEMORY_pvMalloc(sizeof(NAV_VIEW_INFO)));
  std::memcpy(pCopy, s_NVIStack[s_nNVIStackPtr], sizeof(NAV_VIEW_INFO));
  s_NVIStack[++s_nNVIStackPtr] = pCopy;
  return pCopy;
}

NAV_VIEW_INFO *T_CHART_3D_pPop3DView(void) {
  checkOwner();
  if (s_nNVIStackPtr < 1) {
    ERROR_error(__FILE__, __LINE__, "3D View Stack Underflow");
    U_RESET_vReset();
  }
  tsDisplay *pDisplay = T_CHART_3D_pDisplay();
  tsDisplay_MatrixMode(pDisplay, kMatrixProjection);
  tsDisplay_PopMatrix(pDisplay);
  tsDisplay_MatrixMode(pDisplay, kMatrixModelView);
  tsDisplay_PopMatrix(pDisplay);
  tsDisplay_CombineMatrices(pDisplay);
  H_MEMORY_vFree(s_NVIStack[s_nNVIStackPtr]);
  s_NVIStack[s_nNVIStackPtr--] = nullptr;
  return s_NVIStack[s_nNVIStackPtr];
}

BOOLEAN T_CHART_3D_bReadViewScale(NAV_VIEW_INFO *pNVI) {
  S32 nScale = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("SNBS"), &nScale, &bValid, nullptr) || nScale < 16 || nScale > 21) return FALSE;
  pNVI->nChartScale = nScale;
  U32 u32Exaggeration = 1;
  bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SPVT"), &u32Exaggeration, &bValid, nullptr) || !bValid) u32Exaggeration = 1;
  pNVI->u32VerticalExaggeration = u32Exaggeration;
  return TRUE;
}
