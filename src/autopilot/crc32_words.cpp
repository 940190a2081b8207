#include "autopilot/crc32_words.h"

#include <array>

namespace {

constexpr std::array<U32, 256> makeTable() {
  std::array<U32, 256> table{};
  for (U32 i = 0; i < 256; ++i) {
    U32 crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    table[i] = crc;
  }
  return table;
}

constexpr std::array<U32, 256> kTable = makeTable();
static_assert(kTable[1] == 0x04C11DB7 && kTable[255] == 0xB1F740B4);

}  // namespace

U32 U_CRCST_u32Calc(U32 u32Crc, const U32 *pu32Data, int nLen) {
  for (int i = 0; i < nLen; ++i) {
    const U32 w = pu32Data[i];
    for (int shift = 24; shift >= 0; shift -= 8) {
      u32Crc = kTable[((u32Crc >> 24) ^ (w >> shift)) & 0xFF] ^ (u32Crc << 8);
    }
  }
  return u32Crc;
}
