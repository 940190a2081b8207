#include "accessory/acc_inventory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "autopilot/vantrel_task.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "net/eth_updater.h"
#include "ui/info/readout.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr FOURCHARID kSVAC = FCID("SVAC"), kCCST = FCID("CCST"), kGPSC = FCID("GPSC"), kIPFI = FCID("IPFI"),
                     kISTW = FCID("ISTW"), kITMS = FCID("ITMS");
constexpr size_t kCompareChars = 30;

const ARRAY_OF_STRING_PTRS Name_Temperature = SAME22("Temperature");
const ARRAY_OF_STRING_PTRS Name_Speed = SAME22("Speed");
const ARRAY_OF_STRING_PTRS Name_Gateway = SAME22("NMEA2K Gateway");
const ARRAY_OF_STRING_PTRS Name_GPS = SAME22("GPS");
const ARRAY_OF_STRING_PTRS Name_GPS_Heading = SAME22("GPS + Heading Sensor");
const ARRAY_OF_STRING_PTRS Name_Aux_Temperature = SAME22("Aux. Temperature");
const ARRAY_OF_STRING_PTRS Name_Radar = SAME22("Radar");
const ARRAY_OF_STRING_PTRS Name_Vantrel = SAME22("Vantrel");
const ARRAY_OF_STRING_PTRS Name_Remote = SAME22("Remote");
const ARRAY_OF_STRING_PTRS Name_Remote_Dongle = SAME22("Remote Dongle");
const ARRAY_OF_STRING_PTRS Playback_Title = SAME22("Playback");
const ARRAY_OF_STRING_PTRS Simulation_Title = SAME22("Simulation");
const ARRAY_OF_STRING_PTRS UC_SYSTEM_STATUS = SAME22("SYSTEM STATUS");
const ARRAY_OF_STRING_PTRS UC_ACCESSORY_TEST = SAME22("ACCESSORY TEST");
const ARRAY_OF_STRING_PTRS Press_VIEW_for_Next_Screen = SAME22("Press VIEW for Next Screen");
const ARRAY_OF_STRING_PTRS Exit_System_Status = SAME22("Exit SYSTEM STATUS by powering the unit off");
const ARRAY_OF_STRING_PTRS UC_CONNECTED = SAME22("CONNECTED");
const ARRAY_OF_STRING_PTRS UC_UNCONNECTED = SAME22("UNCONNECTED");

const SUPPORTED_ACCESSORY kFixedRows[] = {
    {Name_Temperature, FALSE, FCID("ITMP"), 0, FALSE},  {Name_Speed, FALSE, kISTW, 0, FALSE},
    {Name_Gateway, FALSE, FCID("SNID"), 0, TRUE},       {Name_GPS, FALSE, kIPFI, 0, FALSE},
    {Name_Aux_Temperature, FALSE, kITMS, 0, FALSE},     {Name_Radar, FALSE, FCID("IRDR"), 0, FALSE},
    {Name_Vantrel, FALSE, FCID("IPUF"), 0, TRUE},       {Name_Remote, FALSE, FCID("IBTR"), 0, FALSE},
    {Name_Remote_Dongle, FALSE, FCID("IBTD"), 0, FALSE},
};

// Written by the accessory task, read by the view task.
std::mutex s_mutex;
std::vector<SUPPORTED_ACCESSORY> s_rows;

const char *name(const SUPPORTED_ACCESSORY &row) { return row.pAccessoryName[nCurrentLanguage()]; }
const char *text(const ARRAY_OF_STRING_PTRS &array) { return array[nCurrentLanguage()]; }
COLOR color(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

void sortLocked() {
  std::stable_sort(s_rows.begin(), s_rows.end(), [](const SUPPORTED_ACCESSORY &a, const SUPPORTED_ACCESSORY &b) {
    return T_ACC_nNameCompare(name(a), name(b)) < 0;
  });
}

// A row whose name equals one already there is dropped.
void addLocked(const SUPPORTED_ACCESSORY &row) {
  for (const SUPPORTED_ACCESSORY &existing : s_rows) {
    if (T_ACC_nNameCompare(name(existing), name(row)) == 0) return;
  }
  s_rows.push_back(row);
}

void addKeysLocked() {
  MULTI_FETCH_CONTROL_STRUCTURE control = {};
  control.cMatch = 'X';
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    if (control.extras.ppcText == nullptr) continue;
    const char c2 = static_cast<char>(control.id >> 16), c3 = static_cast<char>(control.id >> 24);
    if (!std::isdigit(static_cast<unsigned char>(c2)) || !std::isdigit(static_cast<unsigned char>(c3))) continue;
    addLocked({control.extras.ppcText, FALSE, control.id, static_cast<U8>((c2 - '0') * 10 + (c3 - '0')), FALSE});
  }
}

bool fetchValid(FOURCHARID key, DB_DATA_TYPE *pValue) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetch(key, pValue, &bValid, nullptr) && bValid;
}

// The connection of one row; may turn the GPS row into the GPS and heading sensor row and back.
BOOLEAN connected(SUPPORTED_ACCESSORY *pRow, U32 u32State) {
  if (pRow->unitID != 0) {
    const UNIT_CONNECT eStatus = T_ACC_GetUnitStatus(pRow->unitID).unitStatus;
    return u32State == STATE_POINT_OF_SALE || eStatus == CONNECT_ONLINE || eStatus == CONNECT_GATEWAY;
  }
  DB_DATA_TYPE value{};
  if (!fetchValid(pRow->FourCharId, &value)) return FALSE;
  DB_DATA_TYPE other{};
  switch (pRow->FourCharId) {
    case kISTW: return value.fVal != 0.0f || fetchValid(kITMS, &other);
    case FCID("IRDR"):
    case FCID("IBTD"):
    case FCID("IBTR"):
    case FCID("SNID"):
    case FCID("IPUF"): return value.u32Val != 0;
    case kIPFI:
      if (fetchValid(kGPSC, &other) && other.u32Val == 5) {
        pRow->pAccessoryName = Name_GPS_Heading;
        pRow->FourCharId = kGPSC;
        return TRUE;
      }
      return value.u32Val != 0;
    case kGPSC:
      if (value.u32Val != 0) return TRUE;
      if (fetchValid(kIPFI, &other) && (other.u32Val == 1 || other.u32Val == 2)) {
        pRow->pAccessoryName = Name_GPS;
        pRow->FourCharId = kIPFI;
        return TRUE;
      }
      return FALSE;
    default: return TRUE;
  }
}

std::vector<SUPPORTED_ACCESSORY> updatedRows() {
  const U32 u32State = H_DATABASE_u32ValidOr(kCCST, 0);
  std::lock_guard<std::mutex> lock(s_mutex);
  for (SUPPORTED_ACCESSORY &row : s_rows) {
    const BOOLEAN bConnected = connected(&row, u32State);
    // The page is the only place that shows it: its changes go to the log too.
    if (bConnected != row.bConnected) log_me("inventory: %s %s", name(row), bConnected ? "CONNECTED" : "UNCONNECTED");
    row.bConnected = bConnected;
  }
  return s_rows;
}

void putRight(BITMAP *pBitmap, const FONT_DEF *pFont, COLOR c, S32 s32Right, S32 s32Y, const char *pcText) {
  POINT at = {s32Right - static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText)), s32Y};
  G_STRING_vPut(pBitmap, c, &at, pFont, pcText);
}

void putCentred(BITMAP *pBitmap, const FONT_DEF *pFont, COLOR c, S32 s32Left, S32 s32Width, S32 s32Y,
                const char *pcText) {
  POINT at = {s32Left + (s32Width - static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText))) / 2, s32Y};
  G_STRING_vPut(pBitmap, c, &at, pFont, pcText);
}

}  // namespace

int T_ACC_nNameCompare(const char *pcA, const char *pcB) {
  char acA[kCompareChars + 1] = {}, acB[kCompareChars + 1] = {};
  std::strncpy(acA, pcA, kCompareChars);
  std::strncpy(acB, pcB, kCompareChars);
  acA[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(acA[0])));
  acB[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(acB[0])));
  return std::strcmp(acA, acB);
}

void ACC_INVENTORY_vRegisterView(void) {
  U_VIEW_bRegisterLayer(T_ACC_vDrawInventoryView, DIAGNOSTIC_ACCESSORY_CATALOG, USED_BY_NONE, 0, kSVAC, FALSE,
                        &Playback_Title, &Simulation_Title, &Simulation_Title);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, INFO_ACCESSORY_LAYER,
                        DIAGNOSTIC_ACCESSORY_CATALOG, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

void ACC_INVENTORY_vBuild(bool bWithKeys) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_rows.clear();
  for (const SUPPORTED_ACCESSORY &row : kFixedRows) addLocked(row);
  if (bWithKeys) addKeysLocked();
  sortLocked();
}

void ACC_INVENTORY_vAddAllSupported(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  addKeysLocked();
  sortLocked();
}

void ACC_INVENTORY_vSort(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  sortLocked();
}

void ACC_INVENTORY_vUpdateConnections(void) { updatedRows(); }

std::vector<std::string> ACC_INVENTORY_vRowsForTest(void) {
  std::vector<std::string> out;
  for (const SUPPORTED_ACCESSORY &row : updatedRows()) {
    out.push_back(std::string(name(row)) + "=" + (row.bConnected ? "CONNECTED" : "UNCONNECTED"));
  }
  return out;
}

void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const std::vector<SUPPORTED_ACCESSORY> rows = updatedRows();
  const S32 s32Left = 160, s32W = 640, s32H = pBitmap->pixels_high;
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  POINT origin = {0, 0};
  G_BOX_vDrawFilled(pBitmap, color(196), &origin, static_cast<U32>(pBitmap->pixels_wide), static_cast<U32>(s32H));
  POINT band = {s32Left, s32H - 34};
  G_BOX_vDrawFilled(pBitmap, color(199), &band, static_cast<U32>(s32W), 34);
  putCentred(pBitmap, pFont, color(196), s32Left, s32W, s32H - 26, text(UC_SYSTEM_STATUS));
  POINT bottom = {s32Left, 0};
  S32 s32Bottom = static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, text(Press_VIEW_for_Next_Screen), pSmall, 0,
                                                                JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &bottom,
                                                                static_cast<U32>(s32W), color(199), color(196)));
  if (H_DATABASE_u32ValidOr(kCCST, 0) == STATE_DIAGNOSTIC) {
    POINT above = {s32Left, s32Bottom};
    s32Bottom += static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, text(Exit_System_Status), pSmall, 0,
                                                               JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &above,
                                                               static_cast<U32>(s32W), color(199), color(196)));
  }
  // The framed box from under the title bar down to the hints.
  const S32 s32BoxTop = s32H - 34 - 6;
  const S32 s32BoxBottom = s32Bottom + 6;
  POINT box = {s32Left + 4, s32BoxBottom};
  const U32 u32BoxW = static_cast<U32>(s32W - 8), u32BoxH = static_cast<U32>(std::max(s32BoxTop - s32BoxBottom, 20));
  G_BOX_vDrawRoundedFilled(pBitmap, color(196), &box, u32BoxW, u32BoxH, 6);
  G_BOX_vDrawRounded(pBitmap, color(197), &box, u32BoxW, u32BoxH, 6);
  POINT inner = {box.x + 1, box.y + 1};
  G_BOX_vDrawRounded(pBitmap, color(198), &inner, u32BoxW - 2, u32BoxH - 2, 6);
  S32 s32Y = s32BoxTop - 20;
  putCentred(pBitmap, pFont, color(199), s32Left, s32W, s32Y, text(UC_ACCESSORY_TEST));
  for (const SUPPORTED_ACCESSORY &row : rows) {
    s32Y -= 18;
    if (s32Y < s32BoxBottom + 2) break;
    char acName[80];
    std::snprintf(acName, sizeof(acName), "%s", name(row));
    if (row.bShowVer) {
      const U32 u32Version = row.FourCharId == FCID("IPUF") ? T_VANTREL_u16GetVersion()
                                                            : T_ETH_UPDATER_u32GetClientVersion(name(row));
      if (u32Version != 0) {
        const size_t szUsed = std::strlen(acName);
        std::snprintf(acName + szUsed, sizeof(acName) - szUsed, " v.%4.3f", static_cast<double>(u32Version) / 1000.0);
      }
    }
    POINT at = {174, s32Y};
    G_STRING_vPut(pBitmap, color(199), &at, pSmall, acName);
    putRight(pBitmap, pSmall, color(199), 634, s32Y, text(row.bConnected ? UC_CONNECTED : UC_UNCONNECTED));
    POINT from = {s32Left + 1, s32Y - 3}, to = {799, s32Y - 3};
    G_LINE_vDraw(pBitmap, color(198), &from, &to);
  }
}
