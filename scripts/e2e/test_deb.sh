#!/usr/bin/env bash
# The Debian package end to end: dist/indebt_<version>_amd64.deb (scripts/deb/build.sh) is
# installed with apt-get into a clean minimal Debian 12 root, made once with debootstrap and
# copied afresh for each run; it must pull in no compiler and no -dev package. Then, as a
# normal user and under this X server, the menu entry's Exec line starts the game: the first-run
# question, the window's class as the menu entry's StartupWMClass names it and its icon, F2
# writing ~/.local/share/indebt/savegame.vlm with the bytes the game run from its own folder
# writes, F12's screenshot beside it, nothing written under /usr, a second start without the
# question, one with HOME unset that finds the same save, one whose data folder cannot be made
# and that writes nothing anywhere; and apt-get remove leaves the player's save where it is.
# Needs root (debootstrap, chroot, mounts).
source "$(dirname "$0")/lib.sh"

ROOT_DIR=$(cd "$E2E_DIR/../.." && pwd)
VERSION=$(bash "$ROOT_DIR/scripts/version.sh")
DEB=$ROOT_DIR/dist/indebt_${VERSION}_amd64.deb
BASE=${INDEBT_DEB_ROOT:-/var/cache/indebt-deb-root}  # the untouched minimal root, made once
DEBS_CACHE=$BASE.debs                                   # what apt fetched last time, reused
PLAYER=player
PLAYER_FILES=home/$PLAYER/.local/share/indebt

[ "$(id -u)" -eq 0 ] || fail "needs root: it builds a Debian root and chroots into it"
[ -f "$DEB" ] || fail "no $DEB: scripts/deb/build.sh makes it"
[ -z "$(find_box 0)" ] || fail "a question box of another program is already on display $DISPLAY"

# --- The clean root -------------------------------------------------------------------------

# The archive this machine's apt uses, from deb822 sources or a classic list.
mirror() {
  local uri
  uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -m1 -v security)
  [ -n "$uri" ] || uri=$(awk '$1=="deb" && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  echo "${uri%% *}"
}

if [ ! -x "$BASE/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || fail "no debootstrap (scripts/setup.sh test installs it)"
  echo "making a minimal Debian 12 root in $BASE (once)"
  rm -rf "$BASE.part"
  debootstrap --variant=minbase bookworm "$BASE.part" "$(mirror)" >"$WORK/debootstrap.log" 2>&1 ||
    fail "debootstrap failed, see $WORK/debootstrap.log"
  mv "$BASE.part" "$BASE"
fi

CHROOT=$(mktemp -d /var/tmp/indebt-deb-run-XXXXXX)
MOUNTS=()
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  for m in "${MOUNTS[@]}"; do umount -R -l "$m" 2>/dev/null; done
  # Never delete through a mount that is still there.
  if grep -q " $CHROOT/" /proc/mounts; then echo "kept $CHROOT: still mounted" >&2; else rm -rf "$CHROOT"; fi
}
trap cleanup EXIT

cp -a "$BASE/." "$CHROOT/"
# The same archive and network settings as this machine.
cp -a /etc/apt/sources.list.d/. "$CHROOT/etc/apt/sources.list.d/" 2>/dev/null
ls "$CHROOT"/etc/apt/sources.list.d/*.sources >/dev/null 2>&1 && rm -f "$CHROOT/etc/apt/sources.list"
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$CHROOT/etc/apt/sources.list"
cp -a /etc/apt/apt.conf.d/. "$CHROOT/etc/apt/apt.conf.d/" 2>/dev/null
cp -L /etc/resolv.conf "$CHROOT/etc/resolv.conf" 2>/dev/null
cp /etc/hosts "$CHROOT/etc/hosts" 2>/dev/null
[ -d "$DEBS_CACHE" ] && cp "$DEBS_CACHE"/*.deb "$CHROOT/var/cache/apt/archives/" 2>/dev/null
mount -t proc proc "$CHROOT/proc" && MOUNTS+=("$CHROOT/proc")
mount -t sysfs sys "$CHROOT/sys" && MOUNTS+=("$CHROOT/sys")
mount --rbind /dev "$CHROOT/dev" && mount --make-rslave "$CHROOT/dev" && MOUNTS+=("$CHROOT/dev")

in_root() { chroot "$CHROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# --- Installing -----------------------------------------------------------------------------

cp "$DEB" "$CHROOT/tmp/"
before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
in_root apt-get -qq update >"$WORK/apt.log" 2>&1 || fail "apt-get update in the clean root failed, see $WORK/apt.log"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$DEB")" >>"$WORK/apt.log" 2>&1 ||
  fail "apt-get install of the package failed, see $WORK/apt.log"
mkdir -p "$DEBS_CACHE" && cp "$CHROOT"/var/cache/apt/archives/*.deb "$DEBS_CACHE/" 2>/dev/null
added=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))
echo "$added" >"$WORK/added-packages.txt"
echo "apt-get installed: $(echo $added)"
grep -m1 "^After this operation" "$WORK/apt.log"
grep -q -x indebt <<<"$added" || fail "the package is not installed"
tools=$(grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|clang|binutils|make|cmake)(-[0-9.]+)?$' <<<"$added" || true)
[ -z "$tools" ] || fail "installing the game pulled in build tools: $(echo $tools)"

in_root useradd -m -s /bin/bash "$PLAYER" || fail "could not make the player's account"
touch "$WORK/installed.mark"

# The menu entry's command, as the desktop runs it.
desktop=$(ls "$CHROOT"/usr/share/applications/*.desktop 2>/dev/null | head -n 1)
[ -n "$desktop" ] || fail "no desktop entry installed"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"

# The lib's screenshots and saves are looked for in $WORK/game: here, the player's folder.
rm -rf "$WORK/game"

# Starts the installed game as the player, from the home folder, as a desktop session would.
start_installed() {
  rm -f "$CHROOT/$PLAYER_FILES"/screenshot*.png
  # shellcheck disable=SC2086  # the Exec line is split into words like the desktop does
  (cd "$CHROOT/home/$PLAYER" && exec chroot --userspec="$PLAYER:$PLAYER" "$CHROOT" env -i \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/home/$PLAYER USER=$PLAYER LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy sh -c "cd && exec $exec_line" >>"$WORK/installed.log" 2>&1) &
  GAME_PID=$!
}

# --- First start: the question, F2 and F12 in ~/.local/share/indebt --------------------------

start_installed
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no first-run question from the installed game"
answer_yes "$box"
[ -d "$CHROOT/$PLAYER_FILES" ] || fail_asking "no ~/.local/share/indebt made on the first start"
ln -s "$CHROOT/$PLAYER_FILES" "$WORK/game"
wait_for_window
# A taskbar matches the window to the menu entry by its class, and shows the entry's name and
# icon for it; the window carries the icon itself too.
wm_class=$(xprop -id "$WID" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$entry_class" ] && [ "$wm_class" = "$entry_class" ] ||
  fail "the installed game's window class is '$wm_class', the menu entry's StartupWMClass '$entry_class'"
# Only the icon's width and height are printed: its pixels, piped whole into a grep that stops
# at the first line, would end xprop early and fail the pipe.
icon=$(xprop -id "$WID" -notype -f _NET_WM_ICON 32c ' = $0, $1' _NET_WM_ICON)
case $icon in "_NET_WM_ICON = "[1-9]*", "[1-9]*) ;; *) fail "the installed game's window has no icon: '$icon'" ;; esac
quick_save
[ -f "$WORK/game/savegame.vlm" ] || fail "F2 wrote no ~/.local/share/indebt/savegame.vlm"
cp "$WORK/game/savegame.vlm" "$WORK/installed.vlm"
shot=$(screenshot installed-title)
[ "$(identify -format %wx%h "$shot")" = 1280x800 ] || fail "the installed game's screenshot is not 1280x800"
close_game
missing=$(grep "cannot load" "$WORK/installed.log" | head -n 3)
[ -z "$missing" ] || fail "the installed game did not find its assets: $missing"
written=$(find "$CHROOT/usr" "$CHROOT/etc" -newer "$WORK/installed.mark" -not -type d 2>/dev/null)
[ -z "$written" ] || fail "the game wrote outside the player's folder: $written"

# --- Second start: no question --------------------------------------------------------------

start_installed
window_opens || fail "the second start ended before its window opened"
[ -z "$(find_box 0)" ] || fail "the question came back on the second start"
close_game

# --- Started from another folder with HOME unset, and with a data folder that cannot be made ---

# The player's environment less HOME, or with XDG_DATA_HOME set, started in /tmp.
start_elsewhere() {
  rm -f "$CHROOT/$PLAYER_FILES"/screenshot*.png
  (cd "$CHROOT/tmp" && exec chroot --userspec="$PLAYER:$PLAYER" "$CHROOT" env -i \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games USER=$PLAYER LANG=C.UTF-8 "$@" \
    DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy sh -c "cd /tmp && exec indebt" >"$WORK/elsewhere.log" 2>&1) &
  GAME_PID=$!
}
nothing_in_tmp() {
  local left
  left=$(find "$CHROOT/tmp" -mindepth 1 -newer "$WORK/installed.mark" -not -name "$(basename "$DEB")")
  [ -z "$left" ] || fail "$1: the game wrote where it was started: $left"
}

# With HOME unset the home folder comes from the user database: the same save, no question.
start_elsewhere
window_opens || fail "with HOME unset the game ended before its window opened: $(cat "$WORK/elsewhere.log")"
[ -z "$(find_box 0)" ] || fail_asking "with HOME unset the question came back: the save was not found"
screenshot home-unset >/dev/null || exit 1
close_game
nothing_in_tmp "HOME unset"

# A data folder that cannot be made: one line says which and why, the question is asked (no
# save can be found), F2 fails, the first close is put off, and nothing is written anywhere.
touch "$WORK/no-folder.mark"
start_elsewhere HOME=/home/$PLAYER XDG_DATA_HOME=/proc/indebt-data
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question with a data folder that cannot be made"
answer_yes "$box"
window_opens || fail "the game ended before its window opened: $(cat "$WORK/elsewhere.log")"
key F2
close_button
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "with no data folder the first close ended the game without a word"
close_game
nothing_in_tmp "no data folder"
written=$(find "$CHROOT/home" "$CHROOT/tmp" -newer "$WORK/no-folder.mark" -not -type d 2>/dev/null)
[ -z "$written" ] || fail "with no data folder the game wrote: $written"
line=$(grep "no folder for saves" "$WORK/elsewhere.log")
grep -q -F "/proc/indebt-data/indebt" <<<"$line" || fail "the start did not say which folder it wanted: $(cat "$WORK/elsewhere.log")"
echo "with no data folder: $line"

# --- The same save from the game run from its own folder --------------------------------------

rm -f "$WORK/game"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no first-run question from the game in its own folder"
answer_yes "$box"
wait_for_window
quick_save
shot=$(screenshot portable-title)
close_game
cp "$WORK/game/savegame.vlm" "$WORK/portable.vlm"
# The same title screen, but for the "quick saved!" line fading at its own pace in each run.
differing=$(compare -metric AE -fuzz 2% "$WORK/installed-title.png" "$shot" /dev/null 2>&1)
[ "${differing%%.*}" -lt 10000 ] 2>/dev/null ||
  fail "the installed game's title screen differs from the portable one's in $differing pixels"
cmp -s "$WORK/portable.vlm" "$WORK/installed.vlm" ||
  fail "the installed game's save differs from the portable one's: $(od -An -tx1 "$WORK/installed.vlm" | tr -d '\n') vs $(od -An -tx1 "$WORK/portable.vlm" | tr -d '\n')"
echo "save, installed and portable alike ($(stat -c %s "$WORK/installed.vlm") bytes):"
od -An -c "$WORK/installed.vlm"

# --- Removing the package keeps the save -------------------------------------------------------

in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y indebt >>"$WORK/apt.log" 2>&1 || fail "apt-get remove failed"
[ ! -e "$CHROOT/usr/games/indebt" ] || fail "the program is still there after apt-get remove"
cmp -s "$CHROOT/$PLAYER_FILES/savegame.vlm" "$WORK/installed.vlm" || fail "apt-get remove took or changed the player's save"

pass "the package installs into a clean Debian 12 ($(wc -l <"$WORK/added-packages.txt") packages, no build tools), its menu entry starts the game, the player's save and screenshot go to ~/.local/share/indebt, alike the portable save, and stay after removal"
