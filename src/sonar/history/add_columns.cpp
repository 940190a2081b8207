#include "sonar/history/add_columns.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "card/sonar/sonar_player.h"
#include "kernel/error.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"
#include "sonar/display/grayscale.h"
#include "sonar/display/tsu_column.h"
#include "sonar/history/color_table.h"
#include "sonar/history/scroll.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process.h"
#include "sonar/transducer.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

namespace {

constexpr U32 kDownBeams = 4;

FISH_TARGET_LIST s_aFishList[SONAR_BEAMS];
FISH_TARGET_HISTORY s_aFishHistory[SONAR_BEAMS];
BOOLEAN s_bFishListDirty = FALSE;  // beam 4's list took a list for the current column
BOOLEAN s_abNoiseTooHigh[kDownBeams];
COLOR s_aColorColumnMain[kDownBeams][HISTORY_MAX_ROWS];
COLOR s_aColorColumnZoom[kDownBeams][HISTORY_MAX_ROWS];
U8 s_au8MainSamples[HISTORY_MAX_ROWS];
U8 s_au8ZoomSamples[HISTORY_MAX_ROWS];
// Set by the history task, read by the column step.
std::atomic<BOOLEAN> s_bCursorActive{FALSE};
std::atomic<FISH_SIZE_ALARM> s_FishAlarmSize{FISH_SIZE_ALARM_OFF};
TEMPERATURE_GRAPH s_Temperature;
std::atomic<U32> s_au32Columns[kDownBeams];

// The windows as one column sees them. The history task changes them at any time under RES_S_INFO, so a column
// works on copies taken under it; the columns themselves go into the live rings, whose primitives take
// RES_HISTORY.
struct ColumnView {
  SONAR_WINDOW aWindow[SONAR_WINDOWS];
  U32 au32RingWidth[SONAR_WINDOWS];
  U32 au32RingHeight[SONAR_WINDOWS];
  BEAM_WINDOWS aBeam[SONAR_BEAMS];  // pMain and pZoom point into aWindow
  GRAYSCALE_TABLE table;
  S8 as8Gain[SONAR_BEAMS];
  U32 BottomView;
  BOOLEAN bBottomLockZoom;
  BOOLEAN bFishID;
  BOOLEAN bForceResample;
};
ColumnView s_view;  // the processing task's own

U32 u32WindowIndex(const SONAR_WINDOW *w) { return static_cast<U32>(w - s_view.aWindow); }

void vTakeView() {
  ColumnView &v = s_view;
  HistoryLock info(RES_S_INFO);
  HistoryLock rings(RES_HISTORY);  // the copies carry the rings' fields and the bitmaps' shapes
  for (U32 n = 0; n < SONAR_WINDOWS; ++n) {
    v.aWindow[n] = SonarViewInfo.Window[n];
    const BITMAP *pBmp = SonarViewInfo.Window[n].ScreenHistory.pBmp;
    v.au32RingWidth[n] = pBmp != nullptr ? static_cast<U32>(pBmp->pixels_wide) : 0;
    v.au32RingHeight[n] = pBmp != nullptr ? static_cast<U32>(pBmp->pixels_high) : 0;
  }
  auto mine = [&](SONAR_WINDOW *p) { return p == nullptr ? nullptr : &v.aWindow[p - SonarViewInfo.Window]; };
  for (BEAM b = 0; b < SONAR_BEAMS; ++b) {
    v.aBeam[b] = *HISTORY_pBeamWindows(b);
    v.aBeam[b].pMain = mine(v.aBeam[b].pMain);
    v.aBeam[b].pZoom = mine(v.aBeam[b].pZoom);
    v.as8Gain[b] = *HISTORY_ps8BeamGain(b);
  }
  v.table = *HISTORY_pStandardGrayScaleTable();
  v.BottomView = SonarViewInfo.BottomView;
  v.bBottomLockZoom = SonarViewInfo.bBottomLockZoom;
  v.bFishID = SonarViewInfo.bFishID;
  // Taken and cleared at once: a request made while this column is worked on is kept for the next one.
  v.bForceResample = HISTORY_pbForceResample()->exchange(FALSE);
}

const BEAM_WINDOWS *pViewBeam(BEAM Beam) { return Beam < SONAR_BEAMS ? &s_view.aBeam[Beam] : nullptr; }
// The live ring of a copied window.
SONAR_HISTORY *pRing(const SONAR_WINDOW *w) { return &SonarViewInfo.Window[u32WindowIndex(w)].ScreenHistory; }

std::once_flag s_fishReady;
void vFishReady() {
  std::call_once(s_fishReady, [] {
    for (FISH_TARGET_HISTORY &h : s_aFishHistory) S_FISHID_vInitialiseHistory(&h);
    std::fill(&s_aColorColumnMain[0][0], &s_aColorColumnMain[0][0] + sizeof s_aColorColumnMain / sizeof(COLOR),
              0xFFFF);
    std::fill(&s_aColorColumnZoom[0][0], &s_aColorColumnZoom[0][0] + sizeof s_aColorColumnZoom / sizeof(COLOR),
              0xFFFF);
  });
}

U32 u32Setting(FOURCHARID Id, U32 u32Default = 0) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(Id, &u, nullptr, nullptr) ? u : u32Default;
}

U32 u32RingHeight(const SONAR_WINDOW *w) { return s_view.au32RingHeight[u32WindowIndex(w)]; }
U32 u32Rows(const SONAR_WINDOW *w) { return std::min<U32>({w->u32HistoryHeight, u32RingHeight(w), HISTORY_MAX_ROWS}); }
bool bHasRing(const SONAR_WINDOW *w) { return w != nullptr && w->ScreenHistory.pBmp != nullptr; }

// Row where bottom black starts: from the newest of the last five stored columns with a depth.
U32 u32BottomBlackRow(const SONAR_WINDOW *w, U32 u32Height, const FULL_SCREEN_TSU *pStore, U32 u32Column) {
  if (s_view.BottomView != POST_PROCESS_BOTTOM_BLACK || !HISTORY_bIsDownBeam(w->Beam)) return u32Height;
  for (U32 k = 0; k < 5; ++k) {
    const U32 c = (u32Column + TSU_STORE_COLUMNS - k) % TSU_STORE_COLUMNS;
    const float fDepth = pStore->aTsuStore[c].fDepthMetres;
    if (fDepth != 0.0f) return u32DepthToPixel(w, fDepth, u32Height);
  }
  return u32Height;
}

// Input of a bottom-locked zoom column: rows above the surface (set to 0), first sample and sample count.
struct ZoomInput {
  U32 u32FirstRow;
  U32 u32Offset;
  U32 u32Samples;
};
ZoomInput zoomInput(const SONAR_WINDOW *z, U32 u32Height, U32 D) {
  if (!s_view.bBottomLockZoom) {
    return {0, z->u32UpperSample, z->u32LowerSample - std::min(z->u32LowerSample, z->u32UpperSample)};
  }
  const U32 A = z->u32UpperSample, B = z->u32LowerSample;
  if (D >= A) return {0, D - A, A + B};
  return {A + B == 0 ? 0 : static_cast<U32>(static_cast<U64>(u32Height) * (A - D) / (A + B)), 0, D + B};
}

// Blends every beam of [first, last] that blends into a window of the blend beam into that ring.
void vBlendInto(BEAM first, BEAM last, bool bZoom, bool bPlayback) {
  for (BEAM b = first; b <= last; ++b) {
    const BEAM_WINDOWS *pBeam = pViewBeam(b);
    const BEAM_WINDOWS *pBlend = pViewBeam(pBeam->beamBlend);
    if (pBlend == nullptr || pBeam->pfBlend == nullptr || (bPlayback && !pBeam->bPinging)) continue;
    SONAR_WINDOW *w = bZoom ? pBlend->pZoom : pBlend->pMain;
    if (!bHasRing(w)) continue;
    const U32 H = u32RingHeight(w), n = u32Rows(w);
    U32 u32Upper = w->u32UpperSample, u32Lower = w->u32LowerSample;
    if (bZoom && s_view.bBottomLockZoom) {
      const U32 D = T_N_PROCESS_u32GetSmoothedDepthInSamples(b);
      u32Upper = D >= w->u32UpperSample ? D - w->u32UpperSample : 0;
      u32Lower = D + w->u32LowerSample;
    }
    vBlendColumnInHistory(bZoom ? s_aColorColumnZoom[b] : s_aColorColumnMain[b], pRing(w), H - 1, H - n,
                          u32Upper, u32Lower, pBeam->pfBlend, s_abNoiseTooHigh[b]);
  }
}

enum class Action { kNone, kDraw, kDuplicate };

void vPutColumn(const SONAR_WINDOW *w, const COLOR *pColumn, Action eAction, bool bClear) {
  if (!bHasRing(w) || eAction == Action::kNone) return;
  const U32 H = u32RingHeight(w);
  if (eAction == Action::kDraw) {
    vDrawColumnInHistory(pColumn, pRing(w), H - 1, H - u32Rows(w));
  } else if (bClear) {
    vClearColumnInHistory(pRing(w), H - 1, 0);
    vAdvanceHistory(pRing(w));
  } else {
    vDuplicateColumnInHistory(pRing(w), H - 1, 0);
  }
}

// A stored column resampled and coloured for a window, as the total update does.
void vColourStored(BEAM Beam, const TSU_STORE_COLUMN &col, const SONAR_WINDOW *w, COLOR *pOut) {
  const U32 n = u32Rows(w);
  const U32 u32BlackRow = s_view.BottomView == POST_PROCESS_BOTTOM_BLACK && HISTORY_bIsDownBeam(w->Beam) &&
                                  col.fDepthMetres != 0.0f
                              ? u32DepthToPixel(w, col.fDepthMetres, n)
                              : n;
  HISTORY_vResampleStored(col, w, n, s_view.bBottomLockZoom && w == pViewBeam(Beam)->pZoom,
                          col.u32SmoothedDepthInSamples, s_au8MainSamples);
  HISTORY_vBoostQuadBeamSide(Beam, s_au8MainSamples, n);
  S_GRAYSCALE_vCategorize(s_au8MainSamples, pOut, n, &s_view.table, u32BlackRow, s_view.as8Gain[Beam]);
}

void vWritePosition(const TSU_STORE_COLUMN &col, BEAM Beam) {
  if (col.Location.bPositionValid) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), col.Location.s32LatitudeMM, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                    DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), col.Location.s32LongitudeMM, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                    DB_NO_TIMEOUT);
    if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  if (Beam <= 1) {
    T_N_PROCESS_vUpdateDepthInDatabase(col.fDepthMetres);
    H_DATABASE_bUpdateEverythingFloat(FCID(Beam == 0 ? "IDE8" : "IDE2"), col.fDepthMetres, P_NORMAL, D_DEPTH, nullptr,
                                      DB_NO_TIMEOUT);
  }
}

void vAddOneColumn(BEAM Beam, bool bPlayback) {
  if (bPlayback && *HISTORY_pbWaitEndFillDone()) return;
  const bool bKind15 = S_TRANSDUCER_u8CurrentTransducer(0) == 15;
  BEAM first, last;
  switch (Beam) {
    case 0:
    case 1: first = 0, last = 1; break;
    case 2: first = 2, last = bKind15 ? 2 : 3; break;
    case 3: first = bKind15 ? 3 : 2, last = 3; break;
    default: return;
  }
  vTakeView();
  const BEAM_WINDOWS *pBeam = pViewBeam(Beam);
  const BEAM_WINDOWS *pBlended = pViewBeam(BLENDED_BEAM);
  const bool bReverse = HISTORY_bRingsReversed();
  const bool bEndFill = HISTORY_bEndFill();
  if (Beam == 1) {
    for (const SONAR_WINDOW *w : {pBlended->pMain, pBlended->pZoom}) {
      if (bHasRing(w)) vClearColumnInHistory(pRing(w), u32RingHeight(w) - 1, 0);
    }
    s_bFishListDirty = FALSE;
  }
  FULL_SCREEN_TSU *pStore = HISTORY_pTsuStore(Beam);
  Action eAction = Action::kNone;
  bool bClear = false;
  if (!bEndFill) {
    const BEAM_WINDOWS *pBlend = pViewBeam(pBeam->beamBlend);
    static const SONAR_WINDOW kDefault = {};
    const SONAR_WINDOW *w = pBeam->pMain ? pBeam->pMain : pBlend && pBlend->pMain ? pBlend->pMain : &kDefault;
    const SONAR_WINDOW *z = pBeam->pZoom ? pBeam->pZoom : pBlend ? pBlend->pZoom : nullptr;
    const U32 u32MainRows = bHasRing(w) ? u32Rows(w) : 0;
    const U32 u32ZoomRows = bHasRing(z) ? u32Rows(z) : 0;
    {
      HistoryLock tsu(RES_TSU);
      const U32 s = pStore->u32NextFreeColumn;
      TSU_STORE_COLUMN *pCol = &pStore->aTsuStore[s];
      const U32 D = s_view.bBottomLockZoom ? T_N_PROCESS_u32GetSmoothedDepthInSamples(Beam) : 0;
      const ZoomInput zi = z ? zoomInput(z, u32ZoomRows, D) : ZoomInput{0, 0, 0};
      std::fill(s_au8ZoomSamples, s_au8ZoomSamples + std::min(zi.u32FirstRow, u32ZoomRows), 0);
      const ACCUMULATOR_STATUS eStatus = T_N_PROCESS_eGetDataForDisplay(
          Beam, pCol, u32MainRows ? s_au8MainSamples : nullptr, w->u32UpperSample,
          w->u32LowerSample - std::min(w->u32LowerSample, w->u32UpperSample),
          u32ZoomRows > zi.u32FirstRow ? s_au8ZoomSamples + zi.u32FirstRow : nullptr, zi.u32Offset, zi.u32Samples,
          &s_aFishList[Beam], u32MainRows, u32ZoomRows > zi.u32FirstRow ? u32ZoomRows - zi.u32FirstRow : 0,
          s_view.bForceResample, &s_abNoiseTooHigh[Beam]);
      const U32 u32Previous =
          bReverse ? (s + 1) % TSU_STORE_COLUMNS : (s + TSU_STORE_COLUMNS - 1) % TSU_STORE_COLUMNS;
      if (eStatus == ACCUMULATOR_HAD_NEW_DATA) {
        if (u32MainRows) {
          HISTORY_vBoostQuadBeamSide(Beam, s_au8MainSamples, u32MainRows);
          S_GRAYSCALE_vCategorize(s_au8MainSamples, s_aColorColumnMain[Beam], u32MainRows,
                                  &s_view.table, u32BottomBlackRow(w, u32MainRows, pStore, s), s_view.as8Gain[Beam]);
        }
        if (u32ZoomRows) {
          HISTORY_vBoostQuadBeamSide(Beam, s_au8ZoomSamples, u32ZoomRows);
          S_GRAYSCALE_vCategorize(s_au8ZoomSamples, s_aColorColumnZoom[Beam], u32ZoomRows,
                                  &s_view.table, u32BottomBlackRow(z, u32ZoomRows, pStore, s), s_view.as8Gain[Beam]);
        }
        S_FISHID_vAddFishTargetListToHistory(&s_aFishHistory[Beam], &s_aFishList[Beam]);
        if (s_view.bFishID) S_FISHID_vCheckAlarm(&s_aFishHistory[Beam], s_FishAlarmSize);
        if (pBeam->beamBlend == BLENDED_BEAM) {
          FISH_TARGET_LIST &blend = s_aFishList[BLENDED_BEAM];
          if (s_bFishListDirty) {
            S_FISHID_vMergeFishTargetLists(&blend, &s_aFishList[Beam]);
          } else {
            S_FISHID_vCopyFishTargetList(&blend, &s_aFishList[Beam]);
            s_bFishListDirty = TRUE;
          }
          for (U32 i = 0; i < blend.u8NumberOfTargets && i < MAX_FISH_TARGETS; ++i) {
            blend.target[i].pPreviousInstance = nullptr;
          }
        }
        eAction = Action::kDraw;
      } else if (eStatus == ACCUMULATOR_HAD_NO_NEW_DATA && pBeam->bPinging) {
        S_TSU_vCopyTsuColumn(pCol, &pStore->aTsuStore[u32Previous]);
        S_FISHID_vDuplicateFishTargetListInHistory(&s_aFishHistory[Beam]);
        eAction = Action::kDuplicate;
      } else {
        S_TSU_vResetColumn(pCol);
        S_FISHID_vAddEmptyFishTargetListToHistory(&s_aFishHistory[Beam]);
        eAction = Action::kDuplicate;
        bClear = bPlayback && !pBeam->bPinging;
      }
      if (!bReverse) {
        pStore->u32NextFreeColumn = (s + 1) % TSU_STORE_COLUMNS;
        pStore->u32ColumnsInUse = std::min<U32>(pStore->u32ColumnsInUse + 1, TSU_STORE_COLUMNS);
      } else {
        pStore->u32NextFreeColumn = (s + TSU_STORE_COLUMNS - 1) % TSU_STORE_COLUMNS;
        vWritePosition(*pCol, Beam);
        if (bClear && pStore->u32ColumnsInUse > 0) --pStore->u32ColumnsInUse;
      }
    }
    if (bPlayback && bReverse && bHasRing(pBeam->pMain)) {
      // The column entering at the far edge is the stored one a ring width behind.
      const U32 R = s_view.au32RingWidth[u32WindowIndex(pBeam->pMain)];
      HistoryLock tsu(RES_TSU);
      const TSU_STORE_COLUMN &col =
          pStore->aTsuStore[(pStore->u32NextFreeColumn + TSU_STORE_COLUMNS - R % TSU_STORE_COLUMNS) % TSU_STORE_COLUMNS];
      if (col.u32SamplesInStore != 0) {
        vColourStored(Beam, col, pBeam->pMain, s_aColorColumnMain[Beam]);
        if (bHasRing(pBeam->pZoom)) vColourStored(Beam, col, pBeam->pZoom, s_aColorColumnZoom[Beam]);
        eAction = Action::kDraw;
      }
    }
    vPutColumn(pBeam->pMain, s_aColorColumnMain[Beam], eAction, bClear);
    vBlendInto(first, last, false, bPlayback);
    if (pBeam->pZoom != nullptr) {
      vPutColumn(pBeam->pZoom, s_aColorColumnZoom[Beam], eAction, bClear);
    } else {
      vBlendInto(first, last, true, bPlayback);
    }
  }
  if (Beam == 1) {
    if (!bEndFill) {
      for (const SONAR_WINDOW *w : {pBlended->pMain, pBlended->pZoom}) {
        if (bHasRing(w)) vAdvanceHistory(pRing(w));
      }
    }
    if (s_bFishListDirty) {
      S_FISHID_vAddFishTargetListToHistory(&s_aFishHistory[BLENDED_BEAM], &s_aFishList[BLENDED_BEAM]);
    } else {
      S_FISHID_vDuplicateFishTargetListInHistory(&s_aFishHistory[BLENDED_BEAM]);
    }
  }
  if (bPlayback && bReverse) {
    const SONAR_WINDOW &w0 = s_view.aWindow[0];
    const FULL_SCREEN_TSU *p0 = HISTORY_pTsuStore(w0.Beam == 0 ? 0 : 1);
    if (p0 == nullptr) {
      ERROR_error(__FILE__, __LINE__, "No TSUStore for Window 0");
      U_RESET_vReset();
      return;
    }
    if (bEndFill) {
      H_DATABASE_bUpdateValueU32(FCID("CTCU"), TSU_STORE_COLUMNS - 1 - p0->u32NextFreeColumn, P_NORMAL);
      if (p0->u32NextFreeColumn < 2) {
        H_DATABASE_bUpdateValueU32(FCID("CPSP"), 16, P_NORMAL);
        T_MMC_vSetEndFillDone();
        *HISTORY_pbWaitEndFillDone() = TRUE;
      }
    } else if (p0->u32ColumnsInUse == 0) {
      H_DATABASE_bUpdateValueU32(FCID("CPSP"), 1, P_NORMAL);
    }
  }
}

void vTemperatureCycle() {
  float fReading = 0.0f;
  BOOLEAN bValid = FALSE;
  const U32 u32Range = u32Setting(FCID("SUTE"), U_CELSIUS) == U_FAHRENHEIT ? 20 : 10;
  const bool bReading = H_DATABASE_bFetchFloat(FCID("ITMP"), &fReading, &bValid, nullptr) && bValid;
  // The view task draws the graph from a copy taken under the same lock.
  HistoryLock info(RES_S_INFO);
  s_Temperature.u32Range = u32Range;
  if (!bReading) return;
  if (!s_Temperature.bStarted) {
    std::fill(std::begin(s_Temperature.afReading), std::end(s_Temperature.afReading), NO_TEMPERATURE);
    if (fReading != NO_TEMPERATURE) {
      s_Temperature.fMax = fReading + static_cast<float>(s_Temperature.u32Range) / 2;
      s_Temperature.fMin = fReading - static_cast<float>(s_Temperature.u32Range) / 2;
    }
    s_Temperature.bStarted = TRUE;
    return;
  }
  std::copy_backward(s_Temperature.afReading, s_Temperature.afReading + TEMPERATURE_READINGS - 1,
                     s_Temperature.afReading + TEMPERATURE_READINGS);
  s_Temperature.afReading[0] = fReading;
  bool bAny = false;
  for (float f : s_Temperature.afReading) {
    if (f == NO_TEMPERATURE) continue;
    s_Temperature.fMax = bAny ? std::max(s_Temperature.fMax, f) : f;
    s_Temperature.fMin = bAny ? std::min(s_Temperature.fMin, f) : f;
    bAny = true;
  }
}

}  // namespace

FISH_TARGET_HISTORY *HISTORY_pFishHistory(BEAM Beam) {
  vFishReady();
  return Beam < SONAR_BEAMS ? &s_aFishHistory[Beam] : nullptr;
}
FISH_TARGET_LIST *HISTORY_pFishList(BEAM Beam) { return Beam < SONAR_BEAMS ? &s_aFishList[Beam] : nullptr; }
const COLOR *HISTORY_pcolColorColumnMain(BEAM Beam) {
  vFishReady();
  return Beam < kDownBeams ? s_aColorColumnMain[Beam] : nullptr;
}
void HISTORY_vSetCursorActive(BOOLEAN bActive) { s_bCursorActive = bActive; }
void HISTORY_vSetFishAlarmSize(FISH_SIZE_ALARM eSize) { s_FishAlarmSize = eSize; }
TEMPERATURE_GRAPH HISTORY_TemperatureGraph(void) {
  HistoryLock info(RES_S_INFO);
  return s_Temperature;
}

void T_N_HISTORY_vAddColumns(int iNewColumns, BEAM Beam, U8) {
  if (Beam < kDownBeams && iNewColumns > 0) s_au32Columns[Beam] += static_cast<U32>(iNewColumns);
  if (s_bCursorActive) {
    T_N_PROCESS_vClearAllAccumulators();
    return;
  }
  vFishReady();
  const bool bPlayback = u32Setting(FCID("CCST")) == STATE_PLAYBACK;
  for (int i = 0; i < iNewColumns; ++i) vAddOneColumn(Beam, bPlayback);

  vTemperatureCycle();
  LAYER_ID eView;
  {
    HistoryLock info(RES_S_INFO);
    eView = HISTORY_eCurrentView();
    if (!SonarViewInfo.Window[0].bManualDepthRange) {
      vAutoSelectLowerDepthRange();
      if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY) {
        HISTORY_vCopyRange(&SonarViewInfo.Window[0], &SonarViewInfo.Window[1]);
      }
    }
    if (eView == SONAR_ZOOM_VIEW_PRIORITY) {
      vSetupZoomRange(FALSE);
    } else if (HISTORY_bSideRangeView(eView)) {
      // The side range follows window 0's automatic range: kept from the view's opening alone, a range taken
      // before the first depth stayed above the bottom and left the side panes empty.
      vSetSideBeamRange(FALSE);
    }
  }
  switch (eView) {
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case SONAR_3D_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_SIDESCAN_VIEW_PRIORITY:
    case SONAR_SIDEVIEW_AND_DOWN:
    case SONAR_SIDEVIEW:
    case SONAR_2D_PLUS_ZF_VIEW_PRIORITY:
    case SONAR_VIEW_PRIORITY:
    case SONAR_ZOOM_VIEW_PRIORITY:
    case SONAR_DUAL_BEAM_VIEW_PRIORITY:
    case SONAR_SIDESCAN_PLUS_2D_PRIORITY:
    case MEGA_DIGIT_VIEW_PRIORITY:
    case SONAR_FLASHER_PRIORITY:
    case CHART_PLUS_ZF_VIEW_PRIORITY:
    case DOWNRIGGER_VIEW_PRIORITY: L_SEMA_Signal(SEMA_VIEW_UPDATE); break;
    default: break;
  }
}

U32 T_N_HISTORY_u32ColumnsAddedForTest(BEAM Beam) { return Beam < kDownBeams ? s_au32Columns[Beam].load() : 0; }
void T_N_HISTORY_vResetColumnsForTest(void) {
  for (auto &n : s_au32Columns) n = 0;
}
void HISTORY_vResetForTest(void) {
  vFishReady();
  for (FISH_TARGET_HISTORY &h : s_aFishHistory) S_FISHID_vInitialiseHistory(&h);
  for (FISH_TARGET_LIST &l : s_aFishList) l = FISH_TARGET_LIST{};
  std::fill(&s_aColorColumnMain[0][0], &s_aColorColumnMain[0][0] + sizeof s_aColorColumnMain / sizeof(COLOR), 0xFFFF);
  std::fill(&s_aColorColumnZoom[0][0], &s_aColorColumnZoom[0][0] + sizeof s_aColorColumnZoom / sizeof(COLOR), 0xFFFF);
  s_Temperature = TEMPERATURE_GRAPH{};
  s_bCursorActive = FALSE;
  s_bFishListDirty = FALSE;
  *HISTORY_pbWaitEndFillDone() = FALSE;
  for (BEAM b = 0; b < kDownBeams; ++b) {
    FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
    p->u32NextFreeColumn = p->u32ColumnsInUse = 0;
    for (TSU_STORE_COLUMN &c : p->aTsuStore) S_TSU_vResetColumn(&c);
  }
}
