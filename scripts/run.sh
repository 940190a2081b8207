#!/usr/bin/env bash
# Installs what is missing, builds the unit and starts it (on a desktop: the full simulator).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only the unit is built; the cache keeps what ./scripts/test.sh needs (tests on).
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target corvan
export CORVAN_CWD="${CORVAN_CWD:-$root/data}"
mkdir -p "$CORVAN_CWD"
# The simulator's recorded sonar file pair, made at build time, unless the data directory has its own.
if [ ! -e "$CORVAN_CWD/SONARSIM/200_83.SON" ] || [ ! -e "$CORVAN_CWD/SONARSIM/200_83.IDX" ]; then
  mkdir -p "$CORVAN_CWD/SONARSIM"
  cp "$root/build/data/SONARSIM/200_83.SON" "$root/build/data/SONARSIM/200_83.IDX" "$CORVAN_CWD/SONARSIM/"
fi
exec "$root/build/corvan" "$@"
