#!/usr/bin/env bash
# Brings a fresh Debian machine everything Keyloft needs to build, run and test.
# With --windows, also what the Windows cross-build and its run under Wine
# need (the test command asks for it; building and running Keyloft does not).
# python3 reads the benchmarks' results for scripts/bench.sh. The desktop
# tools let the ".klf" registration be tested as desktops use it:
# gtk-update-icon-cache builds the icon cache that the registration refreshes,
# and libfile-mimeinfo-perl is how xdg-open without a known desktop finds a
# file's type.
# Safe to run again: installed packages are left as they are.
set -euo pipefail
source "$(dirname "$0")/clang.sh"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgcrypt20-dev libzxcvbn-dev libcsv-dev
  fonts-dejavu-core
  clang-$clang_version libclang-rt-$clang_version-dev llvm-$clang_version clang-format-$clang_version
  shared-mime-info xdg-utils libfile-mimeinfo-perl desktop-file-utils libglib2.0-bin gtk-update-icon-cache dbus-daemon
  python3
)
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-x86-64-posix googletest wine64 libgcrypt-mingw-w64-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
