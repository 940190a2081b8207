// The radar alias is always written: it puts the unit on the radar scanner's own subnet.
#include "net/ethernet_ifile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/log.h"
#include "platform/datadir.h"

namespace {

#if defined(__arm__) || defined(__aarch64__)
constexpr const char *kFile = "/etc/network/interfaces";
constexpr const char *kDown = "/sbin/ifdown eth0";
constexpr const char *kUp = "/sbin/ifup eth0";
std::string defaultFile() { return kFile; }
#else
constexpr const char *kDown = "";
constexpr const char *kUp = "";
std::string defaultFile() { return std::string(L_UTILS_cpGetScratchPathPtr()) + "/interfaces"; }
#endif

std::string setting(const char *pcName, const std::string &sDefault) {
  const char *pc = std::getenv(pcName);
  return pc != nullptr ? std::string(pc) : sDefault;
}

void runCommand(const std::string &sCommand) {
  if (sCommand.empty()) {
    log_me("ethernet: no interface command configured; the interface is not restarted");
    return;
  }
  const int nStatus = std::system(sCommand.c_str());
  log_me("ethernet: '%s' ended with status %d", sCommand.c_str(), nStatus);
}

}  // namespace

void T_ETHERNET_vHandleSaveNetworkInterfaceConfig(BOOLEAN bDynamic, const char *cpIPAddress, const char *cpNetMask,
                                                  const char *cpNetGateway, const char *cpMacAddress) {
  const std::string sFile = setting("CORVAN_NET_IFFILE", defaultFile());
  FILE *pFile = std::fopen(sFile.c_str(), "w");
  if (pFile == nullptr) {
    log_me("ethernet: cannot write %s; the interface is left as it is", sFile.c_str());
    return;
  }
  std::fputs("# /etc/network/interfaces -- configuration file ofr ifup/ifdown -- written by Corvan application.\n"
             "auto lo\n"
             "iface lo inet loopback\n"
             "\n"
             "auto eth0\n",
             pFile);
  if (bDynamic) {
    std::fputs("iface eth0 inet dhcp\n", pFile);
  } else {
    std::fprintf(pFile, "iface eth0 inet static\n\taddress %s\n\tnetmask %s\n\tgateway %s\n", cpIPAddress, cpNetMask,
                 cpNetGateway);
  }
  std::fprintf(pFile,
               "\thwaddress ether %s\n"
               "auto eth0:radar\n"
               "iface eth0:radar inet static\n"
               "\taddress %s\n\tnetmask %s\n\tnetwork %s\n\tbroadcast %s\n",
               cpMacAddress, "192.168.0.2", "255.255.0.0", "192.168.0.0", "192.168.255.255");
  const bool bWritten = std::ferror(pFile) == 0;
  if (std::fclose(pFile) != 0 || !bWritten) {
    log_me("ethernet: writing %s failed; the interface is left as it is", sFile.c_str());
    return;
  }
  runCommand(setting("CORVAN_NET_IFDOWN", kDown));
  runCommand(setting("CORVAN_NET_IFUP", kUp));
}
