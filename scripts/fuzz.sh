#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and UBSan on)
# into build-fuzz/, and runs each for SECONDS (default 60). New inputs that reach
# new code are merged into tests/fuzz/corpus/<target>/, which the normal test
# suite replays; a crashing input is kept in tests/fuzz/crashes/<target>/ (commit
# it with the fix: the suite replays it too). Prints executions per second and in
# total for every target.
#
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(lzw optimize quantize option_parser numbers setup_ini)

command -v clang++ >/dev/null || { echo "fuzz.sh needs clang (scripts/setup.sh installs it)" >&2; exit 1; }
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIPWEAVER_FUZZ=ON \
  -DCLIPWEAVER_GUI=OFF -DCLIPWEAVER_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

status=0
printf '| target | exec/s | executions | corpus | crashes |\n|---|---:|---:|---:|---:|\n'
for target in "${TARGETS[@]}"; do
  corpus="tests/fuzz/corpus/$target"
  crashes="tests/fuzz/crashes/$target"
  scratch="$(mktemp -d)"
  mkdir -p "$corpus" "$crashes"
  log="$scratch/log.txt"
  # Inputs found this run go to the scratch folder first; the merge below keeps
  # only those that add coverage, so the committed corpus stays small.
  if ! build-fuzz/tests/fuzz_"$target" "$scratch" "$corpus" -max_total_time="$SECONDS_PER_TARGET" \
      -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1; then
    status=1
    tail -40 "$log" >&2
  fi
  build-fuzz/tests/fuzz_"$target" -merge=1 "$corpus" "$scratch" >/dev/null 2>&1 || true
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  speed=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  found=$(find "$crashes" -type f | wc -l)
  printf '| %s | %s | %s | %s | %s |\n' "$target" "${speed:-?}" "${runs:-?}" "$(find "$corpus" -type f | wc -l)" "$found"
  rm -rf "$scratch"
done
exit $status
