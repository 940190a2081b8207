#include "net/network_menu_standin.h"

#include "kernel/log.h"

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bRegister) {
  log_me("stand-in: network menus not %s (not built)", bRegister ? "registered" : "removed");
}

void T_ETHERNET_vCloseNetworkMenus(void) { log_me("stand-in: no network menus to close (not built)"); }

void T_ETHERNET_vShowQuestionBox(BOOLEAN bShow) {
  log_me("stand-in: question box %s (not drawn, no keys taken)", bShow ? "would show" : "would close");
}

void T_ETHERNET_vNetworkSourceSetup(void) { log_me("stand-in: the network source menu would open (not built)"); }
