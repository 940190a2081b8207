// The navigation task's yes/no boxes: the queue, who holds the keys and the layer, the answers, withdrawal and
// the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "draw/color.h"
#include "draw/string.h"
#include "draw_test_util.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/conf/nav_conf.h"
#include "nav_conf_answer.h"
#include "settings/database.h"
#include "util/convert.h"
#include "test_paths.h"

namespace {

constexpr MBOX kViewBox = M_3D_HISTORY;
constexpr MBOX kKeysBox = M_RADAR;
constexpr COLOR kBackground = 0xBEFF;

// Statements are matched by pointer: two arrays with the same words are different boxes.
const char kFormat[] = "Continue Format Nav Directories";
const char kDelete[] = "Delete All Saved Tracks, Waypoints and Routes";
const char kSameWordsA[] = "Save Current Route";
const char kSameWordsB[] = "Save Current Route";

std::vector<std::string> g_calls;
void yes() { g_calls.push_back("yes:" + std::to_string(NAV_CONF_vQueued().size())); }
void no() { g_calls.push_back("no:" + std::to_string(NAV_CONF_vQueued().size())); }
void queueAnother() {
  g_calls.push_back("queue");
  T_NAV_CONF_vSetup(kDelete, nullptr, nullptr);
}
void withdrawFormat() {
  g_calls.push_back("withdraw");
  T_NAV_CONF_vRemoveAllMatching(kFormat);
}

struct Mail {
  std::vector<MSG_REGISTER_FOR_KEYS> registered;
  std::vector<U32> released;
  int nLayersOn = 0, nLayersOff = 0;
};

class ConfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    COLOR_vSetStandardPalette();
    T_NAV_CONF_vReset();
    take();
    signals();
    g_calls.clear();
  }
  void TearDown() override {
    T_NAV_CONF_vReset();
    take();
  }

  static Mail take() {
    Mail m;
    while (void *pv = L_MBOX_Receive(kKeysBox)) {
      const auto *p = static_cast<const GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_FOR_KEYS) m.registered.push_back(*static_cast<MSG_REGISTER_FOR_KEYS *>(pv));
      if (p->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        const auto *pu = static_cast<const MSG_UNREGISTER_FOR_KEYS *>(pv);
        EXPECT_EQ(pu->mailbox, M_NAV);
        m.released.push_back(pu->keys);
      }
      H_MEMORY_vDumpMail(pv);
    }
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      const auto *p = static_cast<const GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_LAYER) {
        const auto *pl = static_cast<const MSG_REGISTER_LAYER *>(pv);
        EXPECT_EQ(pl->layer, NAV_CONF_LAYER);
        EXPECT_EQ(pl->pDrawFunction, T_NAV_CONF_vRender);
        EXPECT_EQ(pl->where_used, USED_BY_ALL);
        EXPECT_TRUE(pl->bDisplay);
        m.nLayersOn++;
      }
      if (p->Cmd == CMD_ID_UNREGISTER_LAYER) m.nLayersOff++;
      H_MEMORY_vDumpMail(pv);
    }
    return m;
  }

  // The clicks and the view update signalled since the last call ("G", "B", "U" in that order), cleared.
  static std::string signals() {
    std::string s;
    const std::pair<SEMA, char> kSemas[] = {
        {SEMA_KEYCLICK_GOOD, 'G'}, {SEMA_KEYCLICK_BAD, 'B'}, {SEMA_VIEW_UPDATE, 'U'}};
    for (const auto &[sema, c] : kSemas) {
      if (L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE) s += c;
      L_SEMA_SetPending(sema);
    }
    return s;
  }

  static BOOLEAN key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.state = KEY_DOWN;
    msg.count = 1;
    msg.cursor = eCursor;
    return T_NAV_CONF_bHandleKeys(&msg);
  }

  static COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }
};

TEST_F(ConfTest, FirstBoxTakesKeysAndLayerAndTheLastGivesThemBack) {
  T_NAV_CONF_vSetup(kFormat, yes, nullptr);
  T_NAV_CONF_vSetup(kDelete, nullptr, no);
  Mail m = take();
  ASSERT_EQ(m.registered.size(), 2u);  // the second box registers nothing
  EXPECT_EQ(m.registered[0].keys, 0xFFEFu);
  EXPECT_EQ(m.registered[0].cursor_mode, NOT_CURSOR_KEY);
  EXPECT_FALSE(m.registered[0].repeat);
  EXPECT_EQ(m.registered[1].keys, 0x10u);
  EXPECT_EQ(m.registered[1].cursor_mode, CURSOR_4);
  EXPECT_TRUE(m.registered[1].repeat && m.registered[1].accelerate);
  for (const auto &r : m.registered) {
    EXPECT_EQ(r.mailbox, M_NAV);
    EXPECT_EQ(r.usage, REGISTER_DIALOG_BOX);
    EXPECT_EQ(r.state, KEY_DOWN);
  }
  EXPECT_EQ(m.nLayersOn, 1);

  EXPECT_TRUE(key(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_EQ(g_calls, std::vector<std::string>{"yes:1"});  // run after its own box was removed
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kDelete});
  m = take();
  EXPECT_TRUE(m.released.empty());
  EXPECT_EQ(m.nLayersOff, 0);

  EXPECT_TRUE(key(KEY_BIT_CURSOR, CURSOR_WEST));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"yes:1", "no:0"}));
  m = take();
  EXPECT_EQ(m.released, std::vector<U32>{0xFFFEu});
  EXPECT_EQ(m.nLayersOff, 1);
  EXPECT_FALSE(key(KEY_BIT_EXIT));  // nothing queued: the key passes on
  EXPECT_EQ(signals(), "U");        // only the two answers' updates
}

TEST_F(ConfTest, WithdrawingByStatementPointer) {
  struct {
    const char *pcName;
    std::vector<const char *> queued;
    const char *pcWithdraw;
    std::vector<std::string> left;
  } const kCases[] = {
      {"anywhere, others keep their order", {kFormat, kDelete, kSameWordsA, kDelete}, kDelete,
       {kFormat, kSameWordsA}},
      {"two in a row behind another", {kFormat, kDelete, kDelete}, kDelete, {kFormat}},
      {"the same words from another array stay", {kSameWordsA, kSameWordsB, kSameWordsA}, kSameWordsA,
       {kSameWordsB}},
      {"no match", {kFormat}, kDelete, {kFormat}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    for (const char *pc : c.queued) T_NAV_CONF_vSetup(pc, yes, no);
    take();
    T_NAV_CONF_vRemoveAllMatching(c.pcWithdraw);
    EXPECT_EQ(NAV_CONF_TEST_vStatements(), c.left);
    EXPECT_TRUE(take().released.empty());
    T_NAV_CONF_vReset();
    EXPECT_EQ(take().released, std::vector<U32>{0xFFFEu});
    EXPECT_TRUE(g_calls.empty());
  }
  // Withdrawing the last box gives the keys and the layer back.
  T_NAV_CONF_vSetup(kFormat, yes, no);
  T_NAV_CONF_vSetup(kFormat, yes, no);
  take();
  T_NAV_CONF_vRemoveAllMatching(kFormat);
  const Mail m = take();
  EXPECT_EQ(m.released, std::vector<U32>{0xFFFEu});
  EXPECT_EQ(m.nLayersOff, 1);
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
  // The front one alone goes on a state reset.
  T_NAV_CONF_vSetup(kFormat, yes, no);
  T_NAV_CONF_vSetup(kDelete, yes, no);
  T_NAV_CONF_vResetState();
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kDelete});
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConfTest, KeysOnTheFrontBox) {
  struct {
    const char *pcName;
    bool bCallbacks;
    U32 u32Key;
    CURSOR_POSITION eCursor;
    BOOLEAN bConsumed;
    const char *pcSignals;
    bool bStays;
    std::vector<std::string> calls;
  } const kCases[] = {
      {"EXIT without a no", false, KEY_BIT_EXIT, CURSOR_ILLEGAL, TRUE, "GU", false, {}},
      {"EXIT runs the no before the box goes", true, KEY_BIT_EXIT, CURSOR_ILLEGAL, TRUE, "U", false, {"no:1"}},
      {"right runs the yes", true, KEY_BIT_CURSOR, CURSOR_EAST, TRUE, "U", false, {"yes:0"}},
      {"left runs the no", true, KEY_BIT_CURSOR, CURSOR_WEST, TRUE, "U", false, {"no:0"}},
      {"right without a yes", false, KEY_BIT_CURSOR, CURSOR_EAST, TRUE, "GU", false, {}},
      {"left without a no", false, KEY_BIT_CURSOR, CURSOR_WEST, TRUE, "GU", false, {}},
      {"up", true, KEY_BIT_CURSOR, CURSOR_NORTH, TRUE, "BU", true, {}},
      {"down", true, KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, "BU", true, {}},
      {"MARK", true, KEY_BIT_MARK, CURSOR_ILLEGAL, TRUE, "BU", true, {}},
      {"GOTO", true, KEY_BIT_GOTO, CURSOR_ILLEGAL, TRUE, "BU", true, {}},
      {"Info", true, KEY_BIT_INFO, CURSOR_ILLEGAL, TRUE, "BU", true, {}},
      {"zoom in", true, KEY_BIT_ZOOM_IN, CURSOR_ILLEGAL, FALSE, "", true, {}},
      {"zoom out", true, KEY_BIT_ZOOM_OUT, CURSOR_ILLEGAL, FALSE, "", true, {}},
      {"MENU", true, KEY_BIT_MENU, CURSOR_ILLEGAL, FALSE, "", true, {}},
      {"VIEW", true, KEY_BIT_VIEW, CURSOR_ILLEGAL, FALSE, "", true, {}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcName);
    T_NAV_CONF_vSetup(kFormat, c.bCallbacks ? yes : nullptr, c.bCallbacks ? no : nullptr);
    take();
    signals();
    g_calls.clear();
    EXPECT_EQ(key(c.u32Key, c.eCursor), c.bConsumed);
    EXPECT_EQ(signals(), c.pcSignals);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(NAV_CONF_vQueued().size(), c.bStays ? 1u : 0u);
    EXPECT_EQ(take().released.size(), c.bStays ? 0u : 1u);
    T_NAV_CONF_vReset();
  }
}

TEST_F(ConfTest, CallbacksMayQueueAndWithdraw) {
  // A yes that queues: the queue was empty, so the new box takes the keys again.
  T_NAV_CONF_vSetup(kFormat, queueAnother, nullptr);
  take();
  EXPECT_TRUE(key(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kDelete});
  Mail m = take();
  EXPECT_EQ(m.released.size(), 1u);
  EXPECT_EQ(m.registered.size(), 2u);
  T_NAV_CONF_vReset();

  // A no on EXIT that withdraws its own box leaves the box behind it alone.
  g_calls.clear();
  T_NAV_CONF_vSetup(kFormat, nullptr, withdrawFormat);
  T_NAV_CONF_vSetup(kDelete, nullptr, nullptr);
  T_NAV_CONF_vSetup(kFormat, nullptr, nullptr);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(g_calls, std::vector<std::string>{"withdraw"});
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kDelete});

  // A no on EXIT that queues another box keeps it behind the one that is answered.
  T_NAV_CONF_vReset();
  T_NAV_CONF_vSetup(kFormat, nullptr, queueAnother);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{kDelete});
}

TEST_F(ConfTest, LongStatementKeepsTenLines) {
  // Short words wrap into far more than ten (and more than twenty) lines.
  std::string sLong;
  for (int i = 0; i < 400; ++i) sLong += "word ";
  T_NAV_CONF_vSetup(sLong.c_str(), nullptr, nullptr);
  const auto queued = NAV_CONF_vQueued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].nLines, NAV_CONF_MAX_LINES);
  TestBitmap bitmap(800, 480, kBackground);
  T_NAV_CONF_vRender(bitmap.p(), nullptr);
  const Extent e = extentOf(bitmap, colour(67));
  EXPECT_EQ(e.top - e.bottom + 1, 10 * 24 + 42 + 36);
}

TEST_F(ConfTest, FrameWaitsAtMostItsLockTime) {
  T_NAV_CONF_vSetup(kFormat, nullptr, nullptr);
  std::promise<void> locked, release;
  std::thread holder([&] {
    L_MUTEX_LockWait(RES_NAV_CONF);
    locked.set_value();
    release.get_future().wait();
    L_MUTEX_Unlock(RES_NAV_CONF);
  });
  locked.get_future().wait();
  TestBitmap bitmap(800, 480, kBackground);
  T_NAV_CONF_vRender(bitmap.p(), nullptr);
  EXPECT_TRUE(bitmap.points(colour(71)).empty());
  release.set_value();
  holder.join();
  T_NAV_CONF_vRender(bitmap.p(), nullptr);
  EXPECT_FALSE(bitmap.points(colour(71)).empty());
  // Nothing is drawn with the queue empty.
  T_NAV_CONF_vReset();
  TestBitmap empty(800, 480, kBackground);
  T_NAV_CONF_vRender(empty.p(), nullptr);
  EXPECT_EQ(empty.points(kBackground).size(), 800u * 480u);
}

TEST_F(ConfTest, Pictures) {
  static const char kTitle[] = "Waypoint Sharing";
  static const char kTwoLines[] =
      "The other unit does not share its waypoints, so nothing will be received from it.";
  struct {
    const char *pcGolden;
    int nLines;
    bool bTitleBlock;
  } const kCases[] = {{"standard_box", 1, true}, {"free_box_two_lines", 2, true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcGolden);
    T_NAV_CONF_vReset();
    if (std::string(c.pcGolden) == "standard_box") {
      T_NAV_CONF_vSetup(kFormat, nullptr, nullptr);
    } else {
      T_NAV_CONF_vShowOptions(kTitle, nullptr, kTwoLines, "Cancel", "Continue", nullptr, nullptr);
    }
    ASSERT_EQ(NAV_CONF_vQueued()[0].nLines, c.nLines);
    TestBitmap bitmap(800, 480, kBackground);
    T_NAV_CONF_vRender(bitmap.p(), nullptr);
    // The outline: height from the lines, centred right of the 160-pixel strip, bottom centred.
    const Extent e = extentOf(bitmap, colour(67));
    const PIXEL h = c.nLines * 24 + 42 + (c.bTitleBlock ? 36 : 0);
    EXPECT_EQ(e.top - e.bottom + 1, h);
    EXPECT_EQ(e.bottom, (480 - h) / 2);
    const PIXEL w = e.right - e.left + 1;
    EXPECT_EQ(e.left, (800 - w - 160) / 2 + 160);
    EXPECT_FALSE(bitmap.points(colour(68)).empty());
    vExpectGolden(bitmap.p(), c.pcGolden);
    if (std::system("command -v pngcheck >/dev/null") == 0) {
      const std::string sCommand = std::string("pngcheck -q " + CORVAN_TEST_DATA + "/") + c.pcGolden + ".png";
      EXPECT_EQ(std::system(sCommand.c_str()), 0);
    }
  }
}

}  // namespace
