// A saved setting written straight into a stopped unit's settings files: the value word in its slot of
// nvr_entries.dat and the slot's bit in the used-slot map nvr_statbit.dat, as the NVRAM task stores them.
#pragma once
#include <fstream>
#include <string>

#include "settings/nvram.h"

// False when the key has no slot or the files are not there.
inline bool TEST_bWriteSavedKey(const std::string &sDir, FOURCHARID key, U32 u32Value) {
  const S32 s32Slot = H_NVRAM_s32SlotOfKey(key);
  if (s32Slot < 0) return false;
  const U32 u32Slot = static_cast<U32>(s32Slot);
  std::fstream entries(sDir + "/nvr_entries.dat", std::ios::in | std::ios::out | std::ios::binary);
  std::fstream bits(sDir + "/nvr_statbit.dat", std::ios::in | std::ios::out | std::ios::binary);
  if (!entries || !bits) return false;
  const char acValue[4] = {static_cast<char>(u32Value), static_cast<char>(u32Value >> 8),
                           static_cast<char>(u32Value >> 16), static_cast<char>(u32Value >> 24)};
  entries.seekp(static_cast<std::streamoff>(4 * u32Slot));
  entries.write(acValue, 4);
  unsigned char au8Word[4] = {};
  bits.seekg(static_cast<std::streamoff>(4 * (u32Slot / 32)));
  bits.read(reinterpret_cast<char *>(au8Word), 4);
  bits.clear();
  au8Word[(u32Slot % 32) / 8] |= static_cast<unsigned char>(1u << (u32Slot % 8));
  bits.seekp(static_cast<std::streamoff>(4 * (u32Slot / 32)));
  bits.write(reinterpret_cast<const char *>(au8Word), 4);
  return entries.good() && bits.good();
}
