#!/usr/bin/env bash
# A first start on a bare machine. On an X server without the core fonts the system's question
# box cannot be drawn, so the game asks in its own window: Return answers Yes and leads to the
# 127-byte first-run save, "No", Tab to "No" and Return, Esc and closing the window end the game
# with -1 leaving only the empty store. With no display at all the game says so in one line and ends non-zero, its save
# untouched. A display that answers a moment late still gets the window.
source "$(dirname "$0")/lib.sh"

FIRST_RUN_SAVE=(sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0)
# Points of the question in the game's window: its yellow rule under the caption, the face of
# "Yes" beside its label, and "No".
QUESTION_RULE=(500 133)
YES_FACE=(254 606)
NO_BUTTON=(400 620)
MENU_PLAY_FACE=(24 164)  # the title screen's "Play", beside its label
YELLOW="253,249,0"
BUTTON_FACES="30,30,30 60,60,60"  # normal, or with the pointer over it

save_hex() { od -An -tx1 -v "$WORK/game/savegame.vlm" | tr -d ' \n'; }

# A private X server with nothing but its built-in fonts, on the first free display from :200.
# A display is taken when its lock file, its socket file or its abstract socket exists (the
# last is all a server in another root of the same machine leaves visible), and it counts as
# ours only while our server still runs once it answers.
BARE_PID=""
trap '[ -n "$BARE_PID" ] && kill "$BARE_PID" 2>/dev/null' EXIT
# E2E_BARE_DISPLAYS and E2E_LATE_DISPLAYS name other display numbers to try, for a machine where
# several runs share the X displays.
for n in ${E2E_BARE_DISPLAYS:-$(seq 200 260)}; do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
  grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null && continue
  Xvfb ":$n" -fp built-ins -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  BARE_PID=$!
  for _ in $(seq 50); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.2
  if kill -0 "$BARE_PID" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  kill "$BARE_PID" 2>/dev/null
  BARE_PID=""
done
[ -n "$BARE_PID" ] || fail "no X server without fonts could be started"

# A first start in a fresh folder, waiting for the game's window without taking a screenshot
# (the game would write it).
start_first_game() {
  new_game_folder
  : >"$WORK/game.log"
  start_game --no-wait
  window_opens || fail "the game ended before its window opened: $(cat "$WORK/game.log")"
}

# The question shows in the game's window, no box anywhere, only the empty store written.
expect_question_in_window() {
  local shot=$1
  [ -z "$(find_box 0)" ] || fail "a question box showed on a server without fonts"
  [ "$(pixel "$shot" "${QUESTION_RULE[@]}")" = "$YELLOW" ] || fail "no question in the window: $shot"
  case " $BUTTON_FACES " in
    *" $(pixel "$shot" "${YES_FACE[@]}") "*) ;;
    *) fail "the Yes button is not in the game's button style: $shot" ;;
  esac
  [ "$(save_hex)" = "564c4d5f" ] || fail "while asking, the save is not the 4-byte empty store: $(save_hex)"
}

# Ended with -1 having written nothing but the empty store.
expect_declined() {
  wait_exit 5 >/dev/null
  [ "$EXIT_CODE" = 255 ] || fail "$1: the game ended with $EXIT_CODE, not 255"
  [ "$(save_hex)" = "564c4d5f" ] || fail "$1: the save is not the 4-byte empty store: $(save_hex)"
  local leftovers
  leftovers=$(ls -A "$WORK/game" | grep -v -x -e indebt -e assets -e savegame.vlm -e indebt.lock)
  [ -z "$leftovers" ] || fail "$1: the folder holds more: $leftovers"
}

expected="$WORK/expected.vlm"
python3 "$E2E_DIR/vlm.py" write "$expected" "${FIRST_RUN_SAVE[@]}"

# 1. Return answers Yes: the game goes on in the same window, and closing it saves the answer.
start_first_game
sleep 1
screenshot question >/dev/null
expect_question_in_window "$WORK/question.png"
key Return
sleep 1
screenshot menu >/dev/null
menu="$WORK/menu.png"
[ "$(pixel "$menu" "${QUESTION_RULE[@]}")" != "$YELLOW" ] || fail "the question stayed after Return: $menu"
case " $BUTTON_FACES " in
  *" $(pixel "$menu" "${MENU_PLAY_FACE[@]}") "*) ;;
  *) fail "no title screen after Return: $menu" ;;
esac
[ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ] || fail "more than one window after Return"
close_game
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "the first-run save differs: $(save_hex)"

# 2. Closing the window while it asks.
start_first_game
sleep 1
grab asking >/dev/null
expect_question_in_window "$WORK/asking.bmp"
kill -TERM "$GAME_PID"
expect_declined "closed while asking"

# 3. The "No" button.
start_first_game
sleep 1
click "${NO_BUTTON[@]}"
expect_declined "after No"

# 3b. By keys: "Yes" is lit from the start, Tab lights "No", and Return answers the lit "No";
# and Esc.
start_first_game
sleep 1
key Tab
key Return
expect_declined "after Tab and Return"
start_first_game
sleep 1
key Escape
expect_declined "after Esc"

# 4. No display: one line saying so, a non-zero end, the save as it was; on a first start too.
for first in no yes; do
  new_game_folder
  [ "$first" = no ] && save_file "${FIRST_RUN_SAVE[@]}"
  [ -e "$WORK/game/savegame.vlm" ] && cp "$WORK/game/savegame.vlm" "$WORK/before.vlm"
  (cd "$WORK/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 ./indebt >"$WORK/no-display.log" 2>&1)
  code=$?
  [ "$code" != 124 ] || fail "with no display the game ran on for 10 s"
  [ "$code" != 0 ] || fail "with no display the game ended with 0"
  [ "$(grep -vc '^info:' "$WORK/no-display.log")" = 1 ] || fail "not one line with no display: $(cat "$WORK/no-display.log")"
  line=$(grep -v '^info:' "$WORK/no-display.log")
  case "$line" in
    *"window cannot be opened"*DISPLAY*) ;;
    *) fail "the line does not say what is wrong and how to fix it: $line" ;;
  esac
  if [ "$first" = no ]; then
    cmp -s "$WORK/before.vlm" "$WORK/game/savegame.vlm" || fail "with no display the save changed: $(save_hex)"
  else
    [ "$(save_hex)" = "564c4d5f" ] || fail "a first start with no display left more than the empty store: $(save_hex)"
  fi
done

# 5. A display that answers only a moment after the game starts: an X server whose last client
# has just gone starts over and turns new clients away for as long. The game asks again and
# opens its window once the server is up.
late=""
for n in ${E2E_LATE_DISPLAYS:-$(seq 261 299)}; do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
  grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null && continue
  late=$n
  break
done
[ -n "$late" ] || fail "no free display number for the late server"
new_game_folder
save_file "${FIRST_RUN_SAVE[@]}"
(cd "$WORK/game" && DISPLAY=":$late" exec ./indebt >>"$WORK/late.log" 2>&1) &
GAME_PID=$!
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "with a display that answers a second late the game gave up at once: $(cat "$WORK/late.log")"
Xvfb ":$late" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
LATE_PID=$!
trap '[ -n "$BARE_PID" ] && kill "$BARE_PID" 2>/dev/null; kill "$LATE_PID" 2>/dev/null' EXIT
WID=""
for _ in $(seq 100); do
  WID=$(DISPLAY=":$late" xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
  [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the late display answered: $(cat "$WORK/late.log")"
  sleep 0.1
done
[ -n "$WID" ] || fail "no window on the display that answered late"
close_game
kill "$LATE_PID" 2>/dev/null

pass "on a server without fonts the question shows in the game's window; Return, No and closing answer it; with no display one line and a non-zero end; a display that answers late still gets the window"
