// CRC-32 over 32-bit words: polynomial 0x04C11DB7, most significant bit first, no reflection, no initial or final
// XOR inside. Each word goes in as its four bytes from the most significant down, so from 0xFFFFFFFF the result is
// CRC-32/MPEG-2 of the words written big-endian (not zlib's reflected CRC-32).
#pragma once
#include "corvan/types.h"

// Runs nLen words through the register starting from u32Crc and returns the register.
U32 U_CRCST_u32Calc(U32 u32Crc, const U32 *pu32Data, int nLen);
