// The numbered factory tests.
#include "factory/inlinetest_tests.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factory/inlinetest_checks.h"
#include "factory/inlinetest_params.h"
#include "factory/inlinetest_sonar.h"
#include "factory/inlinetest_state.h"
#include "factory/inlinetest_task.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "settings/database.h"

namespace {

constexpr U32 kFields = 16;
constexpr U32 kMenuKey = 0x0004;
constexpr U32 kExitKey = 0x0008;
constexpr TICKS kLoopbackWaitTicks = 250;
constexpr char kNmeaTestText[] = "%TEST PASSED\n";
constexpr U32 kNmeaCompare = 14;  // the text and its NUL

S32 s_as32Ints[kFields];
char *s_apcStrs[kFields];
U32 s_u32PassedTests = 0;

INLINETEST_STATE &st() { return *T_INLINETEST_pState(); }
char *text(U8 *pu8) { return reinterpret_cast<char *>(pu8); }

void reply(U8 *pu8Buffer, const char *pcText) { std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s", pcText); }
void append(U8 *pu8Buffer, const char *pcText) {
  const size_t sz = std::strlen(text(pu8Buffer));
  std::snprintf(text(pu8Buffer) + sz, INLINETEST_BUFFER_SIZE - sz, "%s", pcText);
}

bool hostDriven() { return st().eTestControl == PC_DRIVEN_TEST; }

TIMER_INFO *timer() { return T_INLINETEST_ptUpdateTimer(); }
void stopTimer() { L_TIMER_Stop(timer()); }
void startTimer(U32 u32FirstMs, U32 u32RecurMs) { L_TIMER_Start(timer(), u32FirstMs, u32RecurMs, SEMA_TIMER_SONAR_TEST); }

// Timeouts come as signed 16-bit ticks, cut to a multiple of 10.
U32 cutTimeout(S32 s32Timeout) { return static_cast<U32>(static_cast<S16>(s32Timeout) / 10 * 10); }

// Runs the check once (timeout 0) or until it passes or the timeout has passed; the last result.
template <typename Check>
TEST_RESULT poll(S32 s32Timeout, Check check) {
  const U32 u32Timeout = cutTimeout(s32Timeout);
  if (u32Timeout == 0) return check();
  TEST_RESULT eResult = PENDING;
  U32 u32Stamp = 0;
  L_TIMER_GetElapsed(&u32Stamp);
  U32 u32Sum = 0;
  for (;;) {
    u32Sum += L_TIMER_GetElapsed(&u32Stamp);
    if (u32Sum >= u32Timeout) return eResult;
    eResult = check();
    if (eResult == PASS) return eResult;
    // The host sleeps between looks rather than spinning; the outcome is the same.
    L_CLOCK_Sleep(10);
  }
}

void recordBit(U32 u32Bits) {
  H_DATABASE_bFetchU32(FCID("STTP"), &s_u32PassedTests, nullptr, nullptr);
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), s_u32PassedTests | u32Bits, P_TESTMODE, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  H_DATABASE_bFetchU32(FCID("STTP"), &s_u32PassedTests, nullptr, nullptr);
}

// The measuring tests 8 to 12: R and the value, or the texts of no reading.
void measuringReply(U8 *pu8Buffer, const char *pcText, TEST_RESULT eResult, U32 u32Test) {
  char acResult[INLINETEST_TEXT_SIZE];
  std::snprintf(acResult, sizeof acResult, "%s", pcText);
  st().eTestResult = eResult;
  if (eResult == PENDING && u32Test == TESTING_SPEED) {
    std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s--No speed detected\n\r", acResult);
    return;
  }
  if (eResult == PENDING && (u32Test == TESTING_TRANSDUCER_WATER_TEMPERATURE || u32Test == TESTING_SPEED_WATER_TEMPERATURE)) {
    reply(pu8Buffer, "#NAK\n\r");
    return;
  }
  if (eResult == PASS) {
    if (hostDriven()) {
      T_INLINETEST_vRecordPass();
      std::strncat(acResult, "Pass ", sizeof acResult - std::strlen(acResult) - 1);
    }
  } else {
    std::strncat(acResult, "Fail ", sizeof acResult - std::strlen(acResult) - 1);
  }
  std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s, %d\n\r", acResult,
                static_cast<int>(st().u32DisplayValue));
}

void runMeasuring(U8 *pu8Buffer, U32 u32Test) {
  const S32 *ps32 = scan_ints(pu8Buffer);
  V3_TEST_PARAMETERS &params = st().testParams;
  U32 *pu32Value = &st().u32DisplayValue;
  st().eTestResult = PENDING;
  TEST_RESULT eResult = PENDING;
  const S16 s16Max = static_cast<S16>(ps32[0]);
  const S16 s16Min = static_cast<S16>(ps32[1]);
  switch (u32Test) {
    case TESTING_SPEED:
      params.s16MaxSpeed = s16Max;
      params.s16MinSpeed = s16Min;
      eResult = poll(ps32[2], [&] { return H_INLINETEST_eTestSpeed(pu32Value, s16Min, s16Max); });
      measuringReply(pu8Buffer, "Paddle Wheel Test ", eResult, u32Test);
      break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
      eResult = poll(ps32[2], [&] {
        return H_INLINETEST_eTestTransducerWaterTemperatue(pu32Value, static_cast<U16>(s16Min), static_cast<U16>(s16Max));
      });
      if (eResult == PASS) {
        params.s16MaxTransducerTemp = s16Max;
        params.s16MinTransducerTemp = s16Min;
      }
      measuringReply(pu8Buffer, "Transducer Water Test ", eResult, u32Test);
      break;
    case TESTING_SPEED_WATER_TEMPERATURE:
      eResult = poll(ps32[2], [&] {
        return H_INLINETEST_eTestSpeedWaterTemperatue(pu32Value, static_cast<U16>(s16Min), static_cast<U16>(s16Max));
      });
      if (eResult == PASS) {
        params.s16MaxPaddleWheelTemp = s16Max;
        params.s16MinPaddleWheelTemp = s16Min;
      }
      measuringReply(pu8Buffer, "Speed Water Test ", eResult, u32Test);
      break;
    case TESTING_ACCESSORY_PORT: {
      // Its value is the one an earlier test left.
      U32 u32Ignored = 0;
      eResult = poll(ps32[0], [&] { return H_INLINETEST_eAccessoryPort(&u32Ignored); });
      measuringReply(pu8Buffer, "Accessory Port Test ", eResult, u32Test);
      break;
    }
    default:
      params.s16MaxVoltage = s16Max;
      params.s16MinVoltage = s16Min;
      eResult = poll(ps32[2], [&] { return H_INLINETEST_eBatteryVoltage(pu32Value, s16Max, s16Min); });
      measuringReply(pu8Buffer, "Battery Test ", eResult, u32Test);
      break;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

const char *const s_apcSlotNames[] = {"Left ", "Right "};

void runCardTest(U8 *pu8Buffer, U32 u32Test) {
  const S32 *ps32 = scan_ints(pu8Buffer);
  st().eTestResult = PENDING;
  const U32 u32Slot = static_cast<U32>(ps32[0]);
  // Only two slots have a name.
  if (u32Slot > 1) {
    log_me("factory test: no card slot %u", u32Slot);
    reply(pu8Buffer, "#NAK\n\r");
    return;
  }
  st().u32DisplayValue = u32Slot;
  const char *pcResult = "Fail";
  TEST_RESULT eResult = PENDING;
  if (u32Test == TESTING_MMC) {
    eResult = H_INLINETEST_eTestMMC(u32Slot);
    if (eResult == PASS) {
      pcResult = "Pass";
      if (hostDriven()) {
        T_INLINETEST_vRecordPass();
        ++st().testParams.u8NumberMMC_Slots;
      } else {
        ++st().u8CurrentSlot;
      }
    } else if (eResult == PENDING) {
      pcResult = "Fail Card not Found";
    }
  } else {
    eResult = H_INLINETEST_eTestMMCCardPresent(u32Slot);
    if (eResult == PASS) pcResult = "Pass";
    if (eResult == PENDING) pcResult = "Fail Card Still in Unit";
  }
  st().eTestResult = eResult;
  char acResult[64];
  std::snprintf(acResult, sizeof acResult, "MMC Test %s", pcResult);
  std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s in %sslot\n\r", acResult, s_apcSlotNames[u32Slot]);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// One channel's loopback; the received text (at most 14 characters) in acReceived.
bool loopback(QUEUE txQueue, QUEUE rxQueue, char (&acReceived)[kNmeaCompare + 1]) {
  std::memset(acReceived, 0, sizeof acReceived);
  for (const char *pc = kNmeaTestText; *pc != '\0'; ++pc) L_QUEUE_PutWait(txQueue, pc);
  // Receive queues hold 16-bit entries, the character in the low byte.
  U16 u16Entry = 0;
  if (L_QUEUE_GetWaitTicks(rxQueue, &u16Entry, kLoopbackWaitTicks) != 0) return false;
  U32 u32Count = 0;
  acReceived[u32Count++] = static_cast<char>(u16Entry);
  // Each further character waits as long as the first did, so a partial line cannot stall the task.
  while (static_cast<char>(u16Entry) != '\n' && u32Count < kNmeaCompare) {
    if (L_QUEUE_GetWaitTicks(rxQueue, &u16Entry, kLoopbackWaitTicks) != 0) break;
    acReceived[u32Count++] = static_cast<char>(u16Entry);
  }
  return std::memcmp(acReceived, kNmeaTestText, kNmeaCompare) == 0;
}

void runNmeaTest(U8 *pu8Buffer) {
  scan_ints(pu8Buffer);
  st().eTestResult = PENDING;
  char acReceived[kNmeaCompare + 1];
  const bool bPass = loopback(Q_TRANSMIT_UART2, Q_RECEIVE_UART2, acReceived) &&
                     loopback(Q_TRANSMIT_UART3, Q_RECEIVE_UART3, acReceived);
  st().eTestResult = bPass ? PASS : FAIL;
  reply(pu8Buffer, "External NMEA Test ");
  if (bPass) {
    T_INLINETEST_vRecordPass();
    append(pu8Buffer, "Pass ");
  } else {
    append(pu8Buffer, "Fail");
  }
  append(pu8Buffer, acReceived);
  append(pu8Buffer, "\n\r");
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The first broadcast-capable IPv4 interface of the host, as the interface listing prints it.
void interfaceLine(char *pcLine, size_t szLine) {
  std::snprintf(pcLine, szLine, "%s", "grep Failed!");
  struct ifaddrs *pList = nullptr;
  if (getifaddrs(&pList) != 0) return;
  for (struct ifaddrs *p = pList; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET || (p->ifa_flags & IFF_BROADCAST) == 0 ||
        p->ifa_broadaddr == nullptr || p->ifa_netmask == nullptr) {
      continue;
    }
    char acAddr[INET_ADDRSTRLEN], acBcast[INET_ADDRSTRLEN], acMask[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(p->ifa_addr)->sin_addr, acAddr, sizeof acAddr);
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(p->ifa_broadaddr)->sin_addr, acBcast, sizeof acBcast);
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(p->ifa_netmask)->sin_addr, acMask, sizeof acMask);
    std::snprintf(pcLine, szLine, "          inet addr:%s  Bcast:%s  Mask:%s", acAddr, acBcast, acMask);
    break;
  }
  freeifaddrs(pList);
}

S32 userParams(TEST_TYPE eTest, char *pcText, size_t szText) {
  const V3_TEST_PARAMETERS &p = st().testParams;
  const V3_BEAM_DATA &b = p.aBeamData[st().u8CurrentBeam % V3_BEAMS];
  const int n = static_cast<int>(eTest);
  switch (eTest) {
    case TESTING_SONAR:
      return std::snprintf(pcText, szText, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", n, st().u8CurrentBeam,
                           b.s16TransmitFrequency, b.s16RecieverNumber, b.s16Bandwidth, b.s16MinSignalLevel,
                           b.s16MaxSignalLevel, b.s16MinDepth, b.s16MaxDepth, b.s16NoiseFloor);
    case TESTING_SPEED:
      L_TIMER_Start(timer(), 500, 500, static_cast<SEMA>(-1));
      return std::snprintf(pcText, szText, "%d,%d,%d", n, p.s16MaxSpeed, p.s16MinSpeed);
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE:
      return std::snprintf(pcText, szText, "%d,%d,%d", n, p.s16MaxPaddleWheelTemp, p.s16MinPaddleWheelTemp);
    case TESTING_BATTERY_VOLTAGE: return std::snprintf(pcText, szText, "%d,%d,%d", n, p.s16MaxVoltage, p.s16MinVoltage);
    case TESTING_INTERNAL_GPS:
      return std::snprintf(pcText, szText, "%d,%d,%d,%d", n, p.s16MaxCNOvalue, p.s16MinCNOvalue, p.s16SatelliteNo);
    case TESTING_MMC: return std::snprintf(pcText, szText, "%d,%d", n, st().u8CurrentSlot);
    default: break;
  }
  if ((eTest >= TESTING_KEYPAD && eTest <= TESTING_BUZZER) || eTest == TESTING_ACCESSORY_PORT ||
      eTest == TESTING_NAND_MAP || eTest == TESTING_NAND_SIM || eTest == TESTING_EXTERNAL_NMEA ||
      eTest == TESTING_LCD_TEMP || eTest == TESTING_FINISHED_PASS || eTest == TESTING_FINISHED_FAIL) {
    return std::snprintf(pcText, szText, "%d", n);
  }
  pcText[0] = '\0';
  return 0;
}

void storeParameters() {
  U8 au8Block[SONAR_DATA_BLOCK_SIZE] = {};
  U_INLINETEST_vEncodeV3(&st().testParams, au8Block);
  SONAR_DATA_BLOCK block;
  U_INLINETEST_vBytesToBlock(au8Block, &block);
  if (!U_INLINETEST_bWriteSonarData(&block)) log_me("factory test: test parameters not stored");
}

void click(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Menu passed an interactive test: the host hears "Pass", the on-unit sequence moves to the next test.
void interactivePass(TEST_TYPE eNext) {
  if (hostDriven()) {
    T_INLINETEST_vRecordPass();
    T_INLINETEST_vSendText("Pass");
  } else {
    T_INLINETEST_vRunUserTest(eNext);
  }
}

}  // namespace

const S32 *scan_ints(U8 *pu8Buffer) {
  std::memset(s_as32Ints, 0, sizeof s_as32Ints);
  char *pcSave = nullptr;
  U32 u32 = 0;
  for (char *pc = strtok_r(text(pu8Buffer), ",", &pcSave); pc != nullptr && u32 < kFields;
       pc = strtok_r(nullptr, ",", &pcSave)) {
    s_as32Ints[u32++] = pc[0] == 'F' ? 1 : static_cast<S32>(std::strtol(pc, nullptr, 10));
  }
  st().eCurrentTest = static_cast<TEST_TYPE>(s_as32Ints[0]);
  return &s_as32Ints[1];
}

char *const *scan_strs(U8 *pu8Buffer) {
  std::memset(s_apcStrs, 0, sizeof s_apcStrs);
  char *pcSave = nullptr;
  U32 u32 = 0;
  for (char *pc = strtok_r(text(pu8Buffer), ",", &pcSave); pc != nullptr && u32 < kFields;
       pc = strtok_r(nullptr, ",", &pcSave)) {
    s_apcStrs[u32++] = pc;
  }
  st().eCurrentTest = static_cast<TEST_TYPE>(s_apcStrs[0] != nullptr ? std::strtol(s_apcStrs[0], nullptr, 10) : 0);
  return &s_apcStrs[1];
}

void T_INLINETEST_vLoadPassedTests(void) {
  DB_DATA_TYPE value{};
  value.u32Val = 0;
  const DB_ATTRIBUTES attributes = {D_UNKNOWN, nullptr, DB_NO_TIMEOUT};
  H_DATABASE_vReadOrSetDefault(FCID("STTP"), &value, P_TESTMODE, &attributes);
  s_u32PassedTests = value.u32Val;
}

U32 T_INLINETEST_u32PassedTests(void) { return s_u32PassedTests; }

void T_INLINETEST_vRecordPass(void) {
  if (!hostDriven()) {
    st().eCurrentTest = static_cast<TEST_TYPE>(st().eCurrentTest + 1);
    return;
  }
  recordBit(1u << (st().eCurrentTest - 1));
  st().eCurrentTest = WAITING_FOR_TEST;
}

BOOLEAN T_INLINETEST_bRunTest(U8 *pu8Buffer) {
  const long lTest = std::strtol(text(pu8Buffer), nullptr, 10);
  switch (lTest) {
    case TESTING_KEYPAD: {
      const S32 *ps32 = scan_ints(pu8Buffer);
      st().eTestResult = PENDING;
      stopTimer();
      st().eCurrentKey = TESTING_KEY_VIEW_DOWN;
      const U32 u32Timeout = cutTimeout(ps32[0]);
      startTimer(u32Timeout == 0 ? 2000 : u32Timeout, 0);
      pu8Buffer[0] = '\0';
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_DISPLAY: {
      const S32 *ps32 = scan_ints(pu8Buffer);
      st().eTestResult = PENDING;
      stopTimer();
      st().s32DisplayNextColor = ps32[0] == 0 ? 5 : 0;
      startTimer(500, 500);
      pu8Buffer[0] = '\0';
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    }
    case TESTING_CONTRAST:
      pu8Buffer[0] = '\0';
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case TESTING_BACK_LIGHT: {
      const S32 *ps32 = scan_ints(pu8Buffer);
      st().eTestResult = PENDING;
      stopTimer();
      st().s32backlightLevelCount = ps32[0] == 0 ? 0 : 3;
      startTimer(500, 500);
      std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%d", TESTING_BACK_LIGHT);
      break;
    }
    case TESTING_BUZZER:
      scan_ints(pu8Buffer);
      st().eTestResult = PENDING;
      stopTimer();
      startTimer(500, 500);
      std::snprintf(text(pu8Buffer), INLINETEST_BUFFER_SIZE, "%d", TESTING_BUZZER);
      break;
    case TESTING_SONAR: T_INLINETEST_vStartSonarTest(pu8Buffer); break;
    case TESTING_SPEED:
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE:
    case TESTING_ACCESSORY_PORT:
    case TESTING_BATTERY_VOLTAGE: runMeasuring(pu8Buffer, static_cast<U32>(lTest)); break;
    case TESTING_NAND_MAP: T_INLINETEST_vRunNandMapTest(pu8Buffer, "NAND Map Test "); break;
    case TESTING_NAND_SIM: T_INLINETEST_vRunNandMapTest(pu8Buffer, "NAND Simulator Test "); break;
    case TESTING_MMC:
    case TESTING_IF_MMC_CARD_PRESENT: runCardTest(pu8Buffer, static_cast<U32>(lTest)); break;
    case TESTING_EXTERNAL_NMEA: runNmeaTest(pu8Buffer); break;
    case TESTING_ETHERNET: T_INLINETEST_vRunEthernetTest(pu8Buffer, "Ethernet Test "); break;
    case TEST_SONAR_TUNING: T_INLINETEST_vRunSonarTuneTest(pu8Buffer); break;
    case TESTING_FINISHED_PASS: T_INLINETEST_vRunTestsPassed(pu8Buffer); break;
    case TESTING_FINISHED_FAIL: T_INLINETEST_vRunTestsFailed(pu8Buffer); break;
    default: break;  // no action: the data is the reply
  }
  return TRUE;
}

void T_INLINETEST_vRunNandMapTest(U8 *pu8Buffer, const char *pcHeader) {
  st().eTestResult = PENDING;
  char *const *ppc = scan_strs(pu8Buffer);
  const BOOLEAN bBoth = ppc[2] != nullptr && ppc[2][0] == '1';
  const TEST_RESULT eResult = H_INLINETEST_eCheckNand(ppc[0] != nullptr ? ppc[0] : "", ppc[1] != nullptr ? ppc[1] : "", bBoth);
  st().eTestResult = eResult;
  reply(pu8Buffer, pcHeader);
  if (eResult == PASS) {
    T_INLINETEST_vRecordPass();
    append(pu8Buffer, "Pass ");
  } else {
    append(pu8Buffer, "Fail ");
  }
  append(pu8Buffer, "\n\r");
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_INLINETEST_vRunEthernetTest(U8 *pu8Buffer, const char *pcResult) {
  st().eTestResult = PENDING;
  char acAddress[20] = {};
  char acError[20] = {};
  char *const *ppc = scan_strs(pu8Buffer);
  char acLine[255];
  interfaceLine(acLine, sizeof acLine);
  log_me("%s", acLine);
  TEST_RESULT eResult = PENDING;
  if (ppc[0] != nullptr) {
    log_me("address:  %s", acLine);
    std::snprintf(acAddress, sizeof acAddress, "%s", ppc[0]);
    std::snprintf(acError, sizeof acError, "%s", acAddress);
    eResult = H_INLINETEST_eEthernetTest(acError, sizeof acError);
    if (eResult == PASS) acError[0] = '\0';
  }
  st().eTestResult = eResult;
  reply(pu8Buffer, pcResult);
  if (eResult == PASS) {
    append(pu8Buffer, "Pass ping address ");
    append(pu8Buffer, acAddress);
    st().eCurrentTest = WAITING_FOR_TEST;
  } else {
    append(pu8Buffer, "Fail--Error No.");
    append(pu8Buffer, acError);
    append(pu8Buffer, "address pinged ");
    append(pu8Buffer, acAddress);
  }
  append(pu8Buffer, acLine);
  append(pu8Buffer, "\n\r");
}

void T_INLINETEST_vRunTestsPassed(U8 *pu8Buffer) {
  if (hostDriven()) {
    recordBit(0x40000000u);
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    storeParameters();
    reply(pu8Buffer, "#ACK\n\r");
  }
  st().eCurrentTest = TESTING_FINISHED_PASS;
}

void T_INLINETEST_vRunTestsFailed(U8 *pu8Buffer) {
  if (hostDriven()) {
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    storeParameters();
    reply(pu8Buffer, "#NAK\n\r");
  }
  st().eCurrentTest = TESTING_FINISHED_FAIL;
}

void T_INLINETEST_vRunUserTest(TEST_TYPE eTest) {
  char acText[INLINETEST_TEXT_SIZE] = {};
  U32 u32Candidate = eTest;
  if (eTest == TESTING_SONAR) {
    u32Candidate = st().u8CurrentBeam < st().testParams.u8NumberSonarBeams ? TESTING_SONAR : TESTING_SPEED;
  } else if (eTest == TESTING_MMC) {
    u32Candidate = st().u8CurrentSlot < st().testParams.u8NumberSonarBeams ? TESTING_MMC : TESTING_IF_MMC_CARD_PRESENT;
  }
  while (u32Candidate >= 1 && u32Candidate <= 32 && (s_u32PassedTests & (1u << (u32Candidate - 1))) == 0) {
    ++u32Candidate;
  }
  userParams(static_cast<TEST_TYPE>(u32Candidate), acText, sizeof acText);
  U8 au8Buffer[INLINETEST_BUFFER_SIZE] = {};
  std::memcpy(au8Buffer, acText, sizeof acText);
  T_INLINETEST_bRunTest(au8Buffer);
}

void T_INLINETEST_vMSSTestResults(U32 u32Result, U32 u32Position) {
  char acText[48] = {};
  switch (u32Result) {
    case 1: std::snprintf(acText, sizeof acText, "PASS"); break;
    case 2: std::snprintf(acText, sizeof acText, "FAILED - timeout"); break;
    case 3: std::snprintf(acText, sizeof acText, "FAILED - not enough parameters"); break;
    case 4: std::snprintf(acText, sizeof acText, "FAILED - FAULT or OVERTEMP"); break;
    case 5: std::snprintf(acText, sizeof acText, "Encoder Count = %d", static_cast<int>(u32Position)); break;
    default: return;
  }
  T_INLINETEST_vSendText(acText);
}

void T_INLINETEST_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  INLINETEST_STATE &s = st();
  const BOOLEAN bPress = pMsg->state == KEY_DOWN;
  const U32 u32Key = pMsg->key;
  switch (s.eCurrentTest) {
    case TESTING_KEYPAD:
      H_INLINETEST_vHandleKeypadTest(pMsg, &s.eCurrentKey, s.acLastKeyAction, s.acPrevKeyAction);
      if (s.eCurrentKey > LAST_KEY) {
        s.acLastKeyAction[0] = '\0';
        s.acPrevKeyAction[0] = '\0';
        interactivePass(TESTING_DISPLAY);
      }
      return;
    case TESTING_DISPLAY:
    case TESTING_BACK_LIGHT:
    case TESTING_BUZZER: {
      if (!bPress) return;
      if (u32Key == kExitKey) {
        s.eCurrentTest = WAITING_FOR_TEST;
        T_INLINETEST_vSendText("Fail");
        click(true);
        return;
      }
      if (u32Key != kMenuKey) {
        click(false);
        return;
      }
      const TEST_TYPE eTest = s.eCurrentTest;
      const bool bReady = eTest == TESTING_DISPLAY     ? s.s32DisplayNextColor > 4
                          : eTest == TESTING_BACK_LIGHT ? s.s32backlightLevelCount <= 0
                                                        : true;
      if (!bReady) {
        click(false);
        return;
      }
      interactivePass(static_cast<TEST_TYPE>(eTest == TESTING_BUZZER ? TESTING_SONAR : eTest + 1));
      click(true);
      return;
    }
    case TESTING_SONAR: T_INLINETEST_vHandleSonarTestKeys(u32Key, bPress); return;
    case TEST_SONAR_TUNING:
      if (!bPress) return;
      if (u32Key == kMenuKey || u32Key == kExitKey) {
        s.eCurrentTest = WAITING_FOR_TEST;
        T_INLINETEST_vSendText(u32Key == kMenuKey ? "Pass\n\r" : "Fail\n\r");
        click(true);
      } else {
        click(false);
      }
      return;
    default:
      if (!bPress || u32Key != kMenuKey) return;
      if (hostDriven()) {
        click(false);
      } else {
        s.eCurrentTest = static_cast<TEST_TYPE>(s.eCurrentTest + 1);
        click(true);
      }
      return;
  }
}

void T_INLINETEST_vHandleTimerTick(void) {
  INLINETEST_STATE &s = st();
  switch (s.eCurrentTest) {
    case TESTING_KEYPAD: T_INLINETEST_vSendText("Fail--Timeout occured"); break;
    case TESTING_DISPLAY: ++s.s32DisplayNextColor; break;
    case TESTING_BACK_LIGHT:
      H_INLINETEST_eTestBackLight();
      --s.s32backlightLevelCount;
      break;
    case TESTING_BUZZER: L_SEMA_Signal(SEMA_FISH_ALARM_LARGE); break;
    case TESTING_SONAR: T_INLINETEST_HandleTestSonarBeam(); break;
    default:
      if (!hostDriven()) T_INLINETEST_vRunUserTest(s.eCurrentTest);
      break;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
