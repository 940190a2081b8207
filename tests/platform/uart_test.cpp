// Serial channels over real pseudo-terminals: the test holds the master, the driver opens the slave.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/uart.h"
#include "platform_fixture.h"
#include "run_apart.h"

TEST_RUN_APART(UartTest);

namespace {

class UartTest : public DeviceTest {
 protected:
  // A pty whose slave becomes the port's device.
  int attachPty(U8 u8Port) {
    int nMaster = -1;
    int nSlave = -1;
    char acName[128];
    EXPECT_EQ(openpty(&nMaster, &nSlave, acName, nullptr, nullptr), 0);
    close(nSlave);
    setenv(("CORVAN_SERIAL" + std::to_string(u8Port)).c_str(), acName, 1);
    m_masters.push_back(nMaster);
    return nMaster;
  }
  void TearDown() override {
    for (U8 u8Port = 0; u8Port < 4; ++u8Port) DD_UART_vKill(u8Port);
    for (int nFd : m_masters) close(nFd);
    DeviceTest::TearDown();
  }
  static speed_t portSpeed(U8 u8Port) {
    struct termios tAttr;
    EXPECT_EQ(tcgetattr(DD_UART_nHandleForTest(u8Port), &tAttr), 0);
    return cfgetospeed(&tAttr);
  }
  static bool readable(int nFd) {
    struct pollfd tPoll = {nFd, POLLIN, 0};
    return poll(&tPoll, 1, 0) == 1;
  }
  static int pendingInput(int nFd) {
    int nCount = -1;
    ioctl(nFd, FIONREAD, &nCount);
    return nCount;
  }
  static U8 nextByte(U8 u8Port) {
    TEST_vWaitFor([&] { return DD_UART_bRxCharAvail(u8Port) == TRUE; });
    return DD_UART_u8Getch(u8Port);
  }

  std::vector<int> m_masters;
};

TEST_F(UartTest, SetupLeavesRawReceivingPortAndReturnsCharacterTime) {
  const int nMaster = attachPty(0);
  EXPECT_EQ(H_UART_u32Setup(0, 4800, TRUE), 2083u);
  EXPECT_EQ(portSpeed(0), B4800);
  struct termios tAttr;
  ASSERT_EQ(tcgetattr(DD_UART_nHandleForTest(0), &tAttr), 0);
  EXPECT_EQ(tAttr.c_iflag, 0u);
  EXPECT_EQ(tAttr.c_oflag, 0u);
  EXPECT_EQ(tAttr.c_lflag, 0u);
  EXPECT_EQ(tAttr.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tAttr.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_TRUE(tAttr.c_cflag & CREAD);
  // Receiving with transmit off, whatever the half-duplex flag says.
  DD_UART_vSendByte(0, 'x');
  EXPECT_FALSE(readable(nMaster));
  const char acIn[] = "\r\n\x03";
  ASSERT_EQ(write(nMaster, acIn, 3), 3);
  for (char c : std::string(acIn, 3)) EXPECT_EQ(nextByte(0), static_cast<U8>(c));  // no translation
}

TEST_F(UartTest, BaudRatesOfTheTableOnlyChangeTheSpeed) {
  attachPty(0);
  ASSERT_EQ(H_UART_u32Setup(0, 4800, FALSE), 2083u);
  struct Case {
    U32 u32Rate;
    U32 u32CharTime;
    speed_t speed;  // expected afterwards
  };
  const Case cases[] = {
      {9600, 1041, B9600}, {115200, 86, B115200}, {14400, 694, B115200},
      {0, 0, B115200},     {300, 33333, B300},    {57600, 173, B57600},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(H_UART_u32SetBaudRate(0, c.u32Rate), c.u32CharTime) << c.u32Rate;
    EXPECT_EQ(portSpeed(0), c.speed) << c.u32Rate;
  }
}

TEST_F(UartTest, EmptyRingGivesFFAndOutOfRangePortsAreNeutral) {
  attachPty(3);
  H_UART_u32Setup(3, 9600, FALSE);
  EXPECT_FALSE(DD_UART_bRxCharAvail(3));
  EXPECT_EQ(DD_UART_u8Getch(3), 255);
  EXPECT_EQ(H_UART_u16FetchRx(3), 255);
  ASSERT_EQ(write(m_masters[0], "\x41", 1), 1);
  EXPECT_EQ(nextByte(3), 0x41);  // the empty reads moved nothing
  EXPECT_EQ(DD_UART_u8Getch(4), 255);
  EXPECT_FALSE(DD_UART_bRxCharAvail(4));
  EXPECT_EQ(DD_UART_u32FetchTxCount(4), 0u);
  DD_UART_vSendByte(4, 1);
  DD_UART_vInit(9);
}

TEST_F(UartTest, TransmitOnlyWhenEnabledAndNeverOnPortOne) {
  const int nMaster0 = attachPty(0);
  const int nMaster1 = attachPty(1);
  H_UART_u32Setup(0, 9600, FALSE);
  H_UART_u32Setup(1, 9600, FALSE);
  struct Case {
    U8 u8Port;
    U32 mode;
    bool bSent;
  };
  const Case cases[] = {
      {0, UART_FULL_DUPLEX, true},   {0, UART_HALF_DUPLEX_TRANSMIT, true}, {0, UART_HALF_DUPLEX_RECEIVE, false},
      {0, UART_OFF, false},          {0, 99, false /* mode kept */},        {1, UART_FULL_DUPLEX, false},
      {1, UART_HALF_DUPLEX_TRANSMIT, false},
  };
  for (const Case &c : cases) {
    const int nMaster = c.u8Port == 0 ? nMaster0 : nMaster1;
    H_UART_vSetMode(c.u8Port, c.mode);
    H_UART_vPutChar(c.u8Port, 0x5A);
    EXPECT_EQ(readable(nMaster), c.bSent) << int(c.u8Port) << " mode " << c.mode;
    U8 u8Byte = 0;
    if (readable(nMaster)) {
      ASSERT_EQ(read(nMaster, &u8Byte, 1), 1);
      EXPECT_EQ(u8Byte, 0x5A);
    }
  }
  EXPECT_TRUE(DD_UART_bTxComplete(0));
  EXPECT_TRUE(DD_UART_bIsTxShifterEmpty(0));
  EXPECT_EQ(DD_UART_u8GetRxStatus(0), 0);
  EXPECT_TRUE(DD_UART_bTxBufferEmpty(0));
  EXPECT_EQ(DD_UART_u32ReadReceiveError(0), 0u);
  EXPECT_TRUE(DD_UART_bIsRxIntEnabled(0));
}

TEST_F(UartTest, FullRingStopsTheReaderUntilOneByteIsFetched) {
  const int nMaster = attachPty(2);
  H_UART_u32Setup(2, 115200, FALSE);
  std::vector<U8> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<U8>(i * 7);
  ASSERT_EQ(write(nMaster, bytes.data(), bytes.size()), 300);
  const int nFd = DD_UART_nHandleForTest(2);
  // 255 bytes in the ring, one held by the waiting reader, the rest still in the terminal.
  TEST_vWaitFor([&] { return pendingInput(nFd) == 300 - 255 - 1; });
  EXPECT_EQ(DD_UART_u8Getch(2), bytes[0]);
  TEST_vWaitFor([&] { return pendingInput(nFd) == 300 - 255 - 2; });
  for (size_t i = 1; i < bytes.size(); ++i) ASSERT_EQ(nextByte(2), bytes[i]) << i;
  EXPECT_FALSE(DD_UART_bRxCharAvail(2));
}

TEST_F(UartTest, AMinuteAt115200LosesNoByte) {
  const int nMaster = attachPty(0);
  H_UART_u32Setup(0, 115200, FALSE);
  constexpr size_t kBytes = 115200 / 10 * 60;
  auto pattern = [](size_t i) { return static_cast<U8>((i * 131 + i / 256) & 0xFF); };
  std::thread writer([&] {
    std::vector<U8> chunk(4096);
    for (size_t sent = 0; sent < kBytes;) {
      const size_t n = std::min(chunk.size(), kBytes - sent);
      for (size_t i = 0; i < n; ++i) chunk[i] = pattern(sent + i);
      size_t done = 0;
      while (done < n) {
        const ssize_t w = write(nMaster, chunk.data() + done, n - done);
        ASSERT_GT(w, 0);
        done += static_cast<size_t>(w);
      }
      sent += n;
    }
  });
  size_t mismatches = 0;
  for (size_t i = 0; i < kBytes; ++i) {
    // Now and then the consumer lags until the ring is full.
    if (i % 50000 == 0) TEST_vWaitFor([&] { return pendingInput(DD_UART_nHandleForTest(0)) > 0 || i + 255 >= kBytes; });
    if (nextByte(0) != pattern(i)) ++mismatches;
  }
  writer.join();
  EXPECT_EQ(mismatches, 0u);
  EXPECT_FALSE(DD_UART_bRxCharAvail(0));
}

TEST_F(UartTest, KilledPortKeepsItsRingForTheNextOpen) {
  const int nMaster = attachPty(0);
  H_UART_u32Setup(0, 9600, FALSE);
  ASSERT_EQ(write(nMaster, "abc", 3), 3);
  EXPECT_EQ(nextByte(0), 'a');
  TEST_vWaitFor([] { return DD_UART_bRxCharAvail(0) == TRUE; });
  TEST_vWaitFor([&] { return pendingInput(DD_UART_nHandleForTest(0)) == 0; });
  H_UART_vShutdown(0);
  EXPECT_LE(DD_UART_nHandleForTest(0), 0);
  EXPECT_FALSE(DD_UART_bRxCharAvail(0));
  EXPECT_EQ(DD_UART_u32FetchTxCount(0), 0u);
  DD_UART_vSendByte(0, 'z');  // closed: dropped
  H_UART_u32Setup(0, 9600, FALSE);
  EXPECT_EQ(nextByte(0), 'b');
  EXPECT_EQ(nextByte(0), 'c');
}

TEST_F(UartTest, ReadErrorReopensThePort) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the fault is a descriptor replaced under the running reader, which the race detector reports";
#endif
  const int nMaster = attachPty(0);
  H_UART_u32Setup(0, 9600, FALSE);
  // The descriptor goes bad under the reader: its next read fails.
  const int nFd = DD_UART_nHandleForTest(0);
  const int nBad = open("/dev/null", O_WRONLY);
  ASSERT_GE(dup2(nBad, nFd), 0);
  close(nBad);
  ASSERT_EQ(write(nMaster, "A", 1), 1);  // ends the read in progress
  EXPECT_EQ(nextByte(0), 'A');
  TEST_vWaitFor([&] { return DD_UART_nHandleForTest(0) != nFd; });  // opened anew
  ASSERT_EQ(write(nMaster, "B", 1), 1);
  EXPECT_EQ(nextByte(0), 'B');
  EXPECT_TRUE(DD_UART_bReaderRunsForTest(0));
  EXPECT_GT(DD_UART_nHandleForTest(0), 0);
}

// A kill wakes the reader at once (no byte needed) and returns when it is gone; a new set-up has one reader
// again, which alone takes the bytes.
TEST_F(UartTest, KillEndsTheReaderAtOnceAndASetUpStartsOneAgain) {
  const int nMaster = attachPty(0);
  for (int nRound = 0; nRound < 20; nRound++) {
    H_UART_u32Setup(0, 9600, FALSE);
    EXPECT_TRUE(DD_UART_bReaderRunsForTest(0));
    const char c = static_cast<char>('a' + nRound);
    ASSERT_EQ(write(nMaster, &c, 1), 1);
    EXPECT_EQ(nextByte(0), c);
    DD_UART_vKill(0);
    EXPECT_FALSE(DD_UART_bReaderRunsForTest(0)) << nRound;
    EXPECT_LE(DD_UART_nHandleForTest(0), 0);
  }
}

// A port whose other end never reads, on a configured terminal and on the port's own: sending never waits;
// what finds no room is dropped and counted in the log at most once a minute; the bytes taken and the bytes
// counted make up all that was sent, and the other end finds the first ones in order.
TEST_F(UartTest, BytesNobodyReadsAreDroppedAndCountedAtMostOnceAMinute) {
  SKIP_WITHOUT_TEST_CLOCK();
  struct Case {
    const char *pcWhat;
    U8 u8Port;
    bool bConfigured;
  } const cases[] = {{"configured terminal", 3, true}, {"own pseudo-terminal", 2, false}};
  auto pattern = [](size_t i) { return static_cast<U8>((i * 13 + i / 251) & 0xFF); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcWhat);
    int nTool = -1;
    if (c.bConfigured) {
      nTool = attachPty(c.u8Port);
      H_UART_u32Setup(c.u8Port, 9600, FALSE);
    } else {
      unsetenv(("CORVAN_SERIAL" + std::to_string(c.u8Port)).c_str());
      H_UART_u32Setup(c.u8Port, 9600, FALSE);
      nTool = open(devroot("dev/ttySC0").c_str(), O_RDWR | O_NOCTTY);
      m_masters.push_back(nTool);
    }
    ASSERT_GE(nTool, 0);
    H_UART_vSetMode(c.u8Port, UART_FULL_DUPLEX);
    const std::string sReport = "serial port " + std::to_string(c.u8Port) + ": ";
    auto reports = [&](const std::string &sLog) {
      std::vector<unsigned long long> a;  // the "in all" count of each report
      for (size_t at = sLog.find(sReport); at != std::string::npos; at = sLog.find(sReport, at + 1)) {
        const size_t szAll = sLog.find("(", at);
        a.push_back(std::stoull(sLog.substr(szAll + 1)));
      }
      return a;
    };
    size_t szSent = 0;
    auto send = [&](size_t n) {
      for (const size_t szEnd = szSent + n; szSent < szEnd; ++szSent) H_UART_vPutChar(c.u8Port, pattern(szSent));
    };
    testing::internal::CaptureStdout();
    send(200000);  // more than the terminal holds
    PLATFORM_CLOCK_vAdvanceTestClockMs(59000);
    send(1000);
    const size_t szOneReport = reports(testing::internal::GetCapturedStdout()).size();
    testing::internal::CaptureStdout();
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    send(1);  // reported at once: the report counts it
    const std::vector<unsigned long long> aTotals = reports(testing::internal::GetCapturedStdout());
    EXPECT_EQ(szOneReport, 1u);
    ASSERT_EQ(aTotals.size(), 1u);
    ASSERT_LT(aTotals[0], szSent);
    // What the other end can read now is what was not dropped, in order.
    const size_t szTaken = szSent - aTotals[0];
    size_t szRead = 0, szWrong = 0;
    while (szRead < szTaken) {
      struct pollfd tPoll = {nTool, POLLIN, 0};
      ASSERT_EQ(poll(&tPoll, 1, 30000), 1) << szRead << " of " << szTaken;
      U8 au8[4096];
      const ssize_t n = read(nTool, au8, sizeof au8);
      ASSERT_GT(n, 0);
      for (ssize_t i = 0; i < n; ++i) szWrong += au8[i] != pattern(szRead + static_cast<size_t>(i));
      szRead += static_cast<size_t>(n);
    }
    EXPECT_EQ(szRead, szTaken);
    EXPECT_EQ(szWrong, 0u);
    DD_UART_vKill(c.u8Port);
  }
}

TEST_F(UartTest, WithoutConfigurationEachPortIsItsOwnPseudoTerminal) {
  unsetenv("CORVAN_SERIAL2");
  H_UART_u32Setup(2, 4800, FALSE);
  H_UART_vSetMode(2, UART_FULL_DUPLEX);
  const std::string sLink = devroot("dev/ttySC0");
  const int nTool = open(sLink.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(nTool, 0) << sLink;
  ASSERT_EQ(write(nTool, "$GP", 3), 3);
  EXPECT_EQ(nextByte(2), '$');
  EXPECT_EQ(nextByte(2), 'G');
  EXPECT_EQ(nextByte(2), 'P');
  H_UART_vPutChar(2, 'k');
  char c = 0;
  ASSERT_EQ(read(nTool, &c, 1), 1);
  EXPECT_EQ(c, 'k');
  // A re-open finds the same terminal, so attached tools keep working.
  H_UART_vShutdown(2);
  H_UART_u32Setup(2, 4800, FALSE);
  H_UART_vSetMode(2, UART_FULL_DUPLEX);
  H_UART_vPutChar(2, 'm');
  ASSERT_EQ(read(nTool, &c, 1), 1);
  EXPECT_EQ(c, 'm');
  close(nTool);
}

}  // namespace
