// State of the navigation task shared by its own modules (task start, settings changes, defaults and GPS
// detection, and the later parts of the task); nothing outside src/nav includes this.
#pragma once
#include <atomic>

#include "kernel/timer.h"
#include "nav/nav_task.h"
#include "view/view.h"

constexpr U32 NAV_VIEW_COUNT = 13;
constexpr U32 NAV_CHART_VIEW_COUNT = 9;
constexpr U32 NAV_3D_VIEW_COUNT = 2;
extern const VIEW_AND_SPLIT s_aNavViews[NAV_VIEW_COUNT];
extern const VIEW_AND_SPLIT s_aChartViews[NAV_CHART_VIEW_COUNT];
extern const VIEW_AND_SPLIT s_a3DChartViews[NAV_3D_VIEW_COUNT];
// Takes the quick item of this title out of every navigation view.
void NAV_vRemoveFromNavViews(const ARRAY_OF_STRING_PTRS *pTitle);

// Contour-following data; the fields the task itself reads.
typedef struct {
  void *pVantrelStructAddr;  // lake-chart contour track, NULL when none
  POINT astCtrPoints[NAV_WENDRIX_POINTS];
  U32 nCtrPoints;
  float fCtrOffsetInMeters;
  S32 nOffsetSign;
  S32 nPickDepthActual;
  char achPickText[32];
  S32 anAzimuthFromStart[2];
  S32 anDeeperFlag[2];
  S32 anUserPicked[2];
  BOOLEAN bInitiatedByMe;
  BOOLEAN bReverseFTCData;  // the travel order is the reverse of the library's
} FTCDATA_STRUCT;

typedef struct NAV_TASK_STATE {  // named: it has a member initializer
  TRACK tCurrentTrack;
  ROUTE tCurrentRoute;
  U16 u16MOBWaypoint = 0xFFFF;  // no man overboard, also before the task starts
  ST_NAV_WENDRIX_DATA tNavWndxData;
  FTCDATA_STRUCT tFTCData;
  void *pContourAddr;
  S32 nOffsetWndxTimeout;
  WENDRIX tMoveCopyWndx;
  U32 u32MoveCopyWndxId;
  WENDRIX tContourWendrix;
  std::atomic<BOOLEAN> bUpdateHideStatus;  // also asked for by the group manager from the menu task
  CLKBLK *pUpdateHideStatusTimer;
  CLKBLK *pAutoZoom;
  float fDistTraveled;
  U32 u32NavStartTime;
  POINT ptOWT;
  U32 u32TimeOWT;
  BOOLEAN bGPSDetected;
  BOOLEAN bProcessingData;
  // Whether each quick item is in the menus: the menu task drops items (a cancelled man overboard ends the
  // navigation) while this task adds them.
  std::atomic<BOOLEAN> bCursorToWaypointMenuCreated;
  std::atomic<BOOLEAN> bLastWaypointMenuCreated;
  std::atomic<BOOLEAN> bLastRouteMenuCreated;
  std::atomic<BOOLEAN> bCurrentActiveRouteMenuCreated;
  BOOLEAN bHeadingLine;
  U32 u32LocalPingMask;
  U32 u32NetworkPingMask;
  BOOLEAN bOpenPilotBook;
  BOOLEAN bDisplayAPNewHeadingLine;
  BOOLEAN bRouteHasChanged;
  BOOLEAN bChartRefreshRequired;
  BOOLEAN bInGoToContourMenu;
  BOOLEAN bNetworkRegistered;
  U32 u32PreviousSystemState;
  S32 anRoutesUnderCursor[5];
  // Defaults and GPS detection.
  BOOLEAN bNavAndChartTabsRegistered;
  CLKBLK *pUpdateTimer;
  BOOLEAN bComboViewRegistered;
  BOOLEAN bRegisteredMainMenu;
  BOOLEAN bRegisteredZephrinMenu;
  BOOLEAN bTrackEnable;
  void (*pEndNavigationComplete)(void);
} NAV_TASK_STATE;

NAV_TASK_STATE &NAV_state(void);

// Start-up steps 1-20 without the loop, and one pass of the loop (one wait and its action).
void NAV_vStart(void);
void NAV_vRunOnce(void);
// The action of one semaphore of the wait list.
void NAV_vHandleSemaphore(S32 s32Sema);
// One message of the mailbox, then released.
void NAV_vDispatch(void *pvMsg);
// The network registration (step N) when the address is ready and it has not happened yet.
void NAV_vTryNetworkRegistration(void);
// The last-waypoint quick menu in the 13 navigation views.
void NAV_vRegisterLastWaypointMenu(void);
// Registers (TRUE), once, or removes the chart-plus-sonar view's two panes as the first transducer comes or goes.
void T_NAV_vEnableSonar2DDisplays(BOOLEAN bEnable);
// Drops the held recorded path / the join waypoint (deleted only when temporary).
void NAV_vDropHeldWendrix(void);
void NAV_vDropJoinWaypoint(void);
// The installed chart icon tables; a table the library refuses stops the rest. Returns the number installed.
U32 NAV_u32InstallChartIcons(void);
// Test seam: the library's table installer is replaced by pfn (nullptr restores it).
typedef BOOLEAN (*NAV_ICON_INSTALL_FN)(BOOLEAN bPattern, U32 u32Table, const U8 *pData, S32 nWidth, S32 nHeight,
                                       S32 nBytes);
void NAV_vSetIconInstallerForTest(NAV_ICON_INSTALL_FN pfn);
// Tests: every static back to its state before task start (the timers are not released).
void NAV_vResetForTest(void);
// The man-overboard link; set by the man-overboard start and end.
void NAV_vSetMOBWaypoint(U16 u16Link);
