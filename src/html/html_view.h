// The pilot-book view: the browser record with its two page bitmaps, the page area sized for the split, the
// page drawn with its title bar, scroll bar and navigation buttons into the hidden bitmap, and the layer that
// copies the shown one to the screen.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "draw/bitmap.h"
#include "htmlview/htk_toolkit.h"
#include "kernel/kernel_defs.h"
#include "view/view.h"

// Where a page URL points; only the two card slots can be loaded.
typedef enum {
  HTML_DEVICE_UNDEF = 0,
  HTML_DEVICE_NET = 1,
  HTML_DEVICE_MMC0 = 2,
  HTML_DEVICE_MMC1 = 3,
  HTML_DEVICE_NAND = 4,
  HTML_DEVICE_MEM = 5,
} HTML_DEVICE;

typedef enum {
  LINK_STATE_INACTIVE = 0,
  LINK_STATE_HYPERLINK = 1,
  LINK_STATE_PREVIOUS = 2,
  LINK_STATE_HOME = 3,
  LINK_STATE_NEXT = 4,
} LINK_STATE;

typedef enum { SCROLL_STATE_NONE = 0, SCROLL_STATE_UP = 1, SCROLL_STATE_DOWN = 2 } SCROLL_STATE;

constexpr int HTML_URL_SIZE = 512;
constexpr S32 HTML_PAGE_AREA_TOP = 52;   // rows above the page area (title bar)
constexpr S32 HTML_PAGE_AREA_HIGH = 369; // page area rows
constexpr S32 HTML_BITMAP_WORDS = SCREEN_PIXELS_WIDE * SCREEN_PIXELS_HIGH / 2;

typedef struct {
  BITMAP HtmlInactiveBitmap;   // the next page image is drawn here
  BITMAP HtmlActiveBitmap;     // shown; its pixel pointer changes only under DrawResource
  GR_CONTEXT GrContext;        // over the page area of the inactive bitmap
  VSCREENPTR pActiveHtmlBuffer; // the page area inside the active bitmap
  RESOURCE DrawResource;
  char cURL[HTML_URL_SIZE];
  HTML_DEVICE eDevice;
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
  FOURCHARID fcidSplitPos;
  HTML_PAGE_INFO PageInfo;
  PIXELPOS StartPos; // py: the page row at the top of the page area
  HYPER_LINK_INFO LinkInfo;
  BOOLEAN bInit;
  BOOLEAN bActiveBitmapValid;
  LINK_STATE eLinkState;
  SCROLL_STATE eScrollState;
  S32 s32LeftBitmapMargin;
  S32 s32RightBitmapMargin;
  S32 s32ScreenBitmapWidth;
  S32 s32DrawBitmapWidth;
  BOOLEAN bPrevEnable;
  BOOLEAN bHomeEnable;
  BOOLEAN bNextEnable;
} HTML_BROWSER_INFO;

constexpr U32 HTML_BROWSERS = 1;

// The browser record (written by the HTML task only), NULL for an unknown id.
HTML_BROWSER_INFO *T_HTML_psBrowser(U32 u32BrowserId);
extern U32 HtmlBitmapBuffer0[HTML_BITMAP_WORDS];
extern U32 HtmlBitmapBuffer1[HTML_BITMAP_WORDS];

void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         RESOURCE DrawResource, U32 *pBuffer0, U32 *pBuffer1);
void T_HTML_vUpdateBrowserGraphicsContext(U32 u32BrowserId);
// Draws the laid-out page into the hidden bitmap, swaps the two and asks for a frame.
void T_HTML_vDrawPage(U32 u32BrowserId);
// The layer draw function of view 29's right window.
void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// UNKNOWN_VIEW and UNKNOWN_SPLIT stand for the current values.
BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// 0 while view 29's right window is active, else -1.
S32 T_HTML_s32MyBrowser(void);
