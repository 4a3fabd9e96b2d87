#!/usr/bin/env bash
# Builds the game for the browser into dist/web: index.html, its script and the wasm; the
# assets one by one in assets/, with files.js listing them in the order the page fetches them
# after the game has started (loader.js); the wasm and the assets gzip-compressed (the page
# unpacks them itself, so a server that sends files as they are still sends a small download);
# the service worker that keeps them for the next visit and for play offline (sw.js), the web
# app manifest and its icon; plus the licence texts of every library compiled in; and the same
# files as one zip for a game portal, dist/indebt-web.zip, index.html at its root.
#
# Everything comes from Debian: the compiler is Debian's emscripten, and SDL2 and SDL2_mixer
# are built from Debian's own source packages once into a cache folder outside the repo
# (INDEBT_WEB_CACHE, by default /var/cache/indebt-web), keyed by their versions, and reused.
# The assets come from the native build (build/game/assets).
#
#   scripts/web/build.sh               the page
#   scripts/web/build.sh --test-tools  the page, and what its test drives it with: Debian's
#                                      chromium, chromium-driver and python3-selenium, and
#                                      imagemagick
#   scripts/web/build.sh --libs        only the toolchain and the two libraries
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

CACHE=${INDEBT_WEB_CACHE:-/var/cache/indebt-web}
OUT=$root/dist/web
PACKAGES=(emscripten dpkg-dev cmake ninja-build python3 g++ gzip gettext)
JOBS=$(($(nproc) < 2 ? $(nproc) : 2))

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
log() { printf '== %s\n' "$*"; }

# Debian's emcc runs on node and needs acorn from Debian's node modules, whichever node is first.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

MODE=${1:-}
if [ "$MODE" = --test-tools ]; then
  PACKAGES+=(chromium chromium-driver python3-selenium imagemagick)
fi

install_packages() {
  local missing=() pkg status
  for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt-get source needs a deb-src entry beside the machine's deb entry.
source scripts/deb_src.sh
enable_sources() {
  has_deb_src_entry && return 0
  log "adding Debian's source packages to apt"
  write_deb_src_entry
  apt_get update -qq
}

# The candidate source version of a Debian source package, e.g. 2.26.5+dfsg-1.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Fetches a source package into $CACHE/src/<name>-<version> and prints the unpacked folder.
fetch_source() {
  local name=$1 version=$2 dir=$CACHE/src/$1-$2
  if [ ! -f "$dir/.done" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$name=$version" >/dev/null 2>&1)
    touch "$dir/.done"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

build_libraries() {
  enable_sources
  $SUDO mkdir -p "$CACHE"
  [ -w "$CACHE" ] || $SUDO chown "$(id -u):$(id -g)" "$CACHE"
  local emver sdl_ver mixer_ver sdl_src mixer_src
  emver=$(dpkg-query -W -f='${Version}' emscripten)
  sdl_ver=$(source_version libsdl2)
  mixer_ver=$(source_version libsdl2-mixer)
  [ -n "$sdl_ver" ] && [ -n "$mixer_ver" ] || { echo "no source versions for libsdl2/libsdl2-mixer" >&2; exit 1; }
  PREFIX=$CACHE/prefix-em$emver-sdl$sdl_ver-mixer$mixer_ver
  SDL_SRC_NAME=libsdl2 SDL_VER=$sdl_ver MIXER_VER=$mixer_ver EM_VER=$emver
  sdl_src=$(fetch_source libsdl2 "$sdl_ver")
  mixer_src=$(fetch_source libsdl2-mixer "$mixer_ver")
  SDL_SRC=$sdl_src MIXER_SRC=$mixer_src
  if [ -f "$PREFIX/.done" ]; then
    log "SDL2 $sdl_ver and SDL2_mixer $mixer_ver for the web: cached in $PREFIX"
    return 0
  fi
  local work=$CACHE/build-$$
  rm -rf "$work" "$PREFIX"
  log "building SDL2 $sdl_ver for the web (configuring takes minutes)"
  emcmake cmake -S "$sdl_src" -B "$work/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF >"$work.sdl2.log" 2>&1 || { tail -30 "$work.sdl2.log"; exit 1; }
  cmake --build "$work/sdl2" -j"$JOBS" >>"$work.sdl2.log" 2>&1 || { tail -30 "$work.sdl2.log"; exit 1; }
  cmake --install "$work/sdl2" >>"$work.sdl2.log" 2>&1
  log "building SDL2_mixer $mixer_ver for the web"
  emcmake cmake -S "$mixer_src" -B "$work/mixer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    >"$work.mixer.log" 2>&1 || { tail -30 "$work.mixer.log"; exit 1; }
  cmake --build "$work/mixer" -j"$JOBS" >>"$work.mixer.log" 2>&1 || { tail -30 "$work.mixer.log"; exit 1; }
  cmake --install "$work/mixer" >>"$work.mixer.log" 2>&1
  rm -rf "$work" "$work.sdl2.log" "$work.mixer.log"
  touch "$PREFIX/.done"
}

install_packages
build_libraries
[ "$MODE" = --libs ] && exit 0

# The assets come from the desktop build, generated once and reused.
build_assets() {
  log "assets (desktop build)"
  bash scripts/setup.sh play
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=ON -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null
  fi
  cmake --build build -j"$JOBS" --target assets >/dev/null
  [ -d build/game/assets ] || { echo "no assets in build/game/assets" >&2; exit 1; }
}

build_game() {
  log "the game for the browser"
  local dir=$root/build-web
  if [ ! -f "$dir/build.ninja" ] || ! grep -q "SDL_PREFIX:PATH=$PREFIX\$" "$dir/CMakeCache.txt" 2>/dev/null; then
    rm -rf "$dir"
    emcmake cmake -S scripts/web -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSDL_PREFIX="$PREFIX" >"$dir.log" 2>&1 ||
      { cat "$dir.log"; exit 1; }
  fi
  rm -rf "$OUT"
  cmake --build "$dir" -j"$JOBS"
  mkdir -p "$OUT"
  # The page names the game's version, the one the top CMakeLists.txt holds.
  sed "s/@VERSION@/$(bash scripts/version.sh)/g" "$dir/index.html" >"$OUT/index.html"
  # The program and its script gzip-compressed: the page unpacks them itself, so any server
  # sends a quarter of the bytes.
  gzip -9 -n -c "$dir/index.wasm" >"$OUT/index.wasm.gz"
  gzip -9 -n -c "$dir/index.js" >"$OUT/index.js.gz"
  cp scripts/web/loader.js "$OUT/"
  copy_icons
  # The assets and their list; the service worker's cache is named by the build it prints,
  local build
  build=$(python3 scripts/web/files.py build/game/assets "$OUT" "$(bash scripts/version.sh)")
  # and it keeps every asset at its install.
  local list
  list=$(cd "$OUT" && ls assets | sed 's/.*/"assets\/&"/' | paste -sd, -)
  sed -e "s/@BUILD@/$build/g" -e "s|@ASSETS@|[$list]|" scripts/web/sw.js >"$OUT/sw.js"
}

# The page's favicon and its web app manifest, whose icons are drawn from the package's SVG at
# the two sizes browsers ask a manifest for.
WEB_ICON_SIZES=(192 512)
copy_icons() {
  local size
  for size in "${WEB_ICON_SIZES[@]}"; do
    rsvg-convert -w "$size" -h "$size" -o "$OUT/icon-$size.png" assets-src/icon/indebt.svg
  done
  cp scripts/web/manifest.webmanifest "$OUT/"
}

# One zip a portal can take as it is: index.html at its root, every path in the page relative.
make_zip() {
  local zip=$root/dist/indebt-web.zip
  rm -f "$zip"
  (cd "$OUT" && python3 -m zipfile -c "$zip" index.html index.js.gz index.wasm.gz loader.js files.js sw.js \
    manifest.webmanifest icon-192.png icon-512.png assets licenses)
}

# The licence texts of everything compiled into the page, from the same sources it was built
# from and from Debian's notes on its emscripten package.
copy_licences() {
  local dir=$OUT/licenses
  mkdir -p "$dir"
  cp "$SDL_SRC/LICENSE.txt" "$dir/SDL2-LICENSE.txt"
  cp "$SDL_SRC/debian/copyright" "$dir/SDL2-debian-copyright.txt"
  cp "$MIXER_SRC/LICENSE.txt" "$dir/SDL2_mixer-LICENSE.txt"
  cp "$MIXER_SRC/debian/copyright" "$dir/SDL2_mixer-debian-copyright.txt"
  cp "$MIXER_SRC/src/codecs/dr_libs/LICENSE" "$dir/dr_libs-LICENSE.txt"
  sed -n '/^This software is available under/,$p' "$MIXER_SRC/src/codecs/stb_vorbis/stb_vorbis.h" \
    | sed -n '1,/^\*\//p' >"$dir/stb_vorbis-LICENSE.txt"
  cp /usr/share/doc/emscripten/copyright "$dir/emscripten-debian-copyright.txt"
  cp /usr/share/emscripten/system/lib/libc/musl/COPYRIGHT "$dir/musl-COPYRIGHT.txt"
  cp /usr/share/common-licenses/Apache-2.0 "$dir/Apache-2.0.txt"
  cp scripts/web/libraries.txt "$dir/libraries.txt"
}

build_assets
build_game
copy_licences
make_zip
log "dist/web (before the game starts the page downloads the first five; the assets follow):"
(cd "$OUT" && for f in index.html index.js.gz index.wasm.gz loader.js files.js; do
  printf '   %-16s %9d bytes\n' "$f" "$(stat -c %s "$f")"
done
printf '   %-16s %9d bytes in %d files\n' assets/ "$(cat assets/* | wc -c)" "$(ls assets | wc -l)")
printf '   %-16s %9d bytes\n' indebt-web.zip "$(stat -c %s "$root/dist/indebt-web.zip")"
