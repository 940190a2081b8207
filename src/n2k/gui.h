// The plain-function entry points of the NMEA 2000 views: start, creating the views, settings changes, the
// once-a-second presence and source checks, restoring defaults. View task unless noted.
#pragma once
#include <vector>

#include "n2k/nmea2k_source.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/alarm.h"

BOOLEAN GUI_bStart(void);
BOOLEAN GUI_bRunStart(void);
BOOLEAN GUI_bStop(void);
void GUI_OnTick(void);
void GUI_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
void GUI_vHandleUnitChanged(DATA_TYPE dataType, U32 u32Value);
void GUI_vSetRedrawStaticPart(void);
void GUI_vRestoreSlotsDefault(void);
void GUI_vRestoreN2KViewsVisibility(void);
// View-key task.
void GUI_vSaveN2KViewsVisibility(void);
// Asks the alarm task to show that alarm; dropped without the task.
void GUI_vSetUIError(const ARRAY_OF_STRING_PTRS *pMessageText, ALARM_PRIORITY myPriority);
// Keyboard task.
void GUI_vRegisterSelectViewMenu(void);
void GUI_vUnRegisterSelectViewMenu(void);
void GUI_vSetViewRegisteration(S32 layer, BOOLEAN bRegister);
// Menu task.
BOOLEAN GUI_bIsSourceAvailable(U32 u32Context);
// A GPS value of the NMEA 0183 task; the views take nothing from it. The latest few hundred are kept for tests.
void GUI_UpdateData(FOURCHARID FourCharId, U32 u32Value);
struct GUI_UPDATE {
  FOURCHARID FourCharId;
  U32 u32Value;
};
std::vector<GUI_UPDATE> GUI_aTakeUpdates(void);
