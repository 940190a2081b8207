// Stand-in of the radar server's client service: no client can register yet, so nothing is sent.
#include "radar/radar_server_client_standin.h"

void T_RADAR_SERVER_vSendSettingsAll(FOURCHARID) {}
void T_RADAR_SERVER_vSendRadarMessageMulticast(const U8 *, U32) {}
