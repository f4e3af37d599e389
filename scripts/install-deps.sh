#!/usr/bin/env bash
# Installs every Debian package Lumo needs to build, run and test. Safe to run again.
# With --bench it also installs what the whole-program benchmarks run beside Lumo
# (rofi, the launcher bench_linux_against_rofi compares with); CI does not need it.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-image-formats-plugins
  libglib2.0-dev libplist-dev libicu-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-shape0-dev
  libxcb-xfixes0-dev libxcb-xinput-dev libxcb-xtest0-dev libxcb-xkb-dev libx11-dev libappstream-dev
  qt6-pdf-dev fonts-dejavu-core xdg-utils file
  libgtest-dev libgmock-dev libbenchmark-dev
)
test_packages=(
  xvfb xauth openbox xcompmgr trayer xdotool x11-utils imagemagick shared-mime-info
  desktop-file-utils hicolor-icon-theme adwaita-icon-theme fonts-dejavu-core dbus x11-xserver-utils xterm
  clang libclang-rt-14-dev
)

bench_packages=(
  rofi
)

wanted=("${build_packages[@]}" "${test_packages[@]}")
[ "${1:-}" = "--bench" ] && wanted+=("${bench_packages[@]}")

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${missing[*]}"
