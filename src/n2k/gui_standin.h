// Stand-ins of the NMEA 2000 source, unit and offset menus until they are written, and the GPS values the
// adaptor hands the views.
#pragma once
#include <vector>

#include "corvan/types.h"
#include "settings/database.h"

void GUI_vRegisterGatewayMenus(void);
void GUI_vUnRegisterGatewayMenus(void);
void GUI_vRegisterNMEA2KUnits(void);
void GUI_vUnRegisterNMEA2KUnits(void);
void GUI_vRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);
void GUI_vUnRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);
// Writes 0 into the depth, heading, water temperature and speed offsets.
void GUI_vSetDataOffsetDefaultVal(void);
// A GPS value of the NMEA 0183 task for the views; the stand-in keeps the latest few hundred for tests.
void GUI_UpdateData(FOURCHARID FourCharId, U32 u32Value);
struct GUI_STANDIN_UPDATE {
  FOURCHARID FourCharId;
  U32 u32Value;
};
std::vector<GUI_STANDIN_UPDATE> GUI_STANDIN_aTakeUpdates(void);
