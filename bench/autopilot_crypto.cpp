// Throughput of the autopilot link's AES (one 16-byte block at a time, the way the session enciphers) and SHA-1,
// beside OpenSSL's libcrypto doing the same work in the same run when it is available.
#include <benchmark/benchmark.h>

#include <vector>

#include "autopilot/aes.h"
#include "autopilot/sha1.h"

#ifdef CORVAN_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

constexpr size_t kBytes = 4096;

std::vector<U8> data() {
  std::vector<U8> v(kBytes);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<U8>(i * 131 + 7);
  return v;
}

const U8 kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
                     0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

// Argument: key bits. Blocks are enciphered or deciphered in place, as the session does it.
template <bool bDecrypt>
void BM_Aes(benchmark::State &state) {
  const int nBits = static_cast<int>(state.range(0));
  U32 au32Rk[AES_MAX_ROUND_KEY_WORDS];
  const int nRounds = bDecrypt ? U_AES_nSetupDecrypt(au32Rk, kKey, nBits) : U_AES_nSetupEncrypt(au32Rk, kKey, nBits);
  std::vector<U8> buf = data();
  for (auto _ : state) {
    for (size_t i = 0; i < buf.size(); i += 16) {
      if constexpr (bDecrypt) {
        U_AES_vDecrypt(au32Rk, nRounds, &buf[i], &buf[i]);
      } else {
        U_AES_vEncrypt(au32Rk, nRounds, &buf[i], &buf[i]);
      }
    }
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK_TEMPLATE(BM_Aes, false)->Arg(128)->Arg(256);
BENCHMARK_TEMPLATE(BM_Aes, true)->Arg(128)->Arg(256);

void BM_Sha1(benchmark::State &state) {
  const std::vector<U8> buf = data();
  for (auto _ : state) {
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    U_SHA1_vInput(&ctx, buf.data(), static_cast<U32>(buf.size()));
    U_SHA1_bFinal(&ctx);
    benchmark::DoNotOptimize(ctx.H);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Sha1);

#ifdef CORVAN_HAVE_OPENSSL
// OpenSSL's ECB over the whole buffer in one call (hardware AES where the processor has it).
void BM_OpenSslAesEncrypt(benchmark::State &state) {
  const EVP_CIPHER *pCipher = state.range(0) == 128 ? EVP_aes_128_ecb() : EVP_aes_256_ecb();
  EVP_CIPHER_CTX *pCtx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(pCtx, pCipher, nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(pCtx, 0);
  std::vector<U8> buf = data();
  for (auto _ : state) {
    int nOut = 0;
    EVP_EncryptUpdate(pCtx, buf.data(), &nOut, buf.data(), static_cast<int>(buf.size()));
    benchmark::DoNotOptimize(buf.data());
  }
  EVP_CIPHER_CTX_free(pCtx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_OpenSslAesEncrypt)->Arg(128)->Arg(256);

void BM_OpenSslSha1(benchmark::State &state) {
  const std::vector<U8> buf = data();
  for (auto _ : state) {
    unsigned char au8Digest[20];
    unsigned int nLen = 0;
    EVP_Digest(buf.data(), buf.size(), au8Digest, &nLen, EVP_sha1(), nullptr);
    benchmark::DoNotOptimize(au8Digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_OpenSslSha1);
#endif

}  // namespace
