// The drawing of the Ethernet task's screens: the network source menu (layer 277), the source question box
// (layer 278), the save-changes confirmation and the unit-name editor (layer 277). Each draw function takes
// RES_NET_DIALOG, so it never sees a half-changed list.
#pragma once
#include "draw/bitmap.h"
#include "view/view.h"

void T_ETHERNET_vDrawNetSourceMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The fixed headers of the sonar and temperature tables, and the rows of the GPS and temperature tables.
void T_ETHERNET_vDrawStaticNetSourceTable(BITMAP *pBitmap);
void T_ETHERNET_vDrawStaticTmpTable(BITMAP *pBitmap);
void T_ETHERNET_vDrawGpsTableItems(BITMAP *pBitmap);
void T_ETHERNET_vDrawTmpTableItems(BITMAP *pBitmap);
// The first pending question; with none, the box goes (keys and layer released).
void T_ETHERNET_vDrawDialogMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// "Confirm:" / "Save Changes?" with "No" and "Yes".
void T_ETHERNET_vDrawConfirm(BITMAP *pBitmap);
void T_ETHERNET_vDrawEditUnitName(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
