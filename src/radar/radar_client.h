// The radar client task (61): on a unit not wired to the scanner it finds the radar master, registers with it,
// joins its radar group and feeds the scanner's packets to the local radar data task; it mirrors the radar
// settings and sends the user's changes to the master.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"
#include "net/gmsg.h"
#include "radar/radar_server.h"

constexpr U32 RADAR_CLIENT_NETWORK_CHECK_MS = 10000;
constexpr U32 RADAR_CLIENT_REJOIN_MS = 30000;

void T_RADAR_CLIENT_vMain(void);
// The start of the task, before its loop.
void T_RADAR_CLIENT_vInit(void);
// One message of mailbox 64 (released here).
void T_RADAR_CLIENT_vHandleMessage(void *pvMsg);
// The expiry of the timer on this semaphore.
void T_RADAR_CLIENT_vHandleTimer(SEMA sema);
void T_RADAR_CLIENT_vSetupNetworkInterface(void);
void T_RADAR_CLIENT_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End);

// The settings mirror.
void T_RADAR_CLIENT_vSetDefaults(BOOLEAN bSetFactoryDefaults);
BOOLEAN T_RADAR_CLIENT_bHandleSettingChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
void T_RADAR_CLIENT_vSetRadarState(RADAR_STATE eState);

// Tests.
typedef struct {
  BOOLEAN bTransmissionOn, bTimedTransmissionOn;
  U32 u32Gain, u32ParkPosition, u32SectorStart, u32SectorEnd, u32HeadingLineAdjustment, u32RangeIdx;
  float fParkDegree, fRangeInNM;
  BOOLEAN bRegistered, bMailboxRegistered, bRadarSync, bTimedTimer;
  U32 u32RadarServerIp, u32TimedTimerDelayMs;
} RADAR_CLIENT_VIEW_FOR_TEST;
RADAR_CLIENT_VIEW_FOR_TEST T_RADAR_CLIENT_ViewForTest(void);
void T_RADAR_CLIENT_vResetForTest(void);
