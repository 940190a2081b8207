#include "n2k/readout_slots.h"

#include "n2k/view_framework.h"

namespace {

constexpr FOURCHARID slotKey(U32 n) {
  return FCID("SR00") | static_cast<U32>('0' + n / 10) << 16 | static_cast<U32>('0' + n % 10) << 24;
}
// Slot k of a table whose first group key is 'SR<first>'.
template <U32 FIRST, U32 N>
struct Table {
  READOUTFCID a[N];
  constexpr Table() : a() {
    for (U32 k = 0; k < N; ++k) a[k] = {slotKey(FIRST + 2 * k), slotKey(FIRST + 2 * k + 1)};
  }
};

constexpr Table<1, 10> CGAGUVIEWEFICD;
constexpr Table<21, 8> CENGINEVIEWEFICD;
constexpr Table<37, 7> CONEENGINEVIEWEFICD;
constexpr Table<51, 9> CDATAVIEWFICD;

}  // namespace

const READOUTFCID *N2K_pGetReadoutFcid(U32 u32View) {
  switch (u32View) {
    case N2K_DATA_VIEW_LAYER: return CDATAVIEWFICD.a;
    case N2K_GAUGE_VIEW_LAYER: return CGAGUVIEWEFICD.a;
    case N2K_ENGINE_VIEW_LAYER: return CENGINEVIEWEFICD.a;
    case N2K_ONE_ENGINE_VIEW_LAYER: return CONEENGINEVIEWEFICD.a;
    default: return nullptr;
  }
}

U32 N2K_u32ReadoutSlotCount(U32 u32View) {
  switch (u32View) {
    case N2K_DATA_VIEW_LAYER: return s_u32DataViewSlotNum;
    case N2K_GAUGE_VIEW_LAYER: return s_u32GaugeViewSlotNum;
    case N2K_ENGINE_VIEW_LAYER: return s_u32EngineViewSlotNum;
    case N2K_ONE_ENGINE_VIEW_LAYER: return s_u32OneEngineViewSlotNum;
    default: return 0;
  }
}
