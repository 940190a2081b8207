// The broadcast instrument-data task: receives the NMEA 2000 gateway's one-item datagrams on UDP port 60000,
// hands them to the NMEA 2000 source manager, follows the NMEA 2000 GPS receivers and keeps their last
// position; in the simulation states it makes the instrument data itself. It also sends UDP broadcasts.
#pragma once
#include "corvan/types.h"

// The datagram (all fields little-endian).
constexpr U32 ETHBCAST_PORT = 60000;
constexpr U32 ETHBCAST_START_TAG = 0x45448083u;
constexpr U32 ETHBCAST_END_TAG = 0x45448045u;
constexpr U32 ETHBCAST_PACKET_SIZE = 96;
constexpr U32 ETHBCAST_CRC_LENGTH = 86;   // bytes 6 to 91
constexpr U32 ETHBCAST_WORK_SIZE = 1024;  // the receive and work buffers
enum : U32 {
  ETHBCAST_OFFSET_CRC = 4,
  ETHBCAST_OFFSET_LEN = 6,
  ETHBCAST_OFFSET_VERSION = 8,
  ETHBCAST_OFFSET_DATATYPE = 11,
  ETHBCAST_OFFSET_VALUE = 20,
  ETHBCAST_OFFSET_DATAID = 24,
  ETHBCAST_OFFSET_SOURCE = 28,
};
constexpr U32 ETHBCAST_GPS_MAX = 10;       // NMEA 2000 GPS receivers the table holds
constexpr U32 ETHBCAST_GPS_TIMEOUT_MS = 5000;
constexpr U32 ETHBCAST_SIM_ROWS = 105;

void T_ETHBCAST_vMain(void);

// NMEA 2000 GPS receivers (the Ethernet task adds them as it lists them); an eleventh is refused and logged.
void T_ETHBCAST_vAddGPSinfo(const char *pcName, U32 u32Serial, U8 u8Slot);
void T_ETHBCAST_vRestoreDefault(void);
// Re-chooses the NMEA 2000 GPS among the present receivers.
void T_ETHBCAST_vSwtichGPS(void);
// TRUE with the last NMEA 2000 position when an NMEA 2000 GPS is available; FALSE and nothing written otherwise.
BOOLEAN T_ETHBCAST_bFetctNMEA2kPosition(float *pfLat, float *pfLon);
// One datagram to 255.255.255.255 on the port; FALSE for no data, no length or no broadcast socket.
BOOLEAN T_ETHBCAST_bBroadcastData(const void *pData, U32 u32Length, U16 u16Port);
BOOLEAN T_SIMULATION_bGetSimulationMode(void);
void T_SIMULATION_vClearIDMAP(void);

// The pieces of the task's loops.
// The mode of the system state 'CCST' (3 or 12 network, 4 or 6 simulation; 'CSIM' written to match), or none
// while the state is unreadable or another.
enum : U32 { ETHBCAST_MODE_NONE = 0, ETHBCAST_MODE_NETWORK = 1, ETHBCAST_MODE_SIMULATION = 2 };
U32 T_ETHBCAST_u32ChooseMode(void);
// Whether a datagram of n bytes (copied into the zero-filled work buffer) passes the five checks.
BOOLEAN T_ETHBCAST_bCheckDatagram(const U8 *pu8Work, S32 n);
// The check a datagram fails, as the log names it; nullptr when it passes them all.
const char *T_ETHBCAST_pcDatagramFault(const U8 *pu8Work, S32 n);
// The fault of a checked datagram's item no receiver can use (id 333 that is no heartbeat, a data type the unit
// does not know, a float that is not a finite number); nullptr for a usable item.
const char *T_ETHBCAST_pcItemFault(const U8 *pu8Work);
// Copies a received datagram into the work buffer, checks it and hands an accepted item on; a dropped one is
// logged with its fault, at most one line per fault in ten seconds.
void T_ETHBCAST_vHandleDatagram(const U8 *pu8Datagram, S32 n);
// The port-60000 socket, bound on all addresses; -1 when it cannot be made.
int T_ETHBCAST_nOpenReceiver(void);
// Receives and handles datagrams until the receive fails or the socket is shut; logs the result and closes it.
void T_ETHBCAST_vReceiveUntilError(int nSocket);
// Opens the broadcast socket when none is open (the sender is then ready), and closes it.
void T_ETHBCAST_vOpenBroadcast(void);
void T_ETHBCAST_vCloseBroadcast(void);
// One 100 ms simulation step.
void T_SIMULATION_vStep(void);
// Tests: the simulated value of a table row (0 before the first step), and the GPS table's selection (10 none)
// and count.
float T_SIMULATION_fValueForTest(U32 u32Row);
U32 T_ETHBCAST_u32SelectedGPSForTest(void);
U32 T_ETHBCAST_u32GPSCountForTest(void);
// Tests: every fault may log its next drop at once again.
void T_ETHBCAST_vResetDropLogForTest(void);
