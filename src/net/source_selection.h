// Which source of each network tab is the chosen one: choosing and un-choosing, saving the choice in the tab's
// keys and restoring it at start, what the sonar ping task and the GPS side are told, and the defaults the unit
// picks by itself (first-start choices two seconds after a peer's source appears, this unit's own sources and
// temperature sensors at once). Every operation takes RES_NET_DIALOG.
#pragma once
#include "corvan/types.h"
#include "net/netsource_lists.h"

// Makes the entry the tab's chosen source; bUserPressed on the chosen entry removes the choice. TRUE when
// something changed or was confirmed.
BOOLEAN T_ETHERNET_bSelectNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect, BOOLEAN bUserPressed);
// Chooses or un-chooses a temperature source; FALSE on an empty list.
BOOLEAN T_ETHERNET_bToggleNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect);
// Writes the tab's chosen source (or that none is chosen) to its keys and tells the GPS side.
void T_ETHERNET_vSaveNetSource(U8 tab);
// Chooses by type (temperature: u32Index is the slot 0-3), identifier (24 bits) and column-3 value.
BOOLEAN T_ETHERNET_bSetNetSource(U32 eType, U32 u32Index, U32 u32UniqueID, U32 u32Col3);
// The local default of one tab: a temperature slot gets this unit's next sensor, the GPS tab its external GPS.
BOOLEAN T_ETHERNET_bSetDefaultLocalSource(U32 eType, U32 u32Index);
// Gives temperature tab u8Index (4-7) this unit's transducer sensor, then its auxiliary one, alternating.
void T_ETHERNET_vSetDefaultTemp(U8 u8Index);
// The alternation of the temperature defaults starts again with the transducer sensor.
void T_ETHERNET_vClearAssignedTemps(void);
// A newly inserted source waiting for its first-start choice: this unit's own at once, a peer's two seconds later.
void T_ETHERNET_vHandleNetworkSource(NETSOURCE_ITEM *pSource);
// Rebuilds this unit's sources, restores the saved choices and registers the network menus (once on a network).
void T_ETHERNET_vSetupNetworkMenus(void);
// For the sonar history task when sonar becomes enabled: the 2-D and down-looking sonar back on this unit's
// transducer where that is the saved choice; *pu32ELPM gets the resulting local ping mask.
void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32ELPM);

// The Ethernet task's side of the first-start timer: it owns the timer, so a start asked for by another task
// is made here. Called on SEMA_XDUCER_DETECT_FIRSTBOOT: starts the timer when asked, else serves the deadlines
// (the first entry of a type's list is chosen once its deadline has passed) and stops the timer when none is
// pending. Shutdown releases the timer.
void T_ETHERNET_vFirstStartSignal(void);
void T_ETHERNET_vStopFirstStartTimer(void);
void T_ETHERNET_vReleaseFirstStartTimer(void);
BOOLEAN T_ETHERNET_bFirstStartTimerRunning(void);
// Whether this unit's temperature sensor n (0 transducer, 1 auxiliary) is present: the temperature task's
// answer, or the tests' own.
BOOLEAN T_ETHERNET_bSensorPresent(int nSensor);
void T_ETHERNET_vSetSensorProbeForTest(BOOLEAN (*pfProbe)(int nSensor));
// Tests: forget deadlines, temperature alternation and the timer state.
void T_ETHERNET_vResetSelectionForTest(void);
