#include "n2k/view_framework.h"

#include "kernel/tick.h"
#include "n2k/gui.h"
#include "n2k/n2k_alarm.h"
#include "n2k/nmea2k_source.h"

CViewMgr *CViewMgr::s_instance = nullptr;

namespace {

const ARRAY_OF_STRING_PTRS Mid_Engine_1 = SAME22("Engine 1");
const ARRAY_OF_STRING_PTRS Mid_Engine_2 = SAME22("Engine 2");
const ARRAY_OF_STRING_PTRS Mid_Tank_1 = SAME22("Tank 1");
const ARRAY_OF_STRING_PTRS Mid_Tank_2 = SAME22("Tank 2");
const ARRAY_OF_STRING_PTRS NMEA_Speed = SAME22("Speed Through Water");
const ARRAY_OF_STRING_PTRS NMEA_Depth = SAME22("Depth");
const ARRAY_OF_STRING_PTRS NMEA_Attitude = SAME22("Attitude");
const ARRAY_OF_STRING_PTRS NMEA_Heading = SAME22("Heading");
const ARRAY_OF_STRING_PTRS NMEA_TempAir = SAME22("Air Temperature");
const ARRAY_OF_STRING_PTRS NMEA_TempWater = SAME22("Water Temperature");
const ARRAY_OF_STRING_PTRS NMEA_Humidity = SAME22("Humidity");
const ARRAY_OF_STRING_PTRS NMEA_Pressure = SAME22("Pressure");
const ARRAY_OF_STRING_PTRS NMEA_Wind = SAME22("Wind");
const ARRAY_OF_STRING_PTRS Simulation = SAME22("Simulation");
const ARRAY_OF_STRING_PTRS Optional_Accessory = SAME22("Optional Accessory Required to Support This View");

struct LostCheck {
  E_SOURCE_TYPE eType;
  U8 u8Instance;
  const ARRAY_OF_STRING_PTRS *pText;
  ALARM_PRIORITY ePriority;
};
const LostCheck kLostChecks[] = {
    {e_NMEA2kSourceEngine, 1, &Mid_Engine_1, DATASOURCE_ALARM_ENGINE},
    {e_NMEA2kSourceEngine, 2, &Mid_Engine_2, DATASOURCE_ALARM_ENGINE2},
    {e_NMEA2kSourceTank, 1, &Mid_Tank_1, DATASOURCE_ALARM_TANK},
    {e_NMEA2kSourceTank, 2, &Mid_Tank_2, DATASOURCE_ALARM_TANK2},
    {e_NMEA2kSourceSpeed, 1, &NMEA_Speed, DATASOURCE_ALARM_SPEED},
    {e_NMEA2kSourceDepth, 1, &NMEA_Depth, DATASOURCE_ALARM_DEPTH},
    {e_NMEA2kSourceAttitude, 1, &NMEA_Attitude, DATASOURCE_ALARM_ATTITUDE},
    {e_NMEA2kSourceHeading, 1, &NMEA_Heading, DATASOURCE_ALARM_HEADING},
    {e_NMEA2kSourceTempAir, 1, &NMEA_TempAir, DATASOURCE_ALARM_TEMP_AIR},
    {e_NMEA2kSourceTempWater, 1, &NMEA_TempWater, DATASOURCE_ALARM_TEMP_WATER},
    {e_NMEA2kSourceHumidity, 1, &NMEA_Humidity, DATASOURCE_ALARM_HUMIDITY},
    {e_NMEA2kSourcePressure, 1, &NMEA_Pressure, DATASOURCE_ALARM_PRESSURE},
    {e_NMEA2kSourceWind, 1, &NMEA_Wind, DATASOURCE_ALARM_WIND},
};

}  // namespace

CViewMgr *CViewMgr::GetInstance() {
  if (s_instance == nullptr) s_instance = new CViewMgr();
  return s_instance;
}

CViewMgr::~CViewMgr() {
  for (CView *&p : m_DisplayViewList) p = nullptr;
  m_cntDisplayView = 0;
  CAlarm::vReleaseAlarmInstance();
  if (s_instance == this) s_instance = nullptr;
}

BOOLEAN CViewMgr::AddDisplayView(CView *pView) {
  if (m_cntDisplayView >= MAX_DISPLAYVIEW_CNT) return FALSE;
  m_DisplayViewList[m_cntDisplayView++] = pView;
  return TRUE;
}

BOOLEAN CViewMgr::RemoveDisplayView(CView *pView) {
  for (S32 i = 0; i < m_cntDisplayView; ++i) {
    if (m_DisplayViewList[i] != pView) continue;
    for (S32 j = i + 1; j < m_cntDisplayView; ++j) m_DisplayViewList[j - 1] = m_DisplayViewList[j];
    m_DisplayViewList[--m_cntDisplayView] = nullptr;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN CViewMgr::OnTick() {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  for (const LostCheck &c : kLostChecks) {
    if (NMEA2kSource_bIsSourceLost(c.eType, c.u8Instance, u32Now)) {
      GUI_vSetUIError(c.pText, c.ePriority);
    }
  }
  CAlarm::pGetInstance()->OnTick();
  return FALSE;
}

void N2K_vRegisterViewLayer(CView *pView, DRAW_FUNCTION *pfnDraw, U32 u32ID, FOURCHARID fcid) {
  U_VIEW_bRegisterLayer(pfnDraw, static_cast<LAYER_ID>(u32ID), USED_BY_NONE, 0, fcid, TRUE, nullptr, &Simulation,
                        &Optional_Accessory);
  CViewMgr::GetInstance()->AddDisplayView(pView);
}

void N2K_vUnregisterViewLayer(CView *pView) {
  CViewMgr::GetInstance()->RemoveDisplayView(pView);
  U_VIEW_bUnRegisterLayer(static_cast<LAYER_ID>(pView->m_u32ViewID));
}
