#include "platform/mvn_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kernel/log.h"
#include "platform/host/devroot.h"

namespace {

U32 storeBlocks() {
  U64 u64Mb = 64;
  if (const char *pc = std::getenv("CORVAN_MOVINAND_MB")) {
    char *pcEnd = nullptr;
    const unsigned long long ull = std::strtoull(pc, &pcEnd, 10);
    if (pcEnd != pc && *pcEnd == '\0' && ull > 0 && ull <= 4096) {
      u64Mb = ull;
    } else {
      log_me("DD_MVN: CORVAN_MOVINAND_MB \"%s\" refused (1-4096), 64 used", pc);
    }
  }
  return static_cast<U32>(u64Mb * 2048);
}

// Built on every call: tests point CORVAN_DEVROOT at their own folder.
std::string storePath() { return HOST_DEVROOT_sDir("dev") + "/movinand"; }

// The block file, made at its configured size when missing.
int openStore(std::string &sPath) {
  sPath = storePath();
  const int nFd = open(sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (nFd < 0) {
    log_me("DD_MVN: cannot open %s", sPath.c_str());
    return -1;
  }
  const off_t size = static_cast<off_t>(storeBlocks()) * MVN_BLOCK_BYTES;
  if (lseek(nFd, 0, SEEK_END) < size && ftruncate(nFd, size) != 0) {
    log_me("DD_MVN: cannot size %s", sPath.c_str());
    close(nFd);
    return -1;
  }
  return nFd;
}

BOOLEAN transfer(U32 u32Block, U32 u32Count, void *pvData, bool bWrite) {
  if (static_cast<U64>(u32Block) + u32Count > storeBlocks())
    return FALSE;
  std::string sPath;
  const int nFd = openStore(sPath);
  if (nFd < 0)
    return FALSE;
  const size_t szBytes = static_cast<size_t>(u32Count) * MVN_BLOCK_BYTES;
  const off_t at = static_cast<off_t>(u32Block) * MVN_BLOCK_BYTES;
  size_t szDone = 0;
  while (szDone < szBytes) {
    const ssize_t n =
        bWrite ? pwrite(nFd, static_cast<const char *>(pvData) + szDone,
                        szBytes - szDone, at + szDone)
               : pread(nFd, static_cast<char *>(pvData) + szDone,
                       szBytes - szDone, at + szDone);
    if (n <= 0)
      break;
    szDone += static_cast<size_t>(n);
  }
  const bool bSynced = !bWrite || fdatasync(nFd) == 0;
  close(nFd);
  return szDone == szBytes && bSynced ? TRUE : FALSE;
}

} // namespace

BOOLEAN DD_MVN_bReadBlocks(U32 u32Block, U32 u32Count, void *pvData) {
  return transfer(u32Block, u32Count, pvData, false);
}

BOOLEAN DD_MVN_bWriteBlocks(U32 u32Block, U32 u32Count, const void *pvData) {
  return transfer(u32Block, u32Count, const_cast<void *>(pvData), true);
}

U32 DD_MVN_u32Blocks(void) { return storeBlocks(); }

const char *DD_MVN_pcPath(void) {
  static thread_local std::string s_sPath;
  s_sPath = storePath();
  return s_sPath.c_str();
}
