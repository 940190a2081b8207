// Stand-in until the 3-D chart is built: the graphics plane straight from the frame-buffer surface.
#include "chart/chart3d_standin.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/fb.h"

void T_CHART_3D_vDumpActiveDisplayBuffer(U32 *pu32Buffer)
{
    const COLOR *pcolPlane = FB_pGetSurfaceOps()->pcolMapGraphicsPlane();
    if (pcolPlane != nullptr) {
        std::memcpy(pu32Buffer, pcolPlane, LCD_SCREEN_BYTES);
    }
}

// Without a 3-D chart nothing renders into the plane: there is nothing to stop.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN) {}

BOOLEAN T_CHART_3D_bIn3DView(POINT, U32 u32Mask, const NAV_VIEW_INFO *) { return u32Mask == 0 ? TRUE : FALSE; }

BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *, POINT *, const GP_ROTCONTEXT *, const NAV_VIEW_INFO *) { return FALSE; }

namespace {
std::mutex s_TilesLock;
std::vector<BOX_BOUNDS> s_vTiles;
}  // namespace

void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS *pBounds, S32 nMax, S32 *pnCount) {
  std::lock_guard<std::mutex> lock(s_TilesLock);
  S32 n = 0;
  for (const BOX_BOUNDS &b : s_vTiles) {
    if (n >= nMax) break;
    pBounds[n++] = b;
  }
  *pnCount = n;
}

void CHART3D_STANDIN_vSetTiles(const BOX_BOUNDS *pBounds, S32 nCount) {
  std::lock_guard<std::mutex> lock(s_TilesLock);
  s_vTiles.assign(pBounds, pBounds + std::max<S32>(nCount, 0));
}
