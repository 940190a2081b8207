// Binary receiver frames as the tests' receivers send them.
#pragma once
#include <string>
#include <vector>

#include "kernel/kernel_defs.h"

// A u-blox UBX frame; nBreak is added to the second checksum byte (0: a good frame).
inline std::string TEST_sUbxFrame(U8 u8Class, U8 u8Id, const std::vector<U8> &au8Payload, int nBreak = 0) {
  std::string s = {'\xB5', '\x62', static_cast<char>(u8Class), static_cast<char>(u8Id),
                   static_cast<char>(au8Payload.size() & 0xFF), static_cast<char>(au8Payload.size() >> 8)};
  for (U8 u : au8Payload) s += static_cast<char>(u);
  U8 a = 0, b = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    a = static_cast<U8>(a + static_cast<U8>(s[i]));
    b = static_cast<U8>(b + a);
  }
  s += static_cast<char>(a);
  s += static_cast<char>(b + nBreak);
  return s;
}
// Writes a little-endian 32-bit value at the offset.
inline void TEST_vPutLE32(std::vector<U8> &a, size_t szOffset, U32 u) {
  for (int i = 0; i < 4; ++i) a[szOffset + i] = static_cast<U8>(u >> (8 * i));
}
