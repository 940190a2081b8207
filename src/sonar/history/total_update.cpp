#include "sonar/history/total_update.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "kernel/mutex.h"
#include "settings/database.h"
#include "sonar/display/resample.h"
#include "sonar/history/color_table.h"
#include "sonar/process/process.h"
#include "view/view.h"

namespace {

constexpr U32 kDownBeams = 4;
constexpr U32 kMaxRows = 800;
constexpr U32 kBottomBlackHold = 5;  // columns a bottom-black row outlives its depth

FULL_SCREEN_TSU s_aStores[kDownBeams];
// 6.7 MB, zeroed by calloc and so untouched until a column is stored: an idle unit holds none of it.
U8 *s_pu8StoreData = nullptr;
GRAYSCALE_TABLE StandardBeamGrayScaleTable;
S8 s_as8Gain[SONAR_BEAMS];

std::once_flag s_storesLinked;
void vLinkStores() {
  std::call_once(s_storesLinked, [] {
    s_pu8StoreData = static_cast<U8 *>(std::calloc(static_cast<size_t>(kDownBeams) * TSU_STORE_COLUMNS, TSU_COLUMN_BYTES));
    if (s_pu8StoreData == nullptr) std::abort();
    for (U32 b = 0; b < kDownBeams; ++b) {
      for (U32 c = 0; c < TSU_STORE_COLUMNS; ++c) {
        TSU_STORE_COLUMN &col = s_aStores[b].aTsuStore[c];
        col.au8Data = &s_pu8StoreData[(static_cast<size_t>(b) * TSU_STORE_COLUMNS + c) * TSU_COLUMN_BYTES];
        col.u32TSUDataLength = TSU_COLUMN_BYTES;
      }
    }
  });
}

bool bQuadBeamSide(BEAM Beam) {
  U32 u32Imaging = 0;
  return (Beam == 2 || Beam == 3) && H_DATABASE_bFetchU32(FCID("YST3"), &u32Imaging, nullptr, nullptr) &&
         u32Imaging == 2;
}

}  // namespace

BOOLEAN HISTORY_bIsDownBeam(BEAM Beam) {
  U32 u32Down = 0;
  H_DATABASE_bFetchU32(FCID("YST2"), &u32Down, nullptr, nullptr);
  if (u32Down == 15 || u32Down == 17 || u32Down == 18) return Beam != 3;
  return Beam == 0 || Beam == 1 || Beam == 4;
}

void HISTORY_vResampleStored(const TSU_STORE_COLUMN &col, const SONAR_WINDOW *w, U32 u32Height, BOOLEAN bBottomLock, U32 D,
               U8 *pu8Out) {
  const U32 f = std::max<U32>(col.u8SampleFactor, 1);
  U32 u32Start = w->u32UpperSample, u32Length = w->u32LowerSample - std::min(w->u32LowerSample, w->u32UpperSample);
  U32 u32FirstRow = 0;
  if (bBottomLock) {
    const U32 A = w->u32UpperSample, B = w->u32LowerSample;
    if (D >= A) {
      u32Start = D - A;
      u32Length = A + B;
    } else {
      u32FirstRow = A + B == 0 ? 0 : static_cast<U32>(static_cast<U64>(u32Height) * (A - D) / (A + B));
      u32Start = 0;
      u32Length = D + B;
    }
    std::fill(pu8Out, pu8Out + u32FirstRow, 0);
  }
  const U32 u32From = u32Start / f;
  const U32 u32Extent = col.u32SamplesInStore > u32From ? col.u32SamplesInStore - u32From : 0;
  S_FRESAMPLE_vFastResample(col.au8Data + std::min(u32From, col.u32TSUDataLength), std::max<U32>(u32Length / f, 1),
                            std::min(u32Extent, col.u32TSUDataLength - std::min(u32From, col.u32TSUDataLength)),
                            pu8Out + u32FirstRow, u32Height - u32FirstRow);
}

void HISTORY_vBoostQuadBeamSide(BEAM Beam, U8 *pu8, U32 n) {
  if (!bQuadBeamSide(Beam)) return;
  for (U32 i = 0; i < n; ++i) pu8[i] = static_cast<U8>(std::min<U32>(pu8[i] * 2u + pu8[i] / 2u, 255));
}

FULL_SCREEN_TSU *HISTORY_pTsuStore(BEAM Beam) {
  if (Beam >= kDownBeams) return nullptr;
  vLinkStores();
  return &s_aStores[Beam];
}
GRAYSCALE_TABLE *HISTORY_pStandardGrayScaleTable(void) { return &StandardBeamGrayScaleTable; }
S8 *HISTORY_ps8BeamGain(BEAM Beam) { return Beam < SONAR_BEAMS ? &s_as8Gain[Beam] : nullptr; }

void vTotalScreenUpdate(const SONAR_WINDOW *pSonarWindow, U32 u32ScreenHeight, U32 u32Width,
                        POST_PROCESS_MODE BottomView, BOOLEAN bBottomLockZoom) {
  const SONAR_HISTORY *pHistory = &pSonarWindow->ScreenHistory;
  const BITMAP *pBmp = pHistory->pBmp;
  const BEAM Beam = pSonarWindow->Beam;
  if (pBmp == nullptr || (Beam >= kDownBeams && Beam != BLENDED_BEAM)) return;
  vLinkStores();
  // The history task rebuilds the grey scale and sets the gains under RES_S_INFO.
  GRAYSCALE_TABLE table;
  S8 as8Gain[SONAR_BEAMS];
  {
    HistoryLock info(RES_S_INFO);
    table = StandardBeamGrayScaleTable;
    std::copy(std::begin(s_as8Gain), std::end(s_as8Gain), as8Gain);
  }
  HistoryLock ring(pHistory->Resource);
  const U32 R = static_cast<U32>(pBmp->pixels_wide);
  const U32 u32Height = std::min({u32ScreenHeight, static_cast<U32>(pBmp->pixels_high), kMaxRows});
  const U32 W = HISTORY_bRingsReversed() ? R : std::min(u32Width, R);
  const U32 u32FirstRing = (HISTORY_pLiveRing(pHistory)->u16NextFreeColumn + R - W % R) % R;
  const COLOR background = T_N_HISTORY_colorBackground();
  const bool bBottomBlack = BottomView == POST_PROCESS_BOTTOM_BLACK && HISTORY_bIsDownBeam(Beam);
  U8 au8Samples[kMaxRows];
  COLOR acColors[kMaxRows];
  HistoryLock tsu(RES_TSU);
  const U32 u32FirstStore = (s_aStores[Beam == BLENDED_BEAM ? 1 : Beam].u32NextFreeColumn + TSU_STORE_COLUMNS -
                             W % TSU_STORE_COLUMNS) % TSU_STORE_COLUMNS;
  U32 u32BlackRow = u32Height, u32Held = kBottomBlackHold;
  for (U32 k = 0; k < W; ++k) {
    if (k != 0 && k % 16 == 0 && T_VIEW_bViewChangedWhileRendering()) return;  // after every 16 columns
    const U32 c = (u32FirstRing + k) % R;
    const U32 s = (u32FirstStore + k) % TSU_STORE_COLUMNS;
    if (Beam != BLENDED_BEAM) {
      const TSU_STORE_COLUMN &col = s_aStores[Beam].aTsuStore[s];
      if (col.u32SamplesInStore == 0) continue;
      if (bBottomBlack && col.fDepthMetres != 0.0f) {
        u32BlackRow = u32DepthToPixel(pSonarWindow, col.fDepthMetres, u32Height);
        u32Held = 0;
      } else if (++u32Held > kBottomBlackHold) {
        u32BlackRow = u32Height;
      }
      HISTORY_vResampleStored(col, pSonarWindow, u32Height, bBottomLockZoom, col.u32SmoothedDepthInSamples, au8Samples);
      HISTORY_vBoostQuadBeamSide(Beam, au8Samples, u32Height);
      S_GRAYSCALE_vCategorize(au8Samples, acColors, u32Height, &table, u32BlackRow, as8Gain[Beam]);
      for (U32 r = 0; r < u32Height; ++r) HISTORY_rPixel(pBmp, c, r) = acColors[r];
      for (U32 r = u32Height; r < static_cast<U32>(pBmp->pixels_high); ++r) HISTORY_rPixel(pBmp, c, r) = background;
      continue;
    }
    for (U32 r = 0; r < static_cast<U32>(pBmp->pixels_high); ++r) HISTORY_rPixel(pBmp, c, r) = background;
    const U32 D = bBottomLockZoom ? T_N_PROCESS_u32SelectBestDepthInSamples(
                                        s_aStores[1].aTsuStore[s].u32SmoothedDepthInSamples,
                                        s_aStores[0].aTsuStore[s].u32SmoothedDepthInSamples)
                                  : 0;
    for (BEAM b = 0; b < kDownBeams; ++b) {
      const BEAM_WINDOWS *pBeam = HISTORY_pBeamWindows(b);
      const TSU_STORE_COLUMN &col = s_aStores[b].aTsuStore[s];
      if (pBeam->beamBlend != BLENDED_BEAM || pBeam->pfBlend == nullptr || col.u32SamplesInStore == 0) continue;
      if (b == 0 && col.bNoiseTooHighForBlend) continue;
      HISTORY_vResampleStored(col, pSonarWindow, u32Height, bBottomLockZoom, D, au8Samples);
      S_GRAYSCALE_vCategorize(au8Samples, acColors, u32Height, &table, u32Height, as8Gain[b]);
      const U32 u32Span = pSonarWindow->u32LowerSample - std::min(pSonarWindow->u32LowerSample, pSonarWindow->u32UpperSample);
      for (U32 r = 0; r < u32Height; ++r) {
        const U32 u32Sample =
            pSonarWindow->u32UpperSample + (u32Height > 1 ? static_cast<U32>(static_cast<U64>(r) * u32Span / (u32Height - 1)) : 0);
        const COLOR color = pBeam->pfBlend(acColors[r], u32Sample, FALSE);
        if (color != background) HISTORY_rPixel(pBmp, c, r) = color;
      }
    }
  }
}
