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
