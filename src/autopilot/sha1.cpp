#include "autopilot/sha1.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr U32 rotl(U32 w, int n) { return (w << n) | (w >> (32 - n)); }

void vProcessBlock(U32 *H, const U8 *pu8Block) {
  U32 W[80];
  for (int t = 0; t < 16; ++t) {
    W[t] = (static_cast<U32>(pu8Block[4 * t]) << 24) | (static_cast<U32>(pu8Block[4 * t + 1]) << 16) |
           (static_cast<U32>(pu8Block[4 * t + 2]) << 8) | pu8Block[4 * t + 3];
  }
  for (int t = 16; t < 80; ++t) W[t] = rotl(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);
  U32 a = H[0], b = H[1], c = H[2], d = H[3], e = H[4];
  // One loop per round function keeps the branches out of the rounds.
  auto step = [&](U32 f, U32 k, U32 w) {
    const U32 temp = rotl(a, 5) + f + e + w + k;
    e = d, d = c, c = rotl(b, 30), b = a, a = temp;
  };
  for (int t = 0; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999, W[t]);
  for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1, W[t]);
  for (int t = 40; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDC, W[t]);
  for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6, W[t]);
  H[0] += a, H[1] += b, H[2] += c, H[3] += d, H[4] += e;
}

}  // namespace

void U_SHA1_vReset(SHA1_CTX *psContext) {
  static const U32 kInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::memcpy(psContext->H, kInitial, sizeof kInitial);
  psContext->u32LengthLow = psContext->u32LengthHigh = 0;
  psContext->nIndex = 0;
  psContext->bComputed = psContext->bCorrupted = FALSE;
}

void U_SHA1_vInput(SHA1_CTX *psContext, const void *pvData, U32 u32Length) {
  if (u32Length == 0) return;
  if (psContext->bComputed) psContext->bCorrupted = TRUE;
  if (psContext->bCorrupted) return;
  // The bit count may not pass 2^64: the byte that would wrap it is the last one taken.
  const U64 u64Bits = (static_cast<U64>(psContext->u32LengthHigh) << 32) | psContext->u32LengthLow;
  const U64 u64Room = (~u64Bits >> 3) + 1;  // bytes until the count wraps
  U64 u64Take = u32Length;
  if (u64Room <= u64Take) {
    u64Take = u64Room;
    psContext->bCorrupted = TRUE;
  }
  const U64 u64NewBits = u64Bits + 8 * u64Take;
  psContext->u32LengthLow = static_cast<U32>(u64NewBits);
  psContext->u32LengthHigh = static_cast<U32>(u64NewBits >> 32);

  const U8 *pu8 = static_cast<const U8 *>(pvData);
  size_t nLeft = static_cast<size_t>(u64Take);
  while (nLeft > 0) {
    if (psContext->nIndex == 0 && nLeft >= 64) {
      vProcessBlock(psContext->H, pu8);
      pu8 += 64, nLeft -= 64;
      continue;
    }
    const size_t nCopy = std::min<size_t>(nLeft, 64 - psContext->nIndex);
    std::memcpy(psContext->au8Block + psContext->nIndex, pu8, nCopy);
    psContext->nIndex += static_cast<int>(nCopy);
    pu8 += nCopy, nLeft -= nCopy;
    if (psContext->nIndex == 64) {
      vProcessBlock(psContext->H, psContext->au8Block);
      psContext->nIndex = 0;
    }
  }
}

BOOLEAN U_SHA1_bFinal(SHA1_CTX *psContext) {
  if (psContext->bComputed || psContext->bCorrupted) return psContext->bCorrupted;
  U8 *pu8Block = psContext->au8Block;
  int n = psContext->nIndex;
  pu8Block[n++] = 0x80;
  if (n > 56) {
    std::memset(pu8Block + n, 0, 64 - n);
    vProcessBlock(psContext->H, pu8Block);
    n = 0;
  }
  std::memset(pu8Block + n, 0, 56 - n);
  for (int i = 0; i < 4; ++i) {
    pu8Block[56 + i] = static_cast<U8>(psContext->u32LengthHigh >> (24 - 8 * i));
    pu8Block[60 + i] = static_cast<U8>(psContext->u32LengthLow >> (24 - 8 * i));
  }
  vProcessBlock(psContext->H, pu8Block);
  psContext->nIndex = 0;
  psContext->bComputed = TRUE;
  return psContext->bCorrupted;
}
