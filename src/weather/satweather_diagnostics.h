// The receiver diagnostics screen (thirty lines in two pages, eighteen items) and the radio-ID screen, both on
// layer 285, and their actions. The screens read the receiver's status through the status readers only.
#pragma once
#include <cstddef>

#include "corvan/types.h"
#include "draw/bitmap.h"
#include "view/view.h"

enum { SATWEATHER_DIAG_LINES = 30, SATWEATHER_DIAG_PAGE_LINES = 15 };

// Opens the diagnostics screen on its first page with "Signal Strength:" highlighted.
void T_SATWEATHER_vDiagnostics(void);
// Opens the radio-ID screen.
void T_SATWEATHER_vRadioID(void);
// Layer 285's draw functions.
void T_SATWEATHER_vDrawDiagnostics(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_SATWEATHER_vDrawRadioID(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Line n (0..29) of the diagnostics screen: its label (NULL for a value on a line of its own), the item the label
// selects (0 none) and the value text read now (empty when the line has none).
const char *T_SATWEATHER_pcDiagnosticLine(U32 u32Line, U32 *pu32Item, char *pcValue, size_t szValue);
// A 16-bit value as four BCD digits, the last one tenths.
float T_SATWEATHER_fBcd(U16 u16Value);
// The oscillator offsets in Hz: satellite (x 370) and terrestrial (x 5.78, truncated).
S32 T_SATWEATHER_s32SatelliteNco(U16 u16Value);
S32 T_SATWEATHER_s32TerrestrialNco(U16 u16Value);
// The radio-ID screen's subscription text.
const char *T_SATWEATHER_pcSubscriptionText(U32 u32ConnectionStatus);
// Asks the data task to switch the receiver's debug mode: on when the receiver reports it off (confirmation byte
// 0), else off. TRUE: the request was posted.
BOOLEAN T_SATWEATHER_bToggleDebug(void);
// The debug mode the toggle asks for, given the receiver's confirmation byte.
BOOLEAN T_SATWEATHER_bDebugModeAfter(U8 u8Confirmation);
