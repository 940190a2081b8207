// The radar server task (59): on the unit wired to the scanner it drives the scanner, runs the radar state
// machine, mirrors the radar settings to the scanner and feeds the radar data task; in simulation it plays
// "RadarRecording" instead.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"
#include "net/gmsg.h"
#include "radar/radar_data.h"
#include "radar/radar_protocol.h"

typedef enum : U32 {
  RADAR_STATE_NOT_PRESENT = 0,
  RADAR_STATE_WARMING_UP = 1,
  RADAR_STATE_STANDBY = 2,
  RADAR_STATE_READY = 3,
  RADAR_STATE_AUTO_TUNING_START = 4,
  RADAR_STATE_AUTO_TUNE = 5,
  RADAR_STATE_MANUAL_TUNING_START = 6,
  RADAR_STATE_MANUAL_TUNE = 7,
  RADAR_STATE_TUNING_DONE = 8,
  RADAR_STATE_ACTIVE = 9,
  RADAR_STATE_TUNE_FAIL = 10,
} RADAR_STATE;

constexpr U32 RADAR_SERVER_TCP_PORT = 50112;

void T_RADAR_SERVER_vMain(void);
// The start of the task, before its loop.
void T_RADAR_SERVER_vInit(void);
// One message of mailbox 61 or 63 (released here).
void T_RADAR_SERVER_vHandleMessage(MBOX Mailbox, void *pvMsg);
// The expiry of the timer on this semaphore.
void T_RADAR_SERVER_vHandleTimer(SEMA sema);
void T_RADAR_SERVER_vSetRadarState(RADAR_STATE eState);
BOOLEAN T_RADAR_SERVER_bHandleRunSystem(void);
void T_RADAR_SERVER_vSetDefaultValues(void);
void T_RADAR_SERVER_vSetupForTransmission(void);
BOOLEAN T_RADAR_SERVER_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// The data task's messages, shared by the server and the client. The image is dropped (logged, FALSE) when the
// header's data length exceeds the datagram or the data area.
void U_RADAR_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End);
void U_RADAR_vPostRadarData(const MSG_RADAR_DATA &head, const U8 *pu8Data);
BOOLEAN U_RADAR_bSendImageToRadarData(const U8 *pu8Packet, U32 u32Received, const RADAR_IMAGE_HEADER &h,
                                      U32 u32RangeIdx, U32 u32Gain);
// A sector limit of a 0x9C report (two bytes, big-endian) with twice the heading adjustment, modulo 1,024.
U32 U_RADAR_u32SectorLimit(const U8 *pu8BigEndian, U32 u32Heading);

// Tests.
RADAR_STATE T_RADAR_SERVER_eStateForTest(void);
// The delay of the last start of the timer on this semaphore, 0 when it does not run.
U32 T_RADAR_SERVER_u32TimerDelayForTest(SEMA sema);
void T_RADAR_SERVER_vResetForTest(void);
