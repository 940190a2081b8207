#include "net/eth_updater_format.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/log.h"
#include "util/crc16.h"

namespace {

constexpr char kKindMark[] = "XYZZY";
constexpr size_t kKindMarkBytes = 5;
constexpr U8 kVersionMark[8] = {'@', 'V', '@', 'e', '@', 'r', '@', 0};
constexpr size_t kCrcBlock = 4096;
constexpr const char *kGatewayType = "service:ethacc.dravemont";

U32 le32(const U8 *pu8) {
  return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
         static_cast<U32>(pu8[3]) << 24;
}

void putLe32(U8 *pu8, U32 u32) {
  for (int i = 0; i < 4; ++i) pu8[i] = static_cast<U8>(u32 >> (8 * i));
}

bool endsInBin(const char *pcName) {
  const size_t sz = std::strlen(pcName);
  return sz >= 3 && strcasecmp(pcName + sz - 3, "BIN") == 0;
}

}  // namespace

BOOLEAN T_ETH_UPDATER_bHasKind(const U8 *pu8Head, size_t szHead, U32 u32Magic) {
  const size_t szLimit = std::min<size_t>(szHead, ETH_UPDATER_HEAD_BYTES);
  for (size_t at = 0; at + kKindMarkBytes + 4 <= szLimit; ++at) {
    if (std::memcmp(pu8Head + at, kKindMark, kKindMarkBytes) == 0 && le32(pu8Head + at + kKindMarkBytes) == u32Magic) {
      return TRUE;
    }
  }
  return FALSE;
}

U32 T_ETH_UPDATER_u32HeadVersion(const U8 *pu8Head, size_t szHead, U32 u32FileSize) {
  const size_t szLimit = std::min<size_t>(szHead, ETH_UPDATER_HEAD_BYTES);
  // The marker and its value must end before the file's last byte.
  for (size_t at = 0; at + 12 <= szLimit && at + 12 < u32FileSize; ++at) {
    if (std::memcmp(pu8Head + at, kVersionMark, sizeof kVersionMark) == 0) return le32(pu8Head + at + 8);
  }
  return ETH_UPDATER_NO_VERSION;
}

BOOLEAN T_ETH_UPDATER_bFileCrc(FILE *pFile, U16 *pu16Crc, U32 *pu32Size) {
  static U8 s_au8Block[kCrcBlock];  // the updater task's alone
  U16 u16Crc = 0;
  U32 u32Size = 0;
  for (;;) {
    const size_t szRead = std::fread(s_au8Block, 1, sizeof s_au8Block, pFile);
    if (szRead > 0) U_CRC16_vCrc16(&u16Crc, s_au8Block, static_cast<U16>(szRead), FALSE);
    u32Size += static_cast<U32>(szRead);
    if (szRead < sizeof s_au8Block) break;
  }
  *pu16Crc = u16Crc;
  *pu32Size = u32Size;
  return std::ferror(pFile) ? FALSE : TRUE;
}

FILE *T_ETH_UPDATER_pfFindInFolder(const char *pcFolder, U32 u32Magic, U32 *pu32Size, U32 *pu32Version,
                                   U16 *pu16Crc) {
  DIR *pDir = opendir(pcFolder);
  if (pDir == nullptr) return nullptr;
  FILE *pFound = nullptr;
  while (const struct dirent *pEntry = readdir(pDir)) {
    if (!endsInBin(pEntry->d_name)) continue;
    const std::string sPath = std::string(pcFolder) + "/" + pEntry->d_name;
    FILE *pFile = std::fopen(sPath.c_str(), "rb");
    if (pFile == nullptr) continue;
    U8 au8Head[ETH_UPDATER_HEAD_BYTES];
    const size_t szHead = std::fread(au8Head, 1, sizeof au8Head, pFile);
    U16 u16Crc = 0;
    U32 u32Size = 0;
    if (!T_ETH_UPDATER_bHasKind(au8Head, szHead, u32Magic) || std::fseek(pFile, 0, SEEK_SET) != 0) {
      std::fclose(pFile);
      continue;
    }
    if (!T_ETH_UPDATER_bFileCrc(pFile, &u16Crc, &u32Size) || std::fseek(pFile, 0, SEEK_SET) != 0) {
      log_me("T_ETH_UPDATER_pfFindUpdateFile: %s cannot be read", sPath.c_str());
      std::fclose(pFile);
      continue;
    }
    *pu32Size = u32Size;
    *pu32Version = T_ETH_UPDATER_u32HeadVersion(au8Head, szHead, u32Size);
    *pu16Crc = u16Crc;
    log_me("T_ETH_UPDATER_pfFindUpdateFile: %s version %u, %u bytes, CRC 0x%04x", sPath.c_str(), *pu32Version,
           u32Size, u16Crc);
    pFound = pFile;
    break;
  }
  closedir(pDir);
  return pFound;
}

BOOLEAN T_ETH_UPDATER_bGatewayOfferUrl(char *pcUrl, size_t szUrl, U32 u32Version, U32 u32Size, U16 u16Crc,
                                       const char *pcAddress) {
  if (u32Version > ETH_UPDATER_MAX_OFFER) return FALSE;
  const int n = std::snprintf(pcUrl, szUrl, "service:%s.%s:%04u:%08u:%08x:%08x://%s,%u", "ethhost", "dravemont",
                              u32Version, u32Size, u16Crc, 0xb7e0193au, pcAddress, ETH_UPDATER_GATEWAY_PORT);
  if (n < 0 || static_cast<size_t>(n) >= szUrl) {
    if (szUrl > 0) pcUrl[0] = '\0';
    return FALSE;
  }
  return TRUE;
}

BOOLEAN T_ETH_UPDATER_bVantrelOfferUrl(char *pcUrl, size_t szUrl, const char *pcAddress) {
  const int n = std::snprintf(pcUrl, szUrl, "service:VantrelUpdate.%s://%s:%u", "dravemont", pcAddress,
                              ETH_UPDATER_VANTREL_PORT);
  return n >= 0 && static_cast<size_t>(n) < szUrl ? TRUE : FALSE;
}

BOOLEAN T_ETH_UPDATER_bGatewayVersion(const char *pcUrl, U32 *pu32Version) {
  const size_t szType = std::strlen(kGatewayType);
  if (std::strncmp(pcUrl, kGatewayType, szType) != 0 || pcUrl[szType] != ':') return FALSE;
  const char *pcDigits = pcUrl + szType + 1;
  U32 u32Version = 0;
  for (int i = 0; i < 4; ++i) {
    if (pcDigits[i] < '0' || pcDigits[i] > '9') return FALSE;
    u32Version = u32Version * 10 + static_cast<U32>(pcDigits[i] - '0');
  }
  if (pcDigits[4] != ':') return FALSE;
  *pu32Version = u32Version;
  return TRUE;
}

void T_ETH_UPDATER_vCommand(U8 *pu8Frame, const char *pcCommand, U32 u32Argument) {
  std::memcpy(pu8Frame, pcCommand, 4);
  putLe32(pu8Frame + 4, u32Argument);
}

BOOLEAN T_ETH_UPDATER_bVersionCommand(U8 *pu8Frame, U32 u32Version) {
  if (u32Version > ETH_UPDATER_MAX_OFFER) return FALSE;
  char ac[ETH_UPDATER_COMMAND_BYTES + 1];
  std::snprintf(ac, sizeof ac, "WSWU%04u", u32Version);
  std::memcpy(pu8Frame, ac, ETH_UPDATER_COMMAND_BYTES);
  return TRUE;
}

BOOLEAN T_ETH_UPDATER_bPacketSizeOk(U32 u32Size) {
  return u32Size >= ETH_UPDATER_MIN_PACKET && u32Size <= ETH_UPDATER_MAX_PACKET ? TRUE : FALSE;
}

void T_ETH_UPDATER_vPackFrame(const VANTREL_UPDMSG *pMsg, U8 *pu8Frame) {
  putLe32(pu8Frame, pMsg->u32Flag);
  pu8Frame[4] = pMsg->u8MsgId;
  pu8Frame[5] = pMsg->u8File;
  pu8Frame[6] = static_cast<U8>(pMsg->u16Version);
  pu8Frame[7] = static_cast<U8>(pMsg->u16Version >> 8);
  putLe32(pu8Frame + 8, pMsg->u32Length);
}

void T_ETH_UPDATER_vUnpackFrame(const U8 *pu8Frame, VANTREL_UPDMSG *pMsg) {
  pMsg->u32Flag = le32(pu8Frame);
  pMsg->u8MsgId = pu8Frame[4];
  pMsg->u8File = pu8Frame[5];
  pMsg->u16Version = static_cast<U16>(pu8Frame[6] | pu8Frame[7] << 8);
  pMsg->u32Length = le32(pu8Frame + 8);
}

void T_ETH_UPDATER_vVersionText(U32 u32Version, char *pcText) {
  std::snprintf(pcText, 16, "%1u.%03u", u32Version / 1000, u32Version % 1000);
}

void T_ETH_UPDATER_vQuestion(const char *pcTemplate, const char *pcName, U32 u32Accessory, U32 u32File,
                             char *pcText, size_t szText) {
  std::string s = pcTemplate;
  const size_t szOpen = s.find('{');
  const size_t szClose = szOpen == std::string::npos ? std::string::npos : s.find('}', szOpen);
  if (szClose != std::string::npos) s.replace(szOpen, szClose - szOpen + 1, pcName);
  for (U32 u32Version : {u32Accessory, u32File}) {
    const size_t szAt = s.find("#.###");
    if (szAt == std::string::npos) break;
    char ac[16];
    T_ETH_UPDATER_vVersionText(u32Version, ac);
    s.replace(szAt, 5, ac);
  }
  std::snprintf(pcText, szText, "%s", s.c_str());
}
