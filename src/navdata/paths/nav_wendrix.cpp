// Recorded autopilot paths in their 50 slots.
#include "navdata/paths/nav_wendrix.h"

#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/records/nav_records.h"

namespace {

S32 s_nWendrixsUsed = 0;
S32 s_nMaxUsedWendrixIndex = 0;

WENDRIX *table() { return NAV_pWendrixTable(); }

// Count and points compared within the record (a count from outside never reads past it).
bool bSamePoints(const WENDRIX &a, const WENDRIX &b) {
  if (a.tHeader.nCount != b.tHeader.nCount || a.tHeader.nCount > NAV_WENDRIX_POINTS) return false;
  for (U32 i = 0; i < a.tHeader.nCount; ++i) {
    if (a.aTrackPoints[i].x != b.aTrackPoints[i].x || a.aTrackPoints[i].y != b.aTrackPoints[i].y) return false;
  }
  return true;
}

U16 u16Add(const WENDRIX *pWendrix) {
  NAV_LOCK lock;
  const U16 u16Slot = T_NAV_u16FindAvailableWendrix();
  if (u16Slot == NAV_LINK_NONE) {
    log_me("nav: no free path slot");
    return NAV_LINK_NONE;
  }
  WENDRIX &w = table()[u16Slot];
  w = *pWendrix;
  NAV_vStampDate(&w.tHeader.u32DateTime);
  if (w.tHeader.nCount != 0) {
    T_NAV_NVRAM_vSaveWendrix(&w, u16Slot, FALSE);
    if (s_nMaxUsedWendrixIndex < u16Slot + 1) s_nMaxUsedWendrixIndex = u16Slot + 1;
    ++s_nWendrixsUsed;
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
  }
  return u16Slot;
}

}  // namespace

U16 T_NAV_u16FindAvailableWendrix(void) {
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (table()[i].tHeader.nCount == 0) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

U16 T_NAV_u16WendrixAdd(const WENDRIX *pWendrix) { return u16Add(pWendrix); }

U16 T_NAV_u16SaveWendrixFromVantrel(WENDRIX *pWendrix) {
  pWendrix->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
  pWendrix->tHeader.u32Color = NAV_WENDRIX_AUTOPILOT_COLOR;
  {
    // The autopilot sends a changed path again under its identity: it replaces the stored one in place, keeping
    // the counters and the group links.
    NAV_LOCK lock;
    const U16 u16Old = pWendrix->tHeader.u64UID != 0 ? T_NAV_u16FindWendrixByUid(pWendrix->tHeader.u64UID)
                                                      : NAV_LINK_NONE;
    if (u16Old != NAV_LINK_NONE && pWendrix->tHeader.nCount != 0) {
      WENDRIX &w = table()[u16Old];
      w = *pWendrix;
      NAV_vStampDate(&w.tHeader.u32DateTime);
      T_NAV_NVRAM_vSaveWendrix(&w, u16Old, FALSE);
      T_NAV_vUpdateCursorToWaypointMenuRegistration();
      return u16Old;
    }
  }
  const U16 u16Slot = u16Add(pWendrix);
  if (u16Slot != NAV_LINK_NONE) {
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), static_cast<U16>(NAV_LINK_WENDRIX | u16Slot));
  }
  return u16Slot;
}

void T_NAV_vWendrixStore(U32 nIndex, const WENDRIX *pWendrix, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_WENDRIXS) return;
  WENDRIX &w = table()[nIndex];
  if (w.tHeader.nCount == 0) ++s_nWendrixsUsed;
  w = *pWendrix;
  if (w.tHeader.nCount != 0) T_NAV_NVRAM_vSaveWendrix(&w, static_cast<U16>(nIndex), bOverridePointOfSale);
}

BOOLEAN T_NAV_bSaveWendrix(U32 nIndex, const WENDRIX *pWendrix, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_WENDRIXS) return FALSE;
  NAV_LOCK lock;
  T_NAV_vWendrixStore(nIndex, pWendrix, bOverridePointOfSale);
  return TRUE;
}

BOOLEAN T_NAV_bDeleteWendrix(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  BOOLEAN bDeleted = FALSE;
  if (nIndex < NAV_WENDRIXS) {
    NAV_LOCK lock;
    WENDRIX_HEADER &h = table()[nIndex].tHeader;
    if (h.nCount != 0) {
      --s_nWendrixsUsed;
      T_NAV_NVRAM_vDeleteWendrix(static_cast<U16>(nIndex), bOverridePointOfSale);
      h.nCount = 0;
      bDeleted = TRUE;
    }
  }
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  return bDeleted;
}

U16 T_NAV_u16FindWendrixByUid(U64 u64Uid) {
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    const WENDRIX_HEADER &h = table()[i].tHeader;
    if (h.nCount != 0 && h.u64UID == u64Uid) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

BOOLEAN T_NAV_bCompareWendrixs(const WENDRIX *p1, const WENDRIX *p2) {
  return p1->tHeader.u32DateTime == p2->tHeader.u32DateTime &&
         std::memcmp(p1->tHeader.sName, p2->tHeader.sName, sizeof p1->tHeader.sName) == 0 && bSamePoints(*p1, *p2);
}

U16 T_NAV_u16FindWendrix(const WENDRIX *pWendrix) {
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (table()[i].tHeader.nCount != 0 && T_NAV_bCompareWendrixs(&table()[i], pWendrix)) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

U16 T_NAV_u16FindWendrixTrackPoints(const WENDRIX *pWendrix) {
  for (S32 i = 0; i < s_nMaxUsedWendrixIndex && i < static_cast<S32>(NAV_WENDRIXS); ++i) {
    if (table()[i].tHeader.nCount != 0 && bSamePoints(table()[i], *pWendrix)) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

BOOLEAN T_NAV_TWR_bWendrixExist(void) {
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (table()[i].tHeader.nCount != 0 && table()[i].tHeader.u32DateTime != 0) return TRUE;
  }
  return FALSE;
}

U16 T_NAV_TWR_u16GetMaxUsedWendrix(void) {
  for (U32 i = NAV_WENDRIXS; i > 0; --i) {
    if (table()[i - 1].tHeader.nCount != 0) return static_cast<U16>(i);
  }
  return 0;
}

U16 T_NAV_TWR_u16GetWendrixCount(void) { return static_cast<U16>(s_nWendrixsUsed); }

BOOLEAN T_NAV_bGetWendrixVisibility(U32 nIndex) {
  return nIndex < NAV_WENDRIXS && table()[nIndex].tHeader.u32Visible != 0 ? TRUE : FALSE;
}

void T_NAV_vSetWendrixVisibility(U32 nIndex, BOOLEAN bVisible) {
  if (nIndex < NAV_WENDRIXS) table()[nIndex].tHeader.u32Visible = bVisible ? 1 : 0;
}

S32 T_NAV_nGetWendrixStyle(U32 nIndex) {
  if (nIndex >= NAV_WENDRIXS) return 0;
  const U32 u32Style = table()[nIndex].tHeader.u32Style;
  return u32Style <= WENDRIX_STYLE_WIDE_LINE ? static_cast<S32>(u32Style) : 0;
}

BOOLEAN T_NAV_bSetWendrixStyle(U32 nIndex, U32 u32WendrixStyle) {
  if (nIndex >= NAV_WENDRIXS) return FALSE;
  table()[nIndex].tHeader.u32Style = u32WendrixStyle != 0 ? WENDRIX_STYLE_WIDE_LINE : WENDRIX_STYLE_THIN_LINE;
  return TRUE;
}

S32 T_NAV_nGetWendrixColor(U32 nIndex) {
  return nIndex < NAV_WENDRIXS ? static_cast<S32>(table()[nIndex].tHeader.u32Color) : 0;
}

BOOLEAN T_NAV_bSetWendrixColor(U32 nIndex, U32 u32Color) {
  if (nIndex >= NAV_WENDRIXS) return FALSE;
  table()[nIndex].tHeader.u32Color = u32Color;
  return TRUE;
}

void T_NAV_vRenameWendrix(U32 nIndex, const char *sNewName) {
  if (nIndex >= NAV_WENDRIXS) return;
  char *sName = table()[nIndex].tHeader.sName;
  std::strncpy(sName, sNewName, sizeof table()[nIndex].tHeader.sName - 1);
  sName[sizeof table()[nIndex].tHeader.sName - 1] = 0;
}

void T_NAV_vCopyWendrixHeader(U32 nIndex, WENDRIX_HEADER *pWendrixHeader) {
  if (nIndex >= NAV_WENDRIXS) return;
  NAV_LOCK lock;
  *pWendrixHeader = table()[nIndex].tHeader;
}

WENDRIX_HEADER *T_NAV_pGetWendrixHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) {
    return static_cast<U16>(nIndex) < NAV_WENDRIXS ? &table()[static_cast<U16>(nIndex)].tHeader : nullptr;
  }
  return nIndex < pData->nWendrixCount && nIndex < NAV_WENDRIXS ? &pData->pWendrixHeader[nIndex] : nullptr;
}

U16 T_NAV_nAddWendrixHeaderEX(NAV_DATA_SPACE *pData, const WENDRIX_HEADER *pWendrixHeader, BOOLEAN) {
  if (pData == nullptr) {
    log_me("WendrixHeaderEX is called for DEFAULT_NAV_DATA_SPACE. We shouldn't be here");
    return NAV_LINK_NONE;
  }
  const U32 nCount = pData->nWendrixCount < NAV_WENDRIXS ? pData->nWendrixCount : NAV_WENDRIXS;
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (U32 i = 0; i < nCount; ++i) {
      if (pData->pWendrixHeader[i].nCount == 0) {
        pData->pWendrixHeader[i] = *pWendrixHeader;
        return static_cast<U16>(i);
      }
    }
    if (nPass == 0) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
  }
  return NAV_LINK_NONE;
}

void T_NAV_vDeleteWendrixEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN) {
  if (pData == nullptr) {
    log_me("DeleteWendrix EX function is called with DEFAULT_NAV_DATA_SPACE. We shouldn't be here");
    return;
  }
  if (nIndex < NAV_WENDRIXS && nIndex < pData->nWendrixCount) pData->pWendrixHeader[nIndex] = WENDRIX_HEADER{};
}

S32 NAV_nWendrixsUsed(void) { return s_nWendrixsUsed; }
S32 NAV_nMaxUsedWendrixIndex(void) { return s_nMaxUsedWendrixIndex; }
void NAV_vSetWendrixCounters(S32 nUsed, S32 nMaxUsedIndex) {
  s_nWendrixsUsed = nUsed;
  s_nMaxUsedWendrixIndex = nMaxUsedIndex;
}
