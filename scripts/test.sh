#!/usr/bin/env bash
# Installs what is missing, builds Tharnok with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, builds it with clang and runs the
# fuzz targets briefly and clang-tidy over the core, and runs the core's tests once
# more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# At most eight jobs: the build machines are shared.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
scripts/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTHARNOK_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j"$jobs")
# The Debian package, built optimized as users get it, then unpacked and started from
# an empty folder as an installed program.
deb=$(scripts/package.sh)
tests/package/installed_test.sh "$deb" .
# Everything built once more by clang: it must compile under -Werror too, and the fuzz
# targets run a short while on the seeds kept in fuzz/corpus.
CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARNOK_SANITIZE=ON \
  -DTHARNOK_FUZZ=ON -DTHARNOK_GUI=ON -DTHARNOK_TESTS=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure -j"$jobs" -R "^fuzz[.]")
scripts/tidy.sh build-fuzz
# The recovery file is written on a thread of its own: the core's tests, the terminal
# front end and the recorded sessions once more under ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARNOK_TSAN=ON -DTHARNOK_GUI=OFF \
  -DTHARNOK_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j"$jobs")
