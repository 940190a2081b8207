// The radar client task and its settings mirror. The mirror changes only when the master pushes a value: the
// notices of the task's own writes are queued behind the push in mailbox 64 and then find the values equal.
#include "radar/radar_client.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "net/ethernet_address.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"
#include "net/net_messages.h"
#include "net/slp_client.h"
#include "radar/radar.h"
#include "radar/radar_protocol.h"
#include "radar/radar_server_client.h"
#include "settings/database.h"
#include "ui/startup/startup_state.h"
#include "view/view.h"

namespace {

const char *const kStateNames[] = {"Not Present", "WarmingUp",   "Standby",     "Ready",  "Auto Tuning Start",
                                   "Auto Tune",   "Manual Tuning Start", "Manual Tune", "Tuning Done", "Active"};

struct State {
  RADAR_STATE eRadarState = RADAR_STATE_NOT_PRESENT;
  BOOLEAN bTransmissionOn = FALSE, bTimedTransmissionOn = FALSE;
  U32 u32TimedOn = 30, u32TimedPause = 30, u32TriggerDelay = 166, u32MainBang = 221, u32Heading = 0;
  U32 u32AutoTune = 0, u32ManualTune = 0, u32CoarseTune = 0, u32FineTune = 0;
  U32 u32SectorStart = 0, u32SectorEnd = 0, u32Ir = 0, u32Stc = 128, u32Ftc = 0, u32Gain = 128;
  U32 u32RangeIdx = 0, u32ModelCode = 0;
  float fParkDegree = 0, fRangeInNM = 0.125f;
  U32 u32ParkPosition = 0, u32MaxOperationRange = 0;
  U32 au32Gain[RADAR_RANGE_COUNT] = {};
  U32 au32Stc[RADAR_RANGE_COUNT] = {};
  BOOLEAN bSectorStartSet = FALSE, bSectorEndSet = FALSE;
  TIMER_INFO *pTimedTimer = nullptr;
  U32 u32TimedTimerDelayMs = 0;
  TIMER_INFO *pNetworkTimer = nullptr;
  U32 eCurrentView = 0;
  // The connection.
  U32 u32RadarServerIp = 0;  // network byte order
  char acMulticast[24] = {};
  U32 u32MasterState = STATE_NORMAL_RUN;
  GMSG_ADDRESS serverAddress = {};
  BOOLEAN bMailboxRegistered = FALSE, bRegistered = FALSE, bRadarSync = FALSE, bRestartMessage = FALSE;
  U32 u32LastImageMs = 0;
  S32 s32OldSweep = -1;
};
State s;

const GMSG_MAP_INFO s_RADAR_CLIENT_MsgMapInfo[] = {
    {GMSG_ID_RADAR_SETTING_CHANGE, T_RADAR_CLIENT_bHandleSettingChange, &DT_RADAR_SETTING_CHANGE, nullptr, nullptr},
    {static_cast<GMSG_ID_TYPE>(0), nullptr, nullptr, nullptr, nullptr},
};

// The mirror of a U32 key pushed by the master and notified here; NULL for other keys.
U32 *mirror(FOURCHARID key) {
  switch (key) {
    case FCID("SRTR"): return &s.u32TimedOn;
    case FCID("SRTP"): return &s.u32TimedPause;
    case FCID("SRTD"): return &s.u32TriggerDelay;
    case FCID("SRMB"): return &s.u32MainBang;
    case FCID("CRGN"): return &s.u32Gain;
    case FCID("SRHA"): return &s.u32Heading;
    case FCID("CRAT"): return &s.u32AutoTune;
    case FCID("CRMT"): return &s.u32ManualTune;
    case FCID("SRCT"): return &s.u32CoarseTune;
    case FCID("SRFT"): return &s.u32FineTune;
    case FCID("SRSB"): return &s.u32SectorStart;
    case FCID("SRSE"): return &s.u32SectorEnd;
    case FCID("SRIR"): return &s.u32Ir;
    case FCID("CRSC"): return &s.u32Stc;
    case FCID("SRFC"): return &s.u32Ftc;
    case FCID("SRRI"): return &s.u32RangeIdx;
    case FCID("SRMC"): return &s.u32ModelCode;
    default: return nullptr;
  }
}

// The free-running milliseconds, never 0: that means "no picture yet".
U32 nowMs() {
  const U32 u32 = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  return u32 != 0 ? u32 : 1;
}

U32 systemState() {
  U32 u32 = 0;
  return H_DATABASE_bFetchU32(FCID("CCST"), &u32, nullptr, nullptr) ? u32 : 0;
}

bool radarViewShown() { return s.eCurrentView == RADAR_VIEW_PRIORITY || s.eCurrentView == RADAR_PLUS_CHART_VIEW_PRIORITY; }

U32 parkPosition(float fDegree) { return fDegree > 0 ? static_cast<U32>(fDegree * 2.8444445f) : 0; }

void stopTimer(TIMER_INFO *&p) {
  if (p == nullptr) return;
  L_TIMER_Stop(p);
  L_TIMER_Release(p);
  p = nullptr;
}

void startTimedTimer(U32 u32DelayMs) {
  s.pTimedTimer = L_TIMER_Start(s.pTimedTimer, u32DelayMs, 0, SEMA_TIMER_RADAR_CLIENT_XMIT);
  if (s.pTimedTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_RADAR_CLIENT_vStart Timed Transmission Timer- Out of timers");
    U_RESET_vReset();
    return;
  }
  s.u32TimedTimerDelayMs = u32DelayMs;
}

void sendToServer(FOURCHARID key, U32 u32Bits, BOOLEAN bValid) {
  // Not registered with a master (always so on the master itself): there is no one to tell.
  if (s.serverAddress.uAddr.SocketAddress.u32Address == 0) return;
  RADAR_SETTING_CHANGE change = {CMD_ID_RADAR_SETTING_CHANGE, key, {u32Bits}, bValid};
  if (!U_GMSG_bSendMsgNoReply(M_RADAR_CLIENT, &s.serverAddress, GMSG_ID_RADAR_SETTING_CHANGE,
                              &DT_RADAR_SETTING_CHANGE, &change, 0)) {
    return;
  }
  char acKey[5];
  U_RADAR_vKeyText(key, acKey);
  if (U_RADAR_bFloatSetting(key)) {
    log_me("T_RADAR_CLIENT_vSendSettingToRadarServer: %s %f", acKey, static_cast<double>(change.dbValue.fVal));
  } else {
    log_me("T_RADAR_CLIENT_vSendSettingToRadarServer: %s %u", acKey, static_cast<unsigned>(u32Bits));
  }
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID key = pMsg->FourCharId;
  const U32 v = pMsg->dbValue.u32Val;
  switch (key) {
    case FCID("CVEW"):
      s.eCurrentView = v;
      return;
    case FCID("CRXM"):
    case FCID("CRXT"):
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      if ((v != 0) != ((key == FCID("CRXM") ? s.bTransmissionOn : s.bTimedTransmissionOn) != 0)) {
        sendToServer(key, v, pMsg->bValid);
      }
      return;
    case FCID("CRRG"):
    case FCID("SRPP"):
      if (pMsg->dbValue.fVal != (key == FCID("CRRG") ? s.fRangeInNM : s.fParkDegree)) {
        RADAR_SETTING_VALUE bits;
        bits.fVal = pMsg->dbValue.fVal;
        sendToServer(key, bits.u32Val, pMsg->bValid);
      }
      return;
    default:
      if (const U32 *pu32 = mirror(key); pu32 != nullptr && *pu32 != v) sendToServer(key, v, pMsg->bValid);
      return;
  }
}

void sectorHalf(BOOLEAN bStart, U32 u32Value, FOURCHARID key) {
  (bStart ? s.u32SectorStart : s.u32SectorEnd) = u32Value;
  H_DATABASE_bUpdateValueU32(key, u32Value, P_NORMAL);
  (bStart ? s.bSectorStartSet : s.bSectorEndSet) = TRUE;
  if (s.bSectorStartSet && s.bSectorEndSet) {
    s.bSectorStartSet = s.bSectorEndSet = FALSE;
    T_RADAR_CLIENT_vSendSectorBlankToRadarData(s.u32SectorStart, s.u32SectorEnd);
  }
}

void pushedTransmission(U32 v) {
  log_me("T_RADAR_CLIENT: CRXM %u", static_cast<unsigned>(v));
  if (v == 1) {
    log_me("T_RADAR_CLIENT: transmission starts");
    s.bTransmissionOn = TRUE;
    T_RADAR_vToggleStartTransmission();
    if (s.u32MasterState == STATE_SIMULATION && systemState() == STATE_NORMAL_RUN) T_RADAR_vLoadSimMessageLayer(TRUE);
    s.u32LastImageMs = nowMs();
  } else {
    log_me("T_RADAR_CLIENT: transmission ends");
    s.u32LastImageMs = 0;
    s.bTimedTransmissionOn = FALSE;
    s.bTransmissionOn = FALSE;
    T_RADAR_vToggleStopTransmission();
    T_RADAR_vLoadStandbyMessageLayer(FALSE);
    T_RADAR_vLoadSimMessageLayer(FALSE);
  }
  if ((v & 0xFF) != s.bTransmissionOn) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  H_DATABASE_bUpdateValueBoolean(FCID("CRXM"), s.bTransmissionOn, P_NORMAL);
}

void pushedTimedTransmission(U32 v) {
  log_me("T_RADAR_CLIENT: CRXT %u", static_cast<unsigned>(v));
  if (v == 1) {
    s.bTransmissionOn = s.bTimedTransmissionOn = TRUE;
    if (s.u32TimedPause != 0) startTimedTimer(s.u32TimedOn * 1000);
    T_RADAR_vToggleStartTransmission();
  } else {
    s.bTimedTransmissionOn = FALSE;
    stopTimer(s.pTimedTimer);
    s.u32TimedTimerDelayMs = 0;
  }
  H_DATABASE_bUpdateValueBoolean(FCID("CRXT"), s.bTimedTransmissionOn, P_NORMAL);
  if (s.bTimedTransmissionOn != v) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void timedStep() {
  if (s.pTimedTimer == nullptr) return;
  T_RADAR_vLoadStandbyMessageLayer(s.bTimedTransmissionOn);
  startTimedTimer((s.bTimedTransmissionOn ? s.u32TimedPause : s.u32TimedOn) * 1000);
  s.bTimedTransmissionOn = !s.bTimedTransmissionOn;
  s.bTransmissionOn = s.bTimedTransmissionOn;
}

void resetLocalItems() {
  s.u32RangeIdx = H_DATABASE_u32ValidOr(FCID("SRRI"), s.u32RangeIdx);
  s.u32ModelCode = H_DATABASE_u32ValidOr(FCID("SRMC"), s.u32ModelCode);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    s.au32Gain[i] = H_DATABASE_u32ValidOr(U_RADAR_TableKey('G', i), s.au32Gain[i]);
    s.au32Stc[i] = H_DATABASE_u32ValidOr(U_RADAR_TableKey('S', i), s.au32Stc[i]);
  }
  for (FOURCHARID key : {FCID("SRTR"), FCID("SRTP"), FCID("SRTD"), FCID("SRMB"), FCID("SRHA"), FCID("SRCT"),
                         FCID("SRFT"), FCID("SRSB"), FCID("SRSE"), FCID("SRIR"), FCID("SRFC")}) {
    *mirror(key) = H_DATABASE_u32ValidOr(key, *mirror(key));
  }
  s.fParkDegree = H_DATABASE_fValidOr(FCID("SRPP"), s.fParkDegree);
  const U32 u32Index = s.u32RangeIdx < RADAR_RANGE_COUNT ? s.u32RangeIdx : RADAR_RANGE_COUNT - 1;
  s.fRangeInNM = U_RADAR_fConvertIdxToRange(u32Index);
  H_DATABASE_bUpdateValueFloat(FCID("CRRG"), s.fRangeInNM, P_NORMAL);
  s.u32Gain = s.au32Gain[u32Index];
  H_DATABASE_bUpdateValueU32(FCID("CRGN"), s.u32Gain, P_NORMAL);
  s.u32Stc = s.au32Stc[u32Index];
  H_DATABASE_bUpdateValueU32(FCID("CRSC"), s.u32Stc, P_NORMAL);
  s.u32ParkPosition = parkPosition(s.fParkDegree);
  s.u32MaxOperationRange = U_RADAR_u32MaxOperationalRange(s.u32ModelCode);
}

GMSG_ADDRESS masterAt(U32 u32Port) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, s.u32RadarServerIp, u32Port);
  return a;
}

void sendRegistration(U32 u32Flag) {
  const radarRequestDataType request = {u32Flag, H_DATABASE_u32ValidOr(FCID("SMAC"), 0)};
  const GMSG_ADDRESS to = masterAt(RADAR_SERVER_TCP_PORT);
  char acIp[16] = "?";
  in_addr a;
  a.s_addr = s.u32RadarServerIp;
  inet_ntop(AF_INET, &a, acIp, sizeof acIp);
  log_me("T_RADAR_CLIENT: %s to %s port %u", u32Flag != 0 ? "registration" : "unregistration", acIp,
         static_cast<unsigned>(RADAR_SERVER_TCP_PORT));
  const BOOLEAN bSent = U_GMSG_bSendMsgNoReply(M_RADAR_CLIENT, &to, GMSG_ID_RADAR_REQUEST_DATA,
                                               &DT_RADAR_REQUEST_DATA, &request, 0);
  log_me("T_RADAR_CLIENT: %s %s", u32Flag != 0 ? "registration" : "unregistration", bSent ? "sent" : "failed");
  if (bSent && u32Flag != 0) s.serverAddress = to;
}

void leaveMaster() {
  log_me("T_RADAR_CLIENT: leaving the multicast group %s", s.acMulticast);
  if (s.u32RadarServerIp != 0) sendRegistration(0);
  U_GMSG_bUnregisterMailbox(M_RADAR_CLIENT);
  T_SLP_CLIENT_bRegisterForRadarMulticast(s.acMulticast, RADAR_MULTICAST_PORT, FALSE);
  s.bMailboxRegistered = s.bRegistered = s.bRadarSync = FALSE;
  s.u32RadarServerIp = 0;
  s.serverAddress.uAddr.SocketAddress.u32Address = 0;
  s.bRestartMessage = TRUE;
}

void imagePacket(const U8 *p, U32 n) {
  s.u32LastImageMs = nowMs();
  if (!radarViewShown()) return;
  RADAR_IMAGE_HEADER h;
  if (!U_RADAR_bReadImageHeader(p, n, &h)) {
    log_me("T_RADAR_CLIENT: image packet of %u bytes too short", static_cast<unsigned>(n));
    return;
  }
  if (h.u32SweepNumber >= h.u32SweepsPerRotation || static_cast<S32>(h.u32SweepNumber) == s.s32OldSweep) return;
  if (U_RADAR_bSendImageToRadarData(p, n, h, s.u32RangeIdx, s.u32Gain)) s.s32OldSweep = static_cast<S32>(h.u32SweepNumber);
}

void multicastPacket(MSG_SUDP_IN_RECEIVE *pMsg) {
  const auto *p = reinterpret_cast<const U8 *>(pMsg->cpMessageBody);
  const U32 n = p != nullptr ? pMsg->u32MessageLength : 0;
  if (n == 0 || p[0] == '&') {
  } else if (p[0] == '{') {
    imagePacket(p, n);
  } else if (p[0] == '#') {
    if (n >= 6 && p[1] == 0x9C) {
      const U32 u32Start = U_RADAR_u32SectorLimit(p + 2, s.u32Heading);
      const U32 u32End = U_RADAR_u32SectorLimit(p + 4, s.u32Heading);
      log_me("T_RADAR_CLIENT: sector without transmission %u to %u, heading adjustment %u",
             static_cast<unsigned>(u32Start), static_cast<unsigned>(u32End), static_cast<unsigned>(s.u32Heading));
      T_RADAR_CLIENT_vSendSectorBlankToRadarData(u32Start, u32End);
    }
  } else {
    log_me("T_RADAR_CLIENT: unhandled packet type 0x%02X", p[0]);
  }
  H_MEMORY_vFree(pMsg->cpMessageBody);
  pMsg->cpMessageBody = nullptr;
}

void runSystem() {
  const U32 u32State = systemState();
  if (u32State != STATE_NORMAL_RUN && u32State != STATE_SIMULATION && u32State != STATE_POINT_OF_SALE) return;
  T_RADAR_CLIENT_vSetupNetworkInterface();
  if (s.pNetworkTimer != nullptr) return;
  s.pNetworkTimer = L_TIMER_Start(nullptr, RADAR_CLIENT_NETWORK_CHECK_MS, RADAR_CLIENT_NETWORK_CHECK_MS,
                                  SEMA_TIMER_RADAR_CLIENT_HB);
  if (s.pNetworkTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_RADAR_CLIENT_vStart Timer Client Network Timer- Out of timers");
    U_RESET_vReset();
  }
}

void shutDown() {
  if (s.u32RadarServerIp != 0) sendRegistration(0);
  if (s.bRegistered) T_SLP_CLIENT_bRegisterForRadarMulticast(s.acMulticast, RADAR_MULTICAST_PORT, FALSE);
  stopTimer(s.pTimedTimer);
  stopTimer(s.pNetworkTimer);
}

void signalRestart() {
  if (!s.bRestartMessage) return;
  L_SEMA_Signal(SEMA_RADAR_RESTART_TRANSMIT);
  s.bRestartMessage = FALSE;
}

}  // namespace

void T_RADAR_CLIENT_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End) {
  U_RADAR_vSendSectorBlankToRadarData(u32Start, u32End);
}

void T_RADAR_CLIENT_vSetRadarState(RADAR_STATE eState) {
  auto name = [](RADAR_STATE e) { return static_cast<U32>(e) < 10 ? kStateNames[e] : "Tune Fail"; };
  log_me("T_RADAR_CLIENT_vSetRadarState: %s -> %s", name(s.eRadarState), name(eState));
  s.eRadarState = eState;
  H_DATABASE_bUpdateValueU32(FCID("CRSE"), eState, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IRDR"), eState, P_NORMAL);
}

void T_RADAR_CLIENT_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  U_RADAR_vWriteDefaults(bSetFactoryDefaults, s.au32Gain, s.au32Stc);
  resetLocalItems();
}

BOOLEAN T_RADAR_CLIENT_bHandleSettingChange(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pChange = static_cast<const RADAR_SETTING_CHANGE *>(pMsgInfo->pStructMsg);
  if (pChange == nullptr) {
    log_me("T_RADAR_CLIENT_bHandleSettingChange: change without body, ignored");
    return TRUE;
  }
  const FOURCHARID key = pChange->FourCharId;
  const U32 v = pChange->dbValue.u32Val;
  if (const int i = U_RADAR_nTableIndex(key, 'G'); i >= 0) {
    s.au32Gain[i] = v;
    H_DATABASE_bUpdateValueU32(key, v, P_NORMAL);
    return TRUE;
  }
  if (const int i = U_RADAR_nTableIndex(key, 'S'); i >= 0) {
    s.au32Stc[i] = v;
    H_DATABASE_bUpdateValueU32(key, v, P_NORMAL);
    return TRUE;
  }
  switch (key) {
    case FCID("CRRG"):
      s.fRangeInNM = pChange->dbValue.fVal;
      H_DATABASE_bUpdateValueFloat(key, s.fRangeInNM, P_NORMAL);
      break;
    case FCID("SRMC"):
      s.u32ModelCode = v;
      H_DATABASE_bUpdateValueU32(key, v, P_NORMAL);
      s.u32MaxOperationRange = U_RADAR_u32MaxOperationalRange(v);
      break;
    case FCID("CRSE"):
      T_RADAR_CLIENT_vSetRadarState(static_cast<RADAR_STATE>(v));
      break;
    case FCID("SRSB"):
    case FCID("SRSE"):
      sectorHalf(key == FCID("SRSB"), v, key);
      break;
    case FCID("SRPP"): {
      const float f = pChange->dbValue.fVal;
      s.fParkDegree = f == 360.0f ? 0.0f : f;
      s.u32ParkPosition = parkPosition(s.fParkDegree);
      H_DATABASE_bUpdateValueFloat(key, s.fParkDegree, P_NORMAL);
      break;
    }
    case FCID("CRXM"):
      pushedTransmission(v);
      break;
    case FCID("CRXT"):
      pushedTimedTransmission(v);
      break;
    case FCID("SRHA"): case FCID("SRFC"): case FCID("CRSC"): case FCID("SRTD"): case FCID("SRMB"):
    case FCID("SRTP"): case FCID("SRTR"): case FCID("SRRI"): case FCID("CRGN"): case FCID("SRCT"):
    case FCID("SRFT"): case FCID("SRIR"): case FCID("CRAT"): case FCID("CRMT"):
      *mirror(key) = v;
      H_DATABASE_bUpdateValueU32(key, v, P_NORMAL);
      break;
    default:
      break;
  }
  return TRUE;
}

void T_RADAR_CLIENT_vSetupNetworkInterface(void) {
  if (!s.bRegistered) {
    s.serverAddress.uAddr.SocketAddress.u32Address = 0;
    if (!T_ETHERNET_bIsAddressReady()) {
      if (systemState() == STATE_NORMAL_RUN && s.bTransmissionOn) {
        T_RADAR_vToggleStopTransmission();
        T_RADAR_CLIENT_vSetRadarState(RADAR_STATE_NOT_PRESENT);
      }
      return;
    }
    U32 u32Own = 0;
    if (T_SLP_CLIENT_bIsRadarMaster(&u32Own)) {
      signalRestart();
      return;
    }
    char acServer[16] = {}, acGroup[16] = {};
    U32 u32MasterState = 0;
    if (!T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32MasterState)) return;
    in_addr server{};
    U32 u32Unit = 0;
    if (inet_pton(AF_INET, acServer, &server) != 1) {
      log_me("T_RADAR_CLIENT: radar master address \"%s\" not understood", acServer);
      return;
    }
    // The unit's own radar-master service is never mirrored.
    if (GSOCKET_bGetUnitAddress(&u32Unit) && server.s_addr == htonl(u32Unit)) return;
    std::snprintf(s.acMulticast, sizeof s.acMulticast, "%s", acGroup);
    s.u32MasterState = u32MasterState;
    signalRestart();
    if (!s.bMailboxRegistered) {
      if (U_GMSG_bRegisterMailboxAll(M_RADAR_CLIENT, RES_RADAR_CLIENT, SEMA_GMSG_RADAR_CLIENT,
                                     s_RADAR_CLIENT_MsgMapInfo, static_cast<U16>(RADAR_CLIENT_TCP_PORT), FALSE)) {
        log_me("T_RADAR_CLIENT: network interface set up");
        s.bMailboxRegistered = TRUE;
      } else {
        log_me("T_RADAR_CLIENT: Ethernet ready, network interface not set up");
      }
    }
    s.u32RadarServerIp = server.s_addr;
    log_me("T_RADAR_CLIENT: radar master %s", acServer);
    if (T_SLP_CLIENT_bRegisterForRadarMulticast(s.acMulticast, RADAR_MULTICAST_PORT, TRUE)) {
      s.bRegistered = TRUE;
      log_me("T_RADAR_CLIENT: joined the multicast group %s", s.acMulticast);
    }
    return;
  }
  if (!s.bRadarSync) {
    sendRegistration(1);
    s.bRadarSync = TRUE;
  }
  U32 u32Own = 0;
  char acServer[16] = {}, acGroup[16] = {};
  U32 u32MasterState = 0;
  const BOOLEAN bFound = T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32MasterState);
  if (T_SLP_CLIENT_bIsRadarMaster(&u32Own) || !bFound || std::strcmp(acGroup, s.acMulticast) != 0) {
    leaveMaster();
    return;
  }
  const U32 u32Now = nowMs();
  if (s.bTransmissionOn && s.u32LastImageMs != 0 && u32Now - s.u32LastImageMs > RADAR_CLIENT_REJOIN_MS &&
      radarViewShown()) {
    log_me("T_RADAR_CLIENT: no picture for %u ms, joining %s again", static_cast<unsigned>(u32Now - s.u32LastImageMs),
           s.acMulticast);
    T_SLP_CLIENT_bRegisterForRadarMulticast(s.acMulticast, RADAR_MULTICAST_PORT, FALSE);
    T_SLP_CLIENT_bRegisterForRadarMulticast(s.acMulticast, RADAR_MULTICAST_PORT, TRUE);
    s.u32LastImageMs = u32Now;
  }
}

void T_RADAR_CLIENT_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TRDC"), M_RADAR_CLIENT, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the RadarClient Task Maibox");
    U_RESET_vReset();
  }
  T_RADAR_CLIENT_vSetDefaults(FALSE);
  U_RADAR_vRegisterForSettings(M_RADAR_CLIENT);
}

void T_RADAR_CLIENT_vHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      shutDown();
      break;
    case CMD_ID_NEW_DATA:
      handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      T_RADAR_CLIENT_vSetDefaults(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      runSystem();
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
      break;
    case CMD_ID_SUDP_IN_RECEIVE:
      multicastPacket(static_cast<MSG_SUDP_IN_RECEIVE *>(pvMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_RADAR_CLIENT_vHandleTimer(SEMA sema) {
  if (sema == SEMA_TIMER_RADAR_CLIENT_XMIT) {
    timedStep();
  } else if (sema == SEMA_TIMER_RADAR_CLIENT_HB) {
    T_RADAR_CLIENT_vSetupNetworkInterface();
  }
}

void T_RADAR_CLIENT_vMain(void) {
  L_MBOX_DefineSema(M_RADAR_CLIENT, SEMA_MBOX_RADAR_CLIENT);
  T_RADAR_CLIENT_vInit();
  static const SEMA kWait[] = {SEMA_MBOX_RADAR_CLIENT, SEMA_TIMER_RADAR_CLIENT_XMIT, SEMA_TIMER_RADAR_CLIENT_HB, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWait);
    if (sema == SEMA_MBOX_RADAR_CLIENT) {
      while (void *pvMsg = L_MBOX_Receive(M_RADAR_CLIENT)) T_RADAR_CLIENT_vHandleMessage(pvMsg);
    } else if (sema > 0) {
      T_RADAR_CLIENT_vHandleTimer(sema);
    }
  }
}

RADAR_CLIENT_VIEW_FOR_TEST T_RADAR_CLIENT_ViewForTest(void) {
  return {s.bTransmissionOn, s.bTimedTransmissionOn, s.u32Gain, s.u32ParkPosition, s.u32SectorStart,
          s.u32SectorEnd, s.u32Heading, s.u32RangeIdx, s.fParkDegree, s.fRangeInNM, s.bRegistered,
          s.bMailboxRegistered, s.bRadarSync, s.pTimedTimer != nullptr, s.u32RadarServerIp, s.u32TimedTimerDelayMs};
}

void T_RADAR_CLIENT_vResetForTest(void) {
  stopTimer(s.pTimedTimer);
  stopTimer(s.pNetworkTimer);
  s = State{};
}
