// The PC-connect line protocol on channel 0's kernel queues, run as a task on the test clock: lines in, answers
// and settings out; the navigation data transfers against a scripted XMODEM peer and the navigation store.
#include "nmea/pc_connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../navdata/group_fixture.h"
#include "golden.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel_test_util.h"
#include "navdata/store/nav_store_bulk.h"
#include "navdata/streams/nav_stream.h"
#include "platform/backlight.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "task_runner.h"
#include "xmodem_crc.h"

namespace {

constexpr QUEUE kTx = 1, kRx = 2;  // channel 0
constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, SUB = 0x1A;

void put(U8 u8) {
  const U16 u16Entry = u8;
  ASSERT_EQ(L_QUEUE_Put(kRx, &u16Entry), lsSUCCESS);
}

FOURCHARID FCID4(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

// Whether another task could take the store now.
bool storeIsFree() {
  if (L_MUTEX_Lock(RES_NAV_DATA) != lsSUCCESS) return false;
  L_MUTEX_Unlock(RES_NAV_DATA);
  return true;
}

// The computer's side of channel 0: the lines it writes into the receive queue, the state machine run as a task
// while the test clock follows its waits, and what it answered.
class Link {
 protected:
  static bool start() {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) return false;
    L_QUEUE_Purge(kTx);
    L_QUEUE_Purge(kRx);
    T_PCC_vResetForTest();
    return true;
  }
  // Takes what the task sent.
  void drain() {
    for (U8 u8 = 0; L_QUEUE_Get(kTx, &u8) == lsSUCCESS;) m_sOut += static_cast<char>(u8);
  }
  // Feeds the text and runs the state machine as a task; the peer acts while the task waits.
  BOOLEAN feed(const std::string &sText, const std::function<void()> &fnPeer = [] {}) {
    m_sOut.clear();
    for (char c : sText) put(static_cast<U8>(c));
    BOOLEAN bResult = TRUE;
    TEST_vRunAsTask<TEST_TASK_C>([&] { bResult = T_PCC_bHandleReceived(); },
                                 [&](const std::function<bool()> &fnDone) {
                                   TEST_vRunClockUntil(TEST_TASK_C, [&] {
                                     drain();
                                     fnPeer();
                                     return fnDone();
                                   });
                                 });
    drain();
    return bResult;
  }

  // The line, then an XMODEM receiver that asks with 'C' after the command's "#ACK" and acknowledges every block
  // whose CRC holds: the data of the blocks.
  std::string download(const char *pcLine) {
    std::string sIn, sData;
    bool bAsked = false;
    EXPECT_TRUE(feed(pcLine, [&] {
      if (!bAsked && m_sOut == "#ACK\n\r") {
        put('C');
        bAsked = true;
        m_sOut.clear();
      }
      if (!bAsked) return;
      sIn += m_sOut;
      m_sOut.clear();
      while (!sIn.empty()) {
        if (sIn[0] == STX && sIn.size() >= 1029) {
          const std::string sPayload = sIn.substr(3, 1024);
          EXPECT_EQ(TEST_u16XmodemCrc(sPayload), static_cast<U8>(sIn[1027]) << 8 | static_cast<U8>(sIn[1028]));
          sData += sPayload;
          sIn.erase(0, 1029);
          put(ACK);
        } else if (sIn[0] == EOT) {
          sIn.erase(0, 1);
          put(ACK);
        } else {
          break;
        }
      }
    }));
    return sData;
  }

  struct Frame {
    U8 u8Header;  // SOH or STX
    std::string sData;
  };
  // A file cut as `sx -k` cuts it: 1 K blocks, then the last 896 bytes or fewer in 128-byte blocks, padded with SUB.
  static std::vector<Frame> framesOf(const std::string &sFile) {
    std::vector<Frame> a;
    for (size_t szAt = 0; szAt < sFile.size();) {
      const size_t szBlock = sFile.size() - szAt > 896 ? 1024 : 128;
      std::string s = sFile.substr(szAt, szBlock);
      s.resize(szBlock, static_cast<char>(SUB));
      a.push_back({szBlock == 1024 ? STX : SOH, s});
      szAt += szBlock;
    }
    return a;
  }
  // "#E", then an XMODEM sender of the frames that sends each on the unit's 'C' or ACK; with bEnd an EOT after
  // the last, else it falls silent. A stray EOT goes right before frame szStrayEot, as a damaged line inserts it.
  void upload(const std::vector<Frame> &aFrames, bool bEnd, size_t szStrayEot = SIZE_MAX) {
    size_t szNext = 0;
    bool bAcked = false;
    EXPECT_TRUE(feed("#E\r", [&] {
      if (!bAcked) {
        if (m_sOut.size() < 6) return;
        EXPECT_EQ(m_sOut.substr(0, 6), "#ACK\n\r");
        m_sOut.erase(0, 6);
        bAcked = true;
      }
      while (!m_sOut.empty()) {
        const char cAnswer = m_sOut[0];
        m_sOut.erase(0, 1);
        if (cAnswer != 'C' && cAnswer != ACK) continue;
        if (cAnswer == 'C' && szNext > 0) continue;
        if (szNext < aFrames.size()) {
          const Frame &frame = aFrames[szNext];
          const U8 u8Number = static_cast<U8>(szNext + 1);
          if (szNext == szStrayEot) put(EOT);
          put(frame.u8Header);
          put(u8Number);
          put(static_cast<U8>(255 - u8Number));
          for (char ch : frame.sData) put(static_cast<U8>(ch));
          const U16 u16 = TEST_u16XmodemCrc(frame.sData);
          put(static_cast<U8>(u16 >> 8));
          put(static_cast<U8>(u16 & 0xFF));
          ++szNext;
        } else if (szNext == aFrames.size() && bEnd) {
          put(EOT);
          ++szNext;
        }
      }
    }));
  }

  std::string m_sOut;
};

class PcConnectTest : public ::testing::Test, protected Link {
 protected:
  void SetUp() override {
    if (!start()) GTEST_SKIP() << "needs the test clock";
    H_DATABASE_vEmptyForTest();
    write("SMDL", 0x201);
  }
  static void write(const char *pcKey, U32 u32Value, DATA_TYPE type = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(FCID4(pcKey), u32Value, P_NORMAL, type, nullptr, DB_NO_TIMEOUT);
  }
  static bool read(const char *pcKey, U32 *pu32) { return H_DATABASE_bFetchU32(FCID4(pcKey), pu32, nullptr, nullptr); }
};

TEST_F(PcConnectTest, LinesAreAnsweredAsTheProtocolSays) {
  write("SAAA", 7);
  write("FAAA", 5);
  write("FBBB", 0x100);
  struct Case {
    const char *pcLine;
    const char *pcAnswer;
    BOOLEAN bStays;
  };
  const Case aCases[] = {
      {"#T\r", "#1234567890\r\n", TRUE},
      {"#t\r", "#NAK\n\r", TRUE},
      {"#TX\r", "", TRUE},  // the command is abandoned at the 'X'
      {"noise#T\n", "#1234567890\r\n", TRUE},
      {"#RSMDL\r", "#SMDL0x00000201\r\n", TRUE},
      {"#sSMDL\r", "#SMDL0x00000201\r\n", TRUE},
      {"#RSQQQ\r", "#NAK\n\r", TRUE},
      {"#R\r", "#SMDL0x00000201,SAAA0x00000007\r\n", TRUE},  // in the store's order
      {"#M\r", "#00000201\r\n", TRUE},
      {"#S\r", "#SMDL0x00000201\r\n", TRUE},
      {"#C\r", "#2\r\n", TRUE},
      {"#c\r", "#3,3,3\r\n", TRUE},
      {"#F\r", "#FBBB0x00000100,FAAA0x00000005\r\n", TRUE},
      {"#f\r", "#FAAA0x00000005\r\n", TRUE},  // lowest value byte 0 left out
      {"#A\r", "#NAK\n\r", TRUE},
      {"#WXYZ\r", "", TRUE},
      {"#Phello\r", "#NAK\n\r", TRUE},  // no settings task to keep it
      {"#Q\r", "#ACK\n\r", FALSE},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    EXPECT_EQ(feed(c.pcLine), c.bStays);
    EXPECT_EQ(m_sOut, c.pcAnswer);
  }
  EXPECT_FALSE(T_PCC_bWarningShownForTest());
  feed("#V\r");
  EXPECT_TRUE(std::regex_match(m_sOut, std::regex("#Ver\\.[^;]+;Dat\\.[^;]*;Rev\\.[^;]*;Spd\\.[^;]*\r\n"))) << m_sOut;
}

TEST_F(PcConnectTest, AccessoriesAreNamedByTheirSlots) {
  write("XX17", 1);
  write("XX03", 0);
  write("XYZW", 1);
  feed("#A\r");
  EXPECT_EQ(m_sOut, "#03,17\r\n");
}

// Writes: 's' creates, 'f' only changes what exists; task mailboxes, pointers and cut items are refused.
TEST_F(PcConnectTest, ItemsAreWrittenOnlyWhereTheLinkMay) {
  write("FAAA", 1);
  write("TNME", 12, D_MAILBOX);
  write("IPOS", 0x1234, D_POINTER);
  struct Case {
    const char *pcLine;
    const char *pcAnswer;
    const char *pcKey;
    bool bExists;
    U32 u32Value;
  };
  const Case aCases[] = {
      {"#sSAAA0x00000001,SBBB0x00000002\r", "#ACK\n\r#ACK\n\r", "SBBB", true, 2},
      {"#sSAAA0x0000000A\r", "#ACK\n\r", "SAAA", true, 10},
      {"#sSCCC0xabcdef01\r", "#ACK\n\r", "SCCC", true, 0xABCDEF01},
      {"#fFQQQ0x00000001\r", "#NAK\n\r", "FQQQ", false, 0},
      {"#fFAAA0x00000009,FQQQ0x00000001,FAAA0x00000003\r", "#ACK\n\r#NAK\n\r", "FAAA", true, 9},
      {"#sTNME0x00000001\r", "#NAK\n\r", "TNME", true, 12},
      {"#fTNME0x00000001\r", "#NAK\n\r", "TNME", true, 12},
      {"#sIPOS0x00000001\r", "#NAK\n\r", "IPOS", true, 0x1234},
      {"#sSDDD0x0000001\r", "#NAK\n\r", "SDDD", false, 0},  // 13 characters
      {"#sSDDD0x0000001G\r", "#NAK\n\r", "SDDD", false, 0},
      {"#sSEEE0x00000001,SDDD\r", "#ACK\n\r#NAK\n\r", "SDDD", false, 0},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    EXPECT_TRUE(feed(c.pcLine));
    EXPECT_EQ(m_sOut, c.pcAnswer);
    U32 u32 = 0;
    ASSERT_EQ(read(c.pcKey, &u32), c.bExists);
    if (c.bExists) {
      EXPECT_EQ(u32, c.u32Value);
    }
  }
}

// Stands in for the settings task: a task that waits for save requests and notes what the store held each time.
class SaveWatch {
 public:
  SaveWatch() {
    L_SEMA_SetPending(SEMA_NVRAM_UPDATE);
    m_tThread = TEST_tPlainThread([this] {
      TEST_vRunAsTask<TEST_TASK_A>([this] {
        for (;;) {
          ++m_nWaits;
          L_SEMA_Wait(SEMA_NVRAM_UPDATE);
          if (m_bStop) return;
          U32 u32A = 0, u32B = 0;
          H_DATABASE_bFetchU32(FCID("SAAA"), &u32A, nullptr, nullptr);
          H_DATABASE_bFetchU32(FCID("SBBB"), &u32B, nullptr, nullptr);
          m_asSeen.push_back(std::to_string(u32A) + "," + std::to_string(u32B));
          ++m_nSaves;
        }
      });
    });
    TEST_vWaitFor([this] { return waiting(); });
  }
  // What the store held at each save request that followed; the requests already made are all taken first.
  std::vector<std::string> saves() {
    for (int i = 0; i < 50000 && m_nSaves == 0; ++i) usleep(200);  // a limit only when no request comes
    TEST_vWaitFor([this] { return waiting() && m_nWaits == m_nSaves + 1; });
    m_bStop = true;
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    pthread_join(m_tThread, nullptr);
    return m_asSeen;
  }

 private:
  static bool waiting() { return L_SEMA_GetWaitingTaskID(SEMA_NVRAM_UPDATE) == TEST_TASK_A; }
  pthread_t m_tThread;
  std::atomic<int> m_nWaits{0}, m_nSaves{0};
  std::atomic<bool> m_bStop{false};
  std::vector<std::string> m_asSeen;
};

// One save request follows a written line, once all its items are in the store.
TEST_F(PcConnectTest, WrittenItemsAreSavedOnceAfterTheLine) {
  write("SBBB", 5);
  struct Case {
    const char *pcLine;
    const char *pcAnswer;
    const char *pcSeen;
  };
  const Case aCases[] = {
      {"#sSAAA0x00000001,SBBB0x00000002\r", "#ACK\n\r#ACK\n\r", "1,2"},
      {"#fSAAA0x00000003,SBBB0x00000004\r", "#ACK\n\r#ACK\n\r", "3,4"},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    SaveWatch watch;
    EXPECT_TRUE(feed(c.pcLine));
    EXPECT_EQ(m_sOut, c.pcAnswer);
    EXPECT_EQ(watch.saves(), std::vector<std::string>{c.pcSeen});
  }
}

// An argument holds 511 characters: the 512th runs the command with them and is dropped.
TEST_F(PcConnectTest, FullArgumentRunsTheCommand) {
  EXPECT_TRUE(feed("#RSMDL" + std::string(507, 'x') + "YYY\r"));
  EXPECT_EQ(m_sOut, "#SMDL0x00000201\r\n");
  // The rest of the line was no command; the next one is heard.
  EXPECT_TRUE(feed("#T\r"));
  EXPECT_EQ(m_sOut, "#1234567890\r\n");
}

// 'G' is refused and ends the mode; the warning then flashes through the backlight levels 0 to 9, then 3 to 9.
TEST_F(PcConnectTest, RefusedGpsDataShowsTheFlashingWarning) {
  EXPECT_FALSE(feed("#G\r"));
  EXPECT_EQ(m_sOut, "#NAK\n\r");
  EXPECT_TRUE(T_PCC_bWarningShownForTest());
  std::string sLevels;
  for (int i = 0; i < 18; ++i) sLevels += std::to_string(T_PCC_u32NextWarningLevel());
  EXPECT_EQ(sLevels, "012345678934567893");
}

// Each redraw of the view with the warning up sets the next backlight level and shows the warning's text in the
// middle of the page.
TEST_F(PcConnectTest, WarningRedrawsStepTheBacklightAndShowTheText) {
  H_BACKLIGHT_vResetForTest();
  auto brightness = [] {
    const std::vector<U8> bytes = readFile(BACKLIGHT_pcBrightnessPath());
    return std::string(bytes.begin(), bytes.end());
  };
  std::vector<std::string> asLevel;  // what the panel's file holds at each level
  for (int n = DISPLAY_BACKLIGHT_OFF; n <= DISPLAY_BACKLIGHT_MAX; ++n) {
    H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(n));
    asLevel.push_back(brightness());
  }
  ASSERT_NE(asLevel[0], asLevel[9]);
  TestBitmap plain(800, 480);
  T_PCC_vDrawScreen(plain.p(), nullptr);
  EXPECT_EQ(brightness(), asLevel[DISPLAY_BACKLIGHT_MAX]);  // without the warning the backlight stays
  EXPECT_FALSE(feed("#G\r"));
  std::string sLevels;
  for (int i = 0; i < 18; ++i) {
    TestBitmap page(800, 480);
    T_PCC_vDrawScreen(page.p(), nullptr);
    const auto it = std::find(asLevel.begin(), asLevel.end(), brightness());
    sLevels += it == asLevel.end() ? "?" : std::to_string(it - asLevel.begin());
    if (i == 0) {
      vExpectGolden(page.p(), "pc_connect_warning");
      // The warning adds to the page and leaves its title as it was.
      EXPECT_NE(page.vWords, plain.vWords);
      for (PIXEL y = 440; y < 480; ++y) {
        for (PIXEL x = 0; x < 800; ++x) ASSERT_EQ(page.at(x, y), plain.at(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(sLevels, "012345678934567893");
}

// The navigation store behind 'e', 'g' and 'E': a root with a group, two waypoints and a route.
class PcConnectStoreTest : public GroupTreeTest, protected Link {
 protected:
  void SetUp() override {
    if (!start()) GTEST_SKIP() << "needs the test clock";
    GroupTreeTest::SetUp();
  }
  // Bravo is hidden with a group icon, which the form without groups sends shown with an ordinary one.
  void fillStore() {
    const U16 u16Root = buildRoot();
    const U16 u16Group = newGroup(u16Root, "Reefs");
    m_u16Alpha = addWaypoint("Alpha", 100);
    WAYPOINT bravo = waypoint("Bravo", 200, 1000, 35);
    bravo.bHide = 1;
    m_u16Bravo = T_NAV_u16WaypointAdd(&bravo, FALSE, FALSE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, m_u16Alpha));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, m_u16Bravo));
    ROUTE r{};
    r.nCount = 2;
    r.u32DateTime = 5;
    r.anWaypoint[0] = m_u16Alpha;
    r.anWaypoint[1] = m_u16Bravo;
    std::strcpy(r.sName, "Run");
    m_u16Route = T_NAV_u16RouteAdd(&r);
    ASSERT_NE(m_u16Route, NAV_LINK_NONE);
  }
  // Every slot and route as the files hold them.
  static std::vector<U8> packedStore() {
    std::vector<U8> bytes;
    U8 au8[NAV_ROUTE_BYTES];
    for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
      NAV_vPackWaypoint(&slot(n), au8);
      bytes.insert(bytes.end(), au8, au8 + NAV_WAYPOINT_BYTES);
    }
    for (U32 n = 0; n < NAV_ROUTES; ++n) {
      NAV_vPackRoute(&NAV_pRouteTable()[n], au8);
      bytes.insert(bytes.end(), au8, au8 + NAV_ROUTE_BYTES);
    }
    return bytes;
  }
  // The store's outgoing stream as the fill routine hands it out.
  static std::string fillStream(U32 (*pfnFill)(U8 *, void *)) {
    std::string sStream;
    T_NAV_DATA_vFillBufferInit();
    U8 au8Block[NAV_STREAM_BLOCK];
    for (U32 n; (n = pfnFill(au8Block, nullptr)) != 0;) sStream.append(reinterpret_cast<const char *>(au8Block), n);
    return sStream;
  }
  // Every file of the store's folders and its bytes.
  static std::map<std::string, std::vector<U8>> storeFiles() {
    std::map<std::string, std::vector<U8>> files;
    std::error_code ec;
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      for (const auto &e : std::filesystem::recursive_directory_iterator(path(pcDir), ec)) {
        if (e.is_regular_file()) files[e.path().string()] = readFile(e.path().string());
      }
    }
    return files;
  }
  U16 m_u16Alpha = 0, m_u16Bravo = 0, m_u16Route = 0;
};

// 'e' and 'g' send the store's stream byte for byte in 1 K blocks, the last padded with SUB; an independent parser
// reads the records back as the store holds them.
TEST_F(PcConnectStoreTest, DownloadsCarryTheStoresRecords) {
  fillStore();
  struct Case {
    const char *pcLine;
    U32 (*pfnFill)(U8 *, void *);
    bool bGroups;
    const char *pcBravoIcon, *pcBravoHide;
  };
  const Case aCases[] = {{"#e\r", T_NAV_DATA_u32FillBufferSegment, true, "35", "1"},
                         {"#g\r", T_NAV_DATA_u32FillNoGroupBufferSegment, false, "0", "0"}};
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcLine);
    std::string sWanted = fillStream(c.pfnFill);
    ASSERT_FALSE(sWanted.empty());
    sWanted.resize((sWanted.size() + 1023) / 1024 * 1024, static_cast<char>(SUB));
    const std::string sData = download(c.pcLine);
    ASSERT_FALSE(sData.empty());
    EXPECT_EQ(sData.size() % 1024, 0u);
    EXPECT_TRUE(sData == sWanted) << sData.size() << " bytes, the stream padded " << sWanted.size()
                                  << "; first difference at "
                                  << std::mismatch(sData.begin(), sData.end(), sWanted.begin(), sWanted.end()).first -
                                         sData.begin();
    EXPECT_TRUE(storeIsFree());
    writeFile(path("download.bin"), std::vector<U8>(sData.begin(), sData.end()));
    auto fields = NAVTEST_parseRecords("stream", path("download.bin"));
    std::map<std::string, size_t> byName;  // the record of each named waypoint, route or group header
    size_t szRecords = 0, szGroupSlots = 0;
    for (; fields.count(std::to_string(szRecords) + ".type"); ++szRecords) {
      const std::string sAt = std::to_string(szRecords) + ".";
      if (fields.count(sAt + "name")) byName[fields[sAt + "name"]] = szRecords;
      if (fields[sAt + "type"] == "2" && (fields[sAt + "status"] == "16" || fields[sAt + "status"] == "17")) {
        ++szGroupSlots;
      }
    }
    // Root and group: a header and a shared body each, and the root's locked body.
    EXPECT_EQ(szGroupSlots, c.bGroups ? 5u : 0u);
    EXPECT_EQ(szRecords, szGroupSlots + 3);
    for (const char *pcName : {"Alpha", "Bravo", "Run"}) ASSERT_EQ(byName.count(pcName), 1u) << pcName;
    auto field = [&](const char *pcName, const char *pcField) {
      return fields[std::to_string(byName[pcName]) + "." + pcField];
    };
    EXPECT_EQ(field("Alpha", "index"), std::to_string(m_u16Alpha));
    EXPECT_EQ(field("Alpha", "x"), "100");
    EXPECT_EQ(field("Bravo", "index"), std::to_string(m_u16Bravo));
    EXPECT_EQ(field("Bravo", "x"), "200");
    EXPECT_EQ(field("Bravo", "icon"), c.pcBravoIcon);
    EXPECT_EQ(field("Bravo", "hide"), c.pcBravoHide);
    EXPECT_EQ(field("Run", "index"), std::to_string(m_u16Route));
    EXPECT_EQ(field("Run", "link0"), std::to_string(m_u16Alpha));
    EXPECT_EQ(field("Run", "link1"), std::to_string(m_u16Bravo));
    EXPECT_EQ(byName.count("Reefs"), c.bGroups ? 1u : 0u);
  }
}

// A download nobody takes ends after 120 s without a 'C', and the store is free for other tasks.
TEST_F(PcConnectStoreTest, FailedDownloadReleasesTheStore) {
  fillStore();
  EXPECT_TRUE(feed("#e\r"));
  EXPECT_EQ(m_sOut, "#ACK\n\r");
  EXPECT_TRUE(storeIsFree());
}

// 'E' hands each received block to the store in order (its 1 K blocks and the 128-byte ones it ends with); the
// store is replaced by what arrived only when the transfer ends well.
TEST_F(PcConnectStoreTest, UploadReplacesTheStoreOnlyWhenComplete) {
  fillStore();
  // Enough waypoints for 1 K blocks and 128-byte ones.
  for (int i = 0; i < 36; ++i) {
    const U16 u16 = addWaypoint(("W" + std::to_string(i)).c_str(), 1000 + i);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), u16));
  }
  const std::vector<U8> sent = packedStore();
  const std::vector<Frame> aFrames = framesOf(fillStream(T_NAV_DATA_u32FillBufferSegment));
  ASSERT_EQ(aFrames.front().u8Header, STX);
  ASSERT_EQ(aFrames.back().u8Header, SOH);

  // The unit holds other data when the computer sends.
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE); });
  const U16 u16Mine = addWaypoint("Mine", 7);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), u16Mine));
  const std::vector<U8> own = packedStore();
  ASSERT_NE(own, sent);

  // A sender that falls silent after its first block: nothing changes.
  upload({aFrames.front()}, false);
  EXPECT_TRUE(storeIsFree());
  EXPECT_EQ(packedStore(), own);
  EXPECT_STREQ(slot(u16Mine).sName, "Mine");
  EXPECT_EQ(readFile(path("wpts/" + std::to_string(u16Mine))).size(), 36u);

  // An EOT between two blocks is no end: the upload fails and the store's files keep every byte.
  const std::map<std::string, std::vector<U8>> files = storeFiles();
  ASSERT_FALSE(files.empty());
  upload(aFrames, true, 1);
  EXPECT_TRUE(storeIsFree());
  EXPECT_EQ(packedStore(), own);
  EXPECT_TRUE(storeFiles() == files);

  upload(aFrames, true);
  EXPECT_TRUE(storeIsFree());
  EXPECT_EQ(packedStore(), sent);
  EXPECT_STREQ(slot(m_u16Bravo).sName, "Bravo");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC000);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(m_u16Bravo));
}

}  // namespace
