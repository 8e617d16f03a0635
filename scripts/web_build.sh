#!/usr/bin/env bash
# Builds the browser page into $WEB_BUILD (default build/web): index.html, index.js, index.wasm
# and index.data. The libraries are built once, into $WEB_DEPS (default build/web-deps).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${WEB_BUILD:-build/web}"
deps="$(realpath -m "${WEB_DEPS:-build/web-deps}")"
jobs="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emcc's acorn, when node is not Debian's own

JOBS="$jobs" bash scripts/web_deps.sh "$deps"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROLLPATH_TESTS=OFF \
    -DROLLPATH_WEB_DEPS="$deps/prefix" >/dev/null 2>"$build/configure.log" || { cat "$build/configure.log" >&2; exit 1; }
fi
cmake --build "$build" --target rollpath -j "$jobs"
echo "web: the page is in $build/index.html"
