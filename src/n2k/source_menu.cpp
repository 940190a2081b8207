#include "n2k/source_menu.h"

#include <cstring>
#include <new>

#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "net/netsource_lists.h"
#include "settings/model.h"

namespace {

constexpr U32 kLabelSize = 64;

const ARRAY_OF_STRING_PTRS Gateway = SAME22("NMEA2K Gateway");
const ARRAY_OF_STRING_PTRS Sources = SAME22("NMEA2K Sources");
const ARRAY_OF_STRING_PTRS Src_Engine1 = SAME22("Engine 1");
const ARRAY_OF_STRING_PTRS Src_Engine2 = SAME22("Engine 2");
const ARRAY_OF_STRING_PTRS Src_Tank1 = SAME22("Tank 1");
const ARRAY_OF_STRING_PTRS Src_Tank2 = SAME22("Tank 2");
const ARRAY_OF_STRING_PTRS Src_STW = SAME22("Speed Through Water");
const ARRAY_OF_STRING_PTRS Src_Depth = SAME22("Depth");
const ARRAY_OF_STRING_PTRS Src_Attitude = SAME22("Attitude");
const ARRAY_OF_STRING_PTRS Src_Heading = SAME22("Heading");
const ARRAY_OF_STRING_PTRS Src_Air = SAME22("Air Temperature");
const ARRAY_OF_STRING_PTRS Src_Water = SAME22("Water Temperature");
const ARRAY_OF_STRING_PTRS Src_Humidity = SAME22("Humidity");
const ARRAY_OF_STRING_PTRS Src_Pressure = SAME22("Pressure");
const ARRAY_OF_STRING_PTRS Src_Wind = SAME22("Wind");

const ARRAY_OF_STRING_PTRS Units_Pressure = SAME22("Units - NMEA2K Pressure");
const ARRAY_OF_STRING_PTRS Units_Volume = SAME22("Units-Volume");
const ARRAY_OF_STRING_PTRS Choice_kPa = SAME22("hPa/kPa");
const ARRAY_OF_STRING_PTRS Choice_PSI = SAME22("inHg/PSI");
const ARRAY_OF_STRING_PTRS Choice_Litres = SAME22("Liters");
const ARRAY_OF_STRING_PTRS Choice_Gallons = SAME22("U.S. Gallons");

const ARRAY_OF_STRING_PTRS Data_Offset = SAME22("NMEA2K Data Offset");
const ARRAY_OF_STRING_PTRS Temp1_Adjust = SAME22("Temp(Water) Adjustment");
const ARRAY_OF_STRING_PTRS TempWater_Adjust = SAME22("Temp (Water) Adjustment");
const ARRAY_OF_STRING_PTRS AuxTemp_Offset = SAME22("Aux. Temp. Offset");
const ARRAY_OF_STRING_PTRS Depth_Adjust = SAME22("Depth Adjustment");
const ARRAY_OF_STRING_PTRS Heading_Adjust = SAME22("Heading Adjustment");
const ARRAY_OF_STRING_PTRS STW_Adjust = SAME22("STW Adjustment");
const ARRAY_OF_STRING_PTRS Degree_Suffix = SAME22("\xBA");

struct SourceSlot {
  const ARRAY_OF_STRING_PTRS *pName;
  MENU_PRIORITY id;
  E_SOURCE_TYPE eType;
  U8 u8Instance;
};
const SourceSlot kSlots[] = {
    {&Src_Engine1, MENU_DATA_SOURCES_ENGINESOURCES_1, e_NMEA2kSourceEngine, 1},
    {&Src_Engine2, MENU_DATA_SOURCES_ENGINESOURCES_2, e_NMEA2kSourceEngine, 2},
    {&Src_Tank1, MENU_DATA_SOURCES_FUELTANKSOURCES_1, e_NMEA2kSourceTank, 1},
    {&Src_Tank2, MENU_DATA_SOURCES_FUELTANKSOURCES_2, e_NMEA2kSourceTank, 2},
    {&Src_STW, MENU_DATA_SOURCES_STW, static_cast<E_SOURCE_TYPE>(2), 1},
    {&Src_Depth, MENU_DATA_SOURCES_DEPTH, static_cast<E_SOURCE_TYPE>(3), 1},
    {&Src_Attitude, MENU_DATA_SOURCES_ATTITUDE, static_cast<E_SOURCE_TYPE>(4), 1},
    {&Src_Heading, MENU_DATA_SOURCES_HEADING, static_cast<E_SOURCE_TYPE>(5), 1},
    {&Src_Air, MENU_DATA_SOURCES_TEMPAIR, static_cast<E_SOURCE_TYPE>(6), 1},
    {&Src_Water, MENU_DATA_SOURCES_TEMPWATER, static_cast<E_SOURCE_TYPE>(7), 1},
    {&Src_Humidity, MENU_DATA_SOURCES_HUMIDITY, static_cast<E_SOURCE_TYPE>(8), 1},
    {&Src_Pressure, MENU_DATA_SOURCES_PRESSURE, static_cast<E_SOURCE_TYPE>(9), 1},
    {&Src_Wind, MENU_DATA_SOURCES_WIND, e_NMEA2kSourceWind, 1},
};
constexpr U32 kSlotCount = sizeof kSlots / sizeof kSlots[0];

struct ItemContext {
  E_SOURCE_TYPE eType;
  U8 u8Instance;
  U32 u32Position;
};

// The item texts: every language entry of an item points at its one buffer.
char s_strSourceName[N2K_MAX_SOURCE_MENU_ITEMS][kLabelSize];
const char *s_MenuItemName[N2K_MAX_SOURCE_MENU_ITEMS][NUMBER_OF_LANGUAGES];
MENU_TITLE pItemTitle(U32 k) { return reinterpret_cast<MENU_TITLE>(&s_MenuItemName[k]); }
MENU_TITLE s_MenuName[N2K_MAX_SOURCE_MENU_ITEMS];
ItemContext s_aMenuItemContext[N2K_MAX_SOURCE_MENU_ITEMS];
U32 s_u32CntMenuItems = 0;
bool s_bInited = false;

class SourceMenuLock {
 public:
  SourceMenuLock() { L_MUTEX_LockWait(RES_DATA_SOURCE); }
  ~SourceMenuLock() { L_MUTEX_Unlock(RES_DATA_SOURCE); }
  SourceMenuLock(const SourceMenuLock &) = delete;
  SourceMenuLock &operator=(const SourceMenuLock &) = delete;
};

}  // namespace

const MENU_LIMITS DepthOffsetLimits[] = {{U_FEET, -10, 10, 0.1f},
                                         {U_METRES, -3, 3, 0.1f},
                                         {U_FATHOMS, -4, 4, 0.1f},
                                         {U_NONE, -10, 10, 0.1f}};
const MENU_LIMITS HeadingOffsetLimits[] = {
    {U_DEG_TRUE, -179, 180, 1}, {U_DEG_MAGNETIC, -179, 180, 1}, {U_NONE, -179, 180, 1}};
const MENU_LIMITS TempWaterOffsetLimits[] = {
    {U_FAHRENHEIT, -10, 10, 1}, {U_CELSIUS, -24, 12, 0.5f}, {U_NONE, -10, 10, 1}};
const MENU_LIMITS AuxTempWaterOffsetLimits[] = {
    {U_FAHRENHEIT, -10, 10, 1}, {U_CELSIUS, -24, 12, 0.5f}, {U_NONE, -10, 10, 1}};
const MENU_LIMITS SpeedCalibration[] = {
    {U_MPH, -10, 10, 0.5f}, {U_KPH, -16, 16, 0.5f}, {U_KNOTS, -9, 9, 0.5f}, {U_NONE, -10, 10, 0.5f}};

void GUI_vSourceLabel(const char *pcInfo, char *pcLabel, U32 u32Size) {
  if (u32Size == 0) return;
  pcLabel[0] = '\0';
  if (pcInfo == nullptr) return;
  const char *pc = std::strchr(pcInfo, '\n');
  pc = pc != nullptr ? pc + 1 : pcInfo;  // "None" has no lines
  U32 n = 0;
  bool bSerial = false;
  for (; *pc != '\0' && n + 1 < u32Size; ++pc) {
    if (*pc == '\n' && !bSerial) {
      bSerial = true;
      for (const char *pcSn = ", SN"; *pcSn != '\0' && n + 1 < u32Size; ++pcSn) pcLabel[n++] = *pcSn;
      continue;
    }
    pcLabel[n++] = *pc;
  }
  pcLabel[n] = '\0';
}

BOOLEAN GUI_bSetupDataSourceMenuItems(MENU_TITLE pMenu, E_SOURCE_TYPE eType, U8 u8Instance, U32 *) {
  const U32 n = NMEA2kSource_u32GetSourceCount(eType);
  if (n <= 1) return FALSE;
  char(*pacInfo)[N2K_SOURCE_INFO] = new (std::nothrow) char[n][N2K_SOURCE_INFO]();
  if (pacInfo == nullptr) return TRUE;
  NMEA2kSource_u32GetSourceInfo(eType, u8Instance, pacInfo);
  for (U32 i = 0; i < n && s_u32CntMenuItems < N2K_MAX_SOURCE_MENU_ITEMS; ++i) {
    const U32 k = s_u32CntMenuItems;
    GUI_vSourceLabel(pacInfo[i], s_strSourceName[k], kLabelSize);
    s_aMenuItemContext[k] = {eType, u8Instance, i};
    if (!U_MENU_bRegisterSubMenuCheckListMenu(pItemTitle(k), pMenu, nullptr,
                                              static_cast<MENU_PRIORITY>(MENU_DATA_SOURCES_LIST_START + k), k,
                                              GUI_bIsDataSourceSelected, GUI_bUserSelectDataSource, M_BASIC)) {
      break;
    }
    s_MenuName[k] = pMenu;
    ++s_u32CntMenuItems;
  }
  delete[] pacInfo;
  return TRUE;
}

void GUI_vSetupDataSourceMenus(void) {
  SourceMenuLock lock;
  if (!s_bInited) {
    for (U32 k = 0; k < N2K_MAX_SOURCE_MENU_ITEMS; ++k) {
      for (const char *&pc : s_MenuItemName[k]) pc = s_strSourceName[k];
    }
    s_bInited = true;
  }
  for (U32 k = 0; k < s_u32CntMenuItems; ++k) U_MENU_bUnregisterSubMenuItem(s_MenuName[k], pItemTitle(k));
  s_u32CntMenuItems = 0;
  for (const SourceSlot &s : kSlots) GUI_bSetupDataSourceMenuItems(s.pName, s.eType, s.u8Instance, nullptr);
}

BOOLEAN GUI_bUserSelectDataSource(U32 u32Context) {
  if (u32Context >= N2K_MAX_SOURCE_MENU_ITEMS) return FALSE;
  const ItemContext &c = s_aMenuItemContext[u32Context];
  const BOOLEAN bOk = NMEA2kSource_bSetSelectedSource(c.eType, c.u8Instance, c.u32Position);
  L_SEMA_Signal(bOk ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  return bOk;
}

BOOLEAN GUI_bIsDataSourceSelected(U32 u32Context) {
  if (u32Context >= N2K_MAX_SOURCE_MENU_ITEMS) return FALSE;
  const ItemContext &c = s_aMenuItemContext[u32Context];
  return c.u32Position == NMEA2kSource_u32GetSourceIndex(c.eType, c.u8Instance) ? TRUE : FALSE;
}

const char *GUI_pcSourceMenuLabel(U32 u32Item) {
  return u32Item < s_u32CntMenuItems ? s_strSourceName[u32Item] : nullptr;
}
U32 GUI_u32SourceMenuItemCount(void) { return s_u32CntMenuItems; }

void GUI_vRegisterGatewayMenus(void) {
  static const MENU_TITLE aSub[1] = {&Sources};
  U_MENU_bRegisterMainSubMenuWithAction(&Gateway, &Accessories, MENU_GATEWAY, aSub, aSub, nullptr, 1, M_BASIC,
                                        GUI_vSetupDataSourceMenus);
  static MENU_TITLE aSlotNames[kSlotCount];
  for (U32 k = 0; k < kSlotCount; ++k) {
    aSlotNames[k] = kSlots[k].pName;
    U_MENU_bRegisterSubMenuSubMenu(kSlots[k].pName, &Sources, nullptr, kSlots[k].id, &aSlotNames[k],
                                   &aSlotNames[k], nullptr, 1, M_BASIC);
  }
}

void GUI_vUnRegisterGatewayMenus(void) {
  U_MENU_bUnregisterMainMenuItem(&Gateway, &Accessories);
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(FALSE, 255);
}

namespace {

bool bInternational() { return !MODEL_bDomesticModel(); }

void vDefault(FOURCHARID key, U32 u32Value) {
  U32 u = 0;
  if (!H_DATABASE_bFetchValidU32(key, &u)) H_DATABASE_bUpdateValueU32(key, u32Value, P_NORMAL);
}

}  // namespace

void GUI_vRegisterNMEA2KUnits(void) {
  const bool bIntl = bInternational();
  vDefault(FCID("SUPN"), bIntl ? U_KPA : U_PSI);
  vDefault(FCID("SUFR"), bIntl ? U_LITRES : U_USGALLONS);
  if (!bIntl) return;
  static const MENU_TITLE aPressure[2] = {&Choice_kPa, &Choice_PSI};
  static const U32 au32Pressure[2] = {U_KPA, U_PSI};
  static const MENU_TITLE aVolume[2] = {&Choice_Litres, &Choice_Gallons};
  static const U32 au32Volume[2] = {U_LITRES, U_USGALLONS};
  U_MENU_bRegisterMainSelectorMenu(&Units_Pressure, &Setup, MENU_UNITS_PRESSURE, FCID("SUPN"), 2, aPressure,
                                   au32Pressure, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&Units_Volume, &Setup, MENU_UNITS_VOLUME, FCID("SUFR"), 2, aVolume, au32Volume,
                                   M_BASIC);
}

void GUI_vUnRegisterNMEA2KUnits(void) {
  if (!bInternational()) return;
  U_MENU_bUnregisterMainMenuItem(&Units_Pressure, &Setup);
  U_MENU_bUnregisterMainMenuItem(&Units_Volume, &Setup);
}

void GUI_vRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected) {
  static const MENU_TITLE aSub[1] = {&Data_Offset};
  U_MENU_bRegisterMainSubMenu(&Data_Offset, &Setup, MENU_SA_DATA_OFFSETS, aSub, aSub, nullptr, 1, M_BASIC);
  auto slider = [](const ARRAY_OF_STRING_PTRS *pName, MENU_PRIORITY id, const char (&key)[5],
                   const MENU_LIMITS *pLimits, MENU_TITLE pSuffix) {
    U_MENU_bRegisterSubMenuSliderMenu(pName, &Data_Offset, nullptr, id, FCID(key), pLimits, nullptr, nullptr,
                                      pSuffix, M_BASIC);
  };
  if (bNmea2kConnected) {
    slider(&Temp1_Adjust, MENU_DATA_OFFSETS_TEMP1, "SOT0", TempWaterOffsetLimits, nullptr);
  } else {
    slider(&TempWater_Adjust, MENU_DATA_OFFSETS_TEMPWATER, "SOTP", TempWaterOffsetLimits, nullptr);
    slider(&AuxTemp_Offset, MENU_DATA_OFFSETS_AUXTEMPWATER, "SOAX", AuxTempWaterOffsetLimits, nullptr);
  }
  slider(&Depth_Adjust, MENU_DATA_OFFSETS_DEPTH, "SOD1", DepthOffsetLimits, nullptr);
  slider(&Heading_Adjust, MENU_DATA_OFFSETS_HEADING, "SOHD", HeadingOffsetLimits, &Degree_Suffix);
  slider(&STW_Adjust, MENU_DATA_OFFSETS_STW, "SOSW", SpeedCalibration, nullptr);
}

void GUI_vUnRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected) {
  for (MENU_TITLE p : {&Depth_Adjust, &Heading_Adjust, &STW_Adjust}) U_MENU_bUnregisterSubMenuItem(&Data_Offset, p);
  if (bNmea2kConnected) {
    U_MENU_bUnregisterSubMenuItem(&Data_Offset, &Temp1_Adjust);
  } else {
    U_MENU_bUnregisterSubMenuItem(&Data_Offset, &TempWater_Adjust);
    U_MENU_bUnregisterSubMenuItem(&Data_Offset, &AuxTemp_Offset);
  }
  U_MENU_bUnregisterMainMenuItem(&Data_Offset, &Setup);
}

void GUI_vSetDataOffsetDefaultVal(void) {
  // 'SOTP' and 'SOAX', the offsets without NMEA 2000, stay as they are.
  for (FOURCHARID key : {FCID("SOT0"), FCID("SOD1"), FCID("SOHD"), FCID("SOSW")}) {
    H_DATABASE_bUpdateValueFloat(key, 0.0f, P_NORMAL);
  }
}
