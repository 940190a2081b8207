// Saved tracks and their presentation words.
#include "navdata/tracks/nav_tracks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_space_groups.h"
#include "settings/database.h"
#include "chartlib/nav/nv_navig.h"

namespace {

// 'SNC1'..'SNC7' / 'SNS1'..'SNS7': eight 4-bit fields per word.
FOURCHARID fieldKey(char cKind, U32 nIndex) {
  const char acKey[5] = {'S', 'N', cKind, static_cast<char>('1' + nIndex / 8), 0};
  return FCID(acKey);
}
U32 fieldShift(U32 nIndex) { return (nIndex % 8) * 4; }
FOURCHARID visibilityKey(U32 nIndex) { return nIndex < 32 ? FCID("SNTV") : FCID("SNV2"); }
U32 visibilityBit(U32 nIndex) { return 1u << (nIndex < 32 ? nIndex : nIndex - 32); }

bool bFetch(FOURCHARID fcid, U32 *pu32) { return H_DATABASE_bFetchU32(fcid, pu32, nullptr, nullptr) != FALSE; }
void vWrite(FOURCHARID fcid, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(fcid, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// A missing word starts from u32Missing; the other fields of the word are kept.
void vSetField(FOURCHARID fcid, U32 nShift, U32 u32Value, U32 u32Missing) {
  U32 u32Word = u32Missing;
  bFetch(fcid, &u32Word);
  u32Word = (u32Word & ~(0xFu << nShift)) | (u32Value & 0xF) << nShift;
  vWrite(fcid, u32Word);
}

void vSetVisibilityBit(U32 nIndex, bool bVisible) {
  U32 u32Word = 0xFFFFFFFFu;
  bFetch(visibilityKey(nIndex), &u32Word);
  u32Word = bVisible ? u32Word | visibilityBit(nIndex) : u32Word & ~visibilityBit(nIndex);
  vWrite(visibilityKey(nIndex), u32Word);
}

void vSetName(TRACK_HEADER *pHeader, const char *sName, U32 nSlot) {
  if (sName != nullptr) {
    std::strncpy(pHeader->sName, sName, sizeof pHeader->sName);
    pHeader->sName[sizeof pHeader->sName - 1] = 0;
  } else {
    std::snprintf(pHeader->sName, sizeof pHeader->sName, "%02u", nSlot + 1);
  }
}

// The new slot's style, colour and visibility from the defaults; a missing default gives style 4, a random
// colour and visible.
void vPresentNewTrack(U32 nSlot) {
  U32 u32Style = TRACK_STYLE_COLOR_BY_DEPTH, u32Color = NAV_TRACK_COLOR_UNSET, u32Visible = 1;
  bFetch(FCID("SNDS"), &u32Style);
  bFetch(FCID("SNRC"), &u32Color);
  bFetch(FCID("SNDV"), &u32Visible);
  if (u32Color == NAV_TRACK_COLOR_UNSET) u32Color = static_cast<U32>(std::rand() % 15);
  vSetField(fieldKey('S', nSlot), fieldShift(nSlot), u32Style, 0);
  vSetField(fieldKey('C', nSlot), fieldShift(nSlot), u32Color, 0);
  vSetVisibilityBit(nSlot, (u32Visible & 0xFF) != 0);
}

bool bBoxNear(const TRACK_HEADER &h, const POINT &c, S32 nClip) {
  return NAV_s32WrapDx(h.ptLowerLeft.x - c.x) <= nClip && h.ptLowerLeft.y - c.y <= nClip &&
         NAV_s32WrapDx(h.ptUpperRight.x - c.x) >= -nClip && h.ptUpperRight.y - c.y >= -nClip;
}

}  // namespace

S32 NAV_s32WrapDx(S32 dx) {
  return static_cast<S32>(nv_WrapX(dx));
}

U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *sName, BOOLEAN bOverridePointOfSale) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  TRACK_HEADER *pTable = NAV_pTrackHeaderTable();
  U32 nSlot = 0;
  while (nSlot < NAV_TRACKS && pTable[nSlot].u16Count != 0) ++nSlot;
  if (nSlot == NAV_TRACKS) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    log_me("nav: no free track slot");
    return NAV_LINK_NONE;
  }
  pTrack->sHeader.u32DateTime = u32DateTime;
  vSetName(&pTrack->sHeader, sName, nSlot);
  pTable[nSlot] = pTrack->sHeader;
  T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(nSlot), bOverridePointOfSale);
  vPresentNewTrack(nSlot);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return static_cast<U16>(nSlot);
}

void T_NAV_vRenameTrack(U32 nIndex, const char *sName) {
  if (nIndex >= NAV_TRACKS) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
  std::strncpy(pTrack->sHeader.sName, sName, sizeof pTrack->sHeader.sName);
  pTrack->sHeader.sName[sizeof pTrack->sHeader.sName - 1] = 0;
  NAV_pTrackHeaderTable()[nIndex] = pTrack->sHeader;
  T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(nIndex), FALSE);
  T_NAV_NVRAM_vReleaseTrack();
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vDeleteTrack(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_TRACKS) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  TRACK_HEADER &h = NAV_pTrackHeaderTable()[nIndex];
  if (h.u16Count != 0) T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(nIndex), bOverridePointOfSale);
  h = TRACK_HEADER{};
  vSetVisibilityBit(nIndex, true);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vCopyTrackInfo(U32 nIndex, char *sName, U32 nLimit, U16 *pu16Count, U32 *pu32DateTime) {
  if (nIndex >= NAV_TRACKS) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const TRACK_HEADER &h = NAV_pTrackHeaderTable()[nIndex];
  if (nLimit > 0) {
    const U32 nCopy = nLimit < sizeof h.sName ? nLimit : static_cast<U32>(sizeof h.sName);
    std::strncpy(sName, h.sName, nCopy);
    sName[nCopy < nLimit ? nCopy : nLimit - 1] = 0;
    sName[nLimit - 1] = 0;
  }
  *pu16Count = h.u16Count;
  *pu32DateTime = h.u32DateTime;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

S32 T_NAV_nGetTrackColor(U32 nIndex) {
  U32 u32Word = 0;
  if (!bFetch(fieldKey('C', nIndex), &u32Word)) return NAV_TRACK_COLOR_UNSET;
  return static_cast<S32>(u32Word >> fieldShift(nIndex) & 0xF);
}

S32 T_NAV_nGetTrackStyle(U32 nIndex) {
  U32 u32Word = 0;
  if (!bFetch(fieldKey('S', nIndex), &u32Word)) return TRACK_STYLE_COLOR_BY_DEPTH;
  return static_cast<S32>(u32Word >> fieldShift(nIndex) & 0xF);
}

BOOLEAN T_NAV_bSetTrackColor(U32 nIndex, U32 u32Color) {
  vSetField(fieldKey('C', nIndex), fieldShift(nIndex), u32Color, 0);
  return TRUE;
}

BOOLEAN T_NAV_bSetTrackStyle(U32 nIndex, U32 u32Style) {
  vSetField(fieldKey('S', nIndex), fieldShift(nIndex), u32Style, 0);
  return TRUE;
}

BOOLEAN T_NAV_bGetTrackVisibility(U32 nIndex) {
  if (nIndex >= NAV_TRACKS) return FALSE;
  U32 u32Word = 0;
  if (!bFetch(visibilityKey(nIndex), &u32Word)) return TRUE;
  return (u32Word & visibilityBit(nIndex)) != 0;
}

void T_NAV_vSetTrackVisibility(U32 nIndex, BOOLEAN bVisible) {
  if (nIndex < NAV_TRACKS) vSetVisibilityBit(nIndex, bVisible != FALSE);
}

BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pptCenterMM, S32 nMMClipLimit, S32 *pnIndex,
                                 TRACK_HEADER **ppTrackHeader) {
  for (++*pnIndex; *pnIndex < static_cast<S32>(NAV_TRACKS); ++*pnIndex) {
    TRACK_HEADER &h = NAV_pTrackHeaderTable()[*pnIndex];
    if (T_NAV_bGetTrackVisibility(static_cast<U32>(*pnIndex)) && bBoxNear(h, *pptCenterMM, nMMClipLimit)) {
      *ppTrackHeader = &h;
      return TRUE;
    }
  }
  return FALSE;
}

TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) return nIndex < NAV_TRACKS ? &NAV_pTrackHeaderTable()[nIndex] : nullptr;
  if (nIndex < NAV_TRACKS && nIndex < pData->nTrackCount) return &pData->pTrackHeader[nIndex];
  return nullptr;
}

U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, TRACK *pTrack, U32 u32DateTime, const char *sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex) {
  if (pData == nullptr) return T_NAV_nAddTrack(pTrack, u32DateTime, sName, bOverridePointOfSale);
  const U32 nCount = pData->nTrackCount < NAV_TRACKS ? pData->nTrackCount : NAV_TRACKS;
  bool bFree = false;
  for (U32 i = 0; i < nCount && !bFree; ++i) bFree = pData->pTrackHeader[i].u16Count == 0;
  if (!bFree) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
  if (u16TrackIndex >= NAV_TRACKS || u16TrackIndex >= pData->nTrackCount) return NAV_LINK_NONE;
  pTrack->sHeader.u32DateTime = u32DateTime;
  vSetName(&pTrack->sHeader, sName, u16TrackIndex);
  pData->pTrackHeader[u16TrackIndex] = pTrack->sHeader;
  return u16TrackIndex;
}

void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_vDeleteTrack(nIndex, bOverridePointOfSale);
  } else if (nIndex < NAV_TRACKS && nIndex < pData->nTrackCount) {
    pData->pTrackHeader[nIndex] = TRACK_HEADER{};
  }
}

BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData != nullptr) return nIndex < NAV_TRACKS ? TRUE : FALSE;
  return T_NAV_bGetTrackVisibility(nIndex);
}
