// Stand-ins of the sonar menu functions until the sonar menus are written: each records its call and
// registers nothing.
#include "sonar/menus/sonar_menus_standin.h"

#include "kernel/log.h"

namespace {
U32 s_u32Calls = 0;
void record(const char *pcName, BOOLEAN bEnable) {
  ++s_u32Calls;
  if (bEnable) log_me("stand-in: %s registers nothing", pcName);
}
}  // namespace

U32 SONAR_MENUS_STANDIN_u32Calls(void) { return s_u32Calls; }

#define SONAR_MENU_STANDIN(name) \
  void name(BOOLEAN bEnable) { record(#name, bEnable); }
SONAR_MENU_STANDIN(vMenuSensitivity)
SONAR_MENU_STANDIN(vMenuChartSpeed)
SONAR_MENU_STANDIN(vMenuDepthLines)
SONAR_MENU_STANDIN(vMenuWaterType)
SONAR_MENU_STANDIN(vMenuSuperUserExtras)
SONAR_MENU_STANDIN(vMenuTemperatureOverlay)
SONAR_MENU_STANDIN(vMenu455kHzSensitivity)
SONAR_MENU_STANDIN(vMenuQuadLayout)
SONAR_MENU_STANDIN(vMenuFishAlarm)
SONAR_MENU_STANDIN(vMenuDepthAlarm)
SONAR_MENU_STANDIN(vMenuFishSensitivity)
SONAR_MENU_STANDIN(vMenuFishId)
SONAR_MENU_STANDIN(vMenuBottomView)
SONAR_MENU_STANDIN(vMenuSurfaceClutter)
SONAR_MENU_STANDIN(vMenuLiveWindow)
SONAR_MENU_STANDIN(vMenuDepthOffset)
SONAR_MENU_STANDIN(vMenu200kHzFrequency)
SONAR_MENU_STANDIN(vMenuLFFrequency)
SONAR_MENU_STANDIN(vMenuZoomWidthWindow)
SONAR_MENU_STANDIN(vMenu2DSonarColors)
SONAR_MENU_STANDIN(vMenuColorIntensityBar)
SONAR_MENU_STANDIN(vMenuBottomLockZoom)
SONAR_MENU_STANDIN(vMenuLowerRange1000ft)
SONAR_MENU_STANDIN(vMenuLowerRange1500ft)
SONAR_MENU_STANDIN(vMenuUpperRange1500ft)
SONAR_MENU_STANDIN(vMenuLowerRange240ft)
SONAR_MENU_STANDIN(vMenuUpperRange240ft)
SONAR_MENU_STANDIN(vMenuLowerRange3280ft)
SONAR_MENU_STANDIN(vMenuUpperRange3280ft)
SONAR_MENU_STANDIN(vMenuNoiseFilter)
SONAR_MENU_STANDIN(vMenuNoiseFilterVX2)
SONAR_MENU_STANDIN(vMenuBeam83kHzSelect)
SONAR_MENU_STANDIN(vMenuBeam50kHzSelect)
SONAR_MENU_STANDIN(vMenuBeam200kHzSelect)
SONAR_MENU_STANDIN(vMenu83kHzSensitivity)
SONAR_MENU_STANDIN(vMenu50kHzSensitivity)

void vMenuSideScanFrequency(U8 u8Transducer) { record("vMenuSideScanFrequency", u8Transducer != 0); }
