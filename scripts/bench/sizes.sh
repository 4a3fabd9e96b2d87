#!/usr/bin/env bash
# What a player downloads and installs, from what dist/ holds, beside the figures from before
# the ambience became compact (44.1 kHz 16-bit PCM, 7.06 MB of the 49 MB of assets):
#   - the page's complete download: every file of dist/web a visit that plays offline afterwards
#     fetches (the program, the service worker, the manifest and icons, every asset gzipped);
#     the licence texts are only in the zip;
#   - the Debian package (dist/indebt_<version>_amd64.deb) and its Installed-Size;
#   - the Windows zip (dist/indebt-windows.zip).
# Made by scripts/web/build.sh, scripts/deb/build.sh and scripts/windows/build.sh; a figure whose
# file is not built is said so.
#
#   scripts/bench/sizes.sh           prints the figures
#   scripts/bench/sizes.sh --check   also fails when the page's complete download has grown more
#                                    than 10 % past its size once the ambience and the program's
#                                    script were made compact
set -uo pipefail
cd "$(dirname "$0")/../.."

# Bytes. BEFORE: measured with the ambience as 44.1 kHz 16-bit PCM; NOW: with it and the
# program's script compact.
PAGE_BEFORE=9697095
DEB_BEFORE=7629316
DEB_INSTALLED_BEFORE=51329024
WINDOWS_BEFORE=10500000  # to the nearest 0.1 MB: the zip was not rebuilt with the old ambience
PAGE_NOW=4520315
PAGE_GROWTH_ALLOWED=0.10
PAGE_TARGET=5000000
DEB_TARGET=4500000
WINDOWS_TARGET=7000000

check=0
[ "${1:-}" = --check ] && check=1

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1e6 }'; }
row() {  # NAME BYTES BEFORE TARGET
  local now
  if [ -z "$2" ]; then now="not built"; else now=$(mb "$2"); fi
  printf '  %-36s %12s   (before %s%s)\n' "$1" "$now" "$(mb "$3")" "${4:+; target at most $(mb "$4")}"
}

page=""
if [ -s dist/web/index.html ]; then
  page=$(find dist/web -path dist/web/licenses -prune -o -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
fi
deb=""
deb_installed=""
deb_file=$(ls dist/indebt_*_amd64.deb 2>/dev/null | head -n 1)
if [ -n "$deb_file" ]; then
  deb=$(stat -c %s "$deb_file")
  deb_installed=$(( $(dpkg-deb -f "$deb_file" Installed-Size) * 1024 ))
fi
windows=""
[ -s dist/indebt-windows.zip ] && windows=$(stat -c %s dist/indebt-windows.zip)

echo "sizes (MB = 10^6 bytes):"
row "the page's complete download" "$page" "$PAGE_BEFORE" "$PAGE_TARGET"
row "the Debian package" "$deb" "$DEB_BEFORE" "$DEB_TARGET"
row "the Debian package, installed" "$deb_installed" "$DEB_INSTALLED_BEFORE" ""
row "the Windows zip" "$windows" "$WINDOWS_BEFORE" "$WINDOWS_TARGET"

if [ "$check" = 1 ]; then
  [ -n "$page" ] || { echo "FAIL: no dist/web: run scripts/web/build.sh first"; exit 1; }
  limit=$(awk -v b="$PAGE_NOW" -v g="$PAGE_GROWTH_ALLOWED" 'BEGIN { printf "%d", b * (1 + g) }')
  if [ "$page" -gt "$limit" ]; then
    echo "FAIL: the page's complete download is $(mb "$page"), more than $(mb "$limit") ($(mb "$PAGE_NOW") and 10 %)"
    exit 1
  fi
  echo "ok: the page's complete download, $(mb "$page"), is within $(mb "$limit") ($(mb "$PAGE_NOW") and 10 %)"
fi
