// Stand-in of the NMEA 2000 source, unit and offset menus: none are registered yet.
#include "n2k/gui_standin.h"

#include <mutex>

void GUI_vRegisterGatewayMenus(void) {}
void GUI_vUnRegisterGatewayMenus(void) {}
void GUI_vRegisterNMEA2KUnits(void) {}
void GUI_vUnRegisterNMEA2KUnits(void) {}
void GUI_vRegisterDataOffsetMenus(BOOLEAN) {}
void GUI_vUnRegisterDataOffsetMenus(BOOLEAN) {}

void GUI_vSetDataOffsetDefaultVal(void) {
  for (FOURCHARID key : {FCID("SOT0"), FCID("SOD1"), FCID("SOHD"), FCID("SOSW")}) {
    H_DATABASE_bUpdateValueFloat(key, 0.0f, P_NORMAL);
  }
}

namespace {
std::mutex s_updateLock;
std::vector<GUI_STANDIN_UPDATE> s_aUpdates;
}  // namespace

void GUI_UpdateData(FOURCHARID FourCharId, U32 u32Value) {
  std::lock_guard<std::mutex> guard(s_updateLock);
  if (s_aUpdates.size() >= 512) s_aUpdates.erase(s_aUpdates.begin(), s_aUpdates.begin() + 256);
  s_aUpdates.push_back({FourCharId, u32Value});
}

std::vector<GUI_STANDIN_UPDATE> GUI_STANDIN_aTakeUpdates(void) {
  std::lock_guard<std::mutex> guard(s_updateLock);
  std::vector<GUI_STANDIN_UPDATE> aOut;
  aOut.swap(s_aUpdates);
  return aOut;
}
