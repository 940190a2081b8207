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
#include "net/interface_double.h"
#include "net/slp_client.h"
#include "platform/clock.h"
#include "radar/radar_data.h"
#include "radar/radar_protocol.h"
#include "radar/radar_server.h"
#include "radar/radar_server_client.h"
#include "net/network_dest.h"
#include "radar/radar.h"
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


// A packet whose header promises 20 sweeps of 256 bytes: more than a message's data area holds.
Bytes oversized() {
  Bytes b = RADAR_TEST_Image(8, 1024, 6000);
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
    ETHERNET_DOUBLE_vSetInterface(kUnit, TRUE, FALSE);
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

  EXPECT_EQ(states([&] { scanner(RADAR_TEST_Image(0)); }), (Names{"Active"}));
  EXPECT_EQ(get("CRSE"), RADAR_STATE_ACTIVE);
  EXPECT_EQ(get("IRDR"), RADAR_STATE_ACTIVE);
  // A second status reply while present changes nothing.
  EXPECT_TRUE(states([&] { scanner({'#', 0x9A, 0x01, 0, 0}); }).empty());
}

TEST_F(RadarServer, SilentScannerIsLostOnceOnTheFirstTickAfter31Seconds) {
  found();
  set("CRXM", 1);
  scanner(RADAR_TEST_Image(0));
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
    if (bImage) scanner(RADAR_TEST_Image(0));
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
      {RADAR_TEST_Image(0), true},
      {RADAR_TEST_Image(0), false},
      {RADAR_TEST_Image(4), true},
      {RADAR_TEST_Image(1024), false},
      {RADAR_TEST_Image(8, 1024, 1000), false},  // data length beyond the datagram
      {oversized(), false},           // data length beyond the data area
      {RADAR_TEST_Image(8), true},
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
  scanner(RADAR_TEST_Image(12));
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
    EXPECT_EQ(T_RADAR_bStandbyBoxShownForTest(), step.bStandby);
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
  Bytes b = RADAR_TEST_Image(u32Sweep);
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


// The service to client units: what they receive on port 50113 and over the radar group.
class RadarClientService : public RadarServer {
 protected:
  struct Push {
    U32 u32Address, u32Port;
    std::string key;
    U32 u32Value;
    bool operator==(const Push &) const = default;
  };
  static constexpr U32 kClientA = 0x1401A8C0;  // 192.168.1.20
  static constexpr U32 kClientB = 0x1501A8C0;  // 192.168.1.21
  static GMSG_ADDRESS from(U32 u32Address, U32 u32Port) {
    GMSG_ADDRESS a;
    GMSG_vMakeSocketAddress(&a, u32Address, u32Port);
    return a;
  }
  void request(U32 u32Address, U32 u32Port, U32 u32Flag, U32 u32Mac) {
    const radarRequestDataType r = {u32Flag, u32Mac};
    const GMSG_ADDRESS a = from(u32Address, u32Port);
    GMSG_DOUBLE_vInjectSerialised(M_RADAR_SERVER_TCP, &a, GMSG_ID_RADAR_REQUEST_DATA,
                                  GMSG_DOUBLE_vSerialise(&DT_RADAR_REQUEST_DATA, &r));
    pump();
  }
  void change(const char (&acKey)[5], U32 u32Value) {
    const RADAR_SETTING_CHANGE c = {CMD_ID_RADAR_SETTING_CHANGE, FCID(acKey), {u32Value}, FALSE};
    const GMSG_ADDRESS a = from(kClientA, 40000);
    GMSG_DOUBLE_vInjectSerialised(M_RADAR_SERVER_TCP, &a, GMSG_ID_RADAR_SETTING_CHANGE,
                                  GMSG_DOUBLE_vSerialise(&DT_RADAR_SETTING_CHANGE, &c));
    pump();
  }
  // The settings sent since the last call.
  static std::vector<Push> pushes() {
    std::vector<Push> v;
    GMSG_DOUBLE_SENT a[64];
    for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(a, 64)) != 0;) {
      for (U32 i = 0; i < n; ++i) {
        if (a[i].MsgId != GMSG_ID_RADAR_SETTING_CHANGE) continue;
        RADAR_SETTING_CHANGE c;
        std::memcpy(&c, a[i].aBody, sizeof c);
        char ac[5] = {};
        std::memcpy(ac, &c.FourCharId, 4);
        v.push_back({a[i].Address.uAddr.SocketAddress.u32Address, a[i].Address.uAddr.SocketAddress.u32Port, ac,
                     c.dbValue.u32Val});
      }
    }
    return v;
  }
  static std::vector<GMSG_DOUBLE_SEGMENTED> multicast() {
    std::vector<GMSG_DOUBLE_SEGMENTED> v(16);
    v.resize(GMSG_DOUBLE_u32TakeSegmented(v.data(), 16));
    return v;
  }
};

TEST_F(RadarClientService, RegistrationSendsEverySettingInOrderToPort50113) {
  found();
  pushes();
  request(kClientA, 40000, 1, 0x111);
  const auto sent = pushes();
  std::vector<std::string> keys;
  for (const char *k : {"CRSE", "SRMC", "CRXM", "CRXT", "SRIR", "SRHA", "SRPP", "CRSC"}) keys.push_back(k);
  for (int i = 0; i < 17; ++i) keys.push_back("SS" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  for (const char *k : {"SRFC", "CRRG", "SRRI", "SRCT", "SRFT", "SRSB", "SRSE", "SRTR", "SRTP", "SRTD", "SRMB",
                        "CRGN"}) {
    keys.push_back(k);
  }
  for (int i = 0; i < 17; ++i) keys.push_back("SG" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ASSERT_EQ(sent.size(), keys.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].key, keys[i]);
    EXPECT_EQ(sent[i].u32Address, kClientA);
    EXPECT_EQ(sent[i].u32Port, RADAR_CLIENT_TCP_PORT);
  }
  EXPECT_EQ(sent[0].u32Value, static_cast<U32>(RADAR_STATE_READY));
  float fRange;
  std::memcpy(&fRange, &sent[26].u32Value, 4);
  EXPECT_EQ(sent[26].key, "CRRG");
  EXPECT_FLOAT_EQ(fRange, 0.125f);
}

TEST_F(RadarClientService, SameMacFromANewAddressKeepsOneEntryAndUnknownUnregisterIsRefused) {
  found();
  request(kClientA, 40000, 1, 0x111);
  request(kClientB, 40001, 1, 0x111);
  pushes();
  set("SRTD", 100);
  EXPECT_EQ(pushes(), (std::vector<Push>{{kClientB, RADAR_CLIENT_TCP_PORT, "SRTD", 100}}));

  const GMSG_ADDRESS unknown = from(kClientA, 40000);
  EXPECT_FALSE(T_RADAR_SERVER_bRegisterNetworkDestination(T_RADAR_SERVER_pvClientListForTest(), &unknown, FALSE,
                                                          0xFFFFFFFF));
  request(kClientB, 40001, 0, 0x111);
  set("SRTD", 101);
  EXPECT_TRUE(pushes().empty());
  EXPECT_TRUE(multicast().empty());
}

TEST_F(RadarClientService, NoClientNothingSentAndWithOneThePacketsGoToTheRadarGroup) {
  found();
  set("CRXM", 1);
  scanner(RADAR_TEST_Image(0));
  scanner({'#', 0x9C, 0x01, 0x00, 0x02, 0x00});
  EXPECT_TRUE(multicast().empty());
  EXPECT_TRUE(pushes().empty());

  request(kClientA, 40000, 1, 0x111);
  pushes();
  const Bytes picture = RADAR_TEST_Image(4);
  scanner(picture);
  scanner({'#', 0x9C, 0x01, 0x00, 0x02, 0x00});
  const auto sent = multicast();
  ASSERT_EQ(sent.size(), 2u);
  U32 u32Group = 0;
  T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &u32Group);
  for (const auto &m : sent) {
    EXPECT_EQ(m.Address.uAddr.SocketAddress.u32Address, u32Group);
    EXPECT_EQ(m.Address.uAddr.SocketAddress.u32Port, RADAR_MULTICAST_PORT);
  }
  EXPECT_EQ(sent[0].u32Length, picture.size());
  EXPECT_EQ(std::memcmp(sent[0].aData, picture.data(), sizeof sent[0].aData), 0);
  EXPECT_EQ(sent[1].u32Length, 6u);
}

TEST_F(RadarClientService, ClientChangesActLikeTheLocalMenu) {
  found();
  request(kClientA, 40000, 1, 0x111);
  change("CRXM", 1);
  EXPECT_EQ(get("CRXM"), 1u);
  change("CRXT", 0);
  EXPECT_EQ(get("CRXM"), 1u);
  EXPECT_EQ(get("CRXT"), 0u);
  change("CRXM", 0);
  EXPECT_EQ(get("CRXM"), 0u);
  pushes();
  change("SRTD", 120);
  EXPECT_EQ(get("SRTD"), 120u);
  EXPECT_EQ(pushes(), (std::vector<Push>{{kClientA, RADAR_CLIENT_TCP_PORT, "SRTD", 120}}));
  RADAR_SETTING_VALUE range;
  range.fVal = 0.25f;
  change("CRRG", range.u32Val);
  EXPECT_FLOAT_EQ(H_DATABASE_fValidOr(FCID("CRRG"), 0), 0.25f);
}

TEST_F(RadarClientService, TwentyFirstClientIsSynchronisedButGetsNoPushes) {
  found();
  for (U32 i = 0; i < RADAR_CLIENTS; ++i) request(kClientA + (i << 24), 40000, 1, 0x100 + i);
  pushes();
  const U32 u32Extra = 0xC801A8C0;  // 192.168.1.200
  request(u32Extra, 40000, 1, 0x999);
  EXPECT_EQ(pushes().size(), 54u);
  set("SRTD", 99);
  const auto sent = pushes();
  EXPECT_EQ(sent.size(), RADAR_CLIENTS);
  for (const Push &p : sent) EXPECT_NE(p.u32Address, u32Extra);
  // Once a client leaves, it takes the free slot.
  request(kClientA, 40000, 0, 0);
  request(u32Extra, 40000, 1, 0x999);
  set("SRTD", 98);
  EXPECT_EQ(pushes().size(), 54u + RADAR_CLIENTS);
}

}  // namespace
