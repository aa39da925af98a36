#!/usr/bin/env bash
# Installs the Debian packages that building and testing vyn need, when any of them is missing.
# Safe to run again: it does nothing when everything is there. Needs root (or sudo) to install.
set -euo pipefail

# One group per line: building and testing; the library's platform layer; the Python module;
# benchmark peers; the aarch64 build check (tools/cross-build-aarch64.sh).
packages=(
  cmake ninja-build g++ pkg-config python3 x11-common libgtest-dev libbenchmark-dev chromium
  libfreetype-dev libfontconfig1-dev libpng-dev libcairo2-dev fonts-dejavu-core poppler-utils
  libglib2.0-dev libgtk-3-dev xvfb xdotool locales
  python3-pybind11 python3-dev python3-pytest python3-numpy
  zlib1g-dev libssl-dev libpcre2-dev
  g++-aarch64-linux-gnu
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
