// The NMEA 2000 GPS adaptor: items of the selected NMEA 2000 GPS become messages for the NMEA 0183 task
// (mailbox 19), its satellite reports become GSA and GSV sentences that task parses, and GPS values of that
// task go to the NMEA 2000 views.
#pragma once
#include "n2k/datadict.h"
#include "settings/database.h"

constexpr U32 N2K_SENTENCE_TEXT = 96;  // characters of one synthesised sentence text
constexpr U32 N2K_SATELLITE_SLOTS = 64;  // GNSS PRN 1-32, then WAAS PRN 1-32

// The NMEA 0183 GPS device the network source selection names.
enum : U32 { NMEA0183_GPS_DEVICE = 0 };
enum : U32 { EXTERNAL_NMEA0183_DEVICE = 1 };

// bToNMEA2k: the value goes to the NMEA 2000 views under FourCharId. Otherwise one NMEA 2000 GPS item is
// converted for the NMEA 0183 task (satellite items only fill the satellite table).
void U_NMEA_Adaptor_vDataAdapt(BOOLEAN bToNMEA2k, U32 u32DataId, FOURCHARID FourCharId, DB_DATA_TYPE dbValue);
// A GSA and up to five GSV sentence texts into the caller's cleared buffers; FALSE when less than 1.5 s passed
// since the last ones or no satellite is in view.
BOOLEAN U_NMEA_Adaptor_bFetchSatellites(char *pcGSA, char (*pacGSV)[N2K_SENTENCE_TEXT]);
// The NMEA 2000 GPS is the unit's GPS (its data go to the NMEA 0183 task).
BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void);
// The NMEA 0183 device leaves the NMEA 2000 views: the NMEA 2000 GPS becomes the unit's GPS.
void U_NMEA_Adaptor_vUnregisterToNMEA2kView(U32 u32Device);
// The NMEA 0183 device serves the NMEA 2000 views again: the NMEA 2000 GPS is no longer the unit's GPS.
void U_NMEA_Adaptor_vRegisterToNMEA2kView(U32 u32Device, U32 u32Kind);
