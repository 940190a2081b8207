#include "navmgr/dialogs/nav_ais_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "nav/keys/nav_cursor.h"
#include "nav/conf/nav_conf.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "corvan/point.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "view/view.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_edit_draw.h"
#include "nmea/ais/ais_nmea.h"
#include "nmea/ais/ais_regtbl.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/info/info.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_draw_arrows.h"
#include "util/datum.h"

using navdlg::click;
using navdlg::entry;

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kMMSI = SAME22("MMSI"), kIMO = SAME22("IMO"),
                           kLastMessage = SAME22("Last Message"), kSpeed = SAME22("Speed"), kTCPA = SAME22("TCPA"),
                           kRegistration = SAME22("Registration");

NAV_AIS_LIST_RECORD s_AisList{};

constexpr S32 kRows = 8, kRowHeight = 51;
constexpr U32 kCellWidths[7] = {112, 127, 127, 127, 92, 72, 142};

// The target at a pool index, nullptr past the end; callers hold RES_AIS_DATA.
ais_DeviceInfo *target(S32 nIndex) {
  ais_DeviceInfo *p = nullptr;
  return nIndex >= 0 && T_NMEA_bScanAisPoints(nIndex, &p) ? p : nullptr;
}

void followHighlighted(void) {
  if (const ais_DeviceInfo *p = target(s_AisList.nSelIndex)) s_AisList.nMMSI = p->aisInfo.MMSI;
}

void put(BITMAP *pBitmap, PIXEL x, PIXEL y, const char *pcText) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, entry(131), &at, std_11x14_font_def_ptr, pcText);
}

// Time to the closest point as minutes and seconds; nothing when it is not ahead.
void formatTcpa(double dMinutes, char *pcOut, size_t szOut) {
  pcOut[0] = '\0';
  if (!(dMinutes > 0.0)) return;
  const double dSeconds = std::floor(dMinutes * 60.0);
  if (dSeconds >= 100.0 * 60.0) {
    std::snprintf(pcOut, szOut, "99:59");
    return;
  }
  const int nSeconds = static_cast<int>(dSeconds);
  std::snprintf(pcOut, szOut, "%02d:%02d", nSeconds / 60, nSeconds % 60);
}

void drawRow(BITMAP *pBitmap, const ais_DeviceInfo &t, PIXEL y) {
  const aisTargetINFO &info = t.aisInfo;
  char acText[48];
  if (info.validityFlag[NAME_FLAG_INDEX]) {
    char acName[sizeof info.Name + 1];
    std::memcpy(acName, info.Name, sizeof info.Name);
    acName[sizeof info.Name] = '\0';
    if (std::strlen(acName) < 10) {
      put(pBitmap, 8, y, acName);
    } else {
      std::snprintf(acText, sizeof acText, "%.8s-", acName);
      put(pBitmap, 8, y + 14, acText);
      std::snprintf(acText, sizeof acText, "%.8s", acName + 8);
      put(pBitmap, 8, y - 14, acText);
    }
  }
  std::snprintf(acText, sizeof acText, "%ld", static_cast<long>(info.MMSI));
  put(pBitmap, 120, y, acText);
  if (info.validityFlag[IMO_FLAG_INDEX]) {
    std::snprintf(acText, sizeof acText, "%ld", static_cast<long>(info.IMO));
    put(pBitmap, 247, y, acText);
  }
  char acTime[40] = "";
  T_INFO_vFormatTime(static_cast<time_t>(t.ReceiveLastTime), TRUE, TRUE, acTime, nullptr, nullptr);
  put(pBitmap, 374, y, acTime);
  if (info.validityFlag[SOG_FLAG_INDEX]) {
    std::snprintf(acText, sizeof acText, "%.2f", info.Sog);
    put(pBitmap, 501, y, acText);
  }
  formatTcpa(info.TCPA, acText, sizeof acText);
  put(pBitmap, 593, y, acText);
  if (const char *pcCountry = GetRegInfoFromMMSI(static_cast<int>(info.MMSI))) put(pBitmap, 665, y, pcCountry);
}

}  // namespace

const NAV_AIS_LIST_RECORD &NAV_AIS_rList(void) { return s_AisList; }

BOOLEAN T_NAV_vAisTargetListSetup(void) {
  U32 u32Show = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SAIS"), &u32Show, nullptr, nullptr) || u32Show == 0) return FALSE;
  L_MUTEX_LockWait(RES_NAV_EDIT);
  s_AisList.nSelIndex = s_AisList.nStartIndex = 0;
  s_AisList.nMMSI = 0;
  L_MUTEX_LockWait(RES_AIS_DATA);
  const ais_DeviceInfo *pFirst = target(0);
  const ULONG nFirst = pFirst != nullptr ? pFirst->aisInfo.MMSI : 0;
  L_MUTEX_Unlock(RES_AIS_DATA);
  if (pFirst != nullptr) {
    s_AisList.nMMSI = nFirst;
    s_AisList.nLang = nCurrentLanguage();
    NAV_EDIT_vOpen(NAV_AIS_LIST, nullptr, T_NAV_vAisRenderTargetList);
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
  return pFirst != nullptr ? TRUE : FALSE;
}

BOOLEAN T_NAV_EDIT_bEditAisListHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  NAV_AIS_LIST_RECORD &l = s_AisList;
  if (pMsg->key == KEY_BIT_EXIT) {
    NAV_EDIT_vClose();
    click(TRUE);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) {
    click(FALSE);
    return TRUE;
  }
  if (pMsg->cursor == CURSOR_EAST) {
    NAV_EDIT_vClose();
    T_MENU_vRemoveMenus();
    // A copy, so the pool is free again before the cursor's settings are written.
    ais_DeviceInfo chosen{};
    L_MUTEX_LockWait(RES_AIS_DATA);
    const ais_DeviceInfo *p = target(l.nSelIndex);
    if (p != nullptr) chosen = *p;
    L_MUTEX_Unlock(RES_AIS_DATA);
    if (p != nullptr) {
      T_NAV_vCursorToAisPoint(&chosen);
    } else {
      click(TRUE);
    }
    return TRUE;
  }
  L_MUTEX_LockWait(RES_AIS_DATA);
  const S32 nCount = static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
      if (l.nSelIndex - 1 < 0) {
        l.nSelIndex = 0;
        click(FALSE);
        break;
      }
      l.nSelIndex--;
      if (l.nSelIndex < l.nStartIndex) l.nStartIndex = l.nSelIndex;
      followHighlighted();
      if (pMsg->count == 1) click(TRUE);
      break;
    case CURSOR_SOUTH:
      if (l.nSelIndex + 1 >= nCount) {
        click(FALSE);
        break;
      }
      l.nSelIndex++;
      if (l.nSelIndex > l.nStartIndex + kRows - 1) l.nStartIndex++;
      followHighlighted();
      if (pMsg->count == 1) click(TRUE);
      break;
    case CURSOR_WEST:
      click(FALSE);
      break;
    default:
      break;
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  return TRUE;
}

void T_NAV_vCursorToAisPoint(const ais_DeviceInfo *pTarget) {
  L_MUTEX_LockWait(RES_AIS_DATA);
  S32 nBoatLat = 0, nBoatLon = 0;
  float fHeading = 0.0f;
  if (pTarget == nullptr || !H_DATABASE_bFetchS32(FCID("ILAT"), &nBoatLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nBoatLon, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr) ||
      !pTarget->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) {
    // Refused before anything changes, the cursor's visibility included.
    L_MUTEX_Unlock(RES_AIS_DATA);
    click(FALSE);
    return;
  }
  float fCompass = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) fHeading = fCompass;
  const POSITION pos{pTarget->aisInfo.Latitude, pTarget->aisInfo.Longitude};
  L_MUTEX_Unlock(RES_AIS_DATA);

  BOOLEAN bActive = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) || !bActive) T_NAV_vMakeCursorActive();
  POINT cursor{};
  nv_DegrToMeter(&pos, &cursor);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), cursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), cursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  NAV_vPublishCursorDegrees(&pos);
  const POINT boat{nBoatLon, nBoatLat};
  T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
  click(TRUE);
}

void T_NAV_vDeleteTargetListIndex(U32 nMMSI, U32 nIndex) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  if (NAV_EDIT_rShared().eState == NAV_AIS_LIST && s_AisList.nMMSI == nMMSI) {
    L_MUTEX_LockWait(RES_AIS_DATA);
    const S32 nLeft = static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());
    S32 nLook = static_cast<S32>(nIndex);
    if (nIndex == 0 || (nLeft >= 1 && nLook > nLeft - 1)) {
      s_AisList.nMMSI = 0;
      nLook--;
    }
    if (const ais_DeviceInfo *p = target(nLook)) s_AisList.nMMSI = p->aisInfo.MMSI;
    L_MUTEX_Unlock(RES_AIS_DATA);
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  NAV_AIS_LIST_RECORD &l = s_AisList;
  const PIXEL H = pBitmap->pixels_high;
  L_MUTEX_LockWait(RES_AIS_DATA);
  // The pool moved the followed target: the highlight moves with it.
  if (l.nMMSI != 0) {
    const S32 nNow = T_NMEA_s32GetAisIndex(l.nMMSI);
    if (nNow >= 0 && nNow != l.nSelIndex) {
      l.nStartIndex += nNow - l.nSelIndex;
      if (l.nStartIndex < 0) l.nStartIndex = 0;
      l.nSelIndex = nNow;
    }
  }
  const S32 nCount = static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());
  L_MUTEX_Unlock(RES_AIS_DATA);

  const POINT frame{0, 37};
  G_BOX_vDrawRoundedFilled(pBitmap, entry(129), &frame, 799, static_cast<U32>(H - 38), 6);
  G_BOX_vDrawRounded(pBitmap, entry(130), &frame, 800, static_cast<U32>(H - 38), 3);

  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const PIXEL yHead = H - 24;
  T_INFO_vDrawText(pBitmap, 8, yHead, &kName, pFont, l.nLang);
  T_INFO_vDrawText(pBitmap, 115, yHead, &kMMSI, pFont, l.nLang);
  T_INFO_vDrawText(pBitmap, 242, yHead, &kIMO, pFont, l.nLang);
  if (G_STRING_u32GetWidth(pFont, kLastMessage[l.nLang]) > 127) {
    T_INFO_vDrawTextRight(pBitmap, 496, yHead, &kLastMessage, pFont, l.nLang);
  } else {
    T_INFO_vDrawText(pBitmap, 369, yHead, &kLastMessage, pFont, l.nLang);
  }
  T_INFO_vDrawText(pBitmap, 506, yHead, &kSpeed, pFont, l.nLang);
  T_INFO_vDrawText(pBitmap, 588, yHead, &kTCPA, pFont, l.nLang);
  T_INFO_vDrawText(pBitmap, 660, yHead, &kRegistration, pFont, l.nLang);

  for (S32 r = 0; r < kRows; r++) {
    const PIXEL yCell = H - 87 - kRowHeight * r;
    const BOOLEAN bHighlighted = r == l.nSelIndex - l.nStartIndex ? TRUE : FALSE;
    PIXEL x = 1;
    for (U32 w : kCellWidths) {
      if (bHighlighted) {
        const POINT fill{x + 1, yCell + 1};
        G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &fill, w - 2, 49, 3);
      }
      const POINT cell{x, yCell};
      G_BOX_vDrawRounded(pBitmap, entry(130), &cell, w, kRowHeight, 3);
      x += static_cast<PIXEL>(w);
    }
    if (bHighlighted) U_MENU_vDrawArrowRight(pBitmap, POINT{786, H - 71 - kRowHeight * r}, 17, entry(131));
  }
  if (l.nSelIndex > 0 || l.nSelIndex != nCount - 1) {
    T_NAV_vDrawMoreDownTab(pBitmap, POINT{741, H - 462}, l.nSelIndex > 0 ? TRUE : FALSE,
                           l.nSelIndex < nCount - 1 ? TRUE : FALSE);
  }

  L_MUTEX_LockWait(RES_AIS_DATA);
  for (S32 r = 0; r < kRows; r++) {
    const ais_DeviceInfo *p = target(l.nStartIndex + r);
    if (p == nullptr) break;
    drawRow(pBitmap, *p, H - 71 - kRowHeight * r);
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  L_MUTEX_Unlock(RES_NAV_EDIT);
}
