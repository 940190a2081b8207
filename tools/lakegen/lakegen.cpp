// lakegen SCENARIO FOLDER            writes FOLDER/Torvalin/ from the scenario
// lakegen --check SCENARIO FOLDER    exit 1 when FOLDER/Torvalin/ differs from what the scenario gives
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "lakegen_writer.h"

namespace fs = std::filesystem;

namespace {
std::string Slurp(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

int main(int argc, char **argv) {
  const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: lakegen [--check] SCENARIO FOLDER\n");
    return 2;
  }
  const std::string scenarioPath = argv[check ? 2 : 1];
  const fs::path out = argv[check ? 3 : 2];
  LAKEGEN_SCENARIO scenario;
  std::string error;
  if (!fs::exists(scenarioPath) || !LAKEGEN_bParse(Slurp(scenarioPath), &scenario, &error)) {
    std::fprintf(stderr, "lakegen: %s: %s\n", scenarioPath.c_str(), error.empty() ? "missing" : error.c_str());
    return 2;
  }
  if (!check) return LAKEGEN_bWrite(scenario, (out / "Torvalin").string() + "/") ? 0 : 1;
  const fs::path temp = fs::temp_directory_path() / ("lakegen_check_" + std::to_string(getpid()));
  fs::remove_all(temp);
  if (!LAKEGEN_bWrite(scenario, (temp / "Torvalin").string() + "/")) return 1;
  int differ = 0;
  for (const auto &entry : fs::directory_iterator(temp / "Torvalin")) {
    const fs::path committed = out / "Torvalin" / entry.path().filename();
    if (!fs::exists(committed) || Slurp(committed) != Slurp(entry.path())) {
      std::fprintf(stderr, "lakegen: %s differs from what %s gives\n", committed.c_str(), scenarioPath.c_str());
      differ = 1;
    }
  }
  for (const auto &entry : fs::directory_iterator(out / "Torvalin")) {
    if (!fs::exists(temp / "Torvalin" / entry.path().filename())) {
      std::fprintf(stderr, "lakegen: %s is not generated\n", entry.path().c_str());
      differ = 1;
    }
  }
  fs::remove_all(temp);
  return differ;
}
