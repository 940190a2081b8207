// The chart colours of the three palettes ('SPAL' 2 blue background, 3 black background, else white).
#pragma once
#include "corvan/types.h"
#include "draw/bitmap.h"

constexpr U32 CHART_PALETTE_NAV_FIRST = 96;
constexpr U32 CHART_PALETTE_NAV_COLOURS = 16;
constexpr U32 CHART_PALETTE_CHART_FIRST = 148;
constexpr U32 CHART_PALETTE_CHART_COLOURS = 48;

// Writes the palette's 16 navigation colours to entries 96-111 and its 48 chart colours to 148-195.
void T_CHART_vInstallPalette(U32 u32Palette);
// The palette's tables (tests).
const COLOR *T_CHART_pPaletteNavColours(U32 u32Palette);
const COLOR *T_CHART_pPaletteChartColours(U32 u32Palette);
