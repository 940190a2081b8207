#include "accessory/gateway_nav_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_bulk.h"
#include "accessory/gateway_nav_participation.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "nav/conf/nav_conf.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/model.h"
#include "ui/info/alarm.h"
#include "ui/info/info_internal.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_draw_arrows.h"
#include "ui/menu/menu_priority.h"

namespace {

constexpr FOURCHARID kCVEW = FCID("CVEW"), kSCSC = FCID("SCSC"), kTALR = FCID("TALR");
constexpr U32 kKeysButCursor = 0xFFEF;
constexpr S32 kRowPitch = 26, kMenuWidth = 382;

const ARRAY_OF_STRING_PTRS Ravendor = SAME22("Ravendor");
const ARRAY_OF_STRING_PTRS Ravendor_Status = SAME22("Ravendor Status");
const ARRAY_OF_STRING_PTRS Start_Participating = SAME22("Start Participating");
const ARRAY_OF_STRING_PTRS Stop_Participating = SAME22("Stop Participating");
const ARRAY_OF_STRING_PTRS Erase_Ravendor = SAME22("Erase Ravendor");
const ARRAY_OF_STRING_PTRS Fully_Participate = SAME22("Fully participate in the network");
const ARRAY_OF_STRING_PTRS Send_Once = SAME22("Send shared data once");
const ARRAY_OF_STRING_PTRS Receive_Once = SAME22("Receive shared data once");
const ARRAY_OF_STRING_PTRS Ignore_Network = SAME22("Ignore Ravendor Network");
const ARRAY_OF_STRING_PTRS Merge_Both = SAME22("Merge Both Sets of Data");
const ARRAY_OF_STRING_PTRS Keep_Unit = SAME22("Keep Data on this Unit");
const ARRAY_OF_STRING_PTRS Keep_Network = SAME22("Keep Data on the Network");
const ARRAY_OF_STRING_PTRS Return_Previous = SAME22("Return to Previous Menu");
const ARRAY_OF_STRING_PTRS Setup_Title = SAME22("Ravendor Setup");
const ARRAY_OF_STRING_PTRS Setup_Description =
    SAME22("Choose how to participate in the navigation network.  Changes can be made on the Ravendor menu at any time.");
const ARRAY_OF_STRING_PTRS Sync_Title = SAME22("Ravendor Sync");
const ARRAY_OF_STRING_PTRS Sync_Description =
    SAME22("Changes have been made outside of the network.  Please choose which data to keep.");
const ARRAY_OF_STRING_PTRS Existing_Data = SAME22("Existing Data");
const ARRAY_OF_STRING_PTRS Wypts = SAME22("Wypts");
const ARRAY_OF_STRING_PTRS Routes_Head = SAME22("Routes");
const ARRAY_OF_STRING_PTRS Network = SAME22("Network");
const ARRAY_OF_STRING_PTRS Overwrite_Network = SAME22("Overwrite data on network and put this unit's data on it?");
const ARRAY_OF_STRING_PTRS Overwrite_Unit = SAME22("Overwrite data on this unit and put network data on it?");
const ARRAY_OF_STRING_PTRS Erase_Question =
    SAME22("Stop participating on the Ravendor and erase all data stored on the Ravendor?");
const ARRAY_OF_STRING_PTRS Cancel_Sync = SAME22("Cancel sync and stop participating?");
const ARRAY_OF_STRING_PTRS Local_Sync = SAME22("Local Sync In Progress");
const ARRAY_OF_STRING_PTRS Remote_Sync = SAME22("Remote Sync In Progress");
const ARRAY_OF_STRING_PTRS Empty_Head = SAME22("Empty");
const ARRAY_OF_STRING_PTRS Full_Head = SAME22("Full");
const ARRAY_OF_STRING_PTRS Units_Head = SAME22("Units");
const ARRAY_OF_STRING_PTRS Shared_Head = SAME22("Shared");
const ARRAY_OF_STRING_PTRS Locked_Head = SAME22("Locked");
const ARRAY_OF_STRING_PTRS Screen_Snapshot = SAME22("Screen Snapshot");
// The results box.
const ARRAY_OF_STRING_PTRS No_Change_Unit_Data = SAME22("No Change in Unit Data");
const ARRAY_OF_STRING_PTRS No_Change_Ravendor_Data = SAME22("No Change in Ravendor Data");
const ARRAY_OF_STRING_PTRS Waypoints = SAME22("Waypoints");
const ARRAY_OF_STRING_PTRS Routes = SAME22("Routes");
const ARRAY_OF_STRING_PTRS Added_To_Unit = SAME22("added to Unit");
const ARRAY_OF_STRING_PTRS Removed_From_Unit = SAME22("removed from Unit");
const ARRAY_OF_STRING_PTRS Added_To_Ravendor = SAME22("added to Ravendor");
const ARRAY_OF_STRING_PTRS Removed_From_Ravendor = SAME22("removed from Ravendor");

typedef struct {
  const ARRAY_OF_STRING_PTRS *pString;
  void (*pFunction)(void);
  GWNAVDATA_VIEW_STATE eConfirmState;  // 0: none
} GATEWAY_MENU_ITEM;
typedef struct {
  const GATEWAY_MENU_ITEM *pMenuItem[4];
  S8 nCurPos;
  S8 numItems;
} GATEWAY_MENU_CTRL;

const GATEWAY_MENU_ITEM s_setupMenuItems[4] = {
    {&Fully_Participate, T_GATEWAY_NAV_vSelFullParticipation, static_cast<GWNAVDATA_VIEW_STATE>(0)},
    {&Send_Once, T_GATEWAY_NAV_vSelSendParticipation, static_cast<GWNAVDATA_VIEW_STATE>(0)},
    {&Receive_Once, T_GATEWAY_NAV_vSelReceiveParticipation, static_cast<GWNAVDATA_VIEW_STATE>(0)},
    {&Ignore_Network, T_GATEWAY_NAV_vSelIgnoreParticipation, static_cast<GWNAVDATA_VIEW_STATE>(0)},
};
const GATEWAY_MENU_ITEM s_syncMenuItems[4] = {
    {&Merge_Both, T_GATEWAY_NAV_vSelKeepMergedData, static_cast<GWNAVDATA_VIEW_STATE>(0)},
    {&Keep_Unit, T_GATEWAY_NAV_vSelKeepUnitData, GWNAVDATA_OVERWRITE_NETWORK},
    {&Keep_Network, T_GATEWAY_NAV_vSelKeepRavendorData, GWNAVDATA_OVERWRITE_UNIT},
    {&Return_Previous, T_GATEWAY_NAV_vReturnToSetupMenu, static_cast<GWNAVDATA_VIEW_STATE>(0)},
};

enum : U32 { kActionStatus = 1, kActionStart = 2, kActionStop = 3, kActionErase = 4, kActionSyncView = 5, kActionRemoteSyncView = 6 };

GWNAVDATA_VIEW_STATE s_eNavDataViewState = GWNAVDATA_NO_VIEW;
GATEWAY_MENU_CTRL s_CurMenuCtrl{};
LAYER_ID s_eUsurpedView = 0;
BOOLEAN s_bKeysRegisterd = FALSE, s_bScreenShotSaved = FALSE, s_bUIMsgActive = FALSE;
U32 s_u32ScreenShotStatus = 0;
U16 s_u16SyncIconCnt = 0;
BOOLEAN s_bLayerRegistered = FALSE;
char s_pRavendorMsgBufr[GATEWAY_MSG_BUFFER_CHARS];
GATEWAY_SCREEN_SOURCE s_pfnSource = nullptr;

const ICON *const s_SyncIconSequence[GATEWAY_SYNC_ICONS] = {
    &gateway_sync_0_icon, &gateway_sync_1_icon, &gateway_sync_2_icon,  &gateway_sync_3_icon,
    &gateway_sync_4_icon, &gateway_sync_5_icon, &gateway_sync_6_icon,  &gateway_sync_7_icon,
    &gateway_sync_8_icon, &gateway_sync_9_icon, &gateway_sync_10_icon, &gateway_sync_11_icon,
};

struct Lock {
  Lock() { L_MUTEX_LockWait(RES_RAVENDOR); }
  ~Lock() { L_MUTEX_Unlock(RES_RAVENDOR); }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;
};

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }
U32 lang() { return nCurrentLanguage(); }

GATEWAY_SCREEN_DATA screenData() {
  if (s_pfnSource != nullptr) return s_pfnSource();
  return GATEWAY_SCREEN_DATA{};
}

void put(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, const char *pcText) {
  POINT at = {x, y};
  G_STRING_vPut(pBitmap, colour(u32Colour), &at, pFont, pcText);
}
void putNumber(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, int n) {
  char ac[16];
  std::snprintf(ac, sizeof ac, "%d", n);
  put(pBitmap, u32Colour, x, y, pFont, ac);
}
void icon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  POINT at = {x, y};
  G_ICON_vPut(pBitmap, pIcon, &at);
}
void box(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h, bool bFilled) {
  POINT at = {x, y};
  if (bFilled) {
    G_BOX_vDrawFilled(pBitmap, colour(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
  } else {
    G_BOX_vDraw(pBitmap, colour(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
  }
}

void registerKeys() {
  if (s_bKeysRegisterd) return;
  U_KEYBOARD_bRegisterKeys(M_GATEWAY_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_GATEWAY_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  s_bKeysRegisterd = TRUE;
}

void writeScreenCapture(U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(kSCSC, u32Value, P_NORMAL, D_UNKNOWN, Screen_Snapshot, DB_NO_TIMEOUT);
}

void setState(GWNAVDATA_VIEW_STATE eState) {
  if (eState != s_eNavDataViewState) log_me("link: view state %d set", static_cast<int>(eState));
  s_eNavDataViewState = eState;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void loadMenu(const GATEWAY_MENU_ITEM *pItems, std::initializer_list<int> rows) {
  s_CurMenuCtrl = GATEWAY_MENU_CTRL{};
  for (int row : rows) s_CurMenuCtrl.pMenuItem[s_CurMenuCtrl.numItems++] = &pItems[row];
}

void setupMenuRows(GATEWAY_MENU_MODE eMode) {
  switch (eMode) {
    case GATEWAY_FULLY_PARTICIPATE: loadMenu(s_setupMenuItems, {0, 1, 2, 3}); break;
    case GATEWAY_SEND_ONCE: loadMenu(s_setupMenuItems, {0, 1, 3}); break;
    case GATEWAY_RECV_ONCE: loadMenu(s_setupMenuItems, {0, 2, 3}); break;
    default: s_CurMenuCtrl.nCurPos = 0; break;
  }
}

// ---- Drawing ----

// Title bar and description box; returns the anchor (left, top) below them.
POINT drawMenuHeader(BITMAP *pBitmap, const char *pTitle, const char *pDescription, U32 u32BoxWidth,
                     const ICON *pIcon) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 x = (pBitmap->pixels_wide - 540) / 2 + 157, y = 355;
  box(pBitmap, 64, x, y, kMenuWidth, 30, true);
  box(pBitmap, 67, x, y, kMenuWidth, 30, false);
  box(pBitmap, 67, x + 1, y + 1, kMenuWidth - 2, 28, false);
  const S32 s32TitleW = static_cast<S32>(G_STRING_u32GetWidth(pFont, pTitle));
  const S32 h = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  put(pBitmap, 68, x + (kMenuWidth - s32TitleW) / 2, y + (30 - h) / 2, pFont, pTitle);

  const S32 s32IconW = pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0;
  LINEOFTEXT lines[U_DIALOG_MAX_LINES];
  const U16 u16Wrap = static_cast<U16>(pIcon != nullptr ? u32BoxWidth - 4 - s32IconW - 18 : u32BoxWidth - 16);
  U16 nLines = U_DIALOG_u16ExtractTextIntoLines(pDescription, lines, pFont, u16Wrap);
  // Lines after the first may use the whole width: wrap the rest again at the box's width.
  if (pIcon != nullptr && nLines > 1) {
    const char *pRest = lines[1].pcStartOfText;
    nLines = static_cast<U16>(1 + U_DIALOG_u16ExtractTextIntoLines(pRest, lines + 1, pFont,
                                                                    static_cast<U16>(u32BoxWidth - 16)));
    nLines = std::min<U16>(nLines, U_DIALOG_MAX_LINES);
  }
  const S32 s32Pitch = h + 6, s32BoxH = nLines * s32Pitch + 6;
  const S32 xBox = x + (kMenuWidth - static_cast<S32>(u32BoxWidth)) / 2, yBox = y - s32BoxH;
  box(pBitmap, 65, xBox, yBox, static_cast<S32>(u32BoxWidth), s32BoxH, true);
  for (U16 i = 0; i < nLines; ++i) {
    char ac[U_DIALOG_LINE_BUFFER];
    std::snprintf(ac, sizeof ac, "%.*s", static_cast<int>(lines[i].u8NumberOfCharsInLine), lines[i].pcStartOfText);
    S32 xText = xBox + 8;
    const S32 yText = y - (i + 1) * s32Pitch;
    if (i == 0 && pIcon != nullptr) {
      icon(pBitmap, pIcon, xText, yText - 2);
      xText += s32IconW + 10;
    }
    put(pBitmap, 32, xText, yText, pFont, ac);
  }
  return POINT{x, yBox};
}

// The rows below the header; returns the bottom of their backing box.
S32 drawRows(BITMAP *pBitmap, POINT anchor) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 n = s_CurMenuCtrl.numItems, s32BackH = n * kRowPitch + 2;
  box(pBitmap, 64, anchor.x, anchor.y - s32BackH, kMenuWidth, s32BackH, true);
  for (S32 i = 0; i < n; ++i) {
    const S32 xRow = anchor.x + 1, yRow = anchor.y - 28 - i * kRowPitch;
    const bool bSelected = i == s_CurMenuCtrl.nCurPos;
    box(pBitmap, 67, xRow, yRow, 380, 28, false);
    box(pBitmap, bSelected ? 64 : 65, xRow + 2, yRow + 2, 376, 24, true);
    if (bSelected) U_MENU_vDrawArrowRight(pBitmap, POINT{xRow + 380 - 16, yRow + 6}, 16, colour(68));
    put(pBitmap, 68, xRow + 6, yRow + 7, pFont, (*s_CurMenuCtrl.pMenuItem[i]->pString)[lang()]);
  }
  return anchor.y - s32BackH;
}

void drawSetupMenu(BITMAP *pBitmap) {
  const POINT anchor = drawMenuHeader(pBitmap, Setup_Title[lang()], Setup_Description[lang()], 380, nullptr);
  drawRows(pBitmap, anchor);
}

void drawSyncMenu(BITMAP *pBitmap, const GATEWAY_SCREEN_DATA &d) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const POINT anchor =
      drawMenuHeader(pBitmap, Sync_Title[lang()], Sync_Description[lang()], 380, &gateway_changes_icon);
  const S32 yTable = drawRows(pBitmap, anchor) - 6;
  constexpr S32 kPitch = 24, kTableH = 3 * kPitch + 8;
  const S32 x = anchor.x;
  box(pBitmap, 65, x, yTable - kTableH, kMenuWidth, kTableH, true);
  box(pBitmap, 67, x, yTable - kTableH, kMenuWidth, kTableH, false);
  const S32 xWypts = x + 190, xRoutes = x + 286;
  S32 y = yTable - kPitch;
  put(pBitmap, 68, x + 8, y, pFont, Existing_Data[lang()]);
  icon(pBitmap, &Waypointcursor_icon, xWypts, y - 2);
  put(pBitmap, 68, xWypts + 20, y, pFont, Wypts[lang()]);
  icon(pBitmap, &wpt_mngmnt_route_icon, xRoutes, y - 2);
  put(pBitmap, 68, xRoutes + 20, y, pFont, Routes_Head[lang()]);
  const RAVENDOR_UNIT_STATUS &own = d.bPrimaryUnit ? d.tStatus.u1 : d.tStatus.u2;
  char acModel[17];
  std::snprintf(acModel, sizeof acModel, "%s", MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(d.u32OwnModel)));
  struct Row {
    const char *pcName;
    BOOLEAN bChanged;
    int nWypts, nRoutes;
  } const rows[2] = {{Network[lang()], d.bNetworkChanged, d.tStatus.RavendorWyptFull, d.tStatus.RavendorRteFull},
                     {acModel, d.bUnitChanged, own.s16WyptShared, own.s16RteShared}};
  for (const Row &row : rows) {
    y -= kPitch;
    S32 xName = x + 8;
    if (row.bChanged) {
      icon(pBitmap, &gateway_changes_icon, xName, y - 2);
      xName += static_cast<S32>(G_ICON_u32GetWidth(&gateway_changes_icon)) + 4;
    }
    put(pBitmap, 68, xName, y, pFont, row.pcName);
    putNumber(pBitmap, 68, xWypts + 20, y, pFont, row.nWypts);
    putNumber(pBitmap, 68, xRoutes + 20, y, pFont, row.nRoutes);
  }
}

void drawConfirm(BITMAP *pBitmap, const char *pConfirmStr) { T_NAV_CONF_vDrawConfirmBox(pBitmap, pConfirmStr); }

S32 panelLeft(const BITMAP *pBitmap) { return (pBitmap->pixels_wide - 540) / 2 + 160; }

void drawStatusScreen(BITMAP *pBitmap, const GATEWAY_SCREEN_DATA &d) {
  const FONT_DEF *pBig = std_16x17_font_def_ptr, *pSmall = std_11x14_font_def_ptr;
  const ARRAY_OF_STRING_PTRS &title = d.bLocalSync ? Local_Sync : d.bRemoteSync ? Remote_Sync : Ravendor_Status;
  T_NAV_vDrawTitleBox(pBitmap, &title, lang());
  const S32 s32RowH = std::max<S32>(28, static_cast<S32>(G_ICON_u32GetHeight(&Waypointcursor_icon)) + 4);
  const S32 x = panelLeft(pBitmap), h = 9 * s32RowH + 86, yBottom = 409 - h;
  box(pBitmap, 129, x, yBottom, 380, h, true);
  box(pBitmap, 131, x, yBottom, 380, h, false);
  const U8 u8Alpha = INFO_u8Alpha();
  auto band = [&](S32 y) {
    POINT at = {x + 22, y - 6};
    G_BOX_vDrawFilledAlpha(pBitmap, colour(128), &at, 336, static_cast<U32>(s32RowH - 4), u8Alpha);
  };
  auto kindRow = [&](S32 y, bool bWaypoints, const S32 *ps32X, const int *pn, int nColumns) {
    band(y);
    icon(pBitmap, bWaypoints ? &Waypointcursor_icon : &wpt_mngmnt_route_icon, x + 30, y - 2);
    put(pBitmap, 131, x + 52, y, pSmall, bWaypoints ? Wypts[lang()] : Routes_Head[lang()]);
    for (int i = 0; i < nColumns; ++i) putNumber(pBitmap, 131, ps32X[i], y, pSmall, pn[i]);
  };
  S32 y = 409 - s32RowH;
  put(pBitmap, 131, x + 10, y, pBig, Ravendor[lang()]);
  const S32 as32Link[2] = {x + 190, x + 274};
  put(pBitmap, 131, as32Link[0], y, pSmall, Empty_Head[lang()]);
  put(pBitmap, 131, as32Link[1], y, pSmall, Full_Head[lang()]);
  const RAVENDOR_STATUS &t = d.tStatus;
  y -= s32RowH;
  const int anW[2] = {t.RavendorWyptEmpty, t.RavendorWyptFull}, anR[2] = {t.RavendorRteEmpty, t.RavendorRteFull};
  kindRow(y, true, as32Link, anW, 2);
  y -= s32RowH;
  kindRow(y, false, as32Link, anR, 2);
  y -= s32RowH + 10;
  put(pBitmap, 131, x + 10, y, pBig, Units_Head[lang()]);
  const RAVENDOR_UNIT_STATUS *apUnit[2] = {&t.u1, &t.u2};
  for (int i = 0; i < 2; ++i) {
    S32 xUnit = as32Link[i];
    if (!apUnit[i]->bParticipating) {
      icon(pBitmap, &wpt_mngmnt_lock_icon, xUnit - 14, y);
    }
    char acModel[17];
    std::snprintf(acModel, sizeof acModel, "%s", MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(apUnit[i]->u32Model)));
    put(pBitmap, 131, xUnit, y, pSmall, acModel);
  }
  for (int block = 0; block < 2; ++block) {
    y -= s32RowH;
    put(pBitmap, 131, x + 10, y, pSmall, (block == 0 ? Shared_Head : Locked_Head)[lang()]);
    for (int kind = 0; kind < 2; ++kind) {
      y -= s32RowH;
      int an[2];
      for (int i = 0; i < 2; ++i) {
        const RAVENDOR_UNIT_STATUS &u = *apUnit[i];
        an[i] = block == 0 ? (kind == 0 ? u.s16WyptShared : u.s16RteShared)
                           : (kind == 0 ? u.s16WyptLocked : u.s16RteLocked);
      }
      kindRow(y, kind == 0, as32Link, an, 2);
    }
  }
  if ((s_eNavDataViewState == GWNAVDATA_SYNC_COMPLETE || s_eNavDataViewState == GWNAVDATA_SYNC_VIEW) &&
      (d.bLocalSync || d.bRemoteSync)) {
    s_u16SyncIconCnt = static_cast<U16>((s_u16SyncIconCnt + 1) % GATEWAY_SYNC_ICONS);
    const ICON *pIcon = s_SyncIconSequence[s_u16SyncIconCnt];
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), ih = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    icon(pBitmap, pIcon, x + 190 - w / 2, yBottom - 30 - ih / 2);
  }
}

// ---- Keys ----

void removeView();

bool statusViewKey(const MSG_KEY_CHANGE *p) {
  if (p->key != KEY_BIT_EXIT) return false;
  removeView();
  return true;
}

bool confirmKey(const MSG_KEY_CHANGE *p) {
  const GWNAVDATA_VIEW_STATE e = s_eNavDataViewState;
  const bool bEast = p->key == KEY_BIT_CURSOR && p->cursor == CURSOR_EAST;
  const bool bNo = p->key == KEY_BIT_EXIT || (p->key == KEY_BIT_CURSOR && p->cursor == CURSOR_WEST);
  if (bNo) {
    if (e == GWNAVDATA_CONFIRM_3) {
      setState(GWNAVDATA_SYNC_VIEW);
    } else if (p->key == KEY_BIT_CURSOR && (e == GWNAVDATA_OVERWRITE_NETWORK || e == GWNAVDATA_OVERWRITE_UNIT)) {
      setState(GWNAVDATA_SYNC_MENU);  // same row still selected
    } else {
      removeView();
    }
    return true;
  }
  if (!bEast) return false;
  switch (e) {
    case GWNAVDATA_OVERWRITE_NETWORK: T_GATEWAY_NAV_vSelKeepUnitData(); break;
    case GWNAVDATA_OVERWRITE_UNIT: T_GATEWAY_NAV_vSelKeepRavendorData(); break;
    case GWNAVDATA_CONFIRM_1: setState(GWNAVDATA_CONFIRM_2); break;
    case GWNAVDATA_CONFIRM_2: {
      const U8 u8Zero = 0;
      GATEWAY_DATA_bPost(GATEWAY_DATA_mboxReceiver(GW_ND_Erase_Ravendor), GW_ND_Erase_Ravendor, 0, &u8Zero, 1,
                         "link erase");
      removeView();
      U_MENU_vClearMenus();
      T_GATEWAY_NAV_vResetSyncRemote(T_GATEWAY_NAV_bRemoteSyncInProgress(), FALSE);
      break;
    }
    default:  // CONFIRM_3
      T_GATEWAY_NAV_vAbortLocalSync();
      setState(GWNAVDATA_SYNC_VIEW);
      break;
  }
  return true;
}

bool syncViewKey(const MSG_KEY_CHANGE *p) {
  if (p->key != KEY_BIT_EXIT) return false;
  if (s_eNavDataViewState == GWNAVDATA_SYNC_COMPLETE) {
    T_GATEWAY_NAV_vFreeSyncResults();
    setState(GWNAVDATA_SYNC_VIEW);
    return true;
  }
  if (T_GATEWAY_NAV_bLocalSyncInProgress() || T_GATEWAY_NAV_bRemoteSyncInProgress()) {
    setState(GWNAVDATA_CONFIRM_3);
    return true;
  }
  removeView();
  T_GATEWAY_NAV_vCancelRemoteSyncView();
  return true;
}

bool menuKey(const MSG_KEY_CHANGE *p) {
  if (p->key == KEY_BIT_EXIT) {
    T_GATEWAY_NAV_vStopParticipating();
    return true;
  }
  if (p->key != KEY_BIT_CURSOR || s_CurMenuCtrl.numItems == 0) return false;
  GATEWAY_MENU_CTRL &m = s_CurMenuCtrl;
  switch (p->cursor) {
    case CURSOR_SOUTH: m.nCurPos = static_cast<S8>((m.nCurPos + 1) % m.numItems); break;
    case CURSOR_NORTH: m.nCurPos = static_cast<S8>((m.nCurPos + m.numItems - 1) % m.numItems); break;
    case CURSOR_EAST: {
      const GATEWAY_MENU_ITEM *pItem = m.pMenuItem[m.nCurPos];
      if (s_eNavDataViewState == GWNAVDATA_SYNC_MENU && pItem->eConfirmState != 0) {
        setState(pItem->eConfirmState);
      } else {
        pItem->pFunction();
      }
      return true;
    }
    default: return false;
  }
  log_me("link: menu row %d of %d", static_cast<int>(m.nCurPos), static_cast<int>(m.numItems));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return true;
}

void removeView() {
  U_KEYBOARD_bUnregisterKeys(M_GATEWAY_NAV, kKeysButCursor);
  U_KEYBOARD_bUnregisterKeys(M_GATEWAY_NAV, KEY_BIT_CURSOR);
  s_bKeysRegisterd = FALSE;
  if (s_bScreenShotSaved) {
    writeScreenCapture(s_u32ScreenShotStatus);
    s_bScreenShotSaved = FALSE;
  }
  T_GATEWAY_NAV_vRestoreScreenShot();
  if (s_eUsurpedView != 0) {
    // The layer stays registered until a draw in the no-view state removes it.
    H_DATABASE_bUpdateEverythingU32(kCVEW, static_cast<U32>(s_eUsurpedView), P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
    s_eUsurpedView = 0;
  } else if (s_bLayerRegistered) {
    U_VIEW_bUnRegisterLayer(GATEWAY_MENU_LAYER);
    s_bLayerRegistered = FALSE;
  }
  setState(GWNAVDATA_NO_VIEW);
}

void postAction(U32 u32Action) {
  GATEWAY_DATA_bPost(M_GATEWAY_NAV, GW_NO_DATA, u32Action, nullptr, 0, "link menu");
}
void statusEntry() { postAction(kActionStatus); }
void startEntry() { postAction(kActionStart); }
void stopEntry() { postAction(kActionStop); }

}  // namespace

void GW_VIEW_vSetSource(GATEWAY_SCREEN_SOURCE pfnSource) {
  Lock lock;
  s_pfnSource = pfnSource;
}

void T_GATEWAY_NAV_vDrawSyncView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  Lock lock;
  const GWNAVDATA_VIEW_STATE e = s_eNavDataViewState;
  if (e > GWNAVDATA_SYNC_COMPLETE) U_MENU_vClearMenus();
  if (e > GWNAVDATA_CONFIRM_2) {
    POINT origin = {0, 0};
    G_BOX_vDrawFilled(pBitmap, 0x8410, &origin, static_cast<U32>(pBitmap->pixels_wide),
                      static_cast<U32>(pBitmap->pixels_high));
  }
  const GATEWAY_SCREEN_DATA d = e == GWNAVDATA_NO_VIEW ? GATEWAY_SCREEN_DATA{} : screenData();
  switch (e) {
    case GWNAVDATA_NO_VIEW: removeView(); break;
    case GWNAVDATA_OVERWRITE_NETWORK:
      drawSyncMenu(pBitmap, d);
      drawConfirm(pBitmap, Overwrite_Network[lang()]);
      break;
    case GWNAVDATA_OVERWRITE_UNIT:
      drawSyncMenu(pBitmap, d);
      drawConfirm(pBitmap, Overwrite_Unit[lang()]);
      break;
    case GWNAVDATA_CONFIRM_1: drawConfirm(pBitmap, Erase_Ravendor[lang()]); break;
    case GWNAVDATA_CONFIRM_2: drawConfirm(pBitmap, Erase_Question[lang()]); break;
    case GWNAVDATA_CONFIRM_3:
      drawStatusScreen(pBitmap, d);
      drawConfirm(pBitmap, Cancel_Sync[lang()]);
      break;
    case GWNAVDATA_SYNC_COMPLETE:
      drawStatusScreen(pBitmap, d);
      if (d.bHaveResults) T_GATEWAY_NAV_vAddedRemovededMsg(pBitmap, d.tResults, d.bSyncInitiatedLocal);
      break;
    case GWNAVDATA_SETUP_MENU: drawSetupMenu(pBitmap); break;
    case GWNAVDATA_SYNC_MENU: drawSyncMenu(pBitmap, d); break;
    case GWNAVDATA_STATUS_VIEW:
    case GWNAVDATA_SYNC_VIEW: drawStatusScreen(pBitmap, d); break;
    default:
      ERROR_error("t_gateway_nav", __LINE__, "Error Ravendor View Not Valid");
      U_RESET_vReset();
      break;
  }
}

void T_GATEWAY_NAV_vStartSyncView(BOOLEAN bUsurpCView, GWNAVDATA_VIEW_STATE eViewState) {
  Lock lock;
  if (s_eUsurpedView == 0) {
    if (!s_bLayerRegistered) {
      U_VIEW_bRegisterLayer(T_GATEWAY_NAV_vDrawSyncView, GATEWAY_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                            nullptr);
      s_bLayerRegistered = TRUE;
    }
    if (bUsurpCView) {
      s_eUsurpedView = U_VIEW_eCurrentView();
      if (s_eUsurpedView == 0) s_eUsurpedView = GATEWAY_MENU_LAYER;  // no view yet: nothing to give back but ours
      H_DATABASE_bUpdateEverythingU32(kCVEW, GATEWAY_MENU_LAYER, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
  registerKeys();
  setState(eViewState);
}

void T_GATEWAY_NAV_vRemoveNavDataView(void) {
  Lock lock;
  removeView();
}

void T_GATEWAY_NAV_vSuspendScreenCapture(void) {
  Lock lock;
  if (s_bScreenShotSaved) return;
  U32 u32 = 0;
  H_DATABASE_bFetchU32(kSCSC, &u32, nullptr, nullptr);
  s_u32ScreenShotStatus = u32;
  s_bScreenShotSaved = TRUE;
  writeScreenCapture(0);
}

void T_GATEWAY_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMessage) {
  Lock lock;
  bool bHandled = false;
  if (pMessage->state == KEY_DOWN) {
    switch (s_eNavDataViewState) {
      case GWNAVDATA_STATUS_VIEW: bHandled = statusViewKey(pMessage); break;
      case GWNAVDATA_OVERWRITE_NETWORK:
      case GWNAVDATA_OVERWRITE_UNIT:
      case GWNAVDATA_CONFIRM_1:
      case GWNAVDATA_CONFIRM_2:
      case GWNAVDATA_CONFIRM_3: bHandled = confirmKey(pMessage); break;
      case GWNAVDATA_SYNC_COMPLETE:
      case GWNAVDATA_SYNC_VIEW: bHandled = syncViewKey(pMessage); break;
      case GWNAVDATA_SETUP_MENU:
      case GWNAVDATA_SYNC_MENU: bHandled = menuKey(pMessage); break;
      default: break;
    }
  }
  L_SEMA_Signal(bHandled ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

GWNAVDATA_VIEW_STATE T_GATEWAY_NAV_eViewState(void) {
  Lock lock;
  return s_eNavDataViewState;
}

void T_GATEWAY_NAV_vStartSetupMenu(GATEWAY_MENU_MODE eMenuMode) {
  Lock lock;
  setupMenuRows(eMenuMode);
  T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SETUP_MENU);
}

void T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_MENU_MODE eMenuMode) {
  Lock lock;
  switch (eMenuMode) {
    case GATEWAY_RAVENDOR_KEEP: loadMenu(s_syncMenuItems, {2, 3}); break;
    case GATEWAY_UNIT_KEEP: loadMenu(s_syncMenuItems, {1, 3}); break;
    default: loadMenu(s_syncMenuItems, {0, 1, 2, 3}); break;
  }
}

void T_GATEWAY_NAV_vReturnToSetupMenu(void) {
  T_GATEWAY_NAV_vStartSetupMenu(T_GATEWAY_NAV_eSetupMenuModeKept());
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vRegisterLinkMenu(void) {
  static const ARRAY_OF_STRING_PTRS *const names[1] = {&Ravendor};
  U_MENU_bRegisterMainSubMenu(&Ravendor, &Accessories, MENU_GATEWAY, names, names, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&Ravendor_Status, &Ravendor, nullptr, MENU_GATEWAY_STATUS, statusEntry, FALSE,
                                    M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&Erase_Ravendor, &Ravendor, nullptr, MENU_GATEWAY_ERASE_RAVENDOR,
                                    T_GATEWAY_NAV_vEraseRavendorEntry, FALSE, M_BASIC);
  T_GATEWAY_NAV_vSetupMenuItems(T_GATEWAY_NAV_bIsParticipating());
}

void T_GATEWAY_NAV_vUnregisterLinkMenu(void) {
  for (const ARRAY_OF_STRING_PTRS *p : {&Ravendor_Status, &Start_Participating, &Stop_Participating, &Erase_Ravendor}) {
    U_MENU_bUnregisterSubMenuItem(&Ravendor, p);
  }
  U_MENU_bUnregisterMainMenuItem(&Ravendor, &Accessories);
}

void T_GATEWAY_NAV_vSetupMenuItems(BOOLEAN bParticipating) {
  if (bParticipating) {
    U_MENU_bUnregisterSubMenuItem(&Ravendor, &Start_Participating);
    U_MENU_bRegisterSubMenuActionMenu(&Stop_Participating, &Ravendor, nullptr, MENU_GATEWAY_STOP_PARTICIPATION,
                                      stopEntry, FALSE, M_BASIC);
  } else {
    U_MENU_bUnregisterSubMenuItem(&Ravendor, &Stop_Participating);
    U_MENU_bRegisterSubMenuActionMenu(&Start_Participating, &Ravendor, nullptr, MENU_GATEWAY_START_PARTICIPATION,
                                      startEntry, FALSE, M_BASIC);
  }
}

void T_GATEWAY_NAV_vRavendorStatus(void) {
  T_GATEWAY_NAV_vStartSyncView(FALSE, GWNAVDATA_STATUS_VIEW);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vEraseRavendorEntry(void) { postAction(kActionErase); }

BOOLEAN GW_VIEW_bRunMenuAction(U32 u32Action) {
  switch (u32Action) {
    case kActionStatus: T_GATEWAY_NAV_vRavendorStatus(); return TRUE;
    case kActionStart: T_GATEWAY_NAV_vStartParticipating(); return TRUE;
    case kActionStop: T_GATEWAY_NAV_vStopParticipating(); return TRUE;
    case kActionErase: T_GATEWAY_NAV_vEraseRavendor(); return TRUE;
    case kActionSyncView:
    case kActionRemoteSyncView: GW_VIEW_pSyncScreens()->pfnStartSyncView(u32Action == kActionSyncView); return TRUE;
    default: return FALSE;
  }
}

// ---- What the runs tell the screens ----

namespace {
void syncView() { T_GATEWAY_NAV_vStartSyncView(TRUE, GWNAVDATA_SYNC_VIEW); }
// Bulk changes start from other tasks, which may hold locks of their own: the view is then taken by the task.
bool onTaskThread() { return L_TASK_GetID(pthread_self()) == GATEWAYNAVTASK; }
void takeOverView() {
  if (onTaskThread()) {
    syncView();
  } else {
    postAction(kActionSyncView);
  }
}
void syncComplete() {
  Lock lock;
  if (s_eNavDataViewState != GWNAVDATA_NO_VIEW) setState(GWNAVDATA_SYNC_COMPLETE);
}
void startSyncView(BOOLEAN bLocal) {
  if (!onTaskThread()) {
    postAction(bLocal ? kActionSyncView : kActionRemoteSyncView);
    return;
  }
  if (!bLocal && T_GATEWAY_NAV_bIsParticipating()) T_GATEWAY_NAV_vSuspendScreenCapture();
  if (T_GATEWAY_NAV_eViewState() != GWNAVDATA_SYNC_COMPLETE) syncView();
}
void badClick() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void eraseConfirm() { T_GATEWAY_NAV_vStartSyncView(FALSE, GWNAVDATA_CONFIRM_1); }
const GW_SYNC_SCREENS kScreens = {
    .pfnSyncView = syncView,
    .pfnSyncComplete = syncComplete,
    .pfnFeedback = T_GATEWAY_NAV_vSetGatewayFeedbackMsg,
    .pfnSetupMenu = T_GATEWAY_NAV_vStartupSetupMenu,
    .pfnStartSyncView = startSyncView,
    .pfnTakeOverView = takeOverView,
    .pfnBadClick = badClick,
    .pfnEraseConfirm = eraseConfirm,
};
}  // namespace

const GW_SYNC_SCREENS *GW_VIEW_pSyncScreens(void) { return &kScreens; }

// ---- Feedback ----

namespace {
MBOX alarmMailbox() {
  U32 u32Mailbox = 0;
  return H_DATABASE_bFetchU32(kTALR, &u32Mailbox, nullptr, nullptr) ? static_cast<MBOX>(u32Mailbox) : 0;
}
void sendAlarm(void *pvMsg) {
  const MBOX mbox = alarmMailbox();
  if (mbox == 0 || L_MBOX_Send(mbox, pvMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pvMsg);
}
void clearAlarm() {
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = GATEWAY_UI_ALARM;
  sendAlarm(pMsg);
}
ALARM_SET_MESSAGE *newAlarm(const char *pcText) {
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) return nullptr;
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = GATEWAY_UI_ALARM;
  pMsg->pMessageString = pcText;
  return pMsg;
}
}  // namespace

char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void) { return s_pRavendorMsgBufr; }

void T_GATEWAY_NAV_vSetGatewayFeedbackMsg(const char *pMessageText) {
  log_me("link message: %s", pMessageText);
  if (s_bUIMsgActive) {
    clearAlarm();
    s_bUIMsgActive = FALSE;
  }
  if (ALARM_SET_MESSAGE *pMsg = newAlarm(pMessageText)) {
    pMsg->InitialToneID = TONE_USE_CUSTOM;
    pMsg->ReminderToneID = TONE_USE_CUSTOM;
    pMsg->pFunctionAlarmCancel = T_GATEWAY_NAV_vUI_MsgCancelled;
    sendAlarm(pMsg);
  }
  s_bUIMsgActive = TRUE;
}

void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pAlarmText) {
  log_me("link alarm: %s", pAlarmText);
  if (ALARM_SET_MESSAGE *pMsg = newAlarm(pAlarmText)) {
    pMsg->InitialToneID = TONE_GENERAL_ALERT;
    sendAlarm(pMsg);
  }
  s_bUIMsgActive = TRUE;
}

void T_GATEWAY_NAV_vClearGatewayFeedbackMsg(void) {
  clearAlarm();
  s_bUIMsgActive = FALSE;
}

void T_GATEWAY_NAV_vUI_MsgCancelled(void) { s_bUIMsgActive = FALSE; }

// ---- The results box ----

int GW_VIEW_nResultLines(const RAVENDOR_SYNC_RESULTS &r, BOOLEAN bInitiatedLocal,
                         char aacLines[GATEWAY_RESULT_LINES][GATEWAY_RESULT_LINE_BYTES]) {
  const U32 n = lang();
  int nLines = 0;
  auto line = [&](const char *pc) { std::snprintf(aacLines[nLines++], GATEWAY_RESULT_LINE_BYTES, "%s", pc); };
  if (!r.bUnitChanged) line(No_Change_Unit_Data[n]);
  struct Counter {
    U16 u16Count;
    const ARRAY_OF_STRING_PTRS *pItem, *pAction;
  } const counters[] = {
      {r.u16UnitWayptShares, &Waypoints, &Shared_Head},       {r.u16UnitWayptLocks, &Waypoints, &Locked_Head},
      {r.u16UnitWayptAdds, &Waypoints, &Added_To_Unit},       {r.u16UnitWayptDels, &Waypoints, &Removed_From_Unit},
      {r.u16RavendorWayptAdds, &Waypoints, &Added_To_Ravendor}, {r.u16RavendorWayptDels, &Waypoints, &Removed_From_Ravendor},
      {r.u16UnitRouteShares, &Routes, &Shared_Head},          {r.u16UnitRouteLocks, &Routes, &Locked_Head},
      {r.u16UnitRouteAdds, &Routes, &Added_To_Unit},          {r.u16UnitRouteDels, &Routes, &Removed_From_Unit},
      {r.u16RavendorRouteAdds, &Routes, &Added_To_Ravendor},  {r.u16RavendorRouteDels, &Routes, &Removed_From_Ravendor},
  };
  for (const Counter &c : counters) {
    if (c.u16Count == 0 || nLines >= GATEWAY_RESULT_LINES) continue;
    std::snprintf(aacLines[nLines++], GATEWAY_RESULT_LINE_BYTES, "%4d %s %s", static_cast<int>(c.u16Count),
                  (*c.pItem)[n], (*c.pAction)[n]);
  }
  // Twelve counters and both no-change lines cannot all occur: a changed unit has no first line.
  if (!r.bRavendorChanged && bInitiatedLocal && nLines < GATEWAY_RESULT_LINES) line(No_Change_Ravendor_Data[n]);
  return nLines;
}

void T_GATEWAY_NAV_vAddedRemovededMsg(BITMAP *pBitmap, const RAVENDOR_SYNC_RESULTS &tResults,
                                      BOOLEAN bInitiatedLocal) {
  char aacLines[GATEWAY_RESULT_LINES][GATEWAY_RESULT_LINE_BYTES];
  const int n = GW_VIEW_nResultLines(tResults, bInitiatedLocal, aacLines);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  S32 W = 0;
  for (int i = 0; i < n; ++i) W = std::max<S32>(W, static_cast<S32>(G_STRING_u32GetWidth(pFont, aacLines[i])));
  const S32 h = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  const S32 T = n * (h + 2) + 22;
  const S32 x = (pBitmap->pixels_wide - 540) / 2 + 160 + (350 - W) / 2, y = (pBitmap->pixels_high - T) / 2;
  POINT at = {x, y};
  G_BOX_vDrawRounded(pBitmap, colour(130), &at, static_cast<U32>(W + 30), static_cast<U32>(T), 5);
  at = {x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, colour(130), &at, static_cast<U32>(W + 28), static_cast<U32>(T - 2), 3);
  at = {x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, colour(128), &at, static_cast<U32>(W + 26), static_cast<U32>(T - 4), 3);
  for (int i = 0; i < n; ++i) put(pBitmap, 131, x + 15, y + 2 + T - 10 - h - i * (h + 2), pFont, aacLines[i]);
}

// ---- Tests ----

GATEWAY_MENU_FOR_TEST GW_VIEW_MenuForTest(void) {
  Lock lock;
  GATEWAY_MENU_FOR_TEST t{};
  for (int i = 0; i < s_CurMenuCtrl.numItems; ++i) t.rows.emplace_back((*s_CurMenuCtrl.pMenuItem[i]->pString)[0]);
  t.nCurPos = s_CurMenuCtrl.nCurPos;
  return t;
}
U16 GW_VIEW_u16SyncIconForTest(void) { return s_u16SyncIconCnt; }
LAYER_ID GW_VIEW_eUsurpedViewForTest(void) { return s_eUsurpedView; }
void GW_VIEW_vResetForTest(void) {
  Lock lock;
  s_eNavDataViewState = GWNAVDATA_NO_VIEW;
  s_CurMenuCtrl = GATEWAY_MENU_CTRL{};
  s_eUsurpedView = 0;
  s_bKeysRegisterd = FALSE;
  s_bScreenShotSaved = FALSE;
  s_bUIMsgActive = FALSE;
  s_u16SyncIconCnt = 0;
  s_bLayerRegistered = FALSE;
}
