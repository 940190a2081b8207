// Seeds built from the tests' own fixtures: run a fuzz program with CORVAN_FUZZ_SEEDS=DIR and it writes them to
// DIR (seed_0, seed_1, ...) and ends; they are checked in under tests/fuzz/corpus/<name>.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using FuzzSeed = std::vector<uint8_t>;

template <typename Build>
void FUZZ_vWriteSeedsIfAsked(Build build) {
  const char *pcDir = std::getenv("CORVAN_FUZZ_SEEDS");
  if (pcDir == nullptr) return;
  const std::vector<FuzzSeed> seeds = build();
  for (size_t i = 0; i < seeds.size(); ++i) {
    const std::string sPath = std::string(pcDir) + "/seed_" + std::to_string(i);
    FILE *p = std::fopen(sPath.c_str(), "wb");
    if (p == nullptr || std::fwrite(seeds[i].data(), 1, seeds[i].size(), p) != seeds[i].size()) std::exit(1);
    std::fclose(p);
  }
  std::exit(0);
}

// Little-endian words, as every stored layout of the unit has them.
inline void FUZZ_vPut32(FuzzSeed &v, uint32_t u) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
inline void FUZZ_vPut16(FuzzSeed &v, uint16_t u) {
  v.push_back(static_cast<uint8_t>(u));
  v.push_back(static_cast<uint8_t>(u >> 8));
}

// Reads the input front to back; past its end every value is zero.
class FuzzReader {
 public:
  FuzzReader(const uint8_t *p, size_t n) : m_p(p), m_n(n) {}
  uint8_t u8() { return m_at < m_n ? m_p[m_at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
  size_t left() const { return m_n - m_at; }
  const uint8_t *rest() const { return m_p + m_at; }
  void skip(size_t n) { m_at += n < left() ? n : left(); }

 private:
  const uint8_t *m_p;
  size_t m_n;
  size_t m_at = 0;
};
