// The radar server task run message by message on the test thread against a scripted scanner: the datagrams
// it would send are recorded by the routing layer's double, the scanner's frames are posted as datagrams, and
// the test clock stands for the time between heartbeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gmsg_double.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "net/ethernet_address.h"
#include "net/ethernet_standin.h"
#include "net/slp_client.h"
#include "platform/clock.h"
#include "radar/radar_data.h"
#include "radar/radar_protocol.h"
#include "radar/radar_server.h"
#include "radar/radar_transmit_standin.h"
#include "radar_test_util.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

using Bytes = std::vector<U8>;
constexpr U32 kUnit = 0x0A01A8C0;     // 192.168.1.10
constexpr U32 kScanner = 0x0501A8C0;  // 192.168.1.5

Bytes f(std::initializer_list<U8> b) { return Bytes(b); }

// The scanner configuration both sequences send.
const std::vector<Bytes> kData = {f({0x26, 0xA0, 0x02, 0x00, 0x0D}), f({0x26, 0xA1, 0x04, 0x00, 0x0D}),
                                  f({0x26, 0xA2, 0x04, 0x0D}),       f({0x26, 0xA3, 0x04, 0x0D}),
                                  f({0x26, 'i', 0x22, 0x0D}),        f({0x26, 'x', 0x01, 0xE0, 0x0D}),
                                  f({0x26, 'y', 0x01, 0xE0, 0x0D})};
std::vector<Bytes> defaultValues() {
  std::vector<Bytes> v = kData;
  for (const Bytes &b : {f({0x26, 'b', 0x00, 0x0D}), f({0x26, 0xA5, 0x00, 0x0D}), f({0x26, 0xAC, 0x00, 0x0D}),
                         f({0x26, 0xFF, 0x00, 0x0D}), f({0x26, 0x9B, 0x00, 0x00, 0x0D}), f({0x26, 0xFB, 0x00, 0x0D}),
                         f({0x26, 0xFC, 0x01, 0x0D})}) {
    v.push_back(b);
  }
  return v;
}
const std::vector<Bytes> kPreset = {f({0x26, 0xA9, 0x11, 0x0D}), f({0x26, 0xFD, 0x11, 0x0D}),
                                    f({0x26, 0xA7, 0x11, 0x0D}), f({0x26, 'r', 0xFF, 0x0D}),
                                    f({0x24, 'N', 0x11, 0x0D})};
std::vector<Bytes> setup(U8 u8Gain, U8 u8Stc) {
  std::vector<Bytes> v = {f({0x26, 0x81, 11, 0x0D}),  f({0x26, 0x82, 11, 0x0D}), f({0x26, 0x83, 0, 0x0D}),
                          f({0x26, 0x84, 0, 0x0D}),   f({0x26, 0x87, 0, 0x0D}),  f({0x26, 0x88, 4, 0x0D}),
                          f({0x26, 0x86, 221, 0x0D}), f({0x26, 0xB8, 6, 0x0D})};
  v.insert(v.end(), kData.begin(), kData.end());
  for (const Bytes &b :
       {f({0x26, 0xA4, 0, 0x0D}), f({0x26, 0x20, 0x00, 0xE7, 0x0D}), f({0x24, 'A', 0x22, 0x0D}),
        f({0x26, 'I', 0, 0x0D}), f({0x26, 'E', 0, 0x0D}), f({0x26, 'R', 'H', 0x0D}), f({0x26, 0x10, 0, 0, 0x0D}),
        f({0x26, 's', 0, 0x0D}), f({0x26, 0xFF, 0, 0x0D}), f({0x24, 'g', 0, 0x0D}), f({0x24, 0x80, 0, 0x0D}),
        f({0x24, 'G', u8Gain, 0x0D}), f({0x24, 'S', u8Stc, 0x0D}), f({0x26, 'F', 0, 0x0D}), f({0x26, 'D', 166, 0x0D}),
        f({0x26, '0', 0, 0, 0x0D}), f({0x26, 0x9C, 0, 0, 0, 0, 0x0D})}) {
    v.push_back(b);
  }
  return v;
}

// An image packet of four sweeps of 256 bytes.
Bytes image(U32 u32Sweep, U32 u32SweepsPerRotation = 1024, U32 u32Length = 1068) {
  Bytes b(u32Length, 0x35);
  b[0] = '{';
  b[37] = 4;
  b[38] = 0x00, b[39] = 0x02;
  b[40] = static_cast<U8>(u32SweepsPerRotation), b[41] = static_cast<U8>(u32SweepsPerRotation >> 8);
  b[42] = static_cast<U8>(u32Sweep), b[43] = static_cast<U8>(u32Sweep >> 8);
  return b;
}

// A packet whose header promises 20 sweeps of 256 bytes: more than a message's data area holds.
Bytes oversized() {
  Bytes b = image(8, 1024, 6000);
  b[37] = 20;
  return b;
}

class RadarServer : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    T_RADAR_SERVER_vResetForTest();
    T_SLP_CLIENT_vSetRadarInterfaceForTest(T_ETHERNET_pcInterface(0));
    ETHERNET_STANDIN_vSetInterface(kUnit, TRUE, FALSE);
    pump();
    RADAR_TEST_vTakeFrames();
  }
  void TearDown() override {
    T_RADAR_DATA_vResetForTest();
    T_RADAR_SERVER_vResetForTest();
    pump();
    RADAR_TEST_vTakeFrames();
  }
  // Starts the task in the system state and makes it the radar master.
  void start(U32 u32SystemState) {
    set("CCST", u32SystemState);
    T_RADAR_SERVER_vInit();
    pump();
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_RUN_SYSTEM;
    L_MBOX_Send(M_RADAR_SERVER, pMsg, NORMAL_PRIORITY, 0);
    pump();
  }
  // Serves both mailboxes until they are quiet; the data task's messages are kept for the test.
  void pump() {
    for (bool bMore = true; bMore;) {
      bMore = false;
      for (MBOX m : {M_RADAR_SERVER, M_RADAR_SERVER_TCP}) {
        while (void *pv = L_MBOX_Receive(m)) {
          T_RADAR_SERVER_vHandleMessage(m, pv);
          bMore = true;
        }
      }
      while (void *pv = L_MBOX_Receive(M_RADAR_DATA)) {
        if (bFeedDataTask) {
          T_RADAR_DATA_vHandleMessage(pv);
          bMore = true;
          continue;
        }
        const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
        if (pHeader->Cmd == CMD_ID_RADAR_DATA) {
          dataMessages.push_back(*static_cast<const MSG_RADAR_DATA *>(pv));
        } else if (pHeader->Cmd == CMD_ID_SECTOR_BLANK_DATA) {
          blanks.push_back(*static_cast<const MSG_SECTOR_BLANK_DATA *>(pv));
        }
        H_MEMORY_vDumpMail(pv);
      }
    }
  }
  void set(const char (&acKey)[5], U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  void setFloat(const char (&acKey)[5], float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  static U32 get(const char (&acKey)[5]) {
    U32 u32 = 0xFFFFFFFF;
    H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr);
    return u32;
  }
  void scanner(const Bytes &b) {
    GMSG_ADDRESS src{};
    GMSG_vMakeSocketAddress(&src, kScanner, RADAR_SCANNER_PORT);
    GMSG_DOUBLE_vInjectDatagram(M_RADAR_SERVER, &src, b.data(), static_cast<U32>(b.size()));
    pump();
  }
  void tick(SEMA sema) {
    T_RADAR_SERVER_vHandleTimer(sema);
    pump();
  }
  static void advance(U64 u64Seconds) { PLATFORM_CLOCK_vAdvanceTestClock(u64Seconds * 1000000000ull); }
  // The state names the calls logged, in order.
  std::vector<std::string> states(const std::function<void()> &fn) {
    const std::string log = RADAR_TEST_sLogOf(fn);
    std::vector<std::string> names;
    const std::string tag = "Radar state: ";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
      names.push_back(log.substr(at + tag.size(), log.find_first_of("\r\n", at) - at - tag.size()));
    }
    return names;
  }
  // Brings a scanner from silence to Ready.
  void found() {
    start(3);
    tick(SEMA_TIMER_RADAR_WARMUP);
    scanner({'#', 0x9A, 0x01, 0, 0});
    RADAR_TEST_vTakeFrames();
  }

  bool bFeedDataTask = false;  // the data task takes its messages instead of the test
  std::vector<MSG_RADAR_DATA> dataMessages;
  std::vector<MSG_SECTOR_BLANK_DATA> blanks;
};

using Names = std::vector<std::string>;

TEST_F(RadarServer, StatusReplyConfiguresTheScannerAndTheFirstImageMakesItActive) {
  start(3);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_HEARTBEAT), 10000u);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_WARMUP), 5000u);
  tick(SEMA_TIMER_RADAR_WARMUP);
  std::vector<Bytes> expected = {f({0x26, 0x9A, 0x11, 0x0D})};
  expected.insert(expected.end(), kPreset.begin(), kPreset.end());
  EXPECT_EQ(RADAR_TEST_vTakeFrames(), expected);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_WARMUP), 0u);

  EXPECT_EQ(states([&] { scanner({'#', 0x9A, 0x01, 0, 0}); }), (Names{"Standby", "Ready"}));
  expected = defaultValues();
  expected.insert(expected.end(), kPreset.begin(), kPreset.end());
  const auto s = setup(static_cast<U8>(get("CRGN")), static_cast<U8>(get("CRSC")));
  expected.insert(expected.end(), s.begin(), s.end());
  EXPECT_EQ(RADAR_TEST_vTakeFrames(), expected);
  EXPECT_EQ(get("CRSE"), RADAR_STATE_READY);
  EXPECT_EQ(get("IRDR"), RADAR_STATE_READY);

  EXPECT_EQ(states([&] { scanner(image(0)); }), (Names{"Active"}));
  EXPECT_EQ(get("CRSE"), RADAR_STATE_ACTIVE);
  EXPECT_EQ(get("IRDR"), RADAR_STATE_ACTIVE);
  // A second status reply while present changes nothing.
  EXPECT_TRUE(states([&] { scanner({'#', 0x9A, 0x01, 0, 0}); }).empty());
}

TEST_F(RadarServer, SilentScannerIsLostOnceOnTheFirstTickAfter31Seconds) {
  found();
  set("CRXM", 1);
  scanner(image(0));
  ASSERT_EQ(T_RADAR_SERVER_eStateForTest(), RADAR_STATE_ACTIVE);
  advance(30);
  EXPECT_TRUE(states([&] { tick(SEMA_TIMER_RADAR_HEARTBEAT); }).empty());
  advance(1);
  EXPECT_EQ(states([&] { tick(SEMA_TIMER_RADAR_HEARTBEAT); }), (Names{"Ready", "Not Present"}));
  EXPECT_EQ(get("CRXM"), 0u);  // the stop-transmission action went first
  advance(10);
  EXPECT_TRUE(states([&] { tick(SEMA_TIMER_RADAR_HEARTBEAT); }).empty());
  const auto frames = RADAR_TEST_vTakeFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), f({0x26, 0xAB, 0x11, 0x0D}));
}

TEST_F(RadarServer, AutoTuneWithoutAnswerFailsAt21SecondsUnlessImagesCome) {
  for (bool bImage : {false, true}) {
    SCOPED_TRACE(bImage ? "with an image" : "silent");
    T_RADAR_SERVER_vResetForTest();
    H_DATABASE_vEmptyForTest();
    found();
    set("CRAT", 1);
    ASSERT_EQ(T_RADAR_SERVER_eStateForTest(), RADAR_STATE_AUTO_TUNE);
    EXPECT_EQ(RADAR_TEST_vTakeFrames(), (std::vector<Bytes>{f({0x26, 'M', 0x00, 0x0D})}));
    if (bImage) scanner(image(0));
    advance(20);
    scanner({'#', 0xAB});
    EXPECT_EQ(T_RADAR_SERVER_eStateForTest(), RADAR_STATE_AUTO_TUNE);
    advance(1);
    tick(SEMA_TIMER_RADAR_HEARTBEAT);
    EXPECT_EQ(T_RADAR_SERVER_eStateForTest(), bImage ? RADAR_STATE_AUTO_TUNE : RADAR_STATE_TUNE_FAIL);
    set("CRAT", 0);
  }
}

TEST_F(RadarServer, UnlistedRangeTakesTheModelsLargestIndex) {
  const U32 models[][2] = {{10, 16}, {14, 15}, {12, 13}};
  found();
  for (const auto &m : models) {
    scanner({'#', 'r', static_cast<U8>(m[0])});
    setFloat("CRRG", 0.25f);
    RADAR_TEST_vTakeFrames();
    setFloat("CRRG", 5.0f);
    EXPECT_EQ(get("SRRI"), m[1]) << m[0];
    EXPECT_EQ(get("SRMC"), m[0]);
    const auto frames = RADAR_TEST_vTakeFrames();  // the range, then gain and STC of the new index
    ASSERT_FALSE(frames.empty());
    const U32 v = static_cast<U32>(s_aOpRangeValues[m[1]]) + 0x200000;
    EXPECT_EQ(frames[0], f({0x26, static_cast<U8>(v >> 16), static_cast<U8>(v >> 8), static_cast<U8>(v), 0x0D}));
  }
  EXPECT_EQ(get("SG05"), 128u);  // model 12's gain table
  EXPECT_EQ(get("SS02"), 160u);
}

TEST_F(RadarServer, SectorGoesOutOnlyWhenBothLimitsCame) {
  found();
  set("SRSB", 1000);
  EXPECT_TRUE(RADAR_TEST_vTakeFrames().empty());
  EXPECT_TRUE(blanks.empty());
  set("SRSE", 20);
  EXPECT_EQ(RADAR_TEST_vTakeFrames(), (std::vector<Bytes>{f({0x26, 0x9C, 0x03, 0xE8, 0x00, 0x14, 0x0D})}));
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_EQ(blanks[0].u32SectorBlankStart, 1000u);
  EXPECT_EQ(blanks[0].u32SectorBlankEnd, 20u);
  set("SRSE", 20);  // a write of the same value is heard too, but one limit alone sends nothing
  EXPECT_TRUE(RADAR_TEST_vTakeFrames().empty());
  set("SRPP", 0);
  setFloat("SRPP", 90.0f);
  EXPECT_EQ(RADAR_TEST_vTakeFrames(), (std::vector<Bytes>{f({0x26, 0xAA, 0x01, 0x00, 0x0D})}));
}

TEST_F(RadarServer, OnlyNewSweepNumbersWithinTheTurnReachTheDataTask) {
  found();
  set("CVEW", 65);
  struct Case {
    Bytes packet;
    bool bPassed;
  } cases[] = {
      {image(0), true},
      {image(0), false},
      {image(4), true},
      {image(1024), false},
      {image(8, 1024, 1000), false},  // data length beyond the datagram
      {oversized(), false},           // data length beyond the data area
      {image(8), true},
  };
  for (const Case &c : cases) {
    const size_t before = dataMessages.size();
    scanner(c.packet);
    EXPECT_EQ(dataMessages.size() - before, c.bPassed ? 1u : 0u);
  }
  ASSERT_EQ(dataMessages.size(), 3u);
  const MSG_RADAR_DATA &m = dataMessages[1];
  EXPECT_EQ(m.u32Step, 4u);
  EXPECT_EQ(m.u32SweepPosition, 4u);
  EXPECT_EQ(m.u32DataLen, 1068u);
  EXPECT_EQ(m.u32SweepsPerPacket, 4u);
  EXPECT_EQ(reinterpret_cast<const U8 *>(m.u32Data)[0], '{');
  // Outside a radar view nothing goes to the data task.
  set("CVEW", 1);
  scanner(image(12));
  EXPECT_EQ(dataMessages.size(), 3u);
}

TEST_F(RadarServer, TimedTransmissionAlternatesTransmitAndPause) {
  found();
  set("SRTR", 30);
  set("SRTP", 60);
  set("CRXT", 1);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_XMIT), 30000u);
  auto frames = RADAR_TEST_vTakeFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), f({0x26, 't', 0x11, 0x0D}));  // the start action's 'CRXM'
  const struct {
    Bytes frame;
    U32 u32Next;
    BOOLEAN bStandby;
  } steps[] = {{f({0x26, 't', 0x00, 0x0D}), 60000, TRUE},
               {f({0x26, 't', 0x11, 0x0D}), 30000, FALSE},
               {f({0x26, 't', 0x00, 0x0D}), 60000, TRUE}};
  for (const auto &step : steps) {
    tick(SEMA_TIMER_RADAR_XMIT);
    EXPECT_EQ(RADAR_TEST_vTakeFrames(), (std::vector<Bytes>{step.frame}));
    EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_XMIT), step.u32Next);
    BOOLEAN bLast = FALSE;
    RADAR_TRANSMIT_STANDIN_u32StandbyCalls(&bLast);
    EXPECT_EQ(bLast, step.bStandby);
  }
  set("CRXT", 0);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_XMIT), 0u);
  // No pause: ordinary transmission.
  set("CRXM", 0);
  set("SRTP", 0);
  RADAR_TEST_vTakeFrames();
  set("CRXT", 1);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_XMIT), 0u);
  EXPECT_EQ(get("CRXM"), 1u);
  frames = RADAR_TEST_vTakeFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), f({0x26, 't', 0x11, 0x0D}));
}

TEST_F(RadarServer, SimulationPlaysTheRecordingEvery20MsAndLoops) {
  const std::string path = TEST_dataDirectory() + "/RadarRecording";
  FILE *pFile = std::fopen(path.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  for (U32 i = 0; i < 2; ++i) {
    MSG_RADAR_DATA m{};
    m.header.Cmd = CMD_ID_RADAR_DATA;
    m.u32Step = 4;
    m.u32SweepPosition = 100 + 4 * i;
    m.u32DataLen = 1068;
    m.u32SweepsPerRevolution = 1024;
    m.u32SweepsPerPacket = 4;
    m.u32RangeIdx = 6;
    m.u32Gain = 150;
    U8 au8[RADAR_MSG_BYTES];
    RADAR_DATA_vWriteRecord(&m, au8);
    std::fwrite("CRDR", 1, 4, pFile);
    std::fwrite(au8, 1, sizeof au8, pFile);
  }
  std::fclose(pFile);

  EXPECT_EQ(states([&] { start(4); }), (Names{"Standby", "Ready"}));
  EXPECT_EQ(get("SRMC"), 6u);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_WARMUP), 5000u);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_PLAYBACK), 0u);
  tick(SEMA_TIMER_RADAR_WARMUP);
  EXPECT_EQ(get("CRXM"), 1u);
  EXPECT_EQ(T_RADAR_SERVER_eStateForTest(), RADAR_STATE_ACTIVE);
  EXPECT_EQ(T_RADAR_SERVER_u32TimerDelayForTest(SEMA_TIMER_RADAR_PLAYBACK), 20u);
  for (int i = 0; i < 4; ++i) tick(SEMA_TIMER_RADAR_PLAYBACK);  // the end of the file takes a tick of its own
  std::vector<U32> positions;
  for (const MSG_RADAR_DATA &m : dataMessages) positions.push_back(m.u32SweepPosition);
  EXPECT_EQ(positions, (std::vector<U32>{100, 104, 100}));
  EXPECT_EQ(get("CRGN"), 150u);
  float fRange = 0;
  H_DATABASE_bFetchFloat(FCID("CRRG"), &fRange, nullptr, nullptr);
  EXPECT_EQ(fRange, 2.0f);
  std::remove(path.c_str());
}

// A scripted turn: rings at cells 100 and 300, a bright block of spokes 40 to 59, a pattern elsewhere.
Bytes scripted(U32 u32Sweep) {
  Bytes b = image(u32Sweep);
  for (U32 i = 0; i < 4; ++i) {
    const U32 spoke = u32Sweep + i;
    for (U32 j = 0; j < 256; ++j) {
      auto cell = [&](U32 c) -> U8 {
        if (c == 100 || c == 300) return 15;
        if (spoke >= 40 && spoke < 60 && c >= 200 && c < 260) return 12;
        return static_cast<U8>((spoke * 7 + c * 3) % 4);
      };
      b[44 + 256 * i + j] = static_cast<U8>(cell(2 * j) << 4 | cell(2 * j + 1));
    }
  }
  return b;
}

TEST_F(RadarServer, RecordingOfALiveSessionPlaysBackToTheSamePicture) {
  bFeedDataTask = true;
  std::remove((TEST_dataDirectory() + "/RadarRecording1").c_str());
  T_RADAR_DATA_vResetForTest();
  T_RADAR_DATA_vInit();
  found();
  set("CVEW", 65);
  set("CRRD", 1);
  for (U32 u32Sweep = 0; u32Sweep < 1024; u32Sweep += 4) scanner(scripted(u32Sweep));
  T_RADAR_DATA_vHandleTimer();
  auto live = std::make_unique<RADAR_IMAGE_DATA_STRUCT>();
  ASSERT_TRUE(T_RADAR_DATA_bCopyRadarData(live.get()));
  set("CRRD", 0);
  const std::string dir = TEST_dataDirectory();
  ASSERT_EQ(std::rename((dir + "/RadarRecording1").c_str(), (dir + "/RadarRecording").c_str()), 0);
  EXPECT_EQ(live->u8ImageLayout[511 + 100][511], 15);  // the ring on spoke 256

  // The same in simulation, from the file.
  T_RADAR_DATA_vResetForTest();
  T_RADAR_SERVER_vResetForTest();
  H_DATABASE_vEmptyForTest();
  T_RADAR_DATA_vInit();
  start(4);
  set("CVEW", 65);
  tick(SEMA_TIMER_RADAR_WARMUP);
  ASSERT_EQ(T_RADAR_SERVER_eStateForTest(), RADAR_STATE_ACTIVE);
  for (int i = 0; i < 256; ++i) tick(SEMA_TIMER_RADAR_PLAYBACK);
  T_RADAR_DATA_vHandleTimer();
  auto played = std::make_unique<RADAR_IMAGE_DATA_STRUCT>();
  ASSERT_TRUE(T_RADAR_DATA_bCopyRadarData(played.get()));
  EXPECT_EQ(std::memcmp(live.get(), played.get(), sizeof *live), 0);
  std::remove((dir + "/RadarRecording").c_str());
}

}  // namespace
