// GNU units asked for a conversion, the measure the unit's own factors are checked against.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// The value of from in to ("12.5 m", "ft"; "tempC(18)", "tempF"); NaN when the tool is missing or refuses.
inline double TEST_gnuUnits(const std::string &from, const std::string &to) {
  const std::string cmd = "units -t '" + from + "' '" + to + "' 2>/dev/null";
  FILE *pf = popen(cmd.c_str(), "r");
  if (pf == nullptr) return NAN;
  char ac[64] = {};
  const bool bRead = std::fgets(ac, sizeof ac, pf) != nullptr;
  const int nStatus = pclose(pf);
  char *pcEnd = nullptr;
  const double d = bRead ? std::strtod(ac, &pcEnd) : NAN;
  return nStatus == 0 && bRead && pcEnd != ac ? d : NAN;
}
