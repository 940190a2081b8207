// The store's start-up load: every flash record into the tables, old records upgraded, recorded paths checked,
// hashes and counters recomputed and the group tree started; and the flash-hash flag others keep here.
#pragma once
#include "corvan/types.h"

// Loads the whole store from flash; takes RES_NAV_DATA itself (the caller may hold it).
void T_NAV_vInitTracksWaypointsRoutes(void);

BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void);
void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN bSetVal);

// What the last load found (tests and the log).
typedef struct {
  U32 u32Loads;
  S32 nWaypointSlots;
  S32 nTopWaypoint;
  S32 nRoutes;
  S32 nLockedRoutes;
  S32 nTracks;
  S32 nWendrixs;
  S32 nTopWendrix;
} NAV_LOAD_SUMMARY;
NAV_LOAD_SUMMARY NAV_tLastLoadSummary(void);
