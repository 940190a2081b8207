// The layer requests a mailbox standing for the view task holds, taken: "+N" registered (" all" over every
// view, " busy" for the busy notice), "-N" removed.
#pragma once
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/nav_notices.h"
#include "view/view.h"

inline std::vector<std::string> layerRequests(MBOX mbox) {
  std::vector<std::string> out;
  while (void *pv = L_MBOX_Receive(mbox)) {
    const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
      const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
      out.push_back("+" + std::to_string(p->layer) + (p->where_used == USED_BY_ALL ? " all" : "") +
                    (p->pDrawFunction == T_NAV_vBusyNoticeDisplay ? " busy" : ""));
    } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
      out.push_back("-" + std::to_string(static_cast<const MSG_UNREGISTER_LAYER *>(pv)->layer));
    }
    H_MEMORY_vDumpMail(pv);
  }
  return out;
}
