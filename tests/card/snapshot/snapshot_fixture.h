// Snapshots, the thumbnail list and the picture readers on a card in slot 0 that the card task mounted; each
// test runs in a process of its own on the test clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../card_fixture.h"
#include "card/mmc_snapshot.h"
#include "view/buffers.h"
#include "kernel/kernel_defs.h"
#include "settings/database.h"
#include "view/capture.h"

// An 800 x 480 frame whose rows are 832 pixels apart; the pixels between hold 0x1234, which no test frame uses
// in its picture, so a read without the stride shows.
struct StridedFrame {
  static constexpr U32 kStride = 832;
  std::vector<U32> vWords = std::vector<U32>(kStride * 480 / 2 + 2);
  BITMAP bitmap{};
  StridedFrame() {
    G_BUFFERS_pCreateBitmap(kStride, 480, &bitmap, vWords.data());
    bitmap.pixels_wide = bitmap.pixels_wide_full_screen = 800;
    std::fill_n(pixels(), vWords.size() * 2, COLOR{0x1234});
  }
  COLOR *pixels() { return reinterpret_cast<COLOR *>(vWords.data()); }
  // Memory row (from the top), column.
  COLOR &at(U32 u32Row, U32 u32Column) { return pixels()[u32Row * kStride + u32Column]; }
  // A busy picture: white and black corners, gradients, and noise in the lower half.
  void fillBusy() {
    U32 u32Seed = 12345;
    for (U32 r = 0; r < 480; ++r) {
      for (U32 c = 0; c < 800; ++c) {
        u32Seed = u32Seed * 1103515245u + 12345u;
        COLOR p = r < 240 ? static_cast<COLOR>((r / 8) << 11 | (c / 13) << 5 | ((r + c) & 31))
                          : static_cast<COLOR>(u32Seed >> 16);
        if (p == 0x1234) p = 0x1235;
        at(r, c) = p;
      }
    }
    at(0, 0) = 0xFFFF;
    at(479, 799) = 0x0000;
  }
  // The picture as 480 rows of 800 little-endian values.
  void writeRaw(const std::string &sPath) {
    std::ofstream out(sPath, std::ios::binary);
    for (U32 r = 0; r < 480; ++r) out.write(reinterpret_cast<const char *>(&at(r, 0)), 800 * 2);
  }
};

class SnapshotTest : public CardTaskTest {
 protected:
  void SetUp() override {
    CardTaskTest::SetUp();
    if (IsSkipped()) return;
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  }
  void TearDown() override {
    // The task is told to shut down and polls no more: its thread must not read the device paths while the
    // process ends and releases them.
    if (T_MMC_bRunningForTest()) {
      auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
      pMsg->Cmd = CMD_ID_SHUTDOWN;
      if (L_MBOX_Send(M_MMC, pMsg, NORMAL_PRIORITY, 0) == lsSUCCESS) {
        advanceUntil([] { return T_MMC_bRunningForTest() == FALSE; });
      } else {
        H_MEMORY_vFree(pMsg);
      }
    }
    T_MMC_vSetSnapshotOpenForTest(nullptr);
    HOST_CARD_vSetSize(0, 0);
    CardTaskTest::TearDown();
  }
  void insertAndStart() {
    HOST_CARD_vInsert(0, HOST_CARD());
    startTask();
    // The first poll may come before the watcher has seen the card: a few more polls (at most a minute of the
    // test clock) mount it.
    U32 u32Steps = 0;
    advanceUntil([&] { return T_MMC_bIsCardWriteable(0) == TRUE || ++u32Steps > 3000; });
    ASSERT_TRUE(T_MMC_bIsCardWriteable(0));
  }
  static std::string card(const std::string &sRel) { return HOST_CARD_sSlotDir(0) + "/" + sRel; }
  static bool exists(const std::string &sRel) { return std::filesystem::exists(card(sRel)); }
  static std::vector<U8> bytes(const std::string &sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeBytes(const std::string &sPath, const std::vector<U8> &au8) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary)
        .write(reinterpret_cast<const char *>(au8.data()), static_cast<std::streamsize>(au8.size()));
  }
  static S32 sfid(S32 s32Missing = -1) {
    S32 s32 = s32Missing;
    if (!H_DATABASE_bFetchS32(FCID("SFID"), &s32, nullptr, nullptr)) return s32Missing;
    return s32;
  }
  static void setSfid(S32 s32) {
    H_DATABASE_bUpdateEverythingS32(FCID("SFID"), s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static bool takeSignal(SEMA sema) {
    if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
    L_SEMA_Wait(sema);
    return true;
  }
  // A snapshot job as the card task runs it on CMD_ID_SCREEN_DUMP.
  static void snapshot(BITMAP *pBitmap) {
    MSG_GET_SCREEN_DUMP msg{};
    msg.header.Cmd = CMD_ID_SCREEN_DUMP;
    msg.pBitmap = pBitmap;
    T_MMC_vScreenDump(&msg);
  }
  static std::string run(const std::string &sCommand, int *pnStatus) {
    std::string sOut;
    FILE *p = popen(sCommand.c_str(), "r");
    char ac[4096];
    while (p != nullptr && std::fgets(ac, sizeof ac, p) != nullptr) sOut += ac;
    const int n = p != nullptr ? pclose(p) : -1;
    *pnStatus = WIFEXITED(n) ? WEXITSTATUS(n) : -1;
    return sOut;
  }
};
