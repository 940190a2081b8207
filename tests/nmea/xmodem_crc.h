// CRC-16/XMODEM bit by bit, independent of the unit's table: what a peer of the unit's transfers computes.
#pragma once
#include <string>

#include "corvan/types.h"

inline U16 TEST_u16XmodemCrc(const std::string &s) {
  U16 u16 = 0;
  for (char c : s) {
    u16 = static_cast<U16>(u16 ^ static_cast<U8>(c) << 8);
    for (int i = 0; i < 8; ++i) u16 = static_cast<U16>(u16 & 0x8000 ? u16 << 1 ^ 0x1021 : u16 << 1);
  }
  return u16;
}
