#include "html/html_task.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/chart_cache.h"
#include "chartlib/reader/ch2_read.h"
#include "draw/color.h"
#include "htmlview/ht_services.h"
#include "htmlview/ht_url.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "settings/fs.h"
#include "ui/keys/keyboard.h"
#include "util/filename.h"

namespace {

constexpr PRIORITY kLoadPriority = 3;
constexpr const char *kRootPage = "daravazo/charts/pb/index.pbp";
constexpr S32 kScrollStep = 19;
constexpr U32 kKeyMask = KEY_BIT_CURSOR | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_GOTO;  // 0x170
constexpr size_t kPageNumberSize = 16;

bool s_bKeysRegistered = false;
bool s_bToolkitDown = false;
// The fall-back loads this task posted and has not handled yet: their own failure posts nothing more.
constexpr int kFallbacks = 4;
const void *s_apvFallback[kFallbacks] = {};
bool s_bLoadingFallback = false;  // the load being handled is one of them

// Takes the message out of the fall-back list; whether it was in it.
bool takeFallback(const void *pvMsg) {
  for (const void *&pv : s_apvFallback) {
    if (pv == pvMsg) {
      pv = nullptr;
      return true;
    }
  }
  return false;
}

void logLine(const char *pcText) { log_me("%s", pcText); }

// A page file that cannot be read (a card pulled under the load) ends the load at its recovery point.
void readFailed(const char *pcFile) {
  log_me("html task: reading %s failed", pcFile);
  if (CH2_RecoveryPoint::Armed()) throw CH2_ReadFailure(-1, 0);
}

const HT_SERVICES kServices = {
    .pfMalloc = std::malloc,
    .pfFree = std::free,
    .pfFeof = std::feof,
    .pfFclose = std::fclose,
    .pfLog = logLine,
    .pfReadFailed = readFailed,
};

int slotOf(HTML_DEVICE eDevice) {
  return eDevice == HTML_DEVICE_MMC0 ? 0 : eDevice == HTML_DEVICE_MMC1 ? 1 : -1;
}

// "file://" and the slot's folder, as T_HTML_psMakeURL writes it.
bool slotPrefix(int nSlot, char *pcOut, size_t szOut) {
  char *pcRoot = U_FILE_psCreateDeviceName("mmc", nSlot);
  if (pcRoot == nullptr) return false;
  const int n = std::snprintf(pcOut, szOut, "file://%s", pcRoot);
  H_MEMORY_vFree(pcRoot);
  return n > 0 && static_cast<size_t>(n) < szOut;
}

char *copyOf(const char *pc) {
  if (pc == nullptr) return nullptr;
  const size_t n = std::strlen(pc) + 1;
  auto *p = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(n)));
  if (p != nullptr) std::memcpy(p, pc, n);
  return p;
}

// Posts a load; the message, or NULL when it could not be posted.
const void *post(U32 u32BrowserId, char *pURL, HTML_DEVICE eDevice, char *pComment, BOOLEAN bRelative) {
  auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(H_MEMORY_pvCalloc(1, sizeof(MSG_HTML_LOAD_URL)));
  pMsg->header.Cmd = CMD_ID_HTML_LOAD_URL;
  pMsg->s32BrowserId = static_cast<S32>(u32BrowserId);
  pMsg->pURL = pURL;
  pMsg->pSearchComment = pComment;
  pMsg->eDevice = eDevice;
  pMsg->bRelative = bRelative;
  if (L_MBOX_Send(M_HTML, pMsg, kLoadPriority, 0) != lsSUCCESS) {
    log_me("html task: load of %s not posted", pURL != nullptr ? pURL : "(refresh)");
    H_MEMORY_vFree(pURL);
    H_MEMORY_vFree(pComment);
    H_MEMORY_vFree(pMsg);
    return nullptr;
  }
  return pMsg;
}

// The copy a load message carries: lower case after the card's folder, a ".htm" suffix made ".pbp" and the rest cut.
char *loadCopy(const char *pURL) {
  char *p = copyOf(pURL);
  if (p == nullptr) return nullptr;
  size_t szKeep = 0;  // the host's folder of a card slot keeps its letters
  for (int nSlot = 0; nSlot < 2; ++nSlot) {
    char acPrefix[HTML_URL_SIZE];
    if (slotPrefix(nSlot, acPrefix, sizeof acPrefix) && std::strncmp(p, acPrefix, std::strlen(acPrefix)) == 0) {
      szKeep = std::strlen(acPrefix);
    }
  }
  for (char *q = p + szKeep; *q != '\0'; ++q) *q = static_cast<char>(std::tolower(static_cast<unsigned char>(*q)));
  if (char *pHtm = std::strstr(p + szKeep, ".htm")) std::memcpy(pHtm, ".pbp", 5);
  return p;
}

bool fileExists(const char *pcLocal) { return FS_GetFileAttributes(pcLocal) != 255; }

// The local file of a URL taken relative to base (nullptr: none).
bool localFile(const char *pcURL, const char *pcBase, char *pcLocal, size_t szLocal) {
  char acFull[HTML_URL_SIZE];
  const bool bFull = pcBase != nullptr ? ht_urlResolve(pcURL, pcBase, acFull, sizeof acFull)
                                       : ht_urlExpand(pcURL, acFull, sizeof acFull);
  return bFull && ht_urlToLocal(acFull, pcLocal, szLocal);
}

bool siblingExists(const char *pcURL, S32 s32Page) {
  char acName[32], acLocal[HTML_URL_SIZE];
  std::snprintf(acName, sizeof acName, "./%d.pbp", s32Page);
  return localFile(acName, pcURL, acLocal, sizeof acLocal) && fileExists(acLocal);
}

void updateButtons(HTML_BROWSER_INFO &br) {
  const S32 n = T_HTML_s32PageNumber(br.cURL);
  if (n != 0) {
    br.bHomeEnable = TRUE;
    br.bPrevEnable = siblingExists(br.cURL, n - 1) ? TRUE : FALSE;
    br.bNextEnable = siblingExists(br.cURL, n + 1) ? TRUE : FALSE;
  } else {
    br.bPrevEnable = br.bNextEnable = FALSE;
    br.bHomeEnable = std::strstr(br.cURL, kRootPage) == nullptr ? TRUE : FALSE;
  }
}

void homePage() {
  BOOLEAN bFound = FALSE;
  for (int nSlot = 0; nSlot < 2 && !bFound; ++nSlot) {
    BOOLEAN bReady = FALSE;
    if (!H_DATABASE_bFetchBoolean(nSlot == 0 ? FCID("CSD0") : FCID("CSD1"), &bReady, nullptr, nullptr) || !bReady) {
      continue;
    }
    const HTML_DEVICE eDevice = nSlot == 0 ? HTML_DEVICE_MMC0 : HTML_DEVICE_MMC1;
    char *pcURL = T_HTML_psMakeURL("file", "", eDevice, kRootPage);
    if (pcURL == nullptr) continue;
    char acLocal[HTML_URL_SIZE];
    if (localFile(pcURL, nullptr, acLocal, sizeof acLocal) && fileExists(acLocal)) {
      T_HTML_vLoadURL(0, pcURL, eDevice, nullptr, FALSE);
      bFound = TRUE;
    }
    H_MEMORY_vFree(pcURL);
  }
  H_DATABASE_bUpdateValueBoolean(FCID("IPPB"), bFound, P_NORMAL);
}

void checkKeys(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  if (eView == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW) {
    if (s_bKeysRegistered) return;
    s_bKeysRegistered =
        U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW) != FALSE;
    U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
    log_me("html task: keys %s", s_bKeysRegistered ? "registered" : "not registered (no keyboard task)");
  } else if (s_bKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_HTML, kKeyMask);
    s_bKeysRegistered = false;
    log_me("html task: keys unregistered");
  }
}

HTML_BROWSER_INFO &browser() { return *T_HTML_psBrowser(0); }
S32 winHigh(const HTML_BROWSER_INFO &br) { return br.PageInfo.displayinfo.page_details.winDim.ph; }
S32 pageHigh(const HTML_BROWSER_INFO &br) { return br.PageInfo.displayinfo.page_details.max_height; }
bool visible(const HTML_BROWSER_INFO &br, S32 y) { return br.StartPos.py <= y && y < br.StartPos.py + winHigh(br); }

void draw(SCROLL_STATE eScroll) {
  browser().eScrollState = eScroll;
  T_HTML_vDrawPage(0);
}

// Scrolling by step pixels (a line or a page); at either end the offset is clamped and the click refused.
void scrollUp(S32 s32Step) {
  HTML_BROWSER_INFO &br = browser();
  if (br.StartPos.py < 1) {
    br.StartPos.py = 0;
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  br.StartPos.py = std::max(br.StartPos.py - s32Step, 0);
  draw(SCROLL_STATE_UP);
}

void scrollDown(S32 s32Step) {
  HTML_BROWSER_INFO &br = browser();
  const S32 winH = winHigh(br), maxH = pageHigh(br), last = std::max(maxH - winH, 0);
  if (br.StartPos.py + winH < maxH) {
    br.StartPos.py = std::min(br.StartPos.py + s32Step, last);
    draw(SCROLL_STATE_DOWN);
  } else {
    br.StartPos.py = last;
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

HTK_RESULT activate(int nDirection) {
  HTML_BROWSER_INFO &br = browser();
  return htk_activateHyperLink(&br.PageInfo, nDirection, &br.LinkInfo);
}

// Steps from the focused hyperlink towards nDirection to the next visible one; bPass tells which invisible ones
// are passed over (above the window going down, below it going up).
LINK_STATE stepLinks(int nDirection, LINK_STATE eOut, bool bFromCurrent) {
  HTML_BROWSER_INFO &br = browser();
  HTK_RESULT r = bFromCurrent ? activate(nDirection) : HTK_SUCCESS;
  for (;;) {
    if (r != HTK_SUCCESS || br.PageInfo.current_info.active_hlink_index < 0) break;
    const S32 y = br.LinkInfo.pos.py;
    if (visible(br, y)) return LINK_STATE_HYPERLINK;
    const bool bPassed = nDirection == HTML_DOWN ? y < br.StartPos.py : y >= br.StartPos.py + winHigh(br);
    if (!bPassed) break;
    r = activate(nDirection);
  }
  htk_deactivateHyperLink(&br.PageInfo);
  return eOut;
}

bool accepted(const HTML_BROWSER_INFO &br, LINK_STATE s) {
  return s == LINK_STATE_HYPERLINK || (s == LINK_STATE_PREVIOUS && br.bPrevEnable) ||
         (s == LINK_STATE_HOME && br.bHomeEnable) || (s == LINK_STATE_NEXT && br.bNextEnable);
}

void logFocus(const HTML_BROWSER_INFO &br) {
  static const char *const kNames[] = {"none", "hyperlink", "Previous", "Home", "Next"};
  log_me("html task: focus %s %s", kNames[br.eLinkState],
         br.eLinkState == LINK_STATE_HYPERLINK ? reinterpret_cast<const char *>(br.LinkInfo.hyper_link) : "");
}

void moveFocus(bool bForward) {
  HTML_BROWSER_INFO &br = browser();
  const bool bLinks = br.PageInfo.displayinfo.num_hyper_links > 0;
  LINK_STATE s = br.eLinkState;
  for (int nCounter = 0;; ++nCounter) {
    if (nCounter > 3) {
      br.eLinkState = LINK_STATE_INACTIVE;
      logFocus(br);
      draw(br.eScrollState);
      return;
    }
    if (bForward) {
      switch (s) {
        case LINK_STATE_HYPERLINK: s = stepLinks(HTML_DOWN, LINK_STATE_PREVIOUS, true); break;
        case LINK_STATE_PREVIOUS: s = LINK_STATE_HOME; break;
        case LINK_STATE_HOME: s = LINK_STATE_NEXT; break;
        default:
          if (!bLinks || activate(HTML_START) != HTK_SUCCESS) {
            s = LINK_STATE_PREVIOUS;
          } else {
            s = stepLinks(HTML_DOWN, LINK_STATE_PREVIOUS, false);
          }
          break;
      }
    } else {
      switch (s) {
        case LINK_STATE_INACTIVE: s = LINK_STATE_NEXT; break;
        case LINK_STATE_HYPERLINK: s = stepLinks(HTML_UP, LINK_STATE_NEXT, true); break;
        case LINK_STATE_PREVIOUS:
          if (!bLinks || activate(HTML_END) != HTK_SUCCESS) {
            s = LINK_STATE_NEXT;
          } else {
            s = stepLinks(HTML_UP, LINK_STATE_NEXT, false);
          }
          break;
        case LINK_STATE_HOME: s = LINK_STATE_PREVIOUS; break;
        default: s = LINK_STATE_HOME; break;
      }
    }
    br.eLinkState = s;
    if (accepted(br, s)) {
      logFocus(br);
      draw(br.eScrollState);
      return;
    }
  }
}

void followFocus() {
  HTML_BROWSER_INFO &br = browser();
  char acTarget[HTML_URL_SIZE];
  switch (br.eLinkState) {
    case LINK_STATE_HYPERLINK: {
      const char *pcLink = reinterpret_cast<const char *>(br.LinkInfo.hyper_link);
      T_HTML_vLoadURL(0, pcLink, br.eDevice, nullptr, ht_urlIsAbsolute(pcLink) ? FALSE : TRUE);
      return;
    }
    case LINK_STATE_PREVIOUS:
    case LINK_STATE_NEXT:
      std::snprintf(acTarget, sizeof acTarget, "./%d.pbp",
                    T_HTML_s32PageNumber(br.cURL) + (br.eLinkState == LINK_STATE_NEXT ? 1 : -1));
      break;
    case LINK_STATE_HOME:
      std::snprintf(acTarget, sizeof acTarget, "%s",
                    std::strstr(br.cURL, "index.pbp") != nullptr ? "../index.pbp" : "./index.pbp");
      break;
    default: return;
  }
  T_HTML_vLoadURL(0, acTarget, br.eDevice, nullptr, TRUE);
}

void keyChange(const MSG_KEY_CHANGE *pMsg) {
  const bool bMine = T_HTML_s32MyBrowser() == 0;
  if (pMsg->key == KEY_BIT_CURSOR) {
    if (bMine) {
      switch (pMsg->cursor) {
        case CURSOR_NORTH: scrollUp(kScrollStep); break;
        case CURSOR_SOUTH: scrollDown(kScrollStep); break;
        case CURSOR_EAST: moveFocus(true); break;
        case CURSOR_WEST: moveFocus(false); break;
        case CURSOR_UP: draw(SCROLL_STATE_NONE); break;
        default: break;
      }
    }
    if (pMsg->count == 1 && pMsg->cursor != CURSOR_UP) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else if (pMsg->key == KEY_BIT_ZOOM_IN || pMsg->key == KEY_BIT_ZOOM_OUT) {
    if (pMsg->state != KEY_DOWN) {
      if (bMine) draw(SCROLL_STATE_NONE);
      return;
    }
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    if (!bMine) return;
    const S32 s32Page = winHigh(browser()) - kScrollStep;
    if (pMsg->key == KEY_BIT_ZOOM_IN) {
      scrollUp(s32Page);
    } else {
      scrollDown(s32Page);
    }
  } else if (pMsg->key == KEY_BIT_GOTO && pMsg->state == KEY_DOWN) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    if (bMine) followFocus();
  }
}

void palette(U32 u32Palette) {
  if (u32Palette == 1) {
    gCOLOR_pcolColorTable[177] = 0x001F;
    gCOLOR_pcolColorTable[178] = 0xFA40;
  } else if (u32Palette == 2 || u32Palette == 3) {
    gCOLOR_pcolColorTable[177] = 0xDEC0;
    gCOLOR_pcolColorTable[178] = 0xFA40;
  }
  T_HTML_vRefreshPage(0);
}

void newData(const MESSAGE_NEW_DATA *pMsg) {
  switch (pMsg->FourCharId) {
    case FCID("CSD0"):
    case FCID("CSD1"): homePage(); break;
    case FCID("SZCH"):
      T_HTML_vUpdateBrowserGraphicsContext(0);
      T_HTML_vRefreshPage(0);
      break;
    case FCID("SPAL"): palette(pMsg->dbValue.u32Val); break;
    case FCID("CVEW"): {
      const LAYER_ID eView = pMsg->dbValue.s32Val;
      checkKeys(eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView, U_VIEW_eCurrentSplit());
      break;
    }
    case FCID("CVAS"): {
      const SPLIT_WINDOW_TYPE eSplit = pMsg->dbValue.s32Val;
      checkKeys(U_VIEW_eCurrentView(), eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit);
      break;
    }
    default: break;
  }
}

void runSystem() {
  for (FOURCHARID key : {FCID("CSD0"), FCID("CSD1")}) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_HTML, TRUE, FALSE, FALSE);
  }
  T_HTML_vInitBrowser(0, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FCID("SZCH"), RES_HTML,
                      HtmlBitmapBuffer0, HtmlBitmapBuffer1);
  T_HTML_vUpdateBrowserGraphicsContext(0);
  homePage();
}

void loadMessage(const MSG_HTML_LOAD_URL *pMsg) {
  const U32 u32Id = static_cast<U32>(pMsg->s32BrowserId);
  if (T_HTML_bLoadPage(u32Id, pMsg->pURL, pMsg->eDevice, pMsg->pSearchComment, pMsg->bRelative)) {
    T_HTML_vDrawPage(u32Id);
    log_me("html task: showing %s", T_HTML_psBrowser(u32Id)->cURL);
  }
}

}  // namespace

S32 T_HTML_s32PageNumber(const char *pcURL) {
  if (pcURL == nullptr) return 0;
  const char *pSlash = std::strrchr(pcURL, '/'), *pDot = std::strrchr(pcURL, '.');
  if (pSlash == nullptr || pDot == nullptr || pDot < pSlash) return 0;
  const size_t szLen = static_cast<size_t>(pDot - pSlash - 1);
  if (szLen >= kPageNumberSize) {
    log_me("html task: page name of %zu characters is no page number", szLen);
    return 0;
  }
  char acNumber[kPageNumberSize];
  std::memcpy(acNumber, pSlash + 1, szLen);
  acNumber[szLen] = '\0';
  if (szLen == 0) return 0;
  for (size_t i = 0; i < szLen; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(acNumber[i]))) return 0;
  }
  return static_cast<S32>(std::strtol(acNumber, nullptr, 10));
}

char *T_HTML_psMakeURL(const char *psAccess, const char *psHost, HTML_DEVICE eDevice, const char *psPath) {
  char acRoot[HTML_URL_SIZE] = "";
  const int nSlot = slotOf(eDevice);
  if (nSlot >= 0) {
    char *pcRoot = U_FILE_psCreateDeviceName("mmc", nSlot);
    if (pcRoot != nullptr) {
      std::snprintf(acRoot, sizeof acRoot, "%s", pcRoot);
      H_MEMORY_vFree(pcRoot);
    }
  }
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(HTML_URL_SIZE));
  if (pc == nullptr) return nullptr;
  const int n = std::snprintf(pc, HTML_URL_SIZE, "%s%s%s%s%s", psAccess != nullptr ? psAccess : "",
                              psAccess != nullptr ? "://" : "", psHost != nullptr ? psHost : "", acRoot,
                              psPath != nullptr ? psPath : "");
  if (n < 0 || n >= HTML_URL_SIZE) {
    log_me("html task: URL of %s longer than %d characters refused", psPath != nullptr ? psPath : "",
           HTML_URL_SIZE - 1);
    H_MEMORY_vFree(pc);
    return nullptr;
  }
  return pc;
}

void T_HTML_vLoadURL(U32 u32BrowserId, const char *pURL, HTML_DEVICE eDevice, const char *pSearchComment,
                     BOOLEAN bRelative) {
  post(u32BrowserId, loadCopy(pURL), eDevice, copyOf(pSearchComment), bRelative);
}

void T_HTML_vRefreshPage(U32 u32BrowserId) { post(u32BrowserId, nullptr, HTML_DEVICE_UNDEF, nullptr, FALSE); }

void T_HTML_vRefreshAllBrowsers(void) {
  for (U32 u32Id = 0; u32Id < HTML_BROWSERS; ++u32Id) T_HTML_vRefreshPage(u32Id);
}

BOOLEAN T_HTML_bLoadPage(U32 u32BrowserId, const char *pUrlPath, HTML_DEVICE eDevice, const char *pSearchComment,
                         BOOLEAN bRelative) {
  HTML_BROWSER_INFO *pBr = T_HTML_psBrowser(u32BrowserId);
  if (pBr == nullptr || !pBr->bInit || s_bToolkitDown) return FALSE;
  HTML_BROWSER_INFO &br = *pBr;
  char acURL[HTML_URL_SIZE];
  if (pUrlPath == nullptr) {
    std::memcpy(acURL, br.cURL, sizeof acURL);
    eDevice = br.eDevice;
    pSearchComment = nullptr;
    bRelative = FALSE;
  } else {
    if (std::strlen(pUrlPath) >= sizeof acURL) return FALSE;
    std::memcpy(acURL, pUrlPath, std::strlen(pUrlPath) + 1);
  }
  if (slotOf(eDevice) < 0) return FALSE;
  char acLocal[HTML_URL_SIZE];
  if (!localFile(acURL, bRelative ? br.cURL : nullptr, acLocal, sizeof acLocal)) return FALSE;
  HTML_PAGE_INFO *pPage = &br.PageInfo;
  htk_initHtml_Page_Info(pPage);
  htk_setFgColor(pPage, 0);
  htk_setBgColor(pPage, 15);
  htk_setHyperLinkColor(pPage, 29);
  htk_setHighlightFgColor(pPage, 30);
  htk_setHighlightBgColor(pPage, 15);
  PAGE_DETAILS *pDetails = &pPage->displayinfo.page_details;
  htk_setTMargin(pDetails, 0);
  htk_setBMargin(pDetails, 0);
  htk_setLMargin(pDetails, br.s32LeftBitmapMargin + 13);
  htk_setRMargin(pDetails, br.s32RightBitmapMargin + 34);
  HTK_RESULT result = HTK_ERR_NULL;
  const PIXELDIM dim = br.GrContext.pixdim;
  const BOOLEAN bRead = U_CHART_CACHE_bWithRecovery([&] { result = htk_loadPage(&dim, acLocal, pPage); });
  BOOLEAN bDone = FALSE;
  if (!bRead) {
    log_me("html task: load of %s abandoned", acLocal);
  } else if (pPage->displayinfo.num_display_elements == 0) {
    const void **ppvFree = std::find(std::begin(s_apvFallback), std::end(s_apvFallback), nullptr);
    if (s_bLoadingFallback || ppvFree == std::end(s_apvFallback)) {
      log_me("html task: %s shows nothing; no further fall-back", acLocal);
    } else {
      log_me("html task: %s shows nothing; the index above is loaded", acLocal);
      *ppvFree = post(u32BrowserId, copyOf("../index.pbp"), br.eDevice, nullptr, TRUE);
    }
  } else if (result == HTK_SUCCESS && ht_localToUrl(acLocal, br.cURL, sizeof br.cURL)) {
    br.eDevice = eDevice;
    updateButtons(br);
    if (br.eLinkState == LINK_STATE_HYPERLINK || !accepted(br, br.eLinkState)) br.eLinkState = LINK_STATE_INACTIVE;
    br.StartPos = {0, 0};
    if (pSearchComment != nullptr) {
      PIXELPOS at = {0, 0};
      htk_getCommentPos(pPage, HTML_START, pSearchComment, &at);
      br.StartPos = {0, at.py};
    }
    bDone = TRUE;
  }
  htk_garbageCollect();
  return bDone;
}

void T_HTML_vSetUp(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("THTM"), M_HTML, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the HTML Task Mailbox");
    U_RESET_vReset();
  }
  ht_setServices(&kServices);
  s_bToolkitDown = false;
  s_bKeysRegistered = false;
  std::fill(std::begin(s_apvFallback), std::end(s_apvFallback), nullptr);
  htk_initToolKit(STANDARD_WRAP);
  L_MUTEX_LockWait(RES_HTML);  // the view task reads it
  T_HTML_psBrowser(0)->bInit = FALSE;
  L_MUTEX_Unlock(RES_HTML);
  for (FOURCHARID key : {FCID("CVEW"), FCID("CVAS"), FCID("SZCH"), FCID("SPAL")}) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_HTML, TRUE, FALSE, FALSE);
  }
}

void T_HTML_vHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_RUN_SYSTEM: runSystem(); break;
    case CMD_ID_HTML_LOAD_URL: {
      auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(pvMsg);
      s_bLoadingFallback = takeFallback(pMsg);
      loadMessage(pMsg);
      s_bLoadingFallback = false;
      H_MEMORY_vFree(pMsg->pURL);
      H_MEMORY_vFree(pMsg->pSearchComment);
      pMsg->pURL = pMsg->pSearchComment = nullptr;
      break;
    }
    case CMD_ID_NEW_DATA: newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_KEY_CHANGE: keyChange(static_cast<MSG_KEY_CHANGE *>(pvMsg)); break;
    case CMD_ID_SHUTDOWN:
      htk_initHtml_Page_Info(&T_HTML_psBrowser(0)->PageInfo);
      htk_shutdownToolKit();
      s_bToolkitDown = true;
      break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_HTML_vMain(void) {
  T_HTML_vSetUp();
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_HTML);
    while (void *pvMsg = L_MBOX_Receive(M_HTML)) T_HTML_vHandleMessage(pvMsg);
  }
}
