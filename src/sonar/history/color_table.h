// The sonar palettes in the first 32 entries of the colour table, the colour that means "no echo" and the
// colour of the frequency labels, by the sonar palette setting 'SSPL' and the system palette.
#pragma once
#include "draw/bitmap.h"
#include "ui/menu/palette.h"

enum { SONAR_PALETTE_ENTRIES = 32 };

// The palette in use: 'SSPL' 2-7 as listed, any other the red-to-purple one; entry 0 is the background.
void T_N_HISTORY_vSet2DColorTable(COLOR_PALETTE_ID ePalette);
// The alternative set ('SSPL' 1-7); any other value is fatal ("Invalid 2D sonar palette"). Nothing selects it.
void T_N_HISTORY_vSetColorTable(COLOR_PALETTE_ID ePalette);

// The colour of no echo (colour-table entry 0 as last loaded) and of the dual-beam view's frequency labels.
COLOR T_N_HISTORY_colorBackground(void);
COLOR T_N_HISTORY_colorFrequencyIndicator(void);
