#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need;
# only what is missing, so a second run takes a moment.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-multimedia-dev libqscintilla2-qt6-dev
  libgl-dev libpugixml-dev libgif-dev zlib1g-dev libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev
  python3-pyftpdlib python3-openssl openssh-server openssh-client
  chromium firefox-esr fonts-liberation fonts-dejavu-core xvfb xauth xdotool
  clang libclang-rt-14-dev libbenchmark-dev imagemagick curl valgrind linux-perf
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
