#!/usr/bin/env bash
# Runs one fuzz target on its seeds: run.sh TARGET SEEDS [libFuzzer options ...].
# New inputs go to a scratch folder, findings to fuzz/findings/; the seeds in the
# tree are only read. The scratch folder, where the targets also write their data
# files, lies in memory (/dev/shm) where there is one: some targets write a file
# for every input, and on disk they spent most of their time waiting for it.
set -euo pipefail
target=$1 seeds=$2
shift 2
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
scratch=$(mktemp -d -p "$shm")
trap 'rm -rf "$scratch"' EXIT
findings="$(dirname "$0")/findings"
mkdir -p "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir "$scratch/inputs" "$scratch/tmp"
status=0
TMPDIR="$scratch/tmp" "$target" -artifact_prefix="$findings/$(basename "$target")-" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 "$@" "$scratch/inputs" "$seeds" || status=$?
exit $status
