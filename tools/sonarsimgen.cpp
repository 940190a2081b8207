// Writes the simulator's recorded sonar file pair: OUTDIR/200_83.SON, big-endian ping records (beam U8,
// frequency U32, longitude S32, latitude S32, cycles U8, power U8, sample count U32, sample period U32, the
// samples), and OUTDIR/200_83.IDX, the big-endian byte offset of every record. The pings come from the ping
// synthesiser: the 200 kHz (beam 1) and 83 kHz (beam 0) beams over the simulator's depth profile, with fish
// arches passing under the boat.
// Usage: corvan_sonarsimgen OUTDIR [POSITIONS]   (positions along the profile, two pings each; default 600)
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sonar/analysis/ping_synth.h"
#include "sonar/sim/synthsim.h"

// The synthesiser places echoes at the fresh-water speed of sound, as the unit reads them.
std::atomic<U32> g_u32SpeedOfSoundInWater{1463};
void log_me(const char *pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  std::vfprintf(stderr, pcFormat, args);
  va_end(args);
}

namespace {

constexpr float kListenMetres = 15.0f;
constexpr U32 kArchEvery = 37;    // positions between fish
constexpr int kArchHalfWidth = 6;  // positions a fish is seen before and after it is under the boat

void putU32(std::vector<U8> &out, U32 u32) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<U8>(u32 >> shift));
}

bool writeFile(const std::string &path, const std::vector<U8> &bytes) {
  FILE *pFile = std::fopen(path.c_str(), "wb");
  if (pFile == nullptr) return false;
  const bool bOk = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
  return std::fclose(pFile) == 0 && bOk;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTDIR [POSITIONS]\n", argv[0]);
    return 2;
  }
  const long lPositions = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 600;
  if (lPositions < 1 || lPositions > 7200) {
    std::fprintf(stderr, "%s: positions must be 1 to 7200\n", argv[0]);
    return 2;
  }
  const U32 u32Positions = static_cast<U32>(lPositions);
  std::vector<U8> raw(PING_MAX_SAMPLES), tvg(PING_MAX_SAMPLES);
  std::vector<U8> data, index;
  for (U32 k = 0; k < u32Positions; ++k) {
    const U32 u32Count = k * SYNTHSIM_PROFILE_COUNTS / u32Positions;
    const float fBottom = S_SYNTHSIM_fProfileDepth(u32Count);
    // The nearest fish: its slant range shrinks to its depth under the boat and grows again, an arch.
    const int nFromArch = static_cast<int>(k % kArchEvery) - static_cast<int>(kArchEvery / 2);
    const bool bFish = nFromArch >= -kArchHalfWidth && nFromArch <= kArchHalfWidth;
    const float fFishDepth = fBottom * (0.35f + 0.1f * static_cast<float>(k / kArchEvery % 4));
    const float fAcross = 0.35f * static_cast<float>(nFromArch);
    for (BEAM Beam : {static_cast<BEAM>(1), static_cast<BEAM>(0)}) {
      PING_SYNTH_PARAMS params = {};
      params.Beam = Beam;
      params.u32TransmitFrequencyHertz = Beam == 1 ? 200000 : 83000;
      params.u8TransmitCycles = Beam == 1 ? 10 : 6;
      params.u32NumberOfSamples = S_PINGSYNTH_u32SampleOfDepth(kListenMetres, 26);
      params.u32SamplePeriodMicroSeconds = 26;
      params.u32Seed = k * 2 + Beam + 1;
      // Quiet water: the gain-corrected picture has stretches of zeros between the surface clutter and the
      // bottom, as a real water column has, and the fish search looks between them.
      params.u8NoiseFloor = 0;
      params.u8NoiseSpread = 3;
      params.u8ClutterPeak = 110;
      params.u32ClutterSamples = 25;
      params.fBottomDepthMetres = fBottom;
      params.u32BottomLengthSamples = Beam == 1 ? 60 : 90;
      params.u8BottomHardness = Beam == 1 ? 210 : 190;
      params.u8SecondReturns = 1;
      if (bFish) {
        params.u32Fish = 1;
        params.aFish[0] = {std::sqrt(fFishDepth * fFishDepth + fAcross * fAcross),
                           static_cast<U8>(Beam == 1 ? 220 - 8 * std::abs(nFromArch) : 190), Beam == 1 ? 10u : 16u};
      }
      PING_DESCRIPTOR ping = {};
      ping.pu8RawSonarData = raw.data();
      ping.pu8TvgdData = tvg.data();
      S_PINGSYNTH_vMake(&params, &ping);
      putU32(index, static_cast<U32>(data.size()));
      data.push_back(ping.Beam);
      putU32(data, ping.u32TransmitFrequencyHertz);
      putU32(data, static_cast<U32>(-9000000 + static_cast<S32>(k) * 2500));  // recorded longitude (mm)
      putU32(data, static_cast<U32>(5200000 + static_cast<S32>(k) * 1500));   // recorded latitude (mm)
      data.push_back(ping.u8TransmitCycles);
      data.push_back(1);
      putU32(data, ping.u32NumberOfSamples);
      putU32(data, ping.u32SamplePeriodMicroSeconds);
      data.insert(data.end(), raw.begin(), raw.begin() + ping.u32NumberOfSamples);
    }
  }
  const std::string dir = argv[1];
  if (!writeFile(dir + "/200_83.SON", data) || !writeFile(dir + "/200_83.IDX", index)) {
    std::perror((dir + "/200_83.*").c_str());
    return 1;
  }
  return 0;
}
