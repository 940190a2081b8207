#include "accessory/gateway.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "accessory/acc_task.h"
#include "accessory/barometer.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_view.h"
#include "accessory/gateway_regs.h"
#include "accessory/gateway_sensor.h"
#include "accessory/gateway_nav_bulk.h"
#include "downrigger/dr_menu.h"
#include "draw/fonts.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "nmea/nmea_task.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/model.h"
#include "ui/menu/dialog.h"

namespace {

constexpr FOURCHARID kTX03 = FCID("TX03"), kXX03 = FCID("XX03"), kCNLC = FCID("CNLC"), kRNLC = FCID("RNLC"),
                     kRONL = FCID("RONL"), kRMNU = FCID("RMNU"), kNLUF = FCID("NLUF"), kSNLF = FCID("SNLF"),
                     kNLEF = FCID("NLEF"), kSFEF = FCID("SFEF"), kNLSS = FCID("NLSS"), kSGNC = FCID("SGNC"),
                     kSGSQ = FCID("SGSQ"), kCCST = FCID("CCST"), kCMNU = FCID("CMNU"), kCVEW = FCID("CVEW"),
                     kSSEN = FCID("SSEN"), kSMDL = FCID("SMDL"), kSENU = FCID("SENU"), kSEIU = FCID("SEIU"),
                     kSEDU = FCID("SEDU"), kGPSG = FCID("GPSG"), kGPSE = FCID("GPSE"), kSGPP = FCID("SGPP"),
                     kIDEP = FCID("IDEP"), kSRDE = FCID("SRDE"), kSRTE = FCID("SRTE"), kSRXE = FCID("SRXE"),
                     kSRCE = FCID("SRCE");

constexpr U32 kFirstTickMs = 3000, kTickMs = 500, kPollTimeoutTickMs = 1000;
constexpr TICKS kStatusRepeatTicks = 1000;
constexpr U32 kMessageShownUnits = 15000;  // 3 s of the free-running 200 us timer
constexpr U32 kStatePointOfSale = 6;
constexpr U32 kDiagnosticGpsView = 153;
constexpr S32 kGpsViewOff = -3;

const ARRAY_OF_STRING_PTRS NMEA_Gateway = SAME22("Ravendor");
const ARRAY_OF_STRING_PTRS NavLink_Connection_Mode = SAME22("Ravendor Connection Mode");
const ARRAY_OF_STRING_PTRS Invalid_Ravendor_Version = SAME22(
    "The software on this # is not compatible with the software on the connected Ravendor.  You must upgrade the "
    "other unit to use the Ravendor.");
const ARRAY_OF_STRING_PTRS Remote_Version_Incompatible = SAME22(
    "The software on this # is not compatible with the software on the connected # which is sharing the Ravendor.  "
    "You must upgrade the other unit to use the Ravendor.");
const ARRAY_OF_STRING_PTRS Ravendor_Disabled_With_Ethernet = SAME22(
    "The Ravendor Accessory cannot be used on an Ethernet network.  No further messages will be sent to the Ravendor "
    "Accessory.");
const ARRAY_OF_STRING_PTRS Reprogramming_Gateway = SAME22("Reprogramming Ravendor");
const ARRAY_OF_STRING_PTRS Reprogramming_Gateway_Failure = SAME22("Reprogramming Ravendor Failed");
const ARRAY_OF_STRING_PTRS Reprogramming_Gateway_Success = SAME22("Ravendor Reprogramming Successful");

struct STATE {
  bool bRunSystemFlag = false;
  bool bFirstReset = true;
  bool bRemoteLockedOut = false;
  bool bRemoteOnLine = false;
  bool bSyncInProgress = false;
  U16 u16LocalHostStatus = GW_HOST_NO_UNIT;
  U16 u16RemoteHostStatus = GW_HOST_NO_UNIT;
  U32 u32RemoteConnection = 5;
  U16 u16LocalDataRequest = 0;
  U16 u16RemoteDataRequest = 0;
  U16 u16DeviceChange = 0;
  bool bLocalBarometer = false, bLocalDownrigger = false, bLocalTemperature = false, bLocalAuxTemperature = false,
       bLocalDepth = false;
  GATEWAY_SENSOR_FLAGS flags{};
  U16 u16AttnPoll = 0;
  U32 u32TimerCtr = 0;
  U32 u32SystemState = 1;
  U32 u32CurrentMenu = 0;
  U16 u16SoftwareVersion = 0;
  U16 u16UnitType = 0;  // kept for the replay at the run-system command
  void *pvDownloadControl = nullptr;
  U32 u32GatewayRetry = 0, u32GpsRetry = 0, u32BarometerRetry = 0, u32DownriggerRetry = 0, u32TemperatureRetry = 0,
      u32DepthRetry = 0;
  TIMER_INFO *pTimer = nullptr;
  MBOX mboxBus = 0;
  // The registers of the reply being handled, for the follow-on functions.
  std::vector<U16> reply;
  ACC_COMM_ERROR eReplyError = ERROR_NO_ERROR;
};
STATE s;
// Read by the view task's message box and by tests.
std::atomic<ACCESSORY_STATUS> s_eAccesoryStatus{ACCESSORY_NOT_FOUND};
std::atomic<bool> s_bUnitFound{false};
std::atomic<bool> s_bSetUp{false};

// ---- Settings ----

void writeU32(FOURCHARID key, U32 u32Value, U32 u32Priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(key, u32Value, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void writeBool(FOURCHARID key, bool bValue, U32 u32Priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingBoolean(key, bValue ? TRUE : FALSE, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
bool validTrue(FOURCHARID key) {
  BOOLEAN bValue = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(key, &bValue, &bValid, nullptr) && bValid && bValue;
}
U32 readU32(FOURCHARID key) {
  U32 u32 = 0;
  H_DATABASE_bFetchU32(key, &u32, nullptr, nullptr);
  return u32;
}
void watch(FOURCHARID key, bool bOnInvalid = false, bool bOnUpdate = false) {
  H_DATABASE_bRegisterForDataWithConditions(key, M_GATEWAY, bOnUpdate ? FALSE : TRUE, bOnInvalid ? TRUE : FALSE,
                                            bOnUpdate ? TRUE : FALSE);
}

void setDefaultSettings(bool bForceFactoryDefaults) {
  if (bForceFactoryDefaults) {
    for (FOURCHARID key : {kNLEF, kSRDE, kSRTE, kSRXE}) writeBool(key, false);
    writeBool(kSRCE, true);
    if (s.u32SystemState == kStatePointOfSale || s_bUnitFound) return;
    writeBool(kSNLF, false);
    writeU32(kSGNC, 0);
    writeU32(kSGSQ, 0);
    return;
  }
  writeBool(kSNLF, false, P_DEFAULT_SETTING);
  writeU32(kSGNC, 0, P_DEFAULT_SETTING);
  writeU32(kSGSQ, 0, P_DEFAULT_SETTING);
}

// Link feedback texts: the model texts in place of the '#'s, composed in the link's message buffer.
void showAlarm(const ARRAY_OF_STRING_PTRS &text, const char *pcFirst, const char *pcSecond) {
  char *pcBuffer = T_GATEWAY_NAV_vGetGatewayMsgBuffer();
  const char *pcIn = text[nCurrentLanguage()];
  size_t n = 0;
  int nHash = 0;
  for (; *pcIn != '\0' && n + 1 < GATEWAY_MSG_BUFFER_CHARS; ++pcIn) {
    const char *pcWith = *pcIn == '#' ? (nHash++ == 0 ? pcFirst : pcSecond) : nullptr;
    if (pcWith == nullptr) {
      pcBuffer[n++] = *pcIn;
      continue;
    }
    for (; *pcWith != '\0' && n + 1 < GATEWAY_MSG_BUFFER_CHARS; ++pcWith) pcBuffer[n++] = *pcWith;
  }
  pcBuffer[n] = '\0';
  T_GATEWAY_NAV_vSetGatewayAlarm(pcBuffer);
}

const char *ownModelText() { return MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(readU32(kSMDL))); }

// ---- Requests ----

MBOX bus() {
  if (s.mboxBus == 0) s.mboxBus = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  return s.mboxBus;
}

void writeRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, const U16 *pu16Values, int nCount) {
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nCount, GATEWAY_ADDRESS);
  pu8Buffer[2] = static_cast<U8>(u16Start >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Start);
  for (int i = 0; i < nCount; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, i, pu16Values[i]);
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, u32Code, u32Private2, bus(), M_GATEWAY);
}
void writeRegister(U32 u32Code, U32 u32Private2, U16 u16Register, U16 u16Value) {
  writeRegisters(u32Code, u32Private2, u16Register, &u16Value, 1);
}
void readRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, int nCount) {
  U_ACCESSORY_vSendReceiveMessage(u32Code, u32Private2, bus(), M_GATEWAY, u16Start, nCount, GATEWAY_ADDRESS);
}

void postNav(U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
  GATEWAY_DATA_bPost(M_GATEWAY_NAV, u32DataId, 0, pvPayload, u32Bytes, "gateway");
}

// ---- Timer ----

void stopTimer() {
  if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
}
void startTimer(U32 u32FirstMs) {
  if (s.pTimer != nullptr) L_TIMER_Start(s.pTimer, u32FirstMs, kTickMs, SEMA_TIMER_GATEWAY);
}

// ---- Link status writes ----

void sendConnectStatus(U32 u32State) {
  if (u32State == RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS || u32State == RESPONSE_SEND_HOSTSTATUS_DATAREQ) {
    const U16 au16Words[2] = {s.u16LocalHostStatus, s.u16LocalDataRequest};
    writeRegisters(u32State, u32State, GW_REG_HOST_STATUS, au16Words, 2);
  } else {
    writeRegister(u32State, u32State, GW_REG_HOST_STATUS, s.u16LocalHostStatus);
  }
}

// A loss of the link box or its removal waiting in the mailbox ends the repetition.
bool lossQueued(void *pvMsg, void *) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_UNIT_FOUND) return !static_cast<const MSG_UNIT_FOUND *>(pvMsg)->state;
  if (pHeader->Cmd == CMD_ID_NEW_DATA) {
    const auto *pData = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
    return pData->FourCharId == kSFEF && pData->bValid && pData->dbValue.u32Val != 0;
  }
  return false;
}

void connectStatusFail(U32 u32State) {
  if (!s_bUnitFound) return;
  log_me("gateway: link status write failed, again in 1 s");
  L_CLOCK_Sleep(kStatusRepeatTicks);
  if (!s_bUnitFound || L_MBOX_bUpdateQueued(M_GATEWAY, lossQueued, nullptr)) return;
  sendConnectStatus(u32State);
}

void sendDataRequest(U32) { writeRegister(RESPONSE_NEW_DATA_REQUEST, 0, GW_REG_DATA_REQUEST, s.u16LocalDataRequest); }
void dataRequestFail(U32) {
  if (s_bUnitFound) sendDataRequest(0);
}
void clearAttentionFlag(U32 u32Bits) {
  writeRegister(RESPONSE_CLEAR_ATTENTION, u32Bits, GW_REG_ATTENTION, static_cast<U16>(u32Bits));
}

// The host status or data request changed by a notice: write what changed.
void writeChangedStatus(U16 u16OldHost, U16 u16OldRequest) {
  if (!s_bUnitFound) return;
  const bool bHost = s.u16LocalHostStatus != u16OldHost;
  const bool bRequest = s.u16LocalDataRequest != u16OldRequest;
  if (bHost) {
    sendConnectStatus(bRequest ? RESPONSE_SEND_HOSTSTATUS_DATAREQ : RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
  } else if (bRequest) {
    sendDataRequest(0);
  }
}

// ---- Reset, restart, download ----

void transmitReset(U32 = 0) { writeRegister(GW_RESPONSE_RESET, 0, GW_REG_RESET, 0x00A5); }

void restartAfterReset(U32 = 0) {
  stopTimer();
  auto *pMsg = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  pMsg->header.Cmd = CMD_ID_UNIT_RESET;
  pMsg->unitID = GATEWAY_ADDRESS;
  if (L_MBOX_Send(M_ACCESSORY, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = false;
  writeBool(kNLUF, false);
  log_me("gateway: link box restarted");
}

void resetFailed(U32) {
  ACCESSORY_STATUS eExpected = ACCESSORY_PROGRAMMING_SUCCESSFUL;
  s_eAccesoryStatus.compare_exchange_strong(eExpected, ACCESSORY_FATAL_ERROR_RESETING);
}

void startDownload() {
  s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
  U_VIEW_bRegisterLayer(T_GATEWAY_vDrawMessage, GATEWAY_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  const U8 *pu8Image = GATEWAY_pu8CarriedImage();
  log_me("gateway: link box version %u, loading version %u", static_cast<unsigned>(s.u16SoftwareVersion),
         static_cast<unsigned>(GW_CARRIED_VERSION));
  s.pvDownloadControl =
      U_ACCESSORY_pvStartCodeDownload(GATEWAY_ADDRESS, pu8Image, GW_CARRIED_IMAGE_BYTES, M_GATEWAY,
                                      U_ACCESSORY_u32CalculateLRC(pu8Image, GW_CARRIED_IMAGE_BYTES),
                                      GW_RESPONSE_DOWNLOAD, DESTINATION_LITTLE_ENDIAN);
}

void downloadReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (s.pvDownloadControl == nullptr) {
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  switch (U_ACCESSORY_eProcessProgramming(s.pvDownloadControl, pMsg)) {
    case DOWNLOAD_RUNNING: break;
    case DOWNLOAD_FAIL:
      s.pvDownloadControl = nullptr;
      s.u32GatewayRetry = 0;
      log_me("gateway: loading the link box failed");
      s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_REPROGRAMMING;
      transmitReset();
      break;
    case DOWNLOAD_SUCCESS:
      s.pvDownloadControl = nullptr;
      s.u32GatewayRetry = 0;
      s.bFirstReset = true;
      log_me("gateway: link box loaded");
      s_eAccesoryStatus = ACCESSORY_PROGRAMMING_SUCCESSFUL;
      transmitReset();
      break;
  }
}

// ---- The linked unit ----

void requestRevLevel(U32 u32Code) { readRegisters(u32Code, u32Code, GW_REG_IDENTIFICATION, GW_IDENTIFICATION_REGISTERS); }

void updateRemoteStatus(U16 u16New) {
  const U16 u16Old = s.u16RemoteHostStatus;
  if (u16New == u16Old) return;
  const U16 u16Changed = u16New ^ u16Old;
  const U16 u16OldRequest = s.u16LocalDataRequest;
  if (u16Changed & GW_HOST_ON_LINE) {
    if ((u16New & GW_HOST_ON_LINE) == 0) {
      s.bRemoteOnLine = false;
      s.u16LocalDataRequest &= GW_REQ_BOX_GPS | GW_REQ_SATELLITES;
      s.u16RemoteDataRequest = 0;
      writeBool(kRONL, false);
    } else {
      requestRevLevel(RESPONSE_RUNTIME__REMOTE_REVLEVEL);
      if (s.bLocalBarometer && (u16New & GW_HOST_BAROMETER) == 0) s.u16DeviceChange |= GW_HOST_BAROMETER;
      if (s.bLocalDownrigger && (u16New & GW_HOST_DOWNRIGGER) == 0) s.u16DeviceChange |= GW_HOST_DOWNRIGGER;
    }
  }
  if (u16Changed & GW_HOST_SYNC) {
    s.bSyncInProgress = (u16New & GW_HOST_SYNC) != 0;
    if (s.bRemoteOnLine) {
      const U8 u8Sync = s.bSyncInProgress ? 1 : 0;
      postNav(GW_ND_Remote_SyncStatus, &u8Sync, 1);
    }
  }
  if (u16Changed & GW_HOST_CONNECTION_MASK) {
    s.u32RemoteConnection = (u16New & GW_HOST_CONNECTION_MASK) >> 1;
    writeU32(kRNLC, s.u32RemoteConnection);
    if (s.u32RemoteConnection != 1) writeBool(kRMNU, false);
  }
  GATEWAY_SENSOR_vRemoteStatusChanged(u16Old, u16New, &s.u16LocalDataRequest);
  s.u16RemoteHostStatus = u16New;
  if (s.u16LocalDataRequest != u16OldRequest && s_bUnitFound) sendDataRequest(0);
}

void processRevLevel(U32) {
  if (s.reply.size() < GW_IDENTIFICATION_REGISTERS) return;
  const GATEWAY_IDENTIFICATION id = GW_REGS_DecodeIdentification(s.reply.data());
  if (id.u16Capabilities & GW_CAPABILITY_SENSORS) {
    s.bRemoteOnLine = true;
    writeBool(kRONL, true);
    log_me("gateway: linked unit on line");
    return;
  }
  s.bRemoteLockedOut = true;
  log_me("gateway: linked unit locked out");
  showAlarm(Remote_Version_Incompatible, ownModelText(), MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(id.u32Model)));
}

void remoteDataRequest(U16 u16New) {
  const U16 u16Old = s.u16RemoteDataRequest;
  if (u16New == u16Old) return;
  const U16 u16Set = u16New & ~u16Old;
  if ((u16New & (GW_REQ_EXTERNAL_GPS | GW_REQ_INTERNAL_GPS)) && ((u16New ^ u16Old) & GW_REQ_SATELLITES)) {
    T_NMEA_vConfigureGPS((u16New & GW_REQ_SATELLITES) ? static_cast<S32>(kDiagnosticGpsView) : kGpsViewOff);
  }
  if (u16Set & GW_REQ_WATER_TEMPERATURE) s.flags.u16RemoteTempAttn |= 0x0100;
  if (u16Set & GW_REQ_AUX_TEMPERATURE) s.flags.u16RemoteTempAttn |= 0x1000;
  if (u16Set & GW_REQ_DEPTH) s.flags.u16RemoteDepthAttn |= 0x1000;
  if (u16Set & GW_REQ_DOWNRIGGER) {
    T_DOWNRIGGER_vSyncConfig2Ravendor();
    s.flags.u16DownriggerAttn |= 0x1000;
  }
  s.u16RemoteDataRequest = u16New;
}

// ---- Start-up sequence ----

void sendIdentification(U32 = 0) {
  GATEWAY_IDENTIFICATION id{};
  id.u16SerialSequence = static_cast<U16>(readU32(kSENU));
  id.u16SerialId = static_cast<U16>(readU32(kSEIU));
  id.u32DateCode = readU32(kSEDU);
  id.u32Model = readU32(kSMDL);
  id.u16Reg38 = 3;
  id.u16Reg39 = 3;
  id.u16Waypoints = 2950;
  id.u16Routes = 50;
  id.u16Capabilities = 3;
  U16 au16Block[GW_IDENTIFICATION_REGISTERS];
  GW_REGS_vEncodeIdentification(&id, au16Block);
  writeRegisters(RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF, 0, GW_REG_IDENTIFICATION, au16Block,
                 GW_IDENTIFICATION_REGISTERS);
}

void requestStartupStatus(U32 = 0) { readRegisters(RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS, 0, GW_REG_CONNECTION_MODE, 3); }

void sendStartupLocalHostStatus() {
  s.u16LocalHostStatus |= GW_HOST_ON_LINE;
  watch(kGPSE);
  if (validTrue(kGPSE)) {
    s.u16LocalHostStatus |= GW_HOST_EXTERNAL_GPS;
    s.flags.u32GpsSources |= 0x40;
  }
  watch(kSGPP);
  GATEWAY_SENSOR_vChooseGps(&s.u16LocalDataRequest);
  watch(kSSEN);
  if (validTrue(kSSEN)) {
    s.u16LocalHostStatus |= GW_HOST_DEPTH;
    s.bLocalDepth = true;
  }
  sendConnectStatus(RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS);
}

void processStartupStatus(U32) {
  if (s.reply.size() < 3) return;
  const U16 u16Mode = s.reply[0];
  if (u16Mode >= 1 && u16Mode <= 5) {
    s.u16LocalHostStatus = static_cast<U16>((s.u16LocalHostStatus & ~GW_HOST_CONNECTION_MASK) | (u16Mode << 1));
  }
  writeU32(kCNLC, u16Mode);
  updateRemoteStatus(s.reply[1]);
  remoteDataRequest(s.reply[2]);
  sendStartupLocalHostStatus();
}

void endStartupSequence(U32) {
  for (FOURCHARID key : {FCID("SATX"), FCID("SATM"), FCID("SRTM"), FCID("SRTX"), kSRCE, kSRDE, kSRTE, kSRXE,
                         FCID("YSDA"), FCID("CRDA"), kCVEW}) {
    watch(key);
  }
  for (FOURCHARID key : {FCID("SBAO"), FCID("SBPO"), FCID("SBTS"), FCID("SUAT"), FCID("SUPR"), FCID("SBPA"),
                         FCID("SBVA"), kCMNU, kCNLC, kNLSS}) {
    watch(key, true);
  }
  GATEWAY_SENSOR_vSeedDepth();
  watch(kIDEP, true, true);
  startTimer(kFirstTickMs);
  s_eAccesoryStatus = ACCESSORY_READY;
  log_me("gateway: link start-up done, host status 0x%04X", static_cast<unsigned>(s.u16LocalHostStatus));
}

// ---- Attention ----

void requestSecondaryAttn(U32 = 0) {
  readRegisters(REQUEST_SECONDARY_ATTENTION, 0, GW_REG_HOST_STATUS, GW_SECONDARY_ATTENTION_REGISTERS);
}
void requestRemoteStatus(U32 = 0) { readRegisters(REQUEST_REMOTE_STATUS, 0, GW_REG_HOST_STATUS, 1); }

bool syncBlocks() { return s.bSyncInProgress && T_GATEWAY_NAV_bIsParticipating(); }
bool eitherSyncing() { return ((s.u16LocalHostStatus | s.u16RemoteHostStatus) & GW_HOST_SYNC) != 0; }

void handleAttnPoll(U32) {
  if (s.reply.empty()) return;
  const U16 u16Word = s.reply[0];
  if ((u16Word & GW_ATTN_PENDING) == 0) return;
  if (u16Word & GW_ATTN_ACKNOWLEDGE) {
    clearAttentionFlag(GW_ATTN_ACKNOWLEDGE);
    return;
  }
  if (u16Word & GW_ATTN_RESET) {
    clearAttentionFlag(GW_ATTN_RESET);
    if (s.bFirstReset) {
      s.bFirstReset = false;
      return;
    }
    updateRemoteStatus(GW_HOST_NO_UNIT);
    s.bRemoteLockedOut = false;
    restartAfterReset();
    return;
  }
  if (syncBlocks()) {
    if (u16Word & GW_ATTN_REMOTE_STATUS) requestRemoteStatus();
    return;
  }
  s.u16AttnPoll = u16Word & GW_ATTN_SECONDARY_MASK;
  if (s.u16AttnPoll != 0) {
    requestSecondaryAttn();
    return;
  }
  const U16 u16Rest = u16Word & GW_ATTN_REST_MASK;
  if (u16Rest == 0) return;
  if ((u16Rest & GW_ATTN_STORAGE_STATUS) == 0) {
    clearAttentionFlag(u16Rest);
  } else if (!eitherSyncing()) {
    const U8 u8Zero = 0;
    postNav(GW_GN_StorageStatus_Attn, &u8Zero, 1);
  }
}

void attnPollFail(U32) {
  if (s.eReplyError == ERROR_TIMEOUT) startTimer(kPollTimeoutTickMs);
}

void processSecondaryAttn(U32) {
  if (s.reply.size() < GW_SECONDARY_ATTENTION_REGISTERS) return;
  const std::vector<U16> regs = s.reply;  // the calls below may handle other replies' registers
  updateRemoteStatus(regs[0]);
  remoteDataRequest(regs[1]);
  const U16 u16NavAttn = regs[GW_REG_NAVDATA_ATTENTION - GW_REG_HOST_STATUS];
  if (!eitherSyncing() && u16NavAttn != 0) postNav(GW_GN_NavData_Attn, &u16NavAttn, sizeof(u16NavAttn));
  GATEWAY_SENSOR_vSecondaryAttention(regs.data());
  if (s.u16AttnPoll & (GW_ATTN_REMOTE_STATUS | GW_ATTN_DATA_REQUEST)) clearAttentionFlag(0x000C);
}

void processRemoteStatus(U32) {
  if (s.reply.empty()) return;
  updateRemoteStatus(s.reply[0]);
  clearAttentionFlag(GW_ATTN_REMOTE_STATUS);
}

void sendClearAll(U32 u32Bits) { writeRegister(RESPONSE_CLEAR_ALL, u32Bits, GW_REG_CLEAR_ALL, static_cast<U16>(u32Bits)); }

// ---- Replies ----

struct ResponseRow {
  U32 u32Code;
  void (*pfnRetry)(U32);
  bool bRetryWithPrivate2;
  void (*pfnFollowOn)(U32);
  void (*pfnError)(U32);
  U32 STATE::*pu32Counter;
};

const ResponseRow kResponses[] = {
    {GW_RESPONSE_RESET, transmitReset, false, restartAfterReset, resetFailed, &STATE::u32GatewayRetry},
    {RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF, sendIdentification, false, requestStartupStatus, nullptr, &STATE::u32GatewayRetry},
    {RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS, requestStartupStatus, false, processStartupStatus, nullptr, &STATE::u32GatewayRetry},
    {RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS, sendConnectStatus, true, endStartupSequence, connectStatusFail, &STATE::u32GatewayRetry},
    {RESPONSE_CLEAR_ATTENTION, clearAttentionFlag, true, nullptr, nullptr, &STATE::u32GatewayRetry},
    {RESPONSE_CLEAR_GPS_ATTENTION, nullptr, false, nullptr, nullptr, &STATE::u32GpsRetry},
    {RESPONSE_CLEAR_BP_ATTENTION, nullptr, false, nullptr, nullptr, &STATE::u32BarometerRetry},
    {RESPONSE_CLEAR_DL_ATTENTION, nullptr, false, nullptr, nullptr, &STATE::u32DownriggerRetry},
    {RESPONSE_CLEAR_TP_ATTENTION, nullptr, false, nullptr, nullptr, &STATE::u32TemperatureRetry},
    {RESPONSE_CLEAR_DP_ATTENTION, nullptr, false, nullptr, nullptr, &STATE::u32DepthRetry},
    {RESPONSE_CLEAR_ALL, sendClearAll, true, restartAfterReset, restartAfterReset, &STATE::u32GatewayRetry},
    {RESPONSE_RUNTIME__SEND_CONNECTION_STATUS, sendConnectStatus, true, nullptr, connectStatusFail, &STATE::u32GatewayRetry},
    {RESPONSE_RUNTIME__REMOTE_REVLEVEL, requestRevLevel, true, processRevLevel, nullptr, &STATE::u32GatewayRetry},
    {REQUEST_ATTENTION_POLL, nullptr, false, handleAttnPoll, attnPollFail, &STATE::u32GatewayRetry},
    {RESPONSE_SEND_HOSTSTATUS_DATAREQ, sendConnectStatus, true, nullptr, connectStatusFail, &STATE::u32GatewayRetry},
    {REQUEST_SECONDARY_ATTENTION, requestSecondaryAttn, false, processSecondaryAttn, nullptr, &STATE::u32GpsRetry},
    {REQUEST_REMOTE_STATUS, requestRemoteStatus, false, processRemoteStatus, nullptr, &STATE::u32GatewayRetry},
    {RESPONSE_NEW_DATA_REQUEST, sendDataRequest, false, nullptr, dataRequestFail, &STATE::u32GatewayRetry},
};

void handleRx(MSG_SEND_2_ACCESSORY *pMsg) {
  if (s_eAccesoryStatus == ACCESSORY_NOT_FOUND) {
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  if (pMsg->private1 == GW_RESPONSE_DOWNLOAD) {
    downloadReply(pMsg);
    return;
  }
  const ResponseRow *pRow = nullptr;
  for (const ResponseRow &row : kResponses) {
    if (row.u32Code == pMsg->private1) pRow = &row;
  }
  if (pRow == nullptr) {
    // Sensor exchange replies, and codes never requested.
    if (!GATEWAY_SENSOR_bHandleRx(pMsg)) U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  s.reply.clear();
  s.eReplyError = pMsg->error;
  if (U_ACCESSORY_bTransmitGood(pMsg) && pMsg->pu8Receive[1] == 3) {
    const int nCount = pMsg->pu8Receive[2] / 2;
    for (int i = 0; i < nCount; ++i) s.reply.push_back(U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i));
  }
  const U32 u32P2 = pMsg->private2;
  U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY, pMsg, pRow->pfnRetry, pRow->bRetryWithPrivate2 ? u32P2 : 0,
                              &(s.*(pRow->pu32Counter)), pRow->pfnFollowOn, 0, pRow->pfnError, u32P2);
}

// ---- Unit found, removal ----

void removeRavendor(bool bSendStatusChange) {
  if (!s_bUnitFound) return;
  stopTimer();
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = false;
  s.bFirstReset = true;
  updateRemoteStatus(GW_HOST_NO_UNIT);
  s.bRemoteLockedOut = false;
  H_DATABASE_vUnregisterMailbox(kGPSG, M_GATEWAY);
  writeU32(kGPSG, 0);
  s.flags.u32GpsSources &= ~0x20u;
  H_DATABASE_vUnregisterMailbox(kCNLC, M_GATEWAY);
  s.u16LocalHostStatus = GW_HOST_NO_UNIT;
  if (bSendStatusChange) sendConnectStatus(RESPONSE_SEND_HOSTSTATUS_DATAREQ);
  writeBool(kNLUF, false);
  for (FOURCHARID key : {kGPSG, kGPSE, kSGPP, kSSEN, FCID("SATX"), FCID("SATM"), FCID("SRTM"), FCID("SRTX"), kSRCE,
                         kSRDE, kSRTE, kSRXE, kIDEP, FCID("YSDA"), FCID("CRDA"), FCID("SBAO"), FCID("SBPO"),
                         FCID("SBTS"), FCID("SUAT"), FCID("SUPR"), FCID("SBPA"), FCID("SBVA"), kCMNU, kCVEW, kNLSS}) {
    H_DATABASE_vUnregisterMailbox(key, M_GATEWAY);
  }
  log_me("gateway: link box dropped, the unit is on a network");
  showAlarm(Ravendor_Disabled_With_Ethernet, "", "");
}

void handleUnitFound(bool bState, U16 u16UnitType, U16 u16Version) {
  if (validTrue(kSFEF)) {
    removeRavendor(true);
    return;
  }
  if (!bState) {
    stopTimer();
    s.bFirstReset = true;
    s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
    s_bUnitFound = false;
    updateRemoteStatus(GW_HOST_NO_UNIT);
    s.bRemoteLockedOut = false;
    writeBool(kNLUF, false);
    log_me("gateway: link box lost");
    return;
  }
  s_eAccesoryStatus = ACCESSORY_FOUND;
  s.u16SoftwareVersion = u16Version;
  s.u16UnitType = u16UnitType;
  if (!s.bRunSystemFlag) {
    writeBool(kNLUF, false);
    return;
  }
  writeBool(kSNLF, true);
  if (u16UnitType == 0 && u16Version != GW_CARRIED_VERSION) {
    startDownload();
  } else if (u16Version <= GW_OLDEST_COMPATIBLE_VERSION) {
    log_me("gateway: link box version %u refused", static_cast<unsigned>(u16Version));
    showAlarm(Invalid_Ravendor_Version, ownModelText(), "");
  } else {
    log_me("gateway: link box version %u found", static_cast<unsigned>(u16Version));
    s_bUnitFound = true;
    sendIdentification();
    watch(kSFEF);
  }
  writeBool(kNLUF, s_bUnitFound);
}

// ---- Settings notices ----

void newData(const MESSAGE_NEW_DATA *pMsg) {
  const U16 u16OldHost = s.u16LocalHostStatus, u16OldRequest = s.u16LocalDataRequest;
  const U32 u32Value = pMsg->dbValue.u32Val;
  switch (pMsg->FourCharId) {
    case kCCST: s.u32SystemState = u32Value; break;
    case kCNLC:
      if (pMsg->bValid && u32Value >= 1 && u32Value <= 4) {
        s.u16LocalHostStatus = static_cast<U16>((s.u16LocalHostStatus & ~GW_HOST_CONNECTION_MASK) | (u32Value << 1));
      }
      break;
    case kNLSS:
      s.bSyncInProgress = pMsg->bValid && u32Value != 0;
      if (s.bSyncInProgress) {
        s.u16LocalHostStatus |= GW_HOST_SYNC;
      } else {
        s.u16LocalHostStatus &= ~GW_HOST_SYNC;
      }
      if (s_bUnitFound) sendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
      return;
    case kSFEF:
      if (pMsg->bValid && u32Value != 0) {
        removeRavendor(false);
        writeBool(kNLEF, true);
      }
      return;
    case kCMNU:
      if (u32Value != s.u32CurrentMenu && s.u32RemoteConnection == 1) {
        if (s.u32CurrentMenu == 0) U_RAVENDOR_u16SendRemoteMenuBlock(TRUE);
        if (u32Value == 0) U_RAVENDOR_u16SendRemoteMenuBlock(FALSE);
      }
      s.u32CurrentMenu = u32Value;
      break;
    case kCVEW:
      if (s.u16LocalDataRequest & (GW_REQ_BOX_GPS | GW_REQ_EXTERNAL_GPS | GW_REQ_INTERNAL_GPS)) {
        if (u32Value == kDiagnosticGpsView) {
          s.u16LocalDataRequest |= GW_REQ_SATELLITES;
        } else {
          s.u16LocalDataRequest &= ~GW_REQ_SATELLITES;
        }
      }
      break;
    case kSSEN:
      s.bLocalDepth = pMsg->bValid && u32Value != 0;
      s.u16DeviceChange |= GW_HOST_DEPTH;
      break;
    default: GATEWAY_SENSOR_vNotice(pMsg, &s.u16LocalHostStatus, &s.u16LocalDataRequest); break;
  }
  writeChangedStatus(u16OldHost, u16OldRequest);
}

// ---- Data messages ----

void handleNewGwData(GATEWAY_DATA_MESSAGE *pMsg) {
  if (pMsg->gwdata == nullptr) {
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  const U8 u8First = *static_cast<const U8 *>(pMsg->gwdata);
  struct Presence {
    U32 u32Id;
    bool STATE::*pbFlag;
    U16 u16Bit;
  };
  static const Presence kPresence[] = {
      {GW_BP_Unit_OnOffLine, &STATE::bLocalBarometer, GW_HOST_BAROMETER},
      {GW_DL_Unit_OnOffLine, &STATE::bLocalDownrigger, GW_HOST_DOWNRIGGER},
      {GW_TP_Sensor_OnOffLine, &STATE::bLocalTemperature, GW_HOST_WATER_TEMPERATURE},
      {GW_TP_Aux_Sensor_OnOffLine, &STATE::bLocalAuxTemperature, GW_HOST_AUX_TEMPERATURE},
      {GW_DP_Sensor_OnOffLine, &STATE::bLocalDepth, GW_HOST_DEPTH},
  };
  for (const Presence &row : kPresence) {
    if (row.u32Id == pMsg->datatype) {
      s.*(row.pbFlag) = u8First != 0;
      s.u16DeviceChange |= row.u16Bit;
      GATEWAY_DATA_vDispose(pMsg);
      return;
    }
  }
  if (!s_bUnitFound) {
    GATEWAY_DATA_vDispose(pMsg);
    return;
  }
  switch (pMsg->datatype) {
    case GW_ND_Erase_Ravendor:
      sendClearAll(0x8000);
      updateRemoteStatus(GW_HOST_NO_UNIT);
      s.bFirstReset = true;
      s.bRemoteLockedOut = false;
      break;
    case GW_ND_Local_SyncStatus:
      s.bSyncInProgress = u8First != 0;
      if (s.bSyncInProgress) {
        s.u16LocalHostStatus |= GW_HOST_SYNC;
      } else {
        s.u16LocalHostStatus &= ~GW_HOST_SYNC;
      }
      sendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
      break;
    case GW_GGA_Data:
    case GW_GSA_Data:
    case GW_GSV_Data:
    case GW_RMC_Data:
      if (s.bRemoteOnLine && !s.bRemoteLockedOut) {
        GATEWAY_SENSOR_vHandleData(pMsg);
        return;
      }
      break;
    case GW_HDG_Data:
    case GW_HDT_Data:
    case GW_HDM_Data:
    case GW_ROT_Data: break;
    default:
      if (pMsg->datatype < GW_LAST_DATAID && GATEWAY_DATA_mboxReceiver(pMsg->datatype) == M_GATEWAY) {
        GATEWAY_SENSOR_vHandleData(pMsg);
        return;
      }
      break;
  }
  GATEWAY_DATA_vDispose(pMsg);
}

// ---- Tick ----

void announceBit(U16 u16Bit, bool bPresent) {
  s.u16DeviceChange &= ~u16Bit;
  const U16 u16Old = s.u16LocalHostStatus;
  if (bPresent) {
    s.u16LocalHostStatus |= u16Bit;
  } else {
    s.u16LocalHostStatus &= ~u16Bit;
  }
  if (s.u16LocalHostStatus != u16Old) sendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
}

void tick() {
  ++s.u32TimerCtr;
  GATEWAY_SENSOR_vTickDepth();
  if (s.u16DeviceChange != 0) {
    if (s.u16DeviceChange & GW_HOST_AUX_TEMPERATURE) announceBit(GW_HOST_AUX_TEMPERATURE, s.bLocalAuxTemperature);
    if (s.u16DeviceChange & GW_HOST_WATER_TEMPERATURE) announceBit(GW_HOST_WATER_TEMPERATURE, s.bLocalTemperature);
    if (s.u16DeviceChange & GW_HOST_DEPTH) {
      announceBit(GW_HOST_DEPTH, s.bLocalDepth);
      if (s.bLocalDepth) s.flags.u16RemoteDepthAttn |= 0x1000;
    }
    const bool bLinkedWithout = s.bRemoteOnLine;
    if (s.u16DeviceChange & GW_HOST_DOWNRIGGER) {
      announceBit(GW_HOST_DOWNRIGGER, s.bLocalDownrigger);
      if (s.bLocalDownrigger && bLinkedWithout && (s.u16RemoteHostStatus & GW_HOST_DOWNRIGGER) == 0) {
        T_DOWNRIGGER_vSyncConfig2Ravendor();
        s.flags.u16DownriggerAttn |= 0x1000;
      }
    } else if (s.u16DeviceChange & GW_HOST_BAROMETER) {
      announceBit(GW_HOST_BAROMETER, s.bLocalBarometer);
      if (s.bLocalBarometer && bLinkedWithout && (s.u16RemoteHostStatus & GW_HOST_BAROMETER) == 0) {
        T_BAROMETER_vSyncConfig2Ravendor();
      }
    }
    return;
  }
  if (syncBlocks()) {
    T_GATEWAY_vRequestAttnPoll();
    return;
  }
  GATEWAY_SENSOR_vExchangeCycle();
}

// ---- Messages ----

void runSystem() {
  s.bRunSystemFlag = true;
  bus();
  if (s_eAccesoryStatus == ACCESSORY_FOUND) handleUnitFound(true, s.u16UnitType, s.u16SoftwareVersion);
}

void handleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY: handleRx(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg)); return;
    case CMD_ID_GATEWAY_DATA: handleNewGwData(static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg)); return;
    case CMD_ID_SHUTDOWN:
      stopTimer();
      L_SEMA_SetPending(SEMA_TIMER_GATEWAY);
      break;
    case CMD_ID_NEW_DATA: newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_RESET_POS: setDefaultSettings(true); break;
    case CMD_ID_RUN_SYSTEM: runSystem(); break;
    case CMD_ID_UNIT_FOUND: {
      const auto *pFound = static_cast<const MSG_UNIT_FOUND *>(pvMsg);
      handleUnitFound(pFound->state != FALSE, pFound->unittype, pFound->versionSoftware);
      break;
    }
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void fatal(U32 u32Line, const char *pcText) {
  ERROR_error("t_gateway", u32Line, pcText);
  U_RESET_vReset();
}

}  // namespace

// ---- Interfaces ----

BOOLEAN T_GATEWAY_bLocalSupportGroupNavData(void) { return FALSE; }
BOOLEAN T_GATEWAY_bRemoteSupportGroupNavData(void) { return FALSE; }

GATEWAY_SENSOR_FLAGS *T_GATEWAY_pSensorFlags(void) { return &s.flags; }
void T_GATEWAY_vWriteRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, const U16 *pu16Values, int nCount) {
  writeRegisters(u32Code, u32Private2, u16Start, pu16Values, nCount);
}
void T_GATEWAY_vReadRegisters(U32 u32Code, U32 u32Private2, U16 u16Start, int nCount) {
  readRegisters(u32Code, u32Private2, u16Start, nCount);
}
void T_GATEWAY_vSetDataRequest(U16 u16Request) {
  if (u16Request == s.u16LocalDataRequest) return;
  s.u16LocalDataRequest = u16Request;
  if (s_bUnitFound) sendDataRequest(0);
}

void T_GATEWAY_vRequestAttnPoll(void) { readRegisters(REQUEST_ATTENTION_POLL, 0, GW_REG_ATTENTION, 1); }

const U8 *GATEWAY_pu8CarriedImage(void) {
  // The image itself is not part of this program: a stand-in of its size with its version word first.
  static const std::vector<U8> s_image = [] {
    std::vector<U8> image(GW_CARRIED_IMAGE_BYTES);
    image[0] = static_cast<U8>(GW_CARRIED_VERSION & 0xFF);
    image[1] = static_cast<U8>(GW_CARRIED_VERSION >> 8);
    for (size_t i = 2; i < image.size(); ++i) image[i] = static_cast<U8>(i * 7 + 3);
    return image;
  }();
  return s_image.data();
}

void T_GATEWAY_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  static ACCESSORY_STATUS s_eSeen = ACCESSORY_NOT_FOUND;
  static U64 s_u64Since = 0;
  const U64 u64Now = L_CLOCK_qwGetTimeInMicros() / 200;
  const ACCESSORY_STATUS eStatus = s_eAccesoryStatus;
  if (eStatus != s_eSeen) {
    s_eSeen = eStatus;
    s_u64Since = u64Now;
  }
  const bool bShownLongEnough = u64Now - s_u64Since > kMessageShownUnits;
  const char *pcText = nullptr;
  switch (eStatus) {
    case ACCESSORY_PROGRAMMING: pcText = Reprogramming_Gateway[nCurrentLanguage()]; break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      pcText = Reprogramming_Gateway_Failure[nCurrentLanguage()];
      if (bShownLongEnough) {
        ACCESSORY_STATUS eExpected = eStatus;
        s_eAccesoryStatus.compare_exchange_strong(eExpected, ACCESSORY_FOUND);
      }
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
    case ACCESSORY_FATAL_ERROR_RESETING:
      pcText = Reprogramming_Gateway_Success[nCurrentLanguage()];
      if (bShownLongEnough) {
        ACCESSORY_STATUS eExpected = eStatus;
        if (s_eAccesoryStatus.compare_exchange_strong(eExpected, ACCESSORY_READY)) restartAfterReset();
      }
      break;
    default:
      U_VIEW_bUnRegisterLayer(GATEWAY_MESSAGE_LAYER);
      return;
  }
  if (pBitmap == nullptr) return;
  const U32 u32Width = pBitmap->pixels_wide > 190 ? static_cast<U32>(pBitmap->pixels_wide - 190) : 0;
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_16x17_font_def_ptr, 0, static_cast<U16>(u32Width), nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

GATEWAY_STATE_FOR_TEST T_GATEWAY_StateForTest(void) {
  GATEWAY_STATE_FOR_TEST t{};
  t.eStatus = s_eAccesoryStatus;
  t.bUnitFound = s_bUnitFound ? TRUE : FALSE;
  t.bFirstReset = s.bFirstReset;
  t.bRemoteLockedOut = s.bRemoteLockedOut;
  t.bRemoteOnLine = s.bRemoteOnLine;
  t.bSyncInProgress = s.bSyncInProgress;
  t.u16LocalHostStatus = s.u16LocalHostStatus;
  t.u16RemoteHostStatus = s.u16RemoteHostStatus;
  t.u16LocalDataRequest = s.u16LocalDataRequest;
  t.u16RemoteDataRequest = s.u16RemoteDataRequest;
  t.u16DeviceChange = s.u16DeviceChange;
  t.u32TimerCtr = s.u32TimerCtr;
  t.bLocalBarometer = s.bLocalBarometer;
  t.bLocalDownrigger = s.bLocalDownrigger;
  t.u32SystemState = s.u32SystemState;
  return t;
}

BOOLEAN T_GATEWAY_bRunningForTest(void) { return s_bSetUp ? TRUE : FALSE; }

void T_GATEWAY_vMain(void) {
  s_bSetUp = false;
  s = STATE{};
  GATEWAY_SENSOR_vReset();
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = false;
  if (H_DATABASE_bUpdateEverythingU32(kTX03, M_GATEWAY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal(__LINE__, "Somebody else registered the Gateway Task Maibox");
  }
  if (H_DATABASE_bUpdateEverythingU32(kXX03, M_GATEWAY, P_NORMAL, D_MAILBOX, NMEA_Gateway, DB_NO_TIMEOUT)) {
    fatal(__LINE__, "Somebody else registered the Gateway Accessory");
  }
  // A task started again takes its own timer back instead of one more of the kernel's few.
  static TIMER_INFO *const s_pTickTimer = L_TIMER_Allocate();
  s.pTimer = s_pTickTimer;
  if (s.pTimer == nullptr) fatal(__LINE__, "No Timers");
  L_TIMER_Stop(s.pTimer);
  {
    DB_DATA_TYPE value{};
    value.u32Val = 5;
    const DB_ATTRIBUTES mode = {D_UNKNOWN, NavLink_Connection_Mode, DB_NO_TIMEOUT};
    H_DATABASE_vReadOrSetDefault(kCNLC, &value, P_NORMAL, &mode);
    const DB_ATTRIBUTES plain = {D_UNKNOWN, nullptr, DB_NO_TIMEOUT};
    for (FOURCHARID key : {kNLSS, kSGNC, kSGSQ, kRMNU, kRNLC, kRONL, kNLUF, kSNLF, kSRDE, kSRTE, kSRXE, kSRCE, kGPSG,
                           kNLEF}) {
      DB_DATA_TYPE zero{};
      zero.u32Val = 0;
      H_DATABASE_vReadOrSetDefault(key, &zero, P_NORMAL, &plain);
    }
  }
  setDefaultSettings(false);
  watch(kCCST);
  s.u16LocalHostStatus = static_cast<U16>((s.u16LocalHostStatus & ~GW_HOST_VERSION_MASK) | GW_HOST_VERSION);
  updateRemoteStatus(GW_HOST_NO_UNIT);
  log_me("gateway task started");
  s_bSetUp = true;
  static const SEMA kWaitList[] = {SEMA_MBOX_GATEWAY, SEMA_TIMER_GATEWAY, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_GATEWAY && s_bUnitFound) tick();
    while (void *pvMsg = L_MBOX_Receive(M_GATEWAY)) handleMessage(pvMsg);
  }
}
