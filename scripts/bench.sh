#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, from the frozen rule data of the
# session corpus so that the figures do not move with the shipped data files.
#
#   scripts/bench.sh              this tree
#   scripts/bench.sh COMMIT       the same benchmarks built against COMMIT's code, in a
#                                 folder outside the repository, run right after
#
# The desktop round trip runs on a private Xvfb server. Figures go to standard
# output; docs/PERFORMANCE.md says how to read them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
scripts/setup.sh

build() { # SOURCE BUILD
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DTHARNOK_TESTS=OFF >/dev/null
  cmake --build "$2" -j"$jobs" --target tharnok_bench tharnok_desk_bench >/dev/null
}

run() { # BUILD LABEL
  echo "== $2"
  (cd "$root/tests/corpus/data" &&
     "$1/bench/tharnok_bench" --benchmark_counters_tabular=true &&
     XDG_CONFIG_HOME=$(mktemp -d) "$root/tests/main/with_display.sh" "$1/bench/tharnok_desk_bench")
}

build "$root" "$root/build-release"
if [ $# -ge 1 ]; then
  old=$(mktemp -d)
  git archive "$1" | tar -x -C "$old"
  # The benchmarks use only the session's and the desktop program's public surface.
  rm -rf "$old/bench" && cp -r "$root/bench" "$old/bench"
  grep -q 'add_subdirectory(bench)' "$old/CMakeLists.txt" || printf '\nadd_subdirectory(bench)\n' >> "$old/CMakeLists.txt"
  build "$old" "$old/build"
  # An old undo history of 10,000 steps may not fit in memory: 1,000 there.
  THARNOK_BENCH_COMMANDS=${THARNOK_BENCH_COMMANDS_OLD:-1000} run "$old/build" "$1"
fi
run "$root/build-release" "this tree"
# The players' page has no older counterpart.
cmake --build "$root/build-release" -j"$jobs" --target tharnok_netview_bench >/dev/null
(cd "$root/tests/corpus/data" && "$root/build-release/bench/tharnok_netview_bench" --benchmark_counters_tabular=true)
