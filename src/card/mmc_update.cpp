// Software update from a card: finds update files meant for this unit, asks the user twice and hands the chosen
// file to the launcher (the process ends with status 20 + slot).
#include "card/mmc_update.h"

#include <dirent.h>
#include <sched.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "card/mmc.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/shutdown.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/version.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu_draw_arrows.h"
#include "ui/startup/startup_state.h"
#include "util/filename.h"
#include "view/capture.h"

const ARRAY_OF_STRING_PTRS Flash_no_update =
    SAME22("Current software version #.###, MMC/SD card version #.###. No update required.");
const ARRAY_OF_STRING_PTRS flash_update_long = SAME22(
    "Replacing the software on this unit will restore the factory defaults.  Losing power during this process may "
    "corrupt the unit and require shipment to Quorvalent Service which is not covered under the warranty.  Replace "
    "software version #.### with version #.### from MMC/SD card?");
const ARRAY_OF_STRING_PTRS Abort_Flash_Downgrade =
    SAME22("Abort replacing Software version #.### with older version #.###");
const ARRAY_OF_STRING_PTRS Abort_Flash_Update = SAME22("Abort software update to version #.###");
const ARRAY_OF_STRING_PTRS Updating_Flash =
    SAME22("Updating software to version #.###. Do not interrupt this operation!");

namespace {

const ARRAY_OF_STRING_PTRS Confirm = SAME22("Confirm:");
const ARRAY_OF_STRING_PTRS No = SAME22("No");
const ARRAY_OF_STRING_PTRS Yes = SAME22("Yes");

constexpr U32 kQuestionKeys = 0xFBFE;
constexpr U32 kAllKeys = 0xFFFF;
constexpr size_t kMessageChars = 300;
constexpr U16 kMaxLines = 15;
constexpr U32 kBlinkUnits = 5000;
constexpr int kHandOffStatus = 20;

// Models this software runs on, and the names their update files carry; several numbers share a name.
const LINUX_MODEL_NAMES sLinuxModelNames[] = {
    {200, "CV-500"},  {201, "CV-500"},  {202, "CV-500i"}, {203, "CV-500i"}, {204, "CV-510"},  {205, "CV-510"},
    {206, "CV-510i"}, {207, "CV-510i"}, {208, "CV-520"},  {209, "CV-520"},  {210, "CV-520i"}, {211, "CV-520i"},
    {212, "CV-530"},  {213, "CV-530"},  {214, "CV-530i"}, {215, "CV-530i"}, {216, "CV-540"},  {217, "CV-540"},
    {218, "CV-540i"}, {219, "CV-540i"}, {220, "CV-550"},  {221, "CV-550"},  {222, "CV-550i"}, {223, "CV-550i"},
    {224, "CV-560"},  {225, "CV-560"},  {226, "CV-560i"}, {227, "CV-560i"}, {228, "CV-570"},  {229, "CV-570"},
    {230, "CV-570i"}, {231, "CV-570i"}, {232, "CV-580"},  {233, "CV-580"},  {234, "CV-580i"}, {235, "CV-580i"},
    {236, "CV-590"},  {237, "CV-590"},  {238, "CV-590i"}, {239, "CV-590i"}, {240, "CV-600"},  {241, "CV-600"},
    {242, "CV-600i"}, {243, "CV-600i"}, {244, "CV-610"},  {245, "CV-610"},  {246, "CV-610i"}, {247, "CV-610i"},
    {248, "CV-620"},  {249, "CV-620"},  {250, "CV-620i"}, {251, "CV-620i"}, {252, "CV-630"},  {253, "CV-630"},
    {254, "CV-630i"}, {255, "CV-630i"}, {256, "CV-640"},  {257, "CV-640"},  {258, "CV-640i"}, {259, "CV-640i"},
    {260, "CV-650"},  {261, "CV-650"},  {262, "CV-650i"}, {263, "CV-650i"}, {264, "CV-660"},  {265, "CV-660"},
    {266, "CV-660i"}, {267, "CV-660i"}, {268, "CV-670"},  {269, "CV-670"},  {270, "CV-670i"}, {271, "CV-670i"},
    {272, "CV-680"},  {273, "CV-680"},  {274, "CV-680i"}, {275, "CV-680i"}, {276, "CV-690"},  {277, "CV-690"},
    {278, "CV-690i"}, {279, "CV-690i"}, {280, "CV-700"},  {281, "CV-700"},  {282, "CV-700i"}, {283, "CV-700i"},
    {284, "CV-710"},  {285, "CV-710"},  {286, "CV-710i"}, {287, "CV-710i"}, {288, "CV-720"},  {289, "CV-720"},
    {290, "CV-720i"}, {291, "CV-720i"}, {292, "CV-800"},  {293, "CV-800i"}, {294, "CV-900"},  {295, "CV-900"},
    {296, "CV-900i"}, {297, "CV-900i"},
};

std::atomic<REFLASH_STATUS> s_eReflashState{REFLASH_ABORT};
U32 s_u32NewVersion = 0;
char s_cMessage[kMessageChars];
std::mutex s_mtxMessage; // its changes, against the view task's drawing and the tests' copies
LINEOFTEXT s_sTextLines[U_DIALOG_MAX_LINES];
// 0: wrap the text again at the next draw; -1: draw nothing while the text changes.
std::atomic<int> s_numLines{-1};
COLOR s_colorBackground = 0;
U32 s_u32BlinkStart = 0;
U32 s_u32BlinkIndex = 37;

const char *text(const ARRAY_OF_STRING_PTRS &aText) { return aText[nCurrentLanguage()]; }
COLOR colorEntry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

std::string versionText(U32 u32Version) {
  char ac[16];
  std::snprintf(ac, sizeof ac, "%1u.%03u", u32Version / 1000, u32Version % 1000);
  return ac;
}

// Writes the version over the text's first "#.###" (a longer version text overwrites what follows it).
std::string fillPlaceholder(std::string sText, U32 u32Version) {
  const size_t szAt = sText.find('#');
  if (szAt == std::string::npos) return sText;
  const std::string sVersion = versionText(u32Version);
  return sText.replace(szAt, sVersion.size(), sVersion);
}

void setMessage(const std::string &sText) {
  std::lock_guard<std::mutex> lock(s_mtxMessage);
  std::snprintf(s_cMessage, sizeof s_cMessage, "%s", sText.c_str());
}

void registerQuestion() {
  U_VIEW_bRegisterLayer(T_MMC_vDrawConfirmMessage, MMC_MESSAGE_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                        nullptr, nullptr, nullptr);
}

void takeKeys(U32 u32Keys) {
  U_KEYBOARD_bRegisterKeys(M_MMC, u32Keys, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_REFLASH);
}

void showChange() {
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  sched_yield();
}

void endQuestions(U32 u32KeptState) {
  H_DATABASE_bUpdateValueU32(FCID("CCST"), T_MMC_u32SystemState(), P_NORMAL);
  U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
  U_KEYBOARD_bUnregisterKeys(M_MMC, kQuestionKeys);
  if (s_eReflashState != REFLASH_PROCEED) H_DATABASE_bUpdateValueU32(FCID("CCST"), u32KeptState, P_NORMAL);
}

// The two questions; TRUE when both were confirmed.
bool askUser(U32 u32Current) {
  U32 u32Kept = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32Kept, nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_UPDATING_CODE, P_NORMAL);
  takeKeys(kQuestionKeys);
  setMessage(fillPlaceholder(fillPlaceholder(text(flash_update_long), u32Current), s_u32NewVersion));
  s_numLines = 0;
  registerQuestion();
  s_eReflashState = REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE;
  log_me("MMC: update offered: %s", s_cMessage);
  showChange();
  while (s_eReflashState == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE) T_MMC_vReflashWait();
  if (s_eReflashState == REFLASH_ABORT) {
    endQuestions(u32Kept);
    return false;
  }
  s_numLines = -1;
  if (u32Current > s_u32NewVersion) {
    setMessage(fillPlaceholder(fillPlaceholder(text(Abort_Flash_Downgrade), u32Current), s_u32NewVersion));
  } else {
    setMessage(fillPlaceholder(text(Abort_Flash_Update), s_u32NewVersion));
  }
  s_numLines = 0;
  log_me("MMC: update question: %s", s_cMessage);
  showChange();
  while (s_eReflashState == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE) T_MMC_vReflashWait();
  endQuestions(u32Kept);
  return s_eReflashState == REFLASH_PROCEED;
}

void writeHandOff(const std::string &sPath) {
  FILE *pFile = std::fopen(T_MMC_pcHandOffPath(), "w");
  if (pFile == nullptr) {
    std::perror("fopen failed:");
    log_me("MMC: hand-off file %s not created", T_MMC_pcHandOffPath());
    return;
  }
  if (std::fprintf(pFile, "%s", sPath.c_str()) != static_cast<int>(sPath.size())) std::perror("fprintf failed:");
  if (std::fflush(pFile) != 0) std::perror("fflush failed:");
  if (std::fclose(pFile) != 0) std::perror("fclose failed:");
}

[[noreturn]] void handOff(int numID, FILE *pFile, const std::string &sPath) {
  log_me("MMC: software update to %s from %s", versionText(s_u32NewVersion).c_str(), sPath.c_str());
  H_DATABASE_bUpdateEverythingU32(FCID("SSRD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_KEYBOARD_vRestoreFactoryDefaults();
  std::rewind(pFile);
  static const FOURCHARID kKeep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
  writeHandOff(sPath);
  s_eReflashState = REFLASH_STARTING;
  setMessage(fillPlaceholder(text(Updating_Flash), s_u32NewVersion));
  takeKeys(kAllKeys);
  H_DATABASE_bUpdateEverythingU32(FCID("CMMC"), TRUE, P_HIGHEST, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U_VIEW_bRegisterLayer(T_MMC_vDrawReflashProgressScreen, MMC_FULL_SCREEN, static_cast<LAYER_ID>(0), 0,
                        FCID("CMMC"), TRUE, nullptr, nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), MMC_FULL_SCREEN, P_HIGHEST);
  showChange();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  L_SEMA_WaitSeconds(SEMA_MMC_MISC, 1);
  U_SHUTDOWN_vShutdown(kKeep);
  LM_EXIT(kHandOffStatus + numID);
}

bool endsInBin(const char *pcName) {
  const size_t sz = std::strlen(pcName);
  return sz >= 3 && strcasecmp(pcName + sz - 3, "BIN") == 0;
}

// Offers the file when it is meant for this unit; returns only when no update was started.
void offerFile(int numID, const std::string &sPath) {
  FILE *pFile = std::fopen(sPath.c_str(), "r");
  if (pFile == nullptr) return;
  char acTrailer[UPDATE_TRAILER_BYTES];
  const bool bRead = std::fseek(pFile, -static_cast<long>(UPDATE_TRAILER_BYTES), SEEK_END) == 0 &&
                     std::fread(acTrailer, 1, sizeof acTrailer, pFile) == sizeof acTrailer;
  U32 u32Model = 0;
  const char *pcRow = nullptr;
  char acValue[UPDATE_VALUE_CHARS];
  if (bRead && H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr) &&
      (pcRow = T_MMC_pcModelName(u32Model)) != nullptr && bGetUpdateString(acTrailer, "model", acValue) &&
      (std::strcmp(acValue, pcRow) == 0 || std::strcmp(acValue, "all") == 0)) {
    const U32 u32Current = T_MMC_u32VersionFromText(
        reinterpret_cast<const char *>(VERSION_pversion_infoGetCurrentVersion()->version));
    s_u32NewVersion = bGetUpdateString(acTrailer, "version", acValue)
                          ? static_cast<U32>(std::strtoul(acValue, nullptr, 10))
                          : 0;
    if (s_u32NewVersion == u32Current) {
      setMessage(fillPlaceholder(fillPlaceholder(text(Flash_no_update), u32Current), s_u32NewVersion));
      log_me("MMC: %s: %s", sPath.c_str(), s_cMessage);
      T_NAV_ALARM_vSetNavUIRawNote(s_cMessage);
    } else if (s_u32NewVersion != 0 && askUser(u32Current)) {
      handOff(numID, pFile, sPath);
    }
  }
  std::fclose(pFile);
}

}  // namespace

void T_MMC_vUpdateFlash(int numID) {
  char *pcMount = U_FILE_psCreateDeviceName("mmc", numID);
  const std::string sMount = pcMount != nullptr ? pcMount : "";
  H_MEMORY_vFree(pcMount);
  DIR *pDir = sMount.empty() ? nullptr : opendir(sMount.c_str());
  if (pDir == nullptr) return;
  while (const struct dirent *pEntry = readdir(pDir)) {
    if (endsInBin(pEntry->d_name)) offerFile(numID, sMount + pEntry->d_name);
  }
  closedir(pDir);
}

BOOLEAN bGetUpdateString(const char *pBuffer, const char *strnamePtr, char *outPtr) {
  char acPattern[80];
  std::snprintf(acPattern, sizeof acPattern, "%s=%%63s", strnamePtr);
  const char *pcEnd = pBuffer + UPDATE_TRAILER_BYTES;
  for (const char *pc = pBuffer; pc < pcEnd && *pc != '\0';) {
    const auto *pcZero = static_cast<const char *>(std::memchr(pc, '\0', static_cast<size_t>(pcEnd - pc)));
    // A string cut at the end of the trailer ends the search.
    if (pcZero == nullptr) return FALSE;
    if (std::sscanf(pc, acPattern, outPtr) == 1) return TRUE;
    pc = pcZero + 1;
  }
  return FALSE;
}

void T_MMC_vReflashWait(void) {
  L_SEMA_Wait(SEMA_MBOX_MMC);
  while (void *pvMsg = L_MBOX_Receive(M_MMC)) {
    const auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
    const REFLASH_STATUS eState = s_eReflashState;
    const bool bAsking =
        eState == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE || eState == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE;
    switch (pHeader->Cmd) {
      case CMD_ID_KEY_CHANGE: {
        const auto *pKey = static_cast<const MSG_KEY_CHANGE *>(pvMsg);
        REFLASH_STATUS eNext = eState;
        if (bAsking && pKey->key == KEY_BIT_EXIT) {
          eNext = REFLASH_ABORT;
        } else if (bAsking && pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_EAST) {
          eNext = eState == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE ? REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE : REFLASH_ABORT;
        } else if (bAsking && pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_WEST) {
          eNext = eState == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE ? REFLASH_ABORT : REFLASH_PROCEED;
        }
        s_eReflashState = eNext;
        L_SEMA_Signal(eNext != eState ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
        break;
      }
      case CMD_ID_SCREEN_DUMP:
        // Nothing is saved while a question is up: the frozen display is let go at once.
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
        T_VIEW_vSnapshotSaveComplete();
        break;
      case CMD_ID_SHUTDOWN:
        log_me("MMC: shutdown during the update question; update declined");
        s_eReflashState = REFLASH_ABORT;
        T_MMC_vStopForShutdown();
        break;
      default:
        break;
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

void T_MMC_vDrawConfirmMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  if (s_numLines < 0) return;
  // The wrapped lines point into the message: it must not change while they are drawn.
  std::lock_guard<std::mutex> lock(s_mtxMessage);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  if (s_numLines == 0) {
    const U16 u16Lines = U_DIALOG_u16ExtractTextIntoLines(s_cMessage, s_sTextLines, pFont,
                                                          static_cast<U16>(pBitmap->pixels_wide - 348));
    s_numLines = std::min(u16Lines, kMaxLines);
    s_colorBackground =
        colorEntry(s_eReflashState == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE ? 36 : 71);
  }
  T_MMC_vDrawConfirmBox(pBitmap, s_sTextLines, s_numLines, s_colorBackground);
}

void T_MMC_vDrawConfirmBox(BITMAP *pBitmap, const LINEOFTEXT *pLines, int nLines, COLOR colorBackground) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  S32 s32Widest = 0;
  for (int n = 0; n < nLines; n++) s32Widest = std::max<S32>(s32Widest, pLines[n].u16WidthOfLine);
  const S32 t = static_cast<S32>(G_STRING_u32GetWidth(pFont, text(Confirm)));
  const S32 i = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  const S32 w = std::max(s32Widest + 4, t + 2 * i) + 16;
  const S32 h = 24 * nLines + 78;
  const S32 x = (pBitmap->pixels_wide - w) / 2;
  const S32 y = (pBitmap->pixels_high - h) / 2;
  const S32 top = y + h;
  const POINT outer = {x, y}, inner = {x + 1, y + 1}, fill = {x + 2, y + 2};
  G_BOX_vDrawRounded(pBitmap, colorEntry(67), &outer, static_cast<U32>(w), static_cast<U32>(h), 5);
  G_BOX_vDrawRounded(pBitmap, colorEntry(67), &inner, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 3);
  G_BOX_vDrawRoundedFilled(pBitmap, colorBackground, &fill, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 3);
  const POINT a = {x, top - 36}, b = {x + w - 1, top - 36};
  G_LINE_vDraw(pBitmap, colorEntry(67), &a, &b);
  const COLOR colorText = colorEntry(68);
  POINT title = {x + (w - t) / 2, top - 28};
  const POINT icon = {title.x - 6 - i, top - 29};
  G_ICON_vPut(pBitmap, &confirm_icon, &icon);
  G_STRING_vPut(pBitmap, colorText, &title, pFont, text(Confirm));
  for (int n = 0; n < nLines; n++) {
    char acLine[U_DIALOG_LINE_BUFFER];
    const size_t sz = std::min<size_t>(pLines[n].u8NumberOfCharsInLine, sizeof acLine - 1);
    std::memcpy(acLine, pLines[n].pcStartOfText, sz);
    acLine[sz] = '\0';
    POINT at = {x + 10, top - 60 - 24 * n};
    G_STRING_vPut(pBitmap, colorText, &at, pFont, acLine);
  }
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, colorText);
  POINT no = {x + 31, y + 9};
  G_STRING_vPut(pBitmap, colorText, &no, pFont, text(No));
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y + 5}, 26, colorText);
  POINT yes = {x + w - 24 - 4 - static_cast<S32>(G_STRING_u32GetWidth(pFont, text(Yes))), y + 9};
  G_STRING_vPut(pBitmap, colorText, &yes, pFont, text(Yes));
}

void T_MMC_vDrawReflashProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  if (s_eReflashState != REFLASH_STARTING) return;
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimer();
  if (H_TICK_u32ElapsedTime(s_u32BlinkStart, u32Now) >= kBlinkUnits) {
    s_u32BlinkIndex = s_u32BlinkIndex == 37 ? 36 : 37;
    s_u32BlinkStart = u32Now;
  }
  G_BMP_vSet(pBitmap, colorEntry(s_u32BlinkIndex));
  char acMessage[kMessageChars];
  {
    std::lock_guard<std::mutex> lock(s_mtxMessage);
    std::memcpy(acMessage, s_cMessage, sizeof acMessage);
  }
  U_DIALOG_vDrawDialog(pBitmap, acMessage, std_16x17_font_def_ptr, 2,
                       static_cast<U16>(pBitmap->pixels_wide * 2 / 3), nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}

U32 T_MMC_u32VersionFromText(const char *pcText) {
  U32 u32Whole = 0;
  const char *pc = pcText;
  for (; *pc >= '0' && *pc <= '9' && u32Whole < 1000000; pc++) u32Whole = u32Whole * 10 + static_cast<U32>(*pc - '0');
  if (pc == pcText) return 0;
  U32 u32Thousandths = 0;
  if (*pc == '.') pc++;
  for (int n = 0; n < 3; n++) {
    u32Thousandths *= 10;
    if (*pc >= '0' && *pc <= '9') u32Thousandths += static_cast<U32>(*pc++ - '0');
  }
  return u32Whole * 1000 + u32Thousandths;
}

const char *T_MMC_pcModelName(U32 u32Model) {
  for (const LINUX_MODEL_NAMES &row : sLinuxModelNames) {
    if (row.u32ModelNumber == u32Model) return row.pName;
  }
  return nullptr;
}

const char *T_MMC_pcHandOffPath(void) {
  const char *pc = std::getenv("CORVAN_UPDATE_HANDOFF");
  return pc != nullptr && *pc != '\0' ? pc : "/tmp/up_fname.txt";
}

REFLASH_STATUS T_MMC_eReflashStateForTest(void) { return s_eReflashState; }
const char *T_MMC_pcReflashMessageForTest(void) {
  static thread_local char s_acCopy[kMessageChars];
  std::lock_guard<std::mutex> lock(s_mtxMessage);
  std::memcpy(s_acCopy, s_cMessage, sizeof s_acCopy);
  return s_acCopy;
}
U32 T_MMC_u32ModelRowsForTest(void) { return sizeof sLinuxModelNames / sizeof sLinuxModelNames[0]; }
