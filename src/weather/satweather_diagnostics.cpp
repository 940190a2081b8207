// The receiver diagnostics and radio-ID screens.
#include "weather/satweather_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "navmgr/nav_edit_draw.h"
#include "platform/keyboard.h"
#include "settings/language.h"
#include "settings/version.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_draw_arrows.h"
#include "weather/satweather_boxes.h"
#include "weather/satweather_data.h"
#include "weather/satweather_messages.h"
#include "weather/satweather_status.h"
#include "weather/satweather_task.h"

namespace {

const ARRAY_OF_STRING_PTRS SatWeather_Diagnostic = SAME22("Sat Diagnostic"), SatWeather_RadioID = SAME22("Sat Info"),
                           On = SAME22("On"), Off = SAME22("Off");
const char *const kSignalStrength[] = {"None", "Very Weak", "Weak", "Marginal", "Good"};
const char kLockStatus[] = "UL";
const char kSatAntStatus[] = "UD     S";

struct Line {
  const char *pcLabel;
  U32 u32Item;
};
const Line kLines[SATWEATHER_DIAG_LINES] = {
    {"Signal Strength:", 1}, {"Tuner Status:", 2},    {"Lock Status:", 3},        {"C/N Values:", 4},
    {nullptr, 0},            {nullptr, 0},            {"BER:", 5},                {"RS Errors %:", 6},
    {nullptr, 0},            {"NCO:", 7},             {nullptr, 0},               {nullptr, 0},
    {nullptr, 0},            {"AGC:", 8},             {"SYNC:", 9},               {"AUD:", 10},
    {"SDEC:", 11},           {nullptr, 0},            {"SATSTK VERSION:", 12},    {nullptr, 0},
    {"CBMSTK VERSION:", 13}, {nullptr, 0},            {"SW MODULE VERSION:", 14}, {nullptr, 0},
    {"HW VERSION:", 15},     {nullptr, 0},            {"MMI VERSION:", 16},       {nullptr, 0},
    {"CLEAR NVM", 17},       {"DEBUG", 18},
};

char lockChar(U8 u8) { return u8 < 2 ? kLockStatus[u8] : ' '; }
char antennaChar(U8 u8) { return u8 < 8 ? kSatAntStatus[u8] : ' '; }

void version(char *pc, size_t sz, const char *pcFormat, void (*pfnRead)(U8[4])) {
  U8 au8[4] = {0};
  pfnRead(au8);
  std::snprintf(pc, sz, pcFormat, au8[0], au8[1], au8[2], au8[3]);
}

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

void rounded(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h, U32 u32Radius, bool bFilled) {
  const POINT p{x, y};
  (bFilled ? G_BOX_vDrawRoundedFilled : G_BOX_vDrawRounded)(pBitmap, colour(u32Colour), &p, static_cast<U32>(w),
                                                            static_cast<U32>(h), u32Radius);
}

S32 width(const FONT_DEF *pFont, const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(pFont, pc)); }

void put(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, const char *pc) {
  POINT p{x, y};
  G_STRING_vPut(pBitmap, colour(u32Colour), &p, pFont, pc);
}

void openScreen(DRAW_FUNCTION *pfnDraw, bool bCursor) {
  U_MENU_vClearMenus();
  g_SatWeather.bInfoScreenOpen = TRUE;
  U_KEYBOARD_bRegisterKeys(M_SATWEATHER, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  if (bCursor) U_KEYBOARD_bRegisterKeys(M_SATWEATHER, 0x10, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(pfnDraw, SATWEATHER_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

float T_SATWEATHER_fBcd(U16 v) {
  return static_cast<float>(v >> 12) * 100.0f + static_cast<float>((v >> 8) & 15) * 10.0f +
         static_cast<float>((v >> 4) & 15) + static_cast<float>(v & 15) * 0.1f;
}

S32 T_SATWEATHER_s32SatelliteNco(U16 u16Value) { return static_cast<S32>(static_cast<S16>(u16Value)) * 370; }

S32 T_SATWEATHER_s32TerrestrialNco(U16 u16Value) {
  return static_cast<S32>(static_cast<float>(static_cast<S16>(u16Value)) * 5.78f);
}

const char *T_SATWEATHER_pcSubscriptionText(U32 u32ConnectionStatus) {
  switch (u32ConnectionStatus) {
    case CONNECTION_STATUS_CONNECTED: return "Cirrolumen Authorized";
    case CONNECTION_STATUS_ACTIVATION_REQUIRED: return "Activation Required";
    case CONNECTION_STATUS_AUTHORIZATION_REQUIRED: return "Authorization Required";
    default: return "Status Unknown";
  }
}

const char *T_SATWEATHER_pcDiagnosticLine(U32 u32Line, U32 *pu32Item, char *pc, size_t sz) {
  pc[0] = '\0';
  if (u32Line >= SATWEATHER_DIAG_LINES) {
    *pu32Item = 0;
    return nullptr;
  }
  *pu32Item = kLines[u32Line].u32Item;
  switch (u32Line) {
    case 0: {
      U16 u16 = 0;
      T_SATWEATHER_DATA_vReadSatStatus_SignalStrength(&u16);
      std::snprintf(pc, sz, "%s", u16 < 5 ? kSignalStrength[u16] : "");
      break;
    }
    case 1: {
      U8 au8[3] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_TunerStatus(au8);
      std::snprintf(pc, sz, "%c, %c, x%02x", lockChar(au8[0]), antennaChar(au8[1]), au8[2]);
      break;
    }
    case 2: {
      U8 au8[6] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_LockStatus(au8);
      std::snprintf(pc, sz, "%c%c, %c%c, %c%c", lockChar(au8[0]), lockChar(au8[1]), lockChar(au8[2]),
                    lockChar(au8[3]), lockChar(au8[4]), lockChar(au8[5]));
      break;
    }
    case 4:
    case 5: {
      U8 au8[2] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_CNValues(u32Line == 4 ? 1 : 2, au8);
      std::snprintf(pc, sz, u32Line == 4 ? "C/N A: %02.2f %02.2f" : "C/N B: %02.2f %02.2f", au8[0] * 0.25f,
                    au8[1] * 0.25f);
      break;
    }
    case 6: {
      U16 au16[3] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_BER(au16);
      std::snprintf(pc, sz, "%3.1f   %3.1f   %3.1f", T_SATWEATHER_fBcd(au16[0]), T_SATWEATHER_fBcd(au16[1]),
                    T_SATWEATHER_fBcd(au16[2]));
      break;
    }
    case 8: {
      U16 au16[3] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_RSErrors(au16);
      std::snprintf(pc, sz, "W:%3.1f   S:%3.1f   T:%3.1f", T_SATWEATHER_fBcd(au16[0]), T_SATWEATHER_fBcd(au16[1]),
                    T_SATWEATHER_fBcd(au16[2]));
      break;
    }
    case 10:
    case 11:
    case 12: {
      U16 au16[2] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_NCO(static_cast<U8>(u32Line - 9), au16);
      if (u32Line == 12) {
        std::snprintf(pc, sz, "T   HZ: %5d   %5d", T_SATWEATHER_s32TerrestrialNco(au16[0]),
                      T_SATWEATHER_s32TerrestrialNco(au16[1]));
      } else {
        std::snprintf(pc, sz, u32Line == 10 ? "S1  HZ: %5d   %5d" : "S2  HZ: %5d   %5d",
                      T_SATWEATHER_s32SatelliteNco(au16[0]), T_SATWEATHER_s32SatelliteNco(au16[1]));
      }
      break;
    }
    case 13: {
      U8 au8[2] = {0};
      T_SATWEATHER_DATA_vReadSatStatus_AGC(au8);
      std::snprintf(pc, sz, "%d  %d", static_cast<S8>(au8[0]), static_cast<S8>(au8[1]));
      break;
    }
    case 14: {
      U8 u8 = 0;
      T_SATWEATHER_DATA_vReadSatStatus_Sync(&u8);
      std::snprintf(pc, sz, "%u", u8);
      break;
    }
    case 15: {
      U8 u8 = 0;
      T_SATWEATHER_DATA_vReadSatStatus_AUD(&u8);
      std::snprintf(pc, sz, "x%02x", u8);
      break;
    }
    case 17: version(pc, sz, "x%02x  %02x/%02x/%02x", &T_SATWEATHER_DATA_vReadSatStatus_SDEC); break;
    case 19: version(pc, sz, "x%02x  %02x/%02x/%02x", &T_SATWEATHER_DATA_vReadSatStatus_SatStk); break;
    case 21: version(pc, sz, "%02x  %02x/%02x/%02x", &T_SATWEATHER_DATA_vReadSatStatus_CBMStk); break;
    case 23: version(pc, sz, "x%02x  %02x/%02x/%02x", &T_SATWEATHER_DATA_vReadSatStatus_SWModVersion); break;
    case 25: {
      U8 u8 = 0;
      T_SATWEATHER_DATA_vReadSatStatus_HWVersion(&u8);
      std::snprintf(pc, sz, "x%02x", u8);
      break;
    }
    case 27: {
      const VERSION_INFO *pVersion = VERSION_pversion_infoGetCurrentVersion();
      char acVersion[sizeof pVersion->version + 1] = {0};
      std::memcpy(acVersion, pVersion->version, sizeof pVersion->version);
      std::snprintf(pc, sz, "%s / %5.3f", acVersion, T_SATWEATHER_u16FetchSoftwareVersionx1000() * 0.001);
      break;
    }
    case 29: {
      U8 u8 = 0;
      T_SATWEATHER_DATA_vReadSatStatus_DebugMode(&u8);
      std::snprintf(pc, sz, "%s", (u8 != 0 ? On : Off)[nCurrentLanguage()]);
      break;
    }
    default: break;
  }
  return kLines[u32Line].pcLabel;
}

void T_SATWEATHER_vDiagnostics(void) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  s.u8TopLine = 0;
  s.eDiagnosticInfo = SATD_SIGNAL_STRENGTH;
  openScreen(&T_SATWEATHER_vDrawDiagnostics, true);
  log_me("weather diagnostics opened");
}

void T_SATWEATHER_vRadioID(void) {
  openScreen(&T_SATWEATHER_vDrawRadioID, false);
  log_me("weather radio id opened");
}

void T_SATWEATHER_vDrawDiagnostics(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  const S32 W = pBitmap->pixels_wide;
  const U32 L = nCurrentLanguage();
  const FONT_DEF *pLabel = std_16x17_font_def_ptr.load(), *pValue = std_11x14_font_def_ptr.load();
  rounded(pBitmap, 128, 239, 39, 322, 377, 8, true);
  const char *pcTitle = SatWeather_Diagnostic[L];
  const S32 t = width(pLabel, pcTitle);
  S32 tw = t, tx = (W - t) / 2;
  if (t + 238 < W) {
    tw = t + 239;
    tx = (W - t - 239) / 2;
  } else if (t <= W) {
    tw = W;
    tx = 0;
  }
  rounded(pBitmap, 128, tx, 420, tw, 50, 6, true);
  rounded(pBitmap, 131, tx + 1, 421, tw - 2, 48, 4, false);
  put(pBitmap, 131, (W - t) / 2, 436, pLabel, pcTitle);
  rounded(pBitmap, 131, 240, 40, 320, 375, 6, false);
  rounded(pBitmap, 131, 241, 41, 318, 373, 4, false);
  rounded(pBitmap, 129, 242, 42, 316, 371, 2, true);
  T_NAV_vDrawScrollTab(pBitmap, POINT{559, 40}, s.u8TopLine == 15 ? TRUE : FALSE, s.u8TopLine == 0 ? TRUE : FALSE);
  for (U32 i = 0; i < SATWEATHER_DIAG_PAGE_LINES && s.u8TopLine + i < SATWEATHER_DIAG_LINES; ++i) {
    const U32 n = s.u8TopLine + i;
    const S32 y = 24 * (14 - static_cast<S32>(i)) + 47;
    U32 u32Item = 0;
    char acValue[64];
    const char *pcLabel = T_SATWEATHER_pcDiagnosticLine(n, &u32Item, acValue, sizeof acValue);
    if (pcLabel == nullptr) {
      put(pBitmap, 131, 250, y, pValue, acValue);
      continue;
    }
    const S32 wl = width(pLabel, pcLabel);
    const bool bSelected = u32Item != 0 && u32Item == s.eDiagnosticInfo;
    if (bSelected && u32Item != SATD_DEBUG_VALUE) {
      const S32 extra = u32Item == SATD_CLEAR_NVM ? 7 : 0;
      rounded(pBitmap, 130, 245, y - 5, wl + 12 + extra, 24, 3, false);
      rounded(pBitmap, 128, 246, y - 4, wl + 10 + extra, 22, 3, true);
    }
    put(pBitmap, 131, 250, y, pLabel, pcLabel);
    const S32 xEnd = 250 + wl;
    if (u32Item == SATD_CLEAR_NVM) {
      U_MENU_vDrawArrowRight(pBitmap, POINT{xEnd + 5, y}, 14, colour(131));
    } else if (u32Item == SATD_DEBUG_VALUE) {
      const S32 xArrow = xEnd + 10, wv = width(pLabel, acValue);
      if (bSelected) {
        rounded(pBitmap, 130, xArrow + 5, y - 5, wv + 12, 24, 3, false);
        rounded(pBitmap, 128, xArrow + 6, y - 4, wv + 10, 22, 3, true);
      }
      U_MENU_vDrawArrowLeft(pBitmap, POINT{xArrow, y}, 14, colour(131));
      put(pBitmap, 131, xArrow + 10, y, pLabel, acValue);
      U_MENU_vDrawArrowRight(pBitmap, POINT{xArrow + 10 + wv + 10, y}, 14, colour(131));
    } else if (acValue[0] != '\0') {
      put(pBitmap, 131, xEnd + 20, y, pValue, acValue);
    }
  }
}

void T_SATWEATHER_vDrawRadioID(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U32 L = nCurrentLanguage();
  const char *pcStatus = T_SATWEATHER_pcSubscriptionText(T_SATWEATHER_DATA_eFetchConnectionStatus());
  // The reader writes at most eight characters; the ninth byte ends them.
  char acId[9] = "        ";
  T_SATWEATHER_DATA_vReadSatStatus_HWid(acId);
  acId[8] = '\0';
  T_SATWEATHER_vDrawTitleBox(pBitmap, SatWeather_RadioID[L]);
  const FONT_DEF *pLarge = std_16x17_font_def_ptr.load(), *pSmall = std_11x14_font_def_ptr.load();
  const S32 wH = width(pLarge, acId), wS = width(pSmall, pcStatus), D = std::max(wH, wS);
  const S32 BW = D + 80;
  const S32 BH = static_cast<S32>(G_FONTS_u32GetHeight(pLarge) + G_FONTS_u32GetHeight(pSmall)) + 20;
  const S32 left = (640 - BW) / 2 + 160, bottom = 364 - BH;
  rounded(pBitmap, 128, left - 1, bottom - 1, BW + 2, BH + 2, 4, false);
  rounded(pBitmap, 131, left, bottom, BW, BH, 4, false);
  rounded(pBitmap, 131, left + 1, bottom + 1, BW - 2, BH - 2, 2, false);
  rounded(pBitmap, 129, left + 2, bottom + 2, BW - 4, BH - 4, 2, true);
  put(pBitmap, 32, left + (BW - wH) / 2, bottom + 3 * BH / 5, pLarge, acId);
  put(pBitmap, 32, left + (BW - wS) / 2, bottom + BH / 5, pSmall, pcStatus);
}

BOOLEAN T_SATWEATHER_bDebugModeAfter(U8 u8Confirmation) { return u8Confirmation == 0 ? TRUE : FALSE; }

BOOLEAN T_SATWEATHER_bToggleDebug(void) {
  U8 u8Mode = 0;
  T_SATWEATHER_DATA_vReadSatStatus_DebugMode(&u8Mode);
  auto *pMsg = static_cast<MSG_SATWEATHER_DEBUG *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_DIAGNOSTIC_DEBUG, sizeof(MSG_SATWEATHER_DEBUG)));
  if (pMsg == nullptr) return FALSE;
  pMsg->bDebugMode = T_SATWEATHER_bDebugModeAfter(u8Mode);
  T_SATWEATHER_vPost(M_SATWEATHER_DATA, pMsg);
  return TRUE;
}
