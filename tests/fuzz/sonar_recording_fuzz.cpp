// The sonar recording's files: a header file, an index file and the records, given in one input as two lengths
// (16 bits each) and the three contents; read as the player does, until the stream ends or fails too often.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "card/sonar/sonar_format.h"
#include "fuzz_seeds.h"

namespace {

FuzzSeed fileBytes(const std::string &sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return FuzzSeed(std::istreambuf_iterator<char>(in), {});
}

// The hand-made recording of the format tests, and its records alone.
std::vector<FuzzSeed> seeds() {
  const std::string sDir = std::string(CORVAN_SOURCE_DIR) + "/tests/card/recording/data/R00005";
  const FuzzSeed header = fileBytes(sDir + ".DAT"), index = fileBytes(sDir + "/B002.IDX"),
                 records = fileBytes(sDir + "/B002.SON");
  if (header.empty() || index.empty() || records.empty()) std::exit(1);
  FuzzSeed whole;
  FUZZ_vPut16(whole, static_cast<uint16_t>(header.size()));
  whole.insert(whole.end(), header.begin(), header.end());
  FUZZ_vPut16(whole, static_cast<uint16_t>(index.size()));
  whole.insert(whole.end(), index.begin(), index.end());
  whole.insert(whole.end(), records.begin(), records.end());
  FuzzSeed recordsOnly = {0, 0, 0, 0};
  recordsOnly.insert(recordsOnly.end(), records.begin(), records.end());
  return {whole, recordsOnly};
}

std::vector<U8> s_au8Raw(PING_MAX_SAMPLES);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzReader in(data, size);
  const size_t szHeader = std::min<size_t>(in.u16(), in.left());
  SONAR_RECORD_THUMB_HEADER header{};
  SONAR_FORMAT_bUnpackHeader(in.rest(), szHeader, &header);
  in.skip(szHeader);
  const size_t szIndex = std::min<size_t>(in.u16(), in.left());
  for (size_t at = 0; at + SONAR_INDEX_ENTRY_BYTES <= szIndex; at += SONAR_INDEX_ENTRY_BYTES) {
    U32 u32Time = 0, u32Offset = 0;
    SONAR_FORMAT_vUnpackIndex(in.rest() + at, &u32Time, &u32Offset);
  }
  in.skip(szIndex);
  if (in.left() == 0) return 0;
  FILE *pFile = fmemopen(const_cast<uint8_t *>(in.rest()), in.left(), "rb");
  if (pFile == nullptr) return 0;
  // The player gives up after this many counts of failures (a bad magic counts 2).
  for (int nErrors = 0; nErrors < 10;) {
    PING_DESCRIPTOR ping{};
    ping.pu8RawSonarData = s_au8Raw.data();
    SONAR_RECORD_EXTRAS extras{};
    const SONAR_RECORD_RESULT e = SONAR_FORMAT_eParseRecord(pFile, &ping, &extras);
    if (ping.u32NumberOfSamples > PING_MAX_SAMPLES) __builtin_trap();
    if (e == SONAR_RECORD_BAD_MAGIC) nErrors += 2;
    if (e == SONAR_RECORD_STREAM_ERROR) {
      ++nErrors;
      if (std::feof(pFile)) break;
    }
  }
  std::fclose(pFile);
  return 0;
}
