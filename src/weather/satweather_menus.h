// The weather receiver's menus (the "Sat Weather" sub-menu of "Accessories" and the quick-access items of the
// weather views) and the queue of confirmation boxes the weather task shows on layer 308.
#pragma once
#include "ui/menu/menu.h"
#include "view/view.h"

// Registers (TRUE) or removes (FALSE) every weather menu item.
void T_SATWEATHER_vSetupMenuItems(BOOLEAN bEnable);
// The alert radius slider's rows, by distance unit.
const MENU_LIMITS *T_SATWEATHER_pAlertRadiusLimits(void);
// Queues the "Clear Sat NVM?" box; TRUE.
BOOLEAN T_SATWEATHER_bConfirmClearNVM(void);
// Queues a box with the question; Yes runs pYes, No pNo. The first box takes the keys and layer 308.
void T_SATWEATHER_vQueueConf(const char *pcStatement, MENU_FUNCTION pYes, MENU_FUNCTION pNo);
// Layer 308: the head box, nothing without one.
void T_SATWEATHER_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The head box's width for its title, lines and icons.
S32 T_SATWEATHER_s32ConfWidth(S32 s32TitleWidth, S32 s32IconWidth, S32 s32WidestLine);
