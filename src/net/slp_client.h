// The service-discovery client task (task 54, mailbox M_SLPCLIENT under 'TSLC'): once a second it announces
// this unit's services, steps the discovery cycle that rebuilds the global service directory one service type
// per tick, watches the other units' "client" services and follows the network address. The lookups below run
// in the caller's task and read the global directory under its lock.
#pragma once
#include "corvan/types.h"
#include "net/service_directory.h"

typedef enum tag_MyServiceTypes : U32 {
  SERVICE_SONAR_2D = 0,
  SERVICE_SONAR_ZP = 1,
  SERVICE_SONAR_ZF = 2,
  SERVICE_SONAR_360 = 3,
  SERVICE_GPS = 4,
  SERVICE_TEMPERATURE = 5,
  SERVICE_NAVIGATION = 6,
  SERVICE_CLIENT = 7,
  SERVICE_RADAR_MASTER = 8,
  SERVICE_COUNT = 9,
} MyServiceTypes;

extern const char *const serviceNames[SERVICE_COUNT];
extern const char *const serviceNamesFull[SERVICE_COUNT];
extern const U32 servicePorts[SERVICE_COUNT];

// The unit's network model number, the "unitmodel" of every service it announces.
constexpr U32 eModelNetworkName = 11;
// The fixed MAC value of the sweeping source.
constexpr U32 kSweepingMac = 0xFFFFAAAAu;

void T_SLP_CLIENT_vMain(void);

// TRUE when "eth0:serv" has an address, which *pu32IPAddress receives (first octet in the lowest byte).
BOOLEAN T_SLP_CLIENT_bIsRadarMaster(U32 *pu32IPAddress);
// The first radar master in the global directory: its server and multicast addresses (buffers of 16 bytes;
// "0.0.0.0" when the item lacks them) and its unit state (3 "Normal", else 4). FALSE without a directory, a
// radar master or its "unitState".
BOOLEAN T_SLP_CLIENT_bFindRadarMasterService(char *pServerIp, char *pMulticastIp, U32 *pu32RadarMasterState);
// The segmented-multicast receiver joins (or leaves) the group for the radar client's mailbox.
BOOLEAN T_SLP_CLIENT_bRegisterForRadarMulticast(const char *pMulticastAddress, U32 u32Port, BOOLEAN bRegister);
// The "transducer" / "transducer-beams" of the discovered service of source-selection row u32MapIndex at that
// address (first octet in the lowest byte) and port; the last match counts; 0 when none matches.
U32 T_SLP_CLIENT_u32GetTransducerFromServerIP(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex);
U32 T_SLP_CLIENT_u32GetSupportedBeams(U32 u32ServerIP, U32 u32ServerPort, U32 u32MapIndex);
// The 24-bit MAC value of the first service at that address; 0xFFFFFFFF when none.
U32 T_SLP_CLIENT_u32GetMACFromAddress(U32 u32IpAddress);
U32 T_SLP_CLIENT_u32GetDeviceModelNameEnum(void);
U32 T_SLP_CLIENT_u32GetSweepingMac(void);

// The service term of a source-selection row ("(service=sonar2DStream)" ...), NULL for no row.
const char *T_SLP_CLIENT_pcRowServiceTerm(U32 u32MapIndex);

// Parts of the task, for tests that step it themselves: the start-up without the poll timer, one poll tick,
// one message (released here), and back to the state before the start (the SLP layer is left as it is).
void T_SLP_CLIENT_vStartUp(void);
void T_SLP_CLIENT_vPollTick(void);
void T_SLP_CLIENT_vHandleMessage(void *pvMsg);
void T_SLP_CLIENT_vResetForTest(void);
// Navigation sharing ('SEND') turned on or off: the "navigation" service follows on the next tick.
void T_SLP_CLIENT_vSetNavigationSharing(BOOLEAN bEnabled);
BOOLEAN T_SLP_CLIENT_bIsNavigationSharingOn(void);
// The unit's network is up (its interface runs with an address).
BOOLEAN T_SLP_CLIENT_bIsNetworkUp(void);
// Tests: the network up or down without the interface edge.
void T_SLP_CLIENT_vSetNetworkUpForTest(BOOLEAN bUp);
// Tests: the interface the radar-master role follows (default "eth0:serv").
void T_SLP_CLIENT_vSetRadarInterfaceForTest(const char *pcInterface);
