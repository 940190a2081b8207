// Server monitors: a client task learns, by command 124 CMD_ID_SERVER_MONITOR_TIMEOUT (laid out as
// MSG_GMSG_DISCONNECT) in its mailbox, that the server it watches stayed silent longer than its time-out.
// The table is shared by the client tasks and the task that runs the check; every call takes RES_SRVMONITOR.
#pragma once
#include "kernel/kernel_defs.h"
#include "net/gmsg.h"

constexpr U32 SERVER_MONITOR_COUNT = 19;
constexpr U32 SERVER_MONITOR_NONE = 0xFFFFFFFF;
constexpr U32 SERVER_MONITOR_DEFAULT_TIMEOUT_MS = 60000;

// A new handle (inactive, 60,000 ms, silence starting now), or SERVER_MONITOR_NONE when 19 are in use.
// Calls with a handle never handed out are ignored.
U32 U_SERVER_MONITOR_u32Allocate(void);
// Sets the server and restarts the silence.
void U_SERVER_MONITOR_vSetServerAddress(U32 u32Handle, const GMSG_ADDRESS *pAddress);
void U_SERVER_MONITOR_vSetMailbox(U32 u32Handle, MBOX Mailbox);
void U_SERVER_MONITOR_vSetTimeoutInterval(U32 u32Handle, U32 u32Ms);
// The name in the time-out log line; kept by reference.
void U_SERVER_MONITOR_vSetUserName(U32 u32Handle, const char *pcName);
// Switches watching on or off and restarts the silence.
void U_SERVER_MONITOR_vSetActive(U32 u32Handle, BOOLEAN bActive);
// A sign of life from the server: restarts the silence.
void U_SERVER_MONITOR_vReceivedMessage(U32 u32Handle);
// Reports every active monitor silent longer than its time-out, once: the notice goes to its mailbox and the
// monitor becomes inactive until its client sets it active again. Run once a second by the discovery task.
void U_SERVER_MONITOR_vCheckForTimeouts(void);

// Tests: gives a handle back, so that a module set up again finds one.
void SERVER_MONITOR_vReleaseForTest(U32 u32Handle);
