// The PC-connect task: a personal computer on channel 0 reads and writes settings and moves the navigation data
// by XMODEM through a short line protocol; the first '#' line hands the channel to the task.
#pragma once
#include "kernel/kernel_defs.h"
#include "view/view.h"

void T_PCC_vMain(void);
// The full-screen view of PC-connect mode (layer 5).
void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// The receive state machine over every character queued on channel 0; FALSE when a command ended the mode.
BOOLEAN T_PCC_bHandleReceived(void);
// The backlight level of the warning's next redraw: 0 to 9, then 3 to 9 over and over.
U32 T_PCC_u32NextWarningLevel(void);
// Tests: whether the warning is up; a fresh start of the protocol (state, warning, backlight step).
BOOLEAN T_PCC_bWarningShownForTest(void);
void T_PCC_vResetForTest(void);
