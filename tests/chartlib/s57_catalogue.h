// The IHO S-57 catalogue as gdal-data ships it, for tests that check our tables and rules against it.
#pragma once
#include <fstream>
#include <string>
#include <vector>

namespace chart_fixture {

// One row per line, fields split at commas outside quotes; the header line left out. Empty without gdal-data.
inline std::vector<std::vector<std::string>> ReadCsv(const std::string &name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in("/usr/share/gdal/" + name);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f(1);
    bool quoted = false, escaped = false;
    for (char ch : line) {
      if (escaped) {
        f.back() += ch;
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"')
        quoted = !quoted;
      else if (ch == ',' && !quoted)
        f.emplace_back();
      else
        f.back() += ch;
    }
    rows.push_back(f);
  }
  return rows;
}

}  // namespace chart_fixture
