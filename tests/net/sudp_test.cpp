// The segmented UDP stand-in's cutting of a stream message into datagrams and their reassembly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/sudp_standin.h"

namespace {

U32 word(const std::vector<U8> &d, size_t at) {
  U32 u;
  std::memcpy(&u, &d[at], 4);
  return u;
}

std::vector<U8> message(U32 u32Length) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 7 + i / 251);
  return m;
}

TEST(Sudp, AMessageIsCutIntoFixedDatagramsWithItsHeaderAndPutTogetherAgain) {
  for (U32 u32Length : {0u, 1u, 1024u, 1025u, 2500u, 276u + 55000u}) {
    SCOPED_TRACE(u32Length);
    const std::vector<U8> m = message(u32Length);
    const std::vector<std::vector<U8>> parts = SUDP_STANDIN_cut(41, m.data(), u32Length);
    ASSERT_EQ(parts.size(), (u32Length + 1023) / 1024);
    SudpAssembler assembler;
    std::vector<U8> out;
    for (U32 p = 0; p < parts.size(); ++p) {
      ASSERT_EQ(parts[p].size(), 1040u);
      EXPECT_EQ(word(parts[p], 0), 41u);
      EXPECT_EQ(word(parts[p], 4), p);
      EXPECT_EQ(word(parts[p], 8), parts.size());
      EXPECT_EQ(word(parts[p], 12), u32Length);
      EXPECT_EQ(assembler.take(parts[p].data(), parts[p].size(), &out), p + 1 == parts.size());
    }
    if (!parts.empty()) {
      EXPECT_EQ(out, m);
    }
  }
  // 2,500 bytes: the third part carries the last 452, then filler.
  const std::vector<U8> m = message(2500);
  const std::vector<std::vector<U8>> parts = SUDP_STANDIN_cut(0, m.data(), 2500);
  EXPECT_EQ(std::memcmp(&parts[2][16], &m[2048], 452), 0);
  EXPECT_EQ(parts[2][16 + 452], 0);
}

TEST(Sudp, ALostOrForeignPartDropsTheMessageBeingAssembled) {
  const std::vector<U8> a = message(3000), b = message(2000);
  const auto pa = SUDP_STANDIN_cut(1, a.data(), 3000), pb = SUDP_STANDIN_cut(2, b.data(), 2000);
  SudpAssembler assembler;
  std::vector<U8> out;
  // Part 1 of a lost part 0 starts nothing; a part of another message drops the one begun.
  EXPECT_FALSE(assembler.take(pa[1].data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[0].data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pb[0].data(), 1040, &out));
  EXPECT_TRUE(assembler.take(pb[1].data(), 1040, &out));
  EXPECT_EQ(out, b);
  // A datagram of another size, a header whose length does not fit its part count, a part beyond the count.
  EXPECT_FALSE(assembler.take(pa[0].data(), 1039, &out));
  std::vector<U8> bad = pa[0];
  bad[12] = 0xFF;
  bad[13] = 0xFF;  // 65,535 bytes in 3 parts
  EXPECT_FALSE(assembler.take(bad.data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[0].data(), 1040, &out));
  std::vector<U8> beyond = pa[1];
  beyond[4] = 3;
  EXPECT_FALSE(assembler.take(beyond.data(), 1040, &out));
  EXPECT_FALSE(assembler.take(pa[1].data(), 1040, &out)) << "the message was dropped";
}

}  // namespace
