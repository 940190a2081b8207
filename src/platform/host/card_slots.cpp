#include "platform/host/card_slots.h"

#include <errno.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/host/devroot.h"

namespace {

std::mutex s_lock;
U32 s_u32Busy = 0;
U64 s_au64Size[2] = {0, 0};
std::string s_sRecord;

const std::string &hostDir() {
  static const std::string s_sDir = HOST_DEVROOT_sDir("sys/class/mmc_host");
  return s_sDir;
}
const std::string &deviceDir() {
  static const std::string s_sDir = HOST_DEVROOT_sDir("dev");
  return s_sDir;
}
const std::string &mountDir() {
  static const std::string s_sDir = [] {
    std::string sDir = HOST_DEVROOT_sDir("mnt");
    HOST_DEVROOT_sDir("mnt/mmc0");
    HOST_DEVROOT_sDir("mnt/mmc1");
    return sDir;
  }();
  return s_sDir;
}

std::string cardName(U32 u32Slot) { return "mmc" + std::to_string(u32Slot + 1) + ":0001"; }
std::string blockName(U32 u32Slot) { return "mmcblk" + std::to_string(u32Slot + 1); }

void writeText(const std::string &sPath, const char *pcText) {
  std::ofstream out(sPath);
  out << pcText << "\n";
}

// The slot behind a mount point ".../mmc<S>"; -1 for any other path.
int slotOfMountPoint(const char *pcTarget) {
  const char *pcBase = std::strrchr(pcTarget, '/');
  pcBase = pcBase != nullptr ? pcBase + 1 : pcTarget;
  if (std::strcmp(pcBase, "mmc0") == 0) return 0;
  if (std::strcmp(pcBase, "mmc1") == 0) return 1;
  return -1;
}

// The bytes of all files below the directory.
U64 u64Used(const std::string &sDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  U64 u64Sum = 0;
  for (fs::recursive_directory_iterator it(sDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ecSize;
    if (it->is_regular_file(ecSize)) {
      const auto size = it->file_size(ecSize);
      if (!ecSize) u64Sum += size;
    }
  }
  return u64Sum;
}

// A stream on a slot with a size: every write checks the room left on the whole card first.
struct LimitedFile {
  FILE *pFile;
  std::string sSlot;
  U64 u64Size;
};

ssize_t limitedRead(void *pvCookie, char *pcBuffer, size_t size) {
  auto *p = static_cast<LimitedFile *>(pvCookie);
  const size_t nRead = std::fread(pcBuffer, 1, size, p->pFile);
  return std::ferror(p->pFile) ? -1 : static_cast<ssize_t>(nRead);
}

ssize_t limitedWrite(void *pvCookie, const char *pcBuffer, size_t size) {
  auto *p = static_cast<LimitedFile *>(pvCookie);
  std::fflush(p->pFile);
  const U64 u64Taken = u64Used(p->sSlot);
  const U64 u64Room = u64Taken < p->u64Size ? p->u64Size - u64Taken : 0;
  const size_t nAllowed = size < u64Room ? size : static_cast<size_t>(u64Room);
  if (nAllowed == 0) {
    errno = ENOSPC;
    return 0;
  }
  const size_t nWritten = std::fwrite(pcBuffer, 1, nAllowed, p->pFile);
  std::fflush(p->pFile);
  if (nWritten < size) errno = ENOSPC;  // what a full card answers to the short write
  return static_cast<ssize_t>(nWritten);
}

int limitedClose(void *pvCookie) {
  auto *p = static_cast<LimitedFile *>(pvCookie);
  const int n = std::fclose(p->pFile);
  delete p;
  return n;
}

// The slot whose directory holds the path's folder, with that directory's real path; -1 for none.
int slotOfPath(const char *pcPath, std::string *psSlot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::path(pcPath).parent_path(), ec);
  if (ec) return -1;
  for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) {
    const fs::path slot = fs::weakly_canonical(HOST_DEVROOT_sDir(("slot" + std::to_string(u32Slot)).c_str()), ec);
    if (ec) continue;
    const std::string sSlot = slot.string();
    const std::string sFolder = folder.string();
    if (sFolder == sSlot || sFolder.rfind(sSlot + "/", 0) == 0) {
      *psSlot = sSlot;
      return static_cast<int>(u32Slot);
    }
  }
  return -1;
}

}  // namespace

void HOST_CARD_vSetSize(U32 u32Slot, U64 u64Bytes) {
  if (u32Slot >= 2) return;
  std::lock_guard<std::mutex> guard(s_lock);
  s_au64Size[u32Slot] = u64Bytes;
}

FILE *HOST_CARD_pfOpen(const char *pcPath, const char *pcMode) {
  std::string sSlot;
  const int nSlot = slotOfPath(pcPath, &sSlot);
  U64 u64Size = 0;
  if (nSlot >= 0) {
    std::lock_guard<std::mutex> guard(s_lock);
    u64Size = s_au64Size[nSlot];
  }
  FILE *pFile = std::fopen(pcPath, pcMode);
  if (pFile == nullptr || u64Size == 0) return pFile;
  setvbuf(pFile, nullptr, _IONBF, 0);
  auto *pLimited = new LimitedFile{pFile, sSlot, u64Size};
  // Not seekable: card files are written front to back, and a failed write keeps its ENOSPC in errno.
  static const cookie_io_functions_t kFunctions = {limitedRead, limitedWrite, nullptr, limitedClose};
  FILE *pOuter = fopencookie(pLimited, pcMode, kFunctions);
  if (pOuter == nullptr) {
    std::fclose(pFile);
    delete pLimited;
  }
  return pOuter;
}

const char *HOST_CARD_pcHostDir(void) { return hostDir().c_str(); }
const char *HOST_CARD_pcDeviceDir(void) { return deviceDir().c_str(); }
const char *HOST_CARD_pcMountDir(void) { return mountDir().c_str(); }

int HOST_CARD_nMount(const char *pcSource, const char *pcTarget, const char *pcType, unsigned long ulFlags,
                     const char *pcOptions) {
  struct stat tDevice;
  if (stat(pcSource, &tDevice) != 0) return -1;  // errno from stat
  const bool bReadOnly = (ulFlags & MS_RDONLY) != 0;
  if (!bReadOnly && (tDevice.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    errno = EROFS;
    return -1;
  }
  const int nSlot = slotOfMountPoint(pcTarget);
  if (nSlot < 0) {
    errno = ENOENT;
    return -1;
  }
  struct stat tTarget;
  if (lstat(pcTarget, &tTarget) == 0 && S_ISLNK(tTarget.st_mode)) {
    errno = EBUSY;
    return -1;
  }
  const std::string sSlot = HOST_CARD_sSlotDir(static_cast<U32>(nSlot));
  rmdir(pcTarget);
  if (symlink(sSlot.c_str(), pcTarget) != 0) return -1;
  std::lock_guard<std::mutex> guard(s_lock);
  s_sRecord += std::string(pcSource) + " -> " + pcTarget + (bReadOnly ? " ro " : " rw ") + pcType + " " +
               pcOptions + "\n";
  return 0;
}

int HOST_CARD_nUmount(const char *pcTarget) {
  struct stat tTarget;
  if (lstat(pcTarget, &tTarget) != 0 || !S_ISLNK(tTarget.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_u32Busy > 0) {
      --s_u32Busy;
      errno = EBUSY;
      return -1;
    }
  }
  if (unlink(pcTarget) != 0) return -1;
  mkdir(pcTarget, 0755);
  return 0;
}

void HOST_CARD_vInsert(U32 u32Slot, const HOST_CARD &card) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string sCard = hostDir() + "/mmc" + std::to_string(u32Slot + 1) + "/" + cardName(u32Slot);
  fs::create_directories(sCard + "/block/" + blockName(u32Slot), ec);
  writeText(sCard + "/cid", card.pcCid);
  writeText(sCard + "/type", card.pcType);
  HOST_CARD_sSlotDir(u32Slot);
  const fs::perms mode = card.bWriteProtected ? fs::perms::owner_read | fs::perms::group_read
                                              : fs::perms::owner_read | fs::perms::owner_write;
  const std::string sDisk = deviceDir() + "/" + blockName(u32Slot);
  std::ofstream(sDisk).close();
  fs::permissions(sDisk, mode, ec);
  if (card.bPartition) {
    std::ofstream(sDisk + "p1").close();
    fs::permissions(sDisk + "p1", mode, ec);
  }
}

void HOST_CARD_vRemove(U32 u32Slot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string sDisk = deviceDir() + "/" + blockName(u32Slot);
  fs::remove(sDisk + "p1", ec);
  fs::remove(sDisk, ec);
  fs::remove_all(hostDir() + "/mmc" + std::to_string(u32Slot + 1) + "/" + cardName(u32Slot), ec);
}

std::string HOST_CARD_sSlotDir(U32 u32Slot) {
  return HOST_DEVROOT_sDir(("slot" + std::to_string(u32Slot)).c_str());
}

void HOST_CARD_vHoldBusy(U32 u32Count) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_u32Busy = u32Count;
}

std::string HOST_CARD_sMountRecord(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_sRecord;
}
