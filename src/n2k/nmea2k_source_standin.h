// Stand-in of the NMEA 2000 source manager until it exists: it records the heartbeat checks, saved sources,
// stored values and data refreshes the broadcast receiver hands it, and keeps only what the receiver asks back
// (the chosen NMEA 2000 GPS). It stores no values and ages nothing.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

// The data items the receiver and its simulation name (the gateway's data dictionary numbers them 0 to 333).
enum : U32 {
  DI_NULL = 0,
  DI_SPEED_THROUGH_WATER = 1,
  DI_SPEED_OVER_GROUND_GPS_SPEED = 2,
  DI_POSITION_1 = 129,
  DI_POSITION_2 = 130,
  DI_MAX = 333,
};
constexpr U32 N2K_SOURCE_INFO = 64;  // bytes of a source description

// TRUE (the gateway marked connected) for the heartbeat: DI_MAX with 0xAA55A55A.
BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(U32 u32DataId, U32 u32Value, const char *pcSourceInfo);
// The source's position among the descriptions seen so far and instance 1; TRUE when it was new.
BOOLEAN NMEA2kSource_bSaveSource(U32 u32DataId, const char *pcSourceInfo, U32 *pu32Index, U8 *pu8Instance);
// Recorded; FALSE when no instance is selected.
BOOLEAN NMEA2kSource_bUpdateData(U32 u32SourceIndex, U8 u8SelectedInstance, U32 u32DataId, U32 u32DataType,
                                 U32 u32Value);
BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick);
// Whether the 64 bytes are the saved NMEA 2000 GPS (the id is not looked at).
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(U32 u32DataId, const char *pcSourceInfo);
// Records the choice; with bSave the description becomes the saved NMEA 2000 GPS.
void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave);
// A saved NMEA 2000 GPS exists.
BOOLEAN NMEA2kSource_bGPSAvailable(void);

// Tests: what was handed over, in order, one line per call: "check <id> <value>", "save <id> <description>",
// "update <index> <instance> <id> <type> <value>", "refresh <tick>", "select <description> <save>" (the
// description up to its first NUL, line feeds as '|'); only the latest few thousand are kept.
std::vector<std::string> N2K_SOURCE_STANDIN_asTake(void);
// Forgets the sources, the records and the saved GPS.
void N2K_SOURCE_STANDIN_vReset(void);
