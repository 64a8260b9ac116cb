#!/usr/bin/env bash
# Includes point down the floors only: a file of one source folder includes headers of
# its own folder and of the folders below it (the players' network view stands above
# the core, below the two front ends). The floor checks catch a reach back up
# that links; this also catches one that stays in a header.
set -euo pipefail
cd "$(dirname "$0")/../src"
floors=(auxiliary combatant combatlist persistence netview)
fronts=(cli main)
status=0
check() { # folder, then the folders it must not include
  local folder=$1
  shift
  for above in "$@"; do
    if grep -Hn "^#include \"$above/" "$folder"/*.?pp; then
      echo "src/$folder includes a header of src/$above" >&2
      status=1
    fi
  done
}
for i in "${!floors[@]}"; do
  check "${floors[i]}" "${floors[@]:i+1}" "${fronts[@]}"
done
# The two front ends stand on the same floor, each on its own.
check cli main
check main cli
exit $status
