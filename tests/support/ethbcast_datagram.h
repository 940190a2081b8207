// Datagrams of the NMEA 2000 gateway's broadcast (port 60000) for the tests, and a position fed through the
// receiver's table as the gateway's GPS would send it.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "n2k/nmea2k_source.h"
#include "net/ethbcast.h"
#include "nmea/nmea_task.h"
#include "util/crc16.h"

inline void ethbcastPut(std::vector<U8> &a, size_t szAt, U32 u32, size_t szBytes) {
  for (size_t i = 0; i < szBytes; ++i) a[szAt + i] = static_cast<U8>(u32 >> (8 * i));
}

// One item: 96 bytes, both tags, version 1, length 86 and the CRC of bytes 6 to 91.
inline std::vector<U8> ethbcastDatagram(U32 u32DataId, U32 u32Value, const std::string &sSource,
                                        U32 u32DataType = 28) {
  std::vector<U8> a(ETHBCAST_PACKET_SIZE, 0);
  ethbcastPut(a, 0, ETHBCAST_START_TAG, 4);
  ethbcastPut(a, ETHBCAST_OFFSET_LEN, ETHBCAST_CRC_LENGTH, 2);
  a[ETHBCAST_OFFSET_VERSION] = 1;
  a[ETHBCAST_OFFSET_DATATYPE] = static_cast<U8>(u32DataType);
  ethbcastPut(a, ETHBCAST_OFFSET_VALUE, u32Value, 4);
  ethbcastPut(a, ETHBCAST_OFFSET_DATAID, u32DataId, 4);
  std::memcpy(a.data() + ETHBCAST_OFFSET_SOURCE, sSource.data(), std::min<size_t>(sSource.size(), 63));
  ethbcastPut(a, 92, ETHBCAST_END_TAG, 4);
  U16 u16Crc = 0;
  U_CRC16_vCrc16(&u16Crc, a.data() + ETHBCAST_OFFSET_LEN, ETHBCAST_CRC_LENGTH, TRUE);
  ethbcastPut(a, ETHBCAST_OFFSET_CRC, u16Crc, 2);
  return a;
}

inline U32 ethbcastFloat(float f) {
  U32 u32;
  std::memcpy(&u32, &f, 4);
  return u32;
}

// The gateway's GPS, saved as the NMEA 2000 GPS, sends a latitude and a longitude.
inline void ethbcastFeedPosition(float fLat, float fLon) {
  char acName[N2K_SOURCE_INFO] = "GATEWAY\nPVK,GPS2000,Instance 0\n1011020060";
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(DI_POSITION_1, acName, &u32Index, &u8Instance);
  NMEA2kSource_vSelectNMEA2kGPS(acName, TRUE);
  if (T_ETHBCAST_u32GPSCountForTest() == 0) T_ETHBCAST_vAddGPSinfo(acName, 1011020060, 0);
  T_ETHBCAST_vSwtichGPS();
  for (const auto &[u32Id, f] : {std::pair<U32, float>{DI_POSITION_1, fLat}, {DI_POSITION_2, fLon}}) {
    const std::vector<U8> a = ethbcastDatagram(u32Id, ethbcastFloat(f), acName, 19);
    T_ETHBCAST_vHandleDatagram(a.data(), static_cast<S32>(a.size()));
  }
}

// The NMEA 2000 store as after a restore of defaults: no sources, no values, no saved GPS.
inline void n2kStoreReset() {
  NMEA2kSource_vRemoveAllSouceList();
  DataMgr_vRemoveAllData();
  NMEA2kSource_bInit();
}

// No receiver, no saved NMEA 2000 GPS: the position query answers FALSE.
inline void ethbcastForgetPosition() {
  T_ETHBCAST_vRestoreDefault();
  n2kStoreReset();
}

// What the NMEA 2000 GPS adaptor sent the NMEA 0183 task's mailbox (no task drains it in these tests).
inline std::vector<NMEA2K_MESSAGE> n2kTakeNmeaMessages() {
  std::vector<NMEA2K_MESSAGE> a;
  while (void *pv = L_MBOX_Receive(M_NMEA)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_NMEA2K_MESSAGE) {
      a.push_back(*static_cast<NMEA2K_MESSAGE *>(pv));
    }
    H_MEMORY_vFree(pv);
  }
  return a;
}
