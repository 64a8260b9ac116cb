#!/usr/bin/env bash
# The outside benchmark run once, small, in the test command: it still finds the
# program's windows by their titles, loads a fight through the file dialog and sees
# the overview window paint after each line. Figures are not judged here.
#
#   outside_smoke.sh DRIVER PROGRAM CLI SOURCE_DIR      (on a display: with_display.sh)
set -euo pipefail
driver=$1 program=$2 cli=$3 source_dir=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$source_dir"/tests/corpus/data/. "$scratch"/
cp "$source_dir"/*.ico "$scratch"/
cd "$scratch"
setxkbmap de
printf ':gruppe Wolfsrudel 3\nkr\n:speichern %s\n' "$scratch/fight.thk" |
  XDG_STATE_HOME=$scratch/cli-state "$cli" --seed 1 >/dev/null
out=$("$driver" start 4 1 "$program" && "$driver" trips 1 fight.thk "#N=2" "#N ak" "licht dämmerung" -- "$program")
echo "$out"
grep -q $'^start\t4 windows\t1 runs' <<<"$out"
grep -q $'^load\tfight.thk\tReturn to the last overview paint [0-9]' <<<"$out"
[ "$(grep -c $'^trip\t.*\tno overview paint 0$' <<<"$out")" -eq 2 ]
