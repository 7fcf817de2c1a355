#!/usr/bin/env bash
# The CPU time of a clean build of what `make test` builds (engine, application,
# tests; benchmarks are built on request) in a fresh build folder with ccache
# off, as CI pays it with an empty cache.
#   bench/build_cost.sh [preset] [jobs]     (default: default, all cores)
# Prints user and system CPU seconds, the wall time and the peak memory of the
# largest compiler process. Run it on an idle machine: other load inflates CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
jobs=${2:-$(nproc)}
folder=$(mktemp -d "${TMPDIR:-/tmp}/rz-build-cost-XXXXXX")
trap 'rm -rf "$folder"' EXIT

cmake --preset "$preset" -B "$folder" -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
export CCACHE_DISABLE=1
/usr/bin/time -f '%U %S %e %M' -o "$folder/time" cmake --build "$folder" -j "$jobs" >"$folder/log" 2>&1 ||
  { tail -20 "$folder/log"; exit 1; }
awk -v preset="$preset" -v jobs="$jobs" '{
  printf "preset %s, %s jobs: %.0f CPU s (user %.0f, system %.0f), %.0f s wall, largest process %.0f MiB\n",
    preset, jobs, $1 + $2, $1, $2, $3, $4 / 1024 }' "$folder/time"
