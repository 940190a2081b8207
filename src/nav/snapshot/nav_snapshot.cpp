#include "nav/snapshot/nav_snapshot.h"

#include <cstring>
#include <mutex>

#include "draw/color.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/pixel.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/render/nav_draw.h"
#include "nav/u_nav.h"
#include "view/buffers.h"
#include "view/capture.h"

namespace {

constexpr S32 kBoxWidth = 214, kBoxHeight = 134;
constexpr S32 kHalfBox = 107;
constexpr S32 kPictureInset = 7;
constexpr U32 kOuterColour = 128, kFrameColour = 131;  // colour-table entries

// The picture "View Snapshot" shows; its lock keeps the view task's copy and a close from meeting.
std::mutex s_mutex;
BITMAP *s_pSnapshotPreviewImage = nullptr;
BOOLEAN s_bSnapshotPreviewImage = FALSE;

const THUMBNAIL_HEADER_TYPE *thumbnail(void) {
  return static_cast<const THUMBNAIL_HEADER_TYPE *>(NAV_CURSOR_pvSnapshotPreview());
}

void fill(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  for (S32 j = 0; j < h; ++j) {
    for (S32 i = 0; i < w; ++i) G_PIXEL_vPut(pBitmap, x + i, y + j, gCOLOR_pcolColorTable[u32Entry]);
  }
}

}  // namespace

BOOLEAN NAV_SNAPSHOT_bThumbnailChosen(void) { return thumbnail() != nullptr ? TRUE : FALSE; }
BOOLEAN NAV_SNAPSHOT_bTakeRegisterThumbnailLayer(void) { return NAV_CURSOR_bTakeSnapshotPreviewWanted(); }
BOOLEAN NAV_SNAPSHOT_bThumbnailPreview(void) { return thumbnail() != nullptr ? TRUE : FALSE; }

BOOLEAN NAV_SNAPSHOT_bPreviewShown(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_bSnapshotPreviewImage;
}

void T_NAV_vDrawPreviewThumbnail(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const THUMBNAIL_HEADER_TYPE *pEntry = thumbnail();
  if (pEntry == nullptr || pEntry->snapshot == nullptr || pBitmap == nullptr) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  // The card task may be refilling the entry: its place and pixels are read under the slot lock.
  std::unique_lock<std::mutex> slot(T_VIEW_rThumbnailSlotMutex());
  const NAV_VIEW_INFO *pSaved = NAV_OVERLAY_pSnapshotNVI();
  const THUMBNAIL_WAYPOINT &w = pEntry->snapshot->Header.Image_Waypoint;
  POINT P = NAV_DRAW_ptRelative({w.s32MercatorX, w.s32MercatorY}, pSaved);
  U_NAV_vConvertMMToPixel(&P, &pSaved->RotContext, &pSaved->CenterOffset, pSaved->nPixelsPerMMM);
  const S32 h = static_cast<S32>(G_ICON_u32GetWidth(&Waypointcursor_icon)) / 2;
  POINT box{}, start{};
  if (psWindowSpec != nullptr && psWindowSpec->currentLayer == CHART_PLUS_ZF_VIEW_PRIORITY) {
    box = {P.x + h, P.y - 67};
    start = {P.x + h + 1, P.y};
  } else {
    const S32 b = P.x + kHalfBox > pBitmap->pixels_wide ? pBitmap->pixels_wide - kHalfBox : P.x;
    box = {b - kHalfBox, P.y - h - kBoxHeight};
    start = {P.x, P.y - h + 1};
  }
  fill(pBitmap, kOuterColour, box.x, box.y, kBoxWidth, kBoxHeight);
  fill(pBitmap, kFrameColour, box.x + 1, box.y + 1, kBoxWidth - 2, kBoxHeight - 2);
  fill(pBitmap, kOuterColour, box.x + 6, box.y + 6, kBoxWidth - 12, kBoxHeight - 12);
  // The first stored row is the picture's bottom one.
  const COLOR *pcol = pEntry->snapshot->ImageData;
  for (S32 r = 0; r < static_cast<S32>(THUMBNAIL_HEIGHT); ++r) {
    for (S32 c = 0; c < static_cast<S32>(THUMBNAIL_WIDTH); ++c) {
      G_PIXEL_vPut(pBitmap, box.x + kPictureInset + c, box.y + kPictureInset + r, pcol[r * static_cast<S32>(THUMBNAIL_WIDTH) + c]);
    }
  }
  slot.unlock();
  GR_CONTEXT gc = pSaved->GrContext;
  L_MUTEX_Unlock(RES_NAV_DATA);
  // The leader goes through the frame's own context, as the overlay drew it.
  gr_SetDrawingTool(&gc, BRUSH);
  gr_SetPixelSize(&gc, 2);
  gc.colour = gCOLOR_pcolColorTable[kFrameColour];
  gr_SetAbsPenPos(&gc, start.x, start.y);
  gr_DrawAbsLine(&gc, P.x, P.y);
}

void T_NAV_vViewSnapshot(void) {
  const THUMBNAIL_HEADER_TYPE *pEntry = thumbnail();
  if (pEntry != nullptr && !pEntry->bWrongSizeThumbnail) {
    BITMAP *pPicture = nullptr;
    // The card task signals a frame once the picture is loaded.
    if (T_VIEW_bRequestSnapshotImage(&pPicture, pEntry->sName, SEMA_VIEW_UPDATE) && pPicture != nullptr) {
      NAV_SNAPSHOT_vShowPictureForTest(pPicture);
      U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER, U_VIEW_eCurrentView(), 0, 0, TRUE,
                            nullptr, nullptr, nullptr);
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      return;
    }
    // A request that took a page but could not be sent gives the page back.
    if (pPicture != nullptr) T_VIEW_vFreeFullScreenBitmap(pPicture);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void NAV_SNAPSHOT_vShowPictureForTest(BITMAP *pPicture) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_pSnapshotPreviewImage = pPicture;
  s_bSnapshotPreviewImage = TRUE;
}

void T_NAV_vRenderViewSnapshot(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    std::lock_guard<std::mutex> picture(T_VIEW_rPictureMutex());
    const BITMAP *pPicture = s_pSnapshotPreviewImage;
    if (!s_bSnapshotPreviewImage || pPicture == nullptr || pBitmap == nullptr) return;
    const S32 nRows = pBitmap->pixels_high < pPicture->pixels_high ? pBitmap->pixels_high : pPicture->pixels_high;
    const S32 nWide = pBitmap->pixels_wide < pPicture->pixels_wide ? pBitmap->pixels_wide : pPicture->pixels_wide;
    const S32 nCopy = nWide < 800 ? nWide : 800;
    for (S32 y = 0; y < nRows; ++y) {
      std::memcpy(G_BITMAP_pcolPixels(pBitmap) + G_BITMAP_szIndex(pBitmap, 0, y),
                  G_BITMAP_pcolPixels(pPicture) + G_BITMAP_szIndex(pPicture, 0, y),
                  static_cast<size_t>(nCopy) * sizeof(COLOR));
    }
  }
  T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {
  BITMAP *pPicture = nullptr;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_bSnapshotPreviewImage) return;
    pPicture = s_pSnapshotPreviewImage;
    s_pSnapshotPreviewImage = nullptr;
    s_bSnapshotPreviewImage = FALSE;
  }
  U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
  // The pixels are a frame-buffer page: the page goes back and only the header is freed.
  T_VIEW_vFreeFullScreenBitmap(pPicture);
}
