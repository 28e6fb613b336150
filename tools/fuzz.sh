#!/usr/bin/env bash
# Runs the fuzz targets long: tools/fuzz.sh [SECONDS [TARGET…]]
# (tools/fuzz.sh --build only builds them; ./test does so before their tests.)
# Builds build/fuzz (clang 16, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), then fuzzes each target (all of fuzz/*.cpp when
# none is named) for SECONDS (default 600), FUZZ_JOBS at a time (default 8).
# FUZZ_FLAGS adds libFuzzer flags to every run (e.g. "-runs=1000000" or
# "-fork=4"). Each run's log is build/fuzz/logs/NAME.log, new inputs gather in
# build/fuzz/work/NAME, and an input that found a fault is kept in
# build/fuzz/artifacts/NAME/. Prints the inputs run per target; the exit code
# is 1 when a target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/env.sh
# A fuzz build left by another compiler is made afresh.
if [ -f build/fuzz/CMakeCache.txt ] && ! grep -q 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-16' build/fuzz/CMakeCache.txt; then
  rm -rf build/fuzz
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build build/fuzz -j "${FUZZ_BUILD_JOBS:-8}" --target fuzz
[ "${1:-}" = --build ] && exit 0
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build/fuzz/logs
export seconds
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-8}" -I{} sh -c \
  'bash fuzz/run.sh fuzz build/fuzz/fuzz/fuzz_{} {} . build/fuzz "$seconds" ${FUZZ_FLAGS:-} >build/fuzz/logs/{}.log 2>&1; echo $? >build/fuzz/logs/{}.rc' || true
status=0
for t in "${targets[@]}"; do
  log=build/fuzz/logs/$t.log
  # The final count, else the last progress line's (a run that stopped at a fault).
  runs=$(awk '/^stat::number_of_executed_units:/ { n = $2 } END { print n }' "$log")
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  if [ "$(cat "build/fuzz/logs/$t.rc")" = 0 ]; then
    result=ok
  else
    result="FAULT, see $log"
    status=1
  fi
  printf '%-12s %12s inputs  %s\n' "$t" "${runs:-?}" "$result"
done
exit $status
