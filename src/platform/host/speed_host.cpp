#include "platform/host/speed_host.h"

#include <errno.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/log.h"
#include "kernel/tick.h"
#include "platform/speed.h"

namespace {

constexpr int kWheelFd = 0x5057;  // stands for the one descriptor of the device

constexpr double kMaxPulsesPerSecond = 1000.0;

// CORVAN_PADDLE_WHEEL: pulses per second of a wheel that turns steadily for a running unit; a bad value keeps
// the wheel still and is reported when the device is opened.
struct ENVIRONMENT {
  double dPulsesPerSecond = 0.0;
  std::string sError;
};

ENVIRONMENT readEnvironment(void) {
  ENVIRONMENT env;
  const char *pcRate = std::getenv("CORVAN_PADDLE_WHEEL");
  if (pcRate == nullptr) return env;
  char *pcEnd = nullptr;
  const double dRate = std::strtod(pcRate, &pcEnd);
  if (pcEnd == pcRate || *pcEnd != '\0' || !std::isfinite(dRate) || dRate < 0.0 || dRate > kMaxPulsesPerSecond) {
    env.sError = std::string("CORVAN_PADDLE_WHEEL '") + pcRate + "' is not 0 to 1000 pulses per second";
  } else {
    env.dPulsesPerSecond = dRate;
  }
  return env;
}

struct MODEL {
  MODEL() {
    const ENVIRONMENT env = readEnvironment();
    dPulsesPerSecond = env.dPulsesPerSecond;
    sEnvironmentError = env.sError;
  }
  bool bPresent = true;
  U32 u32Count = 0;
  bool bFail = false;
  S32 s32Short = -1;
  double dPulsesPerSecond;        // the steady turn, from the environment
  bool bTurning = false;          // the steady turn has started (at the first open)
  U32 u32TurnStartMs = 0;
  std::string sEnvironmentError;  // reported at the next open
};

// The count, with the steady turn's pulses since the first open.
U32 count(const MODEL &m) {
  if (!m.bTurning) return m.u32Count;
  const U32 u32Ms = H_TICK_u32ElapsedTime(m.u32TurnStartMs, H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  return m.u32Count + static_cast<U32>(static_cast<U64>(std::llround(m.dPulsesPerSecond * u32Ms / 1000.0)));
}

std::mutex s_lock;
MODEL s_model;

int nOpen(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  if (!s_model.bPresent) {
    errno = ENODEV;
    return -1;
  }
  if (!s_model.sEnvironmentError.empty()) {
    log_me("paddle-wheel model: %s; the wheel stays still", s_model.sEnvironmentError.c_str());
    s_model.sEnvironmentError.clear();
  }
  if (s_model.dPulsesPerSecond > 0.0 && !s_model.bTurning) {
    s_model.bTurning = true;
    s_model.u32TurnStartMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    log_me("paddle-wheel model: turning at %.1f pulses per second", s_model.dPulsesPerSecond);
  }
  return kWheelFd;
}

ssize_t nRead(int nFd, void *pvData, size_t size) {
  std::lock_guard<std::mutex> lock(s_lock);
  if (nFd != kWheelFd || s_model.bFail) {
    s_model.bFail = false;
    errno = EIO;
    return -1;
  }
  const U32 u32Count = count(s_model);
  U8 au8Count[4] = {static_cast<U8>(u32Count), static_cast<U8>(u32Count >> 8), static_cast<U8>(u32Count >> 16),
                    static_cast<U8>(u32Count >> 24)};
  size_t length = std::min(size, sizeof au8Count);
  if (s_model.s32Short >= 0) length = std::min(length, static_cast<size_t>(s_model.s32Short));
  s_model.s32Short = -1;
  std::memcpy(pvData, au8Count, length);
  return static_cast<ssize_t>(length);
}

void vClose(int) {}

const SPEED_OPS s_tHostOps = {
    .nOpen = nOpen,  // the wheel model
    .nRead = nRead,  // the cumulative count, little-endian
    .vClose = vClose,
};

}  // namespace

const SPEED_OPS *SPEED_HOST_pGetOps(void) { return &s_tHostOps; }

void HOST_SPEED_vReset(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_model = MODEL{};
}

void HOST_SPEED_vSetPresent(bool bPresent) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_model.bPresent = bPresent;
}

void HOST_SPEED_vAddPulses(U32 u32Pulses) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_model.u32Count += u32Pulses;
}

void HOST_SPEED_vFailNextRead(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_model.bFail = true;
}

void HOST_SPEED_vShortNextRead(U32 u32Bytes) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_model.s32Short = static_cast<S32>(u32Bytes);
}
