#!/usr/bin/env bash
# Makes dist/indebt_<version>_amd64.deb: the game as a Debian package laid out as Debian's games
# are (the program in /usr/games, its assets in /usr/share/games/indebt), with a menu entry,
# icons, AppStream metainfo, a man page and the copyright and changelog files. Built with
# Debian's own tools: dpkg-buildflags for the hardening flags, dpkg-shlibdeps for Depends,
# dpkg-deb, then lintian, whose errors fail the build.
#
# It installs what it needs (Debian 12, as root or with sudo), builds the assets in build/ like
# ./play.sh does, and the program itself, with Debian's flags, in build-deb/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

VERSION=$(bash scripts/version.sh)
ID=cz.indebt.InDebt
MAINTAINER="In Debt maintainers <maintainers@users.noreply.c-seed-f6d9a1fc.example>"
# Where the metainfo's screenshots are fetched from: the project's page, with the README's
# docs/screenshots/ under it.
HOMEPAGE=https://indebt.example/
ICON_SIZES=(32 48 64 128 256)
DEB=$root/dist/indebt_${VERSION}_amd64.deb
# dpkg's own layout: the package's files in debian/<package>, the control file beside.
STAGE=$root/build-deb/debian/indebt

# --- What the build needs -------------------------------------------------------------------

bash scripts/setup.sh play
missing=()
for pkg in dpkg-dev lintian; do
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

# A package from an earlier run must not pass for this one's if this one fails.
rm -f "$DEB"
mkdir -p dist

# The commit's time stands for "now" in the changelog, the metainfo's release and the files'
# dates, so the same commit makes the same package.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
DATE_RFC=$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
DATE_DAY=$(date -u +%Y-%m-%d -d "@$SOURCE_DATE_EPOCH")

# --- The assets and the program ---------------------------------------------------------------

echo "== assets (build/)"
[ -f build/CMakeCache.txt ] ||
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=ON -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target assets >/dev/null

echo "== program (build-deb/)"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=OFF -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j"$(nproc)" --target indebt >/dev/null

# --- The package's files ----------------------------------------------------------------------

echo "== staging"
umask 022
rm -rf "$STAGE"
share=$STAGE/usr/share
install -d "$STAGE/DEBIAN" "$STAGE/usr/games" "$share/games/indebt" "$share/applications" "$share/metainfo" \
  "$share/man/man6" "$share/doc/indebt" "$share/icons/hicolor/scalable/apps"

install -m 0755 build-deb/game/indebt "$STAGE/usr/games/indebt"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$STAGE/usr/games/indebt"
cp -rL build/game/assets "$share/games/indebt/assets"
find "$share/games/indebt" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +

fill() {  # the package's own texts with their blanks filled in
  sed -e "s|@VERSION@|$VERSION|g" -e "s|@DATE@|$DATE_DAY|g" -e "s|@ID@|$ID|g" \
    -e "s|@HOMEPAGE@|$HOMEPAGE|g" -e "s|@DEVELOPER_ID@|${ID%.*}|g" "$1"
}
install -m 0644 scripts/deb/indebt.desktop "$share/applications/$ID.desktop"
fill scripts/deb/indebt.metainfo.xml >"$share/metainfo/$ID.metainfo.xml"
fill scripts/deb/indebt.6 | gzip -9n >"$share/man/man6/indebt.6.gz"

# The icon, drawn once as SVG and rasterised at each size the desktop's theme looks for.
install -m 0644 assets-src/icon/indebt.svg "$share/icons/hicolor/scalable/apps/indebt.svg"
for size in "${ICON_SIZES[@]}"; do
  install -d "$share/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" assets-src/icon/indebt.svg -o "$share/icons/hicolor/${size}x${size}/apps/indebt.png"
done

# The changelog of a package that is its own upstream: one entry per version.
gzip -9n >"$share/doc/indebt/changelog.gz" <<CHANGELOG
indebt ($VERSION) unstable; urgency=medium

  * Release $VERSION: the game as a Debian package, with a menu entry, icons,
    a man page and the player's files in ~/.local/share/indebt.

 -- $MAINTAINER  $DATE_RFC
CHANGELOG

# Debian's machine-readable copyright file. The libraries the game links are not in this
# package (Debian installs them as its Depends); they are named in a comment, taken from the
# Linux table of THIRD_PARTY.md.
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: In Debt"
  echo "Upstream-Contact: $MAINTAINER"
  echo "Source: $HOMEPAGE"
  echo "Comment: The game links these libraries, which Debian installs as packages of their own"
  echo " with their own copyright files (from THIRD_PARTY.md):"
  sed -n '/^## Linux/,/^## /p' THIRD_PARTY.md | awk -F'|' 'NF > 6 && $2 !~ /Library|---/ {
    gsub(/^ +| +$/, "", $2); gsub(/^ +| +$/, "", $3); gsub(/^ +| +$/, "", $4); gsub(/^ +| +$/, "", $6)
    printf " %s %s (%s), Debian source package %s;\n", $2, $3, $4, $6 }' | sed '$ s/;$/./'
  echo " Every picture, sound and music file is made at build time from the game's own text"
  echo " sources; none comes from elsewhere."
  echo
  echo "Files: *"
  echo "Copyright: $(date -u +%Y -d "@$SOURCE_DATE_EPOCH") The In Debt developers"
  echo "License: LicenseRef-InDebt"
  echo
  echo "License: LicenseRef-InDebt"
  echo " The game's code, pictures, sounds and music are the In Debt developers' own. You may"
  echo " install this package and play the game; all other rights are reserved."
} >"$share/doc/indebt/copyright"
chmod 0644 "$share/doc/indebt/copyright"

# --- Control file, from the executable's real libraries ---------------------------------------
# Speech goes through speech-dispatcher's libspeechd, which the game loads only when speech is
# turned on: a recommendation, so that the game installs and plays without it.

printf 'Source: indebt\n\nPackage: indebt\nArchitecture: any\n' >build-deb/debian/control
depends=$(cd build-deb && dpkg-shlibdeps -O -edebian/indebt/usr/games/indebt | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no libraries" >&2; exit 1; }

installed_size=$(du -s -k --apparent-size --exclude=DEBIAN "$STAGE" | cut -f1)
cat >"$STAGE/DEBIAN/control" <<CONTROL
Package: indebt
Version: $VERSION
Architecture: amd64
Maintainer: $MAINTAINER
Installed-Size: $installed_size
Depends: $depends
Recommends: speech-dispatcher
Section: games
Priority: optional
Description: point-and-click parody game about paying off a debt
 You owe one hundred thousand, and your wife will not let you home until it is
 paid. The city offers a few ways to earn it: some honest, most not.
 .
 Travel the city map, talk to people, take odd jobs played as quick mini-games,
 try your luck at the casino, and pay the debt collector.
CONTROL
(cd "$STAGE" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$STAGE/DEBIAN/control" "$STAGE/DEBIAN/md5sums"
find "$STAGE" -newermt "@$SOURCE_DATE_EPOCH" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB.part" >/dev/null
mv "$DEB.part" "$DEB"

# --- lintian ---------------------------------------------------------------------------------

echo "== lintian"
# What lintian still says, each with its reason:
#   (none so far)
lintian --fail-on error --info --suppress-tags-from-file /dev/null "$DEB"
echo "made $DEB ($(du -k "$DEB" | cut -f1) KiB, installed $installed_size KiB)"
