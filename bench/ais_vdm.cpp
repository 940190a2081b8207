// AIS sentences decoded and filed into a pool of 150 targets, with and without the collision values of every
// target after each sentence, beside gpsdecode (gpsd-clients) decoding the same file in the same run. The file
// holds 10,000 VDM sentences of 150 ships (position reports and two-sentence static reports), written by the
// tests' encoder (tests/nmea/data/ais_corpus.py).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data_dir.h"
#include "chartlib/nav/nv_navig.h"
#include "nmea/ais/ais_collision.h"
#include "nmea/ais/ais_pool.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

constexpr int kSentences = 10000;

struct Corpus {
  std::string sPath;
  std::vector<std::string> asSentences;  // as the receive path hands them over: without '!'
  bool bGpsdecode = false;
};

BENCH_DATA_DIR &dataDir() {
  static BENCH_DATA_DIR s_dir;  // removed with the corpora at the end
  return s_dir;
}

// The encoder's sentences of nShips ships, in the file sName of the data folder.
bool bEncode(Corpus &c, const std::string &sName, int nShips) {
  c.sPath = dataDir().sPath + "/" + sName;
  // The encoder's path is absolute: the benchmark may run from any folder.
  const std::string sCommand = std::string("python3 ") + CORVAN_NMEA_DATA + "/ais_corpus.py bench " + c.sPath + " " +
                               std::to_string(kSentences) + " " + std::to_string(nShips);
  if (std::system(sCommand.c_str()) != 0) return false;
  std::ifstream in(c.sPath);
  std::string sLine;
  while (std::getline(in, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (sLine.rfind("!AIVDM", 0) == 0) c.asSentences.push_back(sLine.substr(1));
  }
  return true;
}

const Corpus &corpus() {
  static Corpus s_corpus = [] {
    Corpus c;
    c.bGpsdecode = std::system("command -v gpsdecode >/dev/null") == 0;
    if (!bEncode(c, "ais.log", 150)) return c;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    // The own ship among the targets, at 8 knots.
    const POSITION own = {52.2, 4.6};
    POINT pt;
    nv_DegrToMeter(&own, &pt);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 8 * 1852.0f / 3600.0f, P_NORMAL, D_SPEED, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 30.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    return c;
  }();
  return s_corpus;
}

// Twice as many ships as the pool holds, each heard in turn: past the first 150, every position report is a new
// vessel that pushes the one heard longest ago out.
const Corpus &crowd() {
  static Corpus s_crowd = [] {
    corpus();  // the database and the own ship
    Corpus c;
    bEncode(c, "crowd.log", 2 * AIS_MAX_TARGETS);
    return c;
  }();
  return s_crowd;
}

AISPOOL s_pool;

enum COLLISION { NONE, EVERY_TARGET, FILED_TARGET };

// Seconds for one pass over the corpus; the collision values after each sentence of every target (as before) or
// of the target filed (while the own motion stands still, as it does here).
double decodeAll(COLLISION eCollision) {
  const auto tStart = std::chrono::steady_clock::now();
  ais_InitStruct(&s_pool);
  ais_ResetDecoder();
  AIS_COLLISION_STATE tState = {};
  UT_TIMEOFS tNow = 1000;
  for (const std::string &s : corpus().asSentences) {
    UINT nFiled = AIS_MAX_TARGETS;
    if (ais_DecodeVDM(&s_pool, nullptr, nullptr, s.c_str(), &tNow, nullptr, &nFiled) != AIS_SUCCESS) continue;
    if (eCollision == EVERY_TARGET) ais_vCalculateCollisionValues(&s_pool);
    if (eCollision == FILED_TARGET) ais_vCalculateCollisionValuesAfter(&s_pool, nFiled, &tState);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
}

// What the gpsdecode figures hold beside the decoding, which ours do not: its own process, a shell, and JSON out.
constexpr const char *kGpsdecodeLabel = "gpsdecode: process start, shell and JSON output included";

// Seconds of the best of three gpsdecode runs over the file (process start included).
double gpsdecodeSeconds(const char *pcOptions, const std::string &sInput) {
  double dBest = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto tStart = std::chrono::steady_clock::now();
    const std::string sCommand = std::string("gpsdecode ") + pcOptions + " < " + sInput + " > /dev/null 2>&1";
    if (std::system(sCommand.c_str()) != 0) return 0.0;
    dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
  }
  return dBest;
}

void run(benchmark::State &state, COLLISION eCollision) {
  if (corpus().asSentences.size() != kSentences) {
    state.SkipWithError("no corpus (python3)");
    return;
  }
  double dOurs = 1e9;
  for (auto _ : state) dOurs = std::min(dOurs, decodeAll(eCollision));
  state.SetItemsProcessed(state.iterations() * kSentences);
  state.counters["targets"] = s_pool.NumOfTargets;
  if (eCollision == NONE && corpus().bGpsdecode) {
    const double dGpsd = gpsdecodeSeconds("-j", corpus().sPath);
    state.SetLabel(kGpsdecodeLabel);
    state.counters["gpsdecode_ms"] = dGpsd * 1000.0;
    // The same command on no input: what process start and shell alone cost.
    state.counters["gpsdecode_empty_input_ms"] = gpsdecodeSeconds("-j", "/dev/null") * 1000.0;
    state.counters["ours_ms"] = dOurs * 1000.0;
    state.counters["gpsdecode_over_ours"] = dGpsd / dOurs;
  }
}

// Sentences of new vessels past the pool's cap, each receive a second after the one before.
void BM_AisNewVesselsPastTheCap(benchmark::State &state) {
  if (crowd().asSentences.size() != kSentences) {
    state.SkipWithError("no corpus (python3)");
    return;
  }
  UINT nEvicted = 0;
  for (auto _ : state) {
    ais_InitStruct(&s_pool);
    ais_ResetDecoder();
    UT_TIMEOFS tNow = 1000;
    nEvicted = 0;
    for (const std::string &s : crowd().asSentences) {
      AIS_REMOVED_TARGET tEvicted;
      ++tNow;
      ais_DecodeVDM(&s_pool, nullptr, nullptr, s.c_str(), &tNow, &tEvicted, nullptr);
      if (tEvicted.bRemoved) ++nEvicted;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSentences);
  state.counters["evicted"] = nEvicted;
}

void BM_AisDecodeAndFile(benchmark::State &state) { run(state, NONE); }
void BM_AisDecodeFileAndCollisionValues(benchmark::State &state) { run(state, EVERY_TARGET); }
void BM_AisDecodeFileAndFiledTargetsCollisionValues(benchmark::State &state) { run(state, FILED_TARGET); }

// gpsdecode on the same file, process start included.
void BM_GpsdecodeJson(benchmark::State &state) {
  if (corpus().sPath.empty() || !corpus().bGpsdecode) {
    state.SkipWithError("gpsdecode (gpsd-clients) missing");
    return;
  }
  const std::string sCommand = "gpsdecode -j < " + corpus().sPath + " > /dev/null 2>&1";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(sCommand.c_str()));
  state.SetItemsProcessed(state.iterations() * kSentences);
  state.SetLabel(kGpsdecodeLabel);
}

}  // namespace

BENCHMARK(BM_AisDecodeAndFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AisNewVesselsPastTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AisDecodeFileAndCollisionValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AisDecodeFileAndFiledTargetsCollisionValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpsdecodeJson)->Unit(benchmark::kMillisecond)->UseRealTime();
