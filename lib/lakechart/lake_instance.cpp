// Instance create, re-path and destroy, the palette, the card name, the closest scale and the contour-pilot start.
#include "lakechart/lake_instance.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/dataset/lake_list.h"
#include "lakechart/lake_services.h"
#include "lakechart/contour/ftc_contour.h"

bool ClFormFolder(const char *pcRoot, char (&acFolder)[128]) {
  const char *pcBase = pcRoot != nullptr ? pcRoot : "";
  if (std::strlen(pcBase) > CL_MAX_ROOT_CHARS) {
    LAKE_vLog("Lake chart: root folder of %zu characters refused, at most %zu", std::strlen(pcBase),
              CL_MAX_ROOT_CHARS);
    acFolder[0] = '\0';
    return false;
  }
  std::snprintf(acFolder, sizeof acFolder, "%sTorvalin/", pcBase);
  return true;
}

ClInstance ClCreateInstance(const char *pcRootFolder) {
  char acFolder[128];
  if (!ClFormFolder(pcRootFolder, acFolder)) return nullptr;
  auto *p = static_cast<CL_INSTANCE *>(cl_malloc(sizeof(CL_INSTANCE)));
  if (p == nullptr) {
    LAKE_vLog("Lake chart: no memory for an instance");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  BmInit(&p->image);
  std::memcpy(p->acFolder, acFolder, sizeof acFolder);
  p->nZone = TRQToQVInit(p->acFolder, nullptr);
  if (p->nZone == 0) {
    ClDestroyInstance(p);
    return nullptr;
  }
  ClLakeListLoad(p);
  return p;
}

S32 ClCreatePath(ClInstance hInstance, const char *pcRootFolder, S32, S32) {
  if (hInstance == nullptr) return 0;
  auto *p = static_cast<CL_INSTANCE *>(hInstance);
  // Buffered tracing tiles are the old data set's.
  ClearVantrelTileBuffer();
  // A failed re-path leaves the instance allocated with nothing open: its caller destroys it.
  p->nZone = ClFormFolder(pcRootFolder, p->acFolder) ? TRQToQVInit(p->acFolder, nullptr) : 0;
  ClLakeListRelease(p);
  if (p->nZone == 0) {
    TRQToQVClose();
    BmDestroy(&p->image);
    return 0;
  }
  ClLakeListLoad(p);
  return 1;
}

void ClDestroyInstance(ClInstance hInstance) {
  if (hInstance == nullptr) return;
  auto *p = static_cast<CL_INSTANCE *>(hInstance);
  // The heap goes with the instance: its contour handles and buffered tiles with it.
  ReleaseVantrelHandles();
  ClearVantrelTileBuffer();
  TRQToQVClose();
  BmDestroy(&p->image);
  ClLakeListRelease(p);
  cl_free(p);
}

S32 ClGetChartPalette(ClInstance hInstance, ClPalette **ppPalette) {
  if (ppPalette != nullptr) {
    *ppPalette = hInstance != nullptr ? &static_cast<CL_INSTANCE *>(hInstance)->image.palette : nullptr;
  }
  return 0;
}

S32 ClChartCardName(const char *pcRootFolder, char *pcName, S32 nLength) {
  if (pcName != nullptr && nLength > 0) pcName[0] = '\0';
  char acFolder[128];
  if (!ClFormFolder(pcRootFolder, acFolder)) return 0;
  return TRQGetCardName(acFolder, pcName, nLength);
}

double ClAdjustToClosestScale(double dScale) { return AdjustToClosestScale(dScale); }

void *ClTRQPilotInit(ClInstance hInstance, double dLatitude, double dLongitude, double dRange, S32 maxTrackPoints,
                     S32 trackPointSpacing, char *pickText, S32 *pnPickDepth, S32 *pnazimuthFromStart,
                     S32 *pndeeperFlag, S32 *pnuserPicked) {
  if (hInstance == nullptr) return nullptr;
  const auto *p = static_cast<const CL_INSTANCE *>(hInstance);
  if (p->nZone == 0) return nullptr;
  double dEasting = 0, dNorthing = 0;
  Convert_Geodetic_To_UTM(dLatitude, dLongitude, p->nZone, nullptr, nullptr, &dEasting, &dNorthing,
                          s_lUTMZoneHemisphere);
  return TRQVantrelInit(std::trunc(dEasting), std::trunc(dNorthing), dRange, maxTrackPoints, trackPointSpacing,
                        pickText, pnPickDepth, pnazimuthFromStart, pndeeperFlag, pnuserPicked);
}
