// AES: the published vectors both ways, then random keys and blocks against python3-cryptography and the openssl
// command.
#include "autopilot/aes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "oracle.h"

namespace {

struct KnownBlock {
  const char *pcKey, *pcPlain, *pcCipher;
};

// FIPS-197 appendix C, then the ECB examples of NIST SP 800-38A (F.1.1, F.1.3, F.1.5).
const KnownBlock kKnown[] = {
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a", "3ad77bb40d7a3660a89ecaf32466ef97"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "f69f2445df4f9b17ad2b417be66c3710", "7b0c785e27e8ad3f8223207104725dd4"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "ae2d8a571e03ac9c9eb76fac45af8e51",
     "974104846d0ad3ad7734ecb3ecee4eef"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "30c81c46a35ce411e5fbc1191a0a52ef",
     "b6ed21b99ca6f4f9f153e7b1beafed1d"},
};

TEST(Aes, PublishedVectorsBothWays) {
  for (const KnownBlock &known : kKnown) {
    SCOPED_TRACE(known.pcCipher);
    const std::vector<U8> key = TEST_unhex(known.pcKey);
    const int nBits = static_cast<int>(key.size() * 8);
    U32 au32Rk[AES_MAX_ROUND_KEY_WORDS];
    const int nRounds = U_AES_nSetupEncrypt(au32Rk, key.data(), nBits);
    EXPECT_EQ(nRounds, nBits / 32 + 6);
    U8 au8Out[16];
    U_AES_vEncrypt(au32Rk, nRounds, TEST_unhex(known.pcPlain).data(), au8Out);
    EXPECT_EQ(TEST_hex(au8Out, 16), known.pcCipher);
    ASSERT_EQ(U_AES_nSetupDecrypt(au32Rk, key.data(), nBits), nRounds);
    U_AES_vDecrypt(au32Rk, nRounds, TEST_unhex(known.pcCipher).data(), au8Out);
    EXPECT_EQ(TEST_hex(au8Out, 16), known.pcPlain);
  }
}

TEST(Aes, OtherKeySizesGiveNoRounds) {
  U32 au32Rk[AES_MAX_ROUND_KEY_WORDS];
  const U8 au8Key[64] = {};
  for (int nBits : {0, 64, 127, 129, 160, 224, 512, -128}) {
    EXPECT_EQ(U_AES_nSetupEncrypt(au32Rk, au8Key, nBits), 0) << nBits;
    EXPECT_EQ(U_AES_nSetupDecrypt(au32Rk, au8Key, nBits), 0) << nBits;
  }
}

struct RandomBlock {
  int nBits;
  U8 au8Key[32];
  U8 au8Block[16];
};

std::vector<RandomBlock> randomBlocks(int nCount, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<RandomBlock> blocks(nCount);
  for (RandomBlock &b : blocks) {
    b.nBits = 128 + 64 * static_cast<int>(rng() % 3);
    for (U8 &u8 : b.au8Key) u8 = static_cast<U8>(rng());
    for (U8 &u8 : b.au8Block) u8 = static_cast<U8>(rng());
  }
  return blocks;
}

// Deciphering runs in place, as the session layer does it.
TEST(Aes, RandomKeysAndBlocksEqualPythonCryptography) {
  const std::vector<RandomBlock> blocks = randomBlocks(10000, 114);
  std::vector<std::string> requests;
  for (const RandomBlock &b : blocks) {
    requests.push_back(std::to_string(b.nBits) + " " + TEST_hex(b.au8Key, b.nBits / 8) + " " +
                       TEST_hex(b.au8Block, 16));
  }
  const std::vector<std::string> answers = TEST_askOracle("aes", requests);
  ASSERT_EQ(answers.size(), blocks.size()) << "python3-cryptography is needed (scripts/install-deps.sh)";
  int nWrong = 0;
  for (size_t i = 0; i < blocks.size() && nWrong < 5; ++i) {
    const RandomBlock &b = blocks[i];
    U32 au32Rk[AES_MAX_ROUND_KEY_WORDS];
    U8 au8Enc[16], au8Dec[16];
    U_AES_vEncrypt(au32Rk, U_AES_nSetupEncrypt(au32Rk, b.au8Key, b.nBits), b.au8Block, au8Enc);
    std::copy(b.au8Block, b.au8Block + 16, au8Dec);
    U_AES_vDecrypt(au32Rk, U_AES_nSetupDecrypt(au32Rk, b.au8Key, b.nBits), au8Dec, au8Dec);
    const std::string sOurs = TEST_hex(au8Enc, 16) + " " + TEST_hex(au8Dec, 16);
    if (sOurs != answers[i]) {
      ++nWrong;
      ADD_FAILURE() << requests[i] << ": ours " << sOurs << ", python3-cryptography " << answers[i];
    }
  }
}

// The openssl command takes one key per run: a few keys of each size, each over 64 blocks.
TEST(Aes, RandomKeysEqualOpensslCommand) {
  if (!TEST_bHaveCommand("openssl")) GTEST_SKIP() << "no openssl command";
  std::mt19937 rng(197);
  const std::string sIn = TEST_dataDirectory() + "/aes_blocks.bin";
  const std::string sOut = TEST_dataDirectory() + "/aes_openssl.bin";
  for (int nBits : {128, 192, 256}) {
    for (int nKey = 0; nKey < 3; ++nKey) {
      std::vector<U8> key(nBits / 8), data(64 * 16);
      for (U8 &u8 : key) u8 = static_cast<U8>(rng());
      for (U8 &u8 : data) u8 = static_cast<U8>(rng());
      std::ofstream(sIn, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), data.size());
      for (bool bDecrypt : {false, true}) {
        SCOPED_TRACE(std::to_string(nBits) + (bDecrypt ? " decrypt " : " encrypt ") + TEST_hex(key.data(), key.size()));
        ASSERT_TRUE(TEST_bRun("openssl enc -aes-" + std::to_string(nBits) + "-ecb -nopad" + (bDecrypt ? " -d" : "") +
                              " -K " + TEST_hex(key.data(), key.size()) + " -in '" + sIn + "' -out '" + sOut + "'"));
        std::ifstream in(sOut, std::ios::binary);
        const std::vector<U8> theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        U32 au32Rk[AES_MAX_ROUND_KEY_WORDS];
        const int nRounds = bDecrypt ? U_AES_nSetupDecrypt(au32Rk, key.data(), nBits)
                                     : U_AES_nSetupEncrypt(au32Rk, key.data(), nBits);
        std::vector<U8> ours(data.size());
        for (size_t i = 0; i < data.size(); i += 16) {
          (bDecrypt ? U_AES_vDecrypt : U_AES_vEncrypt)(au32Rk, nRounds, &data[i], &ours[i]);
        }
        EXPECT_EQ(TEST_hex(ours.data(), ours.size()), TEST_hex(theirs.data(), theirs.size()));
      }
    }
  }
}

}  // namespace
