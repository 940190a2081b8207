#include "net/ethbcast.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "n2k/nmea2k_source.h"
#include "n2k/nmea_adaptor.h"
#include "net/ethernet_address.h"
#include "net/netsource_lists.h"
#include "nmea/nmea_task.h"
#include "settings/database.h"
#include "util/crc16.h"

namespace {

constexpr U32 kRetryMs = 500;
constexpr U32 kNoGPS = ETHBCAST_GPS_MAX;

U32 readU32(const U8 *pu8) {
  return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
         static_cast<U32>(pu8[3]) << 24;
}
U16 readU16(const U8 *pu8) { return static_cast<U16>(pu8[0] | pu8[1] << 8); }
float asFloat(U32 u32) {
  float f;
  std::memcpy(&f, &u32, 4);
  return f;
}
U32 asU32(float f) {
  U32 u32;
  std::memcpy(&u32, &f, 4);
  return u32;
}

// ---- NMEA 2000 GPS receivers ----

struct GPS_INFOMATION {
  char name[N2K_SOURCE_INFO];
  U32 u32serial;
  U8 u8slot;
  U32 u32LastUpdate;
  BOOLEAN bAvail;
};

// The Ethernet task writes the table, this task and the position query read it: one lock, never held while
// the Ethernet module or the source manager is called (each takes locks of its own and calls back here).
std::mutex s_gpsLock;
GPS_INFOMATION s_GPSinfo[ETHBCAST_GPS_MAX];
U32 s_u8GPSNum = 0;
U32 s_u8SelectedGPS = kNoGPS;
char s_pSelectedGPSName[N2K_SOURCE_INFO] = {};
double s_dLat = 26.3041, s_dLon = 78.47445;

bool nmea2kIsUnitGPS(const char *pcName) {
  return NMEA2kSource_bIsSelectedNMEA2kGPS(DI_POSITION_1, pcName) && U_NMEA_Adaptor_bNMEA2kGPSSelected();
}

void writeOverride(U32 u32Choice) {
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), u32Choice, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// A latitude item of some receiver: the matching receiver is present again, and any silent too long is lost.
void updatePresence(const char *pcSource) {
  for (U32 i = 0;; ++i) {
    GPS_INFOMATION entry;
    bool bAppeared = false, bLost = false;
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    {
      std::lock_guard<std::mutex> guard(s_gpsLock);
      if (i >= s_u8GPSNum) return;
      GPS_INFOMATION &e = s_GPSinfo[i];
      if (std::memcmp(e.name, pcSource, N2K_SOURCE_INFO) == 0) {
        bAppeared = !e.bAvail;
        e.u32LastUpdate = u32Now;
        e.bAvail = TRUE;
      }
      if (e.bAvail && H_TICK_u32ElapsedTime(e.u32LastUpdate, u32Now) > ETHBCAST_GPS_TIMEOUT_MS) {
        bLost = true;
        e.bAvail = FALSE;
      }
      entry = e;
    }
    if (bAppeared) {
      T_ETHERNET_vHandleNMEA2kNetSourceStatus(TRUE, entry.u8slot);
      if (nmea2kIsUnitGPS(entry.name)) writeOverride(ID_NMEA2K_GPS);
      T_ETHBCAST_vSwtichGPS();
    }
    if (bLost) {
      T_ETHERNET_vHandleNMEA2kNetSourceStatus(FALSE, entry.u8slot);
      if (nmea2kIsUnitGPS(entry.name)) writeOverride(ID_AUTO_SELECT);
      T_ETHBCAST_vSwtichGPS();
    }
  }
}

void processItem(const U8 *pu8Work) {
  const U32 u32DataId = readU32(pu8Work + ETHBCAST_OFFSET_DATAID);
  const U32 u32Value = readU32(pu8Work + ETHBCAST_OFFSET_VALUE);
  const U32 u32Type = pu8Work[ETHBCAST_OFFSET_DATATYPE];
  char acSource[N2K_SOURCE_INFO];
  std::memcpy(acSource, pu8Work + ETHBCAST_OFFSET_SOURCE, sizeof acSource);
  if (NMEA2kSource_bCheckNMEA2KGateway(u32DataId, u32Value, acSource)) return;
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(u32DataId, acSource, &u32Index, &u8Instance);
  NMEA2kSource_bUpdateData(u32Index, u8Instance, u32DataId, u32Type, u32Value);
  bool bSelected;
  {
    std::lock_guard<std::mutex> guard(s_gpsLock);
    bSelected = std::memcmp(acSource, s_pSelectedGPSName, N2K_SOURCE_INFO) == 0;
    if (bSelected && u32DataId == DI_POSITION_1) s_dLat = asFloat(u32Value);
    if (bSelected && u32DataId == DI_POSITION_2) s_dLon = asFloat(u32Value);
  }
  if (bSelected) {
    DB_DATA_TYPE value = {};
    value.u32Val = u32Value;
    U_NMEA_Adaptor_vDataAdapt(FALSE, u32DataId, 0, value);
  }
  NMEA2kSource_bDataRefresh(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  if (u32DataId == DI_POSITION_1) updatePresence(acSource);
}

// ---- dropped datagrams ----

// Whether an item of the data type carries a float (the settings store's format table leaves out some integer
// types, and fails on them).
bool floatItem(U32 u32Type) {
  switch (u32Type) {
    case D_POSITION:
    case D_WAYPOINT:
    case D_UNSIGNED32:
    case D_FIXED_POINT:
      return false;
    default:
      return H_DATABASE_DataType(static_cast<DATA_TYPE>(u32Type)) == DF_FLOAT;
  }
}

// A damaged stream must not flood the log: one line per fault in ten seconds, counting the ones left out.
struct DropLog {
  const char *pcFault;
  U32 u32LastMs;
  U32 u32LeftOut;
};
std::mutex s_dropLock;
DropLog s_drops[12];

void logDrop(const char *pcFault, S32 n, const U8 *pu8Item) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  U32 u32LeftOut = 0;
  {
    std::lock_guard<std::mutex> guard(s_dropLock);
    DropLog *pEntry = nullptr;
    for (DropLog &d : s_drops) {
      if (d.pcFault == pcFault || d.pcFault == nullptr) {
        pEntry = &d;
        break;
      }
    }
    if (pEntry == nullptr) return;  // every fault has its own entry; the table is larger than their number
    if (pEntry->pcFault != nullptr && H_TICK_u32ElapsedTime(pEntry->u32LastMs, u32Now) < 10000) {
      ++pEntry->u32LeftOut;
      return;
    }
    u32LeftOut = pEntry->u32LeftOut;
    *pEntry = {pcFault, u32Now, 0};
  }
  char acItem[48] = "";
  if (pu8Item != nullptr) {
    std::snprintf(acItem, sizeof acItem, " (data id %u, type %u, value 0x%08X)",
                  readU32(pu8Item + ETHBCAST_OFFSET_DATAID), pu8Item[ETHBCAST_OFFSET_DATATYPE],
                  readU32(pu8Item + ETHBCAST_OFFSET_VALUE));
  }
  if (u32LeftOut == 0) {
    log_me("NMEA2k gateway: datagram of %d bytes dropped: %s%s", n, pcFault, acItem);
  } else {
    log_me("NMEA2k gateway: datagram of %d bytes dropped: %s%s; %u more like it since the last line", n, pcFault,
           acItem, u32LeftOut);
  }
}

// ---- broadcast sender ----

std::mutex s_broadcastLock;
int s_sockBroadcast = -1;
bool s_bBroadcastReady = false;

// ---- simulation ----

enum Device : U8 { SIM, SPD, DEP0, DEP1, ENG0A, ENG1A, ENG0B, ENG1B, TAN0, TAN1, VES, GPS, ENV, WIN };
const char *const kDescriptions[] = {
    "SIMUDATA\nSimulation Data",
    "SIMUDATA\nPVK,SPD2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,DEP2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,DEP2000,Instance 1\n1011020060",
    "SIMUDATA\nPVK,ENG2000,Instance 0\n1011020067",
    "SIMUDATA\nPVK,ENG2000,Instance 1\n1011020067",
    "SIMUDATA\nPVK,ENG2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,ENG2000,Instance 1\n1011020060",
    "SIMUDATA\nPVK,TAN2000,Instance 0\n1011020066",
    "SIMUDATA\nPVK,TAN3000,Instance 1\n1011020066",
    "SIMUDATA\nPVK,VES2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,GPS2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,ENV2000,Instance 0\n1011020060",
    "SIMUDATA\nPVK,WIN2000,Instance 0\n1011020060",
};

struct DATAID_TABLE {
  U32 dataid;
  float step, start, end;
  U32 datatype;
  Device device;
  U16 interval;
};
constexpr U32 F = D_FLOAT, U = D_UNSIGNED32;
const DATAID_TABLE data_id_setting[ETHBCAST_SIM_ROWS] = {
    {DI_NULL, 0, 0, 0, F, SIM, 10},
    {DI_SPEED_THROUGH_WATER, 1, 10, 30, F, SPD, 10},
    {3, 0, 10, 12, F, SPD, 10},  // speed over ground, average
    {4, 0, 10, 30, F, SPD, 10},  // speed over ground, maximum
    {5, 0, 10, 12, F, SPD, 10},  // speed through water, average
    {6, 0, 10, 30, F, SPD, 10},  // speed through water, maximum
    {7, 1, 8, 12, F, SPD, 10},   // speed made good
    {8, 1, 0, 30, F, DEP0, 10},  // depth
    {9, 1, 20, 25, F, DEP1, 10},
    {10, 0, 0, 30, F, DEP0, 10},
    {11, 0, 0, 30, F, DEP0, 10},
    {12, 1, 5, 25, F, DEP0, 10},  // below the transducer
    {42, 10, 0, 3000, F, ENG0A, 10},  // engine rpm
    {42, 5, 3001, 4000, F, ENG1A, 10},
    {42, 15, 4000, 5000, F, ENG0B, 10},
    {42, 10, 5500, 8000, F, ENG1B, 10},
    {71, 1, 60, 65, U, ENG0A, 10},  // oil pressure
    {71, 1, 55, 60, U, ENG1A, 10},
    {71, 1, 50, 55, U, ENG0B, 10},
    {71, 1, 45, 50, U, ENG1B, 10},
    {75, 1, 80, 85, F, ENG0A, 10},  // oil temperature
    {75, 1, 85, 90, F, ENG1A, 10},
    {75, 1, 90, 95, F, ENG0B, 10},
    {75, 1, 95, 100, F, ENG1B, 10},
    {95, 1, 130, 140, F, ENG0A, 20},  // engine temperature
    {95, 2, 140, 160, F, ENG1A, 20},
    {95, 3, 150, 180, F, ENG0B, 20},
    {95, 4, 160, 200, F, ENG1B, 20},
    {67, 1, 223, 999, U, ENG0A, 600},  // engine hours
    {83, 1, 70, 75, F, ENG0A, 10},     // coolant temperature
    {87, 1, 10, 15, F, ENG0A, 10},     // coolant pressure
    {91, 1, 20, 25, F, ENG0A, 10},     // boost pressure
    {99, 0, 0, 2, U, ENG0A, 10},       // transmission gear
    {103, 1, 30, 35, F, ENG0A, 10},    // transmission oil pressure
    {107, 1, 60, 65, F, ENG0A, 10},    // transmission oil temperature
    {111, 1, 0, 5, F, ENG0A, 10},      // trim angle
    {115, 1, 40, 45, F, ENG0A, 10},    // load
    {119, 0.1f, 12, 14, F, ENG0A, 10},  // voltage
    {47, 0.05f, 0, 0.25f, F, TAN0, 10},  // fuel tanks
    {47, 0.05f, 0.25f, 0.5f, F, TAN1, 10},
    {47, 0.05f, 0.5f, 0.75f, F, TAN0, 10},
    {47, 0.08f, 0.75f, 1.0f, F, TAN1, 10},
    {79, 0.05f, 1.0f, 0.0f, F, TAN0, 10},  // oil tanks
    {79, 0.05f, 0.0f, 1.0f, F, TAN1, 10},
    {46, 1, 50, 55, F, TAN0, 10},          // total fuel level
    {51, 0, 100, 100, F, TAN0, 10},        // total fuel capacity
    {52, 0.1f, 10, 12, F, ENG0A, 20},      // fuel economy
    {56, 1, 40, 45, F, ENG0A, 10},         // fuel pressure
    {60, 0.2f, 5, 7, F, ENG0A, 10},        // fuel rate
    {64, 1, 10, 15, F, ENG0A, 20},         // trip fuel used
    {65, 1, 100, 105, F, ENG0A, 20},       // distance to empty
    {66, 1, 3600, 3605, U, ENG0A, 20},     // time to empty
    {125, 1, 269, 264, F, VES, 10},        // heading true
    {126, 1, 260, 265, F, VES, 10},        // heading magnetic
    {127, 1, 0, 5, F, VES, 10},            // trim tabs
    {131, 1, 0, 5, F, VES, 10},            // rate of turn
    {132, 1, 5, -5, F, VES, 10},           // pitch
    {133, 1, -5, 5, F, VES, 10},           // roll
    {145, 0, 0, 0, U, VES, 10},            // timer
    {146, 1, 14400, 79800, U, GPS, 10},    // local time
    {147, 1, 1293580800, 1327135232, U, GPS, 10},  // local date
    {149, 1, 14400, 79800, U, GPS, 10},    // UTC time
    {151, 1, 0, 3600, U, GPS, 10},         // trip elapsed time
    {152, 0, 0, 0, F, GPS, 10},            // odometer
    {134, 0.1f, -0.2f, 1.0f, F, GPS, 10},  // altitude
    {124, 1, 10, 15, F, GPS, 10},          // course over ground, magnetic
    {DI_POSITION_1, 1, 26.30124f, 78.47445f, D_POSITION_LAT, GPS, 10},
    {123, 1, 12, 17, F, GPS, 10},          // course over ground, true
    {DI_SPEED_OVER_GROUND_GPS_SPEED, 1, 10, 30, F, GPS, 10},
    {154, 1, 20, 25, F, ENV, 10},          // sea temperature
    {155, 1, 25, 30, F, ENV, 10},          // air temperature
    {156, 1, 15, 20, F, ENV, 10},          // wind chill
    {157, 1, 30, 35, F, ENV, 10},          // heat index
    {158, 1, 990, 1000, F, ENV, 10},       // barometric pressure
    {159, 1, 10, 15, F, ENV, 10},          // dew point
    {160, 0.01f, 0.65f, 0.75f, F, ENV, 10},  // humidity
    {161, 1, 5, 10, F, WIN, 10},           // apparent wind speed
    {162, 1, 30, 35, F, WIN, 10},          // apparent wind angle
    {163, 1, 8, 13, F, WIN, 10},           // true wind speed
    {164, 1, 40, 45, F, WIN, 10},          // true wind angle
    {166, 1, 40, 45, F, WIN, 10},          // close-hauled wind
    {167, 1, 180, 185, F, WIN, 10},        // ground wind direction
    {168, 0, 3, 3, U, WIN, 10},            // Beaufort scale and the wind extremes: never published
    {169, 0, 0, 0, U, WIN, 10},
    {170, 0, 0, 0, F, WIN, 10},
    {171, 0, 0, 0, F, WIN, 10},
    {172, 0, 0, 0, F, WIN, 10},
    {173, 0, 0, 0, F, WIN, 10},
    {174, 0, 0, 0, F, WIN, 10},
    {175, 0, 0, 0, F, WIN, 10},
    {176, 1, 90, 95, F, WIN, 10},          // opposite tack heading
    {177, 1, 4, 8, F, WIN, 10},            // velocity made good to wind
    {139, 0, 0, 0, F, SIM, 10},            // cursor
    {140, 0, 0, 0, F, SIM, 10},            // DSC
    {178, 1, 0, 1, U, ENG0A, 300},         // engine alarms
    {178, 1, 0, 1, U, ENG1A, 350},
    {179, 1, 0, 1, U, ENG0A, 500},
    {180, 1, 0, 1, U, ENG0A, 400},
    {181, 1, 0, 1, U, ENG0A, 450},
    {182, 1, 0, 1, U, ENG0A, 550},
    {183, 1, 0, 1, U, ENG0A, 600},
    {184, 1, 0, 1, U, ENG0A, 800},
    {185, 1, 0, 1, U, ENG0A, 650},
    {187, 1, 0, 1, U, ENG0A, 700},
    {DI_MAX, 0, 0, 0, F, SIM, 1000},
};

struct DATAID_FCID_MAP {
  U32 dataid, datatype, registered_fcid;
  float step, direction, min, max, value;
  U16 interval;
};
constexpr U32 kMapSize = DI_MAX;
std::mutex s_simLock;  // the map: the step runs on this task, the clearing and test reads elsewhere
DATAID_FCID_MAP s_ID_MAP[kMapSize];
U32 s_u16registeredID_num = 1;
U32 sim_counter = 0;
bool s_bSimulationMode = false;
bool s_bSimInited = false;
bool s_bGPSChosen = false;

void description(U32 u32Row, char (&ac)[N2K_SOURCE_INFO]) {
  std::memset(ac, 0, sizeof ac);
  std::strncpy(ac, kDescriptions[data_id_setting[u32Row].device], sizeof ac - 1);
}

void buildMap() {
  for (U32 i = 1; i < ETHBCAST_SIM_ROWS; ++i) {
    const DATAID_TABLE &row = data_id_setting[i];
    DATAID_FCID_MAP &m = s_ID_MAP[i];
    m = {row.dataid,      row.datatype, 0xFFFFFFFEu, row.step, 1.0f, std::min(row.start, row.end),
         std::max(row.start, row.end), row.start,  row.interval};
    if ((row.datatype == D_POSITION_LAT || row.datatype == 2) &&
        (row.dataid == DI_POSITION_1 || row.dataid == DI_POSITION_2)) {
      std::lock_guard<std::mutex> guard(s_gpsLock);
      s_dLat = 26.30124;
      s_dLon = -78.47445;
    }
  }
  s_u16registeredID_num = ETHBCAST_SIM_ROWS;
}

// ---- the task's loops ----

void runNetwork() {
  for (;;) {
    while (!T_ETHERNET_bIsAddressReady()) L_CLOCK_Sleep(kRetryMs);
    L_CLOCK_Sleep(kRetryMs);
    if (T_ETHERNET_bIsAddressReady()) T_ETHBCAST_vOpenBroadcast();
    const int nSocket = T_ETHBCAST_nOpenReceiver();
    if (nSocket >= 0) T_ETHBCAST_vReceiveUntilError(nSocket);
    T_ETHBCAST_vCloseBroadcast();
    L_CLOCK_Sleep(kRetryMs);
  }
}

void runSimulation() {
  TIMER_INFO *pTimer = L_TIMER_Allocate();
  if (pTimer == nullptr || L_TIMER_Start(pTimer, 100, 100, SEMA_SIMULATION_TIMER) == nullptr) {
    log_me("T_ETHBCAST_vMain: no timer for the simulation; no simulated instrument data");
    for (;;) L_CLOCK_Sleep(60000);
  }
  for (;;) {
    L_SEMA_Wait(SEMA_SIMULATION_TIMER);
    T_SIMULATION_vStep();
  }
}

}  // namespace

const char *T_ETHBCAST_pcDatagramFault(const U8 *pu8Work, S32 n) {
  if (n < 32 || n % 4 != 0 || n > static_cast<S32>(ETHBCAST_WORK_SIZE)) return "wrong length";
  if (readU32(pu8Work) != ETHBCAST_START_TAG) return "no start tag";
  if (readU32(pu8Work + n - 4) != ETHBCAST_END_TAG) return "no end tag at its end";
  U16 u16Crc = 0;
  U_CRC16_vCrc16(&u16Crc, pu8Work + ETHBCAST_OFFSET_LEN, static_cast<U16>(n - 10), TRUE);
  if (u16Crc != readU16(pu8Work + ETHBCAST_OFFSET_CRC)) return "checksum mismatch";
  if (pu8Work[ETHBCAST_OFFSET_VERSION] != 1) return "unknown version";
  if (readU16(pu8Work + ETHBCAST_OFFSET_LEN) != ETHBCAST_CRC_LENGTH) return "wrong length field";
  if (readU32(pu8Work + ETHBCAST_OFFSET_DATAID) > DI_MAX) return "data id beyond 333";
  return nullptr;
}

BOOLEAN T_ETHBCAST_bCheckDatagram(const U8 *pu8Work, S32 n) {
  return T_ETHBCAST_pcDatagramFault(pu8Work, n) == nullptr ? TRUE : FALSE;
}

const char *T_ETHBCAST_pcItemFault(const U8 *pu8Work) {
  const U32 u32DataId = readU32(pu8Work + ETHBCAST_OFFSET_DATAID);
  const U32 u32Value = readU32(pu8Work + ETHBCAST_OFFSET_VALUE);
  const U32 u32Type = pu8Work[ETHBCAST_OFFSET_DATATYPE];
  if (u32DataId == DI_MAX && u32Value != N2K_HEARTBEAT_VALUE) return "data id 333 without the heartbeat value";
  if (u32DataId == DI_MAX) return nullptr;
  if (u32Type >= NUMBER_OF_DATA_TYPES) return "unknown data type";
  if (floatItem(u32Type) && !std::isfinite(asFloat(u32Value))) return "value not a number";
  return nullptr;
}

void T_ETHBCAST_vHandleDatagram(const U8 *pu8Datagram, S32 n) {
  // Fields are read at fixed offsets: a short datagram reads zeros there, never what a buffer held before.
  U8 au8Work[ETHBCAST_WORK_SIZE] = {};
  if (n <= 0 || n > static_cast<S32>(ETHBCAST_WORK_SIZE)) return;
  std::memcpy(au8Work, pu8Datagram, static_cast<size_t>(n));
  if (const char *pcFault = T_ETHBCAST_pcDatagramFault(au8Work, n)) {
    logDrop(pcFault, n, nullptr);
    return;
  }
  if (const char *pcFault = T_ETHBCAST_pcItemFault(au8Work)) {
    logDrop(pcFault, n, au8Work);
    return;
  }
  processItem(au8Work);
}

int T_ETHBCAST_nOpenReceiver(void) {
  const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (nSocket < 0) return -1;
  const int nOn = 1;
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(ETHBCAST_PORT));
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  if (setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn) != 0 ||
      bind(nSocket, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0) {
    close(nSocket);
    return -1;
  }
  return nSocket;
}

void T_ETHBCAST_vReceiveUntilError(int nSocket) {
  U8 au8Buffer[ETHBCAST_WORK_SIZE];
  ssize_t n = 0;
  for (;;) {
    const int nWait = TASK_nWaitFd(nSocket, POLLIN, -1, -1);
    if (nWait == TASK_WAIT_ENDING) TASK_vSafePoint();
    if (nWait == TASK_WAIT_FAILED) {
      n = -1;
      break;
    }
    n = recv(nSocket, au8Buffer, sizeof au8Buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // A shut socket wakes the wait but has nothing to read: it is closed.
      pollfd tFd = {nSocket, POLLIN, 0};
      if (poll(&tFd, 1, 0) == 1 && (tFd.revents & POLLHUP) != 0) {
        n = 0;
        break;
      }
      continue;
    }
    if (n <= 0) break;
    T_ETHBCAST_vHandleDatagram(au8Buffer, static_cast<S32>(n));
  }
  log_me("wrong packet got:%d\r\n", static_cast<int>(n));
  close(nSocket);
}

void T_ETHBCAST_vOpenBroadcast(void) {
  std::lock_guard<std::mutex> guard(s_broadcastLock);
  if (s_sockBroadcast >= 0) return;
  const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int nOn = 1;
  if (nSocket < 0) return;
  if (setsockopt(nSocket, SOL_SOCKET, SO_BROADCAST, &nOn, sizeof nOn) != 0) {
    close(nSocket);
    return;
  }
  s_sockBroadcast = nSocket;
  s_bBroadcastReady = true;
}

void T_ETHBCAST_vCloseBroadcast(void) {
  std::lock_guard<std::mutex> guard(s_broadcastLock);
  if (s_sockBroadcast >= 0) close(s_sockBroadcast);
  s_sockBroadcast = -1;
  s_bBroadcastReady = false;
}

BOOLEAN T_ETHBCAST_bBroadcastData(const void *pData, U32 u32Length, U16 u16Port) {
  if (pData == nullptr || u32Length == 0) return FALSE;
  std::lock_guard<std::mutex> guard(s_broadcastLock);
  if (!s_bBroadcastReady) return FALSE;
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(u16Port);
  sa.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  const ssize_t n =
      sendto(s_sockBroadcast, pData, u32Length, 0, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
  return n == static_cast<ssize_t>(u32Length) ? TRUE : FALSE;
}

void T_ETHBCAST_vAddGPSinfo(const char *pcName, U32 u32Serial, U8 u8Slot) {
  std::lock_guard<std::mutex> guard(s_gpsLock);
  if (s_u8GPSNum >= ETHBCAST_GPS_MAX) {
    log_me("T_ETHBCAST_vAddGPSinfo: the table holds %u NMEA 2000 GPS receivers; serial %u (instance %u) left out",
           ETHBCAST_GPS_MAX, u32Serial, u8Slot);
    return;
  }
  GPS_INFOMATION &e = s_GPSinfo[s_u8GPSNum++];
  std::memcpy(e.name, pcName, N2K_SOURCE_INFO);
  e.u32serial = u32Serial;
  e.u8slot = u8Slot;
  e.u32LastUpdate = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  e.bAvail = TRUE;
}

void T_ETHBCAST_vRestoreDefault(void) {
  std::lock_guard<std::mutex> guard(s_gpsLock);
  s_u8GPSNum = 0;
  s_u8SelectedGPS = kNoGPS;
  std::memset(s_pSelectedGPSName, 0, sizeof s_pSelectedGPSName);
}

void T_ETHBCAST_vSwtichGPS(void) {
  GPS_INFOMATION aTable[ETHBCAST_GPS_MAX];
  U32 u32Count, u32Selected;
  {
    std::lock_guard<std::mutex> guard(s_gpsLock);
    u32Count = s_u8GPSNum;
    u32Selected = s_u8SelectedGPS;
    std::memcpy(aTable, s_GPSinfo, sizeof aTable);
  }
  U32 u32Chosen = kNoGPS;
  for (U32 i = 0; i < u32Count; ++i) {
    if (!aTable[i].bAvail) continue;
    if (nmea2kIsUnitGPS(aTable[i].name)) {
      u32Chosen = i;
      break;
    }
    if (u32Chosen == kNoGPS || aTable[i].u32serial > aTable[u32Chosen].u32serial) u32Chosen = i;
  }
  if (u32Chosen == kNoGPS || u32Chosen == u32Selected) return;
  {
    std::lock_guard<std::mutex> guard(s_gpsLock);
    // The Ethernet task may have emptied the table meanwhile.
    if (u32Chosen >= s_u8GPSNum || std::memcmp(s_GPSinfo[u32Chosen].name, aTable[u32Chosen].name, N2K_SOURCE_INFO)) {
      return;
    }
    s_u8SelectedGPS = u32Chosen;
    std::memcpy(s_pSelectedGPSName, aTable[u32Chosen].name, N2K_SOURCE_INFO);
  }
  NMEA2kSource_vSelectNMEA2kGPS(aTable[u32Chosen].name, FALSE);
}

BOOLEAN T_ETHBCAST_bFetctNMEA2kPosition(float *pfLat, float *pfLon) {
  if (!NMEA2kSource_bGPSAvailable()) return FALSE;
  std::lock_guard<std::mutex> guard(s_gpsLock);
  *pfLat = static_cast<float>(s_dLat);
  *pfLon = static_cast<float>(s_dLon);
  return TRUE;
}

void T_SIMULATION_vStep(void) {
  struct Publish {
    U32 u32Row, u32Value;
  } aPublish[ETHBCAST_SIM_ROWS];
  U32 u32Count = 0;
  {
    std::lock_guard<std::mutex> guard(s_simLock);
    if (!s_bSimInited) {
      if (s_u16registeredID_num == 1) buildMap();
      s_bSimInited = true;
      s_bSimulationMode = true;
    }
    ++sim_counter;
    for (U32 i = 0; i + 1 < ETHBCAST_SIM_ROWS; ++i) {
      DATAID_FCID_MAP &m = s_ID_MAP[i];
      if (m.step == 0) continue;
      if (m.interval != 0 && sim_counter % m.interval == 0) m.value += m.step * m.direction;
      if (m.value > m.max) {
        m.value = m.max;
        m.direction = -1.0f;
      } else if (m.value < m.min) {
        m.value = m.min;
        m.direction = 1.0f;
      }
      U32 u32Value = asU32(m.value);
      if (m.datatype == D_UNSIGNED32) u32Value = static_cast<U32>(m.value);
      if (m.dataid == DI_POSITION_1) {
        std::lock_guard<std::mutex> gpsGuard(s_gpsLock);
        u32Value = asU32(static_cast<float>(s_dLat));
      }
      aPublish[u32Count++] = {i, u32Value};
    }
  }
  for (U32 k = 0; k < u32Count; ++k) {
    const DATAID_TABLE &row = data_id_setting[aPublish[k].u32Row];
    char acSource[N2K_SOURCE_INFO];
    description(aPublish[k].u32Row, acSource);
    U32 u32Index = 0;
    U8 u8Instance = 0;
    NMEA2kSource_bSaveSource(row.dataid, acSource, &u32Index, &u8Instance);
    if (row.dataid == DI_SPEED_OVER_GROUND_GPS_SPEED && !s_bGPSChosen) {
      s_bGPSChosen = true;
      NMEA2kSource_vSelectNMEA2kGPS(acSource, FALSE);
    }
    NMEA2kSource_bUpdateData(u32Index, u8Instance, row.dataid, row.datatype, aPublish[k].u32Value);
  }
}

BOOLEAN T_SIMULATION_bGetSimulationMode(void) {
  std::lock_guard<std::mutex> guard(s_simLock);
  return s_bSimulationMode ? TRUE : FALSE;
}

void T_SIMULATION_vClearIDMAP(void) {
  std::lock_guard<std::mutex> guard(s_simLock);
  std::memset(s_ID_MAP, 0, sizeof s_ID_MAP);
  s_u16registeredID_num = 1;
  s_bSimInited = false;
}

float T_SIMULATION_fValueForTest(U32 u32Row) {
  std::lock_guard<std::mutex> guard(s_simLock);
  return u32Row < kMapSize ? s_ID_MAP[u32Row].value : 0;
}

U32 T_ETHBCAST_u32SelectedGPSForTest(void) {
  std::lock_guard<std::mutex> guard(s_gpsLock);
  return s_u8SelectedGPS;
}

void T_ETHBCAST_vResetDropLogForTest(void) {
  std::lock_guard<std::mutex> guard(s_dropLock);
  for (DropLog &d : s_drops) d = DropLog{nullptr, 0, 0};
}

U32 T_ETHBCAST_u32GPSCountForTest(void) {
  std::lock_guard<std::mutex> guard(s_gpsLock);
  return s_u8GPSNum;
}

U32 T_ETHBCAST_u32ChooseMode(void) {
  U32 u32State = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr) || !bValid) return ETHBCAST_MODE_NONE;
  const bool bNetwork = u32State == 3 || u32State == 12, bSimulation = u32State == 4 || u32State == 6;
  if (!bNetwork && !bSimulation) return ETHBCAST_MODE_NONE;
  // The source manager reads whether its data are simulated.
  H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), bSimulation ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
  return bNetwork ? ETHBCAST_MODE_NETWORK : ETHBCAST_MODE_SIMULATION;
}

void T_ETHBCAST_vMain(void) {
  // Chosen once: a later change of the state does not switch the mode.
  for (;;) {
    const U32 u32Mode = T_ETHBCAST_u32ChooseMode();
    if (u32Mode == ETHBCAST_MODE_NETWORK) runNetwork();
    if (u32Mode == ETHBCAST_MODE_SIMULATION) runSimulation();
    L_CLOCK_Sleep(kRetryMs);
  }
}
