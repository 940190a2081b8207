// The factory's sonar items, shown to a super user: transmit power and cycles, EdgeLine level, the noise cut-offs
// and the receiver bandwidths.
#include <iterator>

#include "sonar/menus/sonar_menu_texts.h"
#include "sonar/menus/sonar_menus.h"
#include "ui/menu/menu.h"

namespace {

BOOLEAN s_bSuperUserMenusEnabled = FALSE;

const MENU_TITLE kPowers[] = {&Menu_Auto, &Power_Low, &Width_Medium, &Power_High};
const U32 kPowerValues[] = {0, 1, 2, 3};
const MENU_TITLE kBandwidths[] = {&Menu_Auto, &Width_Narrow, &Width_Medium, &Width_Wide};
const U32 kBandwidthValues[] = {0, 1, 3, 2};
const MENU_LIMITS kTransmitCyclesLimits[] = {{U_NONE, 0.0f, 80.0f, 1.0f}};
const MENU_LIMITS kEdgeLineLimits[] = {{U_NONE, 1.0f, 256.0f, 1.0f}};
const MENU_LIMITS kCutoffLimits[] = {{U_NONE, 1.0f, 255.0f, 1.0f}};

struct CUTOFF {
  MENU_TITLE pName;
  MENU_PRIORITY ePriority;
  FOURCHARID Key;
};
const CUTOFF kCutoffs[] = {
    {&n50kHz_Cutoff, MENU_50KHZ_CUTOFF, FCID("SSN5")},
    {&n83kHz_Cutoff, MENU_83KHZ_CUTOFF, FCID("SSN8")},
    {&n200kHz_Cutoff, MENU_200KHZ_CUTOFF, FCID("SSN2")},
    {&n455kHz_Cutoff, MENU_455KHZ_CUTOFF, FCID("SSN4")},
};
const CUTOFF kBandwidthItems[] = {
    {&Bandwidth_50_83, MENU_BANDWIDTH_50_83, FCID("SSW1")},
    {&Bandwidth_200, MENU_BANDWIDTH_200, FCID("SSW2")},
    {&Bandwidth_ZF, MENU_BANDWIDTH_ZF, FCID("SSW3")},
};

void vRegister(void) {
  U_MENU_bRegisterMainSelectorMenu(&Transmit_Power, &Sonar, MENU_TRANSMIT_POWER, FCID("SSTP"),
                                   static_cast<U32>(std::size(kPowers)), kPowers, kPowerValues, M_ADVANCED);
  U_MENU_bRegisterMainSliderMenu(&Transmit_Cycles, &Sonar, MENU_TRANSMIT_CYCLES, FCID("SSTC"), kTransmitCyclesLimits,
                                 &Menu_Auto, nullptr, nullptr, M_ADVANCED);
  U_MENU_bRegisterMainProgBarMenu(&EdgeLine_Level, &Sonar, MENU_EDGELINE_LEVEL, FCID("SSWF"), kEdgeLineLimits,
                                  nullptr, nullptr, nullptr, M_ADVANCED);
  for (const CUTOFF &c : kCutoffs) {
    U_MENU_bRegisterMainProgBarMenu(c.pName, &Sonar, c.ePriority, c.Key, kCutoffLimits, nullptr, nullptr, nullptr,
                                    M_ADVANCED);
  }
  for (const CUTOFF &b : kBandwidthItems) {
    U_MENU_bRegisterMainSelectorMenu(b.pName, &Sonar, b.ePriority, b.Key, static_cast<U32>(std::size(kBandwidths)),
                                     kBandwidths, kBandwidthValues, M_ADVANCED);
  }
}

void vRemove(void) {
  U_MENU_bUnregisterMainMenuItem(&Live_Mode, &Sonar);
  for (MENU_TITLE p : {&Transmit_Power, &Transmit_Cycles, &EdgeLine_Level}) U_MENU_bUnregisterMainMenuItem(p, &Sonar);
  for (const CUTOFF &c : kCutoffs) U_MENU_bUnregisterMainMenuItem(c.pName, &Sonar);
  for (const CUTOFF &b : kBandwidthItems) U_MENU_bUnregisterMainMenuItem(b.pName, &Sonar);
}

}  // namespace

void vMenuSuperUserExtras(BOOLEAN bEnable) {
  if (bEnable && SONAR_MENUS_bSuperUser()) {
    vRegister();
    s_bSuperUserMenusEnabled = TRUE;
  } else if (!bEnable && s_bSuperUserMenusEnabled) {
    // Only what was registered is removed: a user who lost the flag keeps nothing half-removed.
    vRemove();
    s_bSuperUserMenusEnabled = FALSE;
  }
}
