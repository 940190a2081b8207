// The chart reader's reads as they were before read spans: each read takes the block cache's lock on its own.
// While one of these lives (on), the installed read table runs without its span hooks.
#pragma once
#include "chartlib/reader/ch2_read.h"

class BENCH_LOCK_PER_READ {
 public:
  explicit BENCH_LOCK_PER_READ(bool on) {
    if (!on) return;
    m_pSaved = ch2_GetReadCallbacks(&m_pOwner);
    if (m_pSaved == nullptr) return;
    m_sTable = *m_pSaved;
    m_sTable.pfBeginReads = nullptr;
    m_sTable.pfEndReads = nullptr;
    ch2_SetReadCallbacks(&m_sTable, m_pOwner);
  }
  ~BENCH_LOCK_PER_READ() {
    if (m_pSaved != nullptr) ch2_SetReadCallbacks(m_pSaved, m_pOwner);
  }
  BENCH_LOCK_PER_READ(const BENCH_LOCK_PER_READ &) = delete;
  BENCH_LOCK_PER_READ &operator=(const BENCH_LOCK_PER_READ &) = delete;

 private:
  const CH2_READ_CALLBACKS *m_pSaved = nullptr;
  void *m_pOwner = nullptr;
  CH2_READ_CALLBACKS m_sTable{};
};
