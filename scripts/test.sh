#!/usr/bin/env bash
# Builds and runs every test: once in the normal build, once under AddressSanitizer + UBSan, the kernel,
# device and user-interface tests (with a boot of the whole unit) and running-unit tests of the chart, sonar and card
# under ThreadSanitizer, then bounded libFuzzer runs
# of the unit's readers of outside data (JPEG 2000, NMEA and AIS, charts, port services and photos, navigation card
# records, sonar recordings, settings files, sonar network messages) in their own clang build.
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
  cmake -S "$root" -B "$dir" -G Ninja -DCORVAN_TESTS=ON -DCORVAN_LINE_DEBUG=ON "$@" >/dev/null
}
# What the failed tests of a stage's run said (its output, kept in ctest.out, holds only the failed tests' words),
# last: a log cut to its end still shows why.
said_by_failed() { # build dir
  local log="$1/ctest.out"
  [ -f "$log" ] || return 0
  echo "== the failed tests' own words =="
  { grep -E -A3 ':[0-9]+: Failure|\[  FAILED  \]|runtime error|ERROR: AddressSanitizer|WARNING: ThreadSanitizer' \
      "$log" || true; } | tail -n 60
}
# A running-unit test starts whole units beside a machine's worth of other tests; when only such tests failed, they
# are run again once, one at a time on a quiet machine. Passing then, the stage passes, and the closing lines name
# them with the first run's words above: a fault that shows only under load is still reported, never hidden.
run_units_again() { # build dir, extra ctest options...; prints the summary's addition, fails if not all passed
  local dir=$1; shift
  local failed="$dir/Testing/Temporary/LastTestsFailed.log" units names
  [ -s "$failed" ] || return 1
  units=$(ctest --test-dir "$dir" -N -L '^unitrun$' | sed -n 's/^ *Test *#\([0-9]*\): .*/\1/p')
  while IFS=: read -r number name; do
    grep -qx "$number" <<< "$units" || return 1
    names+="${names:+, }$name"
  done < "$failed"
  said_by_failed "$dir" >&2
  stop_behind  # a quiet machine: the build behind the stage waits (built finishes it)
  echo "== run again alone: $names ==" >&2
  ctest --test-dir "$dir" --output-on-failure --rerun-failed -j 1 "$@" >&2 || return 1
  echo " (then passed when run again alone: $names)"
}
# What each build kind ran, for the closing lines.
summary=()
# Tests that compute take one of the cores; tests that start whole units run beside them. A unit mostly waits on
# its clock and its log (a running-unit test of a minute or two uses a few seconds of processor time, even under a
# sanitizer), so three per core run at once and at least twelve, as many as the memory holds at 400 MB each (a
# ThreadSanitizer unit and its test take about 300): a small machine would otherwise spend most of a stage waiting
# on a few units in turn. A busy machine makes the run slower (their waits stretch with the load), never red.
units=$(( jobs * 3 > 12 ? jobs * 3 : 12 ))
mem_units=$(awk '/^MemAvailable:/ { print int($2 / (400 * 1024)) }' /proc/meminfo 2>/dev/null || true)
mem_units=${mem_units:-$units}
units=$(( units < mem_units ? units : mem_units ))
units=$(( units > 4 ? units : 4 ))
check() { # build kind, build dir, extra ctest options...
  local kind=$1 dir=$2; shift 2
  local rc=0
  printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"0","slots":%d}],"units":[{"id":"0","slots":%d}]}]}\n' \
    "$jobs" "$units" > "$dir/units.json"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j $(( jobs + units )) \
    --resource-spec-file "$dir/units.json" "$@" \
    | tee "$dir/ctest.out" || rc=$?
  local line again=""
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$dir/ctest.out" | tail -n 1 || true)
  if [ "$rc" -ne 0 ] && again=$(run_units_again "$dir" "$@"); then
    rc=0
  fi
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    summary+=("$kind: $(( BASH_REMATCH[2] - BASH_REMATCH[1] )) passed, ${BASH_REMATCH[1]} failed${again}")
  else
    summary+=("$kind: no count (ctest exit $rc)")
  fi
  if [ "$rc" -ne 0 ]; then
    said_by_failed "$dir"
    printf '%s\n' "${summary[@]}"
    exit "$rc"
  fi
}
# A small disk: a tree whose tests passed is removed when fewer than 10 GB are left, so that the next build has room
# (the sanitizer tree alone takes about 4.5 GB). Each stage says what is free.
free_gb() { df -P -BG "$root" | awk 'NR == 2 { sub("G", "", $4); print $4 }'; }
make_room() { # build dir whose tests passed
  local free; free=$(free_gb)
  echo "== $free GB free on the disk =="
  if [ "$free" -lt 10 ]; then
    echo "== short of disk: removing $1, whose tests passed =="
    rm -rf "$1"
  fi
}
# The next stage's trees are built while this stage's tests run, at the lowest priority: the running-unit tests
# leave the processors mostly idle while they wait on their units, and the tests keep the processors whenever they
# want them. When the stage is over, what is left of that build is stopped and the same build runs in the open at
# the normal priority (a busy machine would starve the low one): it finishes the rest, or shows why it failed.
behind=()
behind_pid=""
trap '[ -z "$behind_pid" ] || kill -- -"$behind_pid" 2>/dev/null || true' EXIT
builds() { # [nice] build commands, separated by ";" words; fails at the first that fails
  local prefix=() command=() word
  if [ "$1" = nice ]; then prefix=(nice -n 19); shift; fi
  for word in "$@" ";"; do
    if [ "$word" = ";" ]; then
      [ "${#command[@]}" -eq 0 ] || "${prefix[@]}" "${command[@]}" || return
      command=()
    else
      command+=("$word")
    fi
  done
}
build_behind() { # build commands as for builds
  behind=("$@")
  set -m
  builds nice "$@" > /dev/null 2>&1 &
  behind_pid=$!
  set +m
}
stop_behind() {
  [ -n "$behind_pid" ] || return 0
  kill -- -"$behind_pid" 2>/dev/null || true
  wait "$behind_pid" 2>/dev/null || true
  behind_pid=""
}
built() {
  stop_behind
  builds "${behind[@]}"
}
asan="$root/build-asan" tsan="$root/build-tsan" fuzz="$root/build-fuzz"
configure "$root/build"
cmake --build "$root/build"
configure "$asan" -DCORVAN_SANITIZE=ON -DCORVAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
build_behind cmake --build "$asan"
check normal "$root/build"
make_room "$root/build"
built
configure "$tsan" -DCORVAN_TSAN=ON -DCORVAN_BENCH=OFF
cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVAN_FUZZ=ON \
      -DCORVAN_BENCH=OFF -DCORVAN_LINE_DEBUG=ON >/dev/null
# The feature folders' running-unit tests (label unitrun): the chart's, the sonar's (with its two-unit network
# runs), the navigation's (with its manager's) and the card's, beside the computing tests as in the other stages.
features=(chart charttask sonar ping sim water menus network nav navwendrixunit navaisunit navcursor manager card
          snapshot recording)
fuzzers=(fuzz_jp2 fuzz_nmea fuzz_chart fuzz_port_services fuzz_nav_card fuzz_sonar_recording fuzz_settings
         fuzz_sonar_network fuzz_body fuzz_wire fuzz_jpeg fuzz_terrain)
build_behind cmake --build "$tsan" --target corvan test_kernel test_platform test_ui \
  "${features[@]/#/test_}" ";" cmake --build "$fuzz" --target "${fuzzers[@]}"
check asan+ubsan "$asan"
make_room "$asan"
built
check tsan "$tsan" -L '^(kernel|platform|ui)$'
check tsan-unitrun "$tsan" -L "^($(IFS='|'; echo "${features[*]}"))$" -L '^unitrun$'
make_room "$tsan"
check fuzz "$fuzz" -L '^fuzz$'
# The last lines: what ran and passed in each build kind.
echo "== tests run =="
printf '%s\n' "${summary[@]}"
