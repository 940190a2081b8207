// AES block cipher (128-, 192- and 256-bit keys) on single 16-byte blocks, in the 32-bit table form. Chaining
// and initial vectors are the caller's. No state, no locks, no allocation: the caller owns the round keys.
#pragma once
#include "corvan/types.h"

// Round-key words a schedule needs at most (256-bit key, 14 rounds).
constexpr int AES_MAX_ROUND_KEY_WORDS = 4 * (14 + 1);

// Expands a 128-, 192- or 256-bit key into rk (4 × (rounds + 1) words) and returns the number of rounds, 10, 12
// or 14; any other keybits returns 0 and rk is not to be used.
int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits);
// The same for deciphering: the encryption schedule in reverse round order, the inner round keys passed through
// InvMixColumns (the equivalent inverse cipher).
int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits);
// One block with a schedule of U_AES_nSetupEncrypt and the rounds it returned.
void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 *plaintext, U8 *ciphertext);
// One block with a schedule of U_AES_nSetupDecrypt and the rounds it returned.
void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 *ciphertext, U8 *plaintext);
