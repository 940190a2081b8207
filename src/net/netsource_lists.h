// The network data-source lists of the Ethernet task: for each tab (2-D, down-looking, side-looking and 360
// sonar, four temperature slots, GPS, status) the candidate sources that other units announce, this unit's own
// sources and the NMEA 2000 GPS sources of the gateway. Lost sources stay listed, greyed. Every operation takes
// RES_NET_DIALOG (recursive), so they may be called with it held.
#pragma once
#include "corvan/types.h"
#include "net/ethernet_address.h"
#include "settings/database.h"
#include "sonar/transducer.h"

constexpr U32 NET_TAB_COUNT = 10;
constexpr U32 NET_FIRST_TEMP_TAB = 4;
constexpr U32 NET_TEMP_TABS = 4;
constexpr U32 NET_GPS_TAB = 8;
constexpr U32 NET_STATUS_TAB = 9;
constexpr U32 NET_MODEL_NMEA2K = 255;  // eModel of an NMEA 2000 GPS entry
constexpr U32 NET_NONE = 0xFFFFFFFFu;

typedef struct netSource_item {
  char sourceName[13];
  char modelStr[21];
  char col3Str[21];
  char col4Str[21];
  char nmea2kSourceInfo[64];
  U32 eModel;
  U32 eCol3Val;
  U32 eCol4Val;
  U32 id;
  U32 eType;
  struct netSource_item *pNextItem;
  struct netSource_item *pPrevItem;
  BOOLEAN bSelected;
  BOOLEAN bGrayed;
} NETSOURCE_ITEM;

typedef struct {
  U32 numMenuItems;
  NETSOURCE_ITEM *pHeadItem;
  NETSOURCE_ITEM *pTailItem;
} NETSOURCE_MENU;

typedef struct {
  FOURCHARID fcid;  // saved source identifier
  FOURCHARID info;  // saved description word
  U32 namePrefix;   // ETH_SAVED_NAME_PREFIX of the saved name
  U32 typeData;     // NET_SOURCE_TYPE
  U32 u32SelectedValue;
  NETSOURCE_ITEM *pSavedItem;
  BOOLEAN bActive;  // offered in the menu
} ETH_TAB_MENU_CTRL;

enum : U32 { ETH_MENU_NONE = 0 };

typedef struct {
  ETH_TAB_MENU_CTRL tabCtrl[NET_TAB_COUNT];
  U32 eEthMenuState;
  S8 activeTab;
  S8 numTempTabs;
} ETH_NET_SETUP_MENU_CTRL;

// The question slot of a tab 0 to 8: its texts as raised, the source it offers and its state.
typedef struct {
  char sText1[128];    // the message, in the language current when raised
  char sText2[128];    // the question
  U32 u32UniqueID;     // the offered source; 0xFFFFFFFF none or several
  U32 u32Col3Value;    // its column-3 value
  BOOLEAN bShown;      // pending
  BOOLEAN bConfirmed;  // answered: a new raise stays hidden until a choice is made on the tab
} ETH_DIALOG_CTRL;

typedef enum : U32 { ETH_DUPLICATE = 0, ETH_REPLACEMENT = 1, ETH_DIFFERENT = 2 } ETH_ITEM_MATCH;

// Holds RES_NET_DIALOG (recursive) for a scope.
class NetDialogLock {
 public:
  NetDialogLock();
  ~NetDialogLock();
  NetDialogLock(const NetDialogLock &) = delete;
  NetDialogLock &operator=(const NetDialogLock &) = delete;
};
// A setting that is readable and valid.
bool T_ETHERNET_bFetchValidU32(FOURCHARID key, U32 *pu32);

// The Ethernet task's set-up control, lists, question slots and "nothing to offer" flags; read and write them
// only while holding RES_NET_DIALOG.
ETH_NET_SETUP_MENU_CTRL *T_ETHERNET_psSetupCtrl(void);
NETSOURCE_MENU *T_ETHERNET_psSourceList(U32 u32Tab);
ETH_DIALOG_CTRL *T_ETHERNET_psDialogCtrl(U32 u32Tab);
BOOLEAN *T_ETHERNET_pbNoSourceActive(U32 u32Tab);

// The tabs' keys, types and name prefixes, every tab but the status tab inactive with nothing chosen, the
// status tab shown; the lists are emptied.
void T_ETHERNET_vSetSourceTabDefaults(void);

void T_ETHERNET_vAddNetSource(const char *name, U32 modelName, U32 col3Val, U32 col4Val, U32 u32UniqueID, U32 eType,
                              BOOLEAN bSaved);
void T_ETHERNET_vDeleteNetSource(U32 uniqueId, U32 intExt, U32 eType);
void T_ETHERNET_vNetsourceConnected(U32 u32fcid, U32 u32Mac);
void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8col4);
NETSOURCE_ITEM *T_ETHERNET_psFindItem(U8 u8Index, U32 u32Id, U32 eCol3Val);
void T_ETHERNET_vUpdateNetworkSourceTabs(U32 eType);
void T_ETHERNET_vRemoveAllNetSources(void);
void T_ETHERNET_vSetupLocalSonarSources(void);
void T_ETHERNET_vSetupLocalGPSSources(void);
void T_ETHERNET_vSetupLocalTempSources(void);
// The chosen NMEA 2000 GPS: its description to the sixteen keys, the NMEA 2000 sources and the broadcast
// receiver told, 'SGPD' TRUE and 'SGPP' 10.
void T_ETHERNET_vSaveN2kChoice(const NETSOURCE_ITEM *p);
// A language change: the column texts of every entry in the new language.
void T_ETHERNET_vRetextNetSources(void);
// The tab of a selection key ('SN2D' 0 ... 'SNGP' 8); -1 for any other key.
int T_ETHERNET_nTabOfKey(FOURCHARID u32fcid);
// The low 24 bits of this unit's 'SMAC' once the local sonar set-up has read it, 0xFFFFFFFF before.
U32 T_ETHERNET_u32LocalUniqueID(void);

// Tests: a copy of list n's entries in order, and back to the state before the first use (the previous NMEA
// 2000 status and the NMEA 2000 entry counter included).
U32 T_ETHERNET_u32CopyList(U32 u32Tab, NETSOURCE_ITEM *pOut, U32 u32Max);
void T_ETHERNET_vResetSourcesForTest(void);
