// Which sonar menus and views exist for the connected transducers: the event tables that map a transducer to
// its menu and view functions, the enabling functions the history task calls, and the sonar view layers.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"
#include "sonar/menus/sonar_menus.h"
#include "view/view.h"

// FALSE: the Sonar tab goes and both recorded transducers are cleared. TRUE: the one-time registration (tab,
// "Connected Transducer" selector, quick menus, imaging frequency) while both are 0. Then every table
// function is called with FALSE.
void S_TRANSDUCER_vEnable(BOOLEAN bTransducerConnected);
// Enables the 2-D (down-looking table) or imaging functions of a transducer and records it; 0 enables nothing.
void S_TRANSDUCER_v2DEnable(U8 u8RequestedTransducer);
void S_TRANSDUCER_vImagingEnable(U8 u8RequestedTransducer);
void S_TRANSDUCER_vCompositeEnable(U8 u8RequestedTransducer, U32 u32RequestedTransducerElement);
void S_TRANSDUCER_vComposite360Enable(U8 u8RequestedTransducer, U32 u32RequestedTransducerElement);
void S_TRANSDUCER_vOrbiscanEnable(U8 u8RequestedTransducer);
// A remote depth sensor on a linked unit came (TRUE) or went.
void S_TRANSDUCER_vRemoteDepthSensorFound(BOOLEAN bOnOffLine);

// The sonar view layers with their information layers.
void vView2D(BOOLEAN bEnable);
void vView2DZoom(BOOLEAN bEnable);
void vViewQuadBeam(BOOLEAN bEnable);
void vViewDualBeamScreen(BOOLEAN bEnable);
void vViewOverlayCombo(BOOLEAN bEnable);
void vViewMegaDigits(BOOLEAN bEnable);

// The views and sides of every 2-D sonar picture, whose hot menus hold the 2-D items.
const VIEW_AND_SPLIT *S_TRANSDUCER_pAll2DViews(U32 *pu32Count);

// The "Connected Transducer" choices: names and ids, built once.
U32 S_TRANSDUCER_u32SelectionCount(void);
const ARRAY_OF_STRING_PTRS *S_TRANSDUCER_pSelectionName(U32 u32Index);
U32 S_TRANSDUCER_u32SelectionValue(U32 u32Index);

// Tests: every table function call goes to the recorder too (null: none).
typedef void (*SONAR_ENABLE_RECORDER)(SONAR_ENABLE_FUNCTION pfn, BOOLEAN bEnable);
void S_TRANSDUCER_vSetRecorderForTest(SONAR_ENABLE_RECORDER pfnRecorder);
