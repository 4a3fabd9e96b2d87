#!/usr/bin/env bash
# Installs from Debian's packages whatever the game needs and is missing. Quick and silent
# when everything is there. "play" installs what building and playing need; "test" adds what
# the tests need.
set -euo pipefail

PLAY_PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  gettext  # the translations: xgettext, msgfmt --check and msgcmp at build time
  # asset generation
  librsvg2-bin imagemagick fonts-dejavu-core sox libsox-fmt-mp3 lame espeak-ng fluidsynth timgm6mb-soundfont abcmidi
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the X server of the end-to-end tests, with the core fonts that SDL's message box draws with
  xvfb xfonts-base xdotool x11-utils xauth procps python3
  openbox  # a window manager for the window test: frames and fullscreen
  # the Debian package's checks, and the clean root its install test makes
  lintian desktop-file-utils appstream man-db debootstrap
  # the speech test: speech-dispatcher speaking with espeak-ng into a PulseAudio null sink
  speech-dispatcher speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils
  nodejs  # the page's texts test runs the page's own script; present before the tests are set up
)

wanted=("${PLAY_PACKAGES[@]}")
if [ "${1:-play}" = "test" ]; then wanted+=("${TEST_PACKAGES[@]}"); fi

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the package lock for a while: wait for it rather than fail.
APT=(apt-get -o DPkg::Lock::Timeout=600)
$SUDO "${APT[@]}" update -qq
$SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
