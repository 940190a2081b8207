// Serial channels on the desktop: $CORVAN_SERIAL<n> names a terminal to use (a pty of socat or gpsfake);
// otherwise the unit makes a pseudo-terminal per channel, keeps its master and links the slave as
// <devroot>/dev/ttyS0 ... so tools attach to that path.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/log.h"
#include "platform/clock.h"
#include "platform/host/devroot.h"
#include "platform/host/serial_pty.h"

namespace {

constexpr int kPorts = 4;
constexpr U64 kDropReportNs = 60ull * 1000000000ull;
std::mutex s_lock;
int s_anMaster[kPorts] = {-1, -1, -1, -1};
int s_anSlave[kPorts] = {-1, -1, -1, -1};  // kept open so the master never reads a hang-up
std::string s_asLink[kPorts];
std::string s_asSlave[kPorts];  // what the link points at

// Bytes a port could not take, reported at most once a minute.
struct DROPS {
  int nFd = -1;                // the descriptor the port's last open returned
  U64 u64Unreported = 0;
  U64 u64Total = 0;
  U64 u64LastReportNs = 0;
  bool bReported = false;
};
DROPS s_atDrops[kPorts];

U64 nowNs() {
  struct timespec tNow {};
  PLATFORM_CLOCK_vNow(&tNow);
  return static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec);
}

const char *configuredPath(U8 u8Port) {
  char acName[32];
  std::snprintf(acName, sizeof(acName), "CORVAN_SERIAL%u", static_cast<unsigned>(u8Port));
  const char *pcPath = std::getenv(acName);
  return pcPath != nullptr && pcPath[0] != '\0' ? pcPath : nullptr;
}

// At a clean stop: the links go with the unit, unless another run has replaced them meanwhile.
void removeLinks() {
  std::lock_guard<std::mutex> guard(s_lock);
  for (int i = 0; i < kPorts; ++i) {
    if (s_asLink[i].empty()) continue;
    char acTarget[128] = "";
    const ssize_t n = readlink(s_asLink[i].c_str(), acTarget, sizeof(acTarget) - 1);
    if (n > 0 && s_asSlave[i] == std::string(acTarget, static_cast<size_t>(n))) unlink(s_asLink[i].c_str());
    s_asLink[i].clear();
  }
}

// The link to the slave, replacing a stale one in one step: a tool never opens the pseudo-terminal an earlier
// run left behind (which the system may have given to another program since). 0, or the error.
int replaceLink(const std::string &sLink, const char *pcSlave) {
  const std::string sNew = sLink + ".new";
  unlink(sNew.c_str());
  if (symlink(pcSlave, sNew.c_str()) == 0 && rename(sNew.c_str(), sLink.c_str()) == 0) return 0;
  const int nError = errno;
  unlink(sNew.c_str());
  return nError;
}

// The log takes no lock of ours: a line may end the run (its time limit), and the end removes the links.
char s_acPending[kPorts][320];  // s_lock held: a line to log once it is released

void logPending(U8 u8Port) {
  char acLine[sizeof s_acPending[0]];
  {
    std::lock_guard<std::mutex> guard(s_lock);
    std::memcpy(acLine, s_acPending[u8Port], sizeof acLine);
    s_acPending[u8Port][0] = '\0';
  }
  if (acLine[0] != '\0') log_me("%s", acLine);
}

// The channel's own pty; false when none can be made. s_lock held.
bool makePty(U8 u8Port, const char *pcDevice) {
  if (s_anMaster[u8Port] >= 0) return true;
  int nMaster = -1;
  int nSlave = -1;
  char acSlave[128] = "";
  if (openpty(&nMaster, &nSlave, acSlave, nullptr, nullptr) != 0) {
    std::snprintf(s_acPending[u8Port], sizeof s_acPending[u8Port], "serial port %u: openpty failed, %d %s",
                  static_cast<unsigned>(u8Port), errno, strerror(errno));
    return false;
  }
  fcntl(nMaster, F_SETFD, FD_CLOEXEC);
  fcntl(nSlave, F_SETFD, FD_CLOEXEC);
  // Raw from the start, as the driver sets it: a tool that attaches before the port is opened sees no
  // line-end translation or echo.
  struct termios tAttr {};
  if (tcgetattr(nSlave, &tAttr) == 0) {
    cfmakeraw(&tAttr);
    tcsetattr(nSlave, TCSANOW, &tAttr);
  }
  // A UART never holds its sender up: what the other end does not take is dropped (HOST_SERIAL_nWrite).
  fcntl(nMaster, F_SETFL, fcntl(nMaster, F_GETFL) | O_NONBLOCK);
  s_anMaster[u8Port] = nMaster;
  s_anSlave[u8Port] = nSlave;
  static bool s_bHooked = false;
  if (!s_bHooked) {
    LOG_vAddExitHook(removeLinks);
    s_bHooked = true;
  }
  const char *pcBase = std::strrchr(pcDevice, '/');
  s_asLink[u8Port] = HOST_DEVROOT_sDir("dev") + "/" + (pcBase != nullptr ? pcBase + 1 : pcDevice);
  s_asSlave[u8Port] = acSlave;
  const int nLinkError = replaceLink(s_asLink[u8Port], acSlave);
  if (nLinkError != 0) s_asLink[u8Port].clear();
  std::snprintf(s_acPending[u8Port], sizeof s_acPending[u8Port], "serial port %u (%s) is the pseudo-terminal %s%s%s%s",
                static_cast<unsigned>(u8Port), pcDevice, acSlave, s_asLink[u8Port].empty() ? ", not linked: " : "",
                s_asLink[u8Port].empty() ? strerror(nLinkError) : ", linked as ", s_asLink[u8Port].c_str());
  return true;
}

int openPort(U8 u8Port, const char *pcDevice, bool bReadOnly) {
  if (const char *pcPath = configuredPath(u8Port)) {
    return open(pcPath, (bReadOnly ? O_RDONLY : O_RDWR) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
  if (!makePty(u8Port, pcDevice)) return -1;
  // A copy, so closing the port keeps the pair (and the tools attached to it).
  return fcntl(s_anMaster[u8Port], F_DUPFD_CLOEXEC, 0);
}

// s_lock held: counts the drop; a report due goes into s_acPending and its port is returned, else -1.
int countDrop(int nFd, size_t szDropped) {
  for (int i = 0; i < kPorts; ++i) {
    DROPS &drops = s_atDrops[i];
    if (drops.nFd != nFd) continue;
    drops.u64Unreported += szDropped;
    drops.u64Total += szDropped;
    const U64 u64Now = nowNs();
    if (drops.bReported && u64Now - drops.u64LastReportNs < kDropReportNs) return -1;
    std::snprintf(s_acPending[i], sizeof s_acPending[i],
                  "serial port %d: %llu bytes dropped, the other end does not read (%llu in all)", i,
                  static_cast<unsigned long long>(drops.u64Unreported),
                  static_cast<unsigned long long>(drops.u64Total));
    drops.u64Unreported = 0;
    drops.u64LastReportNs = u64Now;
    drops.bReported = true;
    return i;
  }
  return -1;
}

}  // namespace

int HOST_SERIAL_nOpen(U8 u8Port, const char *pcDevice, bool bReadOnly) {
  if (u8Port >= kPorts) {
    errno = ENODEV;
    return -1;
  }
  int nFd;
  {
    std::lock_guard<std::mutex> guard(s_lock);
    nFd = openPort(u8Port, pcDevice, bReadOnly);
    if (nFd >= 0) s_atDrops[u8Port].nFd = nFd;
  }
  logPending(u8Port);
  return nFd;
}

void HOST_SERIAL_vPrepare(U8 u8Port, const char *pcDevice) {
  if (u8Port >= kPorts || configuredPath(u8Port) != nullptr) return;
  {
    std::lock_guard<std::mutex> guard(s_lock);
    makePty(u8Port, pcDevice);
  }
  logPending(u8Port);
}

ssize_t HOST_SERIAL_nWrite(int nFd, const void *pvData, size_t size) {
  const ssize_t nWritten = write(nFd, pvData, size);
  if (nWritten == static_cast<ssize_t>(size) || (nWritten < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    return nWritten;
  }
  int nPort = -1;
  {
    std::lock_guard<std::mutex> guard(s_lock);
    nPort = countDrop(nFd, size - static_cast<size_t>(nWritten > 0 ? nWritten : 0));
  }
  if (nPort >= 0) logPending(static_cast<U8>(nPort));
  return static_cast<ssize_t>(size);
}

const char *HOST_SERIAL_pcLink(U8 u8Port) {
  std::lock_guard<std::mutex> guard(s_lock);
  return u8Port < kPorts ? s_asLink[u8Port].c_str() : "";
}
