#include "chart/chart_readb.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/lake/chart_generic.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "util/filename.h"

namespace {

constexpr const char *kChartFolder = "DARAVAZO/CHARTS/";
constexpr size_t kNameChars = 8;

struct CHART_DEVICE_TYPE {
  BOOLEAN bChart;
  BOOLEAN bLakeChip;
};
CHART_DEVICE_TYPE s_aChartDeviceType[2] = {};
char cFirstChartName[2][kNameChars + 1] = {};

// 21 rows for any preference (the test chart first), 80 coastal, 41 inland, then the end row.
constexpr int kAutoRows = 21;
constexpr int kCoastalRows = 80;
constexpr int kInlandRows = 41;
constexpr int kNandRows = kAutoRows + kCoastalRows + kInlandRows;
char s_aacNandNames[kNandRows][16];
NAND_CHART_CONFIG s_NandChartConfig[kNandRows + 1];

void BuildNandTable() {
  if (s_NandChartConfig[0].sNANDChartName != nullptr) return;
  for (int i = 0; i < kNandRows; ++i) {
    BIC_PREFERENCE ePref = BIC_PREF_AUTO;
    if (i == 0) {
      std::snprintf(s_aacNandNames[i], sizeof s_aacNandNames[i], "TST55F12.nv2");
    } else if (i < kAutoRows) {
      std::snprintf(s_aacNandNames[i], sizeof s_aacNandNames[i], "BICW%04d.nv2", i);
    } else if (i < kAutoRows + kCoastalRows) {
      ePref = BIC_PREF_COASTAL_PLUS;
      std::snprintf(s_aacNandNames[i], sizeof s_aacNandNames[i], "BICC%04d.nv2", i - kAutoRows);
    } else {
      ePref = BIC_PREF_INLAND;
      std::snprintf(s_aacNandNames[i], sizeof s_aacNandNames[i], "BICI%04d.nv2", i - kAutoRows - kCoastalRows);
    }
    s_NandChartConfig[i] = {s_aacNandNames[i], ePref};
  }
  s_NandChartConfig[kNandRows] = {nullptr, BIC_PREF_AUTO};
}

CHART_FILETYPE GetChartFileType(const char *pcName, bool *pbNv3) {
  *pbNv3 = U_FILE_bCheckExtension(pcName, "NV3") != FALSE;
  if (*pbNv3 || U_FILE_bCheckExtension(pcName, "NV2")) return CHART_FILETYPE_NV2;
  if (U_FILE_bCheckExtension(pcName, "BP2")) return CHART_FILETYPE_BP2;
  if (U_FILE_bCheckExtension(pcName, "PSG")) return CHART_FILETYPE_PSG;
  if (U_FILE_bCheckExtension(pcName, "PP")) return CHART_FILETYPE_PP;
  if (U_FILE_bCheckExtension(pcName, "AP")) return CHART_FILETYPE_AP;
  return CHART_FILETYPE_UNKNOWN;
}

// The name before the first ".", at most 8 characters, upper-cased.
void TakeName(const char *pcName, char *pcOut) {
  size_t i = 0;
  for (; i < kNameChars && pcName[i] != '\0' && pcName[i] != '.'; ++i) {
    pcOut[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pcName[i])));
  }
  pcOut[i] = '\0';
}

void WriteCardName(U32 u32Slot, char *pcName) {
  H_DATABASE_bUpdateEverythingVoidPointer(FCID(u32Slot == 0 ? "CCHA" : "CCH1"), pcName, P_NORMAL, D_POINTER,
                                          nullptr, DB_NO_TIMEOUT);
}

std::string DeviceFolder(const char *pcDevice, int nUnit) {
  char *pcFolder = U_FILE_psCreateDeviceName(pcDevice, nUnit);
  std::string sFolder = pcFolder != nullptr ? pcFolder : "";
  if (pcFolder != nullptr) H_MEMORY_vFree(pcFolder);
  return sFolder;
}

// The map directory of the entry's open chart file, carved from the working memory; false (logged) when the
// count cannot be read, the read fails, or the count is impossible for the file or too large for the memory.
bool LoadMapDirectory(CHARTCONFIG2 *psEntry, MAPDIRECTORY2 **ppDir, const std::string &sPath) {
  UINT32 u32Count = 0;
  ERRORCODE eResult = CL_SUCCESS;
  if (!U_CHART_CACHE_bWithRecovery([&] { eResult = ch2_GetMapDirectoryCount(psEntry, &u32Count); }) ||
      eResult != CL_SUCCESS) {
    log_me("T_CHART_READB: no map count in %s", sPath.c_str());
    return false;
  }
  struct stat sStat;
  const U64 u64FileSize = stat(sPath.c_str(), &sStat) == 0 ? static_cast<U64>(sStat.st_size) : 0;
  // The count comes from the card: it can neither exceed the record it is read from nor wrap the size.
  const U64 u64Bytes = (sizeof(MAPDIRECTORY2) + static_cast<U64>(u32Count) * sizeof(MAPHEADER2) + 7) & ~7ull;
  if (static_cast<U64>(u32Count) > u64FileSize / 4 || u64Bytes > 0xFFFFFFFFull || !T_CHART_bMallocFits(u64Bytes)) {
    log_me("T_CHART_READB: map count %u of %s refused (file of %llu bytes)", u32Count, sPath.c_str(),
           static_cast<unsigned long long>(u64FileSize));
    return false;
  }
  auto *psDir = static_cast<MAPDIRECTORY2 *>(T_CHART_pvMalloc(static_cast<U32>(u64Bytes)));
  psDir->sMapHeader = reinterpret_cast<MAPHEADER2 *>(psDir + 1);
  psDir->iMaxMaps = static_cast<SINT>(u32Count);
  SINT nLoaded = 0;
  if (!U_CHART_CACHE_bWithRecovery([&] {
        ch2_ClearMapDirectory(psDir);
        ch2_LoadMapDirectory(psEntry, psDir, &nLoaded);
      })) {
    log_me("T_CHART_READB: map directory of %s unreadable", sPath.c_str());
    return false;
  }
  *ppDir = psDir;
  return true;
}

S32 ScanCard(U32 u32Slot, CHARTCONFIG2 *pChartList, MAPDIRECTORY2 **pMapDirectory, S32 n) {
  s_aChartDeviceType[u32Slot] = {FALSE, FALSE};
  bool bNameFound = false;
  BOOLEAN bReady = FALSE;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID(u32Slot == 0 ? "CSD0" : "CSD1"), &bReady, &bValid, nullptr) || !bValid ||
      !bReady) {
    return n;
  }
  const std::string sCard = DeviceFolder("mmc", static_cast<int>(u32Slot));
  if (U_CHART_GENERIC_bIsLakeChartCard(u32Slot)) {
    s_aChartDeviceType[u32Slot].bChart = TRUE;
    WriteCardName(u32Slot, U_CHART_GENERIC_pcChartCardName(u32Slot));
    return n;
  }
  if (DIR *psRoot = opendir(sCard.c_str())) {
    while (dirent *psEntry = readdir(psRoot)) {
      struct stat sStat;
      if (stat((sCard + psEntry->d_name).c_str(), &sStat) != 0 || S_ISDIR(sStat.st_mode) || sStat.st_size != 0) {
        continue;
      }
      TakeName(psEntry->d_name, cFirstChartName[u32Slot]);
      bNameFound = true;
      break;
    }
    closedir(psRoot);
  }
  DIR *psCharts = opendir((sCard + kChartFolder).c_str());
  if (psCharts == nullptr) return n;
  U32 u32Taken = 0;
  while (u32Taken < CHART_FILES_PER_CARD && n < CHART_LIST_ENTRIES) {
    dirent *psEntry = readdir(psCharts);
    if (psEntry == nullptr) break;
    bool bNv3 = false;
    const CHART_FILETYPE eType = GetChartFileType(psEntry->d_name, &bNv3);
    if (eType == CHART_FILETYPE_UNKNOWN) continue;
    CHARTCONFIG2 &sEntry = pChartList[n];
    if (eType == CHART_FILETYPE_NV2) {
      if (bNv3) {
        s_aChartDeviceType[u32Slot].bLakeChip = TRUE;
        sEntry.ucChartSelectFileType = u32Slot == 0 ? CHART_SELECT_BOTTOMLAKECHIP : CHART_SELECT_TOPLAKECHIP;
      } else {
        s_aChartDeviceType[u32Slot].bChart = TRUE;
        sEntry.ucChartSelectFileType = u32Slot == 0 ? CHART_SELECT_BOTTOMCHART : CHART_SELECT_TOPCHART;
      }
    }
    const std::string sPath = sCard + kChartFolder + psEntry->d_name;
    const U32 u32Id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, sPath.c_str(), eType);
    sEntry.iChartId = u32Id == CHART_CACHE_NO_FILE ? -1 : static_cast<SINT>(u32Id);
    if (eType == CHART_FILETYPE_NV2 && !bNameFound) {
      TakeName(psEntry->d_name, cFirstChartName[u32Slot]);
      bNameFound = true;
    }
    WriteCardName(u32Slot, bNameFound ? cFirstChartName[u32Slot] : nullptr);
    if (eType == CHART_FILETYPE_BP2 || eType == CHART_FILETYPE_AP) {
      sEntry.bDeviceIsRemovable = TRUE;
      ++n;
      ++u32Taken;
      continue;
    }
    if (u32Id == CHART_CACHE_NO_FILE) {
      sEntry.ucChartSelectFileType = 0;  // the entry serves the next file
      continue;
    }
    if (!LoadMapDirectory(&sEntry, &pMapDirectory[n], sPath)) {
      sEntry.iChartId = -1;
      ++n;
      continue;
    }
    sEntry.bDeviceIsRemovable = TRUE;
    ++n;
    ++u32Taken;
  }
  closedir(psCharts);
  return n;
}

}  // namespace

const NAND_CHART_CONFIG *T_CHART_READB_psNandChartConfig(void) {
  BuildNandTable();
  return s_NandChartConfig;
}

BOOLEAN T_CHART_READB_bIsChartCard(U32 device) { return device < 2 && s_aChartDeviceType[device].bChart; }
BOOLEAN T_CHART_READB_bIsLakeChipCard(U32 device) { return device < 2 && s_aChartDeviceType[device].bLakeChip; }

S32 T_CHART_READB_nInitCharts(CHARTCONFIG2 *pChartList, MAPDIRECTORY2 **pMapDirectory) {
  BuildNandTable();
  for (S32 i = 0; i < CHART_LIST_ENTRIES; ++i) pChartList[i] = {-1, FALSE, 0};
  S32 n = 0;
  for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) n = ScanCard(u32Slot, pChartList, pMapDirectory, n);

  U32 u32Pref = BIC_PREF_AUTO;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SCNP"), &u32Pref, &bValid, nullptr) || !bValid) u32Pref = BIC_PREF_AUTO;
  if (U_CHART_GENERIC_bIsChartCardOpen()) u32Pref = BIC_PREF_COASTAL_PLUS;
  const std::string sFolder = DeviceFolder("mvn", 0) + kChartFolder;
  U32 u32Loaded = 0;
  for (const NAND_CHART_CONFIG *psRow = s_NandChartConfig;
       psRow->sNANDChartName != nullptr && n < CHART_LIST_ENTRIES && u32Loaded < CHART_BUILT_IN_MAX; ++psRow) {
    if (u32Pref != BIC_PREF_AUTO && psRow->eBICPreference != BIC_PREF_AUTO && psRow->eBICPreference != u32Pref) {
      continue;
    }
    const std::string sPath = sFolder + psRow->sNANDChartName;
    const U32 u32Id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, sPath.c_str(), CHART_FILETYPE_NV2);
    if (u32Id == CHART_CACHE_NO_FILE) continue;
    CHARTCONFIG2 &sEntry = pChartList[n];
    sEntry.iChartId = static_cast<SINT>(u32Id);
    if (LoadMapDirectory(&sEntry, &pMapDirectory[n], sPath)) {
      sEntry.ucChartSelectFileType = CHART_SELECT_INTERNAL;
      ++u32Loaded;
    } else {
      sEntry.iChartId = -1;
    }
    ++n;
  }
  log_me("T_CHART_READB: %d chart entries, %u built-in charts", n, u32Loaded);
  return n;
}
