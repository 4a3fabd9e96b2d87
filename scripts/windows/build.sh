#!/usr/bin/env bash
# Makes dist/indebt-windows.zip: the game for 64-bit Windows, cross-built on Debian 12 with
# mingw-w64. Everything comes from Debian's own archive: the compiler, and SDL2, SDL2_mixer and
# SDL2_image built for Windows from Debian's source packages. Those libraries are built once
# into a cache folder outside the repo (INDEBT_WINDOWS_CACHE, /var/cache/indebt-windows by
# default), one folder per set of source versions, and reused by every later run.
#
# indebt.exe is linked statically: beside it the zip holds only the generated assets/ folder,
# README.txt and licenses/, the licence texts of what the exe carries.
#
#   scripts/windows/build.sh           the zip
#   scripts/windows/build.sh --tests   the zip, and the test program build-windows/tests/indebt_tests.exe,
#                                      and Wine and the X tools that run them
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

CACHE=${INDEBT_WINDOWS_CACHE:-/var/cache/indebt-windows}
RECIPE=1  # raise when the way the libraries are configured changes: they are built again
JOBS=2
LIBRARIES=$root/scripts/windows/libraries.txt
BUILD=$root/build-windows
ZIP=$root/dist/indebt-windows.zip
SOURCES=(libsdl2 libsdl2-mixer libsdl2-image)

with_tests=0
[ "${1:-}" = "--tests" ] && with_tests=1

say() { echo "== windows: $*"; }
die() {
  echo "windows build: $*" >&2
  exit 1
}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@"; }

# A zip from an earlier run must not pass for this one's if this one fails.
rm -f "$ZIP"

# --- Packages --------------------------------------------------------------------------------

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev cmake ninja-build zip gettext)
[ $with_tests = 1 ] && packages+=(wine wine64 xvfb xdotool x11-utils unzip libgtest-dev python3 imagemagick icoutils librsvg2-bin)
missing=()
for pkg in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

# The source packages need a deb-src entry beside the machine's deb entry.
source scripts/deb_src.sh
has_sources() { apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; }
if ! has_sources; then
  if ! has_deb_src_entry; then
    say "adding Debian's source packages to apt's sources"
    write_deb_src_entry
  fi
  apt_get update
  has_sources || die "apt finds no source package libsdl2"
fi

# --- The libraries, once per set of source versions -------------------------------------------

source_version() { apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
key="r$RECIPE"
for src in "${SOURCES[@]}"; do key="$key-$src-$(source_version "$src")"; done
PREFIX=$CACHE/$key
export INDEBT_WINDOWS_PREFIX=$PREFIX

# The version this list gives for a library: LIBRARIES is the one place that names them.
listed_version() {
  sed -n "s/^$1 *| *\([^ |]*\) *|.*/\1/p" "$LIBRARIES"
}

# Fetches a source package into the cache and prints its folder; checks its upstream version
# against the list.
fetch_source() {
  local src=$1 name=$2 version dir
  version=$(source_version "$src")
  dir=$CACHE/src/$src-${version%-*}
  if [ ! -d "$dir" ]; then
    mkdir -p "$CACHE/src"
    (cd "$CACHE/src" && apt-get source -qq "$src=$version" >/dev/null 2>&1) || die "apt-get source $src failed"
  fi
  [ -d "$dir" ] || die "no folder $dir after apt-get source $src"
  local upstream=${version%-*}
  upstream=${upstream%+dfsg}
  upstream=${upstream#*:}
  [ "$(listed_version "$name")" = "$upstream" ] ||
    die "$LIBRARIES lists $name $(listed_version "$name"), the source package is $upstream: update the list"
  echo "$dir"
}

# Configures, builds and installs one CMake project into the prefix, statically; once (a run
# cut short goes on with the libraries still missing).
build_library() {
  local name=$1 dir=$2
  shift 2
  [ -e "$PREFIX/.built-$name" ] && return 0
  say "building $name for Windows"
  cmake -S "$dir" -B "$CACHE/build/$key/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$CACHE/build/$key/$name" -j"$JOBS" >/dev/null
  cmake --install "$CACHE/build/$key/$name" >/dev/null
  touch "$PREFIX/.built-$name"
}

# A source package's licence texts: its debian/copyright and the project's own files.
keep_licences() {
  local src=$1 dir=$2
  mkdir -p "$PREFIX/licenses/$src"
  cp "$dir/debian/copyright" "$PREFIX/licenses/$src/copyright"
  find "$dir" -maxdepth 4 -path "$dir/debian" -prune -o -type f \
    \( -iname 'LICENSE*' -o -iname 'COPYING*' \) -print | while read -r file; do
    cp "$file" "$PREFIX/licenses/$src/$(echo "${file#"$dir"/}" | tr / _)"
  done
}

if [ ! -e "$PREFIX/.done" ]; then
  started=$(date +%s)
  sdl2=$(fetch_source libsdl2 SDL2)
  mixer=$(fetch_source libsdl2-mixer SDL2_mixer)
  image=$(fetch_source libsdl2-image SDL2_image)

  build_library SDL2 "$sdl2" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF
  # WAV and MP3 (dr_mp3, inside SDL2_mixer) are all the game plays.
  build_library SDL2_mixer "$mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
  # PNG for the screenshots: stb_image reads, miniz (inside SDL2_image) writes; no libpng.
  build_library SDL2_image "$image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # Its installed config asks for libpng even when stb_image and miniz do the PNG work.
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND/& NOT SDL2IMAGE_BACKEND_STB AND/' \
    "$PREFIX/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"

  keep_licences libsdl2 "$sdl2"
  keep_licences libsdl2-mixer "$mixer"
  keep_licences libsdl2-image "$image"
  rm -rf "$CACHE/build/$key"
  touch "$PREFIX/.done"
  say "libraries built in $(($(date +%s) - started)) s into $PREFIX"
else
  say "libraries from the cache: $PREFIX"
fi

# GoogleTest for the test program, from the copy libgtest-dev installs.
if [ $with_tests = 1 ]; then
  gtest_version=$(dpkg-query -W -f='${Version}' googletest)
  GTEST=$CACHE/r$RECIPE-googletest-$gtest_version
  if [ ! -e "$GTEST/.done" ]; then
    PREFIX=$GTEST build_library googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
      -Dgtest_disable_pthreads=OFF
    rm -rf "$CACHE/build/$key/googletest"
    touch "$GTEST/.done"
  fi
  export INDEBT_WINDOWS_PREFIX="$PREFIX;$GTEST"
fi

# --- The assets, made by the native build ----------------------------------------------------

say "generating the assets"
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/setup.sh play
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null
fi
cmake --build build --target assets -j"$JOBS" >/dev/null
[ -d build/game/assets ] || die "the native build made no build/game/assets"

# --- indebt.exe --------------------------------------------------------------------------------

say "building indebt.exe"
tests_flag=OFF
[ $with_tests = 1 ] && tests_flag=ON
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=OFF -DINDEBT_BENCH=OFF -DINDEBT_E2E_TESTS=OFF \
  -DINDEBT_TESTS=$tests_flag >/dev/null
cmake --build "$BUILD" -j"$JOBS"

exe=$BUILD/game/indebt.exe
[ -f "$exe" ] || die "no $exe"
# Only Windows' own DLLs may be asked for.
SYSTEM_DLLS='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|setupapi|shell32|advapi32|msvcrt|ws2_32|dinput8|dxgi|d3d9|d3d11|cfgmgr32|hid)\.dll$'
other=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -Ev "$SYSTEM_DLLS" || true)
[ -z "$other" ] || die "indebt.exe needs DLLs that Windows does not have: $other"

# --- The zip -----------------------------------------------------------------------------------

say "packing $ZIP"
stage=$BUILD/zip
rm -rf "$stage"
mkdir -p "$stage/licenses" "$(dirname "$ZIP")"
cp "$exe" "$stage/"
cp -r build/game/assets "$stage/assets"
sed -e "s/@VERSION@/$(bash scripts/version.sh)/" -e 's/$/\r/' scripts/windows/README.txt >"$stage/README.txt"

# Licence texts: the SDL libraries' from their source packages, the compiler runtime's from the
# installed mingw-w64 packages, and the list itself.
cp -r "$PREFIX/licenses/." "$stage/licenses/"
for src in $(sed -n 's/^[^#].*| *\([^ |]*\) *$/\1/p' "$LIBRARIES" | sort -u); do
  [ -d "$stage/licenses/$src" ] && continue
  binary=""
  for pkg in $(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${source:Package}\n' |
    awk -v s="$src" '$1 == "ii" && $3 == s { print $2 }'); do
    [ -f "/usr/share/doc/$pkg/copyright" ] && binary=$pkg && break
  done
  [ -n "$binary" ] || die "no installed package of the source package $src to take its licence from"
  mkdir -p "$stage/licenses/$src"
  cp "/usr/share/doc/$binary/copyright" "$stage/licenses/$src/copyright"
done
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/gcc-mingw-w64/GPL-3"
grep -v '^#' "$LIBRARIES" >"$stage/licenses/libraries.txt"
for file in $(find "$stage/licenses" -type f); do sed -i 's/\r*$/\r/' "$file"; done

rm -f "$ZIP"
(cd "$stage" && zip -qr -X "$ZIP" .)
say "made $ZIP ($(stat -c %s "$ZIP") bytes)"
