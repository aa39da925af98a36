#!/usr/bin/env bash
# Builds the library for aarch64 with the cross compiler, to show that everything outside the x86
# paths compiles cleanly: every vyn/**/*.cpp with the flags of the normal build, linked into
# libvynbase.so (the dependencies' symbols stay undefined, as there are no aarch64 copies of them
# here), and the tool's sources compiled. The dependencies' headers are the host's, which is enough
# for a compile check. Any warning or error fails the check.
#
#   tools/cross-build-aarch64.sh [BUILD_DIR]
#
# BUILD_DIR: a configured build tree whose include/vyn/version.h is used; without it the header is
# generated from vyn/version.h.in as CMake's configure_file does.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS

CXX=aarch64-linux-gnu-g++
command -v "$CXX" >/dev/null || { echo "$CXX not found (tools/install-deps.sh installs it)" >&2; exit 1; }

out=$(mktemp -d /tmp/vyn-aarch64.XXXXXX)
trap 'rm -rf "$out"' EXIT

# vyn/version.h: from the build tree, or generated from the project's version.
mkdir -p "$out/include/vyn"
if [ $# -gt 0 ]; then
  cp "$1/include/vyn/version.h" "$out/include/vyn/version.h"
else
  version=$(sed -n 's/^project(vyn VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
  [ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
  IFS=. read -r major minor patch <<<"$version"
  sed -e "s/@PROJECT_VERSION_MAJOR@/$major/" -e "s/@PROJECT_VERSION_MINOR@/$minor/" \
      -e "s/@PROJECT_VERSION_PATCH@/$patch/" -e "s/@PROJECT_VERSION@/$version/" \
      vyn/version.h.in >"$out/include/vyn/version.h"
fi

# The flags of the normal (RelWithDebInfo) build, without the debug information; the dependencies'
# headers as system headers, as CMake passes them.
common="-std=c++20 -O2 -DNDEBUG -fvisibility=hidden -fvisibility-inlines-hidden
  -Wall -Wextra -Wpedantic -Werror -I$root -I$out/include"
deps=$(pkg-config --cflags gio-2.0 freetype2 fontconfig libpng cairo | sed 's/\(^\| \)-I/\1-isystem /g')
export CXX out
export LIB_FLAGS="$common -fPIC -fno-semantic-interposition -DVYN_BUILDING_LIBRARY $deps"
export TOOL_FLAGS="$common"

# Compiles one source ($1) with the flags named by $2 into $out. Any output at all is a failure;
# it is printed and kept in a .err file beside the object.
# shellcheck disable=SC2016  # expanded by the shell that xargs starts
compile='obj="$out/${1%.cpp}.o"; mkdir -p "$(dirname "$obj")"
  if ! $CXX ${!2} -c "$1" -o "$obj" >"$obj.log" 2>&1 || [ -s "$obj.log" ]; then
    mv "$obj.log" "$obj.err"; cat "$obj.err" >&2; fi'

mapfile -t lib_sources < <(find vyn -name '*.cpp' | sort)
tool_sources=(tools/vyn/*.cpp)
{
  printf '%s LIB_FLAGS\n' "${lib_sources[@]}"
  printf '%s TOOL_FLAGS\n' "${tool_sources[@]}"
} | xargs -P "$(nproc)" -L 1 bash -c "$compile" compile

total=$((${#lib_sources[@]} + ${#tool_sources[@]}))
summary="$total sources (${#lib_sources[@]} library, ${#tool_sources[@]} tool)"
failed=$(find "$out" -name '*.err' | wc -l)
if [ "$failed" -gt 0 ]; then
  summary="$failed of $summary failed to compile"
else
  # With libstdc++, libc and libdl of the cross toolchain; the dependencies' symbols stay undefined.
  objects=("${lib_sources[@]/#/$out/}")
  if ! $CXX -shared -Wl,--fatal-warnings -o "$out/libvynbase.so" "${objects[@]/%.cpp/.o}" -ldl; then
    failed=1 summary="$summary compiled, libvynbase.so failed to link"
  elif ! aarch64-linux-gnu-readelf -h "$out/libvynbase.so" | grep -q 'Machine:.*AArch64'; then
    failed=1 summary="$summary compiled, but libvynbase.so is not an aarch64 library"
  else
    summary="$summary compiled, libvynbase.so linked"
  fi
fi

if [ "$failed" -gt 0 ]; then
  echo "aarch64 build check FAILED: $summary ($((SECONDS - start)) s)" >&2
  exit 1
fi
echo "aarch64 build check passed: $summary ($((SECONDS - start)) s)"
