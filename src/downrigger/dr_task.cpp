// The downrigger task frame: start-up, the wait loop, its commands, the run-system start (normal or the
// point-of-sale demonstration), a downrigger link found or lost (on the bus or behind the linked unit) and its
// firmware download.
#include <cstdio>
#include <vector>

#include "accessory/gateway_data.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"

namespace {

constexpr FOURCHARID kTX04 = FCID("TX04"), kXX04 = FCID("XX04"), kCCST = FCID("CCST"), kSDPS = FCID("SDPS"),
                     kSPAL = FCID("SPAL"), kSDDA = FCID("SDDA"), kIDEP = FCID("IDEP"), kSDME = FCID("SDME"),
                     kNLUF = FCID("NLUF"), kCVEW = FCID("CVEW"), kCVAS = FCID("CVAS"), kSVDR = FCID("SVDR"),
                     kSVDC = FCID("SVDC"), kIST1 = FCID("IST1"), kBST1 = FCID("BST1");
constexpr U32 kStatePointOfSale = 6;
constexpr U32 kDemoTickMs = 250, kUnitTickMs = 500;
constexpr U32 kKeyCursor = 0x10, kKeysButCursor = 0xFFEF;
constexpr U32 kChartSide = 3;  // SPLIT_RIGHT_WINDOW

const ARRAY_OF_STRING_PTRS BrellikLink = SAME22("BrellikLink");
const ARRAY_OF_STRING_PTRS Downrigger_View = SAME22("Downrigger View");
const ARRAY_OF_STRING_PTRS Chart_Downrigger_View = SAME22("Chart/Downrigger View");
const ARRAY_OF_STRING_PTRS Korvex_1 = SAME22("Korvex 1");
const ARRAY_OF_STRING_PTRS Links_Text = SAME22("Links");

// The linked unit's downrigger link came or went: posted by the gateway task, so that the poll timer keeps
// one owner.
enum { CMD_DR_GATEWAY_UNIT = 0x4400 };
typedef struct {
  GENERIC_MESSAGE header;
  BOOLEAN bOnOffLine;
} MSG_DR_GATEWAY_UNIT;

std::atomic<bool> s_bSetUp{false};

void fatal(U32 u32Line, const char *pcText) {
  ERROR_error("t_downrigger", u32Line, pcText);
  U_RESET_vReset();
}

void registerCursorKey() {
  U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, kKeyCursor, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
}

void sendUnitOnOffLine() {
  const U8 u8Payload = s_dr.s_bAccessoryUnit ? TRUE : FALSE;
  GATEWAY_DATA_bPost(M_GATEWAY, GW_DL_Unit_OnOffLine, 0, &u8Payload, 1, "downrigger");
}

void transmitReset() { DOWNRIGGER_vWriteRegister(DR_REG_RESET, DR_RESET_VALUE, RESPONSE_RESETING); }

void startCodeUpdate() {
  s_dr.s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
  T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  const U8 *pu8Image = DOWNRIGGER_pu8CarriedImage() + 4;
  log_me("downrigger: link version %u, loading version %u", static_cast<unsigned>(s_dr.s_u16SoftwareVersion),
         static_cast<unsigned>(DR_EXPECTED_VERSION));
  s_dr.s_vpDownloadControl =
      U_ACCESSORY_pvStartCodeDownload(DOWNRIGGER_ADDRESS, pu8Image, DR_SENT_IMAGE_BYTES, M_DOWNRIGGER,
                                      U_ACCESSORY_u32CalculateLRC(pu8Image, DR_SENT_IMAGE_BYTES), RESPONSE_PROGRAMMING,
                                      DESTINATION_LITTLE_ENDIAN);
  if (s_dr.s_vpDownloadControl == nullptr) s_dr.s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_REPROGRAMMING;
}

void downloadReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (s_dr.s_vpDownloadControl == nullptr) {
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  switch (U_ACCESSORY_eProcessProgramming(s_dr.s_vpDownloadControl, pMsg)) {
    case DOWNLOAD_RUNNING: break;
    case DOWNLOAD_FAIL:
      s_dr.s_vpDownloadControl = nullptr;
      log_me("downrigger: loading the link failed");
      s_dr.s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_REPROGRAMMING;
      transmitReset();
      break;
    case DOWNLOAD_SUCCESS:
      s_dr.s_vpDownloadControl = nullptr;
      log_me("downrigger: link loaded");
      s_dr.s_eAccesoryStatus = ACCESSORY_PROGRAMMING_SUCCESSFUL;
      transmitReset();
      break;
  }
}

void publishViews(bool bDemonstration) {
  if (bDemonstration) {
    H_DATABASE_bUpdateEverythingBoolean(kSVDR, TRUE, P_NORMAL, D_UNKNOWN, Downrigger_View, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(kSVDC, TRUE, P_NORMAL, D_UNKNOWN, Chart_Downrigger_View, DB_NO_TIMEOUT);
  } else {
    DB_DATA_TYPE value{};
    value.u32Val = TRUE;
    const DB_ATTRIBUTES view = {D_UNKNOWN, Downrigger_View, DB_NO_TIMEOUT};
    H_DATABASE_vReadOrSetDefault(kSVDR, &value, P_NORMAL, &view);
    value.u32Val = TRUE;
    const DB_ATTRIBUTES chart = {D_UNKNOWN, Chart_Downrigger_View, DB_NO_TIMEOUT};
    H_DATABASE_vReadOrSetDefault(kSVDC, &value, P_NORMAL, &chart);
  }
  T_DOWNRIGGER_vRegisterViews();
}

void readAlarmDepth() {
  float fAlarm = 0;
  if (H_DATABASE_bFetchFloat(kSDDA, &fAlarm, nullptr, nullptr)) s_dr.db_fDownriggerAlarm = fAlarm;
}

void runSystem() {
  s_dr.s_bRunSystemFlag = true;
  U32 u32State = 0;
  H_DATABASE_bFetchU32(kCCST, &u32State, nullptr, nullptr);
  if (u32State == kStatePointOfSale) {
    s_dr.s_u8NumDownRiggers = DR_MAX_DOWNRIGGERS;
    s_dr.s_bSimulationStarted = true;
    s_dr.s_bPOS_mode = true;
    s_dr.s_u8ActiveKvxs = 1;
    s_dr.s_tWhichKVX = KVX_KORVEX;
    s_dr.s_eAccesoryStatus = ACCESSORY_FOUND;
    s_dr.s_bUnitFound = true;
    s_dr.s_bAccessoryUnit = true;
    T_DOWNRIGGER_vSetDefaults(TRUE);
    for (DOWNRIGGER_CONTROL &rDr : s_dr.s_aDownrigger) rDr.u32MaxDepth = rDr.u32Reel * 95 / 100;
    DOWNRIGGER_vTakeWaterDepth();
    publishViews(true);
    H_DATABASE_bUpdateEverythingU32(kIST1, 1, P_NORMAL, D_UNKNOWN, Korvex_1, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingVoidPointer(kBST1, reinterpret_cast<void *>(IBRF_vRenderFishInfoBox1), P_NORMAL,
                                            D_POINTER, Korvex_1, DB_NO_TIMEOUT);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    readAlarmDepth();
    T_DOWNRIGGER_vSetupMenus();
    T_DOWNRIGGER_vSetupAccessoryMenu(TRUE);
    DOWNRIGGER_vRegisterZoneAlarmMenu();
    T_DOWNRIGGER_vDownriggerTimer(TRUE, kDemoTickMs);
  } else {
    s_dr.s_bPOS_mode = false;
    if (s_dr.s_bUnitFound) {
      MSG_UNIT_FOUND found{};
      found.header.Cmd = CMD_ID_UNIT_FOUND;
      found.state = TRUE;
      found.versionSoftware = s_dr.s_u16SoftwareVersion;
      T_DOWNRIGGER_vHandleUnitFound(&found);
    }
  }
  s_dr.s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
}

void newData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID key = pMsg->FourCharId;
  if (key == kIDEP) {
    DOWNRIGGER_vAccumulateDepth(pMsg);
  } else if (key == kSDME) {
    s_dr.bModeBoxEnable = pMsg->dbValue.u32Val != 0;
  } else if (key == kNLUF) {
    if (!s_dr.s_bGwReady) sendUnitOnOffLine();
    s_dr.s_bGwReady = pMsg->dbValue.u32Val != 0;
  } else if (key == kSDDA) {
    s_dr.db_fDownriggerAlarm = pMsg->dbValue.fVal;
  } else if (key == kCCST) {
    s_dr.s_bPOS_mode = pMsg->dbValue.u32Val == kStatePointOfSale;
  } else if (key == kCVEW) {
    const U32 u32View = pMsg->dbValue.u32Val;
    if (u32View == DOWNRIGGER_VIEW_PRIORITY) {
      registerCursorKey();
    } else if (u32View == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY) {
      U32 u32Side = 0;
      H_DATABASE_bFetchU32(kCVAS, &u32Side, nullptr, nullptr);
      if (u32Side == kChartSide) {
        U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, kKeyCursor);
      } else {
        registerCursorKey();
      }
    } else {
      U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, kKeysButCursor);
      U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, kKeyCursor);
      if (s_dr.s_eAccesoryStatus == ACCESSORY_NO_DOWNRIGGERS_FOUND) {
        U_VIEW_bUnRegisterLayer(DOWNRIGGER_MESSAGE_LAYER);
        s_dr.s_eAccesoryStatus = s_dr.s_bUnitFound ? ACCESSORY_READY : ACCESSORY_NOT_FOUND;
      }
    }
  } else if (key == kCVAS) {
    U32 u32View = 0;
    H_DATABASE_bFetchU32(kCVEW, &u32View, nullptr, nullptr);
    if (u32View == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY) {
      if (pMsg->dbValue.u32Val == kChartSide) {
        U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, kKeyCursor);
      } else {
        registerCursorKey();
      }
    }
  }
}

// The linked unit's downrigger link, in the downrigger task.
void gatewayUnit(bool bOnOffLine) {
  if (s_dr.s_bAccessoryUnit || bOnOffLine == s_dr.s_bGatewayUnit) return;
  s_dr.s_bGatewayUnit = bOnOffLine;
  s_dr.s_bUnitFound = bOnOffLine;
  s_dr.s_bGwReady = true;
  T_DOWNRIGGER_vUnitFound(bOnOffLine ? TRUE : FALSE);
  T_ACC_vAddGatewayAccessory(bOnOffLine ? TRUE : FALSE, BrellikLink[0], DOWNRIGGER_ADDRESS);
  T_DOWNRIGGER_vDownriggerTimer(bOnOffLine ? TRUE : FALSE, kUnitTickMs);
}

void handleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (static_cast<S32>(pHeader->Cmd) == CMD_DR_GATEWAY_UNIT) {
    gatewayUnit(static_cast<MSG_DR_GATEWAY_UNIT *>(pvMsg)->bOnOffLine != FALSE);
    H_MEMORY_vDumpMail(pvMsg);
    return;
  }
  switch (pHeader->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY: {
      auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
      if (s_dr.s_eAccesoryStatus == ACCESSORY_NOT_FOUND && pMsg->private1 != RESPONSE_PROGRAMMING) {
        U_ACCESSORY_vReleaseReply(pMsg);
      } else if (pMsg->private1 == RESPONSE_PROGRAMMING) {
        downloadReply(pMsg);
      } else {
        DOWNRIGGER_vDispatchReply(pMsg);
      }
      return;
    }
    case CMD_ID_GATEWAY_DATA: T_DOWNRIGGER_vHandleGatewayData(pvMsg); return;
    case CMD_ID_KEY_CHANGE: T_DOWNRIGGER_vHandleKeys(pvMsg); break;
    case CMD_ID_NEW_DATA: newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_RESET_POS:
      s_dr.s_bPOS_mode = true;
      T_DOWNRIGGER_vSetDefaults(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM: runSystem(); break;
    case CMD_ID_UNIT_FOUND: T_DOWNRIGGER_vHandleUnitFound(static_cast<MSG_UNIT_FOUND *>(pvMsg)); break;
    case CMD_ID_ATTENTION: DOWNRIGGER_vWriteRegister(DR_REG_ATTENTION, 0, RESPONSE_ACKNOWLEDGE); break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

}  // namespace

void T_DOWNRIGGER_vDownriggerTimer(BOOLEAN bOnOff, U32 u32Ms) {
  if (bOnOff) {
    if (s_dr.pPollTimer == nullptr) s_dr.pPollTimer = L_TIMER_Allocate();
    if (s_dr.pPollTimer != nullptr) L_TIMER_Start(s_dr.pPollTimer, u32Ms, u32Ms, SEMA_TIMER_DOWNRIGGER);
    return;
  }
  if (s_dr.pPollTimer == nullptr) return;
  L_TIMER_Stop(s_dr.pPollTimer);
  L_TIMER_Release(s_dr.pPollTimer);
  s_dr.pPollTimer = nullptr;
}

BOOLEAN T_DOWNRIGGER_bCompareVersions(U16 u16Version) { return u16Version == DR_EXPECTED_VERSION ? TRUE : FALSE; }

const U8 *DOWNRIGGER_pu8CarriedImage(void) {
  // The link's firmware is not part of this program: a stand-in of its size with its version word first.
  static const std::vector<U8> s_image = [] {
    std::vector<U8> image(DR_CARRIED_IMAGE_BYTES);
    image[0] = static_cast<U8>(DR_EXPECTED_VERSION & 0xFF);
    image[1] = static_cast<U8>(DR_EXPECTED_VERSION >> 8);
    for (size_t i = 2; i < image.size(); ++i) image[i] = static_cast<U8>(i * 11 + 5);
    return image;
  }();
  return s_image.data();
}

void T_DOWNRIGGER_vUnitFound(BOOLEAN bOnOffLine) {
  s_dr.s_bUnitFound = bOnOffLine != FALSE;
  if (bOnOffLine) {
    DOWNRIGGER_vTakeWaterDepth();
    BOOLEAN bPosControl = FALSE;
    H_DATABASE_bFetchBoolean(kSDPS, &bPosControl, nullptr, nullptr);
    if (!(s_dr.s_bPOS_mode && !bPosControl)) {
      publishViews(false);
      s_dr.s_bSimulationStarted = false;
      T_DOWNRIGGER_vSetDefaults(s_dr.s_bPOS_mode ? TRUE : FALSE);
      T_DOWNRIGGER_vSetupMenus();
      DOWNRIGGER_vRegisterZoneAlarmMenu();
      readAlarmDepth();
    }
  } else {
    s_dr.s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
    T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
    DOWNRIGGER_vLock();
    s_dr.s_u8ActiveKvxs = s_dr.s_u8LastNumKVXs = s_dr.s_u8NumDownRiggers = s_dr.s_u8LastNumDwnrggrs = 0;
    for (DOWNRIGGER_CONTROL &rDr : s_dr.s_aDownrigger) {
      rDr.bDownriggerActive = rDr.bConfigChanged = rDr.bSyncPending = FALSE;
      rDr.bCommsPowerLoss = TRUE;
    }
    DOWNRIGGER_vUnlock();
  }
  T_DOWNRIGGER_vSetupAccessoryMenu(bOnOffLine);
}

void T_DOWNRIGGER_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg) {
  if (!pMsg->state) {
    s_dr.s_bAccessoryUnit = false;
    T_DOWNRIGGER_vUnitFound(FALSE);
  } else {
    s_dr.s_eAccesoryStatus = ACCESSORY_FOUND;
    s_dr.s_bAccessoryUnit = true;
    s_dr.s_u16SoftwareVersion = pMsg->versionSoftware;
    if (s_dr.s_bRunSystemFlag) {
      s_dr.s_bUnitFound = true;
      T_DOWNRIGGER_vUnitFound(TRUE);
      if (T_DOWNRIGGER_bCompareVersions(s_dr.s_u16SoftwareVersion)) {
        s_dr.s_eAccesoryStatus = ACCESSORY_READY;
        T_DOWNRIGGER_vDownriggerTimer(TRUE, kUnitTickMs);
      } else {
        startCodeUpdate();
      }
    }
  }
  BOOLEAN bReady = FALSE;
  H_DATABASE_bFetchBoolean(kNLUF, &bReady, nullptr, nullptr);
  s_dr.s_bGwReady = bReady != FALSE;
  H_DATABASE_bRegisterForDataWithConditions(kNLUF, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  if (s_dr.s_bGwReady) sendUnitOnOffLine();
}

void T_DOWNRIGGER_vGatewayUnitFound(BOOLEAN bOnOffLine) {
  auto *pMsg = static_cast<MSG_DR_GATEWAY_UNIT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_DR_GATEWAY_UNIT)));
  pMsg->header.Cmd = static_cast<CMD_ID>(CMD_DR_GATEWAY_UNIT);
  pMsg->bOnOffLine = bOnOffLine;
  if (L_MBOX_Send(M_DOWNRIGGER, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vDumpMail(pMsg);
}

void T_DOWNRIGGER_vEditDownriggerSetup(void) {
  DOWNRIGGER_vLock();
  U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, kKeyCursor, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawEditDownrigger, DOWNRIGGER_EDIT_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  c.u8NumTabs = static_cast<U8>(s_dr.s_u8NumDownRiggers + 2);
  c.u8ValidNumLinks = static_cast<U8>(s_dr.s_u8NumDownRiggers / 2);
  c.bMenuActive = TRUE;
  c.u8activeMenuTab = 1;
  c.eState = TAB_SELECT;
  c.u8MenuVertPos = c.u8MenuHorizPos = 0;
  c.bConfirmActive = c.bSaveSettings = FALSE;
  c.u8MaxVerticalPos = 4;
  T_DOWNRIGGER_vInitLinks();
  T_DOWNRIGGER_vInitCtrlBoxWidths();
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  T_DOWNRIGGER_vRefreshTempSettings(c.u8activeMenuTab);
  T_DOWNRIGGER_vUpdateTabSettings();
  std::snprintf(s_aMenuTabs[0].tabName, sizeof(s_aMenuTabs[0].tabName), "%s", Links_Text[nCurrentLanguage()]);
  DOWNRIGGER_vUnlock();
  log_me("downrigger: setup menu open");
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BOOLEAN T_DOWNRIGGER_bRunningForTest(void) { return s_bSetUp ? TRUE : FALSE; }

void T_DOWNRIGGER_vMain(void) {
  s_bSetUp = false;
  TIMER_INFO *pTimer = s_dr.pPollTimer;
  DOWNRIGGER_vResetState();
  s_dr.pPollTimer = pTimer;
  T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
  if (H_DATABASE_bUpdateEverythingU32(kTX04, M_DOWNRIGGER, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal(__LINE__, "Somebody else registered the Downrigger Task Maibox");
  }
  if (H_DATABASE_bUpdateEverythingU32(kXX04, M_DOWNRIGGER, P_NORMAL, D_MAILBOX, BrellikLink, DB_NO_TIMEOUT)) {
    fatal(__LINE__, "Somebody else registered the Downrigger Accessory");
  }
  H_DATABASE_bRegisterForDataWithConditions(kCCST, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingBoolean(kSDPS, FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bRegisterForDataWithConditions(kSPAL, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(kSDDA, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  log_me("downrigger task started");
  s_bSetUp = true;
  static const SEMA kWaitList[] = {SEMA_MBOX_DOWNRIGGER, SEMA_TIMEOUT_DR, SEMA_TIMER_DOWNRIGGER, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_DOWNRIGGER) {
      T_DOWNRIGGER_vHandleTimer();
    } else if (sema == SEMA_TIMEOUT_DR) {
      DOWNRIGGER_vCommitAdjustment();
    } else {
      while (void *pvMsg = L_MBOX_Receive(M_DOWNRIGGER)) handleMessage(pvMsg);
    }
  }
}
