// The port at the cursor, its pilot-book page in the page viewer, and the panoramic photo of a port or a
// position read from the card into the window's photo form.
#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/chart_cache.h"
#include "chart/info/nav_info_internal.h"
#include "chart/setup/chart_setup.h"
#include "chart/view/chart_view_choice.h"
#include "chartlib/info/ch2_search.h"
#include "chartlib/nav/nv_navig.h"
#include "imaging/picture/iit_toolkit.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "platform/sd.h"
#include "settings/database.h"
#include "view/buffers.h"

using namespace nav_info;

namespace {

constexpr double kSearchFactor = 0.0390625;
constexpr LAYER_ID kChartPilotBookView = static_cast<LAYER_ID>(29);

double distanceNm(const POINT &from, const POINT &to) {
  POSITION a{}, b{};
  nv_MeterToDegr(&from, &a);
  nv_MeterToDegr(&to, &b);
  DOUBLE dCourse = 0.0, dDistance = 0.0;
  if (CL_IsError(nv_RouteAngle(&from, &to, &dCourse)) || CL_IsError(nv_CalcDistance(&a, &b, dCourse, &dDistance))) {
    return 1e30;
  }
  return dDistance;
}

// The port closest to the point in the chart's second port-services table, with the chart and the map's range.
bool portAt(const POINT &pt, POINT *pptPort, SINT *pnCode, SINT *pnChartId) {
  MAPCONTEXT2 sMap{};
  RESOURCECONTEXT2 *pRes = nullptr;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &pt, &sMap, &pRes)) return false;
  const SINT nChartId = sMap.sMapHeader.iChartDeviceId;
  BPTABLE *t2 = T_CHART_pPortPagesTable(nChartId, TRUE);
  if (t2 == nullptr || CL_IsError(bp_SetSiteFilters(t2, PORT, ALL_SITES, nullptr))) return false;
  BUFFER list{};
  if (CL_IsError(bp_GetClosestPortCodes(t2, pt.x, pt.y, &list, 1)) || list.Count != 1) return false;
  POINT ptPort{};
  if (bp_GetPortCoord(t2, list.Buff[0], &ptPort) != CL_SUCCESS) return false;
  if ((ptPort.x != pt.x || ptPort.y != pt.y) && !(distanceNm(pt, ptPort) < sMap.sMapView.fRange * kSearchFactor)) {
    return false;
  }
  *pptPort = ptPort;
  *pnCode = list.Buff[0];
  *pnChartId = nChartId;
  return true;
}

void slashes(char *pc) {
  for (; *pc != '\0'; ++pc) {
    if (*pc == '\\') *pc = '/';
  }
}

void endRetrieving(void) {
  lock();
  s_Info.bRetrievingData = FALSE;
  unlock();
}

// The first file of the folder whose name begins with the digits, without regard to case.
bool findPhoto(const std::string &sFolder, const std::string &sDigits, std::string *psPath) {
  DIR *pDir = opendir(sFolder.c_str());
  if (pDir == nullptr) return false;
  bool bFound = false;
  while (const dirent *pEntry = readdir(pDir)) {
    if (strncasecmp(pEntry->d_name, sDigits.c_str(), sDigits.size()) == 0) {
      *psPath = sFolder + "/" + pEntry->d_name;
      bFound = true;
      break;
    }
  }
  closedir(pDir);
  return bFound;
}

}  // namespace

void NAV_INFO_vReadPhoto(const char *pcPath) {
  const std::string sPath = pcPath;
  lock();
  const bool bWanted = s_Info.bActive && s_Info.bPhotoActive && !s_Info.bPhotoPresent;
  unlock();
  if (!bWanted) return;
  ImageInfo sInfo{};
  if (iitGetImageInfo(sPath.c_str(), &sInfo) != 0 || sInfo.width <= 0 || sInfo.height <= 0) {
    log_me("photo %s: no picture\n", sPath.c_str());
    return;
  }
  lock();
  static BITMAP s_sPhoto;
  s_Info.pPhotoBitmap = G_BUFFERS_pCreateBitmap(NAV_INFO_PHOTO_WIDTH, NAV_INFO_PHOTO_HEIGHT, &s_sPhoto,
                                                reinterpret_cast<U32 *>(s_aSharedBitmapBuffer));
  if (s_Info.pPhotoName != nullptr) H_MEMORY_vFree(s_Info.pPhotoName);
  s_Info.pPhotoName = static_cast<char *>(H_MEMORY_pvMalloc(sPath.size() + 1));
  if (s_Info.pPhotoName != nullptr) std::memcpy(s_Info.pPhotoName, sPath.c_str(), sPath.size() + 1);
  ItlImage sImage{s_aSharedBitmapBuffer, NAV_INFO_PHOTO_WIDTH, NAV_INFO_PHOTO_HEIGHT, 2,
                  NAV_INFO_PHOTO_WIDTH * NAV_INFO_PHOTO_HEIGHT * 2};
  const ItlRect sSrc{0, 0, sInfo.width, sInfo.height}, sDst{0, 0, NAV_INFO_PHOTO_WIDTH, NAV_INFO_PHOTO_HEIGHT};
  L_MUTEX_LockWait(RES_IIT);
  const int nRead = iitReadImage(sPath.c_str(), &sImage, &sSrc, &sDst);
  L_MUTEX_Unlock(RES_IIT);
  if (nRead != 0) log_me("photo %s: not read (%d)\n", sPath.c_str(), nRead);
  s_Info.bPhotoPresent = nRead == 0 ? TRUE : FALSE;
  unlock();
  if (nRead != 0) return;
  log_me("photo %s: %d x %d read into the page\n", sPath.c_str(), sInfo.width, sInfo.height);
  // Read on this task, after the page was drawn with the notice: the view redraws now, not at some other update.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode) {
  SINT nChartId = 0;
  return portAt(*pptCursor, pptPort, pPortCode, &nChartId) ? TRUE : FALSE;
}

BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina,
                                          S32 nMarinaLength, SINT *pChartId) {
  POINT ptPort{};
  SINT nCode = 0, nChartId = 0;
  if (!portAt(*pptMM, &ptPort, &nCode, &nChartId)) return FALSE;
  BPTABLE *t2 = T_CHART_pPortPagesTable(nChartId, TRUE);
  EXTERNALFILENAME_INFO sFile{};
  if (t2 == nullptr || bp_GetExternFileName(t2, nCode, TRUE, &sFile) != CL_SUCCESS || sFile.ExtFileName[0] == '\0') {
    return FALSE;
  }
  if (nFilenameLength > 0) std::snprintf(pFilename, static_cast<size_t>(nFilenameLength), "%s", sFile.ExtFileName);
  if (nMarinaLength > 0) {
    pMarina[0] = '\0';
    bp_GetPortName(t2, nCode, pMarina, nMarinaLength);
  }
  *pChartId = nChartId;
  return TRUE;
}

void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *) {
  tell("T_NAV_INFO_vOpenPilotBook %d %d", pptMM->x, pptMM->y);
  const POINT pt = *pptMM;
  U_CHART_CACHE_bWithRecovery([&] {
    char acFile[BP_FILE_NAME_SIZE] = "", acMarina[128] = "";
    SINT nChartId = 0;
    if (!T_NAV_INFO_bPortHasPilotBookEntry(&pt, acFile, sizeof acFile, acMarina, sizeof acMarina, &nChartId)) {
      return;
    }
    slashes(acFile);
    // Room for the longest name the port services give.
    char acPath[sizeof "daravazo/charts/pb" + BP_FILE_NAME_SIZE];
    const int n = std::snprintf(acPath, sizeof acPath, "daravazo/charts/pb%s", acFile);
    if (n < 0 || static_cast<size_t>(n) >= sizeof acPath) {
      log_me("pilot book: path of %s too long\n", acFile);
      return;
    }
    const HTML_DEVICE eDevice = U_CHART_CACHE_s32GetChartDevice(nChartId) == 1 ? HTML_DEVICE_MMC1 : HTML_DEVICE_MMC0;
    char *pcURL = T_HTML_psMakeURL("file", "", eDevice, acPath);
    if (pcURL == nullptr) return;
    T_HTML_vLoadURL(0, pcURL, eDevice, acMarina, FALSE);
    H_MEMORY_vFree(pcURL);
    if (fetchBool(FCID("IPPB")) && U_VIEW_eCurrentView() != kChartPilotBookView) {
      H_DATABASE_bUpdateEverythingBoolean(FCID("SVCH"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
      H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
      H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), kChartPilotBookView, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  });
  endRetrieving();
}

BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *pMapContext, FEATURECONTEXT2 *pFeatureContext,
                                   RESOURCECONTEXT2 *pResourceContext, BOOLEAN bIsPortPos) {
  const POINT pt = *pptMM;
  if (bIsPortPos) {
    POINT ptPort{};
    SINT nCode = 0, nChartId = 0;
    if (!portAt(pt, &ptPort, &nCode, &nChartId) || ptPort.x != pt.x || ptPort.y != pt.y) return FALSE;
    BPTABLE *t2 = T_CHART_pPortPagesTable(nChartId, TRUE);
    static SERVICEDATA_INFO s_sData;  // large; the chart-info task's alone
    s_sData = SERVICEDATA_INFO{};
    if (t2 == nullptr || bp_GetXF2ServiceData(t2, nCode, 215, TRUE, &s_sData) != CL_SUCCESS ||
        s_sData.ServiceData.uNoOfEntites == 0) {
      return FALSE;
    }
    const SINT nPpId = U_CHART_CACHE_s32GetPPChartId(nChartId);
    MAPDIRECTORY2 *pDir = nullptr;
    if (nPpId < 0 || !T_CHART_bGetMapDirectory(&pDir, nPpId) || pDir == nullptr) return FALSE;
    if (ch2_FindPointByID(nPpId, pDir, s_sData.ServiceData.XF2Data[0].UniqueID, pMapContext, pFeatureContext) !=
        CL_SUCCESS) {
      return FALSE;
    }
    RESOURCECONTEXT2 *pRes = nullptr;
    if (pResourceContext != nullptr && T_CHART_bGetResourceContext(&pRes, nPpId) && pRes != nullptr) {
      *pResourceContext = *pRes;
    }
    return TRUE;
  }
  RESOURCECONTEXT2 *pRes = nullptr;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PP, &pt, pMapContext, &pRes)) return FALSE;
  SEARCHCONTEXT2 sSearch{};
  sSearch.sCriteria =
      SEARCHCRITERIA2{215, 0, 2, pt.y, pt.x, static_cast<FLOAT>(pMapContext->sMapView.fRange * kSearchFactor)};
  if (ch2_FindPoint(pMapContext, 0, pFeatureContext, &sSearch, TRUE, FALSE, TRUE) != CL_SUCCESS) return FALSE;
  if (pResourceContext != nullptr && pRes != nullptr) *pResourceContext = *pRes;
  return TRUE;
}

void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *, BOOLEAN bIsPortPos) {
  tell("T_NAV_INFO_vOpenPanoramicPhoto %d %d %d", pptMM->x, pptMM->y, bIsPortPos);
  const POINT pt = *pptMM;
  U_CHART_CACHE_bWithRecovery([&] {
    static MAPCONTEXT2 s_sMap;
    static RESOURCECONTEXT2 s_sRes;
    s_sMap = MAPCONTEXT2{};
    s_sRes = RESOURCECONTEXT2{};
    FEATURECONTEXT2 sFeature{};
    if (!T_NAV_INFO_bSearchForPhoto(&pt, &s_sMap, &sFeature, &s_sRes, bIsPortPos)) return;
    ATTRIBUTEINFO2 sAttr{};
    if (ch2_GetSpecificAttribute(&s_sMap, &sFeature, &sAttr, 213) != CL_SUCCESS) return;
    char acDigits[24] = "";
    if (sAttr.ucAttributeType == CH2_ATTR_FLOAT) {
      std::snprintf(acDigits, sizeof acDigits, "%.0f", static_cast<double>(sAttr.uAttributeValue.fFloat));
    } else if (sAttr.ucAttributeType == CH2_ATTR_SIGNED) {
      std::snprintf(acDigits, sizeof acDigits, "%ld", static_cast<long>(sAttr.uAttributeValue.slSignedInteger));
    } else {
      std::snprintf(acDigits, sizeof acDigits, "%lu",
                    static_cast<unsigned long>(sAttr.uAttributeValue.ulUnsignedInteger));
    }
    char acFolder[128] = "";
    ATTRIBUTEINFO2 sFolder{};
    if (ch2_GetSpecificAttribute(&s_sMap, &sFeature, &sFolder, 214) == CL_SUCCESS &&
        sFolder.ucAttributeType == CH2_ATTR_RESOURCE) {
      UCHAR auc[128] = {};
      UINT16 u16Length = sizeof auc - 1;
      if (!CL_IsError(ch2_GetResourceText(static_cast<UINT16>(sFolder.uAttributeValue.ulResourceId), &s_sRes, auc,
                                          &u16Length))) {
        std::snprintf(acFolder, sizeof acFolder, "%.*s", static_cast<int>(u16Length < 127 ? u16Length : 127),
                      reinterpret_cast<const char *>(auc));
      }
    }
    slashes(acFolder);
    for (U32 nSlot = 0; nSlot < 2; ++nSlot) {
      if (!fetchBool(nSlot == 0 ? FCID("CSD0") : FCID("CSD1"))) continue;
      // Built as a string: the mount folder, a folder text of up to 127 characters and the name fit whatever
      // their lengths.
      std::string sDir = DD_SD_pcMountPoint(nSlot);
      if (acFolder[0] != '\0') sDir += std::string("/") + acFolder;
      std::string sPath;
      if (findPhoto(sDir, acDigits, &sPath)) NAV_INFO_vReadPhoto(sPath.c_str());
    }
  });
  endRetrieving();
}
