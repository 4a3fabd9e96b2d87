#!/usr/bin/env bash
# The game ended by the desktop rather than the player, with the real game on the real file
# system: a second start in the same folder says the game is already running and ends having
# written nothing, so the first keeps its progress; a killed game does not keep the next one
# out; SIGTERM (a logout, a shutdown) saves and ends at once while the close button keeps its
# put-off; and an X server that goes away under the game leaves the travel in the save and no
# process behind.
source "$(dirname "$0")/lib.sh" "$@"

SAVE="$WORK/game/savegame.vlm"
AT_CASINO=(sawWarning=1 health=100 debt=100000 cash=500 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0)
SECOND_PID=""
XVFB_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "$SECOND_PID" ] && kill -KILL "$SECOND_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

# Play from the casino to work: progress the save file does not hold yet.
travel_to_work() {
  click "${PLAY[@]}"
  click "${MAP_ICON[@]}"
  click "${TO_WORK[@]}"
  sleep 0.3
}

# The id of a box with the caption given, within N seconds; nothing when none shows.
find_box_named() {  # CAPTION SECONDS
  local id
  for _ in $(seq $(($2 * 10 + 1))); do
    id=$(xwininfo -root -tree | sed -n "s|^ *\(0x[0-9a-f]*\) \"$1\".*|\1|p" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
}

# --- One game per folder ----------------------------------------------------------------------

step "a second start in the same folder"
new_game_folder
save_file "${AT_CASINO[@]}"
start_game
travel_to_work
cp "$SAVE" "$WORK/before-second.vlm"
touch "$WORK/second.mark"
(cd "$WORK/game" && exec ./indebt >"$WORK/second.log" 2>&1) &
SECOND_PID=$!
box=$(find_box_named "In Debt" 10)
if [ -z "$box" ]; then
  kill -TERM "$SECOND_PID" 2>/dev/null
  fail "a second start in the same folder showed no message: $(cat "$WORK/second.log")"
fi
[ -z "$(xdotool search --onlyvisible --pid "$SECOND_PID" 2>/dev/null)" ] || fail "the second start opened a window"
answer_yes "$box"
for _ in $(seq 50); do kill -0 "$SECOND_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$SECOND_PID" 2>/dev/null && fail "the second start did not end after its message"
wait "$SECOND_PID"
code=$?
SECOND_PID=""
[ "$code" = 0 ] || fail "the second start ended with code $code, not 0"
written=$(find "$WORK/game/" -newer "$WORK/second.mark" -not -type d)
[ -z "$written" ] || fail "the second start wrote: $written"
cmp -s "$WORK/before-second.vlm" "$SAVE" || fail "the second start changed the save"
# With no display to show a box on, the same words go to stderr.
said=$(cd "$WORK/game" && env -u DISPLAY timeout 20 ./indebt 2>&1)
code=$?
[ "$code" = 0 ] && [ "$said" = "In Debt is already running." ] ||
  fail "a second start with no display ended with $code, saying: $said"
written=$(find "$WORK/game/" -newer "$WORK/second.mark" -not -type d)
[ -z "$written" ] || fail "the second start with no display wrote: $written"
# The first plays on, and its own close (the close button) saves its travel.
key F12
close_button
for _ in $(seq 20); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the first game did not end at its close"
GAME_PID=""
expect_saved currentlocation 1 "the first game's close after a second start"

step "the next start after the first ended, and after a killed one"
start_game
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
start_game
[ -z "$(find_box_named "In Debt" 0)" ] || fail "a start after a killed game said it was already running"
close_game

# --- SIGTERM, and the close button ------------------------------------------------------------

step "SIGTERM with a save that cannot be written"
new_game_folder
save_file "${AT_CASINO[@]}"
chmod 0444 "$SAVE"
cp "$SAVE" "$WORK/protected.vlm"
: >"$WORK/game.log"
start_game
travel_to_work
# A logout does not wait for a second close.
kill -TERM "$GAME_PID"
wait_exit 2 >/dev/null
[ "$EXIT_CODE" = timeout ] && fail "the game did not end within 2 s of SIGTERM with a save that cannot be written"
[ "$EXIT_CODE" = 0 ] || fail "the game ended with code $EXIT_CODE after SIGTERM"
[ "$(grep -c "could not save the game" "$WORK/game.log")" = 1 ] ||
  fail "SIGTERM with a failing save did not leave one line: $(cat "$WORK/game.log")"
cmp -s "$WORK/protected.vlm" "$SAVE" || fail "the read-only save was replaced"

step "the close button with a save that cannot be written"
start_game
travel_to_work
# The player's close is put off once: its progress cannot be saved.
close_button
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "the close button's close was not put off with its progress unsaved"
close_button
wait_exit 2 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "the second close did not end the game with code 0 within 2 s: $EXIT_CODE"
cmp -s "$WORK/protected.vlm" "$SAVE" || fail "the read-only save was replaced"

step "SIGTERM with a save that works"
chmod 0644 "$SAVE"
start_game
travel_to_work
kill -TERM "$GAME_PID"
wait_exit 2 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "the game did not end with code 0 within 2 s of SIGTERM: $EXIT_CODE"
expect_saved currentlocation 1 "SIGTERM after a travel"

# --- The display goes away --------------------------------------------------------------------

step "the X server ends under the game"
private_x_server 1280 1024
new_game_folder
save_file "${AT_CASINO[@]}"
start_game
travel_to_work
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
wait_exit 2 >/dev/null
[ "$EXIT_CODE" = timeout ] && fail "the game still runs 2 s after its X server ended"
expect_saved currentlocation 1 "the X server ended after a travel"
[ -e "$SAVE.tmp" ] && fail "a temporary save file was left behind"

pass "a second start in one folder said so and ended with code 0 having written nothing, the first's close kept its travel, and a killed game kept no start out; SIGTERM saved or said it could not and ended at once, while the close button was put off; the X server ending left the travel saved and no game running"
