// The motor's registration and the settings it shares with the unit: the start-up exchange (registration, version
// queries, motor initialisation, configuration), configuration items both ways, the active item's name, software
// versions and updates, and the screen pictures the motor sends to the card.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// The picture the motor may send at most: the largest block of memory less the slack the buffer carries.
constexpr U32 VANTREL_SCREENSHOT_MAX_BYTES = 817848;

// The start-up configuration list to the motor (17 keys the first session ever, else 8).
void T_VANTREL_vVantrelConfigSync(void);
// Sets the active item's name (at most 12 characters) and sends it to the motor.
void T_VANTREL_vSetActiveStr(const char *pcName);
// Version queries: bit 1 the remote's, then bit 0 the controller's.
void T_VANTREL_vQuerySwVersions(U32 u32Flags);
// A software update of the remote (model 347) or the controller from the update server's TCP port.
void T_VANTREL_vRequestSwUpdate(U32 u32Model, U16 u16Port);

#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgVantrelRegister);
VANTREL_HANDLER(T_VANTREL_bGmsgStartupMotorInit);
VANTREL_HANDLER(T_VANTREL_bGmsgStartupConfigAck);
VANTREL_HANDLER(T_VANTREL_bGmsgConfigItem);
VANTREL_HANDLER(T_VANTREL_bGmsgConfigList);
VANTREL_HANDLER(T_VANTREL_bGmsgNameChange);
VANTREL_HANDLER(T_VANTREL_bGmsgSwUpdate);
VANTREL_HANDLER(T_VANTREL_bGmsgScreenshot);
#undef VANTREL_HANDLER

// Tests: forget a picture in progress.
void T_VANTREL_vResetConfigForTest(void);
