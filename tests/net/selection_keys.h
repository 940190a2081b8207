// Settings keys by their text for the selection and Ethernet task tests.
#pragma once
#include "settings/database.h"

inline FOURCHARID key(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

inline void writeU32(const char *pc, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(key(pc), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// The key's value; 0xDEAD when it was never written.
inline U32 fetch(const char *pc) {
  U32 u32 = 0;
  return H_DATABASE_bFetchU32(key(pc), &u32, nullptr, nullptr) ? u32 : 0xDEADu;
}

// The chosen source's identifier and description keys of tabs 0 to 8.
inline const char *const kSelectionKeys[] = {"SN2D", "S0NS", "SNZP", "S1NS", "SNZF", "S2NS", "S360", "S3NS", "SNT1",
                                             "ST1D", "SNT2", "ST2D", "SNT3", "ST3D", "SNT4", "ST4D", "SNGP", "SDNG"};
