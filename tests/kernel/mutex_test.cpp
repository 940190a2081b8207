// Numbered mutexes: nesting codes, other owners, timed takes and the network layer's wrappers.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <vector>

#include "kernel/mutex.h"
#include "kernel_test_util.h"
#include "platform/clock.h"
#include "test_environment.h"
#include "run_apart.h"

TEST_RUN_APART(Mutex);
TEST_RUN_APART(MutexNesting);
TEST_RUN_APART(MutexOrder);

namespace {

enum OP { LOCK_WAIT, LOCK_TRY, LOCK_TIME, UNLOCK };

struct MutexCase {
  const char *pcName;
  std::vector<OP> ops;
  std::vector<ERC> results;
};

class MutexNesting : public ::testing::TestWithParam<MutexCase> {};

ERC erDo(OP eOp, MUTEX mutex) {
  switch (eOp) {
    case LOCK_WAIT: return L_MUTEX_LockWait(mutex);
    case LOCK_TRY: return L_MUTEX_Lock(mutex);
    case LOCK_TIME: return L_MUTEX_LockTime(mutex, 100);
    case UNLOCK: return L_MUTEX_Unlock(mutex);
  }
  return 99;
}

TEST_P(MutexNesting, CodesTellWhetherTheCallerTookIt) {
  const MutexCase &tCase = GetParam();
  std::vector<ERC> aResults;
  for (OP eOp : tCase.ops) aResults.push_back(erDo(eOp, RES_NAV_DATA));
  EXPECT_EQ(aResults, tCase.results);
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MutexNesting,
    ::testing::Values(MutexCase{"wait_twice", {LOCK_WAIT, LOCK_WAIT, UNLOCK, UNLOCK, UNLOCK}, {0, -23, -23, 0, -22}},
                      MutexCase{"try_twice", {LOCK_TRY, LOCK_TRY, UNLOCK, UNLOCK, UNLOCK}, {0, -23, -23, 0, -22}},
                      MutexCase{"timed_then_wait", {LOCK_TIME, LOCK_WAIT, LOCK_TRY, UNLOCK, UNLOCK, UNLOCK},
                                {0, -23, -23, -23, -23, 0}},
                      MutexCase{"unlock_free", {UNLOCK}, {-22}}),
    [](const auto &info) { return std::string(info.param.pcName); });

TEST(Mutex, BadNumbers) {
  for (MUTEX mutex : {0, -1, 105}) {
    EXPECT_EQ(L_MUTEX_LockWait(mutex), -lsMUTEX_INVALID);
    EXPECT_EQ(L_MUTEX_Lock(mutex), -lsMUTEX_INVALID);
    EXPECT_EQ(L_MUTEX_LockTime(mutex, 5), -lsMUTEX_INVALID);
    EXPECT_EQ(L_MUTEX_Unlock(mutex), -lsMUTEX_INVALID);
  }
  EXPECT_STREQ(get_mutex_name(RES_DATABASE), "RES_DATABASE");
  EXPECT_STREQ(get_mutex_name(104), "RES_TRQ_QVIMAGE");
  EXPECT_STREQ(get_mutex_name(105), "INVALID");
}

std::atomic<int> s_nStage{0};

void vHolder(void) {
  L_MUTEX_LockWait(RES_MENU);
  s_nStage = 1;
  while (s_nStage.load() != 2) usleep(200);
  L_MUTEX_Unlock(RES_MENU);
  s_nStage = 3;
}

TEST(Mutex, AnotherOwnerMakesItBusy) {
  REQUIRE_TEST_CLOCK(10ull * 1000000000ull);
  TEST_vSetEntry(TEST_TASK_A, vHolder);
  ASSERT_EQ(L_TASK_Start(TEST_TASK_A), 0);
  TEST_vWaitFor([] { return s_nStage.load() == 1; });
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_MENU), TEST_TASK_A);
  EXPECT_EQ(L_MUTEX_Lock(RES_MENU), -lsMUTEX_BUSY);
  EXPECT_EQ(L_MUTEX_Unlock(RES_MENU), -lsMUTEX_BUSY);
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_MENU), TEST_TASK_A);

  // A timed take gives up when the test clock passes its limit.
  std::atomic<ERC> ercTaker{99};
  pthread_t tThread = TEST_tPlainThread([&] { ercTaker = L_MUTEX_LockTime(RES_MENU, 100); });
  while (ercTaker.load() == 99) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(20);
    usleep(500);
  }
  pthread_join(tThread, nullptr);
  EXPECT_EQ(ercTaker.load(), -lsMUTEX_BUSY);

  // A waiting take gets it once the owner lets go.
  s_nStage = 2;
  EXPECT_EQ(L_MUTEX_LockWait(RES_MENU), 0);
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_MENU), MAINTHREAD);
  EXPECT_EQ(L_MUTEX_Unlock(RES_MENU), 0);
}

// Two threads that are no task both report number 70, yet they do not share a lock.
TEST(Mutex, PlainThreadsAreSeparateOwners) {
  ASSERT_EQ(L_MUTEX_LockWait(RES_LOG), 0);
  std::atomic<ERC> ercOther{99};
  pthread_join(TEST_tPlainThread([&] { ercOther = L_MUTEX_Lock(RES_LOG); }), nullptr);
  EXPECT_EQ(ercOther.load(), -lsMUTEX_BUSY);
  EXPECT_EQ(L_MUTEX_Unlock(RES_LOG), 0);
}

TEST(Mutex, NetworkWrappers) {
  GMUTEX mutex = RES_SLP;
  EXPECT_TRUE(MUTEX_bInit(&mutex, TRUE));
  EXPECT_TRUE(MUTEX_bLock(&mutex));
  // Nested: taken again but reported FALSE, so it needs one more unlock.
  EXPECT_FALSE(MUTEX_bLock(&mutex));
  EXPECT_TRUE(MUTEX_bTryLock(&mutex));
  EXPECT_FALSE(MUTEX_bUnlock(&mutex));
  EXPECT_FALSE(MUTEX_bUnlock(&mutex));
  EXPECT_TRUE(MUTEX_bUnlock(&mutex));
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_SLP), 0);
  EXPECT_TRUE(MUTEX_bDestroy(&mutex));
}

// The lock-order check with RES_CHART3D before RES_NAV_DATA forbidden: what one thread's takes and releases
// (of those two and RES_MENU) count.
enum ORDER_OP { TAKE_A, TAKE_B, TRY_B, TAKE_C, FREE_A, FREE_B, FREE_C };
constexpr MUTEX kA = RES_CHART3D, kB = RES_NAV_DATA, kC = RES_MENU;

struct OrderCase {
  const char *pcName;
  std::vector<ORDER_OP> ops;
  U32 u32Seen;
};

class MutexOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override { L_MUTEX_vClearOrderChecks(); }
  void TearDown() override {
    L_MUTEX_vClearOrderChecks();
    for (MUTEX m : {kA, kB, kC}) {
      while (L_MUTEX_Unlock(m) != -lsMUTEX_BUSY) {
      }
    }
  }
};

TEST_P(MutexOrder, CountsTheSecondAskedForWhileTheFirstIsHeld) {
  ASSERT_TRUE(L_MUTEX_bForbidOrder(kA, kB));
  for (ORDER_OP e : GetParam().ops) {
    switch (e) {
      case TAKE_A: L_MUTEX_LockWait(kA); break;
      case TAKE_B: L_MUTEX_LockWait(kB); break;
      case TRY_B: L_MUTEX_Lock(kB); break;
      case TAKE_C: L_MUTEX_LockWait(kC); break;
      case FREE_A: L_MUTEX_Unlock(kA); break;
      case FREE_B: L_MUTEX_Unlock(kB); break;
      case FREE_C: L_MUTEX_Unlock(kC); break;
    }
  }
  EXPECT_EQ(L_MUTEX_u32OrderViolations(kA, kB), GetParam().u32Seen);
  // The opposite order was never forbidden.
  EXPECT_EQ(L_MUTEX_u32OrderViolations(kB, kA), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MutexOrder,
    ::testing::Values(
        OrderCase{"allowed_order", {TAKE_B, TAKE_A, FREE_A, FREE_B}, 0},
        OrderCase{"forbidden_order", {TAKE_A, TAKE_B, FREE_B, FREE_A}, 1},
        OrderCase{"forbidden_by_try", {TAKE_A, TRY_B, FREE_B, FREE_A}, 1},
        OrderCase{"each_time", {TAKE_A, TAKE_B, FREE_B, TAKE_B, FREE_B, FREE_A}, 2},
        // Re-entering the second, already held before the first, is no new take.
        OrderCase{"nested_second", {TAKE_B, TAKE_A, TAKE_B, FREE_B, FREE_A, FREE_B}, 0},
        // The first stays held until its last release.
        OrderCase{"nested_first", {TAKE_A, TAKE_A, FREE_A, TAKE_B, FREE_B, FREE_A}, 1},
        OrderCase{"nested_first_released", {TAKE_A, TAKE_A, FREE_A, FREE_A, TAKE_B, FREE_B}, 0},
        // Releases in another order than the takes.
        OrderCase{"first_released_before_the_other", {TAKE_A, TAKE_C, FREE_A, TAKE_B, FREE_C, FREE_B}, 0},
        OrderCase{"other_released_before_the_first", {TAKE_C, TAKE_A, FREE_C, TAKE_B, FREE_A, FREE_B}, 1},
        OrderCase{"other_between", {TAKE_A, TAKE_C, TAKE_B, FREE_A, FREE_C, FREE_B}, 1}),
    [](const auto &info) { return std::string(info.param.pcName); });

// Another thread's mutexes are not this thread's; an ask that would wait is counted before it waits.
TEST_F(MutexOrder, PerThreadAndCountedWhenBusy) {
  ASSERT_TRUE(L_MUTEX_bForbidOrder(kA, kB));
  ASSERT_EQ(L_MUTEX_LockWait(kA), 0);
  std::atomic<ERC> erc{99};
  pthread_join(TEST_tPlainThread([&] { erc = L_MUTEX_LockWait(kB); L_MUTEX_Unlock(kB); }), nullptr);
  EXPECT_EQ(erc.load(), 0);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(kA, kB), 0u);

  std::atomic<int> nStage{0};
  pthread_t tHolder = TEST_tPlainThread([&] {
    L_MUTEX_LockWait(kB);
    nStage = 1;
    while (nStage.load() != 2) usleep(200);
    L_MUTEX_Unlock(kB);
  });
  TEST_vWaitFor([&] { return nStage.load() == 1; });
  testing::internal::CaptureStdout();
  EXPECT_EQ(L_MUTEX_Lock(kB), -lsMUTEX_BUSY);
  EXPECT_EQ(L_MUTEX_Lock(kB), -lsMUTEX_BUSY);
  const std::string sOut = testing::internal::GetCapturedStdout();
  nStage = 2;
  pthread_join(tHolder, nullptr);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(kA, kB), 2u);
  // Logged once, at the first.
  const std::string sLine = "lock order: RES_NAV_DATA asked for while RES_CHART3D held";
  EXPECT_NE(sOut.find(sLine), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find(sLine), sOut.rfind(sLine)) << sOut;
  EXPECT_EQ(L_MUTEX_Unlock(kA), 0);
}

TEST_F(MutexOrder, RulesAreBoundedAndClearedTogether) {
  EXPECT_FALSE(L_MUTEX_bForbidOrder(kA, kA));
  EXPECT_FALSE(L_MUTEX_bForbidOrder(0, kA));
  EXPECT_FALSE(L_MUTEX_bForbidOrder(kA, nres + 1));
  for (MUTEX m = 1; m <= MUTEX_ORDER_RULES; ++m) EXPECT_TRUE(L_MUTEX_bForbidOrder(100, m)) << m;
  // The same order again takes no new place; a new one finds none.
  EXPECT_TRUE(L_MUTEX_bForbidOrder(100, 1));
  EXPECT_FALSE(L_MUTEX_bForbidOrder(100, MUTEX_ORDER_RULES + 1));
  // Mutex numbers above 64 work as the first.
  ASSERT_EQ(L_MUTEX_LockWait(100), 0);
  ASSERT_EQ(L_MUTEX_LockWait(MUTEX_ORDER_RULES), 0);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(100, MUTEX_ORDER_RULES), 1u);
  EXPECT_EQ(L_MUTEX_Unlock(MUTEX_ORDER_RULES), 0);
  EXPECT_EQ(L_MUTEX_Unlock(100), 0);
  L_MUTEX_vClearOrderChecks();
  EXPECT_EQ(L_MUTEX_u32OrderViolations(100, MUTEX_ORDER_RULES), 0u);
  EXPECT_TRUE(L_MUTEX_bForbidOrder(kA, kB));
}

}  // namespace
