// Stand-in of the chart display's services for the navigation task: the views draw nothing, the re-renders
// are counted, the card answers come from the tests (none by default).
#include "chart/chart_view_standin.h"

#include <atomic>

namespace {
std::atomic<U32> s_u32ReRenders{0};
std::atomic<U32> s_au32Mappelin[2] = {0, 0};
std::atomic<BOOLEAN> s_abBase[2] = {FALSE, FALSE};
}  // namespace

void T_CHART_vDrawChartView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_CHART_3D_vDrawSummit(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_CHART_vReRenderAll(void) { ++s_u32ReRenders; }
void T_NAV_INFO_vReset(U32) {}
U32 T_CHART_vGetMappelinMask(U32 u32Slot) { return u32Slot < 2 ? s_au32Mappelin[u32Slot].load() : 0; }

U32 CHART_VIEW_STANDIN_u32TakeReRenders(void) { return s_u32ReRenders.exchange(0); }
void CHART_VIEW_STANDIN_vSetMappelin(U32 u32Slot0, U32 u32Slot1) {
  s_au32Mappelin[0] = u32Slot0;
  s_au32Mappelin[1] = u32Slot1;
}
BOOLEAN T_CHART_bSlotHasLakeBaseMap(U32 u32Slot) { return u32Slot < 2 ? s_abBase[u32Slot].load() : FALSE; }
void CHART_VIEW_STANDIN_vSetLakeBaseMaps(BOOLEAN bSlot0, BOOLEAN bSlot1) {
  s_abBase[0] = bSlot0;
  s_abBase[1] = bSlot1;
}
