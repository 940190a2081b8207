// The information window: opening and closing, its lines with word wrap, the vessel and forecast fills, its
// keys and its drawing.
#include "chart/info/nav_info.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/info/nav_info_internal.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/string.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/nav_titles.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/menu/dialog.h"
#include "view/buffers.h"
#include "chartlib/nav/nv_navig.h"

namespace nav_info {

Info s_Info;
U16 s_aSharedBitmapBuffer[NAV_INFO_PHOTO_WIDTH * NAV_INFO_PHOTO_HEIGHT];

const ARRAY_OF_STRING_PTRS Latitude_Label = SAME22("Latitude");
const ARRAY_OF_STRING_PTRS Longitude_Label = SAME22("Longitude");

namespace {
std::atomic<NAV_INFO_OBSERVER> s_pfnObserver{nullptr};
}  // namespace

void tell(const char *pcFormat, ...) {
  const NAV_INFO_OBSERVER pfn = s_pfnObserver;
  if (pfn == nullptr) return;
  char ac[128];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  pfn(ac);
}

void lock(void) { L_MUTEX_LockWait(RES_NAV_INFO); }
void unlock(void) { L_MUTEX_Unlock(RES_NAV_INFO); }

const char *label(const ARRAY_OF_STRING_PTRS &text) {
  return text[s_Info.nLang < NUMBER_OF_LANGUAGES ? s_Info.nLang : 0];
}

bool addText(const std::string &s, U32 nIndent) {
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(s.size() + 1));
  if (pc == nullptr) return false;
  std::memcpy(pc, s.c_str(), s.size() + 1);
  return T_NAV_INFO_bAddLine(pc, TRUE, nIndent) != FALSE;
}

bool addf(U32 nIndent, const char *pcFormat, ...) {
  char ac[512];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  return addText(ac, nIndent);
}

bool alreadyShown(const std::string &sText) {
  lock();
  bool bFound = false;
  for (U32 i = 0; i < s_Info.nCount && !bFound; ++i) {
    std::string sJoined;
    for (U32 j = i; j < s_Info.nCount && s_Info.nIndent[j] == 0 && sJoined.size() < sText.size(); ++j) {
      if (j > i) sJoined += ' ';
      sJoined += s_Info.sLine[j];
      if (sJoined == sText) bFound = true;
    }
    // A text kept whole, or cut to the line's length, stands in one line.
    if (s_Info.nIndent[i] == 0 && sText.size() > NAV_INFO_LINE_CHARS &&
        sText.compare(0, NAV_INFO_LINE_CHARS, s_Info.sLine[i]) == 0 &&
        std::strlen(s_Info.sLine[i]) == NAV_INFO_LINE_CHARS) {
      bFound = true;
    }
  }
  unlock();
  return bFound;
}

bool fetchS32(FOURCHARID fcid, S32 *pn) { return H_DATABASE_bFetchS32(fcid, pn, nullptr, nullptr) != FALSE; }

bool fetchBool(FOURCHARID fcid) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) && b;
}

POINT chartOffset(void) {
  S32 nNorth = 0, nEast = 0;
  if (!fetchS32(FCID("SCOT"), &nNorth) || !fetchS32(FCID("SCON"), &nEast)) return {0, 0};
  return {nEast, nNorth};
}

POINT shifted(const POINT &pt, S64 dx, S64 dy) {
  constexpr S64 kYLimit = NV_Y_LIMIT;
  const S64 x = nv_WrapX(pt.x + dx);
  S64 y = pt.y + dy;
  if (y > kYLimit) y = kYLimit;
  if (y < -kYLimit) y = -kYLimit;
  return {static_cast<S32>(x), static_cast<S32>(y)};
}

S32 localOffset(void) {
  S32 nZone = 0;
  BOOLEAN bDst = FALSE;
  if (!fetchS32(FCID("SLTZ"), &nZone) || !H_DATABASE_bFetchBoolean(FCID("SDST"), &bDst, nullptr, nullptr)) return 0;
  return nZone * 60 + (bDst ? 3600 : 0);
}

void makeGraphBitmap(void) {
  static BITMAP sGraph;
  s_Info.pGraphBitmap = G_BUFFERS_pCreateBitmap(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, &sGraph,
                                                reinterpret_cast<U32 *>(s_aSharedBitmapBuffer));
}

}  // namespace nav_info

using namespace nav_info;

namespace {

const ARRAY_OF_STRING_PTRS Weather_Info = SAME22("Weather Info");
const ARRAY_OF_STRING_PTRS Retrieving_Data = SAME22("Retrieving Data");
constexpr U32 kDialogKeys = 0xFFEF;
constexpr U32 kReleasedKeys = 0xFFFE;  // the power key stays with the navigation task's other windows

const FONT_DEF *font16(void) { return std_16x17_font_def_ptr; }

COLOR colour(U32 n) { return gCOLOR_pcolColorTable[n]; }

// Owned copy of at most n characters.
char *copyOf(const char *pc, size_t n) {
  const size_t len = strnlen(pc, n);
  auto *p = static_cast<char *>(H_MEMORY_pvMalloc(len + 1));
  if (p == nullptr) return nullptr;
  std::memcpy(p, pc, len);
  p[len] = '\0';
  return p;
}

bool storeLine(const char *pc, size_t n, U32 nIndent) {
  if (s_Info.nCount >= NAV_INFO_MAX_LINES) return false;
  char *p = copyOf(pc, n < NAV_INFO_LINE_CHARS ? n : NAV_INFO_LINE_CHARS);
  if (p == nullptr) return false;
  s_Info.sLine[s_Info.nCount] = p;
  s_Info.bMallocedLine[s_Info.nCount] = TRUE;
  s_Info.nIndent[s_Info.nCount] = nIndent;
  ++s_Info.nCount;
  return true;
}

S32 widthOf(const char *pc, size_t n) {
  S32 w = 0;
  for (size_t i = 0; i < n && pc[i] != '\0'; ++i) {
    w += static_cast<S32>(G_FONTS_u32GetWidth(font16(), static_cast<unsigned char>(pc[i])));
  }
  return w;
}

// Whole words while the line stays below its limit; a word wider than a whole line is broken at the last
// character that fits, so one long word (a web address, say) cannot fill the window with empty lines.
void wrap(const char *pcText, U32 nIndent) {
  const char *pc = pcText;
  U32 nLineIndent = nIndent;
  while (*pc != '\0' && s_Info.nCount < NAV_INFO_MAX_LINES) {
    const S32 nLimit = NAV_INFO_LINE_LIMIT - 20 * static_cast<S32>(nLineIndent);
    const char *pcStart = pc, *pcEnd = pc;
    S32 nWidth = 0;
    while (*pcEnd != '\0') {
      const char *pcWord = pcEnd;
      while (*pcWord != '\0' && *pcWord != ' ') ++pcWord;
      if (*pcWord == ' ') ++pcWord;  // the word with its following space
      const S32 nWord = widthOf(pcEnd, static_cast<size_t>(pcWord - pcEnd));
      if (nWidth + nWord >= nLimit) break;
      nWidth += nWord;
      pcEnd = pcWord;
    }
    if (pcEnd == pcStart) {
      // Not one whole word fits: as many characters as do, at least one.
      while (*pcEnd != '\0' && *pcEnd != ' ') {
        const S32 nChar = widthOf(pcEnd, 1);
        if (pcEnd != pcStart && nWidth + nChar >= nLimit) break;
        nWidth += nChar;
        ++pcEnd;
      }
      if (*pcEnd == ' ') ++pcEnd;
    }
    size_t n = static_cast<size_t>(pcEnd - pcStart);
    while (n > 0 && pcStart[n - 1] == ' ') --n;  // the space that ended the line
    if (!storeLine(pcStart, n, nLineIndent)) return;
    if (nLineIndent == nIndent) ++nLineIndent;
    pc = pcEnd;
  }
}

void freeLines(void) {
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    if (s_Info.bMallocedLine[i]) H_MEMORY_vFree(s_Info.sLine[i]);
    s_Info.sLine[i] = nullptr;
    s_Info.bMallocedLine[i] = FALSE;
  }
  s_Info.nCount = 0;
  s_Info.nTop = 0;
}

void click(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

}  // namespace

void T_NAV_INFO_vSetup(BOOLEAN bIsPhoto, BOOLEAN bIsChart) {
  tell("T_NAV_INFO_vSetup %d %d", bIsPhoto, bIsChart);
  lock();
  T_NAV_INFO_vResetState();
  s_Info.nTop = 0;
  s_Info.nLang = nCurrentLanguage();
  S32 nFormat = 0;
  s_Info.ePosFormat = fetchS32(FCID("SIPF"), &nFormat) ? static_cast<NAV_FORMAT_ENUM>(nFormat) : F_DD_MM_MMM;
  s_Info.bWeatherActive = !bIsChart;
  s_Info.bPhotoActive = bIsPhoto;
  s_Info.bGraphPresent = FALSE;
  s_Info.bPhotoPresent = FALSE;
  s_Info.psTitle = bIsChart ? &Chart_Info : &Weather_Info;
  s_Info.bRetrievingData = TRUE;
  s_Info.bActive = TRUE;
  U_KEYBOARD_bRegisterKeys(M_NAV, kDialogKeys, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_INFO_vRender, NAV_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  unlock();
}

void T_NAV_INFO_vReset(U32) {
  lock();
  T_NAV_INFO_vResetState();
  unlock();
}

void T_NAV_INFO_vResetState(void) {
  if (!s_Info.bActive) return;
  freeLines();
  s_Info.bGraphPresent = FALSE;
  s_Info.pGraphBitmap = nullptr;
  s_Info.bPhotoPresent = FALSE;
  s_Info.pPhotoBitmap = nullptr;
  if (s_Info.pPhotoName != nullptr) H_MEMORY_vFree(s_Info.pPhotoName);
  s_Info.pPhotoName = nullptr;
  for (int i = 0; i < 3; ++i) {
    s_Info.pForecastIconDay[i] = s_Info.pForecastIconNight[i] = nullptr;
    s_Info.u8IconDayLineNumber[i] = s_Info.u8IconNightLineNumber[i] = 0;
  }
  s_Info.bRetrievingData = FALSE;
  s_Info.bActive = FALSE;
  U_KEYBOARD_bUnregisterKeys(M_NAV, kReleasedKeys);
  U_VIEW_bUnRegisterLayer(NAV_INFO_LAYER);
}

BOOLEAN T_NAV_INFO_bAddLine(char *sLine, BOOLEAN bMalloced, U32 nIndent) {
  lock();
  BOOLEAN bAdded = FALSE;
  if (s_Info.bActive && s_Info.nCount < NAV_INFO_MAX_LINES && sLine != nullptr) {
    const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(font16(), sLine));
    if (nWidth + 20 * static_cast<S32>(nIndent) < NAV_INFO_LINE_LIMIT || sLine[0] == '\0') {
      storeLine(sLine, NAV_INFO_LINE_CHARS, nIndent);
    } else {
      wrap(sLine, nIndent);
    }
    bAdded = TRUE;
  }
  unlock();
  if (bMalloced && sLine != nullptr) H_MEMORY_vFree(sLine);
  return bAdded;
}

void T_NAV_INFO_vFillWeather(const SAT_WEATHER_FORMAT_STRUCT *pWeatherFormat, const ARRAY_OF_STRING_PTRS *pTitle) {
  lock();
  if (!s_Info.bActive) {
    unlock();
    return;
  }
  s_Info.psTitle = pTitle;
  freeLines();
  const U32 nRows =
      pWeatherFormat->u32LineCount < SAT_WEATHER_MAX_LINES ? pWeatherFormat->u32LineCount : SAT_WEATHER_MAX_LINES;
  for (int i = 0; i < 3; ++i) {
    s_Info.pForecastIconDay[i] = pWeatherFormat->pForecastIconDay[i];
    s_Info.pForecastIconNight[i] = pWeatherFormat->pForecastIconNight[i];
  }
  static const char *const kDay[3] = {"Forecast-Day 1", "Forecast-Day 2", "Forecast-Day 3"};
  static const char *const kNight[3] = {"Forecast-Night 1", "Forecast-Night 2", "Forecast-Night 3"};
  for (U32 i = 0; i < nRows; ++i) {
    const char *pcRow = pWeatherFormat->sWeatherInfo[i];
    const size_t n = strnlen(pcRow, 44);
    char *pc = copyOf(pcRow, n);
    if (pc == nullptr || !T_NAV_INFO_bAddLine(pc, TRUE, 0)) break;
    for (int k = 0; k < 3; ++k) {
      if (std::strncmp(pcRow, kDay[k], 14) == 0) s_Info.u8IconDayLineNumber[k] = static_cast<U8>(i + 1);
      if (std::strncmp(pcRow, kNight[k], 16) == 0) s_Info.u8IconNightLineNumber[k] = static_cast<U8>(i + 1);
    }
  }
  s_Info.bRetrievingData = FALSE;
  unlock();
}

BOOLEAN T_NAV_INFO_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  lock();
  if (!s_Info.bActive) {
    unlock();
    return FALSE;
  }
  const U32 nShown = s_Info.bGraphPresent ? 5 : 9;
  bool bHandled = true, bRedraw = false;
  if (pMsg->key == KEY_BIT_INFO || pMsg->key == KEY_BIT_VIEW) {
    T_NAV_INFO_vResetState();
    click(true);
  } else if (pMsg->key == KEY_BIT_CURSOR) {
    switch (pMsg->cursor) {
      case CURSOR_NORTH:
        if (s_Info.nTop > 0) {
          --s_Info.nTop;
          if (pMsg->count <= 1) click(true);
        } else {
          click(false);
        }
        break;
      case CURSOR_SOUTH:
        if (s_Info.nTop + nShown < s_Info.nCount) {
          ++s_Info.nTop;
        } else {
          click(false);
        }
        break;
      case CURSOR_EAST:
      case CURSOR_WEST:
        if (s_Info.bGraphPresent) {
          s_Info.nGraphDate += pMsg->cursor == CURSOR_EAST ? 86400 : -86400;
          bRedraw = true;
        } else {
          click(false);
        }
        break;
      default:
        click(false);
        break;
    }
  } else {
    bHandled = false;
  }
  unlock();
  if (bRedraw) T_NAV_INFO_vRedrawGraph();
  if (bHandled) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return bHandled ? TRUE : FALSE;
}

void T_NAV_INFO_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  lock();
  if (!s_Info.bActive) {
    unlock();
    return;
  }
  const FONT_DEF *pFont = font16();
  if (!s_Info.bPhotoActive) {
    T_NAV_vDrawTitleBox(pBitmap, s_Info.psTitle, s_Info.nLang);
    const bool bGraph = s_Info.bGraphPresent != FALSE;
    const U32 nShown = bGraph ? 5 : 9;
    const S32 yPanel = bGraph ? 282 : 186;
    const U32 nHeight = bGraph ? 127 : 223;
    const U32 aRadius[3] = {4, 4, 2};
    const U32 aColour[3] = {128, 131, 131};
    for (S32 i = 0; i < 3; ++i) {
      const POINT pt{295 + i, yPanel + i};
      G_BOX_vDrawRounded(pBitmap, colour(aColour[i]), &pt, 370 - 2 * i, nHeight - 2 * i, aRadius[i]);
    }
    const POINT ptFill{298, yPanel + 3};
    G_BOX_vDrawRoundedFilled(pBitmap, colour(129), &ptFill, 364, nHeight - 6, 2);
    T_NAV_vDrawScrollTab(pBitmap, POINT{663, yPanel + 1}, s_Info.nTop > 0 ? TRUE : FALSE,
                         s_Info.nTop + nShown < s_Info.nCount ? TRUE : FALSE);
    for (U32 k = 0; k < nShown && s_Info.nTop + k < s_Info.nCount; ++k) {
      const U32 n = s_Info.nTop + k;
      POINT pt{302 + 20 * static_cast<S32>(s_Info.nIndent[n]), 385 - 24 * static_cast<S32>(k)};
      const S32 x0 = pt.x, y0 = pt.y;
      G_STRING_vPut(pBitmap, colour(131), &pt, pFont, s_Info.sLine[n]);
      for (int i = 0; i < 3; ++i) {
        for (const auto &[pIcon, nLine] : {std::pair{s_Info.pForecastIconDay[i], s_Info.u8IconDayLineNumber[i]},
                                           std::pair{s_Info.pForecastIconNight[i], s_Info.u8IconNightLineNumber[i]}}) {
          if (pIcon != nullptr && nLine != 0 && nLine == n && y0 <= 383) {
            const POINT ptIcon{x0 + 40, y0};
            G_ICON_vPut(pBitmap, pIcon, &ptIcon);
          }
        }
      }
    }
    if (bGraph && s_Info.pGraphBitmap != nullptr) {
      const POINT ptDest{250, 42}, ptSrc{0, 0};
      G_BMP_vPlaceLogicalOnLogical(pBitmap, &ptDest, s_Info.pGraphBitmap, &ptSrc, NAV_INFO_GRAPH_WIDTH,
                                   NAV_INFO_GRAPH_HEIGHT);
      const U32 aFrameColour[3] = {128, 131, 131};
      for (S32 i = 0; i < 3; ++i) {
        const POINT pt{247 + i, 39 + i};
        G_BOX_vDrawRounded(pBitmap, colour(aFrameColour[i]), &pt, 466 - 2 * i, 186 - 2 * i, aRadius[i]);
      }
    }
  } else if (s_Info.bPhotoPresent && s_Info.pPhotoBitmap != nullptr) {
    const POINT ptDest{160, 0}, ptSrc{0, 0};
    G_BMP_vPlaceLogicalOnLogical(pBitmap, &ptDest, s_Info.pPhotoBitmap, &ptSrc, NAV_INFO_PHOTO_WIDTH,
                                 NAV_INFO_PHOTO_HEIGHT);
    const U32 aFrameColour[3] = {128, 131, 131};
    for (S32 i = 0; i < 3; ++i) {
      const POINT pt{160 + i, i};
      G_BOX_vDraw(pBitmap, colour(aFrameColour[i]), &pt, 640 - 2 * i, 480 - 2 * i);
    }
  }
  if (s_Info.bRetrievingData) {
    const char *pc = label(Retrieving_Data);
    U32 nWidth = G_STRING_u32GetWidth(pFont, pc) + 28;
    if (nWidth > 533) nWidth = 533;
    U_DIALOG_vDrawDialog(pBitmap, pc, pFont, 2, static_cast<U16>(nWidth), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
  }
  unlock();
}

void NAV_INFO_vSetObserverForTest(NAV_INFO_OBSERVER pfnObserver) { s_pfnObserver = pfnObserver; }

NAV_INFO_SNAPSHOT NAV_INFO_sSnapshot(void) {
  lock();
  NAV_INFO_SNAPSHOT s{};
  s.bActive = s_Info.bActive;
  s.bRetrievingData = s_Info.bRetrievingData;
  s.bPhotoActive = s_Info.bPhotoActive;
  s.bPhotoPresent = s_Info.bPhotoPresent;
  s.bGraphPresent = s_Info.bGraphPresent;
  s.bGraphIsTideStation = s_Info.bGraphIsTideStation;
  s.bWeatherActive = s_Info.bWeatherActive;
  s.nTop = s_Info.nTop;
  s.nLang = s_Info.nLang;
  s.nGraphDate = s_Info.nGraphDate;
  if (s_Info.psTitle != nullptr) s.sTitle = label(*s_Info.psTitle);
  if (s_Info.pPhotoName != nullptr) s.sPhotoName = s_Info.pPhotoName;
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    s.lines.emplace_back(s_Info.sLine[i]);
    s.indents.push_back(s_Info.nIndent[i]);
  }
  unlock();
  return s;
}

const BITMAP *NAV_INFO_pGraphBitmap(void) { return s_Info.bGraphPresent ? s_Info.pGraphBitmap : nullptr; }
