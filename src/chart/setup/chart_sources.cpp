// The lake-chart source and the user depth-chart layers: which card and folder the lake-chart glue has open,
// and the path strings the chart images are keyed by.
#include "chart/setup/chart_sources.h"

#include <cstdio>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "lakechart/contour/ftc_contour.h"
#include "nav/menus/nav_menus.h"
#include "settings/database.h"

namespace {

constexpr S32 kMapX = 1024, kMapY = 768;

struct Pane {
  U32 u32BaseLayeridx = 1;
  U32 u32OverlayLayeridx = 0;
  U32 u32SatelliteMapOption = 0;
  S32 nAlpha = -1;  // the chart task's opacity; until it sets one, 'CALT' / 'CART'
  char acBase[8] = {};
  char acOverlay[8] = {};
};
Pane s_aPane[2];  // left, right
S32 s_nActiveTorvalinDevice = -1;
bool s_abSlotInserted[2] = {false, false};

// The card carries the lake-chart data set of the base folder kind.
bool HasBaseMap(U32 u32Device) { return U_CHART_GENERIC_bIsLakeChartCard(u32Device) != FALSE; }

Pane &PaneOf(BOOLEAN bRight) { return s_aPane[bRight ? 1 : 0]; }

U32 Setting(FOURCHARID fcid, U32 u32Missing) {
  U32 u = u32Missing;
  return H_DATABASE_bFetchValidU32(fcid, &u) ? u : u32Missing;
}
void Write(FOURCHARID fcid, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void SetPath(char *pcPath, S32 nDevice, S32 nRow) {
  char acId[8] = {};
  if (nRow != MAPPELIN_BASE) U_CHART_GENERIC_vGetFolderPathID(nRow, acId);
  std::memset(pcPath, 0, 8);
  pcPath[0] = static_cast<char>('0' + nDevice);
  std::memcpy(pcPath + 1, acId, strnlen(acId, 6));
}

// Opens a card's folder kind for the chart images and records the device.
void Open(S32 nDevice, S32 nRow) {
  U_CHART_GENERIC_vChartCardOpen(nDevice, nRow, kMapX, kMapY);
  s_nActiveTorvalinDevice = nDevice;
}

void CloseLakeChart(void) {
  U_CHART_GENERIC_vChartCardClose();
  Write(FCID("CCAO"), 0);
  Write(FCID("CARO"), 0);
}

void LogPaths(const char *pcBranch) {
  log_me("T_CHART: lake-chart source %s: base %s, overlay %s, right base %s, right overlay %s", pcBranch,
         s_aPane[0].acBase, s_aPane[0].acOverlay, s_aPane[1].acBase, s_aPane[1].acOverlay);
}

void OpenBaseAndReset(S32 nDevice, bool bBothPanes) {
  Open(nDevice, MAPPELIN_BASE);
  T_CHART_vResetMappelinDB(static_cast<U32>(nDevice), FALSE);
  if (bBothPanes) T_CHART_vResetMappelinDB(static_cast<U32>(nDevice), TRUE);
}

// Branch B: the device and folder the left base path names.
void OpenStoredBase(void) {
  S32 nDevice = 0, nRow = MAPPELIN_BASE;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(s_aPane[0].acBase, &nDevice, &nRow);
  Open(nDevice, nRow);
}

// The last resort of both decision paths: a card's lake base map for the left pane, else nothing.
void OpenAnyBaseMap(bool bP0, bool bP1) {
  if (bP0 || bP1) {
    OpenBaseAndReset(bP0 ? 0 : 1, false);
    LogPaths(bP0 ? "card 0" : "card 1");
  } else {
    CloseLakeChart();
    LogPaths("none");
  }
}

// Branch D.
void BranchD(bool bP0, bool bP1, bool bF0) {
  if (bF0 && bP1) {
    OpenStoredBase();
    LogPaths("D stored base");
  } else {
    OpenAnyBaseMap(bP0, bP1);
  }
}

void Automatic(void) {
  const bool bP0 = HasBaseMap(0), bP1 = HasBaseMap(1);
  const bool bF0 = T_CHART_vGetMappelinMask(0) != 0, bF1 = T_CHART_vGetMappelinMask(1) != 0;
  if ((bP0 && bP1) || (bF0 && bP1) || (bP0 && bF1)) {
    const bool bB = (bP0 && bP1) || (bF0 && bP1) ? bF1 : true;
    if (bB && bP0) {
      OpenStoredBase();
      LogPaths("B stored base");
    } else {
      BranchD(bP0, bP1, bF0);
    }
    return;
  }
  if (s_abSlotInserted[0] && (bF1 || bP1)) {
    Open(1, MAPPELIN_BASE);
    LogPaths("card 1 after card 0");
  } else if (s_abSlotInserted[1] && (bF0 || bP0)) {
    Open(0, MAPPELIN_BASE);
    LogPaths("card 0 after card 1");
  } else if (bF0) {
    OpenBaseAndReset(0, true);
    LogPaths("folders 0");
  } else if (bF1) {
    OpenBaseAndReset(1, true);
    LogPaths("folders 1");
  } else {
    OpenAnyBaseMap(bP0, bP1);
  }
}

// The device whose user folders a pane's layer switch uses: 0 when the pane asks for it and it has folders,
// else 1 when device 1 has folders, -1 when neither has.
S32 LayerDevice(BOOLEAN bRight, bool bOverlay) {
  bool bDevice0;
  if (bRight) {
    bDevice0 = Setting(FCID("CACR"), 1) != 1 || (!bOverlay && Setting(FCID("CSD1"), 0) == 0);
  } else {
    bDevice0 = Setting(FCID("SCSL"), 0) != 4;
  }
  if (bDevice0 && T_CHART_vGetMappelinMask(0) != 0) return 0;
  if (T_CHART_vGetMappelinMask(1) != 0) return 1;
  return -1;
}

// A layer index from a setting indexes the folder table; anything outside it opens nothing.
bool ValidRow(U32 u32Row, const char *pcWhat) {
  if (u32Row < MAX_MAPPELIN_DIR) return true;
  log_me("T_CHART: %s layer %u outside the folder table refused", pcWhat, u32Row);
  return false;
}

// Opens a pane's base layer on its device's side: a folder kind there, or the lake base map of the other card
// when it has one, else this card's.
void OpenBase(S32 nDevice, U32 BaseLayeridx, char *pcPath) {
  if (BaseLayeridx >= 1) {
    const S32 nRow = static_cast<S32>(BaseLayeridx - 1);
    Open(nDevice, nRow);
    SetPath(pcPath, nDevice, nRow);
  } else {
    const S32 nOther = 1 - nDevice;
    const S32 nMap = HasBaseMap(static_cast<U32>(nOther)) ? nOther : nDevice;
    Open(nMap, MAPPELIN_BASE);
    SetPath(pcPath, nMap, MAPPELIN_BASE);
  }
}

void AfterLayerSwitch(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

void CopyOut(char *pcOut, const char *pcPath) {
  if (pcOut != nullptr && pcOut != pcPath) std::memcpy(pcOut, pcPath, 8);
}

bool IsRecordedPath(const char *pcPath) {
  S32 nDevice = 0, nRow = -1;
  if (pcPath == nullptr || pcPath[0] == '\0' || pcPath[1] == '\0') return false;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(pcPath, &nDevice, &nRow);
  return nRow >= 2 && nRow <= 5;
}
bool HasUserFolders(void) { return T_CHART_vGetMappelinMask(0) != 0 || T_CHART_vGetMappelinMask(1) != 0; }
// The main pane of the chart-plus-chart view is active: the right pane set serves it.
bool RightPaneActive(void) {
  return U_VIEW_eCurrentView() == CHART_PLUS_CHART_VIEW_PRIORITY && Setting(FCID("CVAS"), 0) == SPLIT_RIGHT_WINDOW;
}
bool IsDeviceOnly(const char *pcPath) {
  return pcPath == nullptr || pcPath[0] == '\0' || ((pcPath[0] == '0' || pcPath[0] == '1') && pcPath[1] == '\0');
}

}  // namespace

void T_CHART_vGetMappelinPane(BOOLEAN bRight, CHART_MAPPELIN_PANE *pPane) {
  const Pane &r = PaneOf(bRight);
  *pPane = {};
  pPane->u32OverlayLayeridx = r.u32OverlayLayeridx;
  pPane->u32BaseLayeridx = r.u32BaseLayeridx;
  pPane->u32SatelliteMapOption = r.u32SatelliteMapOption;
  if (r.nAlpha >= 0) {
    pPane->u8MappelinUserDataAlpha = static_cast<U8>(r.nAlpha);
  } else {
    U32 u32Percent = Setting(bRight ? FCID("CART") : FCID("CALT"), 50);
    if (u32Percent > 100) u32Percent = 100;
    pPane->u8MappelinUserDataAlpha = static_cast<U8>(u32Percent * 255 / 100);
  }
  std::memcpy(pPane->sBase_MappelinPath, r.acBase, 8);
  std::memcpy(pPane->sOverlay_MappelinPath, r.acOverlay, 8);
}

void T_CHART_vSetMappelinSatellite(BOOLEAN bRight, U32 u32Option) { PaneOf(bRight).u32SatelliteMapOption = u32Option; }
void T_CHART_vSetMappelinOverlayLayer(BOOLEAN bRight, U32 u32Layer) { PaneOf(bRight).u32OverlayLayeridx = u32Layer; }
void T_CHART_vSetMappelinAlpha(BOOLEAN bRight, U8 u8Alpha) { PaneOf(bRight).nAlpha = u8Alpha; }

S32 T_CHART_nActiveTorvalinDevice(void) { return s_nActiveTorvalinDevice; }

void T_CHART_vSetSlotInserted(U32 u32Device, BOOLEAN bInserted) {
  if (u32Device < 2) s_abSlotInserted[u32Device] = bInserted != FALSE;
}

void T_CHART_vSelectLakeChartSource(BOOLEAN bZephrin) {
  s_nActiveTorvalinDevice = -1;
  if (bZephrin) {
    const U32 u32Card = Setting(FCID("CACR"), 2);
    if (u32Card <= 1) {
      T_CHART_vLoadLeftOrRightCard(u32Card, MAPPELIN_BASE, TRUE);
    } else {
      U_CHART_GENERIC_vChartCardClose();
    }
    LogPaths("quick menu");
    return;
  }
  switch (Setting(FCID("SCSL"), 0)) {
    case 0:
      Automatic();
      return;
    case 2:
      T_CHART_vLoadLeftOrRightCard(0, MAPPELIN_BASE, FALSE);
      break;
    case 4:
      T_CHART_vLoadLeftOrRightCard(1, MAPPELIN_BASE, FALSE);
      break;
    default:
      U_CHART_GENERIC_vChartCardClose();
      break;
  }
  LogPaths("chart source setting");
}

void T_CHART_vLoadLeftOrRightCard(U32 nDevice, MAPPELIN_PATH_TYPE MappelinIndex, BOOLEAN bZephrin) {
  if (nDevice > 1 || !ValidRow(static_cast<U32>(MappelinIndex), "card")) return;
  const S32 nDev = static_cast<S32>(nDevice);
  const bool bBaseMap = HasBaseMap(nDevice);
  if (bBaseMap || U_CHART_GENERIC_bIsFolderOnCard(T_CHART_vGetMappelinMask(nDevice), nDevice, MappelinIndex)) {
    Open(nDev, bBaseMap ? MAPPELIN_BASE : MappelinIndex);
    T_CHART_vResetMappelinDB(nDevice, bZephrin);
  }
  Write(FCID("CCAO"), 0);
}

void T_CHART_vResetMappelinDB(U32 nDevice, BOOLEAN bZephrin) {
  if (nDevice > 1) return;
  if (bZephrin) {
    Write(FCID("CACR"), nDevice);
    Write(FCID("CARB"), nDevice);
  } else {
    Write(FCID("CCAB"), nDevice);
  }
  SetPath(PaneOf(bZephrin).acBase, static_cast<S32>(nDevice), MAPPELIN_BASE);
  s_nActiveTorvalinDevice = static_cast<S32>(nDevice);
}

void T_CHART_vBaseLayerSwitch(U32 BaseLayeridx, char *BaseChartPath, BOOLEAN bRight) {
  if (BaseLayeridx != 0 && !ValidRow(BaseLayeridx - 1, "base")) return;
  const S32 nDevice = LayerDevice(bRight, false);
  if (nDevice < 0) return;
  Pane &r = PaneOf(bRight);
  r.u32BaseLayeridx = BaseLayeridx;
  OpenBase(nDevice, BaseLayeridx, r.acBase);
  CopyOut(BaseChartPath, r.acBase);
  log_me("[%d]%s: BaseChartPath = %s\n", __LINE__, __func__, r.acBase);
  AfterLayerSwitch();
}

void T_CHART_vOverlaySwitch(U32 BaseLayeridx, U32 OverlayLayeridx, char *BaseChartPath, char *OverlayChartPath,
                            BOOLEAN bRight) {
  if (BaseLayeridx != 0 && !ValidRow(BaseLayeridx - 1, "base")) return;
  if (!ValidRow(OverlayLayeridx, "overlay")) return;
  const S32 nDevice = LayerDevice(bRight, true);
  if (nDevice < 0) return;
  Pane &r = PaneOf(bRight);
  r.u32BaseLayeridx = BaseLayeridx;
  r.u32OverlayLayeridx = OverlayLayeridx;
  if (OverlayLayeridx != 0) {
    Open(nDevice, static_cast<S32>(OverlayLayeridx));
    SetPath(r.acOverlay, nDevice, static_cast<S32>(OverlayLayeridx));
  } else {
    std::memset(r.acOverlay, 0, sizeof r.acOverlay);
    OpenBase(nDevice, BaseLayeridx, r.acBase);
  }
  CopyOut(BaseChartPath, r.acBase);
  CopyOut(OverlayChartPath, r.acOverlay);
  log_me("[%d]%s: BaseChartPath = %s\n", __LINE__, __func__, r.acBase);
  AfterLayerSwitch();
}

void T_CHART_vSwitchDualMMC(SPLIT_WINDOW_TYPE CurrentSide) {
  S32 nDevice = -1;
  if (CurrentSide == SPLIT_FULL_WINDOW || CurrentSide == SPLIT_RIGHT_WINDOW) {
    const U32 u32Card = Setting(FCID("CACR"), 1);
    if (u32Card <= 1) nDevice = static_cast<S32>(u32Card);
  } else if (CurrentSide == SPLIT_LEFT_WINDOW) {
    const U32 u32Source = Setting(FCID("SCSL"), 0);
    if (u32Source == 0 || u32Source == 2) nDevice = 0;
    if (u32Source == 4) nDevice = 1;
  }
  if (nDevice >= 0) {
    U_CHART_GENERIC_vChartCardOpen_TorvalinDualMMCPath(nDevice, MAPPELIN_BASE, kMapX, kMapY);
    s_nActiveTorvalinDevice = nDevice;
  }
  // The lake list follows the data set now open.
  T_NAV_vRegisterLakeList();
}

S32 T_CHART_vPrioritizeFTCPaths(char *BaseMappelinPath, char *OverlayMappelinPath, char *FirstPath,
                                char *SecondPath, BOOLEAN bRight) {
  char acBase[8] = {}, acOverlay[8] = {};
  if (BaseMappelinPath != nullptr) std::strncpy(acBase, BaseMappelinPath, 7);
  if (OverlayMappelinPath != nullptr) std::strncpy(acOverlay, OverlayMappelinPath, 7);
  std::memcpy(FirstPath, acBase, 8);
  std::memcpy(SecondPath, acOverlay, 8);
  if (IsRecordedPath(acBase)) return 1;
  // The lake chart's own base map (no folder) counts as a second candidate behind an included overlay.
  const U32 u32Satellite = PaneOf(bRight).u32SatelliteMapOption;
  const bool bOverlay = u32Satellite == 1 || u32Satellite == 2 || IsRecordedPath(acOverlay);
  if (bOverlay) {
    std::memcpy(FirstPath, acOverlay, 8);
    std::memcpy(SecondPath, acBase, 8);
  }
  if (IsDeviceOnly(acBase)) return bOverlay ? 2 : 1;
  return bOverlay ? 1 : 0;
}

S32 T_CHART_nGetFTCPaths(char VantrelPaths[2][8]) {
  std::memset(VantrelPaths, 0, 2 * 8);
  if (!HasUserFolders()) {
    U_CHART_GENERIC_vGetCurrentPathName(VantrelPaths[0]);
    VantrelPaths[0][7] = '\0';
    return 1;
  }
  const bool bRight = RightPaneActive();
  Pane &r = PaneOf(bRight);
  return T_CHART_vPrioritizeFTCPaths(r.acBase, r.acOverlay, VantrelPaths[0], VantrelPaths[1], bRight);
}

void T_CHART_vSetVantrelPath(const char *QYVantrelPath) {
  char acPath[8] = {}, acCurrent[8] = {};
  if (QYVantrelPath != nullptr) std::strncpy(acPath, QYVantrelPath, 7);
  U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
  if (std::strncmp(acPath, acCurrent, 8) == 0) return;
  S32 nDevice = -1, nRow = -1;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(acPath, &nDevice, &nRow);
  // The path may come from a contour picked on a card that has gone since: only a known slot and folder opens.
  if ((nDevice != 0 && nDevice != 1) || nRow < 0 || nRow >= MAX_MAPPELIN_DIR) {
    log_me("T_CHART: contour path %s names no card folder; nothing opened", acPath);
    return;
  }
  Open(nDevice, nRow);
}

BOOLEAN T_CHART_bUpdateFTCPossibilities(char *BaseMappelinPath, char *OverlayMappelinPath, char *CurrentPath) {
  char acBase[8] = {}, acOverlay[8] = {};
  if (BaseMappelinPath != nullptr) std::strncpy(acBase, BaseMappelinPath, 7);
  if (OverlayMappelinPath != nullptr) std::strncpy(acOverlay, OverlayMappelinPath, 7);
  const char *pcCandidate = nullptr;
  if (IsRecordedPath(acBase)) {
    pcCandidate = acBase;
  } else if (IsRecordedPath(acOverlay)) {
    pcCandidate = acOverlay;
  } else if (IsDeviceOnly(acBase)) {
    pcCandidate = acBase;
  } else {
    return FALSE;
  }
  if (CurrentPath == nullptr || std::strncmp(pcCandidate, CurrentPath, 8) != 0) {
    T_CHART_vSetVantrelPath(pcCandidate);
    // The glue's own path: an empty base path opens the device of the data set open before.
    if (CurrentPath != nullptr) U_CHART_GENERIC_vGetCurrentPathName(CurrentPath);
  }
  return IsFTCCompatible();
}

BOOLEAN T_CHART_bIsFTCPossible(char *VantrelCurrentPath) {
  char acCurrent[8] = {};
  U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
  BOOLEAN bPossible = FALSE;
  if (HasUserFolders()) {
    Pane &r = PaneOf(RightPaneActive());
    bPossible = T_CHART_bUpdateFTCPossibilities(r.acBase, r.acOverlay, acCurrent);
  } else {
    bPossible = IsFTCCompatible();
  }
  if (VantrelCurrentPath != nullptr) std::memcpy(VantrelCurrentPath, acCurrent, 8);
  return bPossible;
}

void T_CHART_vResetSources(void) {
  s_aPane[0] = Pane{};
  s_aPane[1] = Pane{};
  s_nActiveTorvalinDevice = -1;
  s_abSlotInserted[0] = s_abSlotInserted[1] = false;
}
