// Steps through the views of a running unit.
#pragma once
#include <string>

#include "unit_run.h"

// Steps VIEW until the view key reports the view ('CVEW' must be among the logged keys).
inline bool viewUntil(UnitRun &run, const std::string &view) {
  constexpr unsigned short kView = 28;
  for (int n = 0; n < 20; ++n) {
    std::string last;
    for (const std::string &line : run.unit().outLines()) {
      const size_t at = line.find("key CVEW = ");
      if (at != std::string::npos) last = line.substr(at);
    }
    if (last.rfind("key CVEW = " + view + " ", 0) == 0) return true;
    run.press(kView);
    run.unit().waitForNext("key CVEW = ", 3000);
  }
  return false;
}
