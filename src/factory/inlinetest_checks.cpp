// The hardware checks of the factory test.
#include "factory/inlinetest_checks.h"

#include <errno.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "factory/inlinetest_spawn.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "platform/datadir.h"
#include "platform/sd.h"
#include "settings/database.h"
#include "settings/sync.h"

namespace {

// The twelve single keys of the keypad test: the key bit, the step of its press and its name.
struct SingleKey {
  U32 u32Bit;
  U32 u32PressStep;
  const char *pcName;
};
const SingleKey kSingleKeys[] = {
    {KEY_BIT_VIEW, TESTING_KEY_VIEW_DOWN, "View Key--"},
    {KEY_BIT_MENU, TESTING_KEY_MENU_DOWN, "Menu Key--"},
    {KEY_BIT_EXIT, TESTING_KEY_EXIT_DOWN, "Exit Key--"},
    {KEY_BIT_SOFT_KEY_1, TESTING_KEY_RADIO_ONE_DOWN, "Right Soft Key--"},
    {KEY_BIT_SOFT_KEY_2, TESTING_KEY_RADIO_TWO_DOWN, "Center Soft Key--"},
    {KEY_BIT_SOFT_KEY_3, TESTING_KEY_RADIO_THREE_DOWN, "Left Soft Key--"},
    {KEY_BIT_POWER, TESTING_KEY_POWER_DOWN, "Power Key--"},
    {KEY_BIT_GOTO, TESTING_KEY_GOTO_DOWN, "Goto Key--"},
    {KEY_BIT_MARK, TESTING_KEY_MARK_DOWN, "Mark Key--"},
    {KEY_BIT_INFO, TESTING_KEY_INFO_DOWN, "Info Key--"},
    {KEY_BIT_ZOOM_OUT, TESTING_KEY_ZOOM_OUT_DOWN, "Zoom out Key--"},
    {KEY_BIT_ZOOM_IN, TESTING_KEY_ZOOM_IN_DOWN, "Zoom in Key--"},
};
// The four cursor directions of the test.
const SingleKey kCursorKeys[] = {
    {CURSOR_NORTH, TESTING_KEY_CURSOR_NORTH_DOWN, "Cursor North Key--"},
    {CURSOR_SOUTH, TESTING_KEY_CURSOR_SOUTH_DOWN, "Cursor South Key--"},
    {CURSOR_EAST, TESTING_KEY_CURSOR_EAST_DOWN, "Cursor East Key--"},
    {CURSOR_WEST, TESTING_KEY_CURSOR_WEST_DOWN, "Cursor West Key--"},
};

void append(char *pcText, const char *pcMore) {
  const size_t szUsed = strnlen(pcText, INLINETEST_TEXT_SIZE - 1);
  std::snprintf(pcText + szUsed, INLINETEST_TEXT_SIZE - szUsed, "%s", pcMore);
}

void wrongKey(TESTING_KEY *peStep, bool bClick) {
  H_INLINETEST_vResetCurrentKeyTest(peStep);
  if (bClick) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void singleKey(const SingleKey &key, bool bPress, TESTING_KEY *peStep) {
  if (*peStep == key.u32PressStep) {
    if (bPress) {
      *peStep = static_cast<TESTING_KEY>(*peStep + 1);
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    }
  } else if (*peStep == key.u32PressStep + 1) {
    if (!bPress) *peStep = static_cast<TESTING_KEY>(*peStep + 1);
  } else {
    wrongKey(peStep, bPress);
  }
}

void cursorKey(const MSG_KEY_CHANGE *pMsg, bool bPress, TESTING_KEY *peStep, char *pcLastKey) {
  if (pMsg->cursor == CURSOR_UP) {
    append(pcLastKey, "Cursor Key--");
    if (*peStep >= TESTING_KEY_CURSOR_NORTH_UP && *peStep <= LAST_KEY && (*peStep & 1) != 0) {
      *peStep = static_cast<TESTING_KEY>(*peStep + 1);
    }
    return;
  }
  for (const SingleKey &key : kCursorKeys) {
    if (pMsg->cursor != key.u32Bit) continue;
    append(pcLastKey, key.pcName);
    if (*peStep == key.u32PressStep) {
      if (bPress) {
        *peStep = static_cast<TESTING_KEY>(*peStep + 1);
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      }
    } else {
      wrongKey(peStep, true);
    }
    return;
  }
}

// A reading plus one half as a whole number; below zero reads 0, beyond the range the largest value.
U32 whole(double d) {
  if (!(d > 0.0)) return 0;
  if (d >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<U32>(d);
}

TEST_RESULT temperature(FOURCHARID key, bool bValidityCounts, U32 *pu32Value, U16 u16Min, U16 u16Max) {
  float fTemperature = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(key, &fTemperature, &bValid, nullptr) || (bValidityCounts && !bValid)) {
    return PENDING;
  }
  *pu32Value = whole(static_cast<double>(fTemperature) + 0.5);
  return static_cast<float>(u16Min) <= fTemperature && fTemperature <= static_cast<float>(u16Max) ? PASS : FAIL;
}

bool fileExists(const char *pcName) {
  if (pcName == nullptr) return false;
  FILE *pFile = std::fopen(pcName, "r");
  if (pFile == nullptr) return false;
  LS_fclose(pFile);
  return true;
}

std::atomic<U32> s_u32BacklightStep{0};

}  // namespace

void H_INLINETEST_vResetCurrentKeyTest(TESTING_KEY *peStep) {
  if (*peStep >= TESTING_KEY_MENU_DOWN && *peStep <= LAST_KEY) {
    *peStep = static_cast<TESTING_KEY>(*peStep & ~1u);
  } else {
    *peStep = TESTING_KEY_VIEW_DOWN;
  }
}

void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pMsg, TESTING_KEY *peStep, char *pcLastKey,
                                    char *pcPrevKey) {
  if (pcLastKey[0] != '\0') {
    std::snprintf(pcPrevKey, INLINETEST_TEXT_SIZE, "%.*s", static_cast<int>(INLINETEST_TEXT_SIZE - 1), pcLastKey);
    pcLastKey[0] = '\0';
  }
  const bool bPress = pMsg->state == KEY_DOWN;
  bool bKnown = false;
  for (const SingleKey &key : kSingleKeys) {
    if (pMsg->key != key.u32Bit) continue;
    append(pcLastKey, key.pcName);
    singleKey(key, bPress, peStep);
    bKnown = true;
  }
  if (pMsg->key == KEY_BIT_CURSOR) {
    cursorKey(pMsg, bPress, peStep, pcLastKey);
  } else if (!bKnown) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  if (pMsg->state == KEY_DOWN) append(pcLastKey, "Pressed");
  if (pMsg->state == KEY_UP) append(pcLastKey, "Released");
}

TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *) {
  BOOLEAN bPort = FALSE, bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("AC01"), &bPort, &bValid, nullptr) || !bValid) return PENDING;
  return bPort ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Value, S16 s16Min, S16 s16Max) {
  float fSpeed = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("ISTW"), &fSpeed, nullptr, nullptr)) return PENDING;
  *pu32Value = whole(fSpeed + 0.5f);
  return static_cast<float>(s16Min) <= fSpeed && fSpeed <= static_cast<float>(s16Max) ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Value, S16 s16Max, S16 s16Min) {
  float fVolts = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("IVLT"), &fVolts, &bValid, nullptr) || !bValid) return PENDING;
  *pu32Value = whole(static_cast<double>(fVolts) + 0.5);
  // The limits compare as unsigned numbers, as the stored record gives them.
  return static_cast<U32>(s16Min) <= *pu32Value && *pu32Value <= static_cast<U32>(s16Max) ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Value, U16 u16Min, U16 u16Max) {
  return temperature(FCID("ITMT"), false, pu32Value, u16Min, u16Max);
}

TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Value, U16 u16Min, U16 u16Max) {
  return temperature(FCID("ITMS"), true, pu32Value, u16Min, u16Max);
}

TEST_RESULT H_INLINETEST_eTestMMCCardPresent(U32 u32Slot) { return DD_SD_bIsCardPresent(u32Slot) ? PENDING : PASS; }

TEST_RESULT H_INLINETEST_eTestMMC(U32 u32Slot) {
  if (!DD_SD_bInitCard(u32Slot)) return PENDING;
  return fileExists((std::string(DD_SD_pcMountPoint(u32Slot)) + "/TEST.TXT").c_str()) ? PASS : FAIL;
}

void H_INLINETEST_eTestBackLight(void) {
  static const U32 au32Levels[] = {3, 6, 10};
  const U32 u32Step = s_u32BacklightStep.fetch_add(1) % 3;
  H_DATABASE_bUpdateValueU32(FCID("CBAK"), au32Levels[u32Step], P_TESTMODE);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

TEST_RESULT H_INLINETEST_eEthernetTest(char *pcAddress, U32 u32Size) {
  char acCommand[128];
  std::snprintf(acCommand, sizeof acCommand, "ping -c 1 %s > /dev/null", pcAddress);
  // No shell: the address reaches ping as one argument, and never as an option.
  const char *const argv[] = {"ping", "-c", "1", "--", pcAddress, nullptr};
  errno = 0;
  const int nStatus = INLINETEST_nSpawn(argv, true);
  const int nErrno = errno;
  log_me("system \"%s\" result %d %d %s", acCommand, nStatus, nErrno, std::strerror(nErrno));
  if (nStatus == 0) return PASS;
  if (u32Size > 0) std::snprintf(pcAddress, u32Size, "%d", nStatus);
  return FAIL;
}

TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bBoth) {
  const bool b1 = fileExists(pcFile1), b2 = fileExists(pcFile2);
  return (bBoth ? b1 && b2 : b1 || b2) ? PASS : FAIL;
}

BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcListFile) {
  BOOLEAN bVerified = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SNMV"), &bVerified, nullptr, nullptr) && bVerified) return TRUE;
  // The list names the chart files relative to its own folder.
  const std::string sList = pcListFile;
  const size_t szSlash = sList.rfind('/');
  const std::string sFolder = szSlash == std::string::npos ? "." : sList.substr(0, szSlash + 1);
  const std::string sName = szSlash == std::string::npos ? sList : sList.substr(szSlash + 1);
  const char *const argv[] = {"md5sum", "-c", "--", sName.c_str(), nullptr};
  const int nStatus = INLINETEST_nSpawn(argv, false, sFolder.c_str());
  log_me("factory test: md5sum -c %s result %d", pcListFile, nStatus);
  if (nStatus != 0) return FALSE;
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), TRUE, P_TESTMODE, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  return TRUE;
}

const char *H_INLINETEST_pcMapChecksumList(void) {
  static const std::string s_sList = std::string(L_UTILS_cpGetPathnamePtr()) + "/DARAVAZO/CHARTS/isobrix.md5";
  return s_sList.c_str();
}
