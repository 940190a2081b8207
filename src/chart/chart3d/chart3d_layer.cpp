// The 3-D layer of the bird's-eye views (view task): the frame the 3-D chart task published, the loading
// notice while none fits, or the plain highway view without 3-D data; and the freeze, dump and image toolkit
// entries other tasks call.
#include <algorithm>
#include <cstring>

#include "chart/chart3d/chart3d_internal.h"
#include "chart/persp/chart_highway.h"
#include "chart/persp/chart_perspective.h"
#include "chart/views/chart_view.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "imaging/picture/iit_cache.h"
#include "imaging/picture/iit_state.h"
#include "imaging/picture/iit_toolkit.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "platform/fb.h"
#include "settings/database.h"
#include "settings/language.h"

using namespace chart3d;

namespace {

constexpr int kRows = 480;
constexpr int kPlaneStride = 800;

// The image toolkit's buffers: the load buffer and three caches of 256, 128 and 64-pixel tiles.
unsigned char iitLoadBuffer[3145728];
// Each cache block holds its tile records, then the tiles' pixels.
alignas(Tile) unsigned char s_u8TileCache_0[IIT_CACHE_BLOCK_BYTES(256, 64)];
alignas(Tile) unsigned char s_u8TileCache_1[IIT_CACHE_BLOCK_BYTES(128, 128)];
alignas(Tile) unsigned char s_u8TileCache_2[IIT_CACHE_BLOCK_BYTES(64, 256)];
const int tileSizes[3] = {256, 128, 64};
const int tileNum[3] = {64, 128, 256};
void *const tileCachePtr[3] = {s_u8TileCache_0, s_u8TileCache_1, s_u8TileCache_2};

// The toolkit's services: the unit's partitions without waiting (a decode that finds them exhausted, or asks for
// more than the largest block, fails instead of holding the chart display) and the log.
void *toolkitMalloc(U32 u32Size) {
  return u32Size <= H_MEMORY_MAX_BLOCK ? H_MEMORY_pvMallocNoWait(u32Size) : nullptr;
}
void toolkitLog(const char *pcLine) { log_me("%s\n", pcLine); }

void writeShown(BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("IBP3"), b, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

}  // namespace

void T_CHART_3D_vChartLoading(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  T_CHART_vSetSummitHighwayViewCustomColor(6);
  const POINT ptCorner{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[179], &ptCorner, static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
  NAV_VIEW_INFO nvi{};
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("SNBS"), &nvi.nChartScale, &bValid, nullptr)) return;
  T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, psWindowSpec->currentLayer);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const U32 nLang = nCurrentLanguage() < NUMBER_OF_LANGUAGES ? nCurrentLanguage() : 0;
  const char *pc = Loading_Charts[nLang];
  const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pc));
  const S32 nHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  POINT at{nvi.CenterOffset.x - (nWidth + 1) / 2, (w.s32ClipTop - w.s32ClipBottom + 2 - nHeight) / 2};
  T_CHART_vSetSummitHighwayViewCustomColor(7);
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[179], &at, pFont, pc);
}

void T_CHART_3D_vDrawSummit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  if (!s_b3DDataAvailable) {
    T_CHART_vDrawHighwayView(pBitmap, psWindowSpec);
    writeShown(FALSE);
    return;
  }
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  bool bLoading = true, bResize = false;
  L_MUTEX_LockWait(RES_CHART3D);
  if (s_bActiveBufferValid) {
    if (s_ActiveNVI.nWindowWidth == nWidth && nWidth > 0 && w.s32ClipLeft >= 0 &&
        w.s32ClipLeft + nWidth <= kPlaneStride) {
      const auto *pSrc = reinterpret_cast<const COLOR *>(s_ActiveDisplay.FrontBuffer);
      auto *pDst = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
      for (int y = 0; y < kRows; ++y) {
        std::memcpy(pDst + static_cast<size_t>(y) * kPlaneStride + w.s32ClipLeft,
                    pSrc + static_cast<size_t>(y) * TS_SURFACE_STRIDE, sizeof(COLOR) * static_cast<size_t>(nWidth));
      }
      bLoading = false;
    } else {
      bResize = true;
    }
  }
  L_MUTEX_Unlock(RES_CHART3D);
  if (bLoading && bResize) {
    BITMAP copy = *pBitmap;
    copy.s32ClipLeft = copy.s32ClipLeft_full_screen = w.s32ClipLeft;
    copy.s32ClipRight = copy.s32ClipRight_full_screen = w.s32ClipRight;
    copy.s32ClipTop = copy.s32ClipTop_full_screen = w.s32ClipTop;
    copy.s32ClipBottom = copy.s32ClipBottom_full_screen = w.s32ClipBottom;
    T_CHART_3D_vChartLoading(&copy, psWindowSpec);
  } else if (bLoading) {
    T_CHART_3D_vChartLoading(pBitmap, psWindowSpec);
  }
  writeShown(TRUE);
}

void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze) {
  // Without the task's mailbox nobody would take the message and the caller would wait for ever.
  U32 u32Box = 0;
  if (!H_DATABASE_bFetchU32(FCID("TC3D"), &u32Box, nullptr, nullptr)) return;
  auto *pMsg = static_cast<MSG_FREEZE_3D_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_FREEZE_3D_LAYER)));
  pMsg->header.Cmd = CMD_ID_FREEZE_3D_LAYER;
  pMsg->bFreeze = bFreeze;
  L_MBOX_SendWait(M_CHART3D, pMsg, 3, SEMA_3D_FREEZE);
  H_MEMORY_vFree(pMsg);
}

void T_CHART_3D_vDumpActiveDisplayBuffer(U32 *pu32Buffer) {
  const COLOR *pcolPlane = FB_pGetSurfaceOps()->pcolMapGraphicsPlane();
  if (pcolPlane == nullptr) return;
  // The 3-D task's swap reads each frame back into the plane under RES_CHART3D: the copy takes it too, so that
  // it holds one whole frame. A frame that does not end (the process leaving from inside one) does not hold the
  // dump up.
  const ERC er = L_MUTEX_LockTime(RES_CHART3D, 1000);
  if (er != lsSUCCESS && er != -lsMUTEX_NESTED) {
    log_me("3-D plane left out of the screen dump: a frame holds it");
    return;
  }
  std::memcpy(pu32Buffer, pcolPlane, LCD_SCREEN_BYTES);
  L_MUTEX_Unlock(RES_CHART3D);
}

void T_CHART_3D_vInitImageToolkit(void) {
  static const IitHooks hooks = {toolkitMalloc, H_MEMORY_vFree, toolkitLog};
  L_MUTEX_LockWait(RES_IIT);
  iitSetHooks(&hooks);
  iitInitToolkit(iitLoadBuffer, sizeof(iitLoadBuffer), 3, tileSizes, tileNum, tileCachePtr);
  L_MUTEX_Unlock(RES_IIT);
}

void T_CHART_3D_vShutdownImageToolkit(void) {
  L_MUTEX_LockWait(RES_IIT);
  iitShutdown();
  L_MUTEX_Unlock(RES_IIT);
}
