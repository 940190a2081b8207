// Stand-in declarations of the information window's services that the chart-info task calls, until the window
// is written; the real header replaces this one.
#pragma once
#include "chartlib/chartlib_types.h"
#include "chartlib/reader/ch2_feature.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"

// Each records its call with its arguments in the store's stand-in journal.
void T_NAV_INFO_vSetup(BOOLEAN bIsPhoto, BOOLEAN bIsChart);
void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *ppos);
void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *ppos);
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *ppos, BOOLEAN bIsPortPos);
void T_NAV_INFO_vRedrawGraph(void);
// The port at the cursor: the tests' port, when they set one.
BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode);
// The port's pilot-book page and its panoramic photo: the tests' answers (none at first).
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina,
                                          S32 nMarinaLength, SINT *pChartId);
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *pMapContext, FEATURECONTEXT2 *pFeatureContext,
                                   RESOURCECONTEXT2 *pResourceContext, BOOLEAN bIsPortPos);

// Tests: the port at the cursor (nullptr: none), whether it has a pilot book and whether a photo is found (for a
// port, or at a position without one); a read failure thrown by the next port lookup, as a damaged chart gives.
void NAV_INFO_STANDIN_vSetPort(const POINT *pptPort, SINT nPortCode);
void NAV_INFO_STANDIN_vSetPilotBook(BOOLEAN bPilotBook);
void NAV_INFO_STANDIN_vSetPhoto(BOOLEAN bPortPhoto, BOOLEAN bPositionPhoto);
void NAV_INFO_STANDIN_vFailNextPortLookup(void);
void NAV_INFO_STANDIN_vReset(void);
