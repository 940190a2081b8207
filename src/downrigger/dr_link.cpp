// The request frames of the downrigger link, the sequences that chain them, the reply handling and the
// processing of status, sensor, active-unit, recovery and verification replies.
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS Korvex_1 = SAME22("Korvex 1");
const ARRAY_OF_STRING_PTRS Dunvassy_1 = SAME22("Dunvassy 1");
constexpr FOURCHARID kIST1 = FCID("IST1"), kBST1 = FCID("BST1");

// The reply whose follow-on runs now (step functions take a U32, which cannot carry a pointer here).
const MSG_SEND_2_ACCESSORY *s_pReply = nullptr;

U16 blockRegister(int n, int nOffset) { return static_cast<U16>(DR_REG_BLOCK + DR_REG_BLOCK_STRIDE * n + nOffset); }

int count() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

void endSequence() { s_dr.s_nActiveSequence = 0; }

// The first index after nAfter (below nLimit) whose flag of the pending bit is set; nLimit when none.
int nextFlagged(int nAfter, int nBit, int nLimit) {
  for (int i = nAfter + 1; i < nLimit; ++i) {
    if (DOWNRIGGER_u8Flag(s_dr.s_aDownrigger[i], nBit)) return i;
  }
  return nLimit;
}

// The current downrigger is done: on to the next one flagged for the sequence of nBit; FALSE (and the sequence
// ended) when none is left.
bool moveOn(int nBit) {
  const int n = nextFlagged(s_dr.s_u8CurrentDownrigger, nBit, count());
  s_dr.s_u8CurrentDownrigger = static_cast<U8>(n);
  if (n < count()) return true;
  endSequence();
  return false;
}

// The reply holds nRegisters registers: its byte count and the buffer both cover them.
bool holds(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters) {
  const U32 u32Bytes = 3u + 2u * static_cast<U32>(nRegisters);
  if (pMsg->pu8Receive[2] >= 2 * nRegisters && u32Bytes <= pMsg->u32RxCount) return true;
  log_me("downrigger: reply %u carries %u bytes, %d registers expected: ignored", static_cast<unsigned>(pMsg->private1),
         static_cast<unsigned>(pMsg->pu8Receive[2]), nRegisters);
  return false;
}

U16 reg(int i) { return U_ACCESSORY_vExtractRegister(s_pReply->pu8Receive, i); }

U32 depthOf(U16 u16Register) {
  const S16 s16 = static_cast<S16>(u16Register);
  return s16 > 0 ? static_cast<U32>(s16) : 0u;
}

// ---- Counts (status and active units) ----

void clearAllOnNoDownriggers() {
  for (DOWNRIGGER_CONTROL &rDr : s_dr.s_aDownrigger) {
    rDr.bDownriggerActive = rDr.bConfigChanged = rDr.bSyncPending = FALSE;
    rDr.bCommsPowerLoss = TRUE;
  }
}

// Takes the unit's counts; TRUE when either changed.
bool takeCounts(U16 u16Downriggers, U16 u16Kvxs) {
  bool bChanged = false;
  s_dr.s_u8NumDownRiggers = static_cast<U8>(u16Downriggers);
  s_dr.s_u8ActiveKvxs = static_cast<U8>(u16Kvxs);
  if (s_dr.s_u8NumDownRiggers != s_dr.s_u8LastNumDwnrggrs) {
    T_DOWNRIGGER_vSetupMenus();
    if (s_dr.s_u8NumDownRiggers == 0) clearAllOnNoDownriggers();
    s_dr.s_u8LastNumDwnrggrs = s_dr.s_u8NumDownRiggers;
    bChanged = true;
  }
  if (s_dr.s_u8ActiveKvxs != s_dr.s_u8LastNumKVXs) {
    s_dr.s_u8LastNumKVXs = s_dr.s_u8ActiveKvxs;
    if (s_dr.s_u8ActiveKvxs == 0) {
      s_dr.s_tWhichKVX = KVX_UNKNOWN;
      H_DATABASE_vDeleteEntry(kBST1);
      H_DATABASE_vDeleteEntry(kIST1);
      L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    }
    bChanged = true;
  }
  return bChanged;
}

// Counts beyond the six records cannot be followed.
bool countsTrusted(U16 u16Downriggers, U16 u16Kvxs) {
  if (u16Downriggers <= DR_MAX_DOWNRIGGERS && u16Kvxs <= DR_MAX_KVX) return true;
  log_me("downrigger: link reports %u downriggers and %u sensor modules (at most 6 each): reply ignored",
         static_cast<unsigned>(u16Downriggers), static_cast<unsigned>(u16Kvxs));
  return false;
}

bool directLink() { return s_dr.s_bAccessoryUnit && !s_dr.s_bGatewayUnit; }

// ---- Step functions ----

void statusRead(U32 u32Response) { DOWNRIGGER_vReadStatus(u32Response); }
void sensorRead(U32) { DOWNRIGGER_vReadRegisters(DR_REG_SENSOR, 5, 20, RESPONSE_KVX_DATA); }
void activeUnitsRead(U32) { DOWNRIGGER_vReadRegisters(DR_REG_ACTIVE_UNITS, 3, 16, RESPONSE_ACTIVE_UNITS); }
void resetWrite(U32) { DOWNRIGGER_vWriteRegister(DR_REG_RESET, DR_RESET_VALUE, RESPONSE_RESETING); }

void verifyNext(U32 u32IncCurrent) {
  if (u32IncCurrent && !moveOn(DR_SEQ_CONFIG)) return;
  DOWNRIGGER_vReadConfiguration(s_dr.s_u8CurrentDownrigger);
}

void updateNext(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    const int n = nextFlagged(s_dr.s_u8CurrentDownrigger, DR_SEQ_CONFIG, count());
    if (n >= count()) {
      // Every flagged configuration is written: verify them, first to last.
      const int nFirst = nextFlagged(-1, DR_SEQ_CONFIG, DR_MAX_DOWNRIGGERS);
      s_dr.s_u8CurrentDownrigger = static_cast<U8>(nFirst);
      if (nFirst >= count()) {
        endSequence();
        return;
      }
      DOWNRIGGER_vReadConfiguration(nFirst);
      return;
    }
    s_dr.s_u8CurrentDownrigger = static_cast<U8>(n);
  }
  DOWNRIGGER_vWriteConfiguration(s_dr.s_u8CurrentDownrigger);
}

void changeModeNext(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[s_dr.s_u8CurrentDownrigger];
    rDr.bModeChanged = FALSE;
    rDr.bDownriggerActive = TRUE;
    if (!moveOn(DR_SEQ_MODE_CHANGE)) return;
  }
  const int n = s_dr.s_u8CurrentDownrigger;
  const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  if ((rDr.u32Mode & 0xFFFF) == DL_MODE_MANUAL) {
    DOWNRIGGER_vWriteRegister(blockRegister(n, 13), static_cast<U16>(rDr.u32ManualDepth), RESPONSE_MODE_CHANGE2);
  } else {
    DOWNRIGGER_vWriteRegister(blockRegister(n, 0), static_cast<U16>(rDr.u32Mode), RESPONSE_MODE_CHANGE);
  }
}

void changeManualMode(U32) {
  DOWNRIGGER_vWriteRegister(blockRegister(s_dr.s_u8CurrentDownrigger, 0), DL_MODE_MANUAL, RESPONSE_MODE_CHANGE3);
}

void parkNext(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    s_dr.s_aDownrigger[s_dr.s_u8CurrentDownrigger].bParkPending = FALSE;
    if (!moveOn(DR_SEQ_PARK)) return;
  }
  DOWNRIGGER_vWriteRegister(blockRegister(s_dr.s_u8CurrentDownrigger, 0), DL_MODE_OFF, RESPONSE_PARK_SEQ);
}

void stopNext(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    s_dr.s_aDownrigger[s_dr.s_u8CurrentDownrigger].bStopPending = FALSE;
    if (!moveOn(DR_SEQ_STOP)) return;
  }
  const int n = s_dr.s_u8CurrentDownrigger;
  DOWNRIGGER_vWriteRegister(blockRegister(n, 13), static_cast<U16>(s_dr.s_aDownrigger[n].u32CurrentDepthFtX4),
                            RESPONSE_STOP_SEQ);
}

void sendStopMode(U32) {
  DOWNRIGGER_vWriteRegister(blockRegister(s_dr.s_u8CurrentDownrigger, 0), DL_MODE_MANUAL, RESPONSE_STOP_SEQ2);
}

void startParkAll(U32) {
  s_dr.s_nPendingSequence &= ~DR_SEQ_PARK_ALL;
  if (!DOWNRIGGER_bDirect() || s_dr.s_bGatewayUnit) {
    DOWNRIGGER_vLock();
    for (int i = 0; i < count(); ++i) {
      DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[i];
      rDr.u32ReportedMode = DL_MODE_OFF;
      rDr.bCommsPowerLoss = rDr.bDownriggerActive = FALSE;
    }
    DOWNRIGGER_vUnlock();
    endSequence();
    return;
  }
  DOWNRIGGER_vWriteRegister(DR_REG_GROUP_COMMAND, 0, RESPONSE_PARKALL_SEQ);
  s_dr.s_nActiveSequence = DR_SEQ_PARK_ALL;
}

void startStopAll(U32) {
  s_dr.s_nPendingSequence &= ~DR_SEQ_STOP_ALL;
  if (!DOWNRIGGER_bDirect() || s_dr.s_bGatewayUnit) {
    DOWNRIGGER_vLock();
    for (int i = 0; i < count(); ++i) s_dr.s_aDownrigger[i].bDownriggerActive = FALSE;
    DOWNRIGGER_vUnlock();
    endSequence();
    return;
  }
  DOWNRIGGER_vWriteRegister(DR_REG_GROUP_COMMAND, 1, RESPONSE_STOPALL_SEQ);
  s_dr.s_nActiveSequence = DR_SEQ_STOP_ALL;
}

// ---- Reply processors ----

void saveActiveUnits(U32) {
  if (!holds(s_pReply, 3)) return;
  if (!countsTrusted(reg(0), reg(2))) return;
  DOWNRIGGER_vLock();
  const bool bChanged = takeCounts(reg(0), reg(2));
  DOWNRIGGER_vUnlock();
  if (bChanged && s_dr.s_u8NumDownRiggers > 0 && directLink()) s_dr.s_nPendingSequence |= DR_SEQ_RECOVERY;
}

void saveRecoveryStatus(U32) {
  if (holds(s_pReply, 2) && countsTrusted(reg(0), reg(1))) {
    const int nHeld = (s_pReply->pu8Receive[2] / 2 - 2) / 2;
    const int nCount = count() < nHeld ? count() : nHeld;
    DOWNRIGGER_vLock();
    for (int n = 0; n < nCount; ++n) {
      DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
      rDr.u32CurrentDepthFtX4 = rDr.u32PrevDepth = depthOf(reg(3 + 2 * n));
      rDr.bMoving = FALSE;
      rDr.u32ReportedMode = reg(2 + 2 * n);
      rDr.bConfigChanged = rDr.bSyncPending = TRUE;
      if (directLink()) s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
    }
    DOWNRIGGER_vUnlock();
  }
  endSequence();
}

void saveStatus(U32) {
  if (!holds(s_pReply, 2)) {
    endSequence();
    return;
  }
  T_DOWNRIGGER_vSaveStatusResponse(s_pReply->pu8Receive);
}

void saveFishData(U32) {
  if (holds(s_pReply, 5)) T_DOWNRIGGER_vSaveFishData(s_pReply->pu8Receive);
  endSequence();
}

void validateConfig(U32) {
  if (holds(s_pReply, 14)) {
    const int n = s_dr.s_u8CurrentDownrigger;
    const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
    auto same = [](int i, U32 u32Field) { return reg(i) == static_cast<U16>(u32Field); };
    bool bSame = same(1, rDr.u32SpeedUp) && same(2, rDr.u32SpeedDown) && same(5, rDr.u32PosIonCtrlVoltsX10) &&
                 same(6, rDr.u32Reel) && same(7, rDr.u32ParkDepth) && same(9, rDr.u32MaxDepth);
    if (rDr.bDownriggerActive) bSame = bSame && same(0, rDr.u32Mode);
    if (rDr.u32Mode == DL_MODE_CYCLE) {
      bSame = bSame && same(3, rDr.u32CycleTimeSeconds) && same(10, rDr.u32UpperLimit) && same(11, rDr.u32LowerLimit);
    } else if (rDr.u32Mode == DL_MODE_BOTTOM_TRACK) {
      bSame = bSame && same(4, rDr.u32Wave) && same(8, rDr.u32Offset) && same(12, rDr.u32MaxBottom);
    } else if (rDr.bDownriggerActive) {
      bSame = bSame && same(13, rDr.u32ManualDepth);
    }
    if (bSame) {
      s_dr.s_aDownrigger[n].bConfigChanged = FALSE;
    } else {
      log_me("downrigger: configuration of downrigger %d differs at the link, written again", n + 1);
      s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
    }
  }
  verifyNext(1);
}

void resetFailed() {
  if (s_dr.s_eAccesoryStatus == ACCESSORY_PROGRAMMING_SUCCESSFUL) s_dr.s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_RESETING;
}

void sendGatewayCommand(U16 u16Command) {
  GATEWAY_DATA_bPost(M_GATEWAY, GW_DL_Command, 0, &u16Command, sizeof(u16Command), "downrigger");
}

}  // namespace

// ---- Frames ----

void DOWNRIGGER_vWriteRegister(U16 u16Register, U16 u16Value, U32 u32Response) {
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(1, DOWNRIGGER_ADDRESS);
  pu8Buffer[2] = static_cast<U8>(u16Register >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Register & 0xFF);
  U_ACCESSORY_vInsertRegister(pu8Buffer, 0, u16Value);
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, u32Response, 0, s_dr.s_mboxAccTsk, M_DOWNRIGGER);
}

void DOWNRIGGER_vReadRegisters(U16 u16Register, int nCount, U32 u32RxBytes, U32 u32Response) {
  auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvCalloc(1, u32RxBytes));
  pu8Buffer[0] = DOWNRIGGER_ADDRESS;
  pu8Buffer[1] = 3;
  pu8Buffer[2] = static_cast<U8>(u16Register >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Register & 0xFF);
  pu8Buffer[4] = 0;
  pu8Buffer[5] = static_cast<U8>(nCount);
  auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  pMsg->pu8Transmit = pMsg->pu8Receive = pu8Buffer;
  pMsg->u32TxCount = ACC_READ_REQUEST_BYTES;
  pMsg->u32RxCount = u32RxBytes;
  pMsg->private1 = u32Response;
  pMsg->private2 = 0;
  U_ACCESSORY_vSend2Accessory(pMsg, s_dr.s_mboxAccTsk, M_DOWNRIGGER);
}

void DOWNRIGGER_vWriteConfiguration(int n) {
  const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  const U32 au32Values[14] = {rDr.u32Mode,       rDr.u32SpeedUp,    rDr.u32SpeedDown,  rDr.u32CycleTimeSeconds,
                              rDr.u32Wave,       rDr.u32PosIonCtrlVoltsX10, rDr.u32Reel, rDr.u32ParkDepth,
                              rDr.u32Offset,     rDr.u32MaxDepth,   rDr.u32UpperLimit, rDr.u32LowerLimit,
                              rDr.u32MaxBottom,  rDr.u32ManualDepth};
  const bool bActive = rDr.bDownriggerActive != FALSE;
  const int nFirst = bActive ? 0 : 1;
  const int nCount = bActive ? (rDr.u32Mode == DL_MODE_MANUAL ? 14 : 13) : 12;
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nCount, DOWNRIGGER_ADDRESS);
  const U16 u16Start = blockRegister(n, nFirst);
  pu8Buffer[2] = static_cast<U8>(u16Start >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Start & 0xFF);
  for (int i = 0; i < nCount; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, i, static_cast<U16>(au32Values[nFirst + i]));
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, RESPONSE_UPDATE_SEQ, 0, s_dr.s_mboxAccTsk, M_DOWNRIGGER);
}

void DOWNRIGGER_vReadConfiguration(int n) {
  DOWNRIGGER_vReadRegisters(blockRegister(n, 0), 14, 38, RESPONSE_VERIFY_CONFIG);
}

void DOWNRIGGER_vReadStatus(U32 u32Response) {
  const int nCount = count();
  DOWNRIGGER_vReadRegisters(DR_REG_STATUS, 2 + 2 * nCount, static_cast<U32>(2 * (2 * nCount + 7)), u32Response);
}

// ---- Reply handling ----

BOOLEAN T_DOWNRIGGER_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                     U32 *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                     TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter) {
  return U_ACCESSORY_bHandleResponse(&ACC_RULES_DOWNRIGGER, pMsg, pfRetry, u32RetryParameter, pnRetries, pfFollowOn,
                                     u32FollowOnParameter, pfErrorFunction, u32ErrorParameter);
}

void T_DOWNRIGGER_vHandleSequenceError(U32) {
  log_me("downrigger: sequence 0x%02x failed", static_cast<unsigned>(s_dr.s_nActiveSequence));
  endSequence();
}

void DOWNRIGGER_vDispatchReply(MSG_SEND_2_ACCESSORY *pMsg) {
  struct Row {
    TX_FUNCTION pfRetry;
    U32 u32Retry;
    TX_FUNCTION pfFollowOn;
    U32 u32FollowOn;
  };
  auto handle = [pMsg](const Row &row) {
    s_pReply = pMsg;
    T_DOWNRIGGER_bHandleResponse(pMsg, row.pfRetry, row.u32Retry, &s_dr.s_nResponseRetryCount, row.pfFollowOn,
                                 row.u32FollowOn, T_DOWNRIGGER_vHandleSequenceError, 0);
    s_pReply = nullptr;
  };
  switch (pMsg->private1) {
    case RESPONSE_RESETING:
      if (!T_DOWNRIGGER_bHandleResponse(pMsg, resetWrite, 0, &s_dr.s_nResponseRetryCount, nullptr, 0, nullptr, 0)) {
        resetFailed();
      }
      break;
    case RESPONSE_ACTIVE_UNITS:
      s_pReply = pMsg;
      T_DOWNRIGGER_bHandleResponse(pMsg, activeUnitsRead, 0, &s_dr.s_nResponseRetryCount, saveActiveUnits, 0, nullptr,
                                   0);
      s_pReply = nullptr;
      break;
    case RESPONSE_RECOVERY_STATUS: handle({statusRead, RESPONSE_RECOVERY_STATUS, saveRecoveryStatus, 0}); break;
    case RESPONSE_MODE_CHANGE: handle({changeModeNext, 0, changeModeNext, 1}); break;
    case RESPONSE_MODE_CHANGE2: handle({changeModeNext, 0, changeManualMode, 0}); break;
    case RESPONSE_MODE_CHANGE3: handle({changeManualMode, 0, changeModeNext, 1}); break;
    case RESPONSE_PARK_SEQ: handle({parkNext, 0, parkNext, 1}); break;
    case RESPONSE_PARKALL_SEQ: handle({startParkAll, 0, T_DOWNRIGGER_vEndParkAllSequence, 0}); break;
    case RESPONSE_STOP_SEQ: handle({stopNext, 0, sendStopMode, 0}); break;
    case RESPONSE_STOP_SEQ2: handle({sendStopMode, 0, stopNext, 1}); break;
    case RESPONSE_STOPALL_SEQ: handle({startStopAll, 0, T_DOWNRIGGER_vEndStopAll, 0}); break;
    case RESPONSE_DL_STATUS: handle({statusRead, RESPONSE_DL_STATUS, saveStatus, 0}); break;
    case RESPONSE_KVX_DATA: handle({sensorRead, 0, saveFishData, 0}); break;
    case RESPONSE_UPDATE_SEQ: handle({updateNext, 0, updateNext, 1}); break;
    case RESPONSE_VERIFY_CONFIG: handle({verifyNext, 0, validateConfig, 0}); break;
    case RESPONSE_SEQ_ACKNOWLEDGE: endSequence(); break;
    default: break;  // acknowledgements and codes the task never sends
  }
  U_ACCESSORY_vReleaseReply(pMsg);
}

// ---- Reply processors shared with the linked unit's data ----

void T_DOWNRIGGER_vSaveStatusResponse(const U8 *pu8Reply) {
  auto r = [pu8Reply](int i) { return U_ACCESSORY_vExtractRegister(pu8Reply, i); };
  if (!countsTrusted(r(0), r(1))) {
    endSequence();
    return;
  }
  // Registers beyond the reply are not there: only a count the request was sized for is followed.
  const int nHeld = (pu8Reply[2] / 2 - 2) / 2;
  DOWNRIGGER_vLock();
  const bool bChanged = takeCounts(r(0), r(1));
  if (!bChanged && count() > 0 && nHeld >= count()) {
    for (int n = 0; n < count(); ++n) {
      DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
      const U32 u32Depth = depthOf(r(3 + 2 * n));
      rDr.u32PrevDepth = rDr.u32CurrentDepthFtX4;
      rDr.bMoving = u32Depth != rDr.u32CurrentDepthFtX4;
      rDr.u32CurrentDepthFtX4 = u32Depth;
      const U32 m = r(2 + 2 * n);
      rDr.u32ReportedMode = m;
      if (rDr.u8RemoteActivatePending != 0) {
        --rDr.u8RemoteActivatePending;
        if (m == DL_MODE_OFF && rDr.u8RemoteActivatePending != 0) continue;
      }
      if (m == DL_MODE_OFF) {
        rDr.bCommsPowerLoss = rDr.bDownriggerActive = FALSE;
      } else if (rDr.bCommsPowerLoss) {
        if (m == DL_MODE_MANUAL && u32Depth != 0) rDr.bCommsPowerLoss = FALSE;
        if (m == DL_MODE_CYCLE || m == DL_MODE_BOTTOM_TRACK) {
          rDr.bDownriggerActive = TRUE;
          rDr.bCommsPowerLoss = FALSE;
        }
        if (m != rDr.u32Mode && rDr.bDownriggerActive) {
          // Doing what it was not told: hold it where it is.
          rDr.bStopPending = rDr.bCommsPowerLoss = TRUE;
          rDr.bDownriggerActive = FALSE;
          if (directLink()) s_dr.s_nPendingSequence |= DR_SEQ_STOP;
        }
      } else if (m == DL_MODE_MANUAL && m != rDr.u32Mode && rDr.u8RemoteActivatePending == 0 && rDr.bDownriggerActive &&
                 !rDr.bConfigChanged) {
        rDr.bDownriggerActive = FALSE;  // stopped at the unit
      }
    }
  }
  DOWNRIGGER_vUnlock();
  if (!directLink()) return;
  if (bChanged) {
    endSequence();
    if (s_dr.s_u8NumDownRiggers > 0) s_dr.s_nPendingSequence |= DR_SEQ_RECOVERY;
  } else if (s_dr.s_u8ActiveKvxs > 0) {
    sensorRead(0);
  } else {
    endSequence();
  }
}

void T_DOWNRIGGER_vSaveFishData(const U8 *pu8Reply) {
  auto r = [pu8Reply](int i) { return U_ACCESSORY_vExtractRegister(pu8Reply, i); };
  DOWNRIGGER_vLock();
  KVX_CONTROL &rKvx = s_dr.s_aKvxModules[0];
  rKvx.u16Depth = r(0);
  rKvx.u16Temp = r(1);
  rKvx.u16Speed = r(2);
  rKvx.u16Light = r(3) > 99 ? 99 : r(3);
  rKvx.u16BatteryVoltage = r(4);
  if (s_dr.s_tWhichKVX == KVX_UNKNOWN) {
    s_dr.s_tWhichKVX = rKvx.u16BatteryVoltage > 1 || rKvx.u16Light != 0 ? KVX_KORVEX : KVX_DUNVASSY;
    const char *const *ppcName = s_dr.s_tWhichKVX == KVX_KORVEX ? Korvex_1 : Dunvassy_1;
    H_DATABASE_bUpdateEverythingU32(kIST1, 1, P_NORMAL, D_UNKNOWN, ppcName, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingVoidPointer(kBST1, reinterpret_cast<void *>(IBRF_vRenderFishInfoBox1), P_NORMAL,
                                            D_POINTER, ppcName, DB_NO_TIMEOUT);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  }
  DOWNRIGGER_vUnlock();
}

// ---- Starting a sequence on the poll tick ----

void T_DOWNRIGGER_vInitiateSequence(U8 u8TimerCtr) {
  if (s_dr.s_nActiveSequence != 0 || T_GATEWAY_NAV_bIsSyncInProgress()) return;
  const bool bDirect = DOWNRIGGER_bDirect() && !s_dr.s_bGatewayUnit;
  if (s_dr.s_u8NumDownRiggers == 0) {
    if (u8TimerCtr > 3) {
      if (bDirect) activeUnitsRead(0);
      s_dr.u8TimerCtr = 0;
    }
    return;
  }
  const int nPending = s_dr.s_nPendingSequence;
  if ((nPending & ~DR_SEQ_STATUS) == 0) {
    if (bDirect) {
      statusRead(RESPONSE_DL_STATUS);
      s_dr.s_nActiveSequence = DR_SEQ_STATUS;
      s_dr.s_nPendingSequence &= ~DR_SEQ_STATUS;
    }
    s_dr.u8TimerCtr = 0;
    return;
  }
  static constexpr int kOrder[] = {DR_SEQ_RECOVERY, DR_SEQ_CONFIG, DR_SEQ_MODE_CHANGE, DR_SEQ_PARK,
                                   DR_SEQ_PARK_ALL, DR_SEQ_STOP, DR_SEQ_STOP_ALL};
  int nBit = 0;
  for (int b : kOrder) {
    if (nPending & b) {
      nBit = b;
      break;
    }
  }
  if (nBit == 0) {
    s_dr.s_nPendingSequence = 0;
    return;
  }
  if (nBit == DR_SEQ_PARK_ALL) {
    startParkAll(0);
    return;
  }
  if (nBit == DR_SEQ_STOP_ALL) {
    startStopAll(0);
    return;
  }
  s_dr.s_nPendingSequence &= ~nBit;
  if (!bDirect) {
    DOWNRIGGER_vLock();
    for (int i = 0; i < DR_MAX_DOWNRIGGERS; ++i) {
      DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[i];
      if (nBit == DR_SEQ_MODE_CHANGE && rDr.bModeChanged) {
        rDr.bDownriggerActive = TRUE;
        rDr.bModeChanged = FALSE;
        rDr.u32ReportedMode = rDr.u32Mode;
        rDr.u8RemoteActivatePending = 10;
      } else if (nBit == DR_SEQ_PARK && rDr.bParkPending) {
        rDr.u32ReportedMode = DL_MODE_OFF;
        rDr.bCommsPowerLoss = rDr.bDownriggerActive = rDr.bParkPending = FALSE;
      } else if (nBit == DR_SEQ_STOP && rDr.bStopPending && i < count()) {
        rDr.u32ReportedMode = DL_MODE_MANUAL;
        rDr.bDownriggerActive = FALSE;
      }
    }
    DOWNRIGGER_vUnlock();
    return;
  }
  if (nBit == DR_SEQ_RECOVERY) {
    statusRead(RESPONSE_RECOVERY_STATUS);
    s_dr.s_nActiveSequence = DR_SEQ_RECOVERY;
    return;
  }
  const int n = nextFlagged(-1, nBit, DR_MAX_DOWNRIGGERS);
  s_dr.s_u8CurrentDownrigger = static_cast<U8>(n);
  if (n >= DR_MAX_DOWNRIGGERS) return;
  s_dr.s_nActiveSequence = nBit;
  switch (nBit) {
    case DR_SEQ_CONFIG: DOWNRIGGER_vWriteConfiguration(n); break;
    case DR_SEQ_MODE_CHANGE: changeModeNext(0); break;
    case DR_SEQ_PARK: parkNext(0); break;
    case DR_SEQ_STOP: stopNext(0); break;
    default: break;
  }
}

// ---- Quick-menu commands ----

void DOWNRIGGER_vRequest(int nPendingBit) { s_dr.s_nPendingSequence |= nPendingBit; }

BOOLEAN T_DOWNRIGGER_bPark(int n) {
  if (n < 0 || n >= DR_MAX_DOWNRIGGERS) return FALSE;
  DOWNRIGGER_vFlagWithLink(n, DR_SEQ_PARK);
  s_dr.s_nPendingSequence |= DR_SEQ_PARK;
  if (s_dr.s_bAccessoryUnit) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else if (s_dr.s_bGwReady) {
    sendGatewayCommand(static_cast<U16>(DL_CMD_PARK_1 + n));
  }
  return TRUE;
}

BOOLEAN T_DOWNRIGGER_bVerifyActivationDepth(int n) {
  const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  U32 u32Working = rDr.u32MaxDepth;
  switch (rDr.u32Mode) {
    case DL_MODE_CYCLE: u32Working = rDr.u32LowerLimit; break;
    case DL_MODE_BOTTOM_TRACK: u32Working = rDr.u32Offset; break;
    case DL_MODE_MANUAL: u32Working = rDr.u32ManualDepth; break;
    default: break;
  }
  return u32Working < rDr.u32Reel && u32Working < rDr.u32MaxDepth ? TRUE : FALSE;
}

BOOLEAN T_DOWNRIGGER_bActivate(int n) {
  if (n < 0 || n >= DR_MAX_DOWNRIGGERS) return FALSE;
  log_me("downrigger: activate %d", n + 1);
  if (!T_DOWNRIGGER_bVerifyActivationDepth(n)) {
    s_dr.s_eAccesoryStatus = ACCESSORY_DEPTH_TOO_SHALLOW;
    U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return FALSE;
  }
  DOWNRIGGER_vFlagWithLink(n, DR_SEQ_MODE_CHANGE);
  s_dr.s_nPendingSequence |= DR_SEQ_MODE_CHANGE;
  if (n < s_dr.s_u8NumDownRiggers) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    if (s_dr.s_bGwReady) sendGatewayCommand(static_cast<U16>(DL_CMD_ACTIVATE_1 + n));
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  return TRUE;
}

void T_DOWNRIGGER_vPark1MenuCmd(void) { T_DOWNRIGGER_bPark(0); }
void T_DOWNRIGGER_vPark2MenuCmd(void) { T_DOWNRIGGER_bPark(1); }
void T_DOWNRIGGER_vPark3MenuCmd(void) { T_DOWNRIGGER_bPark(2); }
void T_DOWNRIGGER_vPark4MenuCmd(void) { T_DOWNRIGGER_bPark(3); }
void T_DOWNRIGGER_vPark5MenuCmd(void) { T_DOWNRIGGER_bPark(4); }
void T_DOWNRIGGER_vPark6MenuCmd(void) { T_DOWNRIGGER_bPark(5); }
void T_DOWNRIGGER_vActivate1MenuCmd(void) { T_DOWNRIGGER_bActivate(0); }
void T_DOWNRIGGER_vActivate2MenuCmd(void) { T_DOWNRIGGER_bActivate(1); }
void T_DOWNRIGGER_vActivate3MenuCmd(void) { T_DOWNRIGGER_bActivate(2); }
void T_DOWNRIGGER_vActivate4MenuCmd(void) { T_DOWNRIGGER_bActivate(3); }
void T_DOWNRIGGER_vActivate5MenuCmd(void) { T_DOWNRIGGER_bActivate(4); }
void T_DOWNRIGGER_vActivate6MenuCmd(void) { T_DOWNRIGGER_bActivate(5); }
