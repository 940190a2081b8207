// Stand-in of the radar server's client service, until it is written: with no client registered the service
// sends nothing, which is all these do.
#pragma once
#include "corvan/types.h"
#include "settings/database.h"

// Sends the key's value (as the server holds it) to every registered client.
void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID Key);
// Multicasts a raw scanner packet to the client units.
void T_RADAR_SERVER_vSendRadarMessageMulticast(const U8 *pu8Data, U32 u32Length);
