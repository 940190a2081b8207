// The heading compass and the Bluetooth remote's receiver on channel 0: compass commands and replies, its menus
// and hard-iron calibration, and the relay of remote-control sentences to and from the remote task.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "kernel/log.h"
#include "nav/nav_titles.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nmea/nmea_internal.h"
#include "nmea/task_post.h"
#include "nmea/uart_task.h"
#include "ui/menu/menu.h"
#include "ui/remote/remote.h"

BOOLEAN s_bcompassIdentified = FALSE;
BOOLEAN s_balready_disconnected = TRUE;

namespace {

constexpr TICKS kCompassAnswerTicks = 10;
constexpr int kCalibrationStopTries = 10;
constexpr U32 kCompassTimeout = 4;  // seconds

const ARRAY_OF_STRING_PTRS kHeadingOffset = SAME22("Heading Offset");
const ARRAY_OF_STRING_PTRS kHeadingLine = SAME22("Heading Line");
const ARRAY_OF_STRING_PTRS kHdgFrequency = SAME22("/HDG Frequency (Hz)");
const ARRAY_OF_STRING_PTRS kCalibrationStart = SAME22("Compass Calibration Start");
const ARRAY_OF_STRING_PTRS kCalibrationStop = SAME22("Compass Calibration Stop");
const ARRAY_OF_STRING_PTRS kOff = SAME22("Off");
const ARRAY_OF_STRING_PTRS kOn = SAME22("On");
const ARRAY_OF_STRING_PTRS kPitch = SAME22("Pitch");
const ARRAY_OF_STRING_PTRS kRoll = SAME22("Roll");
const ARRAY_OF_STRING_PTRS kHeading = SAME22("Heading");
const MENU_TITLE kOffOn[] = {&kOff, &kOn};
const U32 kOffOnValues[] = {0, 1};
const MENU_LIMITS kOffsetLimits[1] = {{U_NONE, -30.0f, 30.0f, 1.0f}};
const MENU_LIMITS kRateLimits[1] = {{U_NONE, 1.0f, 10.0f, 1.0f}};

// The channel of the external GPS port; nullptr when it has none.
const NMEA_SERIAL_INFO *compassSerial() {
  const NMEA_PORT_INFO *pPort = NMEA_pPort(PORT_INDEX_EXTERNAL_GPS);
  return pPort != nullptr && pPort->ePortType == NMEA_PORT_TYPE_SERIAL ? pPort->pSerialInfo : nullptr;
}

void sendCompass(const char *pcFormat, int nValue) {
  const NMEA_SERIAL_INFO *pSerial = compassSerial();
  if (pSerial == nullptr) return;
  char acText[32];
  std::snprintf(acText, sizeof(acText), pcFormat, nValue);
  NMEA_vSendSentence(pSerial->u8Port, acText);
}

// The parser needs what arrives: the queue is only counted.
bool waitForAnswer() {
  const NMEA_SERIAL_INFO *pSerial = compassSerial();
  if (pSerial == nullptr) return false;
  const QUEUE queue = T_UART_nGetQueue(pSerial->u8Port, FALSE);
  for (TICKS t = 0; t < kCompassAnswerTicks; ++t) {
    if (L_QUEUE_Inquire(queue) > 0) return true;
    L_CLOCK_Sleep(1);
  }
  return L_QUEUE_Inquire(queue) > 0;
}

void postCompass(CMD_ID cmd, S32 s32Arg) {
  auto *pMsg = NMEA_pNewMessage<COMPASS_MSG>(cmd);
  pMsg->s32CompassCmd = s32Arg;
  NMEA_bPostToTask(FCID("TNME"), pMsg);
}

void replaceCalibrationAction(bool bStart) {
  U_MENU_bUnregisterMainMenuItem(bStart ? &kCalibrationStop : &kCalibrationStart, &Accessories);
  U_MENU_bRegisterMainActionMenu(bStart ? &kCalibrationStart : &kCalibrationStop, &Accessories,
                                 MENU_COMPASS_CALIBRATION,
                                 bStart ? T_NMEA_vCompassCalibrationStart : T_NMEA_vCompassCalibrationStop, FALSE,
                                 M_ADVANCED);
}

void setupCompassMenus() {
  T_NMEA_vSetupNavCompassMenus(TRUE);
  sendCompass("$ZODI153,%d*", 5);
  BOOLEAN bSuper = FALSE, bValid = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SMSU"), &bSuper, &bValid, nullptr) && bValid && bSuper) {
    H_DATABASE_bUpdateEverythingS32(FCID("CHDR"), 5, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bRegisterForDataWithConditions(FCID("CHDR"), M_NMEA, TRUE, TRUE, FALSE);
    U_MENU_bRegisterMainSliderMenu(&kHdgFrequency, &Setup, MENU_COMPASS_CALIBRATION, FCID("CHDR"), kRateLimits,
                                   nullptr, nullptr, nullptr, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&kCalibrationStart, &Accessories, MENU_COMPASS_CALIBRATION,
                                   T_NMEA_vCompassCalibrationStart, FALSE, M_ADVANCED);
  }
  const struct {
    FOURCHARID slot;
    FOURCHARID item;
    const ARRAY_OF_STRING_PTRS *pText;
  } kReadouts[] = {{FCID("BPTH"), FCID("IPTH"), &kPitch},
                   {FCID("BROL"), FCID("IROL"), &kRoll},
                   {FCID("BHDI"), FCID("IHDC"), &kHeading}};
  for (const auto &r : kReadouts) {
    H_DATABASE_bUpdateEverythingU32(r.slot, r.item, P_NORMAL, D_FCID, *r.pText, DB_NO_TIMEOUT);
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

// Two upper-case hexadecimal digits.
bool hexPair(const char *pc, U8 *pu8) {
  int n = 0;
  for (int i = 0; i < 2; ++i) {
    const char c = pc[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    n = n * 16 + d;
  }
  *pu8 = static_cast<U8>(n);
  return true;
}

void postRemote(void *pvMsg) { NMEA_bPostToTask(FCID("TBTR"), pvMsg); }

void postGeneric(REMOTE_MSG_TYPE eType, U8 u8Value) {
  auto *pMsg = NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_GENERIC>(CMD_ID_BLUETOOTH_REMOTE_RX);
  pMsg->eMsgtype = eType;
  pMsg->u8Value = u8Value;
  postRemote(pMsg);
}

void acknowledge(const char *pcStar) {
  const NMEA_SERIAL_INFO *pSerial = compassSerial();
  if (pSerial == nullptr || pcStar[1] == '\0' || pcStar[2] == '\0') return;
  char acText[24];
  std::snprintf(acText, sizeof(acText), "$ZODI125,%c%c*", pcStar[1], pcStar[2]);
  NMEA_vSendSentence(pSerial->u8Port, acText);
}

void transmitRemote(const MSG_BLUETOOTH_REMOTE_GENERIC *pMsg) {
  const NMEA_SERIAL_INFO *pSerial = compassSerial();
  if (pSerial == nullptr) return;
  int nNumber;
  switch (pMsg->eMsgtype) {
    case BLUETOOTH_TYPE_STATUS: nNumber = 127; break;
    case BLUETOOTH_TYPE_SET_MODE: nNumber = 126; break;
    case BLUETOOTH_TYPE_BAUDRATE: nNumber = 128; break;
    case BLUETOOTH_TYPE_POLLINGRATE: nNumber = 129; break;
    default:
      log_me("NMEA: remote transmit of kind %u has no sentence", static_cast<unsigned>(pMsg->eMsgtype));
      return;
  }
  char acText[24];
  std::snprintf(acText, sizeof(acText), "$ZODI%d,%02x*", nNumber, static_cast<unsigned>(pMsg->u8Value));
  NMEA_vSendSentence(pSerial->u8Port, acText);
  postGeneric(BLUETOOTH_TYPE_CHECKSUM, NMEA_u8Checksum(acText));
}

// Integer and decimal fields after the cursor, each behind a comma; false at the first missing comma.
bool nextField(const char *&pc, char *pcOut, size_t szOut) {
  if (*pc != ',') return false;
  ++pc;
  size_t n = 0;
  while (*pc != '\0' && *pc != ',' && *pc != '*') {
    if (n + 1 < szOut) pcOut[n++] = *pc;
    ++pc;
  }
  pcOut[n] = '\0';
  return true;
}

}  // namespace

void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eMsg, S8 rateInHz) {
  postCompass(eMsg == PNR_MSG ? CMD_ID_COMPASS_PNR_RATE : CMD_ID_COMPASS_HDG_RATE, rateInHz);
}
void T_NMEA_vSetCompassBaudRate(COMPASS_BAUD baud) { postCompass(CMD_ID_COMPASS_BAUD_RATE, baud); }
void T_NMEA_vRunCompassTest(COMPASS_TEST eTest) { postCompass(CMD_ID_COMPASS_TEST_CMD, eTest); }
void T_NMEA_vSetCompassMode(COMPASS_MODE eMode) { postCompass(CMD_ID_COMPASS_MODE_CMD, eMode); }

void T_NMEA_vHandleCompassRateSetting(S32 nRate) {
  if (nRate < 1 || nRate > 10) {
    log_me("NMEA: compass heading rate %d out of range, ignored", static_cast<int>(nRate));
    return;
  }
  sendCompass("$ZODI153,%d*", nRate);
}

void T_NMEA_vHandleCompassMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg->Cmd == CMD_ID_BLUETOOTH_REMOTE_TX) {
    transmitRemote(reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg));
    return;
  }
  const S32 s32Arg = reinterpret_cast<COMPASS_MSG *>(pMsg)->s32CompassCmd;
  auto ignored = [&] {
    log_me("NMEA: compass command %d argument %d out of range, ignored", static_cast<int>(pMsg->Cmd),
           static_cast<int>(s32Arg));
  };
  switch (pMsg->Cmd) {
    case CMD_ID_COMPASS_HDG_RATE: T_NMEA_vHandleCompassRateSetting(s32Arg); break;
    case CMD_ID_COMPASS_PNR_RATE:
      if (s32Arg < 1 || s32Arg > 10) return ignored();
      sendCompass("$ZODI154,%d*", s32Arg);
      break;
    case CMD_ID_COMPASS_BAUD_RATE: {
      if (s32Arg != 4800 && s32Arg != 9600 && s32Arg != 38400) return ignored();
      sendCompass("$ZODI152,%d*", s32Arg);
      NMEA_PORT_INFO *pPort = NMEA_pPort(PORT_INDEX_EXTERNAL_GPS);
      if (pPort != nullptr && pPort->pSerialInfo != nullptr && pPort->ePortType == NMEA_PORT_TYPE_SERIAL) {
        // Both rates, so the port's state machine keeps the new one.
        pPort->pSerialInfo->nBaudRate = pPort->pSerialInfo->nNewBaudRate = s32Arg;
        U_UART_bChangeBaudRate(pPort->pSerialInfo->u8Port, static_cast<U32>(s32Arg));
      }
      break;
    }
    case CMD_ID_COMPASS_TEST_CMD:
      if (s32Arg < 1 || s32Arg > 5) return ignored();
      sendCompass("$ZODI151,%d*", s32Arg);
      break;
    case CMD_ID_COMPASS_MODE_CMD:
      if (s32Arg < 1 || s32Arg > 4) return ignored();
      sendCompass("$ZODI150,%1d*", s32Arg);
      if (s32Arg != COMPASS_TEST_MODE) waitForAnswer();
      break;
    default: break;
  }
}

void T_NMEA_vParseCompassSentence(PORT_INDEX ePort, const char *pcSentence) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || pcSentence == nullptr || std::strncmp(pcSentence, "ZODI", 4) != 0) return;
  char *pcEnd = nullptr;
  const long nNumber = std::strtol(pcSentence + 4, &pcEnd, 10);
  if (nNumber != 151 && nNumber != 160) return;
  pPort->eGPSType = GPS_TYPE_COMPASS;
  if (pPort->ePortType == NMEA_PORT_TYPE_SERIAL && pPort->pSerialInfo != nullptr) {
    NMEA_vLockChannel(pPort->pSerialInfo->u8Port);
  }
  const char *pc = pcEnd;
  char acField[24];
  const U32 u32Priority = pPort->GPSWritePriority;
  auto s32Next = [&](const char (&acKey)[5]) {
    if (!nextField(pc, acField, sizeof(acField))) return false;
    H_DATABASE_bUpdateEverythingS32(FCID(acKey), static_cast<S32>(std::strtol(acField, nullptr, 10)), u32Priority,
                                    D_SIGNED32, nullptr, DB_NO_TIMEOUT);
    return true;
  };
  auto floatNext = [&](const char (&acKey)[5]) {
    if (!nextField(pc, acField, sizeof(acField))) return false;
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), std::strtof(acField, nullptr), u32Priority, D_FLOAT, nullptr,
                                      DB_NO_TIMEOUT);
    return true;
  };
  if (nNumber == 151) {
    if (nextField(pc, acField, sizeof(acField))) {
      const long nTest = std::strtol(acField, nullptr, 10);
      if (nTest == TEST_SEND_VERSION) {
        if (s32Next("JCSV") && s32Next("JCHV") && nextField(pc, acField, sizeof(acField))) {
          H_DATABASE_bUpdateEverythingU32(FCID("JCCB"), static_cast<U32>(std::strtoul(acField, nullptr, 10)),
                                          u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
        }
      } else if (nTest == TEST_SEND_CAL_DATA) {
        (void)(s32Next("JCZX") && s32Next("JCZY") && s32Next("JCZZ") && s32Next("JCHX") && s32Next("JCHY") &&
               floatNext("JCSX") && floatNext("JCSY"));
      }
    }
  } else {
    for (FOURCHARID key : {FCID("IPTH"), FCID("IROL")}) {
      if (!nextField(pc, acField, sizeof(acField))) break;
      H_DATABASE_bUpdateEverythingS32(key, static_cast<S32>(std::strtol(acField, nullptr, 10)), u32Priority,
                                      D_ELEVATION_ANGLE, nullptr, kCompassTimeout);
    }
  }
  if (!s_bcompassIdentified) {
    log_me("NMEA: compass identified");
    setupCompassMenus();
    s_bcompassIdentified = TRUE;
  }
}

void T_NMEA_vSetupNavCompassMenus(BOOLEAN bRegister) {
  if (!bRegister) {
    U_MENU_bUnregisterMainMenuItem(&kHeadingOffset, &Nav);
    U_MENU_bUnregisterMainMenuItem(&kHeadingLine, &Nav);
    return;
  }
  U_MENU_bRegisterMainSliderMenu(&kHeadingOffset, &Nav, MENU_HEADING_OFFSET, FCID("SCHO"), kOffsetLimits,
                                 nullptr, nullptr, nullptr, M_ADVANCED);
  U_MENU_bRegisterMainSelectorMenu(&kHeadingLine, &Nav, MENU_HEADING_LINE, FCID("SNHL"), 2, kOffOn, kOffOnValues,
                                   M_ADVANCED);
}

void T_NMEA_vCompassCalibrationStart(void) {
  log_me("NMEA: compass calibration started");
  sendCompass("$ZODI150,%1d*", COMPASS_TEST_MODE);
  L_CLOCK_Sleep(10);
  sendCompass("$ZODI151,%d*", TEST_RUN_HARD_IRON_CAL);
  replaceCalibrationAction(false);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NMEA_vCompassCalibrationStop(void) {
  sendCompass("$ZODI151,%d*", TEST_STOP_HARD_IRON_CAL);
  L_CLOCK_Sleep(500);
  bool bAnswered = false;
  for (int i = 0; i < kCalibrationStopTries && !bAnswered; ++i) {
    sendCompass("$ZODI150,%1d*", COMPASS_NORMAL_MODE);
    bAnswered = waitForAnswer();
  }
  if (bAnswered) {
    log_me("NMEA: compass calibration stopped");
  } else {
    log_me("NMEA: compass did not answer the calibration stop after %d requests", kCalibrationStopTries);
  }
  replaceCalibrationAction(true);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NMEA_vHandleRemoteSentence(PORT_INDEX ePort, const char *pcSentence) {
  (void)ePort;
  if (pcSentence == nullptr || std::strncmp(pcSentence, "ZODI", 4) != 0) return;
  const char *pcStar = std::strchr(pcSentence, '*');
  char *pcEnd = nullptr;
  const long nNumber = std::strtol(pcSentence + 4, &pcEnd, 10);
  const char *pc = pcEnd;
  if (pcStar == nullptr) {
    log_me("NMEA: remote sentence %ld without '*', dropped", nNumber);
    return;
  }
  U8 u8A = 0, u8B = 0;
  auto pairAt = [&](const char *pcAt, U8 *pu8) { return pcAt < pcStar && *pcAt == ',' && hexPair(pcAt + 1, pu8); };
  switch (nNumber) {
    case 100:
      if (!pairAt(pc, &u8A) || !pairAt(pc + 3, &u8B)) break;
      {
        auto *pMsg = NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_BUTTON>(CMD_ID_BLUETOOTH_REMOTE_RX);
        pMsg->eMsgtype = BLUETOOTH_TYPE_BUTTON;
        pMsg->eRemoteKey = static_cast<U8>(u8A - 0x39);
        pMsg->eRemoteKeyState = static_cast<REMOTE_KEY_STATE>(u8B);
        pMsg->u32Timestamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
        postRemote(pMsg);
      }
      return;
    case 101:
      if (!pairAt(pc, &u8A) || pc[3] != ',') break;
      acknowledge(pcStar);
      {
        auto *pMsg = NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_STATUS>(CMD_ID_BLUETOOTH_REMOTE_RX);
        pMsg->eMsgtype = BLUETOOTH_TYPE_STATUS;
        pMsg->eStatusType = static_cast<REMOTE_STATUS_TYPE>(u8A);
        // The message holds 8 characters: a longer value keeps its first 8.
        const char *pcValue = pc + 4;
        for (size_t i = 0; pcValue + i < pcStar && i < sizeof(pMsg->au8Status); ++i) {
          pMsg->au8Status[i] = static_cast<U8>(pcValue[i]);
        }
        postRemote(pMsg);
      }
      return;
    case 102:
      acknowledge(pcStar);
      postGeneric(BLUETOOTH_TYPE_HELLO, 0);
      return;
    case 103:
      if (!pairAt(pc, &u8A)) break;
      postGeneric(BLUETOOTH_TYPE_HB, u8A);
      return;
    case 125:
      if (!pairAt(pc, &u8A)) break;
      postGeneric(BLUETOOTH_TYPE_ACK, u8A);
      return;
    default: return;
  }
  log_me("NMEA: remote sentence %ld malformed, dropped", nNumber);
}
