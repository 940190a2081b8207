// Commands of the navigation task that act on the cursor's position or on all navigation data at once: the Info
// key, the map offset, delete / save to card / wipe of everything (each behind a yes/no box), and the part of the
// current route not yet travelled, for a linked unit.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

void T_NAV_vDeleteAllNavData(void);
void T_NAV_vExportAllNavData(void);
void T_NAV_vDoExportAllNavData(void);
void T_NAV_vExportSelectNavData(void);
void T_NAV_vWipeNav(void);
void T_NAV_vHandleInfo(void);
void T_NAV_vSetMapOffset(void);
void T_NAV_vClearMapOffset(void);
void T_NAV_vSendRemainingCurrentRoute(void);

extern const ARRAY_OF_STRING_PTRS Nav_Data_In_Use;
extern const ARRAY_OF_STRING_PTRS Delete_All_Nav_Data;
extern const ARRAY_OF_STRING_PTRS Delete_All_Nav_Data_Linked;
extern const ARRAY_OF_STRING_PTRS Export_All_Nav_Data;
extern const ARRAY_OF_STRING_PTRS Continue_Format_Nav_Directories;
extern const ARRAY_OF_STRING_PTRS Map_Offset_Hint;

// The east offset from the boat to the cursor the short way round.
S32 NAV_s32EastOffset(S32 s32CursorX, S32 s32BoatX);
