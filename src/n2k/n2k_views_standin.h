// Stand-in views until the NMEA 2000 data, gauge and engine views are written: they hold their slots, count
// their refresh requests and draw nothing.
#pragma once
#include "n2k/view_framework.h"

template <U32 LAYER, U32 SLOTS>
class CStandinN2KView : public virtual CView {
 public:
  CStandinN2KView() : CView(LAYER) { m_u32DataWndCnt = SLOTS; }
  void UpdateDataSource() override { ++m_u32Updates; }
  U32 m_u32Updates = 0;
};

using CMarunNMEA2KDataView = CStandinN2KView<N2K_DATA_VIEW_LAYER, 9>;
using CMarunNMEA2KGaugeView = CStandinN2KView<N2K_GAUGE_VIEW_LAYER, 10>;
using CMarunNMEA2KEngineView = CStandinN2KView<N2K_ENGINE_VIEW_LAYER, 6>;
using CMarunNMEA2KOneEngineView = CStandinN2KView<N2K_ONE_ENGINE_VIEW_LAYER, 6>;
