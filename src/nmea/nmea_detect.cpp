// Receiver detection and set-up: the per-port state machine run from the 500 ms tick, the baud scan and sweep,
// identification of u-blox and SiRF receivers, their initialisation and sentence sets, and the detection actions
// that every parsed GPS sentence triggers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "nav/nav_titles.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nmea/ais/ais_nmea.h"
#include "nmea/nmea_diag.h"
#include "nmea/nmea_internal.h"
#include "nmea/nmea_parse.h"
#include "nmea/task_post.h"
#include "nmea/uart_task.h"
#include "ui/info/readout.h"
#include "ui/menu/menu.h"

namespace {

constexpr S32 s_BaudRates[3] = {38400, 9600, 4800};
constexpr U32 kDetectTimeout = 4;  // seconds
constexpr TICKS kBaudAckTicks = 192;

BOOLEAN s_bGPSDetected = FALSE;

const ARRAY_OF_STRING_PTRS kGpsDiagnosticView = SAME22("GPS Diagnostic View");

// u-blox output per sentence set, RMC GGA GSV GSA VTG GLL: every n-th navigation solution, 0 off.
const char *const kUbxNames[6] = {"RMC", "GGA", "GSV", "GSA", "VTG", "GLL"};
const U8 kUbxDiag[6] = {4, 4, 8, 8, 0, 0};
const U8 kUbxTest[6] = {4, 4, 4, 8, 0, 0};
const U8 kUbxChart[6] = {1, 4, 0, 0, 0, 0};

// SiRF message numbers and their rates in seconds.
const U8 kSirfMessages[7] = {4, 0, 3, 2, 5, 1, 7};
const U8 kSirfDiag[7] = {5, 5, 10, 10, 0, 0, 5};
const U8 kSirfDiagNoFix[7] = {1, 1, 2, 2, 0, 0, 1};
const U8 kSirfTest[7] = {5, 5, 5, 10, 0, 0, 5};
const U8 kSirfChart[7] = {1, 5, 0, 0, 0, 0, 0};

bool isSerial(const NMEA_PORT_INFO *pPort) {
  return pPort->ePortType == NMEA_PORT_TYPE_SERIAL && pPort->pSerialInfo != nullptr;
}
bool isAisPort(const NMEA_PORT_INFO *pPort) {
  return pPort->eSourceID == ID_EXTERNAL_AIS || pPort->eSourceID == ID_EXTERNAL_AIS2 || pPort->bChannelIsAIS;
}

void setState(NMEA_PORT_INFO *pPort, NMEA_STATE eState) {
  if (pPort->eState != eState) {
    log_me("NMEA: port of source %d state %d -> %d", static_cast<int>(pPort->eSourceID),
           static_cast<int>(pPort->eState), static_cast<int>(eState));
  }
  pPort->eState = eState;
  pPort->nStateTimeout = 0;
}

void transmit(const NMEA_SERIAL_INFO *pSerial, const void *pvData, size_t szLength) {
  U_UART_bTransmitData(pSerial->u8Port, pvData, static_cast<int>(szLength));
}

void purgeQueues(const NMEA_SERIAL_INFO *pSerial) {
  L_QUEUE_Purge(T_UART_nGetQueue(pSerial->u8Port, FALSE));
  L_QUEUE_Purge(T_UART_nGetQueue(pSerial->u8Port, TRUE));
}

// A UBX frame: sync 0xB5 0x62, class, id, little-endian length, payload, Fletcher checksum over class to payload.
size_t ubxFrame(U8 u8Class, U8 u8Id, const U8 *pu8Payload, U16 u16Length, U8 *pu8Out) {
  size_t n = 0;
  pu8Out[n++] = 0xB5;
  pu8Out[n++] = 0x62;
  pu8Out[n++] = u8Class;
  pu8Out[n++] = u8Id;
  pu8Out[n++] = static_cast<U8>(u16Length & 0xFF);
  pu8Out[n++] = static_cast<U8>(u16Length >> 8);
  std::memcpy(pu8Out + n, pu8Payload, u16Length);
  n += u16Length;
  U8 u8A = 0, u8B = 0;
  for (size_t i = 2; i < n; ++i) {
    u8A = static_cast<U8>(u8A + pu8Out[i]);
    u8B = static_cast<U8>(u8B + u8A);
  }
  pu8Out[n++] = u8A;
  pu8Out[n++] = u8B;
  return n;
}

void sendUbx(const NMEA_SERIAL_INFO *pSerial, U8 u8Class, U8 u8Id, const U8 *pu8Payload, U16 u16Length) {
  U8 au8Frame[64];
  transmit(pSerial, au8Frame, ubxFrame(u8Class, u8Id, pu8Payload, u16Length, au8Frame));
}

void sendText(const NMEA_SERIAL_INFO *pSerial, const char *pcText) { NMEA_vSendSentence(pSerial->u8Port, pcText); }

U32 fetchU32(FOURCHARID key, bool *pbValid) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(key, &u32Value, &bValid, nullptr)) bValid = FALSE;
  *pbValid = bValid != FALSE;
  return bValid ? u32Value : 0;
}

// Changes a channel's rate through the UART task and waits (bounded) for its answer.
void switchChannel(U8 u8Channel, S32 nRate) {
  auto *pMsg = NMEA_pNewMessage<MSG_CHANGE_BAUD_RATE>(CMD_ID_CHANGE_BAUD_RATE);
  pMsg->uart = u8Channel;
  pMsg->baud_rate = static_cast<U32>(nRate);
  const ERC erc = L_MBOX_SendWaitTicks(M_COM1A, pMsg, NORMAL_PRIORITY, SEMA_BAUDRATE_CHANGED, kBaudAckTicks);
  if (erc != 0) {
    // The UART task still owns the message: it frees it when it gets to it.
    log_me("NMEA: channel %u baud change to %d not answered (%d)", static_cast<unsigned>(u8Channel),
           static_cast<int>(nRate), static_cast<int>(erc));
    return;
  }
  H_MEMORY_vFree(pMsg);
}

void warmStartRule(PORT_INDEX ePort, NMEA_PORT_INFO *pPort) {
  ++pPort->nWarmStarts;
  if (pPort->nWarmStarts < 3) {
    log_me("NMEA: port of source %d silent, hot start %d", static_cast<int>(pPort->eSourceID),
           static_cast<int>(pPort->nWarmStarts));
    T_NMEA_vInitializeGPS(ePort, NMEA_RESET_HOT);
  } else {
    log_me("NMEA: port of source %d silent after %d hot starts, re-initialised", static_cast<int>(pPort->eSourceID),
           static_cast<int>(pPort->nWarmStarts - 1));
    T_NMEA_pInitPortInfo(pPort->eSourceID);
  }
}

void identify(NMEA_PORT_INFO *pPort) {
  T_NMEA_vIdentifyGPS(pPort);
  setState(pPort, NMEA_STATE_IDENT);
}

}  // namespace

void T_NMEA_vHandleScanBaudRate(NMEA_SERIAL_INFO *pSerial, int nMinShift, int nMaxShift) {
  const U32 u32State = NMEA_u32SystemState();
  if (u32State == 6 || u32State == 8 || u32State == 9 || NMEA_bChannelLocked(pSerial->u8Port)) return;
  if (pSerial->u8BaudShiftCounter != 0) {
    --pSerial->u8BaudShiftCounter;
    return;
  }
  pSerial->nNewBaudRate = s_BaudRates[pSerial->u8BaudRateIndex % 3];
  pSerial->u8BaudRateIndex = static_cast<U8>((pSerial->u8BaudRateIndex + 1) % 3);
  // An empty range dwells nMinShift ticks.
  const int nRange = nMaxShift - nMinShift;
  const int nDwell = nMinShift + (nRange > 0 ? std::rand() % nRange : 0);
  if (pSerial->nNewBaudRate != pSerial->nBaudRate) {
    pSerial->nBaudRate = pSerial->nNewBaudRate;
    log_me("NMEA: scanning channel %u at %d baud", static_cast<unsigned>(pSerial->u8Port),
           static_cast<int>(pSerial->nBaudRate));
    U_UART_bChangeBaudRate(pSerial->u8Port, static_cast<U32>(pSerial->nBaudRate));
    purgeQueues(pSerial);
  }
  pSerial->u8BaudShiftCounter = static_cast<U8>(nDwell > 0 ? nDwell - 1 : 0);
}

void T_NMEA_vHandlePortStateMachine(PORT_INDEX ePort) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr) return;
  const bool bSerial = isSerial(pPort);
  const bool bExternal = pPort->eSourceID == ID_EXTERNAL_GPS;
  const bool bAis = isAisPort(pPort);
  const bool bCompass = pPort->eGPSType == GPS_TYPE_COMPASS;
  NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
  switch (pPort->eState) {
    case NMEA_STATE_OFFLINE:
      if (bSerial && pPort->bSentenceReceived) {
        pPort->nWarmStarts = 0;
        if (bAis || bCompass) {
          setState(pPort, NMEA_STATE_ONLINE);
        } else {
          identify(pPort);
        }
      } else if (bSerial && bExternal && pPort->bBinaryMsgReceived) {
        pPort->nWarmStarts = 0;
        pPort->eGPSType = GPS_TYPE_NAVMAN;
        NMEA_vLockChannel(pSerial->u8Port);
        setState(pPort, NMEA_STATE_NAVMAN_SBAS_1);
      } else if (bSerial && (bExternal || bAis)) {
        pPort->nWarmStarts = 0;
        T_NMEA_vHandleScanBaudRate(pSerial, 3, 13);
        setState(pPort, NMEA_STATE_SCAN);
      } else if (!bSerial && pPort->bSentenceReceived) {
        setState(pPort, NMEA_STATE_ONLINE);
      }
      break;
    case NMEA_STATE_SCAN: {
      if (!bSerial) break;
      const U8 u8Channel = pSerial->u8Port;
      if (pPort->bSentenceReceived) {
        pPort->nWarmStarts = 0;
        log_me("NMEA: receiver found on channel %u at %d baud", static_cast<unsigned>(u8Channel),
               static_cast<int>(pSerial->nBaudRate));
        if (bAis) {
          setState(pPort, NMEA_STATE_ONLINE);
        } else if (bCompass) {
          L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
          setState(pPort, NMEA_STATE_ONLINE);
        } else {
          identify(pPort);
        }
        NMEA_vLockChannel(u8Channel);
      } else if ((bExternal || bAis) && NMEA_bAcquisitionOver() && NMEA_bNmeaOutOn() &&
                 (u8Channel == 0 || u8Channel == 2 || u8Channel == 3)) {
        if (pSerial->nBaudRate != 4800) {
          pSerial->nBaudRate = pSerial->nNewBaudRate = 4800;
          pPort->nWarmStarts = 0;
          U_UART_bChangeBaudRate(u8Channel, 4800);
          purgeQueues(pSerial);
        }
        log_me("NMEA: channel %u fixed at 4800 baud", static_cast<unsigned>(u8Channel));
        NMEA_vLockChannel(u8Channel);
        setState(pPort, NMEA_STATE_OFFLINE);
      } else if (bExternal || bAis) {
        pPort->nWarmStarts = 0;
        T_NMEA_vHandleScanBaudRate(pSerial, 3, 13);
      } else if (pPort->nStateTimeout < 7) {
        T_NMEA_vHandleScanBaudRate(pSerial, 1, 1);
      } else {
        T_NMEA_pInitPortInfo(pPort->eSourceID);
      }
      break;
    }
    case NMEA_STATE_IDENT:
      if (pPort->eGPSType > GPS_TYPE_LEGACY) {
        pPort->nWarmStarts = 0;
        T_NMEA_vInitializeGPS(ePort, NMEA_RESET_HOT);
        setState(pPort, NMEA_STATE_ONLINE);
      } else if (pPort->nStateTimeout > 10) {
        T_NMEA_vIdentifyGPS(pPort);
        pPort->nStateTimeout = 0;
      }
      break;
    case NMEA_STATE_BAUDRATE:
      if (pPort->bSentenceReceived) {
        BOOLEAN bSITP = FALSE;
        H_DATABASE_bFetchBoolean(FCID("SITP"), &bSITP, nullptr, nullptr);
        if (!bSITP) NMEA_vSetIgnoreInput(FALSE);
        if (bSerial) pSerial->nBaudRate = pSerial->nNewBaudRate;
        setState(pPort, NMEA_STATE_ONLINE);
      } else if (pPort->nStateTimeout > 10) {
        if (bSerial) T_NMEA_vChangeBaudRate(pSerial->nNewBaudRate, pPort);
        pPort->nStateTimeout = 0;
        pPort->bSentenceReceived = FALSE;
      }
      break;
    case NMEA_STATE_NAVMAN_SBAS_1:
      if (!bSerial) break;
      if (pPort->bBinaryMsgReceived) {
        pPort->nWarmStarts = 0;
        // SBAS as the DGPS source.
        const U8 au8Payload[7] = {0x85, 1, 0, 0, 0, 0, 0};
        U8 au8Frame[16];
        transmit(pSerial, au8Frame, T_NMEA_u32FrameSiRF(au8Payload, sizeof(au8Payload), au8Frame, sizeof(au8Frame)));
        NMEA_vWaitTransmitEmpty(pSerial->u8Port);
        setState(pPort, NMEA_STATE_NAVMAN_SBAS_2);
      } else if (pPort->nStateTimeout > 10) {
        T_NMEA_vNavmanSwitchToBinary(pSerial);
        pPort->nStateTimeout = 0;
        pPort->bBinaryMsgReceived = FALSE;
      } else if (bCompass && pPort->nDataTimeout > 10) {
        warmStartRule(ePort, pPort);
      }
      break;
    case NMEA_STATE_NAVMAN_SBAS_2:
      if (!bSerial) break;
      T_NMEA_vNavmanSwitchToNMEA(pSerial);
      pPort->bSentenceReceived = FALSE;
      setState(pPort, NMEA_STATE_NAVMAN_SBAS_3);
      break;
    case NMEA_STATE_NAVMAN_SBAS_3:
      if (pPort->bSentenceReceived) {
        pPort->nWarmStarts = 0;
        pPort->eSentenceRate = NMEA_SENTENCE_RATE_UNKNOWN;
        T_NMEA_vSetupSentences(ePort, -3);
        pPort->bConfiguredNavmanSBAS = TRUE;
        setState(pPort, NMEA_STATE_ONLINE);
        if (NMEA_bNmeaOutOn()) H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
      } else if (pPort->nStateTimeout > 10) {
        if (bSerial && ++pPort->nWarmStarts > 2) {
          log_me("NMEA: SiRF receiver did not return to NMEA, port re-initialised");
          T_NMEA_pInitPortInfo(pPort->eSourceID);
        } else if (bSerial) {
          T_NMEA_vNavmanSwitchToNMEA(pSerial);
          pPort->bSentenceReceived = FALSE;
          pPort->nStateTimeout = 0;
        }
      }
      break;
    case NMEA_STATE_ONLINE:
      if (!bSerial) break;
      if (pSerial->nBaudRate != pSerial->nNewBaudRate) {
        T_NMEA_vChangeBaudRate(pSerial->nNewBaudRate, pPort);
        pPort->bSentenceReceived = FALSE;
        setState(pPort, NMEA_STATE_BAUDRATE);
      } else if (pPort->eGPSType == GPS_TYPE_NAVMAN && !pPort->bConfiguredNavmanSBAS) {
        T_NMEA_vNavmanSwitchToBinary(pSerial);
        pPort->bBinaryMsgReceived = FALSE;
        setState(pPort, NMEA_STATE_NAVMAN_SBAS_1);
      } else if (pPort->nDataTimeout > 10) {
        warmStartRule(ePort, pPort);
      }
      break;
    default: break;  // DETECT, INIT and RESET have no actions
  }
}

void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *pPort) {
  if (!isSerial(pPort)) return;
  log_me("NMEA: identifying the receiver on channel %u", static_cast<unsigned>(pPort->pSerialInfo->u8Port));
  T_NMEA_vSetupUBloxSentences(pPort);
  sendText(pPort->pSerialInfo, "$PUBX,04*");
  L_CLOCK_Sleep(100);
  sendText(pPort->pSerialInfo, "$PSRF101,0,0,0,0,0,0,12,1*");
  L_CLOCK_Sleep(100);
}

void T_NMEA_vInitializeGPS(PORT_INDEX ePort, NMEA_RESET eReset) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || !isSerial(pPort)) return;
  if (pPort->eGPSType == GPS_TYPE_UBLOX) {
    T_NMEA_vTransmitUBloxInitialization(ePort, eReset);
  } else if (pPort->eGPSType == GPS_TYPE_COMPASS) {
    if (!s_balready_disconnected) {
      H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
      s_balready_disconnected = TRUE;
      s_bcompassIdentified = FALSE;
    }
  } else {
    T_NMEA_vTransmitNavmanInitialization(ePort, eReset);
  }
}

void T_NMEA_vTransmitUBloxInitialization(PORT_INDEX ePort, NMEA_RESET eReset) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || !isSerial(pPort)) return;
  const NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
  log_me("NMEA: u-blox initialisation on channel %u, reset %d", static_cast<unsigned>(pSerial->u8Port),
         static_cast<int>(eReset));
  if (eReset == NMEA_RESET_COLD) {
    const U8 au8Reset[4] = {0xFF, 0xFF, 2, 0};  // every navigation datum cleared, controlled software reset
    sendUbx(pSerial, 0x06, 0x04, au8Reset, sizeof(au8Reset));
    L_CLOCK_Sleep(100);
  }
  T_NMEA_vSetupSentences(ePort, -3);
  const U8 au8Rate[6] = {250, 0, 1, 0, 0, 0};  // 250 ms, every measurement, GPS time
  sendUbx(pSerial, 0x06, 0x08, au8Rate, sizeof(au8Rate));
  L_CLOCK_Sleep(100);
  const U8 au8Sbas[8] = {0x03, 0x03, 1, 0, 0, 0, 0, 0};
  sendUbx(pSerial, 0x06, 0x16, au8Sbas, sizeof(au8Sbas));
  L_CLOCK_Sleep(100);
  const U8 au8Inf[10] = {1, 0, 0, 0, 0, 0x04, 0, 0, 0, 0};  // NMEA notices on UART 1 only
  sendUbx(pSerial, 0x06, 0x02, au8Inf, sizeof(au8Inf));
  L_CLOCK_Sleep(10);
}

void T_NMEA_vTransmitNavmanInitialization(PORT_INDEX ePort, NMEA_RESET eReset) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || !isSerial(pPort)) return;
  const NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
  log_me("NMEA: SiRF initialisation on channel %u, reset %d", static_cast<unsigned>(pSerial->u8Port),
         static_cast<int>(eReset));
  if (eReset == NMEA_RESET_COLD) {
    sendText(pSerial, "$PSRF101,0,0,0,0,0,0,12,4*");
    L_CLOCK_Sleep(100);
  } else if (eReset == NMEA_RESET_FACTORY) {
    sendText(pSerial, "$PSRF101,0,0,0,0,0,0,12,8*");
    L_CLOCK_Sleep(100);
  }
  T_NMEA_vSetupSentences(ePort, -3);
  sendText(pSerial, "$PSRF103,00,6,00,0*");
  L_CLOCK_Sleep(100);
}

void T_NMEA_vSetupSentences(PORT_INDEX ePort, S32 eView) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr) return;
  const GPS_TYPE eKind = pPort->eGPSType;
  if (eKind != GPS_TYPE_UBLOX && eKind != GPS_TYPE_NAVMAN && eKind != GPS_TYPE_COMPASS) return;
  if (eView == -3) eView = U_VIEW_eCurrentView();
  NMEA_SENTENCE_RATE eRate = NMEA_SENTENCE_RATE_CHART;
  S32 nCompassMode = 2;
  if (eView == DIAGNOSTIC_GPS_CARTOGRAPHY) {
    eRate = NMEA_SENTENCE_RATE_DIAG;
    nCompassMode = 3;
  } else if (eView == IN_LINE_TEST_LAYER) {
    eRate = NMEA_SENTENCE_RATE_TEST;
  } else if (T_NMEA_bClientWantsDiagGPSMode(pPort->eSourceID)) {
    eRate = NMEA_SENTENCE_RATE_DIAG;
    nCompassMode = 3;
  }
  if (isSerial(pPort) && pPort->pSerialInfo->u8Port == 0 && NMEA_bNmeaOutOn()) eRate = NMEA_SENTENCE_RATE_DIAG;
  const bool bWaitingForVelocity =
      pPort->eSourceID == ID_INTERNAL_GPS && pPort->bCalculateCOG && !pPort->bReceivedVELNED;
  if (eRate == pPort->eSentenceRate && !bWaitingForVelocity) return;
  pPort->eSentenceRate = eRate;
  if (eKind == GPS_TYPE_NAVMAN) {
    T_NMEA_vSetupNavmanSentences(pPort);
  } else if (eKind == GPS_TYPE_COMPASS) {
    auto *pMsg = NMEA_pNewMessage<COMPASS_MSG>(CMD_ID_COMPASS_MODE_CMD);
    pMsg->s32CompassCmd = nCompassMode;
    if (L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
  } else {
    T_NMEA_vSetupUBloxSentences(pPort);
  }
}

void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *pPort) {
  if (!isSerial(pPort)) return;
  const NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
  const U8 *pu8Rates = pPort->eSentenceRate == NMEA_SENTENCE_RATE_DIAG   ? kUbxDiag
                       : pPort->eSentenceRate == NMEA_SENTENCE_RATE_TEST ? kUbxTest
                                                                          : kUbxChart;
  for (int i = 0; i < 6; ++i) {
    char acText[48];
    std::snprintf(acText, sizeof(acText), "$PUBX,40,%s,0,%d,0,0*", kUbxNames[i], static_cast<int>(pu8Rates[i]));
    sendText(pSerial, acText);
    L_CLOCK_Sleep(10);
  }
  const U8 au8Position[8] = {0x01, 0x02, 0, 0, 0, 0, 0, 0};
  sendUbx(pSerial, 0x06, 0x01, au8Position, sizeof(au8Position));
  L_CLOCK_Sleep(10);
  U8 au8Velocity[8] = {0x01, 0x12, 0, 0, 0, 0, 0, 0};
  if (pPort->eSourceID == ID_INTERNAL_GPS && pPort->bCalculateCOG) {
    au8Velocity[3] = pPort->eSentenceRate == NMEA_SENTENCE_RATE_CHART ? 1 : 4;  // UART 1
  }
  sendUbx(pSerial, 0x06, 0x01, au8Velocity, sizeof(au8Velocity));
  L_CLOCK_Sleep(10);
}

void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *pPort) {
  if (!isSerial(pPort)) return;
  const NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
  const U8 *pu8Rates = kSirfChart;
  if (pPort->eSentenceRate == NMEA_SENTENCE_RATE_DIAG) {
    bool bModeValid = false, bFixValid = false;
    const U32 u32Mode = fetchU32(FCID("IGSM"), &bModeValid);
    const U32 u32Fix = fetchU32(FCID("IPFI"), &bFixValid);
    pu8Rates = bModeValid && u32Mode > 1 && bFixValid && u32Fix != 0 ? kSirfDiag : kSirfDiagNoFix;
  } else if (pPort->eSentenceRate == NMEA_SENTENCE_RATE_TEST) {
    pu8Rates = kSirfTest;
  }
  if (pSerial->u8Port == 0 && NMEA_bNmeaOutOn()) pu8Rates = kSirfDiag;
  if (NMEA_u32SystemState() == 9) pu8Rates = kSirfTest;
  for (int i = 0; i < 7; ++i) {
    char acText[48];
    std::snprintf(acText, sizeof(acText), "$PSRF103,%02d,00,%02d,01*", static_cast<int>(kSirfMessages[i]),
                  static_cast<int>(pu8Rates[i]));
    sendText(pSerial, acText);
    L_CLOCK_Sleep(10);
  }
}

void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *pSerial) {
  sendText(pSerial, "$PSRF100,0,38400,8,1,0*");
  NMEA_vWaitTransmitEmpty(pSerial->u8Port);
}

void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO *pSerial) {
  U8 au8Frame[40];
  transmit(pSerial, au8Frame, T_NMEA_u32SiRFSwitchToNMEA(38400, au8Frame, sizeof(au8Frame)));
  NMEA_vWaitTransmitEmpty(pSerial->u8Port);
}

namespace {
// True at most once per interval for each port: a peer that repeats a sentence gets one answer, and the task goes
// on reading meanwhile.
struct PortGate {
  U32 au32LastMs[PORT_INDEX_MAX]{};
  bool abOpened[PORT_INDEX_MAX]{};
  bool open(PORT_INDEX ePort, U32 u32IntervalMs) {
    if (ePort < 0 || ePort >= PORT_INDEX_MAX) return false;
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (abOpened[ePort] && u32Now - au32LastMs[ePort] < u32IntervalMs) return false;
    abOpened[ePort] = true;
    au32LastMs[ePort] = u32Now;
    return true;
  }
};
}  // namespace

void T_NMEA_vSwitchSiRFToNMEA(PORT_INDEX ePort) {
  // A receiver in binary mode sends many frames a second: one switch a second per port is enough.
  static PortGate s_gate;
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || !isSerial(pPort) || !s_gate.open(ePort, 1000)) return;
  U8 au8Frame[40];
  transmit(pPort->pSerialInfo, au8Frame, T_NMEA_u32SiRFSwitchToNMEA(38400, au8Frame, sizeof(au8Frame)));
}

void T_NMEA_vHotStartOnNotice(PORT_INDEX ePort) {
  // The hot start sends its commands with pauses (half a second in all): a stream of notices would otherwise hold
  // the port's sentences up for as long as it lasts.
  static PortGate s_gate;
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr || !isSerial(pPort) || !s_gate.open(ePort, 5000)) return;
  T_NMEA_vInitializeGPS(ePort, NMEA_RESET_HOT);
}

void T_NMEA_vChangeBaudRate(int nBaudRate, NMEA_PORT_INFO *pPort) {
  if (pPort == nullptr || !isSerial(pPort)) return;
  const U32 u32State = NMEA_u32SystemState();
  if (u32State == 6 || u32State == 2) nBaudRate = 4800;
  log_me("NMEA: channel %u baud rate change to %d requested", static_cast<unsigned>(pPort->pSerialInfo->u8Port),
         nBaudRate);
  if (pPort->eGPSType == GPS_TYPE_UBLOX) {
    T_NMEA_vSendBaudRateCommand(nBaudRate, pPort->pSerialInfo, "$PUBX,41,1,0007,0003,%d,0*");
  } else if (pPort->eGPSType == GPS_TYPE_NAVMAN) {
    T_NMEA_vSendBaudRateCommand(nBaudRate, pPort->pSerialInfo, "$PSRF100,1,%d,8,1,0*");
  } else {
    T_NMEA_vSendBaudRateCommand(nBaudRate, pPort->pSerialInfo, "$PUBX,41,1,0007,0003,%d,0*");
    T_NMEA_vSendBaudRateCommand(nBaudRate, pPort->pSerialInfo, "$PSRF100,1,%d,8,1,0*");
  }
}

void T_NMEA_vSendBaudRateCommand(int nTargetRate, NMEA_SERIAL_INFO *pSerial, const char *pcCommand) {
  // The receiver's rate is unknown: the command goes out at every rate it may be listening at.
  for (S32 nRate : {4800, 9600, 38400}) {
    switchChannel(pSerial->u8Port, nRate);
    if (pcCommand != nullptr) {
      char acText[64];
      std::snprintf(acText, sizeof(acText), pcCommand, nTargetRate);
      sendText(pSerial, acText);
      NMEA_vWaitTransmitEmpty(pSerial->u8Port);
    } else {
      L_CLOCK_Sleep(100);
    }
  }
  switchChannel(pSerial->u8Port, nTargetRate);
  pSerial->nBaudRate = nTargetRate;
  log_me("NMEA: channel %u to %d baud", static_cast<unsigned>(pSerial->u8Port), nTargetRate);
  L_CLOCK_Sleep(100);
  purgeQueues(pSerial);
}

void T_NMEA_vRegisterDiagnosticView(void) {
  U_VIEW_bRegisterLayer(T_NMEA_vDrawDiagnosticView, DIAGNOSTIC_GPS_CARTOGRAPHY, USED_BY_NONE, 0, FCID("SVGD"), FALSE,
                        nullptr, nullptr, nullptr);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_GPS_DIAGNOSTIC_LAYER,
                        DIAGNOSTIC_GPS_CARTOGRAPHY, 0, 0, TRUE, nullptr, nullptr, nullptr);
  (void)kGpsDiagnosticView;
}

void T_NMEA_vGPSDetected(PORT_INDEX ePort) {
  NMEA_PORT_INFO *pPort = NMEA_pPort(ePort);
  if (pPort == nullptr) return;
  if (!s_bGPSDetected) {
    s_bGPSDetected = TRUE;
    log_me("NMEA: first GPS detected (source %d)", static_cast<int>(pPort->eSourceID));
    T_NMEA_vRegisterDiagnosticView();
    U_MENU_bRegisterTab(&Nav, NAV_TAB_PRIORITY, nullptr, M_BASIC);
    T_NMEA_vRegenerateGPSSourcePriorityMenu();
    L_SEMA_Signal(SEMA_GPS_DETECTED);
  }
  bool bFixValid = false;
  const U32 u32Fix = fetchU32(FCID("IPFI"), &bFixValid);
  H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), u32Fix, pPort->GPSWritePriority, D_UNKNOWN, nullptr,
                                  kDetectTimeout);
  H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), static_cast<U32>(pPort->eSourceID), pPort->GPSWritePriority,
                                  D_UNKNOWN, nullptr, kDetectTimeout);
  if (pPort->eGPSType == GPS_TYPE_COMPASS && u32Fix != 0 && s_balready_disconnected) {
    H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    s_balready_disconnected = FALSE;
  }
  pPort->nWarmStarts = 0;
  pPort->nDataTimeout = 0;
  if (pPort->eGPSType == GPS_TYPE_DISCONNECTED) pPort->eGPSType = GPS_TYPE_LEGACY;
  if (pPort->fcidGPSStatus != 0) {
    H_DATABASE_bUpdateEverythingU32(pPort->fcidGPSStatus, static_cast<U32>(pPort->eGPSType), P_NORMAL, D_UNKNOWN,
                                    nullptr, DB_NO_TIMEOUT);
  }
  if (pPort->eSourceID == ID_EXTERNAL_GPS && isSerial(pPort)) NMEA_vLockChannel(pPort->pSerialInfo->u8Port);
  T_NMEA_vAisCalculateCollisionValue();
}

void NMEA_vResetDetectionForTest(void) { s_bGPSDetected = FALSE; }
