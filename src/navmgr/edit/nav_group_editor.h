// The group editors (edit, new group with the default name "GP%03d" from 'SGID'), the name counter, and the
// default group: "Set As Default" and its repair after a deletion.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

void T_NAV_GROUP_vEditGroup(U32 u32Ignored);
void T_NAV_GROUP_vNewGroup(U32 u32Ignored);
void T_NAV_GROUP_vUpdateGroupNameCounter(void);
void T_NAV_GROUP_vSetAsDefaultGroup(U32 u32Ignored);
// The default group back to the root when it or an ancestor has left the tree.
void T_NAV_GROUP_vUpdateDefaultGroup(void);

BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveGroupHeader(void *pData, U16 nIndex);

// Tests: the edit (FALSE) or new-group (TRUE) window.
POPUP_EDIT_WINDOW &NAV_GROUPED_rWindow(BOOLEAN bNew);
