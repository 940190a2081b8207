// The 3-D chart task: start-up, the main loop (idle, rendering, cursor activity, frozen), its mail, the dataset
// directory of the cards, dataset loading, the terrain view with its distance-ordered draw list, and frames
// of at most one new tile each.
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/chart3d/chart3d_display.h"
#include "chart/chart3d/chart3d_internal.h"
#include "chart/gl3d/ts_texture.h"
#include "chart/gl3d/ts_tile_cache.h"
#include "chart/persp/chart_highway.h"
#include "chart/persp/chart_perspective.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/raster/gp_gl.h"
#include "draw/color.h"
#include "imaging/picture/iit_toolkit.h"
#include "imaging/terrain/dam_lib.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/timer.h"
#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"
#include "util/filename.h"
#include "view/buffers.h"

namespace chart3d {
std::atomic<BOOLEAN> s_b3DDataAvailable{FALSE};
std::atomic<BOOLEAN> s_bActiveBufferValid{FALSE};
BOOLEAN s_bReload = FALSE;
NAV_VIEW_INFO s_ActiveNVI;
tsDisplay s_ActiveDisplay;
}  // namespace chart3d

using namespace chart3d;

namespace {

constexpr int kMeshLimit = 12384;
constexpr int kPhotoSide = 512;
constexpr U32 kRenderMs = 1000, kCursorMs = 500, kSetupWaitMs = 5000;
constexpr S32 kMaxY = 15433198;
constexpr S32 kHalfSouthWest = 12288, kHalfNorthEast = 16384;

BOOLEAN s_bShutdown = FALSE;
BOOLEAN s_bFreezeLayer = FALSE;
BOOLEAN s_bGuiActivity = FALSE;
BOOLEAN s_bRenderInProgress = FALSE;
ERC s_TaskPriority = 0;
TIMER_INFO *s_pNewRenderTimer = nullptr;
TIMER_INFO *s_pCursorTimer = nullptr;

CHART_3D_DIR_ENTRY s_Chart3dDirectory[kMaxDatasets];
U32 s_u32Num3dCharts = 0;
CHART_3D_DIR_ENTRY *s_pChart3DCurrentChart = nullptr;

int s_DatasetTiles[kMaxDatasetTiles];
int s_nDatasetTileCount = 0;
BOX_BOUNDS s_DatasetTileBounds[kMaxDatasetTiles];

U32 s_u32TileIdxArray[kMaxVisibleTiles];
int s_nDrawListCount = 0;  // entries of the draw list the last update wrote
U32 s_u32LastTileIdxArray[kMaxVisibleTiles];
int s_nLastNumTiles = 0;
S32 g_LastCenterTile = -1;
U32 s_IterTile = 0;
U32 s_u32Frames = 0;

i32 tmpFixedVerts[16384 * 3];
i32 tmpTexCoords[32768];
u16 fakeTexture[kPhotoSide * kPhotoSide];
u8 s_ShadeMap[kPhotoSide * kPhotoSide];
u8 s_HeightMap[kPhotoSide * kPhotoSide];
u16 s_PhotoMap[kPhotoSide * kPhotoSide];
COLOR s_ColorMap[CHART_3D_COLOR_MAP_ENTRIES];
u32 s_FrontBuffer[384000];
u32 s_BackBuffer[384000];
tsTVertex s_TransformVertices[6];
tsVertex s_ScreenVertices[6];
unsigned char s_u8DamLibBuffer[1 << 20];
unsigned char s_u8BlockCache[4096 * 4096];
BITMAP s_OverlayBitmap;

S32 wrap(S64 x) { return static_cast<S32>(nv_WrapX(x)); }

bool fetchS32(const char (&key)[5], S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID(key), p, &bValid, nullptr) != FALSE;
}
bool fetchFloat(const char (&key)[5], float *p) {
  return H_DATABASE_bFetchFloat(FCID(key), p, nullptr, nullptr) != FALSE;
}
bool fetchTrue(const char (&key)[5]) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(key), &b, nullptr, nullptr) && b;
}

// Consumes the semaphore's signal; TRUE when it was signalled.
bool taken(SEMA sema) {
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}

void setDatasetTileCount(int n) {
  L_MUTEX_LockWait(RES_DAMTILES);
  s_nDatasetTileCount = n;
  L_MUTEX_Unlock(RES_DAMTILES);
}

void releaseLastTiles(void) {
  tsDisplay_KickTiles(T_CHART_3D_pDisplay(), reinterpret_cast<const i32 *>(s_u32LastTileIdxArray), s_nLastNumTiles);
  s_nLastNumTiles = 0;
}

// The library's dataset closed, no tiles: nothing of it is drawn any more.
void forgetDataset(void) {
  CloseDataset();
  CloseTextureLinkFile();
  setDatasetTileCount(0);
  releaseLastTiles();
  s_nDrawListCount = 0;
  g_LastCenterTile = -1;
  s_pChart3DCurrentChart = nullptr;
}

bool loadDataset(CHART_3D_DIR_ENTRY *pChart) {
  std::string sLink = pChart->filename;
  sLink.replace(sLink.size() - 3, 3, "D2T");
  if (!OpenDataset(pChart->filename) || !OpenTextureLinkFile(sLink.c_str())) {
    log_me("3-D dataset %s cannot be opened", pChart->filename);
    forgetDataset();
    return false;
  }
  double x = 0, y = 0;
  GetDatasetOrigin(&x, &y);
  pChart->ptOrigin = {static_cast<S32>(x), static_cast<S32>(y)};
  char acPath[256] = {};
  GetDataPath(acPath, sizeof(acPath) - 4);
  std::strcat(acPath, "3D/");
  SetDataPath(acPath);
  return true;
}

void loadDatasetTileExtents(const CHART_3D_DIR_ENTRY *pChart) {
  L_MUTEX_LockWait(RES_DAMTILES);
  const BOX_BOUNDS &b = pChart->sChartBounds;
  const DamRect rect{static_cast<double>(b.s32West), static_cast<double>(b.s32South), static_cast<double>(b.s32East),
                     static_cast<double>(b.s32North)};
  s_nDatasetTileCount = std::clamp(GetTilesInRect(&rect, 0, s_DatasetTiles, kMaxDatasetTiles), 0, kMaxDatasetTiles);
  for (int j = 0; j < s_nDatasetTileCount; ++j) {
    DamRect r{};
    GetTileExtents(s_DatasetTiles[j], &r);
    const POINT o = pChart->ptOrigin;
    s_DatasetTileBounds[j] = {static_cast<S32>(static_cast<S64>(r.south) + o.y),
                              wrap(static_cast<S64>(r.west) + o.x),
                              static_cast<S32>(static_cast<S64>(r.north) + o.y),
                              wrap(static_cast<S64>(r.east) + o.x)};
  }
  L_MUTEX_Unlock(RES_DAMTILES);
}

int findWaterHeight(int nLast, double x, double y, int tile) {
  int z = 0, depth = 0;
  if (GetZValue(x, y, 1, &z, &depth, nullptr) != 1) {
    LoadTile(tile);
    if (GetZValue(x, y, 1, &z, &depth, nullptr) != 1) return nLast;
  }
  if (depth != 0) return z + depth;
  DamRect r{};
  if (!GetTileExtents(tile, &r)) return nLast;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (GetZValue(r.west + 512 + 1024 * i, r.south + 512 + 1024 * j, 1, &z, &depth, nullptr) == 1 && depth != 0) {
        return z + depth;
      }
    }
  }
  return nLast;
}

void updateDamView(NAV_VIEW_INFO *pNVI) {
  const S32 camX = wrap(static_cast<S64>(pNVI->ptOffsetCenterMM.x) - pNVI->ptDataOrigin.x);
  const S32 camY = static_cast<S32>(static_cast<S64>(pNVI->ptOffsetCenterMM.y) - pNVI->ptDataOrigin.y);
  SetVerticalExageration(static_cast<float>(pNVI->u32VerticalExaggeration));
  SetScreenError(22.0f);
  SetFieldOfViewParams(60.0f, 60.0f, 800);
  SetCameraPos(static_cast<float>(camX), static_cast<float>(camY), static_cast<float>(pNVI->nEyeOffsetMM / 2));
  SetCameraViewDirection(0, 0, -1.0f);
  pNVI->nCenterTile = GetTileByPos(camX, camY, 1);
  if (s_nLastNumTiles == 0) pNVI->nWaterHeightFixed = 0;
  if (pNVI->nCenterTile == -1) {
    pNVI->nWaterHeightFixed = 0;
    pNVI->nNumTiles = 0;
    return;
  }
  pNVI->nWaterHeightFixed = findWaterHeight(pNVI->nWaterHeightFixed, camX, camY, pNVI->nCenterTile);
  if (pNVI->nCenterTile != g_LastCenterTile) {
    g_LastCenterTile = pNVI->nCenterTile;
    s_bReload = TRUE;
    s_IterTile = 0;
  }
  DamRect c{};
  GetTileExtents(pNVI->nCenterTile, &c);
  const S32 cx = static_cast<S32>((c.west + c.east) / 2), cy = static_cast<S32>((c.south + c.north) / 2);
  const DamRect view{static_cast<double>(wrap(static_cast<S64>(cx) - kHalfSouthWest)),
                     static_cast<double>(cy - kHalfSouthWest),
                     static_cast<double>(wrap(static_cast<S64>(cx) + kHalfNorthEast)),
                     static_cast<double>(cy + kHalfNorthEast)};
  U32 list[kMaxVisibleTiles];
  const int n = std::clamp(GetTilesInRect(&view, 1, reinterpret_cast<int *>(list), kMaxVisibleTiles), 0,
                           kMaxVisibleTiles);
  pNVI->nNumTiles = n;
  if (n == s_nLastNumTiles && std::memcmp(list, s_u32LastTileIdxArray, sizeof(U32) * static_cast<size_t>(n)) == 0) {
    return;
  }
  i32 kick[kMaxVisibleTiles];
  int nKick = 0;
  for (int k = 0; k < s_nLastNumTiles; ++k) {
    if (std::find(list, list + n, s_u32LastTileIdxArray[k]) == list + n) {
      kick[nKick++] = static_cast<i32>(s_u32LastTileIdxArray[k]);
    }
  }
  tsDisplay_KickTiles(T_CHART_3D_pDisplay(), kick, nKick);
  int distance[kMaxVisibleTiles];
  for (int k = 0; k < n; ++k) {
    DamRect r{};
    GetTileExtents(static_cast<int>(list[k]), &r);
    const S64 W = static_cast<S64>(r.west), E = static_cast<S64>(r.east);
    const S64 S = static_cast<S64>(r.south), N = static_cast<S64>(r.north);
    const S64 dxW = std::llabs(wrap(W - camX)) / 2048, dxE = std::llabs(wrap(E - camX)) / 2048;
    const S64 dyS = std::llabs(S - camY) >> 11, dyN = std::llabs(N - camY) >> 11;
    distance[k] = static_cast<int>(std::max(std::min(dxW, dxE), std::min(dyS, dyN)));
  }
  s_nDrawListCount = 0;
  for (int d = 0; d < 8; ++d) {
    for (int k = 0; k < n; ++k) {
      if (distance[k] == d) s_u32TileIdxArray[s_nDrawListCount++] = list[k];
    }
  }
  std::memcpy(s_u32LastTileIdxArray, list, sizeof(U32) * static_cast<size_t>(n));
  s_nLastNumTiles = n;
}

void stopRendering(void) { s_bRenderInProgress = FALSE; }

void cursorActivity(void) {
  if (s_bGuiActivity) {
    L_TIMER_Start(s_pCursorTimer, kCursorMs, 0, SEMA_TIMER_CHART3D_CURSOR);
    return;
  }
  L_TIMER_Start(s_pCursorTimer, kCursorMs, 0, SEMA_TIMER_CHART3D_CURSOR);
  s_bGuiActivity = TRUE;
  s_IterTile = 0;
  L_TASK_SetPriority(0, static_cast<PRIORITY>(s_TaskPriority - 2));
}

void cursorQuiet(void) {
  L_TIMER_Stop(s_pCursorTimer);
  L_SEMA_SetPending(SEMA_TIMER_CHART3D_CURSOR);
  s_bGuiActivity = FALSE;
  L_TASK_SetPriority(0, static_cast<PRIORITY>(s_TaskPriority));
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  if (id == FCID("CSD0") || id == FCID("CSD1") || id == FCID("SCSL")) {
    stopRendering();
    s_bActiveBufferValid = FALSE;
    T_CHART_3D_vSetup3dCharts();
  } else if (id == FCID("SZI2") || id == FCID("SZCB") || id == FCID("CVEW")) {
    stopRendering();
    s_bActiveBufferValid = FALSE;
  } else if (id == FCID("ICHD") || id == FCID("ICLN") || id == FCID("ICLT") || id == FCID("SNBS")) {
    if (!T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) return;
    stopRendering();
    if (id == FCID("SNBS")) {
      s_IterTile = 0;
      s_bReload = TRUE;
    }
    cursorActivity();
  } else if (id == FCID("SP3O")) {
    stopRendering();
    releaseLastTiles();
  } else if (id == FCID("SPVT")) {
    stopRendering();
    s_IterTile = 0;
    s_bReload = TRUE;
  }
}

void shutdown(void) {
  ShutDownDamLib();
  T_CHART_3D_vShutdownImageToolkit();
  stopRendering();
  s_bShutdown = TRUE;
}

void readTexture(int tile, int type, u8 *pMap) {
  DamTextureInfo info{};
  if (!GetTextureInfo(tile, type, &info) || !info.present) return;
  // The map holds one 512 x 512 byte picture; a larger texture of the card would overrun it.
  if (info.size != kPhotoSide || info.bytesPerPixel != 1) {
    log_me("3-D tile %d: texture %d of %d pixels x %d bytes not read", tile, type, info.size, info.bytesPerPixel);
    return;
  }
  DamTexture t{0, kPhotoSide, kPhotoSide, pMap, 1};
  ReadTexture(tile, type, &t);
}

void fuseShadeHeight(int tile, u16 *pImage) {
  readTexture(tile, DAM_TEXTURE_SHADE, s_ShadeMap);
  readTexture(tile, DAM_TEXTURE_HEIGHT, s_HeightMap);
  tsDisplay_FuseShadeHeight(pImage, s_ShadeMap, s_HeightMap, s_ColorMap);
}

bool readPhoto(int tile, int *pnSize) {
  char acName[17] = {};
  int left = 0, top = 0, size = 0, height = 0;
  if (!GetTextureLink(tile, 2, acName, &left, &top, &size, &height) &&
      !GetTextureLink(tile, 1, acName, &left, &top, &size, &height)) {
    return false;
  }
  acName[16] = '\0';
  if (size == 0 || acName[0] == '\0') return false;
  // The photo map holds 512 x 512 pixels: a link of a larger photo would be read past its end.
  if (size > kPhotoSide || size < 0) {
    log_me("3-D tile %d: photo %s of size %d refused (at most %d)", tile, acName, size, kPhotoSide);
    return false;
  }
  char acPath[256] = {};
  GetDataPath(acPath, sizeof(acPath));
  std::string sPath = acPath;
  sPath = sPath.substr(0, sPath.size() >= 3 ? sPath.size() - 3 : 0) + "TopDown/" + acName + ".tpg";
  const S32 nSide = size == 256 ? 256 : kPhotoSide;
  ItlImage image{s_PhotoMap, nSide, nSide, 2, static_cast<U32>(nSide * nSide * 2)};
  const ItlRect src{left, top, size, height}, dst{0, 0, nSide, nSide};
  L_MUTEX_LockWait(RES_IIT);
  const int r = iitReadImage(sPath.c_str(), &image, &src, &dst);
  L_MUTEX_Unlock(RES_IIT);
  if (r != 0) log_me("3-D tile %d: photo %s not read (%d)", tile, sPath.c_str(), r);
  *pnSize = size;
  return r == 0;
}

void buildTexture(int tile, bool bPhoto) {
  int size = 0;
  if (bPhoto && readPhoto(tile, &size)) {
    readTexture(tile, DAM_TEXTURE_SHADE, s_ShadeMap);
    readTexture(tile, DAM_TEXTURE_HEIGHT, s_HeightMap);
    tsDisplay_FusePhotoShadeHeight(fakeTexture, s_PhotoMap, s_ShadeMap, s_HeightMap, s_ColorMap, size == 256);
  } else {
    fuseShadeHeight(tile, fakeTexture);
  }
}

int buildMesh(int tile, const NAV_VIEW_INFO *pNVI) {
  const int n =
      RefineTileMesh_Fix(tile, reinterpret_cast<DF_Point3d *>(tmpFixedVerts), nullptr, tmpTexCoords, kMeshLimit);
  for (int k = 0; k < n; ++k) tmpFixedVerts[3 * k + 2] -= pNVI->nWaterHeightFixed;
  return std::max(n, 0);
}

void renderLoop(void) {
  static const SEMA kWaits[] = {SEMA_MBOX_CHART3D, SEMA_TIMER_CHART3D_CURSOR, SEMA_TIMER_CHART3D_RENDER, 0};
  BeginNewRefinement();
  s_bRenderInProgress = TRUE;
  L_TIMER_Start(s_pNewRenderTimer, kRenderMs, 0, SEMA_TIMER_CHART3D_RENDER);
  s_b3DDataAvailable = TRUE;
  while (s_bRenderInProgress) {
    if (!s_bFreezeLayer) T_CHART_3D_vRenderFrame(T_CHART_3D_pTopView());
    if (s_bFreezeLayer || s_bGuiActivity) {
      const ERC e = L_SEMA_WaitMultiple(kWaits);
      if (e == SEMA_TIMER_CHART3D_RENDER) {
        L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
        stopRendering();
      } else if (e == SEMA_TIMER_CHART3D_CURSOR) {
        cursorQuiet();
      } else if (e == SEMA_MBOX_CHART3D) {
        T_CHART_3D_vHandleMail();
      }
      if (taken(SEMA_MBOX_CHART3D)) T_CHART_3D_vHandleMail();
    } else {
      if (taken(SEMA_MBOX_CHART3D)) T_CHART_3D_vHandleMail();
      if (taken(SEMA_TIMER_CHART3D_RENDER)) stopRendering();
    }
  }
  L_TIMER_Stop(s_pNewRenderTimer);
}

void idle(void) {
  s_b3DDataAvailable = FALSE;
  if (L_SEMA_WaitTicks(SEMA_MBOX_CHART3D, kRenderMs) == 0) T_CHART_3D_vHandleMail();
  L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
}

}  // namespace

void T_CHART_3D_vStart(void) {
  s_TaskPriority = L_TASK_GetPriority(0);
  if (H_DATABASE_bUpdateEverythingU32(FCID("TC3D"), static_cast<U32>(M_CHART3D), P_NORMAL, D_MAILBOX, nullptr,
                                      DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Chart 3D Task Mailbox");
    U_RESET_vReset();
  }
  for (FOURCHARID id : {FCID("SNBS"), FCID("ICLT"), FCID("ICLN"), FCID("ICHD"), FCID("CVEW"), FCID("SZCB"),
                        FCID("SZI2"), FCID("SP3O"), FCID("SPVT"), FCID("SCSL")}) {
    H_DATABASE_bRegisterForDataWithConditions(id, M_CHART3D, TRUE, FALSE, FALSE);
  }
  if (s_pNewRenderTimer == nullptr) s_pNewRenderTimer = L_TIMER_Allocate();
  if (s_pCursorTimer == nullptr) s_pCursorTimer = L_TIMER_Allocate();
  T_CHART_3D_vResetViewStack();
  InitDamLib(sizeof(s_u8DamLibBuffer), s_u8DamLibBuffer, 4096, 4096, s_u8BlockCache);
  tsDisplay *m = T_CHART_3D_pDisplay();
  tsDisplay_InitWithoutGraphics(m, 800, 480, s_FrontBuffer, s_BackBuffer, nullptr);
  g_CurDisplay = m;
  m->RenderMode = tsRM_FLAT;
  tsDisplay_SetVertexBuffers(m, s_TransformVertices, s_ScreenVertices, 6);
  tsDisplay_MatrixMode(m, TS_PROJECTION);
  tsDisplay_LoadIdentity(m);
  tsDisplay_Perspective(m, 35.0f, 1.6666666f, 0.1f, 10000.0f);
  tsDisplay_MatrixMode(m, TS_MODELVIEW);
  tsDisplay_LoadIdentity(m);
  T_CHART_3D_vCreateColorMap(s_ColorMap, s_ElevationMap);
}

void T_CHART_3D_vMain(void) {
  T_CHART_3D_vStart();
  for (;;) T_CHART_3D_vMainLoopPass();
}

void T_CHART_3D_vMainLoopPass(void) {
  if (!s_bShutdown && T_CHART_3D_bNewSummitRender(T_CHART_3D_pTopView())) {
    renderLoop();
    return;
  }
  idle();
}

BOOLEAN T_CHART_3D_bNewSummitRender(NAV_VIEW_INFO *pNVI) {
  tsDisplay *m = T_CHART_3D_pDisplay();
  m->UpdateOpenGlMatrix = FALSE;
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  if (s_u32Num3dCharts == 0 || !fetchTrue("SP3E") || !T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW) ||
      !fetchS32("ILAT", &nLat) || !fetchS32("ILON", &nLon) || !fetchFloat("IHDG", &fHeading)) {
    return FALSE;
  }
  pNVI->ptBoatMM = {nLon, nLat};
  pNVI->fBoatHeading = fHeading;
  float fCompass = 0.0f;
  if (fetchFloat("IHDC", &fCompass)) pNVI->fBoatHeading = fCompass;
  S32 nCursorLat = 0, nCursorLon = 0;
  float fCursorHeading = 0.0f;
  if (T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && fetchTrue("ICAC") &&
      fetchS32("ICLT", &nCursorLat) && fetchS32("ICLN", &nCursorLon) && fetchFloat("ICHD", &fCursorHeading)) {
    pNVI->bCursorActive = TRUE;
    pNVI->ptCenterMM = {nCursorLon, nCursorLat};
    pNVI->fHeading = fCursorHeading;
  } else {
    pNVI->bCursorActive = FALSE;
    pNVI->ptCenterMM = pNVI->ptBoatMM;
    pNVI->fHeading = pNVI->fBoatHeading;
  }
  S32 nNorth = 0, nEast = 0;
  pNVI->ptOffsetCenterMM = pNVI->ptCenterMM;
  if (fetchS32("SCOT", &nNorth) && fetchS32("SCON", &nEast)) {
    pNVI->ptOffsetCenterMM = {wrap(static_cast<S64>(pNVI->ptCenterMM.x) + nEast),
                              static_cast<S32>(std::clamp<S64>(static_cast<S64>(pNVI->ptCenterMM.y) + nNorth, -kMaxY,
                                                               kMaxY))};
  }
  const S32 nCurrent = s_pChart3DCurrentChart == nullptr ? -1 : static_cast<S32>(s_pChart3DCurrentChart - s_Chart3dDirectory);
  const S32 nChosen = T_CHART_3D_nChooseDataset(s_Chart3dDirectory, s_u32Num3dCharts, nCurrent, pNVI->ptOffsetCenterMM);
  if (nChosen < 0) {
    forgetDataset();
    return FALSE;
  }
  if (nChosen != nCurrent) {
    CHART_3D_DIR_ENTRY *pChart = &s_Chart3dDirectory[nChosen];
    if (!loadDataset(pChart)) return FALSE;
    loadDatasetTileExtents(pChart);
    s_pChart3DCurrentChart = pChart;
  }
  if (!T_CHART_3D_bReadViewScale(pNVI)) return FALSE;
  const LAYER_ID eView = U_VIEW_eCurrentView();
  S32 nClipLeft = 0, nClipRight = 799;
  pNVI->nWindowWidth = 800;
  if (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY) {
    S32 nSplit = 50;
    fetchS32("SZCB", &nSplit);
    pNVI->nWindowWidth = T_VIEW_s32SplitViewLeftWidth(800, nSplit);
    nClipLeft = T_VIEW_s32SplitViewClipLeft(800, nSplit, SPLIT_LEFT_WINDOW);
    nClipRight = T_VIEW_s32SplitViewClipRight(800, nSplit, SPLIT_LEFT_WINDOW);
  }
  pNVI->nWindowHeight = 480;
  T_CHART_vCalculateHighwayParameters(pNVI, nClipLeft, nClipRight, eView);
  gr_ResetRotationContext(&pNVI->RotContext);
  gr_SetRotationAngle(&pNVI->RotContext, pNVI->fHeading);
  pNVI->ptDataOrigin = s_pChart3DCurrentChart->ptOrigin;
  m->UpdateOpenGlMatrix = TRUE;
  T_CHART_3D_vUpdate3DView(pNVI);
  updateDamView(pNVI);
  m->UpdateOpenGlMatrix = FALSE;
  return pNVI->nNumTiles >= 1 ? TRUE : FALSE;
}

void T_CHART_3D_vRenderFrame(NAV_VIEW_INFO *pNVI) {
  tsDisplay *m = T_CHART_3D_pDisplay();
  tsDisplay_PrepareGraphics(m);
  const bool bPhoto = fetchTrue("SP3O");
  T_CHART_vSetSummitHighwayViewCustomColor(6);
  tsDisplay_SetClearColor(m, gCOLOR_pcolColorTable[179]);
  if (!tsDisplay_BeginScene(m)) s_IterTile = 0;
  if (s_IterTile >= static_cast<U32>(s_nDrawListCount)) s_IterTile = 0;
  if (s_IterTile == 0) tsDisplay_ClearScene(m);
  int nHandled = 0;
  while (s_IterTile < static_cast<U32>(s_nDrawListCount)) {
    const i32 tile = static_cast<i32>(s_u32TileIdxArray[s_IterTile]);
    if (tsDisplay_CheckCache(tile) != nullptr) {
      if (s_bReload) {
        const int n = buildMesh(tile, pNVI);
        tsDisplay_DrawTile(m, tile, tmpFixedVerts, n, fakeTexture, tmpTexCoords, 1);
      } else {
        tsDisplay_DrawTile(m, tile, nullptr, 0, nullptr, nullptr, 0);
      }
      ++s_IterTile;
      ++nHandled;
      continue;
    }
    // The first tile not in the cache ends the frame: at most one new tile each.
    if (!s_bGuiActivity) {
      LoadTile(tile);
      buildTexture(tile, bPhoto);
      const int n = buildMesh(tile, pNVI);
      tsDisplay_DrawTile(m, tile, tmpFixedVerts, n, fakeTexture, tmpTexCoords, 1);
      ++nHandled;
      ++s_IterTile;
    }
    break;
  }
  tsDisplay_DrawColorKey(m);
  // The swap reads the frame back into the graphics plane, which the screen dump copies under the same lock.
  L_MUTEX_LockWait(RES_CHART3D);
  tsDisplay_EndScene(m);
  L_MUTEX_Unlock(RES_CHART3D);
  pNVI->pBitmap = G_BUFFERS_pCreateBitmap(TS_MAX_WIDTH, TS_MAX_HEIGHT, &s_OverlayBitmap, m->BackBuffer);
  T_CHART_vDrawSummitHighwayViewOverlay(pNVI, U_VIEW_eCurrentView());
  L_MUTEX_LockWait(RES_CHART3D);
  tsDisplay_SwapBuffers(m);
  s_bActiveBufferValid = TRUE;
  std::memcpy(static_cast<void *>(&s_ActiveNVI), pNVI, sizeof(NAV_VIEW_INFO));
  std::memcpy(static_cast<void *>(&s_ActiveDisplay), m, sizeof(tsDisplay));
  L_MUTEX_Unlock(RES_CHART3D);
  ++s_u32Frames;
  if (nHandled >= s_nDrawListCount) {
    s_bRenderInProgress = FALSE;
    s_bReload = FALSE;
  }
}

void T_CHART_3D_vHandleMail(void) {
  while (void *pv = L_MBOX_Receive(M_CHART3D)) {
    const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
    switch (pMsg->Cmd) {
      case CMD_ID_SHUTDOWN: shutdown(); break;
      case CMD_ID_RUN_SYSTEM:
        T_CHART_3D_vSetup3dCharts();
        H_DATABASE_bRegisterForDataWithConditions(FCID("CSD0"), M_CHART3D, TRUE, FALSE, FALSE);
        H_DATABASE_bRegisterForDataWithConditions(FCID("CSD1"), M_CHART3D, TRUE, FALSE, FALSE);
        break;
      case CMD_ID_FREEZE_3D_LAYER: s_bFreezeLayer = static_cast<const MSG_FREEZE_3D_LAYER *>(pv)->bFreeze; break;
      case CMD_ID_NEW_DATA: handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pv)); break;
      default: break;
    }
    H_MEMORY_vDumpMail(pv);
  }
}

void T_CHART_3D_vSetup3dCharts(void) {
  // The chart task signals the end of each chart set-up once, and the start-up and a card's arrival may both set
  // up before this task waits: the second wait would then hold the task for ever. Bounded, it scans regardless.
  if (L_SEMA_WaitTicks(SEMA_CHART3D_SETUP, kSetupWaitMs) != 0) {
    log_me("3-D charts: no chart set-up signalled within %u ms; scanning the cards", kSetupWaitMs);
  }
  L_SEMA_SetPending(SEMA_CHART3D_SETUP);
  s_u32Num3dCharts = 0;
  forgetDataset();
  for (CHART_3D_DIR_ENTRY &e : s_Chart3dDirectory) {
    H_MEMORY_vFree(e.filename);
    e = CHART_3D_DIR_ENTRY{};
  }
  U32 u32Source = 0;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, nullptr, nullptr);
  for (int nSlot = 0; nSlot < 2; ++nSlot) {
    if (!fetchTrue(nSlot == 0 ? "CSD0" : "CSD1")) continue;
    if (nSlot == 0 && u32Source != 0 && u32Source != 2 && u32Source != 3) continue;
    char *pcDevice = U_FILE_psCreateDeviceName("mmc", nSlot);
    const std::string sFolder = std::string(pcDevice) + "DARAVAZO/CHARTS/";
    H_MEMORY_vFree(pcDevice);
    DIR *pDir = opendir(sFolder.c_str());
    if (pDir == nullptr) continue;
    std::vector<std::string> names;
    while (const dirent *pEntry = readdir(pDir)) {
      const size_t n = std::strlen(pEntry->d_name);
      if (n >= 3 && strcasecmp(pEntry->d_name + n - 3, "DDS") == 0) names.emplace_back(pEntry->d_name);
    }
    closedir(pDir);
    std::sort(names.begin(), names.end());
    for (const std::string &sName : names) {
      if (s_u32Num3dCharts >= static_cast<U32>(kMaxDatasets)) break;
      const std::string sPath = sFolder + sName;
      DamRect r{};
      if (!ReadDatasetExtents(sPath.c_str(), &r)) continue;
      CHART_3D_DIR_ENTRY &e = s_Chart3dDirectory[s_u32Num3dCharts++];
      e.sChartBounds = {static_cast<S32>(r.south), static_cast<S32>(r.west), static_cast<S32>(r.north),
                        static_cast<S32>(r.east)};
      e.filename = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(sPath.size() + 1)));
      std::memcpy(e.filename, sPath.c_str(), sPath.size() + 1);
      e.nDevice = nSlot;
    }
  }
}

void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS *pBounds, S32 nMax, S32 *pnCount) {
  L_MUTEX_LockWait(RES_DAMTILES);
  const S32 n = std::min<S32>(s_nDatasetTileCount, std::max<S32>(nMax, 0));
  if (n > 0) std::memcpy(pBounds, s_DatasetTileBounds, sizeof(BOX_BOUNDS) * static_cast<size_t>(n));
  *pnCount = n;
  L_MUTEX_Unlock(RES_DAMTILES);
}

void T_CHART_3D_vSetDatasetTilesForTest(const BOX_BOUNDS *pBounds, S32 nCount) {
  L_MUTEX_LockWait(RES_DAMTILES);
  s_nDatasetTileCount = std::clamp<S32>(nCount, 0, kMaxDatasetTiles);
  if (s_nDatasetTileCount > 0) {
    std::memcpy(s_DatasetTileBounds, pBounds, sizeof(BOX_BOUNDS) * static_cast<size_t>(s_nDatasetTileCount));
  }
  L_MUTEX_Unlock(RES_DAMTILES);
}

CHART3D_STATE T_CHART_3D_stateForTest(void) {
  CHART3D_STATE s{};
  s.b3DDataAvailable = s_b3DDataAvailable;
  s.bFreezeLayer = s_bFreezeLayer;
  s.bGuiActivity = s_bGuiActivity;
  s.bRenderInProgress = s_bRenderInProgress;
  s.bReload = s_bReload;
  s.bActiveBufferValid = s_bActiveBufferValid;
  s.bShutdown = s_bShutdown;
  s.u32IterTile = s_IterTile;
  s.u32Num3dCharts = s_u32Num3dCharts;
  s.nCurrentChart = s_pChart3DCurrentChart == nullptr ? -1 : static_cast<S32>(s_pChart3DCurrentChart - s_Chart3dDirectory);
  s.drawList.assign(s_u32TileIdxArray, s_u32TileIdxArray + s_nDrawListCount);
  s.nLastNumTiles = s_nLastNumTiles;
  s.u32FramesRendered = s_u32Frames;
  return s;
}

const CHART_3D_DIR_ENTRY *T_CHART_3D_pDirectoryForTest(void) { return s_Chart3dDirectory; }

void T_CHART_3D_vResetForTest(void) {
  s_bShutdown = FALSE;
  s_bFreezeLayer = FALSE;
  s_bGuiActivity = FALSE;
  s_bRenderInProgress = FALSE;
  s_b3DDataAvailable = FALSE;
  s_bActiveBufferValid = FALSE;
  s_bReload = FALSE;
  for (CHART_3D_DIR_ENTRY &e : s_Chart3dDirectory) {
    H_MEMORY_vFree(e.filename);
    e = CHART_3D_DIR_ENTRY{};
  }
  s_u32Num3dCharts = 0;
  s_pChart3DCurrentChart = nullptr;
  s_nDatasetTileCount = 0;
  s_nDrawListCount = 0;
  s_nLastNumTiles = 0;
  g_LastCenterTile = -1;
  s_IterTile = 0;
  s_u32Frames = 0;
  if (s_pNewRenderTimer != nullptr) L_TIMER_Stop(s_pNewRenderTimer);
  if (s_pCursorTimer != nullptr) L_TIMER_Stop(s_pCursorTimer);
  vForgetClipFactors();
  for (tsTileCache &e : g_TileCache) e.active = 0;
}
