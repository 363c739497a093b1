#!/usr/bin/env bash
# Configures and builds into ./build (Ninja). Uses ccache when it is installed, with
# paths taken relative to the checkout so that clones share one cache.
set -euo pipefail
cd "$(dirname "$0")/.."
lanca=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  lanca=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lanca[@]}" >/dev/null
cmake --build build
