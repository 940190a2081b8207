// NMEA 2000 sources and their values: per kind of sending device the list of senders seen and which of them the
// user selected, the time-stamped values of the selected senders, and whether the gateway and its data are alive.
// The broadcast receiver writes; the view and menu tasks read. Lists under mutex RES_NMEASRC_MGR, values under
// RES_NMEADATA_MGR; no path holds both.
#pragma once
#include "n2k/datadict.h"
#include "settings/database.h"

enum E_SOURCE_TYPE : U32 {
  e_NMEA2kSourceEngine = 0,
  e_NMEA2kSourceTank = 1,
  e_NMEA2kSourceSpeed = 2,
  e_NMEA2kSourceDepth = 3,
  e_NMEA2kSourceAttitude = 4,
  e_NMEA2kSourceHeading = 5,
  e_NMEA2kSourceTempAir = 6,
  e_NMEA2kSourceTempWater = 7,
  e_NMEA2kSourceHumidity = 8,
  e_NMEA2kSourcePressure = 9,
  e_NMEA2kSourceWind = 10,
  e_NMEA2kSourceGPS = 11,
  e_NMEA2kSourceSatellite = 12,
  e_NMEA2kSourceMAX = 13,
};

constexpr U32 N2K_HEARTBEAT_VALUE = 0xAA55A55Au;
constexpr U32 N2K_INVALID_VALUE = 0xFFFFFFFFu;  // the value of an item that is missing or stale
constexpr U32 N2K_MAX_SOURCES = 256;            // per type: a position is 8 bits of an item key

// The kind of device that sends an id; e_NMEA2kSourceMAX for none.
E_SOURCE_TYPE NMEA2kSource_eSourceType(U32 u32DataId);
// Whether an id is read from the source selected for instance 2 of its type.
BOOLEAN NMEA2kSource_bForInstance2(U32 u32DataId);

BOOLEAN NMEA2kSource_bInit(void);
// Registers the sender of one item: its position and selection bits (bit 0 instance 1, bit 1 instance 2).
// TRUE when the sender was new.
BOOLEAN NMEA2kSource_bSaveSource(U32 u32DataId, const char *pcSourceInfo, U32 *pu32Index, U8 *pu8Instance);
// Stores the value for every selected instance; FALSE when none is selected or a store failed.
BOOLEAN NMEA2kSource_bUpdateData(U32 u32SourceIndex, U8 u8SelectedInstance, U32 u32DataId, U32 u32DataType,
                                 U32 u32Value);
// TRUE (the gateway marked connected) for the heartbeat: DI_MAX with N2K_HEARTBEAT_VALUE.
BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(U32 u32DataId, U32 u32Value, const char *pcSourceInfo);
// A non-zero tick marks the data valid as of then; 0 runs the 5-s liveness check.
BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick);
BOOLEAN NMEA2kSource_bSetSelectedSource(E_SOURCE_TYPE eType, U8 u8Instance, U32 u32Index);
BOOLEAN NMEA2kSource_bGetCurSelectedSource(U32 u32DataId, U32 *pu32Index, U8 *pu8Instance);
U32 NMEA2kSource_u32GetSourceCount(E_SOURCE_TYPE eType);
U32 NMEA2kSource_u32GetEngineCount(void);
U32 NMEA2kSource_u32GetTankCount(void);
// Copies every description of the type in list order (the caller gives room for the type's count); the
// position of the last source selected for the instance, 255 when none.
U32 NMEA2kSource_u32GetSourceInfo(E_SOURCE_TYPE eType, U8 u8LookforInstance, char (*pacInfo)[N2K_SOURCE_INFO]);
U32 NMEA2kSource_u32GetSourceIndex(E_SOURCE_TYPE eType, U8 u8LookforInstance);
// TRUE once when the selected source has been silent for more than 60 s; a source heard again within 10 s of
// the check has its lost alarm cleared once.
BOOLEAN NMEA2kSource_bIsSourceLost(E_SOURCE_TYPE eType, U8 u8LookForInstance, U32 u32CurTime);
BOOLEAN NMEA2kSource_bIsSourceValid(void);
BOOLEAN NMEA2kSource_bIsNMEA2kGatewayConnected(void);
BOOLEAN NMEA2kSource_bGPSAvailable(void);
BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(U32 u32DataId, const char *pcSourceInfo);
void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave);
void NMEA2kSource_vRefreshNMEA2kGPS(void);
void NMEA2kSource_vRemoveAllSouceList(void);
void NMEA2kSource_vRemoveEngineSourceList(void);
void NMEA2kSource_vRemoveTankSourceList(void);
BOOLEAN bSaveSourceNull(void);
void NMEA2kSource_vDumpTankList(void);
void NMEA2kSource_vDumpEngineList(void);

// The data manager: values under item keys 0x10100 + 256 × id + position (instance 1) and 0x10200 + … (instance
// 2, which is the instance-1 key of the next id).
BOOLEAN DataMgr_bInit(void);
BOOLEAN DataMgr_bSaveData(U32 u32Fcid, DATA_TYPE dataType, const DB_DATA_TYPE *pDBData);
BOOLEAN DataMgr_bFetchData(U32 u32Fcid, DATA_TYPE *pDataType, DB_DATA_TYPE *pDBData, U32 *pu32TimeStamp);
// The current value from the selected source; N2K_INVALID_VALUE when missing or older than 10 s (TRUE still
// when the item exists).
BOOLEAN DataMgr_bGetData(U32 u32DataId, DB_DATA_TYPE *pDataDB, U32 *pu32TimeStamp);
// The data type the current value of an id arrived with; FALSE when there is no such item.
BOOLEAN DataMgr_bGetDataType(U32 u32DataId, DATA_TYPE *pDataType);
void DataMgr_vRemoveAllData(void);
BOOLEAN bIsDataTimeOut(U32 u32TimeStamp);
