// Stands in for the gateway nav-data task on its nav-data mailbox (43) while it lives: each item the senders post
// is recorded as text ("GW_WP_Add_Waypoint NAME", "GW_ND_NavData_Command 5", "GW_RT_Travel_Route NAME count 0x10005
// hide 0 unshared 1: 0013 0014", ...) and finished, which releases a waiting sender with completion 0. This unit
// takes part in link sharing and the link box counts as found for as long as the recorder lives.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_bulk.h"
#include "kernel/mbox.h"
#include "navdata/records/nav_records.h"

class NavLinkRecorder {
 public:
  explicit NavLinkRecorder(bool bParticipating = true) {
    GATEWAY_NAV_vSetParticipatingForTest(bParticipating ? TRUE : FALSE);
    GATEWAY_NAV_vSetGatewayFoundForTest(TRUE);
    m_thread = std::thread([this] { serve(); });
  }
  ~NavLinkRecorder() {
    m_bRun = false;
    m_thread.join();
    GATEWAY_NAV_vSetParticipatingForTest(FALSE);
    GATEWAY_NAV_vSetGatewayFoundForTest(FALSE);
  }
  NavLinkRecorder(const NavLinkRecorder &) = delete;
  NavLinkRecorder &operator=(const NavLinkRecorder &) = delete;

  // Runs in the recorder's thread as each item arrives, before the item is finished (its sender still waits).
  void setProbe(std::function<void(U32 u32DataId)> fnProbe) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fnProbe = std::move(fnProbe);
  }
  // The items so far, taken; the ones already posted are served first.
  std::vector<std::string> take() {
    settle();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> items;
    items.swap(m_items);
    return items;
  }
  // Waits until mailbox 43 is empty and the item in hand is finished.
  void settle() {
    while (m_nBusy.load() != 0 || L_MBOX_bUpdateQueued(M_GWNAVDATA, [](void *, void *) { return true; }, nullptr)) {
      std::this_thread::yield();
    }
  }

  static std::string text(const GATEWAY_DATA_MESSAGE *pMsg) {
    static const char *const kNames[] = {"GW_ND_NavData_Command", "GW_ND_Storage_Update", "GW_ND_Storage_Request",
                                         "GW_WP_Add_Waypoint", "GW_WP_Edit_Waypoint", "GW_WP_Delete_Waypoint",
                                         "GW_WP_Target_Waypoint", "GW_WP_Grid_Waypoint",
                                         "GW_WP_Add_Waypoint2_Current", "GW_WP_MOB_Waypoint", "GW_RT_Add_Route",
                                         "GW_RT_Modify_Route", "GW_RT_Edit_Route", "GW_RT_Delete_Route",
                                         "GW_RT_Travel_Route", "GW_RT_Delete_Trackplotter_Route",
                                         "GW_ND_NavDataDelete_Command"};
    const U32 id = pMsg->datatype;
    if (id < GW_ND_NavData_Command || id > GW_ND_NavDataDelete_Command) return "item " + std::to_string(id);
    std::string s = kNames[id - GW_ND_NavData_Command];
    char ac[64];
    if (id == GW_ND_NavData_Command) {
      std::snprintf(ac, sizeof ac, " %u", static_cast<unsigned>(*static_cast<const U16 *>(pMsg->gwdata)));
      s += ac;
    } else if (id == GW_ND_NavDataDelete_Command) {
      std::snprintf(ac, sizeof ac, " %u", static_cast<unsigned>(*static_cast<const U32 *>(pMsg->gwdata)));
      s += ac;
    } else if (id >= GW_WP_Add_Waypoint && id <= GW_WP_MOB_Waypoint) {
      const auto *pw = static_cast<const WAYPOINT *>(pMsg->gwdata);
      for (int i = 0; i < (id == GW_WP_Edit_Waypoint ? 2 : 1); ++i) {
        std::snprintf(ac, sizeof ac, " %.12s", pw[i].sName);
        s += ac;
      }
    } else if (id >= GW_RT_Add_Route && id <= GW_RT_Travel_Route) {
      const auto *pr = static_cast<const ROUTE *>(pMsg->gwdata);
      for (int i = 0; i < (id == GW_RT_Modify_Route || id == GW_RT_Edit_Route ? 2 : 1); ++i) {
        std::snprintf(ac, sizeof ac, " %.20s count 0x%x hide %u unshared %u:", pr[i].sName,
                      static_cast<unsigned>(pr[i].nCount), static_cast<unsigned>(pr[i].bHide),
                      static_cast<unsigned>(pr[i].bRtNotShared));
        s += ac;
        for (U32 p = 0; p < (pr[i].nCount & 0xFFFF) && p < NAV_ROUTE_POINTS; ++p) {
          std::snprintf(ac, sizeof ac, " %04x", pr[i].anWaypoint[p]);
          s += ac;
        }
      }
    }
    return s;
  }

 private:
  void serve() {
    while (m_bRun) {
      ++m_nBusy;
      auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GWNAVDATA));
      if (pMsg == nullptr) {
        --m_nBusy;
        std::this_thread::yield();
        continue;
      }
      std::function<void(U32)> fnProbe;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(text(pMsg));
        fnProbe = m_fnProbe;
      }
      if (fnProbe) fnProbe(pMsg->datatype);
      GATEWAY_DATA_vDispose(pMsg);
      --m_nBusy;
    }
    while (auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GWNAVDATA))) GATEWAY_DATA_vDispose(pMsg);
  }

  std::atomic<bool> m_bRun{true};
  std::atomic<int> m_nBusy{0};
  std::mutex m_mutex;
  std::vector<std::string> m_items;
  std::function<void(U32)> m_fnProbe;
  std::thread m_thread;
};
