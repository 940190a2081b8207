// The NMEA 2000 menus of the gateway: which sender feeds each kind of data ("NMEA2K Gateway" →
// "NMEA2K Sources"), the pressure and volume units, and the depth, heading, water-temperature and speed offsets.
// Registered by the view task; the check-list callbacks run in the menu task.
#pragma once
#include "n2k/nmea2k_source.h"
#include "ui/menu/menu.h"

constexpr U32 N2K_MAX_SOURCE_MENU_ITEMS = 128;

void GUI_vRegisterGatewayMenus(void);
void GUI_vUnRegisterGatewayMenus(void);
void GUI_vRegisterNMEA2KUnits(void);
void GUI_vUnRegisterNMEA2KUnits(void);
void GUI_vRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);
void GUI_vUnRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);
// Writes 0 into the depth, heading, NMEA 2000 water temperature and speed offsets.
void GUI_vSetDataOffsetDefaultVal(void);

// Rebuilds every source item from the current source lists; the gateway menu's action.
void GUI_vSetupDataSourceMenus(void);
// Adds the items of one slot; FALSE when its type lists only "None".
BOOLEAN GUI_bSetupDataSourceMenuItems(MENU_TITLE pMenu, E_SOURCE_TYPE eType, U8 u8Instance,
                                      U32 *pu32IndexMenuArray);
BOOLEAN GUI_bUserSelectDataSource(U32 u32Context);
BOOLEAN GUI_bIsDataSourceSelected(U32 u32Context);

// For tests: the label of item k of the last rebuild, and how many there are.
const char *GUI_pcSourceMenuLabel(U32 u32Item);
U32 GUI_u32SourceMenuItemCount(void);
// The label of a source description: "maker,model,instance, SNserial" from its lines.
void GUI_vSourceLabel(const char *pcInfo, char *pcLabel, U32 u32Size);

extern const MENU_LIMITS TempWaterOffsetLimits[];
extern const MENU_LIMITS DepthOffsetLimits[];
extern const MENU_LIMITS SpeedCalibration[];
