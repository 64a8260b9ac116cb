#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tharnok needs, if missing,
# and generates the German locale whose messages the desktop program's toolkit speaks.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev nlohmann-json3-dev libedit-dev
          libwxgtk3.2-dev xvfb xauth x11-xkb-utils xdotool libxtst-dev libxdamage-dev libbenchmark-dev clang-14 libclang-rt-14-dev
          libcpp-httplib-dev libqrencode-dev python3 chromium chromium-driver
          dpkg-dev fakeroot file lintian appstream desktop-file-utils clang-tidy-14
          locales wx3.2-i18n libgtk-3-dev)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# The toolkit's own dialogs and menus read German only where a German locale exists;
# a fresh Debian machine has none. Enabled in locale.gen, so that a later run of
# locale-gen (an update of the locales package) keeps it.
# (grep reads the whole list: one that quit at the first match could end the pipe early.)
if ! locale -a 2>/dev/null | grep -iE '^de_DE\.utf-?8$' >/dev/null; then
  if grep -qE '^#? *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
