#!/usr/bin/env bash
# The ways a player's progress could go missing, each tried with the real game on the real file
# system: F3 before any save, a quick load that fails for a moment, a save kept through a link
# into a synced folder (and that link pointing nowhere), a FIFO in place of the save or the
# settings, a full disk as the window closes, and an installed game whose data folder cannot be
# had. Run as root: the
# full disk is a small tmpfs, and the user with no home is another user id.
source "$(dirname "$0")/lib.sh" "$@"

SAVE="$WORK/game/savegame.vlm"
AT_CASINO=(sawWarning=1 health=100 debt=100000 cash=500 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0)
MOUNTED=""
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "$MOUNTED" ] && umount -l "$MOUNTED" 2>/dev/null
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "needs root: it mounts a small tmpfs and starts the game as another user"
[ -z "$(find_box 0)" ] || fail "a question box of another program is already on display $DISPLAY"

# Play from the casino to work: progress the save file does not hold yet.
travel_to_work() {
  click "${PLAY[@]}"
  click "${MAP_ICON[@]}"
  click "${TO_WORK[@]}"
  sleep 0.3
}

# The log's line N (1 is the newest) as cyan pixels in a grab of the window.
log_line_pixels() {  # PICTURE N
  convert "$1" -crop "600x20+10+$((20 * $2))" +repage -fuzz 3% -fill black +opaque "rgb(0,255,255)" \
    -fill white -opaque "rgb(0,255,255)" -format "%[fx:int(mean*w*h)]" info:
}

# A close by the close button that must leave the window open: the game still runs 2 s later,
# and the log has two new lines.
close_put_off() {
  close_button
  sleep 2
  kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game ended at the first close, its progress unsaved"
  local shot
  shot=$(grab "put-off-$2")
  [ "$(log_line_pixels "$shot" 1)" -ge 100 ] && [ "$(log_line_pixels "$shot" 2)" -ge 100 ] ||
    fail "$1: no two log lines after the close was put off (see $shot)"
}

is_fifo() { [ -p "$1" ]; }

# --- F3 before any save keeps the first-run answer --------------------------------------------

step "F3 right after the first-run question"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question on a first start"
answer_yes "$box"
wait_for_window
key F3
sleep 0.3
close_game
expect_saved sawWarning 1 "closing after F3 before any save"
start_game --no-wait
window_opens || fail "the start after F3 ended before its window opened"
[ -z "$(find_box 0)" ] || fail_asking "the question came back after F3 before any save"
close_game

# --- A quick load that fails for a moment locks no save out -----------------------------------

step "a failed F3 with the record read from the file"
new_game_folder
save_file "${AT_CASINO[@]}"
start_game
travel_to_work
mv "$SAVE" "$WORK/aside.vlm"
mkdir "$SAVE"
key F3
sleep 0.3
rmdir "$SAVE"
mv "$WORK/aside.vlm" "$SAVE"
quick_save
expect_saved currentlocation 1 "F2 after an F3 that failed"
close_game

# --- A save kept through a link into a synced folder -----------------------------------------

step "a save behind a link"
new_game_folder
mkdir -p "$WORK/sync"
python3 "$E2E_DIR/vlm.py" write "$WORK/sync/savegame.vlm" "${AT_CASINO[@]}"
ln -s "$WORK/sync/savegame.vlm" "$SAVE"
start_game
travel_to_work
quick_save
[ -L "$SAVE" ] || fail "F2 replaced the link with a file"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/sync/savegame.vlm" currentlocation)" = 1 ] ||
  fail "F2 did not reach the file behind the link"
click "${MAP_ICON[@]}"
click "${TO_CASINO[@]}"
close_game
[ -L "$SAVE" ] || fail "closing replaced the link with a file"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/sync/savegame.vlm" currentlocation)" = 6 ] ||
  fail "closing did not save through the link"
left=$(find "$WORK/game/" -mindepth 1 -maxdepth 1 -not -name indebt -not -name assets -not -name savegame.vlm -not -name indebt.lock \
  -not -name 'screenshot*')
[ -z "$left" ] || fail "files were left beside the link: $left"

step "a link that points nowhere yet"
cp "$WORK/sync/savegame.vlm" "$WORK/synced.vlm"
mv "$WORK/sync" "$WORK/sync.unmounted"
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question when the save behind the link could not be read"
answer_yes "$box"
wait_for_window
key F2
sleep 0.3
[ -L "$SAVE" ] || fail "the link that pointed nowhere was replaced"
[ -e "$WORK/sync" ] && fail "a save was made where the link points while it pointed nowhere"
mv "$WORK/sync.unmounted" "$WORK/sync"
key F2
sleep 0.3
cmp -s "$WORK/synced.vlm" "$WORK/sync/savegame.vlm" || fail "F2 replaced the save behind the link before it was read"
key F3
sleep 0.3
cmp -s "$WORK/synced.vlm" "$WORK/sync/savegame.vlm" || fail "the save behind the link changed before it was read"
quick_save
cmp -s "$WORK/synced.vlm" "$WORK/sync/savegame.vlm" || fail "F3 did not load the save behind the link"
close_game
[ -L "$SAVE" ] || fail "the link was replaced after all"

# --- A FIFO in place of the save or the settings ----------------------------------------------

step "a FIFO named savegame.vlm"
new_game_folder
mkfifo "$SAVE"
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question within 10 s with a FIFO for the save: the start hangs"
answer_yes "$box"
wait_for_window
key F2
sleep 0.3
is_fifo "$SAVE" || fail "F2 replaced the FIFO"
# The answer to the question is all the progress, and cannot be saved: the close is put off once.
close_put_off "a FIFO for the save" fifo
close_game
is_fifo "$SAVE" || fail "closing replaced the FIFO"

step "a FIFO named settings.vlm"
new_game_folder
save_file "${AT_CASINO[@]}"
mkfifo "$WORK/game/settings.vlm"
start_game
key m
close_game
is_fifo "$WORK/game/settings.vlm" || fail "the FIFO for the settings was replaced"

# --- A full disk as the window closes ----------------------------------------------------------

step "a full disk at closing"
new_game_folder
mkdir -p "$WORK/full"
size_kib=$(( $(stat -c %s "$WORK/game/indebt") / 1024 + 4096 ))  # and room for a screenshot
mount -t tmpfs -o "size=${size_kib}k" indebt-e2e-full "$WORK/full" || fail "cannot mount a tmpfs"
MOUNTED="$WORK/full"
cp -a "$WORK/game/." "$WORK/full/"
rm -rf "$WORK/game"
ln -s "$WORK/full" "$WORK/game"
save_file "${AT_CASINO[@]}"
cp "$SAVE" "$WORK/at-casino.vlm"
for free_before_second in no yes; do
  cp "$WORK/at-casino.vlm" "$SAVE"
  start_game
  travel_to_work
  dd if=/dev/zero of="$WORK/full/filler" bs=4k 2>/dev/null
  close_put_off "a full disk" "$free_before_second"
  cmp -s "$WORK/at-casino.vlm" "$SAVE" || fail "the save changed although the disk was full"
  [ "$free_before_second" = yes ] && rm -f "$WORK/full/filler"
  close_game
  if [ "$free_before_second" = yes ]; then
    expect_saved currentlocation 1 "the second close after space was freed"
  else
    cmp -s "$WORK/at-casino.vlm" "$SAVE" || fail "the save changed although the disk stayed full"
  fi
  rm -f "$WORK/full/filler"
done
# With nothing played, a full disk does not hold the close up.
start_game
dd if=/dev/zero of="$WORK/full/filler" bs=4k 2>/dev/null
close_game
rm -f "$WORK/full/filler"
rm -f "$WORK/game"
umount "$WORK/full" && MOUNTED=""

# --- The installed game without a data folder ------------------------------------------------

# The installed layout: the program with no assets beside it, the assets under ../share.
PREFIX="$WORK/prefix"
mkdir -p "$PREFIX/games" "$PREFIX/share/games/indebt" "$WORK/home" "$WORK/started-here"
cp "$GAME_SRC/indebt" "$PREFIX/games/"
ln -s "$GAME_SRC/assets" "$PREFIX/share/games/indebt/assets"
chmod 755 "$WORK" "$WORK/started-here"

# Starts the installed game from $WORK/started-here with the environment given (env's words).
start_installed() {
  (cd "$WORK/started-here" && exec env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy "$@" \
    "$PREFIX/games/indebt" >"$WORK/installed.log" 2>&1) &
  GAME_PID=$!
}
nothing_started_here() {
  [ -z "$(ls -A "$WORK/started-here")" ] || fail "$1: files written where the game was started: $(ls -A "$WORK/started-here")"
}

# An empty XDG_DATA_HOME counts as unset and a relative one is ignored: ~/.local/share/indebt.
for xdg in "" "relative/data"; do
  step "XDG_DATA_HOME='$xdg'"
  rm -rf "$WORK/home/.local"
  ln -sfn "$WORK/home/.local/share/indebt" "$WORK/game"  # where the screenshots go
  start_installed HOME="$WORK/home" XDG_DATA_HOME="$xdg"
  box=$(find_box 10)
  [ -n "$box" ] || fail_asking "no first-run question with XDG_DATA_HOME='$xdg'"
  answer_yes "$box"
  wait_for_window
  close_game
  [ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/home/.local/share/indebt/savegame.vlm" sawWarning)" = 1 ] ||
    fail "with XDG_DATA_HOME='$xdg' the save is not in \$HOME/.local/share/indebt"
  nothing_started_here "XDG_DATA_HOME='$xdg'"
done

# No folder to be had: XDG_DATA_HOME that cannot be made, and a user with neither HOME nor a
# home in the user database. The one line says which folder and why; the question comes, every
# save fails, the first close is put off, and nothing is written anywhere.
no_folder() {  # WHAT EXPECTED-IN-THE-LINE COMMAND...
  local what=$1 wanted=$2
  shift 2
  step "$what"
  start_installed "$@"
  box=$(find_box 10)
  [ -n "$box" ] || fail_asking "$what: no first-run question"
  answer_yes "$box"
  window_opens || fail "$what: the game ended before its window opened: $(cat "$WORK/installed.log")"
  # The start's line ("could not read the saved game."), then F2's above it.
  sleep 0.5
  shot=$(grab "$what-before-f2")
  [ "$(log_line_pixels "$shot" 2)" -lt 20 ] || fail "$what: two log lines before F2 (see $shot)"
  key F2
  sleep 0.3
  shot=$(grab "$what-after-f2")
  [ "$(log_line_pixels "$shot" 2)" -ge 100 ] || fail "$what: F2 said nothing (see $shot)"
  key F12
  close_put_off "$what" "$what"
  close_game
  nothing_started_here "$what"
  line=$(grep "no folder for saves" "$WORK/installed.log")
  [ "$(echo "$line" | wc -l)" = 1 ] && grep -q -F "$wanted" <<<"$line" ||
    fail "$what: the start did not say which folder it wanted: $(cat "$WORK/installed.log")"
  echo "   $line"
}
no_folder "XDG_DATA_HOME unusable" "/proc/indebt-data/indebt wanted, but /proc/indebt-data cannot be made" \
  HOME="$WORK/home" XDG_DATA_HOME=/proc/indebt-data
# A user id the user database does not know, with no HOME: no home to be had at all.
no_folder "no HOME and no home" "HOME is not set and the system names no home folder" \
  setpriv --reuid=54321 --regid=54321 --clear-groups

pass "F3 before any save kept the first-run answer; a failed F3 locked no save out; a save behind a link was written through it and a link to nowhere left alone; FIFOs for the save and the settings did not hold the start up; a full disk put the first close off and the second saved once space was freed; the installed game followed XDG_DATA_HOME and, with no folder, saved nothing anywhere and said which folder it wanted"
