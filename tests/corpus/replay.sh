#!/usr/bin/env bash
# Replays one recorded session through tharnok-cli and compares its standard output,
# its exit status and every save file it wrote with what was recorded, byte for byte.
#
#   tests/corpus/replay.sh CLI SESSION_DIR            compare (what CTest runs)
#   tests/corpus/replay.sh CLI SESSION_DIR --record   record anew into SESSION_DIR/expected
#
# The session runs in a fresh folder that sees the frozen rule data of
# tests/corpus/data, so changes to the shipped data files leave the corpus alone.
set -euo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
session=$(cd "$2" && pwd)
mode=${3:-compare}
data=$(cd "$(dirname "$0")/data" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/got"
ln -s "$data/daten" "$data/einzelne" "$data/gruppen" "$work/run/"
[ -f "$session/random" ] && cp "$session/random" "$work/run/random"

read -r -a args < "$session/args"
status=0
(cd "$work/run" && "$cli" "${args[@]}" < "$session/input" > "$work/got/stdout" 2> "$work/got/stderr") || status=$?
echo "$status" > "$work/got/status"
for f in "$work/run"/*.thk; do
  [ -e "$f" ] && cp "$f" "$work/got/"
done
# Sanitizer reports go to standard error; they are faults, never part of the record.
if [ -s "$work/got/stderr" ] && grep -q 'Sanitizer' "$work/got/stderr"; then
  cat "$work/got/stderr" >&2
  exit 1
fi

if [ "$mode" = "--record" ]; then
  rm -rf "$session/expected"
  cp -r "$work/got" "$session/expected"
  echo "recorded $(basename "$session")"
  exit 0
fi

if ! diff -r "$session/expected" "$work/got" > "$work/diff"; then
  echo "session $(basename "$session") differs from its record:" >&2
  head -c 20000 "$work/diff" >&2
  exit 1
fi
