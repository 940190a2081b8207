// The thumbnail list: one entry per snapshot thumbnail file and per recording header file on the mounted cards,
// newest first. The view task queries it, the card task loads and deletes, the navigation task searches by
// position; a rebuild frees every entry, so all of them hold the list's lock.
#include "card/mmc_thumbnails.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "card/sonar/sonar_format.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/sync.h"
#include "util/filename.h"

const ARRAY_OF_STRING_PTRS None = SAME22("None");

namespace {

constexpr size_t kFileNameSize = 14;  // the stored name and its terminator
constexpr U32 kThumbnailBytes = 48032;
constexpr U32 kThumbnailHeaderBytes = 32;

struct Entry {
  bool bDateTimeValid = false;
  U32 u32DateTime = 0;
  THUMBNAIL_TYPE eType = THUMBNAIL_NONE;
  POINT pt = {0, 0};
  std::string sFileName;
  std::string sFilePath;  // with its trailing "/"
  int nSlot = 0;
  U32 u32PositionInList = 0;
  std::string full() const { return sFilePath + sFileName; }
};

std::recursive_mutex s_mtxList;
std::list<Entry> s_tfnThumbNailList;
std::atomic<bool> s_bThumbNailListValid{false};
std::atomic<U32> s_nThumbNailsInList{0};
std::atomic<bool> s_bMarkedForTest{false};
THUMBNAIL_DATA_FILE s_u8aThumbNailPreviewData;
THUMBNAIL_HEADER_TYPE s_u8aThumbNailPreviewBuffer;

U32 be32(const U8 *p) {
  return static_cast<U32>(p[0]) << 24 | static_cast<U32>(p[1]) << 16 | static_cast<U32>(p[2]) << 8 | p[3];
}

std::string mountDir(int nSlot) {
  char *pc = U_FILE_psCreateDeviceName("mmc", nSlot);
  std::string s = pc != nullptr ? pc : "";
  H_MEMORY_vFree(pc);
  return s;
}

bool endsInDat(const char *pc) {
  const size_t sz = std::strlen(pc);
  if (sz < 3) return false;
  return std::toupper(static_cast<unsigned char>(pc[sz - 3])) == 'D' &&
         std::toupper(static_cast<unsigned char>(pc[sz - 2])) == 'A' &&
         std::toupper(static_cast<unsigned char>(pc[sz - 1])) == 'T';
}

// Reads up to szBytes; the count read.
size_t readUpTo(const std::string &sPath, U8 *pu8, size_t szBytes, bool *pbOpened, long *plSize = nullptr) {
  FILE *pFile = std::fopen(sPath.c_str(), "rb");
  *pbOpened = pFile != nullptr;
  if (pFile == nullptr) return 0;
  if (plSize != nullptr) {
    struct stat st{};
    *plSize = fstat(fileno(pFile), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  const size_t szRead = std::fread(pu8, 1, szBytes, pFile);
  std::fclose(pFile);
  return szRead;
}

void insert(Entry &&e) {
  const U32 d = e.bDateTimeValid ? e.u32DateTime : 0;
  auto it = s_tfnThumbNailList.begin();
  while (it != s_tfnThumbNailList.end() && it->u32DateTime > d) ++it;
  if (it != s_tfnThumbNailList.end() && !it->bDateTimeValid) {
    // Undated entries keep their names' order after the dated ones.
    while (it != s_tfnThumbNailList.end() && std::strcmp(e.sFileName.c_str(), it->sFileName.c_str()) > 0) ++it;
  }
  s_tfnThumbNailList.insert(it, std::move(e));
}

void renumber() {
  U32 u32 = 0;
  for (Entry &e : s_tfnThumbNailList) e.u32PositionInList = ++u32;
  s_nThumbNailsInList = u32;
}

void addFolder(int nSlot, const std::string &sFolder) {
  DIR *pDir = opendir(sFolder.c_str());
  if (pDir == nullptr) return;
  const std::string sPath = sFolder + "/";
  while (const struct dirent *pEntry = readdir(pDir)) {
    if (!endsInDat(pEntry->d_name)) continue;
    if (std::strlen(pEntry->d_name) >= kFileNameSize) {
      log_me("thumbnail list: %s%s skipped, its name is too long", sPath.c_str(), pEntry->d_name);
      continue;
    }
    Entry e;
    e.sFileName = pEntry->d_name;
    e.sFilePath = sPath;
    e.nSlot = nSlot;
    bool bOpened = false;
    if (std::toupper(static_cast<unsigned char>(e.sFileName[0])) == 'R') {
      U8 au8[SONAR_HEADER_BYTES];
      const size_t szRead = readUpTo(e.full(), au8, sizeof au8, &bOpened);
      if (!bOpened) continue;
      SONAR_RECORD_THUMB_HEADER h{};
      // A short header (an interrupted recording) lists without a date.
      if (SONAR_FORMAT_bUnpackHeader(au8, szRead, &h) && h.bWaypointValid) {
        e.bDateTimeValid = true;
        e.u32DateTime = h.RecordingStartWaypoint.u32Time;
        e.pt = {h.RecordingStartWaypoint.s32MercatorX, h.RecordingStartWaypoint.s32MercatorY};
      }
      e.eType = THUMBNAIL_RECORDING_TYPE;
    } else {
      U8 au8[kThumbnailHeaderBytes];
      const size_t szRead = readUpTo(e.full(), au8, sizeof au8, &bOpened);
      if (!bOpened) continue;
      if (szRead == sizeof au8 && au8[1] != 0) {
        e.bDateTimeValid = true;
        e.u32DateTime = be32(au8 + 8);
        e.pt = {static_cast<S32>(be32(au8 + 12)), static_cast<S32>(be32(au8 + 16))};
      }
      e.eType = THUMBNAIL_IMAGE_TYPE;
    }
    insert(std::move(e));
  }
  closedir(pDir);
}

void rebuildIfStale() {
  if (!s_bThumbNailListValid) T_MMC_vBuildThumbNailList();
}

void output(const Entry &e, char *pName, U32 *pu32Position) {
  if (pName != nullptr) std::snprintf(pName, THUMBNAIL_NAME_SIZE, "%s", e.full().c_str());
  if (pu32Position != nullptr) *pu32Position = e.u32PositionInList;
}

void writeNone(char *pName) {
  if (pName != nullptr) std::snprintf(pName, THUMBNAIL_NAME_SIZE, "%s", None[nCurrentLanguage()]);
}

std::list<Entry>::iterator findFull(const char *pcFull) {
  auto it = s_tfnThumbNailList.begin();
  while (it != s_tfnThumbNailList.end() && (pcFull == nullptr || it->full() != pcFull)) ++it;
  return it;
}

// Next or previous neighbour of the current entry, of any kind or images only.
THUMBNAIL_TYPE neighbour(const char *pcCurrent, char *pName, U32 *pu32Position, bool bForward, bool bImages,
                         bool bPositionBoth) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  auto it = findFull(pcCurrent);
  const Entry *pFound = nullptr;
  if (it != s_tfnThumbNailList.end()) {
    if (bForward) {
      for (++it; it != s_tfnThumbNailList.end() && pFound == nullptr; ++it) {
        if (!bImages || it->eType == THUMBNAIL_IMAGE_TYPE) pFound = &*it;
      }
    } else {
      while (it != s_tfnThumbNailList.begin() && pFound == nullptr) {
        --it;
        if (!bImages || it->eType == THUMBNAIL_IMAGE_TYPE) pFound = &*it;
      }
    }
  }
  if (pFound == nullptr) {
    writeNone(pName);
    return THUMBNAIL_NONE;
  }
  if (bPositionBoth) {
    output(*pFound, pName, pu32Position);
  } else if (pName != nullptr) {
    output(*pFound, pName, pu32Position);
  }
  return pFound->eType;
}

// The card figures of the device the file lies on.
void cardFigures(const char *pcFileName, U32 *pu32SizeKB, U32 *pu32AvailableKB) {
  char acDevice[U_FILE_NAME_BLOCK];
  std::snprintf(acDevice, sizeof acDevice, "%s", pcFileName);
  U_FILE_vMarkDeviceName(acDevice);
  VOL_INFO vi{};
  T_MMC_bGetVolumeInfoFromDeviceName(acDevice, &vi);
  *pu32SizeKB = vi.u32TotalKB;
  *pu32AvailableKB = vi.u32FreeKB;
}

std::string base(const Entry &e) { return e.sFilePath + e.sFileName.substr(0, e.sFileName.find('.')); }

bool gone(const std::string &sPath) {
  struct stat st{};
  return lstat(sPath.c_str(), &st) != 0 && errno == ENOENT;
}

// Removes a file; whether it is gone now, and through *pbRemoved whether it was there.
bool removeFile(const std::string &sPath, bool *pbRemoved = nullptr) {
  const bool bRemoved = unlink(sPath.c_str()) == 0;
  if (pbRemoved != nullptr) *pbRemoved = bRemoved;
  if (!bRemoved && errno != ENOENT) log_me("card file %s not removed: %s", sPath.c_str(), std::strerror(errno));
  return gone(sPath);
}

// Removes one entry's files; true when none of them is left.
bool removeEntryFiles(const Entry &e, bool *pbBmp) {
  if (pbBmp != nullptr) *pbBmp = false;
  if (!T_MMC_bIsCardWriteable(e.nSlot)) return false;
  bool bGone = removeFile(e.full());
  const std::string sBase = base(e);
  if (e.eType == THUMBNAIL_IMAGE_TYPE) {
    bGone = removeFile(sBase + ".PNG") && bGone;
    bGone = removeFile(sBase + ".BMP", pbBmp) && bGone;
  } else {
    T_MMC_vRemoveDirectory(sBase.c_str());
    bGone = gone(sBase) && bGone;
  }
  return bGone;
}

void setNameWithExtension(const std::string &sFileName, const char *pcExtension) {
  char acName[kFileNameSize + 4];
  std::snprintf(acName, sizeof acName, "%s", sFileName.substr(0, sFileName.find('.')).c_str());
  U_FILE_vAddExtension(acName, pcExtension);
  T_MMC_vSetFileName(acName);
}

}  // namespace

void T_MMC_vMarkThumbnailListStale(void) {
  s_bThumbNailListValid = false;
  s_bMarkedForTest = true;
}

void T_MMC_vBuildThumbNailList(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  s_tfnThumbNailList.clear();
  for (int nSlot = 0; nSlot < static_cast<int>(MMC_SLOTS); ++nSlot) {
    if (!T_MMC_bCardPresent(nSlot)) continue;
    const std::string sMount = mountDir(nSlot);
    for (const char *pcFolder : {"IMAGES", "SNAPSHOT", "RECORD"}) addFolder(nSlot, sMount + pcFolder);
  }
  renumber();
  s_bThumbNailListValid = true;
}

U32 T_MMC_u32ThumbNailsInList(void) { return s_nThumbNailsInList; }

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *pName, U32 *pu32Position) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  if (s_tfnThumbNailList.empty()) return THUMBNAIL_NONE;
  if (pName != nullptr) output(s_tfnThumbNailList.front(), pName, pu32Position);
  return s_tfnThumbNailList.front().eType;
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *pName, U32 *pu32Position) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  if (s_tfnThumbNailList.empty()) return THUMBNAIL_NONE;
  if (pName != nullptr) output(s_tfnThumbNailList.back(), pName, pu32Position);
  return s_tfnThumbNailList.back().eType;
}

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *pName, U32 *pu32Position) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  for (const Entry &e : s_tfnThumbNailList) {
    if (e.eType != THUMBNAIL_IMAGE_TYPE) continue;
    output(e, pName, pu32Position);
    return e.eType;
  }
  return THUMBNAIL_NONE;
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *pName, U32 *pu32Position) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  for (auto it = s_tfnThumbNailList.rbegin(); it != s_tfnThumbNailList.rend(); ++it) {
    if (it->eType != THUMBNAIL_IMAGE_TYPE) continue;
    output(*it, pName, pu32Position);
    return it->eType;
  }
  return THUMBNAIL_NONE;
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *pcCurrent, char *pName, U32 *pu32Position) {
  if (pu32Position != nullptr) *pu32Position = 0;
  return neighbour(pcCurrent, pName, pu32Position, true, false, false);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *pcCurrent, char *pName, U32 *pu32Position) {
  return neighbour(pcCurrent, pName, pu32Position, false, false, false);
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *pcCurrent, char *pName, U32 *pu32Position) {
  if (pu32Position != nullptr) *pu32Position = 0;
  return neighbour(pcCurrent, pName, pu32Position, true, true, true);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *pcCurrent, char *pName, U32 *pu32Position) {
  if (pu32Position != nullptr) *pu32Position = 0;
  return neighbour(pcCurrent, pName, pu32Position, false, true, true);
}

THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *pName, THUMBNAIL_TYPE eType, U32 *pu32Position) {
  char cLetter;
  U32 u32Number = 0;
  BOOLEAN bValid = FALSE;
  if (eType == THUMBNAIL_IMAGE_TYPE) {
    cLetter = 'S';
    if (!H_DATABASE_bFetchU32(FCID("SFID"), &u32Number, &bValid, nullptr)) u32Number = 0;
  } else if (eType == THUMBNAIL_RECORDING_TYPE) {
    cLetter = 'R';
    if (!H_DATABASE_bFetchU32(FCID("SFSR"), &u32Number, &bValid, nullptr)) u32Number = 0;
  } else {
    return THUMBNAIL_NONE;
  }
  char acName[kFileNameSize + 8];
  std::snprintf(acName, sizeof acName, "%c%05u", cLetter, static_cast<unsigned>(u32Number));
  U_FILE_vAddExtension(acName, "DAT");
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  for (const Entry &e : s_tfnThumbNailList) {
    if (e.sFileName != acName) continue;
    if (pName != nullptr) output(e, pName, pu32Position);
    return e.eType;
  }
  return THUMBNAIL_NONE;
}

void T_MMC_vLoad_Snapshot_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo) {
  if (pFileInfo == nullptr || pFileInfo->snapshot == nullptr || pFileName == nullptr) return;
  std::vector<U8> au8(kThumbnailBytes);
  bool bOpened = false;
  long lSize = -1;
  const size_t szRead = readUpTo(pFileName, au8.data(), au8.size(), &bOpened, &lSize);
  // Everything is read and converted first; the slot, which the view task draws from, is filled in one step
  // under its lock.
  THUMBNAIL_FILE_HEADER h{};
  const bool bHeader = bOpened && szRead >= kThumbnailHeaderBytes;
  if (bHeader) {
    h.Version = au8[0];
    h.WaypointValid = au8[1] != 0 ? TRUE : FALSE;
    h.Priority = au8[2];
    h.Image_Waypoint.u16Depth = static_cast<U16>(au8[6] << 8 | au8[7]);
    h.Image_Waypoint.u32Time = be32(&au8[8]);
    h.Image_Waypoint.s32MercatorX = static_cast<S32>(be32(&au8[12]));
    h.Image_Waypoint.s32MercatorY = static_cast<S32>(be32(&au8[16]));
    std::memcpy(h.Image_Waypoint.sName, &au8[20], 12);
    h.Image_Waypoint.sName[12] = '\0';
  }
  // Pixels past the end of a short file keep what the caller held.
  const size_t szPixels = std::min<size_t>(
      bOpened && szRead > kThumbnailHeaderBytes ? (szRead - kThumbnailHeaderBytes) / 2 : 0, THUMBNAIL_PIXELS);
  std::vector<COLOR> aPixels(szPixels);
  for (size_t i = 0; i < szPixels; ++i) {
    aPixels[i] = static_cast<COLOR>(au8[32 + 2 * i] << 8 | au8[33 + 2 * i]);
  }
  U32 u32SizeKB = 0, u32AvailableKB = 0;
  cardFigures(pFileName, &u32SizeKB, &u32AvailableKB);
  {
    std::lock_guard<std::mutex> lock(T_VIEW_rThumbnailSlotMutex());
    THUMBNAIL_DATA_FILE *pData = pFileInfo->snapshot;
    if (bHeader) pData->Header = h;
    std::copy(aPixels.begin(), aPixels.end(), pData->ImageData);
    pFileInfo->bWrongSizeThumbnail = !bOpened || lSize != static_cast<long>(kThumbnailBytes) ? TRUE : FALSE;
    pFileInfo->u32CardSizeKB = u32SizeKB;
    pFileInfo->u32CardAvailableKB = u32AvailableKB;
  }
  H_MEMORY_vFree(pFileName);
}

void T_MMC_vLoad_Recording_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo) {
  if (pFileInfo == nullptr || pFileInfo->recording == nullptr || pFileName == nullptr) return;
  U8 au8[SONAR_HEADER_BYTES] = {};
  bool bOpened = false;
  readUpTo(pFileName, au8, sizeof au8, &bOpened);
  // Bytes a short header did not hold read as zero.
  SONAR_RECORD_THUMB_HEADER header{};
  if (bOpened) SONAR_FORMAT_bUnpackHeader(au8, sizeof au8, &header);
  U32 u32SizeKB = 0, u32AvailableKB = 0;
  cardFigures(pFileName, &u32SizeKB, &u32AvailableKB);
  {
    std::lock_guard<std::mutex> lock(T_VIEW_rThumbnailSlotMutex());
    if (bOpened) *pFileInfo->recording = header;
    pFileInfo->u32CardSizeKB = u32SizeKB;
    pFileInfo->u32CardAvailableKB = u32AvailableKB;
  }
  H_MEMORY_vFree(pFileName);
}

void T_MMC_vLoad_Snapshot_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg) {
  char *pcName = pMsg->pFilename;
  pMsg->pFilename = nullptr;
  if (pMsg->pThumbnailDestination == nullptr || pMsg->pThumbnailDestination->snapshot == nullptr) {
    H_MEMORY_vFree(pcName);
    return;
  }
  T_MMC_vLoad_Snapshot_Thumbnail(pcName, pMsg->pThumbnailDestination);
}

void T_MMC_vLoad_Recording_Thumbnail(MSG_LOAD_THUMBNAIL *pMsg) {
  char *pcName = pMsg->pFilename;
  pMsg->pFilename = nullptr;
  if (pMsg->pThumbnailDestination == nullptr || pMsg->pThumbnailDestination->recording == nullptr) {
    H_MEMORY_vFree(pcName);
    return;
  }
  T_MMC_vLoad_Recording_Thumbnail(pcName, pMsg->pThumbnailDestination);
}

THUMBNAIL_HEADER_TYPE *T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  if (s_tfnThumbNailList.empty()) return nullptr;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(nWaypoint);
  if (pWaypoint == nullptr) return nullptr;
  const POINT pt = pWaypoint->pt;
  for (const Entry &e : s_tfnThumbNailList) {
    if (e.eType != THUMBNAIL_IMAGE_TYPE || !e.bDateTimeValid || e.pt.x != pt.x || e.pt.y != pt.y) continue;
    THUMBNAIL_HEADER_TYPE &preview = s_u8aThumbNailPreviewBuffer;
    preview.snapshot = &s_u8aThumbNailPreviewData;
    preview.bWrongSizeThumbnail = FALSE;
    preview.u32CardSizeKB = 0;
    preview.u32CardAvailableKB = 0;
    preview.eType = e.eType;
    const std::string sFull = e.full();
    auto *pcCopy = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(sFull.size() + 1)));
    if (pcCopy == nullptr) return nullptr;
    std::memcpy(pcCopy, sFull.c_str(), sFull.size() + 1);
    T_MMC_vLoad_Snapshot_Thumbnail(pcCopy, &preview);
    std::snprintf(preview.sName, sizeof preview.sName, "%s", sFull.c_str());
    return &preview;
  }
  return nullptr;
}

void T_MMC_vDeleteImages(const char *pcFileName) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxList);
  rebuildIfStale();
  const std::string sRequest = pcFileName != nullptr ? pcFileName : "";
  bool bLeft = false;
  if (sRequest == "all images" || sRequest == "all recordings") {
    const THUMBNAIL_TYPE eKind = sRequest == "all images" ? THUMBNAIL_IMAGE_TYPE : THUMBNAIL_RECORDING_TYPE;
    T_MMC_vSetFileName(sRequest.c_str());
    for (auto it = s_tfnThumbNailList.begin(); it != s_tfnThumbNailList.end();) {
      if (it->eType != eKind) {
        ++it;
      } else if (removeEntryFiles(*it, nullptr)) {
        it = s_tfnThumbNailList.erase(it);
      } else {
        log_me("delete: %s stays", it->full().c_str());
        bLeft = true;
        ++it;
      }
    }
    renumber();
    LS_sync();
    if (bLeft) T_MMC_vSetStatus(NO_MMC);
    T_VIEW_vDeleteAllComplete();
    return;
  }
  auto it = findFull(sRequest.c_str());
  if (it != s_tfnThumbNailList.end()) {
    setNameWithExtension(it->sFileName, it->eType == THUMBNAIL_IMAGE_TYPE ? "PNG" : "SON");
    bool bBmp = false;
    if (removeEntryFiles(*it, &bBmp)) {
      if (bBmp) setNameWithExtension(it->sFileName, "BMP");
      s_tfnThumbNailList.erase(it);
      renumber();
    } else {
      log_me("delete: %s stays", it->full().c_str());
      bLeft = true;
    }
    LS_sync();
  }
  if (bLeft) T_MMC_vSetStatus(NO_MMC);
  T_VIEW_vDeleteComplete();
}

BOOLEAN T_MMC_bThumbnailListStaleForTest(void) { return s_bMarkedForTest ? TRUE : FALSE; }
void T_MMC_vResetStaleForTest(void) { s_bMarkedForTest = false; }
