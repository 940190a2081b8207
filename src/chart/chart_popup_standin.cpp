// Stand-in of the pop-up chart: one fill colour over the window, the call recorded for the tests.
#include "chart/chart_popup_standin.h"

#include <atomic>
#include <mutex>

#include "draw/box.h"
#include "draw/color.h"
#include "settings/database.h"

namespace {
std::mutex s_lock;
bool s_bHaveCall = false;
CHART_POPUP_STANDIN_CALL s_Last;
}  // namespace


void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow) {
  if (pBitmap == nullptr || psWindowSpec == nullptr || pChartCenterPosition == nullptr) return;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const POINT anchor{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[CHART_POPUP_STANDIN_FILL], &anchor,
                    static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
  CHART_POPUP_STANDIN_CALL call;
  call.ptCentre = *pChartCenterPosition;
  call.s32Zoom = -1;
  H_DATABASE_bFetchS32(FCID("INCN"), &call.s32Zoom, nullptr, nullptr);
  for (U32 i = 0; pTwrItemsToShow != nullptr && i < 3151 && pTwrItemsToShow[i] != 0xFFFF; ++i) {
    call.items.push_back(pTwrItemsToShow[i]);
  }
  call.window = w;
  call.layer = psWindowSpec->currentLayer;
  std::lock_guard<std::mutex> guard(s_lock);
  s_Last = call;
  s_bHaveCall = true;
}


BOOLEAN CHART_POPUP_STANDIN_bTakeLast(CHART_POPUP_STANDIN_CALL *pCall) {
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_bHaveCall) return FALSE;
  *pCall = s_Last;
  s_bHaveCall = false;
  return TRUE;
}
