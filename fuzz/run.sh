#!/usr/bin/env bash
# Runs one fuzz target (the tests and tools/fuzz.sh use it):
#   run.sh fuzz   BINARY NAME SOURCE BUILD SECONDS [libFuzzer flags…]
#     fuzzes for SECONDS from the seeds fuzz/corpus/NAME, the regression
#     inputs fuzz/regress/NAME and what earlier runs found, kept in
#     BUILD/work/NAME; a failing input goes to BUILD/artifacts/NAME/ (BUILD: the
#     fuzz build's folder).
#   run.sh smoke  BINARY NAME SOURCE BUILD SECONDS
#     the same from the seeds and the regression inputs alone, its finds
#     dropped afterwards (a test's run, always as short).
#   run.sh replay BINARY NAME SOURCE BUILD
#     runs each regression input of fuzz/regress/NAME once.
# Every path handed to the fuzzer is absolute: the targets work in a folder of
# their own.
set -euo pipefail
mode=$1 bin=$2 name=$3 src=$(cd "$4" && pwd) build=$(cd "$5" && pwd)
regress=$src/fuzz/regress/$name
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
case $mode in
fuzz | smoke)
  seconds=$6
  shift 6
  artifacts=$build/artifacts/$name
  if [ "$mode" = fuzz ]; then
    work=$build/work/$name
    mkdir -p "$work"
  else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
  fi
  mkdir -p "$artifacts"
  dirs=("$work")
  [ -d "$src/fuzz/corpus/$name" ] && dirs+=("$src/fuzz/corpus/$name")
  [ -d "$regress" ] && dirs+=("$regress")
  # An input that takes 3 s (a thousand times the usual) counts as a hang.
  # Output of the programs (a fatal error's message on stderr) is closed; the
  # fuzzer's own lines and the sanitizers' reports stay.
  "$bin" -max_total_time="$seconds" -timeout=3 -rss_limit_mb=2560 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "${dirs[@]}"
  ;;
replay)
  shopt -s nullglob
  inputs=("$regress"/*)
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "no regression inputs for $name"
    exit 0
  fi
  exec "$bin" -timeout=10 "${inputs[@]}"
  ;;
*)
  echo "run.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
