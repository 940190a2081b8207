#include "autopilot/aes.h"

#include <array>

namespace {

typedef std::array<U32, 256> Table;

constexpr U8 xtime(U8 b) { return static_cast<U8>((b << 1) ^ ((b & 0x80) ? 0x1B : 0)); }

constexpr U8 mul(U8 a, U8 b) {
  U8 p = 0;
  for (; b; b >>= 1, a = xtime(a)) {
    if (b & 1) p ^= a;
  }
  return p;
}

constexpr U8 rotl8(U8 x, int n) { return static_cast<U8>((x << n) | (x >> (8 - n))); }

// The S-box: the multiplicative inverse in GF(2^8) followed by the affine map. p walks the powers of 3 and q
// the powers of its inverse, so q is p's inverse at every step.
constexpr std::array<U8, 256> makeSbox() {
  std::array<U8, 256> s{};
  U8 p = 1, q = 1;
  do {
    p = static_cast<U8>(p ^ xtime(p));
    q ^= static_cast<U8>(q << 1);
    q ^= static_cast<U8>(q << 2);
    q ^= static_cast<U8>(q << 4);
    if (q & 0x80) q ^= 0x09;
    s[p] = static_cast<U8>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
  } while (p != 1);
  s[0] = 0x63;
  return s;
}

constexpr std::array<U8, 256> kSbox = makeSbox();
static_assert(kSbox[0x01] == 0x7C && kSbox[0x53] == 0xED && kSbox[0xFF] == 0x16 && kSbox[0xC9] == 0xDD);

constexpr std::array<U8, 256> makeInverse() {
  std::array<U8, 256> s{};
  for (int i = 0; i < 256; ++i) s[kSbox[i]] = static_cast<U8>(i);
  return s;
}

constexpr std::array<U8, 256> kInvSbox = makeInverse();
static_assert(kInvSbox[0x00] == 0x52 && kInvSbox[0xFF] == 0x7D);

constexpr U32 word(U8 a, U8 b, U8 c, U8 d) {
  return (static_cast<U32>(a) << 24) | (static_cast<U32>(b) << 16) | (static_cast<U32>(c) << 8) | d;
}

constexpr U32 rotr(U32 w, int n) { return (w >> n) | (w << (32 - n)); }

// Round tables: S-box and MixColumns column (2, 1, 1, 3) for enciphering, inverse S-box and InvMixColumns column
// (14, 9, 13, 11) for deciphering, each rotated by 0, 8, 16 and 24 bits; index 4 is the S-box repeated in all four
// bytes for the last round.
constexpr Table makeTable(int nTable, bool bEncrypt) {
  Table t{};
  for (int i = 0; i < 256; ++i) {
    U32 w;
    if (bEncrypt) {
      const U8 s = kSbox[i];
      w = nTable == 4 ? word(s, s, s, s) : word(mul(s, 2), s, s, mul(s, 3));
    } else {
      const U8 s = kInvSbox[i];
      w = nTable == 4 ? word(s, s, s, s) : word(mul(s, 14), mul(s, 9), mul(s, 13), mul(s, 11));
    }
    t[i] = nTable == 0 || nTable == 4 ? w : rotr(w, 8 * nTable);
  }
  return t;
}

constexpr Table Te0 = makeTable(0, true), Te1 = makeTable(1, true), Te2 = makeTable(2, true),
                Te3 = makeTable(3, true), Te4 = makeTable(4, true);
constexpr Table Td0 = makeTable(0, false), Td1 = makeTable(1, false), Td2 = makeTable(2, false),
                Td3 = makeTable(3, false), Td4 = makeTable(4, false);
static_assert(Te0[0x00] == 0xC66363A5 && Te1[0x00] == 0xA5C66363 && Td0[0x00] == 0x51F4A750);

constexpr U32 load(const U8 *p) { return word(p[0], p[1], p[2], p[3]); }

void store(U8 *p, U32 w) {
  p[0] = static_cast<U8>(w >> 24);
  p[1] = static_cast<U8>(w >> 16);
  p[2] = static_cast<U8>(w >> 8);
  p[3] = static_cast<U8>(w);
}

constexpr U32 b0(U32 w) { return w >> 24; }
constexpr U32 b1(U32 w) { return (w >> 16) & 0xFF; }
constexpr U32 b2(U32 w) { return (w >> 8) & 0xFF; }
constexpr U32 b3(U32 w) { return w & 0xFF; }

U32 subWord(U32 w) {
  return (Te4[b0(w)] & 0xFF000000) ^ (Te4[b1(w)] & 0x00FF0000) ^ (Te4[b2(w)] & 0x0000FF00) ^
         (Te4[b3(w)] & 0x000000FF);
}

// The rounds of both directions. Column j takes its four bytes from columns j, j + 1, j + 2, j + 3 (ShiftRows) or
// j, j + 3, j + 2, j + 1 (InvShiftRows). All of the input is read before the output is written, so the two may be
// the same block.
template <bool bInverse>
void vCipher(const U32 *rk, int nrounds, const U8 *pu8In, U8 *pu8Out) {
  const Table &T0 = bInverse ? Td0 : Te0, &T1 = bInverse ? Td1 : Te1, &T2 = bInverse ? Td2 : Te2,
              &T3 = bInverse ? Td3 : Te3, &T4 = bInverse ? Td4 : Te4;
  auto round = [&](U32 a, U32 b, U32 c, U32 d, U32 k) { return T0[b0(a)] ^ T1[b1(b)] ^ T2[b2(c)] ^ T3[b3(d)] ^ k; };
  auto last = [&](U32 a, U32 b, U32 c, U32 d, U32 k) {
    return (T4[b0(a)] & 0xFF000000) ^ (T4[b1(b)] & 0x00FF0000) ^ (T4[b2(c)] & 0x0000FF00) ^ (T4[b3(d)] & 0xFF) ^ k;
  };
  U32 s0 = load(pu8In) ^ rk[0];
  U32 s1 = load(pu8In + 4) ^ rk[1];
  U32 s2 = load(pu8In + 8) ^ rk[2];
  U32 s3 = load(pu8In + 12) ^ rk[3];
  for (int r = 1; r < nrounds; ++r) {
    rk += 4;
    const U32 t0 = round(s0, bInverse ? s3 : s1, s2, bInverse ? s1 : s3, rk[0]);
    const U32 t1 = round(s1, bInverse ? s0 : s2, s3, bInverse ? s2 : s0, rk[1]);
    const U32 t2 = round(s2, bInverse ? s1 : s3, s0, bInverse ? s3 : s1, rk[2]);
    const U32 t3 = round(s3, bInverse ? s2 : s0, s1, bInverse ? s0 : s2, rk[3]);
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  store(pu8Out, last(s0, bInverse ? s3 : s1, s2, bInverse ? s1 : s3, rk[0]));
  store(pu8Out + 4, last(s1, bInverse ? s0 : s2, s3, bInverse ? s2 : s0, rk[1]));
  store(pu8Out + 8, last(s2, bInverse ? s1 : s3, s0, bInverse ? s3 : s1, rk[2]));
  store(pu8Out + 12, last(s3, bInverse ? s2 : s0, s1, bInverse ? s0 : s2, rk[3]));
}

}  // namespace

int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits) {
  if (keybits != 128 && keybits != 192 && keybits != 256) return 0;
  const int nk = keybits / 32;
  const int nRounds = nk + 6;
  const int nWords = 4 * (nRounds + 1);
  for (int i = 0; i < nk; ++i) rk[i] = load(key + 4 * i);
  U32 u32Rcon = 0x01000000;
  for (int i = nk; i < nWords; ++i) {
    U32 temp = rk[i - 1];
    if (i % nk == 0) {
      temp = subWord(rotr(temp, 24)) ^ u32Rcon;
      u32Rcon = static_cast<U32>(xtime(static_cast<U8>(u32Rcon >> 24))) << 24;
    } else if (nk > 6 && i % nk == 4) {
      temp = subWord(temp);
    }
    rk[i] = rk[i - nk] ^ temp;
  }
  return nRounds;
}

int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits) {
  const int nRounds = U_AES_nSetupEncrypt(rk, key, keybits);
  if (nRounds == 0) return 0;
  for (int i = 0, j = 4 * nRounds; i < j; i += 4, j -= 4) {
    for (int k = 0; k < 4; ++k) {
      const U32 t = rk[i + k];
      rk[i + k] = rk[j + k];
      rk[j + k] = t;
    }
  }
  // Td0[S[b]] is InvMixColumns of the column (b, 0, 0, 0).
  for (int i = 4; i < 4 * nRounds; ++i) {
    const U32 w = rk[i];
    rk[i] = Td0[Te4[b0(w)] & 0xFF] ^ Td1[Te4[b1(w)] & 0xFF] ^ Td2[Te4[b2(w)] & 0xFF] ^ Td3[Te4[b3(w)] & 0xFF];
  }
  return nRounds;
}

void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 *plaintext, U8 *ciphertext) {
  vCipher<false>(rk, nrounds, plaintext, ciphertext);
}

void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 *ciphertext, U8 *plaintext) {
  vCipher<true>(rk, nrounds, ciphertext, plaintext);
}
