#include "autopilot/vantrel_task.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "autopilot/vantrel_anchor.h"
#include "autopilot/vantrel_config.h"
#include "autopilot/vantrel_effects.h"
#include "autopilot/vantrel_contour.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_menus.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vncrypt.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "nav/alarm/nav_alarm.h"
#include "net/ethernet_address.h"
#include "settings/database.h"
#include "slp/slp.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"

namespace {

const ARRAY_OF_STRING_PTRS Vantrel_Connected = SAME22("Vantrel Connected");
const ARRAY_OF_STRING_PTRS Vantrel_Disconnected = SAME22("Vantrel Disconnected");
const ARRAY_OF_STRING_PTRS Vantrel_Off = SAME22("Off");
const ARRAY_OF_STRING_PTRS Vantrel_On = SAME22("On");
const ARRAY_OF_STRING_PTRS *const kOffOn[2] = {&Vantrel_Off, &Vantrel_On};
const U32 kZeroOne[2] = {0, 1};

constexpr U32 kTickMs = 1000;
constexpr U32 kSilenceLimit = 19;  // the 20th silent second ends the session
constexpr U32 kUrlBuffer = 256;

VANTREL_STATE s;

int slpRegistrar(const char *pcLanguage, const char *pcUrl, U16 u16Lifetime, const char *pcAttributes) {
  SLPHandle hSlp = nullptr;
  if (SLPOpen(pcLanguage, SLP_FALSE, &hSlp) != SLP_OK) return -1;
  SLPError eCallback = SLP_OK;
  const SLPError eResult = SLPReg(
      hSlp, pcUrl, u16Lifetime, "", pcAttributes, SLP_TRUE,
      [](SLPHandle, SLPError errCode, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = errCode; }, &eCallback);
  SLPClose(hSlp);
  return eResult != SLP_OK ? eResult : eCallback;
}
VANTREL_SERVICE_REGISTRAR s_pfRegistrar = slpRegistrar;

U32 fetchU32(const char (&acKey)[5], U32 u32Default = 0) {
  U32 u32 = u32Default;
  return H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr) ? u32 : u32Default;
}

float feet(double dFeet) { return static_cast<float>(dConvertToInternal(dFeet, D_DISTANCE, U_FEET)); }

// The settings the task owns, created at start in this order (an existing valid value stays).
struct SETTING {
  const char *pcKey;
  enum { WORD, DISTANCE_FT, DATE_TIME } eKind;
  double dDefault;
  DATA_TYPE eType;
};
constexpr SETTING kSettings[] = {
    {"IDWP", SETTING::WORD, 0xFFFF, D_UNKNOWN}, {"IPSL", SETTING::WORD, 0xFFFF, D_UNKNOWN},
    {"ITRK", SETTING::WORD, 0, D_HEADING},      {"IPAH", SETTING::WORD, 0, D_UNKNOWN},
    {"IPAO", SETTING::WORD, 0, D_UNKNOWN},      {"IPCA", SETTING::WORD, 0, D_UNKNOWN},
    {"IPFO", SETTING::WORD, 0, D_DISTANCE},     {"IPNE", SETTING::WORD, 0, D_UNKNOWN},
    {"IPMD", SETTING::WORD, 0, D_UNKNOWN},      {"IPMS", SETTING::WORD, 0, D_UNKNOWN},
    {"IPNO", SETTING::WORD, 0, D_UNKNOWN},      {"IPPL", SETTING::WORD, 0, D_UNKNOWN},
    {"IPPT", SETTING::WORD, 0, D_UNKNOWN},      {"IPRA", SETTING::WORD, 0, D_UNKNOWN},
    {"IPRP", SETTING::WORD, 0, D_UNKNOWN},      {"IPUF", SETTING::WORD, 0, D_UNKNOWN},
    {"SATO", SETTING::WORD, 1, D_UNKNOWN},      {"SICT", SETTING::DATE_TIME, 0, D_UNKNOWN},
    {"SIAU", SETTING::WORD, 0, D_UNKNOWN},      {"SIHL", SETTING::WORD, 1, D_UNKNOWN},
    {"SIID", SETTING::WORD, 1, D_UNKNOWN},      {"SINC", SETTING::WORD, 1, D_UNKNOWN},
    {"SINE", SETTING::WORD, 1, D_UNKNOWN},      {"SIUF", SETTING::WORD, 0, D_UNKNOWN},
    {"SIAA", SETTING::DISTANCE_FT, 50, D_DISTANCE}, {"SIOC", SETTING::DISTANCE_FT, 50, D_DISTANCE},
    {"SIAP", SETTING::WORD, 0, D_UNKNOWN},      {"SIBT", SETTING::DISTANCE_FT, 528, D_DISTANCE},
};

// The key of four characters given by pointer, as the store forms it.
FOURCHARID key(const char *pc) {
  const char acKey[5] = {pc[0], pc[1], pc[2], pc[3], '\0'};
  return FCID(acKey);
}

FOURCHARID s_aCreatedForTest[std::size(kSettings)];
U32 s_u32CreatedForTest = 0;

void createSettings() {
  s_u32CreatedForTest = 0;
  for (const SETTING &setting : kSettings) {
    DB_DATA_TYPE value{};
    if (setting.eKind == SETTING::DISTANCE_FT) {
      value.fVal = feet(setting.dDefault);
    } else if (setting.eKind == SETTING::DATE_TIME) {
      value.u32Val = fetchU32("IDTM");
    } else {
      value.u32Val = static_cast<U32>(setting.dDefault);
    }
    const DB_ATTRIBUTES attributes = {setting.eType, nullptr, DB_NO_TIMEOUT};
    H_DATABASE_vReadOrSetDefault(key(setting.pcKey), &value, P_NORMAL, &attributes);
    s_aCreatedForTest[s_u32CreatedForTest++] = key(setting.pcKey);
  }
}

void writeU32(const char (&acKey)[5], U32 u32Value) { H_DATABASE_bUpdateValueU32(FCID(acKey), u32Value, P_NORMAL); }

// Service announcement on the unit's interface (or its alias); re-announced when the address changes. An old URL
// is not withdrawn: it lapses with its lifetime.
void announceService() {
  U32 u32Address = 0;
  if (!GSOCKET_bGetLocalAddress(&u32Address, T_ETHERNET_pcInterface(0)) &&
      !GSOCKET_bGetLocalAddress(&u32Address, T_ETHERNET_pcInterface(1))) {
    return;
  }
  if (u32Address == 0) return;
  if (s.bServiceRegistered && s.u32RegisteredIP == u32Address) return;
  char *pcUrl = static_cast<char *>(H_MEMORY_pvMallocNoWait(kUrlBuffer));
  if (pcUrl == nullptr) {
    log_me("%s: Out of Memory\r\n", "T_VANTREL_vRegisterVantrelService");
    return;
  }
  if (s.bServiceRegistered) {
    U_GMSG_bUnregisterMailbox(M_VANTREL);
    s.bServiceRegistered = FALSE;
  }
  std::snprintf(pcUrl, kUrlBuffer, "service:Vantrel.%s://%u.%u.%u.%u:%d", "dravemont", u32Address >> 24,
                u32Address >> 16 & 0xFF, u32Address >> 8 & 0xFF, u32Address & 0xFF, VANTREL_TCP_PORT);
  if (s_pfRegistrar("en", pcUrl, 0xFFFF, "(SupportsOskarne=true)") == 0) {
    U_GMSG_bRegisterMailbox(M_VANTREL, RES_GMSG_VANTREL, SEMA_GMSG_VANTREL, s_VANTREL_MsgMapInfo, VANTREL_TCP_PORT);
    s.bServiceRegistered = TRUE;
    s.u32RegisteredIP = u32Address;
  }
  H_MEMORY_vFree(pcUrl);
}

// The "Vantrel" sub-menu: it and "Vantrel Navigation" come with the first motor ever seen and stay after it is
// lost; "Auto upload Data" only while one is connected.
void registerVantrelSubMenu(BOOLEAN bConnected) {
  static const ARRAY_OF_STRING_PTRS *const names[1] = {&Vantrel_Menu};
  U_MENU_bRegisterMainSubMenu(&Vantrel_Menu, &Accessories, MENU_VANTREL, names, names, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&Vantrel_Navigation, &Vantrel_Menu, nullptr, MENU_VANTREL_NAVIGATION,
                                      FCID("SINE"), 2, kOffOn, kZeroOne, M_BASIC);
  if (bConnected) {
    U_MENU_bRegisterSubMenuSelectorMenu(&Auto_upload_Data, &Vantrel_Menu, nullptr, MENU_VANTREL_AUTO_UPLOAD,
                                        FCID("SIAU"), 2, kOffOn, kZeroOne, M_BASIC);
  } else {
    U_MENU_bUnregisterSubMenuItem(&Vantrel_Menu, &Auto_upload_Data);
  }
}

void unregisterVantrelSubMenu() {
  U_MENU_bUnregisterSubMenuItem(&Vantrel_Menu, &Vantrel_Navigation);
  U_MENU_bUnregisterMainMenuItem(&Vantrel_Menu, &Accessories);
}

U32 lowByteSignExtended(U32 u32) { return static_cast<U32>(static_cast<S32>(static_cast<S8>(u32 & 0xFF))); }

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  const DB_DATA_TYPE v = pMsg->dbValue;
  if (id == FCID("CCST")) {
    s.u32SystemState = v.u32Val;
  } else if (id == FCID("IERD")) {
    if (v.u32Val == 0) T_VANTREL_vHandleUnitFound(FALSE);
  } else if (id == FCID("SINE")) {
    s.bNavEnabled = v.u32Val != 0 ? TRUE : FALSE;
    if (s.bUnitFound && s.bNavEnabled) {
      s.bStartUp = TRUE;
      T_VANTREL_vVantrelConfigSync();
    }
    if (T_VANTREL_bCheckNavAllowed()) {
      if (s.bNavAllowed) {
        T_VANTREL_bSendCommand(VN_CMD_SYNC_NAVIGATION, 1, 0);
      } else {
        T_VANTREL_vStatusChange(VANTREL_STATUS_NAVIGATION_CANCELLED, 0);
      }
    }
  } else if (id == FCID("SIAA") || id == FCID("SINC") || id == FCID("SIOC") || id == FCID("SIAP")) {
    T_VANTREL_vSetConfigItem(id, v.u32Val);  // the floats travel as their bits
  } else if (id == FCID("SIID") || id == FCID("SWID")) {
    if (s.bNavAllowed) T_VANTREL_vSetConfigItem(id, v.u32Val);
  } else if (id == FCID("SATO")) {
    T_VANTREL_vSetConfigItem(id, v.u32Val & 0xFF);
  } else if (id == FCID("SIBT")) {
    T_VANTREL_vSetConfigItem(id, static_cast<U32>(v.fVal * 1000.0f));
  } else if (id == FCID("SIAU")) {
    T_VANTREL_vSetConfigItem(id, v.u32Val & 0xFF);
    if ((v.u32Val & 0xFF) != 0) T_VANTREL_vStartAutoUpload();
  } else if (id == FCID("IPRP")) {
    T_VANTREL_bSendCommand(VN_CMD_SET_PROP, lowByteSignExtended(v.u32Val), 0);
  } else if (id == FCID("IPPT")) {
    T_VANTREL_bSendCommand(VN_CMD_SET_THRUST, static_cast<U32>(static_cast<S32>(std::nearbyint(v.fVal * 2.0f))), 0);
  } else if (id == FCID("ICAC") || id == FCID("CTRE") || id == FCID("IPFI") || id == FCID("ICWP")) {
    T_VANTREL_vMenuNotice(id, v.u32Val);
  }
}

// A go-to, route or contour start asked for while a path is recorded waits for the answer to the save question;
// the contour's buffer is kept until then. TRUE when held back.
bool holdBackWhileRecording(VANTREL_DATA_MSG *pMsg) {
  if (!s.bRecordActive) return false;
  RECORD_CONFIRM_OPTIONS eThen;
  switch (pMsg->eVantrelCmd) {
    case VN_CMD_GOTO_WAYPOINT: eThen = POSTREC_GOTO_WAYPOINT; break;
    case VN_CMD_GOTO_WENDRIX: eThen = POSTREC_GOTO_WENDRIX; break;
    case VN_CMD_GOTO_ROUTE: eThen = POSTREC_TRAVEL_ROUTE; break;
    case VN_CMD_START_FTC: eThen = POSTREC_START_FTC; break;
    default: return false;
  }
  if (eThen == POSTREC_START_FTC) {
    H_MEMORY_vFree(s.pvConfirmContour);  // an earlier contour still waiting is replaced
    s.pvConfirmContour = pMsg->pMsgData;
    pMsg->pMsgData = nullptr;
  } else {
    s.u32ConfirmFlags = pMsg->u32flags;
    s.u32ConfirmIndex = pMsg->u32ItemIndex;
    if (eThen == POSTREC_TRAVEL_ROUTE) s.u32ConfirmSubIndex = pMsg->u32SubIndex;
  }
  T_VANTREL_vRecordConfirmation(eThen, FALSE);
  return true;
}

// The requests that need navigation allowed.
void carryOut(VANTREL_DATA_MSG *pMsg) {
  const U32 u32Request = pMsg->eVantrelCmd;
  const auto *pContour = static_cast<const WENDRIX *>(pMsg->pMsgData);
  switch (u32Request) {
    case VN_CMD_GOTO_WAYPOINT:
      T_VANTREL_vGotoWaypointIndex(pMsg->u32ItemIndex, pMsg->u32flags);
      break;
    case VN_CMD_GOTO_WENDRIX:
      T_VANTREL_vGotoWendrixIndex(pMsg->u32ItemIndex, pMsg->u32flags);
      break;
    case VN_CMD_GOTO_ROUTE:
      T_VANTREL_vFollowRouteIndex(pMsg->u32ItemIndex, pMsg->u32SubIndex, pMsg->u32flags != 0 ? TRUE : FALSE);
      break;
    case VN_CMD_START_FTC:
      T_VANTREL_vStartFollowContourData(pContour);
      break;
    case VN_CMD_EXTEND_FTC:
      T_VANTREL_vUpdateFollowContour(pContour, 32);
      s.bExtendInProgress = FALSE;
      break;
    case VN_CMD_OFFSET_FTC:
      T_VANTREL_vUpdateFollowContour(pContour, 64);
      break;
    case VN_CMD_GOTO_BACKTRACK:
      T_VANTREL_vGotoBackTrack(pMsg->u32ItemIndex);
      break;
    case VN_CMD_SKIP_NEXT_ROUTEPT:
    case VN_CMD_REVERSE_NAV:
    case VN_CMD_STOP_GOTO:
    case VN_CMD_ERASE_TWR:
      T_VANTREL_bSendCommand(u32Request, 0, 0);
      break;
    case VN_CMD_ADJUST_AUTOPILOT:
      T_VANTREL_bSendCommand(u32Request, pMsg->u32ItemIndex, 0);
      break;
    case VN_CMD_PRESET_DATA:
      T_VANTREL_vStartExport(static_cast<VN_MULTIPOINT_DATA *>(pMsg->pMsgData));
      pMsg->pMsgData = nullptr;
      break;
    case VN_CMD_DELETE_WAYPOINT:
      if (pMsg->pMsgData != nullptr) T_VANTREL_vDeleteWaypointOnMotor(static_cast<const WAYPOINT *>(pMsg->pMsgData));
      break;
    case VN_CMD_DELETE_WENDRIX:
      if (pContour != nullptr) T_VANTREL_vDeleteWendrixOnMotor(pContour);
      break;
    case VN_CMD_DELETE_DATA:
      T_VANTREL_vTakeMultiPtData(static_cast<VN_MULTIPOINT_DATA *>(pMsg->pMsgData));
      pMsg->pMsgData = nullptr;
      s.bPreloadActive = FALSE;  // the export's list is gone
      s.bMultiDeleteActive = TRUE;
      T_VANTREL_vMarkMultiple();
      break;
    case VN_CMD_SEND_CMD_NOPARAM:
      T_VANTREL_bSendCommand(pMsg->u32ItemIndex, 0, 0);
      break;
    case VN_CMD_SEND_CMD_ONEPARAM:
      T_VANTREL_bSendCommand(pMsg->u32ItemIndex, pMsg->u32flags, 0);
      // Saving the route and ending: the go-to's temporary waypoint and the anchor to restore are gone.
      if (pMsg->u32ItemIndex == VN_CMD_CLR_ROUTE_CONFIRM && (pMsg->u32flags & 0x80000) != 0) {
        s.u16TempWaypt = 0xFFFF;
        s.u32StrelloqStatusRestore = 0;
      }
      break;
    default:  // the stop of the anchor among them: no effect
      break;
  }
}

// Requests of other tasks: recording always, the motor's software and stow/deploy/pause whenever connected,
// everything else only while navigation is allowed. The buffer that travels with a request is freed here unless
// a handler kept it.
void handleRequest(VANTREL_DATA_MSG *pMsg) {
  const U32 u32Request = pMsg->eVantrelCmd;
  if (u32Request == VN_CMD_START_RECORD) {
    T_VANTREL_vRecord(pMsg->u32flags);
  } else if (!s.bUnitFound) {
    // Dropped without a motor.
  } else if (u32Request == VN_CMD_STOW_MOTOR || u32Request == VN_CMD_DEPLOY_MOTOR ||
             u32Request == VN_CMD_PAUSE_STOWDEPLOY) {
    T_VANTREL_bSendCommand(u32Request, 0, 0);
  } else if (u32Request == VN_CMD_UPDATE_SW) {
    T_VANTREL_vRequestSwUpdate(pMsg->u32ItemIndex, static_cast<U16>(pMsg->u32flags));
  } else if (u32Request == VN_CMD_QUERY_SW) {
    T_VANTREL_vQuerySwVersions(pMsg->u32flags);
  } else if (!s.bNavAllowed) {
    // Dropped while navigation is not allowed.
  } else if (!holdBackWhileRecording(pMsg)) {
    carryOut(pMsg);
  }
  if (pMsg->pMsgData != nullptr) {
    if (u32Request == VN_CMD_PRESET_DATA || u32Request == VN_CMD_DELETE_DATA) {
      U_VANTREL_vFreeMultiPtData(static_cast<VN_MULTIPOINT_DATA *>(pMsg->pMsgData));
    } else {
      H_MEMORY_vFree(pMsg->pMsgData);
    }
    pMsg->pMsgData = nullptr;
  }
}

bool s_bShutDown = false;
std::atomic<U32> s_u32Steps{0};  // ticks and mails handled, for tests

}  // namespace

// ---- accessors ----

BOOLEAN T_VANTREL_bIsVantrelNavigating(void) { return s.bNavigationActive; }
BOOLEAN T_VANTREL_bIsWendrixRecordActive(void) { return s.bRecordActive; }
BOOLEAN T_VANTREL_bIsNavigationPaused(void) { return s.bNavigationPaused; }
BOOLEAN T_VANTREL_bIsStrelloqActive(void) { return s.bStrelloqActive; }
U16 T_VANTREL_u16GetStrelloqIndex(void) { return s.u16LastSavedWaypt; }
namespace {
void copyPoint(POINT *pPt, const POINT &pt) {
  pPt->x = pt.x;
  pPt->y = pt.y;
}
}  // namespace
void T_VANTREL_vGetWendrixEndPt(POINT *pPt) { copyPoint(pPt, s.tWendrixEndPt); }
void T_VANTREL_vGetWendrixStartPt(POINT *pPt) { copyPoint(pPt, s.tWendrixStartPt); }
void T_VANTREL_vGetWendrixOriginPt(POINT *pPt) { copyPoint(pPt, s.tNavOriginPt); }
void T_VANTREL_vGetWendrixCurrentPt(POINT *pPt) { copyPoint(pPt, s.tWendrixCurrentPt); }
void T_VANTREL_vGetWendrixTargetPt(POINT *pPt) { copyPoint(pPt, s.tWendrixTargetPt); }
U32 T_VANTREL_vGetWendrixTargetIndex(void) { return s.u16WendrixTargetIndex; }
U32 T_VANTREL_u32GetWendrixTotalDistFt(void) { return s.u32TotalDist; }
U32 T_VANTREL_u32GetWendrixTravelDistFt(void) { return s.u32DistTraveled; }
U32 T_VANTREL_u32GetVantrelRemainDistFt(void) { return s.u32DistRemaining; }
U32 T_VANTREL_u32GetVantrelBearingDeg(void) { return s.u32Bearing; }
U16 T_VANTREL_u16GetVersion(void) { return s.u16VantrelSwVersion; }
U16 T_VANTREL_u16GetRemoteSwVersion(void) { return s.u16RemoteSwVersion; }
void T_VANTREL_vGetActiveStr(char *pacDestStr) { std::memcpy(pacDestStr, s.acActiveNameStr, sizeof s.acActiveNameStr); }

BOOLEAN T_VANTREL_bIsUnitFound(void) { return s.bUnitFound; }
BOOLEAN T_VANTREL_bIsNavEnabled(void) { return s.bNavEnabled; }
BOOLEAN T_VANTREL_bIsNavAllowed(void) { return s.bNavAllowed; }
void T_VANTREL_vSetNavAllowed(BOOLEAN bAllowed) { s.bNavAllowed = bAllowed; }
BOOLEAN T_VANTREL_bIsStartUp(void) { return s.bStartUp; }
void T_VANTREL_vSetStartUp(BOOLEAN bStartUp) { s.bStartUp = bStartUp; }
void T_VANTREL_vResetTimeout(void) { s.u32TimeoutCounter = 0; }

BOOLEAN T_VANTREL_bIsInPropLockout(void) { return s.bInPropLockout; }
BOOLEAN T_VANTREL_bIsInCmdLockout(void) { return s.bInCmdLockout; }

// Either lockout shows as "IPPL": the propeller counts as locked out while commands are.
void T_VANTREL_vSetPropLockout(BOOLEAN bLockout) {
  if ((bLockout != 0) == (s.bInPropLockout != 0)) return;
  s.bInPropLockout = bLockout ? TRUE : FALSE;
  writeU32("IPPL", s.bInPropLockout);
  T_VANTREL_bCheckNavAllowed();
}
void T_VANTREL_vSetCmdLockout(BOOLEAN bLockout) {
  if ((bLockout != 0) == (s.bInCmdLockout != 0)) return;
  s.bInCmdLockout = bLockout ? TRUE : FALSE;
  writeU32("IPPL", s.bInCmdLockout ? TRUE : s.bInPropLockout);
  T_VANTREL_bCheckNavAllowed();
}
void T_VANTREL_vSetMotor(U32 eType, BOOLEAN bResetLockouts) {
  s.eMotorType = eType;
  if (bResetLockouts) s.bInPropLockout = s.bInCmdLockout = FALSE;
}
void T_VANTREL_vSetMotorState(U32 eState) {
  s.eMotorState = eState;
  writeU32("IPMS", eState);
}
void T_VANTREL_vSetTrimLockout(U8 u8Percent) { s.u8TrimLockoutPercent = u8Percent; }
U32 T_VANTREL_u32GetMotorType(void) { return s.eMotorType; }

void T_VANTREL_vSetSwVersion(U8 u8FileId, U16 u16Version) {
  if (u8FileId == 'C') {
    s.u16VantrelSwVersion = u16Version;
  } else if (u8FileId == 'R') {
    // A remote that is there never reads as unknown.
    s.u16RemoteSwVersion = u16Version != 0 ? u16Version : 1;
  }
}

void T_VANTREL_vSetActiveName(const char *pcName) {
  // At most 12 characters, not necessarily terminated.
  std::memset(s.acActiveNameStr, 0, sizeof s.acActiveNameStr);
  std::memcpy(s.acActiveNameStr, pcName, strnlen(pcName, sizeof s.acActiveNameStr));
}

void T_VANTREL_vSetVantrelAddress(const GMSG_ADDRESS *pAddress) {
  s.sVantrelAddress = *pAddress;
  s.bAddressKnown = TRUE;
  // A registration starts a new session: nothing enciphered is taken until this motor authenticates.
  U_VNCRYPT_vEndSession();
}

BOOLEAN T_VANTREL_bGetVantrelAddress(GMSG_ADDRESS *pAddress) {
  if (s.bAddressKnown) *pAddress = s.sVantrelAddress;
  return s.bAddressKnown;
}

// ---- sending ----

BOOLEAN T_VANTREL_bSend(const GMSG_ADDRESS *pAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                        const void *pvData, U64 u64Token) {
  return U_GMSG_bSendMsgNoReply(M_VANTREL, pAddress, eMsgId, pDataType, pvData, u64Token);
}

void T_VANTREL_vSendToMotor(GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType, const void *pvData) {
  if (s.bAddressKnown) T_VANTREL_bSend(&s.sVantrelAddress, eMsgId, pDataType, pvData, 0);
}

BOOLEAN T_VANTREL_bSendCommand(U32 u32Command, U32 u32Param1, U32 u32Param2) {
  if (!s.bAddressKnown) return FALSE;
  const tag_MSG_VANTREL_CMD command = {u32Command, u32Param1, u32Param2};
  return T_VANTREL_bSend(&s.sVantrelAddress, GMSG_ID_VANTREL_COMMAND, &DT_VANTREL_COMMAND, &command, 0);
}

void T_VANTREL_vSetConfigItem(FOURCHARID Id, U32 u32Value) {
  const U32 u32TimeStamp = fetchU32("IDTM");
  writeU32("SICT", u32TimeStamp);
  if (!s.bAddressKnown) return;
  const tag_MSG_VANTREL_CFGITEM item = {u32TimeStamp, Id, u32Value};
  T_VANTREL_bSend(&s.sVantrelAddress, GMSG_ID_VANTREL_CONFIG_ITEM, &DT_VANTREL_CFGITEM, &item, 0);
}

void T_VANTREL_vSetDefaults(BOOLEAN bForceFactoryDefaults) {
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  H_DATABASE_bUpdateEverythingU32(FCID("SINE"), 1, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIAA"), feet(50), u32Priority, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIOC"), feet(50), u32Priority, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SIAP"), 0, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIBT"), feet(528), u32Priority, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  if (bForceFactoryDefaults && s.u32SystemState != 6 && !s.bUnitFound) {
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 0, P_NORMAL);
    if (s.bPreviouslyFound) unregisterVantrelSubMenu();
    s.bPreviouslyFound = FALSE;
  }
  H_DATABASE_bUpdateValueU32(FCID("SICT"), fetchU32("IDTM"), u32Priority);
}

// ---- connection ----

void T_VANTREL_vHandleUnitFound(BOOLEAN bFound) {
  if ((bFound != 0) == (s.bUnitFound != 0)) {
    s.bStartUp = FALSE;
    return;
  }
  s.bUnitFound = bFound ? TRUE : FALSE;
  T_VANTREL_bCheckNavAllowed();
  if (bFound) {
    s.u32TimeoutCounter = 0;
    log_me("autopilot: Vantrel connected");
    T_NAV_vSetNavUINoteWithTimeout(&Vantrel_Connected, nullptr, 5, FALSE);
    if (!s.bPreviouslyFound) {
      s.bFirstTimeFound = TRUE;
      s.bPreviouslyFound = TRUE;
      H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);
    }
  } else {
    log_me("autopilot: Vantrel disconnected");
    T_NAV_vSetNavUINoteWithTimeout(&Vantrel_Disconnected, nullptr, 5, FALSE);
    T_VANTREL_vStatusChange(VANTREL_STATUS_DISCONNECTED, 0);
    writeU32("IPMS", 0);
    s.u16VantrelSwVersion = 0;
    s.u16RemoteSwVersion = 0;
    s.bNavSyncRequested = FALSE;
    // The session ends with the motor: a next peer is not served under this one's key.
    U_VNCRYPT_vEndSession();
  }
  if (s.bPreviouslyFound) registerVantrelSubMenu(s.bUnitFound);
  T_VANTREL_vSetupDynamicMenuItems();
  writeU32("IPUF", s.bUnitFound);
  if (bFound && s.bNavEnabled) {
    T_VANTREL_vVantrelConfigSync();
    return;
  }
  s.bStartUp = FALSE;
}

BOOLEAN T_VANTREL_bConsumeFirstTimeFound(void) {
  const BOOLEAN b = s.bFirstTimeFound;
  s.bFirstTimeFound = FALSE;
  return b;
}

void T_VANTREL_vSetNavSyncRequested(BOOLEAN bRequested) { s.bNavSyncRequested = bRequested; }
BOOLEAN T_VANTREL_bIsNavSyncRequested(void) { return s.bNavSyncRequested; }

// ---- handlers of this module ----

BOOLEAN T_VANTREL_bGmsgStatus(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }
BOOLEAN T_VANTREL_bGmsgAck(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }

BOOLEAN T_VANTREL_bGmsgAuthenticate(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pReceived = static_cast<const VNCRYPT_AUTH *>(pMsgInfo->pStructMsg);
  if (pReceived == nullptr) return TRUE;
  const GMSG_ADDRESS source = pMsgInfo->pMsgHeader->SrcAddress;
  // Only the motor that registered may key the session; anyone else would take it over.
  if (!s.bAddressKnown || source.MsgAddressType != GMSG_ADDRESS_SOCKET ||
      source.uAddr.SocketAddress.u32Address != s.sVantrelAddress.uAddr.SocketAddress.u32Address) {
    const U32 a = source.uAddr.SocketAddress.u32Address;
    log_me("autopilot: authentication from %u.%u.%u.%u refused: not the registered motor", a & 0xFF, a >> 8 & 0xFF,
           a >> 16 & 0xFF, a >> 24);
    return TRUE;
  }
  VNCRYPT_AUTH auth = *pReceived;
  U_VNCRYPT_vDecryptAuth(&auth);
  U_VNCRYPT_vSetDataKey(auth.au8Key);
  U_VNCRYPT_vSetIVector(auth.au8Random);
  U_VNCRYPT_vCalculateResponse(auth.au8Chal, auth.au8Chal);
  U32 u32First = U32(auth.au8Random[0]) | U32(auth.au8Random[1]) << 8 | U32(auth.au8Random[2]) << 16 |
                 U32(auth.au8Random[3]) << 24;
  ++u32First;
  for (int i = 0; i < 4; ++i) auth.au8Random[i] = static_cast<U8>(u32First >> (8 * i));
  U_VNCRYPT_vEncryptAuth(&auth);
  U_GMSG_bSendMsgNoReply(Mailbox, &source, GMSG_ID_VANTREL_AUTH, &DT_VANTREL_AUTH, &auth,
                         pMsgInfo->pMsgHeader->u64Token);
  s.bStartUp = FALSE;
  log_me("autopilot: session authenticated");
  return TRUE;
}

// ---- the task ----

void T_VANTREL_vSetServiceRegistrar(VANTREL_SERVICE_REGISTRAR pfRegistrar) {
  s_pfRegistrar = pfRegistrar != nullptr ? pfRegistrar : slpRegistrar;
}

void T_VANTREL_vStartUp(void) {
  L_MBOX_DefineSema(M_VANTREL, SEMA_MBOX_VANTREL);
  if (H_DATABASE_bUpdateEverythingU32(FCID("TVN2"), M_VANTREL, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error("./Working/SOURCE/t_vantrel", __LINE__, "Somebody else registered the VANTREL Task Mailbox");
    U_RESET_vReset();
  }
  createSettings();
  T_VANTREL_vSetDefaults(FALSE);
  for (const char *pc : {"CCST", "ISLP", "IERD", "IPRP", "IPPT"}) {
    H_DATABASE_bRegisterForDataWithConditions(key(pc), M_VANTREL, TRUE, FALSE, FALSE);
  }
  s.bPreviouslyFound = fetchU32("SIUF") != 0 ? TRUE : FALSE;
  s.bNavEnabled = fetchU32("SINE") != 0 ? TRUE : FALSE;
  // "SIBT" too: the back-track distance is one of the settings the motor shares, and its changes must reach it.
  for (const char *pc : {"SATO", "SIAA", "SIAP", "SINC", "SIOC", "SINE", "SIAU", "SIID", "SWID", "SIBT", "ICAC",
                         "ICWP", "CTRE", "IPFI"}) {
    H_DATABASE_bRegisterForDataWithConditions(key(pc), M_VANTREL, TRUE, FALSE, FALSE);
  }
  U_VNCRYPT_vInit();
}

void T_VANTREL_vHandleMail(void *pvMail) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMail);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_bShutDown = true;
      break;
    case CMD_ID_NEW_DATA:
      handleNewData(static_cast<MESSAGE_NEW_DATA *>(pvMail));
      break;
    case CMD_ID_RESET_POS:
      T_VANTREL_vSetDefaults(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      if (s.pVantrelTimer == nullptr && (s.pVantrelTimer = L_TIMER_Allocate()) != nullptr) {
        L_TIMER_Start(s.pVantrelTimer, kTickMs, kTickMs, SEMA_TIMER_VANTREL);
      }
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMail));
      break;
    case CMD_ID_VANTREL:
      handleRequest(static_cast<VANTREL_DATA_MSG *>(pvMail));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMail);
  ++s_u32Steps;
}

void T_VANTREL_vTick(void) {
  if (s.bUnitFound && ++s.u32TimeoutCounter > kSilenceLimit) {
    T_VANTREL_vHandleUnitFound(FALSE);
    U_GMSG_bDisconnect(M_VANTREL, &s.sVantrelAddress);
  }
  if (s.bRecordActive || s.bStrelloqActive || s.bFTContourActive) {
    H_DATABASE_bUpdateEverythingS32(FCID("IETM"), static_cast<S32>(fetchU32("IDTM") - s.u32ActiveStartTime),
                                    P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  if (s.bRecordActive && s.bFFrecord) T_VANTREL_vRecordTick();
  announceService();
  ++s_u32Steps;
}

void T_VANTREL_vMain(void) {
  s_bShutDown = false;
  T_VANTREL_vStartUp();
  static const SEMA kWaitList[] = {SEMA_TIMER_VANTREL, SEMA_MBOX_VANTREL, 0};
  while (!s_bShutDown) {
    if (L_SEMA_WaitMultiple(kWaitList) == SEMA_TIMER_VANTREL) {
      T_VANTREL_vTick();
      continue;
    }
    while (!s_bShutDown) {
      void *pvMail = L_MBOX_Receive(M_VANTREL);
      if (pvMail == nullptr) break;
      T_VANTREL_vHandleMail(pvMail);
    }
  }
  if (s.pVantrelTimer != nullptr) {
    L_TIMER_Stop(s.pVantrelTimer);
    L_TIMER_Release(s.pVantrelTimer);
    s.pVantrelTimer = nullptr;
  }
}

void T_VANTREL_vResetForTest(void) {
  if (s.bServiceRegistered) U_GMSG_bUnregisterMailbox(M_VANTREL);
  if (s.pVantrelTimer != nullptr) {
    L_TIMER_Stop(s.pVantrelTimer);
    L_TIMER_Release(s.pVantrelTimer);
  }
  U_VANTREL_vFreeMultiPtData(s.pMultiPtData);
  H_MEMORY_vFree(s.pvConfirmContour);
  T_VANTREL_vResetWaypointsForTest();
  s = VANTREL_STATE{};
  s_bShutDown = false;
  T_VANTREL_vResetConfigForTest();
  T_VANTREL_vResetStatusForTest();
  T_VANTREL_vResetEffectsForTest();
  U_VNCRYPT_vEndSession();
}

void T_VANTREL_vSetPathForTest(POINT ptCurrent, POINT ptTarget, POINT ptOrigin, U32 u32BearingDeg, U32 u32RemainFt) {
  s.tWendrixCurrentPt = ptCurrent;
  s.tWendrixTargetPt = ptTarget;
  s.tNavOriginPt = ptOrigin;
  s.u32Bearing = u32BearingDeg;
  s.u32DistRemaining = u32RemainFt;
}
U32 T_VANTREL_u32StepsForTest(void) { return s_u32Steps; }
VANTREL_STATE &T_VANTREL_rState(void) { return s; }
U32 T_VANTREL_u32CreatedSettingsForTest(const FOURCHARID **ppKeys) {
  *ppKeys = s_aCreatedForTest;
  return s_u32CreatedForTest;
}
void T_VANTREL_vSetEndPtForTest(POINT ptEnd) { s.tWendrixEndPt = ptEnd; }
void T_VANTREL_vSetRecordActiveForTest(BOOLEAN bRecording) { s.bRecordActive = bRecording; }
void T_VANTREL_vSetTargetIndexForTest(U16 u16Index) { s.u16WendrixTargetIndex = u16Index; }
