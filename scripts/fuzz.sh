#!/usr/bin/env bash
# The long fuzz run: the targets at once, each as several libFuzzer jobs that share
# one corpus, all pinned to the cores in THARNOK_FUZZ_CORES (default 0-9, so the
# rest of the machine stays free for builds and benchmarks). Each target runs until
# its jobs have made ten million executions together; the interpreter for a number
# of inputs that gives more than one million command lines.
#   scripts/fuzz.sh                                   all four, the default jobs
#   scripts/fuzz.sh fuzz_savefile=2 fuzz_sections=3   these, with so many jobs each
# The run works on copies of the targets in build-fuzz/long/bin, so rebuilding
# during a run does not disturb it; each job's log is
# build-fuzz/long/<target>/fuzz-<n>.log (THARNOK_FUZZ_LONG names another folder for
# a second run beside one still going). Findings land in fuzz/findings/. At the end
# it prints each target's summed executions (and the interpreter's command lines).
# FUZZ_RUNS sets the executions of each reader target (default ten million).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cores=${THARNOK_FUZZ_CORES:-0-9}
# Inputs the interpreter runs: they hold about 30 command lines each (at most 32),
# so 50,000 give some 1.5 million. The "stat::command_lines" sum at the end tells
# the true figure; should it fall short of a million, raise this.
interpreter_runs=${FUZZ_INTERPRETER_RUNS:-50000}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARNOK_SANITIZE=ON \
  -DTHARNOK_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_savefile fuzz_ruletable fuzz_sections fuzz_interpreter

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_savefile=2 fuzz_sections=3 fuzz_ruletable=3 fuzz_interpreter=2)
long=${THARNOK_FUZZ_LONG:-build-fuzz/long}
mkdir -p "$long/bin"
pids=()
for target in "${targets[@]}"; do
  t=${target%%=*} n=${target#*=}
  [ "$n" != "$target" ] || n=1
  runs=${FUZZ_RUNS:-10000000}
  [ "$t" = fuzz_interpreter ] && runs=$interpreter_runs
  cp "build-fuzz/fuzz/$t" "$long/bin/$t"
  rm -rf "${long:?}/$t"
  mkdir -p "$long/$t"
  # libFuzzer's -jobs writes fuzz-<n>.log into the working folder.
  (cd "$long/$t" && exec taskset -c "$cores" "$root/fuzz/run.sh" "$root/$long/bin/$t" "$root/fuzz/corpus/$t" \
      -jobs="$n" -workers="$n" -runs=$(( (runs + n - 1) / n )) >run.log 2>&1) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do
  t=${target%%=*}
  echo "$t:"
  cat "$long/$t"/fuzz-*.log | awk -v t="$t" '
    /^stat::number_of_executed_units/ { units += $2; jobs++ }
    /^stat::command_lines/ { lines += $2 }
    /^(SUMMARY|FINDING)/ { print "  " $0 }
    END { printf "  %d executions in %d jobs\n", units, jobs; if (lines) printf "  %d command lines\n", lines }'
done
exit $status
