#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, from the frozen rule data of the
# session corpus so that the figures do not move with the shipped data files.
#
#   scripts/bench.sh                  this tree
#   scripts/bench.sh COMMIT...        the same benchmarks built against each COMMIT's
#                                     code as well, in folders outside the repository,
#                                     each old one run right before this tree's
#
# Then the desktop program measured from outside (bench/outside_bench.cpp) on a
# private Xvfb server with a German keyboard: the start of each program beside two
# empty frames of the toolkit, and for each number of fighters the load and the
# round trips of each program, one after the other in this one run. Figures go to
# standard output; docs/PERFORMANCE.md says how to read them.
#
#   THARNOK_BENCH_PARTS     "inside outside" (default) or one of them
#   THARNOK_BENCH_FIGHTERS  "50 500 2000"    fighters for the trips from outside
#   THARNOK_BENCH_TRIPS     45               trips per line (a slow program: 45 s, at least 5)
#   THARNOK_BENCH_STARTS    21               starts per program
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
parts=${THARNOK_BENCH_PARTS:-inside outside}
fighters=${THARNOK_BENCH_FIGHTERS:-50 500 2000}
trips=${THARNOK_BENCH_TRIPS:-45}
starts=${THARNOK_BENCH_STARTS:-21}
scripts/setup.sh

inside=(tharnok_bench tharnok_desk_bench)
outside=(tharnok tharnok-cli tharnok_outside_bench tharnok_two_frames)

configure() { # SOURCE BUILD
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DTHARNOK_TESTS=OFF >/dev/null
}
build() { # BUILD TARGET...
  local dir=$1
  shift
  cmake --build "$dir" -j"$jobs" --target "$@" >/dev/null
}
program() { find "$1/src" -name "$2" -type f -executable | head -n 1; }

run_inside() { # BUILD LABEL
  echo "== $2"
  (cd "$root/tests/corpus/data" &&
     "$1/bench/tharnok_bench" --benchmark_counters_tabular=true &&
     XDG_CONFIG_HOME=$(mktemp -d) "$root/tests/main/with_display.sh" "$1/bench/tharnok_desk_bench")
}

new=$root/build-release
configure "$root" "$new"
build "$new" "${inside[@]}" "${outside[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# An old commit's tree and build are kept between runs, by commit, outside the
# repository: the next run builds only what its benchmark sources changed.
cache=${THARNOK_BENCH_CACHE:-/var/tmp/tharnok-bench}
olds=()
declare -A tree
for commit in "$@"; do
  old=$cache/$(git rev-parse --verify "$commit^{commit}")
  if [ ! -f "$old/CMakeLists.txt" ]; then
    mkdir -p "$old"
    git archive "$commit" | tar -x -C "$old"
    grep -q 'add_subdirectory(bench)' "$old/CMakeLists.txt" || printf '\nadd_subdirectory(bench)\n' >> "$old/CMakeLists.txt"
  fi
  # The benchmarks use only the session's and the desktop program's public surface;
  # copied with their times, so that unchanged ones are not built again.
  rm -rf "$old/bench" && cp -a "$root/bench" "$old/bench"
  configure "$old" "$old/build"
  build "$old/build" tharnok
  tree[$commit]=$old
  olds+=("$commit")
done

if [[ " $parts " == *" inside "* ]]; then
  for commit in "${olds[@]}"; do
    old=${tree[$commit]}
    # Code older than a benchmark's surface cannot build it: said, and the rest goes on.
    if build "$old/build" "${inside[@]}"; then
      # An old undo history of 10,000 steps may not fit in memory: 1,000 there.
      THARNOK_BENCH_COMMANDS=${THARNOK_BENCH_COMMANDS_OLD:-1000} run_inside "$old/build" "$commit"
    else
      echo "== $commit: the in-process benchmarks do not build against this commit"
    fi
  done
  run_inside "$new" "this tree"
  # The players' page has no older counterpart.
  build "$new" tharnok_netview_bench
  (cd "$root/tests/corpus/data" && "$new/bench/tharnok_netview_bench" --benchmark_counters_tabular=true)
fi

if [[ " $parts " == *" outside "* ]]; then
  # The programs run in a folder of the frozen data with the icons, as from the sources.
  work=$scratch/work
  mkdir -p "$work"
  cp -r "$root/tests/corpus/data/." "$work/"
  cp "$root"/*.ico "$work/"
  cli=$(program "$new" tharnok-cli)
  labels=("${olds[@]}" "this tree")
  programs=()
  for commit in "${olds[@]}"; do programs+=("$(program "${tree[$commit]}/build" tharnok)"); done
  programs+=("$(program "$new" tharnok)")
  # The same fights for every program: this tree's terminal front end adds the groups
  # in turn with fixed dice, starts the round and saves. The first row of the overview
  # is "T"; the last, not in view, is "N".
  groups=("Räuberbande" "Söldnerhaufen" "Orkhorde" "Wolfsrudel")
  declare -A first last
  for n in $fighters; do
    lines="" left=$n g=0
    while [ "$left" -gt 0 ]; do
      c=$(( left < 100 ? left : 100 ))
      lines+=":gruppe ${groups[$((g % 4))]} $c"$'\n'
      g=$((g + 1)) left=$((left - c))
    done
    order=$(cd "$work" && printf '%skr\n:speichern %s\n:übersicht\n' "$lines" "$scratch/fight$n.thk" |
              XDG_STATE_HOME=$scratch/cli-state "$cli" --seed 20261218 | awk '$1 ~ /^[0-9]+$/ && NF > 5 {print $1}')
    first[$n]=$(head -n 1 <<<"$order")
    last[$n]=$(tail -n 1 <<<"$order")
  done
  (
    cd "$work"
    "$root/tests/main/with_display.sh" bash -s -- <<EOF
set -euo pipefail
setxkbmap de
driver=$new/bench/tharnok_outside_bench
echo "== from outside, \$(date -u '+%F %H:%M UTC'), load average \$(cut -d' ' -f1-3 /proc/loadavg)"
# The starts in three rounds, the programs in turn, so that a busy spell of the
# machine falls on all of them alike.
for round in 1 2 3; do
  echo "-- two empty frames"
  "\$driver" start 2 $(( (starts + 2) / 3 )) "$new/bench/tharnok_two_frames"
$(for i in "${!programs[@]}"; do
    printf '  echo "-- %s"\n  "$driver" start 4 %s "%s" || true\n' "${labels[$i]}" "$(( (starts + 2) / 3 ))" "${programs[$i]}"
  done)
done
$(for n in $fighters; do
    for i in "${!programs[@]}"; do
      printf 'echo "-- %s, %s fighters, load average $(cut -d" " -f1-3 /proc/loadavg)"\n' "${labels[$i]}" "$n"
      printf '"$driver" trips %s "%s" "#T=%s" "#N=%s" "#N ak" "#T ak" "licht dämmerung" kr -- "%s" || true\n' \
        "$trips" "$scratch/fight$n.thk" "${first[$n]}" "${last[$n]}" "${programs[$i]}"
    done
  done)
echo "== end, \$(date -u '+%F %H:%M UTC'), load average \$(cut -d' ' -f1-3 /proc/loadavg)"
EOF
  )
fi
