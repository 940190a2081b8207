// CRC-32 over words against crcmod's CRC-32/MPEG-2 of the words written big-endian.
#include "autopilot/crc32_words.h"

#include <gtest/gtest.h>

#include <random>

#include "oracle.h"

namespace {

TEST(CrcWords, KnownValues) {
  const U32 au32Words[] = {0x31323334, 0x35363738};
  EXPECT_EQ(U_CRCST_u32Calc(0xFFFFFFFF, au32Words, 2), 0x49E3C2FBu);  // "12345678"
  EXPECT_EQ(U_CRCST_u32Calc(0xFFFFFFFF, au32Words, 0), 0xFFFFFFFFu);
  EXPECT_EQ(U_CRCST_u32Calc(U_CRCST_u32Calc(0xFFFFFFFF, au32Words, 1), au32Words + 1, 1), 0x49E3C2FBu);
}

TEST(CrcWords, RandomWordListsEqualCrcmod) {
  std::mt19937 rng(0x04C11DB7);
  std::vector<std::vector<U32>> lists;
  std::vector<std::string> requests;
  for (int n = 0; n < 300; ++n) {
    std::vector<U32> words(rng() % 80);
    std::vector<U8> bytes;
    for (U32 &w : words) {
      w = static_cast<U32>(rng());
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<U8>(w >> shift));
    }
    lists.push_back(words);
    requests.push_back(TEST_hex(bytes.data(), bytes.size()));
  }
  const std::vector<std::string> answers = TEST_askOracle("crc", requests);
  ASSERT_EQ(answers.size(), lists.size()) << "python3-crcmod is needed (scripts/install-deps.sh)";
  for (size_t i = 0; i < lists.size(); ++i) {
    char ac[9];
    std::snprintf(ac, sizeof ac, "%08x",
                  U_CRCST_u32Calc(0xFFFFFFFF, lists[i].data(), static_cast<int>(lists[i].size())));
    EXPECT_EQ(ac, answers[i]) << requests[i];
  }
}

}  // namespace
