// The navigation task (task 16, mailbox 16 under 'TNAV'): its entry, its settings-change handler, its defaults
// and GPS detection, and the small state accessors other tasks call without a lock.
#pragma once
#include "navdata/records/nav_records.h"
#include "net/net_messages.h"
#include "settings/database.h"

// Kinds of recorded path the autopilot navigates or records.
typedef enum {
  WENDRIX_TYPE_NONE = 0,
  WENDRIX_TYPE_REGULAR = 1,
  WENDRIX_TYPE_BACKTRACK = 2,
  WENDRIX_TYPE_FTC = 3,
  WENDRIX_TYPE_RECORDING = 4,
} WENDRIX_TYPE;

// Autopilot notices in CMD_ID_NAV_VANTREL mail.
enum : S32 { NAV_VANTREL_FTC = 1, NAV_VANTREL_WNDX = 2, NAV_VANTREL_MENU = 3 };
enum : S32 {
  NAV_VN_WNDX_NAV_STARTED = 0,
  NAV_VN_WNDX_NAV_REVERSED = 1,
  NAV_VN_WNDX_NAV_ENDED = 2,
  NAV_VN_WNDX_REC_STARTED = 3,
  NAV_VN_WNDX_REC_ADD_POINT = 4,
  NAV_VN_WNDX_REC_ENDED = 5,
  NAV_VN_WNDX_REC_SYNC = 6,
};

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_NAV_VANTREL
  S32 eVnCmd;
  S32 eVnSubCmd;
  void *pData;  // a heap block the navigation task takes over (see the notices)
} NAV_VANTREL_DATA_MSG;

// Body of NAV_VN_WNDX_NAV_STARTED, _NAV_REVERSED and _REC_SYNC.
typedef struct {
  WENDRIX *pWendrix;  // a heap block; the navigation task owns it once it holds it
  BOOLEAN bToStart;
  U16 nClosestTP;
  WENDRIX_TYPE eWndxType;
} WNDX_NAV_START_MSG;

// The recorded path the autopilot navigates or records.
typedef struct {
  WENDRIX *pWendrix;
  BOOLEAN bToStart;
  U16 u16wpt;  // temporary waypoint where navigation joins the path, 0xFFFF none
  U32 u32ClosestTP;
  WENDRIX_TYPE eWndxType;
  BOOLEAN bValidBoatPos;
  POINT ptBoatAtFTCSegStart;
} ST_NAV_WENDRIX_DATA;


// Waypoints sorted by the navigation drawing.
typedef struct {
  float fDistToBoat;
  float fDistToCenter;
  POINT ptWyptMM;
} WP_NODE;

void T_NAV_vMain(void);
void T_NAV_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
// Weak defaults at task start (FALSE), the factory defaults on a reset (TRUE).
void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_NAV_vHandleGPSDetected(void);

// Accessors for other tasks: single words, no lock.
BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void);
BOOLEAN T_NAV_bGPSDetected(void);
void T_NAV_vActivateUpdateHideStatus(void);
TRACK *T_NAV_pGetCurrentTrackPtr(void);
void T_NAV_vSetRouteHasChanged(void);
ROUTE *T_NAV_vGetCurrentRoute(void);
ROUTE *T_NAV_pGetCurrentRoute(void);
WENDRIX *T_NAV_VANTREL_vGetRecordedWndx(void);
void T_NAV_VANTREL_vOnNewAPHeadingMenuExit(void);
void T_NAV_VANTREL_vContinueFTCNavReqFromUser(void);
int T_NAV_iProximitySortCenter(const void *a, const void *b);
int T_NAV_iProximitySortBoat(const void *a, const void *b);
BOOLEAN T_NAV_bIsMOBInProgress(void);
U16 T_NAV_u16GetMOBWaypoint(void);
BOOLEAN T_NAV_bIsBusyNotice(void);
void T_NAV_vSetBusyNotice(BOOLEAN bBusy);
void T_NAV_vRefreshBusy(void);
U32 T_NAV_nCursorWaypoint(void);
U32 T_NAV_nCursorWendrix(void);
BOOLEAN T_NAV_VANTREL_bIsTorvalinFTCActive(void);
void T_NAV_vUpdateVantrelOWT(POINT *ptNew, BOOLEAN bInitStartTime);
// The boat position (Mercator metres) when 'ILAT' and 'ILON' both exist and are valid.
BOOLEAN T_NAV_bBoatPosition(POINT *pPoint);
