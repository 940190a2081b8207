// Owner profile file on a card: compose, parse, compare and exchange the
// personal lines with the NVRAM task.
#include "card/mmc_profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "card/mmc.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "settings/nvram_task.h"
#include "settings/sync.h"
#include "util/filename.h"

namespace {

constexpr const char kIds[MMC_PROFILE_IDS][5] = {
    "SEDB", "SEDU", "SEIB", "SEIU", "SENB", "SENU",
    "SETB", "SMDL", "SIMT", "WVER", "RVER", "TVER"};
constexpr U32 kFetchedIds = 9; // the last three are always 3
constexpr U32 kUnitIds[3] = {1, 3,
                             5}; // 'SEDU', 'SEIU', 'SENU' identify the unit
constexpr BYTE kLineSeparator = 0x03;

MMC_PROFILE_DATA s_sProfileData;

typedef char PersonalLines[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1];

// A version field as text: the array need not hold a terminating zero.
std::string field(const BYTE *pb, size_t szSize) {
  const char *pc = reinterpret_cast<const char *>(pb);
  return std::string(pc, strnlen(pc, szSize));
}

void setField(BYTE *pb, size_t szSize, const std::string &s) {
  std::memset(pb, 0, szSize);
  std::memcpy(pb, s.data(), std::min(s.size(), szSize - 1));
}

void setLine(char *pcLine, const char *pcText, size_t szLength) {
  const size_t sz = std::min<size_t>(szLength, MMC_PROFILE_LINE_CHARS);
  std::memcpy(pcLine, pcText, sz);
  pcLine[sz] = '\0';
}

// The full path of "profile.txt" on the slot's card.
std::string profilePath(int nSlot) {
  char *pcName = U_FILE_psCreateDeviceName("mmc", nSlot);
  std::string s = pcName != nullptr ? pcName : "";
  H_MEMORY_vFree(pcName);
  return s.empty() ? s : s + "profile.txt";
}

// "d.ddd" read exactly as thousandths: the integer part x 1000 plus the first
// three decimals.
bool readThousandths(const std::string &s, int *pnValue) {
  size_t i = 0;
  long lValue = 0;
  bool bDigits = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && lValue < 1000000;
       i++, bDigits = true) {
    lValue = lValue * 10 + (s[i] - '0');
  }
  lValue *= 1000;
  if (i < s.size() && s[i] == '.') {
    i++;
    long lScale = 100;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++, bDigits = true) {
      lValue += (s[i] - '0') * lScale;
      lScale /= 10;
    }
  }
  if (!bDigits)
    return false;
  *pnValue = static_cast<int>(lValue);
  return true;
}

// The hexadecimal number at the start of the text (optional "0x", either case);
// only its last eight digits count.
U32 readHex(const std::string &s) {
  size_t i =
      (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) ? 2 : 0;
  U32 u32 = 0;
  for (; i < s.size(); i++) {
    const char c = s[i];
    int nDigit;
    if (c >= '0' && c <= '9') {
      nDigit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nDigit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nDigit = c - 'A' + 10;
    } else {
      break;
    }
    u32 = (u32 << 4) | static_cast<U32>(nDigit);
  }
  return u32;
}

// Splits the version line at ".", ";", ".", ";", ".", ";", "." into version,
// date, rev and speed.
bool parseVersionLine(const std::string &sLine, VERSION_INFO *pInfo) {
  static const char kSeparators[] = ".;.;.;.";
  std::string asParts[8];
  size_t szFrom = 0;
  for (int n = 0; n < 7; n++) {
    const size_t szAt = sLine.find(kSeparators[n], szFrom);
    if (szAt == std::string::npos)
      return false;
    asParts[n] = sLine.substr(szFrom, szAt - szFrom);
    szFrom = szAt + 1;
  }
  asParts[7] = sLine.substr(szFrom);
  setField(pInfo->version, sizeof pInfo->version, asParts[1]);
  setField(pInfo->date, sizeof pInfo->date, asParts[3]);
  setField(pInfo->rev, sizeof pInfo->rev, asParts[5]);
  setField(pInfo->speed, sizeof pInfo->speed, asParts[7]);
  return true;
}

// Sends a personal-data request to the NVRAM task and waits for it; FALSE
// without the task or on failure.
bool exchangePersonalData(CMD_ID cmd, PERSONALIZATION_DATA_BLOCK *pBlock) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TNVR"), &mbox))
    return false;
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(
      H_MEMORY_pvCalloc(1, sizeof(MSG_READ_PERSONALIZED)));
  if (pMsg == nullptr)
    return false;
  pMsg->Header.Cmd = cmd;
  pMsg->pPersonData = pBlock;
  const bool bDone =
      L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_MMC_MISC) == 0 &&
      pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  return bDone;
}

void readUnitPersonalLines(PersonalLines &aacLines) {
  std::memset(aacLines, 0, sizeof aacLines);
  auto *pBlock = static_cast<PERSONALIZATION_DATA_BLOCK *>(
      H_MEMORY_pvCalloc(1, sizeof(PERSONALIZATION_DATA_BLOCK)));
  if (pBlock == nullptr)
    return;
  if (exchangePersonalData(CMD_ID_READ_PERSONALIZED, pBlock)) {
    const char *pc = reinterpret_cast<const char *>(pBlock->data);
    const size_t szSize = sizeof pBlock->data;
    size_t i = 0;
    for (U32 u32Line = 0;
         i < szSize && pc[i] != '\0' && u32Line < MMC_PROFILE_LINES;
         u32Line++) {
      if (static_cast<BYTE>(pc[i]) == kLineSeparator) {
        i++; // an empty line
        continue;
      }
      size_t szEnd = i;
      while (szEnd < szSize && pc[szEnd] != '\0' &&
             static_cast<BYTE>(pc[szEnd]) != kLineSeparator)
        szEnd++;
      setLine(aacLines[u32Line], pc + i, szEnd - i);
      i = szEnd < szSize && static_cast<BYTE>(pc[szEnd]) == kLineSeparator
              ? szEnd + 1
              : szEnd;
    }
  }
  H_MEMORY_vFree(pBlock);
}

bool sameProfile(const MMC_PROFILE_DATA &a, const MMC_PROFILE_DATA &b) {
  if (a.numVerNumX1000 != b.numVerNumX1000)
    return false;
  if (std::strncmp(reinterpret_cast<const char *>(a.sVersionInfo.date),
                   reinterpret_cast<const char *>(b.sVersionInfo.date),
                   sizeof a.sVersionInfo.date) != 0 ||
      std::strncmp(reinterpret_cast<const char *>(a.sVersionInfo.rev),
                   reinterpret_cast<const char *>(b.sVersionInfo.rev),
                   sizeof a.sVersionInfo.rev) != 0 ||
      std::strncmp(reinterpret_cast<const char *>(a.sVersionInfo.speed),
                   reinterpret_cast<const char *>(b.sVersionInfo.speed),
                   sizeof a.sVersionInfo.speed) != 0 ||
      std::strncmp(reinterpret_cast<const char *>(a.sVersionInfo.version),
                   reinterpret_cast<const char *>(b.sVersionInfo.version),
                   sizeof a.sVersionInfo.version) != 0) {
    return false;
  }
  for (U32 u32Line = 0; u32Line < MMC_PROFILE_LINES; u32Line++) {
    if (std::strncmp(a.PersonalizationData[u32Line],
                     b.PersonalizationData[u32Line],
                     MMC_PROFILE_LINE_CHARS) != 0) {
      return false;
    }
  }
  return std::memcmp(a.u32IdVals, b.u32IdVals, sizeof a.u32IdVals) == 0;
}

SERIAL_NUMBER_COMPARE compareSerials(const MMC_PROFILE_DATA &card,
                                     const MMC_PROFILE_DATA &unit) {
  bool bMatch = true;
  for (const U32 u32Id : kUnitIds)
    bMatch = bMatch && card.u32IdVals[u32Id] == unit.u32IdVals[u32Id];
  if (bMatch)
    return SERIAL_NUMBER_MATCH;
  const U32 u32D = card.u32IdVals[kUnitIds[0]],
            u32I = card.u32IdVals[kUnitIds[1]],
            u32N = card.u32IdVals[kUnitIds[2]];
  if (u32D == 0 && u32I == 0 && u32N == 0)
    return SERIAL_NUMBER_0;
  if (u32D == 0 && u32I == 0 && u32N == 1)
    return SERIAL_NUMBER_1;
  return SERIAL_NUMBER_MISMATCH;
}

// The card's personal lines become the unit's (and the profile's) where they
// differ.
void takePersonalLines(MMC_PROFILE_DATA &card) {
  if (T_MMC_bComparePersonalizationData(card.PersonalizationData))
    return;
  T_MMC_vUpdatePersonalizationData(card.PersonalizationData);
  for (U32 u32Line = 0; u32Line < MMC_PROFILE_LINES; u32Line++) {
    setLine(s_sProfileData.PersonalizationData[u32Line],
            card.PersonalizationData[u32Line],
            strnlen(card.PersonalizationData[u32Line], MMC_PROFILE_LINE_CHARS));
  }
}

void writeUnitProfile(int nSlot) {
  T_MMC_bFillProfileStruct(&s_sProfileData);
  if (!T_MMC_bWriteProfileFile(nSlot))
    log_me("MMC: profile not written to card %d", nSlot);
}

} // namespace

BOOLEAN T_MMC_bFillProfileStruct(MMC_PROFILE_DATA *psProfileData) {
  std::memset(psProfileData, 0, sizeof *psProfileData);
  psProfileData->numVerNumX1000 = 1000;
  psProfileData->sVersionInfo = *VERSION_pversion_infoGetCurrentVersion();
  for (U32 u32Id = 0; u32Id < MMC_PROFILE_IDS; u32Id++) {
    U32 u32Value = 3;
    if (u32Id < kFetchedIds &&
        !H_DATABASE_bFetchU32(FCID(kIds[u32Id]), &u32Value, nullptr, nullptr)) {
      u32Value = 0xFFFFFFFFu;
    }
    psProfileData->u32IdVals[u32Id] = u32Value;
  }
  readUnitPersonalLines(psProfileData->PersonalizationData);
  return TRUE;
}

size_t T_MMC_szComposeProfileText(const MMC_PROFILE_DATA *psProfile,
                                  char (&acText)[MMC_PROFILE_MAX_BYTES + 1]) {
  std::memset(acText, 0, sizeof acText);
  std::string s;
  char ac[128];
  std::snprintf(ac, sizeof ac, "Profile:Ver.%1d.%03d\r\n",
                psProfile->numVerNumX1000 / 1000,
                psProfile->numVerNumX1000 % 1000);
  s += ac;
  const VERSION_INFO &v = psProfile->sVersionInfo;
  s += "Ver." + field(v.version, sizeof v.version) + ";Dat." +
       field(v.date, sizeof v.date) + ";Rev." + field(v.rev, sizeof v.rev) +
       ";Spd." + field(v.speed, sizeof v.speed) + "\r\n";
  for (U32 u32Id = 0; u32Id < MMC_PROFILE_IDS; u32Id++) {
    std::snprintf(ac, sizeof ac, "%s;0x%08x\r\n", kIds[u32Id],
                  psProfile->u32IdVals[u32Id]);
    s += ac;
  }
  for (U32 u32Line = 0; u32Line < MMC_PROFILE_LINES; u32Line++) {
    std::snprintf(ac, sizeof ac, "P%1u;%.20s\r\n", u32Line + 1,
                  psProfile->PersonalizationData[u32Line]);
    s += ac;
  }
  const size_t sz = std::min<size_t>(s.size(), MMC_PROFILE_MAX_BYTES);
  std::memcpy(acText, s.data(), sz);
  return sz;
}

BOOLEAN T_MMC_bParseProfileText(const char *pcText, size_t szLength,
                                MMC_PROFILE_DATA *psProfile) {
  std::memset(psProfile, 0, sizeof *psProfile);
  enum { FIRST, VERSION, KEYS, PERSONAL } eState = FIRST;
  U32 u32Keys = 0, u32Personal = 0;
  const std::string sText(pcText, szLength);
  size_t szFrom = 0;
  while (u32Personal < MMC_PROFILE_LINES) {
    const size_t szEnd = sText.find("\r\n", szFrom);
    if (szEnd == std::string::npos)
      return FALSE; // the text ends before the profile is complete
    const std::string sLine = sText.substr(szFrom, szEnd - szFrom);
    szFrom = szEnd + 2;
    if (sLine.empty())
      return FALSE;
    switch (eState) {
    case FIRST: {
      const size_t szDot = sLine.find('.');
      if (szDot == std::string::npos ||
          !readThousandths(sLine.substr(szDot + 1),
                           &psProfile->numVerNumX1000)) {
        return FALSE;
      }
      eState = VERSION;
      break;
    }
    case VERSION:
      if (!parseVersionLine(sLine, &psProfile->sVersionInfo))
        return FALSE;
      eState = KEYS;
      break;
    case KEYS:
      for (U32 u32Id = 0; u32Id < MMC_PROFILE_IDS; u32Id++) {
        if (sLine.compare(0, 4, kIds[u32Id]) == 0 && sLine.size() >= 4) {
          psProfile->u32IdVals[u32Id] =
              sLine.size() > 5 ? readHex(sLine.substr(5)) : 0;
          if (++u32Keys == MMC_PROFILE_IDS)
            eState = PERSONAL;
          break;
        }
      }
      break; // unknown keys are skipped
    case PERSONAL: {
      if (sLine[0] != 'P' || sLine.size() < 2 || sLine[1] < '0' ||
          sLine[1] > '9')
        return FALSE;
      const size_t szSemi = sLine.find(';');
      if (szSemi == std::string::npos || szSemi > 3)
        return FALSE;
      int nLine = 0;
      for (size_t i = 1; i < szSemi; i++) {
        if (sLine[i] < '0' || sLine[i] > '9')
          return FALSE;
        nLine = nLine * 10 + (sLine[i] - '0');
      }
      if (nLine < 1 || nLine > static_cast<int>(MMC_PROFILE_LINES))
        return FALSE;
      setLine(psProfile->PersonalizationData[nLine - 1],
              sLine.data() + szSemi + 1, sLine.size() - szSemi - 1);
      u32Personal++;
      break;
    }
    }
  }
  return TRUE;
}

BOOLEAN T_MMC_bWriteProfileFile(int numDeviceID) {
  const std::string sPath = profilePath(numDeviceID);
  if (sPath.empty())
    return FALSE;
  char acText[MMC_PROFILE_MAX_BYTES + 1];
  const size_t szLength = T_MMC_szComposeProfileText(&s_sProfileData, acText);
  FILE *pFile = std::fopen(sPath.c_str(), "wb");
  if (pFile == nullptr)
    return FALSE;
  const bool bWritten = std::fwrite(acText, 1, szLength, pFile) == szLength;
  const bool bClosed = LS_fclose(pFile) == 0;
  return bWritten && bClosed ? TRUE : FALSE;
}

BOOLEAN T_MMC_bComparePersonalizationData(
    char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]) {
  for (U32 u32Line = 0; u32Line < MMC_PROFILE_LINES; u32Line++) {
    if (std::strncmp(cPData[u32Line],
                     s_sProfileData.PersonalizationData[u32Line],
                     MMC_PROFILE_LINE_CHARS) != 0) {
      return FALSE;
    }
  }
  return TRUE;
}

void T_MMC_vUpdatePersonalizationData(
    char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TNVR"), &mbox))
    return; // dropped without the NVRAM task
  auto *pBlock = static_cast<PERSONALIZATION_DATA_BLOCK *>(
      H_MEMORY_pvCalloc(1, sizeof(PERSONALIZATION_DATA_BLOCK)));
  if (pBlock == nullptr)
    return;
  std::string s;
  for (U32 u32Line = 0; u32Line < MMC_PROFILE_LINES; u32Line++) {
    const std::string sLine(cPData[u32Line],
                            strnlen(cPData[u32Line], MMC_PROFILE_LINE_CHARS));
    if (u32Line < MMC_PROFILE_LINES - 1) {
      s += sLine + static_cast<char>(kLineSeparator);
    } else {
      s += sLine;
    }
  }
  std::memcpy(pBlock->data, s.data(),
              std::min(s.size(), sizeof pBlock->data - 1));
  exchangePersonalData(CMD_ID_WRITE_PERSONALIZED, pBlock);
  H_MEMORY_vFree(pBlock);
}

BOOLEAN T_MMC_bReadProfileFile(int numDeviceID) {
  const std::string sPath = profilePath(numDeviceID);
  if (sPath.empty())
    return FALSE;
  MMC_PROFILE_DATA sCard;
  bool bValid = false;
  if (FILE *pFile = std::fopen(sPath.c_str(), "rb")) {
    char acText[MMC_PROFILE_MAX_BYTES + 1] = {};
    const size_t szRead = std::fread(acText, 1, MMC_PROFILE_MAX_BYTES, pFile);
    struct stat st {};
    // A file longer than the buffer is read short: its size no longer matches.
    const bool bWhole = fstat(fileno(pFile), &st) == 0 &&
                        static_cast<size_t>(st.st_size) == szRead;
    std::fclose(pFile);
    bValid = bWhole && T_MMC_bParseProfileText(acText, szRead, &sCard);
    if (!bValid)
      log_me("MMC: card %d has no valid profile", numDeviceID);
  }
  const bool bWritable = T_MMC_bIsCardWriteable(numDeviceID) != FALSE;
  if (!bValid) {
    if (bWritable)
      writeUnitProfile(numDeviceID);
    return FALSE;
  }
  LS_sync();
  T_MMC_bFillProfileStruct(&s_sProfileData);
  switch (compareSerials(sCard, s_sProfileData)) {
  case SERIAL_NUMBER_MATCH:
    takePersonalLines(sCard);
    if (bWritable && !sameProfile(sCard, s_sProfileData) &&
        !T_MMC_bWriteProfileFile(numDeviceID)) {
      log_me("MMC: profile not written to card %d", numDeviceID);
    }
    break;
  case SERIAL_NUMBER_0:
    takePersonalLines(sCard);
    break;
  case SERIAL_NUMBER_1:
    takePersonalLines(sCard);
    if (bWritable && !T_MMC_bWriteProfileFile(numDeviceID))
      log_me("MMC: profile not written to card %d", numDeviceID);
    break;
  case SERIAL_NUMBER_MISMATCH:
    break;
  }
  return TRUE;
}
