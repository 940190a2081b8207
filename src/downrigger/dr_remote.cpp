// The linked unit's downrigger data as the gateway task delivers it: configurations edited there, its user's
// commands, its operating data and its sensor readings. The remote unit mirrors; the direct unit acts on the bus.
#include "accessory/gateway_data.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/log.h"

namespace {

constexpr int kFirstPark = DL_CMD_PARK_1, kFirstActivate = DL_CMD_ACTIVATE_1;
constexpr int kConfigRegisters = 17, kOpDataRegisters = 14, kSensorRegisters = 5;

int found() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

// The buffer's byte count covers the registers the item must carry.
bool carries(const U8 *pu8, int nRegisters, U32 u32DataId) {
  if (pu8 != nullptr && pu8[2] >= 2 * nRegisters) return true;
  log_me("downrigger: linked unit's item %u carries %u bytes, %d registers expected: ignored",
         static_cast<unsigned>(u32DataId), pu8 != nullptr ? static_cast<unsigned>(pu8[2]) : 0u, nRegisters);
  return false;
}

}  // namespace

void T_DOWNRIGGER_vProcessRemoteConfigData(int n, const U8 *pu8Reply) {
  if (n < 0 || n >= DR_MAX_DOWNRIGGERS) return;
  auto r = [pu8Reply](int i) { return U32{U_ACCESSORY_vExtractRegister(pu8Reply, i)}; };
  DOWNRIGGER_vLock();
  DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  rDr.u32Mode = r(0);
  rDr.u32SpeedUp = r(1);
  rDr.u32SpeedDown = r(2);
  rDr.u32CycleTimeSeconds = r(3);
  rDr.u32Wave = r(4);
  rDr.u32PosIonCtrlVoltsX10 = r(5);
  rDr.u32Reel = r(6);
  rDr.u32ParkDepth = r(7);
  rDr.u32Offset = r(8);
  rDr.u32MaxDepth = r(9);
  rDr.u32UpperLimit = r(10);
  rDr.u32LowerLimit = r(11);
  rDr.u32ManualDepth = r(12);
  rDr.bDownriggerActive = (r(13) & 0xFF) != 0 ? TRUE : FALSE;
  rDr.bCommsPowerLoss = (r(13) >> 8) != 0 ? TRUE : FALSE;
  rDr.u8LinkNo = static_cast<U8>(r(14));
  rDr.u8TabNo = static_cast<U8>(r(15));
  rDr.u32MaxBottom = r(16);
  T_DOWNRIGGER_vSaveDownriggerControl(static_cast<U8>(n), FALSE);
  if (s_dr.s_bAccessoryUnit) {
    rDr.bConfigChanged = TRUE;
    if (!s_dr.s_bGatewayUnit) s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
  }
  DOWNRIGGER_vUnlock();
}

void T_DOWNRIGGER_vProcessRemoteCommand(U16 u16Command) {
  const int nCount = found();
  if (u16Command == DL_CMD_STOP_ALL) {
    s_dr.s_nPendingSequence |= DR_SEQ_STOP_ALL;
  } else if (u16Command == DL_CMD_PARK_ALL) {
    s_dr.s_nPendingSequence |= DR_SEQ_PARK_ALL;
  } else if (u16Command >= DL_CMD_PARK_1 && u16Command < kFirstPark + DR_MAX_DOWNRIGGERS) {
    DOWNRIGGER_vFlagWithLink(u16Command - DL_CMD_PARK_1, DR_SEQ_PARK);
    s_dr.s_nPendingSequence |= DR_SEQ_PARK;
  } else if (u16Command == DL_CMD_ACTIVATE_ALL) {
    for (int n = 0; n < nCount; ++n) s_dr.s_aDownrigger[n].bModeChanged = TRUE;
    s_dr.s_nPendingSequence |= DR_SEQ_MODE_CHANGE;
  } else if (u16Command >= DL_CMD_ACTIVATE_1 && u16Command < kFirstActivate + DR_MAX_DOWNRIGGERS) {
    const int n = u16Command - DL_CMD_ACTIVATE_1;
    if (T_DOWNRIGGER_bVerifyActivationDepth(n)) {
      DOWNRIGGER_vFlagWithLink(n, DR_SEQ_MODE_CHANGE);
      s_dr.s_nPendingSequence |= DR_SEQ_MODE_CHANGE;
    } else {
      s_dr.s_eAccesoryStatus = ACCESSORY_DEPTH_TOO_SHALLOW;
      U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                            nullptr, nullptr);
    }
  } else if (u16Command == DL_CMD_CANCEL_ALARM) {
    T_DOWNRIGGER_vPostDownRiggerAlarm(FALSE);
    s_dr.s_bAlarmCleared = true;
  } else {
    log_me("downrigger: linked unit's command %u ignored", static_cast<unsigned>(u16Command));
  }
}

void T_DOWNRIGGER_vHandleGatewayData(void *pvMsg) {
  auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
  const auto *pu8 = static_cast<const U8 *>(pMsg->gwdata);
  const U32 u32Id = pMsg->datatype;
  if (u32Id >= GW_DL_Unit1Config && u32Id <= GW_DL_Unit6Config) {
    if (carries(pu8, kConfigRegisters, u32Id)) T_DOWNRIGGER_vProcessRemoteConfigData(static_cast<int>(u32Id - GW_DL_Unit1Config), pu8);
  } else if (u32Id == GW_DL_Command) {
    if (carries(pu8, 1, u32Id)) T_DOWNRIGGER_vProcessRemoteCommand(U_ACCESSORY_vExtractRegister(pu8, 0));
  } else if (u32Id == GW_DL_OpData) {
    if (carries(pu8, kOpDataRegisters, u32Id)) T_DOWNRIGGER_vSaveStatusResponse(pu8);
  } else if (u32Id == GW_DL_Korvex) {
    if (carries(pu8, kSensorRegisters, u32Id)) T_DOWNRIGGER_vSaveFishData(pu8);
  }
  GATEWAY_DATA_vDispose(pMsg);
}
