// The factory test's hardware checks: each looks at one part of the unit, mostly through the live value another
// task keeps in the settings store, and grades it.
#pragma once
#include "factory/inlinetest_types.h"
#include "ui/keys/keyboard.h"

// One key message of the keypad test: advances or resets the step, clicks, and appends the key's name and
// "Pressed"/"Released" to the last-key text (the previous one moves to pcPrevKey). Both texts hold
// INLINETEST_TEXT_SIZE bytes.
void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pMsg, TESTING_KEY *peStep, char *pcLastKey,
                                    char *pcPrevKey);
// A wrong key: back to the press step of the key the test waits for (steps 0, 1 and beyond the last to 0).
void H_INLINETEST_vResetCurrentKeyTest(TESTING_KEY *peStep);

TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *pu32Value);
// The measuring checks put the reading, rounded to the nearest whole number, in *pu32Value.
TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Value, S16 s16Min, S16 s16Max);
TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Value, S16 s16Max, S16 s16Min);
TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Value, U16 u16Min, U16 u16Max);
TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Value, U16 u16Min, U16 u16Max);

// PASS once the card is out of the slot; PENDING while it is in.
TEST_RESULT H_INLINETEST_eTestMMCCardPresent(U32 u32Slot);
// Mounts the card: PENDING when it cannot be, PASS when "TEST.TXT" opens in its root, else FAIL.
TEST_RESULT H_INLINETEST_eTestMMC(U32 u32Slot);
// The next backlight level of 3, 6, 10 (the position is kept for the process's life).
void H_INLINETEST_eTestBackLight(void);
// One ping of the address. On failure the address text (u32Size bytes) is replaced by the status in decimal.
TEST_RESULT H_INLINETEST_eEthernetTest(char *pcAddress, U32 u32Size);
// Both files must exist (bBoth), or at least one of them.
TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bBoth);
// The built-in chart files against their checksum list ("md5sum -c"); once passed ('SNMV'), never again.
BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcListFile);

// The checksum list of the built-in contour charts, in the data directory.
const char *H_INLINETEST_pcMapChecksumList(void);
