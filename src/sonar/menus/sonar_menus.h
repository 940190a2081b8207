// The sonar menu functions the transducer tables enable and disable: TRUE registers the items, FALSE removes
// them.
#pragma once
#include "corvan/types.h"
#include "ui/menu/menu.h"

typedef void (*SONAR_ENABLE_FUNCTION)(BOOLEAN bEnable);

void vMenuSensitivity(BOOLEAN bEnable);
void vMenuChartSpeed(BOOLEAN bEnable);
void vMenuDepthLines(BOOLEAN bEnable);
void vMenuWaterType(BOOLEAN bEnable);
void vMenuSuperUserExtras(BOOLEAN bEnable);
void vMenuTemperatureOverlay(BOOLEAN bEnable);
void vMenu455kHzSensitivity(BOOLEAN bEnable);
void vMenuQuadLayout(BOOLEAN bEnable);
void vMenuFishAlarm(BOOLEAN bEnable);
void vMenuDepthAlarm(BOOLEAN bEnable);
void vMenuFishSensitivity(BOOLEAN bEnable);
void vMenuFishId(BOOLEAN bEnable);
void vMenuBottomView(BOOLEAN bEnable);
void vMenuSurfaceClutter(BOOLEAN bEnable);
void vMenuLiveWindow(BOOLEAN bEnable);
void vMenuDepthOffset(BOOLEAN bEnable);
void vMenu200kHzFrequency(BOOLEAN bEnable);
void vMenuLFFrequency(BOOLEAN bEnable);
void vMenuZoomWidthWindow(BOOLEAN bEnable);
void vMenu2DSonarColors(BOOLEAN bEnable);
void vMenuColorIntensityBar(BOOLEAN bEnable);
void vMenuBottomLockZoom(BOOLEAN bEnable);
void vMenuLowerRange1000ft(BOOLEAN bEnable);
void vMenuLowerRange1500ft(BOOLEAN bEnable);
void vMenuUpperRange1500ft(BOOLEAN bEnable);
void vMenuLowerRange240ft(BOOLEAN bEnable);
void vMenuUpperRange240ft(BOOLEAN bEnable);
void vMenuLowerRange3280ft(BOOLEAN bEnable);
void vMenuUpperRange3280ft(BOOLEAN bEnable);
void vMenuNoiseFilter(BOOLEAN bEnable);
void vMenuNoiseFilterVX2(BOOLEAN bEnable);
void vMenuBeam83kHzSelect(BOOLEAN bEnable);
void vMenuBeam50kHzSelect(BOOLEAN bEnable);
void vMenuBeam200kHzSelect(BOOLEAN bEnable);
void vMenu83kHzSensitivity(BOOLEAN bEnable);
void vMenu50kHzSensitivity(BOOLEAN bEnable);
// The low-frequency beam of the transducer: 'CSFL' 50 or 83 at priority 2 when enabled.
void vSetLFBeam50kHz(BOOLEAN bEnable);
void vSetLFBeam83kHz(BOOLEAN bEnable);
// The imaging frequency selector of the down- or side-looking transducer (5: 455/262 kHz, 10: 455/800 kHz).
void vMenuSideScanFrequency(U8 u8Transducer);

// The depth alarm's rows (feet, metres, fathoms), shared by the remote depth alarm.
extern const MENU_LIMITS SONAR_MENUS_DepthAlarmLimits[4];
// Whether an item of these menus bound to the key can set the raw value (1) or not (0); -1 when none is bound
// to it. Depths are the settings' metres.
int SONAR_MENUS_nCanSet(FOURCHARID Key, U32 u32Value);
// TRUE when 'SMSU' can be read, is valid and set.
BOOLEAN SONAR_MENUS_bSuperUser(void);
