#include "net/network_menu_standin.h"

#include "kernel/log.h"

void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bRegister) {
  log_me("stand-in: network menus not %s (not built)", bRegister ? "registered" : "removed");
}

void T_ETHERNET_vCloseNetworkMenus(void) { log_me("stand-in: no network menus to close (not built)"); }
