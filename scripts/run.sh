#!/usr/bin/env bash
# Installs what is missing, builds Tharnok and starts it from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
# At most eight jobs: the build machines are shared.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTHARNOK_TESTS=OFF >/dev/null
cmake --build build-release -j"$jobs" >/dev/null
if [ -x build-release/src/main/tharnok ]; then
  exec build-release/src/main/tharnok "$@"
fi
exec build-release/src/tharnok-cli "$@"
