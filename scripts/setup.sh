#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tharnok needs, if missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev nlohmann-json3-dev libedit-dev
          libwxgtk3.2-dev xvfb xauth x11-xkb-utils xdotool libxtst-dev libxdamage-dev libbenchmark-dev clang-14 libclang-rt-14-dev
          libcpp-httplib-dev libqrencode-dev python3 chromium chromium-driver
          dpkg-dev fakeroot file lintian appstream desktop-file-utils clang-tidy-14)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
