#!/usr/bin/env bash
# Builds the Debian package of Tharnok: an optimized build with Debian's hardening
# flags, installed under /usr, packed by CPack with the dependencies that
# dpkg-shlibdeps finds for the linked shared libraries. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
# At most eight jobs: the build machines are shared.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
scripts/setup.sh
# Debug information would only be stripped again; every hardening Debian knows.
export DEB_CXXFLAGS_MAINT_STRIP="-g -O2" DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTHARNOK_TESTS=OFF -DTHARNOK_BENCH=OFF -DTHARNOK_SANITIZE=OFF -DTHARNOK_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j"$jobs" >/dev/null
rm -f build-package/tharnok_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/tharnok_*.deb
