// The imaging hooks over the C allocator for the terrain tests: counting, with the log lines collected, and able
// to refuse requests of one size.
#pragma once
#include <dirent.h>

#include <cstdlib>

#include "imaging_test_util.h"

namespace terraintest {

// The imaging hooks over the C allocator, counting, with the log lines collected.
struct Counted {
  static U32 &refused() {
    static U32 n = 0;
    return n;
  }
  static int &allocs() {
    static int n = 0;
    return n;
  }
  static int &frees() {
    static int n = 0;
    return n;
  }
  static void use() {
    static const IitHooks hooks = {
        [](U32 n) -> void * {
          if (n == refused()) return nullptr;
          ++allocs();
          return std::malloc(n);
        },
        [](void *p) {
          ++frees();
          std::free(p);
        },
        [](const char *pcLine) { imgtest::logLines().emplace_back(pcLine); }};
    iitSetHooks(&hooks);
    allocs() = frees() = 0;
    refused() = 0;
    imgtest::logLines().clear();
  }
};

// Descriptors open in the process.
inline int openFiles() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

}  // namespace terraintest
