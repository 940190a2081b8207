// The HTML task run on the test thread as task 40: pages written into the card slots' folders, messages posted to
// mailbox 41 and handled in order, the browser record read back.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "html/html_task.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel_test_util.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/fonts.h"
#include "util/filename.h"

class HtmlTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    static FONT s_font;
    static const bool s_bFont = [] {
      fnt_INIT_Daravazos09x15(&s_font);
      return gr_AddFont(&s_font, 2) == CL_SUCCESS;
    }();
    ASSERT_TRUE(s_bFont);
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + 80);
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    for (const char *pcKey : {"CSD0", "CSD1", "IPPB"}) {
      H_DATABASE_bUpdateEverythingBoolean(key(pcKey), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    putS32("SZCH", 50);
    putS32("CVEW", CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
    putS32("CVAS", SPLIT_RIGHT_WINDOW);
    drainMailbox();
    clicks();
    TEST_vRunAsTask<HTMLTASK>(T_HTML_vSetUp);
  }
  void TearDown() override {
    drainMailbox();
    DeviceTest::TearDown();
  }

  static FOURCHARID key(const char *pc) {
    return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
           static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
  }
  static void putS32(const char *pc, S32 s32) {
    H_DATABASE_bUpdateEverythingS32(key(pc), s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static bool fetchBool(const char *pc) {
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(key(pc), &b, nullptr, nullptr) && b;
  }
  static void drainMailbox() {
    while (void *pv = L_MBOX_Receive(M_HTML)) {
      auto *pMsg = static_cast<GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_HTML_LOAD_URL) {
        H_MEMORY_vFree(static_cast<MSG_HTML_LOAD_URL *>(pv)->pURL);
        H_MEMORY_vFree(static_cast<MSG_HTML_LOAD_URL *>(pv)->pSearchComment);
      }
      H_MEMORY_vDumpMail(pv);
    }
  }

  // The card slot's folder (the mount point the task reads).
  static std::string slot(int n) {
    char *pc = U_FILE_psCreateDeviceName("mmc", n);
    const std::string s = pc;
    H_MEMORY_vFree(pc);
    return s;
  }
  static std::string book(int n) { return slot(n) + "daravazo/charts/pb/"; }
  static void write(const std::string &sPath, const std::string &sBytes) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary) << sBytes;
  }
  static std::string links(std::initializer_list<const char *> targets) {
    std::string s = "<html><body>";
    for (const char *pc : targets) s += std::string("<a href=\"") + pc + "\">" + pc + "</a><br>";
    return s + "</body></html>";
  }

  static void post(void *pv) { ASSERT_EQ(L_MBOX_Send(M_HTML, pv, 3, 0), 0); }
  static void command(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    pMsg->Cmd = cmd;
    post(pMsg);
  }
  static void newData(const char *pc, U32 u32) {
    auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    pMsg->Header.Cmd = CMD_ID_NEW_DATA;
    pMsg->FourCharId = key(pc);
    pMsg->dbValue.u32Val = u32;
    pMsg->bValid = TRUE;
    post(pMsg);
  }
  static void keyChange(U32 u32Key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_ILLEGAL) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->state = state;
    pMsg->count = 1;
    pMsg->cursor = cursor;
    post(pMsg);
  }
  static void cursor(CURSOR_POSITION c) { keyChange(KEY_BIT_CURSOR, KEY_CHANGE, c); }

  // Handles what mailbox 41 holds, and what the handling posts, as the task's loop does; the loads handled.
  static std::vector<std::string> pump() {
    std::vector<std::string> loads;
    TEST_vRunAsTask<HTMLTASK>([&] {
      while (void *pv = L_MBOX_Receive(M_HTML)) {
        auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(pv);
        if (pMsg->header.Cmd == CMD_ID_HTML_LOAD_URL) loads.push_back(pMsg->pURL != nullptr ? pMsg->pURL : "(refresh)");
        T_HTML_vHandleMessage(pv);
      }
    });
    return loads;
  }
  // The loads posted, taken out unhandled.
  static std::vector<std::string> posted() {
    std::vector<std::string> loads;
    while (void *pv = L_MBOX_Receive(M_HTML)) {
      auto *pMsg = static_cast<MSG_HTML_LOAD_URL *>(pv);
      if (pMsg->header.Cmd == CMD_ID_HTML_LOAD_URL) {
        loads.push_back(pMsg->pURL != nullptr ? pMsg->pURL : "(refresh)");
        H_MEMORY_vFree(pMsg->pURL);
        H_MEMORY_vFree(pMsg->pSearchComment);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return loads;
  }
  static std::string clicks() {
    std::string s;
    for (auto [sema, c] : {std::pair{SEMA_KEYCLICK_GOOD, 'G'}, std::pair{SEMA_KEYCLICK_BAD, 'B'}}) {
      while (L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE) {
        L_SEMA_Wait(sema);
        s += c;
      }
    }
    return s;
  }
  // Run-system with the card slots' ready keys; the loads it led to.
  std::vector<std::string> runSystem(bool bCard0, bool bCard1) {
    H_DATABASE_bUpdateValueBoolean(key("CSD0"), bCard0, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(key("CSD1"), bCard1, P_NORMAL);
    command(CMD_ID_RUN_SYSTEM);
    return pump();
  }
  // Loads a page of slot 0 by its URL, as the chart's pilot-book command does.
  static std::vector<std::string> open(const std::string &sPath, const char *pcComment = nullptr) {
    char *pc = T_HTML_psMakeURL("file", "", HTML_DEVICE_MMC0, sPath.c_str());
    T_HTML_vLoadURL(0, pc, HTML_DEVICE_MMC0, pcComment, FALSE);
    H_MEMORY_vFree(pc);
    return pump();
  }
  static HTML_BROWSER_INFO &br() { return *T_HTML_psBrowser(0); }
  static std::string shown() { return br().cURL; }
  static std::string url(int n, const std::string &sPath) { return "file://" + slot(n) + sPath; }
};
