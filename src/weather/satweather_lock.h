// RES_SATWEATHER_DATA held for a scope.
#pragma once
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"

struct SatWeatherDataLock {
  SatWeatherDataLock() { L_MUTEX_LockWait(RES_SATWEATHER_DATA); }
  ~SatWeatherDataLock() { L_MUTEX_Unlock(RES_SATWEATHER_DATA); }
  SatWeatherDataLock(const SatWeatherDataLock &) = delete;
  SatWeatherDataLock &operator=(const SatWeatherDataLock &) = delete;
};
