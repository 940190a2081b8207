// A global service directory of a test's own: the sonar services of one server, as its peers would find them.
#pragma once
#include <cstdio>

#include "kernel/memory.h"
#include "net/service_directory.h"

// The four sonar services of the server (first octet in the lowest byte) on port 50688, announcing the
// transducer; no directory at all for transducer 0.
inline void TEST_vSetSonarServices(U32 u32Server, U32 u32Transducer) {
  if (u32Transducer == 0) {
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
    return;
  }
  ServiceDirectoryType pDirectory = U_SERVICE_DIRECTORY_pNew();
  for (const char *pcService : {"sonar2DStream", "sonarZPStream", "sonarZFStream", "sonar360Stream"}) {
    char ac[320];
    std::snprintf(ac, sizeof ac,
                  "(service=%s),(instance=base),(address=%u.%u.%u.%u),(port=50688),(unitname=S),(unitmodel=11),"
                  "(transducer=%u),(transducer-beams=3),(macaddress=00:0c:2d:00:00:09),(supported-beams=15),"
                  "(multicastaddress=239.0.0.9)",
                  pcService, u32Server & 0xFF, u32Server >> 8 & 0xFF, u32Server >> 16 & 0xFF, u32Server >> 24,
                  u32Transducer);
    U_SERVICE_DIRECTORY_bAddElement(pDirectory, U_UTILS_strdup(ac));
  }
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(pDirectory);
}
