// The settings files as the start-up finds them: the four files of a data directory (each a size and the words
// that are not zero), then the start-up check and load, every entry read back, and the two blocks.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz_seeds.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "settings/nvram.h"
#include "settings/nvram_task.h"

namespace {

constexpr uint32_t kMaxFile = 200000;  // above the largest file, so files too long are tried too

std::string s_sData, s_sScratch;

std::string path(U32 u32File) { return s_sData + "/" + H_NVRAM_pcFileName(u32File); }

// Each file: its size (0xFFFFFFFF: absent), the count of words and the words (offset, value).
void writeFiles(FuzzReader &in) {
  for (U32 u32File = 0; u32File < nfCOUNT; ++u32File) {
    unlink(path(u32File).c_str());
    const uint32_t u32Size = in.u32();
    const uint16_t u16Words = in.u16();
    if (u32Size == 0xFFFFFFFFu) continue;
    std::string sBytes(u32Size % kMaxFile, '\0');
    for (uint16_t n = 0; n < u16Words && in.left() > 0; ++n) {
      const uint32_t u32At = in.u32(), u32Word = in.u32();
      for (uint32_t k = 0; k < 4; ++k) {
        if (static_cast<size_t>(u32At) + k < sBytes.size()) sBytes[u32At + k] = static_cast<char>(u32Word >> (8 * k));
      }
    }
    const int fd = open(path(u32File).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || write(fd, sBytes.data(), sBytes.size()) != static_cast<ssize_t>(sBytes.size())) __builtin_trap();
    close(fd);
  }
}

// The encoding of the files a fresh unit writes and of one with saved settings of every kind.
std::vector<FuzzSeed> seeds() {
  std::vector<FuzzSeed> out;
  for (int nSet = 0; nSet < 2; ++nSet) {
    H_NVRAM_vSetDirectoriesForTest(s_sData.c_str(), s_sScratch.c_str());
    for (U32 u32File = 0; u32File < nfCOUNT; ++u32File) unlink(path(u32File).c_str());
    T_NVRAM_vInitHardware();
    if (nSet == 1) {
      for (const char *pcKey : {"SMDL", "SLNG", "SSLD", "FXYZ", "SZZZ"}) {
        NVR_ENTRY e = {static_cast<FOURCHARID>(pcKey[0] | pcKey[1] << 8 | pcKey[2] << 16 | pcKey[3] << 24), {}};
        e.data.u32Val = 0x01020304u;
        H_NVRAM_bWriteFCID(&e);
      }
      SONAR_DATA_BLOCK sonar = {};
      sonar.data[0] = 0xBEEF;
      H_NVRAM_bWriteSonarData(&sonar);
      PERSONALIZATION_DATA_BLOCK personal = {};
      personal.data[125] = 0x1234;
      H_NVRAM_bWritePersonalizationData(&personal);
    }
    H_NVRAM_vFlashWriteBack();
    H_NVRAM_vSetDirectoriesForTest(s_sData.c_str(), s_sScratch.c_str());
    FuzzSeed seed;
    for (U32 u32File = 0; u32File < nfCOUNT; ++u32File) {
      FILE *p = std::fopen(path(u32File).c_str(), "rb");
      if (p == nullptr) {
        FUZZ_vPut32(seed, 0xFFFFFFFFu);
        FUZZ_vPut16(seed, 0);
        continue;
      }
      std::vector<uint8_t> bytes;
      for (int c; (c = std::fgetc(p)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(p);
      FuzzSeed words;
      uint16_t u16Count = 0;
      for (size_t at = 0; at < bytes.size(); at += 4) {
        uint32_t u = 0;
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) u |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
        if (u == 0) continue;
        FUZZ_vPut32(words, static_cast<uint32_t>(at));
        FUZZ_vPut32(words, u);
        ++u16Count;
      }
      FUZZ_vPut32(seed, static_cast<uint32_t>(bytes.size()));
      FUZZ_vPut16(seed, u16Count);
      seed.insert(seed.end(), words.begin(), words.end());
    }
    out.push_back(seed);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull);
  setenv("TZ", "UTC", 1);
  char acTemplate[] = "/tmp/corvan-fuzz-settings-XXXXXX";
  if (mkdtemp(acTemplate) == nullptr) __builtin_trap();
  s_sData = std::string(acTemplate) + "/data";
  s_sScratch = std::string(acTemplate) + "/tmp";
  mkdir(s_sData.c_str(), 0777);
  mkdir(s_sScratch.c_str(), 0777);
  H_DATABASE_vInit();
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzReader in(data, size);
  H_NVRAM_vSetDirectoriesForTest(s_sData.c_str(), s_sScratch.c_str());
  writeFiles(in);
  H_NVRAM_vSetDirectoriesForTest(s_sData.c_str(), s_sScratch.c_str());  // closed, as at power-on
  T_NVRAM_vInitHardware();
  NVR_ENTRY entry = {};
  for (U32 u32Row = 0; u32Row < NVR_HEADER_ROWS; ++u32Row) H_NVRAM_bReadUnitHeaderEntry(u32Row, &entry);
  for (U32 n = 0; H_NVRAM_bReadFEntry(n, &entry) && entry.id != 0xFFFFFFFFu; ++n) {
  }
  for (U32 n = 0; H_NVRAM_bReadSEntry(n, &entry) && entry.id != 0xFFFFFFFFu; ++n) {
  }
  SONAR_DATA_BLOCK sonar;
  H_NVRAM_bReadSonarData(&sonar);
  PERSONALIZATION_DATA_BLOCK personal;
  H_NVRAM_bReadPersonalizationData(&personal);
  int anErrno[nfCOUNT];
  H_NVRAM_vTakeErrors(anErrno);
  return 0;
}
