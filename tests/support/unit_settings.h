// Saved settings written straight into a stopped unit's settings files (or a fresh data directory's): the value word
// in its slot of nvr_entries.dat and the slot's bit in the used-slot map nvr_statbit.dat, as the NVRAM task stores
// them.
#pragma once
#include <sys/stat.h>

#include <cstdio>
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

// Settings files for a unit's fresh data directory as the factory leaves them: the format version, 'SMAC' 1 (the
// unit takes its MAC from its serial numbers at start) and the serial numbers 'SEDU', 'SEIU' and 'SENU'. False
// when the directory already holds settings or a file cannot be written.
inline bool TEST_bSeedSerialNumbers(const std::string &sDir, U32 u32Date, U32 u32Issue, U32 u32Serial) {
  mkdir(sDir.c_str(), 0755);
  const char *const apcFiles[] = {"/nvr_entries.dat", "/nvr_statbit.dat"};
  for (const char *pcFile : apcFiles) {
    if (std::ifstream(sDir + pcFile).good()) return false;
  }
  for (const char *pcFile : apcFiles) {
    if (!std::ofstream(sDir + pcFile, std::ios::binary).good()) return false;
  }
  return TEST_bWriteSavedKey(sDir, FCID("NVER"), NVR_VERSION) && TEST_bWriteSavedKey(sDir, FCID("SMAC"), 1) &&
         TEST_bWriteSavedKey(sDir, FCID("SEDU"), u32Date) && TEST_bWriteSavedKey(sDir, FCID("SEIU"), u32Issue) &&
         TEST_bWriteSavedKey(sDir, FCID("SENU"), u32Serial);
}

// The serial numbers of a unit on a network of its own (IPv4 address, dotted): the MAC they give ends in the
// address's last three octets, as the other units of the run know it, so every unit of a run has its own MAC and
// default name. False when the address cannot be read.
inline bool TEST_bSerialNumbersOfAddress(const std::string &sAddress, U32 *pu32Date, U32 *pu32Issue,
                                         U32 *pu32Serial) {
  unsigned au[4] = {};
  if (std::sscanf(sAddress.c_str(), "%u.%u.%u.%u", &au[0], &au[1], &au[2], &au[3]) != 4) return false;
  // The MAC is SENU's low 16 bits under SEDU's low 8; the bits above keep SENU off 0 and 1 and SEDU off 0.
  *pu32Date = 0x2000u | (au[1] & 0xFFu);
  *pu32Issue = 1;
  *pu32Serial = 0x10000u | (au[2] & 0xFFu) << 8 | (au[3] & 0xFFu);
  return true;
}

// The default name ("%06u%02u%04u" of 'SEDU', 'SEIU', 'SENU') of the unit with that address's serial numbers.
inline std::string TEST_unitNameOfAddress(const std::string &sAddress) {
  U32 u32Date = 0, u32Issue = 0, u32Serial = 0;
  if (!TEST_bSerialNumbersOfAddress(sAddress, &u32Date, &u32Issue, &u32Serial)) return "";
  char ac[32];
  std::snprintf(ac, sizeof ac, "%06u%02u%04u", static_cast<unsigned>(u32Date % 1000000),
                static_cast<unsigned>(u32Issue % 100), static_cast<unsigned>(u32Serial % 10000));
  return ac;
}

// A fresh data directory seeded with the serial numbers of the address; false when it holds settings already.
inline bool TEST_bSeedSerialNumbersOfAddress(const std::string &sDir, const std::string &sAddress) {
  U32 u32Date = 0, u32Issue = 0, u32Serial = 0;
  return TEST_bSerialNumbersOfAddress(sAddress, &u32Date, &u32Issue, &u32Serial) &&
         TEST_bSeedSerialNumbers(sDir, u32Date, u32Issue, u32Serial);
}
