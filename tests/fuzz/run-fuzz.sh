#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target at once, each for SECONDS, on its committed seed corpus and what
# earlier runs found (kept in the build directory). A finding fails the run and keeps its input.
#   tests/fuzz/run-fuzz.sh BUILD_DIR SECONDS
set -eu
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-work"
targets="best_files time_file capitals_file key_decoder history terminal_reply background_reply"

for target in $targets; do
  mkdir -p "$work/corpus/$target" "$work/artifacts"
  case $target in
    capitals_file) maxlen=11100 ;;  # the file is 11000 bytes, after one byte for the continent
    best_files) maxlen=4200 ;;      # past 100 records of 39 bytes
    *) maxlen=4096 ;;
  esac
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$maxlen" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$target-" "$work/corpus/$target" "$here/corpus/$target" \
    >"$work/$target.log" 2>&1 &
  eval "pid_$target=$!"
done

status=0
for target in $targets; do
  if eval "wait \$pid_$target"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "fuzz $target: $runs executions in $seconds s, nothing found"
  else
    echo "fuzz $target: FOUND A FAULT (input kept in $work/artifacts):"
    tail -n 40 "$work/$target.log"
    status=1
  fi
done
exit $status
