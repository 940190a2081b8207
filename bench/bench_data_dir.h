// A data directory on tmpfs for one benchmark program, chosen before anything reads it and removed at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

struct BENCH_DATA_DIR {
  std::string sPath;
  BENCH_DATA_DIR() {
    char acTemplate[] = "/dev/shm/corvan-bench-XXXXXX";
    const char *pc = mkdtemp(acTemplate);
    sPath = pc != nullptr ? pc : "/tmp";
    setenv("CORVAN_CWD", sPath.c_str(), 1);
  }
  ~BENCH_DATA_DIR() {
    std::error_code ignored;
    std::filesystem::remove_all(sPath, ignored);
  }
};
