#include "autopilot/vncrypt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "autopilot/aes.h"
#include "kernel/log.h"
#include "kernel/memory.h"

namespace {

constexpr U32 kBlock = 16;
constexpr S32 kEnvelopeHead = 18;  // IV and length field
constexpr U32 kIvStep = 11;

// The default source: 32 bytes from the file named by CORVAN_VANTREL_KEY_FILE.
BOOLEAN keyFromFile(U8 au8Stored[32]) {
  const char *pcPath = std::getenv("CORVAN_VANTREL_KEY_FILE");
  if (pcPath == nullptr || *pcPath == '\0') return FALSE;
  FILE *pFile = std::fopen(pcPath, "rb");
  if (pFile == nullptr) return FALSE;
  const size_t n = std::fread(au8Stored, 1, 32, pFile);
  std::fclose(pFile);
  return n == 32 ? TRUE : FALSE;
}
void noMix(U8 *) {}

VNCRYPT_KEY_SOURCE s_pfKeySource = keyFromFile;
VNCRYPT_KEY_MIX s_pfKeyMix = noMix;

U32 s_au32AuthEncryptRkey[AES_MAX_ROUND_KEY_WORDS];
U32 s_au32AuthDecryptRkey[AES_MAX_ROUND_KEY_WORDS];
int s_nAuthRounds = 0;
U32 s_au32DataEncryptRkey[AES_MAX_ROUND_KEY_WORDS];
U32 s_au32DataDecryptRkey[AES_MAX_ROUND_KEY_WORDS];
int s_nDataRounds = 0;
U8 s_au8IVector[16];
bool s_bKeyed = false;
// Bodies are composed in more than one task: the IV step and the encipherment under it stay together.
std::mutex s_lock;

U32 readLe32(const U8 *p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }
void writeLe32(U8 *p, U32 u32) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(u32 >> (8 * i));
}

const G_DATA_TYPE *inner(const G_DATA_TYPE *pType) {
  return pType != nullptr && pType->DataTypes != nullptr ? pType->DataTypes[0] : nullptr;
}

}  // namespace

void U_VNCRYPT_vSetKeySource(VNCRYPT_KEY_SOURCE pfSource, VNCRYPT_KEY_MIX pfMix) {
  s_pfKeySource = pfSource != nullptr ? pfSource : keyFromFile;
  s_pfKeyMix = pfMix != nullptr ? pfMix : noMix;
}

void U_VNCRYPT_vInit(void) {
  U8 au8Key[32] = {};
  if (!s_pfKeySource(au8Key)) log_me("autopilot: no authentication key installed; motors cannot authenticate");
  s_pfKeyMix(au8Key);
  std::lock_guard<std::mutex> lock(s_lock);
  s_nAuthRounds = U_AES_nSetupEncrypt(s_au32AuthEncryptRkey, au8Key, 256);
  U_AES_nSetupDecrypt(s_au32AuthDecryptRkey, au8Key, 256);
  // Until the first authentication the data key is zero (bodies sent before it are enciphered under that).
  const U8 au8Zero[16] = {};
  s_nDataRounds = U_AES_nSetupEncrypt(s_au32DataEncryptRkey, au8Zero, 128);
  U_AES_nSetupDecrypt(s_au32DataDecryptRkey, au8Zero, 128);
  memset(s_au8IVector, 0, sizeof s_au8IVector);
  s_bKeyed = false;
  volatile U8 *pv = au8Key;
  for (size_t i = 0; i < sizeof au8Key; ++i) pv[i] = 0;
}

void U_VNCRYPT_vChainEncrypt(U8 *pu8Data, U32 u32DataLen, const U32 *pu32Rk, int nRounds) {
  const U32 u32Blocks = (u32DataLen + kBlock - 1) / kBlock;
  for (U32 b = 0; b < u32Blocks; ++b) {
    U8 *p = pu8Data + b * kBlock;
    if (b > 0) {
      for (U32 i = 0; i < kBlock; ++i) p[i] ^= (p - kBlock)[i];
    }
    U_AES_vEncrypt(pu32Rk, nRounds, p, p);
  }
}

void U_VNCRYPT_vChainDecrypt(U8 *pu8Data, U32 u32DataLen, const U32 *pu32Rk, int nRounds) {
  const U32 u32Blocks = (u32DataLen + kBlock - 1) / kBlock;
  // From the last block backwards: each block is XORed with the block before it while that is still enciphered.
  for (U32 b = u32Blocks; b-- > 0;) {
    U8 *p = pu8Data + b * kBlock;
    U_AES_vDecrypt(pu32Rk, nRounds, p, p);
    if (b > 0) {
      for (U32 i = 0; i < kBlock; ++i) p[i] ^= (p - kBlock)[i];
    }
  }
}

void U_VNCRYPT_vDecryptAuth(VNCRYPT_AUTH *pAuth) {
  U_VNCRYPT_vChainDecrypt(reinterpret_cast<U8 *>(pAuth), sizeof *pAuth, s_au32AuthDecryptRkey, s_nAuthRounds);
}

void U_VNCRYPT_vEncryptAuth(VNCRYPT_AUTH *pAuth) {
  U_VNCRYPT_vChainEncrypt(reinterpret_cast<U8 *>(pAuth), sizeof *pAuth, s_au32AuthEncryptRkey, s_nAuthRounds);
}

void U_VNCRYPT_vSetDataKey(const U8 *pu8Key) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_nDataRounds = U_AES_nSetupEncrypt(s_au32DataEncryptRkey, pu8Key, 128);
  U_AES_nSetupDecrypt(s_au32DataDecryptRkey, pu8Key, 128);
  s_bKeyed = true;
}

void U_VNCRYPT_vSetIVector(const U8 *pu8IVector) {
  std::lock_guard<std::mutex> lock(s_lock);
  memcpy(s_au8IVector, pu8IVector, sizeof s_au8IVector);
}

void U_VNCRYPT_vCalculateResponse(U8 *pu8Response, const U8 *pu8Challenge) {
  std::lock_guard<std::mutex> lock(s_lock);
  U_AES_vEncrypt(s_au32DataEncryptRkey, s_nDataRounds, pu8Challenge, pu8Response);
}

void U_VNCRYPT_vEndSession(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  s_bKeyed = false;
}

BOOLEAN U_VNCRYPT_bSessionKeyed(void) {
  std::lock_guard<std::mutex> lock(s_lock);
  return s_bKeyed ? TRUE : FALSE;
}

void U_VNCRYPT_vGetIVectorForTest(U8 au8IVector[16]) {
  std::lock_guard<std::mutex> lock(s_lock);
  memcpy(au8IVector, s_au8IVector, sizeof s_au8IVector);
}

S32 U_VNCRYPT_nGmsgSerializer(const void *pvData, U8 **ppu8Out, S32 *pnFree, S32 *pnWritten,
                              const G_DATA_TYPE *pType) {
  const G_DATA_TYPE *pInner = inner(pType);
  if (pInner == nullptr) return DATATYPE_UNSUPPORTED;
  const S32 n = pInner->pfLength(pvData, pInner);
  if (n < 0) return n;
  const S32 nLength = U_VNCRYPT_nEnvelopeLength(n);
  bool bOwn = false;
  if (*ppu8Out != nullptr) {
    if (*pnFree < nLength) return DATATYPE_TOO_SHORT;
  } else {
    *ppu8Out = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(nLength)));
    if (*ppu8Out == nullptr) return DATATYPE_NO_MEMORY;
    bOwn = true;
    *pnFree = nLength;
    *pnWritten = 0;
  }
  U8 *pu8Envelope = *ppu8Out;
  std::lock_guard<std::mutex> lock(s_lock);
  // The padding: the IV before this message's step, its tail in the envelope's last 16 bytes.
  memcpy(pu8Envelope + nLength - 16, s_au8IVector, 16);
  U8 *pu8Inner = pu8Envelope + kEnvelopeHead;
  S32 nInnerFree = n, nInnerWritten = 0;
  const S32 nInner = pInner->pfSerialize(pvData, &pu8Inner, &nInnerFree, &nInnerWritten, pInner);
  if (nInner < 0) {
    if (bOwn) {
      H_MEMORY_vFree(*ppu8Out);
      *ppu8Out = nullptr;
    }
    return nInner;
  }
  writeLe32(s_au8IVector, readLe32(s_au8IVector) + kIvStep);
  memcpy(pu8Envelope, s_au8IVector, 16);
  pu8Envelope[16] = static_cast<U8>(nInnerWritten);
  pu8Envelope[17] = static_cast<U8>(nInnerWritten >> 8);
  U_VNCRYPT_vChainEncrypt(pu8Envelope, static_cast<U32>(nLength), s_au32DataEncryptRkey, s_nDataRounds);
  *pnFree -= nLength;
  *pnWritten += nLength;
  return nLength;
}

S32 U_VNCRYPT_nGmsgDeserializer(void **ppvData, const U8 *pu8In, S32 *pnRemaining, S32 *pnRead,
                                const G_DATA_TYPE *pType) {
  const G_DATA_TYPE *pInner = inner(pType);
  const S32 nLength = *pnRemaining;
  if (pInner == nullptr || nLength < 32 || nLength % 16 != 0) return -1;
  // Before the first authentication of a session the data key is not the motor's: nothing is read under it.
  if (!U_VNCRYPT_bSessionKeyed()) {
    log_me("autopilot: enciphered body refused before the session is authenticated");
    return -1;
  }
  // Deciphered in a copy: the received block stays as it came.
  U8 *pu8Plain = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(nLength)));
  if (pu8Plain == nullptr) return DATATYPE_NO_MEMORY;
  memcpy(pu8Plain, pu8In, static_cast<size_t>(nLength));
  {
    std::lock_guard<std::mutex> lock(s_lock);
    U_VNCRYPT_vChainDecrypt(pu8Plain, static_cast<U32>(nLength), s_au32DataDecryptRkey, s_nDataRounds);
  }
  const S32 n = S32(pu8Plain[16]) | S32(pu8Plain[17]) << 8;
  S32 nResult = -1;
  if (n <= nLength - kEnvelopeHead) {
    S32 nInnerRemaining = n, nInnerRead = 0;
    nResult = pInner->pfDeserialize(ppvData, pu8Plain + kEnvelopeHead, &nInnerRemaining, &nInnerRead, pInner);
    if (nResult >= 0) {
      *pnRemaining -= nLength;
      *pnRead += nLength;
    }
  } else {
    log_me("autopilot: enciphered body of %d bytes says it holds %d; refused", static_cast<int>(nLength),
           static_cast<int>(n));
  }
  H_MEMORY_vFree(pu8Plain);
  return nResult;
}

S32 U_VNCRYPT_nGmsgLength(const void *, const G_DATA_TYPE *) { return -1; }
S32 U_VNCRYPT_nGmsgAlignment(ALIGN_TYPE, const G_DATA_TYPE *) { return -1; }

S32 U_VNCRYPT_nGmsgDeallocator(void *pvData, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pType) {
  const G_DATA_TYPE *pInner = inner(pType);
  return pInner == nullptr ? DATATYPE_UNSUPPORTED : pInner->pfDeallocate(pvData, bTypeAllocated, pInner);
}
