// The accessory task's sweep and unit table against a bus answered by hand: identification and attention polls,
// the offline and no-driver counts row by row, unit-found and attention notices, notes, the reset notice, the
// sweep timing, the PC-connect stop and the inventory rows.
#include <algorithm>
#include <cstring>
#include <functional>

#include "acc_task_fixture.h"
#include "golden.h"
#include "run_apart.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr MBOX kDriver = M_BAROMETER;  // the barometer task does not run here: its mailbox is the test's
const ARRAY_OF_STRING_PTRS kClimtor = SAME22("Climtor");
const ARRAY_OF_STRING_PTRS kOther = SAME22("Weatherlink");

// What a unit answers; returns false for silence.
using Responder = std::function<bool(U8 u8Address, bool bAttention, std::vector<U8> *pReply)>;

std::vector<U16> identification(U8 u8Address, const char *pcName, U16 u16Attention = 0) {
  std::vector<U16> regs = {0x0101, 0x0002, 0x0303, u8Address, u16Attention, 0, 0, 0};
  char acName[12] = {};
  std::memcpy(acName, pcName, std::min(std::strlen(pcName), sizeof(acName)));
  for (int i = 0; i < 12; i += 2) regs.push_back(static_cast<U16>(static_cast<U8>(acName[i]) << 8 | static_cast<U8>(acName[i + 1])));
  return regs;
}

class AccessoryTaskTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    drain(kDriver);
    drain(M_ACC_REPLY);
    ASSERT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                                 DB_NO_TIMEOUT));
  }
  void TearDown() override {
    FakeBusTest::TearDown();
    drain(kDriver);
    drain(M_ACC_REPLY);
    L_SEMA_SetPending(SEMA_ACC_REPLY);
    L_SEMA_SetPending(SEMA_TIMER_ACC);
  }
  static void registerDriver(const char (&acKey)[5], const ARRAY_OF_STRING_PTRS &names) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), kDriver, P_NORMAL, D_MAILBOX, names, DB_NO_TIMEOUT);
  }
  void startAndRun() {
    start(ACCTASK, FCID("TAUX"), T_ACC_bRunningForTest, M_ACCESSORY, SEMA_MBOX_ACC);
    post(M_ACCESSORY, CMD_ID_RUN_SYSTEM);
    TEST_vWaitFor([] { return T_ACC_bPollingForTest() == TRUE; });
  }
  // Lets the sweep timer run out and answers one whole sweep, 30 down to 1; returns the polls as
  // "address:register" for the addresses that answered.
  std::vector<std::string> sweep(const Responder &respond) {
    const U32 u32Before = T_ACC_u32SweepsForTest();
    advanceMs(T_ACC_u32MsToNextSweepForTest());
    std::vector<std::string> polls;
    for (U8 u8Expected = 30; u8Expected >= 1; --u8Expected) {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      EXPECT_EQ(pMsg->pu8Transmit[0], u8Expected);
      EXPECT_EQ(pMsg->pu8Transmit[1], 3);
      const bool bAttention = pMsg->pu8Transmit[3] == REG_ATTENTION;
      EXPECT_EQ(pMsg->pu8Transmit[5], bAttention ? 1 : 14);
      EXPECT_EQ(pMsg->u32RxCount, bAttention ? 10u : 36u);
      std::vector<U8> reply;
      if (respond(u8Expected, bAttention, &reply)) {
        polls.push_back(std::to_string(u8Expected) + ":" + std::to_string(pMsg->pu8Transmit[3]));
        answer(pMsg, reply);
      } else {
        answer(pMsg, {}, ERROR_TIMEOUT);
      }
    }
    TEST_vWaitFor([&] { return T_ACC_u32SweepsForTest() != u32Before; });
    return polls;
  }
  // The notices the driver mailbox holds, as "found 1", "found 0" or "attention N".
  static std::vector<std::string> notices() {
    H_DATABASE_u32PendingNotices();
    std::vector<std::string> out;
    while (void *pvMsg = L_MBOX_Receive(kDriver)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
      if (pHeader->Cmd == CMD_ID_UNIT_FOUND) {
        const auto *pFound = static_cast<MSG_UNIT_FOUND *>(pvMsg);
        out.push_back(std::string("found ") + (pFound->state ? "1" : "0"));
        EXPECT_EQ(pFound->unittype, 0x0101);
        EXPECT_EQ(pFound->versionSoftware, 0x0303);
      } else if (pHeader->Cmd == CMD_ID_ATTENTION) {
        out.push_back("attention " + std::to_string(static_cast<MSG_ATTENTION *>(pvMsg)->accessory_code));
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
    return out;
  }
  static std::vector<std::string> takeNotes() {
    std::vector<std::string> out;
    while (T_ACC_u32NotesForTest() > 0) {
      out.push_back(T_ACC_sFirstNoteForTest());
      // Two draws 7 s apart take the first note off.
      TestBitmap bmp(800, 480);
      WINDOW_SPECIFICATION window{};
      window.drawWindow = {0, 479, 799, 0};
      T_ACC_vDrawNote(bmp.p(), &window);
      advanceMs(ACC_NOTE_SHOWN_MS);
      T_ACC_vDrawNote(bmp.p(), &window);
    }
    return out;
  }
};
// Each test starts the accessory task with its own table of units and its own clock.
TEST_RUN_APART(AccessoryTaskTest);

bool silent(U8, bool, std::vector<U8> *) { return false; }

TEST_F(AccessoryTaskTest, AnOnlineUnitIsPolledForAttentionAndGoesOfflineAtTheFourthMiss) {
  registerDriver("XX01", kClimtor);
  startAndRun();
  U16 u16Attention = 0;
  bool bAnswer = true;
  bool bException = false;
  const Responder unit1 = [&](U8 u8Address, bool bAttention, std::vector<U8> *pReply) {
    if (u8Address != 1 || !bAnswer) return false;
    *pReply = bException ? exception(1) : bAttention ? registers(1, {u16Attention}) : registers(1, identification(1, "Climtor"));
    return true;
  };
  EXPECT_EQ(sweep(unit1), (std::vector<std::string>{"1:0"}));
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 1"}));
  BOOLEAN bAc01 = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("AC01"), &bAc01, nullptr, nullptr));
  EXPECT_TRUE(bAc01);
  EXPECT_EQ(T_ACC_GetUnitStatus(1).unitStatus, CONNECT_ONLINE);
  EXPECT_EQ(std::string(T_ACC_GetUnitStatus(1).nameASCII, 7), "Climtor");

  // Then only register 4: nothing to report, then a nonzero word, then an exception (no attention from it).
  EXPECT_EQ(sweep(unit1), (std::vector<std::string>{"1:4"}));
  EXPECT_TRUE(notices().empty());
  u16Attention = 0x0042;
  sweep(unit1);
  EXPECT_EQ(notices(), (std::vector<std::string>{"attention 66"}));
  bException = true;
  sweep(unit1);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(T_ACC_GetUnitStatus(1).unitStatus, CONNECT_ONLINE);

  // Three misses leave it online; the exception above reset the count, so the fourth miss from here counts.
  bAnswer = false;
  for (int i = 0; i < 3; ++i) sweep(unit1);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(T_ACC_GetUnitStatus(1).unitStatus, CONNECT_ONLINE);
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{}));
  sweep(unit1);
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 0"}));
  EXPECT_EQ(T_ACC_GetUnitStatus(1).unitStatus, CONNECT_OFFLINE);
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("AC01"), &bAc01, nullptr, nullptr));
  EXPECT_FALSE(bAc01);
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory Climtor Disconnected"}));

  // Back: online at the first good identification, with the connected note.
  bAnswer = true;
  bException = false;
  EXPECT_EQ(sweep(unit1), (std::vector<std::string>{"1:0"}));
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 1"}));
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory Climtor Connected"}));
}

TEST_F(AccessoryTaskTest, AUnitWithoutADriverIsNotSupportedAfterItsFourthReplyUntilItComesBack) {
  startAndRun();
  bool bAnswer = true;
  const Responder unit7 = [&](U8 u8Address, bool, std::vector<U8> *pReply) {
    if (u8Address != 7 || !bAnswer) return false;
    *pReply = registers(7, identification(7, "Weatherlink"));
    return true;
  };
  for (int i = 0; i < 3; ++i) sweep(unit7);
  EXPECT_EQ(T_ACC_GetUnitStatus(7).unitStatus, CONNECT_STARTUP_ONLINE_NO_DRIVER);
  EXPECT_EQ(T_ACC_u32NotesForTest(), 0u);
  sweep(unit7);
  EXPECT_EQ(T_ACC_GetUnitStatus(7).unitStatus, CONNECT_NO_DRIVER);
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory Weatherlink not supported. Update Unit Software."}));

  // A driver now is not looked for: still not online.
  registerDriver("XX07", kOther);
  sweep(unit7);
  EXPECT_EQ(T_ACC_GetUnitStatus(7).unitStatus, CONNECT_NO_DRIVER);
  EXPECT_TRUE(notices().empty());

  // Four misses take it offline with a note; it comes back online with its driver.
  bAnswer = false;
  for (int i = 0; i < 4; ++i) sweep(unit7);
  EXPECT_EQ(T_ACC_GetUnitStatus(7).unitStatus, CONNECT_OFFLINE);
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory Weatherlink Disconnected"}));
  bAnswer = true;
  sweep(unit7);
  EXPECT_EQ(T_ACC_GetUnitStatus(7).unitStatus, CONNECT_ONLINE);
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 1"}));
}

TEST_F(AccessoryTaskTest, ALateDriverIsReportedAtTheNextGoodReply) {
  startAndRun();
  const Responder unit9 = [](U8 u8Address, bool bAttention, std::vector<U8> *pReply) {
    if (u8Address != 9) return false;
    *pReply = bAttention ? registers(9, {0}) : registers(9, identification(9, ""));
    return true;
  };
  sweep(unit9);
  sweep(unit9);
  EXPECT_TRUE(notices().empty());
  registerDriver("XX09", kOther);
  sweep(unit9);
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 1"}));
  EXPECT_EQ(T_ACC_GetUnitStatus(9).unitStatus, CONNECT_ONLINE);

  // A reset notice: the disconnected note at once (a unit without a name drops the placeholder), and the next
  // good poll reports it again.
  auto *pReset = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  pReset->header.Cmd = CMD_ID_UNIT_RESET;
  pReset->unitID = 9;
  ASSERT_EQ(L_MBOX_Send(M_ACCESSORY, pReset, NORMAL_PRIORITY, 0), 0);
  TEST_vWaitFor([] { return T_ACC_GetUnitStatus(9).unitStatus == CONNECT_OFFLINE; });
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory  Disconnected"}));
  EXPECT_EQ(sweep(unit9), (std::vector<std::string>{"9:0"}));
  EXPECT_EQ(notices(), (std::vector<std::string>{"found 1"}));
  EXPECT_EQ(takeNotes(), (std::vector<std::string>{"Accessory  Connected"}));
}

TEST_F(AccessoryTaskTest, AnExceptionToAnIdentificationPollIsAFailedPoll) {
  registerDriver("XX01", kClimtor);
  startAndRun();
  const Responder exceptional = [](U8 u8Address, bool, std::vector<U8> *pReply) {
    if (u8Address != 1) return false;
    *pReply = exception(1);
    return true;
  };
  sweep(exceptional);
  EXPECT_TRUE(notices().empty());
  const UNIT_STATUS unit = T_ACC_GetUnitStatus(1);
  EXPECT_EQ(unit.unitStatus, CONNECT_STARTUP_OFFLINE);
  EXPECT_EQ(unit.u32OfflineCount, 1u);
  EXPECT_EQ(unit.unittype, 0);
  EXPECT_EQ(unit.nameASCII[0], 0);
}

TEST_F(AccessoryTaskTest, SixSweeps200MsApartThenFifteenSecondsAndPcConnectStopsPolling) {
  startAndRun();
  EXPECT_EQ(T_ACC_u32MsToNextSweepForTest(), 200u);
  for (int i = 0; i < 6; ++i) {
    sweep(silent);
    EXPECT_EQ(T_ACC_u32MsToNextSweepForTest(), i < 5 ? 200u : 15000u);
  }
  advanceMs(14999);
  H_DATABASE_u32PendingNotices();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  sweep(silent);

  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PC_CONNECT, P_NORMAL);
  TEST_vWaitFor([] { return T_ACC_bPollingForTest() == FALSE; });
  advanceMs(60000);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  TEST_vWaitFor([] { return T_ACC_bPollingForTest() == TRUE; });
  EXPECT_EQ(T_ACC_u32MsToNextSweepForTest(), 200u);
  sweep(silent);
}

TEST_F(AccessoryTaskTest, TheInventoryListsFixedRowsAndDriversByNameAndBusRowsByTheirState) {
  registerDriver("XX01", kClimtor);
  startAndRun();
  std::vector<std::string> rows = ACC_INVENTORY_vRowsForTest();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front(), "Aux. Temperature=UNCONNECTED");
  EXPECT_EQ(rows[1], "Climtor=UNCONNECTED");
  EXPECT_EQ(rows.back(), "Vantrel=UNCONNECTED");
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 12.5f, P_NORMAL, D_TEMPERATURE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  rows = ACC_INVENTORY_vRowsForTest();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Temperature=CONNECTED"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "GPS + Heading Sensor=CONNECTED"), rows.end());

  sweep([](U8 u8Address, bool, std::vector<U8> *pReply) {
    if (u8Address != 1) return false;
    *pReply = registers(1, identification(1, "Climtor"));
    return true;
  });
  rows = ACC_INVENTORY_vRowsForTest();
  EXPECT_EQ(rows[1], "Climtor=CONNECTED");
  TestBitmap page(800, 480);
  WINDOW_SPECIFICATION window{};
  window.currentLayer = DIAGNOSTIC_ACCESSORY_CATALOG;
  window.drawWindow = {0, 479, 799, 0};
  T_ACC_vDrawInventoryView(page.p(), &window);
  vExpectGolden(page.p(), "inventory_page");

  // In the point-of-sale state every bus row shows connected.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
  registerDriver("XX05", kOther);
  post(M_ACCESSORY, CMD_ID_RESET_POS);
  TEST_vWaitFor([] { return ACC_INVENTORY_vRowsForTest().size() == 11; });
  rows = ACC_INVENTORY_vRowsForTest();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Weatherlink=CONNECTED"), rows.end());
}

}  // namespace
