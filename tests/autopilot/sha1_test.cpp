// SHA-1: the FIPS 180 examples, random messages of every length around the block and padding edges against
// sha1sum, fed in uneven pieces, and the refused input.
#include "autopilot/sha1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "oracle.h"

namespace {

std::string digestHex(const SHA1_CTX &ctx) {
  char ac[41];
  std::snprintf(ac, sizeof ac, "%08x%08x%08x%08x%08x", ctx.H[0], ctx.H[1], ctx.H[2], ctx.H[3], ctx.H[4]);
  return ac;
}

// The digest of data fed in pieces of the given sizes, cycled.
std::string sha1(const std::string &sData, const std::vector<U32> &pieces = {0xFFFFFFFF}) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  size_t nAt = 0;
  for (size_t i = 0; nAt < sData.size(); ++i) {
    const U32 u32Piece = static_cast<U32>(std::min<size_t>(pieces[i % pieces.size()], sData.size() - nAt));
    U_SHA1_vInput(&ctx, sData.data() + nAt, u32Piece);
    nAt += u32Piece;
  }
  EXPECT_FALSE(U_SHA1_bFinal(&ctx));
  EXPECT_TRUE(ctx.bComputed);
  return digestHex(ctx);
}

TEST(Sha1, FipsExamplesWholeAndInPieces) {
  const struct {
    std::string sMessage, sDigest;
  } kCases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto &c : kCases) {
    EXPECT_EQ(sha1(c.sMessage), c.sDigest) << c.sMessage.size() << " bytes";
    EXPECT_EQ(sha1(c.sMessage, {1, 7, 63, 64, 65, 0, 130}), c.sDigest) << c.sMessage.size() << " bytes in pieces";
  }
}

// 55 bytes leave room for the padding in one block, 56 and 64 need a second; every length up to three blocks.
TEST(Sha1, EqualsSha1sumAtEveryLength) {
  if (!TEST_bHaveCommand("sha1sum")) GTEST_SKIP() << "no sha1sum";
  std::mt19937 rng(180);
  std::vector<std::string> messages;
  std::string sFiles;
  for (size_t n = 0; n <= 192; ++n) {
    std::string s(n, '\0');
    for (char &c : s) c = static_cast<char>(rng());
    const std::string sPath = TEST_dataDirectory() + "/sha1_" + std::to_string(n);
    std::ofstream(sPath, std::ios::binary) << s;
    sFiles += " '" + sPath + "'";
    messages.push_back(s);
  }
  const std::string sOut = TEST_dataDirectory() + "/sha1sum.out";
  ASSERT_TRUE(TEST_bRun("sha1sum" + sFiles + " > '" + sOut + "'"));
  const std::vector<std::string> lines = TEST_readLines(sOut);
  ASSERT_EQ(lines.size(), messages.size());
  for (size_t n = 0; n < messages.size(); ++n) {
    const std::string sTheirs = lines[n].substr(0, 40);
    EXPECT_EQ(sha1(messages[n]), sTheirs) << n << " bytes";
    EXPECT_EQ(sha1(messages[n], {static_cast<U32>(1 + rng() % 70), static_cast<U32>(rng() % 70)}), sTheirs)
        << n << " bytes in pieces";
  }
}

TEST(Sha1, InputAfterFinalIsRefused) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  U_SHA1_vInput(&ctx, "abc", 3);
  ASSERT_FALSE(U_SHA1_bFinal(&ctx));
  EXPECT_FALSE(U_SHA1_bFinal(&ctx)) << "a second finish of a good digest changes nothing";
  U_SHA1_vInput(&ctx, "d", 1);
  EXPECT_TRUE(ctx.bCorrupted);
  EXPECT_TRUE(U_SHA1_bFinal(&ctx));
  EXPECT_EQ(digestHex(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, LengthPast64BitsIsRefused) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  ctx.u32LengthHigh = 0xFFFFFFFF;
  ctx.u32LengthLow = 0xFFFFFFF0;  // room for two more bytes before the count wraps
  U_SHA1_vInput(&ctx, "a", 1);
  EXPECT_FALSE(ctx.bCorrupted);
  U_SHA1_vInput(&ctx, "bc", 2);
  EXPECT_TRUE(ctx.bCorrupted);
  const int nIndex = ctx.nIndex;
  U_SHA1_vInput(&ctx, "d", 1);
  EXPECT_EQ(ctx.nIndex, nIndex) << "nothing taken once corrupted";
  EXPECT_TRUE(U_SHA1_bFinal(&ctx));
  EXPECT_FALSE(ctx.bComputed);
}

}  // namespace
