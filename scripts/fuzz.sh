#!/usr/bin/env bash
# The long fuzz run: every target for its number of executions (the interpreter,
# which runs each line twice and undoes it, one million input files, the others ten
# million), one after the other, on the seeds in fuzz/corpus. Findings land in
# fuzz/findings/; the figures are the "stat::number_of_executed_units" lines.
#   scripts/fuzz.sh                    all four targets
#   scripts/fuzz.sh fuzz_savefile      one target
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARNOK_SANITIZE=ON \
  -DTHARNOK_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_savefile fuzz_ruletable fuzz_sections fuzz_interpreter
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_savefile fuzz_ruletable fuzz_sections fuzz_interpreter)
status=0
for t in "${targets[@]}"; do
  runs=10000000
  [ "$t" = fuzz_interpreter ] && runs=1000000
  fuzz/run.sh "build-fuzz/fuzz/$t" "fuzz/corpus/$t" -runs="$runs" >"build-fuzz/$t.log" 2>&1 || status=1
  echo "$t:"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|FINDING)|Done [0-9]+ runs' "build-fuzz/$t.log" || true
done
exit $status
