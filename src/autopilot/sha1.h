// SHA-1 digest (FIPS 180-1) over a byte stream fed in any number of pieces. No allocation; the context is the
// caller's.
#pragma once
#include "corvan/types.h"

struct SHA1_CTX {
  U32 H[5];            // chaining value; once finished, the digest, H0 first, as host-order words
  U32 u32LengthLow;    // message length in bits, low word
  U32 u32LengthHigh;   // and high word
  U8 au8Block[64];     // the block being filled
  int nIndex;          // bytes in au8Block
  BOOLEAN bComputed;   // the digest has been finished
  BOOLEAN bCorrupted;  // input was refused: more than 2^64 bits, or input after finishing
};

// Starts a new digest.
void U_SHA1_vReset(SHA1_CTX *psContext);
// Appends bytes. After U_SHA1_bFinal, or once the length passes 2^64 bits, it takes nothing and sets bCorrupted.
void U_SHA1_vInput(SHA1_CTX *psContext, const void *pvData, U32 u32Length);
// Pads and finishes the digest into H; returns bCorrupted (FALSE when the digest is good). A finished or corrupted
// context is left as it is.
BOOLEAN U_SHA1_bFinal(SHA1_CTX *psContext);
