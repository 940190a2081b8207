// The per-ping step of the sonar history: each due column of a beam becomes a colour column in the beam's
// rings (its own window, its zoom window and the blended down window), a stored column in its sample store
// and an entry of its fish history; then the live settings that follow the picture (temperature graph,
// automatic and zoom range) and the view update.
#pragma once
#include "sonar/analysis/fishid.h"
#include "sonar/history/windows.h"

enum { HISTORY_MAX_ROWS = 800, TEMPERATURE_READINGS = 800 };
constexpr float NO_TEMPERATURE = -300.0f;

// Columns due for the beam (the processing task; also to repeat a ping sequence). The transducer is not used.
void T_N_HISTORY_vAddColumns(int iNewColumns, BEAM Beam, U8 u8Transducer);

// The beam's fish list of the current column and its fish history (beams 0-4); null for any other beam.
FISH_TARGET_HISTORY *HISTORY_pFishHistory(BEAM Beam);
FISH_TARGET_LIST *HISTORY_pFishList(BEAM Beam);
// The latest colour column of beams 0-3 for their main and zoom windows.
const COLOR *HISTORY_pcolColorColumnMain(BEAM Beam);

// While the sonar cursor is active the picture stands still.
void HISTORY_vSetCursorActive(BOOLEAN bActive);
void HISTORY_vSetFishAlarmSize(FISH_SIZE_ALARM eSize);

// The temperature graph: 800 readings (newest first, NO_TEMPERATURE for none) in degrees Celsius, their
// extremes and the graph's range in the temperature unit; FALSE until the first reading cycle.
typedef struct {
  float afReading[TEMPERATURE_READINGS];
  float fMax;
  float fMin;
  U32 u32Range;
  BOOLEAN bStarted;
} TEMPERATURE_GRAPH;
// A copy: the processing task moves the readings on under RES_S_INFO, which the copy is taken under.
TEMPERATURE_GRAPH HISTORY_TemperatureGraph(void);

// Tests: the columns asked for so far per beam (0-3), and back to none; a fresh history (readings, fish,
// colour columns, flags).
U32 T_N_HISTORY_u32ColumnsAddedForTest(BEAM Beam);
void T_N_HISTORY_vResetColumnsForTest(void);
void HISTORY_vResetForTest(void);
