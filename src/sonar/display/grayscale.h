// Sample-to-colour tables of the sonar windows: built from the sensitivity (and for side-looking views from gamma
// and contrast), and the colouring of one column through a table.
#pragma once
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "settings/database.h"

typedef enum : U32 {
  POST_PROCESS_NONE = 0,
  POST_PROCESS_WHITE_LINE = 1,
  POST_PROCESS_BOTTOM_BLACK = 2,
  POST_PROCESS_INVERSE = 3,
  POST_PROCESS_SIDESCAN = 4,
} POST_PROCESS_MODE;

typedef struct {
  COLOR acColor[256];
  POST_PROCESS_MODE ePostProcessMode;
} GRAYSCALE_TABLE;

// Colour-table entries the tables use.
constexpr U32 GRAYSCALE_BELOW_BOTTOM_ENTRY = 32;
constexpr U32 GRAYSCALE_WHITE_LINE_ENTRY = 35;
constexpr U32 GRAYSCALE_SIDESCAN_FIRST_ENTRY = 200;
constexpr U8 GRAYSCALE_SIDESCAN_MAX_SENSITIVITY = 20;

// Colours u32Length samples; in bottom-black mode the samples from a non-zero bottom index on take entry 32.
void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment);
// The table for a sensitivity in the context of the unit (playback or live transducer, gain curve, side-view
// frequency). u8Flags is not used.
void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8EdgeLineLevel, U8 u8Flags);
void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8EdgeLineLevel);
// The side-looking scale of L levels (entries 200 .. 199 + L) into a 256-entry table.
void S_GRAYSCALE_vCreateSideScanTable(COLOR *pcolorGrayScaleLookUpTable, U8 u8NumberOfLevels, U8 u8LowerClip,
                                      U8 u8UpperClip, U8 u8Gamma, U8 u8Contrast);
// The side-looking clips for a sensitivity (taken as 20 above 20): 800 kHz for 'SSF5', else 455 kHz.
U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity);
U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity);
// The down-looking clips for a sensitivity, transducer kind and gain-curve choice.
void S_GRAYSCALE_vDownLookingClips(U8 u8Sensitivity, U32 u32TransducerKind, BOOLEAN bFullGainCurve, U8 *pu8Lower,
                                   U8 *pu8Upper);
