// Saved tracks: add, rename and delete in their slots, the header copy, colour, line style and visibility kept
// in settings words (a small field per track), the scan for visible tracks near a point, and the data-space
// variants of the card import.
#pragma once
#include "navdata/records/nav_records.h"

typedef enum {
  TRACK_STYLE_BREADCRUMBS = 0,
  TRACK_STYLE_SHORT_DASHED_LINE = 1,
  TRACK_STYLE_THIN_LINE = 2,
  TRACK_STYLE_WIDE_LINE = 3,
  TRACK_STYLE_COLOR_BY_DEPTH = 4,
  TRACK_STYLE_LAST = 4,
} TRACK_STYLE;
// The colour answer for a word never written: no colour set.
constexpr U32 NAV_TRACK_COLOR_UNSET = 16;

// Stores the track in the lowest free slot (date and name set in pTrack); the slot or 0xFFFF.
U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *sName, BOOLEAN bOverridePointOfSale);
void T_NAV_vRenameTrack(U32 nIndex, const char *sName);
void T_NAV_vDeleteTrack(U32 nIndex, BOOLEAN bOverridePointOfSale);
// At most nLimit - 1 name characters, always terminated; the point count and the date.
void T_NAV_vCopyTrackInfo(U32 nIndex, char *sName, U32 nLimit, U16 *pu16Count, U32 *pu32DateTime);

// Colour and style take nIndex below 50 unchecked.
S32 T_NAV_nGetTrackColor(U32 nIndex);
S32 T_NAV_nGetTrackStyle(U32 nIndex);
BOOLEAN T_NAV_bSetTrackColor(U32 nIndex, U32 u32Color);
BOOLEAN T_NAV_bSetTrackStyle(U32 nIndex, U32 u32Style);
BOOLEAN T_NAV_bGetTrackVisibility(U32 nIndex);
void T_NAV_vSetTrackVisibility(U32 nIndex, BOOLEAN bVisible);

// Iterator (start *pnIndex at -1) over the visible tracks whose box comes within nMMClipLimit of the centre.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pptCenterMM, S32 nMMClipLimit, S32 *pnIndex,
                                 TRACK_HEADER **ppTrackHeader);

TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex);
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, TRACK *pTrack, U32 u32DateTime, const char *sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex);
void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 nIndex);

// Wraps an x difference into -20,038,300..20,038,300 (the 180-degree meridian).
S32 NAV_s32WrapDx(S32 dx);
