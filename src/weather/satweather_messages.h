// The messages between the weather data task (mailbox 48) and the weather task (mailbox 47), and the
// enumerations they carry.
#pragma once
#include <cstddef>

#include "chartlib/chartlib_types.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "kernel/mbox.h"

typedef enum {
  SATWEATHER_CURRENT_DATA = 0,
  SATWEATHER_FORECAST_DATA = 1,
} SATWEATHER_DATA_SELECTION;

typedef enum {
  ACTION_NONE = 0,
  ACTION_INFOBOX_CONDITIONS = 1,
  ACTION_INFO_MENU_NEAREST_CITY = 2,
  ACTION_INFO_MENU_NEAREST_LIGHTNING = 3,
  ACTION_INFO_MENU_NEAREST_STORM = 4,
  ACTION_INFO_MENU_NEAREST_WEATHER = 5,
  ACTION_INFO_CITY_INFO = 6,
  ACTION_INFO_GRID_INFO = 7,
} SATWEATHER_DATA_ACTION_SELECTION;

typedef enum {
  INFO_MENU_NEAREST_CITY = 0,
  INFO_MENU_NEAREST_LIGHTNING = 1,
  INFO_MENU_NEAREST_STORM = 2,
  INFO_MENU_NEAREST_WEATHER = 3,
} SATWEATHER_INFO_MENU_SELECTION;

enum { SATWEATHER_MAX_TILES = 32 };

// 96: an info-menu search, posted by the weather task to itself.
typedef struct {
  GENERIC_MESSAGE header;
  SATWEATHER_INFO_MENU_SELECTION selection;
} MSG_SATWEATHER_INFO_MENU;

// 97: the answer of a nearest search.
typedef struct {
  GENERIC_MESSAGE header;
  BOOLEAN bResultFound;
  POSITION posWeatherLocation;
} MSG_SATWEATHER_INFO_MENU_RESPONSE;

// 100: point data, posted to mailbox 48 and passed on to mailbox 47.
typedef struct {
  GENERIC_MESSAGE header;
  SATWEATHER_DATA_ACTION_SELECTION eAction;
  POSITION pos;
  BOOLEAN bValidData;
  U16 u16CurrentData;
  U16 u16AdvisoryData;
  U16 u16CityPlaceID;
} MSG_SATWEATHER_INFO_RESPONSE;

// 101: a data block became valid.
typedef struct {
  GENERIC_MESSAGE header;
  U8 u8Resolution;
  POINT ptULMM;
  POINT ptLRMM;
  U32 u32DataIdx;
} MSG_SATWEATHER_OVERLAY_NEW_DATA;

// 102: screen tiles to rebuild from one block of the current data.
typedef struct {
  GENERIC_MESSAGE header;
  U8 u8Resolution;
  POINT ptULMM[SATWEATHER_MAX_TILES];
  POINT ptLRMM[SATWEATHER_MAX_TILES];
  U8 au8TileIdx[SATWEATHER_MAX_TILES];
  U8 u8NumberOfTiles;
  U32 u32DataIdx;
  S32 s32PixelsPerMM;
  SATWEATHER_DATA_SELECTION eSelection;
} MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST;

// 103: screen tiles to build from all blocks of a data set.
typedef struct {
  GENERIC_MESSAGE header;
  SATWEATHER_DATA_SELECTION eSelection;
  U32 u32DataIdx;
  POSITION posStart;
  POSITION posEnd;
  U8 u8Resolution;
  U32 u32DataSource;
  U8 u8NumberOfTiles;
  S32 s32PixelsPerMM;
  POINT ptULMM[SATWEATHER_MAX_TILES];
  POINT ptLRMM[SATWEATHER_MAX_TILES];
  U8 aTileIdx[SATWEATHER_MAX_TILES];
} MSG_SATWEATHER_OVERLAY_DATA_REQUEST;

// 105: a new weather warning type.
typedef struct {
  GENERIC_MESSAGE header;
  U8 u8AlertType;
} MSG_SATWEATHER_WARNING_ALERT;

// 107: a screen tile is ready; sent with an acknowledgement wait.
typedef struct {
  GENERIC_MESSAGE header;
  U8 u8TileIdx;
  U32 u32DataSource;
  SATWEATHER_DATA_SELECTION eSelection;
  U8 u8Resolution;
  POINT ptNewDataStart;
  POINT ptNewDataEnd;
} MSG_SATWEATHER_OVERLAY_TILE_RESPONSE;

// A zeroed message of szBytes with its command set; null when memory ran out (logged).
void *T_SATWEATHER_pvNewMessage(CMD_ID cmd, size_t szBytes);
// Posted to mailbox mbox at priority 3; freed when the mailbox refuses it.
void T_SATWEATHER_vPost(MBOX mbox, void *pvMsg);
