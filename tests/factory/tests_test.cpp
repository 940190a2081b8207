// The numbered tests of command "t": replies, the passed-tests mask, keys and timer ticks of the interactive
// tests, the serial loopback and the stored parameters.
#include <atomic>
#include <fstream>
#include <string>
#include <utility>

#include "factory/inlinetest_params.h"
#include "kernel/task.h"
#include "protocol_fixture.h"
#include "settings/database.h"

namespace {

constexpr U32 kMenu = 0x0004;
constexpr U32 kExit = 0x0008;

class FactoryTests : public FactoryProtocol {
 protected:
  static void key(U32 u32Key, KEY_STATE eState = KEY_DOWN) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.state = eState;
    msg.count = 1;
    asTask([&] { T_INLINETEST_vHandleKeys(&msg); });
  }
  static void tick() {
    asTask([] { T_INLINETEST_vHandleTimerTick(); });
  }
  static char click() { return taken(SEMA_KEYCLICK_GOOD) ? 'g' : taken(SEMA_KEYCLICK_BAD) ? 'b' : '-'; }
};

TEST_F(FactoryTests, NumbersWithoutActionAnswerTheirData) {
  for (const char *pc : {"0", "4", "99", "4,1,2", "27,x"}) {
    EXPECT_EQ(test(pc), pc);
  }
  EXPECT_EQ(state().eCurrentTest, WAITING_FOR_TEST);
  EXPECT_EQ(test("5,1"), "5");
  EXPECT_EQ(test("6"), "6");
}

TEST_F(FactoryTests, MeasuringTests) {
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), 0, P_TESTMODE, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(test("8,10,1,0"), "Paddle Wheel Test --No speed detected\n\r");
  EXPECT_EQ(state().eCurrentTest, TESTING_SPEED);
  setFloat("IVLT", 12.4f);
  EXPECT_EQ(test("12,14,11"), "Battery Test Pass , 12\n\r");
  EXPECT_EQ(passed(), 1u << 11);
  EXPECT_EQ(state().eCurrentTest, WAITING_FOR_TEST);
  EXPECT_EQ(state().testParams.s16MaxVoltage, 14);
  setFloat("IVLT", 10.4f);
  EXPECT_EQ(test("12,14,11"), "Battery Test Fail , 10\n\r");
  EXPECT_EQ(state().eCurrentTest, TESTING_BATTERY_VOLTAGE);
  // The accessory port answers the value an earlier test left.
  EXPECT_EQ(test("11"), "Accessory Port Test Fail , 10\n\r");
  // Polling ends at the timeout, cut to tens of ticks, on the test clock.
  setFloat("IVLT", 12.0f, false);
  EXPECT_EQ(test("12,14,11,25"), "Battery Test Fail , 10\n\r");
}

TEST_F(FactoryTests, NandFiles) {
  std::ofstream(data("map1.bin")) << "x";
  const std::string sOne = data("map1.bin"), sTwo = data("map2.bin");
  EXPECT_EQ(test("13," + sOne + "," + sTwo + ",1"), "NAND Map Test Fail \n\r");
  EXPECT_EQ(test("13," + sOne + "," + sTwo), "NAND Map Test Pass \n\r");
  EXPECT_EQ(test("14," + sTwo + "," + sTwo), "NAND Simulator Test Fail \n\r");
}

TEST_F(FactoryTests, SerialLoopback) {
  // Nothing comes back: a fail after 250 ticks of the test clock.
  EXPECT_EQ(test("18"), "External NMEA Test Fail\n\r");
  // Plugs on both channels: what is sent comes back.
  std::atomic<bool> bStop{false};
  const pthread_t tEcho = TEST_tPlainThread([&] {
    while (!bStop) {
      for (const auto &[tx, rx] : {std::pair{Q_TRANSMIT_UART2, Q_RECEIVE_UART2}, std::pair{Q_TRANSMIT_UART3, Q_RECEIVE_UART3}}) {
        U8 u8 = 0;
        const U16 u16Entry = L_QUEUE_Get(tx, &u8) == 0 ? u8 : 0;
        if (u16Entry != 0) L_QUEUE_Put(rx, &u16Entry);
      }
      usleep(50);
    }
  });
  EXPECT_EQ(test("18"), "External NMEA Test Pass %TEST PASSED\n\n\r");
  bStop = true;
  pthread_join(tEcho, nullptr);
  EXPECT_EQ(passed() & (1u << 17), 1u << 17);
  // Part of a line: each further character waits at most 250 ticks. (The echo also sent back the first run's
  // text, which is dropped here.)
  for (QUEUE q : {Q_RECEIVE_UART2, Q_RECEIVE_UART3}) L_QUEUE_Purge(q);
  const char acPartial[] = "%TEST";
  for (const char *pc = acPartial; *pc != '\0'; ++pc) {
    const U16 u16Entry = static_cast<U8>(*pc);
    L_QUEUE_Put(Q_RECEIVE_UART2, &u16Entry);
  }
  EXPECT_EQ(test("18"), "External NMEA Test Fail%TEST\n\r");
}

TEST_F(FactoryTests, DisplayTestPassesFromTheFifthTick) {
  EXPECT_EQ(test("2,1"), "");
  EXPECT_GT(L_TIMER_GetRemaining(T_INLINETEST_ptUpdateTimer()), 0u);
  for (int n = 1; n <= 4; ++n) tick();
  key(kMenu);
  EXPECT_EQ(click(), 'b');
  EXPECT_EQ(sent(), "");
  tick();
  key(kMenu, KEY_UP);
  EXPECT_EQ(click(), '-');
  key(kMenu);
  EXPECT_EQ(click(), 'g');
  EXPECT_EQ(sent(), "Pass");
  EXPECT_EQ(passed() & 2u, 2u);
  // Mode 0 passes at once; Exit fails it.
  EXPECT_EQ(test("2,0"), "");
  key(kExit);
  EXPECT_EQ(sent(), "Fail");
  EXPECT_EQ(state().eCurrentTest, WAITING_FOR_TEST);
  EXPECT_EQ(command("#S\r"), "");
  EXPECT_EQ(L_TIMER_GetRemaining(T_INLINETEST_ptUpdateTimer()), 0u);
}

TEST_F(FactoryTests, KeypadTimeoutAndOtherTestsKeys) {
  EXPECT_EQ(test("1,1234"), "");
  // Cut to tens of ticks (the test clock moves on a little while the command runs).
  EXPECT_LE(L_TIMER_GetRemaining(T_INLINETEST_ptUpdateTimer()), 1230u);
  EXPECT_GT(L_TIMER_GetRemaining(T_INLINETEST_ptUpdateTimer()), 1200u);
  tick();
  EXPECT_EQ(sent(), "Fail--Timeout occured");
  EXPECT_EQ(state().eCurrentTest, TESTING_KEYPAD);
  // A host-driven test without keys of its own: Menu is a bad click.
  EXPECT_EQ(test("8,10,1,0"), "Paddle Wheel Test --No speed detected\n\r");
  key(kMenu);
  EXPECT_EQ(click(), 'b');
}

TEST_F(FactoryTests, FinishingTestsStoreTheMask) {
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), 0x4, P_TESTMODE, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(test("31"), "#ACK\n\r");
  EXPECT_EQ(passed(), 0x40000004u);
  EXPECT_TRUE(taken(SEMA_NVRAM_UPDATE));
  EXPECT_EQ(state().eCurrentTest, TESTING_FINISHED_PASS);
  EXPECT_EQ(test("31"), "#ACK\n\r");
  EXPECT_EQ(passed(), 0x40000004u);
  EXPECT_EQ(test("32"), "#NAK\n\r");
  EXPECT_EQ(passed(), 0x40000004u);
  EXPECT_EQ(state().eCurrentTest, TESTING_FINISHED_FAIL);
}

TEST_F(FactoryTests, ParsingSplitsSixteenFields) {
  U8 au8[INLINETEST_BUFFER_SIZE] = "7,1,F,x,-4,5,6,7,8,9,10,11,12,13,14,15,16,17";
  const S32 *ps32 = scan_ints(au8);
  EXPECT_EQ(state().eCurrentTest, TESTING_SONAR);
  EXPECT_EQ(ps32[0], 1);
  EXPECT_EQ(ps32[1], 1);  // "F"
  EXPECT_EQ(ps32[2], 0);
  EXPECT_EQ(ps32[3], -4);
  EXPECT_EQ(ps32[14], 15);  // the sixteenth field; the seventeenth is not read
  U8 au8Strs[INLINETEST_BUFFER_SIZE] = "13,a";
  char *const *ppc = scan_strs(au8Strs);
  EXPECT_STREQ(ppc[0], "a");
  EXPECT_EQ(ppc[1], nullptr);
}

TEST_F(FactoryTests, EthernetTestNeedsAnAddress) {
  const std::string s = test("20");
  EXPECT_EQ(s.rfind("Ethernet Test Fail--Error No.address pinged ", 0), 0u) << s;
  EXPECT_EQ(s.substr(s.size() - 2), "\n\r");
}

}  // namespace
