#!/usr/bin/env bash
# Builds and runs every test: once in the normal build, once under AddressSanitizer + UBSan, the kernel,
# device and user-interface tests (with a boot of the whole unit) under ThreadSanitizer, then a bounded
# libFuzzer run of the JPEG 2000 decoder in its own clang build (only the fuzz target is built there).
# A build whose test run finds no test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
export TZ=UTC
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Threads that live until the process ends (tasks, device readers) are not joined at exit: no leak reports.
# Races known and not yet mended are listed, with the reason, in tests/tsan.supp.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:report_thread_leaks=0:suppressions=$root/tests/tsan.supp}"
configure() { # build dir, extra cmake options...
  local dir=$1; shift
  # Tests on whatever an earlier configuration (./scripts/run.sh) left in the cache.
  cmake -S "$root" -B "$dir" -G Ninja -DCORVAN_TESTS=ON "$@" >/dev/null
}
# What the failed tests of the last ctest run in a build dir said, last: a log cut to its end still shows why.
said_by_failed() { # build dir
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  echo "== the failed tests' own words =="
  { grep -E -A3 ':[0-9]+: Failure|\[  FAILED  \]|runtime error|ERROR: AddressSanitizer|WARNING: ThreadSanitizer' \
      "$log" || true; } | tail -n 60
}
check() { # build dir, extra ctest options...
  local dir=$1; shift
  local rc=0
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@" || rc=$?
  if [ "$rc" -ne 0 ]; then
    said_by_failed "$dir"
    exit "$rc"
  fi
}
run() { # build dir, extra cmake options...
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir"
  check "$dir"
}
run "$root/build"
run "$root/build-asan" -DCORVAN_SANITIZE=ON -DCORVAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
tsan="$root/build-tsan"
configure "$tsan" -DCORVAN_TSAN=ON -DCORVAN_BENCH=OFF
cmake --build "$tsan" --target corvan test_kernel test_platform test_ui
check "$tsan" -L '^(kernel|platform|ui)$'
fuzz="$root/build-fuzz"
cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVAN_FUZZ=ON \
      -DCORVAN_BENCH=OFF >/dev/null
cmake --build "$fuzz" --target fuzz_jp2 fuzz_nmea fuzz_chart fuzz_port_services fuzz_nav_card fuzz_sonar_recording \
      fuzz_settings fuzz_sonar_network
ctest --test-dir "$fuzz" -L '^fuzz$' -j 2 --output-on-failure --no-tests=error
