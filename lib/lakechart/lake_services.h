// What the lake-chart library needs of the unit: the fatal-error path, the log and a pause. The chart display
// installs them before its first open; without them a fatal error aborts, nothing is logged and nothing pauses.
#pragma once
#include "corvan/types.h"

struct LAKE_SERVICES {
  void (*pfError)(const char *pcFile, U32 u32Line, const char *pcText);  // fatal: resets the unit, never returns
  void (*pfLog)(const char *pcText);                                       // one line of the unit's log
  void (*pfSleepMs)(U32 u32Ms);
  U32 (*pfClockMs)(void);  // the millisecond clock, for read statistics
};

// Installs the table (nullptr: the defaults). The table must stay alive.
void LAKE_vSetServices(const LAKE_SERVICES *pServices);

[[noreturn]] void LAKE_vFatal(const char *pcFile, U32 u32Line, const char *pcText);
void LAKE_vLog(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
void LAKE_vSleepMs(U32 u32Ms);
U32 LAKE_u32ClockMs(void);
