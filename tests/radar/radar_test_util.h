// Helpers of the radar tests: the datagrams the unit sent to the scanner, and the log of a call.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvan/types.h"
#include "gmsg_double.h"

// The raw datagrams sent since the last call, in order.
inline std::vector<std::vector<U8>> RADAR_TEST_vTakeFrames() {
  std::vector<std::vector<U8>> frames;
  GMSG_DOUBLE_SENT a[32];
  for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(a, 32)) != 0;) {
    for (U32 i = 0; i < n; ++i) {
      if (a[i].MsgId == GMSG_ID_DEFAULT_UNKNOWN) frames.push_back(a[i].whole);
    }
  }
  return frames;
}

// The log lines a call writes.
inline std::string RADAR_TEST_sLogOf(const std::function<void()> &fn) {
  fflush(stdout);
  testing::internal::CaptureStdout();
  fn();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

inline U32 RADAR_TEST_u32Count(const std::string &text, const std::string &what) {
  U32 n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A scanner image packet of four sweeps of 256 bytes from the first sweep.
inline std::vector<U8> RADAR_TEST_Image(U32 u32Sweep, U32 u32SweepsPerRotation = 1024, U32 u32Length = 1068) {
  std::vector<U8> b(u32Length, 0x35);
  b[0] = '{';
  b[37] = 4;
  b[38] = 0x00, b[39] = 0x02;
  b[40] = static_cast<U8>(u32SweepsPerRotation), b[41] = static_cast<U8>(u32SweepsPerRotation >> 8);
  b[42] = static_cast<U8>(u32Sweep), b[43] = static_cast<U8>(u32Sweep >> 8);
  return b;
}
