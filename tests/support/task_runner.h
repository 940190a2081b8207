// Running a function as one of the unit's numbered tasks while the test clock follows its sleeps.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <initializer_list>

#include "kernel/task.h"
#include "kernel_test_util.h"
#include "platform/clock.h"
#include "kernel/timer.h"

// Moves the test clock to the end of the earliest sleep of the tasks until the condition holds.
inline void TEST_vRunClockUntil(std::initializer_list<TASK> tasks, const std::function<bool()> &fnDone) {
  while (!fnDone()) {
    U64 u64Until = 0;
    for (TASK task : tasks) {
      const U64 u64Task = TASK_u64SleepingUntilForTest(task);
      if (u64Task != 0 && (u64Until == 0 || u64Task < u64Until)) u64Until = u64Task;
    }
    struct timespec tNow;
    PLATFORM_CLOCK_vNow(&tNow);
    const U64 u64Now = static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec);
    if (u64Until > u64Now) {
      PLATFORM_CLOCK_vAdvanceTestClock(u64Until - u64Now);
      TIMER_vSyncForTest();
    }
    usleep(100);
  }
}
inline void TEST_vRunClockUntil(TASK task, const std::function<bool()> &fnDone) { TEST_vRunClockUntil({task}, fnDone); }

// As TEST_vRunAsTask, moving the test clock to the end of each of the task's sleeps.
template <TASK task>
void TEST_vRunAsTaskWithClock(const std::function<void()> &fnBody) {
  TEST_vRunAsTask<task>(fnBody, [](const std::function<bool()> &fnDone) { TEST_vRunClockUntil(task, fnDone); });
}
