// Small helpers of the kernel service tests: test tasks with entries of the test, and polling for a state
// that another thread reaches (never a timed expectation).
#pragma once
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include <gtest/gtest.h>

#include "kernel/task.h"
#include "kernel/task_table.h"
#include "platform/clock.h"

// Task numbers that nothing starts in a test process.
constexpr TASK TEST_TASK_A = DUMMYTASK;   // 3
constexpr TASK TEST_TASK_B = ADCTASK;     // 7
constexpr TASK TEST_TASK_C = FENWSTASK;   // 29

// Gives a task an entry of the test.
inline void TEST_vSetEntry(TASK task, void (*pfnEntry)(void)) {
  TASK_PARAM tParam = {1024, 100, pfnEntry};
  TASK_vSetParamForTest(task, &tParam);
}

// Runs the function in a thread that is no task (number 70); join it with pthread_join.
inline pthread_t TEST_tPlainThread(std::function<void()> fnBody) {
  auto *pfnBody = new std::function<void()>(std::move(fnBody));
  pthread_t tThread = 0;
  pthread_create(
      &tThread, nullptr,
      [](void *pvArg) -> void * {
        auto *pfn = static_cast<std::function<void()> *>(pvArg);
        (*pfn)();
        delete pfn;
        return nullptr;
      },
      pfnBody);
  return tThread;
}

// Runs fnBody on a plain thread and moves the test clock on in small steps until it has finished, so the
// body's sleeps on the kernel clock pass without wall time mattering.
inline void TEST_vRunAdvancing(const std::function<void()> &fnBody, U64 u64StepMs = 100) {
  std::atomic<bool> bDone{false};
  const pthread_t tThread = TEST_tPlainThread([&] {
    fnBody();
    bDone = true;
  });
  while (!bDone) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(u64StepMs);
    usleep(200);
  }
  pthread_join(tThread, nullptr);
}

// Waits (polling, no limit but the test time-out) until the condition holds.
inline void TEST_vWaitFor(const std::function<bool()> &fnDone) {
  while (!fnDone()) usleep(200);
}

// The body a test gave to each task number.
inline std::function<void()> &TEST_taskBody(TASK task) {
  static std::function<void()> s_afnBody[MAINTHREAD + 1];
  return s_afnBody[task];
}

template <TASK task>
void TEST_vTaskEntry(void) {
  TEST_taskBody(task)();
}

// Runs the function as the numbered task and waits until it has returned: by polling, or by the given wait,
// which gets the condition that the body has returned. The task's start error, or 0.
template <TASK task>
ERC TEST_nRunAsTask(const std::function<void()> &fnBody,
                    const std::function<void(const std::function<bool()> &)> &fnWait = TEST_vWaitFor) {
  std::atomic<bool> bDone{false};
  TEST_taskBody(task) = [&] {
    fnBody();
    bDone = true;
  };
  TEST_vSetEntry(task, TEST_vTaskEntry<task>);
  ERC erc;
  while ((erc = L_TASK_Start(task)) == -lsTASK_START) usleep(200);
  if (erc == 0) fnWait([&] { return bDone.load(); });
  return erc;
}

template <TASK task>
void TEST_vRunAsTask(const std::function<void()> &fnBody,
                     const std::function<void(const std::function<bool()> &)> &fnWait = TEST_vWaitFor) {
  ASSERT_EQ(TEST_nRunAsTask<task>(fnBody, fnWait), 0);
}
