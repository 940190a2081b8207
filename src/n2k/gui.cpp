#include "n2k/gui.h"

#include <mutex>

#include "kernel/tick.h"
#include "n2k/n2k_alarm.h"
#include "n2k/n2k_data.h"
#include "n2k/n2k_views.h"
#include "n2k/readout_menu.h"
#include "n2k/source_menu.h"
#include "settings/model.h"
#include "ui/menu/menu.h"
#include "ui/startup/startup_state.h"
#include "view/select_view.h"

namespace {

CView *s_pMEA2KDataView = nullptr;
CView *s_pMEA2KGaugeView = nullptr;
CView *s_pMEA2KEngineView = nullptr;
CView *s_pMEA2KOneEngineView = nullptr;
CViewMgr *s_ViewMgr = nullptr;
BOOLEAN s_bViewSelectionRegistered = FALSE;
BOOLEAN s_bDataBoxVisibility = FALSE;
BOOLEAN s_bGaugeVisibility = FALSE;
BOOLEAN s_bEngine2Visibility = FALSE;
BOOLEAN s_bEngine1Visibility = FALSE;
U32 u32NMEA2KConnectStat = 0;
BOOLEAN bIsAllN2KViewSetInvisible = FALSE;
BOOLEAN bN2KViewRestored = FALSE;
bool s_bTicked = false;
U32 u32TimeLast = 0;
BOOLEAN bSimulationInited = FALSE;
U8 u8EngineDetected = 255;

const ARRAY_OF_STRING_PTRS Visible = SAME22("Visible");
const MENU_TITLE s_aViewSelectionStrings[2] = {&Hidden, &Visible};
const U32 s_u32ViewSelectionValues[2] = {0, 1};

// A readout slot: its key (0 for a fixed slot) and default.
struct Slot {
  FOURCHARID key;
  DATA_ID dflt;
};
struct ViewSlots {
  CView **ppView;
  Slot aSlots[10];
  U32 u32Count;
};
const ViewSlots kViewSlots[] = {
    {&s_pMEA2KDataView,
     {{FCID("SR52"), DI_DEPTH},
      {FCID("SR54"), DI_AIR_TEMPERATURE_OUTSIDE},
      {FCID("SR56"), DI_SPEED_OVER_GROUND_GPS_SPEED},
      {FCID("SR58"), DI_COURSE_OVER_GROUND_TRUE},
      {FCID("SR60"), DI_POSITION_1},
      {FCID("SR62"), DI_SPEED_THROUGH_WATER},
      {FCID("SR64"), DI_PITCH},
      {FCID("SR66"), DI_ROLL},
      {FCID("SR68"), DI_CURRENT_LOCAL_TIME}},
     9},
    {&s_pMEA2KEngineView,
     {{FCID("SR22"), DI_TANK_FUEL0_LEVEL},
      {FCID("SR24"), DI_AIR_TEMPERATURE_OUTSIDE},
      {FCID("SR26"), DI_SPEED_OVER_GROUND_GPS_SPEED},
      {FCID("SR28"), DI_ENGINE0_TEMPERATURE},
      {FCID("SR30"), DI_ENGINE1_TEMPERATURE},
      {FCID("SR32"), DI_SPEED_THROUGH_WATER},
      {0, DI_ENGINE0_RPM},
      {0, DI_ENGINE1_RPM}},
     8},
    {&s_pMEA2KOneEngineView,
     {{FCID("SR38"), DI_TANK_FUEL0_LEVEL},
      {FCID("SR40"), DI_AIR_TEMPERATURE_OUTSIDE},
      {FCID("SR42"), DI_SPEED_OVER_GROUND_GPS_SPEED},
      {FCID("SR44"), DI_ENGINE0_TEMPERATURE},
      {FCID("SR46"), DI_ENGINE0_TEMPERATURE},
      {FCID("SR48"), DI_SPEED_THROUGH_WATER},
      {0, DI_ENGINE0_RPM}},
     7},
    {&s_pMEA2KGaugeView,
     {{FCID("SR02"), DI_DEPTH},
      {FCID("SR04"), DI_CURRENT_LOCAL_TIME},
      {FCID("SR06"), DI_CURRENT_LOCAL_DATE},
      {FCID("SR08"), DI_UTC_TIME},
      {FCID("SR10"), DI_SPEED_OVER_GROUND_GPS_SPEED},
      {FCID("SR12"), DI_SPEED_THROUGH_WATER},
      {FCID("SR14"), DI_AIR_TEMPERATURE_OUTSIDE},
      {FCID("SR16"), DI_SEA_TEMPERATURE},
      {FCID("SR18"), DI_COURSE_OVER_GROUND_TRUE},
      {FCID("SR20"), DI_HEADING_TRUE}},
     10},
};

// The four views: enabling key, user choice, module copy, name.
struct Visibility {
  FOURCHARID enable;
  FOURCHARID choice;
  BOOLEAN *pbCopy;
  const ARRAY_OF_STRING_PTRS *pName;
};
const Visibility kData = {FCID("IVND"), FCID("SVND"), &s_bDataBoxVisibility, &Data_Box};
const Visibility kGauge = {FCID("IVNG"), FCID("SVNG"), &s_bGaugeVisibility, &Gauge_View};
const Visibility kEngine2 = {FCID("IVNE"), FCID("SVNE"), &s_bEngine2Visibility, &Engine_View};
const Visibility kEngine1 = {FCID("IVN1"), FCID("SVN1"), &s_bEngine1Visibility, &One_Engine_View};

U32 u32Setting(const char (&key)[5], U32 u32Missing) {
  U32 u32 = u32Missing;
  return H_DATABASE_bFetchU32(FCID(key), &u32, nullptr, nullptr) ? u32 : u32Missing;
}
bool bDemoState(U32 u32State) { return u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE; }

void vWriteEnable(const Visibility &v, BOOLEAN bValue) {
  H_DATABASE_bUpdateEverythingBoolean(v.enable, bValue, P_NORMAL, D_UNKNOWN, *v.pName, DB_NO_TIMEOUT);
}

void vUpdateView(CView *pView) {
  if (pView != nullptr) pView->UpdateDataSource();
}
void vRedraw(CView *pView) {
  if (pView != nullptr) pView->vSetRedrawStaticPart();
}

void vRegisterSelectors() {
  const struct {
    const ARRAY_OF_STRING_PTRS *pName;
    U32 u32Order;
    FOURCHARID key;
  } kSelectors[] = {{&Engine_View, 69, FCID("SVNE")},
                    {&One_Engine_View, 70, FCID("SVN1")},
                    {&Data_Box, 67, FCID("SVND")},
                    {&Gauge_View, 68, FCID("SVNG")}};
  for (const auto &s : kSelectors) {
    U_MENU_bRegisterMainSelectorMenu(s.pName, &Views, static_cast<MENU_PRIORITY>(s.u32Order), s.key, 2,
                                     s_aViewSelectionStrings, s_u32ViewSelectionValues, M_BASIC);
  }
}

void vPresenceChanged(U32 u32Present, U32 u32State) {
  u32NMEA2KConnectStat = u32Present;
  if (u32Present == 0) {
    if (s_bViewSelectionRegistered) {
      for (MENU_TITLE pName : {&Engine_View, &One_Engine_View, &Gauge_View, &Data_Box}) {
        U_MENU_bUnregisterMainMenuItem(pName, &Views);
      }
      GUI_vUnRegisterDataOffsetMenus(TRUE);
      s_bViewSelectionRegistered = FALSE;
    }
    if (bDemoState(u32State) || bIsAllN2KViewSetInvisible) return;
    for (const Visibility *p : {&kEngine2, &kEngine1, &kGauge, &kData}) {
      BOOLEAN b = FALSE;
      H_DATABASE_bFetchBoolean(p->choice, &b, nullptr, nullptr);
      *p->pbCopy = b;
    }
    for (const Visibility *p : {&kData, &kGauge, &kEngine2, &kEngine1}) vWriteEnable(*p, FALSE);
    bIsAllN2KViewSetInvisible = TRUE;
    bN2KViewRestored = FALSE;
    return;
  }
  if (bIsAllN2KViewSetInvisible) {
    bIsAllN2KViewSetInvisible = FALSE;
    for (const Visibility *p : {&kData, &kGauge, &kEngine2, &kEngine1}) vWriteEnable(*p, *p->pbCopy);
    bN2KViewRestored = TRUE;
  } else if (!bN2KViewRestored) {
    for (const Visibility *p : {&kEngine2, &kEngine1, &kData, &kGauge}) {
      BOOLEAN b = FALSE;
      BOOLEAN bValid = FALSE;
      if (H_DATABASE_bFetchBoolean(p->choice, &b, &bValid, nullptr) && bValid) {
        *p->pbCopy = b;
      } else {
        const BOOLEAN bDefault = p != &kEngine2 || bDemoState(u32State);
        H_DATABASE_bUpdateEverythingBoolean(p->choice, bDefault, P_NORMAL, D_UNKNOWN, *p->pName, DB_NO_TIMEOUT);
        *p->pbCopy = bDefault;
      }
    }
  }
  if (!s_bViewSelectionRegistered) {
    vRegisterSelectors();
    GUI_vRegisterDataOffsetMenus(TRUE);
    s_bViewSelectionRegistered = TRUE;
  }
}

// 'SRnn' → n, 0 for other keys.
U32 u32SlotKeyNumber(FOURCHARID key) {
  const U32 c2 = (key >> 16) & 0xFF;
  const U32 c3 = (key >> 24) & 0xFF;
  if ((key & 0xFFFF) != (FCID("SR00") & 0xFFFF) || c2 < '0' || c2 > '9' || c3 < '0' || c3 > '9') return 0;
  return (c2 - '0') * 10 + (c3 - '0');
}

}  // namespace

BOOLEAN GUI_bStart(void) {
  s_ViewMgr = CViewMgr::GetInstance();
  CDataSource::Init();
  CNMEA2kData::pGetInstance()->vInitiaze();
  auto watch = [](FOURCHARID key, BOOLEAN bOnUpdate) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_VIEW, TRUE, FALSE, bOnUpdate);
  };
  for (FOURCHARID key : {FCID("SUTE"), FCID("YUDP"), FCID("SUDP"), FCID("SUSP"), FCID("SUDS")}) watch(key, FALSE);
  watch(FCID("SUFR"), TRUE);
  watch(FCID("SUPN"), FALSE);
  for (U32 n = 2; n <= 94; n += 2) {
    watch(FCID("SR00") | ('0' + n / 10) << 16 | ('0' + n % 10) << 24, FALSE);
  }
  for (FOURCHARID key : {FCID("SSAC"), FCID("SOD1"), FCID("SOD2"), FCID("SOHD"), FCID("SOTP"), FCID("SOAX"),
                         FCID("SOT0"), FCID("SOT1"), FCID("SOT2"), FCID("SOT3"), FCID("SOSW")}) {
    watch(key, FALSE);
  }
  watch(FCID("SNID"), TRUE);
  for (FOURCHARID key : {FCID("IERD"), FCID("SVND"), FCID("SVNG"), FCID("SVN1"), FCID("SVNE"), FCID("IVND"),
                         FCID("IVNG"), FCID("IVN1"), FCID("IVNE")}) {
    watch(key, FALSE);
  }
  return TRUE;
}

BOOLEAN GUI_bRunStart(void) {
  s_pMEA2KDataView = new DisplayView<CMarunNMEA2KDataView>(N2K_DATA_VIEW_LAYER, FCID("IVND"));
  s_pMEA2KEngineView = new DisplayView<CMarunNMEA2KEngineView>(N2K_ENGINE_VIEW_LAYER, FCID("IVNE"));
  s_pMEA2KGaugeView = new DisplayView<CMarunNMEA2KGaugeView>(N2K_GAUGE_VIEW_LAYER, FCID("IVNG"));
  s_pMEA2KOneEngineView = new DisplayView<CMarunNMEA2KOneEngineView>(N2K_ONE_ENGINE_VIEW_LAYER, FCID("IVN1"));
  s_bViewSelectionRegistered = TRUE;
  for (const ViewSlots &v : kViewSlots) {
    for (U32 k = 0; k < v.u32Count; ++k) {
      const Slot &s = v.aSlots[k];
      U32 u32Id = 0;
      if (s.key != 0 && H_DATABASE_bFetchValidU32(s.key, &u32Id) && u32Id >= 1 && u32Id < DI_MAX) {
        (*v.ppView)->SetSource(static_cast<DATA_ID>(u32Id), k);
      } else {
        (*v.ppView)->SetSource(s.dflt, k);
        if (s.key != 0) H_DATABASE_bUpdateValueU32(s.key, s.dflt, P_NORMAL);
      }
    }
  }
  CViewSelectMenu::pGetInstance()->vRegisterMenuItem();
  H_DATABASE_bUpdateValueU32(FCID("SNID"), 0, P_NORMAL);
  return TRUE;
}

BOOLEAN GUI_bStop(void) {
  for (CView **pp : {&s_pMEA2KDataView, &s_pMEA2KGaugeView, &s_pMEA2KEngineView, &s_pMEA2KOneEngineView}) {
    delete *pp;
    *pp = nullptr;
  }
  return TRUE;
}

void GUI_vHandleUnitChanged(DATA_TYPE dataType, U32 u32Value) {
  CNMEA2kData::pGetInstance()->vHandleUnitChanged(dataType, u32Value);
  GUI_vSetRedrawStaticPart();
  for (CView *p : {s_pMEA2KGaugeView, s_pMEA2KDataView, s_pMEA2KEngineView, s_pMEA2KOneEngineView}) {
    if (p != nullptr) p->vAdjustDIRange();
  }
}

void GUI_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (pMsg == nullptr) return;
  const U32 u32State = u32Setting("CCST", STATE_NORMAL_RUN);
  const FOURCHARID key = pMsg->FourCharId;
  const U32 u32 = pMsg->dbValue.u32Val;
  const U32 u32Slot = u32SlotKeyNumber(key);
  if (u32Slot >= 2 && u32Slot <= 20) {
    vUpdateView(s_pMEA2KGaugeView);
  } else if (u32Slot >= 22 && u32Slot <= 36) {
    vUpdateView(s_pMEA2KEngineView);
  } else if (u32Slot >= 38 && u32Slot <= 50) {
    vUpdateView(s_pMEA2KOneEngineView);
  } else if (u32Slot >= 52 && u32Slot <= 68) {
    vUpdateView(s_pMEA2KDataView);
  }
  if (u32Slot != 0) return;
  const struct {
    FOURCHARID key;
    DATA_TYPE type;
  } kUnits[] = {{FCID("SUTE"), D_TEMPERATURE}, {FCID("SUSP"), D_SPEED},   {FCID("SUDS"), D_DISTANCE},
                {FCID("SUCP"), D_HEADING},     {FCID("SUDP"), D_DEPTH},   {FCID("YUDP"), D_DEPTH},
                {FCID("SIDF"), D_DATETIME},    {FCID("SITF"), D_TIME},    {FCID("SUPN"), D_PRESSURE},
                {FCID("SUFR"), D_VOLUME}};
  for (const auto &u : kUnits) {
    if (u.key != key) continue;
    GUI_vHandleUnitChanged(u.type, u32);
    if (key == FCID("SITF")) GUI_vHandleUnitChanged(D_LONG_TIME, u32);
    return;
  }
  const struct {
    FOURCHARID key;
    const DATA_ID *pList;
  } kOffsets[] = {{FCID("SOD1"), CDataSource::s_Offset_Depth1DataIdList},
                  {FCID("SOD2"), CDataSource::s_Offset_Depth2DataIdList},
                  {FCID("SOHD"), CDataSource::s_Offset_HeadingDataIdList},
                  {FCID("SOTP"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOAX"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOT0"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOT1"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOT2"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOT3"), CDataSource::s_Offset_TempWaterDataIdList},
                  {FCID("SOSW"), CDataSource::s_Offset_STWDataIdList}};
  for (const auto &o : kOffsets) {
    if (o.key != key) continue;
    CDataSource::SetOffset(o.pList, pMsg->dbValue.fVal);
    return;
  }
  for (const Visibility *p : {&kData, &kGauge, &kEngine2, &kEngine1}) {
    if (p->choice != key) continue;
    *p->pbCopy = static_cast<BOOLEAN>(u32 & 0xFF);
    if (u32NMEA2KConnectStat != 0 || bDemoState(u32State)) {
      H_DATABASE_bUpdateValueBoolean(p->enable, *p->pbCopy, P_NORMAL);
    }
    return;
  }
  if (key == FCID("CVEW")) {
    GUI_unRegisterALLReadoutSubMenuItems(0);
    GUI_vUpdateReadoutMenuItems();
  } else if (key == FCID("SNID")) {
    vPresenceChanged(u32, u32State);
  }
}

void GUI_OnTick(void) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_bTicked && u32Now - u32TimeLast < 1000) return;
  s_bTicked = true;
  u32TimeLast = u32Now;
  const U32 u32Ready = u32Setting("IERD", 0);
  const U32 u32State = u32Setting("CCST", 1);
  const U32 u32Snid = u32Setting("SNID", 0);
  NMEA2kSource_bDataRefresh(0);
  U32 u32Present = 1;
  if (!bDemoState(u32State)) {
    u32Present = u32Ready == 1 && (NMEA2kSource_bIsNMEA2kGatewayConnected() || NMEA2kSource_bIsSourceValid());
  }
  if (u32Present != u32Snid) H_DATABASE_bUpdateValueU32(FCID("SNID"), u32Present, P_NORMAL);
  if (bDemoState(u32State)) {
    if (!bSimulationInited) {
      H_DATABASE_bUpdateValueBoolean(FCID("SVNE"), FALSE, P_NORMAL);
      H_DATABASE_bUpdateValueBoolean(FCID("SVN1"), TRUE, P_NORMAL);
      bSimulationInited = TRUE;
    }
  } else {
    U32 u32Engines = NMEA2kSource_u32GetEngineCount();
    if (u32Engines > 2) u32Engines = 2;
    if (u32Engines != u8EngineDetected) {
      H_DATABASE_bUpdateValueBoolean(FCID("SVNE"), u32Engines == 2, P_NORMAL);
      H_DATABASE_bUpdateValueBoolean(FCID("SVN1"), u32Engines >= 1, P_NORMAL);
      u8EngineDetected = static_cast<U8>(u32Engines);
    }
  }
  if (s_ViewMgr != nullptr) s_ViewMgr->OnTick();
}

void GUI_vSetRedrawStaticPart(void) {
  switch (u32Setting("CVEW", 0)) {
    case N2K_DATA_VIEW_LAYER: vRedraw(s_pMEA2KDataView); break;
    case N2K_GAUGE_VIEW_LAYER: vRedraw(s_pMEA2KGaugeView); break;
    case N2K_ENGINE_VIEW_LAYER: vRedraw(s_pMEA2KEngineView); break;
    case N2K_ONE_ENGINE_VIEW_LAYER: vRedraw(s_pMEA2KOneEngineView); break;
    default: break;
  }
}

void GUI_vRestoreN2KViewsVisibility(void) {
  const U32 u32Snid = u32Setting("SNID", 0);
  U32 u32State = 1;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr);
  if (u32Snid == 1 && bValid) {
    const BOOLEAN bDemo = bDemoState(u32State);
    for (const Visibility *p : {&kEngine1, &kEngine2}) {
      vWriteEnable(*p, bDemo);
      H_DATABASE_bUpdateEverythingBoolean(p->choice, bDemo, P_NORMAL, D_UNKNOWN, *p->pName, DB_NO_TIMEOUT);
    }
    vWriteEnable(kData, TRUE);
    vWriteEnable(kGauge, TRUE);
  } else if (u32State == STATE_NORMAL_RUN || bDemoState(u32State)) {
    for (const Visibility *p : {&kData, &kGauge, &kEngine2, &kEngine1}) vWriteEnable(*p, FALSE);
  }
}

void GUI_vRestoreSlotsDefault(void) {
  for (const ViewSlots &v : kViewSlots) {
    for (U32 k = 0; k < v.u32Count; ++k) {
      if (v.aSlots[k].key != 0) H_DATABASE_bUpdateValueU32(v.aSlots[k].key, v.aSlots[k].dflt, P_NORMAL);
    }
  }
  NMEA2kSource_vRemoveAllSouceList();
  DataMgr_vRemoveAllData();
  GUI_vRestoreN2KViewsVisibility();
  s_bViewSelectionRegistered = TRUE;
  const bool bDomestic = MODEL_bDomesticModel();
  H_DATABASE_bUpdateValueU32(FCID("SUPN"), bDomestic ? U_PSI : U_KPA, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SUFR"), bDomestic ? U_USGALLONS : U_LITRES, P_NORMAL);
  NMEA2kSource_bInit();
  GUI_vSetDataOffsetDefaultVal();
}

void GUI_vSaveN2KViewsVisibility(void) {}

void GUI_vSetUIError(const ARRAY_OF_STRING_PTRS *pMessageText, ALARM_PRIORITY myPriority) {
  if (pMessageText != nullptr) N2K_vPostAlarmSet(myPriority, *pMessageText, static_cast<TONE_SEQUENCE>(0));
}

void GUI_vRegisterSelectViewMenu(void) { CViewSelectMenu::pGetInstance()->vRegisterMenuItem(); }
void GUI_vUnRegisterSelectViewMenu(void) { CViewSelectMenu::pGetInstance()->vUnRegisterMenuItem(); }
void GUI_vSetViewRegisteration(S32 layer, BOOLEAN bRegister) {
  CViewSelectMenu::pGetInstance()->vSetViewRegisteration(static_cast<U32>(layer), bRegister);
}

BOOLEAN GUI_bIsSourceAvailable(U32) { return TRUE; }

namespace {
std::mutex s_updateLock;
std::vector<GUI_UPDATE> s_aUpdates;
}  // namespace

void GUI_UpdateData(FOURCHARID FourCharId, U32 u32Value) {
  std::lock_guard<std::mutex> guard(s_updateLock);
  if (s_aUpdates.size() >= 512) s_aUpdates.erase(s_aUpdates.begin(), s_aUpdates.begin() + 256);
  s_aUpdates.push_back({FourCharId, u32Value});
}

std::vector<GUI_UPDATE> GUI_aTakeUpdates(void) {
  std::lock_guard<std::mutex> guard(s_updateLock);
  std::vector<GUI_UPDATE> aOut;
  aOut.swap(s_aUpdates);
  return aOut;
}
