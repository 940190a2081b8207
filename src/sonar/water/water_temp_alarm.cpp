// The water temperature alarms: one state machine per slot, the messages to the alarm task, the user's and the
// linked unit's cancellations.
#include <atomic>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "sonar/water/gateway_flag.h"
#include "sonar/water/water_temp_internal.h"
#include "ui/info/alarm.h"
#include "ui/keys/tone.h"

const ARRAY_OF_STRING_PTRS WTEMP_Temp_Alarm = SAME22("Temp. Alarm");
const ARRAY_OF_STRING_PTRS WTEMP_Aux_Temp_Alarm = SAME22("Aux. Temp. Alarm");
const ARRAY_OF_STRING_PTRS WTEMP_Remote_Temp_Alarm = SAME22("Remote Temp Alarm");
const ARRAY_OF_STRING_PTRS WTEMP_Remote_Aux_Temp_Alarm = SAME22("Remote Aux Temp Alarm");

namespace {

const ARRAY_OF_STRING_PTRS Temp1_Alarm = SAME22("Temp1 Alarm");
const ARRAY_OF_STRING_PTRS Temp2_Alarm = SAME22("Temp2 Alarm");
const ARRAY_OF_STRING_PTRS Temp3_Alarm = SAME22("Temp3 Alarm");
const ARRAY_OF_STRING_PTRS Temp4_Alarm = SAME22("Temp4 Alarm");

// The alarm task's mailbox; the remote cancellations read it from the gateway task.
std::atomic<U32> s_u32AlarmMailbox{0};

void vTemperatureAlarmCancelled(void) { WTEMP_vPostGateway(GW_TP_Cancel_Temp_Alarm); }
void vAuxTemperatureAlarmCancelled(void) { WTEMP_vPostGateway(GW_TP_Cancel_Aux_Temp_Alarm); }
void vRemoteTemperatureAlarmCancelled(void) { WTEMP_vPostGateway(GW_TP_Cancel_Remote_Temp_Alarm); }
void vRemoteAuxTemperatureAlarmCancelled(void) { WTEMP_vPostGateway(GW_TP_Cancel_Remote_Aux_Temp_Alarm); }

struct ALARM_KIND {
  ALARM_PRIORITY ePriority;
  const ARRAY_OF_STRING_PTRS *pText;  // NULL: no alarm for the slot
  void (*pfnCancel)(void);
};

// By sensor type; the primary sensor of a unit without a network is the "Temp. Alarm" row instead.
const ALARM_KIND s_asKinds[NUMBER_OF_SENSORS] = {
    {AUX_WATER_TEMPERATURE_ALARM, nullptr, nullptr},
    {AUX_WATER_TEMPERATURE_ALARM, &WTEMP_Aux_Temp_Alarm, vAuxTemperatureAlarmCancelled},
    {REMOTE_WATER_TEMPERATURE_ALARM, &WTEMP_Remote_Temp_Alarm, vRemoteTemperatureAlarmCancelled},
    {REMOTE_AUX_WATER_TEMPERATURE_ALARM, &WTEMP_Remote_Aux_Temp_Alarm, vRemoteAuxTemperatureAlarmCancelled},
    {WATER_TEMPERATURE_ALARM, &Temp1_Alarm, nullptr},
    {AUX_WATER_TEMPERATURE_ALARM, &Temp2_Alarm, nullptr},
    {REMOTE_WATER_TEMPERATURE_ALARM, &Temp3_Alarm, nullptr},
    {REMOTE_AUX_WATER_TEMPERATURE_ALARM, &Temp4_Alarm, nullptr},
};
const ALARM_KIND s_sPrimaryKind = {WATER_TEMPERATURE_ALARM, &WTEMP_Temp_Alarm, vTemperatureAlarmCancelled};

const ALARM_KIND &kindOf(int nSlot) {
  if (!WTEMP_bNetworkFound() && WTEMP_bIsPrimary(nSlot)) return s_sPrimaryKind;
  return s_asKinds[WTEMP_slot(nSlot).u8SensorType % NUMBER_OF_SENSORS];
}

void send(void *pvMsg) {
  const U32 u32Mailbox = s_u32AlarmMailbox;
  if (u32Mailbox == 0 || L_MBOX_Send(static_cast<MBOX>(u32Mailbox), pvMsg, NORMAL_PRIORITY, 0) != 0) {
    log_me("temperature: no alarm task for the alarm message");
    H_MEMORY_vFree(pvMsg);
  }
}

void setTemperatureAlarm(int nSlot) {
  const ALARM_KIND &kind = kindOf(nSlot);
  if (kind.pText == nullptr) return;
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = kind.ePriority;
  pMsg->pMessageString = (*kind.pText)[nCurrentLanguage()];
  pMsg->InitialToneID = TONE_GENERAL_ALERT;
  pMsg->pFunctionAlarmCancel = kind.pfnCancel;
  log_me("temperature alarm raised: %s at %.2f C", pMsg->pMessageString,
         static_cast<double>(WTEMP_slot(nSlot).fTemperature));
  send(pMsg);
}

}  // namespace

const ARRAY_OF_STRING_PTRS *const WTEMP_apNetworkAlarm[4] = {&Temp1_Alarm, &Temp2_Alarm, &Temp3_Alarm,
                                                             &Temp4_Alarm};

void WTEMP_vSetAlarmMailbox(U32 u32Mailbox) { s_u32AlarmMailbox = u32Mailbox; }

void WTEMP_vClearTemperatureAlarm(int nSlot) {
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = kindOf(nSlot).ePriority;
  send(pMsg);
}

// The alarm sounds on reaching the band S ± W from either side and re-arms once outside S ± (W + H).
void WTEMP_vCheckForTemperatureAlarm(int nSlot) {
  TEMP_SENSOR_CONTROL &s = WTEMP_mutableSlot(nSlot);
  const float T = s.fTemperature, S = s.fAlarmSetpoint, W = s.fAlarmWindow, H = s.fAlarmHysteresis;
  switch (s.eTempAlarmState) {
    case INITIAL_STATE:
      s.eTempAlarmState = T > S ? WAITING_TO_DROP_BELOW_SP : WAITING_TO_EXCEED_SP;
      break;
    case WAITING_TO_EXCEED_SP:
      if (T >= S - W) {
        setTemperatureAlarm(nSlot);
        s.eTempAlarmState = WAITING_TO_EXCEED_SP_PLUS_HYST;
      }
      break;
    case WAITING_TO_DROP_BELOW_SP:
      if (T < S + W) {
        setTemperatureAlarm(nSlot);
        s.eTempAlarmState = WAITING_TO_DROP_BELOW_SP_LESS_HYST;
      }
      break;
    case WAITING_TO_EXCEED_SP_PLUS_HYST:
      if (T > S + (W + H)) {
        s.eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
      } else if (T <= S - (W + H)) {
        s.eTempAlarmState = WAITING_TO_EXCEED_SP;
      }
      break;
    case WAITING_TO_DROP_BELOW_SP_LESS_HYST:
      if (T < S - (W + H)) {
        s.eTempAlarmState = WAITING_TO_EXCEED_SP;
      } else if (T >= S + (W + H)) {
        s.eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
      }
      break;
    default:
      s.eTempAlarmState = INITIAL_STATE;
      break;
  }
}

void WTEMP_vPostGateway(U32 u32DataType) { SONAR_vPostGatewayFlag(u32DataType, "temperature"); }

void T_TEMP_vRemotelyCancelledTempAlarm(void) { WTEMP_vClearTemperatureAlarm(SENSOR_TRANSDUCER); }
void T_TEMP_vRemotelyCancelledAuxTempAlarm(void) { WTEMP_vClearTemperatureAlarm(SENSOR_PADDLEWHEEL); }
void T_TEMP_vRemotelyCancelledRemoteTempAlarm(void) { WTEMP_vClearTemperatureAlarm(SENSOR_REMOTE_TRANSDUCER); }
void T_TEMP_vRemotelyCancelledRemoteAuxTempAlarm(void) {
  WTEMP_vClearTemperatureAlarm(SENSOR_REMOTE_PADDLEWHEEL);
}
