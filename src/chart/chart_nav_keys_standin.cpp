// Stand-in of the chart display's information-page keys: calls go to the store's stand-in journal; the pages
// are never open.
#include "chart/chart_nav_keys_standin.h"

#include <atomic>

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::atomic<BOOLEAN> s_bInfoTakesKeys{FALSE};
}  // namespace

BOOLEAN T_NAV_INFO_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_bHandleKeys %x", pMsg->key);
  return s_bInfoTakesKeys;
}

void CHART_NAV_KEYS_STANDIN_vSetInfoTakesKeys(BOOLEAN bTakes) { s_bInfoTakesKeys = bTakes; }
