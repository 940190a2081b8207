// A unit in a network namespace of the test's own and a client played by this test process over TCP with the
// unit's message header: the client registers for the 2-D sonar and sends lower ranges no menu can set. And a unit whose settings files
// hold such a lower range from before: its sonar view still shows the bottom.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../unit_picture.h"
#include "../unit_run.h"
#include "namespaces.h"
#include "net/gmsg.h"
#include "settings/nvram.h"
#include "test_environment.h"
#include "unit_settings.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr U16 kSonarPort = 50688;
constexpr U32 kRequestData = 0x180001, kControlChange = 0x180003;

using Words = std::vector<std::string>;
using Env = std::map<std::string, std::string>;

U32 ipWord(const char *pcAddress) {
  in_addr addr = {};
  inet_pton(AF_INET, pcAddress, &addr);
  U8 au8[4];
  std::memcpy(au8, &addr.s_addr, 4);
  return au8[0] | au8[1] << 8 | au8[2] << 16 | static_cast<U32>(au8[3]) << 24;
}

void put32(std::vector<U8> &au8, U32 u) {
  for (int i = 0; i < 4; ++i) au8.push_back(static_cast<U8>(u >> (8 * i)));
}

U32 floatBits(float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The client: one connection to the unit's sonar port for its messages, and a listener on its own that takes
// (and forgets) what the unit sends back, so that the unit's sends to it succeed.
class Client {
 public:
  Client(const char *pcOwn, const char *pcUnit) : m_u32Own(ipWord(pcOwn)) {
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(kSonarPort);
    inet_pton(AF_INET, pcOwn, &sa.sin_addr);
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int nOn = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    m_bReady = bind(m_listen, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 && listen(m_listen, 4) == 0;
    m_reader = std::thread([this] {
      while (!m_bStop) {
        const int nPeer = accept(m_listen, nullptr, nullptr);
        if (nPeer < 0) break;
        std::thread([nPeer] {
          char ac[4096];
          while (read(nPeer, ac, sizeof ac) > 0) {
          }
          close(nPeer);
        }).detach();
      }
    });
    m_unitAddress = sa;
    inet_pton(AF_INET, pcUnit, &m_unitAddress.sin_addr);
  }
  ~Client() {
    m_bStop = true;
    shutdown(m_listen, SHUT_RDWR);
    close(m_listen);
    m_reader.join();
    if (m_conn >= 0) close(m_conn);
  }
  bool ready() const { return m_bReady; }

  // One message; the body is the structure's version 1 and its 32-bit words, as the serialiser writes them.
  bool send(U32 u32Id, const std::vector<U32> &words) {
    if (m_conn < 0) {
      m_conn = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in own = {};
      own.sin_family = AF_INET;
      std::memcpy(&own.sin_addr, &m_u32Own, 4);
      if (bind(m_conn, reinterpret_cast<sockaddr *>(&own), sizeof own) != 0 ||
          connect(m_conn, reinterpret_cast<sockaddr *>(&m_unitAddress), sizeof m_unitAddress) != 0) {
        return false;
      }
    }
    std::vector<U8> au8Body;
    put32(au8Body, 1);
    for (U32 u : words) put32(au8Body, u);
    // The 72-byte header as it lies in memory, the body behind it.
    GMSG_HEADER header = {};
    header.u32MsgSignature = GMSG_SIGNATURE;
    header.u32MsgId = u32Id;
    header.u32MsgSize = static_cast<U32>(au8Body.size());
    GMSG_vMakeSocketAddress(&header.SrcAddress, m_u32Own, kSonarPort);
    U32 u32Unit = 0;
    std::memcpy(&u32Unit, &m_unitAddress.sin_addr, 4);
    GMSG_vMakeSocketAddress(&header.DstAddress, u32Unit, kSonarPort);
    header.u64Token = GMSG_NO_TOKEN;
    header.u64ReplyToken = GMSG_NO_TOKEN;
    std::vector<U8> au8Frame(sizeof header);
    std::memcpy(au8Frame.data(), &header, sizeof header);
    au8Frame.insert(au8Frame.end(), au8Body.begin(), au8Body.end());
    return ::send(m_conn, au8Frame.data(), au8Frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(au8Frame.size());
  }

 private:
  U32 m_u32Own;
  int m_listen = -1, m_conn = -1;
  bool m_bReady = false;
  std::atomic<bool> m_bStop{false};
  std::thread m_reader;
  sockaddr_in m_unitAddress = {};
};

// A registered client's lower ranges: not-a-number and 1e30 are refused with a line and never saved, a range
// the menu can set is taken.
TEST(HostileClient, LowerRangesNoMenuCanSetAreRefused) {
  const char *pcUnit = "198.18.0.2", *pcClient = "198.18.0.3";
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, pcUnit)) << spaces.error();
  ASSERT_TRUE(spaces.address(0, pcClient)) << spaces.error();
  std::optional<UnitRun> oRun;
  spaces.in(0, [&] { oRun.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", pcUnit}}, "CMNU,ECPM,SSLD,YSLD"); });
  ASSERT_TRUE(oRun) << spaces.error();
  UnitRun &run = *oRun;
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(unit.waitForLine(std::string("listens on ") + pcUnit + ":50688")) << unit.out();
  std::optional<Client> oClient;
  spaces.in(0, [&] { oClient.emplace(pcClient, pcUnit); });
  ASSERT_TRUE(oClient) << spaces.error();
  Client &client = *oClient;
  ASSERT_TRUE(client.ready());
  // The first message opens the connection, which belongs to the namespace it is made in.
  bool bSent = false;
  spaces.in(0, [&] { bSent = client.send(kRequestData, {1, 2000, 0}); });
  ASSERT_TRUE(bSent);
  ASSERT_TRUE(unit.waitForLine("key ECPM = 1 ")) << unit.out();
  const char acClient[] = "from 0x030012c6";
  for (float fBad : {std::nanf(""), 1e30f, -1.0f}) {
    char acLine[96];
    std::snprintf(acLine, sizeof acLine, "value 0x%08x of key 0x444c5359 %s refused",
                  static_cast<unsigned>(floatBits(fBad)), acClient);
    ASSERT_TRUE(client.send(kControlChange, {0x444C5359, floatBits(fBad), 0}));
    EXPECT_TRUE(unit.waitForLine(acLine)) << unit.out();
  }
  ASSERT_TRUE(client.send(kControlChange, {0x444C5359, floatBits(20.0f), 0}));
  EXPECT_TRUE(unit.waitForLine("key SSLD = " + std::to_string(static_cast<S32>(floatBits(20.0f))) + " "))
      << unit.out();
  for (float fBad : {std::nanf(""), 1e30f, -1.0f}) {
    EXPECT_EQ(unit.out().find("(0x" + [&] {
      char ac[9];
      std::snprintf(ac, sizeof ac, "%08x", static_cast<unsigned>(floatBits(fBad)));
      return std::string(ac);
    }() + ")"),
              std::string::npos)
        << "a refused range reached the store";
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

// Settings files holding lower ranges of not-a-number (saved before ranges were checked): the sonar view
// ranges automatically and shows the bottom's echoes across its columns.
TEST(HostileClient, ASavedLowerRangeOfNotANumberStillShowsTheBottom) {
  std::string data;
  {
    UnitRun first(Words{"nodisclaimer"}, Env{}, "CMNU");
    ASSERT_TRUE(first.unit().waitForLine("key CMNU = 1 ")) << first.unit().out();
    ASSERT_NO_FATAL_FAILURE(first.closeMenu());
    first.unit().signal(SIGTERM);
    EXPECT_EQ(first.unit().wait(), 2);
    data = first.dir() + "/data";
  }
  // The saved lower range, as a client's range was saved before ranges were checked ('YSLD' is not a saved key:
  // only keys of the S family have a slot).
  ASSERT_TRUE(TEST_bWriteSavedKey(data, FOURCHARID{0x444C5353}, floatBits(std::nanf(""))));  // 'SSLD'
  EXPECT_EQ(H_NVRAM_s32SlotOfKey(FOURCHARID{0x444C5359}), -1);
  UnitRun run(Words{"nodisclaimer"}, Env{{"CORVAN_SONAR_BOTTOM", "4.0"}},
              "CMNU,CVEW,SSLD,YSLD,IDEP", data);
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key SSLD = 2143289344 ")) << unit.out();
  // The quick-setup menu, when it shows, is asked for by the end of the start-up.
  ASSERT_TRUE(unit.waitForLine("run-system sent to ")) << unit.out();
  if (unit.out().find("opening the quick-setup menu") != std::string::npos) run.closeMenu();
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key IDEP = ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("view task: showing view 49 with overlays 210")) << unit.out();
  // As on a fresh unit: the automatic 0-5 m range, the bottom's band under 3.9 m at rows 370-420. Pictures are
  // taken until both show (a sanitizer build's first frames of the view may come before its first echoes).
  size_t szEchoColumns = 0;
  bool bRange = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while ((szEchoColumns == 0 || !bRange) && std::chrono::steady_clock::now() < deadline) {
    const std::string sPicture = unit.picture();
    ASSERT_FALSE(sPicture.empty()) << unit.out();
    const std::vector<COLOR> pixels = screen(sPicture);
    const COLOR background = pixels[300 * 800 + 300];
    szEchoColumns = echoColumnsIn(pixels, 160, 690, 370, 420, background);
    bRange = textShown(pixels, "5", f15x21_font_def_ptr);
    unit.waitForNext("no line comes", 300);
  }
  EXPECT_GT(szEchoColumns, 0u) << "no bottom on the sonar view";
  EXPECT_TRUE(bRange) << "not the automatic range";
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
