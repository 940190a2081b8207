// Internal chart store: its state from the signature file, and the copy,
// compare and image procedure that a card's "movinand.inf" asks for.
#include "card/movinand.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "draw/bmp.h"
#include "draw/fonts.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/shutdown.h"
#include "kernel/task.h"
#include "nav/alarm/nav_alarm.h"
#include "platform/mvn_store.h"
#include "settings/database.h"
#include "settings/nvram.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"
#include "util/filename.h"

namespace {

constexpr size_t kMarkerLength = 25;
constexpr const char *kKartivo = "MOVINAND_SIGNATURE_KARTVO";
constexpr const char *kIsobrix = "MOVINAND_SIGNATURE_ISOBRX";
constexpr const char *kBic = "MOVINAND_SIGNATURE_BICMAP";
constexpr size_t kScriptBytes = 512;
constexpr int kScriptLines = 10;
constexpr size_t kChunk = 1u << 20;
constexpr U32 kChunkBlocks = kChunk / MVN_BLOCK_BYTES;
constexpr size_t kMarkerStep = 16384;
constexpr size_t kTextChars = 100;
constexpr U32 kResultSeconds = 10;

// How a copy ended, saved so that the next start can say it again without the
// copy: the texts take the card's path (a file of a copied folder: the folder's).
enum : U32 {
  COPY_DONE = 0,
  COPY_NOT_FOUND,
  COPY_OPEN_FAILED,
  COPY_READ_FAILED,
  COPY_WRITE_FAILED,
  COPY_SIGNATURE_FAILED,
  COPY_FILE_FAILED,
  COPY_OUTCOMES
};
constexpr const char *kCopyOutcomes[COPY_OUTCOMES] = {
    "Signature mismatch",
    "Couldn't find image/directory %s for copy",
    "Couldn't open image %s",
    "Read failed on image copy from %s",
    "Write failed on image copy from %s",
    "Signature write failure",
    "Copy failed on %s"};

std::atomic<bool> s_bCheckedMoviNANDState{false};
std::atomic<MOVINAND_STATE> s_eState{MOVINAND_STATE_BLANK};
char s_cMvnMessage[kTextChars];
char s_cMvnSubMsg[kTextChars];
std::mutex s_mtxText; // the texts' changes and the progress view's copy
bool s_bNoTakeOver = false;
U32 s_u32CopyOutcome = COPY_DONE;
std::string s_sShownForTest; // every progress text, one a line, while tests run
                             // without the take-over
// The folder compare's two 1 MB buffers, lent by the chart task's image pool
// (ended before the compare) for the whole walk; null otherwise.
U8 *s_pu8MoviNANDCompareBuffer1 = nullptr;
U8 *s_pu8MoviNANDCompareBuffer2 = nullptr;

// Lends the pair for a walk unless an outer call of the walk holds it already.
class CompareBuffers {
public:
  CompareBuffers() : m_bLent(s_pu8MoviNANDCompareBuffer1 == nullptr) {
    if (!m_bLent)
      return;
    auto *pu8Pool = static_cast<U8 *>(T_CHART_vpAlloc());
    s_pu8MoviNANDCompareBuffer1 = pu8Pool;
    s_pu8MoviNANDCompareBuffer2 = pu8Pool + kChunk;
  }
  ~CompareBuffers() {
    if (m_bLent)
      s_pu8MoviNANDCompareBuffer1 = s_pu8MoviNANDCompareBuffer2 = nullptr;
  }
  CompareBuffers(const CompareBuffers &) = delete;
  CompareBuffers &operator=(const CompareBuffers &) = delete;

private:
  bool m_bLent;
};

// The store's own folder ("mvn", unit 0), with its trailing "/".
std::string storeDir() {
  char *pc = U_FILE_psCreateDeviceName("mvn", 0);
  std::string s = pc != nullptr ? pc : "";
  H_MEMORY_vFree(pc);
  return s;
}

// The same without the trailing "/".
std::string storeFolder() {
  std::string s = storeDir();
  if (!s.empty() && s.back() == '/')
    s.pop_back();
  return s;
}

void setText(char (&ac)[kTextChars], const char *pcFormat, ...)
    __attribute__((format(printf, 2, 3)));
void setText(char (&ac)[kTextChars], const char *pcFormat, ...) {
  char acNew[kTextChars];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acNew, sizeof acNew, pcFormat, args); // cut at 99 characters
  va_end(args);
  // The view task draws the progress text while the card task changes it.
  std::lock_guard<std::mutex> lock(s_mtxText);
  std::memcpy(ac, acNew, sizeof ac);
}

// Asks the view task to draw the progress text again.
// A copy's failure: its text, and its code for the record.
void copyFailed(U32 u32Outcome, const std::string &sArgument) {
  s_u32CopyOutcome = u32Outcome;
  setText(s_cMvnSubMsg, kCopyOutcomes[u32Outcome], sArgument.c_str());
}

void shown() {
  if (s_bNoTakeOver)
    s_sShownForTest += std::string(s_cMvnMessage) + "\n";
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void showProgress(const char *pcFormat, const char *pcName, U64 u64Done,
                  U64 u64Size) {
  // An empty file shows 0 % (no division by its size).
  const int nPercent =
      u64Size == 0 ? 0 : static_cast<int>(u64Done * 100 / u64Size);
  char acFormat[kTextChars];
  setText(acFormat, "%s", pcFormat);
  if (pcName != nullptr) {
    setText(s_cMvnMessage, acFormat, pcName, nPercent);
  } else {
    setText(s_cMvnMessage, acFormat, nPercent);
  }
  shown();
}

// The store's signature text (up to 512 bytes); false when the file cannot be
// opened.
bool readSignature(std::string &sText) {
  FILE *pFile = std::fopen((storeDir() + "movinand.sig").c_str(), "rb");
  if (pFile == nullptr)
    return false;
  char ac[kScriptBytes + 1] = {};
  const size_t sz = std::fread(ac, 1, kScriptBytes, pFile);
  std::fclose(pFile);
  sText.assign(ac, strnlen(ac, sz));
  return true;
}

bool writeSignature(const char *pcSignature) {
  FILE *pFile = std::fopen((storeDir() + "movinand.sig").c_str(), "wb");
  if (pFile == nullptr)
    return false;
  const size_t szLength = std::strlen(pcSignature);
  const bool bWritten =
      std::fwrite(pcSignature, 1, szLength, pFile) == szLength;
  return std::fclose(pFile) == 0 && bWritten;
}

U64 fileSize(FILE *pFile) {
  struct stat st {};
  return fstat(fileno(pFile), &st) == 0 ? static_cast<U64>(st.st_size) : 0;
}

bool isDirectory(const std::string &s) {
  struct stat st {};
  return stat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &s) {
  struct stat st {};
  return stat(s.c_str(), &st) == 0;
}

// Copies the card folder's tree into the store's folder, replacing files of the
// same name and removing nothing.
bool copyTree(const std::string &sFrom, const std::string &sTo) {
  DIR *pDir = opendir(sFrom.c_str());
  if (pDir == nullptr)
    return false;
  bool bOk = true;
  std::vector<char> vBuffer(kChunk);
  while (struct dirent *pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (sName == "." || sName == "..")
      continue;
    const std::string sSource = sFrom + "/" + sName,
                      sTarget = sTo + "/" + sName;
    if (isDirectory(sSource)) {
      mkdir(sTarget.c_str(), 0777);
      bOk = copyTree(sSource, sTarget);
    } else {
      FILE *pIn = std::fopen(sSource.c_str(), "rb");
      FILE *pOut = pIn != nullptr ? std::fopen(sTarget.c_str(), "wb") : nullptr;
      bOk = pOut != nullptr;
      for (size_t n; bOk && (n = std::fread(vBuffer.data(), 1, vBuffer.size(),
                                            pIn)) > 0;) {
        bOk = std::fwrite(vBuffer.data(), 1, n, pOut) == n;
      }
      if (pIn != nullptr)
        bOk = !std::ferror(pIn) && bOk;
      if (pOut != nullptr)
        bOk = std::fclose(pOut) == 0 && bOk;
      if (pIn != nullptr)
        std::fclose(pIn);
      if (!bOk)
        copyFailed(COPY_FILE_FAILED, sName);
    }
    if (!bOk)
      break;
  }
  closedir(pDir);
  return bOk;
}

// Walks a card image chunk by chunk from the store's first block, writing each
// chunk into the store (copy) or checking the store holds it (compare).
bool imageBlocks(const std::string &sPath, bool bCompare) {
  FILE *pFile = std::fopen(sPath.c_str(), "rb");
  if (pFile == nullptr) {
    if (!bCompare)
      copyFailed(COPY_OPEN_FAILED, sPath);
    else
      setText(s_cMvnSubMsg, "Couldn't open image %s", sPath.c_str());
    return false;
  }
  const char *pcProgress = bCompare ? "Comparing SD Image to MoviNAND (%d%%)"
                                    : "Copying SD Image to MoviNAND (%d%%)";
  std::vector<char> vCard(kChunk), vArea(bCompare ? kChunk : 0);
  const U64 u64Size = fileSize(pFile);
  U64 u64Done = 0;
  U32 u32Block = 0;
  bool bOk = false;
  for (;;) {
    showProgress(pcProgress, nullptr, u64Done, u64Size);
    const size_t n = std::fread(vCard.data(), 1, kChunk, pFile);
    if (n == 0) {
      if (bCompare)
        setText(s_cMvnSubMsg, "MMC Read failed on compare image %s",
                sPath.c_str());
      else
        copyFailed(COPY_READ_FAILED, sPath);
      break;
    }
    const U32 u32Blocks =
        static_cast<U32>((n + MVN_BLOCK_BYTES - 1) / MVN_BLOCK_BYTES);
    if (bCompare) {
      if (!DD_MVN_bReadBlocks(u32Block, u32Blocks, vArea.data()) ||
          std::memcmp(vCard.data(), vArea.data(), n) != 0) {
        setText(s_cMvnSubMsg, "File data mismatch on compare image %s",
                sPath.c_str());
        break;
      }
    } else {
      // The last part of an image that is no whole number of blocks goes out
      // as a block padded with zeros.
      std::fill(vCard.begin() + static_cast<long>(n),
                vCard.begin() + static_cast<long>(u32Blocks) * MVN_BLOCK_BYTES,
                0);
      if (!DD_MVN_bWriteBlocks(u32Block, u32Blocks, vCard.data())) {
        copyFailed(COPY_WRITE_FAILED, sPath);
        break;
      }
    }
    u32Block += u32Blocks;
    u64Done += n;
    if (u64Done >= u64Size) {
      bOk = true;
      break;
    }
  }
  showProgress(pcProgress, nullptr, u64Done, u64Size);
  std::fclose(pFile);
  return bOk;
}

bool copyMethod(const std::string &sPath, const char *pcSignature) {
  s_u32CopyOutcome = COPY_DONE;
  if (!exists(sPath)) {
    copyFailed(COPY_NOT_FOUND, sPath);
    return false;
  }
  bool bOk;
  if (isDirectory(sPath)) {
    setText(s_cMvnSubMsg, "Directory %s was copied successfully",
            sPath.c_str());
    bOk = copyTree(sPath, storeFolder());
  } else {
    setText(s_cMvnSubMsg, "Image %s was copied successfully", sPath.c_str());
    bOk = imageBlocks(sPath, false);
  }
  // The store's folder lives inside the blocks on the board, not here: the
  // signature is written once the data is in.
  if (bOk && !writeSignature(pcSignature)) {
    copyFailed(COPY_SIGNATURE_FAILED, "");
    bOk = false;
  }
  return bOk;
}

bool compareMethod(const std::string &sPath, const char *pcSignature) {
  if (!exists(sPath)) {
    setText(s_cMvnSubMsg, "Couldn't find image/directory %s for compare",
            sPath.c_str());
    return false;
  }
  if (isDirectory(sPath)) {
    setText(s_cMvnSubMsg, "Directory %s was compared successfully",
            sPath.c_str());
    const std::string sStore = storeFolder();
    const CompareBuffers buffers;
    std::vector<char> vCard(sPath.size() + 2), vStore(sStore.size() + 2);
    std::memcpy(vCard.data(), sPath.c_str(), sPath.size() + 1);
    std::memcpy(vStore.data(), sStore.c_str(), sStore.size() + 1);
    if (!U_MOVINAND_bCompareDirectory(vCard.data(), vStore.data(), TRUE))
      return false;
    std::string sStored;
    if (!readSignature(sStored)) {
      setText(s_cMvnSubMsg, "Signature open failure");
      return false;
    }
    if (sStored != pcSignature) {
      setText(s_cMvnSubMsg, "Signature mismatch");
      return false;
    }
    return true;
  }
  setText(s_cMvnSubMsg, "Image %s was compared successfully", sPath.c_str());
  return imageBlocks(sPath, true);
}

bool imageMethod(const std::string &sPath) {
  setText(s_cMvnSubMsg, "Image %s was created successfully", sPath.c_str());
  const MOVINAND_STATE eState = U_MOVINAND_eGetMovinandState(0);
  const char *pcMarker = eState == MOVINAND_STATE_KARTIVO ? kKartivo
                         : eState == MOVINAND_STATE_BIC   ? kBic
                                                          : nullptr;
  if (pcMarker == nullptr) {
    setText(s_cMvnSubMsg, "Nothing to image");
    return false;
  }
  FILE *pFile = std::fopen(sPath.c_str(), "wb");
  if (pFile == nullptr) {
    setText(s_cMvnSubMsg, "Couldn't create image %s", sPath.c_str());
    return false;
  }
  std::vector<char> vArea(kChunk);
  U32 u32Block = 0;
  bool bOk = false;
  for (;;) {
    setText(s_cMvnMessage, "Copying MoviNAND to SD Image (%u MB)",
            u32Block / kChunkBlocks);
    shown();
    // A store without the marker ends at its last block instead of filling the
    // card.
    if (!DD_MVN_bReadBlocks(u32Block, kChunkBlocks, vArea.data())) {
      setText(s_cMvnSubMsg, "Read failed on imaging to %s", sPath.c_str());
      break;
    }
    u32Block += kChunkBlocks;
    size_t szLength = kChunk;
    bool bLast = false;
    for (size_t at = 0; at < kChunk; at += kMarkerStep) {
      if (std::memcmp(vArea.data() + at, pcMarker, kMarkerLength) == 0) {
        szLength = at + kMarkerStep;
        bLast = true;
      }
    }
    if (std::fwrite(vArea.data(), 1, szLength, pFile) != szLength) {
      setText(s_cMvnSubMsg, "Write failed on imaging to %s", sPath.c_str());
      break;
    }
    if (bLast) {
      bOk = true;
      break;
    }
  }
  setText(s_cMvnMessage, "Copying MoviNAND to SD Image (%u MB)",
          u32Block / kChunkBlocks);
  shown();
  if (std::fclose(pFile) != 0 && bOk) {
    setText(s_cMvnSubMsg, "Write failed on imaging to %s", sPath.c_str());
    bOk = false;
  }
  return bOk;
}

// 32-bit FNV-1a of a text: the copy attempt is remembered by its signature's
// hash in a saved setting.
U32 textHash(const char *pc) {
  U32 u32 = 2166136261u;
  for (; *pc != '\0'; pc++)
    u32 = (u32 ^ static_cast<unsigned char>(*pc)) * 16777619u;
  return u32 == 0 ? 1 : u32;
}

// A copy runs at most once per script signature: 'SMVA' keeps the hash of the
// last attempted signature and 'SMVO' how it ended (a COPY_ code; COPY_DONE:
// its signature
// did not show afterwards (2).
bool copyAttemptedBefore(const char *pcSignature, U32 *pu32Outcome) {
  U32 u32Hash = 0;
  if (!H_DATABASE_bFetchU32(FCID("SMVA"), &u32Hash, nullptr, nullptr) ||
      u32Hash != textHash(pcSignature))
    return false;
  *pu32Outcome = 0;
  H_DATABASE_bFetchU32(FCID("SMVO"), pu32Outcome, nullptr, nullptr);
  return true;
}

// Written straight to storage: the other tasks, the NVRAM task among them, are
// shut down by now and the restart that follows saves nothing.
void writeCopyRecord(U32 u32Hash, U32 u32Outcome) {
  const std::pair<FOURCHARID, U32> values[] = {{FCID("SMVA"), u32Hash},
                                               {FCID("SMVO"), u32Outcome}};
  for (const auto &value : values) {
    H_DATABASE_bUpdateEverythingU32(value.first, value.second, P_NORMAL,
                                    D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    NVR_ENTRY entry{};
    entry.id = value.first;
    entry.data.u32Val = value.second;
    H_NVRAM_bWriteFCID(&entry);
  }
  H_NVRAM_vFlashWriteBack();
}

void recordCopyAttempt(const char *pcSignature, bool bOk) {
  writeCopyRecord(textHash(pcSignature), bOk ? U32{COPY_DONE} : s_u32CopyOutcome);
}

// The user's retry of a failed copy is to take the card out and put it back:
// the record of the attempt goes with the card. A start with the card in
// keeps it, so a failing copy does not restart the unit over and over.
void forgetCopyAttempt(void) {
  U32 u32Hash = 0;
  if (!H_DATABASE_bFetchU32(FCID("SMVA"), &u32Hash, nullptr, nullptr) ||
      u32Hash == 0)
    return;
  log_me("MOVINAND: card taken out; a copy may be tried again");
  // The settings task saves it with the other settings.
  H_DATABASE_bUpdateValueU32(FCID("SMVA"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SMVO"), COPY_DONE, P_NORMAL);
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
}

void freeInf(MOVINAND_INF_DATA &inf) {
  H_MEMORY_vFree(inf.pFileName);
  H_MEMORY_vFree(inf.pSignature);
  inf.pFileName = inf.pSignature = nullptr;
}

} // namespace

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32) {
  if (s_bCheckedMoviNANDState)
    return s_eState;
  MOVINAND_STATE eState = MOVINAND_STATE_BLANK;
  if (FILE *pFile = std::fopen((storeDir() + "movinand.sig").c_str(), "rb")) {
    char ac[kMarkerLength] = {};
    const size_t sz = std::fread(ac, 1, kMarkerLength, pFile);
    std::fclose(pFile);
    eState = MOVINAND_STATE_INCOMPLETE;
    if (sz == kMarkerLength) {
      if (std::memcmp(ac, kKartivo, kMarkerLength) == 0) {
        eState = MOVINAND_STATE_KARTIVO;
      } else if (std::memcmp(ac, kIsobrix, kMarkerLength) == 0) {
        eState = MOVINAND_STATE_ISOBRIX;
      } else if (std::memcmp(ac, kBic, kMarkerLength) == 0) {
        eState = MOVINAND_STATE_BIC;
      }
    }
  }
  s_eState = eState;
  s_bCheckedMoviNANDState = true;
  return eState;
}

const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState) {
  switch (eState) {
  case MOVINAND_STATE_INCOMPLETE:
    return "MoviNAND Incomplete";
  case MOVINAND_STATE_KARTIVO:
    return "Kartivo Complete";
  case MOVINAND_STATE_BIC:
    return "BIC Complete";
  case MOVINAND_STATE_ISOBRIX:
    return "Isobrix Complete";
  default:
    return "MoviNAND Blank";
  }
}

char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey) {
  if (pLine == nullptr || pKey == nullptr ||
      std::strstr(pLine, pKey) == nullptr)
    return nullptr;
  const char *pcEqual = std::strchr(pLine, '=');
  if (pcEqual == nullptr)
    return nullptr;
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
  };
  const char *pcKeyStart = pLine;
  while (pcKeyStart < pcEqual && isSpace(*pcKeyStart))
    pcKeyStart++;
  const char *pcKeyEnd = pcEqual;
  while (pcKeyEnd > pcKeyStart && isSpace(pcKeyEnd[-1]))
    pcKeyEnd--;
  if (pcKeyEnd == pcKeyStart || std::string(pcKeyStart, pcKeyEnd) != pKey)
    return nullptr;
  const char *pcValue = pcEqual + 1;
  while (*pcValue != '\0' && isSpace(*pcValue))
    pcValue++;
  const char *pcValueEnd = pcValue + std::strlen(pcValue);
  while (pcValueEnd > pcValue && isSpace(pcValueEnd[-1]))
    pcValueEnd--;
  if (pcValueEnd == pcValue)
    return nullptr;
  const size_t sz = static_cast<size_t>(pcValueEnd - pcValue);
  char *pc = static_cast<char *>(H_MEMORY_pvMalloc(sz + 1));
  if (pc == nullptr)
    return nullptr;
  std::memcpy(pc, pcValue, sz);
  pc[sz] = '\0';
  return pc;
}

BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf,
                                     MOVINAND_INF_DATA *pInfData) {
  FILE *pFile = std::fopen(pMovinandInf, "rb");
  if (pFile == nullptr)
    return FALSE;
  char acBuffer[kScriptBytes + 1] = {};
  const size_t sz = std::fread(acBuffer, 1, kScriptBytes, pFile);
  std::fclose(pFile);
  if (sz == 0)
    return FALSE;
  std::vector<char *> vLines{acBuffer};
  for (char *pc = acBuffer; static_cast<int>(vLines.size()) < kScriptLines;) {
    pc = std::strpbrk(pc, "\r\n");
    if (pc == nullptr)
      break;
    while (*pc == '\r' || *pc == '\n')
      *pc++ = '\0';
    vLines.push_back(pc);
  }
  static const char *const kKeys[] = {"FILE", "METHOD", "SIGNATURE"};
  char *apcValues[3] = {};
  for (char *pcLine : vLines) {
    for (int n = 0; n < 3; n++) {
      if (apcValues[n] == nullptr)
        apcValues[n] = U_MOVINAND_psParseMovinandInfLine(pcLine, kKeys[n]);
    }
  }
  if (apcValues[0] == nullptr || apcValues[1] == nullptr ||
      apcValues[2] == nullptr) {
    for (char *pc : apcValues)
      H_MEMORY_vFree(pc);
    return FALSE;
  }
  MOVINAND_METHOD eMethod = MOVINAND_METHOD_UNDEFINED;
  if (strcasecmp(apcValues[1], "COPY") == 0) {
    eMethod = MOVINAND_METHOD_COPY;
  } else if (strcasecmp(apcValues[1], "COMPARE") == 0) {
    eMethod = MOVINAND_METHOD_COMPARE;
  } else if (strcasecmp(apcValues[1], "IMAGE") == 0) {
    eMethod = MOVINAND_METHOD_IMAGE;
  }
  H_MEMORY_vFree(apcValues[1]);
  if (eMethod == MOVINAND_METHOD_UNDEFINED) {
    H_MEMORY_vFree(apcValues[0]);
    H_MEMORY_vFree(apcValues[2]);
    pInfData->pFileName = pInfData->pSignature = nullptr;
    return FALSE;
  }
  pInfData->eMethod = eMethod;
  pInfData->pFileName = apcValues[0];
  pInfData->pSignature = apcValues[2];
  return TRUE;
}

BOOLEAN U_MOVINAND_bCompareDirectory(char *pDirName1, char *pDirName2,
                                     BOOLEAN bRecursive) {
  std::strcat(pDirName1, "/");
  std::strcat(pDirName2, "/");
  DIR *pDir1 = opendir(pDirName1);
  DIR *pDir2 = opendir(pDirName2);
  if (pDir1 == nullptr || pDir2 == nullptr) {
    setText(s_cMvnSubMsg, "Couldn't find directories %s %s", pDirName1,
            pDirName2);
    if (pDir1 != nullptr)
      closedir(pDir1);
    if (pDir2 != nullptr)
      closedir(pDir2);
    return FALSE;
  }
  closedir(pDir2);
  const CompareBuffers buffers;
  U8 *const pu8Card = s_pu8MoviNANDCompareBuffer1;
  U8 *const pu8Store = s_pu8MoviNANDCompareBuffer2;
  bool bEqual = true;
  while (bEqual) {
    struct dirent *pEntry = readdir(pDir1);
    if (pEntry == nullptr)
      break;
    const std::string sName = pEntry->d_name;
    if (sName == "." || sName == "..")
      continue;
    const std::string sFirst = std::string(pDirName1) + sName,
                      sSecond = std::string(pDirName2) + sName;
    if (isDirectory(sFirst)) {
      if (!bRecursive)
        continue;
      std::vector<char> v1(sFirst.size() + 2), v2(sSecond.size() + 2);
      std::memcpy(v1.data(), sFirst.c_str(), sFirst.size() + 1);
      std::memcpy(v2.data(), sSecond.c_str(), sSecond.size() + 1);
      bEqual = U_MOVINAND_bCompareDirectory(v1.data(), v2.data(), bRecursive) !=
               FALSE;
      continue;
    }
    FILE *pFile1 = std::fopen(sFirst.c_str(), "rb");
    FILE *pFile2 = std::fopen(sSecond.c_str(), "rb");
    if (pFile1 == nullptr || pFile2 == nullptr) {
      setText(s_cMvnSubMsg, "Open file failed on compare %s", sName.c_str());
      bEqual = false;
    } else if (fileSize(pFile1) != fileSize(pFile2)) {
      setText(s_cMvnSubMsg, "File size mismatch on compare %s", sName.c_str());
      bEqual = false;
    } else {
      const U64 u64Size = fileSize(pFile1);
      U64 u64Done = 0;
      if (u64Size == 0)
        showProgress("Comparing %s to MoviNAND (%d%%)", sName.c_str(), 0, 0);
      while (bEqual && u64Done < u64Size) {
        showProgress("Comparing %s to MoviNAND (%d%%)", sName.c_str(), u64Done,
                     u64Size);
        const size_t n = std::fread(pu8Card, 1, kChunk, pFile1);
        if (n == 0) {
          setText(s_cMvnSubMsg, "MMC Read failed on compare %s", sName.c_str());
          bEqual = false;
        } else if (std::fread(pu8Store, 1, n, pFile2) != n) {
          setText(s_cMvnSubMsg, "MoviNAND Read failed on compare %s",
                  sName.c_str());
          bEqual = false;
        } else if (std::memcmp(pu8Card, pu8Store, n) != 0) {
          setText(s_cMvnSubMsg, "File data mismatch on compare %s",
                  sName.c_str());
          bEqual = false;
        }
        u64Done += n;
      }
      if (bEqual && u64Size != 0)
        showProgress("Comparing %s to MoviNAND (%d%%)", sName.c_str(), u64Done,
                     u64Size);
    }
    if (pFile1 != nullptr)
      std::fclose(pFile1);
    if (pFile2 != nullptr)
      std::fclose(pFile2);
  }
  closedir(pDir1);
  return bEqual ? TRUE : FALSE;
}

BOOLEAN U_MOVINAND_bRunMethod(MOVINAND_METHOD eMethod, const char *pcPath,
                              const char *pcSignature) {
  switch (eMethod) {
  case MOVINAND_METHOD_COPY:
    return copyMethod(pcPath, pcSignature) ? TRUE : FALSE;
  case MOVINAND_METHOD_COMPARE:
    return compareMethod(pcPath, pcSignature) ? TRUE : FALSE;
  case MOVINAND_METHOD_IMAGE:
    return imageMethod(pcPath) ? TRUE : FALSE;
  default:
    return FALSE;
  }
}

const char *U_MOVINAND_pcOutcome(void) { return s_cMvnSubMsg; }
const char *U_MOVINAND_pcMessage(void) { return s_cMvnMessage; }

void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap,
                                    WINDOW_SPECIFICATION_POINTER) {
  // Each new text once: the account of this screen a headless run has.
  static char s_acLastDrawn[kTextChars];
  char acText[kTextChars];
  {
    std::lock_guard<std::mutex> lock(s_mtxText);
    std::memcpy(acText, s_cMvnMessage, sizeof acText);
  }
  if (std::strcmp(s_acLastDrawn, acText) != 0) {
    std::memcpy(s_acLastDrawn, acText, sizeof s_acLastDrawn);
    log_me("MOVINAND: on screen: %s", s_acLastDrawn);
  }
  G_BMP_vSet(pBitmap, 0x2080);
  U_DIALOG_vDrawDialog(pBitmap, acText, std_16x17_font_def_ptr, 2,
                       static_cast<U16>(pBitmap->pixels_wide * 2 / 3), nullptr,
                       nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID) {
  s_cMvnSubMsg[0] = '\0';
  char *pcMount = U_FILE_psCreateDeviceName("mmc", numID);
  const std::string sMount = pcMount != nullptr ? pcMount : "";
  H_MEMORY_vFree(pcMount);
  MOVINAND_INF_DATA inf{};
  if (sMount.empty() || !exists(sMount + "movinand.inf") ||
      !U_MOVINAND_bParseMovinandInf((sMount + "movinand.inf").c_str(), &inf)) {
    return FALSE;
  }
  std::string sStored;
  const bool bChanged = !readSignature(sStored) || sStored != inf.pSignature;
  const bool bGoOn = inf.eMethod == MOVINAND_METHOD_COPY ? bChanged : !bChanged;
  U32 u32Before = 0;
  if (bGoOn && inf.eMethod == MOVINAND_METHOD_COPY &&
      copyAttemptedBefore(inf.pSignature, &u32Before)) {
    // The copy for this signature ran before and the restart found it still
    // wanting: no second attempt.
    const U32 u32Outcome = u32Before < COPY_OUTCOMES ? u32Before : COPY_DONE;
    log_me("MOVINAND: copy of %s already attempted (%s); card used as usual",
           inf.pFileName, u32Outcome == COPY_DONE ? "signature mismatch" : "it failed");
    char acText[kTextChars];
    std::snprintf(acText, sizeof acText, kCopyOutcomes[u32Outcome],
                  (sMount + inf.pFileName).c_str());
    const std::string sNote = std::string("ERROR: ") + acText;
    log_me("MOVINAND: %s", sNote.c_str());
    T_NAV_ALARM_vSetNavUIRawNote(sNote.c_str());
    freeInf(inf);
    return FALSE;
  }
  if (!bGoOn) {
    freeInf(inf);
    return FALSE;
  }
  const std::string sPath = sMount + inf.pFileName;
  setText(s_cMvnMessage, "Starting");
  H_DATABASE_bUpdateEverythingU32(FCID("SVL9"), TRUE, P_HIGHEST, D_UNKNOWN,
                                  nullptr, DB_NO_TIMEOUT);
  U_VIEW_bRegisterLayer(U_MOVINAND_vDrawProgressScreen, COLOR_TEST9_PRIORITY,
                        NO_VIEW_PRIORITY, 0, FCID("SVL9"), TRUE, nullptr,
                        nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), COLOR_TEST9_PRIORITY, P_HIGHEST);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_UPDATING_CODE, P_NORMAL);
  log_me("MOVINAND: %s of %s",
         inf.eMethod == MOVINAND_METHOD_COPY      ? "copy"
         : inf.eMethod == MOVINAND_METHOD_COMPARE ? "compare"
                                                  : "image",
         sPath.c_str());
  if (!s_bNoTakeOver) {
    static const FOURCHARID kSpared[] = {FCID("TMMC"), FCID("TVUE"),
                                         FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(kSpared);
    L_TASK_Terminate(CHARTTASK);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  L_SEMA_WaitSeconds(SEMA_MMC_MISC, 1);
  const bool bOk = U_MOVINAND_bRunMethod(inf.eMethod, sPath.c_str(),
                                         inf.pSignature) != FALSE;
  if (inf.eMethod == MOVINAND_METHOD_COPY)
    recordCopyAttempt(inf.pSignature, bOk);
  L_SEMA_Signal(bOk ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  setText(s_cMvnMessage, "%s: %s", bOk ? "DONE" : "ERROR", s_cMvnSubMsg);
  log_me("MOVINAND: %s", s_cMvnMessage);
  shown();
  L_SEMA_WaitSeconds(SEMA_MMC_MISC, kResultSeconds);
  const MOVINAND_METHOD eMethod = inf.eMethod;
  freeInf(inf);
  if (s_bNoTakeOver)
    return TRUE;
  if (eMethod == MOVINAND_METHOD_COPY)
    U_RESET_vReset();
  // Compare and image: the result stays on screen until the unit is switched
  // off.
  for (;;)
    L_SEMA_WaitSeconds(SEMA_MMC_MISC, 3600);
}

void U_MOVINAND_vCardRemoved(void) { forgetCopyAttempt(); }

void U_MOVINAND_vResetForTest(BOOLEAN bNoTakeOver) {
  s_bCheckedMoviNANDState = false;
  s_bNoTakeOver = bNoTakeOver != FALSE;
  s_sShownForTest.clear();
}

const char *U_MOVINAND_pcShownForTest(void) { return s_sShownForTest.c_str(); }
