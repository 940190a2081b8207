// The weather data blocks: 77 slots of 32 x 32 cells, 35 of them kept around the boat and read segment by segment
// from the receiver, three frozen copies for loop playback, and the single screen tile of 128 x 128 pixels built
// from them for the weather task. Everything here is guarded by RES_SATWEATHER_DATA.
#pragma once
#include "accessory/acc_comm.h"
#include "chartlib/chartlib_types.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "weather/satweather_messages.h"
#include "weather/u_satweather.h"

enum {
  SATWEATHER_BLOCKS = 77,
  SATWEATHER_BLOCKS_AROUND_BOAT = 35,
  SATWEATHER_AREA_OF_INTEREST = 9,  // slots 0 to 8
  SATWEATHER_ALL_BLOCKS = 77,       // block number of a tile build from every slot
  SATWEATHER_LOOP_COPIES = 3,
  SATWEATHER_CURRENT_SOURCE = 3,  // data source 0..2: a frozen copy; 3 or more: the current data
  SATWEATHER_BLOCK_CELLS = 32,
  SATWEATHER_SEGMENTS = 64,
  SATWEATHER_SEGMENT_CELLS = 16,
  SATWEATHER_RESOLUTION = 16,
  SATWEATHER_TILE_PIXELS = 128,
  SATWEATHER_STALE_BLOCK_MS = 90000,
  SATWEATHER_NO_DATA_WORD = 0x8000,
};

typedef struct {
  U16 u16CurrentData;
  U16 u16AdvisoryData;
} WEATHER_DATA;

typedef struct {
  U8 u8Resolution;  // cells per degree; 0 for an unused slot
  POSITION posStart;  // north-west corner, whole degrees
  WEATHER_DATA aData[SATWEATHER_BLOCK_CELLS][SATWEATHER_BLOCK_CELLS];  // [column][row]: segment s is column s / 2
  U16 u16Index;
  U32 u32Timestamp;  // millisecond time of the last read's start
  U8 bUpdate : 1;    // to be read
  U8 bAbort : 1;     // its corner changed: a running read of it is dropped
  U8 bValid : 1;     // all 64 segments read
} DATA_TILE;

typedef struct {
  S16 s16Lat;  // north edge as written to the receiver
  S16 s16Long;
  U16 u16ResolutionCode;
  U32 u32Retries;
  U16 u16ReadSequence;
  DATA_TILE *psStorePointer;
  BOOLEAN busy;
} READ_BLOCK_CONTROL;

typedef struct {
  POINT ptULMM;
  POINT ptLRMM;
  S32 s32PixelsPerMM;
  BOOLEAN bValid;
} SATWEATHER_DATA_HEADER;

typedef struct {
  U8 au8Weather[SATWEATHER_CURRENT_TYPES];
  BOOLEAN bLightning;
  BOOLEAN bHailNow;
  BOOLEAN bHail;
  BOOLEAN bShear;
  BOOLEAN bShearNow;
  U8 u8Wind;
  BOOLEAN bStorm;
} DATA_DETAIL;

typedef struct {
  SATWEATHER_DATA_HEADER Header;
  DATA_DETAIL aDetail[SATWEATHER_TILE_PIXELS][SATWEATHER_TILE_PIXELS];  // [x][y], y = 127 the north edge
} SCREEN_TILE;

typedef enum {
  SAT_ICON_TYPE_LIGHTNING = 0,
  SAT_ICON_TYPE_WIND = 1,
  SAT_ICON_TYPE_HAIL = 2,
  SAT_ICON_TYPE_HAIL_NOW = 3,
  SAT_ICON_TYPE_SHEAR = 4,
  SAT_ICON_TYPE_SHEAR_NOW = 5,
  SAT_ICON_TYPE_STORM = 6,
} SATEWATHER_ICON_TYPE;

// The weather data task's side.
READ_BLOCK_CONTROL *T_SATWEATHER_DATA_pReadBlockControl(void);
// Start-up and unit-found: every slot zeroed (marked aborted when asked), no read busy.
void T_SATWEATHER_DATA_vResetBlocks(BOOLEAN bAborted);
// Start-up: the overlay symbols' sizes measured, the alert slots freed.
void T_SATWEATHER_DATA_vInitOverlayState(void);
// The tick: the stale slot with the highest index gets its update flag and is returned; -1 when none.
int T_SATWEATHER_DATA_nScanStaleBlocks(void);
void T_SATWEATHER_DATA_vInitInfoBoxData(void);
BOOLEAN T_SATWEATHER_DATA_bStartReadDataBlock(DATA_TILE *pSlot);
void T_SATWEATHER_DATA_vProcessBlockData(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vRequestTileFailure(U32 u32Unused);
void T_SATWEATHER_DATA_vProcessOverlayTileData(const POINT *pptUL, const POINT *pptLR, const S32 *ps32PixelsPerMM,
                                               U8 u8TileIdx, SATWEATHER_DATA_SELECTION eSelection, U8 u8Resolution,
                                               U32 u32DataSource, U32 u32Block);
void T_SATWEATHER_DATA_vPostProcessIcons(S32 x, S32 y, U8 u8Height, U8 u8Width, SATEWATHER_ICON_TYPE eType);
// Commands 102 and 103.
void T_SATWEATHER_DATA_vBuildRequestedTiles(const MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST *pMsg);
void T_SATWEATHER_DATA_vRequestWeatherDataOverlay(const MSG_SATWEATHER_OVERLAY_DATA_REQUEST *pMsg);
// A slot of the current data (0..76), for the summary and the searches; null beyond.
DATA_TILE *T_SATWEATHER_DATA_pCurrentBlock(U32 u32Index);

// The weather task's side (x and y 0..127).
BOOLEAN T_SATWEATHER_DATA_bGetPixelStorm(S32 x, S32 y);
U8 T_SATWEATHER_DATA_u8GetPixelWind(S32 x, S32 y);
BOOLEAN T_SATWEATHER_DATA_bGetPixelShear(S32 x, S32 y);
BOOLEAN T_SATWEATHER_DATA_bGetPixelShearNow(S32 x, S32 y);
BOOLEAN T_SATWEATHER_DATA_bGetPixelHail(S32 x, S32 y);
BOOLEAN T_SATWEATHER_DATA_bGetPixelHailNow(S32 x, S32 y);
BOOLEAN T_SATWEATHER_DATA_bGetPixelLightning(S32 x, S32 y);
void T_SATWEATHER_DATA_vGetPixelWeatherArray(S32 x, S32 y, U8 *pu8Out, SATWEATHER_DATA_SELECTION eSelection);
void T_SATWEATHER_DATA_vReadOverlayTileHeader(SATWEATHER_DATA_HEADER *pHeader);
void T_SATWEATHER_DATA_vCaptureLoopPlaybackData(U32 u32Copy);
U8 T_SATWEATHER_DATA_u8CheckResolution(const POINT *pptUL, const POINT *pptLR);

// Tests: the block-set rebuilds so far; a copy of a slot (source as above); the symbol sizes.
U32 T_SATWEATHER_DATA_u32BlockSetRebuildsForTest(void);
DATA_TILE T_SATWEATHER_DATA_CopyBlockForTest(U32 u32Source, U32 u32Index);
void T_SATWEATHER_DATA_vSetIconSizesForTest(U8 u8Height, U8 u8Width);
void T_SATWEATHER_DATA_vSetTileHeaderForTest(const SATWEATHER_DATA_HEADER &header);
void T_SATWEATHER_DATA_vSetPixelForTest(S32 x, S32 y, const DATA_DETAIL &pixel);
