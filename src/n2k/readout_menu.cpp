#include "n2k/readout_menu.h"

#include "kernel/sema.h"
#include "n2k/n2k_data.h"
#include "n2k/view_framework.h"
#include "ui/info/info.h"
#include "ui/menu/menu.h"

namespace {

#define TEXT(name, s) const ARRAY_OF_STRING_PTRS name = SAME22(s)
TEXT(G_Off, "Off");
TEXT(G_System, "System");
TEXT(G_Speed, "Speed");
TEXT(G_Depth, "Depth");
TEXT(G_Vessel, "Vessel");
TEXT(G_Environment, "Environment");
TEXT(G_Engine1, "Engine 1");
TEXT(G_Engine2, "Engine 2");
TEXT(G_Wind, "Wind");
TEXT(I_Time, "Time");
TEXT(I_Date, "Date");
TEXT(I_UTC, "UTC Time");
TEXT(I_COG, "Course Over Ground");
TEXT(I_Heading, "Heading");
TEXT(I_PortTrim, "Port Trim Tab");
TEXT(I_StbdTrim, "Starboard Trim Tab");
TEXT(I_Position, "Position");
TEXT(I_ROT, "Rate of Turn");
TEXT(I_Pitch, "Pitch");
TEXT(I_Roll, "Roll");
TEXT(I_Altitude, "Altitude");
TEXT(I_Tank1, "Tank Level 1");
TEXT(I_Tank2, "Tank Level 2");
TEXT(I_Depth, "NMEA2K Depth");
TEXT(I_STW, "Speed Through Water");
TEXT(I_SOG, "Speed Over Ground");
TEXT(I_Water, "Temperature(Water)");
TEXT(I_Air, "Temperature (Air)");
TEXT(I_Baro, "Barometric Pressure");
TEXT(I_Humidity, "Relative Humidity");
TEXT(I_RPM, "Engine RPM");
TEXT(I_Hours, "Engine Hours");
TEXT(I_FuelRate, "Fuel Rate");
TEXT(I_OilP, "Oil Pressure");
TEXT(I_OilT, "Oil Temp");
TEXT(I_CoolantP, "Coolant Pressure");
TEXT(I_BoostP, "Boost Pressure");
TEXT(I_EngineT, "Engine Temp");
TEXT(I_TrimAngle, "Engine Trim Angle");
TEXT(I_AWS, "Apparent Wind Speed");
TEXT(I_AWA, "Apparent Wind Angle");
TEXT(I_TWS, "True Wind Speed");
TEXT(I_TWA, "True Wind Angle");
TEXT(I_GWD, "Ground Wind Direction");
TEXT(R1, "Readout 1");
TEXT(R2, "Readout 2");
TEXT(R3, "Readout 3");
TEXT(R4, "Readout 4");
TEXT(R5, "Readout 5");
TEXT(R6, "Readout 6");
TEXT(R7, "Readout 7");
TEXT(R8, "Readout 8");
TEXT(R9, "Readout 9");
TEXT(R10, "Readout 10");
#undef TEXT

const MENU_TITLE kSlotNames[10] = {&R1, &R2, &R3, &R4, &R5, &R6, &R7, &R8, &R9, &R10};
const MENU_TITLE kN2kGroups[N2K_READOUT_GROUP_COUNT] = {&G_System,      &G_Speed,   &G_Depth,   &G_Vessel,
                                                        &G_Environment, &G_Engine1, &G_Engine2, &G_Wind};
const MENU_TITLE kOtherGroups[N2K_READOUT_GROUP_COUNT] = {&G_Off,         &G_System,  &G_Speed,   &G_Vessel,
                                                          &G_Environment, &G_Engine1, &G_Engine2, &G_Wind};
const U32 kGroupValues[N2K_READOUT_GROUP_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};

struct GroupMenu {
  MENU_TITLE pName;
  MENU_PRIORITY id;
};
const GroupMenu kGroupMenus[] = {{&G_System, MENU_SYSTEM_GROUP},           {&G_Speed, MENU_SPEED_GROUP},
                                 {&G_Depth, MENU_DEPTH_GROUP},             {&G_Vessel, MENU_VESSEL_GROUP},
                                 {&G_Environment, MENU_ENVIRONMENT_GROUP}, {&G_Engine1, MENU_ENGINE_GROUP},
                                 {&G_Engine2, MENU_ENGINE_GROUP},          {&G_Wind, MENU_WIND_GROUP}};

bool bN2kView(U32 u32View) { return N2K_pGetReadoutFcid(u32View) != nullptr; }
U32 u32CurrentView() { return H_DATABASE_u32ValidOr(FCID("CVEW"), 0); }

}  // namespace

#define ITEM(id, group, text) {id, &group, &text, 2}
const READITEMINFO ReadItemInfoArray[N2K_READOUT_ITEM_COUNT] = {
    ITEM(DI_CURRENT_LOCAL_TIME, G_System, I_Time),
    ITEM(DI_CURRENT_LOCAL_DATE, G_System, I_Date),
    ITEM(DI_UTC_TIME, G_System, I_UTC),
    ITEM(static_cast<DATA_ID>(123), G_Vessel, I_COG),
    ITEM(static_cast<DATA_ID>(125), G_Vessel, I_Heading),
    ITEM(static_cast<DATA_ID>(127), G_Vessel, I_PortTrim),
    ITEM(static_cast<DATA_ID>(128), G_Vessel, I_StbdTrim),
    ITEM(static_cast<DATA_ID>(129), G_Vessel, I_Position),
    ITEM(static_cast<DATA_ID>(131), G_Vessel, I_ROT),
    ITEM(static_cast<DATA_ID>(132), G_Vessel, I_Pitch),
    ITEM(static_cast<DATA_ID>(133), G_Vessel, I_Roll),
    ITEM(static_cast<DATA_ID>(134), G_Vessel, I_Altitude),
    ITEM(static_cast<DATA_ID>(47), G_Vessel, I_Tank1),
    ITEM(static_cast<DATA_ID>(48), G_Vessel, I_Tank2),
    ITEM(static_cast<DATA_ID>(8), G_Depth, I_Depth),
    ITEM(static_cast<DATA_ID>(1), G_Speed, I_STW),
    ITEM(static_cast<DATA_ID>(2), G_Speed, I_SOG),
    ITEM(static_cast<DATA_ID>(154), G_Environment, I_Water),
    ITEM(static_cast<DATA_ID>(155), G_Environment, I_Air),
    ITEM(static_cast<DATA_ID>(158), G_Environment, I_Baro),
    ITEM(static_cast<DATA_ID>(160), G_Environment, I_Humidity),
    ITEM(static_cast<DATA_ID>(42), G_Engine1, I_RPM),
    ITEM(static_cast<DATA_ID>(67), G_Engine1, I_Hours),
    ITEM(static_cast<DATA_ID>(60), G_Engine1, I_FuelRate),
    ITEM(static_cast<DATA_ID>(71), G_Engine1, I_OilP),
    ITEM(static_cast<DATA_ID>(75), G_Engine1, I_OilT),
    ITEM(static_cast<DATA_ID>(87), G_Engine1, I_CoolantP),
    ITEM(static_cast<DATA_ID>(91), G_Engine1, I_BoostP),
    ITEM(static_cast<DATA_ID>(95), G_Engine1, I_EngineT),
    ITEM(static_cast<DATA_ID>(111), G_Engine1, I_TrimAngle),
    ITEM(static_cast<DATA_ID>(43), G_Engine2, I_RPM),
    ITEM(static_cast<DATA_ID>(68), G_Engine2, I_Hours),
    ITEM(static_cast<DATA_ID>(61), G_Engine2, I_FuelRate),
    ITEM(static_cast<DATA_ID>(72), G_Engine2, I_OilP),
    ITEM(static_cast<DATA_ID>(76), G_Engine2, I_OilT),
    ITEM(static_cast<DATA_ID>(88), G_Engine2, I_CoolantP),
    ITEM(static_cast<DATA_ID>(92), G_Engine2, I_BoostP),
    ITEM(static_cast<DATA_ID>(96), G_Engine2, I_EngineT),
    ITEM(static_cast<DATA_ID>(112), G_Engine2, I_TrimAngle),
    ITEM(static_cast<DATA_ID>(161), G_Wind, I_AWS),
    ITEM(static_cast<DATA_ID>(162), G_Wind, I_AWA),
    ITEM(static_cast<DATA_ID>(163), G_Wind, I_TWS),
    ITEM(static_cast<DATA_ID>(164), G_Wind, I_TWA),
    ITEM(static_cast<DATA_ID>(167), G_Wind, I_GWD),
};
#undef ITEM

U32 CReadout::u32GroupOf(U32 u32DataId) {
  for (const READITEMINFO &i : ReadItemInfoArray) {
    if (i.Dataid != u32DataId) continue;
    for (U32 g = 0; g < N2K_READOUT_GROUP_COUNT; ++g) {
      if (kN2kGroups[g] == i.pSubMenuName) return g;
    }
  }
  return 0;
}

CReadout *CReadout::pGetInstance() {
  static CReadout s_instance;
  return &s_instance;
}

CReadout::CReadout() {
  for (const GroupMenu &g : kGroupMenus) U_MENU_bRegisterSubMenu(g.pName, g.id, nullptr, M_BASIC);
  InitMenuItems();
}

void CReadout::InitMenuItems() { m_BoxBChoices = bN2kView(u32CurrentView()) ? kN2kGroups : kOtherGroups; }

void CReadout::InitReadout(U32 u32View) { m_Fcid = N2K_pGetReadoutFcid(u32View); }

void CReadout::UpdateMenuItems() {
  m_bSubMenuItemActivated = FALSE;
  InitMenuItems();
  const U32 u32View = u32CurrentView();
  if (u32View == m_u32CurrentView) return;
  m_u32CurrentView = u32View;
  InitReadout(u32View);
  m_u32SlotCount = N2K_u32ReadoutSlotCount(u32View);
  if (m_u32SlotCount == 0) {
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    return;
  }
  static const MENU_TITLE aSub[1] = {&Select_Readouts};
  U_MENU_bRegisterMainSubMenu(&Select_Readouts, &Setup, MENU_DIGITAL_READOUTS, aSub, aSub, nullptr, 1, M_ADVANCED);
  for (U32 j = 0; j < m_u32SlotCount; ++j) {
    m_abSelectorRegistered[j] = U_MENU_bRegisterSubMenuSelectorMenu(
                                    kSlotNames[j], &Select_Readouts, nullptr,
                                    static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + j), m_Fcid[j].IndexFCID,
                                    N2K_READOUT_GROUP_COUNT, m_BoxBChoices, kGroupValues, M_BASIC) != FALSE;
  }
  vRegisterReadoutItems(0);
  vCorrectSelectorMenuItem(u32View);
}

void CReadout::vRegisterReadoutItems(U32 u32Slot) {
  if (m_bSubMenuItemActivated || m_u32SlotCount == 0 || u32Slot >= m_u32SlotCount) return;
  m_CurrentSlotIndex = u32Slot;
  for (U32 i = 0; i < N2K_READOUT_ITEM_COUNT; ++i) {
    if (!m_abItemRegistered[i]) continue;
    U_MENU_bUnregisterSubMenuItem(ReadItemInfoArray[i].pSubMenuName, ReadItemInfoArray[i].pSubMenuItemName);
    m_abItemRegistered[i] = false;
  }
  CNMEA2kData *pDict = CNMEA2kData::pGetInstance();
  for (U32 i = 0; i < N2K_READOUT_ITEM_COUNT; ++i) {
    const READITEMINFO &item = ReadItemInfoArray[i];
    if (!pDict->bAllowedInSlot(item.Dataid, m_u32CurrentView, u32Slot)) continue;
    m_abItemRegistered[i] = U_MENU_bRegisterSubMenuCheckListMenu(
                                item.pSubMenuItemName, item.pSubMenuName, nullptr, static_cast<MENU_PRIORITY>(i),
                                item.Dataid, bIsReadoutDataSourceSelected, bSelectReadoutDataSource, M_BASIC) != FALSE;
  }
}

void CReadout::vCorrectSelectorMenuItem(U32 u32View) {
  const READOUTFCID *pTable = N2K_pGetReadoutFcid(u32View);
  for (U32 k = 0; pTable != nullptr && k < N2K_u32ReadoutSlotCount(u32View); ++k) {
    U32 u32Id = 0;
    if (H_DATABASE_bFetchValidU32(pTable[k].DataFCID, &u32Id)) {
      H_DATABASE_bUpdateValueU32(pTable[k].IndexFCID, u32GroupOf(u32Id), P_NORMAL);
    }
  }
}

BOOLEAN CReadout::IsSelected(U32 u32Value) {
  if (m_Fcid == nullptr) return u32Value == 0 ? TRUE : FALSE;
  U32 u = 0;
  return H_DATABASE_bFetchValidU32(m_Fcid[m_CurrentSlotIndex].DataFCID, &u) && u == u32Value ? TRUE : FALSE;
}

void CReadout::SetSelected(U32 u32Value) {
  if (m_Fcid == nullptr || m_CurrentSlotIndex >= m_u32SlotCount) return;
  const READOUTFCID &slot = m_Fcid[m_CurrentSlotIndex];
  H_DATABASE_bUpdateValueU32(slot.DataFCID, u32Value, P_NORMAL);
  // The slot's selector follows the item chosen.
  H_DATABASE_bUpdateValueU32(slot.IndexFCID, u32GroupOf(u32Value), P_NORMAL);
}

BOOLEAN CReadout::bSelectReadoutDataSource(U32 u32DataId) {
  CReadout *p = pGetInstance();
  if (p->m_Fcid == nullptr || p->m_CurrentSlotIndex >= p->m_u32SlotCount) return FALSE;
  p->SetSelected(u32DataId);
  return TRUE;
}

BOOLEAN CReadout::bIsReadoutDataSourceSelected(U32 u32DataId) {
  CReadout *p = pGetInstance();
  return p->m_Fcid != nullptr && p->IsSelected(u32DataId) ? TRUE : FALSE;
}

void CReadout::pGetCurrentItemName(U32 u32Slot, const ARRAY_OF_STRING_PTRS **ppText) {
  InitMenuItems();
  if (ppText != nullptr) *ppText = nullptr;
  if (m_Fcid == nullptr || u32Slot >= m_u32SlotCount) return;
  m_CurrentSlotIndex = u32Slot;
  U32 u32Group = 0;
  if (!H_DATABASE_bFetchValidU32(m_Fcid[u32Slot].IndexFCID, &u32Group)) u32Group = 0;
  if (u32Group >= N2K_READOUT_GROUP_COUNT) return;  // ignored
  if (ppText != nullptr) *ppText = m_BoxBChoices[u32Group];
  m_bSubMenuItemActivated = TRUE;
}

void CReadout::unRegisterALLReadoutSubMenuItems(U32) {
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  for (U32 j = 0; j < 16; ++j) {
    if (!m_abSelectorRegistered[j]) continue;
    U_MENU_bUnregisterSubMenuItem(&Select_Readouts, kSlotNames[j]);
    m_abSelectorRegistered[j] = false;
  }
  U_MENU_bUnregisterMainMenuItem(&Select_Readouts, &Setup);
}

void GUI_vResetReadoutSubMenuStatus(void) { CReadout::pGetInstance()->vResetActivateSubMenStatus(); }
BOOLEAN GUI_vGetReadoutSubMenuStatus(void) { return CReadout::pGetInstance()->bGetSubMenuStatus(); }
void GUI_pGetCurrentItemName(U32 u32Slot, const ARRAY_OF_STRING_PTRS **ppTitle) {
  CReadout::pGetInstance()->pGetCurrentItemName(u32Slot, ppTitle);
}
void GUI_vUpdateReadoutMenuItems(void) { CReadout::pGetInstance()->UpdateMenuItems(); }
void GUI_vRegisterReadoutSubMenuItems(U32 u32Slot) { CReadout::pGetInstance()->vRegisterReadoutItems(u32Slot); }
void GUI_unRegisterALLReadoutSubMenuItems(U32 u32View) {
  CReadout::pGetInstance()->unRegisterALLReadoutSubMenuItems(u32View);
}
void GUI_SetReadOutDataSlotIndex(U32 u32Slot) { CReadout::pGetInstance()->SetDataSlot(u32Slot); }
BOOLEAN GUI_bSelectReadoutDataSource(U32 u32DataId) { return CReadout::bSelectReadoutDataSource(u32DataId); }
BOOLEAN GUI_bIsReadoutDataSourceSelected(U32 u32DataId) { return CReadout::bIsReadoutDataSourceSelected(u32DataId); }
