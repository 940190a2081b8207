// The autopilot session cipher: the built-in authentication key (AES-256), the session data key (AES-128) and IV
// that every authentication replaces, CBC with an all-zero initial vector, and the enciphered envelope that wraps
// the serialised form of an inner descriptor for the typed message layer.
#pragma once
#include "corvan/types.h"
#include "net/datatype.h"

// The 48-byte authentication block, the body of GMSG_ID_VANTREL_AUTH.
typedef struct {
  U8 au8Random[16];  // the motor's random value; becomes the session IV
  U8 au8Key[16];     // the session data key
  U8 au8Chal[16];    // the challenge, returned enciphered under the data key
} VNCRYPT_AUTH;
static_assert(sizeof(VNCRYPT_AUTH) == 48);

// Where the 32 stored bytes of the built-in key come from and the mixing pass that turns them into the key. The
// product's own bytes and pass are not part of this source: the program installs them; tests install a test key
// (the default source reads CORVAN_VANTREL_KEY_FILE, 32 bytes; the default pass leaves the bytes as they are).
typedef BOOLEAN (*VNCRYPT_KEY_SOURCE)(U8 au8Stored[32]);
typedef void (*VNCRYPT_KEY_MIX)(U8 au8Key[32]);
void U_VNCRYPT_vSetKeySource(VNCRYPT_KEY_SOURCE pfSource, VNCRYPT_KEY_MIX pfMix);

// Builds the built-in key and its two schedules; the stored bytes and the key are wiped afterwards.
void U_VNCRYPT_vInit(void);
void U_VNCRYPT_vDecryptAuth(VNCRYPT_AUTH *pAuth);
void U_VNCRYPT_vEncryptAuth(VNCRYPT_AUTH *pAuth);
void U_VNCRYPT_vSetDataKey(const U8 *pu8Key);
void U_VNCRYPT_vSetIVector(const U8 *pu8IVector);
// One AES-128 block of the challenge under the data key; may work in place.
void U_VNCRYPT_vCalculateResponse(U8 *pu8Response, const U8 *pu8Challenge);
// CBC, all-zero initial vector, over ceil(u32DataLen / 16) blocks in place.
void U_VNCRYPT_vChainEncrypt(U8 *pu8Data, U32 u32DataLen, const U32 *pu32Rk, int nRounds);
void U_VNCRYPT_vChainDecrypt(U8 *pu8Data, U32 u32DataLen, const U32 *pu32Rk, int nRounds);

// The session: an authentication keys it; losing the motor (or a new registration) ends it, so that a new peer is
// never served under the old key. Enciphered bodies are refused while no session is keyed.
void U_VNCRYPT_vEndSession(void);
BOOLEAN U_VNCRYPT_bSessionKeyed(void);
// Tests: the session IV as it is now.
void U_VNCRYPT_vGetIVectorForTest(U8 au8IVector[16]);

// The envelope's length for an inner body of n bytes: the smallest multiple of 16 holding 18 + n.
constexpr S32 U_VNCRYPT_nEnvelopeLength(S32 n) { return (n + 33) & ~15; }

// The descriptor slots of an enciphered body (DataTypes[0] is the inner descriptor).
S32 U_VNCRYPT_nGmsgSerializer(const void *pvData, U8 **ppu8Out, S32 *pnFree, S32 *pnWritten,
                              const G_DATA_TYPE *pType);
S32 U_VNCRYPT_nGmsgDeserializer(void **ppvData, const U8 *pu8In, S32 *pnRemaining, S32 *pnRead,
                                const G_DATA_TYPE *pType);
S32 U_VNCRYPT_nGmsgLength(const void *pvData, const G_DATA_TYPE *pType);
S32 U_VNCRYPT_nGmsgAlignment(ALIGN_TYPE eAlign, const G_DATA_TYPE *pType);
S32 U_VNCRYPT_nGmsgDeallocator(void *pvData, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pType);
