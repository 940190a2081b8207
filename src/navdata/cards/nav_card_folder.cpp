// Temporaries end in ".NEW", so the card task's import offer, which looks for "QX" and "QWR" files, never takes
// one for a navigation file, and a later export's cleanup removes one left by a power loss.
#include "navdata/cards/nav_card_folder.h"

#include <errno.h>
#include <stdio.h>

#include <algorithm>
#include <cstring>

#include "kernel/log.h"
#include "navdata/cards/nav_export.h"
#include "platform/devices.h"
#include "settings/fs.h"

namespace {

std::string sJoin(const std::string &sFolder, const std::string &sName) { return sFolder + "/" + sName; }
std::string sTemp(const std::string &sFolder, const std::string &sName) {
  return sJoin(sFolder, sName) + NAV_EXPORT_TEMP_SUFFIX;
}

bool bIsTemp(const char *pcName) {
  const size_t nName = std::strlen(pcName);
  const size_t nSuffix = std::strlen(NAV_EXPORT_TEMP_SUFFIX);
  return nName > nSuffix && std::strcmp(pcName + nName - nSuffix, NAV_EXPORT_TEMP_SUFFIX) == 0;
}

void vLogWriteError(const char *pcName, int nError) {
  if (nError == ENOSPC) {
    log_me("nav export: no room on the card for %s (the earlier export stays until the new one is complete)",
           pcName);
  } else {
    log_me("nav export: %s not written: %s", pcName, std::strerror(nError));
  }
}

// Names of the folder's files, "." entries left out.
template <typename Keep>
void vRemoveEntries(const std::string &sFolder, Keep bKeep) {
  CORVAN_DIR *pDir = FS_OpenDir(sFolder.c_str());
  if (pDir == nullptr) return;
  std::vector<std::string> doomed;
  while (CORVAN_DIRENT *pEntry = FS_ReadDir(pDir)) {
    char acName[256];
    FS_DirEnt2Name(pEntry, acName);
    if (acName[0] == '.' || pEntry->attr == FS_ATTR_DIRECTORY || bKeep(acName)) continue;
    doomed.push_back(acName);
  }
  FS_CloseDir(pDir);
  for (const std::string &sName : doomed) {
    if (FS_Remove(sJoin(sFolder, sName).c_str()) != 0) log_me("nav export: %s not removed", sName.c_str());
  }
}

}  // namespace

void NAV_CARD_FILE_SET::vBegin(const char *pcFolder) {
  m_sFolder = pcFolder;
  m_names.clear();
  vRemoveEntries(m_sFolder, [](const char *pcName) { return !bIsTemp(pcName); });
}

FILE *NAV_CARD_FILE_SET::pfCreate(const char *pcFolder, const char *pcName) {
  const std::string sPath = sTemp(pcFolder, pcName);
  FILE *pFile = PLATFORM_ptCard()->pfOpen(sPath.c_str(), "wb");
  if (pFile == nullptr) vLogWriteError(pcName, errno);
  return pFile;
}

bool NAV_CARD_FILE_SET::bClose(FILE *pFile, const char *pcName, bool bWritten) {
  int nError = bWritten ? 0 : (errno != 0 ? errno : EIO);
  if (bWritten && (std::fflush(pFile) != 0 || std::ferror(pFile) != 0)) nError = errno != 0 ? errno : EIO;
  if (std::fclose(pFile) != 0 && nError == 0) nError = errno != 0 ? errno : EIO;
  const std::string sPath = sTemp(m_sFolder, pcName);
  if (nError != 0) {
    vLogWriteError(pcName, nError);
    FS_Remove(sPath.c_str());
    return false;
  }
  m_names.push_back(pcName);
  return true;
}

BOOLEAN NAV_CARD_FILE_SET::bCommit(void) {
  BOOLEAN bOk = TRUE;
  for (const std::string &sName : m_names) {
    if (std::rename(sTemp(m_sFolder, sName).c_str(), sJoin(m_sFolder, sName).c_str()) != 0) {
      log_me("nav export: %s not put in place: %s", sName.c_str(), std::strerror(errno));
      bOk = FALSE;
    }
  }
  if (!bOk) return FALSE;
  vRemoveOthers(m_sFolder.c_str());
  m_names.clear();
  return TRUE;
}

void NAV_CARD_FILE_SET::vDiscard(void) {
  for (const std::string &sName : m_names) FS_Remove(sTemp(m_sFolder, sName).c_str());
  m_names.clear();
}

void NAV_CARD_FILE_SET::vRemoveOthers(const char *pcFolder) const {
  vRemoveEntries(pcFolder, [this](const char *pcName) {
    return std::find(m_names.begin(), m_names.end(), pcName) != m_names.end();
  });
}
