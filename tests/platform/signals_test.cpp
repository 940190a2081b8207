// SIGTERM and SIGINT reach the routed handler whichever thread the kernel gives them to; SIGUSR1 its own.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

std::atomic<int> s_nHandled{0};

void countSignal(int) { s_nHandled.fetch_add(1); }

std::atomic<int> s_nPictures{0};

void countPicture() { s_nPictures.fetch_add(1); }

// A thread started before the routing keeps the signals unblocked and may take one through the handler
// while the signal thread is already woken by its signalfd: each signal must still arrive exactly once.
TEST(SignalsDeathTest, EverySignalArrivesWhileAnEarlierThreadCanTakeIt) {
  EXPECT_EXIT(
      {
        std::atomic<bool> bStop{false};
        std::thread spinner([&bStop] {
          while (!bStop.load(std::memory_order_relaxed)) {
          }
        });
        PLATFORM_SIGNALS_vRouteTermination(countSignal);
        int nExit = 0;
        for (int n = 1; n <= 300 && nExit == 0; ++n) {
          kill(getpid(), n % 2 ? SIGTERM : SIGINT);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (s_nHandled.load() < n && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
          if (s_nHandled.load() != n) nExit = 1;
        }
        bStop = true;
        spinner.join();
        _exit(nExit);
      },
      ::testing::ExitedWithCode(0), "");
}

// SIGUSR1 asks for a picture: each one reaches the picture handler, none the termination handler, and the process
// lives on.
TEST(SignalsDeathTest, PictureRequestsReachTheirHandlerAndEndNothing) {
  EXPECT_EXIT(
      {
        PLATFORM_SIGNALS_vRouteTermination(countSignal);
        PLATFORM_SIGNALS_vRoutePictureRequest(countPicture);
        int nExit = 0;
        for (int n = 1; n <= 3 && nExit == 0; ++n) {
          kill(getpid(), SIGUSR1);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (s_nPictures.load() < n && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
          if (s_nPictures.load() != n) nExit = 1;
        }
        _exit(nExit == 0 && s_nHandled.load() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
