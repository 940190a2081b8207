#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace {

int s_aPipe[2] = {-1, -1};
std::atomic<void (*)(int)> s_pfHandler{nullptr};
std::atomic<void (*)(void)> s_pfPicture{nullptr};

void termination(sigset_t *pSet) {
  sigemptyset(pSet);
  sigaddset(pSet, SIGTERM);
  sigaddset(pSet, SIGINT);
  sigaddset(pSet, SIGUSR1);
}

// A blocked mask survives exec: a forked child takes the two signals back.
void unblockInChild() {
  sigset_t set;
  termination(&set);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Runs inside the signal: only async-signal-safe calls.
void onSignal(int sig, siginfo_t *, void *) {
  const int savedErrno = errno;
  const unsigned char u8Sig = static_cast<unsigned char>(sig);
  ssize_t rc = write(s_aPipe[1], &u8Sig, 1);
  (void)rc;
  errno = savedErrno;
}

// The signals come by a signalfd where every thread blocks them, or by the pipe from the handler where a thread
// started before the routing still takes them. Both are read without blocking: a signal the signalfd showed may
// have been taken by such a thread's handler before the read, and then comes by the pipe. No handler runs on
// this thread: ThreadSanitizer holds a signal that lands on a thread sitting in read() until that read returns.
void *signalThread(void *) {
  sigset_t set;
  termination(&set);
  const int nSignalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  for (;;) {
    pollfd aFds[2] = {{nSignalFd, POLLIN, 0}, {s_aPipe[0], POLLIN, 0}};
    if (poll(aFds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return nullptr;
    }
    int nSig = 0;
    if (nSignalFd >= 0 && (aFds[0].revents & POLLIN) != 0) {
      signalfd_siginfo info = {};
      if (read(nSignalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
        nSig = static_cast<int>(info.ssi_signo);
      }
    }
    if (nSig == 0 && (aFds[1].revents & POLLIN) != 0) {
      unsigned char u8Sig = 0;
      if (read(s_aPipe[0], &u8Sig, 1) == 1) nSig = u8Sig;
    } else if (nSig == 0 && (aFds[1].revents & (POLLHUP | POLLERR)) != 0) {
      return nullptr;
    }
    if (nSig == 0) continue;
    if (nSig == SIGUSR1) {
      // Nobody asked for it yet: dropped, never the default action that would end the process.
      if (void (*pfPicture)(void) = s_pfPicture.load()) pfPicture();
      continue;
    }
    void (*pfHandler)(int) = s_pfHandler.load();
    if (pfHandler != nullptr) pfHandler(nSig);
  }
}

}  // namespace

void PLATFORM_SIGNALS_vIgnoreBrokenPipe(void) { signal(SIGPIPE, SIG_IGN); }
void PLATFORM_SIGNALS_vIgnoreFileSizeLimit(void) { signal(SIGXFSZ, SIG_IGN); }

void PLATFORM_SIGNALS_vRouteTermination(void (*pfHandler)(int)) {
  static std::once_flag s_once;
  std::call_once(s_once, [pfHandler] {
    s_pfHandler = pfHandler;
    if (pipe2(s_aPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The caller, and every thread it starts from now on (the signal thread too), leaves the two signals
    // pending for the signalfd.
    sigset_t set;
    termination(&set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, unblockInChild);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, signalThread, nullptr) != 0) return;
    pthread_detach(thread);
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGUSR1, &action, nullptr);
  });
}

void PLATFORM_SIGNALS_vRoutePictureRequest(void (*pfHandler)(void)) { s_pfPicture = pfHandler; }
