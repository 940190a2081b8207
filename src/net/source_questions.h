// The questions the unit asks when the chosen source of a tab is lost or a tab without a usable source gets a
// new one: one slot per tab 0 to 8, raised with a message and a question ("Switch to Local?", "Switch to #?",
// "Switch to a different source?", "Turn Off"), answered one at a time in tab order. All under RES_NET_DIALOG.
#pragma once
#include "corvan/types.h"
#include "net/netsource_lists.h"

enum : U32 { NET_DIALOG_HIDDEN = 0, NET_DIALOG_SHOWN = 1 };

// Raises the question of a kind (1-18); a lost unit's identifier greys its entries first (0xFFFFFFFF none).
void T_ETHERNET_vShowDialog(U32 eDialogType, U32 u32FaultedMacAddress);
// Withdraws the question of the kind's tab.
void T_ETHERNET_vDismissDialogByMessage(U32 eDialogEnumLost);
// The user's answer to the first pending question: TRUE "Yes", FALSE "No".
void T_ETHERNET_vHandleNetworkDialog(BOOLEAN bResp);
// The first pending question while the box is shown, else null (read under RES_NET_DIALOG).
const ETH_DIALOG_CTRL *T_ETHERNET_psShownQuestion(void);
// No question left to show: the box hidden, its layer removed and the keys released unless a menu needs them.
void T_ETHERNET_vHideQuestionBox(void);
// Whether the question box owns the screen and the keys.
U32 T_ETHERNET_eNetDialogState(void);
// The defaults: no question pending or answered, the box hidden.
void T_ETHERNET_vResetQuestions(void);
