#!/usr/bin/env bash
# The clang-tidy checks of .clang-tidy over the core's sources. Needs a build folder
# configured with clang-14 (its compile_commands.json): the first argument, by
# default build-fuzz as scripts/test.sh makes it. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
sources=(src/auxiliary/*.cpp src/combatant/*.cpp src/combatlist/*.cpp src/persistence/*.cpp)
run-clang-tidy-14 -quiet -p "$build" -j "$jobs" "${sources[@]}" >"$build/tidy.log" 2>&1 || {
  grep -E "warning:|error:" "$build/tidy.log" | sort -u >&2
  echo "clang-tidy: findings in the core, see $build/tidy.log" >&2
  exit 1
}
