// Holds one of the chart display's numbered mutexes for a scope; a chart-read failure thrown inside releases
// it on its way out.
#pragma once
#include "kernel/mutex.h"

class CHART_LOCK {
 public:
  explicit CHART_LOCK(MUTEX mutex) : m_mutex(mutex) { L_MUTEX_LockWait(mutex); }
  ~CHART_LOCK() { L_MUTEX_Unlock(m_mutex); }
  CHART_LOCK(const CHART_LOCK &) = delete;
  CHART_LOCK &operator=(const CHART_LOCK &) = delete;

 private:
  MUTEX m_mutex;
};
