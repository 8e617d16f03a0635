#!/usr/bin/env bash
# Builds the browser build's libraries once: SDL2, FreeType and SDL2_ttf from Debian's own source
# packages, compiled with Debian's emscripten into static libraries under $1 (default
# build/web-deps). Installs the Debian packages it needs first. Quiet and quick when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/web-deps}")"
prefix="$out/prefix"
jobs="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emcc's acorn, when node is not Debian's own

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web deps: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt-get source needs a deb-src entry: one beside each of the machine's own Debian entries, in
# either of apt's two formats.
add_source_entry() {
  grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  echo "web deps: adding Debian's source packages beside the binary ones"
  local stanzas lines
  stanzas="$(for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q debian "$f" && sed 's/^Types: deb$/Types: deb-src/' "$f" && echo; done || true)"
  lines="$(sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list 2>/dev/null || true)"
  [ -n "$stanzas" ] && echo "$stanzas" | "${sudo[@]}" tee /etc/apt/sources.list.d/rollpath-web-src.sources >/dev/null
  [ -n "$lines" ] && echo "$lines" | "${sudo[@]}" tee /etc/apt/sources.list.d/rollpath-web-src.list >/dev/null
  "${sudo[@]}" apt-get update -qq
}

fetch_sources() {
  mkdir -p "$out/src"
  ls -d "$out"/src/libsdl2-2.* "$out"/src/freetype-2.* "$out"/src/libsdl2-ttf-2.* >/dev/null 2>&1 && return 0
  add_source_entry
  echo "web deps: fetching the sources of libsdl2, freetype and libsdl2-ttf"
  (cd "$out/src" && apt-get source -qq libsdl2 freetype libsdl2-ttf >/dev/null 2>&1) ||
    { echo "web deps: apt-get source failed" >&2; exit 1; }
}

# Compiles C files in parallel into $objdir and archives them into $archive.
compile_archive() {
  local archive="$1" objdir="$2"
  shift 2
  mkdir -p "$objdir"
  printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c \
    'emcc -O2 "$@" -c "{}" -o "'"$objdir"'/$(echo "{}" | md5sum | cut -c1-12).o"' sh "$@"
  emar rcs "$archive" "$objdir"/*.o
}

# SDL's own configure takes minutes; its sources compile against the browser config in seconds.
build_sdl() {
  [ -f "$prefix/lib/libSDL2.a" ] && return 0
  local src
  src="$(ls -d "$out"/src/libsdl2-2.* | head -1)"
  echo "web deps: building SDL2 from $(basename "$src")"
  local dirs=(src src/atomic src/audio src/audio/emscripten src/audio/disk src/audio/dummy src/cpuinfo
    src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick
    src/joystick/emscripten src/joystick/virtual src/libm src/loadso/dlopen src/locale src/locale/emscripten
    src/misc src/misc/emscripten src/power src/power/emscripten src/render src/render/opengles2
    src/render/software src/sensor src/sensor/dummy src/stdlib src/thread src/thread/generic src/timer
    src/timer/unix src/video src/video/emscripten src/video/yuv2rgb)
  files=()
  for d in "${dirs[@]}"; do files+=("$src/$d"/*.c); done
  rm -rf "$out/obj/sdl"
  mkdir -p "$prefix/lib" "$prefix/include/SDL2"
  compile_archive "$prefix/lib/libSDL2.a" "$out/obj/sdl" -I"$src/include" -I"$src/src"
  cp "$src"/include/*.h "$prefix/include/SDL2/"
}

build_freetype() {
  [ -f "$prefix/lib/libfreetype.a" ] && return 0
  local src
  src="$(ls -d "$out"/src/freetype-2.* | head -1)"
  echo "web deps: building FreeType from $(basename "$src")"
  local log="$out/freetype-build.log"
  { emcmake cmake -S "$src" -B "$out/obj/freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
    cmake --build "$out/obj/freetype" -j "$jobs" && cmake --install "$out/obj/freetype"; } >"$log" 2>&1 ||
    { cat "$log" >&2; echo "web deps: FreeType did not build" >&2; exit 1; }
}

build_sdl_ttf() {
  [ -f "$prefix/lib/libSDL2_ttf.a" ] && return 0
  local src
  src="$(ls -d "$out"/src/libsdl2-ttf-2.* | head -1)"
  echo "web deps: building SDL2_ttf from $(basename "$src")"
  files=("$src/SDL_ttf.c")
  rm -rf "$out/obj/sdl_ttf"
  compile_archive "$prefix/lib/libSDL2_ttf.a" "$out/obj/sdl_ttf" -I"$prefix/include/SDL2" \
    -I"$prefix/include/freetype2" -DTTF_USE_HARFBUZZ=0
  cp "$src/SDL_ttf.h" "$prefix/include/SDL2/"
}

# The header-only libraries come from Debian's -dev packages; only their own folders are shared,
# so the browser build never sees the host's C library headers.
link_headers() {
  mkdir -p "$prefix/include"
  for h in nlohmann glm stb; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
}

need_packages emscripten dpkg-dev cmake ninja-build python3-fonttools fonts-dejavu-core \
  nlohmann-json3-dev libglm-dev libstb-dev
fetch_sources
build_sdl
build_freetype
build_sdl_ttf
link_headers
