#!/usr/bin/env bash
# Checks the Debian package scripts/deb/build.sh made: its file list, its Depends (runtime
# libraries only), lintian, and its desktop entry, AppStream metainfo and man page with
# Debian's own validators. Usage: check.sh GAME_DIR (the build's game folder, whose assets the
# package must carry one for one).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game_dir=$(cd "${1:?usage: $0 GAME_DIR}" && pwd)
version=$(bash "$root/scripts/version.sh")
deb=$root/dist/indebt_${version}_amd64.deb
id=cz.indebt.InDebt
work=$(mktemp -d /tmp/indebt-deb-check-XXXXXX)
failed=0

fail() { echo "FAIL: $*" >&2; failed=1; }

[ -f "$deb" ] || { echo "FAIL: no $deb: scripts/deb/build.sh makes it" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/root"

# 1. The files: the program, the assets one for one, and Debian's files for a game.
expected=(
  ./usr/games/indebt
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  ./usr/share/man/man6/indebt.6.gz
  ./usr/share/doc/indebt/copyright
  ./usr/share/doc/indebt/changelog.gz
  ./usr/share/icons/hicolor/scalable/apps/indebt.svg
)
for size in 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/indebt.png"); done
for file in $(cd "$game_dir" && find -L assets -type f | sort); do
  expected+=("./usr/share/games/indebt/$file")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >"$work/files.diff" || fail "the file list differs: $(cat "$work/files.diff")"
bad_modes=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 !~ /^d/ && $6 != "./usr/games/indebt" && $1 != "-rw-r--r--")')
[ -z "$bad_modes" ] || fail "files not root's or not 0644: $bad_modes"
for size in 32 48 64 128 256; do
  [ "$(identify -format %wx%h "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/indebt.png")" = "${size}x${size}" ] ||
    fail "the ${size} px icon is not ${size}x${size}"
done
cmp -s <(cd "$game_dir/assets" && find -L . -type f -exec md5sum {} + | sort) \
  <(cd "$work/root/usr/share/games/indebt/assets" && find . -type f -exec md5sum {} + | sort) ||
  fail "the packaged assets differ from the build's"

# 2. The program answers --version without a window (no DISPLAY given).
got=$(env -u DISPLAY "$work/root/usr/games/indebt" --version) || fail "indebt --version did not exit 0"
[ "$got" = "In Debt $version" ] || fail "indebt --version printed '$got', not 'In Debt $version'"

# 3. Depends: what the executable really links, runtime packages only.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libc6 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib"
done
tools=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|clang|binutils|make|cmake)(-[0-9.]+)?$')
[ -z "$tools" ] || fail "Depends names build tools: $tools"
# Speech is loaded at run time: recommended, never a dependency.
[ "$(dpkg-deb -f "$deb" Recommends)" = "speech-dispatcher" ] || fail "Recommends is not speech-dispatcher"
grep -q speechd <<<"$depends" && fail "Depends names libspeechd, which the game only loads when it can"

# 4. lintian: no error; each warning it may still give is named in scripts/deb/build.sh.
lintian --info "$deb" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian found errors"
grep -q '^W: ' "$work/lintian.txt" && fail "lintian gave warnings"

# 5. The desktop entry, the metainfo and the man page, by Debian's validators.
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate failed"
grep -q '^Categories=Game;AdventureGame;$' "$work/root/usr/share/applications/$id.desktop" ||
  fail "the desktop entry's categories are not Game;AdventureGame;"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate failed"; }
# Czech beside English: the menu's name and comment, the software centre's summary and text.
for key in 'Name\[cs\]' 'Comment\[cs\]'; do
  grep -q "^$key=." "$work/root/usr/share/applications/$id.desktop" || fail "the desktop entry has no $key"
done
for tag in '<summary xml:lang="cs">' '<p xml:lang="cs">'; do
  grep -q "$tag" "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has no $tag"
done
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/indebt.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man --warnings: $man_warnings"
for section in SYNOPSIS CONTROLS FILES "EXIT STATUS"; do
  zgrep -q "^\.SH \"\?$section\"\?$" "$work/root/usr/share/man/man6/indebt.6.gz" || fail "the man page has no $section"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$work/root/usr/share/doc/indebt/copyright" || fail "the copyright file is not in Debian's machine-readable format"

if [ $failed = 0 ]; then
  rm -rf "$work"
  echo "PASS: the package's files, Depends, lintian, desktop entry, metainfo and man page"
else
  echo "      the unpacked package is kept in $work" >&2
fi
exit $failed
