// The factory test's screen.
#include "factory/inlinetest_screen.h"

#include <algorithm>
#include <cstdio>

#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "factory/inlinetest_state.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "ui/menu/dialog.h"

namespace {

constexpr U32 kPage = 35, kText = 32, kOutline = 130;
constexpr U32 kBoxWidth = 790;
constexpr U32 kLine = 100;  // the card page's text

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

const char *const kKeyPrompts[LAST_KEY + 1] = {
    "Press VIEW Key.",          "Release VIEW Key.",         "Press MENU Key.",
    "Release MENU Key.",        "Press EXIT Key.",           "Release EXIT Key.",
    "Press Top Soft Key.",      "Release Top Soft Key.",     "Press Center Soft Key.",
    "Release Center Soft Key.", "Press Bottom Soft Key.",    "Release Bottom Soft Key.",
    "Press POWER Key.",         "Release POWER Key.",        "Press GO TO Key.",
    "Release GO TO Key.",       "Press MARK Key.",           "Release MARK Key.",
    "Press INFO Key.",          "Release INFO To Key.",      "Press Zoom Out (-) Key.",
    "Release Zoom Out (-) Key.", "Press Zoom In (+) Key.",   "Release Zoom In (+) Key.",
    "Press Cursor North Key.",  "Release Cursor North Key.", "Press Cursor South Key.",
    "Release Cursor South Key.", "Press Cursor East Key.",   "Release Cursor East Key.",
    "Press Cursor West Key.",   "Release Cursor West Key.",
};

// "Press Menu to bypass this test", only while the unit runs its own sequence.
void bypassLine(BITMAP *pBitmap, const INLINETEST_STATE &state) {
  if (state.eTestControl == PC_DRIVEN_TEST) return;
  const POINT anchor = {5, 0};
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, "Press Menu to bypass this test", std_16x17_font_def_ptr, 0,
                                     JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor, kBoxWidth, colour(kPage),
                                     colour(kText), colour(kOutline));
}

// The outlined box in the middle of the screen.
void centredBox(BITMAP *pBitmap, const char *pcText, U32 u32LineSpacing) {
  const POINT anchor = {5, 240};
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pcText, std_16x17_font_def_ptr, u32LineSpacing, JUSTIFICATION_CENTER,
                                     JUSTIFICATION_CENTER, &anchor, kBoxWidth, colour(kPage), colour(kText),
                                     colour(kOutline));
}

// "Missing" while nothing was read, else the value and the result word.
void measured(char (&acText)[INLINETEST_TEXT_SIZE], const char *pcHead, const INLINETEST_STATE &state,
              const char *pcWord) {
  if (state.eTestResult == PENDING) {
    std::snprintf(acText, sizeof acText, "%sMissing", pcHead);
  } else {
    std::snprintf(acText, sizeof acText, "%s%d--%s", pcHead, static_cast<int>(state.u32DisplayValue), pcWord);
  }
}

void sonarPage(BITMAP *pBitmap, const INLINETEST_STATE &state) {
  // The beam number comes from the test host: rows outside the tables show no beam data.
  const U32 u32Beam = state.u8CurrentBeam;
  const int nFrequency = u32Beam < V3_BEAMS ? state.testParams.aBeamData[u32Beam].s16TransmitFrequency : 0;
  const SONAR_BEAM_ORDER *pRow = u32Beam < INLINETEST_BEAM_ROWS ? &aBeamOrder[u32Beam] : nullptr;
  char acLine[INLINETEST_TEXT_SIZE];
  std::snprintf(acLine, sizeof acLine, "%s %d %s %s", "Sonar Frequency   ", nFrequency,
                pRow != nullptr ? pRow->freqString : "", pRow != nullptr ? pRow->beamDisplayNumber : "");
  U_INLINETEST_vDrawSonarData(pBitmap, acLine, 1);
  if (state.eTestControl == USER_TEST) U_INLINETEST_vDrawSonarData(pBitmap, "Press MENU For Next Beam", 3);
  const SONAR_DISPLAY_DATA &data = state.sonarCurrentDisplayData;
  const struct {
    const char *pcName;
    U16 u16Value;
    BOOLEAN bPass;
  } rows[] = {{"Depth   ", data.u16Depth, data.bDepthPass},
              {"Signal   ", data.u16Signal, data.bSignalPass},
              {"Noise   ", data.u16Noise, data.bNoisePass}};
  U32 u32Line = 5;
  for (const auto &row : rows) {
    std::snprintf(acLine, sizeof acLine, "%s%u%s", row.pcName, static_cast<unsigned>(row.u16Value),
                  row.bPass ? "   PASS" : "   FAIL");
    U_INLINETEST_vDrawSonarData(pBitmap, acLine, u32Line++);
  }
}

}  // namespace

void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pcText) {
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_16x17_font_def_ptr, 0, kBoxWidth, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
}

void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pcPrompt, const char *pcLastKey,
                                  const char *pcPrevKey) {
  U_INLINETEST_vDrawStatusMessage(pBitmap, pcPrompt);
  POINT anchor = {2, 22};
  const U32 u32Height = U_DIALOG_u32DrawMessageBlock(pBitmap, pcLastKey, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT,
                                                     JUSTIFICATION_TOP, &anchor, 800, colour(kPage), colour(kText));
  anchor.y += static_cast<PIXEL>(u32Height);
  U_DIALOG_u32DrawMessageBlock(pBitmap, pcPrevKey, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP,
                               &anchor, 800, colour(kPage), colour(kText));
}

void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pcText, U32 u32Line) {
  const PIXEL y = pBitmap->s32ClipTop - 2 - (pBitmap->pixels_high * (static_cast<S32>(u32Line) - 1)) / 8;
  const POINT anchor = {0, y};
  const U32 u32Width = std::min<S64>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, pcText) + 8,
                                     static_cast<S64>(pBitmap->pixels_wide) - 2);
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pcText, std_16x17_font_def_ptr, 0, JUSTIFICATION_CENTER,
                                     JUSTIFICATION_TOP, &anchor, u32Width, colour(kPage), colour(kText),
                                     colour(kText));
}

void T_INLINETEST_vDisplayKeypad_TestResults(BITMAP *pBitmap) {
  const INLINETEST_STATE &state = *T_INLINETEST_pState();
  if (state.eCurrentKey > LAST_KEY) return;
  U_INLINETEST_vDrawKeyMessage(pBitmap, kKeyPrompts[state.eCurrentKey], state.acLastKeyAction,
                               state.acPrevKeyAction);
}

void T_INLINETEST_vDrawDisplayTestScreen(BITMAP *pBitmap) {
  // Raw colours: the page shows the panel's pure primaries whatever the palette.
  static const COLOR acolPage[] = {0x001F, 0x07E0, 0xF800, 0x0000};
  const S32 s32Counter = T_INLINETEST_pState()->s32DisplayNextColor;
  const POINT corner = {0, 0};
  G_BOX_vDrawFilled(pBitmap, acolPage[((s32Counter % 4) + 4) % 4], &corner, SCREEN_PIXELS_WIDE, SCREEN_PIXELS_HIGH);
}

void T_INLINETEST_vDisplayMMC_TestResults(BITMAP *pBitmap) {
  const INLINETEST_STATE &state = *T_INLINETEST_pState();
  static const char *const apcSlot[] = {"Left ", "Right "};
  const char *pcSlot = state.u32DisplayValue < 2 ? apcSlot[state.u32DisplayValue] : "";
  const char *pcEnd;
  if (state.eCurrentTest == TESTING_MMC) {
    pcEnd = state.eTestResult == PENDING ? "-- Card Not Found!" : state.eTestResult == FAIL ? "-- FAIL!" : "-- PASS!";
  } else {
    pcEnd = state.eTestResult == PENDING ? "-- Card in Unit!" : "-- PASS!";
  }
  char acText[kLine];
  std::snprintf(acText, sizeof acText, "%sMMC Test %s", pcSlot, pcEnd);
  centredBox(pBitmap, acText, 0);
  bypassLine(pBitmap, state);
}

void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  L_MUTEX_LockWait(RES_INLINETEST);
  const INLINETEST_STATE &state = *T_INLINETEST_pState();
  G_BMP_vSet(pBitmap, colour(kPage));
  const char *pcWord = state.eTestResult == PENDING ? "PENDING" : state.eTestResult == PASS ? "PASS" : "FAIL";
  char acText[INLINETEST_TEXT_SIZE];
  auto withWord = [&](const char *pcHead) {
    std::snprintf(acText, sizeof acText, "%s%s", pcHead, pcWord);
    U_INLINETEST_vDrawStatusMessage(pBitmap, acText);
  };
  switch (state.eCurrentTest) {
    case TESTING_KEYPAD:
      T_INLINETEST_vDisplayKeypad_TestResults(pBitmap);
      break;
    case TESTING_DISPLAY:
      T_INLINETEST_vDrawDisplayTestScreen(pBitmap);
      break;
    case TESTING_BACK_LIGHT:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Back Light ");
      break;
    case TESTING_BUZZER:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Audio Press MENU if Good");
      break;
    case TESTING_SONAR:
      sonarPage(pBitmap, state);
      break;
    case TESTING_SPEED:
      measured(acText, "Speed = ", state, pcWord);
      U_INLINETEST_vDrawStatusMessage(pBitmap, acText);
      bypassLine(pBitmap, state);
      break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE: {
      const bool bTransducer = state.eCurrentTest == TESTING_TRANSDUCER_WATER_TEMPERATURE;
      measured(acText, bTransducer ? "Water Temp. from Transducer = " : "Water Temp. from Speed Port = ", state,
               pcWord);
      centredBox(pBitmap, acText, bTransducer ? 0 : 3);
      bypassLine(pBitmap, state);
      break;
    }
    case TESTING_ACCESSORY_PORT:
      withWord("Accessory Port = ");
      bypassLine(pBitmap, state);
      break;
    case TESTING_BATTERY_VOLTAGE:
      if (state.eTestResult == PENDING) {
        std::snprintf(acText, sizeof acText, "%s", "Battery Voltage = ");
      } else {
        std::snprintf(acText, sizeof acText, "Battery Voltage = %d--%s", static_cast<int>(state.u32DisplayValue),
                      pcWord);
      }
      U_INLINETEST_vDrawStatusMessage(pBitmap, acText);
      break;
    case TESTING_NAND_MAP:
      withWord("NAND Map Test ");
      break;
    case TESTING_NAND_SIM:
      withWord("NAND Simulator Test ");
      break;
    case TESTING_MMC:
    case TESTING_IF_MMC_CARD_PRESENT:
      T_INLINETEST_vDisplayMMC_TestResults(pBitmap);
      break;
    case TESTING_EXTERNAL_NMEA:
      withWord("External NMEA Test ");
      break;
    case TESTING_ETHERNET:
      withWord("Ethernet Test ");
      break;
    case TEST_TRANSDUCER_ID:
      withWord("Transducer ID Test ");
      break;
    case TESTING_FINISHED_PASS:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Passed");
      break;
    case TESTING_FINISHED_FAIL:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Failed");
      break;
    default:
      U_INLINETEST_vDrawStatusMessage(pBitmap, state.acStartingTest);
      break;
  }
  L_MUTEX_Unlock(RES_INLINETEST);
}
