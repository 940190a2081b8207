// What the NMEA task's modules (task, receiver set-up, compass, sharing) share inside the task.
#pragma once
#include "nmea/nmea_task.h"
#include "view/view.h"

// Compass detection state: menus registered, and whether the compass counts as gone ('GPSC' 0 written).
extern BOOLEAN s_bcompassIdentified;
extern BOOLEAN s_balready_disconnected;

// Task state kept by the task module.
NMEA_PORT_INFO *NMEA_pPort(PORT_INDEX eIndex);
U32 NMEA_u32SystemState(void);
void NMEA_vLockChannel(U8 u8Channel);
BOOLEAN NMEA_bChannelLocked(U8 u8Channel);
void NMEA_vSetIgnoreInput(BOOLEAN bIgnore);
BOOLEAN NMEA_bAcquisitionOver(void);
BOOLEAN NMEA_bNmeaOutOn(void);
void T_NMEA_vRegenerateGPSSourcePriorityMenu(void);
// Waits for the channel's transmit queue to empty (100 ms steps, bounded) and 100 ms more.
void NMEA_vWaitTransmitEmpty(U8 u8Channel);
// Sends text on a channel: up to the '*' the checksum is added, with CR and LF.
void NMEA_vSendSentence(U8 u8Channel, const char *pcText);
// The checksum byte of "$...*".
U8 NMEA_u8Checksum(const char *pcText);

// Receiver detection and set-up.
void T_NMEA_vHandlePortStateMachine(PORT_INDEX ePort);
void T_NMEA_vGPSDetected(PORT_INDEX ePort);
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *pPort);
void T_NMEA_vInitializeGPS(PORT_INDEX ePort, NMEA_RESET eReset);
void T_NMEA_vTransmitUBloxInitialization(PORT_INDEX ePort, NMEA_RESET eReset);
void T_NMEA_vTransmitNavmanInitialization(PORT_INDEX ePort, NMEA_RESET eReset);
void T_NMEA_vSetupSentences(PORT_INDEX ePort, S32 eView);
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *pPort);
void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *pPort);
void T_NMEA_vHandleScanBaudRate(NMEA_SERIAL_INFO *pSerial, int nMinShift, int nMaxShift);
void T_NMEA_vSendBaudRateCommand(int nTargetRate, NMEA_SERIAL_INFO *pSerial, const char *pcCommand);
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *pSerial);
void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO *pSerial);
void T_NMEA_vSwitchSiRFToNMEA(PORT_INDEX ePort);
// A receiver's notice (TXT, PEMT) asks for a hot start: at most one per port in five seconds.
void T_NMEA_vHotStartOnNotice(PORT_INDEX ePort);
// View 153 and its readout layer 248.
void T_NMEA_vRegisterDiagnosticView(void);
// The NMEA 2000 GPS has been heard within 3 s.
BOOLEAN T_NMEA_bNMEA2kGPSAlive(void);

// Compass and remote control.
void T_NMEA_vHandleCompassMessage(GENERIC_MESSAGE *pMsg);
void T_NMEA_vHandleCompassRateSetting(S32 nRate);
void T_NMEA_vParseCompassSentence(PORT_INDEX ePort, const char *pcSentence);
void T_NMEA_vHandleRemoteSentence(PORT_INDEX ePort, const char *pcSentence);
void T_NMEA_vSetupNavCompassMenus(BOOLEAN bRegister);

// Sharing.
void T_NMEA_SetupNetworkInterface(void);
void T_NMEA_vHandleNetworkMessage(GENERIC_MESSAGE *pMsg);
BOOLEAN T_NMEA_bSendToNetworkDestinations(const char *pSentence, GPS_SOURCE_ID eSourceID);
BOOLEAN T_NMEA_bClientWantsDiagGPSMode(GPS_SOURCE_ID gpsSourceID);
void T_NMEA_vUnregisterForNetworkData(void);
void T_NMEA_vRequestGPSMessageDetail(BOOLEAN bDiagMode);
// Tests: forget the sharing state of an earlier start of the task.
void NMEA_vResetSharingForTest(void);
