// The beams' sample stores and the redraw of a whole ring from them, used when a window's range, gain or look
// changes.
#pragma once
#include "sonar/display/grayscale.h"
#include "sonar/history/windows.h"
#include "sonar/tsu_store.h"

enum { TSU_COLUMN_BYTES = 2048 };

// The store of beams 0-3 (each column's data 2,048 bytes); null for any other beam.
FULL_SCREEN_TSU *HISTORY_pTsuStore(BEAM Beam);
// The grey scale the down and side columns are coloured with, and the gain offset of each beam.
GRAYSCALE_TABLE *HISTORY_pStandardGrayScaleTable(void);
S8 *HISTORY_ps8BeamGain(BEAM Beam);

// Redraws the window's newest columns (the whole ring in reverse scroll) from the stores; stops when the view
// changes. Beam 4 is the blend of the beams that blend into it.
void vTotalScreenUpdate(const SONAR_WINDOW *pSonarWindow, U32 u32ScreenHeight, U32 u32Width,
                        POST_PROCESS_MODE BottomView, BOOLEAN bBottomLockZoom);

// The window's samples of one stored column onto u32Height rows; in bottom lock around the bottom D with the
// window's samples above and below it, rows above the surface 0.
void HISTORY_vResampleStored(const TSU_STORE_COLUMN &col, const SONAR_WINDOW *w, U32 u32Height, BOOLEAN bBottomLock,
                             U32 D, U8 *pu8Out);
// Quad Beam side columns are boosted 2.5 times (at most 255).
void HISTORY_vBoostQuadBeamSide(BEAM Beam, U8 *pu8, U32 n);
// The beam looks down (bottom black applies): by the down-looking transducer selection 'YST2'.
BOOLEAN HISTORY_bIsDownBeam(BEAM Beam);
