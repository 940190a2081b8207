// The menus as the menu task would hold them after the registrations and removals posted to its mailbox: entries
// by place ("Vantrel" sub-menu, "Nav" tab, view 28/1 for a quick menu) in the order they came.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "ui/menu/menu.h"

class MenuModel {
 public:
  explicit MenuModel(MBOX mbox) : m_mbox(mbox) {}
  // Takes the posted messages in.
  void take() {
    while (void *pv = L_MBOX_Receive(m_mbox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        if (p->pTabName == nullptr && p->pSubMenuName == nullptr) ++m_nViewAdds;
        auto &entries = m_places[place(p->pTabName, p->pSubMenuName, p->view, p->splitType)];
        const std::string sName = text(p->descriptor.pMenuName);
        erase(entries, sName);
        entries.push_back(sName);
        m_descriptors[sName] = p->descriptor;
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        if (p->pTabName == nullptr && p->pSubMenuName == nullptr) ++m_nViewRemovals;
        erase(m_places[place(p->pTabName, p->pSubMenuName, p->view, p->splitType)], text(p->pMenuName));
      }
      H_MEMORY_vDumpMail(pv);
    }
  }
  std::vector<std::string> at(const std::string &sPlace) {
    take();
    return m_places[sPlace];
  }
  static std::string view(int nView, int nSplit) { return std::to_string(nView) + "/" + std::to_string(nSplit); }
  const MENU_DESCRIPTOR &descriptor(const std::string &sName) { return m_descriptors[sName]; }
  // Quick-menu registrations and removals posted so far (one per view each).
  std::pair<size_t, size_t> viewMessages() {
    take();
    return {m_nViewAdds, m_nViewRemovals};
  }

 private:
  static std::string text(MENU_TITLE p) { return p == nullptr ? "" : (*p)[0]; }
  static std::string place(MENU_TITLE pTab, MENU_TITLE pSub, LAYER_ID v, SPLIT_WINDOW_TYPE split) {
    if (pSub != nullptr) return text(pSub);
    if (pTab != nullptr) return text(pTab);
    return view(v, split);
  }
  static void erase(std::vector<std::string> &entries, const std::string &sName) {
    std::erase(entries, sName);
  }
  MBOX m_mbox;
  std::map<std::string, std::vector<std::string>> m_places;
  std::map<std::string, MENU_DESCRIPTOR> m_descriptors;
  size_t m_nViewAdds = 0, m_nViewRemovals = 0;
};
