// The chart symbol tables: icons of 4-bit pixels with their hot spots (x, y from the icon's bottom-left), and
// 1-bit fill patterns, each table at its fixed count and size.
#pragma once
#include "chartlib/chartlib_types.h"

extern const UCHAR Icon_Table_Navaids[179 * 448];
extern const UCHAR Icon_Table_Point[54 * 528];
extern const UCHAR Icon_Table_SmallWRO[12 * 96];
extern const UCHAR Icon_Table_Lights[14 * 216];
extern const UCHAR Icon_Table_WRO[13 * 336];
extern const UCHAR Icon_Table_TrackRoute[26 * 464];
extern const UCHAR Icon_Table_SMNavaids[156 * 180];
extern const UCHAR Icon_Table_Small_Lights[25 * 396];
extern const UCHAR Icon_Table_Panoromic[16 * 276];
extern const UCHAR Icon_Table_PSGII[29 * 240];

extern const SINT Pivot_Table_Navaids[179][2];
extern const SINT Pivot_Table_Point_PLTK[54][2];
extern const SINT Pivot_Table_Point_ObjInfo[54][2];
extern const SINT Pivot_Table_SmallWRO[12][2];
extern const SINT Pivot_Table_Lights[14][2];
extern const SINT Pivot_Table_WRO[13][2];
extern const SINT Pivot_Table_TrackRoute[26][2];
extern const SINT Pivot_Table_SMNavaids[156][2];
extern const SINT Pivot_Table_Small_Lights[25][2];
extern const SINT Pivot_Table_Panoromic[16][2];
extern const SINT Pivot_Table_PSGII[29][2];

extern const UCHAR PL_Pattern_Table8x8[16 * 8];
extern const UCHAR PL_Pattern_Table16x16[12 * 32];
extern const UCHAR PL_Pattern_Table64x64[3 * 512];
extern const UCHAR PL_Pattern_Table104x104[3 * 1352];
extern const UCHAR PL_Pattern_Table105x105[34 * 1470];
