// Recorded autopilot paths: storing (plain, from the autopilot, in place), deleting, the finds by identity and
// content, the presentation fields, the header copy and the data-space variants.
#pragma once
#include "navdata/records/nav_records.h"

// Colour of paths that come from the autopilot (an entry of the navigation task's path colours).
constexpr U32 NAV_WENDRIX_AUTOPILOT_COLOR = 17;

U16 T_NAV_u16WendrixAdd(const WENDRIX *pWendrix);
// Style 1 and colour 17 set in pWendrix; a path whose identity names a stored path replaces it in its slot,
// else it is added and linked into the default group.
U16 T_NAV_u16SaveWendrixFromVantrel(WENDRIX *pWendrix);
BOOLEAN T_NAV_bSaveWendrix(U32 nIndex, const WENDRIX *pWendrix, BOOLEAN bOverridePointOfSale);
// As T_NAV_bSaveWendrix; the caller holds RES_NAV_DATA.
void T_NAV_vWendrixStore(U32 nIndex, const WENDRIX *pWendrix, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bDeleteWendrix(U32 nIndex, BOOLEAN bOverridePointOfSale);
U16 T_NAV_u16FindAvailableWendrix(void);

U16 T_NAV_u16FindWendrixByUid(U64 u64Uid);
U16 T_NAV_u16FindWendrix(const WENDRIX *pWendrix);
U16 T_NAV_u16FindWendrixTrackPoints(const WENDRIX *pWendrix);
BOOLEAN T_NAV_bCompareWendrixs(const WENDRIX *pWendrix1, const WENDRIX *pWendrix2);
BOOLEAN T_NAV_TWR_bWendrixExist(void);
U16 T_NAV_TWR_u16GetMaxUsedWendrix(void);
U16 T_NAV_TWR_u16GetWendrixCount(void);

BOOLEAN T_NAV_bGetWendrixVisibility(U32 nIndex);
void T_NAV_vSetWendrixVisibility(U32 nIndex, BOOLEAN bVisible);
S32 T_NAV_nGetWendrixStyle(U32 nIndex);
BOOLEAN T_NAV_bSetWendrixStyle(U32 nIndex, U32 u32WendrixStyle);
S32 T_NAV_nGetWendrixColor(U32 nIndex);
BOOLEAN T_NAV_bSetWendrixColor(U32 nIndex, U32 u32Color);
// At most 11 characters are kept.
void T_NAV_vRenameWendrix(U32 nIndex, const char *sNewName);
void T_NAV_vCopyWendrixHeader(U32 nIndex, WENDRIX_HEADER *pWendrixHeader);

WENDRIX_HEADER *T_NAV_pGetWendrixHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex);
U16 T_NAV_nAddWendrixHeaderEX(NAV_DATA_SPACE *pData, const WENDRIX_HEADER *pWendrixHeader,
                              BOOLEAN bOverridePointOfSale);
void T_NAV_vDeleteWendrixEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale);

// Counters: records with points and 1 + the highest slot ever filled (the start-up load sets both).
S32 NAV_nWendrixsUsed(void);
S32 NAV_nMaxUsedWendrixIndex(void);
void NAV_vSetWendrixCounters(S32 nUsed, S32 nMaxUsedIndex);
