// Stand-in declarations of the autopilot link services the readouts use, until the autopilot task is written;
// the real header replaces this one.
#pragma once
#include <string>
#include <vector>

#include "autopilot/vantrel_task.h"
#include "corvan/types.h"

// 'IPNE', FALSE when missing.
BOOLEAN U_NAV_VANTREL_bIsVantrelNavigationEnabled(void);
// 'SIUF' non-zero: an autopilot was connected once; FALSE when missing.
BOOLEAN U_NAV_VANTREL_bIsVantrelConnectedBefore(void);
// Asks the autopilot to navigate back along a recorded path; no autopilot is attached, so it is logged only.
void U_VANTREL_vFollowBackTrack(U16 u16Slot);
// Motor commands: no autopilot is attached, so they are logged and journalled only.
void U_VANTREL_vSkipNextRoutePt(void);
void U_VANTREL_vSendCommandOneParam(U32 u32Command, U32 u32Param);
// Tests: the motor commands asked for ("skip" or "cmd N P"), taken.
std::vector<std::string> AUTOPILOT_STANDIN_vTakeCommands(void);
// Tests: the slot of the last follow-back request (0xFFFF for none).
U16 AUTOPILOT_STANDIN_u16LastFollowBackTrack(void);
// Hands the autopilot task lists of own waypoint slots and recorded paths to delete; the lists belong to it from
// then on (either may be NULL with count 0). No autopilot task runs: nothing is deleted, the call is journalled.
void U_VANTREL_vDeleteWptsWndxs(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs);
// Asks the autopilot to erase every waypoint, track and route it holds; journalled.
void U_VANTREL_vDeleteAllTWR(void);
// Sends own waypoint slots and recorded-path indexes to the autopilot, which keeps them; the lists belong to the
// autopilot link from then on (either may be NULL with count 0). No autopilot task runs: the call is journalled.
void U_VANTREL_vExportToVantrel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs);
